// Writing a save game the way the player's saves are written: into a save folder that a fresh
// installation does not have yet, and over an earlier save when the disk fills part-way.

#include "TesselCoreFileWriter.h"
#include "VTSaveGameDesc.h"
#include "VTTestWorld.h"
#include "renderer/support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{
using namespace VantrelTest;

class ShippedSavesWrite : public ::testing::Test
{
protected:
  void SetUp() override { ::setenv("VANTREL_SAVE_DIR", m_Saves.c_str(), 1); }
  void TearDown() override
  {
    FileWriter::clearSpaceLimit();
    ::unsetenv("VANTREL_SAVE_DIR");
  }

  Tessel::Renderer::Testing::TemporaryDirectory m_Directory{"vantrel-saves"};
  // Not there until the first save makes it.
  const std::filesystem::path m_Saves = m_Directory.path() / "fresh" / "saves";
};

TEST_F(ShippedSavesWrite, FirstQuickSaveMakesTheSaveFolder)
{
  TestWorld world;
  Ptr<GameObject> player = world.makePlayer();
  player->setWorldPosition(glm::vec3(1.0f, 2.0f, 3.0f));
  ASSERT_FALSE(std::filesystem::exists(m_Saves));
  const Tessel::Foundation::String quickSave = Application::getSaveDirectory() + "/quicksave";
  ASSERT_TRUE(world.module->ApplicationModule::saveGame(quickSave));
  EXPECT_TRUE(std::filesystem::is_regular_file(m_Saves / "quicksave"));
  // No temporary file of the write stays beside it.
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(m_Saves))
    EXPECT_EQ(entry.path().filename(), "quicksave");
  player->setWorldPosition(glm::vec3(0.0f));
  ASSERT_TRUE(world.module->loadGame(quickSave));
  EXPECT_EQ(player->getWorldPosition(), glm::vec3(1.0f, 2.0f, 3.0f));
}

// A disk that fills after a few bytes, after half of the file and one byte short of it: the
// save reports the failure and the earlier save still loads with what it held.
TEST_F(ShippedSavesWrite, WriteStoppedPartWayLeavesTheEarlierSaveLoadable)
{
  TestWorld world;
  Ptr<GameObject> player = world.makePlayer();
  const Tessel::Foundation::String slot = ApplicationModule::getSaveSlotPath(0u);
  player->setWorldPosition(glm::vec3(1.0f, 2.0f, 3.0f));
  ASSERT_TRUE(world.module->ApplicationModule::saveGame(slot));
  const auto size = std::filesystem::file_size(slot.c_str());
  for (const size_t room : {size_t(16u), size_t(size / 2u), size_t(size - 1u)})
  {
    SCOPED_TRACE(room);
    player->setWorldPosition(glm::vec3(7.0f, 8.0f, 9.0f));
    FileWriter::setSpaceLeft(room);
    EXPECT_FALSE(world.module->ApplicationModule::saveGame(slot));
    FileWriter::clearSpaceLimit();
    EXPECT_EQ(std::filesystem::file_size(slot.c_str()), size);
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(m_Saves))
      EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    ASSERT_TRUE(world.module->loadGame(slot));
    EXPECT_EQ(player->getWorldPosition(), glm::vec3(1.0f, 2.0f, 3.0f));
  }
}
// The game-finished flag goes into every save's header, so that the menu starts the next
// playthrough from that save; a load clears it, as a save made after the load is none of a
// finished game.
TEST_F(ShippedSavesWrite, ASaveOfAFinishedGameSaysSoInItsHeader)
{
  TestWorld world;
  world.makePlayer();
  const Tessel::Foundation::String slot = ApplicationModule::getSaveSlotPath(1u);
  const struct
  {
    bool finished;
    uint8_t flag;
  } cases[] = {{false, 0u}, {true, 1u}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.finished);
    if (c.finished)
      world.module->fireEvent(Name32("EventGameFinished"), nullptr);
    ASSERT_EQ(world.module->isGameFinished(), c.finished);
    ASSERT_TRUE(world.module->ApplicationModule::saveGame(slot));
    Ptr<SaveGameDesc> cached;
    ASSERT_TRUE(world.module->getSaveGameFromCacheViaSlotIndex(1u, cached));
    const auto* save = dynamic_cast<const Vantrel::VantrelSaveGameDesc*>(cached.get());
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->getHeader().bytes.newGameFlag, c.flag);
  }
  ASSERT_TRUE(world.module->loadGame(slot));
  EXPECT_FALSE(world.module->isGameFinished());
}
} // namespace
