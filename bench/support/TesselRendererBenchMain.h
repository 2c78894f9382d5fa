#pragma once
// The end of a benchmark program's main that registers its rows itself (so that each of our
// rows can be followed by its peers' rows).

#include <benchmark/benchmark.h>

namespace Tessel::Renderer::Bench
{
inline int runRegisteredBenchmarks(int p_Argc, char** p_Argv)
{
  benchmark::Initialize(&p_Argc, p_Argv);
  if (benchmark::ReportUnrecognizedArguments(p_Argc, p_Argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
} // namespace Tessel::Renderer::Bench
