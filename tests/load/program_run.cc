// SPDX-License-Identifier: Apache-2.0
// Program runs for the tool tests. Each output stream goes to a temporary file of its own that
// is read once the program has ended: no pipe can fill up and stall the program, and the two
// streams stay apart.
#include "tests/load/program_run.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#endif

namespace program_run {
namespace {

#if defined(_WIN32)

std::wstring Wide(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], size);
  return wide;
}

// One argument quoted as the C runtime's command-line parser takes it apart again: backslashes
// are literal except before a quote, where they are doubled, and the quote is escaped.
void AppendQuoted(const std::wstring& argument, std::wstring& line) {
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

// A temporary file that the child writes through an inherited handle and that goes away when
// the handle is closed.
class CaptureFile {
 public:
  CaptureFile() {
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"vrt", 0, name) == 0) return;
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    handle_ = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  }
  ~CaptureFile() {
    if (IsOpen()) CloseHandle(handle_);
  }
  CaptureFile(const CaptureFile&) = delete;
  CaptureFile& operator=(const CaptureFile&) = delete;

  bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Handle() const { return handle_; }

  std::string Contents() const {
    std::string bytes;
    if (SetFilePointer(handle_, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(handle_, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
    return bytes;
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

#else

// A temporary file already unlinked: it goes away with its last descriptor.
class CaptureFile {
 public:
  CaptureFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-run-XXXXXX").string();
    descriptor_ = mkstemp(&pattern[0]);
    if (descriptor_ >= 0) unlink(pattern.c_str());
  }
  ~CaptureFile() {
    if (IsOpen()) close(descriptor_);
  }
  CaptureFile(const CaptureFile&) = delete;
  CaptureFile& operator=(const CaptureFile&) = delete;

  bool IsOpen() const { return descriptor_ >= 0; }
  int Descriptor() const { return descriptor_; }

  std::string Contents() const {
    std::string bytes;
    if (lseek(descriptor_, 0, SEEK_SET) != 0) return bytes;
    char buffer[4096];
    ssize_t read = 0;
    while ((read = ::read(descriptor_, buffer, sizeof buffer)) > 0)
      bytes.append(buffer, static_cast<std::size_t>(read));
    return bytes;
  }

 private:
  int descriptor_ = -1;
};

#endif

}  // namespace

Result Run(const std::string& program, const std::vector<std::string>& arguments) {
  Result result;
  CaptureFile output;
  CaptureFile errors;
  if (!output.IsOpen() || !errors.IsOpen()) return result;
#if defined(_WIN32)
  const std::wstring path = Wide(program);
  std::wstring line;
  AppendQuoted(path, line);
  for (const std::string& argument : arguments) {
    line += L' ';
    AppendQuoted(Wide(argument), line);
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = output.Handle();
  startup.hStdError = errors.Handle();
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(path.c_str(), &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    return result;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  if (GetExitCodeProcess(process.hProcess, &code)) result.exitCode = static_cast<int>(code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
#else
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child < 0) return result;
  if (child == 0) {
    if (dup2(output.Descriptor(), 1) < 0 || dup2(errors.Descriptor(), 2) < 0) _exit(127);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return result;
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
#endif
  result.output = output.Contents();
  result.errors = errors.Contents();
  return result;
}

}  // namespace program_run
