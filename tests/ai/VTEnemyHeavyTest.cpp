// The heavy enemy: its block cool-down runs down one to two frame times per frame by the
// engine's random draws, takes no random draw when there is nothing to count down, blocks and
// recovers in three seconds, and never turns on the spot by itself.

#include "VTEnemyFamilyWorld.h"

#include "VTEnemyAIBehaviorHeavy.h"

#include "TesselCoreCallTranscript.h"

#include <algorithm>

namespace VTAITest
{
namespace
{
using Vantrel::EnemyAIBehaviorDataHeavy;
using Vantrel::EnemyAIBehaviorHeavy;

// Puts one heavy enemy and a player to target in a small world, then either steps the enemy by
// frames of 0.1 s or hands it a hit directly, and reads the outcome from its behaviour data. The
// block cool-down is the state most tests turn on: frames count it down, and a blocked hit refills
// it. The cases within a test share one running enemy, so each loop writes the fields it depends
// on before it acts.
class EnemyHeavy : public ::testing::Test
{
protected:
  EnemyHeavy()
  {
    behavior.setBehaviorFlags(Vantrel::SkillBasedFlags::kFollowTarget | Vantrel::SkillBasedFlags::kCanBlockAttacks);
    EnemyFamilyWorld::startEnemy(actor, behavior);
    data().setTarget(player.get(), true);
  }
  // The behaviour is declared after the actor and so is destroyed before it; stopping it in the
  // destructor body ends the run while both still exist.
  ~EnemyHeavy() override { AIWorld::ai(actor).stopBehavior(); }

  EnemyAIBehaviorDataHeavy& data() { return EnemyFamilyWorld::dataOf<EnemyAIBehaviorDataHeavy>(actor); }

  EnemyFamilyWorld world;
  Combatant player = world.makeTarget(glm::vec3(0.0f, 0.0f, 150.0f));
  Combatant actor = world.makeAIActor("brute");
  EnemyAIBehaviorHeavy behavior{nullptr};
};
} // namespace

TEST_F(EnemyHeavy, BlockCooldownRunsOneToTwoFrameTimesPerFrame)
{
  data().m_BlockCooldown = 3.0f;
  uint32_t frames = 0u;
  // The frame cap ends the loop even if the cool-down stops falling; the upper bound below then
  // fails instead of the test hanging.
  while (data().m_BlockCooldown > 0.0f && frames < 100u)
  {
    const float before = data().m_BlockCooldown;
    EnemyFamilyWorld::frames(actor, 1u, 0.1f);
    const float step = before - data().m_BlockCooldown;
    EXPECT_TRUE(std::fabs(step - 0.1f) < 1e-4f || std::fabs(step - 0.2f) < 1e-4f) << step;
    ++frames;
  }
  // At 0.2 per frame, 3.0 lasts 15 frames; at 0.1 it lasts 30. Mixed draws land between.
  EXPECT_GE(frames, 15u);
  EXPECT_LE(frames, 30u);
}

TEST_F(EnemyHeavy, DrawsNothingWithoutACooldownOrDuringAReactionPause)
{
  const struct
  {
    const char* name;
    float cooldown;
    float pause;
  } cases[] = {{"no cool-down", 0.0f, 0.0f}, {"reaction pause", 2.0f, 1.0f}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    data().m_BlockCooldown = c.cooldown;
    data().m_ReactionPauseTime = c.pause;
    // Equal generator states before and after the frame show that no draw advanced it, whatever
    // value a draw would have given.
    const uint32_t seed = Tessel::Math2::Util::Detail::randomFloatState();
    EnemyFamilyWorld::frames(actor, 1u, 0.1f);
    EXPECT_EQ(Tessel::Math2::Util::Detail::randomFloatState(), seed);
    EXPECT_EQ(data().m_BlockCooldown, c.cooldown);
  }
}

TEST_F(EnemyHeavy, BlockedHitStartsTheThreeSecondCooldown)
{
  const struct
  {
    const char* name;
    glm::vec3 attackerAt;
    float cooldown;
    bool blocked;
  } cases[] = {{"front", glm::vec3(0.0f, 0.0f, 150.0f), 0.0f, true},
               {"behind", glm::vec3(0.0f, 0.0f, -150.0f), 0.0f, false},
               {"cool-down running", glm::vec3(0.0f, 0.0f, 150.0f), 0.3f, false}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    player.object->setWorldPosition(c.attackerAt);
    data().m_BlockCooldown = c.cooldown;
    // An arbitrary marker value: a write to the strike timer during the hit would show up as a
    // change.
    data().m_StrikeTimer = 42.0f;
    VTCombatTest::Hit hit(player.get());
    // Recording covers just this one call, so the counts below belong to a single hit.
    CallTranscript::setEnabled(true);
    behavior.handleHitMessage(&actor.actor(), player.get(), &hit.message, nullptr, &hit.instance, hit.reaction);
    const Tessel::Foundation::StringVector steps = CallTranscript::take();
    CallTranscript::setEnabled(false);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), Tessel::Foundation::String("calculateDamage")), 1);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), Tessel::Foundation::String("processBlockedHitMessage")),
              c.blocked ? 1 : 0);
    EXPECT_EQ((hit.reaction.flags & 0x100u) != 0u, c.blocked);
    // No frame runs between setup and check, so an unblocked case keeps its exact value, such as
    // 0.3.
    EXPECT_FLOAT_EQ(data().m_BlockCooldown, c.blocked ? 3.0f : c.cooldown);
    // No early strike after a block.
    EXPECT_FLOAT_EQ(data().m_StrikeTimer, 42.0f);
  }
}

TEST_F(EnemyHeavy, StandingHeavyDoesNotTurnByItself)
{
  // The target stands off to the side, which gives an enemy that tracks on the spot a reason to
  // turn.
  player.object->setWorldPosition(glm::vec3(300.0f, 0.0f, 0.0f));
  actor.actor().setActorState(0u, Name32(), Name32());
  const uint32_t turnsBefore = actor.actor().m_TurnUpdates;
  EnemyFamilyWorld::frames(actor, 3u, 0.1f);
  EXPECT_EQ(actor.actor().m_TurnUpdates, turnsBefore);
}
} // namespace VTAITest
