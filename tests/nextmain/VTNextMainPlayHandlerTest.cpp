// The thirty-four global handlers of "NextMain": every event fired by name reaches its own
// handler, connecting twice keeps one connection, and none is left after the handlers are
// disconnected or the state is gone; then the deaths, focus, lock and finisher handlers.

#include "TesselCoreCombat.h"
#include "TesselCoreSoundSystem.h"
#include "VTActionStateWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{
using namespace ActionStateTest;
using State = Vantrel::NextMainGameState;

// Fires every event of the table once, by name, from a plain sender.
void fireEveryEvent()
{
  // The sender has no tie to the state, so a handler that hears it must be connected globally by
  // event name. The events carry null arguments here, which the handlers have to bear.
  Object sender(Name32("sender"));
  for (const State::EventConnection& connection : State::getEventConnections())
    sender.fireEvent(connection.event, nullptr);
}

TEST(NextMainPlayHandler, EveryEventFiredByNameReachesItsHandler)
{
  World world;
  State& state = *world.state;
  // Counts start from zero so that each row must read exactly 1 afterwards: a missing connection
  // would leave 0 and a doubled one would give 2.
  state.m_EventHandlerCalls.fill(0u);
  fireEveryEvent();
  for (uint32_t i = 0; i < State::kEventConnectionCount; ++i)
  {
    SCOPED_TRACE(State::getEventConnections()[i].handlerName);
    EXPECT_EQ(state.m_EventHandlerCalls[i], 1u);
  }
}

TEST(NextMainPlayHandler, EventNamesReachTheRightMember)
{
  // Rows whose handler leaves a mark of its own: the table binds each name to that member.
  struct Case
  {
    const char* handler;
    Name32 event;
    float value;
    std::function<bool(const State&)> reached;
  };
  // Yaw and pitch are sent in degrees and stored in radians: 90 becomes 1.5707963 and -45 becomes
  // -0.7853982, which is why the pitch check adds its constant. The request flags use bit 1 for
  // yaw, 2 for pitch and 4 for snap.
  const Case cases[] = {
      {"onClearPendingItemType", Name32(0x12888396u), 0.0f, [](const State& s) { return s.m_PendingItemType == nullptr; }},
      {"onCameraSnapRequest", Name32(0x6D09E29Eu), 0.0f, [](const State& s) { return (s.m_CameraRequestFlags & 4u) != 0u; }},
      {"onCameraYawRequest", Name32(0x4F61D638u), 90.0f,
       [](const State& s) { return (s.m_CameraRequestFlags & 1u) != 0u && std::fabs(s.m_RequestedCameraYaw - 1.5707963f) < 1e-5f; }},
      {"onCameraPitchRequest", Name32(0x3B3A5369u), -45.0f,
       [](const State& s) { return (s.m_CameraRequestFlags & 2u) != 0u && std::fabs(s.m_RequestedCameraPitch + 0.7853982f) < 1e-5f; }},
      {"onFadeEvent", Name32(0xEB4CC64Au), 2.5f, [](const State& s) { return s.m_FadeTimer == 2.5f; }},
      {"onLockOnTimerEvent", Name32(0x70CB7FECu), 7.0f, [](const State& s) { return s.m_CombatStanceTimer == 7.0f; }},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.handler);
    World world;
    State& state = *world.state;
    Tessel::Core::ItemType offered(Name32("offered"));
    // A pending item is set and the flags are cleared first, so the mark a row looks for can't be
    // there before its event fires.
    state.m_PendingItemType = &offered;
    state.m_CameraRequestFlags = 0u;
    Object sender(Name32("sender"));
    // The value travels as a float in every row; the clear and snap rows send 0 and look only at
    // the effect of the event.
    sender.fireEvent(c.event, new AnyEventArgs(&sender, Tessel::Foundation::NonRTTIAny(c.value, Name32())));
    EXPECT_TRUE(c.reached(state));
  }
}

TEST(NextMainPlayHandler, ConnectionsAreMadeOnceAndNoneIsLeftAfterDisconnectOrDestruction)
{
  // Kept outside the inner scope, because the handlers are needed as lookup keys once the state is
  // destroyed.
  std::vector<EventHandler> handlers;
  {
    World world;
    State& state = *world.state;
    for (uint32_t i = 0; i < State::kEventConnectionCount; ++i)
      handlers.push_back(state.makeEventHandler(i));
    // The world's state already hears its events without this call, as the first test relies on,
    // so this is a repeated connect and the count must still be 1.
    state.connectEventHandlers();
    for (uint32_t i = 0; i < State::kEventConnectionCount; ++i)
      EXPECT_EQ(Object::getGlobalConnectionCount(State::getEventConnections()[i].event, handlers[i]), 1u) << i;

    // Deactivation lets go of them; activation connects them again, once.
    state.disconnectEventHandlers();
    // A second disconnect in a row finds nothing connected and must change nothing.
    state.disconnectEventHandlers();
    for (uint32_t i = 0; i < State::kEventConnectionCount; ++i)
      EXPECT_EQ(Object::getGlobalConnectionCount(State::getEventConnections()[i].event, handlers[i]), 0u) << i;
    // Clears the earlier counts, so any number above zero now comes from a connection that
    // survived the disconnect.
    state.m_EventHandlerCalls.fill(0u);
    fireEveryEvent();
    for (uint32_t calls : state.m_EventHandlerCalls)
      EXPECT_EQ(calls, 0u);
    state.connectEventHandlers();
    for (uint32_t i = 0; i < State::kEventConnectionCount; ++i)
      EXPECT_EQ(Object::getGlobalConnectionCount(State::getEventConnections()[i].event, handlers[i]), 1u) << i;
  }
  // The state is gone with its connections: firing the events reaches nothing of it.
  for (uint32_t i = 0; i < State::kEventConnectionCount; ++i)
    EXPECT_EQ(Object::getGlobalConnectionCount(State::getEventConnections()[i].event, handlers[i]), 0u) << i;
  // A connection left behind would call into the destroyed state here.
  fireEveryEvent();
}

struct DeathWorld
{
  World world;
  // Member order matters: the state reference and the enemy are both initialised from the world
  // above them.
  State& state = *world.state;
  Ptr<GameObject> enemy = world.makeCharacter("enemy", glm::vec3(500.0f, 0.0f, 0.0f));

  void die(GameObject* p_Dead, GameObject* p_Killer = nullptr)
  {
    // The dead object itself sends the event and the killer travels as the argument, null when no
    // killer is given.
    p_Dead->fireEvent(Name32("EventDied"), new ObjectEventArgs(p_Dead, p_Killer, 0u));
  }
};

TEST(NextMainPlayHandler, PlayerDeathStopsSprintMarksTheLevelAndDropsLockAndFocus)
{
  DeathWorld w;
  w.world.player->addComponent(Ptr<GameObjectComponent>(new InfluenceNodeControllerComponent()));
  // Called after the influence component has been added, so the cached player data can include it.
  w.state.cachePlayerData();
  w.state.m_CameraInfluence = w.world.player->getComponent<InfluenceNodeControllerComponent>();
  w.state.m_CameraInfluence.getLive()->setInfluenceNodeMask(0xFFu);
  w.state.m_SprintToggle = true;
  w.state.m_SprintHeld = true;
  ASSERT_TRUE(w.state.setLockedTarget(w.enemy.get()));
  w.state.m_FocusObject = w.enemy->getComponent<CharacterStatsComponent>();
  // The sound count is static and carries over from earlier tests, so it is compared with this
  // earlier reading and not with a fixed number.
  const uint32_t sounds = SoundSystem::getUISoundCount();

  w.die(w.world.player.get(), w.enemy.get());

  EXPECT_TRUE(w.state.hasDiedInLevel());
  EXPECT_FALSE(w.state.m_SprintToggle);
  EXPECT_FALSE(w.state.m_SprintHeld);
  EXPECT_EQ(w.state.getLockedTarget(), nullptr);
  // The focus-lost path ran after the lock went: its sound and the dropped focus.
  EXPECT_EQ(w.state.m_FocusObject.getLive(), nullptr);
  EXPECT_GT(SoundSystem::getUISoundCount(), sounds);
  EXPECT_EQ(SoundSystem::getLastUISound(), Name32(0xA64A26B8u));
  // From 0xFF to 0x9F only the bits 0x20 and 0x40 are cleared; the other influence nodes stay on.
  EXPECT_EQ(w.state.m_CameraInfluence.getLive()->getInfluenceNodeMask(), 0x9Fu);
  const auto& played = TimedActionSequenceManager::getInstance()->getPlayed();
  // Looks a sequence up by name anywhere in the played list, so neither the order nor further
  // sequences matter.
  const auto playedName = [&played](Name32 p_Name) {
    return std::any_of(played.begin(), played.end(), [p_Name](const auto& p_Entry) { return p_Entry.name == p_Name; });
  };
  EXPECT_TRUE(playedName(Name32(0xABC4AC86u)));
  EXPECT_TRUE(playedName(Name32(0x841B4279u)));
}

TEST(NextMainPlayHandler, LockedTargetDeathArmsTheAutomaticLockByDistance)
{
  struct Case
  {
    float distance;
    bool autoSwitch;
    float expectedDelay;
    float expectedRange;
  };
  // With automatic switching on, the delay is 0.5 at both distances while the range grows with the
  // distance of the dead target: 500 more units widen it by 312.5, from 937.5 to 1250. With
  // switching off there is no delay and the range is 1500.
  const Case cases[] = {
      {500.0f, true, 0.5f, 937.5f},
      {1000.0f, true, 0.5f, 1250.0f},
      {500.0f, false, 0.0f, 1500.0f},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.distance);
    DeathWorld w;
    // The property is set as text and has to be in place before the death event fires.
    w.world.module->setPropertyValue(Name32("AutoSwitchLockOn"), c.autoSwitch ? "true" : "false");
    w.enemy->setWorldPosition(glm::vec3(c.distance, 0.0f, 0.0f));
    ASSERT_TRUE(w.state.setLockedTarget(w.enemy.get()));
    w.die(w.enemy.get());
    EXPECT_FLOAT_EQ(w.state.m_AutoLockDelay, c.expectedDelay);
    EXPECT_FLOAT_EQ(w.state.m_AutoLockRange, c.expectedRange);
    EXPECT_EQ(w.state.getLockedTarget(), nullptr);
    // The same event name serves player and enemy, so the handler must tell them apart by who
    // died: an enemy's death drops the lock but doesn't count as a death in the level.
    EXPECT_FALSE(w.state.hasDiedInLevel());
  }
}

TEST(NextMainPlayHandler, FinisherVictimDeathBlocksInteractionForASecond)
{
  DeathWorld w;
  w.state.m_FinisherVictim = w.enemy->getComponent<NodeComponent>();
  // An empty entry is enough: it gives the death something to remove, which the count at the end
  // checks.
  w.state.m_EnemyInfo[w.enemy.get()] = Vantrel::EnemyHitZoneInfo();
  w.die(w.enemy.get());
  EXPECT_TRUE(w.state.m_FinisherVictimDied);
  EXPECT_EQ(w.state.m_FinisherVictim.getLive(), nullptr);
  EXPECT_EQ(w.state.m_TimeSinceFinisherKill, 0.0f);
  // The interact action and the tutorial text are both held back for one second after the kill.
  EXPECT_FLOAT_EQ(w.world.input->getActionIdCooldown(Name32("interact")), 1.0f);
  EXPECT_FLOAT_EQ(w.world.module->getTutorialTextDelay(), 1.0f);
  EXPECT_EQ(w.world.module->getAutosaveIndicatorText(), "autosave");
  EXPECT_EQ(w.state.m_EnemyInfo.count(w.enemy.get()), 0u);
}

TEST(NextMainPlayHandler, LockRequestsAndRelockCandidates)
{
  struct Case
  {
    const char* what;
    bool byName;
    Name32 name;
    bool candidate;
    float health;
    bool expectLocked;
  };
  // The first three rows send one event with either an object or a name as its argument. The last
  // two send the relock event, and there the enemy's health alone decides, since both rows make it
  // visible.
  const Case cases[] = {
      {"the object itself", false, Name32(), false, 1.0f, true},
      {"by a name the level has", true, Name32("enemy"), false, 1.0f, true},
      {"by a name the level lacks", true, Name32("nobody"), false, 1.0f, false},
      {"a visible living candidate", false, Name32(), true, 1.0f, true},
      {"a visible dead candidate", false, Name32(), true, 0.0f, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    DeathWorld w;
    Object sender(Name32("script"));
    w.enemy->findComponent<CharacterStatsComponent>()->setHealth(c.health);
    if (c.candidate)
    {
      // The enemy is both the remembered candidate and the object in the event; visibility and
      // health are set before the event fires.
      w.state.m_RelockCandidate = w.enemy->getComponent<NodeComponent>();
      w.enemy->setVisibleLastFrame(true);
      sender.fireEvent(Name32(0xEB70FC6Bu), new ObjectEventArgs(&sender, w.enemy.get(), 0u));
    }
    else if (c.byName)
      sender.fireEvent(Name32(0x0DA608F6u), new AnyEventArgs(&sender, Tessel::Foundation::NonRTTIAny(c.name, Name32())));
    else
      sender.fireEvent(Name32(0x0DA608F6u), new ObjectEventArgs(&sender, w.enemy.get(), 0u));
    // Compares with this enemy, so a false row only says that the enemy isn't the locked target.
    EXPECT_EQ(w.state.getLockedTarget() == w.enemy.get(), c.expectLocked);
  }
}

TEST(NextMainPlayHandler, FinisherReactionPlaysByFrequencyOrBlueprintFlag)
{
  struct Case
  {
    const char* frequency;
    uint32_t blueprintFlags;
    bool expectEnabled;
  };
  // Either source is enough: with the frequency off, bit 1 of the blueprint flags still enables
  // the sequence, and with "Always" it plays without the bit. Only the row with neither expects it
  // disabled.
  const Case cases[] = {{"Off", 0u, false}, {"Off", 1u, true}, {"Always", 0u, true}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.frequency);
    DeathWorld w;
    Vantrel::HardCodedGameplay& rules = *Vantrel::HardCodedGameplay::getInstance();
    w.world.module->setPropertyValue(Name32("FinishingSequenceFrequency"), c.frequency);
    CharacterStatsBlueprint blueprint(Name32("brute"));
    blueprint.m_SequenceNames[0] = Name32("finisher_reaction");
    blueprint.m_Flags = c.blueprintFlags;
    CharacterStatsComponent* enemyStats = w.enemy->findComponent<CharacterStatsComponent>();
    enemyStats->setCharacterStatsBlueprint(&blueprint);
    w.state.setFinisherTarget(w.enemy->getComponent<CharacterStatsComponent>());
    Object sender(Name32("combat"));
    sender.fireEvent(Name32(0x413A1A85u), nullptr);
    EXPECT_EQ(rules.m_FinishingSequenceEnabled, c.expectEnabled);
    // The blueprint is declared after the world and so is destroyed before it; the component must
    // let go of the pointer first.
    enemyStats->setCharacterStatsBlueprint(nullptr);
  }
}

TEST(NextMainPlayHandler, WeaponEffectsShowAndHideOnce)
{
  World world;
  ASSERT_NE(Vantrel::HardCodedGameplay::getInstance(), nullptr);
  Ptr<GameObject> lights(new GameObject(Name32(0x75DA5D4Du)));
  // The lights start switched off, so finding them active later proves that the show event reached
  // this child of the player.
  lights->setActive(false);
  world.player->addChild(lights);
  Object sender(Name32("combat"));
  sender.fireEvent(Name32(0x764E8F0Du), nullptr);
  // Showing twice must leave the effects on; a handler that merely toggled would switch them off
  // here.
  sender.fireEvent(Name32(0x764E8F0Du), nullptr);
  EXPECT_TRUE(world.state->m_WeaponEffectsShown);
  EXPECT_TRUE(lights->isActive());
  sender.fireEvent(Name32(0xAC5A32A1u), nullptr);
  EXPECT_FALSE(world.state->m_WeaponEffectsShown);
  EXPECT_FALSE(lights->isActive());
  // A second hide does nothing: lights switched on since then stay on.
  lights->setActive(true);
  sender.fireEvent(Name32(0xAC5A32A1u), nullptr);
  EXPECT_TRUE(lights->isActive());
}
} // namespace
