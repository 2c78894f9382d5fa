// The player ghost: the experience a dead player carried waits at the last safe point, counts
// down while the player plays, drains when the time is up, and comes back when taken.
#include "VTPlayerGhost.h"

#include "VTMainGameState.h"
#include "VTNextMainGameState.h"
#include "VTTestWorld.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreLevel.h"
#include "TesselCorePhysics.h"
#include "TesselCoreQuest.h"
#include "TesselCoreSoundSystem.h"
#include "TesselFoundationGlobals.h"
#include "TesselFoundationNonRTTIAny.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::UI3D::Shape;
using Tessel::UI3D::TextComponent;
using Vantrel::PlayerGhost;
using VantrelTest::TestWorld;

// Fired at the hero, this hands the ghost's experience back.
const Name32 kGhostAcquired(0xBA2F75F1u);
// Reports a death at an object named in the event's arguments, and may come from an object other
// than the hero.
const Name32 kDiedAtNamedObject(0x83D66451u);

// Searches the record of sequences played since the last clear, not those running now. A test that
// expects a sequence not to play must therefore clear the record first.
bool sequencePlayed(const char* p_Name)
{
  const auto& played = TimedActionSequenceManager::getInstance()->getPlayed();
  return std::any_of(played.begin(), played.end(), [&](const auto& p_Entry) { return p_Entry.name == Name32(p_Name); });
}
// The same search for sequences known only by their hash.
bool sequencePlayed(uint32_t p_Name)
{
  const auto& played = TimedActionSequenceManager::getInstance()->getPlayed();
  return std::any_of(played.begin(), played.end(), [&](const auto& p_Entry) { return p_Entry.name == Name32(p_Name); });
}

// Each test gets its own game world with a hero and a ghost, in a main level called "ghost_arena".
// The level matters because a ghost returns only where it was left.
class PlayerGhostTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    LevelManager::getInstance()->createLevel(Name32("ghost_arena"));
    LevelManager::getInstance()->setMainLevelName(Name32("ghost_arena"));
    TimedActionSequenceManager::getInstance()->clear();
    Tessel::UI3D::ShapeManager* shapes = &m_Shapes;
    // The HUD sheet that carries the marker comes with the game's interface.
    if (shapes != nullptr && shapes->getShapeByName(Name32(0x13269C39u)) == nullptr)
      m_World.module->initGUI();
    // Looked up again, because the shape may only have come into being with the interface just
    // above. It can still be null, so tests that read the marker assert it first.
    m_Marker = shapes != nullptr ? shapes->getShapeByName(Name32(0x13269C39u)) : nullptr;
    ghost().setMarkerShape(m_Marker);
  }
  // The physics scene, the sequence record and the levels are singletons that the members'
  // destruction does not reset.
  void TearDown() override
  {
    PhysicsScene::getInstance()->clear();
    TimedActionSequenceManager::getInstance()->clear();
    LevelManager::getInstance()->destroyLevels();
  }
  PlayerGhost& ghost() { return m_World.module->getPlayerGhost(); }
  GameObject& hero() { return *m_World.module->getPlayer(); }
  CharacterStatsComponent& heroStats() { return *hero().findComponent<CharacterStatsComponent>(); }
  CharacterStatsComponent& ghostStats() { return *ghost().getGhostObject()->findComponent<CharacterStatsComponent>(); }
  // Only reports the death; the hero's health is left alone.
  void die() { hero().fireEvent(ActorControllerComponent::EventDied, nullptr); }
  // A death with that much experience, then the second that lets the ghost come back.
  void dieAndReturn(float p_Experience)
  {
    heroStats().setCurrentExperience(p_Experience);
    die();
    // Ends the recent-death mark, after which the ghost may return. The ghost is still inactive
    // during this second, so the countdown does not lose it: tests find the full 150 afterwards.
    ghost().update(1.0f);
    ghost().reactivateInLevel();
  }
  // Child 0 shows the experience, child 1 the distance and child 4 the time left. The marker must
  // exist.
  String markerText(uint32_t p_Child)
  {
    Shape* child = m_Marker->getChildByIndex(p_Child);
    return child->getComponentByName<TextComponent>()->getText();
  }

  // The program's start-up makes the shape manager beside the game's world.
  Tessel::UI3D::ShapeManager m_Shapes;
  // Members are built in the order they are declared and destroyed in reverse, so the shape
  // manager is there for the whole life of the world. Swapping the two would break that.
  TestWorld m_World;
  Shape* m_Marker = nullptr;
};

TEST_F(PlayerGhostTest, TheGhostTakesTheExperienceAtTheLastSafePointOncePerDeath)
{
  ASSERT_NE(ghost().getGhostObject(), nullptr) << "made from the \"ghost\" description";
  EXPECT_EQ(ghost().getGhostObject()->getName(), Name32("obj_player_ghost"));
  EXPECT_NE(ghostStats().getFlags() & 0x80000u, 0u);
  // Far from the hero's own position, so the check on the ghost's place can tell the two apart.
  ghost().m_SafePosition = glm::vec3(400.0f, 0.0f, 100.0f);
  hero().setWorldPosition(glm::vec3(2000.0f, 0.0f, 0.0f));
  heroStats().setCurrentExperience(1234.0f);
  // Travels with the experience: the ghost takes over 1.5 and the hero falls back to 1.
  heroStats().setCurrentCombatXPGainModifier(1.5f);

  die();
  EXPECT_TRUE(ghost().hasRecentDeath());
  EXPECT_FLOAT_EQ(ghost().getDroppedExperience(), 1234.0f);
  EXPECT_FLOAT_EQ(ghostStats().getCurrentCombatXPGainModifier(), 1.5f);
  EXPECT_EQ(heroStats().getCurrentExperience(), 0.0f);
  EXPECT_EQ(heroStats().getCurrentCombatXPGainModifier(), 1.0f);
  EXPECT_EQ(ghost().getGhostObject()->getWorldPosition(), glm::vec3(400.0f, 0.0f, 100.0f)) << "not where the hero fell";
  EXPECT_FALSE(ghost().getGhostObject()->isActive()) << "it waits for its level";
  EXPECT_EQ(ghost().m_LevelName, Name32("ghost_arena"));
  EXPECT_FLOAT_EQ(ghost().m_Countdown, 150.0f);
  EXPECT_TRUE(sequencePlayed("Global_as_player_die_spawn_ghost"));

  // A second report of the same death moves nothing.
  heroStats().setCurrentExperience(50.0f);
  // The first death is still marked as recent, so this one must neither overwrite the 1234 in the
  // ghost nor take the 50 the hero has gained since.
  die();
  EXPECT_FLOAT_EQ(ghost().getDroppedExperience(), 1234.0f);
  EXPECT_EQ(heroStats().getCurrentExperience(), 50.0f);

  // One second ends the mark; the next report would count as a new death.
  ghost().update(1.0f);
  EXPECT_FALSE(ghost().hasRecentDeath());
  // The ghost remembers the name of the level it was left in, so making another level the main one
  // must keep it inactive.
  LevelManager::getInstance()->createLevel(Name32("elsewhere"));
  LevelManager::getInstance()->setMainLevelName(Name32("elsewhere"));
  ghost().reactivateInLevel();
  EXPECT_FALSE(ghost().getGhostObject()->isActive()) << "only in the level it was left in";
  LevelManager::getInstance()->setMainLevelName(Name32("ghost_arena"));
  ghost().reactivateInLevel();
  EXPECT_TRUE(ghost().getGhostObject()->isActive());

  // A death with nothing to carry leaves an empty, inactive ghost.
  ghost().reset();
  // The first death's sequence is still on record and would make the check below fail.
  TimedActionSequenceManager::getInstance()->clear();
  heroStats().setCurrentExperience(0.0f);
  die();
  EXPECT_FALSE(sequencePlayed("Global_as_player_die_spawn_ghost"));
  ghost().update(1.0f);
  ghost().reactivateInLevel();
  EXPECT_FALSE(ghost().getGhostObject()->isActive());
}

TEST_F(PlayerGhostTest, ADeathAtANamedObjectSpawnsTheGhostThere)
{
  Ptr<GameObject> pit(new GameObject(Name32("ghost_test_pit")));
  pit->setWorldPosition(glm::vec3(-70.0f, -300.0f, 12.0f));
  LevelManager::getInstance()->getMainLevel()->addObject(pit);
  heroStats().setCurrentExperience(10.0f);
  // A bare object and not the hero, which shows that the ghost listens for the event from any
  // sender.
  Object sender(Name32("sender"));
  // The name leads to no object, so this must not count as a death. The 10 has to stay with the
  // hero, since the next event is expected to move exactly that amount.
  sender.fireEvent(kDiedAtNamedObject, new AnyEventArgs(&sender, Tessel::Foundation::NonRTTIAny(Name32("nowhere"), Name32("ObjectName"))));
  EXPECT_FALSE(ghost().hasRecentDeath()) << "no such object in the level";
  sender.fireEvent(kDiedAtNamedObject,
                   new AnyEventArgs(&sender, Tessel::Foundation::NonRTTIAny(Name32("ghost_test_pit"), Name32("ObjectName"))));
  EXPECT_TRUE(ghost().hasRecentDeath());
  EXPECT_EQ(ghost().getGhostObject()->getWorldPosition(), pit->getWorldPosition());
  EXPECT_FLOAT_EQ(ghost().getDroppedExperience(), 10.0f);

  // The arguments' own name names the object as well.
  ghost().update(1.0f);
  Ptr<GameObject> ledge(new GameObject(Name32("ghost_test_ledge")));
  ledge->setWorldPosition(glm::vec3(5.0f, 6.0f, 7.0f));
  LevelManager::getInstance()->getMainLevel()->addObject(ledge);
  // Here the value is only a number, so the object can be found only through the name of the
  // arguments themselves.
  sender.fireEvent(kDiedAtNamedObject, new AnyEventArgs(&sender, Name32("ghost_test_ledge"),
                                                        Tessel::Foundation::NonRTTIAny(0u, Name32("UInt32"))));
  EXPECT_EQ(ghost().getGhostObject()->getWorldPosition(), ledge->getWorldPosition());
}

TEST_F(PlayerGhostTest, TheCountdownRunsDownThenTheExperienceDrainsWithinASecond)
{
  ASSERT_NE(m_Marker, nullptr) << "the HUD sheet has the ghost marker";
  hero().setWorldPosition(glm::vec3(0.0f));
  // 100 units make a metre. The hero is at the origin, so the ghost is about 1259 away (250 up,
  // 1234 along), shown as 12 with the fraction dropped.
  ghost().m_SafePosition = glm::vec3(0.0f, 250.0f, 1234.0f);
  dieAndReturn(1234567.0f);
  ASSERT_TRUE(ghost().getGhostObject()->isActive());

  ghost().update(0.5f);
  EXPECT_TRUE(m_Marker->isVisible());
  // 150 less this half second. As text, 149.5 loses its fraction and becomes 2 minutes 29.
  EXPECT_FLOAT_EQ(ghost().m_Countdown, 149.5f);
  EXPECT_EQ(markerText(0u), "1.234.567");
  EXPECT_EQ(markerText(1u), "[12m]");
  Shape* arrow = m_Marker->getChildByIndex(1u)->getChildByIndex(0u);
  EXPECT_TRUE(arrow->isVisible()) << "the ghost is 250 above";
  EXPECT_EQ(arrow->getScale(), glm::vec3(1.0f));
  EXPECT_EQ(markerText(4u), "[2:29]");

  // The remaining time is shown in whole minutes and seconds, seconds padded to two digits: 125.4
  // gives 2:05. From ten seconds down the text is red.
  const struct
  {
    const char* label;
    float countdown;
    const char* text;
    bool red;
  } texts[] = {
      {"two minutes five", 125.4f, "[2:05]", false},
      {"ten seconds left", 10.4f, "[0:10]", true},
      {"nine seconds left", 9.4f, "[0:09]", true},
  };
  for (const auto& t : texts)
  {
    SCOPED_TRACE(t.label);
    // The update below takes the added 0.1 off again before the text is written, so the marker
    // shows the time given in the row.
    ghost().m_Countdown = t.countdown + 0.1f;
    ghost().update(0.1f);
    EXPECT_EQ(markerText(4u), t.text);
    const glm::vec4 colour = m_Marker->getChildByIndex(4u)->getComponentByName<TextComponent>()->getColorText();
    // Red is told from the normal colour by its low green part.
    EXPECT_EQ(colour.g < 0.5f, t.red);
  }
  EXPECT_EQ(SoundSystem::getLastUISound(), Name32(0x1A0D5682u)) << "each of the last ten seconds sounds";

  // Below a metre the distance has a decimal, from a metre on it has none; the arrow shows a
  // height of two metres or more, pointing down for a ghost below the hero.
  const struct
  {
    // The hero stays at the origin, so this is also the offset between the two. At 99.9 the
    // distance is rounded to one decimal, giving 1.0; at 199 it is cut to 1.
    glm::vec3 ghostAt;
    const char* text;
    bool arrowShown;
    // The arrow's vertical scale: -1 turns it upside down for a ghost below. Compared only when
    // the arrow is visible.
    float arrowY;
  } places[] = {
      {{0.0f, 0.0f, 30.0f}, "[0.3m]", false, 0.0f},
      {{0.0f, 0.0f, 99.9f}, "[1.0m]", false, 0.0f},
      {{0.0f, 0.0f, 100.0f}, "[1m]", false, 0.0f},
      {{0.0f, -199.0f, 0.0f}, "[1m]", false, 0.0f},
      {{0.0f, -250.0f, 0.0f}, "[2m]", true, -1.0f},
  };
  for (const auto& p : places)
  {
    SCOPED_TRACE(p.text);
    ghost().getGhostObject()->setWorldPosition(p.ghostAt);
    // A small step, so that all rows together take just 0.05 off the countdown and it does not run
    // out here.
    ghost().update(0.01f);
    EXPECT_EQ(markerText(1u), p.text);
    EXPECT_EQ(arrow->isVisible(), p.arrowShown);
    if (p.arrowShown)
      EXPECT_EQ(arrow->getScale(), glm::vec3(1.0f, p.arrowY, 1.0f));
  }

  // Time is up: the experience drains at the full amount per second.
  ghost().m_Countdown = 0.05f;
  // The step uses up the last 0.05 seconds and drains for the same 0.05, which leaves 95 percent.
  ghost().update(0.05f);
  EXPECT_EQ(markerText(4u), "[0:00]");
  EXPECT_NEAR(ghost().getDroppedExperience(), 1234567.0f * 0.95f, 1.0f) << "the frame the time ran out drains too";
  ghost().update(0.5f);
  // The drain is steady and measured against the full amount, not against what is left: 0.95 - 0.5
  // = 0.45.
  EXPECT_NEAR(ghost().getDroppedExperience(), 1234567.0f * 0.45f, 1.0f);
  EXPECT_TRUE(SoundEventInstance::isAlive(ghost().m_DrainSound)) << "the drain sounds while it runs";
  // More time than the remaining 0.45 seconds, so the amount has to stop at exactly zero and not
  // go below it.
  ghost().update(0.6f);
  EXPECT_EQ(ghost().getDroppedExperience(), 0.0f);
  EXPECT_TRUE(sequencePlayed(0xAC5C5C3Du));
  ghost().update(0.1f);
  EXPECT_FALSE(m_Marker->isVisible());
  EXPECT_FALSE(SoundEventInstance::isAlive(ghost().m_DrainSound));
  EXPECT_TRUE(ghost().getGhostObject()->isActive()) << "the empty ghost stays, with nothing to take";
  const float before = heroStats().getCurrentExperience();
  // An empty ghost can still be touched, but must change nothing.
  hero().fireEvent(kGhostAcquired, nullptr);
  EXPECT_EQ(heroStats().getCurrentExperience(), before);
}

// The rows sit on both sides of each limit: idling stops the countdown from 4.0 seconds on, and a
// speed factor of 0.75 stops it while 0.76 does not.
TEST_F(PlayerGhostTest, TheCountdownWaitsWhileThePlayerIdlesOrIsSlowedAndItsTextBlinks)
{
  Vantrel::NextMainGameState* actionState = Vantrel::NextMainGameState::getInstancePtr();
  Vantrel::MainGameState* keyState = Vantrel::MainGameState::getInstancePtr();
  ASSERT_NE(actionState, nullptr);
  ASSERT_NE(keyState, nullptr);
  ASSERT_NE(m_Marker, nullptr);
  // May be null when the game data holds no such quest; its row is then skipped.
  Quest* quest = QuestManager::getInstance()->getByName(Name32(0x0D128FCFu));
  const struct
  {
    const char* label;
    float idle;
    float moveSpeed;
    bool questItemDone;
    bool runs;
  } cases[] = {
      {"playing", 0.0f, 1.0f, false, true},
      {"idle just under four seconds", 3.9f, 1.0f, false, true},
      {"idle for four seconds", 4.0f, 1.0f, false, false},
      {"slowed to three quarters", 0.0f, 0.75f, false, false},
      {"barely faster than three quarters", 0.0f, 0.76f, false, true},
      {"held by the quest", 0.0f, 1.0f, true, false},
  };
  // The running rows use half a second each, far less than the 150 available, so a loss of
  // experience here could not come from time running out.
  dieAndReturn(300.0f);
  ASSERT_TRUE(ghost().getGhostObject()->isActive());
  TextComponent* countdown = m_Marker->getChildByIndex(4u)->getComponentByName<TextComponent>();
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    if (c.questItemDone && quest == nullptr)
      continue;
    actionState->m_IdleInputTime = c.idle;
    keyState->m_MoveSpeedFactor = c.moveSpeed;
    if (quest != nullptr)
      quest->addChecklistItem(Name32(0x79D582DFu), c.questItemDone);
    // Read anew for each row, since earlier rows have already used some of the countdown.
    const float before = ghost().m_Countdown;
    ghost().update(0.5f);
    EXPECT_EQ(ghost().m_Countdown < before, c.runs);
    EXPECT_FLOAT_EQ(ghost().getDroppedExperience(), 300.0f) << "nothing drains while time is left";
    // While stopped the text blinks, so its state depends on the moment; only a running countdown
    // promises visible text.
    if (c.runs)
      EXPECT_TRUE(countdown->isTextEnabled());
  }
  // Stopped, the text shows in even whole seconds only: frames run until it has been both
  // shown and hidden (two seconds apart at most on a quiet machine).
  actionState->m_IdleInputTime = 10.0f;
  bool shown = false;
  bool hidden = false;
  while (!(shown && hidden))
  {
    // A step of zero passes no game time, so the blinking has to follow a clock of its own, and
    // the loop waits until both states have been seen.
    ghost().update(0.0f);
    (countdown->isTextEnabled() ? shown : hidden) = true;
  }
  EXPECT_TRUE(shown && hidden);
  // These states are reached through global pointers, so the changed values are put back.
  actionState->m_IdleInputTime = 0.0f;
  keyState->m_MoveSpeedFactor = 1.0f;
  if (quest != nullptr)
    quest->addChecklistItem(Name32(0x79D582DFu), false);
}

TEST_F(PlayerGhostTest, TakingTheGhostGivesTheExperienceBackAndHealsAHurtPlayer)
{
  const struct
  {
    const char* label;
    float health;
    bool heals;
  } cases[] = {{"hurt", 0.5f, true}, {"full health", 1.0f, false}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    ghost().reset();
    // Removes a heal left by the former row. Without it the row with full health would find the
    // hurt row's values and not zero.
    heroStats().applyHealOverTime(0.0f, 0.0f);
    heroStats().setHealth(c.health);
    dieAndReturn(800.0f);
    // Experience gained after the death. The ghost's 800 must be added to it, giving 825, and not
    // replace it.
    heroStats().setCurrentExperience(25.0f);
    ghost().addCountdownTime(20.0f);
    // The starting 150 plus the bonus of 20.
    EXPECT_FLOAT_EQ(ghost().m_Countdown, 170.0f) << "a bonus for a ghost that waits";
    EXPECT_TRUE(sequencePlayed(0xA13EA531u));

    hero().fireEvent(kGhostAcquired, nullptr);
    EXPECT_FLOAT_EQ(heroStats().getCurrentExperience(), 825.0f);
    EXPECT_EQ(ghost().getDroppedExperience(), 0.0f);
    EXPECT_EQ(ghost().m_DroppedExperience, 0.0f);
    EXPECT_TRUE(sequencePlayed("Global_as_player_acquire_ghost"));
    // Measured after the ghost was taken. The heal works over time and no update has run since, so
    // the health is still what it was; the heal covers this gap and 5 more within half a second.
    const float missing = static_cast<float>(heroStats()._getExternalCombinedHealth() - heroStats().getHealthAbsolute());
    EXPECT_FLOAT_EQ(heroStats().m_HealOverTimeAmount, c.heals ? missing + 5.0f : 0.0f);
    EXPECT_FLOAT_EQ(heroStats().m_HealOverTimeSeconds, c.heals ? 0.5f : 0.0f);

    // Taken once; the empty ghost gives nothing more.
    hero().fireEvent(kGhostAcquired, nullptr);
    EXPECT_FLOAT_EQ(heroStats().getCurrentExperience(), 825.0f);
    ghost().addCountdownTime(20.0f);
    // The bonus is refused for a ghost without experience, so the countdown stays at 170.
    EXPECT_FLOAT_EQ(ghost().m_Countdown, 170.0f);
    ghost().update(1.0f);
  }
}

TEST_F(PlayerGhostTest, ASafePointNeedsEightFloorProbesOnConsecutiveFrames)
{
  PhysicsScene* physics = PhysicsScene::getInstance();
  // The first row is the control that must be taken. The others each spoil one condition: floor
  // around the hero, distance from the last safe point, standing on the ground, being alive. The
  // ledge carries the hero, with 50 to either side, but ends before the outer probes.
  struct Case
  {
    const char* label;
    glm::vec3 floorMin;
    glm::vec3 floorMax;
    glm::vec3 heroAt;
    bool onGround;
    float health;
    bool taken;
  } cases[] = {
      {"a wide floor", {-2000.0f, -10.0f, -2000.0f}, {2000.0f, 0.0f, 2000.0f}, {1000.0f, 0.0f, 0.0f}, true, 1.0f, true},
      {"a ledge the far probes miss", {950.0f, -10.0f, -60.0f}, {1050.0f, 0.0f, 60.0f}, {1000.0f, 0.0f, 0.0f}, true, 1.0f, false},
      {"too close to the last one", {-2000.0f, -10.0f, -2000.0f}, {2000.0f, 0.0f, 2000.0f}, {400.0f, 0.0f, 0.0f}, true, 1.0f, false},
      {"in the air", {-2000.0f, -10.0f, -2000.0f}, {2000.0f, 0.0f, 2000.0f}, {1000.0f, 0.0f, 0.0f}, false, 1.0f, false},
      {"dead", {-2000.0f, -10.0f, -2000.0f}, {2000.0f, 0.0f, 2000.0f}, {1000.0f, 0.0f, 0.0f}, true, 0.0f, false},
  };
  auto* controller = hero().findComponent<CharacterControllerComponent>();
  ASSERT_NE(controller, nullptr);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    physics->clear();
    // The hero's feet are at height 0 in each row, level with the top of the floor.
    physics->addBox(c.floorMin, c.floorMax, Name32("concrete"));
    ghost().m_SafePosition = glm::vec3(0.0f);
    // A timer at zero makes the next update start a check; a probe step of -1 means that none is
    // under way. Resetting both keeps an unfinished run of the former row from carrying on.
    ghost().m_SafePointTimer = 0.0f;
    ghost().m_ProbeStep = -1;
    hero().setWorldPosition(c.heroAt);
    controller->setOnGround(c.onGround);
    heroStats().setHealth(c.health);
    // The check frame takes the candidate and probes once; seven more frames finish it.
    for (int frame = 0; frame < 7; ++frame)
    {
      // One probe per frame: these seven updates must leave the old safe point in place even on
      // the wide floor.
      ghost().update(0.01f);
      EXPECT_EQ(ghost().m_SafePosition, glm::vec3(0.0f)) << "not before the last probe, frame " << frame;
    }
    // The eighth probe. Only now may the candidate become the safe point, and in the failing rows
    // the old one stays.
    ghost().update(0.01f);
    EXPECT_EQ(ghost().m_SafePosition, c.taken ? c.heroAt : glm::vec3(0.0f));
  }
  // The last row left the hero without health, and the part below needs a living one on the
  // ground.
  controller->setOnGround(true);
  heroStats().setHealth(1.0f);

  // A death spawns the ghost at the point taken, not where the hero fell.
  physics->clear();
  physics->addBox(glm::vec3(-5000.0f, -10.0f, -5000.0f), glm::vec3(5000.0f, 0.0f, 5000.0f), Name32("concrete"));
  ghost().m_SafePosition = glm::vec3(0.0f);
  ghost().m_SafePointTimer = 0.0f;
  // On the slab, which reaches to -5000, and far enough from the origin to be accepted as a new
  // safe point.
  hero().setWorldPosition(glm::vec3(-3000.0f, 0.0f, 0.0f));
  for (int frame = 0; frame < 8; ++frame)
    ghost().update(0.01f);
  // Moved away after the eight probes and before the death, with no update in between, so the safe
  // point cannot follow.
  hero().setWorldPosition(glm::vec3(0.0f, 0.0f, 2500.0f));
  heroStats().setCurrentExperience(5.0f);
  die();
  EXPECT_EQ(ghost().getGhostObject()->getWorldPosition(), glm::vec3(-3000.0f, 0.0f, 0.0f));
}
} // namespace
