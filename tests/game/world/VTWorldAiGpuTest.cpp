// The UI demo as a user starts it, headless: the game's frame runs the AI of the level's enemy,
// which the level starts with the behaviour the game's data names, and the enemy decides to
// throw at the player within its first frames and again later.

#include "VTWorldOnScreenWatch.h"

#include "TesselCoreAIBehavior.h"
#include "TesselCoreAIComponent.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreLevel.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Tessel::Foundation::Name32;

TEST(AiLevelShippedGame, TheDemoEnemyThrowsAtThePlayerInTheGamesFrame)
{
  // Per frame: the behaviour the enemy runs and the throws it started so far, at whom.
  std::vector<Name32> behaviors;
  std::vector<size_t> throwCounts;
  std::vector<bool> allAtThePlayer;
  const auto watch = [&](uint32_t) {
    Tessel::Core::Level* level = Tessel::Core::LevelManager::getInstance()->getMainLevel();
    Tessel::Core::GameObject* enemy = level != nullptr ? level->getByName(Name32("demo_enemy")) : nullptr;
    Tessel::Core::GameObject* player = level != nullptr ? level->getByName(Name32("char_hero")) : nullptr;
    auto* ai = enemy != nullptr ? enemy->findComponent<Tessel::Core::AIComponent>() : nullptr;
    behaviors.push_back(ai != nullptr && ai->getAIBehavior() != nullptr ? ai->getAIBehavior()->getName() : Name32());
    size_t count = 0u;
    bool atPlayer = true;
    if (enemy != nullptr)
    {
      for (const auto& activation : enemy->findComponent<Tessel::Core::ActorControllerComponent>()->getSkillActivations())
      {
        if (activation.skill == nullptr || activation.skill->getName() != Name32("demo_enemy_throw"))
          continue;
        ++count;
        atPlayer = atPlayer && player != nullptr && activation.target == player;
      }
    }
    throwCounts.push_back(count);
    allAtThePlayer.push_back(atPlayer);
  };
  // The enemy throws at its second frame and again within four seconds (when depends on the
  // game's random draws), alike at 320 x 180 and at 160 x 90: the checks read the game's state,
  // not pixels, so four seconds at 160 x 90 do.
  ASSERT_EQ(WorldOnScreenWatch::run("--headless --size 160x90 --gamemode UIDemo --frames 240", watch), 0);
  ASSERT_EQ(throwCounts.size(), 240u);
  // The content is placed at the level's first drawn frame; the AI runs from the next.
  EXPECT_EQ(behaviors.back(), Name32("demo_enemy_thrower"));
  EXPECT_GE(throwCounts[10], 1u) << "the enemy has not thrown within its first frames";
  EXPECT_GE(throwCounts.back(), 2u) << "the enemy threw once only in four seconds";
  EXPECT_TRUE(allAtThePlayer.back()) << "a throw went at someone else than the player";
}
} // namespace
