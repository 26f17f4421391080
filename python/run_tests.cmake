# SPDX-License-Identifier: Apache-2.0
# Runs the Python package's tests with pytest: cmake -DPYTHON=<python3> -DSOURCE=<python/>
# -DWORK=<folder> -P run_tests.cmake. Fails when pytest fails, is missing, or finds no test to
# run (its exit status 5), so a test run that checks nothing never passes.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${SOURCE}/velmora ${SOURCE}/tests ${SOURCE}/pyproject.toml DESTINATION ${WORK})
execute_process(COMMAND ${PYTHON} -c "import pytest" RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PYTHON} has no pytest (Debian: apt-get install python3-pytest)")
endif()
execute_process(COMMAND ${PYTHON} -m pytest -q -p no:cacheprovider tests
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status)
if(status EQUAL 5)
  message(FATAL_ERROR "pytest collected no tests in ${WORK}/tests")
elseif(NOT status EQUAL 0)
  message(FATAL_ERROR "pytest failed (${status})")
endif()
