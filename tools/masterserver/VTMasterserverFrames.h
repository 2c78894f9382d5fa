#pragma once
// The master server's framing on the stream: every request and every reply is a u32
// little-endian length of 1 to 65536 followed by that many bytes. A length outside that range
// means the peer does not speak the protocol, and its connection is closed.
//
// A reply frame's body is the u8 packet type, the u16 request number, the u16 epoch the
// request carried, a u16 text length (at most 1024) with the text, then the reply payload.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::Masterserver
{
constexpr uint32_t kMaxFrameLength = 65536u;
constexpr size_t kMaxReplyTextLength = 1024u;

// Cuts the received byte stream into frames.
class FrameDecoder
{
public:
  enum class eResult
  {
    NeedMore, // no complete frame yet
    Frame,    // the next frame's body was taken
    BadLength // the stream is broken: close the connection
  };

  void append(const uint8_t* p_Bytes, size_t p_Count);
  eResult next(std::vector<uint8_t>& p_Frame);
  // Bytes received and not yet taken as frames.
  size_t buffered() const { return m_Bytes.size() - m_Offset; }

private:
  std::vector<uint8_t> m_Bytes;
  size_t m_Offset = 0u;
  bool m_Broken = false;
};

// Appends the length and the body of one frame.
void appendFrame(std::vector<uint8_t>& p_Stream, const std::vector<uint8_t>& p_Body);

struct ReplyHeader
{
  uint8_t type = 0u;
  uint16_t requestNumber = 0u;
  uint16_t epoch = 0u;
  std::string text;
};

// The body of a reply frame; a text longer than the protocol allows is cut.
std::vector<uint8_t> encodeReply(const ReplyHeader& p_Header, const std::vector<uint8_t>& p_Payload);
// Splits a reply body into its header and payload; false when it is not one.
bool decodeReply(const std::vector<uint8_t>& p_Body, ReplyHeader& p_Header, std::vector<uint8_t>& p_Payload);
} // namespace Vantrel::Masterserver
