// Another player leaves a message in the store of the project's master server before the game
// under test connects: the message request (type 30) that player's game sends is handled by the
// server's own request handler on the store directory, as the running server would handle it,
// so the server started on that directory afterwards hands the message out with the level.
//   VTAnotherPlayersMessage <store dir> <player id> <level name> <story phase> <x> <y> <z>
// Prints the handler's line ("request 30 #1 player <id>: ok"); exit 0 only when it was accepted.

#include "VTMasterserverRecords.h"
#include "VTMasterserverRequestHandler.h"

#include "TesselFoundationName32.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
using namespace Vantrel;

bool readWhole(const char* p_Text, unsigned long long p_Most, unsigned long long& p_Value)
{
  char* end = nullptr;
  errno = 0;
  p_Value = std::strtoull(p_Text, &end, 10);
  return errno == 0 && end != p_Text && *end == '\0' && p_Text[0] != '-' && p_Value <= p_Most;
}

bool readCoordinate(const char* p_Text, float& p_Value)
{
  char* end = nullptr;
  p_Value = std::strtof(p_Text, &end);
  return end != p_Text && *end == '\0';
}

std::vector<uint8_t> messageRequest(uint64_t p_Player, const OnlinePlayerMessageSlot& p_Message)
{
  Tessel::Networking::HeaderClientPlain plain;
  plain.leadByte = 0x56u;
  plain.code = 1u;
  plain.blobLength = 8u;
  for (uint32_t i = 0u; i < 8u; ++i)
    plain.blob[i] = static_cast<uint8_t>(p_Player >> (8u * i));
  Tessel::Networking::HeaderClientCrypt crypt;
  crypt.leadByte = 0x43u;
  crypt.requestNumber = 1u;
  crypt.stamp = 1u;
  crypt.word = 1u;
  crypt.packetType = kPacketAddPlayerMessage;
  Tessel::Foundation::NetUtils::LinearBuffer buffer;
  WriteSerializer writer(buffer);
  writePlainHeader(writer, plain);
  writeCryptHeader(writer, crypt);
  writeRecord(writer, p_Message, eMessageForm::NewMessage);
  return std::vector<uint8_t>(buffer.data(), buffer.data() + buffer.size());
}
} // namespace

int main(int p_Count, char** p_Arguments)
{
  unsigned long long player = 0u, phase = 0u;
  float position[3] = {};
  if (p_Count != 8 || !readWhole(p_Arguments[2], ~0ull, player) || player == 0u || !readWhole(p_Arguments[4], 255u, phase) ||
      !readCoordinate(p_Arguments[5], position[0]) || !readCoordinate(p_Arguments[6], position[1]) ||
      !readCoordinate(p_Arguments[7], position[2]))
  {
    std::fprintf(stderr, "usage: VTAnotherPlayersMessage <store dir> <player id> <level name> <story phase> <x> <y> <z>\n");
    return 2;
  }
  std::error_code error;
  std::filesystem::create_directories(p_Arguments[1], error);
  const std::string path = (std::filesystem::path(p_Arguments[1]) / "masterserver.json").string();
  Masterserver::Store store;
  std::string reason;
  if (store.load(path, reason) == Masterserver::Store::eLoad::Unreadable)
  {
    std::fprintf(stderr, "the store %s cannot be read: %s\n", path.c_str(), reason.c_str());
    return 1;
  }
  Masterserver::RequestHandler handler(store, path);
  if (!handler.replayJournal(reason))
  {
    std::fprintf(stderr, "the journal of %s cannot be read: %s\n", path.c_str(), reason.c_str());
    return 1;
  }
  // A horizontal message of three words, one of each colour part, standing free (on no object).
  OnlinePlayerMessageSlot message;
  message.levelName = Tessel::Foundation::Name32(p_Arguments[3]).getHash();
  message.storyPhase = static_cast<uint8_t>(phase);
  message.position = glm::vec3(position[0], position[1], position[2]);
  message.words[0] = 4u;
  message.words[1] = 12u;
  message.words[2] = 30u;
  message.partA = 1u;
  message.partB = 2u;
  message.partC = 3u;
  const Masterserver::HandledRequest handled = handler.handle(messageRequest(player, message));
  std::printf("%s\n", handled.logLine.c_str());
  return handled.accepted ? 0 : 1;
}
