// The shipped quests as the game's named data containers: a game brought up on the shipped data
// applies the custom variable assignments of its settings to them, mirrors the gameplay option
// into the "Global" quest, and the module answers the engine's start-up and loading questions.
#include "VTHardCodedGameplay.h"
#include "VTTestWorld.h"

#include "TesselCoreLog.h"
#include "TesselCorePhysicsAllocator.h"
#include "TesselCoreQuest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace VantrelTest;

const Name32 kGameplayOptionProperty(0x8B2E3615u);

struct QuestWorld
{
  std::vector<std::string> warnings;
  Log::Listener previous;
  std::unique_ptr<TestWorld> game;

  explicit QuestWorld(const char* p_Assignments)
  {
    previous = LogManager::getDefaultLog()->setListener([this](const LogEntry& p_Entry) {
      if (p_Entry.function == "Vantrel::VantrelAppModule::applyCustomVariableAssignments")
        warnings.push_back(p_Entry.text.c_str());
    });
    game = std::make_unique<TestWorld>([p_Assignments](Application& p_Application) {
      p_Application.getApplicationModule()->setPropertyValue(Name32("CustomVariableAssignments"), p_Assignments);
    });
  }
  ~QuestWorld()
  {
    game.reset();
    LogManager::getDefaultLog()->setListener(previous);
  }
  static Quest& quest(const char* p_Name)
  {
    Quest* quest = QuestManager::getInstance()->getByName(Name32(p_Name));
    EXPECT_NE(quest, nullptr) << p_Name;
    static Quest s_None(Name32::Blank);
    return quest != nullptr ? *quest : s_None;
  }
};

TEST(ShippedScriptedQuestData, TheSettingsAssignmentsReachTheShippedQuests)
{
  struct Case
  {
    const char* assignments;
    bool preview;
    int32_t playthrough;
    bool option;
  } cases[] = {
      // A switch of a Bool variable, an assignment of a number, the option mirrored at start.
      {"GLBL:Preview02;GLBL_new_game_plus:PlaythroughNumber=3", true, 3, true},
      // Split at '&' only; a negated switch turns the variable off again; the option stays.
      {"GLBL:Preview02&GLBL_new_game_plus:PlaythroughNumber++&!GLBL:Preview02", false, 1, true},
  };
  for (const Case& c : cases)
  {
    QuestWorld world(c.assignments);
    EXPECT_TRUE(world.warnings.empty()) << c.assignments << ": " << (world.warnings.empty() ? "" : world.warnings[0]);
    EXPECT_EQ(QuestWorld::quest("GLBL").getCustomVariableBool(Name32("Preview02")), c.preview) << c.assignments;
    EXPECT_EQ(QuestWorld::quest("GLBL_new_game_plus").getCustomVariable(Name32("PlaythroughNumber")), c.playthrough)
        << c.assignments;
    EXPECT_EQ(QuestWorld::quest("Global").getCustomVariableBool(kGameplayOptionProperty), c.option) << c.assignments;
    // The quests' containers are the named ones.
    GenericDataContainer* container = GenericDataContainerManager::getInstance()->getByName(Name32("GLBL_new_game_plus"));
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->getIntVariable(Name32("PlaythroughNumber")), c.playthrough);
  }
}

TEST(ShippedScriptedQuestData, AMissingContainerOrVariableIsNamedAndTheRestApplied)
{
  QuestWorld world("NoSuchQuest:x;GLBL:NoSuchVariable;GLBL:PreviewNoCGI");
  EXPECT_EQ(world.warnings, (std::vector<std::string>{"There is no generic data container named 'NoSuchQuest'",
                                                       "There is no var named 'NoSuchVariable'"}));
  EXPECT_TRUE(QuestWorld::quest("GLBL").getCustomVariableBool(Name32("PreviewNoCGI")));
}

TEST(ShippedScriptedQuestData, TheModuleAnswersTheEnginesStartAndLoadingQuestions)
{
  TestWorld world;
  Vantrel::VantrelAppModule& module = *world.module;
  EXPECT_FALSE(module.queryStartupFlagA());
  EXPECT_FALSE(module.queryStartupFlagB());
  EXPECT_EQ(PhysicsAllocator::getInstance().getCapacity(), 0x14000000u) << "sized at start-up";
  EXPECT_EQ(module.getGameObjectUpdateGroupCount(), 4u);
  EXPECT_FALSE(module.isLevelLoadingInProgress()) << "no level loads after the start";

  Vantrel::RandomMiniBossData boss;
  boss.names[0] = Name32("char_boss_a");
  boss.value = 7u;
  EXPECT_EQ(module.findRandomMiniBoss(boss.names[0]), nullptr);
  module.addRandomMiniBoss(boss);
  boss.value = 8u;
  module.addRandomMiniBoss(boss);
  ASSERT_NE(module.findRandomMiniBoss(boss.names[0]), nullptr);
  EXPECT_EQ(module.findRandomMiniBoss(boss.names[0])->value, 7u) << "the first of the name";
  EXPECT_EQ(module.findRandomMiniBoss(Name32("char_boss_b")), nullptr);
}

// The shipped "GLBL" quest opens both directions of the exo lines to the player: a cable slide
// or a line's trigger is not refused for want of the quest's checklist items.
TEST(ShippedScriptedQuestData, TheShippedQuestOpensTheExoLinesBothWays)
{
  TestWorld world;
  Ptr<GameObject> player = world.makePlayer();
  std::unique_ptr<Vantrel::HardCodedGameplay> ownGameplay;
  if (!Vantrel::HardCodedGameplay::hasInstance())
    ownGameplay = std::make_unique<Vantrel::HardCodedGameplay>();
  Vantrel::HardCodedGameplay& gameplay = *Vantrel::HardCodedGameplay::getInstance();
  gameplay.acquirePlayerReferences();
  Ptr<GameObject> line(new GameObject(Name32("exo_line")));
  EXPECT_EQ(gameplay.isCatenarySlideBlocked(player.get(), line.get(), true), 0) << "towards the cable's start";
  EXPECT_EQ(gameplay.isCatenarySlideBlocked(player.get(), line.get(), false), 0) << "towards its end";
}
} // namespace
