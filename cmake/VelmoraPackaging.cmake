# SPDX-License-Identifier: Apache-2.0
# The release packages, made by cpack from the install rules: an archive of the installed tree
# (TGZ), a Debian package (DEB) and an archive of the sources (cpack --config
# CPackSourceConfig.cmake). The DEB installs under /usr; configured with the prefix /usr (the
# `package` preset), the libraries, the CMake package and velmora.pc go to the multiarch
# folder (lib/x86_64-linux-gnu), the Python package to lib/python3/dist-packages.
set(CPACK_PACKAGE_NAME Velmora)
set(CPACK_PACKAGE_VENDOR "The Velmora Authors")
set(CPACK_PACKAGE_CONTACT "The Velmora Authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_PACKAGE_FILE_NAME Velmora-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES OFF)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(CPACK_GENERATOR TGZ DEB)
elseif(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR TGZ)
endif()

# The Debian package: one package with the libraries, headers, CMake package, velmora.pc, tool,
# manual page, completion, Python package and notes; its dependencies found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_NAME velmora)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "python3 (>= 3.11)")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "The interface module of a CAD data-exchange kernel (libVelmora) and its platform
library, their headers, CMake package and pkg-config file, the velmora tool and
the Python package velmora.")
# The archives hold the tree as installed; the DEB installs it under /usr.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/VelmoraCPackOptions.cmake)
file(WRITE ${CPACK_PROJECT_CONFIG_FILE}
  "# SPDX-License-Identifier: Apache-2.0\n# Written by cmake: per-generator options of cpack.\nif(CPACK_GENERATOR STREQUAL \"DEB\")\n  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)\nendif()\n")

# The source archive: the tree without builds, version control and what .gitignore names.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME Velmora-${PROJECT_VERSION}-source)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/\\\\.git$" "/build/" "/\\\\.cache/" "/compile_commands\\\\.json$" "__pycache__"
  "\\\\.egg-info/")
include(CPack)
