#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Two IFC exports of one model through the versioning table, from Python with ctypes alone.

The first export gives every element a new IFC GlobalId and writes the table; the second reads
it back, keeps the GlobalId of every unchanged element, keeps it as well for an element changed
since (its date is renewed), and gives a new element a new one. The script checks this itself
and ends with status 1 when the module answers otherwise.

Usage: python_table.py [path of libVelmora.so / Velmora.dll]
       (or set VELMORA_LIBRARY; by default the system's loader looks for the library)
"""
import ctypes
import ctypes.util
import os
import random
import sys
import tempfile

S_OK, S_FALSE = 0, 1
EXCHANGE_TYPE = b"MOVR_DSP_IFC"
IFC_ALPHABET = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$"


def load_library():
    path = sys.argv[1] if len(sys.argv) > 1 else os.environ.get("VELMORA_LIBRARY")
    path = path or ctypes.util.find_library("Velmora")
    if not path:
        sys.exit("python_table: libVelmora not found: give its path or set VELMORA_LIBRARY")
    lib = ctypes.CDLL(path)
    text, out_text = ctypes.c_char_p, ctypes.POINTER(ctypes.c_void_p)
    for name, arguments in {
        "velmora_versioning_create": [],
        "velmora_versioning_read": [text, text],
        "velmora_versioning_locate_input": [text, text, out_text],
        "velmora_versioning_locate_output": [text, out_text],
        "velmora_versioning_need_to_store": [],
        "velmora_versioning_store": [text, text, text],
        "velmora_versioning_close": [text, ctypes.c_int32],
    }.items():
        function = getattr(lib, name)
        function.argtypes, function.restype = arguments, ctypes.c_int32
    lib.velmora_versioning_delete.argtypes, lib.velmora_versioning_delete.restype = [], None
    lib.velmora_free.argtypes, lib.velmora_free.restype = [ctypes.c_void_p], None
    return lib


def flush_c_output():
    """The module prints through the C runtime, whose buffer Python's does not follow."""
    sys.stdout.flush()
    if os.name == "posix":
        ctypes.CDLL(None).fflush(None)


class VersioningTable:
    """The module's versioning table: texts in as UTF-8, texts out freed with velmora_free."""

    def __init__(self, lib):
        self.lib = lib

    def _take(self, pointer):
        value = ctypes.string_at(pointer.value).decode("utf-8")
        self.lib.velmora_free(pointer)
        return value

    def locate_input(self, source_id, date):
        target = ctypes.c_void_p()
        result = self.lib.velmora_versioning_locate_input(source_id.encode(), date.encode(), ctypes.byref(target))
        return result, (self._take(target) if result in (S_OK, S_FALSE) else None)

    def locate_output(self, target_id):
        source = ctypes.c_void_p()
        result = self.lib.velmora_versioning_locate_output(target_id.encode(), ctypes.byref(source))
        return self._take(source) if result == S_OK else None

    def need_to_store(self):
        return self.lib.velmora_versioning_need_to_store() == 1

    def store(self, source_id, date, target_id):
        return self.lib.velmora_versioning_store(source_id.encode(), date.encode(), target_id.encode())


def new_global_id(bits):
    """An IFC GlobalId: 16 random bytes in the IFC base-64 alphabet, 22 characters."""
    data = bits.getrandbits(128).to_bytes(16, "big")
    digits = [(data[0] >> 6) & 0x3F, data[0] & 0x3F]
    for i in range(1, 16, 3):
        value = data[i] << 16 | data[i + 1] << 8 | data[i + 2]
        digits += [(value >> shift) & 0x3F for shift in (18, 12, 6, 0)]
    return "".join(IFC_ALPHABET[d] for d in digits)


def export(lib, number, model, name, bits):
    """One export: the table read, each element looked up and stored when it must be, the table
    written back. Returns each element's GlobalId."""
    table = VersioningTable(lib)
    if lib.velmora_versioning_create() != S_OK:
        sys.exit("python_table: no versioning table")
    read = lib.velmora_versioning_read(name.encode(), EXCHANGE_TYPE)
    print(f"export {number}: " + ("table read" if read == S_OK else "no table from a previous export"))
    global_ids = {}
    for source_id, date in model:
        result, target = table.locate_input(source_id, date)
        state = {S_OK: "unchanged", S_FALSE: "outdated"}.get(result, "new")
        if result not in (S_OK, S_FALSE):
            target = new_global_id(bits)
        if table.need_to_store() and table.store(source_id, date, target) != S_OK:
            sys.exit(f"python_table: {source_id} not stored")
        global_ids[source_id] = target
        print(f"export {number}: {state:9} {source_id} -> {target}")
        if table.locate_output(target) != source_id:
            sys.exit(f"python_table: {target} does not lead back to {source_id}")
    flush_c_output()
    closed = lib.velmora_versioning_close(name.encode(), 0)
    flush_c_output()
    if closed != S_OK:
        sys.exit(f"python_table: the table was not written (error {closed})")
    return global_ids


def main():
    lib = load_library()
    bits = random.Random(21)  # fixed, so that the output can be checked
    with tempfile.TemporaryDirectory(prefix="python_table-") as folder:
        os.environ["ORVTemp"] = folder  # the module reads it at each use
        first_model = [("3f1c9a2e-5b7d-4e8a-9c61-0d2b7e4f8a13", "2026-11-02T09:00:00"),
                       ("#1234", "2026-11-02T09:00:00"),
                       ("Wand-\u00e9tage-2", "2026-11-02T09:00:00")]
        second_model = [(first_model[0][0], first_model[0][1]),
                        (first_model[1][0], "2026-12-14T16:30:00"),  # changed since
                        (first_model[2][0], first_model[2][1]),
                        ("#5678", "2026-12-14T16:35:00")]  # new
        first = export(lib, 1, first_model, "model", bits)
        second = export(lib, 2, second_model, "model", bits)
        lib.velmora_versioning_delete()
    kept = [source for source in first if second.get(source) == first[source]]
    print(f"{len(kept)} of {len(first)} elements kept their GlobalIds; {len(second) - len(first)} new")
    if len(kept) != len(first) or len(second) != len(first) + 1 or second["#5678"] in first.values():
        sys.exit("python_table: GlobalIds were not kept as expected")


if __name__ == "__main__":
    main()
