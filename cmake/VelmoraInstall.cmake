# SPDX-License-Identifier: Apache-2.0
# Install rules and the packages: the CMake package (find_package(Velmora CONFIG) gives
# Velmora::Velmora, which brings the platform stand-in with it, and the Platform component), the
# pkg-config file velmora.pc beside it, the version header, and the licence with the notes a
# packager ships (share/doc/Velmora). Only the version header is made when VELMORA_INSTALL is
# off: a parent project that builds Velmora then installs none of its files.
include(CMakePackageConfigHelpers)

# velmora/version.h, written from the project version, is one of the module's public headers.
configure_file(cmake/version.h.in ${PROJECT_BINARY_DIR}/generated/velmora/version.h @ONLY)
# A file set of its own: its base directory may lie inside the source tree's.
target_sources(Velmora PUBLIC FILE_SET version TYPE HEADERS BASE_DIRS ${PROJECT_BINARY_DIR}/generated
  FILES ${PROJECT_BINARY_DIR}/generated/velmora/version.h)
if(NOT VELMORA_INSTALL)
  return()
endif()

# The licence under which the package is shipped, named by both package descriptions below.
set(VELMORA_LICENSE "Apache-2.0")
# Named for Velmora also inside a parent project, whose CMAKE_INSTALL_DOCDIR names the parent.
set(VELMORA_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/Velmora)
install(FILES LICENSE NOTICE README.md CHANGELOG.md SECURITY.md DESTINATION ${VELMORA_DOC_DIR})
set(VELMORA_LICENSE_FILE ${VELMORA_DOC_DIR}/LICENSE)

# Each library installs the public headers its folders declare.
install(TARGETS velmora_platform Velmora EXPORT VelmoraTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT Velmora_Headers
  FILE_SET version DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT Velmora_Headers)
if(TARGET velmora)
  install(TARGETS velmora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()


install(EXPORT VelmoraTargets NAMESPACE Velmora:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Velmora)
configure_package_config_file(cmake/VelmoraConfig.cmake.in
  ${PROJECT_BINARY_DIR}/VelmoraConfig.cmake INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Velmora
  PATH_VARS VELMORA_LICENSE_FILE)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/VelmoraConfigVersion.cmake
  COMPATIBILITY ${VELMORA_VERSION_COMPATIBILITY})
install(FILES ${PROJECT_BINARY_DIR}/VelmoraConfig.cmake ${PROJECT_BINARY_DIR}/VelmoraConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Velmora)

# velmora.pc, in the pkg-config folder beside the CMake package; its prefix is found from its
# own place, so the installed tree can be moved.
file(RELATIVE_PATH VELMORA_PC_PREFIX_FROM_PCDIR /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" VELMORA_PC_PREFIX_FROM_PCDIR "${VELMORA_PC_PREFIX_FROM_PCDIR}")
set(VELMORA_PC_LIBS_PRIVATE "")
foreach(library ${CMAKE_DL_LIBS})
  string(APPEND VELMORA_PC_LIBS_PRIVATE " -l${library}")
endforeach()
string(STRIP "${VELMORA_PC_LIBS_PRIVATE}" VELMORA_PC_LIBS_PRIVATE)
configure_file(cmake/velmora.pc.in ${PROJECT_BINARY_DIR}/velmora.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/velmora.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The release packages (cpack), for the project's own build.
if(PROJECT_IS_TOP_LEVEL)
  include(cmake/VelmoraPackaging.cmake)
endif()
