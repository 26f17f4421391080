# SPDX-License-Identifier: Apache-2.0
# Runs the tests of a GoogleTest program that FILTER selects (cmake -DPROGRAM=... -DFILTER=...
# [-DEMULATOR=...] -P this file) and fails unless the program succeeds and at least one of them
# ran to the end: a filter that matches nothing, or tests that all skip, check nothing.
set(command ${PROGRAM} --gtest_filter=${FILTER})
if(EMULATOR)
  set(command ${EMULATOR} ${command})
endif()
execute_process(COMMAND ${command} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
message("${output}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the program failed (${result}): ${FILTER}")
endif()
if(NOT output MATCHES "\\[       OK \\] ")
  message(FATAL_ERROR "no selected test ran to its end (none matched, or every one skipped): ${FILTER}")
endif()
