# SPDX-License-Identifier: Apache-2.0
"""The exceptions of the package: every failure the library reports is an Error."""
from __future__ import annotations


def signed_code(code: int) -> int:
    """A result code as the int32_t the library answers: 0x80004005 is -2147467259."""
    return code - (1 << 32) if code & 0x80000000 else code


class Error(Exception):
    """A failure the library reported.

    result: the library's result code (an HRESULT, negative: the severity bit is set);
    errno: the system's error number behind it (2 for a missing folder, 28 for a full disk on
    Linux), 0 when the system reported none; message: what the library says about it.
    """

    def __init__(self, result: int, errno: int, message: str) -> None:
        super().__init__(message)
        self.result = result
        self.errno = errno
        self.message = message

    def __str__(self) -> str:
        detail = f"result 0x{self.result & 0xFFFFFFFF:08X}"
        if self.errno:
            detail += f", errno {self.errno}"
        return f"{self.message} ({detail})"


class InvalidArgumentError(Error, ValueError):
    """An argument the library refused (result E_INVALIDARG): nothing changed."""


class OutOfMemoryError(Error, MemoryError):
    """The library had no memory for the work or its answer (result E_OUTOFMEMORY)."""


class CloseError(Error):
    """A versioning table whose close failed: its file was not put in place, and the file of
    the previous exchange is what the next exchange reads."""


_BY_RESULT = {
    signed_code(0x80070057): InvalidArgumentError,
    signed_code(0x8007000E): OutOfMemoryError,
}


def error_for(result: int, errno: int, message: str, default: type[Error] = Error) -> Error:
    """The Error of the class that result stands for."""
    return _BY_RESULT.get(result, default)(result, errno, message)
