# SPDX-License-Identifier: Apache-2.0
"""The versioning table: which target id each source element got in the last exchange, and the
modification date it had then."""
from __future__ import annotations

import ctypes
import os
import threading
import warnings
from typing import Optional, Union

from . import _native
from ._native import S_FALSE, S_OK, Text, check, lib, text_in, text_out
from .errors import CloseError, Error, error_for

#: A folder: a path as str, bytes or os.PathLike.
Folder = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]

# The library holds one versioning table per process; _open is the VersioningTable using it.
_guard = threading.Lock()
_open: Optional["VersioningTable"] = None


class FolderNotFlushedWarning(UserWarning):
    """The table file is in place, but the folder's flush to the disk failed: after a crash of
    the system the folder may still show the previous table."""


# VELMORA_COUNT_LINE_OFF, _STDOUT and _STDERR.
_COUNT_LINE_PLACES = {"off": 0, "stdout": 1, "stderr": 2}


def set_count_line(where: str) -> None:
    """Where a table's close prints its "Nb ELEMS" line: "stdout" (the default), "stderr" or
    "off", for a program whose standard output is its export."""
    if where not in _COUNT_LINE_PLACES:
        raise ValueError(f"where must be one of {', '.join(_COUNT_LINE_PLACES)}, not {where!r}")
    check(lib.velmora_versioning_set_count_line(_COUNT_LINE_PLACES[where]), "count line")


class VersioningTable:
    """One exchange through the versioning table of name, as a context manager.

    Entering reads the table that the last exchange of name wrote (none yet is not an error:
    `read` tells which); leaving the block normally writes the table back and raises CloseError
    when it could not be put in place; leaving it by an exception writes nothing, so the next
    exchange finds the table as it was. The table lives in the folder named by the environment
    variable "ORVTemp", or in folder. With per_element, each element record is written to a
    file of its own, name + source id + ".txt".

    The library keeps one table per process: a second VersioningTable entered while one is open
    raises Error. folder is the table's folder when "ORVTemp" is not set; the variable, which
    the library reads at each use, names the folder when it is, and entering a table with a
    folder of its own then raises Error rather than read and write another folder. With
    neither, entering raises Error too (the library would look under the root and write under
    "E:/"). Texts are str (passed as UTF-8) or bytes (passed as they are); texts handed
    back are str, bytes that are not UTF-8 in them as lone surrogates ("surrogateescape"), so
    that they can be passed back in unchanged.
    """

    def __init__(self, name: Text, folder: Optional[Folder] = None, per_element: bool = False) -> None:
        self.name = name
        self.folder = folder
        self.per_element = per_element
        #: True when entering read a table of an earlier exchange.
        self.read = False
        self._name = text_in(name, "name")
        self._folder = None if folder is None else text_in(os.fsencode(folder), "folder")
        self._entered = False

    # ---- the exchange ---------------------------------------------------------------------

    def __enter__(self) -> "VersioningTable":
        global _open
        with _guard:
            if _open is not None:
                raise Error(_native.E_FAIL, 0, "another VersioningTable is open: the library keeps one table a process")
            _open = self
        try:
            if self._folder is not None and "ORVTemp" in os.environ:
                raise Error(_native.E_FAIL, 0, f"table {self.name!r} has the folder {self.folder!r}, but \"ORVTemp\" "
                                               f"names {os.environ['ORVTemp']!r}, which the library uses in its place")
            # Without either, the library would read "/" + name + ".txt" and write under "E:/".
            if self._folder is None and "ORVTemp" not in os.environ:
                raise Error(_native.E_FAIL, 0, f"table {self.name!r} has no folder: set \"ORVTemp\" or give folder")
            check(lib.velmora_versioning_create(), "versioning table")
            if self._folder is not None:
                check(lib.velmora_versioning_set_folder(self._folder), "table folder")
            # S_OK: a table read; S_FALSE: none yet.
            result = check(lib.velmora_versioning_read(self._name, b"MOVR_DSP_IFC"), f"reading table {self.name!r}")
            self.read = result == S_OK
        except BaseException:
            self._end()
            raise
        self._entered = True
        return self

    def __exit__(self, kind: object, value: object, traceback: object) -> None:
        try:
            if kind is None:
                self._close()
        finally:
            self._end()

    def _close(self) -> None:
        _native.flush_standard_output()
        result = lib.velmora_versioning_close(self._name, 1 if self.per_element else 0)
        _native.flush_standard_output()
        if _native.failed(result):
            message = lib.velmora_last_error_message()
            text = message.decode("utf-8", "replace") if message else "the table was not written"
            raise error_for(result, lib.velmora_last_errno(), f"closing table {self.name!r}: {text}", CloseError)
        if result == S_FALSE:
            warnings.warn(f"table {self.name!r} is in place, but its folder was not flushed to the disk",
                          FolderNotFlushedWarning, stacklevel=3)

    def _end(self) -> None:
        global _open
        self._entered = False
        try:
            lib.velmora_versioning_delete()
            if self._folder is not None:
                lib.velmora_versioning_set_folder(None)
        finally:
            with _guard:
                _open = None

    def _require_open(self) -> None:
        if not self._entered:
            raise Error(_native.E_FAIL, 0, "the VersioningTable is used outside its with block")

    # ---- the records ----------------------------------------------------------------------

    def locate(self, source_id: Text, date: Text) -> Optional[tuple[str, bool]]:
        """None for an element not in the table; else (its target id, up to date), up to date
        being False when its stored date is earlier than date (dates compare as text). Sets
        what needs_store() answers next."""
        self._require_open()
        target = ctypes.c_void_p()
        result = lib.velmora_versioning_locate_input(text_in(source_id, "source_id"), text_in(date, "date"),
                                                     ctypes.byref(target))
        if result in (S_OK, S_FALSE):
            return text_out(target), result == S_OK
        if result == _native.E_FAIL:
            return None
        _native.raise_failure(result, "locate")
        return None  # not reached

    def needs_store(self) -> bool:
        """False after a locate() that found its element up to date, else True: the element
        must be stored."""
        self._require_open()
        return check(lib.velmora_versioning_need_to_store(), "needs_store") == 1

    def store(self, source_id: Text, date: Text, target_id: Text) -> bool:
        """Stores the record, replacing any with the same source id or target id. True when
        stored; False, nothing stored, when needs_store() answers False."""
        self._require_open()
        result = lib.velmora_versioning_store(text_in(source_id, "source_id"), text_in(date, "date"),
                                              text_in(target_id, "target_id"))
        return check(result, "store") == S_OK

    def replace(self, current_target_id: Text, source_id: Text, new_target_id: Text) -> None:
        """Gives source_id the target new_target_id, in place of the records of source_id and of
        current_target_id; the date is that of the record of current_target_id."""
        self._require_open()
        check(lib.velmora_versioning_replace(text_in(current_target_id, "current_target_id"),
                                             text_in(source_id, "source_id"), text_in(new_target_id, "new_target_id")),
              "replace")

    def remove(self, target_id: Text, source_id: Text) -> None:
        """Takes out the record of target_id and that of source_id; nothing when neither is
        stored."""
        self._require_open()
        check(lib.velmora_versioning_remove(text_in(target_id, "target_id"), text_in(source_id, "source_id")),
              "remove")

    def source_of(self, target_id: Text) -> Optional[str]:
        """The source id whose record has target_id, or None."""
        self._require_open()
        source = ctypes.c_void_p()
        result = lib.velmora_versioning_locate_output(text_in(target_id, "target_id"), ctypes.byref(source))
        if result == S_OK:
            return text_out(source)
        if result == _native.E_FAIL:
            return None
        _native.raise_failure(result, "source_of")
        return None  # not reached

    def source_ids(self) -> list[str]:
        """The source id of every element record, in table order (representation records,
        whose source ids hold "REP:", left out)."""
        self._require_open()
        ids = ctypes.POINTER(ctypes.c_void_p)()
        count = ctypes.c_int32()
        result = lib.velmora_versioning_source_ids(ctypes.byref(ids), ctypes.byref(count))
        if result == _native.E_FAIL:
            return []
        check(result, "source_ids")
        try:
            return [ctypes.string_at(ids[i]).decode("utf-8", "surrogateescape") for i in range(count.value)]
        finally:
            lib.velmora_free(ids)
