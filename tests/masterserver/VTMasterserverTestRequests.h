/*
 * Builds whole request frames in memory and takes reply frames apart, so that a test can exchange
 * plain byte vectors with the server code. The request builder writes both headers and then lets a
 * callback append the payload through the same writer; the level and message variants only supply
 * that callback. On the way back a body is first split into header and payload, and the payload is
 * then read into a record. Nothing is kept between calls, so the caller chooses request numbers
 * and epochs.
 */
#pragma once
// Requests as the game builds them (plain header with the player id, crypt header, payload),
// and the replies the server answers with, for the master server's tests.

#include "VTMasterserverFrames.h"
#include "VTMasterserverRecords.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace Vantrel::MasterserverTest
{
using Bytes = std::vector<uint8_t>;
using Tessel::Foundation::NetUtils::LinearBuffer;

inline Bytes request(uint8_t p_Type, uint16_t p_Number, uint64_t p_Player, uint16_t p_Epoch,
                     const std::function<void(WriteSerializer&)>& p_Payload = {})
{
  Tessel::Networking::HeaderClientPlain plain;
  plain.leadByte = 0x56u;
  plain.code = 1u;
  plain.blobLength = 8u;
  // The id is stored lowest byte first whatever the machine's byte order: player 0x0102 gives
  // blob[0] = 2, blob[1] = 1 and six zeros.
  for (uint32_t i = 0u; i < 8u; ++i)
    plain.blob[i] = static_cast<uint8_t>(p_Player >> (8u * i));
  Tessel::Networking::HeaderClientCrypt crypt;
  crypt.leadByte = 0x43u;
  crypt.requestNumber = p_Number;
  // The stamp follows the request number, so request 7 carries 1007 and the same arguments give
  // the same stamp.
  crypt.stamp = 1000u + p_Number;
  crypt.word = p_Epoch;
  crypt.packetType = p_Type;
  LinearBuffer buffer;
  WriteSerializer writer(buffer);
  writePlainHeader(writer, plain);
  writeCryptHeader(writer, crypt);
  // An empty std::function throws when called, so a request without a payload simply ends after
  // the crypt header.
  if (p_Payload)
    p_Payload(writer);
  return Bytes(buffer.data(), buffer.data() + buffer.size());
}

inline Bytes levelRequest(uint8_t p_Type, uint16_t p_Number, uint64_t p_Player, uint16_t p_Epoch, uint32_t p_Level,
                          uint8_t p_Phase, const OnlineDeathReport* p_Report = nullptr)
{
  // Capturing by reference is enough because request runs the callback before it returns.
  return request(p_Type, p_Number, p_Player, p_Epoch, [&](WriteSerializer& p_W) {
    OnlineLevelRequest level;
    level.levelName = p_Level;
    level.storyPhase = p_Phase;
    level.hasDeathReport = p_Report != nullptr;
    if (p_Report != nullptr)
      level.deathReport = *p_Report;
    writeRequest(p_W, level, p_Type);
  });
}

inline OnlinePlayerMessageSlot newMessage(uint32_t p_Level, uint8_t p_Phase, uint32_t p_TextId)
{
  OnlinePlayerMessageSlot message;
  message.levelName = p_Level;
  message.storyPhase = p_Phase;
  message.position = glm::vec3(1.0f, 2.0f, 3.0f);
  message.textId = p_TextId;
  message.words[0] = 4u;
  message.words[1] = 99u;
  message.partA = 1u;
  message.partB = 2u;
  message.partC = 3u;
  message.flag0 = true;
  return message;
}

inline Bytes messageRequest(uint16_t p_Number, uint64_t p_Player, uint16_t p_Epoch, const OnlinePlayerMessageSlot& p_Message)
{
  return request(kPacketAddPlayerMessage, p_Number, p_Player, p_Epoch,
                 [&](WriteSerializer& p_W) { writeRecord(p_W, p_Message, eMessageForm::NewMessage); });
}

// A reply frame's body split up; the payload is read with p_Read, which must take it whole.
struct Reply
{
  Masterserver::ReplyHeader header;
  Bytes payload;
};

inline Reply splitReply(const Bytes& p_Body)
{
  Reply reply;
  // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value. After a
  // failed decode the test goes on with whatever the reply holds.
  EXPECT_TRUE(Masterserver::decodeReply(p_Body, reply.header, reply.payload));
  return reply;
}

// Record cannot be deduced from a lambda through std::function, so callers name it, as
// readReplyPayload does. p_Record is the object that gets filled, so a caller can pass one with
// fields already set.
template <typename Record> Record readPayload(const Reply& p_Reply, const std::function<void(ReadSerializer&, Record&)>& p_Read,
                                               Record p_Record = Record())
{
  LinearBuffer buffer(p_Reply.payload.data(), p_Reply.payload.size());
  ReadSerializer reader(buffer);
  p_Read(reader, p_Record);
  EXPECT_FALSE(reader.failed) << p_Reply.header.text;
  EXPECT_EQ(reader.remaining(), 0u);
  return p_Record;
}

template <typename Record> Record readReplyPayload(const Reply& p_Reply, Record p_Record = Record())
{
  return readPayload<Record>(p_Reply, [](ReadSerializer& p_R, Record& p_Rec) { readReply(p_R, p_Rec); }, p_Record);
}
} // namespace Vantrel::MasterserverTest
