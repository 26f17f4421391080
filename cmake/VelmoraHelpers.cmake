# velmora_folder(<target> [TEST_LIBS ...])
# Adds every source of the calling folder (but its *_test.cc) to <target>, and, when tests are on,
# builds the folder's *_test.cc files into one GoogleTest program named after the folder.
function(velmora_folder target)
  cmake_parse_arguments(ARG "" "" "TEST_LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cc)
  if(tests)
    list(REMOVE_ITEM sources ${tests})
  endif()
  target_sources(${target} PRIVATE ${sources})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(VELMORA_FOLDER_TEST "" PARENT_SCOPE)
  if(VELMORA_BUILD_TESTS AND tests)
    set(test_target ${folder}_test)
    add_executable(${test_target} ${tests})
    target_link_libraries(${test_target} PRIVATE ${ARG_TEST_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${test_target} DISCOVERY_TIMEOUT 60)
    set(VELMORA_FOLDER_TEST ${test_target} PARENT_SCOPE)
  endif()
endfunction()

# velmora_env_test(<name> <test target> <gtest filter> <ENV=VALUE>...)
# Runs part of a test program in a process started with the given environment, for behaviour that
# the library samples once at load.
function(velmora_env_test name target filter)
  add_test(NAME ${name} COMMAND ${target} --gtest_filter=${filter})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${ARGN}")
endfunction()
