#pragma once
// The game's application module: the engine drives the game through its hooks. It owns the
// 74 reflected properties (70 of them back the game settings), registers the settings and
// the factories of the game's types, and keeps the state that save games capture and apply.

#include "TesselCoreApplication.h"
#include "TesselCoreCameraComponent.h"
#include "TesselCoreDataManagers.h"
#include "TesselCoreGameInfoText.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreGameState.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreInfluenceNodeControllerComponent.h"
#include "TesselCoreInteractionComponent.h"
#include "TesselCoreItem.h"
#include "TesselCoreObjectID.h"
#include "TesselCorePtr.h"
#include "TesselFoundationName32.h"
#include "TesselFoundationRef.h"
#include "VTAISkillValidator.h"
#include "VTAppAutosave.h"
#include "VTAppBanners.h"
#include "VTAppDeferredDespawn.h"
#include "VTAppFileChanges.h"
#include "VTAppNotifications.h"
#include "VTAppPhotoMode.h"
#include "VTAppTutorialText.h"
#include "VTDressedSpawnRecord.h"
#include "VTHardCodedGameplay.h"
#include "VTInputLayout.h"
#include "VTJumpHandler.h"
#include "VTPlayerGhost.h"
#include "VTSkillListener.h"
#include "VTWeaponImpactEventListener.h"

#include <glm/gtc/quaternion.hpp>
#include <rapidjson/document.h>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

namespace Tessel::UI3D
{
class Shape;
}
namespace Tessel::Core
{
class Level;
}

namespace Vantrel
{
class OnlineStatistics;
class CombatHelper;
class HUD3D;
namespace Cobble
{
class ConversationInstanceListener;
}
class UIEnemyMarker;
class UI3DHealthBar;
using Tessel::Foundation::Name32;

// Whether the game runs a demo (the game mode names one); set at start-up, read by the menu.
extern bool g_DemoMode;
using Tessel::Foundation::String;

struct PersistentLootEntry
{
  Name32 first;
  Name32 second;
  glm::vec3 position{0.0f};
};

struct RandomMiniBossData
{
  Name32 names[7];
  uint32_t value = 0u;
};
static_assert(sizeof(RandomMiniBossData) == 32u, "a mini-boss entry is 32 bytes");

struct ChildState
{
  Name32 childName;
  Name32 gearName;
  bool flag = false;
};

// The tutorial text on screen: what a save restores through showTutorialText.
using ShowTutorialTextActionData = Tessel::Core::ShowTutorialTextActionData;

class VantrelAppModule : public Tessel::Core::ApplicationModule,
                         public Tessel::Core::GameInfoTextElement::Listener,
                         public Tessel::Core::CutsceneGameState::FastForwardFrameUpdateListener
{
public:
  static constexpr uint32_t kChildStateCount = 7u;
  static constexpr uint32_t kSettingCount = 70u;
  static constexpr uint32_t kTutorialShapeCount = 3u;
  // The engine clock that the main, next-main and character-editor states share.
  static const Name32 kGameClockName;

  // The process-wide flag behind LuaCppPortsEnabled, read by the combat rules.
  static bool ms_LuaCppPortsEnabled;

  explicit VantrelAppModule(const Name32& p_Name);
  ~VantrelAppModule() override;

  Name32 getTypeName() const override;
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;

  // Engine hooks.
  void registerFactories() override;
  void registerSettings() override;
  void registerScriptTypes() override;
  // Resource packages and font substitutions (VTApplicationModuleResources.cpp).
  void setupResourcePackages() override;
  void registerFontSelectors();
  bool onEventFontsInitialized(Tessel::Core::EventArgs& p_Args);
  bool initPreRenderWindow() override;
  // Game-info texts: the sound of a shown text, and the kind switch of the alternate texts.
  bool onGameInfoTextShown(Tessel::Core::GameInfoTextElement* p_Element) override;
  bool adjustGameInfoText(Tessel::Core::GameInfoTextElement* p_Element) override;
  void initPostRenderWindow() override;
  void initPostSharedResources() override;
  // The engine's default game-info text handler as a task, resumed, its events connected.
  void createGameInfoTextHandler(const char* p_Function);
  // Which game-info texts are shown (applied once the shared resources are loaded).
  bool m_DisplayInGameText = true;
  bool m_DisplayInGameTextCombat = true;
  bool m_DisplayInGameTextQuest = true;
  void deinitModule() override;
  Tessel::Core::Ptr<Tessel::Core::SaveGameDesc> createSaveGameDesc() override;
  bool isSaveGameHeaderLoadable(const uint8_t* p_Data, uint32_t p_Size) override;
  bool loadGame(const String& p_Path) override;
  void setSoundCueFlag(bool p_Value) override;
  bool queryStartupFlagA() override { return false; }
  bool queryStartupFlagB() override { return false; }
  // 320 MiB for the physics library.
  void initPhysXAllocator(Tessel::Core::PhysicsAllocator& p_Allocator) override;
  // The top state is "LevelLoading", or the loading state still loads.
  bool isLevelLoadingInProgress() override;
  // The scripted gameplay's mini-bosses (kept in the save): the first record of the name
  // (names[0]), null for none; a copy of the record appended.
  RandomMiniBossData* findRandomMiniBoss(Name32 p_Name);
  void addRandomMiniBoss(const RandomMiniBossData& p_Record) { m_RandomMiniBosses.push_back(p_Record); }

  // The running game (VTApplicationModuleFrame.cpp).
  static constexpr float kReturnToMenuFadeSeconds = 2.0f;
  void tick(float p_Seconds) override;
  void update(float p_Seconds) override;
  bool returnToMainMenu(int32_t p_Page);
  // Opens the "Menu" state over the game; true also when the game keeps the menu closed on
  // purpose.
  bool openIngameMenu(bool p_Force);
  // Losing the focus in full-screen mode opens the menu over "NextMain".
  void onApplicationFocusChanged(bool p_HasFocus) override;
  void setGameHasBeenStarted(bool p_Started) { m_GameHasBeenStarted = p_Started; }
  bool getGameHasBeenStarted() const { return m_GameHasBeenStarted; }
  // The menu turns with the cursor quickly while the menu-rotation option is on.
  bool isMenuRotationEnabled() const { return m_MenuRotationEnabled; }
  // The game has ended: the next tick or update returns to the main menu, once.
  void requestReturnToMainMenu() { m_ReturnToMenuPending = true; }
  bool isReturnToMenuPending() const { return m_ReturnToMenuPending; }
  bool isGameFinished() const { return m_GameFinished; }
  // What the menu's commands ask of the running game (VTApplicationModuleMenuServices.cpp).
  // Loads the save of that name for the current save slot; the value tells saves of one slot
  // apart where save games carry time stamps (the stand-in keeps one save per name).
  bool loadGame(const String& p_Name, uint32_t p_SaveIndex);
  // Deletes the save file of the slot ("autosave" and the slot number, in the save directory).
  void deleteSaveGameFromSlot(uint32_t p_Slot);
  // The file a save name stands for: "autosave" is the current save slot's file, which the
  // menu's slot pages read; any other name is a path of its own.
  String resolveSaveName(const String& p_Name) const;
  // The new-game command empties the queued module events of the last game.
  void clearPendingList() { m_QueuedEvents.clear(); }
  // The player skipped the intro of the last start.
  void setIntroSkipped(bool p_Skipped) { m_IntroSkipped = p_Skipped; }
  bool isIntroSkipped() const { return m_IntroSkipped; }
  bool m_IntroSkipped = false;
  // The player's online statistics live as long as the module.
  OnlineStatistics& getOnlineStatistics() { return *m_OnlineStatistics; }
  std::unique_ptr<OnlineStatistics> m_OnlineStatistics;
  void setGameFinished(bool p_Finished) { m_GameFinished = p_Finished; }
  bool isSpeechLanguageSupported(String p_Language) const;
  bool isSaveAllowed() const;
  bool saveGame(const String& p_Path) override;
  // False when the game refuses an autosave now; nothing is then pending.
  bool requestAutosave(const String& p_Name);
  void cancelAutosave() { m_Autosave.cancel(); }
  void onEventDisableMenu();
  void _onGameSaved() { m_Autosave.onGameSaved(); }
  const DelayedAutosave& getAutosave() const { return m_Autosave; }
  bool isMenuEnabled() const { return m_MenuEnabled; }
  void setMenuEnabled(bool p_Enabled) { m_MenuEnabled = p_Enabled; }
  // While set, losing the window's focus may open the in-game menu; the player's death in the
  // key-driven state clears it, so the death plays out without the menu.
  bool isPauseMenuOnFocusLoss() const { return m_PauseMenuOnFocusLoss; }
  void setPauseMenuOnFocusLoss(bool p_Enabled) { m_PauseMenuOnFocusLoss = p_Enabled; }
  // The "online_messages_enabled" setting: off hides every player message.
  bool isOnlineMessagesEnabled() const { return m_OnlineMessagesEnabled; }
  bool m_PauseMenuOnFocusLoss = false;

  // Notifications (text list and instant messages).
  bool addGenericNotification(const String& p_Text, Name32 p_IconImage, float p_Duration, bool p_PlaySound,
                              Name32 p_BackgroundImage, bool replaceSame, uint8_t p_Unused, Name32 p_ImageSet);
  bool addGenericNotificationById(Name32 p_TextId, Name32 p_IconImage, float p_Duration, bool p_PlaySound,
                                  Name32 p_BackgroundImage, bool replaceSame, uint8_t p_MessageFlags, Name32 p_PrefixTextId,
                                  Name32 p_ImageSet);
  void updateNotificationDisplay(float p_Seconds);
  // Empties the list and hides every row at once; the next update fades the panel out.
  void clearNotifications();
  // The centred instant-message line: its text (after the prefix's when one is given), its
  // colour and its show sequence started anew; placed lower while a blocking sequence plays.
  void showInstantMessage(Name32 p_TextId, Name32 p_PrefixTextId, const Tessel::Math2::Color& p_Color, bool p_Blocked);
  // "Notification: <text>" in the default log.
  static void logNotification(const String& p_Text);
  // The save indicator: its text shows for 2.0 s.
  void showAutosaveIndicator(const String& p_Text)
  {
    m_AutosaveIndicatorText = p_Text;
    m_AutosaveIndicatorTime = 2.0f;
  }
  const String& getAutosaveIndicatorText() const { return m_AutosaveIndicatorText; }
  float getAutosaveIndicatorTime() const { return m_AutosaveIndicatorTime; }
  String m_AutosaveIndicatorText;
  float m_AutosaveIndicatorTime = 0.0f;
  // The safe zone the player reached last and the name of its spawn child.
  void setLastSafeZoneName(Name32 p_Name) { m_LastSafeZoneName = p_Name; }
  Name32 getLastSafeZoneName() const { return m_LastSafeZoneName; }
  void setSpawnChildName(Name32 p_Name) { m_SpawnChildName = p_Name; }
  Name32 getSpawnChildName() const { return m_SpawnChildName; }
  Name32 m_LastSafeZoneName;
  Name32 m_SpawnChildName;
  // Seconds before the next tutorial text may show.
  void setTutorialTextDelay(float p_Seconds) { m_TutorialTextDelay = p_Seconds; }
  float getTutorialTextDelay() const { return m_TutorialTextDelay; }
  float m_TutorialTextDelay = 0.0f;
  const GenericNotificationList& getNotifications() const { return m_VisibleNotifications; }
  // The instant message last shown: its text id (blank before any) and colour.
  Name32 getLastInstantMessage() const { return m_LastInstantMessage; }
  const Tessel::Math2::Color& getLastInstantMessageColor() const { return m_LastInstantMessageColor; }

  // Item banners.
  void queueItemBanner(const ItemBannerEntry& p_Entry) { m_PendingItemEvents.push(p_Entry); }
  // Queues a banner; a techscrap banner (kind 5) while the player is locked on a target
  // becomes a text notification instead.
  void addItemNotification(const ItemBannerEntry& p_Entry);
  // Whether the overlay shape ("OverlayShape") is shown, alpha above 0.000001.
  bool isItemBannerShown() const;
  void updateItemBanners();
  const ItemBannerQueue& getPendingItemEvents() const { return m_PendingItemEvents; }
  Name32 getLastBannerSequence() const { return m_LastBannerSequence; }

  // Data files changed on disk (the file-system watcher's callback).
  void onFileChanged(const String& p_Path);
  // Watches "internal/", "spawn_templates/" and "input_binding_sets/" in the game root.
  void watchDataDirectories();
  const PendingFileChanges& getPendingFileChanges() const { return m_PendingFileChanges; }

  // Objects removed once they are out of view.
  void flushUnseenDespawns(bool p_Force);
  DeferredDespawn& getDeferredDespawn() { return m_DeferredDespawn; }

  // Game data at start-up (VTApplicationModuleInit.cpp). The binary data files are JSON in
  // the stand-in (engine/README.md); a file that cannot be read is reported by name.
  void loadDataManagers();
  void readLevelList();
  // The bytes the registered data managers keep for their records, in kilobytes.
  void reportDataManagerMemory();
  // "sheet_loading_screen" and "sheet_loading_screen_bg" from their files, hidden.
  void createLoadingScreenSheets();
  // The hero's transform onto its engine entity and the entity's master interactor.
  void updateHeroEntity();
  // The player's variable of the enemy it fights (0x337CA34F), which the player's drone reads
  // for its module's target: the main game state's locked target, blank without one.
  void updatePlayerTargetVariables();
  // The HUD's rendering switch follows hud_enabled; the save indicator fades in while a save
  // runs or an autosave waits, and out after.
  void updateHudSwitch();
  void updateSaveIndicator();
  Tessel::UI3D::Shape* getSaveIndicatorShape() const;
  // The live-editing sheet shows the connected tool's address and name; the frame-rate display
  // shows the averaged frame rate while the engine's switch is on.
  void updateLiveEditingSheet();
  void updateFpsDisplay();
  // One resource package per level when the game runs from package files.
  void createLevelPackages();
  void createLevelObjects();
  // Connects the two main-level events on the level manager, replacing earlier connections.
  void connectLevelChangeEvents();
  // Reads "QuestManager.bin" (an empty description when it cannot be read) into the quests.
  void loadQuests(uint32_t p_InitReason);
  // The preview quest variables of "GLBL" follow the game mode.
  void applyPreviewModeQuestVariables();
  // A fast-forwarded cutscene frame always runs its update.
  bool onFastForwardFrameUpdate(float p_Seconds) override;
  const Tessel::Core::GroupCollisionFlagDefinition& getGroupCollisionFlags() const { return m_GroupCollisionFlags; }
  const Tessel::Core::FactionHostilityFlagDefinition& getFactionHostilityFlags() const { return m_FactionHostilityFlags; }
  Tessel::Core::Object::Connection* getMainLevelChangedConnection() const { return m_MainLevelChangedConnection.get(); }
  Tessel::Core::Object::Connection* getMainLevelAboutToChangeConnection() const
  {
    return m_MainLevelAboutToChangeConnection.get();
  }
  // Reads Application::ms_GameRootPath + ms_DataBinFolderName + the file name through the
  // "BinData" resource package; false (reported with the path) without that package.
  static bool readDataFile(const char* p_FileName, rapidjson::Document& p_Document);
  const std::vector<Name32>& getLevelNames() const { return m_LevelNames; }
  void setLevelNames(const std::vector<Name32>& p_Names) { m_LevelNames = p_Names; }
  // The level the game starts in, from the starting level name, the game mode and the
  // level list.
  Name32 chooseStartLevel(const String& p_GameMode) const
  {
    return fallBackToFirstLevel(chooseConfiguredStartLevel(p_GameMode));
  }
  // The start level the game mode and the starting level name give, before a name that is not
  // valid falls back to the first level of the list: whether the GUI comes up early is decided
  // on this one.
  Name32 chooseConfiguredStartLevel(const String& p_GameMode) const;
  // The first level of the list for a name that is not valid; with an empty list the invalid
  // name stays, and the level manager reports it.
  Name32 fallBackToFirstLevel(Name32 p_Start) const;
  // Demo mode from the game mode; "NextUI" variants become "NextUI", no mode "Default".
  static String normalizeGameMode(const String& p_GameMode);
  static bool isDemoGameMode(const String& p_GameMode) { return p_GameMode.find("Demo") != String::npos; }
  // The build information text from "build_info_<mode>" or "build_info" in the game root;
  // a mode that is not a plain name (letters, digits, '_', '-') is not used in a file name.
  static String readBuildInfo(const String& p_GameMode);
  static bool isPlainGameModeName(const String& p_GameMode);
  // The modes the game itself knows (no mode, "Default", "None", the preview modes, and every mode
  // naming "NextUI", "Demo" or "Tarvik"); any other needs a description file.
  static bool isBuiltInGameMode(const String& p_GameMode);
  // A game mode described in "<game root>gamemodes/<mode>.gamemode.json": {"startLevel":
  // "<level>", "state": "<game state pushed after NextMain, empty for none>", "cheats": <true to
  // open the development keys, optional>}. False when the mode has no description (or a bad
  // one, reported at level 2).
  static bool readGameModeDescription(const String& p_GameMode, Name32& p_StartLevel, String& p_State,
                                      bool* p_Cheats = nullptr);
  const String& getBuildInfoText() const { return m_BuildInfoText; }
  // The SVN and Git revisions named in the build information.
  uint32_t getBuildInfoValue(uint32_t p_Index) const { return p_Index < 2u ? m_BuildInfoValues[p_Index] : 0u; }
  // Makes the HUD's sheets and objects: reads the build information, logs it and keeps it
  // with its revisions, shows it, makes the HUD, health bars, enemy markers, keypad and the
  // conversation listener (installed with the engine's conversations).
  void initGUI();
  // Writes the shown build information into "txt_build_info_display" and
  // "txt_build_info_display_ingame" (the in-game one visible only with the in-game flag, the
  // other only without); an empty text hides both.
  void showBuildInfo(const String& p_Text);
  // The notification panel "hud_panel_notifications_entry_bg", found when the GUI is made.
  Tessel::UI3D::Shape* getNotificationPanel() const { return m_NotificationPanel; }
  // Whether the build information shows in the game instead of the menu.
  void setBuildInfoInGame(bool p_InGame) { m_BuildInfoInGame = p_InGame; }
  // The text the build-information displays show; empty hides them.
  static String getDisplayedBuildInfo(const String& p_BuildInfo, const String& p_GameMode, bool p_CheatsEnabled,
                                      const String& p_PlayerName);
  bool areGuiAndStatesCreated() const { return m_GuiAndStatesCreated; }
  // Photo mode (configured at the end of the post-window initialisation).
  void configurePhotoMode();
  PhotoMode& getPhotoMode() { return m_PhotoMode; }

  // Engine events (VTApplicationModuleEvents.cpp): connected at the post-window
  // initialisation, disconnected at teardown.
  void connectEngineEvents();
  void disconnectEngineEvents();
  bool onEventGameFinished(Tessel::Core::EventArgs& p_Args);
  bool onEventCutsceneFinished(Tessel::Core::EventArgs& p_Args);
  bool onEventDied(Tessel::Core::EventArgs& p_Args);
  // Another object died: a kill that counts for the player heals the hero.
  void onOtherDied(Tessel::Core::EventArgs& p_Args);
  bool onEventDisableMenuEvent(Tessel::Core::EventArgs& p_Args);
  bool onEventEnableMenu(Tessel::Core::EventArgs& p_Args);
  bool onEventControllerDisconnected(Tessel::Core::EventArgs& p_Args);
  bool onEventDespawnPending(Tessel::Core::EventArgs& p_Args);
  // A savepoint was activated: a banner of kind 18, held back while the HUD is busy.
  bool onEventSavepointActivate(Tessel::Core::EventArgs& p_Args);
  bool onEventIgnored(Tessel::Core::EventArgs& p_Args) { return false; }
  bool onEventHealthChanged(Tessel::Core::EventArgs& p_Args);
  // Gameplay data could not be loaded: a message box asks whether to go on.
  bool onEventGameplayDataNotLoaded(Tessel::Core::EventArgs& p_Args);
  void onGameplayDataMessageAnswered(Tessel::Core::Object* p_Sender);
  bool onEventChunksFinishedLoading(Tessel::Core::EventArgs& p_Args);
  bool onEventChunksLoadingProgressChange(Tessel::Core::EventArgs& p_Args);
  bool onEventShowEngagementScreen(Tessel::Core::EventArgs& p_Args);
  // Fits the tutorial text box to the line count of the tutorial text shape.
  bool onEventAutoResizeTutorialTextBoxEvent(Tessel::Core::EventArgs& p_Args);
  uint32_t getChunkLoadingCount() const { return m_ChunkLoadingCount; }
  const uint32_t& getChunkLoadingCountRef() const { return m_ChunkLoadingCount; }
  // An item reached the player's inventory or bank (VTApplicationModuleItems.cpp).
  bool onEventItemAddedToInventory(Tessel::Core::EventArgs& p_Args);
  bool onEventItemAddedToBank(Tessel::Core::EventArgs& p_Args);
  void onEventItemAdded(Tessel::Core::GameObject* p_Receiver, Name32 p_ItemTypeName, int32_t p_Count, bool addedToBank);
  uint32_t getFirstPickupSeenBits() const { return firstPickupSeenBits; }
  void setFirstPickupSeenBits(uint32_t p_Bits) { firstPickupSeenBits = p_Bits; }
  // The main level is about to change / has changed (VTApplicationModuleLevels.cpp).
  bool onMainLevelAboutToChange(Tessel::Core::EventArgs& p_Args);
  bool onMainLevelChanged(Tessel::Core::EventArgs& p_Args);
  // Takes the module's permanent objects out of the old level and puts them into the new one
  // (the hero and its companions only into levels that have the hero).
  void carryPersistentObjects(Tessel::Core::Level* p_OldLevel, Tessel::Core::Level* p_NewLevel);
  // Children that a level parented to the hero leave it before the hero changes level.
  void unparentExtraHeroChildren();
  void unloadCombatGear(Tessel::Core::GameObject* p_Object);
  void loadCombatGear(Tessel::Core::GameObject* p_Object);
  // One-time loot still lying in the level being left is remembered with its place ...
  void rememberPersistentLoot();
  // ... and spawned there again when the player comes back to that level.
  void respawnPersistentLoot();
  // The drone hovers over the hero at its AI's height.
  void placeDroneAtHero();
  void setSpawnTargetName(Name32 p_Name) { m_SpawnTargetName = p_Name; }
  // A save game is being read and applied.
  bool isLoadingSaveGame() const { return m_LoadingSaveGame; }
  // The action-driven state has let go of the player's skills and lock for a save game to load.
  void setGameLoadPrepared(bool p_Prepared) { m_GameLoadPrepared = p_Prepared; }
  // The game plays without the online layer: no online data is applied.
  bool isOffline() const { return m_Offline; }
  void setOffline(bool p_Offline) { m_Offline = p_Offline; }
  bool isGameLoadPrepared() const { return m_GameLoadPrepared; }

  // Fits the tutorial text box to a text of that many lines.
  void onEventAutoResizeTutorialTextBox(int32_t p_LineCount);
  float getTutorialTextBoxOffset() const { return m_TutorialTextBoxOffset; }

  // Registers the game-state factories and creates the states; runs once.
  void createGameStates();
  void applyCustomVariableAssignments();
  void setGameplayOptionFlag(bool p_Flag);
  bool getGameplayOptionFlag() const { return m_GameplayOptionFlag; }
  void setItemInstanceOnChild(Tessel::Core::Ptr<Tessel::Core::ItemInstance> p_Item, Tessel::Core::GameObject* p_Parent,
                              Name32 p_ChildName);
  // A new game; with createPlayer the hero is made afresh, else it keeps its place with
  // full health and mana.
  void resetGame(bool createPlayer);
  // The level of a loaded save game was entered: the hero goes to its spawn target and
  // wears its saved gear (once per applied save game).
  bool onSaveGameLevelEntered(Tessel::Core::EventArgs& p_Args);
  float getLoadedAtTime() const { return m_LoadedAtTime; }
  const Tessel::Core::ItemType* getLastNotifiedItemType() const { return m_LastNotifiedItemType; }
  void setLastNotifiedItemType(const Tessel::Core::ItemType* p_Type) { m_LastNotifiedItemType = p_Type; }
  // Events queued on the module for the next frame.
  const std::vector<Name32>& getQueuedEvents() const { return m_QueuedEvents; }

  // Handler of the platform context's gameplay-option event (connected by the constructor
  // when a platform context exists): the flag is on when the event's 32-bit value is 1.
  bool onGameplayOptionEvent(Tessel::Core::EventArgs& p_Args);
  // Connects onSaveGameLevelEntered to LevelManager::EventMainLevelChanged; a second call
  // keeps the one connection.
  void connectMainLevelChangedPlacement();
  bool isMainLevelChangedPlacementConnected() const;
  // The object placed on a level change: the first local player.
  Tessel::Core::GameObject* getTrackedObject() const;

  // Setting values (Part of the property list; setters act as the settings require).
  void setVerticalLookInverted(bool p_Value);
  void setHorizontalLookInverted(bool p_Value);
  bool getCameraYAxisInverted() const { return m_CameraYAxisInverted; }
  void setLimbTargetSyncedToCamHorz(bool p_Value);
  void setLimbTargetSyncedToCamVert(bool p_Value);
  void setAutoScaleHUDEnabled(bool p_Value);
  void setCameraBobbingEnabled(bool p_Value);
  void setEvadeChargesEnabled(bool p_Value);
  void setDuckHopBoundToMoveKeys(bool p_Value);
  void setLimbHighlightingEnabled(bool p_Value);
  void setLimbHitlightsEnabled(bool p_Value);
  void setLimbNameDisplayEnabled(bool p_Value);
  void setLimbTargetingUIEnabled(bool p_Value);
  void setStickyLimbLockingEnabled(bool p_Value);
  void setSoftLockMode(unsigned char p_Value);
  void setControllerSensitivity(float p_Value);
  void setSelectionWheelTimeout(float p_Value);
  void setCombatHitSlowdownsEnabled(bool p_Value);
  void setHUDAspectRatio(unsigned char p_Value);
  void setHUDScale(float p_Value);
  void setHUDEnabled(bool p_Value);
  void setCameraRotationAdjustEnabled(bool p_Value);
  void setGameCameraFOV(float p_Value);
  void setImageCountToStreamPerS(int p_Value);
  void setMasterVolume(float p_Value);
  void setMusicVolume(float p_Value);
  void setSpeechVolume(float p_Value);
  void setEffectVolume(float p_Value);
  void setAnnotationDepthTestDistance(float p_Value);
  float getAnnotationDepthTestDistance() const;
  void setAnnotationVisibilityDistance(float p_Value);
  float getAnnotationVisibilityDistance() const;
  void setGestureSensitivityH(float p_Value);
  float getGestureSensitivityH() const;
  // Setting values the action-driven state reads when it becomes active.
  bool getCameraXAxisInverted() const { return m_CameraXAxisInverted; }
  // The key-binding preset in use (0 default, 1 and 2 the options, 3 the custom set).
  uint32_t getControlScheme() const { return m_ControlScheme; }
  bool isSouthpawEnabled() const { return m_SouthpawEnabled; }
  bool getLimbTargetSyncedToCamHorz() const { return m_HorizontalLimbTargetingSyncedToCam; }
  bool getLimbTargetSyncedToCamVert() const { return m_VerticalLimbTargetingSyncedToCam; }
  bool isCameraBobbingEnabled() const { return m_CameraBobbingEnabled; }
  float getGameCameraFOV() const { return m_GameCameraFOV; }
  float getSelectionWheelTimeout() const { return m_SelectionWheelTimeout; }
  unsigned char getEvadeSprintBindingBehavior() const { return m_EvadeSprintBindingBehavior; }
  unsigned char getJumpBindingBehavior() const { return m_JumpBindingBehavior; }
  bool getHideOnlineFeatures() const { return m_HideOnlineFeatures; }
  // The online features ask for the licence agreement first while it is required and has not
  // been accepted; the menu's online switch connects directly only once it is accepted.
  bool isOnlineTermsRequired() const { return m_OnlineTermsRequired; }
  void setOnlineTermsRequired(bool p_Required) { m_OnlineTermsRequired = p_Required; }
  bool isOnlineTermsAccepted() const { return m_OnlineTermsAccepted; }
  void setOnlineTermsAccepted(bool p_Accepted) { m_OnlineTermsAccepted = p_Accepted; }
  // Seconds of play of the running game.
  uint64_t getPlayedSeconds() const { return m_PlayedSeconds; }
  void setPlayedSeconds(uint64_t p_Seconds) { m_PlayedSeconds = p_Seconds; }
  bool isAdditionalTutorialHintsEnabled() const { return m_AdditionalTutorialHintsEnabled; }
  float getControllerSensitivity() const { return m_ControllerSensitivity; }
  bool isCameraRotationAdjustEnabled() const { return m_CameraRotationAdjustEnabled; }
  void setGestureSensitivityV(float p_Value);
  float getGestureSensitivityV() const;
  void setGestureSensitivityGeneric(float p_Value);
  float getGestureSensitivityGeneric() const;
  void setGestureSensitivityPolled(float p_Value);
  float getGestureSensitivityPolled() const;
  void setLuaCppPortsEnabled(bool p_Value) { ms_LuaCppPortsEnabled = p_Value; }
  bool getLuaCppPortsEnabled() const { return ms_LuaCppPortsEnabled; }
  void setGlobalCameraAdjustFactor(float p_Value);
  float getGlobalCameraAdjustFactor() const;
  void setHealthBarEnemyInfoVisible(bool p_Value);
  void setCustomVariableAssignments(const String& p_Value);
  const String& getCustomVariableAssignments() const { return m_CustomVariableAssignments; }
  void setStartupScriptFunction(const String& p_Value);
  const String& getStartupScriptFunction() const { return m_StartupScriptFunction; }

  // Plain value access used by the property table (and by tests through it).
  template <bool VantrelAppModule::*M>
  void setFlag(bool p_Value)
  {
    this->*M = p_Value;
  }
  template <bool VantrelAppModule::*M>
  bool getFlag() const
  {
    return this->*M;
  }
  template <float VantrelAppModule::*M>
  void setFloat(float p_Value)
  {
    this->*M = p_Value;
  }
  template <float VantrelAppModule::*M>
  float getFloat() const
  {
    return this->*M;
  }
  template <unsigned char VantrelAppModule::*M>
  void setEnum(unsigned char p_Value)
  {
    this->*M = p_Value;
  }
  template <unsigned char VantrelAppModule::*M>
  unsigned char getEnum() const
  {
    return this->*M;
  }
  int getImageCountToStreamPerS() const { return m_ImageCountToStreamPerS; }
  // The player presses a key to leave the loading screen once the level is ready.
  bool getLoadingScreenConfirmationEnabled() const { return m_LoadingScreenConfirmationEnabled; }

  // The cameras made at the post-window initialisation (VTApplicationModuleCameras.cpp),
  // attached under the scene root; released at teardown.
  void createGameCameras();
  void releaseGameCameras();
  Tessel::Core::GameObject* getGameCamera() const { return m_GameCamera.get(); }
  void setGameCamera(const Tessel::Core::Ptr<Tessel::Core::GameObject>& p_Camera) { m_GameCamera = p_Camera; }
  Tessel::Core::GameObject* getFreeCamera() const { return m_FreeCamera.get(); }
  Tessel::Core::GameObject* getThirdPersonCamera() const { return m_ThirdPersonCamera.get(); }
  Tessel::Core::GameObject* getAuxiliaryCamera(uint32_t p_Index) const
  {
    return (p_Index == 0u ? m_AuxiliaryCamera : m_SecondAuxiliaryCamera).get();
  }
  Tessel::Core::WeakPtr<Tessel::Core::CameraComponent> getGameCameraComponent() const { return m_GameCameraComponent; }
  Tessel::Core::WeakPtr<Tessel::Core::InfluenceNodeControllerComponent> getInfluenceNodeCameraController() const
  {
    return m_InfluenceNodeCameraController;
  }

  // The hero, its companions, its inventory double and the drone (VTApplicationModulePlayer.cpp):
  // built from the special objects' descriptions at start-up, re-initialised at a new game.
  void createPlayerObjects();
  void createPlayerDrone();
  // Teardown: the ghost and the module stop listening to the hero; the companion, the data
  // objects, the hero's children, the hero, its inventory double and the drone are taken out
  // of the scene and the module holds none of them any more.
  void releasePlayerObjects();
  // The permanent spawn points of the boss skills and the online features, and the default
  // conversation speaker (VTApplicationModuleScene.cpp); each made once at start-up.
  // All of them in start-up order, each after its log line.
  void createSceneObjects();
  void createLootSpawnPoint();
  void createEnemySkillsSpawnPoint();
  void createHeroSkillsSpawnPoint();
  void createBossSkillsSpawnPoint();
  void createOnlineCorpseSpawnPoint();
  void createOnlineBannersSpawnPoint();
  void createOnlineMessagesSpawnPoint();
  void createDefaultSpeaker();
  // Teardown: the seven spawn points and the speaker leave the scene and the module.
  void releaseSceneObjects();
  Tessel::Core::GameObject* getLootSpawnPoint() const { return m_LootSpawnPoint.get(); }
  Tessel::Core::GameObject* getEnemySkillsSpawnPoint() const { return m_EnemySkillsSpawnPoint.get(); }
  Tessel::Core::GameObject* getHeroSkillsSpawnPoint() const { return m_HeroSkillsSpawnPoint.get(); }
  Tessel::Core::GameObject* getBossSkillsSpawnPoint() const { return m_BossSkillsSpawnPoint.get(); }
  Tessel::Core::GameObject* getOnlineCorpseSpawnPoint() const { return m_OnlineCorpseSpawnPoint.get(); }
  Tessel::Core::GameObject* getOnlineBannersSpawnPoint() const { return m_OnlineBannersSpawnPoint.get(); }
  Tessel::Core::GameObject* getOnlineMessagesSpawnPoint() const { return m_OnlineMessagesSpawnPoint.get(); }
  Tessel::Core::GameObject* getDefaultSpeaker() const { return m_DefaultSpeaker.get(); }
  // Reads the special objects' descriptions and the item types (before the player objects).
  void loadSpecialObjectData();
  Tessel::Core::GameObject* getPlayer() const { return m_Player.get(); }
  Tessel::Core::GameObject* getPlayerInventoryObject() const { return m_PlayerInventory.get(); }
  Tessel::Core::GameObject* getHeroCompanion() const { return m_HeroCompanion.get(); }
  Tessel::Core::GameObject* getGlobalDataObject() const { return m_GlobalDataObject.get(); }
  const std::vector<Name32>& getHeroChildNames() const { return m_HeroChildNames; }
  Name32 getSpawnTargetName() const { return m_SpawnTargetName; }
  // The spawn point the hero entered the current level at: the main level's object of the
  // spawn target name (null without a main level, a name or such an object).
  Tessel::Core::GameObject* getSpawnPointObject() const;
  CombatHelper* getCombatHelper() const { return m_CombatHelper; }
  VantrelSkillListener& getSkillListener() { return m_SkillListener; }
  VantrelWeaponImpactEventListener& getWeaponImpactListener() { return m_WeaponImpactListener; }
  // Handlers of the hero's own events (connected once, when the hero is created).
  bool onEventSetSpawnPositionObjectName(Tessel::Core::EventArgs& p_Args);
  bool onHeroLevelUp(Tessel::Core::EventArgs& p_Args);
  bool onPlayerMessageEvent(Tessel::Core::EventArgs& p_Args);
  bool onPlayerWeaponEvent(Tessel::Core::EventArgs& p_Args);
  // The interaction prompt over the hero's master object (VTApplicationModulePrompt.cpp).
  bool onMasterObjectSet(Tessel::Core::EventArgs& p_Args);
  bool onMasterObjectUnset(Tessel::Core::EventArgs& p_Args);
  void hideInteractionPrompt();
  // Hides the prompt and holds its refresh back for a moment (the HUD is being reset).
  void stopHudSequence();
  void refreshInteractionPrompt();
  // Counts the hold down while a main state or the menu runs; its end refreshes the prompt.
  void updateInteractionPromptHold(float p_Seconds);
  void placeInteractionPrompt(bool p_Snap);
  // The interaction prompt is up: its shape exists, shows and is more than half opaque.
  bool isInteractorShapeShown() const;
  float getInteractorAngle(bool p_Refresh);
  float getHudSequenceTimer() const { return m_HudSequenceTimer; }
  void setHudSequenceTimer(float p_Seconds) { m_HudSequenceTimer = p_Seconds; }
  Tessel::Core::WeakPtr<Tessel::Core::InteractionComponent> getCurrentInteractor() const { return m_CurrentInteractor; }
  Tessel::Core::WeakPtr<Tessel::Core::InteractionComponent> getHintTarget() const { return m_HintTarget; }
  float getInteractorYawVelocity() const { return m_InteractorYawVelocity; }

  // Save-game state.
  PlayerGhost& getPlayerGhost() { return m_PlayerGhost; }
  // The scripted gameplay rules, built with the module and gone with it.
  HardCodedGameplay& getGameplay() { return m_Gameplay; }
  Tessel::Core::GameObject* getPlayerDrone() const { return m_PlayerDrone.get(); }
  void setPlayerDrone(const Tessel::Core::Ptr<Tessel::Core::GameObject>& p_Drone) { m_PlayerDrone = p_Drone; }
  Tessel::Core::WeakPtr<Tessel::Core::GenericDataComponent> getGlobalDataComponent() const;
  // The gameplay tuning variables the combat rules read; empty without the object.
  Tessel::Core::WeakPtr<Tessel::Core::GenericDataComponent> getGameplayDataComponent() const
  {
    return m_GameplayDataObject ? m_GameplayDataObject->getComponent<Tessel::Core::GenericDataComponent>()
                                : Tessel::Core::WeakPtr<Tessel::Core::GenericDataComponent>();
  }
  void setGameplayDataObject(const Tessel::Core::Ptr<Tessel::Core::GameObject>& p_Object) { m_GameplayDataObject = p_Object; }
  bool getLimbHitlightsEnabled() const { return m_LimbHitlightsEnabled; }
  bool isCameraSmoothingEnabled() const { return m_CameraSmoothingEnabled; }
  bool getSimplifiedHitZoneDetection() const { return m_SimplifiedHitZoneDetection; }
  bool getAutoLockOnEnemies() const { return m_AutoLockOnEnemies; }
  bool getStickyLimbLockingEnabled() const { return m_StickyLimbLockingEnabled; }
  bool getLimbHighlightingEnabled() const { return m_LimbHighlightingEnabled; }
  bool getLimbTargetingUIEnabled() const { return m_LimbTargetingUIEnabled; }
  bool getLimbNameDisplayEnabled() const { return m_LimbNameDisplayEnabled; }
  bool getDuckHopBoundToMoveKeys() const { return m_DuckHopBoundToMoveKeys; }
  bool getEvadeChargesEnabled() const { return m_EvadeChargesEnabled; }
  // 0 none, 1 always, 2 toggleable, 3 deep locking.
  unsigned char getSoftLockMode() const { return m_SoftLockMode; }
  bool isCameraAutoAdjustYawEnabled() const { return m_CameraAutoAdjustYaw; }
  // Refused presses wait for the end of the running action instead of being lost.
  bool isInputEventQueueingEnabled() const { return m_InputEventQueueingEnabled; }
  // 0 off, 1 low, 2 high, 3 always.
  unsigned char getFinishingSequenceFrequency() const { return m_FinishingSequenceFrequency; }
  bool getAutoSwitchLockOn() const { return m_AutoSwitchLockOn; }
  // The HUD's settings.
  float getHUDOpacity() const { return m_HUDOpacity; }
  unsigned char getHUDAspectRatio() const { return m_HUDAspectRatio; }
  float getHUDScale() const { return m_HUDScale; }
  bool getAlwaysShowPlayerStatusUI() const { return m_AlwaysShowPlayerStatusUI; }
  bool getFlavorHintsEnabled() const { return m_FlavorHintsEnabled; }
  // The HUD the GUI set-up made (null before it and after the teardown).
  HUD3D* getHud() const { return m_Hud; }
  Cobble::ConversationInstanceListener* getConversationListener() const { return m_ConversationListener; }
  // The player's keyboard layouts; null before the render window exists.
  InputLayout* getInputLayout() const { return m_InputLayout.get(); }
  // "HelmetOnAlways:HelmetOnCombatZones:HelmetOnNever".
  unsigned char getPlayerHelmetVisibilityPreset() const { return m_PlayerHelmetVisibilityPreset; }
  Tessel::Core::Ptr<Tessel::Core::GameObject> m_GameplayDataObject;
  void setGlobalDataObject(const Tessel::Core::Ptr<Tessel::Core::GameObject>& p_Object) { m_GlobalDataObject = p_Object; }
  void showTutorialText(const ShowTutorialTextActionData& p_Data) override;
  bool playTutorialSequence(const ShowTutorialTextActionData& p_Data) override;
  void hideTutorialText() override;
  // A timed action sequence's ride of a character along an exo line goes through the hard-coded
  // gameplay's ride.
  void startExoLineRide(Tessel::Core::GameObject* p_Rider, Tessel::Core::GameObject* p_Line, bool p_Reverse) override
  {
    m_Gameplay.startExoLineRide(p_Rider, p_Line, p_Reverse);
  }
  const ShowTutorialTextActionData& getTutorialText() const { return m_TutorialText; }
  // The text waiting for the panel to end; its text id is blank when none waits.
  const ShowTutorialTextActionData& getQueuedTutorialText() const { return m_QueuedTutorialText; }
  // The per-frame part of a shown tutorial text (the skip prompt, self-hiding, the queue).
  void updateTutorialPanel(float p_Seconds);
  bool isTutorialSkipPromptShown() const { return m_TutorialSkipPromptShown; }

  Name32 m_ModuleId;
  Name32 m_CheckpointName;
  Name32 m_CameraName;
  uint32_t m_SavedFlagWord = 0u;
  uint32_t m_GlobalFlagWord = 0u;
  uint32_t m_HeaderMask = 0u;
  uint8_t m_SkipStartPosition = 0u;
  uint32_t m_TutorialValue3 = 0u;
  std::vector<PersistentLootEntry> m_PersistentLoot;
  std::vector<RandomMiniBossData> m_RandomMiniBosses;
  ChildState m_HeroGearStates[kChildStateCount];
  // The tutorial text's shapes: two texts (text, title) and the icon image.
  Tessel::Core::ObjectID m_TutorialShapeIds[kTutorialShapeCount];
  // The frame-rate display and the tutorial text's panel.
  Tessel::Core::ObjectID m_FpsDisplayShapeId;
  Tessel::Core::ObjectID m_TutorialPanelShapeId;
  // The item banner and its copy panel (named once the shared resources are loaded).
  Tessel::Core::ObjectID m_GameInfoShapeIdA;
  Tessel::Core::ObjectID m_GameInfoShapeIdB;
  // The shape of that index, null when the shape manager does not know it.
  Tessel::UI3D::Shape* getTutorialShape(uint32_t p_Index) const;

  // The validator the AI behaviours install on their actors.
  VantrelAISkillValidator* getAISkillValidator() { return &m_AISkillValidator; }
  // The game's one jump and fall handler for every actor.
  VantrelJumpHandler& getJumpHandler() { return m_JumpHandler; }

  // The dressed characters the spawn points made, in the order they were recorded: a copy of
  // the record joins the list; the look-up gives the first record of the spawn point, or null.
  void addDressedSpawnRecord(const DressedSpawnRecord& p_Record) { m_DressedSpawnRecords.push_back(p_Record); }
  const DressedSpawnRecord* findDressedSpawnRecord(Name32 p_SpawnPointName) const
  {
    for (const DressedSpawnRecord& record : m_DressedSpawnRecords)
    {
      if (record.spawnPointName == p_SpawnPointName)
        return &record;
    }
    return nullptr;
  }
  std::vector<DressedSpawnRecord> m_DressedSpawnRecords;

private:
  friend class VantrelAppModuleProperties;

  void reapplyLimbTargetingSync();
  bool isTutorialHoldingPrompt() const;
  // The steps after a main-level change that need the new level.
  void enterMainLevel(Tessel::Core::Level& p_Level);
  // What a level change, a load and a new game take from the player: every controller's
  // rumble, the player's passive skill instances and cool-downs.
  static void removeAllRumble();
  static void forgetPlayerSkills();
  Tessel::UI3D::Shape* getInteractorShape() const;
  Tessel::Core::GameState* findGameState(Name32 p_Name) const;

  bool m_CameraXAxisInverted = false;
  bool m_CameraYAxisInverted = false;
  bool m_CameraAutoAdjustPitch = true;
  bool m_CameraAutoAdjustYaw = true;
  bool m_CameraSmoothingEnabled = true;
  bool m_CombatLogEnabled = false;
  unsigned char m_ControlScheme = 0u;
  String m_CustomVariableAssignments;
  bool m_FinishingSequencesEnabled = true;
  unsigned char m_FinishingSequenceFrequency = 2u;
  bool m_AlwaysActivateFinishingSequences = false;
  bool m_CameraRotationAdjustEnabled = false;
  bool m_AutoScaleHUDEnabled = true;
  bool m_HUDEnabled = true;
  bool m_SkillingEnabled = true;
  unsigned char m_PublishingRegion = 0u;
  float m_ControllerSensitivity = 0.6f;
  bool m_DisplayQuestText = true;
  bool m_AutoLockOnEnemies = true;
  bool m_AutoSwitchLockOn = true;
  bool m_SimplifiedHitZoneDetection = true;
  bool m_CameraBobbingEnabled = false;
  bool m_EvadeChargesEnabled = false;
  bool m_HintsEnabled = true;
  bool m_FlavorHintsEnabled = true;
  bool m_RestrictedDemoUI = false;
  bool m_MenuRotationEnabled = true;
  bool m_HorizontalLimbTargetingSyncedToCam = true;
  bool m_VerticalLimbTargetingSyncedToCam = true;
  bool m_AdditionalTutorialHintsEnabled = true;
  float m_HUDOpacity = 0.5f;
  HUD3D* m_Hud = nullptr;
  // The conversation screen, registered with the engine's conversations at the end of initGUI.
  Cobble::ConversationInstanceListener* m_ConversationListener = nullptr;
  UIEnemyMarker* m_EnemyMarker = nullptr;
  UI3DHealthBar* m_HealthBar = nullptr;
  // Reads the GUI's 3D UI sheets (when the shape manager exists); the HUD is deleted after
  // the main level has gone.
  void loadGuiSheets();
  void deleteHud();
  String m_StartupScriptFunction;
  unsigned char m_HUDAspectRatio = 0u;
  float m_HUDScale = 1.0f;
  bool m_StickyLimbLockingEnabled = true;
  bool m_LoadingScreenConfirmationEnabled = false;
  bool m_InputEventQueueingEnabled = true;
  bool m_LimbNameDisplayEnabled = true;
  bool m_LimbHitlightsEnabled = true;
  bool m_LimbHighlightingEnabled = true;
  bool m_LimbTargetingUIEnabled = true;
  bool m_AlwaysShowWeaponProficiencyUI = true;
  bool m_AlwaysShowPlayerStatusUI = true;
  bool m_AlwaysShowTechScrapUI = true;
  bool m_CombatHitSlowdownsEnabled = false;
  bool m_SouthpawEnabled = false;
  bool m_LimbTargetingByMouseMovementEnabled = true;
  bool m_DuckHopBoundToMoveKeys = true;
  bool m_EnableNetworkProfiling = false;
  bool m_HideOnlineFeatures = false;
  bool m_EnhancedLootPlateEnabled = true;
  float m_MasterVolume = 1.0f;
  float m_MusicVolume = 1.0f;
  float m_SpeechVolume = 1.0f;
  float m_EffectVolume = 1.0f;
  float m_GameCameraFOV = 50.0f;
  float m_SelectionWheelTimeout = 0.175f;
  unsigned char m_PlayerHelmetVisibilityPreset = 0u;
  bool m_OnlineMessagesEnabled = true;
  unsigned char m_JumpBindingBehavior = 0u;
  unsigned char m_EvadeSprintBindingBehavior = 1u;
  int m_ImageCountToStreamPerS = 30;
  bool m_HealthBarEnemyInfoVisible = true;
  unsigned char m_SoftLockMode = 1u;
  bool m_GameplayOptionFlag = false;
  bool m_GameStatesCreated = false;

  bool m_ReturnToMenuPending = false;
  bool m_GameHasBeenStarted = false;
  bool m_GameFinished = false;
  bool m_MenuEnabled = true;
  bool m_StartupScriptPending = true;
  HardCodedGameplay m_Gameplay;
  DelayedAutosave m_Autosave;
  GenericNotificationList m_VisibleNotifications;
  Name32 m_LastInstantMessage;
  Tessel::Math2::Color m_LastInstantMessageColor{0.57647f, 0.73725f, 0.74902f, 1.0f};
  ItemBannerQueue m_PendingItemEvents;
  Name32 m_LastBannerSequence;
  PendingFileChanges m_PendingFileChanges;
  DeferredDespawn m_DeferredDespawn;
  float m_TutorialTextBoxOffset = 0.0f;
  std::vector<Name32> m_LevelNames;
  bool m_WatchingDataDirectories = false;
  String m_BuildInfoText;
  uint32_t m_BuildInfoValues[2] = {0u, 0u};
  bool m_BuildInfoInGame = false;
  Tessel::UI3D::Shape* m_NotificationPanel = nullptr;
  bool m_GuiAndStatesCreated = false;
  PhotoMode m_PhotoMode;
  uint32_t firstPickupSeenBits = 0u;
  // The level of the last item the player received (m_LastNotifiedItemType): the same quest
  // item at the same level again is not announced twice.
  int32_t m_LastNotifiedItemLevel = 0;
  Tessel::Core::WeakPtr<Tessel::Core::InteractionComponent> m_CurrentInteractor;
  Tessel::Core::WeakPtr<Tessel::Core::InteractionComponent> m_HintTarget;
  float m_HudSequenceTimer = 0.0f;
  Tessel::Core::ObjectID m_InteractorShapeId{"sheet_iactor"};
  Tessel::Core::ObjectID m_SaveIndicatorShapeId{Name32(0x5E295A1Au)};
  Tessel::Core::ObjectID m_LiveEditingShapeId;
  // What the online reward rule granted last, and the online player's name, for the banners.
  bool m_LiveEditingConnected = false;
  String m_LiveEditingRemoteName;
  float m_InteractorTargetYaw = 0.0f;
  float m_InteractorYawVelocity = 0.0f;
  float m_InteractorAngle = 0.0f;
  // The length of the frame being updated, for the per-frame placements.
  float m_FrameSeconds = 0.0f;
  bool m_LoadingSaveGame = false;
  bool m_GameLoadPrepared = false;
  bool m_Offline = false;
  uint32_t m_ChunkLoadingCount = 0u;
  float m_LoadedAtTime = 0.0f;
  const Tessel::Core::ItemType* m_LastNotifiedItemType = nullptr;
  // Seconds of play of the running game, and the settling delay after a load.
  uint64_t m_PlayedSeconds = 0u;
  // No platform of this build asks for the licence agreement before the player goes online.
  bool m_OnlineTermsRequired = false;
  bool m_OnlineTermsAccepted = false;
  float m_AfterLoadDelay = 0.0f;
  std::vector<Name32> m_QueuedEvents;

  Tessel::Core::Ptr<Tessel::Core::GameObject> m_GameCamera;
  Tessel::Core::Ptr<Tessel::Core::GameObject> m_FreeCamera;
  Tessel::Core::Ptr<Tessel::Core::GameObject> m_AuxiliaryCamera;
  Tessel::Core::Ptr<Tessel::Core::GameObject> m_SecondAuxiliaryCamera;
  Tessel::Core::Ptr<Tessel::Core::GameObject> m_ThirdPersonCamera;
  Tessel::Core::WeakPtr<Tessel::Core::CameraComponent> m_GameCameraComponent;
  Tessel::Core::WeakPtr<Tessel::Core::InfluenceNodeControllerComponent> m_InfluenceNodeCameraController;
  Tessel::Core::Ptr<Tessel::Core::GameObject> m_PlayerDrone;
  Tessel::Core::Ptr<Tessel::Core::GameObject> m_Player;
  // The hero's engine entity, looked up by name each frame until found.
  Tessel::Foundation::Ref m_HeroEntity;
  Tessel::Core::Ptr<Tessel::Core::GameObject> m_PlayerInventory;
  Tessel::Core::Ptr<Tessel::Core::GameObject> m_HeroCompanion;
  Tessel::Core::Ptr<Tessel::Core::GameObject> m_LootSpawnPoint;
  Tessel::Core::Ptr<Tessel::Core::GameObject> m_EnemySkillsSpawnPoint;
  Tessel::Core::Ptr<Tessel::Core::GameObject> m_HeroSkillsSpawnPoint;
  Tessel::Core::Ptr<Tessel::Core::GameObject> m_BossSkillsSpawnPoint;
  Tessel::Core::Ptr<Tessel::Core::GameObject> m_OnlineCorpseSpawnPoint;
  Tessel::Core::Ptr<Tessel::Core::GameObject> m_OnlineBannersSpawnPoint;
  Tessel::Core::Ptr<Tessel::Core::GameObject> m_OnlineMessagesSpawnPoint;
  Tessel::Core::Ptr<Tessel::Core::GameObject> m_DefaultSpeaker;
  std::vector<Name32> m_HeroChildNames;
  Name32 m_SpawnTargetName;
  CombatHelper* m_CombatHelper = nullptr;
  VantrelJumpHandler m_JumpHandler;
  VantrelSkillListener m_SkillListener;
  VantrelAISkillValidator m_AISkillValidator;
  VantrelWeaponImpactEventListener m_WeaponImpactListener;
  Tessel::Core::Ptr<Tessel::Core::GameObject> m_GlobalDataObject;
  PlayerGhost m_PlayerGhost;
  ShowTutorialTextActionData m_TutorialText;
  ShowTutorialTextActionData m_QueuedTutorialText;
  TutorialTextTimer m_TutorialTimer;
  bool m_TutorialSkipPromptShown = false;
  Tessel::Core::Ptr<Tessel::Core::Object::Connection> m_PlatformConnection;
  Tessel::Core::Ptr<Tessel::Core::Object::Connection> m_MainLevelChangedConnection;
  Tessel::Core::Ptr<Tessel::Core::Object::Connection> m_MainLevelAboutToChangeConnection;
  Tessel::Core::GroupCollisionFlagDefinition m_GroupCollisionFlags;
  Tessel::Core::FactionHostilityFlagDefinition m_FactionHostilityFlags;
  std::unique_ptr<Tessel::Core::OfflineDataContainer> m_OfflineDataContainer;
  std::unique_ptr<Tessel::Core::SoundEventParameterManager> m_SoundEventParameters;
  Tessel::Core::Ptr<Tessel::Core::Object::Connection> m_LevelChangedConnection;
  std::unique_ptr<InputLayout> m_InputLayout;
};
} // namespace Vantrel
