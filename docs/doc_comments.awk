# SPDX-License-Identifier: Apache-2.0
# Doxygen input filter for the public headers: turns their plain // comments into documentation
# comments, so that the comment above a declaration documents it without a second comment
# style in the sources.
#
# - The banner (the // lines that open the file) becomes the file's documentation.
# - A line that is only a // comment becomes a /// line; one that already is /// is kept.
# - A // comment after a declaration on the same line becomes a ///< comment of that member;
#   comments after preprocessor lines, closing braces and lint markers are dropped.
# Text taken from // comments is escaped, so characters that Doxygen would read as commands or
# markup (\ @ < > & # % $) print as they are; quoted text and `code` are left alone, as Doxygen
# prints them literally.
function escape(text,    out, i, c, quoted, coded) {
  # Doxygen takes text in double quotes and in backticks literally; elsewhere a special
  # character gets a backslash.
  out = ""
  for (i = 1; i <= length(text); i++) {
    c = substr(text, i, 1)
    if (c == "\"" && !coded) {
      quoted = !quoted
    } else if (c == "`" && !quoted) {
      coded = !coded
    } else if (!quoted && !coded && index("\\@<>&#%$", c) > 0) {
      c = "\\" c
    }
    out = out c
  }
  return out
}

BEGIN { in_banner = 1 }

# The licence line is no part of the documentation.
NR == 1 && /^\/\/ SPDX-License-Identifier:/ { print; next }

in_banner && /^\/\/([^\/]|$)/ {
  text = substr($0, 3)
  if (!banner_started) {
    print "/// \\file"
    banner_started = 1
  }
  print "///" escape(text)
  next
}

{ in_banner = 0 }

# A continued macro line keeps its comment as it is: the macro's body is code, not a place for
# documentation.
/\\$/ { print; next }

/^[ \t]*\/\/\// { print; next }

/^[ \t]*\/\/([^\/]|$)/ {
  match($0, /^[ \t]*\/\//)
  indent = substr($0, 1, RLENGTH - 2)
  print indent "///" escape(substr($0, RLENGTH + 1))
  next
}

# A trailing comment after code (quotes in the code are not looked at: no public header puts
# "//" inside a string on a declaration line).
/[^ \t\/].*[ \t]\/\/ / {
  position = index($0, " // ")
  if (position == 0) { print; next }
  code = substr($0, 1, position)
  comment = substr($0, position + 4)
  if (code ~ /^[ \t]*(#|})/ || comment ~ /NOLINT/) {
    print code
  } else {
    print code "///< " escape(comment)
  }
  next
}

{ print }
