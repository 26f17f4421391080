// SPDX-License-Identifier: Apache-2.0
// A bounded wait for a lock that the system queues its waiters for. The system wakes the
// waiters in turn as the holder lets go, where polling would let a holder that takes the lock
// again at once win every time; but a blocked call has no time limit, so it runs on a thread of
// its own, started only for this wait, and the caller waits for that thread at most its bound.
// No signal is sent nor handled.
#ifndef VELMORA_DURABLE_FILES_INTERNAL_LOCK_WAIT_H_
#define VELMORA_DURABLE_FILES_INTERNAL_LOCK_WAIT_H_

#include <chrono>
#include <functional>

namespace velmora {
namespace durable_files {

// Runs take, which blocks in the system until the lock is taken (0, else the failure), on a
// thread of its own, and waits for it at most wait: take's answer; EBUSY when the wait ran out;
// EAGAIN when no thread could be started. finish runs once take has answered (on its thread),
// told whether the caller gave up meanwhile: a lock taken after that is finish's to drop; finish
// also lets go of what take used (a descriptor of its own). Without a thread, finish runs at
// once with EAGAIN. After a wait that ran out, the module stays loaded to the end of the
// process, so that the thread left waiting finds its code there whenever the lock comes.
int WaitOnThread(std::function<int()> take, std::function<void(int result, bool abandoned)> finish,
                 std::chrono::milliseconds wait);

}  // namespace durable_files
}  // namespace velmora

#endif  // VELMORA_DURABLE_FILES_INTERNAL_LOCK_WAIT_H_
