# SPDX-License-Identifier: Apache-2.0
# Install rules and the packages: the CMake package (find_package(Velmora CONFIG) gives
# Velmora::Velmora, which brings the platform stand-in with it, and the Platform component), the
# pkg-config file velmora.pc beside it, and the version header.
include(CMakePackageConfigHelpers)

# velmora/version.h, written from the project version, is one of the module's public headers.
configure_file(cmake/version.h.in ${PROJECT_BINARY_DIR}/generated/velmora/version.h @ONLY)
# A file set of its own: its base directory may lie inside the source tree's.
target_sources(Velmora PUBLIC FILE_SET version TYPE HEADERS BASE_DIRS ${PROJECT_BINARY_DIR}/generated
  FILES ${PROJECT_BINARY_DIR}/generated/velmora/version.h)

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
  ${PROJECT_BINARY_DIR}/VelmoraConfig.cmake INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Velmora)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/VelmoraConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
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
