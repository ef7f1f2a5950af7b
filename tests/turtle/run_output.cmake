# Runs `vexlit-turtle run` and compares its output with a file, byte for byte:
# cmake -DTOOL= -DPROGRAM= -DEXPECTED= "-DARGS=--time;T;--seed;S" -P run_output.cmake
execute_process(COMMAND ${TOOL} run ${PROGRAM} ${ARGS} OUTPUT_VARIABLE output RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "vexlit-turtle run exited with ${status}")
endif()
file(READ ${EXPECTED} expected)
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "output differs from ${EXPECTED}:\n${output}")
endif()
