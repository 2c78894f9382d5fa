// libFuzzer target: input replay scripts (vantrel --input-script). A script is either refused
// whole, with the line and the reason and no entry left, or read into entries in frame order
// (frames from 1), every number finite and every wheel within 1000 steps either way.

#include "TesselFoundationAssert.h"
#include "TesselUIInputScript.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace
{
using Tessel::UI::InputScript;

void onFatalAssertion(const Tessel::Foundation::Assert::FatalAssertionReport& p_Report)
{
  std::fprintf(stderr, "fatal assertion while reading an input script: %s (%s:%d, %s)\n", p_Report.message.c_str(),
               p_Report.file, p_Report.line, p_Report.function.c_str());
  std::abort();
}

void check(bool p_Condition, const char* p_What)
{
  if (!p_Condition)
  {
    std::fprintf(stderr, "input script: %s\n", p_What);
    std::abort();
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_Data, size_t p_Size)
{
  // The engine's log writes each refused input's lines to the standard error stream: under
  // fuzzing the stream is quiet (a failed check still reports through its own writes).
  static std::ostream* const s_Quiet = (std::cerr.rdbuf(nullptr), &std::cerr);
  (void)s_Quiet;
  static const bool s_Installed = (Tessel::Foundation::Assert::setFatalAssertionHandler(&onFatalAssertion), true);
  (void)s_Installed;

  InputScript script;
  Tessel::Foundation::String error;
  if (!script.parse(reinterpret_cast<const char*>(p_Data), p_Size, error))
  {
    check(error.rfind("line ", 0u) == 0u, "a refusal names its line");
    check(script.getEntries().empty(), "a refused script keeps entries");
    return 0;
  }
  check(error.empty(), "an accepted script has an error");
  check(script.getEntries().size() <= InputScript::kMaxEntries, "more entries than a script holds");
  uint32_t previous = 1u;
  for (const InputScript::Entry& entry : script.getEntries())
  {
    check(entry.frame >= previous, "entries out of frame order");
    previous = entry.frame;
    check(std::isfinite(entry.x) && std::isfinite(entry.y) && std::isfinite(entry.value), "a number that is not finite");
    check(entry.kind != InputScript::Kind::kWheel || std::fabs(entry.value) <= 1000.0f, "a wheel beyond 1000 steps");
  }
  return 0;
}
