// SPDX-License-Identifier: Apache-2.0
// The tool's standard streams on Windows: binary, so that a "\n" is written as "\n". In the C
// runtime's default text mode every "\n" would reach a pipe or a file as "\r\n".
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace {

// Set before main runs, so no output precedes it.
struct BinaryStandardStreams {
  BinaryStandardStreams() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
  }
} const binaryStandardStreams;

}  // namespace
#endif  // _WIN32
