# SPDX-License-Identifier: Apache-2.0
"""The package: its version, and where it finds the library."""
import os
import pathlib
import subprocess
import sys
import tomllib

import pytest

import velmora
from velmora import _loader

PYPROJECT = pathlib.Path(__file__).resolve().parents[1] / "pyproject.toml"


def test_version_is_the_loaded_librarys_and_the_projects() -> None:
    expected = os.environ.get("VELMORA_EXPECTED_VERSION")
    if expected is None:
        pytest.skip("VELMORA_EXPECTED_VERSION (the project version) is set by the CTest run")
    assert velmora.__version__ == expected
    assert tomllib.loads(PYPROJECT.read_text())["project"]["version"] == expected


def make(folder: pathlib.Path, *names: str) -> list[str]:
    folder.mkdir(parents=True, exist_ok=True)
    for name in names:
        (folder / name).write_bytes(b"")
    return [str(folder / name) for name in names]


def test_the_named_library_is_the_only_candidate(tmp_path: pathlib.Path) -> None:
    make(tmp_path / "package", "libVelmora.so")
    assert _loader.candidates(str(tmp_path / "package"), {"VELMORA_LIBRARY": "/opt/libVelmora.so"}, [],
                              "linux") == ["/opt/libVelmora.so"]


def test_beside_the_package_then_the_recorded_folders(tmp_path: pathlib.Path, monkeypatch: pytest.MonkeyPatch) -> None:
    monkeypatch.setattr(_loader.ctypes.util, "find_library", lambda name: None)
    beside = make(tmp_path / "package", "libVelmora.so")
    # The runtime package has the versioned names alone.
    recorded = make(tmp_path / "lib", "libVelmora.so.0.2", "libVelmora.so.0.2.0")
    make(tmp_path / "bin", "Velmora.dll")
    folders = [str(tmp_path / "lib"), str(tmp_path / "bin")]
    assert _loader.candidates(str(tmp_path / "package"), {}, folders, "linux") == beside + recorded
    assert _loader.candidates(str(tmp_path / "package"), {}, folders, "win32") == [str(tmp_path / "bin" / "Velmora.dll")]


def test_no_library_is_an_import_error_that_says_what_to_set(tmp_path: pathlib.Path,
                                                             monkeypatch: pytest.MonkeyPatch) -> None:
    monkeypatch.setenv("VELMORA_LIBRARY", str(tmp_path / "libVelmora.so"))
    with pytest.raises(ImportError, match="VELMORA_LIBRARY"):
        _loader.load(str(tmp_path))


def test_an_error_shows_its_codes() -> None:
    error = velmora.CloseError(velmora.errors.signed_code(0x80070070), 28, "closing table 'model': disk full")
    assert str(error) == "closing table 'model': disk full (result 0x80070070, errno 28)"
    assert isinstance(velmora.errors.error_for(velmora.errors.signed_code(0x80070057), 0, "x"), ValueError)


def test_the_installed_package_finds_the_library_installed_with_it(tmp_path: pathlib.Path) -> None:
    cmake, build = os.environ.get("VELMORA_CMAKE"), os.environ.get("VELMORA_BUILD_DIR")
    if not cmake or not build:
        pytest.skip("VELMORA_CMAKE and VELMORA_BUILD_DIR (the build to install) are set by the CTest run")
    subprocess.run([cmake, "--install", build, "--prefix", str(tmp_path / "prefix")], check=True,
                   stdout=subprocess.DEVNULL)
    environment = {name: value for name, value in os.environ.items() if name != "VELMORA_LIBRARY"}
    for prefix in (tmp_path / "prefix", tmp_path / "moved"):  # where it was installed, then moved
        if prefix.name == "moved":
            (tmp_path / "prefix").rename(prefix)
        environment["PYTHONPATH"] = str(prefix / "lib" / "python3" / "dist-packages")
        loaded = subprocess.run([sys.executable, "-c", "import velmora; print(velmora.library_path)"],
                                env=environment, cwd=tmp_path, check=True, capture_output=True, text=True)
        assert pathlib.Path(loaded.stdout.strip()).resolve().is_relative_to(prefix.resolve())
