# SPDX-License-Identifier: Apache-2.0
# Fails when a page of docs/ holds Doxygen's own markup, which a code host shows as it is:
# commands (\include, @ref, \c, ...), heading labels ({#name}) or [TOC]. The pages say these in
# plain Markdown, and markdown_pages.awk turns them into Doxygen's for the documentation.
# Usage: cmake -DDOCS=<docs folder> -P check_plain_markdown.cmake
file(GLOB pages ${DOCS}/*.md)
set(found "")
foreach(page ${pages})
  file(STRINGS ${page} lines)
  set(number 0)
  set(in_code FALSE)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^```")
      if(in_code)
        set(in_code FALSE)
      else()
        set(in_code TRUE)
      endif()
      continue()
    endif()
    if(in_code)
      continue()
    endif()
    # Outside code spans: drop `...` before looking.
    string(REGEX REPLACE "`[^`]*`" "" prose "${line}")
    if(prose MATCHES "(^|[ (])[\\\\@][a-z]+[ {]|[\\\\@](ref|include|verbinclude|c|p|a|b)$|\\{#[A-Za-z_]+\\}|\\[TOC\\]")
      string(APPEND found "  ${page}:${number}: ${line}\n")
    endif()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "Doxygen markup in the pages of docs/ (write it as Markdown):\n${found}")
endif()
