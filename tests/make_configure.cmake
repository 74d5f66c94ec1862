# `make run` and `make test` configure only a build folder that has no cache yet:
#   cmake -DSOURCE=... -DBUILD=... -P make_configure.cmake
# Make's dry run lists what it would do, without doing it.
find_program(MAKE make REQUIRED)
execute_process(COMMAND ${MAKE} -n -C ${SOURCE} configure BUILD=${BUILD}
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0 OR out MATCHES "cmake -S")
  message(FATAL_ERROR "a configured build folder is configured again (exit ${code}):\n${out}${err}")
endif()
execute_process(COMMAND ${MAKE} -n -C ${SOURCE} configure BUILD=${BUILD}/no-such-build
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0 OR NOT out MATCHES "cmake -S [.] -B ${BUILD}/no-such-build")
  message(FATAL_ERROR "a new build folder is not configured (exit ${code}):\n${out}${err}")
endif()
