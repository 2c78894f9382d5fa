// The application side of the engine stand-in: the serializer's encodings and failure
// state, the save-file format, the cache of the save slots, the settings manager and the frame
// loop.

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreDataWrapper.h"
#include "TesselCoreGraphicsOptions.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSaveGameDesc.h"
#include "TesselCoreSerializer.h"
#include "TesselCoreSettingsManager.h"
#include "TesselCoreStopwatch.h"
#include "TesselCoreTimer.h"
#include "TesselCoreWin32InputDeviceHelper.h"
#include "renderer/support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;
using Bytes = std::vector<uint8_t>;

// The reader is fed the hand-written bytes and not the writer's output, so a mistake made alike in
// both directions still shows.
TEST(EngineSerializer, LittleEndianEncodings)
{
  MemoryWriteSerializer writer;
  Name32 name(0x11223344u);
  uint32_t u32 = 0xA1B2C3D4u;
  int32_t i32 = -2;
  uint16_t u16 = 0x0102u;
  uint8_t u8 = 0xFEu;
  bool flag = true;
  float f32 = 1.0f;
  // -0.0f compares equal to 0.0f, so the sign has to be checked apart from the value. In the bytes
  // it is the lone 0x80 that ends the second component.
  glm::vec3 vec(0.0f, -0.0f, 2.0f);
  // A list is written as a 32-bit count followed by its names, here 2, 1 and 0xFF in four bytes
  // each, twelve bytes in all.
  Name32List list = {Name32(1u), Name32(0xFFu)};
  writer.serialize(name);
  writer.serialize(u32);
  writer.serialize(i32);
  writer.serialize(u16);
  writer.serialize(u8);
  writer.serialize(flag);
  writer.serialize(f32);
  writer.serialize(vec);
  writer.serialize(list);
  // The fields follow each other without padding, low byte first: 4 + 4 + 4 + 2 + 1 + 1 + 4 + 12 +
  // 12 = 44 bytes. The -2 appears in two's complement as FE FF FF FF, and the bool takes one byte.
  const Bytes expected = {0x44, 0x33, 0x22, 0x11, 0xD4, 0xC3, 0xB2, 0xA1, 0xFE, 0xFF, 0xFF, 0xFF, 0x02, 0x01, 0xFE,
                          0x01, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00,
                          0x00, 0x40, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00};
  EXPECT_EQ(writer.getData(), expected);

  MemoryReadSerializer reader(expected.data(), expected.size());
  // The targets start with values other than the expected ones, so a read that does nothing cannot
  // pass. The calls below must keep the writer's order, since the bytes carry no field names or
  // types.
  Name32 name2;
  uint32_t u32b = 0u;
  int32_t i32b = 0;
  uint16_t u16b = 0u;
  uint8_t u8b = 0u;
  bool flagb = false;
  float f32b = 0.0f;
  glm::vec3 vecb(9.0f);
  Name32List listb;
  reader.serialize(name2);
  reader.serialize(u32b);
  reader.serialize(i32b);
  reader.serialize(u16b);
  reader.serialize(u8b);
  reader.serialize(flagb);
  reader.serialize(f32b);
  reader.serialize(vecb);
  reader.serialize(listb);
  EXPECT_FALSE(reader.hasFailed());
  EXPECT_EQ(reader.getBytesLeft(), 0u);
  EXPECT_EQ(name2, name);
  EXPECT_EQ(u32b, u32);
  EXPECT_EQ(i32b, i32);
  EXPECT_EQ(u16b, u16);
  EXPECT_EQ(u8b, u8);
  EXPECT_TRUE(flagb);
  EXPECT_EQ(f32b, f32);
  // EXPECT_EQ on the float would accept +0.0 as well; only the sign bit tells that the negative
  // zero survived.
  EXPECT_TRUE(std::signbit(vecb.y));
  EXPECT_EQ(listb, list);
}

// A failed read is final for its serializer: the value asked for keeps what it held, and later
// reads do nothing either, so a caller may check hasFailed() once at the end.
TEST(EngineSerializer, ReadingPastTheEndFailsAndLeavesValues)
{
  const Bytes data = {1, 2, 3};
  MemoryReadSerializer reader(data.data(), data.size());
  uint32_t value = 77u;
  reader.serializeU32(value);
  EXPECT_TRUE(reader.hasFailed());
  EXPECT_EQ(value, 77u);
  uint8_t byte = 5u;
  // One byte would fit into the three, and none of them is 5, so an unchanged 5 shows that nothing
  // is read after the failure.
  reader.serializeU8(byte);
  EXPECT_EQ(byte, 5u);
  EXPECT_EQ(reader.getFailure(), "Unexpected end of data");
}

TEST(EngineSerializer, CountsAreBoundedByTheDataLeft)
{
  // A list claiming 2^32 - 1 names in eight bytes is refused before anything grows.
  const Bytes data = {0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0};
  // The count takes four of the eight bytes, which leaves room for a single name. The list must
  // keep the one name it had.
  MemoryReadSerializer reader(data.data(), data.size());
  Name32List list = {Name32(5u)};
  reader.serializeName32List(list);
  EXPECT_TRUE(reader.hasFailed());
  EXPECT_EQ(list.size(), 1u);
  MemoryReadSerializer second(data.data(), data.size());
  // Nothing has been read here, so eight bytes are left: 2 * 4 = 8 fits exactly, 3 * 4 = 12 does
  // not.
  EXPECT_TRUE(second.isCountReadable(2u, 4u));
  EXPECT_FALSE(second.isCountReadable(3u, 4u));
}

// A save description with one value of its own and a four-byte header. It counts the reading
// passes, so that the tests can tell a dry run, which only checks the data, from the pass that
// really loads it.
class CountingDesc : public SaveGameDesc
{
public:
  void serialize(Serializer& p_Serializer) override
  {
    // The base part comes first in both directions. As one method both writes and reads, the order
    // of the calls here is the file's layout.
    SaveGameDesc::serialize(p_Serializer);
    p_Serializer.serializeU32(value);
    // Writing counts nothing. Both counters are ints, so the conditional expression yields the
    // member itself and the increment lands in the chosen one.
    if (p_Serializer.isReading())
      ++(p_Serializer.isDryRun() ? dryReads : reads);
  }
  // Must match the number of bytes that writeHeader and readHeader copy.
  uint32_t getHeaderSize() const override { return 4u; }
  uint32_t getFileHeaderID() const override { return 0xC0FFEEu; }
  bool writeHeader(uint8_t* p_Data, uint32_t& p_Size) override
  {
    p_Size = 4u;
    std::memcpy(p_Data, &header, 4u);
    return true;
  }
  // Needs at least four bytes at p_Data. The number is taken over whatever it is;
  // isVersionSupported judges it afterwards.
  bool readHeader(const uint8_t* p_Data, uint32_t p_Size) override
  {
    std::memcpy(&header, p_Data, 4u);
    return true;
  }
  // Only header 1 is accepted, so a test gets a well-formed file of an unsupported version by
  // setting the header to 2 before writing.
  bool isVersionSupported() const override { return header == 1u; }

  uint32_t header = 1u;
  uint32_t value = 0u;
  int dryReads = 0;
  int reads = 0;
};

TEST(EngineSaveGameDesc, FilesRoundTripCompressedAndPlain)
{
  Tessel::Renderer::Testing::TemporaryDirectory directory("engine-save");
  for (bool zipped : {true, false})
  {
    CountingDesc written;
    written.setUsingZipCompression(zipped);
    written.value = 4242u;
    written.setCurrentLevelName(Name32("level_01"));
    written.getLevels().push_back({Name32("level_01"), 3u});
    String path = directory.path(zipped ? "zipped.sav" : "plain.sav").c_str();
    ASSERT_TRUE(written.writeToFile(path));
    Bytes image;
    ASSERT_TRUE(written.buildFileImage(image, zipped));
    // The smallest accepted image is 12 + 4 = 16 bytes when zipped and 8 + 4 = 12 when plain.
    EXPECT_EQ(image.size() >= (zipped ? 12u : 8u) + 4u, true);
    // The id 0xC0FFEE is stored low byte first, so the image starts with 0xEE.
    EXPECT_EQ(image[0], 0xEEu);

    CountingDesc read;
    read.setUsingZipCompression(zipped);
    ASSERT_TRUE(read.readFromFile(path)) << read.getLoadError();
    EXPECT_EQ(read.value, 4242u);
    EXPECT_EQ(read.getLevels().size(), 1u);
    // Reading a file runs serialize twice, once dry and once for real. A count of 2 in either
    // would mean that data is loaded or checked again.
    EXPECT_EQ(read.dryReads, 1);
    EXPECT_EQ(read.reads, 1);
    EXPECT_EQ(read.getFileName(), path);
  }
}

// Each case spoils a valid image in one respect. The refusal has to come before the real pass and
// has to leave a message for the player or the log.
TEST(EngineSaveGameDesc, UnreadableFilesAreRefused)
{
  CountingDesc source;
  Bytes good;
  ASSERT_TRUE(source.buildFileImage(good, true));
  source.header = 2u;
  Bytes unsupported;
  ASSERT_TRUE(source.buildFileImage(unsupported, true));
  Bytes wrongId = good;
  // Flips all bits of the id's first byte, 0xEE to 0x11, and leaves the rest of the image valid.
  wrongId[0] ^= 0xFFu;
  Bytes hugeBody = good;
  // Bytes 8 to 11 hold the body size, low byte first. With 0xFF at the bottom and 0x7F at the top
  // it claims at least 0x7F0000FF bytes, over two billion, which the image cannot hold.
  hugeBody[8] = 0xFFu;
  hugeBody[11] = 0x7Fu;
  // The short case ends after 10 bytes, inside the leading fields; the trailing case is a whole
  // image with one byte too many, so extra data is refused as well as lacking data.
  const std::pair<const char*, Bytes> cases[] = {
      {"empty", Bytes()}, {"short", Bytes(good.begin(), good.begin() + 10)}, {"id", wrongId},
      {"version", unsupported}, {"body size", hugeBody}, {"trailing", [&] { Bytes b = good; b.push_back(0); return b; }()},
  };
  for (const auto& [name, bytes] : cases)
  {
    CountingDesc desc;
    desc.setUsingZipCompression(true);
    EXPECT_FALSE(desc.readFromMemory(bytes.data(), bytes.size())) << name;
    // A real pass would have changed the description, or the game behind it, before the damage was
    // noticed.
    EXPECT_EQ(desc.reads, 0) << name;
    EXPECT_FALSE(desc.getLoadError().empty()) << name;
  }
}

TEST(EngineSaveGameDesc, StoredDataIsReadIntoTheDescriptionOnly)
{
  CountingDesc source;
  source.value = 77u;
  Bytes image;
  ASSERT_TRUE(source.buildFileImage(image, false));
  CountingDesc read;
  DataWrapper<uint8_t> data;
  // The wrapper only borrows the vector's buffer. The image must therefore outlive it and must not
  // be resized while it is in use.
  data.data = image.data();
  data.size = static_cast<uint32_t>(image.size());
  // The vector frees this memory itself; with the release left on, the wrapper would free it a
  // second time.
  data.setReleaseDataOnDestruction(false);
  ASSERT_TRUE(read.initFromData(data)) << read.getLoadError();
  EXPECT_EQ(read.value, 77u);
  // Only the checking pass ran: nothing of the running game was changed by the read.
  EXPECT_EQ(read.dryReads, 1);
  EXPECT_EQ(read.reads, 0);
  // Only the stated size shrinks, the buffer stays. Ten bytes are less than the 12 that a plain
  // image needs at least.
  data.size = 10u;
  EXPECT_FALSE(read.initFromData(data));
  EXPECT_FALSE(ObjectDesc().initFromData(data));
}

// Makes the save cache work with CountingDesc. The static casts in the slot tests rely on each
// description of this module being one.
class SlotModule : public ApplicationModule
{
public:
  SlotModule() : ApplicationModule(Name32("slots")) {}
  Ptr<SaveGameDesc> createSaveGameDesc() override { return Ptr<SaveGameDesc>(new CountingDesc()); }
};

TEST(EngineSaveGameCache, SlotsFollowTheirFiles)
{
  Tessel::Renderer::Testing::TemporaryDirectory directory("engine-slots");
  const std::string saves = directory.path("saves");
  // The variable belongs to the whole process, so it is unset at the end; otherwise later tests
  // would look for their saves in a directory that is gone by then.
  setenv("VANTREL_SAVE_DIR", saves.c_str(), 1);
  SlotModule module;
  Ptr<SaveGameDesc> desc;
  EXPECT_FALSE(module.getSaveGameFromCacheViaSlotIndex(3u, desc));
  EXPECT_FALSE(desc);
  EXPECT_EQ(ApplicationModule::getSaveSlotPath(3u), String((saves + "/autosave3").c_str()));
  // Looking a slot up makes nothing.
  EXPECT_FALSE(std::filesystem::exists(saves));
  std::filesystem::create_directories(saves);

  // Writes straight to the slot's file and tells the module nothing, so the cache has to notice
  // the change from the file itself. A failing ASSERT_TRUE leaves only this lambda, not the test
  // around it.
  auto write = [](uint32_t p_Header, uint32_t p_Value) {
    CountingDesc save;
    save.header = p_Header;
    save.value = p_Value;
    ASSERT_TRUE(save.writeToFile(ApplicationModule::getSaveSlotPath(3u)));
  };
  write(1u, 5u);
  ASSERT_TRUE(module.getSaveGameFromCacheViaSlotIndex(3u, desc));
  EXPECT_EQ(static_cast<CountingDesc*>(desc.get())->header, 1u);
  EXPECT_FALSE(desc->getStoredData().empty());
  Ptr<SaveGameDesc> again;
  ASSERT_TRUE(module.getSaveGameFromCacheViaSlotIndex(3u, again));
  // An untouched file gives back the very same description, not an equal one read anew.
  EXPECT_EQ(again.get(), desc.get());

  // Saved over at once, with a file of the same size: the new header shows.
  write(2u, 6u);
  ASSERT_TRUE(module.getSaveGameFromCacheViaSlotIndex(3u, desc));
  EXPECT_EQ(static_cast<CountingDesc*>(desc.get())->header, 2u);

  // A file of another game is a corrupted slot, listed with nothing of the file kept; a deleted
  // one leaves the slot empty.
  std::ofstream(ApplicationModule::getSaveSlotPath(4u).c_str(), std::ios::binary) << std::string(64u, 'x');
  // A corrupted slot still counts as found, unlike an empty one: the call returns true, and the
  // empty stored data marks the damage.
  ASSERT_TRUE(module.getSaveGameFromCacheViaSlotIndex(4u, desc));
  EXPECT_TRUE(desc->getStoredData().empty());
  std::filesystem::remove(ApplicationModule::getSaveSlotPath(3u).c_str());
  EXPECT_FALSE(module.getSaveGameFromCacheViaSlotIndex(3u, desc));
  // kSaveSlotCount is the first index past the last slot; it must be refused like an empty slot.
  EXPECT_FALSE(module.getSaveGameFromCacheViaSlotIndex(ApplicationModule::kSaveSlotCount, desc));
  unsetenv("VANTREL_SAVE_DIR");
}

// Counts how often it is called. The handler is bound to the object's address, so the object must
// stay in place until it is disconnected.
struct EventCounter
{
  bool onEvent(EventArgs&)
  {
    ++calls;
    return false;
  }
  int calls = 0;
};

// The menu's slot list listens for the save list's changes: a written save changes it, a
// refused write does not.
TEST(EngineSaveGameCache, AWrittenSaveTellsTheListeners)
{
  Tessel::Renderer::Testing::TemporaryDirectory directory("engine-save-list");
  const std::string saves = directory.path("saves");
  setenv("VANTREL_SAVE_DIR", saves.c_str(), 1);
  SlotModule module;
  EventCounter changes;
  Object::Connect(ApplicationModule::EventSaveGameListChanged, EventHandler::bind<&EventCounter::onEvent>(&changes), 0u,
                  false, false, nullptr);
  EXPECT_TRUE(module.saveGame(ApplicationModule::getSaveSlotPath(2u)));
  EXPECT_EQ(changes.calls, 1);
  Ptr<SaveGameDesc> desc;
  EXPECT_TRUE(module.getSaveGameFromCacheViaSlotIndex(2u, desc));
  // A folder where the file should be refuses the write.
  std::filesystem::create_directories(ApplicationModule::getSaveSlotPath(5u).c_str());
  // The path is taken by a folder, so the file cannot be opened for writing. The count below stays
  // at 1, which shows that the event follows a successful write and not the mere attempt.
  EXPECT_FALSE(module.saveGame(ApplicationModule::getSaveSlotPath(5u)));
  EXPECT_EQ(changes.calls, 1);
  // The handler is built anew from the same method and object, which is enough to find the
  // connection. Without this step a later save would call into a counter that no longer exists.
  Object::Disconnect(ApplicationModule::EventSaveGameListChanged, EventHandler::bind<&EventCounter::onEvent>(&changes));
  unsetenv("VANTREL_SAVE_DIR");
}

// An object with a single float property, through which the settings manager reads and writes it.
// The settings tests compare the manager's view with the volume held here.
class SettingsOwner : public Object
{
public:
  void setVolume(float p_Value) { volume = p_Value; ++sets; }
  float getVolume() const { return volume; }
  void addPropertiesToList(PropertyList& p_List) const override
  {
    // Static because the list receives only a pointer to the property, which has to stay valid
    // after the call. It holds the two member functions but no object, so the owners can share it.
    static GenericProperty<SettingsOwner, float> s_Volume(Name32("Volume"), &SettingsOwner::setVolume,
                                                          &SettingsOwner::getVolume);
    p_List.push_back(PropertyEntry{&s_Volume, 0u});
  }
  float volume = 1.0f;
  int sets = 0;
};

TEST(EngineSettingsManager, RegistersAndAppliesThroughTheProperty)
{
  SettingsManager manager;
  SettingsOwner owner;
  // The owner names no manager, yet the setting turns up in the one made above. The manager must
  // therefore exist before the first registration.
  owner.registerSetting(Name32("Volume"), "volume", "the volume", true, false, false);
  // Refused because the object has no property of that name; the next call is refused because the
  // alias is already taken. Neither leaves an entry, so one setting remains.
  EXPECT_FALSE(manager.registerSetting(&owner, Name32("Missing"), "missing", "", false, false, false));
  EXPECT_FALSE(manager.registerSetting(&owner, Name32("Volume"), "volume", "", false, false, false));
  ASSERT_EQ(manager.getSettings().size(), 1u);
  // Comment lines are skipped and the blanks round the name and the value are cut off. Loading
  // does not make the manager dirty, only setValue does.
  manager.loadText("# comment\n  volume =  0.25 \n", false);
  EXPECT_FLOAT_EQ(owner.volume, 0.25f);
  // The text is no number, so the setting keeps the 0.25 from the load before.
  manager.loadText("volume = loud\n", true);
  EXPECT_FLOAT_EQ(owner.volume, 0.25f);
  EXPECT_FALSE(manager.isDirty());
  EXPECT_TRUE(manager.setValue(Name32("volume"), "0.5"));
  EXPECT_TRUE(manager.isDirty());
  EXPECT_FALSE(manager.setValue(Name32("volume"), "x"));
  EXPECT_EQ(manager.getValue(Name32("volume")), "0.5");
}

TEST(EngineSettingsManager, PendingValuesWaitForApplyAllAndDefaultsComeBack)
{
  Tessel::Renderer::Testing::TemporaryDirectory directory("engine-settings-pending");
  SettingsManager manager;
  SettingsOwner owner;
  // Two owners of the same property under two aliases: each setting must reach only its own
  // object.
  SettingsOwner later;
  owner.registerSetting(Name32("Volume"), "volume", "the volume", true, false, false);
  later.registerSetting(Name32("Volume"), "later_volume", "applied later", true, true, false);
  Setting* volume = manager.getSettingByAlias(Name32("volume"));
  Setting* laterVolume = manager.getSettingByAlias(Name32("later_volume"));
  ASSERT_NE(volume, nullptr);
  ASSERT_NE(laterVolume, nullptr);
  EXPECT_EQ(volume->getFlags(), Setting::kFlagPlayer);
  // The flags mirror the booleans of the registration: both settings were given true for the
  // player, only this one true for applying later.
  EXPECT_EQ(laterVolume->getFlags(), Setting::kFlagPlayer | Setting::kFlagApplyLater);
  EXPECT_TRUE(laterVolume->isAppliedLater());
  // The default is what the property held at registration, 1.0f, kept as text.
  EXPECT_EQ(volume->getDefaultValue(), "1");

  // Written without applying: read back as written, the object keeps its value.
  const uint32_t hash = manager.calculateSettingsHash();
  // The second argument says whether to apply at once. With false the text waits in the setting:
  // get() returns it while the object still holds 1.
  EXPECT_TRUE(volume->set("0.25", false));
  EXPECT_EQ(volume->get(), "0.25");
  EXPECT_FLOAT_EQ(owner.volume, 1.0f);
  EXPECT_NE(manager.calculateSettingsHash(), hash);
  // A value that cannot be read is refused even when it would only wait, and the waiting 0.25
  // stays.
  EXPECT_FALSE(volume->set("loud", false));
  EXPECT_EQ(volume->get(), "0.25");
  EXPECT_TRUE(manager.applyAll());
  EXPECT_FLOAT_EQ(owner.volume, 0.25f);
  EXPECT_FALSE(volume->hasPendingValue());

  // Defaults: applied, unless the setting is applied later.
  EXPECT_TRUE(laterVolume->set("0.5", true));
  EXPECT_TRUE(volume->resetToDefault());
  EXPECT_TRUE(laterVolume->resetToDefault());
  EXPECT_FLOAT_EQ(owner.volume, 1.0f);
  EXPECT_FLOAT_EQ(later.volume, 0.5f);
  EXPECT_EQ(laterVolume->get(), "1");
  // Drops the waiting values and takes the objects' own again. The reset left "1" waiting while
  // the object held 0.5, so 0.5 comes back.
  manager.syncFromCurrentState();
  EXPECT_EQ(laterVolume->get(), "0.5");

  // The settings file: a bare name lands in the player's directory, pending values included.
  Application::setUserDirectory(directory.path().string().c_str());
  volume->set("0.75", false);
  EXPECT_TRUE(manager.writeSettingsToFile("settings.ini", true, true));
  // The user directory is shared by the whole process, so it is set back before the temporary one
  // disappears.
  Application::setUserDirectory(".");
  std::ifstream written(directory.path() / "settings.ini");
  // The parentheses round the first iterator keep the line from being parsed as the declaration of
  // a function.
  const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
  // The lines stand in the order of registration. The 0.75 was still waiting when the file was
  // written, the 0.5 is the applied value.
  EXPECT_EQ(text, "volume = 0.75\nlater_volume = 0.5\n");
  volume->set("0.5", true);
  EXPECT_FALSE(manager.writeSettingsToFile((directory.path() / "missing" / "settings.ini").string().c_str(), true, true));
}

TEST(EngineSettingsManager, BadLinesAreReportedBrieflyAndOversizedFilesRefusedUntouched)
{
  SettingsManager manager;
  SettingsOwner owner;
  owner.registerSetting(Name32("Volume"), "volume", "the volume", true, false, false);
  std::vector<std::string> reports;
  // setListener returns the listener it replaces, which is put back at the end. The lambda refers
  // to the local reports, so it must not stay installed after the test.
  auto previous = LogManager::getDefaultLog()->setListener([&reports](const LogEntry& p_Entry) {
    if (p_Entry.level >= 2)
      reports.push_back(p_Entry.text.c_str());
  });
  // Many unknown keys load in linear time, each kept once with its last value.
  std::string text;
  // Each name comes up twice, the second time with a number 50000 higher: unknown49999 is first
  // 49999, then 99999. It stays last in the list, since a repeated name keeps its place.
  for (int i = 0; i < 100000; ++i)
    text += "unknown" + std::to_string(i % 50000) + " = " + std::to_string(i) + "\n";
  // Fifteen bad lines, control and high bytes among them: ten reports, then a count.
  for (int i = 0; i < 15; ++i)
    text += "bad\x01\xff line\n";
  // Stands after the bad lines, to show that they do not stop the loading.
  text += "volume = 0.75\n";
  manager.loadText(String(text.c_str(), text.size()), false);
  EXPECT_EQ(manager.getUnknownEntries().size(), 50000u);
  EXPECT_EQ(manager.getUnknownEntries().back().second, "99999");
  EXPECT_FLOAT_EQ(owner.volume, 0.75f);
  // Fifteen bad lines give ten reports and one summary for the other 15 - 10 = 5. The unknown
  // names are not reported at this level.
  ASSERT_EQ(reports.size(), 11u);
  // Bytes that cannot be printed are written out as \x01 and \xFF, so a damaged file cannot put
  // raw control characters into the log.
  EXPECT_NE(reports[0].find("has no '=': bad\\x01\\xFF line"), std::string::npos) << reports[0];
  EXPECT_NE(reports[10].find("... and 5 more"), std::string::npos) << reports[10];

  // A file past the size limit is refused in one line and never written over.
  Tessel::Renderer::Testing::TemporaryDirectory directory("engine-settings");
  const std::filesystem::path large = directory.path() / "usersettings.ini";
  // The first line is valid and would set 0.1, so an unchanged 0.75 proves that nothing at all was
  // taken from the file. Its 13 characters put the file just over the limit.
  const std::string content = "volume = 0.1\n" + std::string(SettingsManager::kMaxFileSize, '#');
  // The unnamed stream is closed at the end of the statement, so the whole content is on disk
  // before loadFile looks at it.
  std::ofstream(large, std::ios::binary) << content;
  reports.clear();
  EXPECT_FALSE(manager.loadFile(large.string().c_str(), true));
  EXPECT_FLOAT_EQ(owner.volume, 0.75f);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("is refused: it is larger than 1048576 bytes"), std::string::npos) << reports[0];
  // Gives the manager a change worth saving, so the refusal below comes from the file and not from
  // having nothing to write.
  EXPECT_TRUE(manager.setValue(Name32("volume"), "0.5"));
  EXPECT_FALSE(manager.saveUserFile(large.string().c_str()));
  std::ifstream reread(large, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(reread), {}), content);
  LogManager::getDefaultLog()->setListener(previous);
}

// Counts the calls that the application makes. The counters are static and thus shared by all
// instances, and other tests run this module too, so a test that reads them sets them to 0 first.
class CountingModule : public ApplicationModule
{
public:
  CountingModule() : ApplicationModule(Name32("counting")) {}
  void tick(float) override { ++ticks; }
  void frameEnded() override { ++frames; }
  void deinitModule() override { ++deinits; }
  static inline int ticks = 0;
  static inline int frames = 0;
  static inline int deinits = 0;
};

TEST(EngineApplication, FrameLoopStopsAtTheFrameLimit)
{
  Tessel::Renderer::Testing::TemporaryDirectory directory("engine-app");
  // The counts are the module's own, kept past it (the application deletes it).
  CountingModule::ticks = 0;
  CountingModule::frames = 0;
  CountingModule::deinits = 0;
  auto* application = new Application();
  application->setApplicationModule(new CountingModule());
  application->initPreRenderWindow({"--headless", "--frames", "4"});
  EXPECT_TRUE(application->isHeadless());
  EXPECT_EQ(application->getFrameLimit(), 4u);
  // Needed in headless mode too, where it opens no window.
  application->initRenderSystem(0u, 0u, 0u);
  EXPECT_FALSE(application->hasWindow());
  // The frames move the engine's clocks on, each at its own speed; a stopped one stays.
  ClockManager* clocks = ClockManager::getInstance();
  Clock* engineTime = clocks->getClock(Name32("EngineTime"));
  ASSERT_NE(engineTime, nullptr);
  Clock* halfSpeed = clocks->createClock(Name32("engine-app-half-speed"));
  halfSpeed->setParentClock(clocks->getClock(Name32("DefaultClock")));
  halfSpeed->setSpeedMultiplier(0.5f);
  Clock* stopped = clocks->createClock(Name32("engine-app-stopped"));
  stopped->stop();
  // The clocks live in a shared manager and may already have run in earlier tests, so only the
  // difference over the run is compared.
  const double engineBefore = engineTime->getTime();
  const double halfBefore = halfSpeed->getTime();
  // The named stop watches count the frames' game time, a quest's at the quests' speed.
  StopWatchManager& watches = *StopWatchManager::getInstance();
  watches.startStopWatch(Name32("engine-app-watch"));
  watches.startQuestStopWatch(Name32("engine-app-quest-watch"));
  // A global factor, set back to 1 right after the run so that it does not slow the quest watches
  // of later tests.
  QuestStopWatchManager::ms_SpeedModifier = 0.75f;
  application->run();
  QuestStopWatchManager::ms_SpeedModifier = 1.0f;
  // Four frames of 1/60 second are about 0.0667 s; the quest watch gets 0.75 of that, 0.05 s.
  EXPECT_NEAR(watches.getElapsedTimeInSeconds(Name32("engine-app-watch")), 4.0f / 60.0f, 1e-5f);
  EXPECT_NEAR(watches.getElapsedTimeInSeconds(Name32("engine-app-quest-watch")), 0.75f * 4.0f / 60.0f, 1e-5f);
  watches.stopAllStopWatches();
  EXPECT_FALSE(watches.isRunning(Name32("engine-app-quest-watch")));
  EXPECT_EQ(watches.getElapsedTimeInSeconds(Name32("engine-app-quest-watch")), 0.0f);
  EXPECT_EQ(application->getFrameCount(), 4u);
  EXPECT_NEAR(engineTime->getTime() - engineBefore, 4.0 / 60.0, 1e-5);
  // Half the speed of its parent clock gives 4/60 * 0.5 = 2/60 s.
  EXPECT_NEAR(halfSpeed->getTime() - halfBefore, 2.0 / 60.0, 1e-5);
  EXPECT_EQ(stopped->getTime(), 0.0);
  EXPECT_EQ(CountingModule::ticks, 4);
  EXPECT_EQ(CountingModule::frames, 4);
  // Shutdown ends the module and lets go of it while the application still exists; deleting the
  // application afterwards then clears the instance.
  application->shutdown();
  EXPECT_EQ(CountingModule::deinits, 1);
  EXPECT_EQ(application->getApplicationModule(), nullptr);
  delete application;
  EXPECT_FALSE(Application::hasInstance());
}
} // namespace

namespace
{
// A controller the platform unplugs is announced to every listener at the next frame, once, with
// the controller; plugging one in, or a controller that was never plugged in, announces nothing.
TEST(EngineApplication, AnUnpluggedControllerIsAnnouncedOnceAtTheNextFrame)
{
  struct Listener
  {
    bool onDisconnected(EventArgs& p_Args)
    {
      const auto* controller = dynamic_cast<const IntEventArgs*>(&p_Args);
      // Arguments of another type are recorded as -1, so a wrong event shows up in the list and is
      // not lost.
      heard.push_back(controller != nullptr ? controller->getValue() : -1);
      return false;
    }
    std::vector<int32_t> heard;
  } listener;
  // The helper's state is static. The reset here and the one at the end keep this test and the
  // others from seeing each other's controllers.
  Win32InputDeviceHelper::reset();
  auto* application = new Application();
  application->setApplicationModule(new CountingModule());
  application->initPreRenderWindow({"--headless"});
  application->initRenderSystem(0u, 0u, 0u);
  const EventHandler handler = EventHandler::bind<&Listener::onDisconnected>(&listener);
  Object::Connect(Application::EventControllerDisconnected, handler, 0u, false, false, nullptr);
  Win32InputDeviceHelper::setPlatformConnected(2u, true);
  // Controller 1 was never plugged in, so this report changes nothing and the next frame must stay
  // silent.
  Win32InputDeviceHelper::setPlatformConnected(1u, false);
  application->runFrame(0.1f);
  EXPECT_TRUE(listener.heard.empty());
  Win32InputDeviceHelper::setPlatformConnected(2u, false);
  EXPECT_TRUE(listener.heard.empty()) << "announced by the frame, not by the platform's report";
  application->runFrame(0.1f);
  // The second frame would repeat the announcement if the first had not used it up. The expected
  // list has exactly one entry, the 2.
  application->runFrame(0.1f);
  EXPECT_EQ(listener.heard, std::vector<int32_t>{2});
  Object::Disconnect(Application::EventControllerDisconnected, handler);
  application->shutdown();
  delete application;
  Win32InputDeviceHelper::reset();
}

// The play time that save headers and the online statistics read runs with the frames played
// in a level, and not while no level is loaded.
TEST(EngineApplication, FramesInALevelCountAsTimePlayed)
{
  auto* application = new Application();
  application->setApplicationModule(new CountingModule());
  application->initPreRenderWindow({"--headless"});
  application->initRenderSystem(0u, 0u, 0u);
  ApplicationModule* module = application->getApplicationModule();
  // Starts from 10 and not from 0, so that frames which replace the time and do not add to it
  // would show.
  module->setTimePlayed(10.0);
  LevelManager* levels = LevelManager::getInstance();
  levels->setMainLevel(Ptr<Level>());
  application->runFrame(0.5f);
  EXPECT_DOUBLE_EQ(module->getTimePlayed(), 10.0) << "no level, no play";
  levels->setMainLevel(Ptr<Level>(new Level(Name32("time_played_field"))));
  application->runFrame(0.5f);
  application->runFrame(0.25f);
  // Only the two frames with a level count: 10 + 0.5 + 0.25. These fractions are exact in binary,
  // so the sum can be compared this strictly.
  EXPECT_DOUBLE_EQ(module->getTimePlayed(), 10.75);
  levels->setMainLevel(Ptr<Level>());
  application->shutdown();
  delete application;
}
} // namespace

namespace
{
// A game that moves a character in its own tick, before the level's actors walk.
class NudgingModule : public ApplicationModule
{
public:
  NudgingModule() : ApplicationModule(Name32("nudging")) {}
  void tick(float) override
  {
    // The pointer is null until a test sets it, and the module does not own the character. The
    // test must clear it before the character goes away.
    if (character != nullptr)
      character->move(nudge, 0);
  }
  static inline CharacterControllerComponent* character = nullptr;
  static inline glm::vec3 nudge{0.0f};
};

// Each frame ends with the characters' moves of the frame as their velocity, once: the game's
// move and the walk add up, a character that stands has none, and the next frame starts anew.
TEST(EngineApplication, EachFrameEndsWithTheCharactersMovesAsTheirVelocity)
{
  auto* application = new Application();
  application->setApplicationModule(new NudgingModule());
  application->initPreRenderWindow({"--headless"});
  application->initRenderSystem(0u, 0u, 0u);
  LevelManager* levels = LevelManager::getInstance();
  levels->setMainLevel(Ptr<Level>(new Level(Name32("velocity_field"))));
  Ptr<GameObject> walker(new GameObject(Name32("walker")));
  walker->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
  walker->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
  walker->addComponent(Ptr<GameObjectComponent>(new CharacterControllerComponent()));
  levels->getMainLevel()->addObject(walker);
  // The walk is steered through one component and the velocity is read from the other, so the test
  // covers how the two work together on one object.
  auto* actor = walker->findComponent<ActorControllerComponent>();
  NudgingModule::character = walker->findComponent<CharacterControllerComponent>();
  struct Case
  {
    const char* label;
    float walkSpeed;
    glm::vec3 nudge;
  } cases[] = {
      {"walking", 300.0f, glm::vec3(0.0f)},
      {"moved by the game", 0.0f, glm::vec3(0.0f, 0.0f, 6.0f)},
      {"walking and moved by the game", 300.0f, glm::vec3(0.0f, 3.0f, 0.0f)},
      {"standing", 0.0f, glm::vec3(0.0f)},
  };
  const float seconds = 0.05f;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    actor->setMoveDirection(glm::vec3(1.0f, 0.0f, 0.0f), c.walkSpeed, 2);
    NudgingModule::nudge = c.nudge;
    // The second frame repeats the same moves. If the moves of the first were still counted, the
    // velocity would come out twice as large.
    for (int frame = 0; frame < 2; ++frame)
    {
      const glm::vec3 before = walker->getWorldPosition();
      application->runFrame(seconds);
      const glm::vec3 moved = walker->getWorldPosition() - before;
      const glm::vec3 velocity = NudgingModule::character->getCurrentVelocity();
      // The velocity is the way covered divided by the frame's time: a nudge of 6 units in 0.05 s
      // makes 6 / 0.05 = 120 per second. The division also magnifies rounding twentyfold, hence
      // the wide tolerance.
      EXPECT_NEAR(glm::length(velocity - moved / seconds), 0.0f, 1e-2f) << "frame " << frame;
      // The velocity must be exactly zero when neither the walk nor the game moves the character,
      // and only then. The standing case comes last, so a velocity left over from the moving ones
      // would be caught.
      EXPECT_EQ(velocity == glm::vec3(0.0f), c.walkSpeed == 0.0f && c.nudge == glm::vec3(0.0f)) << "frame " << frame;
    }
  }
  // Cleared before the level is taken away, so that no later tick moves a character that is gone.
  NudgingModule::character = nullptr;
  levels->setMainLevel(Ptr<Level>());
  application->shutdown();
  delete application;
}
} // namespace

namespace
{
// A frame that takes long (a crowded level's) while the player asks twice to quit.
class LongFrameModule : public ApplicationModule
{
public:
  LongFrameModule() : ApplicationModule(Name32("long-frame")) {}
  void tick(float) override
  {
    // raise returns only after the signal has been handled on this thread, so both requests arrive
    // within the first frame, before the loop can look at the first one.
    std::raise(SIGTERM);
    std::raise(SIGTERM);
    // Reached only if the second signal did not end the process. The wait is bounded, so a failing
    // test ends after a few seconds and does not hang.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < end)
    {
    }
  }
};

// The first quit signal ends the loop after its frame; a second one does not wait for that frame.
TEST(ReliabilityFrameLoop, ASecondQuitSignalDuringALongFrameEndsTheProcess)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The process must die by the signal itself. If the loop ended normally, _Exit(0) would give an
  // ordinary exit code and the expectation would fail; the limit of two frames makes sure that
  // this point is reached.
  EXPECT_EXIT(
      {
        Tessel::Renderer::Testing::TemporaryDirectory directory("engine-long-frame");
        auto* application = new Application();
        application->setApplicationModule(new LongFrameModule());
        application->initPreRenderWindow({"--headless", "--frames", "2"});
        application->initRenderSystem(0u, 0u, 0u);
        application->run();
        std::_Exit(0);
      },
      ::testing::KilledBySignal(SIGTERM), "");
}

// The engine recommends a detail level from the processors and the memory it finds; "Auto"
// then stands for that level.
TEST(EngineApplication, TheAutomaticSettingFollowsTheMachineAndAutoTakesIt)
{
  // Computed in 64 bits, since the larger memory sizes below do not fit into 32.
  constexpr uint64_t kGiB = 1024ull * 1024ull * 1024ull;
  // The weaker of the two decides: 2 processors with 16 GiB reach only level 2, and one processor
  // stays at 1 even with 64 GiB. Zero for both still gives the lowest level, 1, and not 0.
  const struct
  {
    uint32_t processors;
    uint64_t memory;
    uint32_t level;
  } cases[] = {{16u, 32u * kGiB, 4u}, {8u, 8u * kGiB, 3u}, {4u, 8u * kGiB, 3u}, {4u, 4u * kGiB, 2u},
               {2u, 16u * kGiB, 2u}, {1u, 64u * kGiB, 1u}, {0u, 0u, 1u}};
  for (const auto& c : cases)
    EXPECT_EQ(Application::chooseAutoSetting(c.processors, c.memory), c.level) << c.processors << " " << c.memory;

  const uint32_t kept = Application::ms_AutoSetting;
  Application::runAutoSetting();
  // The machine that runs the test is not known, so only the range from 1 to 4 can be checked.
  EXPECT_GE(Application::getAutoSetting(), 1u);
  EXPECT_LE(Application::getAutoSetting(), 4u);
  Application application;
  GraphicsOptions options(application);
  // 0 stands for a level not chosen yet. The levels count from 1 and the qualities from 0, so
  // level 1 gives quality 0 and level 4 gives quality 3.
  for (const uint32_t chosen : {0u, 1u, 4u})
  {
    Application::ms_AutoSetting = chosen;
    options.setGeneralDetailLevel(GraphicsOptions::DetailAuto);
    // Quality levels run from 0 (Low) to 3 (VeryHigh); before the choice Auto means High.
    EXPECT_EQ(options.getTextureQualityLevel(), chosen == 0u ? 2u : chosen - 1u) << chosen;
  }
  // The level is static, so the value from before the test is put back for the tests that follow.
  Application::ms_AutoSetting = kept;
}
} // namespace
