// SPDX-License-Identifier: Apache-2.0
// Another process that takes something (a lock, most often) and holds it until the test ends it:
// the second party of the tests of locks between processes. POSIX systems only.
#ifndef VELMORA_TESTING_HOLDER_TESTING_H_
#define VELMORA_TESTING_HOLDER_TESTING_H_

#if !defined(_WIN32)
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace holder_testing {

// Forks a process that runs take and, when take answers true, holds on until it is ended: its
// process id once it holds, -1 when it could not take or not start.
template <class Take>
pid_t StartHolder(Take take) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t holder = fork();
  if (holder == 0) {
    const char taken = take() ? 'y' : 'n';
    if (write(ready[1], &taken, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  char taken = 0;
  const bool holds = holder > 0 && read(ready[0], &taken, 1) == 1 && taken == 'y';
  close(ready[0]);
  close(ready[1]);
  if (holder > 0 && !holds) {
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
  }
  return holds ? holder : -1;
}

// Ends the holder, killed as a crashed process would be: the system drops what it held.
inline void StopHolder(pid_t holder) {
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
}

}  // namespace holder_testing

#endif  // !_WIN32
#endif  // VELMORA_TESTING_HOLDER_TESTING_H_
