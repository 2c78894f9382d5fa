// libFuzzer target: the master-server client's reply dispatch over arbitrary payloads, with
// every level-cycle request waiting for its reply. The input's first byte picks the reply type,
// the second whether the reply carries the current epoch; the rest is the reply payload. Each
// reply is taken, ignored or dropped without reading past its payload.

#include "TesselFoundationAssert.h"
#include "TesselFoundationNetUtils.h"
#include "TesselNetworkingMasterserverConnection.h"
#include "VTMasterserverConnection.h"
#include "VTMasterserverRecords.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace
{
using Tessel::Networking::MasterserverConnection;

constexpr uint8_t kTypes[] = {30u, 31u, 35u, 36u, 37u, 48u, 49u, 50u, 51u, 52u, 53u, 54u, 55u, 99u};

void onFatalAssertion(const Tessel::Foundation::Assert::FatalAssertionReport& p_Report)
{
  std::fprintf(stderr, "fatal assertion in the reply dispatch: %s (%s:%d, %s)\n", p_Report.message.c_str(), p_Report.file,
               p_Report.line, p_Report.function.c_str());
  std::abort();
}

// Requests are recorded, not sent: the client prepares them as online.
void setUp()
{
  Tessel::Foundation::Assert::setFatalAssertionHandler(&onFatalAssertion);
  MasterserverConnection::setRequestRecorder([](uint8_t, uint16_t, const char*, const uint8_t*, uint32_t) {});
}

// Every request whose reply the dispatch takes only while it waits.
void setPending()
{
  MasterserverConnection::disconnect();
  Vantrel::VTMasterserverConnection::applyLoadingData();
  Vantrel::VTMasterserverConnection::applyResetData();
  MasterserverConnection::setState(MasterserverConnection::StateOnline);
  Vantrel::VTMasterserverConnection::requestLevelData(Tessel::Foundation::Name32("fuzz_level"), 1u, false, glm::vec3(0.0f),
                                                      nullptr, false, false);
  Vantrel::VTMasterserverConnection::requestPlaythroughData();
  Vantrel::VTMasterserverConnection::onTick(30.0f);
  Vantrel::VTMasterserverConnection::requestEnemyRespawnData(Tessel::Foundation::Name32("fuzz_level"), 1u);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_Data, size_t p_Size)
{
  // The engine's log writes each dropped reply's line to the standard error stream: under
  // fuzzing the stream is quiet (a failed assertion still reports through its own handler).
  static std::ostream* const s_Quiet = (std::cerr.rdbuf(nullptr), &std::cerr);
  (void)s_Quiet;
  static const bool s_Ready = (setUp(), true);
  (void)s_Ready;
  if (p_Size < 2u)
    return 0;
  setPending();
  const uint8_t type = kTypes[p_Data[0] % sizeof(kTypes)];
  // No application runs: the current epoch is 0.
  const uint16_t epoch = (p_Data[1] & 1u) != 0u ? uint16_t(1u) : uint16_t(0u);
  Tessel::Foundation::NetUtils::LinearBuffer buffer(p_Data + 2, p_Size - 2u);
  Tessel::Foundation::NetUtils::ReadSerializer reader(buffer);
  Vantrel::VTMasterserverConnection::onPacketReceived(type, 1u, epoch, reader, Tessel::Foundation::String());
  if (buffer.readPosition > buffer.writePosition)
    std::abort();
  return 0;
}
