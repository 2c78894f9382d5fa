#include "TesselCoreApplication.h"
#include "TesselCoreGameInfoText.h"
#include "TesselCorePhysicsAllocator.h"
#include "TesselCoreCollisionEventManager.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreStopwatch.h"

#include "TesselCoreLootTypeManager.h"
#include "TesselCorePhysicsRagdollSimulationManager.h"

#include "TesselCoreChaseCamera.h"
#include "TesselCoreConversation.h"
#include "TesselCoreStringTable.h"
#include "TesselUI3DTextPresets.h"
#include "TesselCoreThreadPool.h"
#include "TesselCoreTimer.h"
#include "TesselFoundationTimeWarp.h"
#include "TesselCoreLevel.h"
#include "TesselCoreObjectEventQueue.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCallTranscript.h"
#include "TesselCoreDataWrapper.h"
#include "TesselCoreCombat.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLog.h"
#include "TesselCoreModel.h"
#include "TesselCoreMorphConfiguration.h"
#include "TesselCoreMorphMeshBuilder.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCorePlatformSaveFileSystem.h"
#include "TesselCorePlatformWindow.h"
#include "TesselCoreRenderer.h"
#include "TesselCoreSaveGameDesc.h"
#include "TesselCoreScriptingEnvironment.h"
#include "TesselCoreGraphicsOptions.h"
#include "TesselCoreSettingsManager.h"
#include "TesselCoreSheetGameState.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreTaskManager.h"
#include "TesselCoreWeaponObjects.h"
#include "TesselCoreWin32InputDeviceHelper.h"
#include "TesselFoundationFileSystemWatcher.h"
#include "TesselFoundationGlobals.h"
#include "TesselNetworkingMasterserverConnection.h"
#include "TesselUI3DShape.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace Tessel::Core
{
namespace
{
std::atomic<bool> s_AllocatorsInitialized{false};
volatile std::sig_atomic_t s_QuitRequested = 0;
volatile std::sig_atomic_t s_QuitSignals = 0;
volatile std::sig_atomic_t s_QuitSignal = 0;

// How long the frame that runs when a quit signal comes may take to end before the signal ends
// the process: the player's files are replaced whole or not at all, so nothing is lost.
constexpr unsigned kQuitGraceSeconds = 1u;

void endAsTheQuitSignalWould(int /*p_Alarm*/)
{
  std::signal(s_QuitSignal, SIG_DFL);
  std::raise(s_QuitSignal);
}

// The loop ends after the frame that runs; when that frame has not ended within the grace time
// (a crowded level's frame may take minutes), or a second signal comes, the process ends as the
// signal would.
void onQuitSignal(int p_Signal)
{
  s_QuitRequested = 1;
  s_QuitSignal = p_Signal;
  s_QuitSignals = s_QuitSignals + 1;
  if (s_QuitSignals >= 2)
  {
    std::signal(p_Signal, SIG_DFL);
    std::raise(p_Signal);
    return;
  }
  std::signal(SIGALRM, endAsTheQuitSignalWould);
  alarm(kQuitGraceSeconds);
}

void logApplication(int p_Line, int p_Level, const Foundation::String& p_Text)
{
  LogManager::getDefaultLog()->logMessage("src/core/TesselCoreApplication.cpp", "Tessel::Core::Application", p_Line,
                                          p_Level, p_Text);
}
} // namespace

namespace Memory
{
void initAllocators()
{
  CallTranscript::record("Memory::initAllocators");
  s_AllocatorsInitialized = true;
}

void releaseAllocators()
{
  CallTranscript::record("Memory::releaseAllocators");
  s_AllocatorsInitialized = false;
}

bool areAllocatorsInitialized()
{
  return s_AllocatorsInitialized;
}
} // namespace Memory

ApplicationModule::ApplicationModule(const Foundation::Name32& p_Name) : Object(p_Name)
{
}

void ApplicationModule::queueEvent(Foundation::Name32 p_Event, EventArgs* p_Args, float p_Delay)
{
  m_QueuedEvents.push_back(QueuedEvent{p_Event, std::unique_ptr<EventArgs>(p_Args), p_Delay});
}

uint32_t ApplicationModule::deliverQueuedEvents(float p_Seconds)
{
  // Events queued by the handlers fired here wait for the next frame.
  std::deque<QueuedEvent> due;
  for (auto it = m_QueuedEvents.begin(); it != m_QueuedEvents.end();)
  {
    it->delay -= p_Seconds;
    if (it->delay <= 0.0f)
    {
      due.push_back(std::move(*it));
      it = m_QueuedEvents.erase(it);
    }
    else
    {
      ++it;
    }
  }
  for (QueuedEvent& event : due)
    fireEvent(event.name, event.args.release());
  return static_cast<uint32_t>(due.size());
}

ApplicationModule::~ApplicationModule() = default;

Foundation::Name32 ApplicationModule::getTypeName() const
{
  static const Foundation::Name32 s_TypeName("ApplicationModule");
  return s_TypeName;
}

Ptr<SaveGameDesc> ApplicationModule::createSaveGameDesc()
{
  return Ptr<SaveGameDesc>(new SaveGameDesc());
}

bool ApplicationModule::isSaveGameHeaderLoadable(const uint8_t* p_Data, uint32_t p_Size)
{
  return p_Data != nullptr && p_Size > 0u;
}

namespace
{
// Set while the scope runs.
struct ScopedFlag
{
  explicit ScopedFlag(bool& p_Flag) : flag(p_Flag) { flag = true; }
  ~ScopedFlag() { flag = false; }
  ScopedFlag(const ScopedFlag&) = delete;
  ScopedFlag& operator=(const ScopedFlag&) = delete;
  bool& flag;
};
} // namespace

const Foundation::Name32 ApplicationModule::EventSaveGameListChanged(0x96699aabu);

bool ApplicationModule::saveGame(const Foundation::String& p_Path)
{
  Ptr<SaveGameDesc> desc = createSaveGameDesc();
  if (!desc)
    return false;
  const ScopedFlag saving(m_SavingGame);
  desc->setFileName(p_Path);
  desc->setSaveName(p_Path);
  desc->initFromGameState();
  if (!desc->writeToFile(p_Path))
    return false;
  // The stand-in's write is done here: the list has changed now.
  fireEvent(EventSaveGameListChanged, new EventArgs(this, EventSaveGameListChanged, 0u));
  return true;
}

uint16_t ApplicationModule::regenerateEpoch()
{
  std::random_device source;
  // Every value but the current one, equally likely.
  uint16_t epoch = static_cast<uint16_t>(source() % 0xffffu);
  if (epoch >= m_Epoch)
    epoch = static_cast<uint16_t>(epoch + 1u);
  m_Epoch = epoch;
  return epoch;
}

void ApplicationModule::regeneratePlaythroughID()
{
  std::random_device source;
  uint32_t id = 0u;
  // 0 means "no playthrough yet"; a new one never takes it, nor the one it replaces.
  while (id == 0u || id == m_PlaythroughID)
    id = source();
  m_PlaythroughID = id;
  regenerateEpoch();
  CallTranscript::record("ApplicationModule::regeneratePlaythroughID");
}

bool ApplicationModule::loadGame(const Foundation::String& p_Path)
{
  Ptr<SaveGameDesc> desc = createSaveGameDesc();
  if (!desc)
    return false;
  const ScopedFlag loading(m_LoadingGame);
  if (!desc->readFromFile(p_Path))
  {
    LogManager::getDefaultLog()->logMessage("src/core/TesselCoreApplication.cpp",
                                            "Tessel::Core::ApplicationModule::loadGame", __LINE__, 2,
                                            "The save game '" + p_Path + "' was not loaded: " + desc->getLoadError());
    return false;
  }
  // The loaded game goes on from the save: what the running game's sequences still had to do
  // (a death's own load among them) is over.
  TimedActionSequenceManager::getInstance()->cancelAllSequences();
  // A save made in another level (one loaded from the front end) plays on in that level.
  LevelManager* levels = LevelManager::getInstance();
  const Foundation::Name32 saved = desc->getCurrentLevelName();
  if (saved.valid() && saved != levels->getMainLevelName() && levels->getLevelByName(saved) != nullptr)
    levels->setMainLevelName(saved);
  desc->apply();
  return true;
}

Foundation::String ApplicationModule::getSaveSlotPath(uint32_t p_Slot)
{
  return Application::getSaveDirectory() + "/autosave" + Foundation::StringUtil::toString(p_Slot);
}

bool ApplicationModule::getSaveGameFromCacheViaSlotIndex(uint32_t p_Slot, Ptr<SaveGameDesc>& p_Desc)
{
  p_Desc = Ptr<SaveGameDesc>();
  if (p_Slot >= kSaveSlotCount)
    return false;
  const Foundation::String path = getSaveSlotPath(p_Slot);
  struct stat status{};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
  {
    m_SaveCache.erase(p_Slot);
    return false;
  }
  const int64_t modified = static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
  const uint64_t size = static_cast<uint64_t>(status.st_size);
  const uint64_t file = static_cast<uint64_t>(status.st_ino);
  const auto cached = m_SaveCache.find(p_Slot);
  if (cached != m_SaveCache.end() && cached->second.modified == modified && cached->second.size == size &&
      cached->second.file == file)
  {
    p_Desc = cached->second.desc;
    return p_Desc.isValid();
  }
  SaveCacheEntry entry;
  entry.modified = modified;
  entry.size = size;
  entry.file = file;
  Ptr<SaveGameDesc> desc = createSaveGameDesc();
  ByteBuffer image;
  DefaultResourceLoader loader;
  // One byte more than the largest save: a longer file is no save either.
  const size_t limit = static_cast<size_t>(SaveGameDesc::kZipPrefixSize) + 4096u + SaveGameDesc::kMaxBodySize + 1u;
  if (desc)
  {
    const bool read = loader.readFile(path, image, limit);
    const size_t prefix = desc->getPrefixSize();
    const bool ownFile = read && image.size() >= prefix + desc->getHeaderSize() &&
                         (static_cast<uint32_t>(image[0]) | static_cast<uint32_t>(image[1]) << 8 |
                          static_cast<uint32_t>(image[2]) << 16 | static_cast<uint32_t>(image[3]) << 24) ==
                             desc->getFileHeaderID();
    const bool headerRead = ownFile && desc->readHeader(image.data() + prefix, desc->getHeaderSize());
    // The list makes the whole check the load makes, so that what it shows as a save loads; a
    // version the game does not load is listed by its header, for the menu's own refusal.
    bool whole = headerRead && !desc->isVersionSupported();
    if (headerRead && !whole)
    {
      Ptr<SaveGameDesc> check = createSaveGameDesc();
      DataWrapper<uint8_t> data;
      data.data = image.data();
      data.size = static_cast<uint32_t>(image.size());
      data.releaseDataOnDestruction = false;
      whole = check && check->initFromData(data);
      if (!whole && check)
        LogManager::getDefaultLog()->logMessage("src/core/TesselCoreApplication.cpp",
                                                "Tessel::Core::ApplicationModule::getSaveGameFromCacheViaSlotIndex", __LINE__,
                                                2, "The save game '" + path + "' is listed as corrupted: " + check->getLoadError());
    }
    else if (!headerRead)
      LogManager::getDefaultLog()->logMessage("src/core/TesselCoreApplication.cpp",
                                              "Tessel::Core::ApplicationModule::getSaveGameFromCacheViaSlotIndex", __LINE__, 2,
                                              "The save game '" + path + "' is listed as corrupted: it has no header of this game");
    // A slot that fails is a corrupted slot, not an empty one: the menu shows it as such and
    // never loads it.
    if (!whole)
    {
      desc->markCorrupted();
      image.clear();
    }
    desc->setFileName(path);
    desc->setSaveName(path);
    desc->setStoredData(std::move(image));
    entry.desc = desc;
  }
  // What the file held is remembered until it changes.
  m_SaveCache[p_Slot] = entry;
  p_Desc = entry.desc;
  return p_Desc.isValid();
}

void ApplicationModule::clearSaveGameCache()
{
  m_SaveCache.clear();
}

const Foundation::Name32 Application::EventShowEngagementScreen("EventShowEngagementScreen");
const Foundation::Name32 Application::EventFontsInitialized("EventFontsInitialized");
const Foundation::Name32 Application::EventPlayerEngaged("EventPlayerEngaged");
const Foundation::Name32 Application::EventPlayerEngagementFailed("EventPlayerEngagementFailed");

Application::Application()
    : Object(Foundation::Name32("Application")), m_ScriptingEnvironment(std::make_unique<ScriptingEnvironment>()),
      m_GraphicsOptions(std::make_unique<GraphicsOptions>(*this))
{
  CallTranscript::record("Application::Application");
  m_PressStartConnection = Object::Connect(Foundation::Name32(kEventPressStart), EventHandler::bind<&Application::onEventPressStart>(this),
                                           0u, false, false, nullptr);
}

bool Application::onEventPressStart(EventArgs& p_Args)
{
  // No platform sign-in here: whoever pressed start is the engaged player.
  fireEvent(EventPlayerEngaged, new EventArgs(this, Foundation::Name32::Blank, 0u));
  return false;
}

Application::~Application()
{
  if (m_PressStartConnection)
    m_PressStartConnection->disconnect();
  if (!m_ShutDown)
    shutdown();
  delete m_Cursor;
  delete m_WindowIcon;
  CallTranscript::record("Application::~Application");
}

void Application::setApplicationModule(ApplicationModule* p_Module)
{
  CallTranscript::record("Application::setApplicationModule");
  m_Module = p_Module;
}

void Application::readOptions(const Foundation::StringVector& p_Words)
{
  for (size_t i = 0u; i < p_Words.size(); ++i)
  {
    if (p_Words[i] == "--headless")
    {
      m_Headless = true;
    }
    else if (p_Words[i] == "--frames")
    {
      unsigned int frames = 0u;
      bool read = i + 1u < p_Words.size() && Foundation::StringUtil::isNumber(p_Words[i + 1u]);
      if (read)
      {
        Foundation::StringStream stream(p_Words[i + 1u]);
        read = static_cast<bool>(Foundation::operator&(static_cast<std::istream&>(stream), frames)) && frames > 0u;
      }
      if (read)
      {
        m_FrameLimit = frames;
        ++i;
      }
      else
      {
        logApplication(__LINE__, 2, "--frames needs a frame count above 0; running without a limit");
      }
    }
    else if (p_Words[i] == "--gamemode" && i + 1u < p_Words.size())
    {
      m_GameMode = p_Words[++i];
    }
    else if (p_Words[i] == "--masterserver")
    {
      Foundation::String host;
      uint16_t port = 0u;
      if (i + 1u < p_Words.size() && Networking::MasterserverConnection::parseServerAddress(p_Words[i + 1u], host, port))
      {
        Networking::MasterserverConnection::setServerAddress(host, port);
        if (m_Module != nullptr)
          m_Module->setMasterserverPortToUse(port);
        ++i;
      }
      else
      {
        logApplication(__LINE__, 2, "--masterserver needs HOST:PORT; the game stays offline");
      }
    }
  }
}

bool Application::initPreRenderWindow(const Foundation::StringVector& p_Words)
{
  CallTranscript::record("Application::initPreRenderWindow");
  m_Words = p_Words;
  readOptions(p_Words);
  if (!m_SettingsManager)
    m_SettingsManager = std::make_unique<SettingsManager>();
  if (!m_GameStateManager)
    m_GameStateManager = std::make_unique<GameStateManager>();
  // The finishing moves keep their body-part loot flag in it.
  if (!m_RagdollManager && !PhysicsRagdollSimulationManager::hasInstance())
    m_RagdollManager = std::make_unique<PhysicsRagdollSimulationManager>();
  if (!m_MorphConfigurationManager)
    m_MorphConfigurationManager = std::make_unique<MorphConfigurationManager>();
  if (!m_ModelManager && !ModelManager::hasInstance())
    m_ModelManager = std::make_unique<ModelManager>();
  // The engine's own states, ready for the game to initialise with its sheets.
  createEngineSheetGameStates(*m_GameStateManager);
  if (m_Module != nullptr)
  {
    m_Module->queryStartupFlagA();
    m_Module->queryStartupFlagB();
    m_Module->initPhysXAllocator(PhysicsAllocator::getInstance());
    m_Module->registerFactories();
    m_Module->initPreRenderWindow();
    m_Module->registerScriptTypes();
  }
  // The engine's own settings come after the game's.
  if (m_SettingsManager->getSettingByAlias(Foundation::Name32("general_detail_level")) == nullptr)
    m_GraphicsOptions->registerSettings();
  Networking::MasterserverConnection::registerSettings();
  // A refused file was named when it was refused.
  if (!m_SettingsManager->loadFile(SettingsManager::kSettingsFile, false) &&
      !m_SettingsManager->wasRefused(SettingsManager::kSettingsFile))
    logApplication(__LINE__, 2, "No settings file 'settings.ini': the settings keep their initial values");
  m_SettingsManager->loadFile(SettingsManager::getUserFilePath(SettingsManager::kUserSettingsFile), true);
  // The menu listens from its activation on: the notice waits for the first frame.
  if (m_SettingsManager->wasUserFileUnusable() && m_Module != nullptr)
    m_Module->queueEvent(SettingsManager::EventUserSettingsUnusable, nullptr, 0.0f);
  if (m_Module != nullptr)
  {
    CallTranscript::record("Application::setupResourcePackages");
    m_Module->setupResourcePackages();
  }
  return true;
}

void Application::setRenderWindowTitle(const Foundation::String& p_Title)
{
  CallTranscript::record("Application::setRenderWindowTitle " + p_Title);
  m_Title = p_Title;
  if (m_Window != nullptr)
    m_Window->setTitle(p_Title);
}

bool Application::getRendererSSAOEnabled() const { return m_GraphicsOptions->getSSAOEnabled(); }
bool Application::getRendererSSSEnabled() const { return m_GraphicsOptions->getSSSEnabled(); }
bool Application::getRendererSSREnabled() const { return m_GraphicsOptions->getSSREnabled(); }
float Application::getRendererBackBufferScale() const { return m_GraphicsOptions->getBackBufferScale(); }
float Application::getRendererDynamicResolutionFactor() const { return m_GraphicsOptions->getDynamicResolutionFactor(); }
namespace
{
// The running renderer's level where it gives one; without a renderer the options' own.
uint8_t runningQualityLevel(QualityCategory p_Category, uint8_t p_OptionsLevel)
{
  Renderer::getQualityLevel(p_Category, p_OptionsLevel);
  return p_OptionsLevel;
}
} // namespace
uint8_t Application::getRendererStreamingQualityLevel() const
{
  return runningQualityLevel(QualityStreaming, m_GraphicsOptions->getStreamingQualityLevel());
}
uint8_t Application::getRendererTextureQualityLevel() const
{
  return runningQualityLevel(QualityTexture, m_GraphicsOptions->getTextureQualityLevel());
}
uint8_t Application::getRendererShadowsQualityLevel() const
{
  return runningQualityLevel(QualityShadows, m_GraphicsOptions->getShadowsQualityLevel());
}
uint8_t Application::getRendererVolumetricsQualityLevel() const
{
  return runningQualityLevel(QualityVolumetrics, m_GraphicsOptions->getVolumetricsQualityLevel());
}
uint8_t Application::getRendererAntiAliasingMode() const
{
  uint8_t antiAliasing = m_GraphicsOptions->getAntiAliasingMode();
  uint8_t dynamicResolution = 0u;
  Renderer::getScalingModes(antiAliasing, dynamicResolution);
  return antiAliasing;
}
uint8_t Application::getRendererDynamicResolutionMode() const
{
  uint8_t antiAliasing = 0u;
  uint8_t dynamicResolution = m_GraphicsOptions->getDynamicResolutionMode();
  Renderer::getScalingModes(antiAliasing, dynamicResolution);
  return dynamicResolution;
}
uint8_t Application::getGeneralDetailLevel() const { return m_GraphicsOptions->getGeneralDetailLevel(); }
void Application::setGeneralDetailLevel(uint8_t p_Level) { m_GraphicsOptions->setGeneralDetailLevel(p_Level); }

void Application::setFullScreen(bool p_FullScreen)
{
  m_FullScreen = p_FullScreen;
  if (m_Window != nullptr)
    m_Window->setFullScreen(p_FullScreen);
}

void Application::announceUnpluggedControllers()
{
  const uint32_t unplugged = Win32InputDeviceHelper::takeUnpluggedControllers();
  for (uint32_t controller = 0u; controller < Win32InputDeviceHelper::kControllerCount; ++controller)
  {
    if ((unplugged & (1u << controller)) != 0u)
      fireEvent(EventControllerDisconnected, new IntEventArgs(this, static_cast<int32_t>(controller)));
  }
}

void Application::onFocusChanged(bool p_HasFocus)
{
  CallTranscript::record(p_HasFocus ? "Application::onFocusChanged gained" : "Application::onFocusChanged lost");
  if (m_Module != nullptr)
    m_Module->onApplicationFocusChanged(p_HasFocus);
}

void Application::onWindowResized(uint32_t p_Width, uint32_t p_Height)
{
  if (p_Width == 0u || p_Height == 0u || (p_Width == m_WindowSize.width && p_Height == m_WindowSize.height))
    return;
  m_WindowSize.width = p_Width;
  m_WindowSize.height = p_Height;
  // Before the states lay themselves out: what they size from the window is what is drawn.
  const RendererBackend* backend = Renderer::getBackend();
  if (Renderer::isRunning() && backend != nullptr && backend->resizeBackBuffer != nullptr)
    backend->resizeBackBuffer(p_Width, p_Height);
  if (!m_GameStateManager)
    return;
  // A state's handling may push or pop states: walk a copy.
  const std::vector<GameState*> stack = m_GameStateManager->getStack();
  for (GameState* state : stack)
  {
    if (state != nullptr && state->isActive())
      state->onWindowSizeChanged(m_WindowSize);
  }
}

ThreadPool* Application::getAIThreadPool()
{
  // Two workers: enough to run AI jobs beside the game thread on a shared machine.
  static ThreadPool s_Pool(2u);
  return &s_Pool;
}

ThreadPool* Application::getFastPathSkeletalAnimThreadPool()
{
  static ThreadPool s_Pool(2u);
  return &s_Pool;
}

ClockManager* Application::getClockManager()
{
  return ClockManager::getInstance();
}

uint32_t Application::chooseAutoSetting(uint32_t p_Processors, uint64_t p_MemoryBytes)
{
  constexpr uint64_t kGiB = 1024ull * 1024ull * 1024ull;
  if (p_Processors >= 8u && p_MemoryBytes >= 16u * kGiB)
    return 4u;
  if (p_Processors >= 4u && p_MemoryBytes >= 8u * kGiB)
    return 3u;
  if (p_Processors >= 2u && p_MemoryBytes >= 4u * kGiB)
    return 2u;
  return 1u;
}

void Application::runAutoSetting()
{
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGE_SIZE);
  const uint64_t memory = pages > 0 && pageSize > 0 ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) : 0u;
  ms_AutoSetting = chooseAutoSetting(std::thread::hardware_concurrency(), memory);
}

// Without a window the picture the renderer draws is the window: the layouts worked out from
// the window size (the HUD's, a menu's native resolution) fit what is drawn.
void Application::takeBackBufferSizeAsWindowSize()
{
  const RendererBackend* backend = Renderer::getBackend();
  if (!Renderer::isRunning() || backend == nullptr || backend->getBackBufferSize == nullptr)
    return;
  uint32_t width = 0u;
  uint32_t height = 0u;
  backend->getBackBufferSize(width, height);
  if (width != 0u && height != 0u)
  {
    m_WindowSize.width = width;
    m_WindowSize.height = height;
  }
}

bool Application::initRenderSystem(uint64_t, uint32_t, uint32_t)
{
  CallTranscript::record("Application::initRenderSystem");
  runAutoSetting();
  // The particle system reads its two time channels every frame: they exist before it starts.
  // The game-time channel is the engine's own non-player clock; the real-time one is made here.
  getClockManager()->createClock(Foundation::Name32(kParticleRealTimeClockName));
  if (m_Headless)
  {
    Renderer::init(true);
    takeBackBufferSizeAsWindowSize();
    return true;
  }
  m_Window = Platform::Window::open(m_Title, m_WindowSize.width, m_WindowSize.height);
  if (m_Window != nullptr && m_FullScreen)
    m_Window->setFullScreen(true);
  if (m_Window == nullptr)
  {
    logApplication(__LINE__, 2, "No window could be opened; running headless");
    m_Headless = true;
    Renderer::init(true);
    takeBackBufferSizeAsWindowSize();
    return false;
  }
  Renderer::init(false);
  return true;
}

bool Application::initInputSystem(uint32_t)
{
  CallTranscript::record("Application::initInputSystem");
  if (Globals::inputSystem == nullptr)
  {
    Globals::inputSystem = new Next::InputSystem();
    Globals::inputSystem->setMouseLookEnabled(true);
  }
  return true;
}

bool Application::initPostRenderWindow(bool)
{
  CallTranscript::record("Application::initPostRenderWindow");
  // The text tables of the game's language, before the module's screens ask for them; a
  // language without tables keeps the ids' own texts.
  StringMultiTable::obtain().loadStringTablesForLanguage(m_GameLanguage);
  // The UI's text styles, before the screens build their texts.
  UI3D::TextPresets::loadDefault();
  if (m_Module != nullptr)
  {
    m_Module->initPostRenderWindow();
    m_Module->initPostSharedResources();
    // The save folder is listed by now: the menu, on the stack from here, hears it next frame.
    m_Module->queueEvent(ApplicationModule::EventSaveGameListChanged,
                         new EventArgs(m_Module, ApplicationModule::EventSaveGameListChanged, 0u), 0.0f);
  }
  // The game has registered its reply handling by now: the first replies find it. A player who
  // turned the online features off stays offline until the menu connects.
  if (Networking::MasterserverConnection::hasServerAddress() && Networking::MasterserverConnection::getOnlineFeaturesEnabled())
    Networking::MasterserverConnection::connect(true);
  return true;
}

void Application::setCursor(IconHandle p_Cursor)
{
  CallTranscript::record(p_Cursor != nullptr ? "Application::setCursor" : "Application::setCursor null");
  if (m_Cursor != p_Cursor)
    delete m_Cursor;
  m_Cursor = p_Cursor;
  if (m_Window != nullptr)
    m_Window->setCursor(p_Cursor);
}

void Application::setWindowIcon(IconHandle p_Icon)
{
  CallTranscript::record(p_Icon != nullptr ? "Application::setWindowIcon" : "Application::setWindowIcon null");
  if (m_WindowIcon != p_Icon)
    delete m_WindowIcon;
  m_WindowIcon = p_Icon;
  if (m_Window != nullptr)
    m_Window->setIcon(p_Icon);
}

namespace
{
void collectNodes(const GameObject& p_Object, std::unordered_set<const NodeComponent*>& p_Nodes)
{
  if (const auto* node = p_Object.findComponent<NodeComponent>())
    p_Nodes.insert(node);
  for (uint32_t i = 0u; i < p_Object.getChildCount(); ++i)
    collectNodes(*p_Object.getChildByIndex(i), p_Nodes);
}

// What hangs on a bone (a weapon in a hand, a docked drone) goes where its bone now is. Only bones
// of objects in the level are followed: the node of an object that left may be gone. A level
// where nothing hangs on a bone costs one look at each object.
void followBones(Level& p_Level)
{
  static std::vector<NodeComponent*> s_Hanging;
  static std::unordered_set<const NodeComponent*> s_Nodes;
  s_Hanging.clear();
  for (const Ptr<GameObject>& object : p_Level.getObjects())
  {
    auto* node = object->findComponent<NodeComponent>();
    if (node != nullptr && node->getAttachBoneNode() != nullptr)
      s_Hanging.push_back(node);
  }
  if (s_Hanging.empty())
    return;
  s_Nodes.clear();
  for (const Ptr<GameObject>& object : p_Level.getObjects())
    collectNodes(*object, s_Nodes);
  for (NodeComponent* node : s_Hanging)
  {
    if (s_Nodes.count(node->getAttachBoneNode()) != 0u)
      node->followBone();
  }
}
} // namespace

void Application::runFrame(float p_Seconds)
{
  if (m_Window != nullptr && !m_Window->pumpEvents())
    requestQuit();
  // The game may draw debug windows of its own during its update.
  Renderer::beginFrame();
  m_FrameNumber = m_FrameCount + 1u;
  if (ms_InputSource != nullptr)
    ms_InputSource(static_cast<uint32_t>(m_FrameNumber));
  // Changed data files reach their callbacks here, on the game thread.
  Foundation::FileSystemWatcher::update();
  // User-file loads and deletes requested since the last frame complete here.
  PlatformSaveFileSystem::deliverCompletions();
  TaskManager::recordFrameTime(p_Seconds);
  if (ms_StreamedFrames < ms_StreamingRequestFrames)
    ++ms_StreamedFrames;
  ClockManager::getInstance()->advanceClocks(p_Seconds);
  // The characters' capsules stand where the last frame left their objects.
  if (Level* level = LevelManager::getInstance()->getMainLevel())
  {
    // The play time runs while there is a level to play in.
    if (m_Module != nullptr)
      m_Module->addTimePlayed(p_Seconds);
    level->syncPhysicsCharacters();
    level->cacheCameraDistances();
    level->trackPlayerInteractions();
  }
  // Master-server replies reach the game before its own tick and update.
  Networking::MasterserverConnection::tick(p_Seconds);
  if (m_Module != nullptr)
  {
    m_Module->tick(p_Seconds);
    m_Module->update(p_Seconds);
    m_Module->deliverQueuedEvents(p_Seconds);
    // The engine's game-info texts stand on their sheet for their time.
    if (auto* infoTexts = dynamic_cast<DefaultGameInfoTextHandler*>(m_Module->getGameInfoTextHandler()))
      infoTexts->update(p_Seconds);
  }
  ObjectEventQueue::deliver(p_Seconds);
  // Conversations speak on after the game's update, before the animations they start move.
  ConversationManager::getInstance()->update(p_Seconds);
  // Loot types destroyed during the frame go now that nothing of the frame reads them.
  LootTypeManager::getInstance()->releaseDeferred();
  // Property animations and timed sequences move after the game's own update, each on its clock.
  InterpolatorManager::getInstance()->update(p_Seconds);
  TimedActionSequenceManager::getInstance()->update(p_Seconds);
  // Impact effects whose time is up leave the level.
  CollisionEventManager::getInstance()->update(p_Seconds);
  // Sound events whose length has played end.
  SoundSystem::update(p_Seconds);
  StopWatchManager::getInstance()->update(p_Seconds);
  // The skeletons of the main level play their animations on, those of the parts a character
  // carries as its children (a boss's limbs) after their carrier's, whose pose they may follow.
  if (Level* level = LevelManager::getInstance()->getMainLevel())
  {
    const auto animate = [p_Seconds](GameObject& p_Object, uint32_t p_Depth, const auto& p_Self) -> void {
      if (auto* skeleton = p_Object.findComponent<SkeletalAnimationComponent>())
        skeleton->update(p_Seconds);
      if (p_Depth >= 8u)
        return;
      for (uint32_t index = 0u; index < p_Object.getChildCount(); ++index)
      {
        if (GameObject* child = p_Object.getChildByIndex(index))
          p_Self(*child, p_Depth + 1u, p_Self);
      }
    };
    for (const Ptr<GameObject>& object : level->getObjects())
      animate(*object, 0u, animate);
    // The level's camera shakes run on with the frame.
    level->getCameraShakeEffectManager().update(p_Seconds);
  }
  announceUnpluggedControllers();
  if (m_GameStateManager && Globals::inputSystem != nullptr)
  {
    Globals::inputSystem->advanceHeldActions(p_Seconds);
    // The prompts follow the device before the keys it pressed are handled.
    Globals::inputSystem->deliverInputDeviceChange(m_GameStateManager->getStack());
    Globals::inputSystem->deliverQueuedKeyEvents(m_GameStateManager->getTopGameState());
    InputSystem::updateHeldKeys(m_GameStateManager->getTopGameState(), p_Seconds);
    Globals::inputSystem->deliverQueuedActions(m_GameStateManager->getTopGameState());
    Globals::inputSystem->deliverPolledEvents(m_GameStateManager->getTopGameState());
  }
  if (m_GameStateManager)
  {
    // States asked to leave go once they are ready, before the jobs of those that stay.
    m_GameStateManager->update(p_Seconds);
    // A job may push or pop states: walk a copy.
    std::vector<GameState*> stack = m_GameStateManager->getStack();
    for (GameState* state : stack)
    {
      if (state->isActive())
        state->runUpdateJob(state->getClockSeconds(p_Seconds));
    }
  }
  // The main level's AI actors decide; then its actors run their skills on, hear the game
  // messages posted this frame, move by the directions the states and behaviours gave them,
  // and hold the weapons their hands name.
  if (Level* level = LevelManager::getInstance()->getMainLevel())
  {
    level->update(p_Seconds);
    level->updateAI(p_Seconds);
    level->updateActors(p_Seconds);
    WeaponObjects::update(*level);
    followBones(*level);
  }
  // The cameras follow where the actors now stand.
  ChaseCamera::update(p_Seconds);
  // Nothing moves the characters after this in the frame: their moves become their velocities.
  if (Level* level = LevelManager::getInstance()->getMainLevel())
    level->endCharacterFrames(p_Seconds);
  Renderer::renderFrame(p_Seconds);
  if (m_Module != nullptr)
    m_Module->frameEnded();
  ++m_FrameCount;
}

void Application::run()
{
  CallTranscript::record("Application::run");
  if (ms_ExitStatus != 0)
    return;
  s_QuitRequested = 0;
  s_QuitSignals = 0;
  auto previousInterrupt = std::signal(SIGINT, onQuitSignal);
  auto previousTerminate = std::signal(SIGTERM, onQuitSignal);
  constexpr float kFixedStep = 1.0f / 60.0f;
  auto last = std::chrono::steady_clock::now();
  while (s_QuitRequested == 0 && (m_FrameLimit == 0u || m_FrameCount < m_FrameLimit))
  {
    float seconds = kFixedStep;
    if (m_Window != nullptr)
    {
      auto now = std::chrono::steady_clock::now();
      seconds = std::min(std::chrono::duration<float>(now - last).count(), 0.25f);
      last = now;
    }
    runFrame(seconds * Foundation::TimeWarp::getTimeWarpModifier());
  }
  // The frame ended in time: the shutdown in order follows.
  alarm(0u);
  std::signal(SIGINT, previousInterrupt);
  std::signal(SIGTERM, previousTerminate);
  CallTranscript::record("Application::run returned after " + Foundation::StringUtil::toString(m_FrameCount) +
                         " frames");
}

void Application::requestQuit()
{
  s_QuitRequested = 1;
}

void Application::failRun(int p_Status)
{
  ms_ExitStatus = p_Status != 0 ? p_Status : 1;
}

void Application::shutdown()
{
  if (m_ShutDown)
    return;
  m_ShutDown = true;
  CallTranscript::record("Application::shutdown");
  Networking::MasterserverConnection::disconnect();
  // User-file requests still open complete before anything goes: their callbacks own what they
  // were asked with, and a start that ran no frame would otherwise leave them behind.
  PlatformSaveFileSystem::deliverCompletions();
  if (m_GameStateManager)
  {
    m_GameStateManager->notifyApplicationShutdown();
    m_GameStateManager->popAllGameStates();
  }
  // The player's settings are on disk before anything is torn down that can fail or end the
  // process (the module's objects, the renderer); a change the teardown makes is saved after it.
  const auto saveChangedSettings = [this]() {
    if (m_SettingsManager && m_SettingsManager->isDirty())
      m_SettingsManager->saveUserFile(SettingsManager::getUserFilePath(SettingsManager::kUserSettingsFile));
  };
  saveChangedSettings();
  if (m_Module != nullptr)
    m_Module->deinitModule();
  saveChangedSettings();
  Renderer::shutdown();
  m_GameStateManager.reset();
  WeaponObjects::clear();
  delete m_Module;
  m_Module = nullptr;
  m_Players.clear();
  TimedActionSequenceManager::getInstance()->endAllInstances();
  m_SettingsManager.reset();
  m_MorphConfigurationManager.reset();
  m_ModelManager.reset();
  MorphMeshBuilder::clearPreloads();
  delete Globals::inputSystem;
  Globals::inputSystem = nullptr;
  delete m_Window;
  m_Window = nullptr;
}

void Application::releaseCustomAllocators()
{
  CallTranscript::record("Application::releaseCustomAllocators");
}

void Application::initCustomBoneSetAllocator(uint32_t p_Bytes)
{
  CallTranscript::record("Application::initCustomBoneSetAllocator " + Foundation::StringUtil::toString(p_Bytes));
  ms_CustomAllocatorSizes[0] = p_Bytes;
}

void Application::initCustomInterpolatorAllocator(uint32_t p_Bytes)
{
  CallTranscript::record("Application::initCustomInterpolatorAllocator " + Foundation::StringUtil::toString(p_Bytes));
  ms_CustomAllocatorSizes[1] = p_Bytes;
}

void Application::initCustomAnimationInstanceAllocator(uint32_t p_Bytes)
{
  CallTranscript::record("Application::initCustomAnimationInstanceAllocator " +
                         Foundation::StringUtil::toString(p_Bytes));
  ms_CustomAllocatorSizes[2] = p_Bytes;
}

const char* Application::addStringToPool(const Foundation::String& p_Text)
{
  m_StringPool.push_back(p_Text);
  return m_StringPool.back().c_str();
}

GameObject* Application::getPlayer(uint32_t p_Index) const
{
  return p_Index < m_Players.size() ? m_Players[p_Index].get() : nullptr;
}

void Application::setPlayer(uint32_t p_Index, const Ptr<GameObject>& p_Player)
{
  if (m_Players.size() <= p_Index)
    m_Players.resize(p_Index + 1u);
  m_Players[p_Index] = p_Player;
}

Foundation::String Application::getSaveDirectory()
{
  const char* configured = std::getenv("VANTREL_SAVE_DIR");
  return configured != nullptr && configured[0] != '\0' ? Foundation::String(configured) : Foundation::String("saves");
}
} // namespace Tessel::Core

namespace Tessel::Core
{
PhysicsAllocator& PhysicsAllocator::getInstance()
{
  static PhysicsAllocator s_Allocator;
  return s_Allocator;
}
} // namespace Tessel::Core
