// Hit filters, the direction forms of the player's reaction name and the player's delayed
// stagger.

#include "VTCombatTestWorld.h"

#include <cmath>

namespace
{
using namespace VTCombatTest;

constexpr float kFilterPi = 3.14159265f;

// Gives a test one player and one enemy in a fresh world. The tests build a Hit, change one
// condition on the message, the victim, the game state or the static CombatHelper fields, and then
// ask CombatHelper for its verdict or run its delayed-reaction update.
class CombatFilters : public ::testing::Test
{
protected:
  void SetUp() override
  {
    player = world.makePlayer();
    enemy = world.makeEnemy();
  }

  // Declared before the combatants, so it is constructed first and destroyed last, after the
  // player and enemy it made.
  CombatWorld world;
  Combatant player;
  Combatant enemy;
};

TEST_F(CombatFilters, IgnoredHits)
{
  Skill defensive(Name32(0x6945C8ABu));
  SkillInstance defending(&defensive, enemy.get());
  Skill block(Name32(0xC9FD4752u));
  SkillInstance blocking(&block, enemy.get());
  // With this set, the "inside the parry window" row is not ignored, while the same attack skill
  // against a victim without a skill is.
  blocking.m_InsideParryWindow = true;
  struct Case
  {
    const char* name;
    bool victimIsPlayer;
    uint32_t messageFlags;
    uint32_t attackSkill;
    float specialFactor;
    SkillInstance* victimSkill;
    bool ignored;
  };
  // The rows fix comparisons as well as outcomes. Flags of 0x40 are ignored but 0x41 are not, so
  // the value is compared whole rather than tested as a bit. A special factor of 0.6 is ignored
  // unless the victim runs the defensive skill, while 0.5 lands even without it.
  const Case cases[] = {
      {"plain hit", false, 0u, 0x1u, 0.0f, nullptr, false},
      {"message flags exactly 0x40", false, 0x40u, 0x1u, 0.0f, nullptr, true},
      {"message flags 0x41", false, 0x41u, 0x1u, 0.0f, nullptr, false},
      {"block skill without a victim skill", false, 0u, 0x1268D69Eu, 0.0f, nullptr, true},
      {"block skill inside the parry window", false, 0u, 0x1268D69Eu, 0.0f, &blocking, false},
      {"special attack against the defensive skill", false, 0u, 0xF32971DAu, 0.6f, &defending, false},
      {"special attack against anything else", false, 0u, 0xF32971DAu, 0.6f, nullptr, true},
      {"special attack with a small factor", false, 0u, 0xF32971DAu, 0.5f, nullptr, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Combatant& victim = c.victimIsPlayer ? player : enemy;
    // Set on every row, null included, because the same enemy serves the whole table and would
    // otherwise keep the skill of the row before.
    victim.actor().setCurrentSkillInstance(c.victimSkill);
    Hit hit(player.get(), Name32(c.attackSkill));
    hit.message.m_Flags = c.messageFlags;
    hit.message.m_SpecialFactor = c.specialFactor;
    EXPECT_EQ(CombatHelper::isHitIgnored(&hit.message, &hit.instance, player.record, victim.record), c.ignored);
  }
}

// The shields are raised one at a time and lowered again before the next, so each true answer has
// a single cause.
TEST_F(CombatFilters, PlayerIsImmuneAfterParriesFinishersAndDuringCutscenes)
{
  // The action-driven mode: its state is the one in front, as the module pushes it.
  ASSERT_TRUE(GameStateManager::getInstance()->pushGameState(Name32("NextMain")));
  Hit hit(enemy.get());
  // Captures by reference and asks again at each call, so one hit can be judged against the
  // changing state of the world.
  auto ignored = [&]() { return CombatHelper::isHitIgnored(&hit.message, &hit.instance, enemy.record, player.record); };
  EXPECT_FALSE(ignored());
  world.next->timeSinceParry() = 1.4f;
  EXPECT_TRUE(ignored());
  // The window is open-ended at 1.5: 1.4 still shields, 1.5 does not. The clock stays at 1.5 from
  // here on and so plays no part in the checks below.
  world.next->timeSinceParry() = 1.5f;
  EXPECT_FALSE(ignored());
  world.next->m_HitImmunityTimer = 0.1f;
  EXPECT_TRUE(ignored());
  world.next->m_HitImmunityTimer = 0.0f;
  world.main->m_PostFinisherTimer = 0.65f;
  EXPECT_TRUE(ignored());
  world.main->m_PostFinisherTimer = 0.0f;
  TimedActionSequenceManager::getInstance()->setCutscenePlaying(true);
  EXPECT_TRUE(ignored());
  // Lowered so that the actor flag is the one cause left for the last check.
  TimedActionSequenceManager::getInstance()->setCutscenePlaying(false);
  player.actor().addActorFlags(0x4000u);
  EXPECT_TRUE(ignored());
}

// The key-driven mode pushes "Main" over the action-driven state, which then stands still: its
// parry clock and hit immunity, fresh from a parry, no longer shield the player; they do again
// once that state is back in front.
class KeyMainLetterHits : public CombatFilters
{
};

TEST_F(KeyMainLetterHits, TheActionStatesParryClockShieldsThePlayerOnlyWhileThatStateRuns)
{
  GameStateManager& states = *GameStateManager::getInstance();
  // Pushed first so that it lies beneath "Main" and comes back to the front when "Main" is popped.
  ASSERT_TRUE(states.pushGameState(Name32("NextMain")));
  // Starts the shields through the parry itself instead of writing the timers. No update runs in
  // this test, so a change in the answer comes from which state is in front, not from time
  // passing.
  world.next->onPlayerParried();
  Hit hit(enemy.get());
  auto ignored = [&]() { return CombatHelper::isHitIgnored(&hit.message, &hit.instance, enemy.record, player.record); };
  EXPECT_TRUE(ignored()) << "the action-driven state in front, right after its parry";
  ASSERT_TRUE(states.pushGameState(Name32("Main")));
  // Stops the test if the lower state still runs, since the next expectation would then say
  // nothing about the key-driven mode.
  ASSERT_FALSE(world.next->isActive());
  EXPECT_FALSE(ignored()) << "the key-driven player is struck";
  // Goes past the filter to the full processing: a nonzero result shows that the hit is really
  // carried out, not just let through.
  EXPECT_NE(CombatHelper::processHitMessage(&hit.message, nullptr, &hit.instance, enemy.record, player.record, hit.reaction), 0)
      << "the blow reacts";
  states.popGameState(true);
  ASSERT_TRUE(world.next->isActive());
  EXPECT_TRUE(ignored()) << "the action-driven state back in front, its clock where it stood";
}

// The check comes before the countdown in each pass, so it sees 0.35, 0.25, 0.15 and 0.05 and is
// shielded four times. The fourth update uses up the rest, and the check after the loop lets the
// hit through.
TEST_F(CombatFilters, ParryImmunityRunsOutInTheFourthTenthOfASecond)
{
  Hit hit(enemy.get());
  CombatHelper::ms_PlayerParryImmunityTime = 0.35f;
  for (int update = 1; update <= 4; ++update)
  {
    EXPECT_TRUE(CombatHelper::isHitIgnored(&hit.message, &hit.instance, enemy.record, player.record)) << update;
    // This update also counts the parry immunity down, not just the delayed stagger.
    CombatHelper::updateDelayedPlayerReaction(0.1f);
  }
  EXPECT_FALSE(CombatHelper::isHitIgnored(&hit.message, &hit.instance, enemy.record, player.record));
}

TEST_F(CombatFilters, DelayedStaggerBlocksForItsAnimationLength)
{
  SkeletalAnimationSystem::setAnimationLength(Name32(0xDFFA3AEEu), 2.0f);
  // The bare player must come first, because the component added in the second pass is not taken
  // off again. Without a skeleton the block lasts the fallback 0.8; with one, an animation length
  // of 2.0 gives 1.35.
  for (const bool skeleton : {false, true})
  {
    if (skeleton)
      player.get()->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
    // Armed anew in each pass, as a stagger runs once per delay. The step of 0.1 is longer than
    // 0.05, so one update is enough.
    CombatHelper::ms_DelayedPlayerReactionTime = 0.05f;
    CombatHelper::updateDelayedPlayerReaction(0.1f);
    EXPECT_EQ(player.actor().getActorState(), 25u) << skeleton;
    EXPECT_NEAR(player.actor()._getTargetBlockedDuration(), skeleton ? 1.35f : 0.8f, 1e-5f) << skeleton;
  }
  const SkeletalAnimationInstance* stagger =
      player.get()->findComponent<SkeletalAnimationComponent>()->isAnimationPlaying(Name32(0xDFFA3AEEu));
  ASSERT_NE(stagger, nullptr);
  EXPECT_EQ(stagger->getCycleType(), 0u);
  // The lengths belong to the animation system, not to the fixture, and would otherwise reach
  // later tests.
  SkeletalAnimationSystem::clearAnimationLengths();
}

// The player is passed as both attacker and victim, which makes the message's direction decide the
// name. 20 and 40 degrees share one, 100 degrees splits by side, and 160 degrees has its own.
TEST_F(CombatFilters, HitsFromTheVictimItselfAreNamedByTheirAngle)
{
  struct Case
  {
    float degrees;
    float side;
    uint32_t expected;
  };
  // The victim faces +z; the message's world direction comes towards its front at the angle.
  const Case cases[] = {{20.0f, 1.0f, 0x57623C33u}, {40.0f, 1.0f, 0x57623C33u}, {100.0f, -1.0f, 0x72518450u},
                        {100.0f, 1.0f, 0x2AA1A273u}, {160.0f, 1.0f, 0x339F66B3u}};
  for (const Case& c : cases)
  {
    Hit hit(player.get());
    // For 100 degrees and side 1 the direction below becomes about (-0.98, 0, 0.17). The angle is
    // then acos(-0.17), again 100 degrees, and the side is 0.98, which is positive.
    const float radians = c.degrees * kFilterPi / 180.0f;
    // angle = acos(-(forward . d)) and side = -(x . d) with forward (0, 0, 1) and x (1, 0, 0).
    hit.message.m_WorldDirection = glm::vec3(-c.side * std::sin(radians), 0.0f, -std::cos(radians));
    const Name32 name = CombatHelper::chooseHitReactionName(&hit.message, player.record, player.record, Name32("hit"));
    EXPECT_EQ(name, Name32(c.expected)) << c.degrees << " side " << c.side;
  }
}

// Here the attacker's position decides. Front and back give the same name, unlike the angle form
// above, where 160 degrees has a name of its own.
TEST_F(CombatFilters, HitsFromOthersAreNamedByTheirSide)
{
  struct Case
  {
    glm::vec3 position;
    uint32_t expected;
  };
  // The player faces +z from the origin; its left is +x.
  const Case cases[] = {{{0.0f, 0.0f, -100.0f}, 0x57623C33u},
                        {{100.0f, 0.0f, 0.0f}, 0x72518450u},
                        {{-100.0f, 0.0f, 0.0f}, 0x2AA1A273u},
                        {{0.0f, 0.0f, 100.0f}, 0x57623C33u}};
  for (const Case& c : cases)
  {
    enemy.object->setWorldPosition(c.position);
    Hit hit(enemy.get());
    EXPECT_EQ(CombatHelper::chooseHitReactionName(&hit.message, enemy.record, player.record, Name32("hit")), Name32(c.expected))
        << c.position.x << "," << c.position.z;
  }
}

// The two steps of 0.25 add up to exactly 0.5, so the delay is spent when it reaches zero and need
// not go below it.
TEST_F(CombatFilters, DelayedStaggerRunsOnceWhenItsDelayRunsOut)
{
  CombatHelper::ms_DelayedPlayerReactionTime = 0.5f;
  // The stored direction and its name are what the stagger hands to the actor; both are read back
  // below as move direction and second state name.
  CombatHelper::ms_LastStaggerDirection = glm::vec3(1.0f, 0.0f, 0.0f);
  CombatHelper::ms_LastStaggerDirectionName = Name32("left");

  CombatHelper::updateDelayedPlayerReaction(0.25f);
  EXPECT_EQ(player.actor().getActorState(), 0u);
  CombatHelper::updateDelayedPlayerReaction(0.25f);
  EXPECT_EQ(player.actor().getActorState(), 25u);
  EXPECT_EQ(player.actor().getActorStateName(0u), Name32(0xDFFA3AEEu));
  EXPECT_EQ(player.actor().getActorStateName(1u), Name32("left"));
  EXPECT_FLOAT_EQ(player.actor()._getTargetBlockedDuration(), 0.8f);
  EXPECT_EQ(player.actor().getDesiredMoveDirectionWorldSpace(), glm::vec3(1.0f, 0.0f, 0.0f));
  EXPECT_EQ(Vantrel::TutorialHints::ms_State[0], 0x401u);

  // Forces another state, so that a second stagger would show up as 25 after the next update.
  player.actor().setActorState(1u, Name32(), Name32());
  CombatHelper::updateDelayedPlayerReaction(0.25f);
  EXPECT_EQ(player.actor().getActorState(), 1u);
}

// The event is recorded with the handler of the message's emitter, here an arrow and not the
// attacker, and the victim has its own handler back afterwards.
TEST_F(CombatFilters, HitReactionEventUsesTheEmittersHandlerForOneCall)
{
  ObjectID emitterId(Name32("emitter_handler"));
  AnimationEventHandler emitterHandler(emitterId);
  AnimationEventHandler ownHandler(ObjectID(Name32("own_handler")));
  Ptr<GameObject> emitter(new GameObject(Name32("arrow")));
  emitter->setAnimationEventHandler(&emitterHandler);
  player.object->setAnimationEventHandler(&ownHandler);
  Hit hit(enemy.get());
  hit.message.m_Emitter = emitter.get();
  CombatHelper::HitGearPieceInfo info;
  CombatHelper::fireHitReactionEvent(Name32("hit_spark"), 1u, &hit.message, player.record, hit.reaction, info);
  // An empty event name fires nothing, which is why one event is expected after two calls.
  CombatHelper::fireHitReactionEvent(Name32(), 1u, &hit.message, player.record, hit.reaction, info);
  ASSERT_EQ(player.object->getFiredAnimationEvents().size(), 1u);
  EXPECT_EQ(player.object->getFiredAnimationEvents()[0].handler, &emitterHandler);
  EXPECT_EQ(player.object->getAnimationEventHandler(), &ownHandler);
}
} // namespace
