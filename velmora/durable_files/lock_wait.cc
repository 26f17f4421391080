// SPDX-License-Identifier: Apache-2.0
// A lock's bounded wait on a thread of its own, for the POSIX and Windows lock files alike.
#include "velmora/durable_files/internal/lock_wait.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace velmora {
namespace durable_files {

namespace {

// One wait, shared by the caller and the thread that waits.
struct LockWait {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  bool abandoned = false;
  int result = 0;
};

void WaitInSystem(const std::function<int()>& take, const std::function<void(int, bool)>& finish,
                  const std::shared_ptr<LockWait>& wait) {
  const int result = take();
  bool abandoned = false;
  {
    std::lock_guard<std::mutex> guard(wait->mutex);
    wait->finished = true;
    wait->result = result;
    abandoned = wait->abandoned;
  }
  wait->done.notify_all();
  finish(result, abandoned);
}

// Keeps the module loaded to the end of the process, whoever unloads it.
void KeepModuleLoaded() {
#if defined(_WIN32)
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCWSTR>(&KeepModuleLoaded), &module);
#else
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&KeepModuleLoaded), &info) == 0 || info.dli_fname == nullptr) return;
  // Marks the module never to be unloaded; the handle itself is given back at once.
  void* self = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
  if (self != nullptr) dlclose(self);
#endif
}

}  // namespace

int WaitOnThread(std::function<int()> take, std::function<void(int result, bool abandoned)> finish,
                 std::chrono::milliseconds wait) {
  std::shared_ptr<LockWait> shared;
  try {
    shared = std::make_shared<LockWait>();
    std::thread(WaitInSystem, std::move(take), finish, shared).detach();
  } catch (...) {
    finish(EAGAIN, true);
    return EAGAIN;  // no memory, or no thread could be started
  }
  std::unique_lock<std::mutex> guard(shared->mutex);
  if (shared->done.wait_for(guard, wait, [&] { return shared->finished; })) return shared->result;
  // Given up: the lock, when it comes, is the thread's to drop. The caller closes its file after
  // a refused lock, so no later lock of it can be mistaken for the one that comes.
  shared->abandoned = true;
  guard.unlock();
  KeepModuleLoaded();
  return EBUSY;
}

}  // namespace durable_files
}  // namespace velmora
