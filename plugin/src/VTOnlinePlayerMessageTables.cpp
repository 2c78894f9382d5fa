// The vocabulary of the player messages: 100 words (word id = index) with their images and
// unlock flags, the eight categories the writing panel offers them in, and the word colours.
// The word flags travel with the save game.
#include "VTOnlinePlayerMessages.h"

#include "TesselCoreQuest.h"

namespace Vantrel
{
namespace
{
// The word images come in runs of consecutive hashes; each run gives its first image and the
// default unlock flag of each of its words.
struct WordRun
{
  // Image hashes step by one, so word i of a run uses firstImage + i. The run has as many words as
  // the string below has digits.
  uint32_t firstImage;
  const char* unlocked;
};
// Word 0 is added separately by buildWords, so the first run gives ids 1 to 9, the second 10 to
// 18, and so on. The digits add up to 99, which makes 100 with word 0. Adding or removing a digit
// shifts the id of each later word, and with it the meaning of kCategories, kQuestWords and saved
// flags.
constexpr WordRun kWordRuns[] = {
    {0xB6D559EDu, "010111010"}, {0x063A65AEu, "111000011"}, {0xD2B261A1u, "111111011"}, {0x7B13B4A4u, "110111101"},
    {0xDBA4FCA2u, "111111011"}, {0xD1BD14EEu, "111001010"}, {0x1D1EF888u, "100001101"}, {0xB6D65A2Bu, "0000"},
    {0x063B65ECu, "101110"},    {0xD2B361DFu, "00000"},     {0x7B14B4E2u, "01"},        {0xD1BE152Cu, "0"},
    {0x1D1FF8C6u, "0"},         {0x2E555838u, "100000000"}, {0x2E565876u, "0"},         {0xF33420A9u, "00"},
    {0x7AECDA9Au, "00000"}};

std::vector<MessageWord> buildWords()
{
  std::vector<MessageWord> words;
  words.reserve(PlayerMessages::kMessageWordCount);
  // Word 0 means "no word": it is unlocked and has a blank image, so a slot can be emptied by
  // choosing it.
  words.push_back({1u, 1u, 0u, Name32::Blank});
  for (const WordRun& run : kWordRuns)
    for (uint32_t i = 0u; run.unlocked[i] != '\0'; ++i)
    {
      const uint8_t unlocked = run.unlocked[i] == '1' ? 1u : 0u;
      words.push_back({unlocked, unlocked, 0u, Name32(run.firstImage + i)});
    }
  return words;
}

std::vector<MessageWord>& words()
{
  // Built on the first call; the unlocking, resetting and save code below all change this one
  // table.
  static std::vector<MessageWord> s_Words = buildWords();
  return s_Words;
}

// The ids stand in carousel order, not in numeric order: the first category ends with 5. Locked
// words are listed too, and selectCategory filters them out.
const std::vector<MessageCategoryDefinition> kCategories = {
    {Name32(0xF80E6A7Du), Name32(0xB6D559EDu), {1, 2, 3, 4, 6, 7, 8, 9, 64, 65, 66, 67, 5}},
    {Name32(0x738A29AFu), Name32(0x063A65AEu), {10, 11, 12, 13, 14, 15, 16, 17, 18, 68, 69, 70, 71, 72, 73}},
    {Name32(0x1838DAD7u), Name32(0xD2B261A1u), {19, 20, 21, 22, 23, 24, 25, 26, 27, 74, 75, 76, 77, 78}},
    {Name32(0x2343036Eu), Name32(0x2E555838u), {83, 84, 85, 86, 87, 88, 89, 90, 91, 92}},
    {Name32(0x5CED541Du), Name32(0x7B13B4A4u), {28, 29, 30, 31, 32, 33, 79, 34, 35, 36, 95}},
    {Name32(0x27ACBCD8u), Name32(0xDBA4FCA2u), {37, 38, 39, 40, 42, 43, 45}},
    {Name32(0x18E591A4u), Name32(0xD1BD14EEu), {46, 47, 50, 49, 48, 81, 53, 51, 54, 52, 96}},
    {Name32(0x3612E055u), Name32(0x1D1EF888u), {55, 56, 57, 58, 59, 60, 61, 62, 63, 82, 80, 93, 94, 97, 98, 99}}};

constexpr MessageColour rgb(bool p_Enabled, int p_R, int p_G, int p_B)
{
  return {p_Enabled, glm::vec4(static_cast<float>(p_R) / 255.0f, static_cast<float>(p_G) / 255.0f, static_cast<float>(p_B) / 255.0f, 1.0f)};
}
// Entries 9 to 15 are disabled: changeColour steps over them, but getColour still returns them
// when asked for by id.
const MessageColour kColours[PlayerMessages::kMessageColourCount] = {
    rgb(true, 255, 255, 255), rgb(true, 204, 58, 133), rgb(true, 127, 204, 102), rgb(true, 129, 224, 226),
    rgb(true, 229, 196, 40),  rgb(true, 49, 113, 229), rgb(true, 75, 125, 90),   rgb(true, 126, 128, 132),
    rgb(true, 236, 52, 76),   rgb(false, 255, 0, 0),   rgb(false, 0, 255, 0),    rgb(false, 255, 255, 0),
    rgb(false, 0, 0, 255),    rgb(false, 255, 0, 255), rgb(false, 0, 255, 255),  rgb(false, 0, 0, 0)};
} // namespace

const std::vector<MessageWord>& PlayerMessages::getWords() { return words(); }

const std::vector<MessageCategoryDefinition>& PlayerMessages::getCategoryDefinitions() { return kCategories; }

const MessageColour& PlayerMessages::getColour(uint32_t p_ColourId)
{
  // A negative id cast to unsigned becomes a huge number and so also ends at entry 0, white.
  return kColours[p_ColourId < static_cast<uint32_t>(kMessageColourCount) ? p_ColourId : 0u];
}

void PlayerMessages::unlockWordByQuest(int32_t p_Word, Name32 p_Quest, Name32 p_Item)
{
  if (p_Word < 0 || p_Word >= static_cast<int32_t>(words().size()))
    return;
  MessageWord& word = words()[static_cast<size_t>(p_Word)];
  const Tessel::Core::Quest* quest = Tessel::Core::QuestManager::getInstance()->getByName(p_Quest);
  // A missing quest or checklist item counts as not done, and the result is written both ways: a
  // word can be locked again here.
  const bool unlocked = quest != nullptr && quest->hasChecklistItem(p_Item) && quest->isDone(p_Item);
  // This compares with the old flag, so it has to run before the flag is overwritten; a word that
  // was already unlocked is not marked new again.
  if (unlocked && word.unlocked == 0u)
    word.isNew = 1u;
  word.unlocked = unlocked ? 1u : 0u;
}

void PlayerMessages::clearWordNew(int32_t p_Word)
{
  if (p_Word >= 0 && p_Word < static_cast<int32_t>(words().size()))
    words()[static_cast<size_t>(p_Word)].isNew = 0u;
}

void PlayerMessages::resetWordUnlocks()
{
  for (MessageWord& word : words())
  {
    word.unlocked = word.defaultUnlocked;
    word.isNew = 0u;
  }
}

void PlayerMessages::commitOfflineMessageFlags()
{
  for (MessageWord& word : words())
    word.isNew = 0u;
}

void PlayerMessages::serializeWordUnlocks(Tessel::Core::Serializer& p_Serializer)
{
  std::vector<MessageWord>& table = words();
  uint32_t count = static_cast<uint32_t>(table.size());
  // The layout is the count, then two bytes per word in id order: unlocked, then new.
  p_Serializer.serializeU32(count);
  if (p_Serializer.isWriting())
  {
    for (MessageWord& word : table)
    {
      p_Serializer.serializeU8(word.unlocked);
      p_Serializer.serializeU8(word.isNew);
    }
    return;
  }
  // A count the rest of the save cannot hold is a broken save, not a long word list.
  if (!p_Serializer.isCountReadable(count, 2u))
    return;
  // Reading goes into a copy, so a save that breaks off halfway leaves the live table untouched.
  // The copy also supplies the images and default flags, which are not saved.
  std::vector<MessageWord> read(table);
  for (uint32_t i = 0u; i < count && !p_Serializer.hasFailed(); ++i)
  {
    uint8_t unlocked = 0u;
    uint8_t isNew = 0u;
    p_Serializer.serializeU8(unlocked);
    p_Serializer.serializeU8(isNew);
    // Entries beyond the current table are still read, to keep the stream in step, and then
    // dropped.
    if (i < read.size())
    {
      read[i].unlocked = unlocked != 0u ? 1u : 0u;
      read[i].isNew = isNew != 0u ? 1u : 0u;
    }
  }
  // Words the save does not know get their defaults: with a count of 95, words 95 to 99 are reset
  // here.
  for (size_t i = count; i < read.size(); ++i)
  {
    read[i].unlocked = read[i].defaultUnlocked;
    read[i].isNew = 0u;
  }
  if (!p_Serializer.hasFailed() && !p_Serializer.isDryRun())
    table.swap(read);
}
} // namespace Vantrel
