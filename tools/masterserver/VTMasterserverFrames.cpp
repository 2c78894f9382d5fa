/*
 * Turns a received byte stream into frame bodies and builds and splits the bodies of replies.
 * Received bytes go in through append, and next is then called until it stops returning Frame,
 * since one append may bring several frames or part of one. For sending, encodeReply makes a body
 * and appendFrame puts the length before it; decodeReply takes a body without that length.
 */
#include "VTMasterserverFrames.h"

#include "TesselFoundationNetUtils.h"

namespace Vantrel::Masterserver
{
using Tessel::Foundation::NetUtils::LinearBuffer;
using Tessel::Foundation::NetUtils::ReadSerializer;
using Tessel::Foundation::NetUtils::readNext;
using Tessel::Foundation::NetUtils::writeNext;

void FrameDecoder::append(const uint8_t* p_Bytes, size_t p_Count)
{
  // After a bad length nothing tells where a frame starts, so later bytes are dropped and the
  // decoder stays broken for good.
  if (m_Broken || p_Count == 0u)
    return;
  // Taken frames are dropped before the buffer grows, so it never holds more than one
  // unfinished frame beside what arrived with it.
  if (m_Offset > 0u)
  {
    m_Bytes.erase(m_Bytes.begin(), m_Bytes.begin() + static_cast<std::ptrdiff_t>(m_Offset));
    m_Offset = 0u;
  }
  m_Bytes.insert(m_Bytes.end(), p_Bytes, p_Bytes + p_Count);
}

FrameDecoder::eResult FrameDecoder::next(std::vector<uint8_t>& p_Frame)
{
  if (m_Broken)
    return eResult::BadLength;
  if (buffered() < 4u)
    return eResult::NeedMore;
  const uint8_t* at = m_Bytes.data() + m_Offset;
  // Put together byte by byte, so the result does not depend on the machine's byte order or on
  // alignment.
  const uint32_t length = static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8u) |
                          (static_cast<uint32_t>(at[2]) << 16u) | (static_cast<uint32_t>(at[3]) << 24u);
  // Checked before waiting for the body, so a huge length is refused at once instead of buffered
  // for.
  if (length == 0u || length > kMaxFrameLength)
  {
    m_Broken = true;
    m_Bytes.clear();
    m_Offset = 0u;
    return eResult::BadLength;
  }
  // The subtraction cannot wrap, as at least 4 bytes are buffered here. With 10 buffered and a
  // length of 7, 6 < 7 asks for more and leaves m_Offset alone, so the next call reads the length
  // again.
  if (buffered() - 4u < length)
    return eResult::NeedMore;
  p_Frame.assign(at + 4u, at + 4u + length);
  m_Offset += 4u + length;
  return eResult::Frame;
}

void appendFrame(std::vector<uint8_t>& p_Stream, const std::vector<uint8_t>& p_Body)
{
  // The body must hold 1 to kMaxFrameLength bytes, or FrameDecoder::next answers BadLength to it.
  const uint32_t length = static_cast<uint32_t>(p_Body.size());
  for (uint32_t i = 0u; i < 4u; ++i)
    p_Stream.push_back(static_cast<uint8_t>(length >> (8u * i)));
  p_Stream.insert(p_Stream.end(), p_Body.begin(), p_Body.end());
}

std::vector<uint8_t> encodeReply(const ReplyHeader& p_Header, const std::vector<uint8_t>& p_Payload)
{
  const size_t textLength = p_Header.text.size() < kMaxReplyTextLength ? p_Header.text.size() : kMaxReplyTextLength;
  // The fixed fields take 1 + 2 + 2 + 2 = 7 bytes.
  LinearBuffer buffer(static_cast<uint32_t>(7u + textLength + p_Payload.size()));
  writeNext(buffer, p_Header.type);
  writeNext(buffer, p_Header.requestNumber);
  writeNext(buffer, p_Header.epoch);
  writeNext(buffer, static_cast<uint16_t>(textLength));
  writeNext(buffer, reinterpret_cast<const uint8_t*>(p_Header.text.data()), static_cast<uint32_t>(textLength));
  writeNext(buffer, p_Payload.data(), static_cast<uint32_t>(p_Payload.size()));
  return std::vector<uint8_t>(buffer.data(), buffer.data() + buffer.size());
}

bool decodeReply(const std::vector<uint8_t>& p_Body, ReplyHeader& p_Header, std::vector<uint8_t>& p_Payload)
{
  LinearBuffer buffer(p_Body.data(), p_Body.size());
  ReadSerializer reader(buffer);
  uint16_t textLength = 0u;
  readNext(reader, p_Header.type);
  readNext(reader, p_Header.requestNumber);
  readNext(reader, p_Header.epoch);
  readNext(reader, textLength);
  // On false the text and p_Payload are untouched, but the header's numbers may already be
  // overwritten.
  if (reader.failed || textLength > kMaxReplyTextLength || reader.remaining() < textLength)
    return false;
  p_Header.text.assign(reinterpret_cast<const char*>(p_Body.data() + buffer.readPosition), textLength);
  buffer.readPosition += textLength;
  // The payload has no length of its own: in a body of 12 bytes with a text of 3, the text is
  // bytes 7 to 9 and the payload bytes 10 and 11.
  p_Payload.assign(p_Body.begin() + buffer.readPosition, p_Body.end());
  return true;
}
} // namespace Vantrel::Masterserver
