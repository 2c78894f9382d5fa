// The start-up hooks and the new-game, load and level-entered hooks driven over the engine
// stand-in: the recorded engine calls and log lines (level and indent) in order.

#include "TesselCoreModelComponent.h"
#include "TesselCoreAttachToBoneComponent.h"
#include "TesselCoreCallTranscript.h"
#include "TesselCoreCombat.h"
#include "TesselCoreConversation.h"
#include "TesselCoreCursor.h"
#include "TesselCoreDebugGeometry.h"
#include "TesselCoreEntity.h"
#include "TesselCoreGameActions.h"
#include "TesselCoreGameInfoText.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreQuest.h"
#include "TesselCoreResourcePackage.h"
#include "TesselCoreSaveGameDesc.h"
#include "TesselCoreSettingsManager.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreStopwatch.h"
#include "TesselCoreTalkComponent.h"
#include "TesselCoreTimer.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "TesselUIFontSelector.h"
#include "TesselUIImageSetManager.h"
#include "TesselUINotification.h"
#include "TesselUISystem.h"
#include "VTConversationInstanceListenerNext.h"
#include "VTGameplay.h"
#include "VTTestWorld.h"
#include "VTTutorialBoards.h"
#include "renderer/support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;

// Records the engine calls and the default log's lines ("log <level> <indent> <text>")
// into one transcript while it lives.
class HookTranscript
{
public:
  // Keeps the listener that was in place for the destructor. The new one captures nothing, so it
  // does not depend on this object's address.
  HookTranscript()
  {
    CallTranscript::setEnabled(true);
    m_Previous = LogManager::getDefaultLog()->setListener([](const LogEntry& p_Entry) {
      // The engine warns of a missing property once a process, at whichever test reaches it
      // first: no step of the hooks.
      if (p_Entry.text.find("no property 0x") == 0u)
        return;
      // Log lines join the engine calls in the same list, which is what makes their relative order
      // testable. A line at level 8, one indent in, becomes "log 8 1 BoneSetAllocator:
      // 4.5*1024KB...".
      CallTranscript::record("log " + Tessel::Foundation::StringUtil::toString(p_Entry.level) + " " +
                             Tessel::Foundation::StringUtil::toString(p_Entry.indent) + " " + p_Entry.text);
    });
  }
  // Puts the earlier listener back and switches recording off whatever its state was before, so
  // two transcripts should not overlap in one test.
  ~HookTranscript()
  {
    LogManager::getDefaultLog()->setListener(m_Previous);
    CallTranscript::setEnabled(false);
  }
  // Converts the engine's strings to std::string, which the test framework can compare and print.
  std::vector<std::string> take()
  {
    std::vector<std::string> entries;
    for (const String& entry : CallTranscript::take())
      entries.emplace_back(entry.c_str());
    return entries;
  }

private:
  Log::Listener m_Previous;
};

// The entries from the first that starts with p_From up to and including the first after it
// that starts with p_To.
// The engine's line for a shipped string table, with the count of texts the file holds: the
// tables grow with every screen, and the line is about the order of the steps.
std::string textsReadLine(const std::string& p_Path)
{
  // A path such as "./strings/english.strings.json" is taken from the working directory, so the
  // test has to run where the shipped data lies.
  std::ifstream file(p_Path);
  std::stringstream text;
  text << file.rdbuf();
  rapidjson::Document document;
  document.Parse(text.str().c_str());
  // One text per member of the top object. A file that is missing or does not parse leaves the
  // document null and counts as 0, so the line then differs from the engine's instead of the test
  // crashing on it.
  const size_t count = document.IsObject() ? document.MemberCount() : 0u;
  return "log 0 0 Read " + std::to_string(count) + " texts from '" + p_Path + "'";
}

// Cuts one stretch out of a transcript by the beginnings of its first and last entries, both
// included. If p_From never comes the result is empty; if p_To never comes it runs to the end of
// the list, so a missing end shows up as surplus entries in the comparison.
std::vector<std::string> between(const std::vector<std::string>& p_Entries, const std::string& p_From, const std::string& p_To)
{
  std::vector<std::string> result;
  bool inside = false;
  for (const std::string& entry : p_Entries)
  {
    // Searching backwards from position 0 can match only at the start of the entry, which makes
    // this a prefix test.
    if (!inside && entry.rfind(p_From, 0) == 0u)
      inside = true;
    if (!inside)
      continue;
    result.push_back(entry);
    // The size test keeps the opening entry from closing the stretch when it fits both prefixes:
    // from "a" to "a" in a1, b, a2, c gives a1, b, a2.
    if (result.size() > 1u && entry.rfind(p_To, 0) == 0u)
      break;
  }
  return result;
}

// The names as the log shows them, in the order of registration; the test below compares line by
// line, so a new behaviour has to be entered at its place. These are not in every case the keys of
// the factories: the sixteenth is logged with a "VT" its key lacks.
const char* const kBehaviors[30] = {
  "EnemyAIBehaviorAggressive", "EnemyAIBehaviorPassive", "EnemyAIBehaviorCombatPrototype",
  "EnemyAIBehaviorCombatLimbsPrototype", "EnemyAIBehaviorAgile", "EnemyAIBehaviorHeavy", "EnemyAIBehaviorWorkerRanged",
  "EnemyAIBehaviorRoboticDog", "EnemyAIBehaviorNanomass", "EnemyAIBehaviorSecurityAgile", "EnemyAIBehaviorHazardFire",
  "EnemyAIBehaviorZombie", "EnemyAIBehaviorAndroid", "EnemyAIBehaviorStatue", "EnemyAIBehaviorGovernmentPatrol",
  "VTEnemyAIBehaviorNewGovernmentPatrol", "EnemyAIBehaviorHunter", "EnemyAIBehaviorScavenger", "EnemyAIBehaviorNanoBeast",
  "EnemyAIBehaviorRobot", "EnemyAIBehaviorTurret", "EnemyAIBehaviorGeneral", "BaseBossAIBehavior", "BossAIBehaviorSecurity",
  "BossAIBehaviorNanoMonster", "BossAIBehaviorGodmother", "BossAIBehaviorMarauder", "DroneAIBehaviorPlayer",
  "DroneAIBehaviorMelee", "DroneAIBehaviorRanged"};

TEST(VTAppHookTranscript, PreRenderWindowRunsItsStepsInOrder)
{
  // The first local, so it goes last: the application is destroyed while the recording listener is
  // still in place.
  HookTranscript transcript;
  Application application;
  auto* modulePointer = new Vantrel::VantrelAppModule(Name32("Ostrakon 2"));
  Vantrel::VantrelAppModule& module = *modulePointer;
  application.setApplicationModule(modulePointer);
  // Set to the opposite of what the hook leaves behind, so that the check for false further down
  // proves the hook wrote it.
  TalkComponent::ms_PlayIdleAfterTalkFinishedEvenIfNoTalkAnimGiven = true;
  application.initPreRenderWindow({"--headless"});
  const std::vector<std::string> entries = transcript.take();

  std::vector<std::string> expected = {"log 8 0 Registering AIBehaviors..."};
  for (const char* behavior : kBehaviors)
    expected.push_back(std::string("log 8 1 Registering AIBehavior '") + behavior + "'...");
  // The sizes are the logged products in bytes: 4.5 * 1024 * 1024 is 4718592 and 8 * 256 * 1024 is
  // 2097152. The global actions object opens and closes within the hook, and its end serves as the
  // end of the compared stretch.
  for (const char* line : {"GlobalGameActions::GlobalGameActions", "GameInfoTextElement::setListener",
                           "log 8 0 Setting up custom memory allocator strategies...", "log 8 1 BoneSetAllocator: 4.5*1024KB...",
                           "Application::initCustomBoneSetAllocator 4718592", "log 8 1 InterpolatorAllocator: 256KB...",
                           "Application::initCustomInterpolatorAllocator 131072",
                           "log 8 1 AnimationInstanceAllocator: 8 * 256KB...",
                           "Application::initCustomAnimationInstanceAllocator 2097152", "GlobalGameActions::~GlobalGameActions"})
    expected.emplace_back(line);
  EXPECT_EQ(between(entries, "log 8 0 Registering AIBehaviors...", "GlobalGameActions::~GlobalGameActions"), expected);
  // The steps above log one level in. An indent that was not taken back would shift every later
  // line of the log.
  EXPECT_EQ(LogManager::getDefaultLog()->getIndent(), 0);

  // The switches, the settings (registered within the hook) and the listener.
  EXPECT_TRUE(ResourceManager::ms_UseTexturePackagesForTextures);
  EXPECT_FALSE(TalkComponent::ms_PlayIdleAfterTalkFinishedEvenIfNoTalkAnimGiven);
  EXPECT_TRUE(application.getSettingsManager()->getSettingByAlias(Name32("hud_enabled")) != nullptr);
  // Compared by address: the texts report to this very module.
  EXPECT_EQ(GameInfoTextElement::getListener(), &module);
  // The object made during the hook was temporary and none may be left.
  EXPECT_EQ(GlobalGameActions::getLiveCount(), 0);
  // Each behaviour is made by its key; the log name of class 16 is not its key.
  for (const char* key : {"EnemyAIBehaviorAggressive", "EnemyAIBehaviorNewGovernmentPatrol", "DroneAIBehaviorRanged"})
    EXPECT_NE(AIBehaviorManager::getObjectFactory(Name32(key)), nullptr) << key;
  // The name from the log is no key, so looking it up finds no factory.
  EXPECT_EQ(AIBehaviorManager::getObjectFactory(Name32("VTEnemyAIBehaviorNewGovernmentPatrol")), nullptr);

  // The application's events reach the module (the engagement screen: the handler tests);
  // the same events from another sender do not.
  EXPECT_FALSE(application.fireEvent(Name32(0x8C670691u), nullptr));
  // Emptied first, because the hook may have filled it already. The event from a stranger must
  // leave it at 0, and the same event from the application must then raise it; without that second
  // half the first would prove little.
  Tessel::UI3D::System::getInstance()->getFontSelectorManager().clear();
  const size_t fontEntries = 0u;
  Object other(Name32("other"));
  other.fireEvent(Application::EventFontsInitialized, nullptr);
  EXPECT_EQ(Tessel::UI3D::System::getInstance()->getFontSelectorManager().getEntries().size(), fontEntries);
  application.fireEvent(Application::EventFontsInitialized, nullptr);
  EXPECT_GT(Tessel::UI3D::System::getInstance()->getFontSelectorManager().getEntries().size(), fontEntries);
  application.shutdown();
  // The text elements must not go on pointing at a module that leaves together with its
  // application.
  EXPECT_EQ(GameInfoTextElement::getListener(), nullptr);
}

// Shows one info text per case and watches the UI sound counter, then checks how the kind of a
// text changes with the gameplay switch and during a cutscene.
TEST(VTAppHookTranscript, GameInfoTextsPlayTheirSoundAndTakeTheAlternateKinds)
{
  Application application;
  application.setApplicationModule(new Vantrel::VantrelAppModule(Name32("Ostrakon 2")));
  application.initPreRenderWindow({"--headless"});
  GameInfoTextHandler handler;
  struct Case
  {
    uint32_t kind;
    bool withAction;
    uint32_t flags;
    uint32_t sound;
  };
  // Kinds 7 and 23 have a sound of their own, while kind 8 with the same flags has none. For kind
  // 3 the flags of the action choose: 0x40 and 0x4000 give one sound each, 0x1 gives none, and
  // without an action there are no flags to choose by.
  const Case cases[] = {{7u, true, 0x02u, 0x43D00DB4u}, {23u, true, 0x02u, 0x43D00DB4u}, {8u, true, 0x02u, 0u},
                        {22u, true, 0x10u, 0u},        {3u, true, 0x40u, 0x886A6AA7u},  {3u, true, 0x4000u, 0x7F34256Au},
                        {3u, false, 0x02u, 0u},        {3u, true, 0x1u, 0u}};
  for (const Case& c : cases)
  {
    // The counter is shared and keeps what earlier cases played, so only the difference of 0 or 1
    // is checked.
    const uint32_t before = SoundSystem::getUISoundCount();
    // The flags go in by address; a null pointer stands for a text without an action.
    handler.show(c.kind, Name32("text"), c.withAction ? &c.flags : nullptr);
    EXPECT_EQ(SoundSystem::getUISoundCount() - before, c.sound != 0u ? 1u : 0u) << c.kind << " " << c.flags;
    // The last sound is read only when one was due, since otherwise it would still be that of an
    // earlier case.
    if (c.sound != 0u)
    {
      EXPECT_EQ(SoundSystem::getLastUISound(), Name32(c.sound)) << c.kind;
    }
  }
  Vantrel::HardCodedGameplay& gameplay = *Vantrel::HardCodedGameplay::getInstance();
  gameplay.m_AlternateGameInfoTexts = true;
  // With the switch on, kind 9 is shown as 14, and a text that is 14 already stays so.
  EXPECT_EQ(handler.show(9u, Name32("text"))->getKind(), 14u);
  EXPECT_EQ(handler.show(14u, Name32("text"))->getKind(), 14u);
  // During a cutscene the text is still made but stays hidden, and it keeps kind 9 although the
  // switch is on.
  TimedActionSequenceManager::getInstance()->setCutscenePlaying(true);
  const GameInfoTextElement* hidden = handler.show(9u, Name32("text"));
  EXPECT_FALSE(hidden->isShapeVisible());
  EXPECT_EQ(hidden->getKind(), 9u);
  TimedActionSequenceManager::getInstance()->setCutscenePlaying(false);
}

// The engine calls of the post-render-window hook for a start outside the menu level, over the
// shipped sheets (the program makes the 3D UI's shape manager and the UI library's notification
// manager before the hook).
TEST(VTAppHookTranscript, PostRenderWindowRunsItsStepsInOrder)
{
  Tessel::UI3D::ShapeManager shapes;
  Tessel::UI::NotificationManager notifications;
  // Made after the two managers, whose construction is not part of the hook, and before the world,
  // whose start is what gets recorded.
  HookTranscript transcript;
  VantrelTest::TestWorld world([](Application& p_App) { p_App.setGameMode("None"); });
  // Taken once and kept whole, because two different stretches of it are compared below.
  const std::vector<std::string> all = transcript.take();
  const std::vector<std::string> entries = between(all, "Application::initPostRenderWindow", "QuestManager::initFromDescription 1");
  // The full list in order, with nothing filtered out: any engine call or log line added to the
  // start has to be entered here at its place. The log entries carry the level first and the
  // indent second, so a step that moves in or out of a nested block changes its entry as well.
  const std::vector<std::string> expected = {
    "Application::initPostRenderWindow",
    // The engine reads the game language's texts before the module's steps.
    textsReadLine("./strings/english.strings.json"),
    textsReadLine("./strings/english/Interface.strings.json"),
    textsReadLine("./strings/english/crash_level_radio.strings.json"),
    textsReadLine("./strings/english/demo_conversation_partner.strings.json"),
    "Entity::initZones",
    // The tutorial hint overlay: its handlers, its two shape references by name, its timers.
    "TutorialHints::initTutorialHints hint_tutorial_anchor hint_tutorial",
    "ClockManager::createClock 0x5F6546F1 Clock",
    "ActionFlow::Network::load 128 ''",
    "AnimationFlow::Machine::load 128 ''",
    "PropertyAnimation::load 128 ''",
    "ActionSequence::load 128 ''",
    "UI3D::System::setDefaultFontName Exo_2_SDF",
    // The input layout takes the control scheme as it is made, and the module has it do so again.
    "InputLayout::refreshLayoutIndex 1",
    "InputLayout::rebuildGamepadButtonActions Default",
    "InputLayout::refreshLayoutIndex 1",
    "InputLayout::rebuildGamepadButtonActions Default",
    "Cursor::setTypeVisibilityFlags 2",
    "Cursor::setVisible false",
    "ClockManager::setGameLogicClock DefaultCombatClock",
    "ClockManager::createClock CustomNonPlayerClock1 Clock",
    "ClockManager::createClock CustomNonPlayerClock2 Clock",
    "InputSystem::setSuccessiveRepeatTimeOut 100",
    "GUI::ImageSetManager::addImageSelectorEntry gui_buttons 0xFA2A4019 x360",
    "GUI::ImageSetManager::addImageSelectorEntry gui_buttons 0x6471D0CC steam",
    "GUI::ImageSetManager::addImageSelectorEntry gui_buttons 0xC689C98C ps3",
    "GUI::ImageSetManager::addImageSelectorEntry gui_buttons 0xC689C98D ps4",
    "GUI::ImageSetManager::addImageSelectorEntry gui_buttons 0xFA2A4019 xboxone",
    "GUI::ImageSetManager::addImageSelectorEntry gui_buttons 0x259EF5D2 0x2E9BBB36",
    "GUI::ImageSetManager::addImageSelectorEntry gui_keyboard 0xC4027812 KBM",
    "GUI::ImageSetManager::addImageSelectorEntry gui_buttons_sdf gui_buttons_ps4_sdf ps4",
    "GUI::ImageSetManager::addImageSelectorEntry gui_buttons_sdf gui_buttons_xb1_sdf x360",
    "GUI::ImageSetManager::addImageSelectorEntry gui_buttons_sdf gui_buttons_xb1_sdf xboxone",
    "GUI::ImageSetManager::addImageSelectorEntry gui_buttons_sdf gui_buttons_xb1_sdf steam",
    "UI::ImageSetManager::addImageSelectorEntry gui_buttons 0xC689C98D ps4",
    "UI::ImageSetManager::addImageSelectorEntry gui_buttons 0x259EF5D2 0x2E9BBB36",
    "UI::ImageSetManager::addImageSelectorEntry gui_keyboard 0xC4027812 KBM",
    "UI::ImageSetManager::addImageSelectorEntry gui_buttons 0xFA2A4019 xboxone",
    "UI::ImageSetManager::addImageSelectorEntry gui_buttons 0x6471D0CC steam",
    "log 8 0 Initializing spawn object descriptions...",
    "SpawnedObjectDescriptionManager::initFromDescription 2",
    "log 8 0 Initializing animation selector objects...",
    "SkeletalAnimationSelectorManager::initFromDescription 1",
    "log 8 0 Initializing special gameplay object descriptions...",
    "log 8 0 Initializing sound event parameter data descriptions...",
    "SoundEventParameterManager::initFromDescription 2",
    "log 8 0 Creating game cameras...",
    "VantrelAppModule::createGameCameras",
    "log 8 0 Creating player objects...",
    "VantrelAppModule::createPlayerObjects player created",
    "VantrelAppModule::createPlayerObjects inventory created",
    "VantrelAppModule::createPlayerDrone drone created",
    "log 8 0 Creating loot spawn point...",
    "log 8 0 Creating enemy skills spawn point...",
    "log 8 0 Creating boss skills spawn point...",
    "log 8 0 Creating hero skills spawn point...",
    "log 8 0 Creating online corpse spawn point...",
    "log 8 0 Creating online banners spawn point...",
    "log 8 0 Creating online messages spawn point...",
    "log 8 0 Creating default speaker...",
    "log 8 0 Initializing GroupCollisionFlags...",
    "GroupCollisionFlagDefinition::initFromDescription 3",
    "log 8 0 Initializing FactionHostilityFlags...",
    "FactionHostilityFlagDefinition::initFromDescription 2",
    "LevelManager::createLevel empty_arena Level",
    "LevelManager::createLevel starting_level Level",
    "LevelManager::createLevel ui_demo Level",
    "LevelManager::createLevel key_driven_demo Level",
    "LevelManager::createLevel gameplay_rules Level",
    "LevelManager::createLevel event_rules Level",
    "LevelManager::createLevel arena_families Level",
    "LevelManager::createLevel city_center Level",
    "LevelManager::createLevel weakpoint_demo Level",
    "LevelManager::createLevel security_boss_arena Level",
    "LevelManager::createLevel combat_limbs_arena Level",
    "LevelManager::createLevel scripted_world Level",
    "LevelManager::createLevel finisher_demo Level",
    "LevelManager::createLevel finisher_ambush Level",
    "LevelManager::createLevel intro_plane Level",
    "LevelManager::createLevel crash_level_flight Level",
    "LevelManager::createLevel ai_ways Level",
    "LevelManager::createLevel ai_parts Level",
    "LevelManager::createLevel ai_duels Level",
    "ConversationManager::createAll",
    "log 8 0 Initializing GUI...",
    // The GUI's steps log one level in.
    "log 0 1 Loaded the sheet './ui/sheet_extro_e3.sheet.json'",
    "log 0 1 Loaded the sheet './ui/sheet_hud.sheet.json'",
    "log 0 1 Loaded the sheet './ui/sheet_notifications.sheet.json'",
    "log 0 1 Loaded the sheet './ui/sheet_blood_vignette.sheet.json'",
    "log 0 1 Loaded the sheet './ui/sheet_live_editing.sheet.json'",
    "log 0 1 Loaded the sheet './ui/sheet_iactor_hints.sheet.json'",
    "log 0 1 Loaded the sheet './ui/sheet_trc_xr.sheet.json'",
    "log 0 1 Loaded the sheet './ui/sheet_game_menu.sheet.json'",
    "log 8 1 BUILD INFO: Vantrel 0.1 1 (SVN) 0 (Git) ",
    // The HUD, the floating health bars, then the enemy markers.
    "log 8 1 Initializing GUIHealthBars...",
    "log 0 1 Loaded the sheet './ui/sheet_enemy_health.sheet.json'",
    "log 8 1 Initializing EnemyMarker...",
    "log 0 1 Loaded the sheet './ui/sheet_enemy_marker.sheet.json'",
    "log 0 1 Loaded the sheet './ui/sheet_keypad.sheet.json'",
    "log 0 1 Loaded the sheet './ui/sheet_conversation.sheet.json'",
    "ClockManager::createClock 0x22E2545B Clock",
    // The key-driven state's construction.
    "log 0 0 loading default bindings...",
    "log 0 0 DONE",
    // The character editor's construction preloads the textures of its hair models and face
    // materials.
    "MorphMeshBuilder::preloadTexturesFromModelName 0x89D09E4B 0",
    "MorphMeshBuilder::preloadTexturesFromModelName 0x89D09E4C 0",
    "MorphMeshBuilder::preloadTexturesFromModelName 0x89D09E4D 0",
    "MorphMeshBuilder::preloadTexturesFromModelName 0x89D09E4E 0",
    "MorphMeshBuilder::preloadTexturesFromModelName 0x89D09E4F 0",
    "MorphMeshBuilder::preloadTexturesFromModelName 0x89D09E53 0",
    "MorphMeshBuilder::preloadTexturesFromModelName 0x89D19E89 0",
    "MorphMeshBuilder::preloadTexturesFromModelName 0x2C232D37 0",
    "MorphMeshBuilder::preloadTexturesFromModelName 0xCD4BC654 0",
    "MorphMeshBuilder::preloadTexturesFromModelName 0xCD4BC655 0",
    "MorphMeshBuilder::preloadTexturesFromModelName 0x2012BD03 0",
    "MorphMeshBuilder::preloadTexturesFromModelName  0",
    "MorphMeshBuilder::preloadTexturesFromModelName 0xC7563B4A 0",
    "MorphMeshBuilder::preloadTexturesFromModelName 0xC7563B4B 0",
    "MorphMeshBuilder::preloadTexturesFromModelName 0xC7563B4C 0",
    "MorphMeshBuilder::preloadTexturesFromModelName 0xC7563B4D 0",
    "MorphMeshBuilder::preloadTexturesFromModelName 0xC7563B4E 0",
    "MorphMeshBuilder::preloadTexturesFromModelName 0xC7563B4F 0",
    "MorphMeshBuilder::preloadTexturesFromModelName 0xC7563B51 0",
    "MorphMeshBuilder::preloadTexturesFromModelName 0xC7563B52 0",
    "MorphMeshBuilder::preloadTexturesFromModelName 0x777E0815 0",
    "MorphMeshBuilder::preloadTexturesFromModelName 0x777E0816 0",
    "MorphMeshBuilder::preloadTexturesFromModelName 0x777E0817 0",
    "MorphMeshBuilder::preloadTexturesFromModelName 0x777E0818 0",
    "MorphMeshBuilder::preloadTexturesFromMaterialName 0x57173E53 0",
    "MorphMeshBuilder::preloadTexturesFromMaterialName 0xA8492AD2 0",
    "log 8 0 Creating menu...",
    // The menu makes its background sheet from its file.
    "log 0 0 Loaded the sheet './ui/sheet_game_menu_bg.sheet.json'",
    "log 8 0 DONE",
    "log 8 0 Creating WaitForInputEvent state...",
    "log 8 0 DONE",
    "log 8 0 Creating MessageBoxGameState state...",
    "log 8 0 DONE",
    // The statistics screen makes its sheet, hidden.
    "log 0 0 Loaded the sheet './ui/sheet_online_statistics.sheet.json'",
    // The master-server client starts its features: the banners make their sheet.
    "log 0 0 Loaded the sheet './ui/sheet_online_banners.sheet.json'",
    // ... and the player messages theirs.
    "log 0 0 Loaded the sheet './ui/sheet_messages_read.sheet.json'",
    "log 0 0 Loaded the sheet './ui/sheet_messages_write.sheet.json'",
    // The UI library's notification box, then the loading screen's sheets, hidden.
    "UI::Notification::initializeShapes",
    "ShapeManager::createShapeFromFile sheet_loading_screen hidden",
    "log 0 0 Loaded the sheet './ui/sheet_loading_screen.sheet.json'",
    "ShapeManager::createShapeFromFile sheet_loading_screen_bg hidden",
    "log 0 0 Loaded the sheet './ui/sheet_loading_screen_bg.sheet.json'",
    "LevelManager::setMainLevelName empty_arena",
    // Entering the first main level ends any conversation; the conversation display clears its
    // talk entries and hides its panel.
    "ConversationManager::stopAllConversations",
    "ConversationInstanceListener::clearTalkEntries",
    "ConversationInstanceListener::hideGUI",
    "log 8 0 Creating quest objects...",
    "QuestManager::initFromDescription 1"};
  EXPECT_EQ(entries, expected);
  // The comparison above prints both long lists whole; this loop names the first entry where they
  // part. It runs to the longer length, so a list that merely ends early is reported as well.
  for (size_t i = 0u; i < std::max(entries.size(), expected.size()); ++i)
  {
    // The two length tests come first, so that neither list is read past its end.
    if (i >= entries.size() || i >= expected.size() || entries[i] != expected[i])
    {
      ADD_FAILURE() << "first difference at " << i << ": " << (i < entries.size() ? entries[i] : "(end)") << " / "
                    << (i < expected.size() ? expected[i] : "(end)");
      // One entry too many shifts all that follow, so further differences would tell nothing new.
      break;
    }
  }

  // After the quests and the stored assignments, the input layout takes over the control
  // scheme and rebuilds its bindings from it.
  const std::vector<std::string> controlScheme = {"QuestManager::initFromDescription 1", "InputLayout::refreshLayoutIndex 1",
                                                  "InputLayout::rebuildGamepadButtonActions Default"};
  // Searched in the whole transcript, as the list compared above ends with the very entry this
  // stretch begins with.
  EXPECT_EQ(between(all, "QuestManager::initFromDescription 1", "InputLayout::rebuildGamepadButtonActions"), controlScheme);

  // What the steps leave behind.
  Vantrel::VantrelAppModule& module = *world.module;
  // The clocks are checked through their parents: the hint overlay's clock hangs below
  // DefaultClock, the two custom ones below DefaultNonPlayerClock.
  ClockManager* clocks = ClockManager::getInstance();
  EXPECT_EQ(clocks->getClock(Name32(0x5F6546F1u))->getParentClock(), clocks->getClock(Name32("DefaultClock")));
  for (const char* name : {"CustomNonPlayerClock1", "CustomNonPlayerClock2"})
    EXPECT_EQ(clocks->getClock(Name32(name))->getParentClock(), clocks->getClock(Name32("DefaultNonPlayerClock"))) << name;
  EXPECT_EQ(module.getImageCountToStreamPerS(), 60);
  // The module's whole number 60 has also reached the application, which holds it as a float.
  EXPECT_FLOAT_EQ(world.application->getImagesToStreamInPerS(), 60.0f);
  EXPECT_TRUE(Entity::areZonesInitialized());
  // From here on, several checks read static members: defaults for the whole process which the
  // hook sets and which do not belong to this world's objects.
  EXPECT_EQ(Tessel::UI3D::PanelComponent::ms_ImageSetName, Name32(0x2326DA33u));
  EXPECT_EQ(Tessel::UI3D::PanelComponent::ms_ImageName, Name32("white"));
  EXPECT_EQ(ItemType::ms_IconImageSetName, Name32("vt_ui_items"));
  EXPECT_EQ(ActorControllerComponent::DefaultMainHandWeaponBoneName, Name32("RigPalmRWeapon"));
  EXPECT_EQ(ActorControllerComponent::DefaultOffHandWeaponBoneName, Name32("RigPalmLWeapon"));
  EXPECT_EQ(CharacterStatsComponent::EXTERNAL_DAMAGE_MODIFIER_MODE, 0u);
  EXPECT_EQ(CharacterStatsComponent::EXTERNAL_EXPERIENCE_MODIFIER_MODE, 1u);
  EXPECT_TRUE(LevelManager::getInstance()->getUseLoadingLevel());
  EXPECT_FALSE(Cursor::isVisible());
  // Compared by address, so the blueprints use the module's own table and not a copy of it.
  EXPECT_EQ(CharacterStatsBlueprint::ms_FactionHostilityFlagDefinition, &module.getFactionHostilityFlags());
  EXPECT_TRUE(module.getFactionHostilityFlags().isHostile(Name32("enemy"), Name32("player")));
  EXPECT_TRUE(module.getGroupCollisionFlags().collides(Name32("projectile"), Name32("world")));
  // The counterpart of the line above: a table that let everything collide would pass the first
  // check but not this one.
  EXPECT_FALSE(module.getGroupCollisionFlags().collides(Name32("projectile"), Name32("character")));
  Level* level = LevelManager::getInstance()->getLevelByName(Name32("empty_arena"));
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->getLevelName(), Name32("empty_arena"));
  EXPECT_STREQ(level->getRootNodeFriendlyName(), "empty_arena");
  // The level refers to the module's collision table by address and has the module as its
  // listener, so the module has to outlive both links.
  EXPECT_EQ(level->getGroupCollisionFlagDefinition(), &module.getGroupCollisionFlags());
  EXPECT_TRUE(level->hasObjectListener(&module));
  // Resolves the pair through the table and must give the image set that the transcript shows
  // being registered for "gui_buttons" and "ps4".
  EXPECT_EQ(Tessel::GUI::ImageSetManager::getInstance()->getTable().resolve(Name32("gui_buttons"), Name32("ps4")),
            Name32(0xC689C98Du));
  EXPECT_NE(ConversationManager::getInstance()->getByName(Name32("conv_intro")), nullptr);
  EXPECT_TRUE(module.areGuiAndStatesCreated());
  // The tutorial hint overlay's references, the UI library's notification box and the loading
  // screen's sheets, all waiting hidden.
  EXPECT_EQ(Vantrel::TutorialHints::ms_Boards.hintAnchor.name(), Name32("hint_tutorial_anchor"));
  EXPECT_TRUE(Tessel::UI::System::getShape(notifications.getShape()) != nullptr);
  EXPECT_FALSE(Tessel::UI::Shape::getVisible(notifications.getShape()));
  for (const char* name : {"sheet_loading_screen", "sheet_loading_screen_bg"})
  {
    const Tessel::UI3D::Shape* sheet = shapes.getShapeByName(Name32(name));
    // The shape is used in the next line, so a missing one must end the test here.
    ASSERT_NE(sheet, nullptr) << name;
    EXPECT_FALSE(sheet->isVisible()) << name;
  }
  // The two level-change connections are kept on the level manager.
  ASSERT_NE(module.getMainLevelChangedConnection(), nullptr);
  // A connection object may exist and yet be cut, so its state is asked as well as its presence.
  EXPECT_TRUE(module.getMainLevelChangedConnection()->isConnected());
  EXPECT_TRUE(module.getMainLevelAboutToChangeConnection()->isConnected());
}

// The main-level change over the shipped sheets: after the conversations stop, the conversation
// display clears its talk entries and hides its panel; the inventory double and then the hero
// describe what hangs on their bones before they leave the old level.
TEST(AppModuleLeftSteps, MainLevelChangeRunsItsStepsInOrder)
{
  // Made before the world, whose start loads the sheets into it; being the older local, it is also
  // destroyed after the world.
  Tessel::UI3D::ShapeManager shapes;
  VantrelTest::TestWorld world([](Application& p_App) { p_App.setGameMode("None"); });
  GameObject* hero = world.module->getPlayer();
  ASSERT_NE(hero, nullptr);
  auto* attach = hero->findComponent<AttachToBoneComponent>();
  ASSERT_NE(attach, nullptr);
  Ptr<GameObject> lamp(new GameObject(Name32("hero_lamp")));
  // A second thing on the hero's bones besides the drone case the hero comes with, which makes the
  // count in the transcript 2.
  attach->attachObject(lamp.get());
  const Vantrel::Cobble::ConversationInstanceListener* conversation = world.module->getConversationListener();
  ASSERT_NE(conversation, nullptr);
  ASSERT_TRUE(conversation->isBound());
  // Shown first, so that the check at the end can tell whether the level change really hid it.
  Tessel::UI::Shape::setVisible(conversation->getRootShape(), true);

  // Starts only now, so that neither the world's start nor the preparations above appear in the
  // list.
  HookTranscript transcript;
  LevelManager::getInstance()->setMainLevelName(Name32("starting_level"));
  std::vector<std::string> calls;
  // The blank at the end of the last prefix matters: without it "char_hero" would also match
  // "char_hero_inventory", which comes first, and the stretch would end one entry too early.
  for (const std::string& entry : between(transcript.take(), "LevelManager::setMainLevelName starting_level",
                                          "AttachToBoneComponent::updateInternalDescription char_hero "))
  {
    // Log lines are left out; here only the order of the engine calls counts.
    if (entry.rfind("log ", 0) != 0u)
      calls.push_back(entry);
  }
  // The number at the end of an attachment entry is how many objects were described: none for the
  // inventory double, and two for the hero, the drone case and the lamp.
  const std::vector<std::string> expected = {"LevelManager::setMainLevelName starting_level",
                                             "ConversationManager::stopAllConversations",
                                             "ConversationInstanceListener::clearTalkEntries",
                                             "ConversationInstanceListener::hideGUI",
                                             "GameInfoTextHandler::removeAll",
                                             "AttachToBoneComponent::updateInternalDescription char_hero_inventory 0",
                                             "AttachToBoneComponent::updateInternalDescription char_hero 2"};
  EXPECT_EQ(calls, expected);
  // The hero's own drone case, then what the level hung on it.
  EXPECT_EQ(attach->getDescribedObjectNames(), (std::vector<Name32>{Name32(0x250C5FF7u), Name32("hero_lamp")}));
  EXPECT_FALSE(Tessel::UI::Shape::getVisible(conversation->getRootShape()));
  EXPECT_EQ(LevelManager::getInstance()->getMainLevelName(), Name32("starting_level"));
  // The hero keeps its attachments as plain pointers: the lamp leaves before it is destroyed.
  attach->detachObject(lamp.get());
}

// The game mode decides the start level, the demo flag and the preview quest variables.
TEST(VTAppHookTranscript, GameModesSetTheStartLevelAndThePreviewFlags)
{
  struct Case
  {
    const char* mode;
    const char* normalized;
    bool guiHere;
    bool demo;
    bool previewMode;
    bool preview02;
  };
  // An empty mode becomes "Default" and "xNextUIx" is reduced to "NextUI", while the other modes
  // keep their text. "MyDemo" turns on the demo flag, and each preview mode sets its own quest
  // variable and leaves the other one false.
  const Case cases[] = {{"", "Default", false, false, false, false},
                        {"None", "None", true, false, false, false},
                        {"xNextUIx", "NextUI", false, false, false, false},
                        {"PreviewMode", "PreviewMode", false, false, true, false},
                        {"Preview02Mode", "Preview02Mode", false, false, false, true},
                        {"MyDemo", "MyDemo", false, true, false, false}};
  for (const Case& c : cases)
  {
    // A new world for each mode, because the mode has to be set before the start that reads it.
    VantrelTest::TestWorld world([&](Application& p_App) { p_App.setGameMode(c.mode); });
    EXPECT_EQ(world.application->getGameMode(), c.normalized) << c.mode;
    EXPECT_EQ(world.module->areGuiAndStatesCreated(), true) << c.mode;
    EXPECT_EQ(Vantrel::g_DemoMode, c.demo) << c.mode;
    Quest* global = QuestManager::getInstance()->getByName(Name32("GLBL"));
    // The quest is read right after this, so its absence has to end the test.
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(global->getAny(Name32(0x45204766u)).getValue<bool>(), c.previewMode) << c.mode;
    EXPECT_EQ(global->getAny(Name32("Preview02")).getValue<bool>(), c.preview02) << c.mode;
    // False in all six cases: none of these modes turns it on.
    EXPECT_FALSE(global->getAny(Name32("PreviewNoCGI")).getValue<bool>()) << c.mode;
    // Drops the main level while this round's world still stands; the world itself goes at the end
    // of the loop body.
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
  }
}

// A game was played: banners, loot, quests, a conversation, a sequence, a stop watch, a slow
// clock, a level's save state, the menu-level screens and a hurt hero. A new game leaves
// nothing of it.
TEST(VTAppHookTranscript, NewGameAfterAPlayedGameLeavesNothingOfTheOld)
{
  VantrelTest::TestWorld world([](Application& p_App) { p_App.setGameMode("None"); });
  Vantrel::VantrelAppModule& module = *world.module;
  Tessel::UI3D::ShapeManager shapes;
  for (const char* name : {"sheet_iactor", "sheet_intro"})
  {
    // Both sheets are made by hand under the names the reset looks for, so the checks need no
    // sheet files.
    Ptr<Tessel::UI3D::Shape> shape(new Tessel::UI3D::Shape(Name32(name)));
    shape->setVisible(true);
    shape->setAlphaValue(1.0f);
    // Leaves an animation running on purpose. The reset has to stop it as well as set the alpha,
    // or a later update would write the value again; both are checked below.
    shape->animateAlphaValue(0.0f, 1.0f);
    shapes.addShape(shape);
  }
  module.m_PersistentLoot.push_back({Name32("loot_rare"), Name32("empty_arena"), glm::vec3(1.0f)});
  module.queueItemBanner(Vantrel::ItemBannerEntry{});
  module.m_RandomMiniBosses.push_back(Vantrel::RandomMiniBossData{});
  module.setGameHasBeenStarted(true);
  module.setTutorialTextState(true, true);
  // A quest added during play. It must be gone afterwards while "GLBL" is there, which shows that
  // the quests are made anew and not just emptied.
  QuestManager::getInstance()->add(Name32("DET"));
  ConversationManager::getInstance()->startConversation(Name32("conv_intro"));
  TimedActionSequenceManager::getInstance()->addSequence(Name32("seq_intro"), Name32());
  // Adding the sequence does not start it; it has to be playing for the reset to have something to
  // cancel.
  TimedActionSequenceManager::getInstance()->_playActionSequence(
    TimedActionSequenceManager::getInstance()->getByName(Name32("seq_intro")), nullptr, 0u);
  StopWatchManager::getInstance()->startStopWatch(Name32("race"));
  // A quarter of the normal speed. If the reset forgot this clock, the new game would start in
  // slow motion; the check expects 1 again.
  ClockManager::getInstance()->getClock(Name32("DefaultNonPlayerClock"))->setSpeedMultiplier(0.25f);
  Level* arena = LevelManager::getInstance()->getLevelByName(Name32("empty_arena"));
  // Gives the level a stored state, so that the check for none afterwards has something to prove.
  arena->setSaveGameLevelDesc(Ptr<ObjectDesc>(new ObjectDesc()));
  GameInfoTextHandler infoTexts;
  module.setGameInfoTextHandler(&infoTexts);
  // 0x401 is 0x400 and 0x1, so two hints are pending. The reset is expected to leave both
  // requested, and the whole word is compared later.
  Vantrel::TutorialHints::requestHints(0x401u);

  HookTranscript transcript;
  // True asks for a new hero; the next test passes false and keeps the old one.
  module.resetGame(true);
  std::vector<std::string> calls;
  for (const std::string& entry : transcript.take())
  {
    // Leaves out the log lines of level 2. The blank after the number keeps the prefix from
    // matching any longer number that starts with 2.
    if (entry.rfind("log 2 ", 0) != 0u)
      calls.push_back(entry);
  }
  // The conversations are stopped twice: once by the reset itself, and once more when the level
  // change leaves the played level. The hero is described with one object here, where the
  // level-change test with its extra lamp has two. The quests are made again only after the level
  // change.
  const std::vector<std::string> expected = {"SoundSystem::stopAllSounds",
                                             "ConversationManager::stopAllConversations",
                                             "TimedActionSequenceManager::cancelAllSequences",
                                             "StopWatchManager::stopAllStopWatches",
                                             // The menu level comes in behind the loading screen.
                                             "log 0 0 Pushing game state 'LevelLoading'",
                                             "LevelManager::setMainLevelName starting_level",
                                             // Leaving the played level for the menu.
                                             "ConversationManager::stopAllConversations",
                                             "ConversationInstanceListener::clearTalkEntries",
                                             "ConversationInstanceListener::hideGUI",
                                             "GameInfoTextHandler::removeAll",
                                             // What hangs on the bones is described before the old level goes.
                                             "AttachToBoneComponent::updateInternalDescription char_hero_inventory 0",
                                             "AttachToBoneComponent::updateInternalDescription char_hero 1",
                                             "log 8 0 (Re)Creating quest objects...",
                                             "QuestManager::initFromDescription 4"};
  EXPECT_EQ(calls, expected);

  EXPECT_TRUE(module.m_PersistentLoot.empty());
  EXPECT_TRUE(module.getPendingItemEvents().empty());
  EXPECT_TRUE(module.m_RandomMiniBosses.empty());
  EXPECT_FALSE(module.getGameHasBeenStarted());
  EXPECT_FALSE(module.isTutorialTextVisible());
  EXPECT_EQ(QuestManager::getInstance()->getByName(Name32("DET")), nullptr);
  EXPECT_NE(QuestManager::getInstance()->getByName(Name32("GLBL")), nullptr);
  EXPECT_EQ(ConversationManager::getInstance()->getPlayingCount(), 0u);
  EXPECT_FALSE(TimedActionSequenceManager::getInstance()->isActionSequencePlaying(Name32("seq_intro")));
  EXPECT_EQ(StopWatchManager::getInstance()->getRunningCount(), 0u);
  EXPECT_FLOAT_EQ(ClockManager::getInstance()->getClock(Name32("DefaultNonPlayerClock"))->getSpeedMultiplier(), 1.0f);
  EXPECT_FALSE(arena->getSaveGameLevelDesc());
  EXPECT_FALSE(shapes.getShapeByName(Name32("sheet_intro"))->isVisible());
  const Tessel::UI3D::Shape* prompt = shapes.getShapeByName(Name32("sheet_iactor"));
  EXPECT_FLOAT_EQ(prompt->getAlphaValue(), 0.0f);
  // An alpha of 0 alone would not be enough, since the animation was heading for 0 anyway; it must
  // also have stopped.
  EXPECT_FALSE(prompt->getAlphaAnimation().running);
  // A new game resets the hint counters; what is pending stays requested.
  EXPECT_EQ(Vantrel::TutorialHints::ms_State[0], 0x401u);
  EXPECT_EQ(Vantrel::TutorialHints::getWord(Vantrel::TutorialHints::skipHint100), 10);
  // The requests are held in static state and would otherwise still be pending in the next test.
  Vantrel::TutorialHints::clearAllHints();
  // The info texts are back as they were.
  EXPECT_TRUE(infoTexts.isVisible());
  // The hero of the new game is inactive and carries the starting weapon.
  GameObject* hero = module.getPlayer();
  // Fetched again from the module, because the reset was asked for a new hero and an older pointer
  // could be stale.
  ASSERT_NE(hero, nullptr);
  EXPECT_FALSE(hero->isActive());
  // The hero's actor flags hold 0x400000: the weapon goes into the main-hand gear slot.
  const ItemType* weapon = hero->findComponent<CombatGearComponent>()->getCombatGearSlotItemType(0u);
  // An empty slot gives a null type, so the test must stop before the name is read.
  ASSERT_NE(weapon, nullptr);
  EXPECT_EQ(weapon->getName(), Name32("item_weapon_hand1_01"));
  // The handler is a local made after the world and is destroyed before it, so the module must let
  // go of its address first.
  module.setGameInfoTextHandler(nullptr);
  TimedActionSequenceManager::getInstance()->clear();
}

TEST(VTAppHookTranscript, NewGameWithoutANewHeroHealsTheOldOne)
{
  VantrelTest::TestWorld world([](Application& p_App) { p_App.setGameMode("None"); });
  GameObject* hero = world.module->getPlayer();
  auto* stats = hero->findComponent<CharacterStatsComponent>();
  stats->setHealth(0.25f);
  stats->setMana(0.5f);
  // Moves the hero to a place of its own, so that a hero put back at a start position would be
  // noticed.
  hero->setWorldPosition(glm::vec3(3.0f));
  world.module->resetGame(false);
  // Same pointer, same position: the hero object is kept, and only its health and mana are filled
  // up to 1.
  EXPECT_EQ(world.module->getPlayer(), hero);
  EXPECT_EQ(hero->getWorldPosition(), glm::vec3(3.0f));
  EXPECT_FLOAT_EQ(stats->getHealth(), 1.0f);
  EXPECT_FLOAT_EQ(stats->getMana(), 1.0f);
}

// A save game that cannot be read: the notification, and the game goes on where it was.
TEST(VTAppHookTranscript, FailedLoadShowsTheNotificationAndKeepsTheGame)
{
  Tessel::Renderer::Testing::TemporaryDirectory saves("vantrel-failed-load");
  // Points the saves at a new directory before the world starts, so that the name asked for below
  // cannot exist there.
  setenv("VANTREL_SAVE_DIR", saves.path().c_str(), 1);
  VantrelTest::TestWorld world([](Application& p_App) { p_App.setGameMode("None"); });
  Vantrel::VantrelAppModule& module = *world.module;
  Tessel::UI3D::ShapeManager shapes;
  // Added by hand under the numeric name, so the test can see in which state the failed load
  // leaves the panel.
  Ptr<Tessel::UI3D::Shape> loadingPanel(new Tessel::UI3D::Shape(Name32(0xFB8B0BDBu)));
  shapes.addShape(loadingPanel);
  GameObject* hero = module.getPlayer();
  hero->setWorldPosition(glm::vec3(4.0f, 5.0f, 6.0f));
  // A mark of the running game: if the load cleared anything before it knew that the file could be
  // read, this entry would be gone.
  module.m_PersistentLoot.push_back({Name32("loot_rare"), Name32("empty_arena"), glm::vec3(1.0f)});
  const Name32 mainLevel = LevelManager::getInstance()->getMainLevelName();
  Vantrel::HardCodedGameplay& gameplay = *Vantrel::HardCodedGameplay::getInstance();
  gameplay.m_Player.player = hero;
  ModelComponent* upperBody = hero->getChildByName(Name32("upperbody"))->findComponent<ModelComponent>();
  ASSERT_NE(upperBody, nullptr);
  // Undresses the upper body, so that finding the outfit's model there later proves that the
  // failed load dressed the hero again.
  upperBody->setModelName(Name32::Blank);

  HookTranscript transcript;
  EXPECT_FALSE(module.loadGame("no_such_save+"));
  // The conversations stop and the conversation display clears its entries before the read.
  const std::vector<std::string> calls = transcript.take();
  // Looks for the first stop of the conversations and then requires the clearing of the entries
  // directly behind it. The two stops guard the steps through the iterator, which would otherwise
  // be read at the end of the list.
  const auto stopped = std::find(calls.begin(), calls.end(), "ConversationManager::stopAllConversations");
  ASSERT_NE(stopped, calls.end());
  ASSERT_NE(std::next(stopped), calls.end());
  EXPECT_EQ(*std::next(stopped), "ConversationInstanceListener::clearTalkEntries");

  // Exactly one notification, checked before its row is read.
  ASSERT_EQ(module.getNotifications().size(), 1u);
  EXPECT_EQ(module.getNotifications().getRowEntry(0u).text, "Loading failed.");
  EXPECT_FLOAT_EQ(module.getNotifications().getRowEntry(0u).duration, 5.0f);
  EXPECT_FALSE(loadingPanel->isVisible());
  EXPECT_FLOAT_EQ(loadingPanel->getAlphaValue(), 1.0f);
  EXPECT_EQ(hero->getWorldPosition(), glm::vec3(4.0f, 5.0f, 6.0f));
  EXPECT_EQ(module.getPlayer(), hero);
  EXPECT_EQ(module.m_PersistentLoot.size(), 1u);
  EXPECT_EQ(LevelManager::getInstance()->getMainLevelName(), mainLevel);
  // The hero is dressed again in the stored outfit.
  EXPECT_EQ(upperBody->getModelName(), Name32("char_outfit_veteran_upperbody"));
  EXPECT_FALSE(module.isGameFinished());
  // The "+" asked for the world only.
  EXPECT_FALSE(SaveGameDesc::ms_LoadPlayerFromSavegame);
  // A static switch that the "+" turned off. It is set back by hand, or later loads in this
  // process would leave out the player.
  SaveGameDesc::ms_LoadPlayerFromSavegame = true;
  unsetenv("VANTREL_SAVE_DIR");
}

// vantrel --headless logs the allocator strategies and the behaviour registrations at level 8
// (before the renderer starts: the back buffer's size changes none of them, so the frame is drawn
// at 320 x 180).
TEST(VTAppHookTranscript, HeadlessRunLogsTheStartUpLines)
{
  Tessel::Renderer::Testing::TemporaryDirectory cloud("vantrel-log-cloud");
  // Runs the program in a process of its own. The macro is a string literal that joins its
  // neighbours, the single quotes keep paths with blanks in one piece, and the errors are sent to
  // the standard output because the pipe carries only that.
  const std::string command = "VANTREL_CLOUD_SAVE_DIR='" + cloud.path().string() + "' TESSEL_HEADLESS=1 '" VANTREL_EXECUTABLE
                              "' --headless --frames 1 --size 320x180 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[512];
  // A call reads at most 511 characters, so a longer line arrives in pieces; appending them puts
  // it together again before anything is searched.
  while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
    output += buffer;
  // Gives the status of the ended process, and 0 means a normal exit with status 0. It comes after
  // the output has been read to its end, so the program is not cut off while still writing.
  EXPECT_EQ(pclose(pipe), 0);
  const char* function = "Vantrel::VantrelAppModule::initPreRenderWindow [8]: ";
  // Two leading blanks stand for one level of indent, the lines a transcript shows as "log 8 1".
  // The elements are made std::string so that the pieces can be joined with a plus.
  for (const std::string line : {"Registering AIBehaviors...", "  Registering AIBehavior 'EnemyAIBehaviorAggressive'...",
                                 "  Registering AIBehavior 'DroneAIBehaviorRanged'...",
                                 "Setting up custom memory allocator strategies...", "  BoneSetAllocator: 4.5*1024KB...",
                                 "  InterpolatorAllocator: 256KB...", "  AnimationInstanceAllocator: 8 * 256KB..."})
    EXPECT_NE(output.find(function + line + "\n"), std::string::npos) << line;
}

// The per-frame chores the module drives: the talk while a level loads, the resource report,
// the scene settings, the debug geometry and the stop of a video left behind.
TEST(VTAppHookTranscript, UpdateDrivesTheEnginesPerFrameChores)
{
  VantrelTest::TestWorld world([](Application& p_App) { p_App.setGameMode("None"); });
  GameObject* speaker = world.module->getDefaultSpeaker();
  ASSERT_NE(speaker, nullptr);
  auto* talk = speaker->findComponent<TalkComponent>();
  ASSERT_NE(talk, nullptr);
  // The seconds, like the two counters below, are noted first, so that the checks measure only
  // what the two updates add.
  const float spoken = talk->getSpokenSeconds();
  world.application->enableDebugRenderingUtil();
  const uint32_t reports = Resource::ms_ReportCount;
  const uint32_t sceneSettings = SceneSettingComponent::ms_UpdateCount;

  DebugGeometry& debugGeometry = *DebugGeometry::getInstance();
  // Drawn again before the second update as well, so that each of the two frames has a shape of
  // its own to clear.
  debugGeometry.drawLine(glm::vec3(0.0f), glm::vec3(0.0f, 100.0f, 0.0f), DebugGeometry::RED, 1.0f);
  world.module->update(0.5f);
  EXPECT_TRUE(debugGeometry.getPrimitives().empty()) << "the frame's debug shapes are drawn and go";
  debugGeometry.drawLine(glm::vec3(0.0f), glm::vec3(0.0f, 100.0f, 0.0f), DebugGeometry::RED, 1.0f);
  // While the scene is rendered, the update leaves the talk alone even though half a second went
  // by.
  EXPECT_FLOAT_EQ(talk->getSpokenSeconds(), spoken);
  // Stands for a level that is loading, the state in which the module has to move the talk forward
  // itself. The switch is static and is set back right after the update.
  Level::ms_SceneRenderingActive = false;
  // A name left behind by a video; the update must clear it.
  VideoGameState::setVideoFileName("intro.bk2");
  world.module->update(0.25f);
  Level::ms_SceneRenderingActive = true;

  // The two updates use different times, so the sum tells which one counted: 0.25 more is the
  // second alone, 0.5 would be the first and 0.75 both.
  EXPECT_FLOAT_EQ(talk->getSpokenSeconds(), spoken + 0.25f);
  // Once per update, with the scene rendered or not.
  EXPECT_EQ(Resource::ms_ReportCount, reports + 2u);
  EXPECT_EQ(SceneSettingComponent::ms_UpdateCount, sceneSettings + 2u);
  EXPECT_TRUE(debugGeometry.getPrimitives().empty()) << "the frame's debug shapes are drawn and go";
  EXPECT_TRUE(VideoGameState::getVideoFileName().empty());
}
} // namespace
