// libFuzzer target: the offline message data as the game reads it from its data file. Every
// entry read keeps an identifier ended within its 64 bytes and a box built from its place;
// data read whole is written again and read back to the same entries.

#include "TesselFoundationAssert.h"
#include "VTOnlinePlayerMessages.h"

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
  std::fprintf(stderr, "fatal assertion while reading offline message data: %s (%s:%d, %s)\n", p_Report.message.c_str(),
               p_Report.file, p_Report.line, p_Report.function.c_str());
  std::abort();
}

bool sameEntry(const Vantrel::OfflineMessage& p_A, const Vantrel::OfflineMessage& p_B)
{
  auto sameFloat = [](float p_X, float p_Y) { return std::memcmp(&p_X, &p_Y, sizeof(float)) == 0; };
  const auto& a = p_A.record;
  const auto& b = p_B.record;
  for (int i = 0; i < 3; ++i)
    if (!sameFloat(a.position[i], b.position[i]) || a.words[i] != b.words[i])
      return false;
  for (int i = 0; i < 4; ++i)
    if (!sameFloat(a.rotation[i], b.rotation[i]))
      return false;
  return std::strcmp(p_A.identifier, p_B.identifier) == 0 && p_A.tutorial == p_B.tutorial &&
         p_A.shownDefault == p_B.shownDefault && p_A.shownPostChange == p_B.shownPostChange &&
         p_A.shownProphetPath == p_B.shownProphetPath && a.levelName == b.levelName && a.partA == b.partA &&
         a.partB == b.partB && a.partC == b.partC && a.flag0 == b.flag0;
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
  std::list<Vantrel::OfflineMessage> read;
  const bool whole = Vantrel::PlayerMessages::readOfflineData(p_Data, p_Size, read);
  for (const Vantrel::OfflineMessage& entry : read)
  {
    if (std::memchr(entry.identifier, '\0', sizeof(entry.identifier)) == nullptr)
      std::abort();
    if (!entry.record.valid || !entry.record.flagLocal || entry.record.rated || entry.record.textId != 0u)
      std::abort();
  }
  if (!whole)
    return 0;
  std::vector<uint8_t> written;
  if (!Vantrel::PlayerMessages::writeOfflineData(read, written))
    std::abort();
  std::list<Vantrel::OfflineMessage> again;
  if (!Vantrel::PlayerMessages::readOfflineData(written.data(), written.size(), again) || again.size() != read.size())
    std::abort();
  auto other = again.begin();
  for (const Vantrel::OfflineMessage& entry : read)
    if (!sameEntry(entry, *other++))
      std::abort();
  return 0;
}
