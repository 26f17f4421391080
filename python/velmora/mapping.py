# SPDX-License-Identifier: Apache-2.0
"""The applicative data mapping's input ids: what a converter located for each integer id of an
input entity."""
from __future__ import annotations

import ctypes
import threading
import weakref
from collections.abc import Iterable, Sequence
from typing import Any, NamedTuple, Optional

from . import _native
from ._native import S_FALSE, S_OK, check, int32_in, lib
from .errors import Error


class Located(NamedTuple):
    """What is stored for an input id."""

    primary: list[int]
    """The first list of integer ids."""
    secondary: list[int]
    """The second list of integer ids."""
    objects: list[Any]
    """The located objects, None where a null entry was stored."""
    object: Any
    """The one located object of store_object(), or None."""


# The library holds one mapping per process; _open is True while a Mapping uses it.
_guard = threading.Lock()
_open = False


def _release() -> None:
    """Deletes the library's mapping and frees it for the next Mapping."""
    global _open
    try:
        lib.velmora_mapping_delete()
    finally:
        with _guard:
            _open = False


def _int32_array(values: Optional[Iterable[int]], what: str) -> tuple[Any, int]:
    if values is None:
        return None, 0
    items = [int32_in(value, what) for value in values]
    return (ctypes.c_int32 * len(items))(*items), len(items)


def _take_ints(pointer: Any, count: int) -> list[int]:
    try:
        return list(pointer[:count]) if count else []
    finally:
        lib.velmora_free(pointer)


class Mapping:
    """The process-wide applicative data mapping, for one translation.

    Creating a Mapping creates the library's mapping; close() (or leaving its with block)
    deletes it with every record. The library keeps one mapping per process: a second Mapping
    made while one is open raises Error; a Mapping that is dropped without close() is closed
    when Python collects it. Objects are any Python objects: the mapping holds a reference to
    every object stored in it until it is closed, so none goes while the library may hand it
    back.
    """

    def __init__(self) -> None:
        global _open
        with _guard:
            if _open:
                raise Error(_native.E_FAIL, 0, "another Mapping is open: the library keeps one mapping a process")
            _open = True
        self._objects: dict[int, Any] = {}
        self._complete = False
        self._closed = False
        self._release = weakref.finalize(self, _release)
        try:
            check(lib.velmora_mapping_create(), "mapping")
        except BaseException:
            self.close()
            raise

    def __enter__(self) -> "Mapping":
        return self

    def __exit__(self, kind: object, value: object, traceback: object) -> None:
        self.close()

    def close(self) -> None:
        """Deletes the library's mapping and lets go of the objects; a second call does
        nothing."""
        if self._closed:
            return
        self._closed = True
        self._release()
        self._objects.clear()

    def _require_open(self) -> None:
        if self._closed:
            raise Error(_native.E_FAIL, 0, "the Mapping is closed")

    def _pointer(self, obj: Any) -> Optional[int]:
        if obj is None:
            return None
        self._objects[id(obj)] = obj
        return id(obj)

    def _object(self, pointer: Optional[int]) -> Any:
        return None if not pointer else self._objects.get(pointer)

    # ---- storing --------------------------------------------------------------------------

    def store(self, input_id: int, primary: Optional[Sequence[int]] = None, secondary: Optional[Sequence[int]] = None,
              objects: Optional[Sequence[Any]] = None, old_id: Optional[int] = None) -> None:
        """Stores for input_id: primary becomes its first list, even when empty; secondary its
        second list when not empty; objects (None entries kept) its objects, even when empty.
        A part given as None stays as it was. What is stored for an entity with an old id lands
        under the old id too (with objects None, the old id receives the entity's objects);
        old_id, for a modified entity, records its old id first (add_old_id)."""
        self._require_open()
        key = int32_in(input_id, "input_id")
        old = None if old_id is None else int32_in(old_id, "old_id")
        first, first_count = _int32_array(primary, "primary id")
        second, second_count = _int32_array(secondary, "secondary id")
        if objects is None:
            pointers, object_count = None, 0
        else:
            items = [self._pointer(obj) for obj in objects]
            pointers, object_count = (ctypes.c_void_p * len(items))(*items), len(items)
        if old is not None:
            check(lib.velmora_mapping_add_old_id(key, old), "add_old_id")
        check(lib.velmora_mapping_store(key, first, first_count, second, second_count, pointers, object_count),
              f"storing input id {input_id}")

    def store_object(self, input_id: int, obj: Any) -> None:
        """Makes obj the located object of input_id (None changes nothing); not passed on to
        old ids."""
        self._require_open()
        check(lib.velmora_mapping_store_object(int32_in(input_id, "input_id"), self._pointer(obj)),
              f"storing the object of input id {input_id}")

    def add_old_id(self, entity: int, old_id: int) -> None:
        """Records old_id as the old id of the modified entity: everything stored for entity
        from now on lands under old_id too, and further along old_id's own old id."""
        self._require_open()
        check(lib.velmora_mapping_add_old_id(int32_in(entity, "entity"), int32_in(old_id, "old_id")), "add_old_id")

    def old_id(self, entity: int) -> Optional[int]:
        """The old id of entity, or None (an old id of 0 reads as None)."""
        self._require_open()
        return lib.velmora_mapping_old_id(int32_in(entity, "entity")) or None

    def set_complete(self, complete: bool = True) -> None:
        """Marks the table complete, or not; only a complete table lists its ids."""
        self._require_open()
        check(lib.velmora_mapping_set_complete(1 if complete else 0), "set_complete")
        self._complete = bool(complete)

    # ---- reading --------------------------------------------------------------------------

    def __contains__(self, input_id: int) -> bool:
        self._require_open()
        return bool(lib.velmora_mapping_contains(int32_in(input_id, "input_id")) == S_OK)

    def locate(self, input_id: int) -> Optional[Located]:
        """What is stored for input_id, or None when nothing is."""
        if input_id not in self:
            return None
        key = int32_in(input_id, "input_id")
        first, first_count = ctypes.POINTER(ctypes.c_int32)(), ctypes.c_int32()
        second, second_count = ctypes.POINTER(ctypes.c_int32)(), ctypes.c_int32()
        objects, object_count = ctypes.POINTER(ctypes.c_void_p)(), ctypes.c_int32()
        result = lib.velmora_mapping_locate(key, ctypes.byref(first), ctypes.byref(first_count), ctypes.byref(second),
                                            ctypes.byref(second_count), ctypes.byref(objects),
                                            ctypes.byref(object_count))
        # E_FAIL with the arrays written: the first list is empty.
        if result != _native.E_FAIL:
            check(result, f"locating input id {input_id}")
        primary = _take_ints(first, first_count.value)
        secondary = _take_ints(second, second_count.value)
        try:
            located = [self._object(objects[i]) for i in range(object_count.value)]
        finally:
            lib.velmora_free(objects)
        single = ctypes.c_void_p()
        check(lib.velmora_mapping_locate_object(key, ctypes.byref(single)), f"locating input id {input_id}")
        return Located(primary, secondary, located, self._object(single.value))

    def mapped_ids(self) -> list[int]:
        """Every input id stored, in no particular order. Error when the table is not marked
        complete (set_complete())."""
        self._require_open()
        ids, count = ctypes.POINTER(ctypes.c_int32)(), ctypes.c_int32()
        result = lib.velmora_mapping_mapped_ids(ctypes.byref(ids), ctypes.byref(count))
        if result == S_FALSE or (result == _native.E_FAIL and self._complete):
            return []
        check(result, "mapped_ids")
        return _take_ints(ids, count.value)
