// Melee attack, backstab, evade and jump requests: the evade table (refusals, the asks to
// press again, the direction, the interrupt out of hit reactions and the clock of the turn
// smoothing an evade sets), the evade button's choice between jump and evade, the attack
// cool-down refusal, the special follow-up window and the heavy attack's hint and run count.

#include "TesselCoreInterpolator.h"
#include "TesselCoreSkillManager.h"
#include "TesselCoreTimer.h"
#include "TesselUI3DShape.h"
#include "VTActionStateWorld.h"
#include "VTGameplay.h"
#include "VTHUD3D.h"
#include "VTTutorialHintWindows.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace ActionStateTest;
using Vantrel::ActionSkillRequest;

// Skills are named by hash here, so a case compares names and not text. Only the evades that the
// cases below expect get a constant; the other four directions appear as bare hashes in the
// fixture, set between these in turn.
const Name32 kEvadeN(0xD2B9ABA0u);
const Name32 kEvadeE(0xD2B9AB97u);
const Name32 kEvadeS(0xD2B9ABA5u);
const Name32 kEvadeW(0xD2B9ABA9u);
const Name32 kBackwardEvade(0xCD829B39u);
const Name32 kHeroGroup(0x35D6A643u);

// The player with all evade skills known, stamina and gear ready, standing.
struct EvadeFixture
{
  // Puts the player where an evade is accepted, so that a refusal in a case comes from the one
  // thing that case changes. State 1 is the standing state the cases start from, and stamina is
  // set as a fraction, 1.0 being full.
  EvadeFixture()
  {
    for (Name32 name : {kEvadeN, Name32(0x87513CC5u), kEvadeE, Name32(0x87563E00u), kEvadeS, Name32(0x87563E12u), kEvadeW,
                        Name32(0x87513CD7u), kBackwardEvade})
      world.addSkill(name);
    world.actor().setActorState(1u, Name32(), Name32());
    world.stats().setStamina(1.0f);
    world.input->setInputDeviceTypeUsedLast(2u);
  }
  // The body runs before the members are destroyed, so the world is still alive while the
  // cool-down and the stick are put back. Both are held outside the fixture, in the skill manager
  // and the input system, and would otherwise reach the next case.
  ~EvadeFixture()
  {
    // Ends the cool-down a case started, flag and kept entry alike.
    if (cooldown.skillName.valid())
      SkillManager::getInstance()->endCooldown(cooldown);
    // Read through the global and checked for null, because the stick value belongs to the input
    // system and not to the fixture. Without the reset a row with a deflected stick could pass its
    // direction on to a later one.
    Next::InputSystem* input = Globals::inputSystem;
    if (input != nullptr)
      input->setPolledActionValue(Name32("move"), glm::vec2(0.0f));
  }
  World world;
  // Stays default unless a case starts a cool-down and copies its entry here; the valid skill name
  // is what tells the destructor that there is something to end.
  SkillManager::CooldownEntry cooldown;
};

// Each row gets a fresh fixture, changes one condition and makes one request. It then checks the
// return value, the queued mark on the request and the list of activations, so a refusal that
// still started a skill would show.
TEST(NextMainPlayAttackEvade, TableOfRefusalsDirectionsAndPressAgain)
{
  // One value for each obstacle a row can put in the way; None leaves the fixture as built, so
  // that such rows test only the direction.
  enum class Setup
  {
    None,
    WheelOpen,
    SkillsLocked,
    InputLocked,
    ActorState27,
    NoStamina,
    GearNotReady,
    Airborne,
    CooldownEnding,
    CooldownRunning,
    DodgeWindowSoon,
    DodgeWindowLater,
    LockedSkillLate,
  };
  struct Case
  {
    const char* label;
    Setup setup;
    glm::vec2 stick;
    // Matters for motion 0: from the button it evades north, from another caller it starts
    // nothing. Motion 2 is accepted without the button.
    bool fromButton;
    // With -1 the direction is left to the stick: at rest it gives the backward evade, deflected
    // without motion data the northern one. Values from 0 to 7 choose a direction, and 11 stands
    // for those outside that range, which fall back to north.
    int32_t motion;
    bool started;
    Name32 skill;
    // True when the refused request comes back with its queued mark set, which is how the evade
    // asks to be pressed again. A plain refusal leaves the mark at zero.
    bool denied;
  } cases[] = {
      {"stick at rest evades backwards", Setup::None, {0.0f, 0.0f}, true, -1, true, kBackwardEvade, false},
      {"motion 0 from the evade button", Setup::None, {0.0f, 0.0f}, true, 0, true, kEvadeN, false},
      {"motion 0 from another caller", Setup::None, {0.0f, 0.0f}, false, 0, false, Name32(), false},
      {"motion 2 is east", Setup::None, {0.0f, 0.0f}, false, 2, true, kEvadeE, false},
      {"motion outside 0 to 7 is north", Setup::None, {0.0f, 0.0f}, true, 11, true, kEvadeN, false},
      {"stick without motion data is forward", Setup::None, {1.0f, 0.0f}, true, -1, true, kEvadeN, false},
      {"quick-select wheel open", Setup::WheelOpen, {0.0f, 0.0f}, true, -1, false, Name32(), false},
      {"skills locked", Setup::SkillsLocked, {0.0f, 0.0f}, true, -1, false, Name32(), false},
      {"input locked", Setup::InputLocked, {0.0f, 0.0f}, true, -1, false, Name32(), false},
      {"actor state 27", Setup::ActorState27, {0.0f, 0.0f}, true, -1, false, Name32(), false},
      {"no stamina", Setup::NoStamina, {0.0f, 0.0f}, true, -1, false, Name32(), false},
      {"gear not ready", Setup::GearNotReady, {0.0f, 0.0f}, true, -1, false, Name32(), false},
      {"in the air", Setup::Airborne, {0.0f, 0.0f}, true, -1, false, Name32(), false},
      {"cool-down about to end asks again", Setup::CooldownEnding, {0.0f, 0.0f}, true, -1, false, Name32(), true},
      {"cool-down running refuses", Setup::CooldownRunning, {0.0f, 0.0f}, true, -1, false, Name32(), false},
      {"dodge window within 0.3 s asks again", Setup::DodgeWindowSoon, {0.0f, 0.0f}, true, -1, false, Name32(), true},
      {"dodge window later evades", Setup::DodgeWindowLater, {0.0f, 0.0f}, true, -1, true, kBackwardEvade, false},
      {"locked skill past 1.35 s", Setup::LockedSkillLate, {0.0f, 0.0f}, true, -1, false, Name32(), false},
  };
  for (const Case& c : cases)
  {
    EvadeFixture f;
    World& w = f.world;
    w.input->setPolledActionValue(Name32("move"), c.stick);
    switch (c.setup)
    {
    case Setup::WheelOpen:
      w.state->m_QuickSlotMenuOpen[1].open = true;
      break;
    case Setup::SkillsLocked:
      w.data().setIntVariable(Name32(0x383CFE2Au), 1);
      break;
    case Setup::InputLocked:
      w.data().setIntVariable(Name32(0x07F3AFAEu), 1);
      break;
    case Setup::ActorState27:
      w.actor().setActorState(27u, Name32(), Name32());
      break;
    case Setup::NoStamina:
      w.stats().setStamina(0.0f);
      break;
    case Setup::GearNotReady:
      // Readiness between none and full: the row shows that 0.4 is still refused, so partly ready
      // gear does not count as ready.
      w.gear().m_EvadeReadiness = 0.4f;
      break;
    case Setup::Airborne:
      w.actor().setActorState(5u, Name32(), Name32());
      break;
    case Setup::CooldownEnding:
    case Setup::CooldownRunning:
    {
      SkillManager::CooldownEntry entry;
      entry.ownerName = kHeroGroup;
      entry.skillName = Name32(0x86D89A5Bu);
      // Both rows share a cool-down one second long and differ only in what is left of it: with
      // 0.1 s to go the request is asked for again, with 0.8 s it is simply refused.
      entry.remaining = c.setup == Setup::CooldownEnding ? 0.1f : 0.8f;
      entry.duration = 1.0f;
      SkillManager::getInstance()->startCooldown(entry);
      // Kept so that the destructor ends the cool-down even when an assertion leaves the test
      // early.
      f.cooldown = entry;
      break;
    }
    case Setup::DodgeWindowSoon:
    case Setup::DodgeWindowLater:
    {
      Skill& attack = w.addSkill(Name32("test_attack"));
      // The attack is run to 0.25 s. A window opening at 0.45 is then 0.2 s away, inside the 0.3 s
      // limit, so the press is asked for again; one opening at 0.9 is 0.65 s away and the evade
      // starts at once. The end at 1.2 is the same in both rows.
      attack.m_DodgeTimeWindow = glm::vec2(c.setup == Setup::DodgeWindowSoon ? 0.45f : 0.9f, 1.2f);
      w.run(attack, 0.25f);
      break;
    }
    case Setup::LockedSkillLate:
      // The skill is run to 1.4 s, just past the 1.35 s named in the row's label.
      w.run(w.addSkill(Name32(0x25952FC1u)), 1.4f);
      break;
    case Setup::None:
      break;
    }
    // Counted after the setup, so that an activation recorded while preparing the row is not taken
    // for the evade's.
    const size_t before = w.actor().m_SkillActivations.size();
    ActionSkillRequest request(Name32("evade"), 0u, 0u);
    EXPECT_EQ(w.state->requestEvade(&request, c.fromButton, c.motion), c.started) << c.label;
    EXPECT_EQ(request.m_Queued != 0u, c.denied) << c.label;
    if (c.started)
    {
      // Must be an ASSERT: the next line reads the last activation, which would be another skill,
      // or nothing at all, if none had been added.
      ASSERT_EQ(w.actor().m_SkillActivations.size(), before + 1u) << c.label;
      EXPECT_EQ(w.actor().m_SkillActivations.back().skill->getName(), c.skill) << c.label;
    }
    else
      EXPECT_EQ(w.actor().m_SkillActivations.size(), before) << c.label;
  }
}

// An evade with the stick off centre and no motion data of the movement controller eases the
// actor's turn smoothing to the stick response over a tenth of a second on real time: a stopped
// game clock does not hold it at the quick value the evade starts from.
TEST(NextMainLetterEvade, TheTurnSmoothingOfAnEvadeRunsOnRealTime)
{
  EvadeFixture f;
  World& w = f.world;
  w.input->setPolledActionValue(Name32("move"), glm::vec2(0.0f, 1.0f));
  // The state reads its turn smoothing from the input tweakables as its activation does.
  w.state->cacheInputTweakables();
  // Guards the meaning of the final comparison: if the stick response lay within 0.01 of 0.02, a
  // smoothing that had never been eased could hardly be told from one that had.
  ASSERT_GT(std::fabs(w.state->m_TurnSmooth - 0.02f), 0.01f);
  Tessel::Core::Clock* gameClock = ClockManager::getInstance()->getClock(Name32("DefaultClock"));
  ASSERT_NE(gameClock, nullptr);
  gameClock->stop();
  ActionSkillRequest request(Name32("evade"), 0u, 0u);
  const bool started = w.state->requestEvade(&request, true, -1);
  // 0.2 s is twice the tenth of a second the easing takes, so the value must have arrived and not
  // merely be on its way.
  InterpolatorManager::getInstance()->update(0.2f);
  const float smoothing = w.actor().getTurnSpringSmoothTime();
  // The clock is shared, so it runs again before the first assertion that could leave the test.
  // For the same reason the result and the smoothing are held in locals and judged only
  // afterwards.
  gameClock->start();
  ASSERT_TRUE(started);
  EXPECT_FLOAT_EQ(smoothing, w.state->m_TurnSmooth);
}

TEST(NextMainPlayAttackEvade, BackwardEvadeTakesTheHintAndFiresItsEvent)
{
  EvadeFixture f;
  World& w = f.world;
  Vantrel::HardCodedGameplay& gameplay = *Vantrel::HardCodedGameplay::getInstance();
  uint32_t fired = 0u;
  // The counter's address is handed to the handler as its first argument, which lets a lambda
  // without captures raise it. Counting, rather than setting a flag, also catches an event fired
  // twice.
  w.player->connect(Name32(0xBCC66EC9u), EventHandler(&fired, [](void* p_Count, EventArgs&) {
                      ++*static_cast<uint32_t*>(p_Count);
                      return false;
                    }));
  ActionSkillRequest request(Name32("evade"), 0u, 0u);
  ASSERT_TRUE(w.state->requestEvade(&request, true, -1));
  EXPECT_EQ(w.actor().getSkillSelectorHint(), Name32(0x66A9B959u));
  EXPECT_EQ(fired, 1u);
  // Side effects of the same request: it sets the regeneration delay on the shared gameplay object
  // to one second and leaves the actor with no desired speed.
  EXPECT_FLOAT_EQ(gameplay.m_StaminaRegenerationDelay, 1.0f);
  EXPECT_FLOAT_EQ(w.actor().getDesiredSpeed(), 0.0f);
}

// An enemy blow the player evades backwards offers its evade a moment before it lands; the
// backward evade asks for the offer and takes it as its selector hint while it lasts (a second),
// and the side evade's hint again once it has run out.
TEST(NextMainPlayAttackEvade, BackwardEvadeTakesTheSkillTheTutorialOffers)
{
  EvadeFixture f;
  World& w = f.world;
  Vantrel::HardCodedGameplay& gameplay = *Vantrel::HardCodedGameplay::getInstance();
  // The windows are kept outside the world, so they are cleared before and after; one left over
  // from another test could offer its hint in the first step.
  Vantrel::clearTutorialHintWindows();
  Skill sweep{Name32("enemy_back_sweep")};
  sweep.m_Duration = 3.0f;
  sweep.m_HitDefinitions = {{0u, 0u, 1.0f, {0.0f, 0.0f}, 1u}};
  // The blow lands at 0.55 s, and the times of the steps below are chosen around it.
  sweep.m_HitWindows = {{0.55f, 0u}};
  Ptr<GameObject> enemy(new GameObject(Name32("back_sweeper")));
  enemy->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
  gameplay.addSkillHintWindows(enemy.get(), &sweep);
  // The seconds add up, since the windows are never reset between steps: the requests come at 0.2,
  // 0.5, 1.4 and 1.6 s. The offer is thus still closed at 0.2, open at 0.5 just before the blow
  // and at 1.4, and gone at 1.6.
  const struct
  {
    float seconds;
    Name32 hint;
  } steps[] = {{0.2f, Name32(0x66A9B959u)}, {0.3f, Name32(0x33A56829u)}, {0.9f, Name32(0x33A56829u)}, {0.2f, Name32(0x66A9B959u)}};
  for (const auto& step : steps)
  {
    gameplay.updateTutorialHints(step.seconds);
    ActionSkillRequest request(Name32("evade"), 0u, 0u);
    // The evade of the previous step is dropped and the player stands again; otherwise the next
    // request would meet a running evade and the hint would not be the only thing that changes.
    w.actor().setActorState(1u, Name32(), Name32());
    w.actor().setCurrentSkillInstance(nullptr);
    ASSERT_TRUE(w.state->requestEvade(&request, true, -1));
    EXPECT_EQ(w.actor().getSkillSelectorHint(), step.hint) << step.seconds;
    if (f.cooldown.skillName.valid())
      SkillManager::getInstance()->endCooldown(f.cooldown);
  }
  Vantrel::clearTutorialHintWindows();
}

// The evade starts in every row, and only the interrupt flag of its activation differs. State 10
// brackets the limit on the time already blocked: 0.4 does not interrupt, 0.5 does. State 18 does
// not interrupt at 0.6 while 19 does at 0.75, and standing never does here, even at 0.9.
TEST(NextMainPlayAttackEvade, InterruptOutOfHitReactions)
{
  struct Case
  {
    uint32_t state;
    float alreadyBlocked;
    // A longer target duration can hold the interrupt back: with 0.6 already blocked, state 15
    // interrupts at a target of 1.0, but state 23 does not at 1.2.
    float targetBlocked;
    bool interrupt;
  } cases[] = {
      {10u, 0.5f, 0.0f, true},  {16u, 0.6f, 0.0f, true},  {10u, 0.4f, 0.0f, false}, {18u, 0.6f, 0.0f, false},
      {19u, 0.75f, 0.0f, true}, {15u, 0.6f, 1.0f, true},  {23u, 0.6f, 1.2f, false}, {1u, 0.9f, 0.0f, false},
  };
  for (const Case& c : cases)
  {
    EvadeFixture f;
    World& w = f.world;
    w.actor().setActorState(c.state, Name32(), Name32());
    w.actor()._setAlreadyBlockedFromBeingHit(c.alreadyBlocked);
    w.actor()._setTargetBlockedDuration(c.targetBlocked);
    ActionSkillRequest request(Name32("evade"), 0u, 0u);
    // The motion is given as 4, so the direction does not depend on the stick.
    ASSERT_TRUE(w.state->requestEvade(&request, true, 4)) << c.state;
    EXPECT_EQ(w.actor().m_SkillActivations.back().interrupt, c.interrupt) << c.state << " " << c.alreadyBlocked;
  }
}

// Below some speed between 50 and 150 the button does nothing. From there up to 249 it evades, and
// at 250 it jumps, so that row sits on the first jumping speed. A row expects either a jump or an
// evade, never both.
TEST(NextMainPlayAttackEvade, EvadeButtonJumpsOrEvadesBySpeed)
{
  struct Case
  {
    float desiredSpeed;
    bool result;
    uint32_t jumps;
    size_t evades;
  } cases[] = {{50.0f, false, 0u, 0u}, {150.0f, true, 0u, 1u}, {249.0f, true, 0u, 1u}, {250.0f, true, 1u, 0u}};
  for (const Case& c : cases)
  {
    EvadeFixture f;
    World& w = f.world;
    // An absolute amount, so that the price of a jump can be read off: 100 before and 75 after,
    // which is 25 for one jump.
    w.stats().setStaminaAbsolute(100);
    w.state->m_DesiredMoveSpeed = c.desiredSpeed;
    const size_t before = w.actor().m_SkillActivations.size();
    ActionSkillRequest request(Name32("evade"), 0u, 0u);
    EXPECT_EQ(w.state->onEvadeButton(&request), c.result) << c.desiredSpeed;
    EXPECT_EQ(w.actor().m_JumpsStarted, c.jumps) << c.desiredSpeed;
    EXPECT_EQ(w.actor().m_SkillActivations.size() - before, c.evades) << c.desiredSpeed;
    if (c.jumps > 0u)
      EXPECT_EQ(w.stats().getStaminaAbsolute(), 75) << c.desiredSpeed;
  }
}

TEST(NextMainPlayAttackMelee, CooldownRefusesWithFeedbackAndStartsNothing)
{
  World world;
  world.addSkill(Name32(0xDEA407CBu));
  world.state->m_RecoveryCooldownRemaining = 1.0f;
  // Gives the notification a text known to the test, which can then tell this message from any
  // other. The strings are static, hence the clearing at the end.
  Tessel::UI3D::TextComponent::setLocalizedString(Name32(0xAB77CA5Du), "Not yet");
  world.module->clearNotifications();
  ActionSkillRequest request(Name32("attack_horz"), 0u, 0u);
  // Set beforehand to show that the refusal clears the mark; starting from zero, the check below
  // would pass even if the call left it alone.
  request.m_Queued = 1u;
  const size_t before = world.actor().m_SkillActivations.size();
  EXPECT_EQ(world.state->requestMeleeAttack(&request), nullptr);
  EXPECT_EQ(request.m_Queued, 0u);
  EXPECT_EQ(world.actor().m_SkillActivations.size(), before);
  // An ASSERT, because the next line reads the first entry and needs it to exist.
  ASSERT_EQ(world.module->getNotifications().size(), 1u);
  EXPECT_EQ(world.module->getNotifications().getEntries()[0].text, "Not yet");
  Tessel::UI3D::TextComponent::clearLocalizedStrings();
}

// Only the steps with a reset put the lock to zero. The second step leaves it as the first attack
// did and gets the ordinary attack, so taking the follow-up must itself close the window; the
// third shows that a reset opens it again.
TEST(NextMainPlayAttackMelee, SpecialFollowUpOnceAfterEachReset)
{
  World world;
  world.addSkill(Name32(0xDEA407CBu));
  world.addSkill(Name32(0x8622C3A3u));
  world.actor().setActorState(1u, Name32(), Name32());
  struct Step
  {
    bool reset;
    Name32 expected;
  } steps[] = {{true, Name32(0x8622C3A3u)}, {false, Name32(0xDEA407CBu)}, {true, Name32(0x8622C3A3u)}};
  for (const Step& s : steps)
  {
    if (s.reset)
      world.state->m_SpecialFollowUpLock = 0.0f;
    // Clears the attack just started, so that the choice depends on the lock and not on a skill
    // still running.
    world.actor().setCurrentSkillInstance(nullptr);
    ActionSkillRequest request(Name32("attack_horz"), 0u, 0u);
    SkillInstance* started = world.state->requestMeleeAttack(&request);
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(started->getSkillName(), s.expected);
    EXPECT_FLOAT_EQ(world.state->m_LightAttackHoldTime, 0.0f);
  }
  EXPECT_NE(world.skeleton().getAnimationEventFilterMask() & 1024u, 0u);
}

// Zones 1, 5 and 6 ask for the upper variant and 2, 7 and 8 for the lower; 0 and 3 leave the hint
// empty.
TEST(NextMainPlayAttackMelee, HeavyAttackHintByHitZoneAndRunCount)
{
  struct Case
  {
    int32_t zone;
    Name32 hint;
  } cases[] = {{1, Name32("up")}, {5, Name32("up")}, {6, Name32("up")}, {2, Name32("down")},
               {7, Name32("down")}, {8, Name32("down")}, {0, Name32()}, {3, Name32()}};
  for (const Case& c : cases)
  {
    World world;
    world.addSkill(Name32(0x1436851Au));
    world.state->m_SpecialFollowUpLock = 2.0f;
    world.state->m_TargetLimb = c.zone;
    world.state->m_LastAttackWasLight = true;
    // A run of four light attacks comes first, so the heavy one has to restart the count at 1 and
    // not carry on to 5. The second heavy attack then makes it 2.
    world.state->m_SameKindAttackCount = 4u;
    ActionSkillRequest request(Name32("attack_vert"), 0u, 0u);
    ASSERT_NE(world.state->requestHeavyAttack(&request), nullptr) << c.zone;
    EXPECT_EQ(request.m_SelectorHint, c.hint) << c.zone;
    EXPECT_EQ(request.m_AttackKind, 1u);
    EXPECT_EQ(request.m_RequestFlags & 0x400u, 0x400u);
    EXPECT_EQ(world.state->m_SameKindAttackCount, 1u);
    EXPECT_FALSE(world.state->m_LastAttackWasLight);
    // A new request, because the first call wrote its hint, kind and flags into the old one.
    request = ActionSkillRequest(Name32("attack_vert"), 0u, 0u);
    world.actor().setCurrentSkillInstance(nullptr);
    ASSERT_NE(world.state->requestHeavyAttack(&request), nullptr);
    EXPECT_EQ(world.state->m_SameKindAttackCount, 2u);
  }
}
} // namespace

namespace
{
using namespace ActionStateTest;
using Vantrel::ActionSkillRequest;

// Left and right are seen from the player, so they swap when the player stands behind the target.
// Zones 5 and 8, which give the heavy attack up and down, give this one left and right.
TEST(NextMainPlayAttackLight, HintBySideOfTheTargetAndRunCount)
{
  struct Case
  {
    int32_t zone;
    bool behindTarget;
    Name32 hint;
  } cases[] = {{3, false, Name32("left")},  {5, false, Name32("left")}, {4, false, Name32("right")},
               {8, false, Name32("right")}, {7, true, Name32("right")}, {6, true, Name32("left")},
               {1, false, Name32()},        {0, true, Name32()}};
  for (const Case& c : cases)
  {
    World world;
    world.addSkill(Name32(0xDEA407CBu));
    world.state->m_SpecialFollowUpLock = 2.0f;
    // The enemy faces +Z from the origin; the player stands in front of it or behind it.
    Ptr<GameObject> enemy = world.makeCharacter("enemy", glm::vec3(0.0f));
    world.player->setWorldPosition(glm::vec3(0.0f, 0.0f, c.behindTarget ? -200.0f : 200.0f));
    // Has to succeed before the attack, since the side is judged against the locked target.
    ASSERT_TRUE(world.state->setLockedTarget(enemy.get()));
    world.state->m_TargetLimb = c.zone;
    ActionSkillRequest request(Name32("attack_horz"), 0u, 0u);
    ASSERT_NE(world.state->requestLightAttack(&request), nullptr) << c.zone;
    EXPECT_EQ(request.m_SelectorHint, c.hint) << c.zone << " behind " << c.behindTarget;
    // Light attacks are kind 0 and heavy ones kind 1, as the heavy test checks.
    EXPECT_EQ(request.m_AttackKind, 0u);
    EXPECT_TRUE(world.state->m_LastAttackWasLight);
    EXPECT_EQ(world.state->m_SameKindAttackCount, 1u);
    world.actor().setCurrentSkillInstance(nullptr);
    request = ActionSkillRequest(Name32("attack_horz"), 0u, 0u);
    ASSERT_NE(world.state->requestLightAttack(&request), nullptr);
    EXPECT_EQ(world.state->m_SameKindAttackCount, 2u);
  }
}
} // namespace
