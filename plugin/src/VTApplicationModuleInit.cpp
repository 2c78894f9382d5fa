// The post-render-window initialisation: engine defaults, the shared data managers, the
// permanent scene objects, the level objects, the engine events and the start level.

#include "VTApplicationModule.h"
#include "VTApplicationModuleLog.h"
#include "VTGameVariableNames.h"
#include "VTLevelNames.h"
#include "VTMasterserverConnection.h"
#include "VTTutorialHints.h"

#include "TesselCoreAIBehaviorLibrary.h"
#include "TesselCoreApplication.h"
#include "TesselCoreConversation.h"
#include "TesselCoreCursor.h"
#include "TesselCoreDataManagers.h"
#include "TesselCoreEntity.h"
#include "TesselCoreFlowData.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreLootTypeData.h"
#include "TesselCoreMorphConfiguration.h"
#include "TesselCorePlatformContext.h"
#include "TesselCoreQuest.h"
#include "TesselCoreResourcePackage.h"
#include "TesselCoreSkillLibrary.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreSpecialGameplayObjectsManager.h"
#include "TesselCoreTimedActionSequenceData.h"
#include "TesselCoreTimer.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "TesselUINotification.h"
#include "TesselUIFontSelector.h"
#include "TesselUIImageSetManager.h"
#include "TesselUIImageSet.h"
#include "TesselCoreCombat.h"
#include "VTLevelLoadingGameState.h"
#include "TesselFoundationGlobals.h"
#include "TesselFoundationObjectManager.h"
#include "VTCombatHelper.h"

namespace Vantrel
{
using namespace Tessel::Core;

bool g_DemoMode = false;

namespace
{
constexpr const char* kPostRenderWindow = "Vantrel::VantrelAppModule::initPostRenderWindow";
constexpr Name32 kActionSequenceClock(0x5F6546F1u);
constexpr Name32 kPanelImageSet(0x2326DA33u);
constexpr Name32 kLevelPackageType(0x5EFB2A6Eu);
constexpr uint32_t kLevelResourceTypeFlags = 0x627Du;

void logStep(int p_Line, const char* p_Text)
{
  LogManager::getDefaultLog()->logMessage(kModuleSource, kPostRenderWindow, p_Line, 8, p_Text);
}

// The default font of the game language; exact, case-sensitive names.
Name32 defaultFontFor(const String& p_Language)
{
  static const struct
  {
    const char* language;
    const char* font;
  } kFonts[] = {{"chinese", "Arial_Unicode_CHN_SDF"},
                {"traditionalchinese", "Arial_Unicode_TCHN_SDF"},
                {"japanese", "Arial_Unicode_JP_SDF"},
                {"korean", "Arial_Unicode_KOR_SDF"}};
  for (const auto& entry : kFonts)
  {
    if (p_Language == entry.language)
      return Name32(entry.font);
  }
  return Name32("Exo_2_SDF");
}

void registerImageSelectors()
{
  Tessel::GUI::ImageSetManager* gui = Tessel::GUI::ImageSetManager::getInstance();
  const Name32 buttons("gui_buttons");
  const Name32 keyboard("gui_keyboard");
  const Name32 buttonsSdf("gui_buttons_sdf");
  gui->addImageSelectorEntry(buttons, Name32(0xFA2A4019u), Name32("x360"));
  gui->addImageSelectorEntry(buttons, Name32(0x6471D0CCu), Name32("steam"));
  gui->addImageSelectorEntry(buttons, Name32(0xC689C98Cu), Name32("ps3"));
  gui->addImageSelectorEntry(buttons, Name32(0xC689C98Du), Name32("ps4"));
  gui->addImageSelectorEntry(buttons, Name32(0xFA2A4019u), Name32("xboxone"));
  gui->addImageSelectorEntry(buttons, Name32(0x259EF5D2u), Name32(0x2E9BBB36u));
  gui->addImageSelectorEntry(keyboard, Name32(0xC4027812u), Name32("KBM"));
  gui->addImageSelectorEntry(buttonsSdf, Name32("gui_buttons_ps4_sdf"), Name32("ps4"));
  gui->addImageSelectorEntry(buttonsSdf, Name32("gui_buttons_xb1_sdf"), Name32("x360"));
  gui->addImageSelectorEntry(buttonsSdf, Name32("gui_buttons_xb1_sdf"), Name32("xboxone"));
  gui->addImageSelectorEntry(buttonsSdf, Name32("gui_buttons_xb1_sdf"), Name32("steam"));
  Tessel::UI::ImageSetManager::addImageSelectorEntry(buttons, Name32(0xC689C98Du), Name32("ps4"));
  Tessel::UI::ImageSetManager::addImageSelectorEntry(buttons, Name32(0x259EF5D2u), Name32(0x2E9BBB36u));
  Tessel::UI::ImageSetManager::addImageSelectorEntry(keyboard, Name32(0xC4027812u), Name32("KBM"));
  Tessel::UI::ImageSetManager::addImageSelectorEntry(buttons, Name32(0xFA2A4019u), Name32("xboxone"));
  Tessel::UI::ImageSetManager::addImageSelectorEntry(buttons, Name32(0x6471D0CCu), Name32("steam"));
}

// Reads a data file into a description; a file that cannot be read leaves it empty.
bool readDescription(const char* p_File, DataManagerDesc& p_Desc)
{
  rapidjson::Document document;
  if (!VantrelAppModule::readDataFile(p_File, document))
    return false;
  p_Desc.initFromData(document);
  return true;
}
} // namespace

void VantrelAppModule::loadDataManagers()
{
  logStep(__LINE__, "Initializing spawn object descriptions...");
  DataManagerDesc spawned = SpawnedObjectDescriptionManager::createDescription();
  if (readDescription("SpawnedObjectDescriptionManager.bin", spawned))
    SpawnedObjectDescriptionManager::initFromDescription(spawned);

  logStep(__LINE__, "Initializing animation selector objects...");
  DataManagerDesc selectors = SkeletalAnimationSelectorManager::createDescription();
  rapidjson::Document animations;
  if (readDataFile("SkeletalAnimationSelectorManager.bin", animations))
  {
    selectors.initFromData(animations);
    SkeletalAnimationSelectorManager::getInstance()->initFromDescription(selectors);
    SkeletalAnimationSelectorManager::loadAnimationLengths(animations);
    SkeletalAnimationSelectorManager::loadAnimationSets(animations);
  }

  logStep(__LINE__, "Initializing special gameplay object descriptions...");
  loadSpecialObjectData();

  // The behaviours the levels' actors run take their skills by name: the skills come first.
  rapidjson::Document skills;
  if (readDataFile("SkillManager.bin", skills))
    SkillLibrary::load(skills, "SkillManager.bin");
  rapidjson::Document behaviors;
  if (readDataFile("AIBehaviorManager.bin", behaviors))
    AIBehaviorLibrary::load(behaviors, "AIBehaviorManager.bin");
  // The sequences start skills and animations by name on the actors they play on.
  rapidjson::Document sequences;
  if (readDataFile("TimedActionSequenceManager.bin", sequences))
    TimedActionSequenceData::load(sequences, "TimedActionSequenceManager.bin");
  // The loot types name item types, which are looked up as the loot is generated.
  rapidjson::Document lootTypes;
  if (readDataFile("LootTypeManager.bin", lootTypes))
    LootTypeData::load(lootTypes, "LootTypeManager.bin");
  // The head recipes the character editor's presets and shape options name.
  rapidjson::Document morphConfigurations;
  if (MorphConfigurationManager::hasInstance() && readDataFile(MorphConfigurationManager::kDataFileName, morphConfigurations))
    MorphConfigurationManager::getInstance()->load(morphConfigurations, MorphConfigurationManager::kDataFileName);

  logStep(__LINE__, "Initializing sound event parameter data descriptions...");
  if (!m_SoundEventParameters)
    m_SoundEventParameters = std::make_unique<SoundEventParameterManager>();
  DataManagerDesc parameters = SoundEventParameterManager::createDescription();
  readDescription("SoundEventParameterManager.bin", parameters);
  m_SoundEventParameters->initFromDescription(parameters);
}

void VantrelAppModule::readLevelList()
{
  m_LevelNames.clear();
  rapidjson::Document levels;
  if (readDataFile("levels.bin", levels) && levels.IsObject() && levels.HasMember("levels") && levels["levels"].IsArray())
  {
    for (const rapidjson::Value& name : levels["levels"].GetArray())
    {
      if (name.IsString())
        m_LevelNames.push_back(nameFromDataText(name.GetString()));
    }
  }
}

void VantrelAppModule::createLevelPackages()
{
  if (!Application::hasInstance() || Application::getInstance()->getResourcePackageType() != 1u)
    return;
  for (Name32 level : m_LevelNames)
  {
    ResourcePackage* package = ResourcePackageManager::getInstance()->createResourcePackage(level, kLevelPackageType);
    package->setGroupName(level);
    package->setContentLocationHint("data_" + level.getString());
    package->setResourceTypeFlags(kLevelResourceTypeFlags);
    package->setResourceQualityIndex(0u);
    CallTranscript::record("ResourcePackageManager::createResourcePackage " + level.getString() + " data_" + level.getString());
  }
}

void VantrelAppModule::createLevelObjects()
{
  for (Name32 name : m_LevelNames)
  {
    Level* level = LevelManager::getInstance()->createLevel(name);
    level->setLevelName(name);
    level->addObjectListener(this);
    level->setRootNodeFriendlyName(Application::hasInstance() ? Application::getInstance()->addStringToPool(name.getString())
                                                              : nullptr);
    level->setGroupCollisionFlagDefinition(&m_GroupCollisionFlags);
  }
}

void VantrelAppModule::connectLevelChangeEvents()
{
  for (Ptr<Object::Connection>* connection : {&m_MainLevelChangedConnection, &m_MainLevelAboutToChangeConnection})
  {
    if (*connection)
      (*connection)->disconnect();
  }
  Object& events = LevelManager::getInstance()->getEventObject();
  m_MainLevelChangedConnection =
    events.connect(LevelManager::EventMainLevelChanged, EventHandler::bind<&VantrelAppModule::onMainLevelChanged>(this), 0u);
  m_MainLevelAboutToChangeConnection = events.connect(
    LevelManager::EventMainLevelAboutToChange, EventHandler::bind<&VantrelAppModule::onMainLevelAboutToChange>(this), 0u);
}

void VantrelAppModule::loadQuests(uint32_t p_InitReason)
{
  QuestManagerDesc desc;
  rapidjson::Document quests;
  if (readDataFile("QuestManager.bin", quests))
    desc.initFromData(quests);
  QuestManager::initFromDescription(desc, p_InitReason);
}

void VantrelAppModule::applyPreviewModeQuestVariables()
{
  const String gameMode = Application::hasInstance() ? Application::getInstance()->getGameMode() : String();
  Quest* global = QuestManager::getInstance()->getByName(Name32("GLBL"));
  const struct
  {
    Name32 variable;
    const char* mode;
  } kVariables[] = {{kPreviewModeVariable, "PreviewMode"}, {Name32("PreviewNoCGI"), "PreviewNoCGI"}, {Name32("Preview02"), "Preview02Mode"}};
  for (const auto& entry : kVariables)
  {
    if (global != nullptr && global->hasProperty(entry.variable))
      global->setAny(entry.variable, Tessel::Foundation::NonRTTIAny(gameMode == entry.mode, Name32("Bool")));
  }
}

void VantrelAppModule::reportDataManagerMemory()
{
  using Tessel::Foundation::ManagerInterfaceRegistry;
  uint64_t bytes = 0u;
  for (const auto& entry : ManagerInterfaceRegistry::constManagerInterfaceMap())
  {
    if (entry.second != nullptr)
      bytes += static_cast<uint64_t>(entry.second->getRecordSize()) * entry.second->getCapacity();
  }
  const uint32_t kilobytes = static_cast<uint32_t>(bytes / 1024u);
  Tessel::Foundation::Globals::logStream().log(kPostRenderWindow, __LINE__, 1u,
                                               "Total memory allocated by the new stuff (in KBytes): " + String(std::to_string(kilobytes).c_str()));
}

void VantrelAppModule::createLoadingScreenSheets()
{
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  if (shapes == nullptr)
    return;
  for (const char* name : {"sheet_loading_screen", "sheet_loading_screen_bg"})
  {
    CallTranscript::record(String("ShapeManager::createShapeFromFile ") + name + " hidden");
    if (Tessel::UI3D::Shape* sheet = shapes->createShapeFromFile(Name32(name)))
      sheet->setVisible(false);
  }
  // The pictures of the levels the screen shows, by level name.
  const String separator = Tessel::Foundation::Globals::getGlobalStringID(Tessel::Foundation::Globals::kGlobalStringSeparator);
  Tessel::UI::ImageSet::loadFromFile(String(Application::ms_GameRootPath) + "media-next" + separator + "ui" + separator + "imagesets" +
                                     separator + "vt_ui_loading.json");
  // The screen's sequences: a hint change fades the hint and its shadow copy out and raises the
  // change half-way, and keeps the screen's effect shape moving for longer than the next change
  // is due, so that a screen waiting for the confirm key stays until the key fades the plate in;
  // the last one takes the screen away once it has faded out behind the level, and its hint's
  // shadow with it, so that the next load does not open on the last load's hint.
  using Sequences = Tessel::Core::TimedActionSequenceManager;
  Sequences* sequences = Sequences::getInstance();
  Sequences::Sequence change;
  change.name = Name32("GUI_loading_screen_change_hint");
  change.length = 0.6f;
  const Name32 hint("loading_screen_hint_txt");
  const Name32 hintShadow("loading_screen_fg1");
  const Name32 alpha("AlphaValue");
  change.actions = {{.time = 0.0f, .shape = hint, .property = alpha, .value = 0.0f, .duration = 0.25f},
                    {.time = 0.0f, .shape = hintShadow, .property = alpha, .value = 0.0f, .duration = 0.25f},
                    {.time = 0.0f, .shape = Name32("loading_screen_fx"), .property = alpha, .value = 1.0f, .duration = 20.0f},
                    {.time = 0.3f, .event = LevelLoadingGameState::EventLoadingScreenChangeHint},
                    {.time = 0.3f, .shape = hint, .property = alpha, .value = 1.0f, .duration = 0.3f},
                    {.time = 0.3f, .shape = hintShadow, .property = alpha, .value = 1.0f, .duration = 0.3f}};
  sequences->addSequence(change);
  Sequences::Sequence hide;
  hide.name = Name32("GUI_hide_loading_screen_and_fade_in");
  hide.length = 0.3f;
  hide.actions = {{.time = 0.0f, .shape = Name32("sheet_loading_screen"), .property = Name32("Visible"), .value = 0.0f},
                  {.time = 0.0f, .shape = Name32("sheet_loading_screen_bg"), .property = Name32("Visible"), .value = 0.0f},
                  {.time = 0.0f, .shape = hintShadow, .property = Name32("Visible"), .value = 0.0f}};
  sequences->addSequence(hide);
  // The new game's sequences (the menu's start of a new game and of a new game plus, named by
  // "startgame_sequence" where the settings give one) take the front end's background away as the
  // overlay fades. A new game goes on into its opening level, the UI demo, and asks the
  // action-driven state for the character editor (0x9B5BCE7D), which waits behind the loading
  // screen until the level is in; a new game plus keeps its hero and plays on in the menu's level,
  // whose exit leads on.
  const Name32 hideBackground("sheet_game_menu_bg");
  Sequences::Sequence start;
  start.name = Name32("new_game_start");
  start.length = 1.0f;
  start.actions = {{.time = 0.0f, .shape = hideBackground, .property = Name32("Visible"), .value = 0.0f},
                   {.time = 0.0f, .event = Name32(0x9B5BCE7Du)},
                   {.time = 0.0f, .level = Name32("ui_demo")}};
  sequences->addSequence(start);
  Sequences::Sequence plusStart;
  plusStart.name = Name32("new_game_plus_start");
  plusStart.length = 1.0f;
  plusStart.actions = {{.time = 0.0f, .shape = hideBackground, .property = Name32("Visible"), .value = 0.0f}};
  sequences->addSequence(plusStart);
}

bool VantrelAppModule::onFastForwardFrameUpdate(float)
{
  return true;
}

void VantrelAppModule::initPostRenderWindow()
{
  Application* application = Application::hasInstance() ? Application::getInstance() : nullptr;
  // 1-3: streaming rate, zones, the tutorial hint overlay (its handlers, shape references and
  // timers).
  m_ImageCountToStreamPerS = 60;
  if (application != nullptr)
    application->setImagesToStreamInPerS(60.0f);
  Entity::initZones();
  TutorialHints::initTutorialHints();

  // 4-5: the action-sequence clock and the flow data of directory packages.
  ClockManager* clocks = ClockManager::getInstance();
  Clock* defaultClock = clocks->getClock(Name32("DefaultClock"));
  clocks->createClock(kActionSequenceClock, Name32("Clock"))->setParentClock(defaultClock);
  if (application == nullptr || application->getResourcePackageType() == 0u)
  {
    ActionFlow::Network::load(128u, String());
    AnimationFlow::Machine::load(128u, String());
    PropertyAnimation::load(128u, String());
    ActionSequence::load(128u, String());
  }

  // 6: what the data managers' pools hold, in one line of the foundation's log.
  reportDataManagerMemory();

  // 7-9: file watches, panel defaults, the default font of the game language.
  watchDataDirectories();
  Tessel::UI3D::PanelComponent::ms_ImageSetName = kPanelImageSet;
  Tessel::UI3D::PanelComponent::ms_ImageName = Name32("white");
  Tessel::UI3D::System::setDefaultFontName(defaultFontFor(application != nullptr ? application->getGameLanguageText() : String()));

  // 10-11: the module's own objects; the cursor stays hidden until a screen shows it.
  // The offline message data of the online features comes with the data tree (none: no
  // offline messages).
  if (!m_OfflineDataContainer)
  {
    m_OfflineDataContainer = std::make_unique<OfflineDataContainer>();
    m_OfflineDataContainer->loadFromFile(
        Tessel::Foundation::Globals::getGlobalStringID(Tessel::Foundation::Globals::kGlobalStringDataRoot) +
        OfflineDataContainer::kDefaultFileName);
  }
  if (m_CombatHelper == nullptr)
    m_CombatHelper = new CombatHelper();
  // The keyboard layouts follow the control scheme and language read with the settings.
  if (!m_InputLayout)
    m_InputLayout = std::make_unique<InputLayout>();
  m_InputLayout->refreshLayoutIndex();
  m_InputLayout->rebuildGamepadButtonActions();
  Cursor::setTypeVisibilityFlags(2u);
  Cursor::setVisible(false);

  // 12-18: item icons, demo flag, game mode, loading level, clocks, cutscenes, modifiers.
  ItemType::ms_IconImageSetName = Name32("vt_ui_items");
  String gameMode = application != nullptr ? application->getGameMode() : String();
  g_DemoMode = isDemoGameMode(gameMode);
  gameMode = normalizeGameMode(gameMode);
  if (application != nullptr)
    application->setGameMode(gameMode);
  LevelManager::getInstance()->setUseLoadingLevel(true);
  clocks->setGameLogicClock(clocks->getClock(Name32("DefaultCombatClock")));
  Clock* nonPlayerClock = clocks->getClock(Name32("DefaultNonPlayerClock"));
  clocks->createClock(Name32("CustomNonPlayerClock1"), Name32("Clock"))->setParentClock(nonPlayerClock);
  clocks->createClock(Name32("CustomNonPlayerClock2"), Name32("Clock"))->setParentClock(nonPlayerClock);
  if (auto* cutscene = dynamic_cast<CutsceneGameState*>(findGameState(Name32("CutsceneGameState"))))
    cutscene->setFastForwardFrameUpdateListener(this);
  CharacterStatsComponent::EXTERNAL_DAMAGE_MODIFIER_MODE = 0u;
  CharacterStatsComponent::EXTERNAL_HEALTH_MODIFIER_MODE = 0u;
  CharacterStatsComponent::EXTERNAL_MANA_MODIFIER_MODE = 0u;
  CharacterStatsComponent::EXTERNAL_CRIT_CHANCE_MODIFIER_MODE = 1u;
  CharacterStatsComponent::EXTERNAL_KNOCKBACK_CHANCE_MODIFIER_MODE = 1u;
  CharacterStatsComponent::EXTERNAL_STUN_CHANCE_MODIFIER_MODE = 1u;
  CharacterStatsComponent::EXTERNAL_EXPERIENCE_MODIFIER_MODE = 1u;

  // 19-20: platform and global engine events.
  connectEngineEvents();

  // 21-25: weapon bones, key repeat, image selectors, fonts, the faction definition.
  ActorControllerComponent::DefaultMainHandWeaponBoneName = Name32("RigPalmRWeapon");
  ActorControllerComponent::DefaultOffHandWeaponBoneName = Name32("RigPalmLWeapon");
  Next::InputSystem::setSuccessiveRepeatTimeOut(100u);
  registerImageSelectors();
  registerFontSelectors();
  CharacterStatsBlueprint::ms_FactionHostilityFlagDefinition = &m_FactionHostilityFlags;

  // 26-37: the data managers (read through the "BinData" package), the cameras, the player
  // objects and the spawn points.
  loadDataManagers();
  logStep(__LINE__, "Creating game cameras...");
  if (!m_GameCamera)
  {
    createGameCameras();
    // A value stored before the cameras existed takes effect now.
    setCameraRotationAdjustEnabled(m_CameraRotationAdjustEnabled);
  }
  logStep(__LINE__, "Creating player objects...");
  createPlayerObjects();
  createSceneObjects();

  // 38-44: levels, their packages and flag definitions, conversations, level events.
  readLevelList();
  createLevelPackages();
  logStep(__LINE__, "Initializing GroupCollisionFlags...");
  DataManagerDesc groups = GroupCollisionFlagDefinition::createDescription();
  readDescription("GroupCollisionFlags.bin", groups);
  m_GroupCollisionFlags.initFromDescription(groups);
  logStep(__LINE__, "Initializing FactionHostilityFlags...");
  DataManagerDesc factions = FactionHostilityFlagDefinition::createDescription();
  readDescription("FactionHostilityFlags.bin", factions);
  m_FactionHostilityFlags.initFromDescription(factions);
  CharacterStatsBlueprint::ms_FactionHostilityFlagDefinition = &m_FactionHostilityFlags;
  createLevelObjects();
  ConversationManager::createAll();
  connectLevelChangeEvents();

  // 45-48: the start level; outside the menu the GUI and the game states come up now, then
  // the UI library's notification shapes; a start level that is not valid is the list's first.
  Name32 start = chooseConfiguredStartLevel(gameMode);
  if (start != kMenuLevel && !m_GuiAndStatesCreated)
  {
    initGUI();
    createGameStates();
    VTMasterserverConnection::init();
    m_GuiAndStatesCreated = true;
  }
  if (Tessel::UI::NotificationManager::getInstancePtr() != nullptr)
    Tessel::UI::Notification::initializeShapes();
  start = fallBackToFirstLevel(start);

  // 49: the loading screen's two sheets wait hidden for the first level change.
  createLoadingScreenSheets();

  // 50-51: the scripted gameplay's level update, and its caps on sound instances each time the
  // sound groups are loaded.
  m_Gameplay.registerLevelUpdateCallback();
  SoundSystem::onSoundEventGroupsLoaded = [] {
    if (HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr())
      gameplay->applySoundEventInstanceLimits();
  };

  // 52-56: the main level, the quests, the preview flags, the gameplay option, assignments.
  LevelManager::getInstance()->setMainLevelName(start);
  logStep(__LINE__, "Creating quest objects...");
  loadQuests(1u);
  applyPreviewModeQuestVariables();
  setGameplayOptionFlag(true);
  applyCustomVariableAssignments();

  // 57: the input layout takes over the control scheme read with the settings and rebuilds
  // its bindings from it.
  if (m_InputLayout)
  {
    m_InputLayout->refreshLayoutIndex();
    m_InputLayout->rebuildGamepadButtonActions();
  }

  // 58-59: the stored settings through their setters, then the photo mode.
  setStickyLimbLockingEnabled(m_StickyLimbLockingEnabled);
  setHorizontalLookInverted(m_CameraYAxisInverted);
  setVerticalLookInverted(m_CameraXAxisInverted);
  setMasterVolume(m_MasterVolume);
  setEffectVolume(m_EffectVolume);
  setMusicVolume(m_MusicVolume);
  setSpeechVolume(m_SpeechVolume);
  configurePhotoMode();
}
} // namespace Vantrel
