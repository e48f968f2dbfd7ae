# Run by ctest after the tests of a test preset (CTestCustom.cmake of the
# build): the output of each test that failed, the names of those skipped,
# and as the last line the figures of every build of the round, such as
#   tests: release 427 passed, 0 failed, 3 skipped; sanitize not run
#
# The test presets run the tests quietly, so that nothing of ctest's own
# follows this line, not even when tests fail; they leave the results of
# each build as JUnit XML in one directory (PARVEL_TEST_RESULTS), name the
# build (PARVEL_TEST_BUILD) and the builds of a round in the order the
# README's test command runs them (PARVEL_TEST_ROUND). A build later in the
# round than this one has not run in it yet: its results, if any, are of an
# earlier round and are removed.
foreach(variable PARVEL_TEST_RESULTS PARVEL_TEST_BUILD PARVEL_TEST_ROUND)
  if(NOT DEFINED ENV{${variable}})
    message(FATAL_ERROR "${variable} is not set: run the tests through a test preset")
  endif()
endforeach()
set(results_dir "$ENV{PARVEL_TEST_RESULTS}")
separate_arguments(round UNIX_COMMAND "$ENV{PARVEL_TEST_ROUND}")

# A ";" would split CMake's lists (XML writes a quote as "&quot;"): the
# file is read with a control character in its place.
string(ASCII 1 semicolon)

# A JUnit text as CTest writes it back to the characters it stands for.
function(xml_text text out)
  string(REPLACE "${semicolon}" ";" text "${text}")
  string(REPLACE "&lt;" "<" text "${text}")
  string(REPLACE "&gt;" ">" text "${text}")
  string(REPLACE "&quot;" "\"" text "${text}")
  string(REPLACE "&apos;" "'" text "${text}")
  string(REPLACE "&amp;" "&" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# "N passed, N failed" (", N skipped" when some were) of one results file;
# with `report`, the output of each failed test and the names of the
# skipped ones are printed first.
function(build_figures file report out)
  file(READ "${file}" junit)
  string(REPLACE ";" "${semicolon}" junit "${junit}")
  string(REGEX MATCHALL "<testcase [^>]*>" heads "${junit}")
  set(passed 0)
  set(failed 0)
  set(skipped 0)
  foreach(head IN LISTS heads)
    string(REGEX MATCH "^<testcase name=\"([^\"]*)\"" ignored "${head}")
    xml_text("${CMAKE_MATCH_1}" name)
    if(head MATCHES " status=\"run\"")
      math(EXPR passed "${passed} + 1")
    elseif(head MATCHES " status=\"fail\"")
      math(EXPR failed "${failed} + 1")
      if(report)
        # The test's output, which XML holds with every "<" written "&lt;".
        string(FIND "${junit}" "${head}" at)
        string(SUBSTRING "${junit}" ${at} -1 rest)
        string(REGEX MATCH "^[^<]*(<[^/][^>]*>[^<]*)*<system-out>([^<]*)</system-out>" ignored "${rest}")
        xml_text("${CMAKE_MATCH_2}" output)
        message("\nFAILED: ${name}\n${output}")
      endif()
    else()
      math(EXPR skipped "${skipped} + 1")
      if(report)
        message("skipped: ${name}")
      endif()
    endif()
  endforeach()
  set(figures "${passed} passed, ${failed} failed")
  if(skipped GREATER 0)
    string(APPEND figures ", ${skipped} skipped")
  endif()
  set(${out} "${figures}" PARENT_SCOPE)
endfunction()

list(FIND round "$ENV{PARVEL_TEST_BUILD}" current)
if(current EQUAL -1)
  message(FATAL_ERROR "the build $ENV{PARVEL_TEST_BUILD} is not one of the round ${round}")
endif()
set(line "")
set(index 0)
foreach(build IN LISTS round)
  set(file "${results_dir}/${build}.xml")
  if(index GREATER current)
    file(REMOVE "${file}")
  endif()
  if(index GREATER current OR NOT EXISTS "${file}")
    set(figures "not run")
  else()
    if(index EQUAL current)
      build_figures("${file}" TRUE figures)
    else()
      build_figures("${file}" FALSE figures)
    endif()
  endif()
  if(index GREATER 0)
    string(APPEND line "; ")
  endif()
  string(APPEND line "${build} ${figures}")
  math(EXPR index "${index} + 1")
endforeach()
# ctest shows what this script writes, in the order written.
message("tests: ${line}")
