# SPDX-License-Identifier: Apache-2.0
"""The library's C surface (velmora/velmora_c.h) as ctypes functions, and the conversions at
its edge: texts in and out, the memory it hands out, and its failures as exceptions."""
from __future__ import annotations

import ctypes
import os
import sys
from ctypes import POINTER, c_char_p, c_int32, c_void_p
from typing import Union

from . import _loader
from .errors import error_for, signed_code

S_OK = 0
S_FALSE = 1
E_FAIL = signed_code(0x80004005)
E_INVALIDARG = signed_code(0x80070057)
E_OUTOFMEMORY = signed_code(0x8007000E)

#: What the package accepts as a text: str goes in as UTF-8 (with the lone surrogates that
#: surrogateescape decoding makes turned back into their bytes), bytes as they are.
Text = Union[str, bytes]

_p_int32 = POINTER(c_int32)
_text_out = POINTER(c_void_p)

# Each function of the surface: its result type and its argument types.
_SIGNATURES = {
    "velmora_free": (None, [c_void_p]),
    "velmora_version": (c_char_p, []),
    "velmora_last_error_message": (c_char_p, []),
    "velmora_last_errno": (c_int32, []),
    "velmora_versioning_create": (c_int32, []),
    "velmora_versioning_delete": (None, []),
    "velmora_versioning_set_folder": (c_int32, [c_char_p]),
    "velmora_versioning_set_count_line": (c_int32, [c_int32]),
    "velmora_versioning_read": (c_int32, [c_char_p, c_char_p]),
    "velmora_versioning_locate_input": (c_int32, [c_char_p, c_char_p, _text_out]),
    "velmora_versioning_locate_output": (c_int32, [c_char_p, _text_out]),
    "velmora_versioning_need_to_store": (c_int32, []),
    "velmora_versioning_store": (c_int32, [c_char_p, c_char_p, c_char_p]),
    "velmora_versioning_replace": (c_int32, [c_char_p, c_char_p, c_char_p]),
    "velmora_versioning_remove": (c_int32, [c_char_p, c_char_p]),
    "velmora_versioning_source_ids": (c_int32, [POINTER(POINTER(c_void_p)), _p_int32]),
    "velmora_versioning_close": (c_int32, [c_char_p, c_int32]),
    "velmora_mapping_create": (c_int32, []),
    "velmora_mapping_delete": (None, []),
    "velmora_mapping_store": (c_int32, [c_int32, _p_int32, c_int32, _p_int32, c_int32, POINTER(c_void_p), c_int32]),
    "velmora_mapping_store_object": (c_int32, [c_int32, c_void_p]),
    "velmora_mapping_add_old_id": (c_int32, [c_int32, c_int32]),
    "velmora_mapping_old_id": (c_int32, [c_int32]),
    "velmora_mapping_contains": (c_int32, [c_int32]),
    "velmora_mapping_locate": (c_int32, [c_int32, POINTER(_p_int32), _p_int32, POINTER(_p_int32), _p_int32,
                                         POINTER(POINTER(c_void_p)), _p_int32]),
    "velmora_mapping_locate_object": (c_int32, [c_int32, POINTER(c_void_p)]),
    "velmora_mapping_set_complete": (c_int32, [c_int32]),
    "velmora_mapping_mapped_ids": (c_int32, [POINTER(_p_int32), _p_int32]),
}


def _bind(library: ctypes.CDLL, path: str) -> ctypes.CDLL:
    for name, (result, arguments) in _SIGNATURES.items():
        try:
            function = getattr(library, name)
        except AttributeError:
            raise ImportError(f"velmora: {path} has no {name}: it is older than this package") from None
        function.restype, function.argtypes = result, arguments
    return library


_PACKAGE_DIR = os.path.dirname(os.path.abspath(__file__))
lib, library_path = _loader.load(_PACKAGE_DIR)
_bind(lib, library_path)


def text_in(value: Text, what: str) -> bytes:
    """value as the NUL-terminated bytes the surface takes; TypeError for anything but str and
    bytes, InvalidArgumentError for a NUL inside (the C text would end there)."""
    if isinstance(value, str):
        data = value.encode("utf-8", "surrogateescape")
    elif isinstance(value, (bytes, bytearray, memoryview)):
        data = bytes(value)
    else:
        raise TypeError(f"{what} must be str or bytes, not {type(value).__name__}")
    if b"\0" in data:
        raise error_for(E_INVALIDARG, 0, f"{what} holds a NUL character")
    return data


def text_out(pointer: c_void_p) -> str:
    """The text the surface handed out at pointer, freed; bytes that are not UTF-8 come back as
    lone surrogates (surrogateescape), so the str passed back in gives the same bytes."""
    if not pointer.value:
        raise error_for(E_FAIL, 0, "the library handed out no text")
    try:
        return ctypes.string_at(pointer.value).decode("utf-8", "surrogateescape")
    finally:
        lib.velmora_free(pointer)


def int32_in(value: int, what: str) -> int:
    """value as an int32_t; ValueError out of range (ctypes would wrap it silently)."""
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError(f"{what} must be int, not {type(value).__name__}")
    if not -2**31 <= value < 2**31:
        raise ValueError(f"{what} {value} is not a 32-bit integer")
    return value


def failed(result: int) -> bool:
    """True for a failure code: the severity bit is set."""
    return result < 0


def raise_failure(result: int, doing: str) -> None:
    """Raises the Error for result, with the library's own message and error number of the
    call that just failed on this thread."""
    message = lib.velmora_last_error_message()
    text = message.decode("utf-8", "replace") if message else ""
    raise error_for(result, lib.velmora_last_errno(), f"{doing}: {text}" if text else doing)


def check(result: int, doing: str) -> int:
    """result when it is not a failure; otherwise raises its Error."""
    if failed(result):
        raise_failure(result, doing)
    return result


# The C runtime of the process, whose stdout buffer the library's count line goes through.
_c_runtime = ctypes.CDLL(None) if os.name == "posix" else None


def flush_standard_output() -> None:
    """Flushes Python's standard output and the C runtime's, so that the line the library
    prints on close comes where it was printed."""
    if sys.stdout is not None:
        sys.stdout.flush()
    if _c_runtime is not None:
        _c_runtime.fflush(None)


def runtime_version() -> str:
    """The version of the loaded library, "MAJOR.MINOR.PATCH"."""
    version: bytes = lib.velmora_version()
    return version.decode("ascii")
