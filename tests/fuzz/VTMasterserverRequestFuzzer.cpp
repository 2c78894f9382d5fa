// libFuzzer target: the master server's side of a connection. The input is the byte stream a
// peer sends; the frame decoder cuts it into frames (the first byte chooses how the stream
// arrives in pieces) and the request handler answers each frame from a store that starts
// empty. Every reply must carry a readable header with the request's type, number and epoch;
// a refused request must answer with the status alone and leave the store as it was; an
// accepted one must answer with a true status. A broken frame length ends the stream.
// With TESSEL_FUZZ_SEED_DIR set, the program writes its seed corpus (streams of valid
// requests of every type) there and exits.

#include "TesselFuzzInputFile.h"
#include "VTMasterserverFrames.h"
#include "VTMasterserverRequestHandler.h"
#include "VTOnlineStatisticsRecords.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace Vantrel;
using namespace Vantrel::Masterserver;
using Bytes = std::vector<uint8_t>;
using Tessel::Foundation::NetUtils::LinearBuffer;

Bytes request(uint8_t p_Type, uint16_t p_Number, uint64_t p_Player, const std::function<void(WriteSerializer&)>& p_Payload)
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
  crypt.stamp = 5000u + p_Number;
  crypt.word = 0x0101u;
  crypt.packetType = p_Type;
  LinearBuffer buffer;
  WriteSerializer writer(buffer);
  writePlainHeader(writer, plain);
  writeCryptHeader(writer, crypt);
  if (p_Payload)
    p_Payload(writer);
  return Bytes(buffer.data(), buffer.data() + buffer.size());
}

Bytes levelRequest(uint8_t p_Type, uint16_t p_Number, uint64_t p_Player, const OnlineDeathReport* p_Report = nullptr)
{
  return request(p_Type, p_Number, p_Player, [&](WriteSerializer& p_W) {
    OnlineLevelRequest level;
    level.levelName = 0x2d101d29u;
    level.storyPhase = 1u;
    level.hasDeathReport = p_Report != nullptr;
    if (p_Report != nullptr)
      level.deathReport = *p_Report;
    writeRequest(p_W, level, p_Type);
  });
}

// A first byte of 0 delivers the stream whole; the stream follows it.
Bytes stream(const std::vector<Bytes>& p_Requests)
{
  Bytes bytes = {0u};
  for (const Bytes& body : p_Requests)
    appendFrame(bytes, body);
  return bytes;
}

int writeSeeds(const std::string& p_Directory)
{
  OnlinePlayerMessageSlot message;
  message.levelName = 0x2d101d29u;
  message.storyPhase = 1u;
  message.words[0] = 5u;
  message.partC = 2u;
  OnlineBannerRecord banner;
  banner.levelName = 0x2d101d29u;
  banner.storyPhase = 1u;
  OnlineDeathReport report;
  report.killerCounts = true;
  report.killerCreator = 0x1234u;
  report.gear.gearValue = 4;
  // Ids and tags the server hands out first, so that the ratings, touches and kills name them.
  const uint8_t firstTag = static_cast<uint8_t>(1u + 131u % 255u);
  OnlineBannerRecord touched;
  touched.bannerId = 1;
  touched.tag = firstTag;
  const std::vector<std::pair<std::string, Bytes>> seeds = {
      {"playthrough", stream({request(kPacketPlaythroughData, 1u, 1u, {})})},
      {"gameplay", stream({request(kPacketGameplayData, 1u, 1u, {})})},
      {"level_data", stream({levelRequest(kPacketLevelData0, 1u, 1u), levelRequest(kPacketLevelData1, 2u, 1u),
                             levelRequest(kPacketLevelData2, 3u, 1u), levelRequest(kPacketEnemyRespawnData, 4u, 1u)})},
      {"message_and_rating",
       stream({request(kPacketAddPlayerMessage, 1u, 1u,
                       [&](WriteSerializer& p_W) { writeRecord(p_W, message, eMessageForm::NewMessage); }),
               levelRequest(kPacketLevelData0, 2u, 2u),
               request(kPacketRatePlayerMessage, 3u, 2u,
                       [&](WriteSerializer& p_W) { writeRequest(p_W, OnlineMessageRatingRequest{1, true, firstTag}); })})},
      {"banner_placed_shown_touched",
       stream({request(kPacketBannerPlaced, 1u, 1u, [&](WriteSerializer& p_W) { writeRecord(p_W, banner, eBannerForm::Placed); }),
               levelRequest(kPacketLevelData2, 2u, 2u),
               request(kPacketBannerTouched, 3u, 2u,
                       [&](WriteSerializer& p_W) { writeRecord(p_W, touched, eBannerForm::Touched); })})},
      {"death_and_revenge",
       stream({levelRequest(kPacketLevelData0, 1u, 1u, &report), levelRequest(kPacketLevelData1, 2u, 2u),
               request(kPacketPlayerDeathAvenged, 3u, 2u,
                       [&](WriteSerializer& p_W) { writeRequest(p_W, OnlineDeathAvengedRequest{1, firstTag}); })})},
      {"milestone_and_statistics",
       stream({request(kPacketMilestoneEvent, 1u, 1u, [](WriteSerializer& p_W) { writeRequest(p_W, OnlineMilestoneRecord()); }),
               request(kPacketStatistics, 2u, 1u, [](WriteSerializer& p_W) { writeRequest(p_W, OnlineStatisticsRequest()); })})},
  };
  for (const auto& [name, bytes] : seeds)
  {
    FILE* file = std::fopen((p_Directory + "/" + name).c_str(), "wb");
    if (file == nullptr || std::fwrite(bytes.data(), 1u, bytes.size(), file) != bytes.size() || std::fclose(file) != 0)
      return 1;
  }
  return 0;
}

void checkReply(const Bytes& p_Frame, const HandledRequest& p_Handled, const std::string& p_StoreBefore, const Store& p_Store)
{
  ReplyHeader header;
  Bytes payload;
  if (!decodeReply(p_Handled.reply, header, payload) || header.text.size() > kMaxReplyTextLength)
    std::abort();
  // A request that reads as far as its crypt header gets its type, number and epoch back.
  if (p_Frame.size() >= 38u && p_Handled.accepted &&
      (header.type != p_Frame[37] || header.requestNumber != (p_Frame[25] | (p_Frame[26] << 8)) ||
       header.epoch != (p_Frame[35] | (p_Frame[36] << 8))))
    std::abort();
  if (p_Handled.accepted)
  {
    if (payload.empty() || payload[0] != 1u || !header.text.empty())
      std::abort();
    return;
  }
  if (payload != Bytes{0u} || header.text.empty() || p_Store.toJsonText() != p_StoreBefore)
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  if (const char* seeds = Tessel::Fuzzing::seedDirectory())
    std::exit(writeSeeds(seeds));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_Data, size_t p_Size)
{
  if (p_Size == 0u)
    return 0;
  // The stream arrives in pieces of this many bytes (0: whole).
  const size_t piece = p_Data[0] == 0u ? p_Size : p_Data[0];
  Store store;
  RequestHandler handler(store, std::string());
  FrameDecoder decoder;
  Bytes frame;
  for (size_t at = 1u; at < p_Size; at += piece)
  {
    decoder.append(p_Data + at, std::min(piece, p_Size - at));
    for (;;)
    {
      const FrameDecoder::eResult result = decoder.next(frame);
      if (result == FrameDecoder::eResult::BadLength)
        return 0;
      if (result == FrameDecoder::eResult::NeedMore)
        break;
      if (frame.empty() || frame.size() > kMaxFrameLength)
        std::abort();
      const std::string before = store.toJsonText();
      checkReply(frame, handler.handle(frame), before, store);
    }
  }
  return 0;
}
