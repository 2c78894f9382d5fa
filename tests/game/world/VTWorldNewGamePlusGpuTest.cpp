// A new game plus in the running game, as a player reaches it: the finished game's save lies in a
// slot, the game goes back to its front end (which makes the quests anew), the load page's request
// on that slot starts the next playthrough, and the frames go on being drawn. The quest flagged
// for a new game plus keeps what the finished game's scripts left in it; the others start afresh.

#include "VTWorldOnScreenWatch.h"

#include "TesselCoreApplication.h"
#include "TesselCoreLog.h"
#include "TesselCoreQuest.h"
#include "VTApplicationModule.h"
#include "VTHardCodedGameplay.h"
#include "VTSaveGameDesc.h"
#include "VTUIMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
using Tessel::Core::Quest;
using Tessel::Core::QuestManager;
using Tessel::Foundation::Name32;

TEST(MainMenuLetterNewGamePlus, AFinishedSavesFlaggedQuestComesBackInTheRunningGame)
{
  const std::filesystem::path saves =
      std::filesystem::temp_directory_path() / ("vantrel_new_game_plus_" + std::to_string(::getpid()));
  std::filesystem::create_directories(saves);
  ::setenv("VANTREL_SAVE_DIR", saves.c_str(), 1);

  const Name32 flagged("GLBL_new_game_plus");
  const Name32 global("GLBL");
  const Name32 remembered("test_remembered_count");
  constexpr uint32_t kFinishFrame = 10u;
  constexpr uint32_t kLookFrame = 80u;
  bool hadHero = false;
  bool wroteSave = false;
  bool freshAfterReset = false;
  std::vector<std::string> log;
  Tessel::Core::Log::Listener previous;
  int32_t playthrough = -1;
  int32_t carried = -1;
  bool globalFresh = false;
  bool carriedActive = false;
  uint32_t frames = 0u;

  const auto watch = [&](uint32_t p_Frame) {
    frames = p_Frame;
    auto* module = dynamic_cast<Vantrel::VantrelAppModule*>(Tessel::Core::Application::getInstance()->getApplicationModule());
    Vantrel::UIMenu* menu = Vantrel::UIMenu::getInstance();
    if (p_Frame == kFinishFrame && module != nullptr && menu != nullptr)
    {
      hadHero = Tessel::Core::Application::getInstance()->getPlayer(0u) != nullptr;
      // The finished game was the second playthrough; its scripts left a count in both quests.
      menu->setPlaythroughNumber(1u);
      for (const Name32 name : {flagged, global})
      {
        if (Quest* quest = QuestManager::getInstance()->getByName(name))
          quest->setCustomVariable(remembered, 9);
      }
      Vantrel::VantrelSaveGameDesc save;
      save.initFromGameState();
      save.getHeader().bytes.newGameFlag = 1u;
      save.getHeader().bytes.day = 1u;
      save.getHeader().bytes.month = 2u;
      // Saved in the first level, whose gameplay data the menu does not wait for.
      save.getHeader().bytes.mainLevelName = Name32("intro_plane").getHash();
      wroteSave = save.writeToFile(Tessel::Core::ApplicationModule::getSaveSlotPath(3u));
      module->returnToMainMenu(0);
      const Quest* reset = QuestManager::getInstance()->getByName(flagged);
      freshAfterReset = reset != nullptr && !reset->hasCustomVariable(remembered);
      previous = Tessel::Core::LogManager::getDefaultLog()->setListener(
          [&log](const Tessel::Core::LogEntry& p_Entry) { log.emplace_back(p_Entry.text.c_str()); });
      // The load page's choice of the finished game's slot.
      menu->refreshSlotCache();
      menu->selectedSlot = 3u;
      menu->requestLoadSelectedSlot();
    }
    if (p_Frame == kLookFrame)
    {
      Tessel::Core::LogManager::getDefaultLog()->setListener(previous);
      playthrough = Vantrel::HardCodedGameplay::getPlaythroughNumber();
      if (const Quest* quest = QuestManager::getInstance()->getByName(flagged))
      {
        carried = quest->hasCustomVariable(remembered) ? quest->getCustomVariable(remembered) : 0;
        carriedActive = quest->isQuestActive();
      }
      const Quest* fresh = QuestManager::getInstance()->getByName(global);
      globalFresh = fresh != nullptr && !fresh->hasCustomVariable(remembered);
    }
  };
  const int status = WorldOnScreenWatch::run("--headless --size 160x90 --frames 90", watch);
  ::unsetenv("VANTREL_SAVE_DIR");
  std::filesystem::remove_all(saves);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(frames, 90u) << "the new playthrough goes on being drawn";
  ASSERT_TRUE(hadHero);
  ASSERT_TRUE(wroteSave);
  ASSERT_TRUE(freshAfterReset) << "the front end made the quests anew";
  EXPECT_NE(std::find(log.begin(), log.end(), "setupNewGamePlus"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "setPlaythroughNumber: 2"), log.end());
  EXPECT_EQ(playthrough, 2);
  EXPECT_EQ(carried, 9) << "the flagged quest keeps the finished game's count";
  EXPECT_TRUE(carriedActive);
  EXPECT_TRUE(globalFresh) << "a quest without the flag starts afresh";
}
} // namespace
