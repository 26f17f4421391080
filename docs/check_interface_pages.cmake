# SPDX-License-Identifier: Apache-2.0
# Run by the docs target after Doxygen: every interface line of the catalogue has its class page
# in the HTML, and none of the internal types left out of the class list got one.
#   cmake -DHTML=<html dir> -DCATALOGUE=<interface_catalogue.def> -P check_interface_pages.cmake
file(STRINGS ${CATALOGUE} lines REGEX "^VELMORA_INTERFACE\\(")
set(count 0)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^VELMORA_INTERFACE\\( *[0-9]+, *([A-Za-z0-9_]+),.*" "\\1" name "${line}")
  # Doxygen names a class's page after the class, each "_" doubled.
  string(REPLACE "_" "__" page "class${name}.html")
  if(NOT EXISTS ${HTML}/${page})
    message(FATAL_ERROR "docs: no page ${page} for the interface ${name}")
  endif()
  math(EXPR count "${count} + 1")
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "docs: no interface in ${CATALOGUE}")
endif()
foreach(internal classqel_1_1internal_1_1om__guard.html classqel_1_1internal_1_1exit__callback.html
                 structvelmora_1_1binding_1_1FirstOf.html structinfo__dic.html)
  if(EXISTS ${HTML}/${internal})
    message(FATAL_ERROR "docs: the internal type's page ${internal} is in the documentation")
  endif()
endforeach()
message(STATUS "docs: a page for each of the ${count} interfaces")
