// SPDX-License-Identifier: Apache-2.0
// ORVMetaObjectCache: the double-checked build of one class's meta-object, written once for every
// meta-object of the runtime and of the modules built on it (interfaces, implementation classes,
// ties, ORVBaseUnknown itself).
//
//   ORVMetaClass* MyInterface::MetaObject() {
//     static ORVMetaObjectCache cache;  // constant-initialised: no guard variable, no destructor
//     return cache.Get([] { return BuildMyInterfaceMetaObject(); });
//   }
//
// Once built, Get is one acquire load, inline at the caller. The first uses build under the
// runtime's guard (qel::internal::om_guard), which they re-read under, so concurrent first uses
// build once and every thread sees the one meta-object, published by a single release store.
#ifndef VELMORA_PLATFORM_RUNTIME_META_OBJECT_CACHE_H_
#define VELMORA_PLATFORM_RUNTIME_META_OBJECT_CACHE_H_

#include <atomic>

#include "velmora/platform/runtime/om_guard.h"

class ORVMetaClass;

/// One meta-object, built on first use under the runtime's guard and read without a lock
/// afterwards.
class ORVMetaObjectCache {
 public:
  constexpr ORVMetaObjectCache() noexcept : meta_(nullptr) {}
  ORVMetaObjectCache(const ORVMetaObjectCache&) = delete;
  ORVMetaObjectCache& operator=(const ORVMetaObjectCache&) = delete;

  // The cached meta-object, or the one `build` (a callable returning ORVMetaClass*) makes, run
  // at most once at a time. If `build` throws, or returns null, the cache stays empty and a later
  // call builds again; the exception propagates.
  template <class Build>
  ORVMetaClass* Get(Build&& build) {
    ORVMetaClass* meta = meta_.load(std::memory_order_acquire);
    if (meta != nullptr) return meta;
    return BuildOnce(build);
  }

 private:
  template <class Build>
  ORVMetaClass* BuildOnce(Build& build) {
    qel::internal::om_guard guard;
    ORVMetaClass* meta = meta_.load(std::memory_order_relaxed);
    if (meta == nullptr) {
      meta = build();
      meta_.store(meta, std::memory_order_release);
    }
    return meta;
  }

  std::atomic<ORVMetaClass*> meta_;
};

#endif  // VELMORA_PLATFORM_RUNTIME_META_OBJECT_CACHE_H_
