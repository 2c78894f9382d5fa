// libFuzzer target: the stored form of the hint and AR hint descriptions. The first byte picks
// the description; the rest is read as it is stored. A description that reads whole is taken
// into a component, saved back, and written again to the same bytes.

#include "TesselCoreSerializer.h"
#include "TesselFoundationAssert.h"
#include "VTHintComponents.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace
{
void onFatalAssertion(const Tessel::Foundation::Assert::FatalAssertionReport& p_Report)
{
  std::fprintf(stderr, "fatal assertion while reading a hint description: %s (%s:%d, %s)\n", p_Report.message.c_str(),
               p_Report.file, p_Report.line, p_Report.function.c_str());
  std::abort();
}

template <typename Desc, typename Component>
void readTakeAndWrite(const uint8_t* p_Data, size_t p_Size)
{
  using namespace Tessel::Core;
  Desc desc;
  MemoryReadSerializer reader(p_Data, p_Size);
  desc.serialize(reader);
  if (reader.hasFailed())
    return;
  Component component(nullptr, &desc);
  Desc saved;
  if (!component.saveToDescription(saved))
    std::abort();
  // Reading may normalise a value (a flag byte above 1 reads as set), so the written form is
  // read once more and must write back to the same bytes.
  MemoryWriteSerializer writer;
  desc.serialize(writer);
  const size_t used = writer.getData().size();
  if (used > p_Size)
    std::abort();
  Desc again;
  MemoryReadSerializer rereader(writer.getData().data(), used);
  again.serialize(rereader);
  if (rereader.hasFailed())
    std::abort();
  MemoryWriteSerializer rewriter;
  again.serialize(rewriter);
  if (rewriter.getData().size() != used || std::memcmp(rewriter.getData().data(), writer.getData().data(), used) != 0)
    std::abort();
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
  if (p_Size == 0u)
    return 0;
  if ((p_Data[0] & 1u) == 0u)
    readTakeAndWrite<Vantrel::HintComponentDesc, Vantrel::HintComponent>(p_Data + 1, p_Size - 1u);
  else
    readTakeAndWrite<Vantrel::ARHintComponentDesc, Vantrel::ARHintComponent>(p_Data + 1, p_Size - 1u);
  return 0;
}
