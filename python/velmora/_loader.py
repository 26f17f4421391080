# SPDX-License-Identifier: Apache-2.0
"""Finding and loading the Velmora library that the package drives."""
from __future__ import annotations

import ctypes
import ctypes.util
import glob
import importlib
import os
import sys
from collections.abc import Mapping, Sequence

#: The environment variable that names the library file to load, before any other place.
LIBRARY_VARIABLE = "VELMORA_LIBRARY"


def library_names(platform: str = sys.platform) -> list[str]:
    """The file names the library has on platform, the development name first."""
    if platform.startswith("win") or platform == "cygwin":
        return ["Velmora.dll"]
    if platform == "darwin":
        return ["libVelmora.dylib"]
    return ["libVelmora.so"]


def _in_folder(folder: str, platform: str) -> list[str]:
    """The library files in folder: each plain name, then its versioned names (the runtime
    package ships only those: libVelmora.so.0.2), newest last."""
    found = []
    for name in library_names(platform):
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            found.append(path)
        found += sorted(glob.glob(glob.escape(path) + ".*"))
    return found


def installed_folders(package_dir: str) -> list[str]:
    """The library folders that `cmake --install` recorded beside the package, as absolute
    paths; none for a package that pip installed."""
    try:
        installed = importlib.import_module(f"{__package__}._installed")  # written by cmake --install
    except ImportError:
        return []
    folders: list[str] = installed.LIBRARY_FOLDERS
    return [os.path.normpath(os.path.join(package_dir, folder)) for folder in folders]


def candidates(package_dir: str, environ: Mapping[str, str], recorded: Sequence[str],
               platform: str = sys.platform) -> list[str]:
    """Where to look for the library, in order: the file that VELMORA_LIBRARY names (alone,
    when it is set), the package's own folder, the folders recorded at installation, then the
    names the system's loader finds."""
    named = environ.get(LIBRARY_VARIABLE)
    if named:
        return [named]
    found = _in_folder(package_dir, platform)
    for folder in recorded:
        found += _in_folder(folder, platform)
    system = ctypes.util.find_library("Velmora")
    if system:
        found.append(system)
    return found


def load(package_dir: str) -> tuple[ctypes.CDLL, str]:
    """Loads the first library of candidates(); ImportError, saying where it looked, when none
    loads."""
    tried = []
    for path in candidates(package_dir, os.environ, installed_folders(package_dir)):
        try:
            return ctypes.CDLL(path), path
        except OSError as error:
            tried.append(f"{path}: {error}")
    where = "; ".join(tried) if tried else "no library file in the package's folder, the install prefix or the system's paths"
    raise ImportError(f"velmora: the Velmora library could not be loaded ({where}); "
                      f"set {LIBRARY_VARIABLE} to the path of libVelmora")
