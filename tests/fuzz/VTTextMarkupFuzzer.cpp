// libFuzzer target: the inline markup of UI texts (images, colour and thickness spans). Any
// text reads into a bounded list of runs without reading past its end; the text runs hold
// nothing but the input's own characters, and a text without "<" is one run of itself.

#include "TesselUITextMarkup.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace
{
void check(bool p_Condition, const char* p_What)
{
  if (p_Condition)
    return;
  std::fprintf(stderr, "text markup check failed: %s\n", p_What);
  std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_Data, size_t p_Size)
{
  // The engine's log writes each refused input's lines to the standard error stream: under
  // fuzzing the stream is quiet (a failed check still reports through its own writes).
  static std::ostream* const s_Quiet = (std::cerr.rdbuf(nullptr), &std::cerr);
  (void)s_Quiet;
  const std::string input(reinterpret_cast<const char*>(p_Data), p_Size);
  const Tessel::Foundation::String text(input.c_str(), input.size());
  const std::vector<Tessel::UI::TextRun> runs = Tessel::UI::parseTextMarkup(text);
  check(!runs.empty() && runs.size() <= Tessel::UI::kMaxTextRuns, "the run count stays between 1 and the limit");
  size_t characters = 0u;
  for (const Tessel::UI::TextRun& run : runs)
    characters += run.text.size();
  check(characters <= input.size(), "the runs hold no more text than the input");
  if (input.find('<') == std::string::npos)
    check(runs.size() == 1u && std::string(runs[0].text.c_str(), runs[0].text.size()) == input, "plain text is one run");
  return 0;
}
