# SPDX-License-Identifier: Apache-2.0
# Doxygen's input filter for docs/*.md. The pages are plain Markdown, which reads as it is on a
# code host; this turns them into Doxygen pages:
# - the first heading of a page gets the page's label, its file name without ".md"
#   ({#sharp_edges}), and a table of contents after it (mainpage.md, the main page, neither);
# - a link to another page, (name.md), becomes (@ref name);
# - a line that is only a link to a file of examples/ becomes the file itself: \include for a
#   source file, \verbinclude for a .txt file.
FNR == 1 {
  page = FILENAME
  sub(/.*\//, "", page)
  sub(/\.md$/, "", page)
  if (page != "mainpage" && /^# /) {
    print $0 " {#" page "}"
    print ""
    print "[TOC]"
    next
  }
}
/^\[[^]]*\]\(\.\.\/examples\/[^)]*\)$/ {
  file = $0
  sub(/^.*\(\.\.\/examples\//, "", file)
  sub(/\)$/, "", file)
  print (file ~ /\.txt$/ ? "\\verbinclude " : "\\include ") file
  next
}
{
  line = $0
  out = ""
  while (match(line, /\]\([a-z_]+\.md\)/)) {
    out = out substr(line, 1, RSTART - 1) "](@ref " substr(line, RSTART + 2, RLENGTH - 6) ")"
    line = substr(line, RSTART + RLENGTH)
  }
  print out line
}
