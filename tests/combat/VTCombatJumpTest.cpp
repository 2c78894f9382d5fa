// Jumps and falls: landing classes by fall height, deaths in the air, rolls and the player's
// scripted jump.

#include "VTCombatTestWorld.h"
#include "VTJumpHandler.h"

namespace
{
using namespace VTCombatTest;
using Vantrel::VantrelJumpHandler;

// Drives the jump handler's callbacks by hand, so the phases of a fall can be checked with no
// physics step in between. The handler measures a fall from where the actor stood at the fall or
// jump start to where it stands at the next callback, so tests move the object between the calls.
// The phase is an integer that the caller owns and passes in by address, while the handler keeps
// the start height per actor and the scripted-jump switch. Google Test builds a new fixture, and
// with it a new world and handler, for each test.
class CombatJump : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The plane faces up through y = 0, so a test's y coordinate is also the height above the
    // ground.
    PhysicsScene::getInstance()->addPlane(glm::vec3(0.0f, 1.0f, 0.0f), 0.0f, Name32("ground"));
  }

  Combatant makeJumper(bool p_Player, int32_t p_Health = 1000)
  {
    Combatant jumper = p_Player ? world.makePlayer() : world.makeEnemy();
    jumper.object->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
    // controller() looks this component up again by its type, and onJumpStarted refuses to start
    // without a controller.
    jumper.object->addComponent(Ptr<GameObjectComponent>(new CharacterControllerComponent()));
    // Both values are needed: the combined health stays at 1000 for everyone, while p_Health sets
    // how much is left. A jumper made with 300 is a wounded actor.
    jumper.stats()._setExternalCombinedHealth(1000);
    jumper.stats().setHealthAbsolute(p_Health);
    return jumper;
  }

  // Falls from the height onto the ground; answers what the landing answered.
  bool fallAndLand(Combatant& p_Jumper, float p_Height, int32_t p_Phase = VantrelJumpHandler::kPhaseFalling)
  {
    // The start height has to be in place before onFallStarted, because the fall is measured from
    // there. Moving back to y = 0 afterwards makes the fall exactly p_Height long.
    p_Jumper.object->setWorldPosition(glm::vec3(0.0f, p_Height, 0.0f));
    int32_t phase = 0;
    EXPECT_TRUE(handler.onFallStarted(&p_Jumper.actor(), controller(p_Jumper), nullptr, &phase));
    EXPECT_EQ(phase, VantrelJumpHandler::kPhaseFalling);
    p_Jumper.object->setWorldPosition(glm::vec3(0.0f));
    // The landing gets the phase the test asked for, not the one the fall start wrote. That lets a
    // test land with kPhaseFallingAfterJump without going through a jump start.
    phase = p_Phase;
    float landing = 1.0f;
    return handler.onLanded(&p_Jumper.actor(), nullptr, nullptr, &landing, &phase);
  }

  static CharacterControllerComponent* controller(Combatant& p_Jumper)
  {
    return p_Jumper.object->findComponent<CharacterControllerComponent>();
  }

  // Declared before the handler, so the world is built first and destroyed last.
  CombatWorld world;
  VantrelJumpHandler handler;
};

TEST_F(CombatJump, HandlerIsTheEnginesJumpListener)
{
  EXPECT_EQ(ActorControllerComponent::ms_JumpListener, &handler);
  EXPECT_EQ(ActorControllerComponent::ms_CustomStateListener, &handler);
}

TEST_F(CombatJump, LandingClassByFallHeight)
{
  struct Case
  {
    float height;
    int32_t health;
    int32_t healthAfter;
    uint32_t animation;
    bool answer;
  };
  // Rows two and three share one height and differ in health alone. The 300 damage leaves 700 of
  // 1000 but takes exactly all of 300, so reaching zero already counts as death. The last row
  // starts at full health and the height kills by itself.
  const Case cases[] = {
      {700.0f, 1000, 1000, 0xD93A4E7Cu, true},  // normal landing, no damage
      {1175.0f, 1000, 700, 0xFE1857CEu, true},  // hard landing, 300 damage
      {1175.0f, 300, 0, 0xE02027D5u, false},    // the damage would kill: death, no landing animation
      {1500.0f, 1000, 0, 0xE02027D5u, false},   // death at landing
  };
  for (const Case& c : cases)
  {
    Combatant jumper = makeJumper(false, c.health);
    EXPECT_EQ(fallAndLand(jumper, c.height), c.answer) << c.height;
    EXPECT_EQ(jumper.stats().getHealthAbsolute(), c.healthAfter) << c.height;
    // For the two deaths this is still the fall animation from the start of the fall.
    EXPECT_EQ(jumper.actor().getLastPlayedAnimation(), Name32(c.animation)) << c.height;
    // A landing uses up the stored height, also when it kills, so a later fall cannot be measured
    // from an old start.
    EXPECT_FALSE(handler.hasJumpStartHeight(&jumper.actor()));
  }
}

TEST_F(CombatJump, SmallStepsStartNoFall)
{
  Combatant jumper = makeJumper(false);
  // Over the plane at y = 0, a height of 9 is still a step and 11 is a fall. The limit lies
  // between them; the test does not pin its exact value.
  jumper.object->setWorldPosition(glm::vec3(0.0f, 9.0f, 0.0f));
  int32_t phase = 0;
  EXPECT_FALSE(handler.onFallStarted(&jumper.actor(), controller(jumper), nullptr, &phase));
  jumper.object->setWorldPosition(glm::vec3(0.0f, 11.0f, 0.0f));
  EXPECT_TRUE(handler.onFallStarted(&jumper.actor(), controller(jumper), nullptr, &phase));
}

TEST_F(CombatJump, FallStartDependsOnTheRunningSkillInStateNine)
{
  Combatant jumper = makeJumper(false);
  jumper.actor().setActorState(9u, Name32(), Name32());
  Skill allowed(Name32(0xD2B9ABA0u));
  Skill other(Name32("lunge"));
  SkillInstance running(&allowed, jumper.get());
  SkillInstance blocking(&other, jumper.get());
  // 400 is far above the small-step limit, so the refusal below comes from the running skill and
  // not from the height.
  jumper.object->setWorldPosition(glm::vec3(0.0f, 400.0f, 0.0f));
  int32_t phase = 0;
  jumper.actor().setCurrentSkillInstance(&blocking);
  EXPECT_FALSE(handler.onFallStarted(&jumper.actor(), controller(jumper), nullptr, &phase));
  // Actor, state and height stay the same as in the refused call; swapping the skill instance is
  // what turns the answer round.
  jumper.actor().setCurrentSkillInstance(&running);
  EXPECT_TRUE(handler.onFallStarted(&jumper.actor(), controller(jumper), nullptr, &phase));
}

TEST_F(CombatJump, LongDropsKillInTheAirUnlessProtected)
{
  struct Case
  {
    uint32_t actorFlags;
    Name32 archetype;
    bool dies;
  };
  // Each protection is tried alone: row two has the actor flag, row three the archetype name, and
  // row one, with neither, dies.
  const Case cases[] = {{0u, Name32(), true}, {0x8000u, Name32(), false}, {0u, Name32(0x81366264u), false}};
  for (const Case& c : cases)
  {
    Combatant jumper = makeJumper(false);
    CharacterStatsBlueprint blueprint{Name32("falling")};
    blueprint.m_ArchetypeName = c.archetype;
    jumper.stats().setCharacterStatsBlueprint(&blueprint);
    jumper.actor().addActorFlags(c.actorFlags);
    jumper.object->setWorldPosition(glm::vec3(0.0f, 3000.0f, 0.0f));
    int32_t phase = 0;
    ASSERT_TRUE(handler.onFallStarted(&jumper.actor(), controller(jumper), nullptr, &phase));
    // The actor has dropped 3000 - 1400 = 1600 and is still 1400 above the ground, so a death here
    // happens without a landing.
    jumper.object->setWorldPosition(glm::vec3(0.0f, 1400.0f, 0.0f));
    EXPECT_FALSE(handler.onAirborneUpdate(&jumper.actor(), controller(jumper), &phase));
    // The update answers false whether the actor dies or not, so the health has to tell the rows
    // apart.
    EXPECT_EQ(jumper.stats().getHealthAbsolute() == 0, c.dies) << std::hex << c.actorFlags;
    // The blueprint is a local of this pass and was handed over by address, so the pointer is
    // taken back before the object goes out of scope.
    jumper.stats().setCharacterStatsBlueprint(nullptr);
  }
}

TEST_F(CombatJump, InAirDeathGivesThePlayerTheRewardOnce)
{
  Combatant player = makeJumper(true);
  // Gives the world the player's stats before the enemy dies; nothing else in this test ties the
  // player to that death.
  world.next->m_CharacterStats = player.object->getComponent<CharacterStatsComponent>();
  Combatant enemy = makeJumper(false);
  enemy.stats().m_XPReward = 25.0f;
  // The second pass updates an enemy that is already dead, under the same conditions. The total
  // must stay at 25, not grow to 50.
  for (int i = 0; i < 2; ++i)
  {
    // No fall start was reported, so there is no stored height to measure from. The downward speed
    // has to bring on the death.
    controller(enemy)->setVerticalSpeed(-40.0f);
    int32_t phase = VantrelJumpHandler::kPhaseFalling;
    handler.onAirborneUpdate(&enemy.actor(), controller(enemy), &phase);
  }
  EXPECT_FLOAT_EQ(player.stats().getCurrentExperience(), 25.0f);
}

TEST_F(CombatJump, JumpLandingRollsWhenTheRollSkillExists)
{
  Skill roll(Name32("roll_jump"));
  for (bool rollKnown : {false, true})
  {
    // The manager is a singleton, so it is emptied first. A roll skill left over from elsewhere
    // would make the pass without one roll as well.
    SkillManager::getInstance()->clear();
    if (rollKnown)
      SkillManager::getInstance()->addSkill(&roll);
    Combatant jumper = makeJumper(false);
    EXPECT_TRUE(fallAndLand(jumper, 300.0f, VantrelJumpHandler::kPhaseFallingAfterJump));
    EXPECT_EQ(jumper.actor().getActiveSkillCount(), rollKnown ? 1u : 0u);
    // A roll plays no landing animation, so the fall animation stays the last one. Without the
    // skill the ordinary landing animation follows it.
    EXPECT_EQ(jumper.actor().getLastPlayedAnimation(), Name32(rollKnown ? 0xE02027D5u : 0xD93A4E7Cu));
  }
}

TEST_F(CombatJump, ScriptedJumpLandsHardWithoutDamageOnce)
{
  Combatant player = makeJumper(true, 200);
  handler.setScriptedJump(true);
  // 1400 is above the 1175 that costs an enemy 300 health in the table, more than the 200 this
  // player has. The scripted switch keeps the health untouched.
  EXPECT_TRUE(fallAndLand(player, 1400.0f));
  EXPECT_EQ(player.stats().getHealthAbsolute(), 200);
  EXPECT_EQ(player.actor().getLastPlayedAnimation(), Name32(0xFE1857CEu));
  // One landing uses the switch up; the next scripted jump has to set it again.
  EXPECT_FALSE(handler.isScriptedJump());
}

TEST_F(CombatJump, RiseEndsWithTheJumpAnimation)
{
  // A half-second jump animation: the fall begins once it has played, with the fall
  // animation only while the actor is still in the air.
  SkeletalAnimationSystem::setAnimationLength(Name32(0xB481FF74u), 0.5f);
  for (const bool airborne : {true, false})
  {
    Combatant jumper = makeJumper(false);
    jumper.object->setWorldPosition(glm::vec3(0.0f, 100.0f, 0.0f));
    int32_t phase = VantrelJumpHandler::kPhaseJumpKind;
    ASSERT_TRUE(handler.onJumpStarted(&jumper.actor(), controller(jumper), &phase, nullptr, {}));
    phase = VantrelJumpHandler::kPhaseRising;
    controller(jumper)->setOnGround(!airborne);
    auto* skeleton = jumper.object->findComponent<SkeletalAnimationComponent>();
    // 0.3 of the 0.5 seconds have played, so the actor is still rising. The second 0.3 below makes
    // 0.6 and passes the end.
    skeleton->update(0.3f);
    handler.onAirborneUpdate(&jumper.actor(), controller(jumper), &phase);
    EXPECT_EQ(phase, VantrelJumpHandler::kPhaseRising);
    EXPECT_EQ(jumper.actor().getLastPlayedAnimation(), Name32(0xB481FF74u));
    skeleton->update(0.3f);
    handler.onAirborneUpdate(&jumper.actor(), controller(jumper), &phase);
    EXPECT_EQ(phase, VantrelJumpHandler::kPhaseFallingAfterJump);
    // The phase changes in both passes. Ground contact decides just the animation: a grounded
    // actor keeps the jump animation as its last.
    EXPECT_EQ(jumper.actor().getLastPlayedAnimation(), Name32(airborne ? 0xE02027D5u : 0xB481FF74u)) << airborne;
    handler.onActorRemoved(&jumper.actor());
  }
  // The lengths are static state of the animation system and would otherwise carry over into other
  // tests.
  SkeletalAnimationSystem::clearAnimationLengths();
}

TEST_F(CombatJump, JumpStartRemembersTheHeightAndNeedsAController)
{
  Combatant player = makeJumper(true);
  player.object->setWorldPosition(glm::vec3(0.0f, 120.0f, 0.0f));
  int32_t phase = VantrelJumpHandler::kPhaseJumpKind;
  ActorControllerComponent::JumpParameters parameters;
  parameters.verticalSpeed = 12.0f;
  EXPECT_FALSE(handler.onJumpStarted(&player.actor(), nullptr, &phase, nullptr, parameters));
  EXPECT_TRUE(handler.onJumpStarted(&player.actor(), controller(player), &phase, nullptr, parameters));
  EXPECT_FLOAT_EQ(controller(player)->getVerticalSpeed(), 12.0f);
  EXPECT_FLOAT_EQ(player.actor().m_JumpValue, 800.0f);
  EXPECT_EQ(player.actor().getActorState(), 5u);
  // The first query has to turn this to true and the one after the removal back to false, so the
  // handler must write it in both cases.
  bool found = false;
  EXPECT_FLOAT_EQ(handler.getPlayerJumpStartHeight(&found), 120.0f);
  EXPECT_TRUE(found);
  handler.onActorRemoved(&player.actor());
  EXPECT_FLOAT_EQ(handler.getPlayerJumpStartHeight(&found), 0.0f);
  EXPECT_FALSE(found);
  // Comes last because the flag stays on the actor and stops it from jumping.
  player.actor().addActorFlags(0x20000u);
  EXPECT_FALSE(handler.canJump(&player.actor()));
}
} // namespace

namespace
{
TEST_F(CombatJump, ResetForgetsEveryActorsFallSoTheLandingIsHarmless)
{
  Combatant player = makeJumper(true, 200);
  Combatant enemy = makeJumper(false, 200);
  for (Combatant* jumper : {&player, &enemy})
  {
    jumper->object->setWorldPosition(glm::vec3(0.0f, 1200.0f, 0.0f));
    int32_t phase = 0;
    ASSERT_TRUE(handler.onFallStarted(&jumper->actor(), controller(*jumper), nullptr, &phase));
  }
  handler.resetActorStates();
  for (Combatant* jumper : {&player, &enemy})
  {
    EXPECT_FALSE(handler.hasJumpStartHeight(&jumper->actor()));
    jumper->object->setWorldPosition(glm::vec3(0.0f));
    // The phase belongs to the caller and the reset does not touch it, so the landing still
    // arrives as the end of a fall.
    int32_t phase = VantrelJumpHandler::kPhaseFalling;
    float landing = 1.0f;
    handler.onLanded(&jumper->actor(), nullptr, nullptr, &landing, &phase);
    // A fall of 1200 is above the 1175 that costs 300 health in the table. Keeping all 200 shows
    // that no start height was left to measure from.
    EXPECT_EQ(jumper->stats().getHealthAbsolute(), 200);
  }
  // Starts as true, so the check below passes only if the query really writes false.
  bool found = true;
  EXPECT_FLOAT_EQ(handler.getPlayerJumpStartHeight(&found), 0.0f);
  EXPECT_FALSE(found);
}
} // namespace
