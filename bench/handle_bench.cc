// SPDX-License-Identifier: Apache-2.0
// Interface handles and queries beside the standard library doing the same work, so that one run
// gives each ratio:
//   HandleCopy   copy an interface handle (I_var from I_var) and drop the copy, beside a
//                std::shared_ptr copy of an object of the same size;
//   HandleCopyOfTie  the same copy of a handle that holds a tie, as converters' effectivity
//                handles do (copy, the query of the interface, destroy), beside a
//                std::dynamic_pointer_cast of a std::shared_ptr from its base to the class of the
//                object (the cast and the atomic count);
//   HandleMove   move a handle into a new one and back, beside std::shared_ptr moves;
//   MetaObject   an interface's MetaObject() once built, beside a function-local static;
//   FailingQuery a QueryInterface for an interface the object does not answer, on 1 and 8
//                threads at once, beside a lock-free std::unordered_map find of the same key.
//                With 8 threads the CPU column is each query's cost on its own thread (the
//                time column divides the wall time by every thread's queries): the CPU
//                figure at 8 threads over the one at 1 thread is what contention costs.
// Each is named Work/Impl/threads:N, N the number of threads, for scripts/bench-compare.sh.
#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <unordered_map>

#include "velmora/effectivity/effectivity_element_ties.h"
#include "velmora/interfaces/exchange_interfaces.h"
#include "velmora/platform/runtime/object_model.h"

namespace {

// The host runs many threads, and handles count atomically. The standard library counts
// shared_ptr references with plain increments until a process has started a second thread, so
// one thread runs (and ends) before any benchmark: the baseline then does the same atomic work.
const bool kMultiThreaded = [] {
  std::thread([] {}).join();
  return true;
}();

// A report component bound directly to its interface, the object every Velmora case uses.
class BenchReport : public ORVIExchangeReport {
 public:
  static ORVMetaClass* MetaObject() {
    static ORVMetaClass* const meta =
        qel::internal::fct_RetrieveMetaObject("HandleBenchReport", TypeOfClassImplementation,
                                              ORVBaseUnknown::MetaObject(), "ORVNull", "Bench", sizeof(BenchReport));
    return meta;
  }
  ORVMetaClass* GetMetaObject() const override { return MetaObject(); }
  HRESULT Operation1(const ORVUnicodeString&) override { return S_OK; }
  HRESULT Operation2(const ORVUnicodeString&, const int&, int) override { return S_OK; }
};

// One bound report and a handle on it, for the whole run.
ORVIExchangeReport_var& BoundReport() {
  static ORVIExchangeReport_var* const handle = [] {
    static_cast<void>(ORVBindDirect<BenchReport, ORVIExchangeReport>());
    auto* report = new BenchReport();
    auto* bound = new ORVIExchangeReport_var(report);
    report->Release();  // the handle holds the object now
    return bound;
  }();
  return *handle;
}

// The shared_ptr baseline's object: as large as the report, so that both copies touch one count.
struct Payload {
  void* words[2] = {nullptr, nullptr};
};

void BM_HandleCopy_Velmora(benchmark::State& state) {
  const ORVIExchangeReport_var& source = BoundReport();
  for (auto _ : state) {
    ORVIExchangeReport_var copy(source);
    benchmark::DoNotOptimize(copy.GetPointer());
  }
}
BENCHMARK(BM_HandleCopy_Velmora)->Name("HandleCopy/Velmora")->Threads(1);

void BM_HandleCopy_StdSharedPtr(benchmark::State& state) {
  const std::shared_ptr<Payload> source = std::make_shared<Payload>();
  for (auto _ : state) {
    std::shared_ptr<Payload> copy(source);
    benchmark::DoNotOptimize(copy.get());
  }
}
BENCHMARK(BM_HandleCopy_StdSharedPtr)->Name("HandleCopy/StdSharedPtr")->Threads(1);

// A serial effectivity element behind the handle of its interface, which holds its tie; the
// handle is the element's only owner.
void BM_HandleCopyOfTie_Velmora(benchmark::State& state) {
  auto* element = new ORVExchangeSerialEffectivityElement(1, "serials");
  const ORVIExchangeEffectivityElement_var source(element);
  element->Release();
  if (!source || source.GetPointer() == static_cast<ORVBaseUnknown*>(element)) {
    return state.SkipWithError("the handle holds no tie");
  }
  for (auto _ : state) {
    ORVIExchangeEffectivityElement_var copy(source);
    benchmark::DoNotOptimize(copy.GetPointer());
  }
}
BENCHMARK(BM_HandleCopyOfTie_Velmora)->Name("HandleCopyOfTie/Velmora")->Threads(1);

// A base and an interface-like class of two levels above the object, as the tie has.
struct CastBase {
  virtual ~CastBase() = default;
  void* words[1] = {nullptr};
};
struct CastInterface : CastBase {};
struct CastObject final : CastInterface {
  void* more[1] = {nullptr};
};

void BM_HandleCopyOfTie_StdDynamicPointerCast(benchmark::State& state) {
  const std::shared_ptr<CastBase> source = std::make_shared<CastObject>();
  for (auto _ : state) {
    std::shared_ptr<CastInterface> copy = std::dynamic_pointer_cast<CastInterface>(source);
    benchmark::DoNotOptimize(copy.get());
  }
}
BENCHMARK(BM_HandleCopyOfTie_StdDynamicPointerCast)->Name("HandleCopyOfTie/StdDynamicPointerCast")->Threads(1);

void BM_HandleMove_Velmora(benchmark::State& state) {
  ORVIExchangeReport_var held(BoundReport());
  for (auto _ : state) {
    ORVIExchangeReport_var moved(std::move(held));
    held = std::move(moved);
    benchmark::DoNotOptimize(held.GetPointer());
  }
}
BENCHMARK(BM_HandleMove_Velmora)->Name("HandleMove/Velmora")->Threads(1);

void BM_HandleMove_StdSharedPtr(benchmark::State& state) {
  std::shared_ptr<Payload> held = std::make_shared<Payload>();
  for (auto _ : state) {
    std::shared_ptr<Payload> moved(std::move(held));
    held = std::move(moved);
    benchmark::DoNotOptimize(held.get());
  }
}
BENCHMARK(BM_HandleMove_StdSharedPtr)->Name("HandleMove/StdSharedPtr")->Threads(1);

void BM_MetaObject_Velmora(benchmark::State& state) {
  benchmark::DoNotOptimize(ORVIExchangeReport::MetaObject());  // built before the timing
  for (auto _ : state) benchmark::DoNotOptimize(ORVIExchangeReport::MetaObject());
}
BENCHMARK(BM_MetaObject_Velmora)->Name("MetaObject/Velmora")->Threads(1);

// A function-local static initialised once; each call checks its guard.
__attribute__((noinline)) const Payload* LocalStaticPayload() {
  static const Payload* const payload = new Payload();
  return payload;
}

void BM_MetaObject_FunctionLocalStatic(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(LocalStaticPayload());
}
BENCHMARK(BM_MetaObject_FunctionLocalStatic)->Name("MetaObject/FunctionLocalStatic")->Threads(1);

void BM_FailingQuery_Velmora(benchmark::State& state) {
  ORVBaseUnknown* report = BoundReport().GetPointer();
  for (auto _ : state) {
    void* answer = nullptr;
    benchmark::DoNotOptimize(report->QueryInterface(IID_ORVIExchangeGroup, &answer));
    benchmark::DoNotOptimize(answer);
  }
}
BENCHMARK(BM_FailingQuery_Velmora)->Name("FailingQuery/Velmora")->Threads(1)->Threads(8);

struct GuidHash {
  std::size_t operator()(const GUID& id) const {
    std::uint64_t words[2];
    std::memcpy(words, &id, sizeof(words));
    return std::hash<std::uint64_t>()(words[0] * 0x9E3779B97F4A7C15ull ^ words[1]);
  }
};

// The same miss without the runtime: one find per meta-object level (the class and its base)
// in a map that nobody writes while the threads read it.
void BM_FailingQuery_StdUnorderedMap(benchmark::State& state) {
  static const std::unordered_map<GUID, int, GuidHash> bindings = {{IID_ORVIExchangeReport, 1}};
  for (auto _ : state) {
    benchmark::DoNotOptimize(bindings.find(IID_ORVIExchangeGroup) != bindings.end());
    benchmark::DoNotOptimize(bindings.find(IID_ORVIExchangeGroup) != bindings.end());
  }
}
BENCHMARK(BM_FailingQuery_StdUnorderedMap)->Name("FailingQuery/StdUnorderedMap")->Threads(1)->Threads(8);

}  // namespace
