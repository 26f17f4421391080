# SPDX-License-Identifier: Apache-2.0
"""Velmora from Python: the versioning table that keeps target ids from one exchange to the
next, and the applicative data mapping's input ids, over the library's C surface (ctypes, the
standard library alone).

Two exports of one element::

    import velmora
    for export in (1, 2):
        with velmora.VersioningTable("model") as table:
            found = table.locate("#1234", "2026-11-02T09:00:00")
            if table.needs_store():
                table.store("#1234", "2026-11-02T09:00:00", "3NuHiRUgPK3KW0TPQYZrit")

The library is the one the package was installed with: the file named by the environment
variable VELMORA_LIBRARY, else one in the package's folder, in the prefix it was installed into
by `cmake --install`, or where the system's loader finds it.
"""
from . import _native
from .errors import CloseError, Error, InvalidArgumentError, OutOfMemoryError
from .mapping import Located, Mapping
from .versioning import FolderNotFlushedWarning, VersioningTable, set_count_line

#: The version of the loaded library, "MAJOR.MINOR.PATCH", as the library itself reports it.
__version__: str = _native.runtime_version()
#: The path of the loaded library.
library_path: str = _native.library_path

__all__ = [
    "CloseError",
    "Error",
    "FolderNotFlushedWarning",
    "InvalidArgumentError",
    "Located",
    "Mapping",
    "OutOfMemoryError",
    "VersioningTable",
    "library_path",
    "set_count_line",
]
