// The packet serialiser: what is written reads back in call order, a full buffer flags its
// overflow instead of writing, and a short or ill-typed read fails and stops every later read.
#include "TesselFoundationNetUtils.h"

#include <gtest/gtest.h>

using namespace Tessel::Foundation::NetUtils;

TEST(OnlineNetUtils, EveryTypeReadsBackInCallOrder)
{
  LinearBuffer buffer(128u);
  writeNext(buffer, true);
  writeNext(buffer, uint8_t{0xab});
  writeNext(buffer, uint16_t{0x1234});
  writeNext(buffer, uint32_t{0xdeadbeefu});
  writeNext(buffer, int32_t{-7});
  writeNext(buffer, uint64_t{0x0102030405060708ull});
  writeNext(buffer, 2.5f);
  writeNext(buffer, glm::vec3(1.0f, -2.0f, 3.0f));
  writeNext(buffer, glm::quat(0.5f, 0.1f, 0.2f, 0.3f));
  writePadding(buffer, 6u);
  const uint8_t bytes[3] = {9u, 8u, 7u};
  writeNext(buffer, bytes, 3u);
  ASSERT_FALSE(buffer.overflow);
  EXPECT_EQ(buffer.size(), 1u + 1u + 2u + 4u + 4u + 8u + 4u + 12u + 16u + 6u + 3u);
  // Little-endian on the wire.
  EXPECT_EQ(buffer.data()[2], 0x34u);
  EXPECT_EQ(buffer.data()[3], 0x12u);

  ReadSerializer reader(buffer);
  bool b = false;
  uint8_t u8 = 0u;
  uint16_t u16 = 0u;
  uint32_t u32 = 0u;
  int32_t i32 = 0;
  uint64_t u64 = 0u;
  float f = 0.0f;
  glm::vec3 v(0.0f);
  glm::quat q;
  uint8_t back[3] = {};
  EXPECT_TRUE(readNext(reader, b) && readNext(reader, u8) && readNext(reader, u16) && readNext(reader, u32) &&
              readNext(reader, i32) && readNext(reader, u64) && readNext(reader, f) && readNext(reader, v) &&
              readNext(reader, q) && skipNext(reader, 6u) && readNext(reader, back, 3u));
  EXPECT_TRUE(b);
  EXPECT_EQ(u8, 0xabu);
  EXPECT_EQ(u16, 0x1234u);
  EXPECT_EQ(u32, 0xdeadbeefu);
  EXPECT_EQ(i32, -7);
  EXPECT_EQ(u64, 0x0102030405060708ull);
  EXPECT_EQ(f, 2.5f);
  EXPECT_EQ(v, glm::vec3(1.0f, -2.0f, 3.0f));
  EXPECT_EQ(q.w, 0.5f);
  EXPECT_EQ(q.x, 0.1f);
  EXPECT_EQ(q.z, 0.3f);
  EXPECT_EQ(back[2], 7u);
  EXPECT_EQ(reader.remaining(), 0u);
  EXPECT_FALSE(reader.failed);
}

TEST(OnlineNetUtils, AFullBufferFlagsOverflowAndKeepsWhatFitted)
{
  LinearBuffer buffer(5u);
  writeNext(buffer, uint32_t{1u});
  writeNext(buffer, uint16_t{2u});
  EXPECT_TRUE(buffer.overflow);
  EXPECT_EQ(buffer.size(), 4u);
  // Once overflowed, a field that would fit is not written either: the packet is broken.
  writeNext(buffer, uint8_t{3u});
  EXPECT_EQ(buffer.size(), 4u);
  buffer.reset();
  EXPECT_FALSE(buffer.overflow);
  EXPECT_EQ(buffer.size(), 0u);
}

TEST(OnlineNetUtils, AShortOrIllTypedReadFailsAndStopsLaterReads)
{
  struct Case
  {
    std::vector<uint8_t> bytes;
    const char* what;
  };
  const Case cases[] = {
      {{0x02u, 0x00u, 0x00u, 0x00u, 0x00u}, "a bool byte other than 0 or 1"},
      {{0x01u, 0x00u, 0x00u}, "a u32 with three bytes"},
  };
  for (const Case& c : cases)
  {
    LinearBuffer buffer(c.bytes.data(), c.bytes.size());
    ReadSerializer reader(buffer);
    bool flag = false;
    uint32_t value = 99u;
    if (c.bytes.size() == 5u)
      EXPECT_FALSE(readNext(reader, flag)) << c.what;
    else
      EXPECT_FALSE(readNext(reader, value)) << c.what;
    EXPECT_TRUE(reader.failed) << c.what;
    EXPECT_EQ(value, 99u) << c.what;
    // Nothing more is read once the flag is set, though bytes are left.
    uint8_t next = 0u;
    EXPECT_FALSE(readNext(reader, next)) << c.what;
  }
}
