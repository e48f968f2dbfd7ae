# The Debian package, made by CPack from the install rules
# (cmake --workflow --preset package). Its name, version and descriptions
# come from the project; the dependencies from dpkg-shlibdeps, which needs
# the packages file and dpkg-dev.
set(PARVEL_PACKAGE_MAINTAINER "Parvel developers <${PARVEL_BUG_ADDRESS}>" CACHE STRING
  "The maintainer named in the Debian package")

# Debian wants the copyright file and the changelog in the documents
# directory: the copyright in its machine-readable form, the changelog in
# its own form, compressed (gzip -9n). The changelog's one entry is this
# release, dated as CHANGELOG.md dates it.
file(STRINGS CHANGELOG.md PARVEL_RELEASE_LINE REGEX "^## \\[${PROJECT_VERSION}\\] - ")
if(NOT PARVEL_RELEASE_LINE MATCHES "([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
  message(FATAL_ERROR "CHANGELOG.md has no heading \"## [${PROJECT_VERSION}] - YYYY-MM-DD\" for the project version")
endif()
set(year ${CMAKE_MATCH_1})
set(day_text ${CMAKE_MATCH_3})
math(EXPR month "${CMAKE_MATCH_2}")
math(EXPR day "${CMAKE_MATCH_3}")
# The day of the week (Zeller's congruence), which the changelog's date names.
set(y ${year})
set(m ${month})
if(m LESS 3)
  math(EXPR m "${m} + 12")
  math(EXPR y "${y} - 1")
endif()
math(EXPR weekday "(${day} + (13 * (${m} + 1)) / 5 + ${y} + ${y} / 4 - ${y} / 100 + ${y} / 400) % 7")
set(weekdays Sat Sun Mon Tue Wed Thu Fri)
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET weekdays ${weekday} weekday_name)
math(EXPR month_index "${month} - 1")
list(GET months ${month_index} month_name)
set(PARVEL_RELEASE_DATE "${weekday_name}, ${day_text} ${month_name} ${year} 00:00:00 +0000")
configure_file(packaging/debian/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog @ONLY)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.gz
  COMMAND ${PARVEL_GZIP} -9n -c ${CMAKE_BINARY_DIR}/debian/changelog > ${CMAKE_BINARY_DIR}/debian/changelog.gz
  DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog
  COMMENT "Compressing the Debian changelog"
  VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.gz)
install(FILES packaging/debian/copyright ${CMAKE_BINARY_DIR}/debian/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME parvel)
set(CPACK_PACKAGE_VENDOR "The Parvel developers")
set(CPACK_PACKAGE_CONTACT "${PARVEL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "file lists of a BBS for its callers")
set(CPACK_PACKAGE_DESCRIPTION [=[
Parvel reads the data files of a bulletin-board system whose files end in
".RA" (CONFIG.RA, FGROUPS.RA, FILES.RA and the file base) and writes two
plain-text lists for its callers to download: every file that a given
caller may see (ALLFILES.LST), and the files that arrived in the last days
(NEWFILES.LST), in code page 437 with DOS line ends.

A board copied from DOS runs as it is, drives and letter case included. A
settings file and four templates shape the lists; a failed run leaves the
earlier lists in place. The package also holds mkbbs, which writes a small
board to try Parvel on.]=])
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Directories 0755 and files 0644 or 0755, whatever the umask of the build.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
