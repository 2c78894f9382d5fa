// The message vocabulary: the words a new game starts with, the categories that offer them,
// the colours, the word flags in the save game, and the texts the like reward builds.
#include "VTOnlinePlayerMessages.h"

#include "TesselCoreSerializer.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using Vantrel::MessageWord;
using Vantrel::PlayerMessages;

// One word's two saved bytes, in the order wordSection writes them. The tests use it both as the
// input for each stored word and as the flags expected after loading.
struct WordFlags
{
  uint8_t unlocked;
  uint8_t isNew;
};

// A save's word section: the count, then the two bytes of each stored word, then a marker
// that tells whether the reader stopped where the section ends.
std::vector<uint8_t> wordSection(uint32_t p_Count, WordFlags p_Flags, bool p_WithMarker = true)
{
  Tessel::Core::MemoryWriteSerializer writer;
  writer.serializeU32(p_Count);
  for (uint32_t i = 0u; i < p_Count; ++i)
  {
    uint8_t unlocked = p_Flags.unlocked;
    uint8_t isNew = p_Flags.isNew;
    writer.serializeU8(unlocked);
    writer.serializeU8(isNew);
  }
  // With 100 words the section is 4 + 200 bytes, and the marker makes it 208. Tests that only want
  // loadable flags leave the marker out.
  if (p_WithMarker)
  {
    uint32_t marker = 0xfeedbeefu;
    writer.serializeU32(marker);
  }
  return writer.getData();
}

// The word flags are static state of PlayerMessages, so a test that loads or clears flags would
// otherwise pass them on to the next one. Resetting before and after gives each test a new game's
// flags and leaves the same for other suites.
class PlayerMessageVocabulary : public ::testing::Test
{
protected:
  void SetUp() override { PlayerMessages::resetWordUnlocks(); }
  void TearDown() override { PlayerMessages::resetWordUnlocks(); }
};

TEST_F(PlayerMessageVocabulary, ANewGameStartsWithTheFortyNineDefaultWordsUnlocked)
{
  const std::set<int> expected = {0,  2,  4,  5,  6,  8,  10, 11, 12, 17, 18, 19, 20, 21, 22, 23, 24,
                                  26, 27, 28, 29, 31, 32, 33, 34, 36, 37, 38, 39, 40, 41, 42, 44, 45,
                                  46, 47, 48, 51, 53, 55, 60, 61, 63, 68, 70, 71, 72, 80, 83};
  const std::vector<MessageWord>& words = PlayerMessages::getWords();
  // Stops here on a wrong size, since indices up to 99 are read below without a check.
  ASSERT_EQ(words.size(), 100u);
  std::set<int> unlocked;
  for (size_t i = 0u; i < words.size(); ++i)
  {
    EXPECT_EQ(words[i].unlocked, words[i].defaultUnlocked) << i;
    EXPECT_EQ(words[i].isNew, 0u) << i;
    if (words[i].unlocked != 0u)
      unlocked.insert(static_cast<int>(i));
  }
  EXPECT_EQ(unlocked, expected);
  EXPECT_EQ(words[0].image, Tessel::Foundation::Name32::Blank);
  // The image names run in consecutive hashes: the first of a run and the one after it.
  EXPECT_EQ(words[1].image, Tessel::Foundation::Name32(0xB6D559EDu));
  EXPECT_EQ(words[9].image, Tessel::Foundation::Name32(0xB6D559EDu + 8u));
  EXPECT_EQ(words[80].image, Tessel::Foundation::Name32(0x7B14B4E3u));
  EXPECT_EQ(words[99].image, Tessel::Foundation::Name32(0x7AECDA9Au + 4u));
}

TEST_F(PlayerMessageVocabulary, EveryWordButThreeBelongsToExactlyOneCategoryInTheOfferedOrder)
{
  const auto& categories = PlayerMessages::getCategoryDefinitions();
  ASSERT_EQ(categories.size(), 8u);
  // Counts how many categories list each word, so a missing word shows as 0 and one listed twice
  // as 2.
  std::vector<int> owners(100u, 0);
  // A word id of 100 or more makes at() throw, which fails the test instead of writing past the
  // vector.
  for (const auto& category : categories)
    for (uint8_t word : category.wordIds)
      ++owners.at(word);
  // Words 0, 41 and 44 are in no category although all three are unlocked in a new game. Word 0 is
  // still offered, because the carousel list puts it before a category's own words.
  for (int word = 0; word < 100; ++word)
    EXPECT_EQ(owners[static_cast<size_t>(word)], (word == 0 || word == 41 || word == 44) ? 0 : 1) << word;
  // Categories 5 and 7 offer their words out of index order.
  EXPECT_EQ(categories[4].wordIds, (std::vector<uint8_t>{28, 29, 30, 31, 32, 33, 79, 34, 35, 36, 95}));
  EXPECT_EQ(categories[6].wordIds, (std::vector<uint8_t>{46, 47, 50, 49, 48, 81, 53, 51, 54, 52, 96}));
  EXPECT_EQ(categories[7].name, Tessel::Foundation::Name32(0x3612E055u));
  EXPECT_EQ(categories[7].image, Tessel::Foundation::Name32(0x1D1EF888u));
}

TEST_F(PlayerMessageVocabulary, ColoursOutsideThePaletteUseTheFirst)
{
  // Entries 0 to 8 are enabled; 9 to 15 exist but are disabled, and colour steps skip them. From
  // 16 on an id falls back to entry 0, which is white.
  for (uint32_t id = 0u; id < 16u; ++id)
    EXPECT_EQ(PlayerMessages::getColour(id).enabled, id <= 8u) << id;
  EXPECT_EQ(PlayerMessages::getColour(16u).colour, PlayerMessages::getColour(0u).colour);
  EXPECT_EQ(PlayerMessages::getColour(255u).colour, glm::vec4(1.0f));
  EXPECT_FLOAT_EQ(PlayerMessages::getColour(8u).colour.r, 236.0f / 255.0f);
}

TEST_F(PlayerMessageVocabulary, WordFlagsComeBackFromTheSaveWhateverTheStoredCount)
{
  struct Case
  {
    const char* label;
    uint32_t stored;
    bool truncated;
    // Expected flags of words 1 (locked by default) and 99 afterwards.
    WordFlags word1;
    WordFlags word99;
    bool readsToMarker;
  };
  // The sections store 1, 1 for each word, and words 1 and 99 are locked by default, so a 1
  // afterwards must come from the save. With 50 stored words, word 1 is read and word 99 falls
  // back to 0. With 130, the 30 extra pairs (60 bytes) have to be consumed too, or the reader
  // would not stand at the marker.
  const Case cases[] = {
      {"the whole table", 100u, false, {1u, 1u}, {1u, 1u}, true},
      {"an older, shorter table: the rest take their defaults", 50u, false, {1u, 1u}, {0u, 0u}, true},
      {"a longer table: the extra entries are read and dropped", 130u, false, {1u, 1u}, {1u, 1u}, true},
      {"a save that ends inside the table changes nothing", 100u, true, {0u, 0u}, {0u, 0u}, false},
  };
  for (const Case& c : cases)
  {
    // Without this, the flags the 130-word case sets would still be there when the truncated case
    // expects zeros.
    PlayerMessages::resetWordUnlocks();
    std::vector<uint8_t> bytes = wordSection(c.stored, {1u, 1u}, !c.truncated);
    // Without the marker the section is 204 bytes; cutting 3 leaves 201, which ends after the
    // first byte of word 98. Word 1's bytes are intact and still must not be applied: a section
    // that breaks off is dropped as a whole.
    if (c.truncated)
      bytes.resize(bytes.size() - 3u);
    Tessel::Core::MemoryReadSerializer reader(bytes.data(), bytes.size());
    PlayerMessages::serializeWordUnlocks(reader);
    const auto& words = PlayerMessages::getWords();
    EXPECT_EQ(words[1].unlocked, c.word1.unlocked) << c.label;
    EXPECT_EQ(words[1].isNew, c.word1.isNew) << c.label;
    EXPECT_EQ(words[99].unlocked, c.word99.unlocked) << c.label;
    EXPECT_EQ(words[99].isNew, c.word99.isNew) << c.label;
    EXPECT_EQ(words[2].unlocked, 1u) << c.label;
    if (c.readsToMarker)
    {
      uint32_t marker = 0u;
      // A reader that stopped early in the 130-word case would get 0x01010101 from the leftover
      // flags instead.
      reader.serializeU32(marker);
      EXPECT_EQ(marker, 0xfeedbeefu) << c.label << ": the reader stops where the section ends";
    }
  }
}

TEST_F(PlayerMessageVocabulary, WordFlagsWrittenAreReadBackAndANewGameForgetsThem)
{
  std::vector<uint8_t> unlockAll = wordSection(100u, {1u, 1u}, false);
  Tessel::Core::MemoryReadSerializer unlock(unlockAll.data(), unlockAll.size());
  PlayerMessages::serializeWordUnlocks(unlock);

  Tessel::Core::MemoryWriteSerializer writer;
  // The same call reads or writes depending on the serializer it gets.
  PlayerMessages::serializeWordUnlocks(writer);
  // Today's layout: a u32 count and two bytes a word.
  ASSERT_EQ(writer.getData().size(), 4u + 200u);
  EXPECT_EQ(writer.getData()[0], 100u);

  // Forgets the flags in memory, so what is seen after the read can only come from the written
  // bytes.
  PlayerMessages::resetWordUnlocks();
  EXPECT_EQ(PlayerMessages::getWords()[1].unlocked, 0u);
  Tessel::Core::MemoryReadSerializer reader(writer.getData().data(), writer.getData().size());
  PlayerMessages::serializeWordUnlocks(reader);
  EXPECT_EQ(PlayerMessages::getWords()[1].unlocked, 1u);
  EXPECT_EQ(PlayerMessages::getWords()[1].isNew, 1u);

  // A word the player has seen is no longer new; others stay so.
  PlayerMessages::clearWordNew(1);
  // -1 and 100 lie just outside the table's 0 to 99, and both must be accepted without harm to the
  // other words.
  PlayerMessages::clearWordNew(-1);
  PlayerMessages::clearWordNew(100);
  EXPECT_EQ(PlayerMessages::getWords()[1].isNew, 0u);
  EXPECT_EQ(PlayerMessages::getWords()[3].isNew, 1u);

  // What a save keeps is the current state: nothing stays marked new.
  PlayerMessages::commitOfflineMessageFlags();
  EXPECT_EQ(PlayerMessages::getWords()[1].unlocked, 1u);
  EXPECT_EQ(PlayerMessages::getWords()[1].isNew, 0u);
}

TEST(PlayerMessageTexts, FormatWithSeparatorsGroupsThousands)
{
  // The sign takes no part in the grouping: -100000 gives -100.000, with no separator right after
  // the minus. The smallest value is written as -2147483647 - 1 because 2147483648 does not fit an
  // int; for the same reason a formatter cannot simply negate it in 32 bits.
  const std::pair<int32_t, const char*> cases[] = {
      {0, "0"},           {7, "7"},           {375, "375"},           {-375, "-375"},
      {1000, "1.000"},    {-1000, "-1.000"},  {123456, "123.456"},    {1234567, "1.234.567"},
      {-100000, "-100.000"}, {2147483647, "2.147.483.647"}, {-2147483647 - 1, "-2.147.483.648"},
  };
  for (const auto& [value, text] : cases)
    EXPECT_EQ(PlayerMessages::formatWithSeparators(value), text) << value;
}

TEST(PlayerMessageTexts, CountMarkerWords)
{
  struct Case
  {
    uint8_t words[3];
    int32_t expected;
  };
  // The result is a grade, not a count: 0 without word 80, 1 when word 80 stands among other
  // words, 2 when the record holds nothing but word 80 and empty slots. So {80, 0, 0} gives 2 with
  // a single marker, and {5, 0, 80} gives 1.
  const Case cases[] = {{{0, 0, 0}, 0}, {{12, 13, 14}, 0}, {{80, 0, 0}, 2}, {{0, 80, 80}, 2}, {{80, 12, 0}, 1}, {{5, 0, 80}, 1}};
  for (const Case& c : cases)
  {
    Vantrel::OnlinePlayerMessageSlot record;
    std::copy(c.words, c.words + 3, record.words);
    EXPECT_EQ(PlayerMessages::countMarkerWords(record), c.expected)
        << int(c.words[0]) << " " << int(c.words[1]) << " " << int(c.words[2]);
  }
}
} // namespace
