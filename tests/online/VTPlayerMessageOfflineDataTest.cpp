// The offline message data: what the developers save is what the game reads back, older
// versions still load, and data that is cut short or lies about its size is refused without
// losing the entries read before the fault.
#include "VTOnlinePlayerMessages.h"

#include "TesselFoundationNetUtils.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using Tessel::Foundation::NetUtils::LinearBuffer;
using Tessel::Foundation::NetUtils::writeNext;
using Vantrel::OfflineMessage;
using Vantrel::PlayerMessages;

// Fills the saved fields with mostly different values, so that a field written or read in the
// wrong place shows up in the comparison.
OfflineMessage entry(const char* p_Identifier, uint32_t p_Level, bool p_Tutorial, glm::vec3 p_Position)
{
  OfflineMessage message;
  std::strncpy(message.identifier, p_Identifier, sizeof(message.identifier) - 1u);
  message.tutorial = p_Tutorial;
  message.shownDefault = true;
  // False between two true neighbours, so a shift by one flag is noticed.
  message.shownPostChange = false;
  message.shownProphetPath = true;
  message.record.levelName = p_Level;
  message.record.position = p_Position;
  message.record.rotation = glm::normalize(glm::quat(0.9f, 0.1f, 0.3f, 0.2f));
  message.record.words[0] = 12u;
  message.record.words[1] = 0u;
  message.record.words[2] = 80u;
  message.record.partA = 3u;
  message.record.partB = 8u;
  message.record.partC = 1u;
  message.record.flag0 = true;
  return message;
}

// One entry of a version 0 or 1 file, written by hand: the legacy groups and word flags.
void writeLegacyEntry(LinearBuffer& p_Buffer, uint8_t p_Version, uint32_t p_Level)
{
  // The rest of the array is zero, so the full 64 bytes of the field are written and the name is
  // ended.
  uint8_t identifier[64] = {'o', 'l', 'd'};
  writeNext(p_Buffer, identifier, 64u);
  // In the order of the format: tutorial, then the default, post-change and prophet-path flags.
  for (bool flag : {true, true, false, false})
    writeNext(p_Buffer, flag);
  writeNext(p_Buffer, p_Level);
  writeNext(p_Buffer, glm::vec3(1.0f, 2.0f, 3.0f));
  writeNext(p_Buffer, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  // Six groups of three bytes, 18 in all, which the reader has to step over. Their values differ
  // from those the test expects, so a reader that stops short picks up wrong words.
  for (int group = 0; group < 6; ++group)
  {
    writeNext(p_Buffer, uint8_t(9u));
    writeNext(p_Buffer, true);
    writeNext(p_Buffer, uint8_t(7u));
  }
  // In the old layout a flag lies between each word and its part. The third round gives the word 6
  // and the part 2 that the test looks for.
  for (uint8_t word : {uint8_t(4u), uint8_t(5u), uint8_t(6u)})
  {
    writeNext(p_Buffer, word);
    writeNext(p_Buffer, false);
    writeNext(p_Buffer, uint8_t(2u));
  }
  // Only version 1 ends an entry with the layout flag, so its entries are 128 bytes long and those
  // of version 0 are 127. Reading the flag from version 0 would eat the first byte of the next
  // entry.
  if (p_Version >= 1u)
    writeNext(p_Buffer, true);
}

TEST(PlayerMessageOfflineData, WhatIsWrittenIsReadBack)
{
  std::list<OfflineMessage> written = {entry("Tutorial jump", 0x1111u, true, {10.0f, 20.0f, 30.0f}),
                                       entry("Level hint", 0x2222u, false, {-5.0f, 0.5f, 9.0f})};
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(PlayerMessages::writeOfflineData(written, bytes));
  // The header is one version byte and a four-byte count. An entry is 64 for the identifier, 4
  // flags, 4 for the level, 12 for the position, 16 for the rotation, 6 for words and parts and 1
  // for the layout flag, which makes 107.
  ASSERT_EQ(bytes.size(), 5u + 2u * 107u);
  EXPECT_EQ(bytes[0], 2u) << "the format version";

  std::list<OfflineMessage> read;
  ASSERT_TRUE(PlayerMessages::readOfflineData(bytes.data(), bytes.size(), read));
  ASSERT_EQ(read.size(), 2u);
  // Walks the written list in step with the read one, so the order of the entries is checked as
  // well.
  auto a = written.begin();
  for (const OfflineMessage& b : read)
  {
    EXPECT_STREQ(b.identifier, a->identifier);
    EXPECT_EQ(b.tutorial, a->tutorial);
    EXPECT_EQ(b.shownDefault, a->shownDefault);
    EXPECT_EQ(b.shownPostChange, a->shownPostChange);
    EXPECT_EQ(b.shownProphetPath, a->shownProphetPath);
    EXPECT_EQ(b.record.levelName, a->record.levelName);
    EXPECT_EQ(b.record.position, a->record.position);
    // Compared exactly, because the floats are stored as their bytes and must not be normalised or
    // rounded on the way.
    EXPECT_EQ(b.record.rotation, a->record.rotation);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(b.record.words[i], a->record.words[i]);
    EXPECT_EQ(b.record.partA, 3u);
    EXPECT_EQ(b.record.partB, 8u);
    EXPECT_EQ(b.record.partC, 1u);
    EXPECT_TRUE(b.record.flag0);
    // An offline message is valid, local and never rated; its box is built at once.
    EXPECT_TRUE(b.record.valid);
    EXPECT_TRUE(b.record.flagLocal);
    EXPECT_FALSE(b.record.flag1);
    EXPECT_FALSE(b.record.rated);
    EXPECT_EQ(b.record.textId, 0u);
    // The file holds no box. The reader derives it from the position and rotation it has just
    // read.
    EXPECT_EQ(b.collider.centre, a->record.position);
    EXPECT_FLOAT_EQ(b.collider.halfX, 83.2f);
    ++a;
  }
}

// Two entries are needed: a wrong length for the first would shift the second, and it is the
// second that is checked.
TEST(PlayerMessageOfflineData, OlderVersionsLoadWithoutTheirLegacyFields)
{
  for (uint8_t version : {uint8_t(0u), uint8_t(1u)})
  {
    LinearBuffer buffer;
    writeNext(buffer, version);
    writeNext(buffer, int32_t(2));
    writeLegacyEntry(buffer, version, 0x3333u);
    writeLegacyEntry(buffer, version, 0x4444u);
    std::list<OfflineMessage> read;
    ASSERT_TRUE(PlayerMessages::readOfflineData(buffer.data(), buffer.size(), read)) << int(version);
    ASSERT_EQ(read.size(), 2u) << int(version);
    const OfflineMessage& last = read.back();
    EXPECT_STREQ(last.identifier, "old");
    EXPECT_EQ(last.record.levelName, 0x4444u);
    EXPECT_EQ(last.record.words[2], 6u);
    EXPECT_EQ(last.record.partC, 2u);
    EXPECT_EQ(last.record.flag0, version >= 1u) << "version 0 has no layout flag";
  }
}

TEST(PlayerMessageOfflineData, AnIdentifierWithoutItsEndIsEndedInItsField)
{
  LinearBuffer buffer;
  writeNext(buffer, uint8_t(2u));
  writeNext(buffer, int32_t(1));
  uint8_t identifier[64];
  // All 64 bytes are filled, so the field holds no terminating zero.
  std::memset(identifier, 'x', sizeof(identifier));
  writeNext(buffer, identifier, 64u);
  for (int i = 0; i < 4; ++i)
    writeNext(buffer, true);
  writeNext(buffer, uint32_t(1u));
  writeNext(buffer, glm::vec3(0.0f));
  writeNext(buffer, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  // Three words and three parts, one byte each, without the old groups and word flags.
  for (int i = 0; i < 6; ++i)
    writeNext(buffer, uint8_t(1u));
  writeNext(buffer, false);
  std::list<OfflineMessage> read;
  ASSERT_TRUE(PlayerMessages::readOfflineData(buffer.data(), buffer.size(), read));
  ASSERT_EQ(read.size(), 1u);
  // The reader gives up the 64th character for the terminating zero, so later string calls stay
  // inside the field.
  EXPECT_EQ(std::strlen(read.front().identifier), 63u);

  // 63 characters written by the window stay ended in the 64-byte field.
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(PlayerMessages::writeOfflineData(read, bytes));
  // The identifier starts after the 5 header bytes, so its last character is at 5 + 62 and its
  // zero at 5 + 63.
  EXPECT_EQ(bytes[5 + 62], 'x');
  EXPECT_EQ(bytes[5 + 63], 0u);
}

TEST(PlayerMessageOfflineData, BrokenDataIsRefusedAndKeepsTheEntriesReadBefore)
{
  std::list<OfflineMessage> three = {entry("a", 1u, true, {}), entry("b", 1u, true, {}), entry("c", 1u, true, {})};
  std::vector<uint8_t> good;
  ASSERT_TRUE(PlayerMessages::writeOfflineData(three, good));
  // Changes the count in a copy and leaves the good data alone. The count starts at byte 1, which
  // is not aligned for an int32_t, so it is copied in bytewise.
  auto withCount = [&good](int32_t p_Count) {
    std::vector<uint8_t> bytes = good;
    std::memcpy(bytes.data() + 1, &p_Count, sizeof(p_Count));
    return bytes;
  };
  std::vector<uint8_t> laterVersion = good;
  // One above the version 2 that the writer produces.
  laterVersion[0] = 3u;
  std::vector<uint8_t> cut = good;
  // The whole is 5 + 3 * 107 = 326 bytes, so 286 remain. The third entry starts at byte 219 and
  // keeps only 67 of its 107 bytes.
  cut.resize(good.size() - 40u);
  // The result and the number of entries are separate, because refused data can still leave
  // entries in the list.
  struct Case
  {
    const char* label;
    std::vector<uint8_t> bytes;
    bool readable;
    size_t entries;
  };
  // With a count of 1000000 the three real entries are read before the data runs out. A count of 2
  // is no fault, and the third entry is simply left unread. A negative count, a later version or a
  // missing header stops the reading before the first entry.
  const Case cases[] = {
      {"complete", good, true, 3u},
      {"cut inside the third entry", cut, false, 2u},
      {"a count the data cannot hold", withCount(1000000), false, 3u},
      {"a negative count", withCount(-1), false, 0u},
      {"a count below the entries", withCount(2), true, 2u},
      {"a later format", laterVersion, false, 0u},
      {"only the version byte", std::vector<uint8_t>{2u}, false, 0u},
      {"empty", std::vector<uint8_t>{}, false, 0u},
  };
  for (const Case& c : cases)
  {
    // A new list for each case, so entries kept from a refused one are not counted again.
    std::list<OfflineMessage> read;
    EXPECT_EQ(PlayerMessages::readOfflineData(c.bytes.data(), c.bytes.size(), read), c.readable) << c.label;
    EXPECT_EQ(read.size(), c.entries) << c.label;
  }
}

// The third entry starts at 5 + 2 * 107 = 219, and its first flag follows the 64-byte identifier
// at byte 283. The length is right here, so only checking the value itself can find the fault.
TEST(PlayerMessageOfflineData, ACorruptEntryLeavesTheEntriesBeforeIt)
{
  std::list<OfflineMessage> three = {entry("a", 1u, true, {}), entry("b", 1u, true, {}), entry("c", 1u, true, {})};
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(PlayerMessages::writeOfflineData(three, bytes));
  // The Tutorial flag of the third entry: a bool is 0 or 1.
  bytes[5u + 2u * 107u + 64u] = 7u;
  std::list<OfflineMessage> read;
  EXPECT_FALSE(PlayerMessages::readOfflineData(bytes.data(), bytes.size(), read));
  // The faulty entry is not added half read: the list ends with the second one.
  ASSERT_EQ(read.size(), 2u);
  EXPECT_STREQ(read.back().identifier, "b");
}
} // namespace
