// Save games: the header byte for byte, the loadability rules, the body layout of every
// version, a round trip through a file, a version-62 file, and corrupt files.

#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreQuest.h"
#include "TesselCoreSoundSystem.h"
#include "TesselUI3DShape.h"
#include "VTGameplay.h"
#include "VTImplantInstanceData.h"
#include "VTImplantItemData.h"
#include "VTMasterserverConnection.h"
#include "VTOnlinePlayerMessages.h"
#include "TesselCoreFileWriter.h"
#include "VTSaveGameDesc.h"
#include "VTTestWorld.h"
#include "engine/TesselEngineTestSupport.h"
#include "renderer/support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <lz4.h>

namespace
{
using namespace VantrelTest;
using Tessel::Foundation::String;
using Vantrel::VantrelSaveGameDesc;
using Bytes = std::vector<uint8_t>;

// Copies through memcpy so the offset needs no alignment. The four bytes are taken in the
// machine's own order, which matches putU32 on a little-endian machine. The caller must make sure
// that p_Offset + 4 does not pass the end of the data, since nothing here checks it.
uint32_t u32At(const Bytes& p_Data, size_t p_Offset)
{
  uint32_t value = 0u;
  std::memcpy(&value, p_Data.data() + p_Offset, 4u);
  return value;
}

// Appends the lowest byte first whatever the machine's own order: 0x11223344 is stored as 44 33 22
// 11.
void putU32(Bytes& p_Data, uint32_t p_Value)
{
  for (int i = 0; i < 4; ++i)
    p_Data.push_back(static_cast<uint8_t>(p_Value >> (8 * i)));
}

// A whole compressed save file around a body and a header.
Bytes fileImage(const Bytes& p_Header, const Bytes& p_Body)
{
  // LZ4_compressBound gives the worst-case size, so the compression always has room, and the
  // buffer is cut to the bytes really written afterwards. Callers that test just the header pass
  // an empty body, which LZ4 still turns into a short block.
  Bytes compressed(static_cast<size_t>(LZ4_compressBound(static_cast<int>(p_Body.size()))));
  int written = LZ4_compress_default(reinterpret_cast<const char*>(p_Body.data()),
                                     reinterpret_cast<char*>(compressed.data()), static_cast<int>(p_Body.size()),
                                     static_cast<int>(compressed.size()));
  compressed.resize(static_cast<size_t>(written));
  Bytes file;
  // The prefix is three words of four bytes: the hash of the type text, the compressed size and
  // the uncompressed size. The header therefore starts at byte 12 and the compressed body at byte
  // 12 + 76 = 88. Tests that read a finished file add 12 to a header offset for this reason.
  putU32(file, Name32("Ostrakon-SaveGame").getHash());
  putU32(file, static_cast<uint32_t>(compressed.size()));
  putU32(file, static_cast<uint32_t>(p_Body.size()));
  file.insert(file.end(), p_Header.begin(), p_Header.end());
  file.insert(file.end(), compressed.begin(), compressed.end());
  return file;
}

// Takes a default description and changes nothing but the version, so a test that uses it differs
// from a valid current header in that one word. The buffer must hold the full 76 bytes that
// writeHeader fills.
Bytes headerOf(uint32_t p_Version)
{
  VantrelSaveGameDesc desc;
  desc.getHeader().bytes.version = p_Version;
  Bytes header(76u);
  uint32_t size = 0u;
  desc.writeHeader(header.data(), size);
  return header;
}

// The stream is a temporary that closes at the end of the statement, so the file is complete on
// disk when the function returns. Opening it truncates an existing file, which lets a loop write
// one path again and again.
void writeSaveFile(const std::string& p_Path, const Bytes& p_Data)
{
  std::ofstream(p_Path, std::ios::binary).write(reinterpret_cast<const char*>(p_Data.data()), p_Data.size());
}

TEST(VTSaveGameHeader, NewDescriptionDefaults)
{
  VantrelSaveGameDesc desc;
  EXPECT_EQ(desc.getVersion(), VantrelSaveGameDesc::kCurrentVersion);
  EXPECT_EQ(desc.getHeader().bytes.difficulty, 1u);
  EXPECT_EQ(desc.getHeader().thumbnailName, "default_level_thumb.dds");
  EXPECT_EQ(desc.getHeaderSize(), 76u);
  EXPECT_EQ(desc.getFileHeaderID(), Tessel::Foundation::hashName32("Ostrakon-SaveGame"));
  EXPECT_EQ(desc.getTypeText(), "Ostrakon-SaveGame");
  EXPECT_TRUE(desc.isUsingZipCompression());
  EXPECT_EQ(desc.getPrefixSize(), 12u);
  EXPECT_FLOAT_EQ(desc.m_ScaleValue, 1.0f);
  EXPECT_EQ(desc.m_EquipmentSets.gearItemLevels[2][7], -1);
}

TEST(VTSaveGameHeader, BytesLieAtTheirOffsets)
{
  // The fields get values that are easy to tell apart, so a field written to its neighbour's place
  // shows up. The expected offsets are part of the file format: moving one makes existing saves
  // unreadable.
  VantrelSaveGameDesc desc;
  Vantrel::SaveGameHeader& header = desc.getHeader().bytes;
  header.seconds = 1u;
  header.year = 25u;
  header.playTime = 3599u;
  header.inventoryAmount = -3;
  header.classTitle = 0xAABBCCDDu;
  header.mainLevelName = 0x11223344u;
  header.globalQuestValue = 9u;
  header.navigationMeshIndex = 2u;
  header.newGameFlag = 1u;
  header.moduleMask = 0x80000001u;
  // The buffer is four bytes longer than the header and filled with 0xEE. Byte 76 must still be
  // 0xEE afterwards, which shows that writeHeader stops at its 76 bytes.
  Bytes bytes(80u, 0xEEu);
  uint32_t size = 0u;
  ASSERT_TRUE(desc.writeHeader(bytes.data(), size));
  EXPECT_EQ(size, 76u);
  // The amount -3 is stored in two's complement and reads back as 0xFFFFFFFD. The 1 at offset 44
  // and the 80 at offset 68 are not set above but come from the defaults of a new description. The
  // 80 is the version, so this literal has to move together with kCurrentVersion.
  const std::pair<size_t, uint32_t> fields[] = {{0u, 1u},          {20u, 25u},         {24u, 3599u},
                                                {32u, 0xFFFFFFFDu}, {40u, 0xAABBCCDDu}, {44u, 1u},
                                                {56u, 0x11223344u}, {60u, 9u},          {68u, 80u},
                                                {72u, 0x80000001u}};
  for (const auto& [offset, value] : fields)
    EXPECT_EQ(u32At(bytes, offset), value) << offset;
  // These two fields are one byte wide and share the word at offset 64, so they are compared as
  // bytes and not through u32At.
  EXPECT_EQ(bytes[64], 2u);
  EXPECT_EQ(bytes[65], 1u);
  EXPECT_EQ(bytes[76], 0xEEu);

  // A second description reads the bytes and writes them again, and the result must match the
  // first 76 bytes. The file name is set before the read because the path is not among those
  // bytes, and reading a header must leave it alone.
  VantrelSaveGameDesc other;
  other.setFileName("slot3.sav");
  ASSERT_TRUE(other.readHeader(bytes.data(), 76u));
  Bytes again(76u);
  other.writeHeader(again.data(), size);
  EXPECT_TRUE(std::equal(again.begin(), again.end(), bytes.begin()));
  EXPECT_EQ(other.getHeader().path, "slot3.sav");
}

TEST(VTSaveGameHeader, ShortHeaderIsRefused)
{
  // The recorder has to exist before the call that fails, so that the assertion is collected here
  // and can be compared.
  TesselEngineTest::AssertionRecorder assertions;
  VantrelSaveGameDesc desc;
  // One byte less than the 76 that a header needs. The fill of 0x55 would turn the version into
  // 0x55555555 if anything were copied before the size check, so the last expectation shows that a
  // refused header leaves the description as it was.
  Bytes bytes(75u, 0x55u);
  EXPECT_FALSE(desc.readHeader(bytes.data(), 75u));
  ASSERT_EQ(assertions.count(), 1u);
  EXPECT_EQ(assertions.last().message, "Header Size Mismatch!");
  EXPECT_EQ(assertions.last().line, 288);
  EXPECT_EQ(desc.getVersion(), VantrelSaveGameDesc::kCurrentVersion);
}

TEST(VTSaveGameHeader, NoFileHeaderMarksTheTimeUnknown)
{
  // All bits set in the seconds and the year stand for an unknown time, while the play time
  // becomes a plain zero.
  VantrelSaveGameDesc desc;
  desc.setNoFileHeader(true);
  EXPECT_EQ(desc.getHeader().bytes.seconds, 0xFFFFFFFFu);
  EXPECT_EQ(desc.getHeader().bytes.year, 0xFFFFFFFFu);
  EXPECT_EQ(desc.getHeader().bytes.playTime, 0u);
}

TEST(VTSaveGameHeader, Loadability)
{
  Tessel::Renderer::Testing::TemporaryDirectory directory("vantrel-saves");
  std::vector<std::string> logged;
  // The listener holds a reference to the local list, so the previous one must be put back before
  // this test returns. Otherwise the next log entry would write into a list that no longer exists.
  Log::Listener previous = LogManager::getDefaultDebugLog()->setListener(
      [&](const LogEntry& p_Entry) { logged.push_back(std::to_string(p_Entry.line) + " " + p_Entry.text.c_str()); });
  struct Case
  {
    const char* file;
    int version; // -1: too short for a header, -2: not written
    bool loadable;
    bool logs;
  };
  // Versions 62 to 80 can be loaded, and the neighbours on both sides, 61 and 81, are refused with
  // one log entry. A missing file or one too short for its header is refused without a log entry.
  // The file old.xml has the same content as v61.sav and differs just in its extension, yet it is
  // accepted and nothing is logged.
  const Case cases[] = {
      {"v61.sav", 61, false, true}, {"v62.sav", 62, true, false}, {"v78.sav", 78, true, false},
      {"v79.sav", 79, true, false}, {"v80.sav", 80, true, false}, {"v81.sav", 81, false, true},
      {"short.sav", -1, false, false},
      {"missing.sav", -2, false, false},
      {"old.xml", 61, true, false},
  };
  SaveGameStorage storage;
  for (const Case& testCase : cases)
  {
    std::string path = directory.path(testCase.file);
    // The files get an empty body, so the answer has to come from the name and the header alone.
    // The short file has 40 bytes where prefix and header together need 88.
    if (testCase.version >= 0)
      writeSaveFile(path, fileImage(headerOf(static_cast<uint32_t>(testCase.version)), Bytes()));
    else if (testCase.version == -1)
      writeSaveFile(path, Bytes(40u, 0u));
    logged.clear();
    VantrelSaveGameDesc desc;
    EXPECT_EQ(desc.isSaveGameLoadable(path.c_str(), storage), testCase.loadable) << testCase.file;
    EXPECT_EQ(logged.size(), testCase.logs ? 1u : 0u) << testCase.file;
    // The count check above does not stop the test when it fails, so the list is tested again
    // before its first entry is read.
    if (std::string(testCase.file) == "v61.sav" && !logged.empty())
    {
      EXPECT_EQ(logged[0], "1013 The save game '" + path + "' is outdated and cannot be loaded.");
    }
  }
  LogManager::getDefaultDebugLog()->setListener(previous);
}

TEST(VTSaveGameHeader, RawDataCheck)
{
  TesselEngineTest::AssertionRecorder assertions;
  struct Case
  {
    Bytes data;
    bool loadable;
  };
  // The same version rule applied to a file already in memory, without a path. The upper case is
  // computed from kCurrentVersion and so stays one too new when the version goes up. Data of 50
  // bytes or none at all must give false and not be read past its end.
  const Case cases[] = {
      {fileImage(headerOf(62u), Bytes()), true},
      {fileImage(headerOf(61u), Bytes()), false},
      {fileImage(headerOf(VantrelSaveGameDesc::kCurrentVersion + 1u), Bytes()), false},
      // An unreadable header is not loadable.
      {Bytes(50u, 0u), false},
      {Bytes(), false},
  };
  for (const Case& testCase : cases)
    EXPECT_EQ(VantrelSaveGameDesc::isRawDataLoadable(testCase.data.data(), static_cast<uint32_t>(testCase.data.size())),
              testCase.loadable);
}

TEST(VTSaveGameHeader, SlotDescription)
{
  Tessel::UI3D::TextComponent::setLocalizedString(Name32(0x65E08D14u), "Time");
  Tessel::UI3D::TextComponent::setLocalizedString(Name32(0xD6014EA3u), "Level");
  Tessel::UI3D::TextComponent::setLocalizedString(Name32(0xAE186AB7u), "Class");
  Tessel::UI3D::TextComponent::setLocalizedString(Name32("ID_GUI_MENU_OPTIONS_NONE"), "None");
  // The clock shows hours and minutes and drops the seconds: 3599 seconds are 59 minutes and 59
  // seconds and give 00:59, and 61 seconds give 00:01. Hours do not wrap after a day and may take
  // three digits, as 360000 seconds give 100:00.
  const std::pair<uint32_t, const char*> cases[] = {{3599u, "00:59"}, {36000u, "10:00"}, {360000u, "100:00"}, {61u, "00:01"}};
  for (const auto& [seconds, clock] : cases)
  {
    VantrelSaveGameDesc desc;
    desc.getHeader().bytes.playTime = seconds;
    desc.getHeader().bytes.characterLevel = 7u;
    desc.getHeader().bytes.classTitle = Name32("ID_GUI_MENU_OPTIONS_NONE").getHash();
    EXPECT_EQ(desc.getSlotDescription(), String("Time ") + clock + "\nLevel 7\nClass None");
  }
  // The localized strings are shared by the whole program, so they are removed again to keep later
  // tests from seeing these texts.
  Tessel::UI3D::TextComponent::clearLocalizedStrings();
}

TEST(VTSaveGameHeader, ClassTitleNeedsTheDoneChecklistItem)
{
  TestWorld world;
  Ptr<GameObject> player = world.makePlayer();
  // The title follows this variable: with the value 2 the expected title is the one ending in 3.
  // The value stays the same in all four cases, so a differing title can come from the quest
  // alone.
  player->findComponent<GenericDataComponent>()->setIntVariable(Name32(0x7FA94C84u), 2);
  struct Case
  {
    bool quest;
    bool item;
    bool done;
    const char* title;
  };
  // The conditions are added one at a time: no quest, the quest without the item, the item not
  // done, the item done. Just the last one gives the title, so an existing but unfinished item
  // must count the same as a missing quest.
  const Case cases[] = {{false, false, false, "ID_GUI_MENU_OPTIONS_NONE"},
                        {true, false, false, "ID_GUI_MENU_OPTIONS_NONE"},
                        {true, true, false, "ID_GUI_MENU_OPTIONS_NONE"},
                        {true, true, true, "ID_GUI_PERK_TITLE_3"}};
  for (const Case& testCase : cases)
  {
    // The quest manager is shared and keeps its quests between the cases, so it is emptied first.
    // Without this the case's own quest and item would mix with those of the case before.
    QuestManager::getInstance()->clear();
    if (testCase.quest)
    {
      Quest* det = QuestManager::getInstance()->add(Name32("DET"));
      if (testCase.item)
        det->addChecklistItem(Name32(0x1145B6E3u), testCase.done);
    }
    VantrelSaveGameDesc desc;
    desc.fillHeader(desc.getHeader());
    EXPECT_EQ(desc.getHeader().bytes.classTitle, Name32(testCase.title).getHash()) << testCase.title;
    // A new description starts with difficulty 1, so the 0 shows that fillHeader has replaced the
    // default.
    EXPECT_EQ(desc.getHeader().bytes.difficulty, 0u);
  }
  QuestManager::getInstance()->clear();
}

// Records the order of serializer operations (writing).
class RecordingSerializer : public Serializer
{
public:
  // In writing mode the counts come from the description and not from a stream. The overrides
  // leave their arguments untouched, so an empty list shows up as just the letter of its count.
  uint32_t getMode() const override { return kModeWriting; }
  void serializeName32(Name32&) override { m_Ops += 'N'; }
  void serializeU32(uint32_t&) override { m_Ops += 'U'; }
  void serializeI32(int32_t&) override { m_Ops += 'I'; }
  void serializeU16(uint16_t&) override { m_Ops += 'S'; }
  void serializeU8(uint8_t&) override { m_Ops += 'B'; }
  // The case of the letter matters: a small b is a bool and a capital B a byte. Swapping the two
  // types in the serialized body therefore makes the comparison fail, even where both take the
  // same space.
  void serializeBool(bool&) override { m_Ops += 'b'; }
  void serializeF32(float&) override { m_Ops += 'F'; }
  void serializeVec3(glm::vec3&) override { m_Ops += 'V'; }
  // A whole name list is recorded as one letter whatever its length, so the expected strings say
  // nothing about the number of names in it.
  void serializeName32List(Name32List&) override { m_Ops += 'L'; }
  std::string m_Ops;
};

std::string repeat(const std::string& p_Ops, int p_Count)
{
  std::string result;
  for (int i = 0; i < p_Count; ++i)
    result += p_Ops;
  return result;
}

// The body of an empty description of version v, row by row.
std::string expectedBody(uint32_t v)
{
  // A game object takes a name, two vectors and a float. The lambda in version62Body writes the
  // same four fields.
  const std::string object = "NVVF";
  // The engine's part: the current level, the level count and the quest record count.
  std::string ops = "NUU" + object + "NNN" + "U" + repeat("N", 6) + "NNUN" + "FFF" + "F" + "U" + "b" + "U" + "U" +
                    "U" + "I" + "U" + "III" + "U" + object + "F" + "N";
  // A condition of the form v > 44 means that the field is stored from version 45 on. The blocks
  // below stand in the order of the stream and not in the order of the versions, which is why v >
  // 67 appears twice with other blocks in between. A new field needs its condition at the very
  // place where it is serialized.
  if (v > 44u)
    ops += "F";
  ops += "U" + std::string("U") + repeat("NNb", 7) + "U" + "S" + "I";
  if (v > 56u)
    ops += "III";
  if (v > 62u)
    ops += "III";
  // Version 64 alone stores these seven names. From 65 on a whole object takes their place, so
  // this has to stay an equality and not become a range.
  if (v == 64u)
    ops += repeat("N", 7);
  if (v > 64u)
    ops += object;
  if (v > 58u)
    ops += "U";
  if (v > 65u)
    ops += "LLL";
  // The online statistics: play time, four experience counters, three counts, ten maps.
  ops += "F" + repeat("I", 4) + repeat("U", 3) + repeat("U", 10);
  if (v > 66u)
    ops += "IU" + repeat("I", 13) + "F";
  if (v > 67u)
    ops += "IIII" + std::string("III");
  if (v > 68u)
    ops += "I";
  if (v > 69u)
    ops += "I";
  if (v > 70u)
    ops += "II";
  // Three records of one byte and eight names, followed by 12 more names up to version 71 and 16
  // from version 72 on. One record is thus 21 operations long in version 71 and 25 in version 72.
  if (v > 67u)
    ops += repeat("B" + repeat("N", 8) + repeat("N", v < 72u ? 12 : 16), 3);
  if (v > 72u)
    ops += repeat("I", 24);
  if (v > 73u)
    ops += "UU";
  if (v > 74u)
    ops += repeat("N", 6);
  // The message words: their count, then two bytes a word.
  if (v > 75u)
    ops += "U" + repeat("BB", 100);
  // The extended statistics: ten counters and a map.
  if (v > 76u)
    ops += repeat("U", 10) + "U";
  if (v > 77u)
    ops += "S";
  // The first-pickup bits follow the body of every version.
  ops += "U";
  return ops;
}

TEST(VTSaveGameBody, LayoutOfEveryVersion)
{
  // For each threshold in expectedBody the list holds the last version without the field and the
  // first one with it, such as 44 and 45 or 77 and 78. A new threshold needs its pair here too.
  // Versions 78, 79 and 80 give the same string because the change in the item records does not
  // show with an empty inventory.
  for (uint32_t v : {44u, 45u, 56u, 57u, 58u, 59u, 62u, 63u, 64u, 65u, 66u, 67u, 68u, 69u, 70u, 71u, 72u, 73u, 74u,
                     75u, 76u, 77u, 78u, 79u, 80u})
  {
    VantrelSaveGameDesc desc;
    desc.getHeader().bytes.version = v;
    RecordingSerializer recorder;
    desc.serialize(recorder);
    EXPECT_EQ(recorder.m_Ops, expectedBody(v)) << "version " << v;
  }
}

// A version-62 body written field by field, as an older build wrote it.
Bytes version62Body()
{
  // The fields have no names or tags in the stream, so the order of the calls is the format. A
  // call left out or moved shifts everything after it. Most fields are zero, and those that the
  // load test checks get values of their own.
  MemoryWriteSerializer writer;
  // The serializer takes its arguments by reference because the same calls also read, so even
  // constant values need a variable.
  Name32 blank;
  uint32_t zero = 0u;
  int32_t izero = 0;
  float fzero = 0.0f;
  bool bfalse = false;
  glm::vec3 origin(0.0f);
  auto object = [&] {
    Name32 name;
    writer.serializeName32(name);
    writer.serializeVec3(origin);
    writer.serializeVec3(origin);
    float w = 1.0f;
    writer.serializeF32(w);
  };
  writer.serializeName32(blank);
  writer.serializeU32(zero);
  object();
  Name32 placement("spawn_a");
  Name32 checkpoint("cp_bridge");
  Name32 camera("cam_default");
  writer.serializeName32(placement);
  writer.serializeName32(checkpoint);
  writer.serializeName32(camera);
  // The count comes first and one pair of key and action follows it. Raising the count without
  // writing more pairs would make the reader take the following names for bindings.
  uint32_t bindings = 1u;
  writer.serializeU32(bindings);
  uint32_t key = 65u;
  uint32_t action = 3u;
  writer.serializeU32(key);
  writer.serializeU32(action);
  for (int i = 0; i < 6; ++i)
    writer.serializeName32(blank);
  writer.serializeName32(blank);
  writer.serializeName32(blank);
  writer.serializeU32(zero);
  writer.serializeName32(blank);
  for (int i = 0; i < 4; ++i)
    writer.serializeF32(fzero);
  uint32_t flags = 0x5u;
  writer.serializeU32(flags);
  writer.serializeBool(bfalse);
  uint32_t offHand = 2u;
  writer.serializeU32(offHand);
  writer.serializeU32(zero);
  writer.serializeU32(zero);
  int32_t selection = 1;
  writer.serializeI32(selection);
  writer.serializeU32(zero);
  for (int i = 0; i < 3; ++i)
    writer.serializeI32(izero);
  writer.serializeU32(zero);
  object();
  float amount = 12.5f;
  writer.serializeF32(amount);
  Name32 ghostLevel("level_07");
  writer.serializeName32(ghostLevel);
  float ghostValue = 3.0f;
  writer.serializeF32(ghostValue);
  uint32_t loot = 1u;
  writer.serializeU32(loot);
  // The file holds the second name before the first, then the position. The load test finds
  // level_07 in the member first, which would fail if the reader took the names in the order of
  // the members.
  Name32 second("chest"), first("level_07");
  glm::vec3 where(1.0f, 2.0f, 3.0f);
  writer.serializeName32(second);
  writer.serializeName32(first);
  writer.serializeVec3(where);
  writer.serializeU32(zero);
  for (int i = 0; i < 7; ++i)
  {
    writer.serializeName32(blank);
    writer.serializeName32(blank);
    writer.serializeBool(bfalse);
  }
  writer.serializeU32(zero);
  uint16_t online1 = 4u;
  writer.serializeU16(online1);
  // This value comes back as the id of the rewarded banner. It is negative to show that the sign
  // survives the file.
  int32_t online2 = -9;
  writer.serializeI32(online2);
  // Version 62 stores three counters, and three more follow from version 63 on. After a load the
  // counter with index 2 is 9 and the one with index 3 is still 0.
  for (int32_t counter : {7, 8, 9})
    writer.serializeI32(counter);
  writer.serializeU32(zero);
  // The online statistics: play time, experience and counters, then the ten maps.
  Vantrel::OnlineStatisticsDesc statistics;
  // One counter and one map entry are filled, so the load has to read past a map that is not empty
  // before the body ends.
  statistics.playerDeaths = 3u;
  statistics.levelDeaths.set(Name32("level_07"), 3u);
  statistics.serialize(writer);
  return writer.getData();
}

// The word flags as a save of version 76 on holds them: every word unlocked and new.
void unlockEveryWord()
{
  // The flags are private to the reading code, so they are set by feeding it a stream: a count of
  // 100 and then two bytes for each word, the same layout that expectedBody gives for versions
  // above 75.
  Tessel::Core::MemoryWriteSerializer writer;
  uint32_t count = 100u;
  writer.serializeU32(count);
  for (uint32_t i = 0u; i < count; ++i)
  {
    uint8_t one = 1u;
    writer.serializeU8(one);
    writer.serializeU8(one);
  }
  Tessel::Core::MemoryReadSerializer reader(writer.getData().data(), writer.getData().size());
  Vantrel::PlayerMessages::serializeWordUnlocks(reader);
}

TEST(VTSaveGameBody, Version62FileLoads)
{
  // The running state is made dirty first: five gear finishers, all words unlocked and new, and
  // eleven likes. A load that merely skips what an old save lacks would leave these values
  // standing, so the checks below can tell a reset from an omission.
  Vantrel::OnlineStatistics statistics;
  statistics.getExDesc().gearFinishers = 5u;
  unlockEveryWord();
  Vantrel::VTMasterserverConnection::setRewardedLikeCount(11u);
  Bytes file = fileImage(headerOf(62u), version62Body());
  VantrelSaveGameDesc desc;
  ASSERT_TRUE(desc.readFromMemory(file.data(), file.size())) << desc.getLoadError();
  EXPECT_EQ(desc.getVersion(), 62u);
  EXPECT_EQ(desc.m_CheckpointName, Name32("cp_bridge"));
  EXPECT_EQ(desc.m_PlacementObjectName, Name32("spawn_a"));
  ASSERT_EQ(desc.m_KeyBindings.size(), 1u);
  EXPECT_EQ(desc.m_KeyBindings[0].key, 65u);
  EXPECT_EQ(desc.m_StateFlags, 0x5u);
  EXPECT_EQ(desc.m_ListSelectionIndex, 1);
  EXPECT_FLOAT_EQ(desc.m_GhostValue, 3.0f);
  ASSERT_EQ(desc.m_PersistentLoot.size(), 1u);
  EXPECT_EQ(desc.m_PersistentLoot[0].first, Name32("level_07"));
  EXPECT_EQ(desc.m_PersistentLoot[0].position, glm::vec3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(desc.m_RewardedBannerId, -9);
  EXPECT_EQ(desc.m_GameplayCounters[2], 9);
  EXPECT_EQ(desc.m_GameplayCounters[3], 0);
  // This body holds no name lists, so the five blank entries are what the description starts with.
  ASSERT_EQ(desc.m_QuickList1.size(), 5u);
  EXPECT_EQ(desc.m_QuickList2[4], Name32::Blank);
  EXPECT_EQ(desc.m_RewardedLikeCount, 0u);
  EXPECT_EQ(statistics.getExDesc().gearFinishers, 0u) << "a save before the extended statistics resets them";
  EXPECT_EQ(statistics.getDesc().playerDeaths, 3u);
  EXPECT_EQ(statistics.getDesc().levelDeaths.get(Name32("level_07")), 3u);
  // A save from before the word flags were kept starts from the default vocabulary.
  EXPECT_EQ(Vantrel::PlayerMessages::getWords()[1].unlocked, 0u);
  // Word 2 belongs to the default vocabulary and word 1 does not. Both were unlocked and new
  // before the load, so the pair shows that the defaults are restored, not that all flags are
  // simply cleared or kept.
  EXPECT_EQ(Vantrel::PlayerMessages::getWords()[2].unlocked, 1u);
  EXPECT_EQ(Vantrel::PlayerMessages::getWords()[2].isNew, 0u);
}

// Gives the tests a world with a player in a level where saving is possible, together with a
// directory for the files. The usual course is to change the game, save it, change it again and
// load, so that a value which was not restored cannot pass by chance.
class SaveRoundTrip : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The default game mode starts in the menu, where nothing is saved: the game is played in
    // the starting level.
    ASSERT_TRUE(LevelManager::getInstance()->setMainLevelName(Name32("empty_arena")));
    m_Player = m_World.makePlayer();
    // The types must be known before an item of them is added. The two given by hash are used by
    // the test that revives a dead player.
    ItemTypeManager::getInstance()->addItemType(Name32("medkit"));
    ItemTypeManager::getInstance()->addItemType(Name32(0x24294A4Du));
    ItemTypeManager::getInstance()->addItemType(Name32(0x95BCBC9Cu));
    m_Stats = m_Player->findComponent<CharacterStatsComponent>();
    m_Inventory = m_Player->findComponent<InventoryComponent>();
  }
  // The type manager is shared, so the types are removed to keep them from reaching the next test.
  void TearDown() override { ItemTypeManager::getInstance()->clear(); }

  std::string save()
  {
    // A failed save is reported with EXPECT because ASSERT returns without a value and cannot be
    // used in a function that returns a path. The name is fixed, so a second save in the same test
    // replaces the first.
    std::string path = m_Directory.path("slot0.sav");
    EXPECT_TRUE(m_World.module->saveGame(path.c_str()));
    return path;
  }
  Bytes read(const std::string& p_Path)
  {
    std::ifstream file(p_Path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }

  Tessel::Renderer::Testing::TemporaryDirectory m_Directory{"vantrel-roundtrip"};
  // Members are built in this order and destroyed in reverse, so the world exists before the
  // gameplay instance is asked for and outlives the player pointer.
  TestWorld m_World;
  Vantrel::HardCodedGameplay& m_Gameplay = *Vantrel::HardCodedGameplay::getInstance();
  Ptr<GameObject> m_Player;
  // Both pointers are borrowed from components of m_Player and are valid as long as the player
  // keeps them.
  CharacterStatsComponent* m_Stats = nullptr;
  InventoryComponent* m_Inventory = nullptr;
};

TEST_F(SaveRoundTrip, Version78ThroughAFile)
{
  m_Stats->setHealth(0.1f);
  m_Stats->setCharacterLevel(12u);
  m_Inventory->addItem(Name32("medkit"), 2u);
  m_World.module->m_CheckpointName = Name32("cp_gate");
  m_World.module->setSpawnTargetName(Name32("spawn_gate"));
  m_World.module->m_PersistentLoot.push_back({Name32("a"), Name32("b"), glm::vec3(4.0f)});
  m_World.module->m_RandomMiniBosses.resize(2u);
  m_World.module->m_RandomMiniBosses[1].value = 77u;
  m_Gameplay.m_NonDecayingBatteryCount = 2;
  m_Gameplay.m_BatteryCapacityMark = 3;
  m_Gameplay.m_EnergyMarker = 33;
  Vantrel::VTMasterserverConnection::setNotifiedEventCount(3u);
  Vantrel::VTMasterserverConnection::setRewardedBannerId(41);
  Vantrel::VTMasterserverConnection::setRewardedLikeCount(9u);
  Vantrel::TutorialHints::ms_State[5] = 55u;
  m_World.module->setTimePlayed(4000.0);
  std::string path = save();

  Bytes file = read(path);
  // The prefix and the header take 88 bytes, so a longer file also holds a compressed body. The
  // words below are read at their header offset plus 12: the version at 68, the character level at
  // 28 and the play time in whole seconds at 24.
  ASSERT_GT(file.size(), 88u);
  EXPECT_EQ(u32At(file, 0u), Name32("Ostrakon-SaveGame").getHash());
  EXPECT_EQ(u32At(file, 12u + 68u), VantrelSaveGameDesc::kCurrentVersion);
  EXPECT_EQ(u32At(file, 12u + 28u), 12u);
  EXPECT_EQ(u32At(file, 12u + 24u), 4000u);

  // Every value checked after the load is now changed to something else, so that it can come from
  // nowhere but the file.
  m_Stats->setHealth(0.9f);
  m_Inventory->removeItem(m_Inventory->getItem(Name32("medkit")));
  m_World.module->m_CheckpointName = Name32::Blank;
  m_World.module->m_PersistentLoot.clear();
  m_World.module->m_RandomMiniBosses.clear();
  m_Gameplay.m_NonDecayingBatteryCount = 0;
  m_Gameplay.m_BatteryCapacityMark = 0;
  m_Gameplay.m_EnergyMarker = 0;
  Vantrel::VTMasterserverConnection::setNotifiedEventCount(0u);
  Vantrel::VTMasterserverConnection::setRewardedBannerId(-1);
  Vantrel::VTMasterserverConnection::setRewardedLikeCount(0u);
  Vantrel::TutorialHints::ms_State[5] = 0u;
  const uint16_t epoch = m_World.module->getEpoch();
  ASSERT_TRUE(m_World.module->loadGame(path.c_str()));
  EXPECT_NE(m_World.module->getEpoch(), epoch) << "a loaded game is a playthrough of its own for the master server";

  // A living player below 0.2 comes back with 0.2.
  EXPECT_FLOAT_EQ(m_Stats->getHealth(), 0.2f);
  // countItems counts the entries and not their quantities: the medkits are one entry with a
  // quantity of 2.
  EXPECT_EQ(m_Inventory->countItems(Name32("medkit")), 1u);
  EXPECT_EQ(m_Inventory->getItem(Name32("medkit"))->getQuantity(), 2u);
  EXPECT_EQ(m_World.module->m_CheckpointName, Name32("cp_gate"));
  ASSERT_EQ(m_World.module->m_PersistentLoot.size(), 1u);
  EXPECT_EQ(m_World.module->m_PersistentLoot[0].position, glm::vec3(4.0f));
  ASSERT_EQ(m_World.module->m_RandomMiniBosses.size(), 2u);
  EXPECT_EQ(m_World.module->m_RandomMiniBosses[1].value, 77u);
  EXPECT_EQ(m_Gameplay.m_NonDecayingBatteryCount, 2) << "the energy markers come back";
  EXPECT_EQ(m_Gameplay.m_BatteryCapacityMark, 3);
  EXPECT_EQ(m_Gameplay.m_EnergyMarker, 33);
  EXPECT_EQ(Vantrel::VTMasterserverConnection::getNotifiedEventCount(), 3u);
  EXPECT_EQ(Vantrel::VTMasterserverConnection::getRewardedBannerId(), 41);
  EXPECT_EQ(Vantrel::VTMasterserverConnection::getRewardedLikeCount(), 9u);
  EXPECT_EQ(Vantrel::TutorialHints::ms_State[5], 55u);
  // The hint words are static and outlive the fixture, so they are set back to zero.
  Vantrel::TutorialHints::ms_State.fill(0u);
}

TEST_F(SaveRoundTrip, DeadPlayerIsRevived)
{
  m_Stats->setHealth(0.0f);
  m_Stats->setMana(0.7f);
  m_Inventory->addItem(Name32(0x24294A4Du), 1u);
  m_Inventory->addItem(Name32(0x24294A4Du), 1u);
  std::string path = save();
  ASSERT_TRUE(m_World.module->loadGame(path.c_str()));
  EXPECT_FLOAT_EQ(m_Stats->getHealth(), 1.0f);
  EXPECT_FLOAT_EQ(m_Stats->getMana(), 0.0f);
  EXPECT_FLOAT_EQ(m_Stats->getStamina(), 1.0f);
  // Reviving also exchanges items: the two entries of the first type are gone and two of the other
  // type have taken their place. The live values come back full except for mana, which drops from
  // the saved 0.7 to 0.
  EXPECT_EQ(m_Inventory->countItems(Name32(0x24294A4Du)), 0u);
  EXPECT_EQ(m_Inventory->countItems(Name32(0x95BCBC9Cu)), 2u);
}

TEST_F(SaveRoundTrip, QuickSavesResumeWithoutCheckpoint)
{
  m_World.module->m_CheckpointName = Name32("cp_gate");
  for (const char* name : {"quicksave_1", "slot_2"})
  {
    VantrelSaveGameDesc desc;
    // The name has to be set before the capture, because the capture decides by it whether the
    // checkpoint is kept. The name quicksave_1 gives a blank checkpoint and slot_2 keeps cp_gate.
    desc.setSaveName(name);
    desc.initFromGameState();
    EXPECT_EQ(desc.m_CheckpointName, std::string(name) == "slot_2" ? Name32("cp_gate") : Name32::Blank) << name;
  }
}

// The save keeps the sounds of exclusive groups 0 to 5; groups 6 to 9 (the music's among them)
// leave the description's names as they were.
TEST_F(SaveRoundTrip, GameCoreLetterCaptureTakesTheFirstSixExclusiveSounds)
{
  for (int group = 0; group < SoundSystem::kExclusiveGroupCount; ++group)
    SoundSystem::playExclusive(group, Name32(("exclusive_" + std::to_string(group)).c_str()));
  VantrelSaveGameDesc desc;
  desc.initFromGameState();
  for (int group = 0; group < SoundSystem::kExclusiveGroupCount; ++group)
    EXPECT_EQ(desc.m_ExclusiveSoundNames[group],
              group < 6 ? Name32(("exclusive_" + std::to_string(group)).c_str()) : Name32::Blank)
        << "group " << group;
  // The sounds are held by a static system and would go on playing in the tests that follow.
  SoundSystem::stopAllSounds();
}

TEST_F(SaveRoundTrip, CaptureKeepsSevenGearChildren)
{
  // Nine children are offered for seven slots. Index 6 is the last slot and must hold the seventh
  // child, and the children 7 and 8 must be left out without a write past the array.
  for (int i = 0; i < 9; ++i)
  {
    Ptr<GameObject> child(new GameObject(Name32(("piece_" + std::to_string(i)).c_str())));
    // The raw pointer serves to set the gear name. The Ptr made from it two steps later takes the
    // ownership, so it must not be deleted here.
    auto* piece = new CombatGearPieceComponent();
    piece->setGearName(Name32(("gear_" + std::to_string(i)).c_str()));
    child->addComponent(Ptr<GameObjectComponent>(piece));
    m_Player->addChild(child);
  }
  VantrelSaveGameDesc desc;
  desc.initFromGameState();
  EXPECT_EQ(desc.m_ChildStates[6].childName, Name32("piece_6"));
  EXPECT_EQ(desc.m_ChildStates[6].gearName, Name32("gear_6"));
}

TEST_F(SaveRoundTrip, MidAirFlagAndStateBits)
{
  Vantrel::MainGameState* main = Vantrel::MainGameState::getInstance();
  main->m_Player = m_Player.get();
  main->m_HintAShown = 1u;
  m_Player->findComponent<CharacterControllerComponent>()->setOnGround(false);
  VantrelSaveGameDesc desc;
  desc.initFromGameState();
  // With a living player off the ground and the hint shown, the flags are 0x01 + 0x08 + 0x10 =
  // 0x19. Setting the health to 0 and the player back on the ground clears 0x01 and 0x10 together,
  // while 0x08 stays because the hint word is still set.
  EXPECT_EQ(desc.m_StateFlags, 0x01u | 0x08u | 0x10u);
  m_Stats->setHealth(0.0f);
  m_Player->findComponent<CharacterControllerComponent>()->setOnGround(true);
  VantrelSaveGameDesc dead;
  dead.initFromGameState();
  EXPECT_EQ(dead.m_StateFlags, 0x08u);
  // The game state is a singleton and holds a plain pointer to this test's player, so it is
  // cleared before the player is destroyed.
  main->m_Player = nullptr;
  main->m_HintAShown = 0u;
}

// An implant carried by the hero, its instance data made by the factory the game registers.
class ImplantSave : public SaveRoundTrip
{
protected:
  Vantrel::ItemInstanceDataImplant* addImplant(const char* p_Name)
  {
    // The type gets its implant data before an item of it is added, since the instance data of the
    // item is made from what the type is.
    ItemType* type = ItemTypeManager::getInstance()->addItemType(Name32(p_Name), 512u);
    Vantrel::ItemDataImplantDesc desc;
    desc.ImplantType = 1u;
    desc.NumberOfInjections = 3u;
    EXPECT_TRUE(type->createAdditionalData(Name32("ItemDataImplant"), &desc));
    return injectionsOf(p_Name);
  }
  // Finds the implant or adds one, marks it as equipped and returns its instance data, or null if
  // the item or data of this kind is missing. The pointer is borrowed from the item, so the tests
  // call this again after a load. An implant lost in the load would be added anew with fresh data,
  // and so shows up as a wrong count and not as null.
  Vantrel::ItemInstanceDataImplant* injectionsOf(const char* p_Name)
  {
    Ptr<ItemInstance> item = m_Inventory->getItem(Name32(p_Name));
    if (!item)
      item = m_Inventory->addItem(Name32(p_Name), 1u);
    if (!item)
      return nullptr;
    item->setEquipped(true);
    auto* data = dynamic_cast<Vantrel::ItemInstanceDataImplant*>(item->getAdditionalData().lock().get());
    return data;
  }
};

// The injections an implant has left go into the save with it and come back with the load;
// the item after it in the inventory reads on from where the implant's record ends.
TEST_F(ImplantSave, TheInjectionsLeftComeBackWithTheLoad)
{
  Vantrel::ItemInstanceDataImplant* implant = addImplant("item_injector_a");
  ASSERT_NE(implant, nullptr) << "the game registers the implant's instance data";
  implant->setRemainingInjections(2u);
  // The medkits are added after the implant so that their record follows its record. If the reader
  // consumed too much or too little for the implant, their quantity of 4 would not come back.
  m_Inventory->addItem(Name32("medkit"), 4u);
  const std::string path = save();
  EXPECT_EQ(u32At(read(path), 12u + 68u), 80u);

  implant->setRemainingInjections(0u);
  m_Inventory->removeItem(m_Inventory->getItem(Name32("medkit")));
  ASSERT_TRUE(m_World.module->loadGame(path.c_str()));
  Vantrel::ItemInstanceDataImplant* loaded = injectionsOf("item_injector_a");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->getRemainingInjections(), 2u);
  ASSERT_TRUE(m_Inventory->getItem(Name32("medkit")));
  EXPECT_EQ(m_Inventory->getItem(Name32("medkit"))->getQuantity(), 4u);
}

// The marks a player puts on items, favourite and equipped, come back with the load: the swaps
// of weapons and drone modules cycle through the favourites.
TEST_F(SaveRoundTrip, TheFavouriteAndEquippedMarksComeBackWithTheLoad)
{
  ItemTypeManager::getInstance()->addItemType(Name32("marked_blade"), 2u);
  ItemTypeManager::getInstance()->addItemType(Name32("worn_blade"), 2u);
  Ptr<ItemInstance> marked = m_Inventory->addItem(Name32("marked_blade"), 1u);
  Ptr<ItemInstance> worn = m_Inventory->addItem(Name32("worn_blade"), 1u);
  marked->setFavorite(true);
  worn->setEquipped(true);
  const std::string path = save();
  marked->setFavorite(false);
  worn->setEquipped(false);
  ASSERT_TRUE(m_World.module->loadGame(path.c_str()));
  // The items are looked up again after the load, so the checks see what the inventory now holds
  // and not the instances from before. One item has just the first mark and the other just the
  // second, so a swap of the two would be noticed.
  const Ptr<ItemInstance> loadedMarked = m_Inventory->getItem(Name32("marked_blade"));
  const Ptr<ItemInstance> loadedWorn = m_Inventory->getItem(Name32("worn_blade"));
  ASSERT_TRUE(loadedMarked && loadedWorn);
  EXPECT_TRUE(loadedMarked->isFavorite());
  EXPECT_FALSE(loadedMarked->isEquipped());
  EXPECT_TRUE(loadedWorn->isEquipped());
  EXPECT_FALSE(loadedWorn->isFavorite());
}

// A save of version 79 keeps five fields per item and no instance data: it still loads whole,
// its implant with fresh instance data, and its items after the implant as they were.
TEST_F(ImplantSave, AVersion79SaveOfTheSameInventoryLoads)
{
  Vantrel::ItemInstanceDataImplant* implant = addImplant("item_injector_a");
  ASSERT_NE(implant, nullptr);
  implant->setRemainingInjections(2u);
  m_Inventory->addItem(Name32("medkit"), 4u);
  const std::string current = save();
  const std::string older = m_Directory.path("version79.sav");
  VantrelSaveGameDesc desc;
  desc.initFromGameState();
  // The version is set after the capture and before the write, because the layout of the body
  // follows this word. The same game state thus gives a file in the older layout.
  desc.getHeader().bytes.version = 79u;
  ASSERT_TRUE(desc.writeToFile(older.c_str()));
  EXPECT_EQ(u32At(read(older), 12u + 68u), 79u);
  // Per item the newer file holds a length word more, and the implant its count besides.
  EXPECT_EQ(u32At(read(current), 8u), u32At(read(older), 8u) + 2u * 4u + 4u);

  // The running implant is set to 1 while the capture had 2, so the 0 expected after the load can
  // be neither the running value nor the captured one.
  implant->setRemainingInjections(1u);
  m_Inventory->removeItem(m_Inventory->getItem(Name32("medkit")));
  ASSERT_TRUE(m_World.module->loadGame(older.c_str()));
  Vantrel::ItemInstanceDataImplant* loaded = injectionsOf("item_injector_a");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->getRemainingInjections(), 0u);
  ASSERT_TRUE(m_Inventory->getItem(Name32("medkit")));
  EXPECT_EQ(m_Inventory->getItem(Name32("medkit"))->getQuantity(), 4u);
}

// The body of the current game, to be changed by a test and put back into a file.
Bytes currentBody(VantrelSaveGameDesc& p_Desc)
{
  // Returns the body uncompressed and without prefix or header. Its layout follows the version in
  // p_Desc, so a test that wants an older layout must set the version before calling this.
  MemoryWriteSerializer writer;
  p_Desc.serialize(writer);
  return writer.getData();
}

class TutorialHintsSaveBlock : public SaveRoundTrip
{
};

TEST_F(TutorialHintsSaveBlock, RestoredFromVersion67OnWithoutThePendingWord)
{
  namespace Hints = Vantrel::TutorialHints;
  // The words every version from 67 on stores, and the delay.
  const uint32_t stored[] = {1u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 14u};
  // Version 66 is the last one without this block and 67 the first with it. The 13 words in the
  // list match the thirteen signed integers that expectedBody adds above version 66, and the delay
  // is the float behind them.
  for (uint32_t version : {66u, 67u})
  {
    SCOPED_TRACE(version);
    // Each word gets 100 plus its index, so two words restored in the wrong order would be
    // noticed. The pending word and the delay are set after the loop, which would otherwise
    // overwrite them.
    for (uint32_t word = 0u; word < Hints::kWordCount; ++word)
      Hints::ms_State[word] = 100u + word;
    Hints::ms_State[Hints::pendingHints] = 0x11u;
    Hints::setHintDelay(1.5f);
    VantrelSaveGameDesc source;
    source.initFromGameState();
    source.getHeader().bytes.version = version;
    const std::string path = m_Directory.path("tutorial.sav");
    writeSaveFile(path, fileImage(headerOf(version), currentBody(source)));

    // The running game moves on before the load.
    Hints::ms_State.fill(7u);
    // The value differs from the saved 0x11 and from the fill value 7, so finding 0x20 after the
    // load proves that the running game's pending word was left alone.
    Hints::ms_State[Hints::pendingHints] = 0x20u;
    ASSERT_TRUE(m_World.module->loadGame(path.c_str()));
    EXPECT_EQ(Hints::ms_State[Hints::pendingHints], 0x20u);
    for (uint32_t word : stored)
      EXPECT_EQ(Hints::ms_State[word], version >= 67u ? 100u + word : 7u) << word;
    if (version >= 67u)
    {
      EXPECT_FLOAT_EQ(Hints::getHintDelay(), 1.5f);
    }
    else
    {
      EXPECT_EQ(Hints::ms_State[Hints::hintDelay], 7u);
    }
  }
  Hints::ms_State.fill(0u);
}

TEST_F(SaveRoundTrip, CorruptFilesLeaveTheGameUntouched)
{
  TesselEngineTest::AssertionRecorder assertions;
  m_Inventory->addItem(Name32("medkit"), 1u);
  VantrelSaveGameDesc source;
  source.initFromGameState();
  // The body's own checks, in a file of the last version without a checksum: a checked file
  // would be refused by its check before its body is read. The body follows its version.
  source.getHeader().bytes.version = VantrelSaveGameDesc::kFirstChecksummedVersion - 1u;
  Bytes body = currentBody(source);
  // The key-binding count follows the engine part, the player and three names.
  MemoryWriteSerializer prefix;
  // The parts in front of the binding count are written once more on their own to measure their
  // length, so the offset stays right when they grow. The qualified call runs the engine's part
  // alone, and the 12 bytes added below are three names of four bytes.
  source.SaveGameDesc::serialize(prefix);
  m_Player->serialize(prefix);
  const size_t keyBindingCount = prefix.getData().size() + 12u;
  Bytes header(76u);
  uint32_t headerSize = 0u;
  source.writeHeader(header.data(), headerSize);

  struct Case
  {
    const char* name;
    Bytes file;
    const char* assertion;
  };
  Bytes tooManyBindings = body;
  tooManyBindings[keyBindingCount] = 129u;
  Bytes hugeCount = body;
  // Sets the lowest and the highest byte, which gives 0xFF0000FF. Read as a signed number this is
  // negative and would pass a simple upper limit, so the check has to treat the count as unsigned.
  hugeCount[keyBindingCount] = 0xFFu;
  hugeCount[keyBindingCount + 3u] = 0xFFu;
  Bytes truncatedBody(body.begin(), body.end() - 5);
  Bytes longerBody = body;
  longerBody.push_back(0u);
  // Here the compressed data is shorter than the prefix says. In the truncated body above the
  // compression is intact and the fields run out instead, so the two cases fail at different
  // stages.
  Bytes cutFile = fileImage(header, body);
  cutFile.resize(cutFile.size() - 3u);
  Bytes newer = fileImage(headerOf(VantrelSaveGameDesc::kCurrentVersion + 1u), body);
  std::vector<Case> cases = {
      {"binding count 129", fileImage(header, tooManyBindings), "Size too big!"},
      {"binding count 0xFF0000FF", fileImage(header, hugeCount), "Size too big!"},
      {"body cut short", fileImage(header, truncatedBody), nullptr},
      {"body with trailing data", fileImage(header, longerBody), nullptr},
      {"file cut short", cutFile, nullptr},
      {"newer version", newer, nullptr},
  };
  // Set after the capture, so the values differ from those in the files. Any part of a refused
  // save that reached the game would change the health or the position.
  m_Stats->setHealth(0.6f);
  m_Player->setWorldPosition(glm::vec3(9.0f));
  for (const Case& testCase : cases)
  {
    std::string path = m_Directory.path("corrupt.sav");
    writeSaveFile(path, testCase.file);
    assertions.reports().clear();
    EXPECT_FALSE(m_World.module->loadGame(path.c_str())) << testCase.name;
    EXPECT_FLOAT_EQ(m_Stats->getHealth(), 0.6f) << testCase.name;
    EXPECT_EQ(m_Player->getWorldPosition(), glm::vec3(9.0f)) << testCase.name;
    EXPECT_EQ(m_Inventory->getItems().size(), 1u) << testCase.name;
    if (testCase.assertion != nullptr)
    {
      // Stops the test here if nothing was reported, since the next lines read the last report.
      // Cases without an expected message need nothing but the refusal.
      ASSERT_FALSE(assertions.reports().empty()) << testCase.name;
      EXPECT_EQ(assertions.last().message, testCase.assertion);
      EXPECT_NE(assertions.last().function.find("FixedArray"), std::string::npos);
    }
  }
  // The unchanged body loads.
  writeSaveFile(m_Directory.path("good.sav"), fileImage(header, body));
  // The counterpart to the cases above: the same header and body are accepted, so the refusals
  // come from the changes made to them.
  EXPECT_TRUE(m_World.module->loadGame(m_Directory.path("good.sav").c_str()));
}

TEST_F(SaveRoundTrip, FailedWriteKeepsThePreviousSave)
{
  std::string path = save();
  Bytes before = read(path);
  // The temporary file cannot be written whole: the disk fills after a few bytes.
  Tessel::Core::FileWriter::setSpaceLeft(16u);
  // The level is changed so that a save that did get through would give other bytes than the
  // earlier file.
  m_Stats->setCharacterLevel(40u);
  EXPECT_FALSE(m_World.module->saveGame(path.c_str()));
  Tessel::Core::FileWriter::clearSpaceLimit();
  EXPECT_EQ(read(path), before);
}
} // namespace

namespace
{
TEST(VTSaveGameBody, FirstPickupBitsFollowTheBodyWhenTheFileHasThem)
{
  struct Case
  {
    const char* name;
    Bytes tail;
    bool loads;
    uint32_t bits;
  };
  // The tail is optional but must be a whole word. With none the bits are 0, the bytes 60 04 00 00
  // read lowest first give 0x460, and two bytes make the load fail.
  const Case cases[] = {
    {"written before the bits were kept", {}, true, 0u},
    {"with the bits", {0x60u, 0x04u, 0x00u, 0x00u}, true, 0x460u},
    {"with a cut-off word", {0x60u, 0x04u}, false, 0u},
  };
  Vantrel::OnlineStatistics statistics;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Bytes body = version62Body();
    body.insert(body.end(), c.tail.begin(), c.tail.end());
    const Bytes file = fileImage(headerOf(62u), body);
    VantrelSaveGameDesc desc;
    // Starts from bits that are set, so the 0 expected without a tail shows that the load clears
    // them and does not just leave them out.
    desc.setFirstPickupSeenBits(0xffu);
    EXPECT_EQ(desc.readFromMemory(file.data(), file.size()), c.loads) << desc.getLoadError();
    if (c.loads)
    {
      EXPECT_EQ(desc.getFirstPickupSeenBits(), c.bits);
    }
  }
  // Loading a save of this version changes the shared word flags, so the defaults are put back for
  // later tests.
  Vantrel::PlayerMessages::resetWordUnlocks();
}

TEST_F(SaveRoundTrip, FirstPickupBitsAndTheSpawnTargetComeBackFromAFile)
{
  m_World.module->setFirstPickupSeenBits(32u | 1024u);
  m_World.module->setSpawnTargetName(Name32("spawn_gate"));
  const std::string path = save();
  m_World.module->setFirstPickupSeenBits(0u);
  m_World.module->setSpawnTargetName(Name32::Blank);
  ASSERT_TRUE(m_World.module->loadGame(path.c_str()));
  EXPECT_EQ(m_World.module->getFirstPickupSeenBits(), 32u | 1024u);
  EXPECT_EQ(m_World.module->getSpawnTargetName(), Name32("spawn_gate"));
}
} // namespace

namespace
{
class OnlineLetterSave : public SaveRoundTrip
{
};

// A save takes the words unlocked since the last one: they are no longer pending afterwards.
TEST_F(OnlineLetterSave, ASaveCommitsTheWordsUnlockedSinceTheLastSave)
{
  using Vantrel::PlayerMessages;
  // The word flags are shared between tests, so the test starts from the defaults and goes back to
  // them at its end.
  PlayerMessages::resetWordUnlocks();
  const Name32 quest(0x0bc67103u);
  const Name32 item(0xdc596fa4u);
  Quest* gate = QuestManager::getInstance()->add(quest);
  // The checklist item must exist and be done before the unlock below, which looks the quest up
  // and marks word 66 as unlocked and new.
  gate->addChecklistItem(item, true);
  PlayerMessages::unlockWordByQuest(66, quest, item);
  ASSERT_EQ(PlayerMessages::getWords()[66].isNew, 1u);
  save();
  EXPECT_EQ(PlayerMessages::getWords()[66].unlocked, 1u) << "the word stays unlocked";
  EXPECT_EQ(PlayerMessages::getWords()[66].isNew, 0u) << "and is pending no more";
  QuestManager::getInstance()->remove(quest);
  PlayerMessages::resetWordUnlocks();
}
} // namespace

namespace
{
// The quests' states travel with the save: a load puts them back.
TEST_F(OnlineLetterSave, QuestStatesComeBackWithTheSave)
{
  Quest* quest = QuestManager::getInstance()->add(Name32("test_saved_quest"));
  quest->addChecklistItem(Name32("test_item"), true);
  quest->setCustomVariable(Name32("test_value"), 12);
  quest->setQuestActive(false);
  const std::string path = save();
  // All three parts of the quest are turned to the opposite of what was saved. The checks after
  // the load use the same pointer, so the load has to restore the existing quest in place and not
  // put another one in its stead.
  quest->setDone(Name32("test_item"), false);
  quest->setCustomVariable(Name32("test_value"), 0);
  quest->setQuestActive(true);
  ASSERT_TRUE(m_World.module->loadGame(path.c_str()));
  EXPECT_TRUE(quest->isDone(Name32("test_item")));
  EXPECT_EQ(quest->getCustomVariable(Name32("test_value")), 12);
  EXPECT_FALSE(quest->isQuestActive());
  // The quest manager outlives the test, so the quest is taken out again.
  QuestManager::getInstance()->remove(Name32("test_saved_quest"));
}
} // namespace
