# SPDX-License-Identifier: Apache-2.0
"""The exports of examples/ifc_reexport, made through the Python package: each table file is
byte for byte the one the C++ example writes (its expected_output.txt, which CI holds to what
the example prints) for the same model and GlobalIds."""
import os
import pathlib

import pytest

import velmora
from conftest import table_files
from global_ids import GlobalIdMaker, is_global_id

EXAMPLES = pathlib.Path(os.environ.get("VELMORA_EXAMPLES", pathlib.Path(__file__).resolve().parents[2] / "examples"))

FIRST = [("VLM-WALL-0000000000000001", "2026-11-02T09:00:00"),
         ("VLM-DOOR-0000000000000002", "2026-11-02T09:00:00"),
         ("VLM-SLAB-0000000000000003", "2026-11-02T09:00:00")]
# The door was edited since, and a window was added.
SECOND = [FIRST[0], ("VLM-DOOR-0000000000000002", "2026-12-14T16:30:00"), FIRST[2],
          ("VLM-WINDOW-00000000000004", "2026-12-14T16:35:00")]
# Building B's table came from another converter: two of its targets are not GlobalIds.
BUILDING_B = (b"VLM-COLUMN-00000000000005    2026-10-20T11:00:00    #1005\n"
              b"VLM-BEAM-0000000000000006    2026-10-20T11:00:00    BEAM-6\n"
              b"VLM-STAIR-000000000000007    2026-10-20T11:00:00    3hN8ZrW0v5Xg1Qe2Lk9TpA\n")
THIRD = [("VLM-COLUMN-00000000000005", "2026-10-20T11:00:00"),
         ("VLM-BEAM-0000000000000006", "2026-12-01T10:15:00"),
         ("VLM-STAIR-000000000000007", "2026-10-20T11:00:00")]


def cpp_tables() -> list[bytes]:
    """The table file after each export of the C++ example, from the lines it prints."""
    tables, current = [], None
    for line in (EXAMPLES / "ifc_reexport" / "expected_output.txt").read_text(encoding="utf-8").splitlines():
        if line.endswith("table file written:"):
            current = []
            tables.append(current)
        elif current is not None and line.startswith("  "):
            current.append(line[2:] + "\n")
        else:
            current = None
    return ["".join(table).encode() for table in tables]


def export(document: str, model: list[tuple[str, str]], ids: GlobalIdMaker) -> list[str]:
    """One export as the C++ example makes it; returns each element's GlobalId."""
    global_ids = []
    with velmora.VersioningTable(document) as table:
        for source_id, date in model:
            found = table.locate(source_id, date)
            if found is None:
                global_id = ids.next()
            elif is_global_id(found[0]):
                global_id = found[0]
            else:  # another converter's target: the element gets a GlobalId, its record keeps its date
                global_id = ids.next()
                table.replace(found[0], source_id, global_id)
            if table.needs_store():
                assert table.store(source_id, date, global_id)
            global_ids.append(global_id)
        assert [table.source_of(global_id) for global_id in global_ids] == [source for source, _ in model]
    return global_ids


def test_three_exports_write_the_cpp_examples_tables(tables: pathlib.Path) -> None:
    expected = cpp_tables()
    assert len(expected) == 3
    ids = GlobalIdMaker(20261224)

    first = export("Building-A", FIRST, ids)
    assert table_files(tables) == {"Building-A.txt": expected[0]}

    second = export("Building-A", SECOND, ids)
    assert table_files(tables) == {"Building-A.txt": expected[1]}
    assert second[:3] == first  # unchanged and outdated elements keep their GlobalIds

    (tables / "Building-B.txt").write_bytes(BUILDING_B)
    third = export("Building-B", THIRD, ids)
    assert table_files(tables)["Building-B.txt"] == expected[2]
    assert third[2] == "3hN8ZrW0v5Xg1Qe2Lk9TpA"
