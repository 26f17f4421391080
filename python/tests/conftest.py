# SPDX-License-Identifier: Apache-2.0
"""Shared fixtures: every test gets a table folder of its own as "ORVTemp"."""
import pathlib

import pytest


@pytest.fixture
def tables(tmp_path: pathlib.Path, monkeypatch: pytest.MonkeyPatch) -> pathlib.Path:
    """An empty folder, named by "ORVTemp" (the library reads it at each use)."""
    folder = tmp_path / "tables"
    folder.mkdir()
    monkeypatch.setenv("ORVTemp", str(folder))
    return folder


def table_files(folder: pathlib.Path) -> dict[str, bytes]:
    """The table files in folder (recovery, lock and temporary files left out), by name."""
    return {path.name: path.read_bytes() for path in folder.iterdir() if path.suffix == ".txt"}
