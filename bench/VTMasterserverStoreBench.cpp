// The master server's cost per accepted change against the size of its store: a new player
// message (request 30) taken into a store on disk that already holds none, or 9,000 messages
// (near its cap of 10,000). The store keeps its changes in a journal that is folded into the
// file once it is as long as the store, so both ends cost about the same per change.
#include "VTMasterserverFrames.h"
#include "VTMasterserverRecords.h"
#include "VTMasterserverRequestHandler.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using namespace Vantrel;
using namespace Vantrel::Masterserver;
using Tessel::Foundation::NetUtils::LinearBuffer;

constexpr uint32_t kLevel = 0x2468ace0u;

// A new-message request as the game sends it.
std::vector<uint8_t> messageRequest(uint16_t p_Number, uint64_t p_Player)
{
  Tessel::Networking::HeaderClientPlain plain;
  plain.leadByte = 0x56u;
  plain.code = 1u;
  plain.blobLength = 8u;
  for (uint32_t i = 0u; i < 8u; ++i)
    plain.blob[i] = static_cast<uint8_t>(p_Player >> (8u * i));
  Tessel::Networking::HeaderClientCrypt crypt;
  crypt.leadByte = 0x43u;
  crypt.requestNumber = p_Number;
  crypt.stamp = 1000u + p_Number;
  crypt.word = 7u;
  crypt.packetType = kPacketAddPlayerMessage;
  OnlinePlayerMessageSlot message;
  message.levelName = kLevel;
  message.position = glm::vec3(1.0f, 2.0f, 3.0f);
  message.textId = 0x44u;
  message.words[0] = 4u;
  LinearBuffer buffer;
  WriteSerializer writer(buffer);
  writePlainHeader(writer, plain);
  writeCryptHeader(writer, crypt);
  writeRecord(writer, message, eMessageForm::NewMessage);
  return std::vector<uint8_t>(buffer.data(), buffer.data() + buffer.size());
}

void BM_MasterserverAcceptedChange(benchmark::State& p_State)
{
  std::string pattern = (std::filesystem::temp_directory_path() / "masterserver_bench_XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr)
  {
    p_State.SkipWithError("no temporary directory");
    return;
  }
  const std::string path = (std::filesystem::path(pattern) / "masterserver.json").string();
  {
    Store store;
    RequestHandler handler(store, path);
    const int64_t stored = p_State.range(0);
    for (int64_t i = 0; i < stored; ++i)
      handler.handle(messageRequest(uint16_t(i), 100u + uint64_t(i % 50)));
    uint16_t number = 1u;
    for (auto _ : p_State)
    {
      const HandledRequest handled = handler.handle(messageRequest(number, 100u + number % 50u));
      ++number;
      if (!handled.accepted)
      {
        p_State.SkipWithError(handled.logLine.c_str());
        break;
      }
    }
    p_State.counters["stored"] = double(store.messages.size());
  }
  std::error_code ignored;
  std::filesystem::remove_all(pattern, ignored);
}
// A fixed number of changes, so that the larger store stays below its cap; each run folds the
// journal into the file as often as the store's size asks.
BENCHMARK(BM_MasterserverAcceptedChange)->Arg(0)->Arg(9000)->Iterations(900)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
