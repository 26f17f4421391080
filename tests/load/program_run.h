// SPDX-License-Identifier: Apache-2.0
// Runs a program as a user's shell would, with its arguments passed as they are (no shell
// between), and keeps what it wrote on standard output and standard error apart, byte for byte.
#ifndef TESTS_LOAD_PROGRAM_RUN_H_
#define TESTS_LOAD_PROGRAM_RUN_H_

#include <string>
#include <vector>

namespace program_run {

struct Result {
  int exitCode = -1;   // -1 when the program could not be started or did not exit normally
  std::string output;  // standard output
  std::string errors;  // standard error
};

// Runs program with arguments (UTF-8) and waits for it to end.
Result Run(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace program_run

#endif  // TESTS_LOAD_PROGRAM_RUN_H_
