// A damaged save is never listed as a good one nor loaded: the slot list makes the whole check
// the load makes, so a truncated, doubled or size-damaged file, or one with a single flipped
// bit, shows as a corrupted slot (its header's save second all ones) and the load refuses it.
// Saves of the versions before the checksum still list and load.

#include "TesselCoreSaveGameDesc.h"
#include "VTSaveGameDesc.h"
#include "VTTestWorld.h"
#include "renderer/support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace
{
using namespace VantrelTest;
using Tessel::Core::ApplicationModule;
using Tessel::Core::SaveGameDesc;
using Vantrel::VantrelSaveGameDesc;

class ReliabilityRound5Saves : public ::testing::Test
{
protected:
  void SetUp() override { ::setenv("VANTREL_SAVE_DIR", m_Directory.path().c_str(), 1); }
  void TearDown() override { ::unsetenv("VANTREL_SAVE_DIR"); }

  static std::string readFile(const std::string& p_Path)
  {
    std::ifstream file(p_Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }
  static void writeFile(const std::string& p_Path, const std::string& p_Bytes)
  {
    std::ofstream(p_Path, std::ios::binary | std::ios::trunc).write(p_Bytes.data(), std::streamsize(p_Bytes.size()));
  }
  // The slot as the menu's list finds it: nothing, a save, or a corrupted slot.
  static const char* listed(TestWorld& p_World, uint32_t p_Slot)
  {
    // As a fresh start lists it: the damaged files here are written within one tick of the
    // file system's clock, which the cache tells files apart by.
    p_World.module->clearSaveGameCache();
    Tessel::Core::Ptr<SaveGameDesc> cached;
    if (!p_World.module->getSaveGameFromCacheViaSlotIndex(p_Slot, cached))
      return "nothing";
    const auto* save = dynamic_cast<const VantrelSaveGameDesc*>(cached.get());
    if (save == nullptr)
      return "nothing";
    if (!save->isVersionSupported())
      return "of a version the game does not load";
    return save->getHeader().bytes.seconds == 0xFFFFFFFFu ? "corrupted" : "a save";
  }

  Tessel::Renderer::Testing::TemporaryDirectory m_Directory{"vantrel-saves-integrity"};
};

TEST_F(ReliabilityRound5Saves, TheListAWrongSizedSaveIsListedCorruptedAndNotLoaded)
{
  TestWorld world;
  Ptr<GameObject> player = world.makePlayer();
  const std::string slot = ApplicationModule::getSaveSlotPath(0u).c_str();
  player->setWorldPosition(glm::vec3(1.0f, 2.0f, 3.0f));
  ASSERT_TRUE(world.module->ApplicationModule::saveGame(slot.c_str()));
  const std::string whole = readFile(slot);
  ASSERT_STREQ(listed(world, 0u), "a save");

  struct Case
  {
    std::string label;
    std::function<std::string(const std::string&)> damage;
  };
  std::vector<Case> cases;
  for (size_t tenth = 1u; tenth <= 9u; ++tenth)
    cases.push_back({"cut to " + std::to_string(tenth * 10u) + " %",
                     [tenth](const std::string& p_Whole) { return p_Whole.substr(0u, p_Whole.size() * tenth / 10u); }});
  cases.push_back({"doubled", [](const std::string& p_Whole) { return p_Whole + p_Whole; }});
  // The prefix's stored and body sizes, each with a bit flipped.
  for (const size_t at : {4u, 5u, 8u, 9u})
    cases.push_back({"size byte " + std::to_string(at) + " flipped", [at](const std::string& p_Whole) {
                       std::string bytes = p_Whole;
                       bytes[at] = char(bytes[at] ^ 1);
                       return bytes;
                     }});
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    writeFile(slot, c.damage(whole));
    EXPECT_STREQ(listed(world, 0u), "corrupted");
    player->setWorldPosition(glm::vec3(7.0f, 8.0f, 9.0f));
    EXPECT_FALSE(world.module->loadGame(slot.c_str()));
    EXPECT_EQ(player->getWorldPosition(), glm::vec3(7.0f, 8.0f, 9.0f));
  }
  // Put back whole, the slot is a save again.
  writeFile(slot, whole);
  EXPECT_STREQ(listed(world, 0u), "a save");
  ASSERT_TRUE(world.module->loadGame(slot.c_str()));
  EXPECT_EQ(player->getWorldPosition(), glm::vec3(1.0f, 2.0f, 3.0f));
}

TEST_F(ReliabilityRound5Saves, TheChecksumEveryFlippedBitIsFoundAndOlderVersionsStillLoad)
{
  TestWorld world;
  Ptr<GameObject> player = world.makePlayer();
  const std::string slot = ApplicationModule::getSaveSlotPath(1u).c_str();
  player->setWorldPosition(glm::vec3(1.0f, 2.0f, 3.0f));
  ASSERT_TRUE(world.module->ApplicationModule::saveGame(slot.c_str()));
  const std::string whole = readFile(slot);
  // One bit of every byte of the prefix and the header, then of bytes spread over the body and
  // the check itself, a different bit from byte to byte.
  const size_t step = std::max<size_t>(1u, whole.size() / 200u);
  for (size_t at = 4u; at < whole.size(); at += at < 12u + 76u ? 1u : step)
  {
    SCOPED_TRACE(at);
    std::string bytes = whole;
    bytes[at] = char(bytes[at] ^ (1 << (at % 8u)));
    writeFile(slot, bytes);
    // A flip in the header's version makes it one the menu refuses by its version instead.
    ASSERT_STRNE(listed(world, 1u), "a save");
    ASSERT_FALSE(world.module->loadGame(slot.c_str()));
  }
  // The last byte, the check's.
  std::string bytes = whole;
  bytes.back() = char(bytes.back() ^ 0x80);
  writeFile(slot, bytes);
  EXPECT_STREQ(listed(world, 1u), "corrupted");

  // A save of the version before the checksum: the same header and body, no check after them.
  VantrelSaveGameDesc older;
  older.setFileName(slot.c_str());
  ASSERT_TRUE(older.readFromMemory(reinterpret_cast<const uint8_t*>(whole.data()), whole.size()));
  older.getHeader().bytes.version = VantrelSaveGameDesc::kFirstChecksummedVersion - 1u;
  Tessel::Core::ByteBuffer image;
  ASSERT_TRUE(older.buildFileImage(image, older.isUsingZipCompression()));
  EXPECT_EQ(image.size() + 4u, whole.size());
  writeFile(slot, std::string(image.begin(), image.end()));
  EXPECT_STREQ(listed(world, 1u), "a save");
  player->setWorldPosition(glm::vec3(7.0f, 8.0f, 9.0f));
  ASSERT_TRUE(world.module->loadGame(slot.c_str()));
  EXPECT_EQ(player->getWorldPosition(), glm::vec3(1.0f, 2.0f, 3.0f));
}
} // namespace
