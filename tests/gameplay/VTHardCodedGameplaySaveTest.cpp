// What the save game keeps of the gameplay object: the properties the set-property-to-save
// action marked, and the flag that keeps a scripted save from counting as a clean one.

#include "VTHardCodedGameplay.h"
#include "VTSaveGameDesc.h"
#include "VTTestWorld.h"
#include "renderer/support/TesselRendererTemporaryDirectory.h"

#include "TesselCoreLevel.h"
#include "TesselCoreSetPropertyToSaveAction.h"

#include <gtest/gtest.h>

namespace hard_coded_gameplay_save_test
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Vantrel::HardCodedGameplay;

// Googletest builds a new fixture for each test, so the marked properties one test adds are
// checked against its own world and its own temporary directory.
class HardCodedGameplaySave : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // A fatal failure here leaves SetUp before the player is made, and googletest then skips the
    // test body. The first test expects this same name in the levelName of each restored entry.
    ASSERT_TRUE(LevelManager::getInstance()->setMainLevelName(Name32("empty_arena")));
    m_Player = m_World.makePlayer();
  }

  Tessel::Renderer::Testing::TemporaryDirectory m_Directory{"vantrel-gameplay-save"};
  VantrelTest::TestWorld m_World;
  // Bound through m_World.module, so it must stay declared after m_World: members are initialised
  // in declaration order.
  HardCodedGameplay& m_Gameplay = m_World.module->getGameplay();
  Ptr<GameObject> m_Player;
};

TEST_F(HardCodedGameplaySave, MarkedPropertiesComeBackInTheirOrder)
{
  Level* level = LevelManager::getInstance()->getMainLevel();
  ASSERT_NE(level, nullptr);
  for (const char* name : {"door", "lamp", "crate"})
    level->addObject(Ptr<GameObject>(new GameObject(Name32(name))));
  SetPropertyToSaveAction::execute(level, level->getByName(Name32("door")), Name32("Open"), true);
  SetPropertyToSaveAction::execute(level, level->getByName(Name32("lamp")), Name32("Lit"), true);
  SetPropertyToSaveAction::execute(level, level->getByName(Name32("crate")), Name32("Loot"), true);
  // Held by value, because the live list is cleared below and this copy is what the loaded entries
  // are compared with.
  const auto marked = m_Gameplay.m_AdditionalPropertiesToSave;
  ASSERT_EQ(marked.size(), 3u);

  const std::string path = m_Directory.path("slot.sav");
  ASSERT_TRUE(m_World.module->saveGame(path.c_str()));
  // With the list emptied first, the three entries found after loading must come from the file and
  // cannot be leftovers.
  m_Gameplay.clearAdditionalPropertiesToSave();
  ASSERT_TRUE(m_World.module->loadGame(path.c_str()));
  // Fatal on purpose: the loop indexes the live list up to marked.size(), so a shorter list would
  // be read past its end.
  ASSERT_EQ(m_Gameplay.m_AdditionalPropertiesToSave.size(), 3u);
  for (size_t i = 0u; i < marked.size(); ++i)
  {
    // Comparing by index checks order as well as content: door at 0, lamp at 1, crate at 2.
    EXPECT_EQ(m_Gameplay.m_AdditionalPropertiesToSave[i], marked[i]) << i;
    EXPECT_EQ(m_Gameplay.m_AdditionalPropertiesToSave[i].levelName, Name32("empty_arena")) << i;
  }
}

TEST_F(HardCodedGameplaySave, SaveStateFlagKeepsTheCleanBitOffUntilASaveIsApplied)
{
  // Captured before the event fires, as the baseline with bit 0 set.
  Vantrel::VantrelSaveGameDesc clean;
  clean.initFromGameState();
  EXPECT_NE(clean.m_StateFlags & 0x01u, 0u);

  m_Player->fireEvent(Name32(0x40C9B7CDu), nullptr);
  ASSERT_TRUE(m_Gameplay.getSaveStateFlag());
  Vantrel::VantrelSaveGameDesc scripted;
  scripted.initFromGameState();
  EXPECT_EQ(scripted.m_StateFlags & 0x01u, 0u);
  // Capturing does not lower it; applying a save does.
  EXPECT_TRUE(m_Gameplay.getSaveStateFlag());
  const std::string path = m_Directory.path("scripted.sav");
  ASSERT_TRUE(m_World.module->saveGame(path.c_str()));
  // The flag is still up going into loadGame, so the final check shows that loading lowered it,
  // not saving.
  EXPECT_TRUE(m_Gameplay.getSaveStateFlag());
  ASSERT_TRUE(m_World.module->loadGame(path.c_str()));
  EXPECT_FALSE(m_Gameplay.getSaveStateFlag());
}
} // namespace hard_coded_gameplay_save_test
