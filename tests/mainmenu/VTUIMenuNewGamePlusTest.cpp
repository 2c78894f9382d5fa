// New game plus from a finished save in the test's save directory: the playthrough number in
// the quest system, what the save gives and what the current player keeps and loses.

#include "TesselCoreItem.h"
#include "TesselCoreLog.h"
#include "TesselCoreQuest.h"
#include "TesselUI3DShapeManager.h"
#include "VTHardCodedGameplay.h"
#include "VTMainMenuWorld.h"
#include "VTSaveGameDesc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace VTUIMenuNewGamePlusTest
{
using Tessel::Core::ApplicationModule;
using Tessel::Core::ItemTypeManager;
using Tessel::Core::LogManager;
using Tessel::Core::Quest;
using Tessel::Core::QuestManager;
using Tessel::Foundation::Name32;
using Vantrel::MenuCommand;
using Vantrel::UIMenu;

const Name32 kQuest("GLBL_new_game_plus");
const Name32 kPlaythrough("PlaythroughNumber");

struct NewGamePlusFixture : ::testing::Test
{
  VantrelTest::MainMenuWorld world;
  std::vector<std::string> log;
  Tessel::Core::Log::Listener previous;

  NewGamePlusFixture()
  {
    std::filesystem::create_directories(Tessel::Core::Application::getSaveDirectory().c_str());
    previous = LogManager::getDefaultLog()->setListener(
        [this](const Tessel::Core::LogEntry& p_Entry) { log.emplace_back(p_Entry.text.c_str()); });
  }
  ~NewGamePlusFixture() override
  {
    LogManager::getDefaultLog()->setListener(previous);
    QuestManager::getInstance()->clear();
    ItemTypeManager::getInstance()->clear();
    Vantrel::HardCodedGameplay::collectedItemNames.clear();
    Vantrel::HardCodedGameplay::collectedArmorSets.clear();
  }
  bool logged(const std::string& p_Text) const { return std::find(log.begin(), log.end(), p_Text) != log.end(); }
};

using NewGamePlus = NewGamePlusFixture;

TEST_F(NewGamePlus, PlaythroughNumberIsStoredOnlyWhereTheQuestKeepsIt)
{
  UIMenu& menu = world.menu();
  // Quest data without the quest (the shipped data has it).
  QuestManager::getInstance()->remove(kQuest);
  menu.setPlaythroughNumber(2u);
  EXPECT_TRUE(logged("setPlaythroughNumber: 2"));
  EXPECT_EQ(Vantrel::HardCodedGameplay::getPlaythroughNumber(), 0);

  Quest* quest = QuestManager::getInstance()->add(kQuest);
  menu.setPlaythroughNumber(3u);
  EXPECT_FALSE(quest->hasCustomVariable(kPlaythrough));

  quest->setCustomVariable(kPlaythrough, 0);
  menu.setPlaythroughNumber(4u);
  EXPECT_EQ(Vantrel::HardCodedGameplay::getPlaythroughNumber(), 4);
}

TEST_F(NewGamePlus, FinishedSaveStartsTheNextPlaythroughWithTheCurrentPlayer)
{
  QuestManager::getInstance()->add(kQuest)->setCustomVariable(kPlaythrough, 0);
  for (const char* type : {"item_exo_skeleton_01", "item_exo_skeleton_02", "item_exo_skeleton_03",
                           "item_drone_emp_grenade", "item_weapon_hand1_01", "item_sword"})
    ItemTypeManager::getInstance()->addItemType(Name32(type), 0x2u);
  Tessel::Core::Ptr<Tessel::Core::GameObject> player = world.world->makePlayer();
  auto* stats = player->findComponent<Tessel::Core::CharacterStatsComponent>();
  auto* inventory = player->findComponent<Tessel::Core::InventoryComponent>();
  auto* gear = player->findComponent<Tessel::Core::CombatGearComponent>();

  // The finished save: its play time and collections carry over.
  Vantrel::VantrelSaveGameDesc save;
  Vantrel::SaveGameHeader& header = save.getHeader().bytes;
  header.day = 1u;
  header.month = 2u;
  header.newGameFlag = 1u;
  header.playthrough = 0u;
  header.playTime = 5000u;
  header.mainLevelName = Name32("intro_plane").getHash();
  save.m_ItemNameLists[0] = {Name32("collected_a"), Name32("collected_b")};
  save.m_ItemNameLists[2] = {Name32("armour_set_a")};
  ASSERT_TRUE(save.writeToFile(ApplicationModule::getSaveSlotPath(2u)));

  stats->setCurrentExperience(500.0f);
  stats->setBankedExperience(2000.0f);
  inventory->addItem(Name32("item_exo_skeleton_01"), 1u);
  inventory->addItem(Name32("item_exo_skeleton_03"), 1u)->setEquipped(true);
  inventory->addItem(Name32("item_drone_emp_grenade"), 1u);
  inventory->addItem(Name32("item_sword"), 1u)->setEquipped(true);
  gear->setCombatGearSlotItemTypeName(1u, Name32("item_sword"));
  world.module().setGameplayOptionFlag(false);

  UIMenu& menu = world.menu();
  EXPECT_EQ(menu.refreshSlotCache(), 1u);
  menu.selectedSlot = 2u;
  menu.commandQueue.clear();
  menu.requestLoadSelectedSlot();

  EXPECT_TRUE(logged("setupNewGamePlus"));
  EXPECT_TRUE(logged("setPlaythroughNumber: 1"));
  EXPECT_EQ(Vantrel::HardCodedGameplay::getPlaythroughNumber(), 1);
  EXPECT_DOUBLE_EQ(world.module().getTimePlayed(), 5000.0);
  EXPECT_EQ(Vantrel::HardCodedGameplay::collectedItemNames, save.m_ItemNameLists[0]);
  EXPECT_EQ(Vantrel::HardCodedGameplay::collectedArmorSets, save.m_ItemNameLists[2]);
  EXPECT_FLOAT_EQ(stats->getCurrentExperience(), 0.0f);
  EXPECT_FLOAT_EQ(stats->getBankedExperience(), 2500.0f);
  ASSERT_TRUE(inventory->getItem(Name32("item_exo_skeleton_01")));
  EXPECT_TRUE(inventory->getItem(Name32("item_exo_skeleton_01"))->isEquipped());
  EXPECT_FALSE(inventory->getItem(Name32("item_sword"))->isEquipped());
  for (const char* removed : {"item_exo_skeleton_02", "item_exo_skeleton_03", "item_drone_emp_grenade"})
    EXPECT_FALSE(inventory->hasItem(Name32(removed))) << removed;
  EXPECT_EQ(gear->getCombatGearSlotItemTypeName(0u), Name32("item_weapon_hand1_01"));
  EXPECT_EQ(gear->getCombatGearSlotItemTypeName(1u), Name32::Blank);
  EXPECT_TRUE(world.module().getGameplayOptionFlag());
  EXPECT_TRUE(world.module().getGameHasBeenStarted());
  EXPECT_FALSE(world.module().isGameFinished());
  EXPECT_EQ(world.module().getCurrentSaveSlot(), 2u);
  // A new playthrough is started, never a load of the finished save.
  for (const MenuCommand& command : menu.commandQueue)
    EXPECT_NE(command.kind, MenuCommand::LoadSelectedSlot);
}

TEST_F(NewGamePlus, WithoutItsSaveOnlyTheGameplayFlagIsSet)
{
  QuestManager::getInstance()->add(kQuest)->setCustomVariable(kPlaythrough, 1);
  UIMenu& menu = world.menu();
  world.module().setGameplayOptionFlag(false);
  world.module().setTimePlayed(12.0);
  // A file that is no save of this game: listed as empty, and read back by nobody.
  std::FILE* file = std::fopen(ApplicationModule::getSaveSlotPath(4u).c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs("not a save", file);
  std::fclose(file);
  for (const uint32_t slot : {4u, 5u})
  {
    menu.selectedSlot = slot;
    menu.setupNewGamePlus();
    EXPECT_TRUE(world.module().getGameplayOptionFlag());
    EXPECT_EQ(Vantrel::HardCodedGameplay::getPlaythroughNumber(), 1);
    EXPECT_DOUBLE_EQ(world.module().getTimePlayed(), 12.0);
    EXPECT_FALSE(logged("setupNewGamePlus"));
    world.module().setGameplayOptionFlag(false);
  }
}
} // namespace VTUIMenuNewGamePlusTest

namespace VTUIMenuNewGamePlusTest
{
// The finished save keeps the quests' states; a new game plus takes over those of the quests
// flagged for it (engine quest flag 2), and the others keep the state of the new game.
TEST_F(NewGamePlus, MainMenuLetterFlaggedQuestsTakeTheFinishedSavesStates)
{
  const Name32 carried("test_carried_quest");
  const Name32 fresh("test_fresh_quest");
  const Name32 item("test_done_item");
  const Name32 count("test_count");
  QuestManager::getInstance()->add(kQuest)->setCustomVariable(kPlaythrough, 0);
  Quest* flagged = QuestManager::getInstance()->add(carried);
  flagged->setQuestFlags(2u);
  Quest* plain = QuestManager::getInstance()->add(fresh);
  for (Quest* quest : {flagged, plain})
  {
    quest->addChecklistItem(item, true);
    quest->setCustomVariable(count, 7);
    quest->setCustomVariableBool(Name32("test_flag"), true);
    quest->setQuestActive(false);
  }
  world.world->makePlayer();

  // The game as it was finished, saved into slot 1 by the game's own capture.
  Vantrel::VantrelSaveGameDesc save;
  save.initFromGameState();
  save.getHeader().bytes.newGameFlag = 1u;
  save.getHeader().bytes.day = 1u;
  save.getHeader().bytes.month = 2u;
  ASSERT_TRUE(save.writeToFile(ApplicationModule::getSaveSlotPath(1u)));
  // The states of the new game.
  for (Quest* quest : {flagged, plain})
  {
    quest->setDone(item, false);
    quest->setCustomVariable(count, 0);
    quest->setCustomVariableBool(Name32("test_flag"), false);
    quest->setQuestActive(true);
  }

  UIMenu& menu = world.menu();
  ASSERT_EQ(menu.refreshSlotCache(), 1u);
  menu.selectedSlot = 1u;
  menu.commandQueue.clear();
  menu.requestLoadSelectedSlot();
  ASSERT_TRUE(logged("setupNewGamePlus"));

  EXPECT_TRUE(flagged->isDone(item));
  EXPECT_EQ(flagged->getCustomVariable(count), 7);
  EXPECT_TRUE(flagged->getCustomVariableBool(Name32("test_flag")));
  EXPECT_FALSE(flagged->isQuestActive());
  EXPECT_FALSE(plain->isDone(item)) << "a quest without the flag keeps its new state";
  EXPECT_EQ(plain->getCustomVariable(count), 0);
  EXPECT_TRUE(plain->isQuestActive());
}
} // namespace VTUIMenuNewGamePlusTest

namespace VTUIMenuNewGamePlusTest
{
// The shipped quest data flags "GLBL_new_game_plus" for new game plus and gives it the
// playthrough number: a finished game's save, read after the game went back to the main menu
// (whose reset makes the quests anew from the data), brings that quest's state back and counts
// the playthrough on; the other shipped quests start afresh.
TEST_F(NewGamePlus, MainMenuLetterTheShippedNewGamePlusQuestComesBackFromTheFinishedSave)
{
  const Name32 remembered("test_remembered_count");
  const Name32 seen("test_seen_flag");
  const Name32 global("GLBL");
  ASSERT_NE(QuestManager::getInstance()->getByName(kQuest), nullptr);
  ASSERT_NE(QuestManager::getInstance()->getByName(global), nullptr);
  // The game's own hero (the body of a save follows the hero's components).
  world.module().returnToMainMenu(0);
  ASSERT_NE(Tessel::Core::Application::getInstance()->getPlayer(0u), nullptr);
  UIMenu& menu = world.menu();
  // The finished game was the second playthrough; its scripts left a count and a flag in both quests.
  menu.setPlaythroughNumber(1u);
  ASSERT_EQ(Vantrel::HardCodedGameplay::getPlaythroughNumber(), 1);
  for (const Name32 name : {kQuest, global})
  {
    Quest* quest = QuestManager::getInstance()->getByName(name);
    quest->setCustomVariable(remembered, 9);
    quest->setCustomVariableBool(seen, true);
  }
  Vantrel::VantrelSaveGameDesc save;
  save.initFromGameState();
  ASSERT_EQ(save.getHeader().bytes.playthrough, 1u);
  save.getHeader().bytes.newGameFlag = 1u;
  save.getHeader().bytes.day = 1u;
  save.getHeader().bytes.month = 2u;
  // Saved in the first level, whose gameplay data the menu does not wait for.
  save.getHeader().bytes.mainLevelName = Name32("intro_plane").getHash();
  ASSERT_TRUE(save.writeToFile(ApplicationModule::getSaveSlotPath(3u)));

  world.module().returnToMainMenu(0);
  Quest* carried = QuestManager::getInstance()->getByName(kQuest);
  ASSERT_NE(carried, nullptr);
  ASSERT_FALSE(carried->hasCustomVariable(remembered)) << "the reset made the quests anew";
  ASSERT_EQ(Vantrel::HardCodedGameplay::getPlaythroughNumber(), 0);

  ASSERT_EQ(menu.refreshSlotCache(), 1u);
  menu.selectedSlot = 3u;
  menu.commandQueue.clear();
  menu.requestLoadSelectedSlot();
  ASSERT_TRUE(logged("setupNewGamePlus"));
  EXPECT_TRUE(logged("setPlaythroughNumber: 2"));
  EXPECT_EQ(Vantrel::HardCodedGameplay::getPlaythroughNumber(), 2);
  EXPECT_EQ(carried->getCustomVariable(remembered), 9);
  EXPECT_TRUE(carried->getCustomVariableBool(seen));
  EXPECT_TRUE(carried->isQuestActive());
  const Quest* fresh = QuestManager::getInstance()->getByName(global);
  ASSERT_NE(fresh, nullptr);
  EXPECT_FALSE(fresh->hasCustomVariable(remembered)) << "a quest without the flag keeps its new state";
  EXPECT_FALSE(fresh->getCustomVariableBool(seen));
}
} // namespace VTUIMenuNewGamePlusTest
