# SPDX-License-Identifier: Apache-2.0
# GoogleTest and GoogleMock built from source with the project's own compiler, for a cross build
# where no GoogleTest for the target system is installed (Debian's googletest package ships the
# sources in /usr/src/googletest). Gives the same targets as find_package(GTest).
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
if(NOT EXISTS ${VELMORA_GTEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "VELMORA_GTEST_SOURCE_DIR=${VELMORA_GTEST_SOURCE_DIR} holds no GoogleTest sources "
    "(Debian: apt-get install googletest)")
endif()
# The sources name their targets GTest::gtest, GTest::gtest_main, GTest::gmock and
# GTest::gmock_main themselves.
add_subdirectory(${VELMORA_GTEST_SOURCE_DIR} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
foreach(library gtest gtest_main gmock gmock_main)
  if(NOT TARGET GTest::${library})
    message(FATAL_ERROR "${VELMORA_GTEST_SOURCE_DIR} defines no target GTest::${library}")
  endif()
endforeach()
