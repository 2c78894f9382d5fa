#pragma once
// The application, its module and the engine's allocators.
//
// Start: the host makes the Application (it becomes the singleton), hands it the game's
// ApplicationModule and drives the start stages in order:
//   initPreRenderWindow(words)  reads the command-line words (below), makes the settings
//                               manager and the game-state manager, calls the module's
//                               registerFactories, then its initPreRenderWindow (which
//                               registers the settings; the base's calls registerSettings),
//                               then registerScriptTypes, applies "settings.ini" from the
//                               working directory then "usersettings.ini" from the user
//                               directory (an unusable one is not applied, and the module
//                               fires SettingsManager::EventUserSettingsUnusable in the first
//                               frame), and calls the module's setupResourcePackages;
//   initRenderSystem            opens the window (not when headless; without a display
//                               the application carries on headless);
//   initInputSystem             makes the input system (Globals::inputSystem);
//   initPostRenderWindow        the module's initPostRenderWindow, then its
//                               initPostSharedResources (the shared resources are loaded);
//   run                         the frame loop, until quit is requested or the frame limit
//                               is reached;
//   shutdown                    empties the game-state stack, calls the module's
//                               deinitModule, writes the user settings when they changed,
//                               deletes the module and the managers.
// One frame: window events, the file-system watcher's changes, the module's tick and update, the update job of every active
// game state (bottom of the stack first), the module's frameEnded.
//
// Command-line words the application reads (the others are the game's):
//   --headless   no window and no display needed; frames run back to back
//   --frames N   stop after N frames (N > 0), then return from run
//   --gamemode M the game mode (getGameMode); empty without it
// Frames are drawn by the renderer backend installed through TesselCoreRenderer.h, if any.

#include "TesselCoreGameObjectManagerListener.h"
#include "TesselCoreGameState.h"
#include "TesselCoreObject.h"
#include "TesselCorePtr.h"
#include "TesselCoreSingleton.h"
#include "TesselCoreShowTutorialTextActionData.h"
#include "TesselFoundationName32.h"
#include "TesselFoundationStringUtil.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace Tessel::Core
{
class ClockManager;
class GameInfoTextHandler;
class GameObject;
class SaveGameDesc;
class ScriptingEnvironment;
class SettingsManager;
class GraphicsOptions;
class PhysicsRagdollSimulationManager;
class MorphConfigurationManager;
class ModelManager;
class PhysicsAllocator;

namespace Platform
{
class Window;
}

namespace Memory
{
// Make the engine's allocators usable before any engine object exists, and release them
// after the last one is gone.
void initAllocators();
void releaseAllocators();
bool areAllocatorsInitialized();
} // namespace Memory

// A decoded image handed to the application as the window icon or the cursor: rows top
// first, four bytes per pixel (red, green, blue, alpha).
struct PlatformImage
{
  uint32_t width = 0u;
  uint32_t height = 0u;
  std::vector<uint8_t> rgba;
  int32_t hotSpotX = 0;
  int32_t hotSpotY = 0;
  bool isCursor = false;
};
using IconHandle = PlatformImage*;

// Per-frame engine chores the module drives itself: resource issue reports, the scene
// settings of the active level and the debug geometry; each counts its runs.
class Resource
{
public:
  static void reportResourceIssues() { ++ms_ReportCount; }
  static inline uint32_t ms_ReportCount = 0u;
  // Raised around a load that a running level did not ask for ahead (on-demand loading), lowered
  // after it; atomic increments and decrements from any thread.
  static inline std::atomic<int32_t> ms_OnDemandLoadingAllowed{0};
};

class SceneSettingComponent
{
public:
  static void updateActiveSceneSettingComponents() { ++ms_UpdateCount; }
  static inline uint32_t ms_UpdateCount = 0u;
};

// Chooses among the scene settings of the active level; while a menu is shown over the game
// the menu's settings apply. One manager for the process.
class SceneSettingManager
{
public:
  static SceneSettingManager* getInstancePtr()
  {
    static SceneSettingManager s_Instance;
    return &s_Instance;
  }
  void setMenuActive(bool p_Active) { m_MenuActive = p_Active; }
  bool isMenuActive() const { return m_MenuActive; }

private:
  bool m_MenuActive = false;
};

// The debug view of the frame: the primitives game code handed to DebugGeometry become
// world-space debug lines of the renderer (RendererInterface::drawDebugLine), then the frame's
// primitives go (TesselCoreDebugGeometry.cpp).
class DebugRenderingUtil
{
public:
  void updateAndRenderDebugGeometry();
};

// The module hears the objects of the levels it listens to (GameObjectManagerListener).
class ApplicationModule : public Object, public GameObjectManagerListener
{
public:
  explicit ApplicationModule(const Foundation::Name32& p_Name);
  ~ApplicationModule() override;

  Foundation::Name32 getTypeName() const override;

  // The module's base flag byte (engine byte; 0 until the game sets it).
  uint8_t getBaseFlagByte() const { return m_BaseFlagByte; }
  void setBaseFlagByte(uint8_t p_Value) { m_BaseFlagByte = p_Value; }
  uint8_t m_BaseFlagByte = 0u;

  // Events for the module's own handlers that must not run in the middle of what raises
  // them: the application fires each (fireEvent) in the frame after its delay has run out,
  // after the module's update. The module owns the arguments until then.
  void queueEvent(Foundation::Name32 p_Event, EventArgs* p_Args, float p_Delay);
  // Fires the due events; the number fired comes back.
  uint32_t deliverQueuedEvents(float p_Seconds);
  uint32_t getQueuedEventCount() const { return static_cast<uint32_t>(m_QueuedEvents.size()); }

  // Tuning values the developers' tools send to the running game, by name; 0 for a name
  // that has none.
  void setTweakableFloat(Foundation::Name32 p_Name, float p_Value) { m_TweakableFloats[p_Name.getHash()] = p_Value; }
  virtual float getTweakableFloat(Foundation::Name32 p_Name) const
  {
    const auto found = m_TweakableFloats.find(p_Name.getHash());
    return found != m_TweakableFloats.end() ? found->second : 0.0f;
  }
  std::map<uint32_t, float> m_TweakableFloats;
  bool getTweakableBool(Foundation::Name32 p_Name) const { return getTweakableFloat(p_Name) != 0.0f; }
  // A flag of the engine base the developer cheat mode sets; the development keys of the
  // key-driven state follow it.
  bool m_CheatFlag = false;
  bool getCheatsEnabled() const { return m_CheatFlag; }
  void setCheatsEnabled(bool p_Enabled) { m_CheatFlag = p_Enabled; }

private:
  struct QueuedEvent
  {
    Foundation::Name32 name;
    std::unique_ptr<EventArgs> args;
    float delay = 0.0f;
  };
  std::deque<QueuedEvent> m_QueuedEvents;

public:

  // Hooks the application calls, in start order; they do nothing by default.
  virtual void registerFactories() {}
  virtual void registerSettings() {}
  // Creates the resource packages the engine loads from (after initPreRenderWindow).
  virtual void setupResourcePackages() {}
  // Hands the scripting environment the extensions that bind the game's script types.
  virtual void registerScriptTypes() {}
  // Registers the settings (registerSettings) unless the module does that itself.
  virtual bool initPreRenderWindow()
  {
    registerSettings();
    return true;
  }
  virtual void initPostRenderWindow() {}
  virtual void initPostSharedResources() {}
  virtual void tick(float p_Seconds) {}
  virtual void update(float p_Seconds) {}
  virtual void frameEnded() {}
  virtual void deinitModule() {}
  // The application's window gained or lost the input focus.
  virtual void onApplicationFocusChanged(bool p_HasFocus) {}

  // A fresh description for every save, load, listing or check; the engine's own when the
  // game makes none.
  virtual Ptr<SaveGameDesc> createSaveGameDesc();
  virtual bool isSaveGameHeaderLoadable(const uint8_t* p_Data, uint32_t p_Size);
  // Captures the game into a fresh description and writes it to the path.
  virtual bool saveGame(const Foundation::String& p_Path);
  // True while a save is captured and written (the game's work in between sees it).
  bool isSavingGame() const { return m_SavingGame; }
  // A platform whose writes finish later keeps the flag set until the write completes.
  void setSavingGame(bool p_Saving) { m_SavingGame = p_Saving; }
  // The platform's save lock: while a save file is being written no other save may start.
  bool saveGameLockReleased() const { return !m_SavingGame && !m_SaveGameLocked; }
  void setSaveGameLocked(bool p_Locked) { m_SaveGameLocked = p_Locked; }
  bool m_SaveGameLocked = false;
  // Whether save games carry time stamps, which lets the menu pick among several saves of a
  // slot; the stand-in keeps one save per name, so it is off.
  bool getSaveGameTimeStampEnabled() const { return m_SaveGameTimeStampEnabled; }
  void setSaveGameTimeStampEnabled(bool p_Enabled) { m_SaveGameTimeStampEnabled = p_Enabled; }
  bool m_SaveGameTimeStampEnabled = false;
  // The number that tells one playthrough from another; a new game draws a fresh one.
  void regeneratePlaythroughID();
  uint32_t getPlaythroughID() const { return m_PlaythroughID; }
  uint32_t m_PlaythroughID = 0u;
  // True while a save game is read and applied (what the apply step triggers sees it).
  bool isLoadingGame() const { return m_LoadingGame; }
  // The engine's switch for loading and saving at all (on unless the platform turns it off);
  // a game's own save permission asks it first.
  bool isLoadSaveEnabled() const { return m_LoadSaveEnabled; }
  void setLoadSaveEnabled(bool p_Enabled) { m_LoadSaveEnabled = p_Enabled; }
  bool m_LoadSaveEnabled = true;
  // The engine's frame-rate display switch (a development aid, off unless switched on).
  bool isFpsDisplayEnabled() const { return m_FpsDisplayEnabled; }
  void setFpsDisplayEnabled(bool p_Enabled) { m_FpsDisplayEnabled = p_Enabled; }
  // Reads the path into a fresh description and, only when the whole file read, applies it;
  // failures go to the default log at level 2.
  virtual bool loadGame(const Foundation::String& p_Path);
  // The ten save slots are the files "autosave0" to "autosave9" in the save directory
  // (Application::getSaveDirectory; a save into a missing directory makes it).
  static constexpr uint32_t kSaveSlotCount = 10u;
  static Foundation::String getSaveSlotPath(uint32_t p_Slot);
  // The description of the save stored in a slot, with its header read and its file image
  // kept (SaveGameDesc::getStoredData); false, with the pointer empty, when the slot holds no
  // file or none with a readable header. The cache reads a slot's file again when its size or
  // modification time or its file changed since, so a save written or deleted shows at the
  // next look-up.
  bool getSaveGameFromCacheViaSlotIndex(uint32_t p_Slot, Ptr<SaveGameDesc>& p_Desc);
  // Fired on the module when the save folder's slots are known after start-up (queued for the
  // first frame) and when a save has been written: the screens that list the slots read them
  // again.
  static const Foundation::Name32 EventSaveGameListChanged;
  // Forgets every cached slot.
  void clearSaveGameCache();
  // The master-server port the game connects to (shown in the menu's version line).
  uint16_t getMasterserverPortToUse() const { return m_MasterserverPort; }
  void setMasterserverPortToUse(uint16_t p_Port) { m_MasterserverPort = p_Port; }
  static constexpr uint16_t kDefaultMasterserverPort = 50100u;
  // The playthrough's epoch: a 16-bit id every master-server request carries and every reply
  // echoes, so that replies to an earlier playthrough are told apart. regeneratePlaythroughID
  // draws a new one with the id; the game also draws one at each new game plus and load.
  uint16_t getEpoch() const { return m_Epoch; }
  void setEpoch(uint16_t p_Epoch) { m_Epoch = p_Epoch; }
  // Draws a new epoch, never the current one.
  uint16_t regenerateEpoch();
  virtual void handleCriticalError(const Foundation::String& p_Message) {}
  virtual void setSoundCueFlag(bool p_Value) { m_SoundCueFlag = p_Value; }
  bool getSoundCueFlag() const { return m_SoundCueFlag; }
  // The engine's two start-up questions, asked before the game's factories are registered; a
  // module answers no to both (the game does), and the start goes on as usual.
  virtual bool queryStartupFlagA() { return false; }
  virtual bool queryStartupFlagB() { return false; }
  // The module sizes the physics library's memory before the engine registers the factories.
  virtual void initPhysXAllocator(PhysicsAllocator& p_Allocator) { (void)p_Allocator; }
  // Whether a level is being loaded now.
  virtual bool isLevelLoadingInProgress() { return false; }
  // How many groups the game objects' updates are spread over (1 by default).
  void setGameObjectUpdateGroupCount(uint32_t p_Count) { m_GameObjectUpdateGroupCount = p_Count; }
  uint32_t getGameObjectUpdateGroupCount() const { return m_GameObjectUpdateGroupCount; }

  void setStartingCutsceneName(const Foundation::Name32& p_Name) { m_StartingCutsceneName = p_Name; }
  const Foundation::Name32& getStartingCutsceneName() const { return m_StartingCutsceneName; }
  void setStartingLevelName(const Foundation::Name32& p_Name) { m_StartingLevelName = p_Name; }
  // The object whose position the hero spawns at.
  void setHeroSpawnPositionObjectName(const Foundation::Name32& p_Name) { m_HeroSpawnPositionObjectName = p_Name; }
  const Foundation::Name32& getHeroSpawnPositionObjectName() const { return m_HeroSpawnPositionObjectName; }
  const Foundation::Name32& getStartingLevelName() const { return m_StartingLevelName; }
  // Seconds of play: each frame with a main level adds its time (runFrame); loading a save sets it.
  double getTimePlayed() const { return m_TimePlayed; }
  void setTimePlayed(double p_Seconds) { m_TimePlayed = p_Seconds; }
  void addTimePlayed(double p_Seconds) { m_TimePlayed += p_Seconds; }
  uint32_t getCurrentSaveSlot() const { return m_CurrentSaveSlot; }
  void setCurrentSaveSlot(uint32_t p_Slot) { m_CurrentSaveSlot = p_Slot; }
  bool isTutorialTextActive() const { return tutorialActive; }
  bool isTutorialTextVisible() const { return m_TutorialTextVisible; }
  void setTutorialTextState(bool p_Active, bool p_Visible)
  {
    tutorialActive = p_Active;
    m_TutorialTextVisible = p_Visible;
  }
  virtual void hideTutorialText() { setTutorialTextState(false, false); }
  // The engine's tutorial-text action hands its record to the game, which shows the text.
  virtual void showTutorialText(const ShowTutorialTextActionData& p_Data) { (void)p_Data; }
  // The engine's tutorial-sequence action hands its record (the tutorial text's layout, the
  // sequence's name first) to the game, which plays the sequence; true when taken.
  virtual bool playTutorialSequence(const ShowTutorialTextActionData& p_Data)
  {
    (void)p_Data;
    return true;
  }
  // A timed action sequence's exo line ride (TimedActionSequenceManager::Action::exoLineRide):
  // the game carries the rider along the line's cable, from its last point back when reverse is
  // set. Nothing happens without a game.
  virtual void startExoLineRide(GameObject* p_Rider, GameObject* p_Line, bool p_Reverse)
  {
    (void)p_Rider;
    (void)p_Line;
    (void)p_Reverse;
  }
  // The shown tutorial text's flags word (engine field) and whether a confirm press may skip it.
  uint32_t m_TutorialTextFlags = 0u;
  bool isTutorialTextSkippable() const { return m_TutorialTextSkippable; }
  void setTutorialTextSkippable(bool p_Skippable) { m_TutorialTextSkippable = p_Skippable; }
  bool m_TutorialTextSkippable = true;
  // Moves the shown tutorial text aside (it stays on screen); the moves are counted.
  void moveTutorialText() { ++m_TutorialTextMoves; }
  uint32_t m_TutorialTextMoves = 0u;
  // The id of the tutorial text shown last (kept after it is hidden); blank before the first.
  Foundation::Name32 getLastTutorialTextId() const { return m_LastTutorialTextId; }
  void setLastTutorialTextId(Foundation::Name32 p_Id) { m_LastTutorialTextId = p_Id; }
  // The game runs without a game mode ("None" at start-up, or after a save game was loaded).
  bool isNoGameMode() const { return m_NoGameMode; }
  // The handler of the game-info texts (made once the shared resources are loaded); null
  // before. Not owned.
  GameInfoTextHandler* getGameInfoTextHandler() const { return m_GameInfoTextHandler; }
  void setGameInfoTextHandler(GameInfoTextHandler* p_Handler) { m_GameInfoTextHandler = p_Handler; }
  // Whether a game was started since the last return to the main menu.
  void setGameHasBeenStartedFlag(bool p_Started) { m_GameHasBeenStartedFlag = p_Started; }
  void setNoGameMode(bool p_NoGameMode) { m_NoGameMode = p_NoGameMode; }
  // Which game-info texts the engine shows: any at all, and those of combat and of quests.
  void setDisplayInGameText(bool p_Display) { m_DisplayInGameText = p_Display; }
  void setDisplayInGameTextCombat(bool p_Display) { m_DisplayInGameTextCombat = p_Display; }
  void setDisplayInGameTextQuest(bool p_Display) { m_DisplayInGameTextQuest = p_Display; }
  bool getDisplayInGameText() const { return m_DisplayInGameText; }
  bool getDisplayInGameTextCombat() const { return m_DisplayInGameTextCombat; }
  bool getDisplayInGameTextQuest() const { return m_DisplayInGameTextQuest; }

private:
  struct SaveCacheEntry
  {
    Ptr<SaveGameDesc> desc;
    int64_t modified = 0;
    uint64_t size = 0u;
    uint64_t file = 0u;
  };
  std::map<uint32_t, SaveCacheEntry> m_SaveCache;
  uint16_t m_MasterserverPort = kDefaultMasterserverPort;
  uint16_t m_Epoch = 0u;
  Foundation::Name32 m_StartingCutsceneName;
  Foundation::Name32 m_StartingLevelName;
  Foundation::Name32 m_HeroSpawnPositionObjectName;
  double m_TimePlayed = 0.0;
  uint32_t m_CurrentSaveSlot = 0u;
  bool tutorialActive = false;
  bool m_TutorialTextVisible = false;
  Foundation::Name32 m_LastTutorialTextId;
  bool m_SoundCueFlag = false;
  uint32_t m_GameObjectUpdateGroupCount = 1u;
  bool m_SavingGame = false;
  bool m_LoadingGame = false;
  bool m_FpsDisplayEnabled = false;
  bool m_NoGameMode = false;
  bool m_GameHasBeenStartedFlag = false;
  GameInfoTextHandler* m_GameInfoTextHandler = nullptr;
  bool m_DisplayInGameText = true;
  bool m_DisplayInGameTextCombat = true;
  bool m_DisplayInGameTextQuest = true;
};

// The application is also the sender of the engine-wide events below; handlers connect on
// it (Object::connect) or for every sender.
class Application : public Object, public Singleton<Application>
{
public:
  // The engine asks the game to show its engagement (press-start) screen.
  static const Foundation::Name32 EventShowEngagementScreen;
  // The UI's fonts are loaded: font substitutions may be registered now.
  static const Foundation::Name32 EventFontsInitialized;
  // The player behind the front end's "press start" was signed in (or could not be). This
  // platform signs in the local player's profile at once: the application engages the player
  // when the game's press-start event (kEventPressStart, fired on any object) arrives and fires
  // EventPlayerEngaged on itself.
  static const Foundation::Name32 EventPlayerEngaged;
  static const Foundation::Name32 EventPlayerEngagementFailed;
  static constexpr uint32_t kEventPressStart = 0x47225931u;

  // The particle system's two time channels in the clock manager.
  static constexpr uint32_t kParticleGameTimeClockName = 0x36A2AA21u;
  static constexpr uint32_t kParticleRealTimeClockName = 0x22E2545Bu;
  static constexpr uint32_t kDefaultWindowWidth = 1280u;
  static constexpr uint32_t kDefaultWindowHeight = 720u;
  // The game's root folder and its binary data folder below the root, both relative to the
  // working directory: data files are read from ms_GameRootPath + ms_DataBinFolderName.
  static inline const char* ms_GameRootPath = "";
  // The player's subtitle option: conversations and talk lines show their texts.
  static inline bool subtitlesEnabled = true;
  // The player's own directory (layouts, user settings); the working directory unless set.
  static const Foundation::String& getUserDirectory() { return ms_UserDirectory; }
  static void setUserDirectory(const Foundation::String& p_Path) { ms_UserDirectory = p_Path; }
  static inline Foundation::String ms_UserDirectory = ".";
  static inline int ms_ExitStatus = 0;
  // The engine's automatic choice of the graphics options from the hardware: the detail level
  // (1 Low to 4 VeryHigh) it recommends for this machine, 0 until it has run. The render
  // system's start-up runs it once over the processor count and the physical memory.
  static uint32_t getAutoSetting() { return ms_AutoSetting; }
  static uint32_t chooseAutoSetting(uint32_t p_Processors, uint64_t p_MemoryBytes);
  static void runAutoSetting();
  static inline uint32_t ms_AutoSetting = 0u;
  // Input fed into each frame where the window's events arrive, before the frame's actions
  // are delivered (frames count from 1); null: none. The program's input replay sets it.
  using InputSource = void (*)(uint32_t p_Frame);
  static inline InputSource ms_InputSource = nullptr;
  static inline const char* ms_DataBinFolderName = "bin/";
  // Resource packages: the path delimiter and the shared and per-platform media roots.
  static inline const char* ms_PathDelim = "/";
  static inline const char* ms_MediaPathShared = "bin/";
  static inline const char* ms_MediaPathNonShared = "media/";
  // 0: plain directories, 1: packed package files.
  uint32_t getResourcePackageType() const { return m_ResourcePackageType; }
  void setResourcePackageType(uint32_t p_Type) { m_ResourcePackageType = p_Type; }
  // Whether the engine's editor runs the game.
  bool getEditorRunning() const { return m_EditorRunning; }
  void setEditorRunning(bool p_Running) { m_EditorRunning = p_Running; }

  Application();
  // Shuts down when that has not happened; releases the icon and cursor images.
  virtual ~Application();

  void setApplicationModule(ApplicationModule* p_Module);
  ApplicationModule* getApplicationModule() const { return m_Module; }

  bool initPreRenderWindow(const Foundation::StringVector& p_Words);
  void setRenderWindowTitle(const Foundation::String& p_Title);
  const Foundation::String& getRenderWindowTitle() const { return m_Title; }
  // Makes the particle system's real-time channel (the clock 0x22E2545B) before the renderer
  // starts; its game-time channel (0x36A2AA21) is the engine's "DefaultNonPlayerClock".
  bool initRenderSystem(uint64_t p_WindowHandle, uint32_t p_Width, uint32_t p_Height);
  // The engine's clocks; the same manager for every application.
  static ClockManager* getClockManager();
  // The worker threads that run the AI's background jobs; one pool for the process, made on
  // first use (TesselCoreThreadPool.h).
  static class ThreadPool* getAIThreadPool();
  // The workers of the skeletal animations' fast path, which also run the key-driven state's
  // hint jobs; one pool for the process, made on first use.
  static class ThreadPool* getFastPathSkeletalAnimThreadPool();
  bool initInputSystem(uint32_t p_Flags);
  bool initPostRenderWindow(bool p_LoadSharedResources);
  // One frame of the loop that run() repeats; tests drive the game with it frame by frame.
  void runFrame(float p_Seconds);
  void run();
  void shutdown();
  static void releaseCustomAllocators();
  // Sizes in bytes of the engine's custom pools for bone sets, interpolators and animation
  // instances; 0 until the game sets them (before any level is loaded).
  static void initCustomBoneSetAllocator(uint32_t p_Bytes);
  static void initCustomInterpolatorAllocator(uint32_t p_Bytes);
  static void initCustomAnimationInstanceAllocator(uint32_t p_Bytes);
  static uint32_t getCustomBoneSetAllocatorSize() { return ms_CustomAllocatorSizes[0]; }
  static uint32_t getCustomInterpolatorAllocatorSize() { return ms_CustomAllocatorSizes[1]; }
  static uint32_t getCustomAnimationInstanceAllocatorSize() { return ms_CustomAllocatorSizes[2]; }
  // A copy of the text kept for the process (names handed to objects that keep a pointer).
  const char* addStringToPool(const Foundation::String& p_Text);
  // The language of the game's texts ("english" unless set).
  const Foundation::String& getGameLanguageText() const { return m_GameLanguage; }
  void setGameLanguageText(const Foundation::String& p_Language) { m_GameLanguage = p_Language; }

  // From any thread or a signal handler: run returns after the current frame.
  void requestQuit();
  // Data the game cannot run without is missing: run returns without a frame and the program
  // ends with p_Status (non-zero), after the caller's one line naming what is missing.
  static void failRun(int p_Status);
  // 0 unless failRun was called.
  static int getExitStatus() { return ms_ExitStatus; }
  // A changed setting that only takes effect after a restart asks for one; the menu tells the
  // player once and takes the request back.
  void requestRestart() { m_RestartRequested = true; }
  bool requiresRestart() const { return m_RestartRequested; }
  void resetRestartRequest() { m_RestartRequested = false; }
  // The frames run to their end.
  uint64_t getFrameCount() const { return m_FrameCount; }
  // The frame being run, counted from 1 as an input script, the screenshots and the shape
  // reports count them; between frames the last one run (0 before the first).
  uint64_t getFrameNumber() const { return m_FrameNumber; }
  uint64_t getFrameLimit() const { return m_FrameLimit; }
  bool isHeadless() const { return m_Headless; }
  const Foundation::StringVector& getCommandLineWords() const { return m_Words; }
  const Foundation::String& getGameMode() const { return m_GameMode; }
  void setGameMode(const Foundation::String& p_Mode) { m_GameMode = p_Mode; }

  Rect2D getWindowSize() const { return m_WindowSize; }
  // The hint that picks the image selector entries (gamepad or keyboard icons); setting it
  // makes the image sets resolve their entries again (counted, for tests).
  Foundation::Name32 getImageSetSelectorHint() const { return m_ImageSetSelectorHint; }
  void setImageSetSelectorHint(Foundation::Name32 p_Hint)
  {
    m_ImageSetSelectorHint = p_Hint;
    ++m_ImageSetSelectorHintSets;
  }
  uint32_t getImageSetSelectorHintSetCount() const { return m_ImageSetSelectorHintSets; }
  void setWindowSize(const Rect2D& p_Size) { m_WindowSize = p_Size; }
  bool isRenderSystemVulkan() const { return true; }
  bool hasWindow() const { return m_Window != nullptr; }
  // Full-screen mode: the window covers the screen (a window opened later opens so).
  bool isFullScreen() const { return m_FullScreen; }
  void setFullScreen(bool p_FullScreen);
  // The window gained or lost the input focus (the window's events, or the input script):
  // the module hears it (ApplicationModule::onApplicationFocusChanged).
  void onFocusChanged(bool p_HasFocus);
  // The window was resized (the platform's size event, or the input script): the window size
  // and the picture the renderer draws take the new size at once, and every active game state
  // hears it (GameState::onWindowSizeChanged) in this frame. A size without area (a minimised
  // window) or the size the window has changes nothing.
  void onWindowResized(uint32_t p_Width, uint32_t p_Height);

  // The application takes the images over.
  void setCursor(IconHandle p_Cursor);
  void setWindowIcon(IconHandle p_Icon);
  IconHandle getCursor() const { return m_Cursor; }
  IconHandle getWindowIcon() const { return m_WindowIcon; }

  SettingsManager* getSettingsManager() const { return m_SettingsManager.get(); }
  GameStateManager* getGameStateManager() const { return m_GameStateManager.get(); }
  // Lives from the application's construction to its destruction.
  ScriptingEnvironment* getScriptingEnvironment() const { return m_ScriptingEnvironment.get(); }
  // The debug geometry drawn each frame; null until a tool asks for it.
  DebugRenderingUtil* getDebugRenderingUtil() const { return m_DebugRenderingUtil.get(); }
  void enableDebugRenderingUtil() { m_DebugRenderingUtil = std::make_unique<DebugRenderingUtil>(); }

  // Renderer values the game's photo mode offers; the stand-in keeps them.
  float getRendererLensFlareIntensity() const { return m_RendererIntensities[0]; }
  void setRendererLensFlareIntensity(float p_Value) { m_RendererIntensities[0] = p_Value; }
  float getRendererBloomIntensity() const { return m_RendererIntensities[1]; }
  void setRendererBloomIntensity(float p_Value) { m_RendererIntensities[1] = p_Value; }
  float getRendererChromaShiftIntensity() const { return m_RendererIntensities[2]; }
  void setRendererChromaShiftIntensity(float p_Value) { m_RendererIntensities[2] = p_Value; }
  float getRendererBrightness() const { return m_RendererIntensities[3]; }
  void setRendererBrightness(float p_Value) { m_RendererIntensities[3] = p_Value; }
  // The renderer's temporal anti-aliasing setting.
  bool getRendererTAAEnabled() const { return m_RendererTAAEnabled; }
  void setRendererTAAEnabled(bool p_Enabled) { m_RendererTAAEnabled = p_Enabled; }

  // The renderer's and the window's options, registered as the engine's own settings after
  // the game's (TesselCoreGraphicsOptions.h); the renderer's live state is read here.
  GraphicsOptions& getGraphicsOptions() const { return *m_GraphicsOptions; }
  bool getRendererSSAOEnabled() const;
  bool getRendererSSSEnabled() const;
  bool getRendererSSREnabled() const;
  float getRendererBackBufferScale() const;
  float getRendererDynamicResolutionFactor() const;
  // Quality levels 0 (Low) to 3 (VeryHigh); modes as indices of their settings' values.
  uint8_t getRendererStreamingQualityLevel() const;
  uint8_t getRendererTextureQualityLevel() const;
  uint8_t getRendererShadowsQualityLevel() const;
  uint8_t getRendererVolumetricsQualityLevel() const;
  uint8_t getRendererAntiAliasingMode() const;
  uint8_t getRendererDynamicResolutionMode() const;
  // 0 Auto, 1 Low to 4 VeryHigh, 5 Custom (GraphicsOptions::eDetailLevel).
  uint8_t getGeneralDetailLevel() const;
  void setGeneralDetailLevel(uint8_t p_Level);
  // Whether the options offer the dynamic resolution mode instead of a fixed factor.
  bool getUseDynamicResolutionMode() const { return m_UseDynamicResolutionMode; }
  void setUseDynamicResolutionMode(bool p_Use) { m_UseDynamicResolutionMode = p_Use; }
  // The screen sizes the renderer offers, in its order; the stand-in offers kOfferedResolutions
  // until told otherwise (setAvailableResolutions, for a platform with other modes).
  static constexpr Math2::ScreenSize kOfferedResolutions[] = {{1280u, 720u}, {1600u, 900u}, {1920u, 1080u}};
  const std::vector<Math2::ScreenSize>& getAvailableResolutions() const { return m_AvailableResolutions; }
  void setAvailableResolutions(const std::vector<Math2::ScreenSize>& p_Sizes) { m_AvailableResolutions = p_Sizes; }
  // The screen's own size: the size of a full-screen window when none is chosen.
  Math2::ScreenSize getNativeScreenSize() const { return m_NativeScreenSize; }
  // The names of the graphics devices the renderer can use, by index.
  const Foundation::StringVector& getAvailablePhysicalDevices() const { return m_PhysicalDevices; }
  uint64_t getRenderWindowHandle() const { return 0u; }

  void setImagesToStreamInPerS(float p_Count) { m_ImagesToStreamPerS = p_Count; }
  float getImagesToStreamInPerS() const { return m_ImagesToStreamPerS; }
  // The share (0 to 1) of the images asked for since the last change of main level that have
  // streamed in. The stand-in's share rises evenly over the configured number of frames
  // (setStreamingRequestFrames; 0, the default, streams everything at once); a change of main
  // level starts it from 0 again (restartStreamingRequests), each frame moves it on.
  static float getStreamingRequestPercentage()
  {
    return ms_StreamingRequestFrames == 0u || ms_StreamedFrames >= ms_StreamingRequestFrames
               ? 1.0f
               : float(ms_StreamedFrames) / float(ms_StreamingRequestFrames);
  }
  static void setStreamingRequestFrames(uint32_t p_Frames) { ms_StreamingRequestFrames = p_Frames; }
  static uint32_t getStreamingRequestFrames() { return ms_StreamingRequestFrames; }
  static void restartStreamingRequests() { ms_StreamedFrames = 0u; }
  static inline uint32_t ms_StreamingRequestFrames = 0u;
  static inline uint32_t ms_StreamedFrames = 0u;

  // The local players' game objects; null for an index without one.
  GameObject* getPlayer(uint32_t p_Index) const;
  // One past the highest index a player was set at.
  uint32_t getPlayerCount() const { return static_cast<uint32_t>(m_Players.size()); }
  void setPlayer(uint32_t p_Index, const Ptr<GameObject>& p_Player);

  // The directory of save games: $VANTREL_SAVE_DIR, else "saves" in the working directory.
  static Foundation::String getSaveDirectory();

  // Whether the front end opens on its main page instead of the intro (platforms that show
  // their own start screen); never on this platform.
  bool getSkipStartScreen() const { return false; }

  // Fired on the application for each controller the platform unplugged, with the controller
  // as IntEventArgs, to every listener (the static Connect), at the start of the next frame's
  // input.
  static inline const Foundation::Name32 EventControllerDisconnected{"EventControllerDisconnected"};

private:
  void takeBackBufferSizeAsWindowSize();
  void announceUnpluggedControllers();
  void readOptions(const Foundation::StringVector& p_Words);
  bool onEventPressStart(EventArgs& p_Args);

  Ptr<Object::Connection> m_PressStartConnection;

  ApplicationModule* m_Module = nullptr;
  std::unique_ptr<SettingsManager> m_SettingsManager;
  std::unique_ptr<GameStateManager> m_GameStateManager;
  std::unique_ptr<ScriptingEnvironment> m_ScriptingEnvironment;
  std::unique_ptr<DebugRenderingUtil> m_DebugRenderingUtil;
  Platform::Window* m_Window = nullptr;
  Foundation::StringVector m_Words;
  Foundation::String m_Title;
  Foundation::String m_GameMode;
  Rect2D m_WindowSize{kDefaultWindowWidth, kDefaultWindowHeight, 0, 0};
  Foundation::Name32 m_ImageSetSelectorHint;
  uint32_t m_ImageSetSelectorHintSets = 0u;
  IconHandle m_Cursor = nullptr;
  IconHandle m_WindowIcon = nullptr;
  std::vector<Ptr<GameObject>> m_Players;
  float m_ImagesToStreamPerS = 0.0f;
  float m_RendererIntensities[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  bool m_RendererTAAEnabled = true;
  bool m_RestartRequested = false;
  std::unique_ptr<GraphicsOptions> m_GraphicsOptions;
  // The ragdoll manager the start stages make (unless one exists already), gone with the
  // application.
  std::unique_ptr<PhysicsRagdollSimulationManager> m_RagdollManager;
  bool m_UseDynamicResolutionMode = false;
  std::vector<Math2::ScreenSize> m_AvailableResolutions{std::begin(kOfferedResolutions), std::end(kOfferedResolutions)};
  Math2::ScreenSize m_NativeScreenSize{1920u, 1080u};
  Foundation::StringVector m_PhysicalDevices{Foundation::String("Tessel software renderer")};
  uint64_t m_FrameCount = 0u;
  uint64_t m_FrameNumber = 0u;
  uint64_t m_FrameLimit = 0u;
  bool m_Headless = false;
  uint32_t m_ResourcePackageType = 0u;
  bool m_EditorRunning = false;
  bool m_FullScreen = false;
  bool m_ShutDown = false;
  Foundation::String m_GameLanguage = "english";
  std::deque<Foundation::String> m_StringPool;
  static inline uint32_t ms_CustomAllocatorSizes[3] = {0u, 0u, 0u};
  // The head recipes of the character looks, made before the game module starts (the module
  // loads their data file) and gone at shutdown.
  std::unique_ptr<MorphConfigurationManager> m_MorphConfigurationManager;
  // The models the game's model components draw, loaded as the components name them.
  std::unique_ptr<ModelManager> m_ModelManager;
};
} // namespace Tessel::Core
