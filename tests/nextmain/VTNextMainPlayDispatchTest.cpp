// The input-action dispatch of "NextMain": the seven gates in their order with their log
// lines, one table of every dispatch entry and its effect, the retry of a refused action, and
// the developer actions that act only with "CheatsEnabled".

#include "TesselCoreCombat.h"
#include "TesselCoreCursor.h"
#include "TesselCoreInteractionComponent.h"
#include "TesselCoreLog.h"
#include "TesselCorePlayerActionComponent.h"
#include "TesselCoreQuest.h"
#include "TesselCoreSettingsManager.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreSpawnPointComponent.h"
#include "TesselCoreSpecialGameplayObjectsManager.h"
#include "TesselCoreTimer.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTActionStateWorld.h"
#include "VTOnlinePlayerMessages.h"
#include "VTGameStates.h"
#include "VTHardCodedGameplay.h"
#include "VTOnlinePlayerBanners.h"
#include "VTUIMenu.h"
#include "renderer/support/TesselRendererTemporaryDirectory.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;
using Vantrel::NextMainGameState;

// The banner objects of the level, so that placing one answers: offline, it is refused with
// the not-connected notice. This world reads no game data: the banner object's description is
// the game data's own entry.
constexpr Name32 kNotConnectedText(0x759C629Cu);
bool s_BannerDescriptionLoaded = false;
void prepareOwnBanner()
{
  if (SpecialGameplayObjectsManager::getObjectDesc(Name32("obj_online_banner")) == nullptr)
  {
    rapidjson::Document objects;
    objects.Parse(R"({"objects": [{"name": "obj_online_banner", "components": ["Node", "Model", "Interaction", "Hint"]}]})");
    s_BannerDescriptionLoaded = SpecialGameplayObjectsManager::load(objects);
  }
  Ptr<GameObject> point(new GameObject(Vantrel::PlayerBanners::kBannerSpawnPoint));
  auto* spawner = new SpawnPointComponent();
  spawner->setSpawnedObjectDescriptionName(Name32("obj_online_banner"));
  point->addComponent(Ptr<GameObjectComponent>(spawner));
  LevelManager::getInstance()->getMainLevel()->addObject(point);
  Tessel::UI3D::TextComponent::setLocalizedString(kNotConnectedText, "Not connected: no banner");
  Vantrel::PlayerBanners::init();
  Vantrel::PlayerBanners::onLevelLoaded();
}
void expectBannerRefusedOffline()
{
  const auto* module = dynamic_cast<const Vantrel::VantrelAppModule*>(Application::getInstance()->getApplicationModule());
  ASSERT_NE(module, nullptr);
  bool refused = false;
  for (const auto& entry : module->getNotifications().getEntries())
    refused = refused || entry.text == "Not connected: no banner";
  EXPECT_TRUE(refused);
  if (s_BannerDescriptionLoaded)
    SpecialGameplayObjectsManager::clear();
  s_BannerDescriptionLoaded = false;
  Vantrel::PlayerBanners::init();
}

// The world with an enemy ahead of the player, what the dispatch reads and the counters the
// checks compare against.
// The message panel as a level finds it: closed, nothing composed or read.
void resetMessagePanel()
{
  Vantrel::PlayerMessages::resetPanelFlags();
  Vantrel::PlayerMessages::ms_ReadIndex = -1;
  Vantrel::PlayerMessages::ms_Vertical = false;
  Vantrel::PlayerMessages::ms_CurrentSlot = 0;
  Vantrel::PlayerMessages::ms_CurrentCategory = 0;
  Vantrel::PlayerMessages::ms_CurrentWordPosition = 0;
  Vantrel::PlayerMessages::ms_WritingSlots.clear();
  Vantrel::PlayerMessages::ms_Records[50] = Vantrel::OnlinePlayerMessageSlot();
  Vantrel::PlayerMessages::ms_Visible[50] = false;
}

// The clock the game runs on, which the state takes over at its activation.
Clock* gameClock()
{
  return ClockManager::getInstance()->getClock(Vantrel::VantrelAppModule::kGameClockName);
}

struct DispatchWorld
{
  World world;
  Ptr<GameObject> enemy;
  CharacterStatsBlueprint blueprint{Name32("grunt")};
  Vantrel::HardCodedGameplay& gameplay = *Vantrel::HardCodedGameplay::getInstance();
  uint32_t sounds = 0u;
  size_t sequences = 0u;
  Clock* tutorialClock = nullptr;
  bool tutorialClockWasStopped = false;
  Ptr<GameObject> hatch;

  DispatchWorld()
  {
    // The tutorial text's clock stands still: a text on screen holds the game.
    tutorialClock = ClockManager::getInstance()->createClock(Name32(0xE95D30FCu));
    tutorialClockWasStopped = tutorialClock->isStopped();
    tutorialClock->stop();
    enemy = world.makeCharacter("enemy", glm::vec3(0.0f, 0.0f, 300.0f));
    enemy->findComponent<ActorControllerComponent>()->addActorFlags(0x10000u);
    enemy->findComponent<CharacterStatsComponent>()->setCharacterStatsBlueprint(&blueprint);
    world.stats().setHealth(1.0f);
    world.stats().setStamina(1.0f);
  }
  ~DispatchWorld()
  {
    QuestManager::getInstance()->clear();
    if (!tutorialClockWasStopped)
      tutorialClock->start();
    resetMessagePanel();
    TimedActionSequenceManager::getInstance()->clear();
    Cursor::setLocked(false);
  }
  NextMainGameState& state() const { return *world.state; }
  void cheats(bool p_On) { world.input->setTweakable(Name32("CheatsEnabled"), p_On ? 1.0f : 0.0f); }
  // "NextMain" on top of the stack; with passFrame a frame of play after its activation ends
  // the input lock the activation sets and lets the half second pass before which the
  // inventory stays shut.
  void pushState(bool p_PassFrame = true)
  {
    ASSERT_TRUE(GameStateManager::getInstance()->pushGameState(Name32("NextMain")));
    if (p_PassFrame)
      state().runUpdateJob(0.6f);
  }
  // The crash level after the crash with the player at its hatch: pressing to interact opens
  // the level's interaction window, in which the scripted rules let two actions through.
  void openCrashInteractionWindow()
  {
    world.setMainLevel(Name32(0x2D101D29u));
    QuestManager::getInstance()->clear();
    Quest* quest = QuestManager::getInstance()->add(Name32(0x27B0EB52u));
    quest->setQuestActive(true);
    quest->addChecklistItem(Name32("CrashHappened"), true);
    hatch = Ptr<GameObject>(new GameObject(Name32("hatch")));
    hatch->addComponent(Ptr<GameObjectComponent>(new InteractionComponent()));
    world.player->findComponent<PlayerActionComponent>()->setMasterObject(hatch->getComponent<InteractionComponent>());
    gameplay.acquirePlayerReferences();
    dispatch("progress_interact_start");
    ASSERT_TRUE(gameplay.m_CrashInteractionWindow) << "the window opened";
  }
  // Light attacks one after the other, each as the last one ends, past the time in which a
  // first attack is the special follow-up.
  void attackLight(uint32_t p_Count)
  {
    world.addSkill(Name32(0xDEA407CBu));
    play(2.0f);
    for (uint32_t i = 0u; i < p_Count; ++i)
    {
      world.actor().setCurrentSkillInstance(nullptr);
      dispatch("attack_horz");
    }
    world.actor().setCurrentSkillInstance(nullptr);
  }
  // Frames of play, half a second each.
  void play(float p_Seconds)
  {
    for (float played = 0.0f; played < p_Seconds; played += 0.5f)
      state().runUpdateJob(0.5f);
  }
  void lockEnemyWithZones()
  {
    for (int32_t limb : {2, 8, 4})
      world.addLimb(*enemy, limb, Name32(("limb" + std::to_string(limb)).c_str()));
    state().setLockedTarget(enemy.get());
  }
  bool dispatch(const char* p_Action, uint32_t p_Flags = 0u)
  {
    sounds = SoundSystem::getUISoundCount();
    sequences = TimedActionSequenceManager::getInstance()->getPlayed().size();
    return state().onInputAction(Name32(p_Action), p_Flags, 1.0f);
  }
  bool sequencePlayed(Name32 p_Name) const
  {
    const auto& played = TimedActionSequenceManager::getInstance()->getPlayed();
    for (size_t i = sequences; i < played.size(); ++i)
    {
      if (played[i].name == p_Name)
        return true;
    }
    return false;
  }
  bool soundPlayed(Name32 p_Sound) const { return SoundSystem::getUISoundCount() > sounds && SoundSystem::getLastUISound() == p_Sound; }
};

// The debug log's lines while one lives.
class DispatchLogLines
{
public:
  DispatchLogLines()
  {
    m_Previous = LogManager::getDefaultDebugLog()->setListener([this](const LogEntry& p_Entry) { lines.emplace_back(p_Entry.text.c_str()); });
  }
  ~DispatchLogLines() { LogManager::getDefaultDebugLog()->setListener(m_Previous); }
  bool contains(const std::string& p_Text) const
  {
    for (const std::string& line : lines)
    {
      if (line.find(p_Text) != std::string::npos)
        return true;
    }
    return false;
  }
  std::vector<std::string> lines;

private:
  Log::Listener m_Previous;
};

TEST(NextMainPlayDispatch, EachGateStopsTheActionsItHoldsBackAndLogsWhy)
{
  struct Case
  {
    const char* gate;
    std::function<void(DispatchWorld&)> close;
    const char* stopped;
    uint32_t stoppedFlags;
    const char* passing;
    const char* logged;
  };
  const Case cases[] = {
      {"tutorial", [](DispatchWorld& w) { w.world.module->setTutorialTextState(true, true); }, "toggle_stance", 0u,
       "skip_tutorial_text", "a tutorial text holds the game"},
      {"message editor", [](DispatchWorld&) { Vantrel::PlayerMessages::ms_PanelActive = true; }, "toggle_stance", 0u,
       "message_up", "the player-message editor is open"},
      // The state took the game clock over at its activation; the clock stands still.
      {"pause",
       [](DispatchWorld& w) {
         w.pushState();
         gameClock()->setSpeedMultiplier(0.0f);
       },
       "toggle_stance", 0u, "interact_alternative_toggle_up", "the game is paused"},
      // A held block direction was queued after the light attack's queued press.
      {"queue",
       [](DispatchWorld& w) {
         w.world.input->setActionValue(Name32("block_left"), 1.0f);
         w.dispatch("block_directional");
       },
       "attack_horz", 1u, "toggle_stance", "another action was queued after it"},
      // Right after the activation, before a frame has ended its input lock.
      {"lock-out", [](DispatchWorld& w) { w.pushState(false); }, "toggle_stance", 0u, nullptr, "input is locked"},
      {"scripted rules", [](DispatchWorld& w) { w.openCrashInteractionWindow(); }, "toggle_stance", 0u, nullptr,
       "the scripted rules refuse it"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.gate);
    DispatchWorld w;
    c.close(w);
    // The steps that closed the gate may have dispatched actions of their own.
    const uint32_t dispatched = w.state().m_ActionsDispatched;
    DispatchLogLines log;
    EXPECT_FALSE(w.dispatch(c.stopped, c.stoppedFlags));
    EXPECT_EQ(w.state().m_ActionsDispatched, dispatched);
    EXPECT_FALSE(w.state().m_EvadeStance);
    EXPECT_TRUE(log.contains(std::string("Action '") + c.stopped + "' ignored: " + c.logged));
    if (c.passing != nullptr)
    {
      EXPECT_FALSE(w.dispatch(c.passing));
      EXPECT_EQ(w.state().m_ActionsDispatched, dispatched + 1u) << c.passing;
    }
    NextMainGameState::resetObservedScreenStates();
    Vantrel::PlayerMessages::resetPanelFlags();
    gameClock()->setSpeedMultiplier(1.0f);
  }
}

// While the crash level's interaction window is open, its own actions still reach the state.
TEST(NextMainPlayDispatch, TheInteractionWindowLetsItsActionsThrough)
{
  DispatchWorld w;
  w.openCrashInteractionWindow();
  const uint32_t dispatched = w.state().m_ActionsDispatched;
  DispatchLogLines log;
  w.sounds = SoundSystem::getUISoundCount();
  EXPECT_FALSE(w.state().onInputAction(Name32(0xA941DC76u), 0u, 1.0f));
  EXPECT_EQ(w.state().m_ActionsDispatched, dispatched + 1u);
  EXPECT_FALSE(log.contains("the scripted rules refuse it"));
}

// The drone carrying its banner holds back the attacks alone; the gates run in their order,
// so an action two gates hold back is logged by the first.
TEST(NextMainPlayDispatch, TheFirstGateInOrderDecides)
{
  DispatchWorld w;
  w.pushState(false);
  w.world.module->setTutorialTextState(true, true);
  DispatchLogLines log;
  w.dispatch("toggle_stance");
  EXPECT_TRUE(log.contains("a tutorial text holds the game"));
  EXPECT_FALSE(log.contains("input is locked"));
}

struct DispatchEntry
{
  const char* action;
  uint32_t flags;
  std::function<void(DispatchWorld&)> setup;
  std::function<void(DispatchWorld&)> check;
};

using Messages = Vantrel::PlayerMessages;

// The writing panel open on its first slot with nothing composed (the panel's rules without
// its sheet).
void composing(DispatchWorld&)
{
  Messages::ms_WritingSlots.clear();
  for (int i = 0; i < 3; ++i)
    Messages::ms_WritingSlots.push_back(Vantrel::WritingSlot());
  Messages::ms_ReadIndex = -1;
  Messages::ms_Vertical = false;
  Messages::ms_ConfirmStep = false;
  Messages::ms_PanelActive = true;
  Messages::selectSlot(0);
}

// Another player's message open in the reading panel.
void reading(DispatchWorld& w)
{
  composing(w);
  Messages::ms_Records[50] = Vantrel::OnlinePlayerMessageSlot();
  Messages::ms_Records[50].valid = true;
  Messages::ms_Records[50].messageId = 12;
  Messages::ms_Visible[50] = true;
  Messages::ms_ReadIndex = 50;
}

const Name32 kMessageMoveSound(0x7d615da6u);
const Name32 kMessageBackSound(0xcfec276cu);
const Name32 kMessageDeniedSound(0x349ee6fcu);

// Only reaches the dispatcher: the entry's own operation has its own tests and needs more
// world than this table builds.
void reachesTheDispatcher(DispatchWorld& w)
{
  EXPECT_EQ(w.state().m_ActionsDispatched, 1u);
  EXPECT_EQ(w.state().m_IdleInputTime, 0.0f);
}

TEST(NextMainPlayDispatch, EveryEntryHasItsEffect)
{
  const auto none = [](DispatchWorld&) {};
  const auto moving = [](DispatchWorld& w) { w.world.actor().setActorState(1u, Name32(), Name32()); };
  const auto cheats = [](DispatchWorld& w) { w.cheats(true); };
  const DispatchEntry entries[] = {
      {"attack_horz", 0u,
       [](DispatchWorld& w) {
         w.play(5.0f);
         ASSERT_EQ(w.state().m_LightButtonTime, 5.0f) << "the light button's clock ran";
       },
       [](DispatchWorld& w) { EXPECT_EQ(w.state().m_LightButtonTime, 0.0f); }},
      {"attack_horz_release", 0u, none, [](DispatchWorld& w) { EXPECT_EQ(w.state().m_AttackReleases, 1u); }},
      // A heavy press started an attack five seconds ago; its skill is gone, so the next press
      // starts none.
      {"attack_vert", 0u,
       [](DispatchWorld& w) {
         Skill& heavy = w.world.addSkill(Name32(0x1436851Au));
         w.play(2.0f); // past the special follow-up's time
         w.dispatch("attack_vert");
         ASSERT_TRUE(w.state().m_HeavyPressUsed) << "the press started an attack";
         w.world.actor().setCurrentSkillInstance(nullptr);
         SkillManager::getInstance()->removeSkill(&heavy);
         w.play(5.0f);
       },
       [](DispatchWorld& w) {
         EXPECT_FALSE(w.state().m_HeavyPressUsed);
         EXPECT_EQ(w.state().m_HeavyButtonTime, 5.0f) << "no attack started";
       }},
      {"attack_vert_release", 0u, none, [](DispatchWorld& w) { EXPECT_EQ(w.state().m_AttackReleases, 1u); }},
      {"block_directional", 0u,
       [](DispatchWorld& w) {
         w.attackLight(3u);
         ASSERT_EQ(w.state().m_SameKindAttackCount, 3u) << "three attacks in a row";
         w.world.input->setActionValue(Name32("block_left"), 1.0f);
       },
       [](DispatchWorld& w) {
         EXPECT_EQ(w.state().m_SameKindAttackCount, 0u);
         EXPECT_EQ(w.world.input->getQueuedActionCount(), 1u);
         EXPECT_EQ(w.state().m_ActionName, Name32("block_left"));
       }},
      {"pick_body_part_west", 0u, [](DispatchWorld& w) { w.lockEnemyWithZones(); },
       [](DispatchWorld& w) { EXPECT_TRUE(w.soundPlayed(Name32(0x54229688u))); }},
      {"pick_body_part_east", 0u, [](DispatchWorld& w) { w.lockEnemyWithZones(); },
       [](DispatchWorld& w) { EXPECT_TRUE(w.soundPlayed(Name32(0x54229688u))); }},
      {"activate_block", 2u,
       [](DispatchWorld& w) {
         // Inside the follow-up lock (none has run out since the state began), with a block
         // pressed and held while an attack button was down: the stance refused it and waits
         // for it. The attack button is up again, so only the lock keeps the stance away.
         w.world.input->setActionValue(Name32("attack_horz"), 1.0f);
         w.world.input->setActionValue(Name32("activate_block"), 1.0f);
         w.dispatch("activate_block");
         w.world.input->setActionValue(Name32("attack_horz"), 0.0f);
         ASSERT_TRUE(w.state().m_BlockPressPending) << "the refused press waits";
       },
       [](DispatchWorld& w) { EXPECT_TRUE(w.state().m_BlockPressPending) << "the second flag inside the follow-up lock ends it"; }},
      // The block released before it was held for the time a release waits for.
      {"deactivate_block", 0u, none,
       [](DispatchWorld& w) { EXPECT_TRUE(w.state().m_BlockLeavePending); }},
      {"block_up", 0u, none, [](DispatchWorld& w) { EXPECT_EQ(w.world.actor().getCurrentSkillInstance()->getSkillName(), Name32("parry_up")); }},
      {"block_down", 0u, none, [](DispatchWorld& w) { EXPECT_EQ(w.world.actor().getCurrentSkillInstance()->getSkillName(), Name32("parry_down")); }},
      {"block_left", 0u, none, [](DispatchWorld& w) { EXPECT_EQ(w.world.actor().getCurrentSkillInstance()->getSkillName(), Name32("parry_left")); }},
      {"block_right", 0u, [](DispatchWorld& w) { w.dispatch("toggle_stance"); },
       [](DispatchWorld& w) { EXPECT_EQ(w.world.actor().getCurrentSkillInstance()->getSkillName(), Name32("evade_right")); }},
      {"toggle_sprint", 0u, moving, [](DispatchWorld& w) { EXPECT_TRUE(w.state().m_SprintToggle); }},
      {"toggle_sprint_jump", 0u, moving, [](DispatchWorld& w) { EXPECT_TRUE(w.state().m_SprintToggle); }},
      {"activate_sprint", 0u, none, [](DispatchWorld& w) { EXPECT_TRUE(w.state().m_SprintHeld); }},
      {"deactivate_sprint", 0u,
       [](DispatchWorld& w) {
         w.play(1.0f);
         w.dispatch("activate_sprint");
         ASSERT_TRUE(w.state().m_SprintHeld);
         ASSERT_GT(w.state().m_SprintHeldTime, 0.0f);
       },
       [](DispatchWorld& w) {
         EXPECT_FALSE(w.state().m_SprintHeld);
         EXPECT_EQ(w.state().m_SprintHeldTime, 0.0f);
       }},
      {"activate_walk", 0u, none, [](DispatchWorld& w) { EXPECT_TRUE(w.state().m_WalkMode); }},
      {"deactivate_walk", 0u, [](DispatchWorld& w) { w.dispatch("activate_walk"); }, [](DispatchWorld& w) { EXPECT_FALSE(w.state().m_WalkMode); }},
      {"evade", 0u, none, reachesTheDispatcher},
      {"jump", 0u, none, reachesTheDispatcher},
      {"skip_tutorial_text", 0u, none, reachesTheDispatcher},
      {"interact", 0u, none, reachesTheDispatcher},
      {"interact_alternative", 0u, none, reachesTheDispatcher},
      {"interact_message", 0u, none, reachesTheDispatcher},
      {"interact_alternative_message", 0u, none, reachesTheDispatcher},
      {"progress_interact_start", 0u, none, reachesTheDispatcher},
      {"progress_interact_alternative_start", 0u, none, reachesTheDispatcher},
      {"progress_interact_end", 0u, none, reachesTheDispatcher},
      {"progress_interact_alternative_end", 0u, none, reachesTheDispatcher},
      {"interact_alternative_toggle_down", 0u, none, [](DispatchWorld& w) { EXPECT_TRUE(w.state().m_AlternativeInteractionMode); }},
      {"interact_alternative_toggle_up", 0u, [](DispatchWorld& w) { w.dispatch("interact_alternative_toggle_down"); },
       [](DispatchWorld& w) { EXPECT_FALSE(w.state().m_AlternativeInteractionMode); }},
      {"activate_drone", 0u, none, reachesTheDispatcher},
      {"activate_drone_4", 0u, none, reachesTheDispatcher},
      {"reactivate_drone_2", 0u, none, reachesTheDispatcher},
      {"deactivate_drone_3", 0u, none, reachesTheDispatcher},
      {"execute_finisher", 0u, none, reachesTheDispatcher},
      {"activate_injectible_1", 0u, none, reachesTheDispatcher},
      {"charge_injectible_2", 0u, none, [](DispatchWorld& w) { EXPECT_TRUE(w.soundPlayed(Name32(0xC152C7A5u))) << "an empty slot is refused"; }},
      {"cycle_drone_module", 0u, none, reachesTheDispatcher},
      {"cycle_injectible", 0u, none, reachesTheDispatcher},
      {"cycle_weapon", 0u, none, reachesTheDispatcher},
      {"show_injectible_wheel_1", 0u, none, reachesTheDispatcher},
      {"hide_injectible_wheel_2", 0u, [](DispatchWorld& w) { w.state().m_QuickSlotMenuOpen[1] = {true, 2}; },
       [](DispatchWorld& w) { EXPECT_FALSE(w.state().m_QuickSlotMenuOpen[1].open); }},
      {"hide_injectible_wheel_3", 0u, [](DispatchWorld& w) { w.state().m_QuickSlotMenuOpen[1] = {true, 2}; },
       [](DispatchWorld& w) { EXPECT_TRUE(w.state().m_QuickSlotMenuOpen[1].open) << "another slot's wheel stays"; }},
      {"pick_injectible_west", 0u, none, reachesTheDispatcher},
      {"pick_injectible_east", 0u, none, reachesTheDispatcher},
      {"show_drone_wheel_2", 0u, none, reachesTheDispatcher},
      {"hide_drone_wheel_3", 0u, [](DispatchWorld& w) { w.state().m_QuickSlotMenuOpen[0] = {true, 3}; },
       [](DispatchWorld& w) { EXPECT_FALSE(w.state().m_QuickSlotMenuOpen[0].open); }},
      {"pick_drone_west", 0u, none, reachesTheDispatcher},
      {"pick_drone_east", 0u, none, reachesTheDispatcher},
      {"execute_finisher_started", 0u, none,
       [](DispatchWorld& w) { EXPECT_EQ(w.world.input->getUserInputActionEventBindingTimeout(Name32("execute_finisher")), 0.5f); }},
      {"activate_cinematic_camera", 0u, none, reachesTheDispatcher},
      {"deactivate_cinematic_camera", 0u, none, reachesTheDispatcher},
      {"toggle_target_lock", 0u, [](DispatchWorld& w) { w.world.actor().m_PotentialTarget = w.enemy.get(); },
       [](DispatchWorld& w) { EXPECT_EQ(w.state().getLockedTarget(), w.enemy.get()); }},
      {"toggle_gear_lights", 0u,
       [](DispatchWorld& w) { w.world.player->addChild(Ptr<GameObject>(new GameObject(Name32(0x75DA5D4Du)))); },
       [](DispatchWorld& w) { EXPECT_TRUE(w.state().m_WeaponEffectsShown); }},
      {"toggle_god_mode", 0u, cheats, [](DispatchWorld& w) { EXPECT_TRUE(w.sequencePlayed(Name32("Global_as_cheatmode_on"))); }},
      {"toggle_god_mode_no_items", 0u, cheats,
       [](DispatchWorld& w) { EXPECT_TRUE(w.sequencePlayed(Name32("Global_as_cheatmode_on_no_items"))); }},
      {"activate_quick_compare", 0u, none, reachesTheDispatcher},
      {"deactivate_quick_compare", 0u, none, reachesTheDispatcher},
      {"lock_next_target", 0u, none, reachesTheDispatcher},
      // Across the panel up and down move through the carousel (up wraps to its last word),
      // left and right between the slots.
      {"message_up", 0u, composing,
       [](DispatchWorld& w) {
         EXPECT_EQ(Messages::ms_CurrentWordPosition, static_cast<int32_t>(Messages::ms_CurrentWordList.size()) - 1);
         EXPECT_TRUE(w.soundPlayed(kMessageMoveSound));
       }},
      {"message_down", 0u, composing, [](DispatchWorld&) { EXPECT_EQ(Messages::ms_CurrentWordPosition, 1); }},
      {"message_left", 0u, composing,
       [](DispatchWorld& w) {
         EXPECT_EQ(Messages::ms_CurrentSlot, 0) << "no slot before the first";
         EXPECT_TRUE(w.soundPlayed(kMessageBackSound));
       }},
      {"message_right", 0u, composing, [](DispatchWorld&) { EXPECT_EQ(Messages::ms_CurrentSlot, 1); }},
      {"message_rotate", 0u, composing, [](DispatchWorld&) { EXPECT_TRUE(Messages::ms_Vertical); }},
      {"message_select", 0u, composing,
       [](DispatchWorld& w) {
         EXPECT_FALSE(Messages::ms_ConfirmStep) << "nothing composed";
         EXPECT_TRUE(w.soundPlayed(kMessageDeniedSound));
       }},
      {"message_category_prev", 0u, composing, [](DispatchWorld&) { EXPECT_EQ(Messages::ms_CurrentCategory, 7); }},
      {"message_category_next", 0u, composing, [](DispatchWorld&) { EXPECT_EQ(Messages::ms_CurrentCategory, 1); }},
      {"message_color_prev", 0u, composing, [](DispatchWorld&) { EXPECT_EQ(Messages::ms_WritingSlots[0].colourId, 8); }},
      {"message_color_next", 0u, composing, [](DispatchWorld&) { EXPECT_EQ(Messages::ms_WritingSlots[0].colourId, 1); }},
      {"message_rate_pos", 0u, reading,
       [](DispatchWorld&) {
         EXPECT_TRUE(Messages::ms_Records[50].rated && Messages::ms_Records[50].ratingPositive);
         EXPECT_FALSE(Messages::ms_PanelActive);
       }},
      {"message_rate_neg", 0u, reading,
       [](DispatchWorld&) {
         EXPECT_TRUE(Messages::ms_Records[50].rated && !Messages::ms_Records[50].ratingPositive);
         EXPECT_FALSE(Messages::ms_Visible[50]) << "a disliked message vanishes";
       }},
      {"message_abort", 0u, composing, [](DispatchWorld&) { EXPECT_FALSE(Messages::ms_PanelActive); }},
      {"place_banner", 0u, [](DispatchWorld&) { prepareOwnBanner(); }, [](DispatchWorld&) { expectBannerRefusedOffline(); }},
      {"show_statistics", 0u, none,
       [](DispatchWorld&) { EXPECT_EQ(GameStateManager::getInstance()->getTopGameStateName(), Name32("ShowOnlineStatisticsGameState")); }},
      {"keypad_up", 0u, none, reachesTheDispatcher},
      {"toggle_stance", 0u, none, [](DispatchWorld& w) { EXPECT_TRUE(w.state().m_EvadeStance); }},
      {"lock_cursor", 0u, cheats, [](DispatchWorld&) { EXPECT_TRUE(Cursor::isLocked()); }},
      {"unlock_cursor", 0u, [](DispatchWorld& w) { w.cheats(true); Cursor::setLocked(true); },
       [](DispatchWorld&) { EXPECT_FALSE(Cursor::isLocked()); }},
      {"toggle_cursor_locked", 0u, cheats, [](DispatchWorld&) { EXPECT_TRUE(Cursor::isLocked()); }},
      {"open_inventory", 0u, [](DispatchWorld& w) { w.pushState(); w.world.actor().setActorState(5u, Name32(), Name32()); },
       [](DispatchWorld& w) { EXPECT_TRUE(w.soundPlayed(Name32(0xC152C7A5u))) << "refused while busy"; }},
      {"open_menu", 0u, [](DispatchWorld& w) { w.pushState(); },
       [](DispatchWorld&) { EXPECT_EQ(GameStateManager::getInstance()->getTopGameStateName(), Name32("Menu")); }},
      {"pop_game_state", 0u, [](DispatchWorld& w) { w.pushState(); w.cheats(true); },
       [](DispatchWorld&) { EXPECT_EQ(GameStateManager::getInstance()->getTopGameState(), nullptr); }},
      {"activate_zoom_in", 0u, none, [](DispatchWorld& w) {
         EXPECT_TRUE(w.state().m_ZoomActive);
         EXPECT_TRUE(w.sequencePlayed(Name32(0xD04403E2u)));
       }},
      {"deactivate_zoom_in", 0u, [](DispatchWorld& w) { w.dispatch("activate_zoom_in"); }, [](DispatchWorld& w) {
         EXPECT_FALSE(w.state().m_ZoomActive);
         EXPECT_TRUE(w.sequencePlayed(Name32(0x59554A63u)));
       }},
      {"0x1C19BD78", 0u, none, [](DispatchWorld& w) { EXPECT_TRUE(w.sequencePlayed(Name32(0x722FE0FBu))); }},
      {"kill_player", 0u, cheats, [](DispatchWorld& w) { EXPECT_EQ(w.world.stats().getHealth(), 0.0f); }},
      {"enable_player_input", 0u, [](DispatchWorld& w) { w.cheats(true); w.world.actor().addActorFlags(0x4000u); },
       [](DispatchWorld& w) { EXPECT_EQ(w.world.actor().getActorFlags() & 0x4000u, 0u); }},
  };
  for (const DispatchEntry& entry : entries)
  {
    SCOPED_TRACE(entry.action);
    DispatchWorld w;
    for (const char* skill : {"parry_up", "parry_down", "parry_left", "parry_right", "evade_right"})
      w.world.addSkill(Name32(skill));
    entry.setup(w);
    const Name32 action = std::string(entry.action).rfind("0x", 0) == 0
                              ? Name32(static_cast<uint32_t>(std::stoul(entry.action, nullptr, 16)))
                              : Name32(entry.action);
    w.sounds = SoundSystem::getUISoundCount();
    w.sequences = TimedActionSequenceManager::getInstance()->getPlayed().size();
    EXPECT_FALSE(w.state().onInputAction(action, entry.flags, 1.0f)) << "the engine is never told an action was consumed";
    entry.check(w);
  }
}

// A parry asked while the same parry still runs short of its minimum time is refused and
// queued again; its queued event is then the one the queue gate lets through.
TEST(NextMainPlayDispatch, ARefusedActionIsQueuedAgain)
{
  {
    DispatchWorld w;
    w.state().initInputBindings();
    w.world.input->setAllActionIdCategoriesEnabled(true);
    Skill& parry = w.world.addSkill(Name32("parry_up"), 1.0f);
    w.world.run(parry, 0.8f);
    EXPECT_FALSE(w.dispatch("block_up"));
    EXPECT_EQ(w.world.input->getQueuedActionCount(), 1u);
    EXPECT_EQ(w.state().m_ActionName, Name32("block_up"));
    // Its queued event passes the queue gate (and, still refused, is queued once more); a
    // queued event of another action does not.
    const uint32_t before = w.state().m_ActionsDispatched;
    EXPECT_EQ(w.world.input->deliverQueuedActions(&w.state()), 1u);
    EXPECT_EQ(w.state().m_ActionsDispatched, before + 1u);
    EXPECT_EQ(w.world.input->getQueuedActionCount(), 1u);
    w.state().onInputAction(Name32("block_down"), 1u, 1.0f);
    EXPECT_EQ(w.state().m_ActionsDispatched, before + 1u);
  }
  // A parry far from its end is refused without a retry.
  DispatchWorld early;
  Skill& parry = early.world.addSkill(Name32("parry_up"), 1.0f);
  early.world.run(parry, 0.1f);
  early.dispatch("block_up");
  EXPECT_EQ(early.world.input->getQueuedActionCount(), 0u);
}

// The cheat mode, the free camera and the player-input switch wait for the cheats; killing
// the player, the cursor lock and leaving the state do not.
TEST(NextMainPlayDispatch, OnlyTheCheatActionsWaitForTheCheats)
{
  for (const bool on : {false, true})
  {
    SCOPED_TRACE(on ? "cheats on" : "cheats off");
    DispatchWorld w;
    w.cheats(on);
    w.dispatch("kill_player");
    EXPECT_EQ(w.world.stats().getHealth(), 0.0f);
    w.world.stats().setHealth(1.0f);
    Cursor::setLocked(false, false); // the state's activation may have locked it
    w.dispatch("lock_cursor");
    EXPECT_TRUE(Cursor::isLocked());
    w.dispatch("toggle_god_mode");
    EXPECT_EQ(w.sequencePlayed(Name32("Global_as_cheatmode_on")), on);
    // The level's game camera with its influence node, as the state finds it.
    Ptr<GameObject> cameraObject(new GameObject(Name32("gameCamera")));
    cameraObject->addComponent(Ptr<GameObjectComponent>(new InfluenceNodeControllerComponent()));
    auto* influence = cameraObject->findComponent<InfluenceNodeControllerComponent>();
    influence->setDefaultCameraName(Name32("thirdPersonCamera"), 0.0f);
    LevelManager::getInstance()->getMainLevel()->addObject(cameraObject);
    w.state().cacheCameraData();
    w.dispatch("toggle_free_camera");
    EXPECT_EQ(w.state().m_FreeCameraMode, on);
    EXPECT_EQ(influence->m_DefaultCameraName, Name32(on ? "freeCamera" : "thirdPersonCamera"));
    Ptr<GameObject> freeCamera = w.world.makeCharacter("freeCamera", glm::vec3(0.0f));
    freeCamera->addComponent(Ptr<GameObjectComponent>(new CameraComponent()));
    freeCamera->findComponent<CameraComponent>()->setFOVy(1.0f);
    w.dispatch("free_camera_fovy_increase");
    w.dispatch("free_camera_fovy_increase");
    w.dispatch("free_camera_fovy_decrease");
    EXPECT_NEAR(freeCamera->findComponent<CameraComponent>()->getFOVy(), 1.0872665f, 1e-5f)
        << "the field of view is no developer action";
    w.dispatch("enable_player_input");
    w.world.actor().addActorFlags(0x4000u);
    w.dispatch("enable_player_input");
    EXPECT_EQ((w.world.actor().getActorFlags() & 0x4000u) == 0u, on);
    w.world.actor().removeActorFlags(0x4000u);
    w.pushState();
    w.dispatch("pop_game_state");
    EXPECT_EQ(GameStateManager::getInstance()->getTopGameState(), nullptr);
  }
}

// The button settings: jump as sprint-jump, the evade/sprint button as evade.
TEST(NextMainPlayDispatch, ButtonSettingsRenameTheAction)
{
  DispatchWorld w;
  w.world.module->setPropertyValue(Name32("JumpBindingBehavior"), "SprintJump");
  w.world.actor().setActorState(1u, Name32(), Name32());
  w.dispatch("jump");
  EXPECT_TRUE(w.state().m_SprintToggle) << "sprint-jump switches sprint on while not sprinting";
  w.dispatch("activate_sprint");
  ASSERT_TRUE(w.state().m_SprintHeld);
  w.world.module->setPropertyValue(Name32("EvadeSprintBindingBehavior"), "Evade");
  w.dispatch("deactivate_sprint");
  EXPECT_TRUE(w.state().m_SprintHeld) << "with the evade setting the release does nothing";
  w.dispatch("activate_sprint");
  EXPECT_FALSE(w.state().m_SprintHeld && w.state().m_SprintHeldTime > 0.0f);
}
// The invert-look prompt of the intro: while its shape shows and the quest step is open, the
// action flips the vertical look, stores the setting and has the main menu write the settings
// file. Without the main menu that write is a fatal assertion; the flip, the text and the
// sound still happen, and the setting reaches the file with the next write.
TEST(NextMainPlayDispatch, TheInvertLookPromptFlipsTheLookAndHasTheMenuWriteTheSettings)
{
  const Name32 kPromptShape(0x7658FBE6u);
  const Name32 kPromptText(0x9E69BC9Fu);
  const Name32 kQuest(0x21C12F93u);
  const Name32 kLookStep(0x64258344u);
  const struct
  {
    const char* label;
    float promptAlpha;
    bool stepDone;
    bool menu;
    bool flips;
  } cases[] = {
      {"the prompt answered", 1.0f, false, true, true},
      {"no main menu", 1.0f, false, false, true},
      {"the prompt faded out", 0.4f, false, true, false},
      {"the step already done", 1.0f, true, true, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    DispatchWorld w;
    Tessel::UI3D::ShapeManager shapes;
    Ptr<Tessel::UI3D::Shape> prompt(new Tessel::UI3D::Shape(kPromptShape));
    prompt->setAlphaValue(c.promptAlpha);
    shapes.addShape(prompt);
    Ptr<Tessel::UI3D::Shape> text(new Tessel::UI3D::Shape(kPromptText));
    auto* label = new Tessel::UI3D::TextComponent();
    text->addComponent(label);
    shapes.addShape(text);
    QuestManager::getInstance()->clear();
    QuestManager::getInstance()->add(kQuest)->addChecklistItem(kLookStep, c.stepDone);
    GameState* menuState = GameStateManager::getInstance()->getGameStateByName(Name32("Menu"));
    auto* menu = dynamic_cast<Vantrel::UIMenu*>(menuState);
    ASSERT_NE(menu, nullptr);
    // The game's settings, and their file in the player's directory, here a fresh one.
    SettingsManager settingsManager;
    w.world.module->registerSettings();
    Tessel::Renderer::Testing::TemporaryDirectory user("vantrel-dispatch-user");
    Application::setUserDirectory(user.path().string().c_str());
    const std::filesystem::path settingsFile = user.path() / "settings.ini";
    if (!c.menu)
      menuState->setName(Name32("hidden_menu"));
    const bool inverted = w.world.module->getCameraXAxisInverted();
    AssertionRecorder assertions;
    AssertionRecorder::messages().clear();

    w.dispatch("toggle_vertical_look_inverted");

    EXPECT_EQ(w.world.module->getCameraXAxisInverted(), c.flips ? !inverted : inverted);
    EXPECT_EQ(std::filesystem::exists(settingsFile), c.flips && c.menu);
    if (c.flips && c.menu)
    {
      std::ifstream written(settingsFile);
      const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
      EXPECT_NE(text.find(std::string("vertical_look_inverted = ") + (inverted ? "false" : "true")), std::string::npos);
    }
    Application::setUserDirectory(".");
    EXPECT_EQ(w.soundPlayed(Name32(0xF2DE7F61u)), c.flips);
    if (c.flips)
    {
      EXPECT_EQ(label->getTextID(), inverted ? Name32(0xA8311AB1u) : Name32(0xA8311AB2u));
      if (SettingsManager* settings = SettingsManager::getInstancePtr())
        EXPECT_EQ(settings->getValue(Name32("vertical_look_inverted")), inverted ? "false" : "true");
    }
    const std::vector<std::string> expected =
        c.flips && !c.menu ? std::vector<std::string>{"Accessing a non-initialized Singleton object!"} : std::vector<std::string>{};
    EXPECT_EQ(AssertionRecorder::messages(), expected);
    if (!c.menu)
      menuState->setName(Name32("Menu"));
    QuestManager::getInstance()->clear();
  }
}
} // namespace
