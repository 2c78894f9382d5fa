/*
 * Implements the game's application module: it publishes settings as named properties, registers
 * factories, game states and behaviours with the engine, and later takes all of that down.
 * Start-up runs in stages, first initPreRenderWindow(), then initPostSharedResources(), which
 * builds the GUI, the states and the first state stack. Setters store their value in the module
 * and pass it on to whichever engine object or game state exists at that moment. The tutorial text
 * methods at the end form a small loop: a text is shown, timed by m_TutorialTimer, hidden, and
 * followed by a queued one.
 */
#include "VTApplicationModule.h"
#include "VTAppInteractionPrompt.h"
#include "VTAppBannerDisplay.h"
#include "VTKeypad.h"
#include "VTApplicationModuleLog.h"
#include "VTMenuSettings.h"
#include "VTMenuSoundNames.h"
#include "VTMasterserverConnection.h"
#include "VTGameplayRulesLevelSetup.h"
#include "VTWorldFrame.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCameraComponent.h"
#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreCursor.h"
#include "TesselCoreGameActions.h"
#include "VTPlayerMessageActions.h"
#include "TesselCoreGameInfoText.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCorePlatformContext.h"
#include "TesselCorePhysicsAllocator.h"
#include "TesselCoreProperty.h"
#include "TesselCoreQuest.h"
#include "TesselCoreResourcePackage.h"
#include "TesselCoreSaveGameDesc.h"
#include "TesselCoreScriptingEnvironment.h"
#include "TesselCoreSettingsManager.h"
#include "TesselCoreSheetGameState.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreSpecialGameplayObjectsManager.h"
#include "TesselCoreTalkComponent.h"
#include "TesselCoreTaskManager.h"
#include "TesselCoreTimer.h"
#include "TesselFoundationFileSystemWatcher.h"
#include "TesselFoundationGlobals.h"
#include "TesselFoundationJsonUtil.h"
#include "TesselUI3DShapeManager.h"
#include "TesselUISystem.h"
#include "VTAIBehaviors.h"
#include "VTAppScriptTypes.h"
#include "VTCombatHelper.h"
#include "VTDevDebugGameState.h"
#include "VTGameStates.h"
#include "VTGameplay.h"
#include "VTHintComponents.h"
#include "VTItems.h"
#include "VTSaveGameDesc.h"
#include "VTSettingsTable.h"
#include "VTTutorialHints.h"
#include "VTUIMenu.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::Foundation::NonRTTIAny;
using Tessel::Foundation::StringUtil;
using Tessel::Foundation::StringVector;

namespace
{
const Name32 kMainState(0x2EB9C399u);
const Name32 kNextMainState(0x88F6A6ACu);
const Name32 kCameraBinding(0x514EB665u);
const Name32 kSecondCameraBinding(0x0D6F0E2Bu);
const Name32 kLimbTargetingBinding(0x26CB8BD2u);
const Name32 kGameplayOptionProperty(0x8B2E3615u);
const Name32 kEnemyInfoShapes[2] = {Name32(0xE102720Fu), Name32(0x72832295u)};
const Name32 kSoundCueSound(0x140CD908u);

// Writes to the default log under this module's source name. The calls here use level 8 for
// progress messages and level 2 when something named in data cannot be found or read.
void logDefault(const char* p_Function, int p_Line, int p_Level, const String& p_Text)
{
  LogManager::getDefaultLog()->logMessage(kModuleSource, p_Function, p_Line, p_Level, p_Text);
}
} // namespace

const Name32 kMenuSoundNames[3] = {Name32(0xA6944EAAu), Name32(0x49DE39A9u), Name32(0x248F72D6u)};

bool VantrelAppModule::ms_LuaCppPortsEnabled = true;

// The module's property objects, made during static initialisation, in list order.
class VantrelAppModuleProperties
{
public:
  using M = VantrelAppModule;
  using List = std::vector<std::unique_ptr<Property>>;

  // A function-local static is built on first call, so the list is ready however the static
  // objects of other source files are ordered. The list owns the properties and lives until the
  // program ends, which lets addPropertiesToList() hand out plain pointers.
  static const List& get()
  {
    static const List s_List = build();
    return s_List;
  }

private:
  // The member is a template argument, so each field gets its own setter and getter functions and
  // the property can store ordinary member function pointers. Use this form for a value that is
  // only stored; the overloads taking setter and getter are for settings whose change must reach
  // other objects.
  template <bool M::*F>
  static void flag(List& p_List, const char* p_Name)
  {
    p_List.emplace_back(new GenericProperty<M, bool>(Name32(p_Name), &M::setFlag<F>, &M::getFlag<F>));
  }
  template <float M::*F>
  static void number(List& p_List, const char* p_Name)
  {
    p_List.emplace_back(new GenericProperty<M, float>(Name32(p_Name), &M::setFloat<F>, &M::getFloat<F>));
  }
  template <unsigned char M::*F>
  static void enumeration(List& p_List, const char* p_Name, const char* p_Values)
  {
    p_List.emplace_back(new GenericEnumProperty<M>(Name32(p_Name), p_Values, &M::setEnum<F>, &M::getEnum<F>));
  }
  static void flag(List& p_List, const char* p_Name, void (M::*p_Setter)(bool), bool (M::*p_Getter)() const)
  {
    p_List.emplace_back(new GenericProperty<M, bool>(Name32(p_Name), p_Setter, p_Getter));
  }
  static void number(List& p_List, const char* p_Name, void (M::*p_Setter)(float), float (M::*p_Getter)() const)
  {
    p_List.emplace_back(new GenericProperty<M, float>(Name32(p_Name), p_Setter, p_Getter));
  }
  static void enumeration(List& p_List, const char* p_Name, const char* p_Values, void (M::*p_Setter)(unsigned char),
                          unsigned char (M::*p_Getter)() const)
  {
    p_List.emplace_back(new GenericEnumProperty<M>(Name32(p_Name), p_Values, p_Setter, p_Getter));
  }

  static List build();
};

// The order of these entries is the order in which addPropertiesToList() publishes them. The names
// are hashed into Name32 and serve as the keys of the settings, so renaming one cuts its tie to
// the entries in kSettingDefinitions that refer to it.
VantrelAppModuleProperties::List VantrelAppModuleProperties::build()
{
  List l;
  l.emplace_back(new GenericPropertyConstRef<M, Name32>(Name32("StartingLevelName"), &M::setStartingLevelName,
                                                        &M::getStartingLevelName));
  l.emplace_back(new GenericPropertyConstRef<M, Name32>(Name32("StartingCutsceneName"), &M::setStartingCutsceneName,
                                                        &M::getStartingCutsceneName));
  number(l, "GlobalCameraAdjustFactor", &M::setGlobalCameraAdjustFactor, &M::getGlobalCameraAdjustFactor);
  // The name refers to the axis of rotation: turning about X moves the view up and down, so this
  // property drives the vertical look and inverts the Y input of the bindings. CameraYAxisInverted
  // is its counterpart for the horizontal look.
  flag(l, "CameraXAxisInverted", &M::setVerticalLookInverted, &M::getFlag<&M::m_CameraXAxisInverted>);
  flag(l, "CameraYAxisInverted", &M::setHorizontalLookInverted, &M::getFlag<&M::m_CameraYAxisInverted>);
  flag<&M::m_CameraAutoAdjustPitch>(l, "CameraAutoAdjustPitch");
  flag<&M::m_CameraAutoAdjustYaw>(l, "CameraAutoAdjustYaw");
  flag<&M::m_CameraSmoothingEnabled>(l, "CameraSmoothingEnabled");
  flag<&M::m_CombatLogEnabled>(l, "CombatLogEnabled");
  enumeration<&M::m_ControlScheme>(l, "ControlScheme", "Default:Option1:Option2:Custom");
  enumeration<&M::m_PublishingRegion>(l, "PublishingRegion", "Europe:America:Japan:Asia");
  l.emplace_back(new GenericPropertyConstRef<M, String>(Name32("CustomVariableAssignments"),
                                                        &M::setCustomVariableAssignments,
                                                        &M::getCustomVariableAssignments));
  flag<&M::m_FinishingSequencesEnabled>(l, "FinishingSequencesEnabled");
  enumeration<&M::m_FinishingSequenceFrequency>(l, "FinishingSequenceFrequency", "Off:Low:High:Always");
  flag<&M::m_AlwaysActivateFinishingSequences>(l, "AlwaysActivateFinishingSequences");
  flag(l, "CameraRotationAdjustEnabled", &M::setCameraRotationAdjustEnabled,
       &M::getFlag<&M::m_CameraRotationAdjustEnabled>);
  flag(l, "AutoScaleHUDEnabled", &M::setAutoScaleHUDEnabled, &M::getFlag<&M::m_AutoScaleHUDEnabled>);
  flag(l, "HUDEnabled", &M::setHUDEnabled, &M::getFlag<&M::m_HUDEnabled>);
  number(l, "ControllerSensitivity", &M::setControllerSensitivity, &M::getFloat<&M::m_ControllerSensitivity>);
  number(l, "GestureSensitivityH", &M::setGestureSensitivityH, &M::getGestureSensitivityH);
  number(l, "GestureSensitivityV", &M::setGestureSensitivityV, &M::getGestureSensitivityV);
  number(l, "GestureSensitivityGeneric", &M::setGestureSensitivityGeneric, &M::getGestureSensitivityGeneric);
  number(l, "GestureSensitivityPolled", &M::setGestureSensitivityPolled, &M::getGestureSensitivityPolled);
  flag<&M::m_DisplayQuestText>(l, "DisplayQuestText");
  flag<&M::m_AutoLockOnEnemies>(l, "AutoLockOnEnemies");
  flag<&M::m_AutoSwitchLockOn>(l, "AutoSwitchLockOn");
  flag<&M::m_SkillingEnabled>(l, "SkillingEnabled");
  flag<&M::m_SimplifiedHitZoneDetection>(l, "SimplifiedHitZoneDetection");
  enumeration(l, "SoftLockMode", "None:Always:Toggleable:DeepLocking", &M::setSoftLockMode,
              &M::getEnum<&M::m_SoftLockMode>);
  // This setter also overwrites the soft lock mode, so setting it after SoftLockMode replaces the
  // mode chosen there.
  flag(l, "StickyLimbLockingEnabled", &M::setStickyLimbLockingEnabled, &M::getFlag<&M::m_StickyLimbLockingEnabled>);
  flag(l, "CameraBobbingEnabled", &M::setCameraBobbingEnabled, &M::getFlag<&M::m_CameraBobbingEnabled>);
  flag(l, "EvadeChargesEnabled", &M::setEvadeChargesEnabled, &M::getFlag<&M::m_EvadeChargesEnabled>);
  flag<&M::m_HintsEnabled>(l, "HintsEnabled");
  flag<&M::m_FlavorHintsEnabled>(l, "FlavorHintsEnabled");
  flag<&M::m_RestrictedDemoUI>(l, "RestrictedDemoUI");
  flag<&M::m_MenuRotationEnabled>(l, "MenuRotationEnabled");
  flag(l, "HorizontalLimbTargetingSyncedToCam", &M::setLimbTargetSyncedToCamHorz,
       &M::getFlag<&M::m_HorizontalLimbTargetingSyncedToCam>);
  flag(l, "VerticalLimbTargetingSyncedToCam", &M::setLimbTargetSyncedToCamVert,
       &M::getFlag<&M::m_VerticalLimbTargetingSyncedToCam>);
  flag<&M::m_AdditionalTutorialHintsEnabled>(l, "AdditionalTutorialHintsEnabled");
  number<&M::m_HUDOpacity>(l, "HUDOpacity");
  l.emplace_back(new GenericPropertyConstRef<M, String>(Name32("StartupScriptFunction"), &M::setStartupScriptFunction,
                                                        &M::getStartupScriptFunction));
  enumeration(l, "HUDAspectRatio", "Auto:ar16By9:ar16By10:ar21By9:ar21By10", &M::setHUDAspectRatio,
              &M::getEnum<&M::m_HUDAspectRatio>);
  number(l, "HUDScale", &M::setHUDScale, &M::getFloat<&M::m_HUDScale>);
  flag(l, "LimbNameDisplayEnabled", &M::setLimbNameDisplayEnabled, &M::getFlag<&M::m_LimbNameDisplayEnabled>);
  flag(l, "LimbHitlightsEnabled", &M::setLimbHitlightsEnabled, &M::getFlag<&M::m_LimbHitlightsEnabled>);
  flag(l, "LimbHighlightingEnabled", &M::setLimbHighlightingEnabled, &M::getFlag<&M::m_LimbHighlightingEnabled>);
  flag(l, "LimbTargetingUIEnabled", &M::setLimbTargetingUIEnabled, &M::getFlag<&M::m_LimbTargetingUIEnabled>);
  flag<&M::m_AlwaysShowWeaponProficiencyUI>(l, "AlwaysShowWeaponProficiencyUI");
  flag<&M::m_AlwaysShowPlayerStatusUI>(l, "AlwaysShowPlayerStatusUI");
  flag<&M::m_AlwaysShowTechScrapUI>(l, "AlwaysShowTechScrapUI");
  flag(l, "CombatHitSlowdownsEnabled", &M::setCombatHitSlowdownsEnabled, &M::getFlag<&M::m_CombatHitSlowdownsEnabled>);
  flag<&M::m_SouthpawEnabled>(l, "SouthpawEnabled");
  flag<&M::m_LoadingScreenConfirmationEnabled>(l, "LoadingScreenConfirmationEnabled");
  flag<&M::m_LimbTargetingByMouseMovementEnabled>(l, "LimbTargetingByMouseMovementEnabled");
  flag(l, "DuckHopBoundToMoveKeys", &M::setDuckHopBoundToMoveKeys, &M::getFlag<&M::m_DuckHopBoundToMoveKeys>);
  flag(l, "HealthBarEnemyInfoVisible", &M::setHealthBarEnemyInfoVisible, &M::getFlag<&M::m_HealthBarEnemyInfoVisible>);
  flag<&M::m_EnableNetworkProfiling>(l, "EnableNetworkProfiling");
  flag<&M::m_HideOnlineFeatures>(l, "HideOnlineFeatures");
  flag<&M::m_EnhancedLootPlateEnabled>(l, "EnhancedLootPlateEnabled");
  number(l, "AnnotationDepthTestDistance", &M::setAnnotationDepthTestDistance, &M::getAnnotationDepthTestDistance);
  number(l, "AnnotationVisibilityDistance", &M::setAnnotationVisibilityDistance, &M::getAnnotationVisibilityDistance);
  flag(l, "LuaCppPortsEnabled", &M::setLuaCppPortsEnabled, &M::getLuaCppPortsEnabled);
  number(l, "MasterVolume", &M::setMasterVolume, &M::getFloat<&M::m_MasterVolume>);
  number(l, "MusicVolume", &M::setMusicVolume, &M::getFloat<&M::m_MusicVolume>);
  number(l, "SpeechVolume", &M::setSpeechVolume, &M::getFloat<&M::m_SpeechVolume>);
  number(l, "EffectVolume", &M::setEffectVolume, &M::getFloat<&M::m_EffectVolume>);
  number(l, "GameCameraFOV", &M::setGameCameraFOV, &M::getFloat<&M::m_GameCameraFOV>);
  number(l, "SelectionWheelTimeout", &M::setSelectionWheelTimeout, &M::getFloat<&M::m_SelectionWheelTimeout>);
  enumeration<&M::m_PlayerHelmetVisibilityPreset>(l, "PlayerHelmetVisibilityPreset",
                                                  "HelmetOnAlways:HelmetOnCombatZones:HelmetOnNever");
  flag<&M::m_OnlineMessagesEnabled>(l, "OnlineMessagesEnabled");
  enumeration<&M::m_JumpBindingBehavior>(l, "JumpBindingBehavior", "Jump:SprintJump");
  enumeration<&M::m_EvadeSprintBindingBehavior>(l, "EvadeSprintBindingBehavior", "Evade:EvadeSprint:EvadeSprintJump");
  l.emplace_back(new GenericProperty<M, int>(Name32("ImageCountToStreamPerS"), &M::setImageCountToStreamPerS,
                                             &M::getImageCountToStreamPerS));
  flag<&M::m_InputEventQueueingEnabled>(l, "InputEventQueueingEnabled");
  return l;
}

namespace
{
// Built before the entry point runs.
const VantrelAppModuleProperties::List& s_Properties = VantrelAppModuleProperties::get();
} // namespace

const Name32 VantrelAppModule::kGameClockName(0x22E2545Bu);

VantrelAppModule::VantrelAppModule(const Name32& p_Name)
    : ApplicationModule(p_Name), m_OnlineStatistics(std::make_unique<OnlineStatistics>())
{
  setStartingLevelName(Name32("empty_arena"));
  setGameObjectUpdateGroupCount(4u);
  if (PlatformContext::hasInstance())
  {
    // The handler is bound to this object, which is why the connection is kept: the destructor
    // uses it to disconnect. Without a platform context m_PlatformConnection stays empty.
    const EventHandler handler = EventHandler::bind<&VantrelAppModule::onGameplayOptionEvent>(this);
    m_PlatformConnection =
        PlatformContext::getInstance()->connect(PlatformContext::EventGameplayOptionChanged, handler);
  }
}

// Several steps here also appear in deinitModule(), because the module may be destroyed without
// that call. After a normal shutdown they therefore run a second time, and anything added to both
// must accept that.
VantrelAppModule::~VantrelAppModule()
{
  // A module torn down without deinitModule must not leave handlers or cameras behind.
  disconnectEngineEvents();
  VTMasterserverConnection::shutdown();
  MenuSettings::instance().release(this);
  TutorialHints::shutdownTutorialHints();
  // The keypad's panel was read into this module's sheets.
  Keypad::shutdownKeypad();
  // The levels outlive the module.
  for (const Ptr<Level>& level : LevelManager::getInstance()->getLevels())
    level->removeObjectListener(this);
  if (Level* main = LevelManager::getInstance()->getMainLevel())
    main->removeObjectListener(this);
  releaseGameCameras();
  if (m_WatchingDataDirectories)
    Tessel::Foundation::FileSystemWatcher::shutdown();
  // Both sources outlive the module or have already dropped the connection.
  for (Ptr<Object::Connection>* connection :
       {&m_PlatformConnection, &m_LevelChangedConnection, &m_MainLevelChangedConnection, &m_MainLevelAboutToChangeConnection})
  {
    // A connection that was never made is an empty pointer and is passed over.
    if (*connection)
      (*connection)->disconnect();
  }
  // The engine keeps plain pointers to these listeners; none may outlive the module.
  if (ActorControllerComponent::m_AffectedBySkillListener == &m_SkillListener)
    ActorControllerComponent::m_AffectedBySkillListener = nullptr;
  // Each listener is cleared only while it still points into this module, so one installed by
  // somebody else in the meantime is left in place.
  if (ActorControllerComponent::m_SkillTargetPickListener == &m_SkillListener)
    ActorControllerComponent::m_SkillTargetPickListener = nullptr;
  if (WeaponComponent::getWeaponImpactEventListener() == &m_WeaponImpactListener)
    WeaponComponent::setWeaponImpactEventListener(nullptr);
  if (Application::hasInstance())
  {
    Application* application = Application::getInstance();
    // The player slot is emptied only when it still holds this module's player. Another object
    // placed there since then is not touched.
    if (m_Player && application->getPlayer(0u) == m_Player.get())
      application->setPlayer(0u, Ptr<GameObject>());
  }
  delete m_CombatHelper;
  m_CombatHelper = nullptr;
  deleteHud();
  delete m_ConversationListener;
  m_ConversationListener = nullptr;
}

// The value comes from the event's flags unless the event carries an Int or a UInt32, which then
// takes precedence. Only exactly 1 switches the option on: 0, 2 and a negative Int, which turns
// into a large unsigned number, all switch it off.
bool VantrelAppModule::onGameplayOptionEvent(EventArgs& p_Args)
{
  uint32_t value = p_Args.getFlags();
  if (p_Args.getType() == EventArgs::kTypeAny)
  {
    const NonRTTIAny& any = static_cast<AnyEventArgs&>(p_Args).getValue();
    if (any.getTypeName() == Name32("Int"))
      value = static_cast<uint32_t>(any.getValue<int>());
    else if (any.getTypeName() == Name32("UInt32"))
      value = any.getValue<unsigned int>();
  }
  setGameplayOptionFlag(value == 1u);
  return false;
}

GameObject* VantrelAppModule::getTrackedObject() const
{
  return Application::hasInstance() ? Application::getInstance()->getPlayer(0u) : nullptr;
}

// Safe to repeat: while the connection is alive a further call does nothing, so the handler cannot
// end up connected twice and place the player twice for one level change. Once the connection has
// been cut, a new call makes a fresh one.
void VantrelAppModule::connectMainLevelChangedPlacement()
{
  if (isMainLevelChangedPlacementConnected())
    return;
  const EventHandler handler = EventHandler::bind<&VantrelAppModule::onSaveGameLevelEntered>(this);
  m_LevelChangedConnection = Object::Connect(LevelManager::EventMainLevelChanged, handler, 0u, false, false, nullptr);
}

bool VantrelAppModule::isMainLevelChangedPlacementConnected() const
{
  return m_LevelChangedConnection && m_LevelChangedConnection->isConnected();
}

Name32 VantrelAppModule::getTypeName() const
{
  static const Name32 s_TypeName("VantrelAppModule");
  return s_TypeName;
}

// The base class entries come first, then this module's in build() order. The pointers are
// borrowed from the static list, so the receiver must not delete them.
void VantrelAppModule::addPropertiesToList(PropertyList& p_List) const
{
  ApplicationModule::addPropertiesToList(p_List);
  for (const std::unique_ptr<Property>& property : s_Properties)
    p_List.push_back(PropertyEntry{property.get(), 0u});
}

// --- engine hooks ---------------------------------------------------------------------------

void VantrelAppModule::registerSettings()
{
  ApplicationModule::registerSettings();
  for (const SettingDefinition& setting : kSettingDefinitions)
    registerSetting(Name32(setting.property), setting.key, setting.helpText, setting.flag1, setting.flag2,
                    setting.flag3);
}

void VantrelAppModule::registerFactories()
{
  ApplicationModule::registerFactories();
  ItemTypeAdditionalDataProvider& types = ItemType::ms_ItemTypeAdditionalDataProvider;
  // Item types name their additional data by these keys. deinitModule() removes the factories by
  // the same strings, so a key added here needs an entry in kItemTypeKeys there.
  types.registerFactory(new ItemTypeAdditionalDataFactory<ItemDataWeapon>(Name32("ItemDataWeapon")));
  types.registerFactory(new ItemTypeAdditionalDataFactory<ItemDataShield>(Name32("ItemDataShield")));
  types.registerFactory(new ItemTypeAdditionalDataFactory<ItemDataArmorPiece>(Name32("ItemDataArmorPiece")));
  types.registerFactory(new ItemTypeAdditionalDataFactory<ItemDataImplant>(Name32("ItemDataImplant")));
  types.registerFactory(new ItemTypeAdditionalDataFactory<ItemDataConstructionPlan>(Name32("ItemDataConstructionPlan")));
  types.registerFactory(new ItemTypeAdditionalDataFactory<ItemDataDroneModule>(Name32("ItemDataDroneModule")));
  ItemInstanceAdditionalDataProvider& instances = ItemInstance::ms_ItemInstanceAdditionalDataProvider;
  // Only weapons and implants carry data per item instance. Their keys equal those of the type
  // data although the classes differ, because the two providers are separate registries.
  instances.registerFactory(new ItemInstanceAdditionalDataFactory<ItemInstanceDataWeapon>(Name32("ItemDataWeapon")));
  instances.registerFactory(new ItemInstanceAdditionalDataFactory<ItemInstanceDataImplant>(Name32("ItemDataImplant")));
  GameObjectComponentProvider* components = GameObjectComponentProvider::getInstancePtr();
  logDefault("Vantrel::VantrelAppModule::registerFactories", __LINE__, 8,
             "Registering GameObjectComponentFactory 'HintComponent'...");
  components->registerFactory(new GameObjectComponentFactory<HintComponent>(Name32("Hint")));
  logDefault("Vantrel::VantrelAppModule::registerFactories", __LINE__, 8,
             "Registering GameObjectComponentFactory 'ARHintComponent'...");
  components->registerFactory(new GameObjectComponentFactory<ARHintComponent>(Name32("ARHint")));
  // The message actions are registered by their construction; levels may name them too.
  PlayerMessageActions::registerActions();
}

void VantrelAppModule::registerScriptTypes()
{
  if (!Application::hasInstance())
    return;
  // The binding is not run here but handed over as an extension, so the scripting environment
  // decides when bindGameScriptTypes() is called. Without an application or an environment nothing
  // is registered.
  if (ScriptingEnvironment* scripting = Application::getInstance()->getScriptingEnvironment())
    scripting->addRegisterTypesExtension(&bindGameScriptTypes);
}

namespace
{
constexpr const char* kPreRenderWindow = "Vantrel::VantrelAppModule::initPreRenderWindow";
const Name32 kIgnoredApplicationEvent(0x8C670691u);

// p_Key is the name under which the behaviour is looked up, while p_LogName only appears in the
// log. The macro below passes the class name for both; the one behaviour whose log name differs is
// registered by a direct call.
template <typename C>
void registerBehavior(const char* p_Key, const char* p_LogName)
{
  logDefault(kPreRenderWindow, __LINE__, 8, String("Registering AIBehavior '") + p_LogName + "'...");
  AIBehaviorManager::registerObjectFactory(new AIBehaviorManager::SpecializedFactory<C>(Name32(p_Key)));
}

#define VT_REGISTER_BEHAVIOR(p_Class) registerBehavior<p_Class>(#p_Class, #p_Class)

// Registers the factory in any case and creates the state only when asked to and when a manager
// exists. A null result can therefore simply mean that creation was left for later, as for the
// three states that need a clock first.
template <typename C>
GameState* registerGameState(GameStateManager* p_Manager, const char* p_Key, bool p_Create)
{
  Name32 key(p_Key);
  GameStateManager::registerObjectFactory(new GameStateManager::SpecializedFactory<C>(key));
  return p_Create && p_Manager != nullptr ? p_Manager->createGameState(key) : nullptr;
}
} // namespace

bool VantrelAppModule::initPreRenderWindow()
{
  Log* log = LogManager::getDefaultLog();
  ResourceManager::ms_UseTexturePackagesForTextures = true;
  if (Application::hasInstance())
  {
    // The application keeps these connections for the rest of the run.
    Application* application = Application::getInstance();
    application->connect(Application::EventFontsInitialized, EventHandler::bind<&VantrelAppModule::onEventFontsInitialized>(this));
    application->connect(kIgnoredApplicationEvent, EventHandler::bind<&VantrelAppModule::onEventIgnored>(this));
    application->connect(Application::EventShowEngagementScreen,
                         EventHandler::bind<&VantrelAppModule::onEventShowEngagementScreen>(this));
  }
  TalkComponent::ms_PlayIdleAfterTalkFinishedEvenIfNoTalkAnimGiven = false;

  logDefault(kPreRenderWindow, __LINE__, 8, "Registering AIBehaviors...");
  // Each indent pushed here is popped after its group of messages. An early return added in
  // between would leave all later log lines indented.
  log->logPushIndent();
  VT_REGISTER_BEHAVIOR(EnemyAIBehaviorAggressive);
  VT_REGISTER_BEHAVIOR(EnemyAIBehaviorPassive);
  VT_REGISTER_BEHAVIOR(EnemyAIBehaviorCombatPrototype);
  VT_REGISTER_BEHAVIOR(EnemyAIBehaviorCombatLimbsPrototype);
  VT_REGISTER_BEHAVIOR(EnemyAIBehaviorAgile);
  VT_REGISTER_BEHAVIOR(EnemyAIBehaviorHeavy);
  VT_REGISTER_BEHAVIOR(EnemyAIBehaviorWorkerRanged);
  VT_REGISTER_BEHAVIOR(EnemyAIBehaviorRoboticDog);
  VT_REGISTER_BEHAVIOR(EnemyAIBehaviorNanomass);
  VT_REGISTER_BEHAVIOR(EnemyAIBehaviorSecurityAgile);
  VT_REGISTER_BEHAVIOR(EnemyAIBehaviorHazardFire);
  VT_REGISTER_BEHAVIOR(EnemyAIBehaviorZombie);
  VT_REGISTER_BEHAVIOR(EnemyAIBehaviorAndroid);
  VT_REGISTER_BEHAVIOR(EnemyAIBehaviorStatue);
  VT_REGISTER_BEHAVIOR(EnemyAIBehaviorGovernmentPatrol);
  registerBehavior<EnemyAIBehaviorNewGovernmentPatrol>("EnemyAIBehaviorNewGovernmentPatrol",
                                                       "VTEnemyAIBehaviorNewGovernmentPatrol");
  VT_REGISTER_BEHAVIOR(EnemyAIBehaviorHunter);
  VT_REGISTER_BEHAVIOR(EnemyAIBehaviorScavenger);
  VT_REGISTER_BEHAVIOR(EnemyAIBehaviorNanoBeast);
  VT_REGISTER_BEHAVIOR(EnemyAIBehaviorRobot);
  VT_REGISTER_BEHAVIOR(EnemyAIBehaviorTurret);
  VT_REGISTER_BEHAVIOR(EnemyAIBehaviorGeneral);
  VT_REGISTER_BEHAVIOR(BaseBossAIBehavior);
  VT_REGISTER_BEHAVIOR(BossAIBehaviorSecurity);
  VT_REGISTER_BEHAVIOR(BossAIBehaviorNanoMonster);
  VT_REGISTER_BEHAVIOR(BossAIBehaviorGodmother);
  VT_REGISTER_BEHAVIOR(BossAIBehaviorMarauder);
  VT_REGISTER_BEHAVIOR(DroneAIBehaviorPlayer);
  VT_REGISTER_BEHAVIOR(DroneAIBehaviorMelee);
  VT_REGISTER_BEHAVIOR(DroneAIBehaviorRanged);
  log->logPopIndent();

  {
    // The engine's built-in actions are known while the settings are registered.
    const GlobalGameActions actions;
    // The registration has to stay inside this block, because the actions object above is
    // destroyed at its closing brace.
    registerSettings();
    MenuSettings::instance().registerSettings(*this);
    GameInfoTextElement::setListener(this);

    logDefault(kPreRenderWindow, __LINE__, 8, "Setting up custom memory allocator strategies...");
    log->logPushIndent();
    logDefault(kPreRenderWindow, __LINE__, 8, "BoneSetAllocator: 4.5*1024KB...");
    // 0x480000 is 4,718,592, which is 4.5 times 1024 times 1024 and agrees with the size in the
    // log line above.
    Application::initCustomBoneSetAllocator(0x480000u);
    logDefault(kPreRenderWindow, __LINE__, 8, "InterpolatorAllocator: 256KB...");
    Application::initCustomInterpolatorAllocator(0x20000u);
    logDefault(kPreRenderWindow, __LINE__, 8, "AnimationInstanceAllocator: 8 * 256KB...");
    // 0x200000 is 2,097,152, or eight times 256 times 1024.
    Application::initCustomAnimationInstanceAllocator(0x200000u);
    log->logPopIndent();
  }
  return true;
}

// Returns true only when a sound was played. Elements without action data and those of kinds 8 to
// 22 stay silent.
bool VantrelAppModule::onGameInfoTextShown(GameInfoTextElement* p_Element)
{
  if (p_Element == nullptr || !p_Element->hasActionData() || (p_Element->getKind() >= 8u && p_Element->getKind() <= 22u))
    return false;
  static const struct
  {
    uint32_t flags;
    uint32_t sound;
  } kSounds[] = {{0x10u | 0x40u | 0x08u | 0x20u, 0x886A6AA7u}, {0x02u, 0x43D00DB4u}, {0x2000u, 0x015A59EAu},
                 {0x0800u, 0xC0642CABu}, {0x4000u, 0x7F34256Au}, {0x0400u, 0x4ED851EAu}};
  // The first matching row wins, so the table's order is a priority. The first mask combines to
  // 0x78: an element with flags 0x12 matches it through 0x10 and plays that row's sound, and the
  // row for 0x02 is never reached.
  for (const auto& entry : kSounds)
  {
    if ((p_Element->getActionDataFlags() & entry.flags) != 0u)
    {
      SoundSystem::playUISound(Name32(entry.sound), false);
      return true;
    }
  }
  return false;
}

bool VantrelAppModule::adjustGameInfoText(GameInfoTextElement* p_Element)
{
  if (p_Element == nullptr)
    return false;
  // During a sequence that needs the cutscene state the text's shape is hidden, and its kind is
  // left as it was.
  if (TimedActionSequenceManager::getInstance()->isSomeActionSequencePlayingThatNeedsCutsceneGameState())
  {
    p_Element->setShapeVisible(false);
    return false;
  }
  const uint32_t kind = p_Element->getKind();
  // With the alternate texts on, kinds 9 to 13 become 14 to 18. The shifted kinds lie outside the
  // tested range, so a second call on the same element does not move them again.
  if (kind >= 9u && kind <= 13u && HardCodedGameplay::hasInstance() && HardCodedGameplay::getInstance()->m_AlternateGameInfoTexts)
    p_Element->setKind(kind + 5u);
  return false;
}

void VantrelAppModule::createGameStates()
{
  // The guard makes repeated calls harmless: registering the factories and creating the states
  // happens once per module object. The flag is set before the work, so a nested call returns at
  // once as well.
  if (m_GameStatesCreated)
    return;
  m_GameStatesCreated = true;
  GameStateManager* manager = GameStateManager::hasInstance() ? GameStateManager::getInstance() : nullptr;
  const char* function = "Vantrel::VantrelAppModule::createGameStates";
  registerGameState<LevelSelectionGameState>(manager, "LevelSelection", true);
  registerGameState<LevelLoadingGameState>(manager, "LevelLoading", true);
  registerGameState<NextUIGameState>(manager, "NextUI", true);
  // These three are registered without being created, because they are to run on the game clock,
  // which is made just below. The loop then creates each one and gives it that clock at once.
  // Without a manager only the factories are registered and no clock is made.
  registerGameState<MainGameState>(manager, "Main", false);
  registerGameState<NextMainGameState>(manager, "NextMain", false);
  registerGameState<CharacterEditorGameState>(manager, "CharacterEditor", false);
  if (manager != nullptr)
  {
    Clock* clock = ClockManager::getInstance()->createClock(kGameClockName);
    for (const char* name : {"Main", "NextMain", "CharacterEditor"})
    {
      if (GameState* state = manager->createGameState(Name32(name)))
        state->setClock(clock);
    }
  }
  logDefault(function, __LINE__, 8, "Creating menu...");
  registerGameState<UIMenu>(manager, "Menu", true);
  logDefault(function, __LINE__, 8, "DONE");
  logDefault(function, __LINE__, 8, "Creating WaitForInputEvent state...");
  registerGameState<WaitForInputEventGameState>(manager, "WaitForInputEvent", true);
  logDefault(function, __LINE__, 8, "DONE");
  logDefault(function, __LINE__, 8, "Creating MessageBoxGameState state...");
  registerGameState<Tessel::UI3D::MessageBoxGameState>(manager, "MessageBoxGameState", true);
  logDefault(function, __LINE__, 8, "DONE");
  registerGameState<VideoGameState>(manager, "VideoGameState", true);
  registerGameState<CreditsGameState>(manager, "CreditsGameState", true);
  registerGameState<ShowOnlineStatisticsGameState>(manager, "ShowOnlineStatisticsGameState", true);
  registerGameState<DevDebugGameState>(manager, "DevDebugGameState", true);
}

namespace
{
// The 3D sheets made once the shared resources are loaded, in their order (those the game's
// data holds).
void loadSharedResourceSheets()
{
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  if (shapes == nullptr)
    return;
  const struct
  {
    const char* name;
    bool hidden;
  } kSheets[] = {{"sheet_annotation_presets", false}, {"sheet_iactor", false},     {"sheet_locations", false},
                 {"sheet_fade_plates", false},        {"sheet_skip_hint", false},  {"sheet_iactor_hints", false},
                 {"sheet_ar_hints", false},           {"sheet_intro", false},      {"sheet_intro_3d", false},
                 {"sheet_popup", false},              {"sheet_death_screen", false}, {"sheet_photo_mode", true},
                 {"sheet_fg_ui_plate", false},        {"sheet_boss_kraken_ink", true}, {"sheet_e3_character_editor", true}};
  for (const auto& entry : kSheets)
  {
    // The game's data holds only some of these sheets; the others are left out.
    std::error_code error;
    const Name32 name(entry.name);
    // A sheet that already exists is not created a second time. The overload of is_regular_file
    // taking an error code reports a bad path as false and does not throw, so an unreadable entry
    // is skipped like a missing one.
    if (shapes->getShapeByName(name) != nullptr ||
        !std::filesystem::is_regular_file(Tessel::UI3D::ShapeManager::getSheetPath(name).c_str(), error))
      continue;
    Tessel::UI3D::Shape* sheet = shapes->createShapeFromFile(name);
    if (sheet != nullptr && entry.hidden)
      sheet->setVisible(false);
  }
}
} // namespace

namespace
{
// The tutorial boards and the fade plate of the UI library, in their order: the first file
// that yields shapes shows its first shape, every later one hides its first.
void loadTutorialSheets()
{
  using Tessel::Foundation::Globals;
  const String directory = Globals::getGlobalStringID(Globals::kGlobalStringDataRoot) + "ui" +
                           Globals::getGlobalStringID(Globals::kGlobalStringSeparator);
  static const char* const kFiles[] = {"sheet_tutorial_overlay.json",          "sheet_tutorial_intro_plane.json",
                                       "sheet_tutorial_detention_center.json", "sheet_tutorial_park.json",
                                       "sheet_tutorial_city_center.json",      "sheet_tutorial_harbor.json",
                                       "sheet_tutorial_underground.json",      "sheet_tutorial_government.json",
                                       "sheet_tutorial_wall.json",             "sheet_fade_plate.json"};
  // Set only once a file has really produced shapes. If the first two files are missing or empty,
  // the third is the one shown.
  bool firstShown = false;
  for (const char* file : kFiles)
  {
    // A missing sheet is not an error: the game's data holds only some of them.
    const String path = directory + file;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path.c_str(), error))
      continue;
    rapidjson::Document document;
    if (!Tessel::Foundation::JsonUtil::loadFromFile(path.c_str(), document))
    {
      logDefault("Vantrel::VantrelAppModule::initPostRenderWindowAfterSharedResourceLoad", __LINE__, 2,
                 "The sheet '" + path + "' could not be read; its shapes are not made");
      continue;
    }
    // The references come in the order of the description, and only the first is switched below;
    // the other shapes of the file keep the visibility they were made with.
    const std::vector<Tessel::Foundation::Ref> shapes = Tessel::UI::Shape::createRefsFromDescription(document, 0u);
    if (shapes.empty())
      continue;
    Tessel::UI::Shape::setVisible(shapes.front(), !firstShown);
    firstShown = true;
  }
}

// The images for the slide show are added even without a state manager, since they depend on the
// shapes alone. Each engine state is initialised only if it exists and has the expected type; a
// missing one is passed over without a message.
void initEngineUiStates(GameStateManager* p_Manager)
{
  if (Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr())
  {
    Tessel::UI3D::Shape* slideShow = shapes->getShapeByName(Name32(0xd52a4137u));
    if (auto* rotation = slideShow != nullptr ? slideShow->getComponentByName<Tessel::UI3D::SlideShowComponent>() : nullptr)
    {
      for (uint32_t image : {0xf59088fau, 0xf59088fbu, 0xf59088fcu})
        rotation->addImageToRotation(Name32(image));
    }
  }
  if (p_Manager == nullptr)
    return;
  if (auto* keyboard = dynamic_cast<VirtualKeyboardGameState*>(p_Manager->getGameStateByName(Name32("VirtualKeyboardGameState"))))
    keyboard->initialize();
  if (auto* annotation = dynamic_cast<AnnotationGameState*>(p_Manager->getGameStateByName(Name32("AnnotationGameState"))))
    annotation->initialize();
}
} // namespace

void VantrelAppModule::initPostSharedResources()
{
  const char* function = "Vantrel::VantrelAppModule::initPostRenderWindowAfterSharedResourceLoad";
  // Remembered in a local because the flag is raised in the first block, while the connection set
  // up further down must wait until createGameStates() has run. Asking the flag again there would
  // always give the wrong answer.
  const bool createsGuiAndStates = !m_GuiAndStatesCreated;
  if (createsGuiAndStates)
  {
    m_GuiAndStatesCreated = true;
    initGUI();
  }
  createGameStates();
  // Once, by whichever start-up step made the GUI and the game states.
  if (createsGuiAndStates)
    VTMasterserverConnection::init();
  registerGameplayRulesLevelActions();
  // The key-driven state's bindings are read once, before any state sets up its input.
  if (MainGameState::hasInstance())
  {
    // The presets are loaded before the custom bindings, and both before any state is pushed
    // below, since a pushed state may set up its input.
    MainGameState::getInstance()->loadBindingPresets();
    MainGameState::getInstance()->loadCustomBindings();
  }
  GameStateManager* manager = GameStateManager::hasInstance() ? GameStateManager::getInstance() : nullptr;
  loadTutorialSheets();
  loadSharedResourceSheets();
  InteractionPrompt::declareSequences();
  ItemBanner::declareSequences();
  initEngineUiStates(manager);
  m_GameInfoShapeIdA = ObjectID(Name32(0xb7e7ee49u));
  m_GameInfoShapeIdB = ObjectID(Name32(0x0e24b9f1u));
  if (manager != nullptr)
  {
    // Goes onto the stack first, so whatever is pushed afterwards, a mode's own state or the menu,
    // lies on top of it.
    manager->pushGameState(kNextMainState);
    // The setting may have been applied before this state existed, in which case the setter could
    // only store it. The stored value is passed on here.
    if (NextMainGameState::hasInstance())
      NextMainGameState::getInstance()->setControllerSensitivity(m_ControllerSensitivity);
    const String gameMode = Application::hasInstance() ? Application::getInstance()->getGameMode() : String();
    // There are three ways on from here. The mode None pushes nothing more, a mode with a
    // description goes to its own state and level, and everything else, an empty mode included,
    // opens the menu.
    const bool noGameMode = gameMode == "None";
    if (noGameMode)
      setNoGameMode(true);
    Name32 describedLevel;
    String describedState;
    bool cheats = false;
    // Fills the level, the state and the cheats flag only for a mode that has a description; on
    // false the preset defaults are not used. The level and the state are independent, so a mode
    // may name just one of them.
    if (readGameModeDescription(gameMode, describedLevel, describedState, &cheats))
    {
      // A mode may open the development keys for the whole run.
      if (cheats)
        setCheatsEnabled(true);
      // The mode puts the player into its level as a new game does: the menu opened there is
      // the pause menu, not the front end's.
      if (describedLevel.valid())
        setGameHasBeenStarted(true);
      // A state the game does not have would leave the mode without its state and nothing said.
      if (!describedState.empty() && manager->getGameStateByName(Name32(describedState)) == nullptr)
        logDefault(function, __LINE__, 2,
                   "The game mode '" + gameMode + "' starts in the state '" + describedState +
                       "', which the game does not have; the mode starts without it");
      else if (!describedState.empty())
        manager->pushGameState(Name32(describedState));
    }
    else if (!noGameMode)
    {
      // With a pad the menu's pointer starts on its top edge, out of the way of the entries.
      if (Tessel::Core::Globals::inputSystem != nullptr && Tessel::Core::Globals::inputSystem->isPadInUse())
        Cursor::setPosition(0.5f, 0.0f);
      manager->pushGameState(Name32("Menu"));
    }
  }
  createGameInfoTextHandler(function);
  // The three display settings are sent through their setters again with the values already held,
  // now that createGameInfoTextHandler() has put a handler in place. Keep these calls after it.
  setDisplayInGameText(m_DisplayInGameText);
  setDisplayInGameTextCombat(m_DisplayInGameTextCombat);
  setDisplayInGameTextQuest(m_DisplayInGameTextQuest);
  WeaponComponent::setWeaponImpactEventListener(&m_WeaponImpactListener);
  if (Application::hasInstance())
  {
    Application* application = Application::getInstance();
    // Set again so that the selector entries made at the render window's start take effect.
    application->setImageSetSelectorHint(application->getImageSetSelectorHint());
    const Rect2D window = application->getWindowSize();
    Tessel::UI::Shape::setMainWindowSize(static_cast<float>(window.width), static_cast<float>(window.height), true);
  }
}

void VantrelAppModule::createGameInfoTextHandler(const char* p_Function)
{
  const Name32 name("DefaultGameInfoTextHandler");
  logDefault(p_Function, __LINE__, 8, "Creating DefaultGameInfoTextHandler...");
  // A handler task that is already there is used again, so a second call does not create another.
  // The steps have an order: the handler is made known to the module first, then its task is
  // resumed, and then the combat and quest events are connected. deinitModule() undoes all of
  // this.
  auto* handler = dynamic_cast<DefaultGameInfoTextHandler*>(TaskManager::getTaskByName(name));
  if (handler == nullptr)
    handler = TaskManager::createTask<DefaultGameInfoTextHandler>(TaskDesc(name));
  if (handler == nullptr)
    return;
  setGameInfoTextHandler(handler);
  TaskManager::resumeTask(name);
  handler->connectCombatEvents();
  handler->connectQuestEvents();
}

void VantrelAppModule::deinitModule()
{
  // The shutdown goes from the outside in: file watching, hints and event connections stop first,
  // so that no callback reaches the module while the level, the HUD and the scene objects are
  // being released. The item factories go last.
  Tessel::Foundation::FileSystemWatcher::shutdown();
  TutorialHints::shutdownTutorialHints();
  disconnectEngineEvents();
  VTMasterserverConnection::shutdown();
  // The persistent objects leave the main level before they go.
  LevelManager::getInstance()->setMainLevel(Ptr<Level>());
  // The game-info texts go with the module that made their handler.
  if (auto* handler = dynamic_cast<DefaultGameInfoTextHandler*>(TaskManager::getTaskByName(Name32("DefaultGameInfoTextHandler"))))
  {
    // The events are cut before the task is destroyed, so none can arrive at a handler that no
    // longer exists. The module's own pointer is cleared only if it still names this handler.
    handler->disconnectEvents();
    if (getGameInfoTextHandler() == handler)
      setGameInfoTextHandler(nullptr);
    TaskManager::destroyTask(Name32("DefaultGameInfoTextHandler"));
  }
  Keypad::shutdownKeypad();
  deleteHud();
  // Cameras, spawn points and the speaker; then the hero and what belongs to it. Nothing the
  // module made may keep a handler of the module or hang in the scene once the module goes.
  releaseGameCameras();
  releaseSceneObjects();
  releasePlayerObjects();
  // The special objects' descriptions and the sound-event parameters were read for this module.
  SpecialGameplayObjectsManager::clear();
  m_SoundEventParameters.reset();
  // These must be the same keys that registerFactories() uses for the type data. The two instance
  // factories are removed separately below.
  static const char* const kItemTypeKeys[] = {"ItemDataWeapon",  "ItemDataShield",           "ItemDataArmorPiece",
                                              "ItemDataImplant", "ItemDataConstructionPlan", "ItemDataDroneModule"};
  for (const char* key : kItemTypeKeys)
    ItemType::ms_ItemTypeAdditionalDataProvider.removeFactory(Name32(key));
  ItemInstance::ms_ItemInstanceAdditionalDataProvider.removeFactory(Name32("ItemDataWeapon"));
  ItemInstance::ms_ItemInstanceAdditionalDataProvider.removeFactory(Name32("ItemDataImplant"));
}

Ptr<SaveGameDesc> VantrelAppModule::createSaveGameDesc()
{
  return Ptr<SaveGameDesc>(new VantrelSaveGameDesc());
}

bool VantrelAppModule::isSaveGameHeaderLoadable(const uint8_t* p_Data, uint32_t p_Size)
{
  return VantrelSaveGameDesc::isRawDataLoadable(p_Data, p_Size);
}

// --- custom quest variables, gameplay option, gear pieces, sound cue --------------------------

void VantrelAppModule::applyCustomVariableAssignments()
{
  const char* function = "Vantrel::VantrelAppModule::applyCustomVariableAssignments";
  // The setting is a list such as Stats:kills=3&Stats:visits++&!Stats:alarm. Read from left to
  // right, this sets kills to 3, raises visits by one and switches alarm off. Assignments take
  // effect one by one, so a bad entry is logged and skipped without undoing earlier ones or
  // stopping later ones.
  if (m_CustomVariableAssignments.empty())
    return;
  // One separator is chosen for the whole text. As soon as an ampersand occurs anywhere,
  // semicolons no longer separate anything.
  const char* separator = StringUtil::contains(m_CustomVariableAssignments, "&") ? "&" : ";";
  for (const String& assignment : StringUtil::split(m_CustomVariableAssignments, separator))
  {
    StringVector pieces = StringUtil::split(assignment, ":");
    if (pieces.empty())
      continue;
    // The first piece names the container and the last one the expression, so any pieces between
    // them are ignored. An entry without a colon has a single piece, which then serves as both.
    String containerName = pieces.front();
    String expression = pieces.back();
    bool negated = false;
    // The mark stands before the container name, not before the variable, and must be taken off
    // before the lookup. It only matters for a plain switch; assignments and the counting forms
    // ignore it.
    if (StringUtil::startsWith(containerName, "!"))
    {
      StringUtil::removeSubstring(containerName, "!");
      negated = true;
    }
    GenericDataContainer* container = GenericDataContainerManager::getInstance()->getByName(Name32(containerName));
    if (container == nullptr)
    {
      logDefault(function, 10575, 2, "There is no generic data container named '" + containerName + "'");
      continue;
    }
    enum class Kind
    {
      Assign,
      Increment,
      Decrement,
      Switch
    };
    Kind kind = Kind::Switch;
    String variable = expression;
    int value = 0;
    StringVector sides = StringUtil::split(expression, "=");
    // Needs exactly two sides, so kills=3 is an assignment, while an entry with two equals signs
    // falls through to the later forms. This form is tested first, so an expression with one
    // equals sign is never read as a count.
    if (sides.size() == 2u)
    {
      kind = Kind::Assign;
      variable = sides[0];
      value = stringToValue<int>(sides[1]);
    }
    else if (StringUtil::contains(expression, "++"))
    {
      kind = Kind::Increment;
      StringUtil::removeSubstring(variable, "++");
    }
    else if (StringUtil::contains(expression, "--"))
    {
      kind = Kind::Decrement;
      StringUtil::removeSubstring(variable, "--");
    }
    Name32 variableName(variable);
    // The lookup uses the name with its operator removed: visits++ is checked as visits. Variables
    // are never created here, so a misspelt name leads to the log message.
    if (!container->hasVariable(variableName, false))
    {
      logDefault(function, 10600, 2, "There is no var named '" + variable + "'");
      continue;
    }
    switch (kind)
    {
    case Kind::Assign:
      container->setIntVariable(variableName, value);
      break;
    case Kind::Increment:
      container->setIntVariable(variableName, container->getIntVariable(variableName) + 1);
      break;
    case Kind::Decrement:
      container->setIntVariable(variableName, container->getIntVariable(variableName) - 1);
      break;
    case Kind::Switch:
      // An entry without any operator sets a boolean: true as it stands, false with the leading
      // mark.
      container->setBoolVariable(variableName, !negated);
      break;
    }
  }
}

void VantrelAppModule::setGameplayOptionFlag(bool p_Flag)
{
  // The member is set first and keeps the value even if the Global quest is absent or lacks the
  // property. Only the copy in the quest depends on that.
  m_GameplayOptionFlag = p_Flag;
  Quest* global = QuestManager::getInstance()->getByName(Name32("Global"));
  if (global != nullptr && global->hasProperty(kGameplayOptionProperty))
    global->setAny(kGameplayOptionProperty, NonRTTIAny(p_Flag, Name32("Bool")));
}

// Does nothing if the parent, the child or its gear component is missing. An empty item is still
// passed to the component, so the slot can be emptied this way.
void VantrelAppModule::setItemInstanceOnChild(Ptr<ItemInstance> p_Item, GameObject* p_Parent, Name32 p_ChildName)
{
  GameObject* child = p_Parent != nullptr ? p_Parent->getChildByName(p_ChildName) : nullptr;
  CombatGearPieceComponent* piece = child != nullptr ? child->findComponent<CombatGearPieceComponent>() : nullptr;
  if (piece == nullptr)
    return;
  piece->setItemInstance(p_Item);
  // Only this one child also changes the character's clothing, and only when an item is given;
  // emptying it leaves the clothing as it is.
  if (p_ChildName == Name32(0x8AB759E4u) && p_Item)
    CombatHelper::applyClothingAsset(p_Parent, p_Item->getItemType());
}

void VantrelAppModule::initPhysXAllocator(PhysicsAllocator& p_Allocator)
{
  // 0x14000000 is 335,544,320, which is 320 times 1024 times 1024.
  p_Allocator.init(0x14000000u);
}

// Asks two questions, because a load can still be running while another state is the active one.
// The state's name answers the first case and the loading state's own flag the second. Neither a
// missing manager nor a missing state counts as loading.
bool VantrelAppModule::isLevelLoadingInProgress()
{
  const GameStateManager* states = GameStateManager::getInstancePtr();
  const GameState* top = states != nullptr ? states->getActiveGameState() : nullptr;
  if (top != nullptr && top->getName() == Name32("LevelLoading"))
    return true;
  const LevelLoadingGameState* loading = LevelLoadingGameState::getInstancePtr();
  return loading != nullptr && loading->isLoading();
}

// Only the first of a record's names is compared. The result points into m_RandomMiniBosses, so it
// must not be kept across changes to that container; null means that no record has the name.
RandomMiniBossData* VantrelAppModule::findRandomMiniBoss(Name32 p_Name)
{
  for (RandomMiniBossData& record : m_RandomMiniBosses)
  {
    if (record.names[0] == p_Name)
      return &record;
  }
  return nullptr;
}

// The sound plays on every call with true, even if the flag was already set, and before the base
// class stores the value. Clearing the flag is silent.
void VantrelAppModule::setSoundCueFlag(bool p_Value)
{
  if (p_Value)
    SoundSystem::playUISound(kSoundCueSound, false);
  ApplicationModule::setSoundCueFlag(p_Value);
}

// --- setters that act ------------------------------------------------------------------------

GameState* VantrelAppModule::findGameState(Name32 p_Name) const
{
  if (!GameStateManager::hasInstance())
    return nullptr;
  return GameStateManager::getInstance()->getGameStateByName(p_Name);
}

// The limb targeting inversion is derived from the camera's, so it has to be worked out again
// whenever the camera bindings change. Both axes are renewed, whichever one was altered.
void VantrelAppModule::reapplyLimbTargetingSync()
{
  setLimbTargetSyncedToCamHorz(m_HorizontalLimbTargetingSyncedToCam);
  setLimbTargetSyncedToCamVert(m_VerticalLimbTargetingSyncedToCam);
}

namespace
{
// The Main state when it is the active top of the stack.
GameState* activeTopState(GameState* p_State)
{
  // Being active is not enough: a state lying under another one must not rebuild its bindings, so
  // it has to be the top of the stack too.
  if (p_State == nullptr || !p_State->isActive())
    return nullptr;
  return GameStateManager::getInstance()->getTopGameState() == p_State ? p_State : nullptr;
}
} // namespace

void VantrelAppModule::setVerticalLookInverted(bool p_Value)
{
  m_CameraXAxisInverted = p_Value;
  // The member is stored before this call, so bindings built by the state can already see the new
  // value.
  if (GameState* main = activeTopState(findGameState(kMainState)))
    main->initInputBindings();
  if (Next::InputSystem* input = Globals::inputSystem)
  {
    input->setUserInputPollEventBindingYInverted(kCameraBinding, p_Value);
    input->setUserInputPollEventBindingYInverted(kSecondCameraBinding, p_Value);
    // Must follow the two calls above, because the sync setters read the inversion back from the
    // camera binding. Called earlier, they would work from the old value.
    reapplyLimbTargetingSync();
  }
}

void VantrelAppModule::setHorizontalLookInverted(bool p_Value)
{
  m_CameraYAxisInverted = p_Value;
  if (GameState* main = activeTopState(findGameState(kMainState)))
    main->initInputBindings();
  if (Next::InputSystem* input = Globals::inputSystem)
  {
    input->setUserInputPollEventBindingXInverted(kCameraBinding, p_Value);
    input->setUserInputPollEventBindingXInverted(kSecondCameraBinding, p_Value);
    reapplyLimbTargetingSync();
  }
}

// Synced means that limb targeting inverts exactly as the camera does; not synced means the
// opposite. With the camera inverted, true inverts limb targeting as well and false leaves it
// upright. Without an input system only the setting is stored.
void VantrelAppModule::setLimbTargetSyncedToCamHorz(bool p_Value)
{
  m_HorizontalLimbTargetingSyncedToCam = p_Value;
  if (Next::InputSystem* input = Globals::inputSystem)
  {
    bool cameraInverted = input->getUserInputPollEventBindingXInverted(kCameraBinding);
    input->setUserInputPollEventBindingXInverted(kLimbTargetingBinding, p_Value ? cameraInverted : !cameraInverted);
  }
}

void VantrelAppModule::setLimbTargetSyncedToCamVert(bool p_Value)
{
  m_VerticalLimbTargetingSyncedToCam = p_Value;
  if (Next::InputSystem* input = Globals::inputSystem)
  {
    bool cameraInverted = input->getUserInputPollEventBindingYInverted(kCameraBinding);
    input->setUserInputPollEventBindingYInverted(kLimbTargetingBinding, p_Value ? cameraInverted : !cameraInverted);
  }
}

// Lays the HUD out again by telling the active Main state about a window size that has not
// changed. When the state is not active, only the setting is stored.
void VantrelAppModule::setAutoScaleHUDEnabled(bool p_Value)
{
  m_AutoScaleHUDEnabled = p_Value;
  GameState* main = findGameState(kMainState);
  if (main != nullptr && main->isActive() && Application::hasInstance())
    main->onWindowSizeChanged(Application::getInstance()->getWindowSize());
}

void VantrelAppModule::setCameraBobbingEnabled(bool p_Value)
{
  m_CameraBobbingEnabled = p_Value;
  if (auto* main = dynamic_cast<MainGameState*>(findGameState(kMainState)))
    main->m_CameraBobbingEnabled = p_Value;
}

void VantrelAppModule::setEvadeChargesEnabled(bool p_Value)
{
  m_EvadeChargesEnabled = p_Value;
  if (auto* main = dynamic_cast<MainGameState*>(findGameState(kMainState)))
    main->m_EvadeChargesEnabled = p_Value;
}

// The module's setting and the key-driven state's mirror of it, when the state exists.
#define VT_MAIN_SINGLETON_FLAG_SETTER(p_Setter, p_Member, p_StateMember) \
  void VantrelAppModule::p_Setter(bool p_Value)                          \
  {                                                                      \
    p_Member = p_Value;                                                  \
    if (MainGameState::hasInstance())                                    \
      MainGameState::getInstance()->p_StateMember = p_Value;             \
  }

// Each line defines one complete setter. Mind the last two arguments: the state's member can be
// spelt differently from the module's, as with m_LimbNamesEnabled and m_LimbTargetingUiEnabled
// further down.
VT_MAIN_SINGLETON_FLAG_SETTER(setDuckHopBoundToMoveKeys, m_DuckHopBoundToMoveKeys, m_DuckHopBoundToMoveKeys)
VT_MAIN_SINGLETON_FLAG_SETTER(setLimbHighlightingEnabled, m_LimbHighlightingEnabled, m_LimbHighlightingEnabled)
VT_MAIN_SINGLETON_FLAG_SETTER(setLimbHitlightsEnabled, m_LimbHitlightsEnabled, m_LimbHitlightsEnabled)
VT_MAIN_SINGLETON_FLAG_SETTER(setLimbNameDisplayEnabled, m_LimbNameDisplayEnabled, m_LimbNamesEnabled)
VT_MAIN_SINGLETON_FLAG_SETTER(setLimbTargetingUIEnabled, m_LimbTargetingUIEnabled, m_LimbTargetingUiEnabled)

void VantrelAppModule::setStickyLimbLockingEnabled(bool p_Value)
{
  // This older switch is expressed through the soft lock mode: on selects mode 1, off selects mode
  // 0. Either way a mode of 2 or 3 set before is lost. The reverse does not hold, since
  // setSoftLockMode() leaves this flag alone.
  m_StickyLimbLockingEnabled = p_Value;
  setSoftLockMode(p_Value ? 1u : 0u);
}

void VantrelAppModule::setSoftLockMode(unsigned char p_Value)
{
  m_SoftLockMode = p_Value;
  if (auto* main = dynamic_cast<MainGameState*>(findGameState(kMainState)))
    main->setLockMode(p_Value);
}

// If the state does not exist yet the value waits in the member, and initPostSharedResources()
// passes it on after pushing the state.
void VantrelAppModule::setControllerSensitivity(float p_Value)
{
  m_ControllerSensitivity = p_Value;
  if (auto* next = dynamic_cast<NextMainGameState*>(findGameState(kNextMainState)))
    next->setControllerSensitivity(m_ControllerSensitivity);
}

void VantrelAppModule::setSelectionWheelTimeout(float p_Value)
{
  m_SelectionWheelTimeout = p_Value;
  if (NextMainGameState::hasInstance())
    NextMainGameState::getInstance()->setInputBindingTimeouts(p_Value);
}

void VantrelAppModule::setCombatHitSlowdownsEnabled(bool p_Value)
{
  m_CombatHitSlowdownsEnabled = p_Value;
  if (HardCodedGameplay::hasInstance())
    HardCodedGameplay::getInstance()->m_CombatHitSlowdownsEnabled = p_Value;
}

// The value is stored before the layout is asked for, so a layout that reads the setting finds the
// new one. Without a HUD there is nothing to lay out and only the member changes.
void VantrelAppModule::setHUDAspectRatio(unsigned char p_Value)
{
  m_HUDAspectRatio = p_Value;
  if (HUD3D::hasInstance())
    HUD3D::getInstance()->applyHudLayout();
}

void VantrelAppModule::setHUDScale(float p_Value)
{
  m_HUDScale = p_Value;
  if (HUD3D::hasInstance())
    HUD3D::getInstance()->applyHudLayout();
}

// Two display systems are switched together, the 3D shapes and the flat UI. Both depend on the
// shape manager being there: without it neither is switched, although the setting is still
// recorded.
void VantrelAppModule::setHUDEnabled(bool p_Value)
{
  if (Tessel::UI3D::ShapeManager::hasInstance())
  {
    Tessel::UI3D::ShapeManager::getInstance()->m_DisplayEnabled = p_Value ? 1u : 0u;
    Tessel::UI::Rendering::setEnabled(p_Value);
  }
  m_HUDEnabled = p_Value;
}

// The game camera hands the view to the third-person camera (its default camera), so the
// camera settings reach both.
void VantrelAppModule::setCameraRotationAdjustEnabled(bool p_Value)
{
  m_CameraRotationAdjustEnabled = p_Value;
  // Either camera may not have been made yet or may lack a controller; such a camera is skipped
  // and the other still gets the setting.
  for (const GameObject* camera : {m_GameCamera.get(), m_ThirdPersonCamera.get()})
  {
    if (auto* controller = camera != nullptr ? camera->findComponent<CameraControllerComponent>() : nullptr)
      controller->setManualYawPitchAdjustEnabled(p_Value);
  }
}

// The setting stays in degrees in the member, while the camera component is given radians: 60
// degrees arrive as about 1.047.
void VantrelAppModule::setGameCameraFOV(float p_Value)
{
  m_GameCameraFOV = p_Value;
  for (const GameObject* camera : {m_GameCamera.get(), m_ThirdPersonCamera.get()})
  {
    if (auto* component = camera != nullptr ? camera->findComponent<CameraComponent>() : nullptr)
      component->setFOVy(p_Value * kDegreesToRadians);
  }
}

void VantrelAppModule::setImageCountToStreamPerS(int p_Value)
{
  m_ImageCountToStreamPerS = p_Value;
  if (Application::hasInstance())
    Application::getInstance()->setImagesToStreamInPerS(static_cast<float>(p_Value));
}

// The engine's static keeps the plain setting and only the platform call receives the scaled
// value. With a setting of 0.8 and a modifier of 0.5 the platform is given 0.4. A changed modifier
// is therefore heard only once the setters have run again.
void VantrelAppModule::setMasterVolume(float p_Value)
{
  m_MasterVolume = p_Value;
  SoundSystem::ms_MasterVolume = p_Value;
  SoundSystem::platformSetMasterVolume(p_Value * SoundSystem::ms_MasterVolumeModifier);
}

// Scaled by the master volume modifier, not by the master volume itself. The same goes for speech
// and effects below.
void VantrelAppModule::setMusicVolume(float p_Value)
{
  m_MusicVolume = p_Value;
  SoundSystem::ms_MusicVolume = p_Value;
  SoundSystem::platformSetMusicVolume(p_Value * SoundSystem::ms_MasterVolumeModifier);
}

void VantrelAppModule::setSpeechVolume(float p_Value)
{
  m_SpeechVolume = p_Value;
  SoundSystem::ms_SpeechVolume = p_Value;
  SoundSystem::platformSetSpeechVolume(p_Value * SoundSystem::ms_MasterVolumeModifier);
}

void VantrelAppModule::setEffectVolume(float p_Value)
{
  m_EffectVolume = p_Value;
  SoundSystem::ms_EffectsVolume = p_Value;
  SoundSystem::platformSetEffectsVolume(p_Value * SoundSystem::ms_MasterVolumeModifier);
}

// The value lives in a static of the annotation component, not in the module. It applies to all
// annotations at once, and the getter reads it back from there, so there is no second copy that
// could differ.
void VantrelAppModule::setAnnotationDepthTestDistance(float p_Value)
{
  Tessel::UI3D::AnnotationComponent::DepthTestDistance = p_Value;
}

float VantrelAppModule::getAnnotationDepthTestDistance() const
{
  return Tessel::UI3D::AnnotationComponent::DepthTestDistance;
}

void VantrelAppModule::setAnnotationVisibilityDistance(float p_Value)
{
  Tessel::UI3D::AnnotationComponent::VisibilityDistance = p_Value;
}

float VantrelAppModule::getAnnotationVisibilityDistance() const
{
  return Tessel::UI3D::AnnotationComponent::VisibilityDistance;
}

void VantrelAppModule::setGestureSensitivityH(float p_Value)
{
  Next::InputSystem::ms_GestureSensitivity.x = p_Value;
}

float VantrelAppModule::getGestureSensitivityH() const
{
  return Next::InputSystem::ms_GestureSensitivity.x;
}

void VantrelAppModule::setGestureSensitivityV(float p_Value)
{
  Next::InputSystem::ms_GestureSensitivity.y = p_Value;
}

float VantrelAppModule::getGestureSensitivityV() const
{
  return Next::InputSystem::ms_GestureSensitivity.y;
}

// Writes both axes, so it replaces whatever the horizontal and vertical settings held before. When
// all three are applied in turn, the last one written decides.
void VantrelAppModule::setGestureSensitivityGeneric(float p_Value)
{
  Next::InputSystem::ms_GestureSensitivity = glm::vec2(p_Value);
}

// Reports the horizontal axis only. With 1 for horizontal and 2 for vertical this returns 1, and
// writing that back would set both axes to 1.
float VantrelAppModule::getGestureSensitivityGeneric() const
{
  return Next::InputSystem::ms_GestureSensitivity.x;
}

void VantrelAppModule::setGestureSensitivityPolled(float p_Value)
{
  Next::InputSystem::ms_GestureSensitivityPolled = glm::vec2(p_Value);
}

float VantrelAppModule::getGestureSensitivityPolled() const
{
  return Next::InputSystem::ms_GestureSensitivityPolled.x;
}

// Kept in a static of the camera state class, so it can be set before any such state has been
// created.
void VantrelAppModule::setGlobalCameraAdjustFactor(float p_Value)
{
  IsoCameraGameState::GlobalCameraAdjustFactor = p_Value;
}

float VantrelAppModule::getGlobalCameraAdjustFactor() const
{
  return IsoCameraGameState::GlobalCameraAdjustFactor;
}

void VantrelAppModule::setHealthBarEnemyInfoVisible(bool p_Value)
{
  m_HealthBarEnemyInfoVisible = p_Value;
  if (!Tessel::UI3D::ShapeManager::hasInstance())
    return;
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstance();
  Tessel::UI3D::Shape* first = shapes->getShapeByName(kEnemyInfoShapes[0]);
  Tessel::UI3D::Shape* second = shapes->getShapeByName(kEnemyInfoShapes[1]);
  // The two shapes belong together: if one is missing the other is not switched either, so the
  // display never shows half of the information.
  if (first == nullptr || second == nullptr)
    return;
  first->setVisible(p_Value);
  second->setVisible(p_Value);
}

void VantrelAppModule::setCustomVariableAssignments(const String& p_Value)
{
  // The property passes text by reference, so the caller may hand in this very member; assigning
  // it to itself is skipped. The text is only stored here and is carried out by
  // applyCustomVariableAssignments().
  if (&p_Value != &m_CustomVariableAssignments)
    m_CustomVariableAssignments = p_Value;
}

void VantrelAppModule::setStartupScriptFunction(const String& p_Value)
{
  if (&p_Value != &m_StartupScriptFunction)
    m_StartupScriptFunction = p_Value;
}

// --- save-game state ---------------------------------------------------------------------------

WeakPtr<GenericDataComponent> VantrelAppModule::getGlobalDataComponent() const
{
  return m_GlobalDataObject ? m_GlobalDataObject->getComponent<GenericDataComponent>() : WeakPtr<GenericDataComponent>();
}

// Index 0 is the text, 1 the title and 2 the icon, as showTutorialText() uses them. An index out
// of range or a missing shape manager gives null, so callers have to test the result.
Tessel::UI3D::Shape* VantrelAppModule::getTutorialShape(uint32_t p_Index) const
{
  if (p_Index >= kTutorialShapeCount || !Tessel::UI3D::ShapeManager::hasInstance())
    return nullptr;
  return Tessel::UI3D::ShapeManager::getInstance()->getObjectByID(m_TutorialShapeIds[p_Index].getName().getHash());
}

bool VantrelAppModule::playTutorialSequence(const ShowTutorialTextActionData& p_Data)
{
  // The record's first name is the sequence's; a blank one plays nothing, the record is taken.
  if (p_Data.textId.valid())
    TimedActionSequenceManager::getInstance()->playActionSequence(p_Data.textId, nullptr, 0u);
  return true;
}

// Shows a text at once if none is up and otherwise queues it. If the conditions below are not met
// the request is dropped, not kept for later. The shapes may be missing one by one; each is
// tested, and the timer and flags are set all the same.
void VantrelAppModule::showTutorialText(const ShowTutorialTextActionData& p_Data)
{
  // Tutorial texts belong to the action-driven game with hints on, and to the first
  // playthrough only.
  const GameState* next = findGameState(kNextMainState);
  if (next == nullptr || !next->isActive() || !m_HintsEnabled || getPlaythroughNumber() > 0)
    return;
  TutorialHints::fadeOutHintOverlay();
  // The quick-item texts name the hold that swaps the item where the item key does so on the
  // device in use.
  ShowTutorialTextActionData data = p_Data;
  // Works on a copy, because the text id may be exchanged here and because the caller's record
  // could be a member that hideTutorialText() clears.
  static const Name32 kQuickItemTexts[] = {Name32(0xC318872Cu), Name32(0xCBA70A0Cu)};
  const auto* main = dynamic_cast<const MainGameState*>(findGameState(kMainState));
  if (std::find(std::begin(kQuickItemTexts), std::end(kQuickItemTexts), data.textId) != std::end(kQuickItemTexts) &&
      main != nullptr && main->getInputDeviceFlag(0u))
    data.textId = Name32(0x474EC8BFu);
  // A text arriving while another is up waits until that one's panel has ended.
  if (isTutorialTextVisible())
  {
    // There is room for one waiting text, so a third one arriving in the meantime replaces the
    // second. Hiding the current text starts its panel's end, after which updateTutorialPanel()
    // shows the waiting one.
    m_QueuedTutorialText = data;
    hideTutorialText();
    return;
  }
  m_TutorialText = data;
  setLastTutorialTextId(data.textId);
  static const Name32 kChoiceShowSequence(0xED61B8C1u);
  static const Name32 kShowSequence(0x90A26039u);
  TimedActionSequenceManager::getInstance()->playActionSequence((data.options & 0x02u) != 0u ? kChoiceShowSequence : kShowSequence,
                                                                nullptr, 0u);
  // Restarts the timing for this text, which also cancels a panel countdown still running from the
  // one before.
  m_TutorialTimer.start(data.duration, data.secondValue, data.options);
  m_TutorialSkipPromptShown = false;
  // The positions match the indices of getTutorialShape(): the text first, then the title.
  const Name32 texts[2] = {data.textId, data.titleId};
  for (uint32_t i = 0u; i < 2u; ++i)
  {
    Tessel::UI3D::Shape* shape = getTutorialShape(i);
    if (auto* text = shape != nullptr ? shape->getComponentByName<Tessel::UI3D::TextComponent>() : nullptr)
    {
      // The id's localised text replaces whatever the shape showed before.
      text->setLocalizedStringID(texts[i]);
      if (i == 0u)
        text->setAutoFitMode(0u);
    }
  }
  Tessel::UI3D::Shape* icon = getTutorialShape(2u);
  if (auto* image = icon != nullptr ? icon->getComponentByName<Tessel::UI3D::ImageComponent>() : nullptr)
  {
    image->setImageName(data.iconName);
    image->setImageEnabled(true);
  }
  // The parent shape is the icon's frame. Without an icon name it is hidden, so that no empty
  // frame stands beside the text.
  if (Tessel::UI3D::Shape* frame = icon != nullptr ? icon->getParentShape() : nullptr)
    frame->setVisible(data.iconName.valid());
  Tessel::UI3D::Shape* panel =
    Tessel::UI3D::ShapeManager::hasInstance() ? Tessel::UI3D::ShapeManager::getInstance()->getShapeByName(Name32("hud_panel_tutorial")) : nullptr;
  // The button stays hidden until the timer reports that the text can be skipped;
  // updateTutorialPanel() then shows it.
  if (Tessel::UI3D::Shape* button = panel != nullptr ? panel->getChildShapeByLogicalName(Name32("btn")) : nullptr)
    button->setVisible(false);
  setTutorialTextState(true, true);
  m_TutorialTextFlags = data.options;
  // What the text holds still while it is read, undone when the player confirms it.
  if ((data.options & 0x10u) != 0u)
  {
    // Only one of the three effects applies, in the order 0x10, 0x08, 0x20. Options of 0x18 stop
    // this clock and do not set the actor flag. The options kept in m_TutorialTextFlags just above
    // tell which effect has to be undone.
    if (Clock* clock = ClockManager::getInstance()->getClock(Name32(0xE95D30FCu)))
      clock->stop();
  }
  else if ((data.options & 0x08u) != 0u)
  {
    auto* actor = m_Player ? m_Player->findComponent<ActorControllerComponent>() : nullptr;
    if (actor != nullptr)
      actor->addActorFlags(0x4000u);
  }
  else if ((data.options & 0x20u) != 0u && m_Player)
  {
    m_Player->setPropertyValue(Name32(0x3CDB783Du), "true");
  }
}

void VantrelAppModule::hideTutorialText()
{
  // Read before the base class call, which is what ends the visible state. Only a text that was
  // really up starts the panel's countdown; a call with nothing shown must not start one.
  const bool wasVisible = isTutorialTextVisible();
  ApplicationModule::hideTutorialText();
  m_TutorialText = ShowTutorialTextActionData();
  if (wasVisible)
    m_TutorialTimer.beginPanelEnd();
  // The hint overlay a shown text took away comes back; a finishing move still playing brings
  // it back itself when it ends.
  if (!NextMainGameState::hasInstance() || !NextMainGameState::getInstance()->isFinisherSequencePlaying())
    TutorialHints::fadeInHintOverlay();
}

void VantrelAppModule::updateTutorialPanel(float p_Seconds)
{
  // There is work while a text is up, while one is waiting or while the panel is still counting
  // down. The last case matters because the text is already hidden then, and without it the panel
  // would never be taken away.
  if (!isTutorialTextVisible() && !m_QueuedTutorialText.textId.valid() && !m_TutorialTimer.isPanelEnding())
    return;
  // True is passed for skippable, so the text's own option flag is the only thing that can forbid
  // skipping here.
  const TutorialFrame frame = m_TutorialTimer.update(p_Seconds, true);
  if (frame.showSkipPrompt)
  {
    m_TutorialSkipPromptShown = true;
    Tessel::UI3D::Shape* panel = Tessel::UI3D::ShapeManager::hasInstance()
                                   ? Tessel::UI3D::ShapeManager::getInstance()->getShapeByName(Name32("hud_panel_tutorial"))
                                   : nullptr;
    if (Tessel::UI3D::Shape* button = panel != nullptr ? panel->getChildShapeByLogicalName(Name32("btn")) : nullptr)
      button->setVisible(true);
    if (frame.playSkipSound)
      SoundSystem::playUISound(Name32(0x944B41D6u), false);
    stopHudSequence();
  }
  // The timer only reports that the time is up; this call does the hiding and starts the panel's
  // countdown, which later updates run down.
  if (frame.hideText)
    hideTutorialText();
  // The panel goes once the hidden text's countdown has run out; a queued text brings it back.
  if (frame.panelEnded)
  {
    if (Tessel::UI3D::Shape* panel = Tessel::UI3D::ShapeManager::hasInstance()
                                       ? Tessel::UI3D::ShapeManager::getInstance()->getObjectByID(m_TutorialPanelShapeId)
                                       : nullptr)
      panel->setVisible(false);
  }
  if (frame.panelEnded && m_QueuedTutorialText.textId.valid())
  {
    // The queued record is copied and cleared before it is shown. If it stayed in place it would
    // be shown again when its own panel ends. A text that showTutorialText() turns down at this
    // point is gone.
    const ShowTutorialTextActionData queued = m_QueuedTutorialText;
    m_QueuedTutorialText = ShowTutorialTextActionData();
    showTutorialText(queued);
  }
}
} // namespace Vantrel
