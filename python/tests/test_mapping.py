# SPDX-License-Identifier: Apache-2.0
"""Mapping: input ids, their lists and objects, old ids, the complete table."""
import gc
import weakref
from collections.abc import Iterator

import pytest

import velmora


class Shape:
    """A located object of a converter."""


@pytest.fixture
def mapping() -> Iterator[velmora.Mapping]:
    with velmora.Mapping() as opened:
        yield opened


def test_store_and_locate_lists_and_objects(mapping: velmora.Mapping) -> None:
    a, b = Shape(), Shape()
    assert mapping.locate(12) is None
    assert 12 not in mapping
    mapping.store(12, [5, 6], [9], [a, None, b])
    mapping.store_object(12, b)
    located = mapping.locate(12)
    assert located.primary == [5, 6]
    assert located.secondary == [9]
    assert located.objects[0] is a and located.objects[1] is None and located.objects[2] is b
    assert located.object is b
    assert 12 in mapping


def test_parts_given_as_none_or_an_empty_second_list_stay(mapping: velmora.Mapping) -> None:
    a = Shape()
    mapping.store(1, [5], [9], [a])
    mapping.store(1, [], [], None)
    located = mapping.locate(1)
    assert located.primary == []  # an empty first list clears it
    assert located.secondary == [9]
    assert located.objects == [a]


def test_objects_live_while_the_mapping_holds_them() -> None:
    with velmora.Mapping() as mapping:
        mapping.store(3, [1], None, [Shape()])
        watch = weakref.ref(mapping.locate(3).objects[0])
        gc.collect()
        assert watch() is not None
        assert mapping.locate(3).objects == [watch()]
    gc.collect()
    assert watch() is None


def test_stores_follow_the_old_ids(mapping: velmora.Mapping) -> None:
    x, y = Shape(), Shape()
    mapping.add_old_id(7, 3)
    mapping.add_old_id(9, 7)
    assert (mapping.old_id(9), mapping.old_id(7), mapping.old_id(3)) == (7, 3, None)
    mapping.store(9, [1], None, [x])
    assert [mapping.locate(i).objects for i in (9, 7, 3)] == [[x], [x], [x]]
    mapping.store_object(7, y)  # the single object is not passed on
    assert [mapping.locate(i).object for i in (9, 7, 3)] == [None, y, None]


def test_a_store_with_an_old_id_lands_under_both(mapping: velmora.Mapping) -> None:
    x = Shape()
    mapping.store(8, [2], [3], [x], old_id=4)
    assert mapping.old_id(8) == 4
    assert mapping.locate(4) == mapping.locate(8) == velmora.Located([2], [3], [x], None)


def test_a_loop_of_old_ids_ends(mapping: velmora.Mapping) -> None:
    mapping.add_old_id(1, 2)
    mapping.add_old_id(2, 1)
    mapping.store(1, [4])
    assert mapping.locate(2).primary == [4]


def test_mapped_ids_need_a_complete_table(mapping: velmora.Mapping) -> None:
    for input_id in (12, 7, -3):
        mapping.store(input_id, [input_id])
    with pytest.raises(velmora.Error):
        mapping.mapped_ids()
    mapping.set_complete()
    assert sorted(mapping.mapped_ids()) == [-3, 7, 12]


def test_complete_without_records_lists_nothing(mapping: velmora.Mapping) -> None:
    mapping.set_complete()
    assert mapping.mapped_ids() == []


@pytest.mark.parametrize("call, error", [
    (lambda m: m.store(2**31, [1]), ValueError),
    (lambda m: m.store(1, [-2**31 - 1]), ValueError),
    (lambda m: m.store(1, ["5"]), TypeError),
    (lambda m: m.add_old_id(1, 2**40), ValueError),
    (lambda m: m.store(1, [2**31], old_id=2), ValueError),
])
def test_ids_outside_32_bits_are_refused_before_anything_changes(mapping: velmora.Mapping, call, error) -> None:
    with pytest.raises(error):
        call(mapping)
    assert 1 not in mapping
    assert mapping.old_id(1) is None


def test_one_mapping_at_a_time() -> None:
    with velmora.Mapping() as first:
        with pytest.raises(velmora.Error):
            velmora.Mapping()
        first.store(1, [1])
    with pytest.raises(velmora.Error):
        first.locate(1)
    with velmora.Mapping() as second:  # a new one starts empty
        assert 1 not in second


def test_a_dropped_mapping_is_closed_when_collected() -> None:
    forgotten = velmora.Mapping()
    forgotten.store(1, [1])
    del forgotten
    gc.collect()
    with velmora.Mapping() as mapping:
        assert 1 not in mapping
