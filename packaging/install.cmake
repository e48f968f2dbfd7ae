# What `cmake --install` puts where, below the prefix: the two programs in
# bin/, their manual pages (gzip'd) in share/man/man1/, bash completion in
# share/bash-completion/completions/, and the documents and examples in
# share/doc/parvel/.
include(GNUInstallDirs)

# The manual pages get the version and the install directories, and are
# compressed as Debian wants them: at most, and without a name or a time
# stamp (gzip -9n), so that the same sources give the same bytes.
find_program(PARVEL_GZIP gzip REQUIRED)
set(PARVEL_VERSION ${PROJECT_VERSION})
set(PARVEL_DOC_DIR ${CMAKE_INSTALL_FULL_DOCDIR})
set(PARVEL_BIN_DIR ${CMAKE_INSTALL_FULL_BINDIR})
set(PARVEL_MAN_PAGES "")
foreach(page parvel.1 mkbbs.1)
  configure_file(docs/man/${page}.in ${CMAKE_BINARY_DIR}/man/${page} @ONLY)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.gz
    COMMAND ${PARVEL_GZIP} -9n -c ${CMAKE_BINARY_DIR}/man/${page} > ${CMAKE_BINARY_DIR}/man/${page}.gz
    DEPENDS ${CMAKE_BINARY_DIR}/man/${page}
    COMMENT "Compressing the manual page ${page}"
    VERBATIM)
  list(APPEND PARVEL_MAN_PAGES ${CMAKE_BINARY_DIR}/man/${page}.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${PARVEL_MAN_PAGES})

install(TARGETS parvel mkbbs RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PARVEL_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES packaging/bash-completion/parvel packaging/bash-completion/mkbbs
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# The sysop's documents: the package's README, the licence, the changelog,
# the writer's reference, any guide in docs/ and the JSON document's schema.
install(FILES LICENSE CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES tools/mkbbs/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME mkbbs.md)
file(GLOB PARVEL_GUIDES CONFIGURE_DEPENDS docs/*.md docs/*.schema.json)
install(FILES ${PARVEL_GUIDES} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# The package's README (packaging/README.md.in) names the installed files by
# the paths they get, which only the install knows (its prefix may be given
# then: --prefix, or CPack's): it is written when it is installed.
foreach(dir BINDIR MANDIR DATADIR DOCDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(PARVEL_README_${dir} "${CMAKE_INSTALL_${dir}}")
  else()
    set(PARVEL_README_${dir} "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
install(CODE "
  set(PARVEL_VERSION \"${PROJECT_VERSION}\")
  set(PARVEL_BUG_ADDRESS \"${PARVEL_BUG_ADDRESS}\")
  set(PARVEL_BIN_DIR \"${PARVEL_README_BINDIR}\")
  set(PARVEL_MAN_DIR \"${PARVEL_README_MANDIR}/man1\")
  set(PARVEL_COMPLETION_DIR \"${PARVEL_README_DATADIR}/bash-completion/completions\")
  set(PARVEL_DOC_DIR \"${PARVEL_README_DOCDIR}\")
  # One file for each place installed to, so that installs side by side
  # (the tests') do not write each other's; it goes once installed.
  string(MD5 place \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  configure_file(\"${CMAKE_SOURCE_DIR}/packaging/README.md.in\"
    \"${CMAKE_BINARY_DIR}/package-readme/\${place}/README.md\" @ONLY)
  file(INSTALL DESTINATION \"\${PARVEL_DOC_DIR}\" TYPE FILE
    FILES \"${CMAKE_BINARY_DIR}/package-readme/\${place}/README.md\")
  file(REMOVE_RECURSE \"${CMAKE_BINARY_DIR}/package-readme/\${place}\")
")
