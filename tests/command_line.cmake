# The program's command line, run with no display (see tests/CMakeLists.txt):
#   cmake -DPROGRAM=... -DVERSION=... -DMANPAGE=... -P command_line.cmake
# --version prints exactly "involute <version>"; --help succeeds, and every option it lists
# is described in the manual page, so that the page cannot fall behind the program.

execute_process(COMMAND ${PROGRAM} --version RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0 OR NOT out STREQUAL "involute ${VERSION}\n")
  message(FATAL_ERROR "--version: exit ${code}, printed '${out}', errors '${err}'")
endif()

execute_process(COMMAND ${PROGRAM} --help RESULT_VARIABLE code OUTPUT_VARIABLE help ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "--help: exit ${code}, errors '${err}'")
endif()
# Option lines start with blanks and a dash; their names start with a letter (a wrapped
# description may start with a negative number) and end at a blank, a comma or a '<'.
string(REGEX MATCHALL "\n +-[^\n]*" lines "\n${help}")
file(READ ${MANPAGE} page)
string(REPLACE "\\-" "-" page "${page}")   # roff writes a hyphen as \-
set(count 0)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^\n +" "" line "${line}")
  string(REGEX REPLACE "  .*" "" names "${line}")         # the description follows two blanks
  string(REGEX MATCHALL "--?[A-Za-z?][-A-Za-z0-9]*|-\\?" options "${names}")
  foreach(option IN LISTS options)
    math(EXPR count "${count} + 1")
    string(REGEX REPLACE "([][?+*.^$\\\\])" "\\\\\\1" pattern "${option}")
    if(NOT page MATCHES "(^|[^-A-Za-z0-9])${pattern}([^-A-Za-z0-9]|$)")
      message(SEND_ERROR "--help lists ${option}, the manual page does not")
    endif()
  endforeach()
endforeach()
# So is every key of the plane that --help lists, each where the page's keys are listed.
string(REGEX REPLACE ".*\nKeys on the plane[^\n]*" "" keys "${help}")
string(REGEX MATCHALL "\n  [^ \n-][^\n]*" lines "${keys}")
set(keyCount 0)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^\n  " "" line "${line}")
  string(REGEX REPLACE "  .*" "" names "${line}")
  string(REPLACE ", " ";" names "${names}")
  foreach(key IN LISTS names)
    math(EXPR keyCount "${keyCount} + 1")
    if(NOT page MATCHES "\n\\.B ${key}\n")
      message(SEND_ERROR "--help lists the key ${key}, the manual page does not")
    endif()
  endforeach()
endforeach()
if(keyCount LESS 8)
  message(FATAL_ERROR "found only ${keyCount} keys in --help:\n${help}")
endif()
if(count LESS 3)
  message(FATAL_ERROR "found only ${count} options in --help:\n${help}")
endif()
message(STATUS "${count} options of --help found in the manual page")
