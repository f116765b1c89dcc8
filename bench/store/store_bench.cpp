// Benchmarks of engine/store: the per-frame read and a save of ten pending writes.
#include "engine/store/store.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

struct TempStore {
  fs::path dir;
  std::unique_ptr<tw::SettingsStore> store;
  TempStore() {
    std::string tmpl = (fs::temp_directory_path() / "tw_store_bench_XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    dir = tmpl;
    store = tw::SettingsStore::open(dir / "settings.db", {});
  }
  ~TempStore() {
    store.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// The hot path: a read of an int key in a store holding a realistic number of keys.
void BM_GetInt(benchmark::State& state) {
  auto s = tw::SettingsStore::inMemory();
  for (int i = 1; i <= 100; ++i) s->setInt("RecordInt" + std::to_string(i), i);
  s->setInt("Puntos", 1234);
  for (auto _ : state) benchmark::DoNotOptimize(s->getInt("Puntos", 0));
}
BENCHMARK(BM_GetInt);

void BM_GetIntAbsent(benchmark::State& state) {
  auto s = tw::SettingsStore::inMemory();
  for (int i = 1; i <= 100; ++i) s->setInt("RecordInt" + std::to_string(i), i);
  for (auto _ : state) benchmark::DoNotOptimize(s->getInt("MdesBlo", 1));
}
BENCHMARK(BM_GetIntAbsent);

// save() of ten pending writes to a real file (WAL, synchronous=FULL: includes the fsync).
void BM_Save10(benchmark::State& state) {
  TempStore t;
  int v = 0;
  for (auto _ : state) {
    ++v;
    for (int k = 0; k < 10; ++k) t.store->setInt("k" + std::to_string(k), v);
    if (!t.store->save()) state.SkipWithError("save failed");
  }
  state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_Save10)->Unit(benchmark::kMicrosecond);

}  // namespace
