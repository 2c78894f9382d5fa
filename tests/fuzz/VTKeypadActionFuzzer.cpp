// libFuzzer target: the keypad action's description as the game's binary description files
// hold it (type name, position, position override, expected input, expected-input override).
// A description that reads whole is taken into the action's data only when it names the
// keypad, and written again to the same bytes.

#include "TesselCoreSerializer.h"
#include "TesselFoundationAssert.h"
#include "VTKeypad.h"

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
  std::fprintf(stderr, "fatal assertion while reading a keypad action: %s (%s:%d, %s)\n", p_Report.message.c_str(),
               p_Report.file, p_Report.line, p_Report.function.c_str());
  std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_Data, size_t p_Size)
{
  // The engine's log writes each refused input's lines to the standard error stream: under
  // fuzzing the stream is quiet (a failed check still reports through its own writes).
  static std::ostream* const s_Quiet = (std::cerr.rdbuf(nullptr), &std::cerr);
  (void)s_Quiet;
  using namespace Tessel::Core;
  static const bool s_Installed = (Tessel::Foundation::Assert::setFatalAssertionHandler(&onFatalAssertion), true);
  (void)s_Installed;
  Vantrel::ShowKeypadActionDataDesc desc;
  desc.setToDefault();
  MemoryReadSerializer reader(p_Data, p_Size);
  desc.serialize(reader);
  if (reader.hasFailed())
    return 0;
  Ptr<Vantrel::ShowKeypadActionData> data = Vantrel::ShowKeypadAction::getInstance().createKeypadData();
  const bool taken = data->initFromDescription(desc);
  if (taken != (desc.typeName == Vantrel::ShowKeypadActionData::getDataTypeName()))
    std::abort();
  Vantrel::ShowKeypadActionDataDesc written;
  written.setToDefault();
  if (taken && (!data->saveToDescription(written) || written.expectedInput != desc.expectedInput))
    std::abort();
  MemoryWriteSerializer writer;
  desc.serialize(writer);
  const size_t used = writer.getData().size();
  if (used > p_Size || std::memcmp(writer.getData().data(), p_Data, used) != 0)
    std::abort();
  return 0;
}
