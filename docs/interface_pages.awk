# SPDX-License-Identifier: Apache-2.0
# Writes the documentation-only declarations of the exchange interfaces, one documented class
# per interface line of the catalogue, so that each interface has a page of its own with its
# IID and operations. The real declarations come from macros that Doxygen does not expand.
#
#   awk -v output=exchange_interface_pages.h -f interface_pages.awk \
#       velmora/interfaces/named_operations.h velmora/interfaces/interface_catalogue.def
#
# (standard output without -v output).
#
# The first file gives the operations of the interfaces that have their own operations macro
# (VELMORA_OPERATIONS_<KIND>) and the comment above each; the second file gives the interfaces.
# Fails on a catalogue line whose operations macro the first file does not define, and when the
# catalogue names no interface.
function emit(text) {
  print text > (output == "" ? "/dev/stdout" : output)
}

function trim(text) {
  sub(/^[ \t]+/, "", text)
  sub(/[ \t]+$/, "", text)
  return text
}

function hex(field) {
  field = trim(field)
  sub(/^0[xX]/, "", field)
  return toupper(field)
}

# The operations of one macro body as declarations separated by "\n", [[nodiscard]] left out.
function declarations(body,    out, pieces, n, i, piece, k) {
  gsub(/\[\[nodiscard\]\][ \t]*/, "", body)
  while (match(body, /VELMORA_OPERATION\([0-9]+\)/)) {
    k = substr(body, RSTART + 18, RLENGTH - 19)
    body = substr(body, 1, RSTART - 1) "virtual HRESULT Operation" k "(void* arguments) = 0;" substr(body, RSTART + RLENGTH)
  }
  gsub(/[ \t]+/, " ", body)
  n = split(body, pieces, ";")
  out = ""
  for (i = 1; i <= n; i++) {
    piece = trim(pieces[i])
    if (piece != "") out = out (out == "" ? "" : "\n") piece ";"
  }
  return out
}

# First file: the named operations macros.
FNR == NR {
  if (in_macro) {
    line = $0
    continued = sub(/\\[ \t]*$/, "", line)
    body = body " " line
    if (!continued) {
      operations[kind] = declarations(body)
      in_macro = 0
    }
    next
  }
  if ($0 ~ /^\/\/ /) {
    comment = comment (comment == "" ? "" : " ") substr($0, 4)
    next
  }
  if (match($0, /^#define VELMORA_OPERATIONS_[A-Z_]+\(count\)/)) {
    kind = substr($0, 28, RLENGTH - 34)
    described[kind] = comment
    line = substr($0, RLENGTH + 1)
    continued = sub(/\\[ \t]*$/, "", line)
    body = line
    if (continued) {
      in_macro = 1
    } else {
      operations[kind] = declarations(body)
    }
  }
  comment = ""
  next
}

FNR == 1 {
  emit("// SPDX-License-Identifier: Apache-2.0")
  emit("/// \\file")
  emit("/// The exchange interfaces, one class each, as their catalogue lines declare them in")
  emit("/// `velmora/interfaces/exchange_interfaces.h` (included by `velmora/velmora.h`). Written for")
  emit("/// the documentation from `velmora/interfaces/interface_catalogue.def`: include the real")
  emit("/// header, not this one.")
  emit("")
}

/^VELMORA_INTERFACE\(/ {
  line = $0
  sub(/^VELMORA_INTERFACE\(/, "", line)
  sub(/\)[ \t]*$/, "", line)
  if (split(line, f, ",") != 16) {
    print "interface_pages.awk: " FILENAME ":" FNR ": expected 16 fields" > "/dev/stderr"
    failed = 1
    exit 1
  }
  place = trim(f[1]); name = trim(f[2]); count = trim(f[3]); kind = trim(f[4]); handle = trim(f[5])
  iid = "{" hex(f[6]) "-" hex(f[7]) "-" hex(f[8]) "-" hex(f[9]) hex(f[10]) "-"
  for (i = 11; i <= 16; i++) iid = iid hex(f[i])
  iid = iid "}"
  if (kind == "NUMBERED") {
    ops = ""
    for (k = 1; k <= count; k++) ops = ops (k == 1 ? "" : "\n") "virtual HRESULT Operation" k "(void* arguments) = 0;"
    about = "Each operation is declared by its number, `HRESULT OperationK(void* arguments)`: its argument block is agreed between the module that implements the interface and its callers."
  } else if (kind in operations) {
    ops = operations[kind]
    about = described[kind]
  } else {
    print "interface_pages.awk: " FILENAME ":" FNR ": no operations macro VELMORA_OPERATIONS_" kind > "/dev/stderr"
    failed = 1
    exit 1
  }
  interfaces++

  emit("/// \\brief Exchange interface " name ", IID " iid ".")
  emit("///")
  emit("/// Place " place " of the module's registration list. IID " iid ", exported as")
  emit("/// `IID_" name "`; class name \"" name "\"." (handle == "WITH_HANDLE" ? " Its handle, `" name "_var` (an ORVInterfaceVar), holds one reference and is null when the object does not answer " name "." : " It has no handle class."))
  emit("/// Derives from ORVBaseUnknown alone and adds no data; its " count " operation" (count == 1 ? "" : "s") " follow the base's")
  emit("/// 16 slots, in the order below.")
  emit("///")
  emit("/// " about)
  emit("class " name " : public ORVBaseUnknown {")
  emit(" public:")
  emit("  /// The interface identifier, `IID_" name "` (" iid "); builds nothing.")
  emit("  static const GUID& ClassId();")
  emit("  /// \"" name "\"; builds the meta-object on first use.")
  emit("  static const char* ClassName();")
  emit("  /// The interface's meta-object, built on first use.")
  emit("  static ORVMetaClass* MetaObject();")
  n = split(ops, op, "\n")
  for (k = 1; k <= n; k++) {
    emit("  /// Operation " k " of " name ", slot " (15 + k) ".")
    emit("  " op[k])
  }
  emit("};")
  emit("/// The interface identifier of " name ": " iid ".")
  emit("extern const GUID IID_" name ";")
  emit("")
}

END {
  if (!failed && interfaces == 0) {
    print "interface_pages.awk: no interface in the catalogue" > "/dev/stderr"
    exit 1
  }
}
