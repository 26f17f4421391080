// SPDX-License-Identifier: Apache-2.0
// The tool's standard streams on Windows: binary, so that a "\n" is written as "\n" (in the C
// runtime's default text mode every "\n" would reach a pipe or a file as "\r\n"), and a console
// that shows the tool's UTF-8 as UTF-8 rather than in its own code page.
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

namespace {

// Set before main runs, so no output precedes it.
struct BinaryStandardStreams {
  BinaryStandardStreams() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
  }
} const binaryStandardStreams;

}  // namespace
#endif  // _WIN32
