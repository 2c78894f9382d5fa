// Name table under several threads: registering known names (the common case: read lock
// only), looking texts up, and registering new names (write lock).
#include "TesselRendererFoundationName.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

namespace Foundation = Tessel::Renderer::Foundation;

namespace
{
constexpr uint32_t kKnownNameCount = 4096u;

// Returns the texts the known-name benchmarks share, with each one already registered in the name
// table.
const std::vector<std::string>& knownTexts()
{
  // Initialising a local static is thread-safe: the first benchmark thread builds and registers
  // the list while others wait, so no timed loop starts with names missing.
  static const std::vector<std::string> s_Texts = []()
  {
    std::vector<std::string> texts;
    for (uint32_t i = 0u; i < kKnownNameCount; ++i)
    {
      texts.push_back("Bench Resource " + std::to_string(i));
      Foundation::NameTable::registerName(Foundation::hashName(texts.back().c_str()), texts.back().c_str());
    }
    return texts;
  }();
  return s_Texts;
}

// Shared by all threads and kept across runs, so a number is not handed out again until the
// counter wraps. A counter local to a run would start over and turn later runs into lookups of
// known names.
std::atomic<uint32_t> g_NewNameCounter{0u};
} // namespace

static void BM_RegisterKnownName(benchmark::State& p_State)
{
  const std::vector<std::string>& texts = knownTexts();
  // Spreads the starting points: thread 7 begins at text 679. The modulo in the loop keeps the
  // index within the 4096 texts.
  uint32_t index = static_cast<uint32_t>(p_State.thread_index()) * 97u;
  for (auto _ : p_State)
  {
    const Foundation::Name name(texts[index++ % kKnownNameCount].c_str());
    benchmark::DoNotOptimize(name.m_Hash);
  }
  p_State.SetItemsProcessed(p_State.iterations());
}
// Runs with 1, 2, 4 and 8 threads; wall time makes waiting on the lock count.
BENCHMARK(BM_RegisterKnownName)->ThreadRange(1, 8)->UseRealTime();

static void BM_GetString(benchmark::State& p_State)
{
  const std::vector<std::string>& texts = knownTexts();
  // Hashed before the loop so that only the lookup is timed.
  std::vector<uint32_t> hashes;
  for (const std::string& text : texts)
    hashes.push_back(Foundation::hashName(text.c_str()));
  uint32_t index = static_cast<uint32_t>(p_State.thread_index()) * 97u;
  for (auto _ : p_State)
    benchmark::DoNotOptimize(Foundation::NameTable::getString(hashes[index++ % kKnownNameCount]));
  p_State.SetItemsProcessed(p_State.iterations());
}
BENCHMARK(BM_GetString)->ThreadRange(1, 8)->UseRealTime();

static void BM_RegisterNewName(benchmark::State& p_State)
{
  char text[64];
  for (auto _ : p_State)
  {
    // The formatting is timed together with the registration.
    snprintf(text, sizeof(text), "Bench New Name %u", g_NewNameCounter.fetch_add(1u));
    const Foundation::Name name(text);
    benchmark::DoNotOptimize(name.m_Hash);
  }
  p_State.SetItemsProcessed(p_State.iterations());
}
BENCHMARK(BM_RegisterNewName)->ThreadRange(1, 8)->UseRealTime();

BENCHMARK_MAIN();
