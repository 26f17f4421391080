# SPDX-License-Identifier: Apache-2.0
"""VersioningTable: the exchange as a with block, the records, texts and failures."""
import errno
import pathlib
import threading

import pytest

import velmora
from conftest import table_files

D1, D2, D3 = "2026-01-01", "2026-06-01", "2026-12-01"


def fill(name: str, *records: tuple, **options) -> None:
    """One exchange of name that stores records."""
    with velmora.VersioningTable(name, **options) as table:
        for record in records:
            assert table.store(*record)


def test_first_exchange_reads_nothing_and_the_next_reads_what_it_wrote(tables: pathlib.Path) -> None:
    with velmora.VersioningTable("model") as table:
        assert not table.read
        assert table.locate("S", D2) is None
        assert table.needs_store()
        assert table.store("S", D2, "T")
        assert table.store("U", D2, "V")
    assert table_files(tables) == {"model.txt": b"S    2026-06-01    T\nU    2026-06-01    V\n"}

    with velmora.VersioningTable("model") as table:
        assert table.read
        assert table.source_ids() == ["S", "U"]
        assert table.source_of("V") == "U"
        assert table.source_of("nothing") is None


@pytest.mark.parametrize("date, answer, needs_store", [
    (D1, ("T", True), False),   # stored date later: up to date
    (D2, ("T", True), False),   # the same date: up to date
    (D3, ("T", False), True),   # stored date earlier: outdated
])
def test_locate_tells_up_to_date_from_outdated(tables: pathlib.Path, date: str, answer: tuple, needs_store: bool) -> None:
    with velmora.VersioningTable("model") as table:
        table.store("S", D2, "T")
        assert table.locate("S", date) == answer
        assert table.needs_store() is needs_store
        # A store after an up-to-date lookup is refused and changes nothing.
        assert table.store("S", date, "T2") is needs_store
        assert table.source_of("T2") == ("S" if needs_store else None)


def test_replace_and_remove(tables: pathlib.Path) -> None:
    with velmora.VersioningTable("model") as table:
        table.store("S", D2, "T")
        table.store("U", D2, "V")
        table.replace("T", "S", "T2")
        assert table.locate("S", D2) == ("T2", True)  # the date stays
        assert table.source_of("T") is None
        table.remove("V", "U")
        assert table.source_ids() == ["S"]
        table.remove("V", "U")  # neither stored: nothing happens
        table.remove("T2", "S")
        assert table.source_ids() == []
    assert table_files(tables) == {}


def test_leaving_by_an_exception_writes_nothing(tables: pathlib.Path) -> None:
    fill("model", ("S", D2, "T"))
    before = table_files(tables)
    with pytest.raises(KeyError):
        with velmora.VersioningTable("model") as table:
            table.remove("T", "S")
            table.store("U", D2, "V")
            raise KeyError("the converter failed")
    with velmora.VersioningTable("model") as table:
        assert table.read
        assert table.source_ids() == ["S"]
    assert table_files(tables) == before


def test_a_failed_close_raises_and_the_previous_table_stays(tmp_path: pathlib.Path,
                                                           monkeypatch: pytest.MonkeyPatch) -> None:
    folder, away = tmp_path / "tables", tmp_path / "away"
    folder.mkdir()
    monkeypatch.setenv("ORVTemp", str(folder))
    fill("model", ("S", D2, "T"))
    with pytest.raises(velmora.CloseError) as raised:
        with velmora.VersioningTable("model") as table:
            assert table.read
            table.store("U", D2, "V")
            folder.rename(away)  # the folder goes while the exchange runs
    assert raised.value.errno == errno.ENOENT
    assert raised.value.result == velmora.errors.signed_code(0x80070002)  # the file-not-found code
    assert "model" in raised.value.message
    assert not folder.exists()
    away.rename(folder)
    with velmora.VersioningTable("model") as table:
        assert table.source_ids() == ["S"]


def test_a_failed_read_raises_and_leaves_no_table_open(tables: pathlib.Path) -> None:
    (tables / "model.txt").mkdir()  # a folder where the table file should be
    with pytest.raises(velmora.Error) as raised:
        with velmora.VersioningTable("model"):
            pass
    assert raised.value.result < 0 and raised.value.message
    fill("other", ("S", D2, "T"))  # no table stays open


def test_folder_holds_the_table_when_orvtemp_is_not_set(tmp_path: pathlib.Path,
                                                       monkeypatch: pytest.MonkeyPatch) -> None:
    monkeypatch.delenv("ORVTemp", raising=False)
    first, second = tmp_path / "first", tmp_path / "second"
    first.mkdir()
    second.mkdir()
    fill("model", ("S", D2, "T"), folder=first)
    fill("model", ("U", D2, "V"), folder=str(second).encode())
    assert table_files(first) == {"model.txt": b"S    2026-06-01    T\n"}
    assert table_files(second) == {"model.txt": b"U    2026-06-01    V\n"}
    with velmora.VersioningTable("model", folder=first) as table:
        assert table.source_ids() == ["S"]


def test_a_table_without_any_folder_is_refused(monkeypatch: pytest.MonkeyPatch, tmp_path: pathlib.Path) -> None:
    monkeypatch.delenv("ORVTemp", raising=False)
    monkeypatch.chdir(tmp_path)
    with pytest.raises(velmora.Error, match="no folder"):
        with velmora.VersioningTable("model"):
            pass
    assert list(tmp_path.iterdir()) == []  # nothing written under "E:"
    fill("model", ("S", D2, "T"), folder=tmp_path)  # no table stays open


def test_folder_is_refused_while_orvtemp_names_another(tables: pathlib.Path, tmp_path: pathlib.Path) -> None:
    with pytest.raises(velmora.Error, match="ORVTemp"):
        with velmora.VersioningTable("model", folder=tmp_path):
            pass
    assert table_files(tables) == {}
    fill("model", ("S", D2, "T"))  # no table stays open
    assert table_files(tables) == {"model.txt": b"S    2026-06-01    T\n"}


def test_per_element_files(tables: pathlib.Path) -> None:
    fill("model-", ("S", D2, "T"), ("U", D1, "V"), per_element=True)
    assert table_files(tables) == {"model-S.txt": b"S    2026-06-01    T\n", "model-U.txt": b"U    2026-01-01    V\n"}


def test_ids_that_are_not_utf8_can_be_listed_looked_up_and_removed(tables: pathlib.Path) -> None:
    (tables / "model.txt").write_bytes(b"Wand-\xe9tage    2026-06-01    T\n")
    with velmora.VersioningTable("model") as table:
        [listed] = table.source_ids()
        assert listed == "Wand-\udce9tage"
        assert table.locate(listed, D2) == ("T", True)
        assert table.locate(b"Wand-\xe9tage", D2) == ("T", True)
        assert table.source_of("T") == listed
        table.remove("T", listed)
        assert table.source_ids() == []
        assert table.locate("Wand-étage", D2) is None  # a str goes in as UTF-8
        assert table.store("Wand-étage", D2, "T")
    assert table_files(tables) == {"model.txt": "Wand-étage    2026-06-01    T\n".encode()}


@pytest.mark.parametrize("arguments, error", [
    (("S\0X", D2, "T"), velmora.InvalidArgumentError),
    (("S", None, "T"), TypeError),
    ((42, D2, "T"), TypeError),
    (("S" * ((1 << 20) + 1), D2, "T"), velmora.InvalidArgumentError),
])
def test_refused_texts_change_nothing(tables: pathlib.Path, arguments: tuple, error: type) -> None:
    with velmora.VersioningTable("model") as table:
        with pytest.raises(error):
            table.store(*arguments)
        assert table.source_ids() == []
        assert table.needs_store()


def test_one_table_at_a_time_and_only_inside_its_block(tables: pathlib.Path) -> None:
    outer = velmora.VersioningTable("a")
    with outer:
        with pytest.raises(velmora.Error):
            with velmora.VersioningTable("b"):
                pass
        outer.store("S", D2, "T")
    with pytest.raises(velmora.Error):
        outer.locate("S", D2)
    assert table_files(tables) == {"a.txt": b"S    2026-06-01    T\n"}
    fill("b", ("U", D2, "V"))  # free again


@pytest.mark.parametrize("where, on_stdout, on_stderr", [
    ("stdout", True, False),
    ("stderr", False, True),
    ("off", False, False),
])
def test_count_line_goes_where_it_is_sent(tables: pathlib.Path, capfd: pytest.CaptureFixture,
                                          where: str, on_stdout: bool, on_stderr: bool) -> None:
    velmora.set_count_line(where)
    try:
        fill("model", ("S", D2, "T"))
    finally:
        velmora.set_count_line("stdout")
    out, err = capfd.readouterr()
    line = "Nb ELEMS in the VERSIONING MAPPING TABLE = 1"
    assert (line in out, line in err) == (on_stdout, on_stderr)


def test_count_line_refuses_an_unknown_place() -> None:
    with pytest.raises(ValueError):
        velmora.set_count_line("printer")


def test_threads_storing_at_once_keep_every_record(tables: pathlib.Path) -> None:
    # ctypes lets go of the interpreter lock during each call, so the calls of these threads
    # run in the library at the same time.
    per_thread = 400
    wrong: list[str] = []
    with velmora.VersioningTable("model") as table:
        def store(thread: int) -> None:
            for i in range(per_thread):
                table.store(f"S{thread}-{i}", D2, f"T{thread}-{i}")
                if table.source_of(f"T{thread}-{i}") != f"S{thread}-{i}":
                    wrong.append(f"T{thread}-{i}")

        workers = [threading.Thread(target=store, args=(thread,)) for thread in range(8)]
        for worker in workers:
            worker.start()
        for worker in workers:
            worker.join()
        assert wrong == []
        assert sorted(table.source_ids()) == sorted(f"S{t}-{i}" for t in range(8) for i in range(per_thread))
