# SPDX-License-Identifier: Apache-2.0
# Build helpers shared by every folder of the project.
#
# Each folder under velmora/ is one component: an OBJECT library whose objects go into one of the
# two shared libraries, linking only the components below it. The components and the folders each
# may use are committed in cmake/layers.txt; each folder's DEPS must say the same, and the layer
# tests check the includes and symbols of the library's code against that file.

# Compile options of every target the project builds: the language level, warnings, and the
# sanitizers when they are asked for.
add_library(velmora_build_options INTERFACE)
target_compile_features(velmora_build_options INTERFACE cxx_std_17)
if(NOT MSVC)
  target_compile_options(velmora_build_options INTERFACE -Wall -Wextra -Wpedantic)
endif()
if(VELMORA_WERROR)
  target_compile_options(velmora_build_options INTERFACE $<IF:$<CXX_COMPILER_ID:MSVC>,/WX,-Werror>)
endif()
if(VELMORA_SANITIZE)
  target_compile_options(velmora_build_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_link_options(velmora_build_options INTERFACE -fsanitize=address,undefined)
endif()

# The ABI version in the libraries' file names (libVelmora.so.0.1): while the major version is 0,
# each minor release may change the ABI, so the soname carries major and minor; from 1.0 on, the
# major alone. The package's version file (cmake/VelmoraInstall.cmake) follows the same rule.
if(PROJECT_VERSION_MAJOR EQUAL 0)
  set(VELMORA_SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
  set(VELMORA_VERSION_COMPATIBILITY SameMinorVersion)
else()
  set(VELMORA_SOVERSION ${PROJECT_VERSION_MAJOR})
  set(VELMORA_VERSION_COMPATIBILITY SameMajorVersion)
endif()

# velmora_shared_library(<target> OUTPUT_NAME <name> DEFINE <macro> [EXPORT_NAME <name>])
# One of the two shared libraries: hidden visibility (only what the export macros mark leaves it),
# position-independent code, <macro> defined while its own code compiles.
function(velmora_shared_library target)
  cmake_parse_arguments(ARG "" "OUTPUT_NAME;DEFINE;EXPORT_NAME" "" ${ARGN})
  add_library(${target} SHARED)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT_NAME} EXPORT_NAME ${ARG_EXPORT_NAME}
    VERSION ${PROJECT_VERSION} SOVERSION ${VELMORA_SOVERSION}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON POSITION_INDEPENDENT_CODE ON)
  target_compile_features(${target} PUBLIC cxx_std_17)
  target_compile_definitions(${target} PRIVATE ${ARG_DEFINE})
  target_link_libraries(${target} PRIVATE velmora_build_options)
  if(WIN32)
    # The host loads the module as Velmora.dll.
    set_target_properties(${target} PROPERTIES PREFIX "")
  elseif(NOT APPLE)
    # An installed library finds the other beside it, wherever the libraries' folder is
    # (lib/x86_64-linux-gnu in the Debian package) and wherever the tree is moved.
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
  endif()
  set_property(TARGET ${target} PROPERTY VELMORA_DEFINE ${ARG_DEFINE})
endfunction()

# velmora_component(LIBRARY <shared library> [DEPS <folder>...]
#                   [SOURCES ...] [PUBLIC_HEADERS ...] [PRIVATE_HEADERS ...]
#                   [TESTS ...] [TEST_LIBS ...] [TESTS_LINK_COMPONENTS])
# The calling folder as a component named after its path (velmora/platform/system gives the target
# velmora_platform_system). DEPS names the folders below it that it may use (velmora/binding ...).
# PUBLIC_HEADERS are installed with <shared library>; PRIVATE_HEADERS are not. TESTS are built into
# one GoogleTest program named after the folder, linked with TEST_LIBS; with TESTS_LINK_COMPONENTS
# also with the objects of the component and of the components it uses (velmora_component_objects),
# so that its tests reach what the shared library does not export without compiling it again.
function(velmora_component)
  cmake_parse_arguments(ARG "TESTS_LINK_COMPONENTS" "LIBRARY" "DEPS;SOURCES;PUBLIC_HEADERS;PRIVATE_HEADERS;TESTS;TEST_LIBS"
    ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" target ${folder})
  set(dep_targets)
  foreach(dep ${ARG_DEPS})
    string(REPLACE "/" "_" dep_target ${dep})
    list(APPEND dep_targets ${dep_target})
  endforeach()

  if(ARG_SOURCES)
    add_library(${target} OBJECT ${ARG_SOURCES} ${ARG_PRIVATE_HEADERS})
    get_target_property(define ${ARG_LIBRARY} VELMORA_DEFINE)
    set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
      POSITION_INDEPENDENT_CODE ON)
    target_compile_definitions(${target} PRIVATE ${define})
    target_link_libraries(${target} PUBLIC ${dep_targets} PRIVATE velmora_build_options)
    target_link_libraries(${ARG_LIBRARY} PRIVATE ${target})
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
    set_target_properties(${target} PROPERTIES VELMORA_LIBRARY ${ARG_LIBRARY} VELMORA_DEPS "${dep_targets}")
  elseif(ARG_PRIVATE_HEADERS)
    # Headers only, for the module's own use.
    add_library(${target} INTERFACE ${ARG_PRIVATE_HEADERS})
    target_link_libraries(${target} INTERFACE ${dep_targets})
    target_include_directories(${target} INTERFACE $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
  endif()
  if(ARG_PUBLIC_HEADERS)
    target_sources(${ARG_LIBRARY} PUBLIC FILE_SET HEADERS BASE_DIRS ${PROJECT_SOURCE_DIR} FILES ${ARG_PUBLIC_HEADERS})
  endif()
  velmora_check_deps(${folder} "${ARG_DEPS}")

  set(VELMORA_FOLDER_TEST "" PARENT_SCOPE)
  if(VELMORA_BUILD_TESTS AND ARG_TESTS)
    get_filename_component(name ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    set(test_libs ${ARG_TEST_LIBS})
    if(ARG_TESTS_LINK_COMPONENTS)
      velmora_component_objects(objects ${target})
      list(PREPEND test_libs ${objects})
    endif()
    velmora_test(${name}_test SOURCES ${ARG_TESTS} LIBS ${test_libs})
    if(ARG_TESTS_LINK_COMPONENTS)
      # The objects are the library's own: the tests see its declarations as its own code does.
      get_target_property(define ${ARG_LIBRARY} VELMORA_DEFINE)
      target_compile_definitions(${name}_test PRIVATE ${define})
    endif()
    set(VELMORA_FOLDER_TEST ${name}_test PARENT_SCOPE)
  endif()
endfunction()

# velmora_component_objects(<variable> <component target>)
# What a program links to hold the component's code without its shared library: the objects of
# the component and of the components it uses in the same library (an OBJECT library's objects go
# only into the targets that name it), and the other shared library for the components in it.
function(velmora_component_objects variable component)
  get_target_property(library ${component} VELMORA_LIBRARY)
  set(result)
  set(todo ${component})
  set(seen)
  while(todo)
    list(POP_FRONT todo current)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(current_library ${current} VELMORA_LIBRARY)
    if(NOT current_library)
      # A component of headers alone: its headers are all there is to take.
      list(APPEND result ${current})
    elseif(current_library STREQUAL library)
      list(APPEND result ${current})
      get_target_property(current_deps ${current} VELMORA_DEPS)
      list(APPEND todo ${current_deps})
    else()
      list(APPEND result ${current_library})
    endif()
  endwhile()
  list(REMOVE_DUPLICATES result)
  set(${variable} ${result} PARENT_SCOPE)
endfunction()

# velmora_test(<target> SOURCES ... [LIBS ...])
# A GoogleTest program; every test in it runs in a process of its own under CTest.
function(velmora_test target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} velmora_testing velmora_build_options
    GTest::gtest GTest::gmock GTest::gtest_main)
  if(VELMORA_UNOPTIMIZED_TESTS AND NOT MSVC)
    target_compile_options(${target} PRIVATE -O0)
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60)
endfunction()

# velmora_env_test(<name> <test target> <gtest filter> <ENV=VALUE>...)
# Runs part of a test program in a process started with the given environment, for behaviour that
# the library samples once at load. It fails when the filter selects no test or every selected
# test skips: then the environment was not the one the tests wait for.
function(velmora_env_test name target filter)
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> -DFILTER=${filter}
    "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}" -P ${PROJECT_SOURCE_DIR}/cmake/VelmoraRunSelectedTests.cmake)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${ARGN}")
endfunction()

# velmora_read_layers(<file> <variable>)
# Reads the committed layers (lines "folder: folders it uses", bottom first, "#" starting a
# comment) into <variable>, the folders in order, and keeps each folder's uses for
# velmora_check_deps. Stops at a folder that uses one not named on an earlier line.
function(velmora_read_layers file variable)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  set_property(GLOBAL PROPERTY VELMORA_LAYERS_FILE ${file})
  file(STRINGS ${file} lines REGEX "^[^#]")
  set(folders)
  foreach(line ${lines})
    if(NOT line MATCHES "^([^: ]+):(.*)$")
      message(FATAL_ERROR "${file}: \"${line}\" is no \"folder: folders it uses\" line")
    endif()
    set(folder ${CMAKE_MATCH_1})
    separate_arguments(uses UNIX_COMMAND "${CMAKE_MATCH_2}")
    if(folder IN_LIST folders)
      message(FATAL_ERROR "${file}: ${folder} has two lines")
    endif()
    foreach(use ${uses})
      if(NOT use IN_LIST folders)
        message(FATAL_ERROR "${file}: ${folder} uses ${use}, which is not on an earlier line (a layer below it)")
      endif()
    endforeach()
    list(APPEND folders ${folder})
    list(SORT uses)
    set_property(GLOBAL PROPERTY VELMORA_LAYER_USES_${folder} "${uses}")
  endforeach()
  set(${variable} ${folders} PARENT_SCOPE)
endfunction()

# velmora_check_deps(<folder> <deps>)
# Stops the configuration when a component's DEPS differ from its line in the layers file: a
# folder's uses change in that file, visibly, and in its CMakeLists.txt alike.
function(velmora_check_deps folder deps)
  get_property(file GLOBAL PROPERTY VELMORA_LAYERS_FILE)
  get_property(known GLOBAL PROPERTY VELMORA_LAYER_USES_${folder} SET)
  if(NOT known)
    message(FATAL_ERROR "${folder} is a component without a line in ${file}")
  endif()
  get_property(committed GLOBAL PROPERTY VELMORA_LAYER_USES_${folder})
  list(SORT deps)
  if(NOT "${deps}" STREQUAL "${committed}")
    string(REPLACE ";" " " deps "${deps}")
    string(REPLACE ";" " " committed "${committed}")
    message(FATAL_ERROR "${folder}: DEPS \"${deps}\" differ from its line in ${file} \"${committed}\"")
  endif()
  set_property(GLOBAL PROPERTY VELMORA_LAYER_DECLARED_${folder} TRUE)
endfunction()
