// World events of "NextMain": the med station's three outcomes, the refill event, level
// changes, camera requests from scripts and the interaction cool-downs after a finisher kill.

#include "TesselCoreCombat.h"
#include "TesselCoreObjectEventQueue.h"
#include "TesselCoreSoundSystem.h"
#include "TesselUI3DShape.h"
#include "VTActionStateWorld.h"

#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;
using State = Vantrel::NextMainGameState;

// Plays single world events against a freshly built world and checks what they leave behind in the
// player's stats, the module's notices, the state's containers and the input cool-downs. Most
// tests fire a hashed or named event from a throwaway sender object and let the running state pick
// it up; the hero spawn and interactor tests call the state directly. Starting values are chosen
// to differ from the expected ones, so an event that does nothing mostly shows up as a failure.
// The med station test also has to deliver the event queue before its notice can be seen.
const Name32 kPlayerNoticeEvent(0x3596DD44u);
const Name32 kMedStationReset(0x4B4284CDu);

// Records the notices the player receives and the resets a station receives.
struct Recorder
{
  std::vector<Name32> notices;
  uint32_t stationResets = 0u;

  // The type check guards the downcast: arguments that are not of the any type are ignored instead
  // of being read as a name. p_Self is the Recorder whose address was given to the EventHandler at
  // connect.
  static bool onNotice(void* p_Self, EventArgs& p_Args)
  {
    if (p_Args.getType() == EventArgs::kTypeAny)
      static_cast<Recorder*>(p_Self)->notices.push_back(static_cast<AnyEventArgs&>(p_Args).getValue().getValue<Name32>());
    return false;
  }
  static bool onReset(void* p_Self, EventArgs&)
  {
    ++static_cast<Recorder*>(p_Self)->stationResets;
    return false;
  }
};

TEST(NextMainPlayWorldEvent, MedStationHealsChargesOrResets)
{
  struct Case
  {
    const char* what;
    float health;
    Name32 expectedNotice;
    bool expectHeal;
    bool expectReset;
  };
  const Case cases[] = {
      {"hurt player is healed", 0.4f, Name32(0xBE152B06u), true, false},
      {"full health and nothing to charge", 1.0f, Name32(0x2AB1D74Eu), false, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    World world;
    CharacterStatsComponent& stats = world.stats();
    // The maximum goes in before the fraction, so 0.4 stands for 80 of 200 health points, the
    // figure the heal amount below is worked out from.
    stats._setExternalCombinedHealth(200);
    stats.setHealth(c.health);
    Ptr<GameObject> station = world.makeCharacter("med_station", glm::vec3(50.0f, 0.0f, 0.0f));
    Recorder recorder;
    world.player->connect(kPlayerNoticeEvent, EventHandler(&recorder, &Recorder::onNotice));
    station->connect(kMedStationReset, EventHandler(&recorder, &Recorder::onReset));
    // The count is read through a static call and may already include earlier sounds, so the heal
    // case compares against this starting value and not against zero.
    const uint32_t sounds = SoundSystem::getUISoundCount();

    Object sender(Name32("station"));
    sender.fireEvent(Name32(0x43051D3Fu), new ObjectEventArgs(&sender, station.get(), 0u));
    EXPECT_TRUE(recorder.notices.empty()) << "the notice waits for the next frame";
    EXPECT_EQ(recorder.stationResets, 0u);
    // Delivers what the station event queued. Without this call the notice list would still be
    // empty, as the check just above shows.
    Tessel::Core::ObjectEventQueue::deliver(0.0f);

    // Fatal on purpose: the next line reads the first notice, which must not happen on an empty
    // list. Exactly one is expected, so a station that both heals and reports a refusal fails
    // here.
    ASSERT_EQ(recorder.notices.size(), 1u);
    EXPECT_EQ(recorder.notices[0], c.expectedNotice);
    EXPECT_EQ(recorder.stationResets, c.expectReset ? 1u : 0u);
    if (c.expectHeal)
    {
      // (maximum − current + 5) over half a second: 200 − 80 + 5.
      EXPECT_FLOAT_EQ(stats.m_HealOverTimeAmount, 125.0f);
      EXPECT_FLOAT_EQ(stats.m_HealOverTimeSeconds, 0.5f);
      EXPECT_EQ(SoundSystem::getLastUISound(), Name32(0x49E3025Fu));
      EXPECT_GT(SoundSystem::getUISoundCount(), sounds);
    }
    else
      EXPECT_EQ(stats.m_HealOverTimeAmount, 0.0f);
  }
}

TEST(NextMainPlayWorldEvent, RefillRestoresHealthAndNoticesOnlyWhatChanged)
{
  struct Case
  {
    const char* what;
    float health;
    size_t expectedNotices;
  };
  // Health ends at 1.0 in both rows; only the row that starts below it earns a notice.
  const Case cases[] = {{"hurt player", 0.3f, 1u}, {"nothing to refill", 1.0f, 0u}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    World world;
    world.stats().setHealth(c.health);
    Tessel::UI3D::TextComponent::setLocalizedString(Name32(0xBE152B06u), "Health restored");
    // Empties the list first, so the size checked below counts only what the refill event adds.
    world.module->clearNotifications();
    Object sender(Name32("script"));
    sender.fireEvent(Name32(0x6FB39A50u), nullptr);
    EXPECT_FLOAT_EQ(world.stats().getHealth(), 1.0f);
    EXPECT_EQ(world.module->getNotifications().size(), c.expectedNotices);
  }
}

// Plants one piece of level memory of each kind, fires the change and looks at what is left. The
// death flag and the enemy info go for both levels, while the catenaries and the data variable go
// only for the gameplay level.
TEST(NextMainPlayWorldEvent, LevelChangeSetsUpGameplayLevelsAndClearsTheLevelMemory)
{
  struct Case
  {
    const char* level;
    bool gameplay;
  };
  const Case cases[] = {{"forest", true}, {"loading_level", false}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.level);
    World world;
    State& state = *world.state;
    world.setMainLevel(Name32(c.level));
    Ptr<GameObject> wire = world.makeCharacter("wire", glm::vec3(0.0f));
    wire->addComponent(Ptr<GameObjectComponent>(new GenericDataComponent()));
    state.m_PlayerDied = true;
    state.m_EnemyInfo[wire.get()] = Vantrel::EnemyHitZoneInfo();
    state.m_Catenaries.push_back(wire->getComponent(Name32("GenericData")));
    world.data().setBoolVariable(Name32(0x07F3AFAEu), true);
    state.cachePlayerData();
    Object sender(Name32("levels"));
    sender.fireEvent(Name32("EventMainLevelChanged"), nullptr);

    EXPECT_FALSE(state.hasDiedInLevel());
    EXPECT_TRUE(state.m_EnemyInfo.empty());
    // A gameplay level collects its catenaries anew (this one has none); other levels keep them.
    EXPECT_EQ(state.m_Catenaries.size(), c.gameplay ? 0 : 1);
    // The variable is written as a bool and read back as an int. It must be zero after the change
    // to "forest" and still non-zero after the change to "loading_level".
    EXPECT_EQ(world.data().getIntVariable(Name32(0x07F3AFAEu)) != 0, !c.gameplay);
  }
}

TEST(NextMainPlayWorldEvent, LevelAboutToChangeForgetsTargetsAndPassiveSkills)
{
  World world;
  State& state = *world.state;
  Ptr<GameObject> enemy = world.makeCharacter("enemy", glm::vec3(300.0f, 0.0f, 0.0f));
  // The lock has to succeed first, otherwise the check for a null last target could pass without
  // the event having cleared anything.
  ASSERT_TRUE(state.setLockedTarget(enemy.get()));
  state.m_TargetLimbMemory[Name32("enemy")] = Vantrel::TargetLimbMemoryEntry();
  SkillManager::getInstance()->addPassiveSkillInstance(world.player.get(), Name32("regen"));
  Object sender(Name32("levels"));
  sender.fireEvent(Name32("EventMainLevelAboutToChange"), nullptr);
  EXPECT_EQ(state.m_LastTarget.getLive(), nullptr);
  EXPECT_TRUE(state.m_TargetLimbMemory.empty());
  EXPECT_EQ(SkillManager::getInstance()->getPassiveSkillInstanceCount(world.player.get()), 0u);
}

TEST(NextMainPlayWorldEvent, CameraRequestsNeedAValue)
{
  World world;
  State& state = *world.state;
  // Starts from no flags, so a bit set by either malformed request is visible. One event carries
  // an object where a value is needed, the other carries no arguments at all.
  state.m_CameraRequestFlags = 0u;
  Object sender(Name32("script"));
  sender.fireEvent(Name32(0x3B3A5369u), new ObjectEventArgs(&sender, world.player.get(), 0u));
  sender.fireEvent(Name32(0x4F61D638u), nullptr);
  EXPECT_EQ(state.m_CameraRequestFlags, 0u);
}

TEST(NextMainPlayWorldEvent, HeroSpawnRefreshesThePlayerAndConsumesTheEvent)
{
  World world;
  Ptr<GameObject> hero = world.makeCharacter("char_hero", glm::vec3(0.0f));
  Ptr<GameObject> other = world.makeCharacter("someone", glm::vec3(0.0f));
  // These arguments live on the stack because the handler is called directly and not through
  // fireEvent. The return value tells whether the event was consumed; the two objects are built
  // alike except for their names.
  ObjectEventArgs heroArgs(hero.get(), hero.get(), 0u);
  ObjectEventArgs otherArgs(other.get(), other.get(), 0u);
  EXPECT_TRUE(world.state->onPlayerObjectEvent(&heroArgs));
  EXPECT_FALSE(world.state->onPlayerObjectEvent(&otherArgs));
}

TEST(NextMainPlayWorldEvent, SafeZoneRemembersTheZoneAndResetsTheExperienceGain)
{
  World world;
  Ptr<GameObject> zone = world.makeCharacter("safe_zone_1", glm::vec3(0.0f));
  Ptr<GameObject> spawn(new GameObject(Name32("pos_spawn_hero")));
  zone->addChild(spawn);
  // Moves the modifier off 1.0, so that the reset made by the zone event can be told from a value
  // that was never touched.
  world.stats().setCurrentCombatXPGainModifier(2.0f);
  Object sender(Name32("zone"));
  sender.fireEvent(Name32(0xF77B2816u), new ObjectEventArgs(&sender, zone.get(), 0u));
  EXPECT_EQ(world.module->getLastSafeZoneName(), Name32("safe_zone_1"));
  EXPECT_EQ(world.module->getSpawnChildName(), Name32("pos_spawn_hero"));
  EXPECT_FLOAT_EQ(world.stats().getCurrentCombatXPGainModifier(), 1.0f);
}
TEST(NextMainPlayWorldEvent, SkipPlaneInteractorFollowsTheCheatSwitch)
{
  for (const bool cheats : {true, false})
  {
    SCOPED_TRACE(cheats);
    World world;
    world.setMainLevel(Name32("intro_plane"));
    Ptr<GameObject> skip = world.makeCharacter("iactor_pln_skip_plane", glm::vec3(0.0f));
    // The interactor starts in the opposite of the expected state, so the level change has to flip
    // it in both passes: with cheats on it goes from inactive to active.
    skip->setActive(!cheats);
    world.module->setCheatsEnabled(cheats);
    Object sender(Name32("levels"));
    sender.fireEvent(Name32("EventMainLevelChanged"), nullptr);
    EXPECT_EQ(skip->isActive(), cheats);
    world.module->setCheatsEnabled(false);
  }
}

// A new interactor while "NextMain" runs: whichever of the two refreshes the application
// module asks for, the "interact" hold starts afresh, and within a second of a finisher kill
// the four interactions wait out the rest of it; without a HUD that still happens.
TEST(NextMainPlayWorldEvent, ANewInteractorRestartsTheInteractionsAndHoldsThemAfterAFinisherKill)
{
  const Name32 actions[] = {Name32("interact"), Name32("interact_alternative"), Name32("interact_message"),
                            Name32("interact_alternative_message")};
  // The expected cool-down is one second minus the time since the kill, never below zero: 0.25
  // leaves 0.75, 2.0 leaves nothing, and exactly 1.0 already counts as over.
  const struct
  {
    bool marker;
    float sinceKill;
    float cooldown;
  } cases[] = {{true, 0.25f, 0.75f}, {false, 0.25f, 0.75f}, {true, 2.0f, 0.0f}, {false, 1.0f, 0.0f}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string(c.marker ? "marker refresh" : "cool-down refresh") + " at " + std::to_string(c.sinceKill));
    World world;
    for (Name32 action : actions)
      world.input->setActionIdCooldown(action, 5.0f);
    world.input->setActionValue(actions[0], 1.0f);
    world.state->m_TimeSinceFinisherKill = c.sinceKill;
    if (c.marker)
      world.state->refreshHudMarker(0);
    else
      world.state->refreshInteractionCooldowns(false);
    // The hold was at 1.0 and must be back at zero in every row, including those where no
    // cool-down remains.
    EXPECT_EQ(world.input->getActionValue(actions[0]), 0.0f);
    for (Name32 action : actions)
      EXPECT_FLOAT_EQ(world.input->getActionIdCooldown(action), c.cooldown);
  }
}
} // namespace
