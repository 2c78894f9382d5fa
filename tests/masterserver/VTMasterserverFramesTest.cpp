// The master server's framing: frames come out whole however the stream is cut, a length
// outside 1 to 65536 breaks the stream for good, and a reply's text is bounded.
#include "VTMasterserverFrames.h"

#include <gtest/gtest.h>

#include <string>

using namespace Vantrel::Masterserver;
using Bytes = std::vector<uint8_t>;

namespace
{
Bytes frameOf(size_t p_Size, uint8_t p_Fill)
{
  Bytes stream;
  appendFrame(stream, Bytes(p_Size, p_Fill));
  return stream;
}
} // namespace

TEST(MasterserverFrames, FramesComeOutWholeHoweverTheStreamIsCut)
{
  // The stream holds bodies of 1, 65536 and 3 bytes, so the smallest and largest lengths allowed
  // are both decoded, and a short frame follows the largest.
  Bytes stream = frameOf(1u, 0x11u);
  const Bytes largest = frameOf(kMaxFrameLength, 0x22u);
  stream.insert(stream.end(), largest.begin(), largest.end());
  const Bytes third = frameOf(3u, 0x33u);
  stream.insert(stream.end(), third.begin(), third.end());
  // Chunks of 1 and 3 bytes cut through the four-byte length itself; the last size hands over all
  // three frames in a single append.
  for (size_t chunk : {size_t{1u}, size_t{3u}, size_t{4096u}, stream.size()})
  {
    SCOPED_TRACE("chunks of " + std::to_string(chunk));
    FrameDecoder decoder;
    std::vector<Bytes> frames;
    Bytes frame;
    for (size_t at = 0u; at < stream.size(); at += chunk)
    {
      decoder.append(stream.data() + at, std::min(chunk, stream.size() - at));
      FrameDecoder::eResult result;
      // One append can complete several frames, so next() is called until it gives something else;
      // that must be NeedMore, as BadLength would also end the loop.
      while ((result = decoder.next(frame)) == FrameDecoder::eResult::Frame)
        frames.push_back(frame);
      ASSERT_EQ(result, FrameDecoder::eResult::NeedMore);
    }
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], Bytes(1u, 0x11u));
    EXPECT_EQ(frames[1].size(), kMaxFrameLength);
    EXPECT_EQ(frames[2], Bytes(3u, 0x33u));
    EXPECT_EQ(decoder.buffered(), 0u);
  }
}

TEST(MasterserverFrames, ALengthOutsideTheRangeBreaksTheStream)
{
  // 0 and 65537 lie just outside the range on either side; 0xffffffff fills all four length bytes.
  for (uint32_t length : {0u, kMaxFrameLength + 1u, 0xffffffffu})
  {
    SCOPED_TRACE(length);
    FrameDecoder decoder;
    const Bytes good = frameOf(2u, 1u);
    decoder.append(good.data(), good.size());
    // The length goes low byte first: 65537 is sent as 1, 0, 1, 0. The good frame ahead of it must
    // still come out before the break is reported.
    const uint8_t bad[] = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8u), static_cast<uint8_t>(length >> 16u),
                           static_cast<uint8_t>(length >> 24u), 1u, 2u};
    decoder.append(bad, sizeof bad);
    Bytes frame;
    EXPECT_EQ(decoder.next(frame), FrameDecoder::eResult::Frame);
    EXPECT_EQ(decoder.next(frame), FrameDecoder::eResult::BadLength);
    // Nothing after the break is taken as a frame.
    decoder.append(good.data(), good.size());
    EXPECT_EQ(decoder.next(frame), FrameDecoder::eResult::BadLength);
  }
}

TEST(MasterserverFrames, ARepliesHeaderReadsBackAndItsTextIsBounded)
{
  ReplyHeader header;
  header.type = 50u;
  header.requestNumber = 0x1234u;
  header.epoch = 0xabcdu;
  // Ten characters over the bound, so encodeReply has to shorten the text; the size expected below
  // counts only kMaxReplyTextLength of them.
  header.text = std::string(kMaxReplyTextLength + 10u, 'x');
  const Bytes body = encodeReply(header, {9u, 8u});
  EXPECT_EQ(body.size(), 7u + kMaxReplyTextLength + 2u);
  EXPECT_EQ(body[0], 50u);
  EXPECT_EQ(body[1], 0x34u);
  EXPECT_EQ(body[3], 0xcdu);
  ReplyHeader back;
  Bytes payload;
  ASSERT_TRUE(decodeReply(body, back, payload));
  EXPECT_EQ(back.requestNumber, 0x1234u);
  EXPECT_EQ(back.epoch, 0xabcdu);
  EXPECT_EQ(back.text.size(), kMaxReplyTextLength);
  EXPECT_EQ(payload, (Bytes{9u, 8u}));
  // A body cut short must be refused. The range needs a body longer than 100 bytes, so
  // kMaxReplyTextLength has to stay above 91 (7 + 91 + 2 = 100).
  EXPECT_FALSE(decodeReply(Bytes(body.begin(), body.begin() + 100), back, payload));
}
