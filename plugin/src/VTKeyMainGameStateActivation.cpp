// Activation of the key-driven state: per-activation input state, the settings it mirrors,
// the player record, the camera rig, the player's stats, equipment and animation, the
// handlers that live while the state runs, the cursor and sheets and the favourite weapons.

#include "TesselCoreAIComponent.h"
#include "VTKeyMainGameStateInput.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCameraShake.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCursor.h"
#include "TesselCoreGameState.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreItem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCorePerceptionComponent.h"
#include "TesselCorePropertySetCache.h"
#include "TesselCoreQuest.h"
#include "TesselCoreSceneManager.h"
#include "TesselCoreSkillManager.h"
#include "TesselCoreTaskManager.h"
#include "TesselCoreTimer.h"
#include "TesselCoreWin32InputDeviceHelper.h"
#include "TesselFoundationStringUtil.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "TesselUIImageSetManager.h"
#include "VTApplicationModule.h"
#include "VTCameraNames.h"
#include "VTCombatHelper.h"
#include "VTGameplay.h"
#include "VTShapeAccess.h"

#include <cstring>

namespace Vantrel
{
using namespace Tessel::Core;
using namespace KeyInput;
using Tessel::Foundation::NonRTTIAny;
using Tessel::UI3D::Shape;

namespace
{
const Name32 kDemoQuest("E3");
const Name32 kDemoQuestItem(0x380E5503u);
// onActivate turns the peaceful stance on while this quest's item below is done, and takes it back
// later through kStanceProperty.
const Name32 kStanceQuest(0x0D128FCFu);
const Name32 kStanceQuestItem(0x79D582DFu);
const Name32 kStanceProperty(0x3CDB783Du);
const Name32 kVignettePlate("bg_panel_vignettes_fade_plate");
const Name32 kActivationMessage(0x31118C44u);
const Name32 kFinisherSkill(0x3B043687u);
// An integer variable of the player's data: any value but zero enables the player HUD.
const Name32 kPlayerHudVariable(0xD774D9AAu);
const Name32 kLevelHudShape(0xDE92088Au);
// The three shapes hidden when the player HUD is off. The second has the same id as
// kLevelHudShape, the only one of them that onActivate shows when the HUD is on.
const Name32 kPlayerHudShapes[3] = {Name32(0x3235BEBBu), Name32(0xDE92088Au), Name32(0xB85BC7E0u)};
const Name32 kCameraLookAtProperty(0x99029CA9u);
const Name32 kInfluenceProperty(0xBA536936u);
// Animated on the influence node controller, not on the camera controller;
// applyCameraControllerSensitivity stops any running animation of it before it writes the value
// directly.
const Name32 kGlobalSmoothProperty("GlobalSmoothTimeCamera");
const Name32 kRotationSensitivityProperty(0xA78A85FDu);
// On this level onActivate leaves the camera's look-at offset alone. The same id is also in the
// list of levels below, where the gear values are not recalculated.
const Name32 kSkipLookAtLevel(0xB108E16Eu);
const Name32 kNoGearUpdateLevels[3] = {Name32(0x687AA501u), Name32(0x6A5B2565u), Name32(0xB108E16Eu)};
const Name32 kPlayerName("char_hero");
const Name32 kGhostMarkerShape(0x13269C39u);
const Name32 kEvadeChargesVariable(0x220D99FAu);
// Stored as an integer variable but holding a float; refreshPlayerReferences copies the bits
// across.
const Name32 kEvadeChargeTimeVariable(0x3D919D10u);
const Name32 kGameClock(0x22E2545Bu);
const Name32 kDroneIndicatorShape(0x8496A3FAu);
const Name32 kDroneCommandShape(0x41A65139u);
const Name32 kClockworkShape(0x27CCB9A3u);
const Name32 kNotificationsSheet("sheet_notifications");
// Used for the standing player and also for the held weapon when setCombatStance turns combat off.
const Name32 kIdleAnimation(0x46F5C7B4u);
// Serves twice in setCombatStance: as the player's action hint and as the name of the animation
// the weapon plays.
const Name32 kCombatHint("combat");
const Name32 kNoHint("none");
const Name32 kWeaponDataType("ItemDataWeapon");
// Weapons of these two types join the favourites even without the favourite flag on the instance.
const Name32 kFavouriteWeaponTypes[2] = {Name32(0x72D1C171u), Name32(0xA1589230u)};
// The player's three handlers and the global ones of the activation.
const Name32 kEventPlayerDiedAlternate(0x6B904416u);
const Name32 kEventInjectionUsed(0x9EE2DEB0u);
const Name32 kEventTargetUnavailable(0xA57028BFu);
const Name32 kEventDied("EventDied");
const Name32 kEventDelayedPlayerReaction(0x4279D1EEu);
const Name32 kEventLockOnObjectRequested(0x0DA608F6u);
// Set on the actor during activation, except while its state is 4.
constexpr uint32_t kPlayerTurnsFlag = 0x80000u;
constexpr uint32_t kHiddenActorFlag = 0x10u;
constexpr uint32_t kWeaponCategory = 0x2u;
constexpr uint32_t kFavouriteInstanceFlag = 0x20u;
constexpr float kDegrees = 0.017453292f;

// Unlike logState, this does nothing when there is no default log.
void logActivation(const char* p_Function, int p_Line, int p_Level, const Tessel::Foundation::String& p_Text)
{
  if (Log* log = LogManager::getDefaultLog())
    log->logMessage("plugin/src/VTMainGameState", p_Function, p_Line, p_Level, p_Text);
}

// A name with no shape is passed over in silence, so callers need not know whether a sheet is
// loaded.
void setShapeVisible(Name32 p_Name, bool p_Visible)
{
  if (Shape* shape = shapeNamed(p_Name))
    shape->setVisible(p_Visible);
}

Quest* questNamed(Name32 p_Name)
{
  QuestManager* quests = QuestManager::getInstance();
  return quests != nullptr ? quests->getByName(p_Name) : nullptr;
}

// Here the member function itself is the template argument, so each handler has its own plain
// function and no table index is involved. The address is the same at connect and disconnect,
// which lets the pair of state and function be matched again.
template <bool (MainGameState::*Handler)(const EventArgs*)>
bool forwardActivationEvent(void* p_State, EventArgs& p_Args)
{
  return (static_cast<MainGameState*>(p_State)->*Handler)(&p_Args);
}

// Pairs an event with the function that forwards it. Both connecting and disconnecting walk the
// same arrays of these, so a new row is covered on both sides.
struct ActivationConnection
{
  Name32 event;
  EventHandler::Function forwarder;
};

// Connected on the player object itself, so these have to be moved when the player changes. The
// first two events lead to the same handler.
const ActivationConnection kPlayerConnections[3] = {
    {ActorControllerComponent::EventDied, &forwardActivationEvent<&MainGameState::onPlayerDied>},
    {kEventPlayerDiedAlternate, &forwardActivationEvent<&MainGameState::onPlayerDied>},
    {kEventInjectionUsed, &forwardActivationEvent<&MainGameState::onInjectionUsed>},
};
// Connected through the static Object::Connect and not on the player, so they work without a
// player and outlast a change of player.
const ActivationConnection kGlobalConnections[4] = {
    {kEventTargetUnavailable, &forwardActivationEvent<&MainGameState::onTargetUnavailable>},
    {kEventDied, &forwardActivationEvent<&MainGameState::onObjectDied>},
    {kEventDelayedPlayerReaction, &forwardActivationEvent<&MainGameState::onDelayedPlayerReaction>},
    {kEventLockOnObjectRequested, &forwardActivationEvent<&MainGameState::onLockOnObjectRequested>},
};

// Writes the cached reference only when it points to a different live component. If both are gone
// they compare equal as null and the old reference stays. The player passed in must not be null.
template <typename T>
void refreshWeak(WeakPtr<T>& p_Cached, GameObject* p_Player)
{
  WeakPtr<T> current = p_Player->getComponent<T>();
  if (current.getLive() != p_Cached.getLive())
    p_Cached = current;
}
} // namespace

// Steps 1 to 21 work with the camera and player references left from before, which is why each is
// tested before use. Step 16 binds the cameras and step 22 finds the player again; the later steps
// depend on those two having run.
void MainGameState::onActivate()
{
  VantrelAppModule* game = gameModule();
  LevelManager* levels = LevelManager::getInstance();
  Level* mainLevel = levels != nullptr ? levels->getMainLevel() : nullptr;
  const Name32 levelName = levels != nullptr ? levels->getMainLevelName() : Name32();
  // The handlers of a previous activation are still connected while this one is a repeat.
  const bool firstActivation = !m_ActivationHandlersConnected;
  // 1. Input state.
  m_InputBlockTimer = 1.0f;
  // Only the key-block flag is cleared here; step 22 resets the remaining state flags.
  m_StateFlags &= ~kKeyFlagBlock;
  m_BlockCancelDelay = 0.01f;
  if (Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr())
    shapes->onInputBindingsChanged();
  m_InteractPressed = false;
  m_InteractionObjectName = Name32();
  m_InputBlocked[0] = 0u;
  m_DeathScreenFadeDelay = 10.0f;
  // 2. The demo quest's checklist item is done except in the press demo.
  if (Quest* demo = questNamed(kDemoQuest); demo != nullptr && demo->hasChecklistItem(kDemoQuestItem))
  {
    Application* application = Application::getInstancePtr();
    const bool pressDemo = application != nullptr && application->getGameMode() == "GCDemoPress";
    // The item is written on each activation, in both directions: not done in game mode
    // GCDemoPress, done in any other.
    demo->setDone(kDemoQuestItem, !pressDemo);
  }
  // 3. The vignette plate fades out.
  if (Shape* vignette = shapeNamed(kVignettePlate))
    animateOnRealTime(vignette, Name32("AlphaValue"), NonRTTIAny(0.0f, Name32("Float")), 0.5f, 0u);
  // 4. A requested camera reset turns the camera round behind the player.
  CameraControllerComponent* controller = m_CameraController.getLive();
  // The camera is turned only when nothing is locked on and the camera is not being edited, since
  // either of those decides where it points.
  if (m_ResetCameraOnActivate && getLockedTarget() == nullptr && controller != nullptr && !m_CameraEditMode)
  {
    controller->m_SavedControllerType = 3u;
    controller->setCameraControllerType(1u);
    controller->setDesiredYawLocal(180.0f);
    controller->setDesiredPitch(15.0f);
    // Comes after the type change because the values are chosen by the controller's current type,
    // here 1.
    applyCameraControllerSensitivity();
    m_CameraReturnDelay = 0.5f;
  }
  // The request is used up even when the conditions above kept the camera as it was, so it cannot
  // fire on a later activation.
  m_ResetCameraOnActivate = false;
  // 5. The peaceful stance of its quest.
  const Quest* stanceQuest = questNamed(kStanceQuest);
  // m_PeacefulStanceApplied carries over between activations, so the property is taken back only
  // if an earlier activation applied the stance and the quest item is no longer done.
  if (stanceQuest != nullptr && stanceQuest->isDone(kStanceQuestItem))
  {
    setCombatStance(false);
    m_PeacefulStanceApplied = true;
  }
  else if (m_PeacefulStanceApplied)
  {
    if (m_Player != nullptr)
      m_Player->setPropertyValue(kStanceProperty, "false");
    m_PeacefulStanceApplied = false;
  }
  // 6.
  m_AimFovVelocity = 0.0f;
  m_CameraReturnDelay = 0.5f;
  // 7. and 9. The settings this state keeps mirrors of.
  if (game != nullptr)
  {
    // Copied on each activation, so a setting changed while another state was running arrives
    // here.
    m_LimbNamesEnabled = game->getLimbNameDisplayEnabled();
    m_LimbHitlightsEnabled = game->getLimbHitlightsEnabled();
    m_LimbHighlightingEnabled = game->getLimbHighlightingEnabled();
    m_LimbTargetingUiEnabled = game->getLimbTargetingUIEnabled();
    m_DuckHopBoundToMoveKeys = game->getDuckHopBoundToMoveKeys();
    // The mirror has the opposite sense of the setting: sticky locking on makes this false.
    m_NonStickyLimbLocking = !game->getStickyLimbLockingEnabled();
  }
  // 8. The one-time message of the next activation.
  if (m_ShowMessageOnActivate)
  {
    if (game != nullptr)
      game->addGenericNotificationById(kActivationMessage, Name32(), 5.0f, true, Name32(), false, 0u, Name32(), Name32());
    // Cleared even without a module, so the message is not carried over to the activation after
    // this one.
    m_ShowMessageOnActivate = false;
  }
  if (game != nullptr)
  {
    m_LockMode = game->getSoftLockMode();
    m_CameraBobbingEnabled = game->isCameraBobbingEnabled();
    m_EvadeChargesEnabled = game->getEvadeChargesEnabled();
    m_LimbTargetSyncedToCamHorz = game->getLimbTargetSyncedToCamHorz();
    m_LimbTargetSyncedToCamVert = game->getLimbTargetSyncedToCamVert();
  }
  // 10. The finisher's energy cost multiple: its skill's energy change is negative, a cost.
  if (const Skill* finisher = SkillManager::getInstance()->getSkillByName(kFinisherSkill))
    m_FinisherEnergyCost = -finisher->m_EnergyCost;
  // 11.
  HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr();
  if (gameplay != nullptr)
    gameplay->onMainGameStateActivated();
  // 12. The player HUD follows the player's data variable.
  if (const GenericDataComponent* data = m_PlayerGenericData.getLive())
  {
    // Steps 12 and 13 read the variable through the reference cached earlier; with no live data
    // component the HUD flag and the level-up count keep their last values.
    m_PlayerHudEnabled = data->getIntVariable(kPlayerHudVariable) != 0;
    if (m_PlayerHudEnabled)
    {
      m_AvailableLevelUps = gameplay != nullptr ? gameplay->getAvailableLevelUps() : 0;
      setShapeVisible(kLevelHudShape, true);
    }
    else
    {
      // Switching off hides all three shapes, while the branch above shows only one. The count is
      // set to zero so that no old number remains behind a hidden HUD.
      m_AvailableLevelUps = 0;
      for (const Name32& shape : kPlayerHudShapes)
        setShapeVisible(shape, false);
    }
  }
  // 13. and 14.
  if (gameplay != nullptr)
    gameplay->updateTechScrapLevel(true);
  // A static member, so it holds for every skeletal animation component and not just the player's.
  // All 32 bits are set.
  SkeletalAnimationComponent::ms_AnimationEventFilterMask = 0xFFFFFFFFu;
  // 15.
  m_InfluenceIndicatorShapeId = ObjectID(Name32(0xE456D3EAu));
  // 16. The camera rig.
  if (bindCameraComponents())
  {
    // Read again because bindCameraComponents may have just filled the reference; the pointer
    // taken in step 4 can be null or belong to an earlier camera.
    controller = m_CameraController.getLive();
    if (controller != nullptr)
    {
      // Has to come before applyCameraControllerSensitivity below, which changes no sensitivity
      // unless the controller refers to the player by this name.
      controller->setReferenceObjectName(kPlayerName);
      controller->setManualPitchAdjust(0.0f);
      controller->setManualYawAdjust(0.0f);
      controller->setWorldCollision(true);
      // A controller that already tracks a bone keeps its own look-at point. Otherwise the offset
      // moves to 155 units up the y axis within a second.
      if (levelName != kSkipLookAtLevel && !controller->getTrackedBoneName().valid())
        animateOnRealTime(controller, kCameraLookAtProperty, NonRTTIAny(glm::vec3(0.0f, 155.0f, 0.0f), Name32("Vector3")), 1.0f,
                          1u);
    }
    if (InfluenceNodeControllerComponent* influence = m_InfluenceNodeController.getLive())
    {
      applyCameraControllerSensitivity();
      influence->setMaxInfluenceCamera(0.0f);
      animateOnRealTime(influence, kInfluenceProperty, NonRTTIAny(0.0f, Name32("Float")), 0.1f, 0u);
      const GameObject* rig = influence->getGameObject();
      // Compares squared lengths and so needs no square root: 2.5e7 is 5000 * 5000. A rig 6000
      // units away gives 3.6e7 and counts as far; one 4000 away gives 1.6e7 and does not. Without
      // a player or a rig the answer is false.
      const bool farAway = m_Player != nullptr && rig != nullptr &&
                           glm::dot(rig->getWorldPosition() - m_Player->getWorldPosition(),
                                    rig->getWorldPosition() - m_Player->getWorldPosition()) > 2.5e7f;
      // The third-person camera is set up again when another camera is the default, or when the
      // rig is too far from the player even though the name is right. A rig that is near and
      // already configured is left alone.
      if (influence->m_DefaultCameraName != kThirdPersonCamera || farAway)
      {
        influence->updateCurrentSmoothTime(99.0f);
        influence->setTimeSinceLastUpdate(9999.0f);
        influence->setDefaultCameraName(kThirdPersonCamera, -1.0f);
        influence->syncCameraConfiguration();
      }
      // Adds the bits 0x20 and 0x40 and keeps those already set: a mask of 0x01 becomes 0x61.
      influence->setInfluenceNodeMask(influence->getInfluenceNodeMask() | 0x60u);
    }
    // The second slot is the camera on the controller's own object. Either may be null, which the
    // loop skips, and both get the same ranges; shadow lights reach a tenth of the far distance,
    // 20000 of 200000.
    CameraComponent* cameras[2] = {m_GameCamera.getLive(), nullptr};
    if (controller != nullptr && controller->getGameObject() != nullptr)
      cameras[1] = controller->getGameObject()->findComponent<CameraComponent>();
    for (CameraComponent* camera : cameras)
    {
      if (camera == nullptr)
        continue;
      camera->setNearClipDistance(15.0f);
      camera->setFarClipDistance(200000.0f);
      camera->setShadowLightRange(20000.0f);
    }
  }
  // 17.
  Tessel::GUI::ImageSetManager::createSpecialImageSets();
  SceneManager::getInstance()->markCachedComponentArrayDirty(-1);
  PropertySetCache::clear();
  // 18.
  logActivation("Vantrel::MainGameState::onActivate", __LINE__, 0,
                "MainGameState activated: Frameindex: " + Tessel::Foundation::StringUtil::toString(TaskManager::getTotalFrameCounter()));
  // 19.
  if (CharacterStatsComponent* stats = m_PlayerCharacterStats.getLive(); stats != nullptr && stats->getVulnerable())
    stats->setConsumingStamina(true);
  // 20. A first activation places the camera at once.
  controller = m_CameraController.getLive();
  if (controller != nullptr && firstActivation)
  {
    // The large elapsed time must be in place before update runs, as it is what lets this single
    // call bring the camera all the way. A repeated activation skips this and the camera stays
    // where it was.
    controller->setTimeSinceLastUpdate(99999.0f);
    controller->update(nullptr);
    controller->setDesiredDistance(435.0f);
  }
  // 21. Input devices: the first pad belongs to player 0; the key repeat timing.
  Application* application = Application::getInstancePtr();
  // Pad 0 is assigned only when it has no player yet, so an existing assignment is kept. In game
  // mode Default no assignment is made here.
  if (application != nullptr && application->getGameMode() != "Default" &&
      Win32InputDeviceHelper::getPlayerFromController(0u) == Win32InputDeviceHelper::kNoPlayer)
    Win32InputDeviceHelper::definePlayer(0u, 0u);
  Win32InputDeviceHelper::refreshConnectedState(0u);
  // A held key waits 250 for its first repeat and 100 between the later ones. The setters are
  // static, so the timing applies beyond this state.
  Next::InputSystem::setSuccessiveRepeatTimeOut(100u);
  Next::InputSystem::setInitialRepeatTimeOut(250u);
  Next::InputSystem::setClickTimeOut(250u);
  // 22. The player record and the selected injectable.
  refreshPlayerReferences();
  // Follows the refresh above, so the cached inventory and stats are those of the current player
  // from here on.
  validateCurrentItem();
  rebuildCurrentItemGroup();
  // 23. to 25.
  CharacterStatsComponent* stats = m_PlayerCharacterStats.getLive();
  // True from level 20 upwards; level 19 still gives false.
  if (stats != nullptr)
    m_HintAShown = stats->getCharacterLevel() > 19u;
  if (gameplay != nullptr)
    gameplay->updatePlayerImplantModifiers();
  if (m_PlayerGhost != nullptr)
    m_PlayerGhost->reactivateInLevel();
  if (stats != nullptr)
  {
    // Raises the value to at least 0.007 and never lowers it: 0.002 becomes 0.007, while 0.01
    // stays.
    stats->setRegenerateManaValue(std::max(stats->getRegenerateManaValue(), 0.007f));
    stats->setMaxRegenerationValue(1.0f);
    stats->setManaRegenerationEnabled(true);
  }
  // 26. and 30. The handlers of the running state (the global one of step 44 with them).
  if (firstActivation)
    connectActivationHandlers();
  // 27. The player turns towards its desired yaw.
  if (ActorControllerComponent* actor = m_PlayerActorController.getLive())
  {
    // m_Player needs no test of its own in this block: refreshPlayerReferences clears the actor
    // reference when there is no player.
    actor->syncCurrentYaw();
    const glm::vec3 forward = m_Player->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f);
    // With x first and z second, the yaw is measured from the +z axis towards +x: facing +z gives
    // 0, and facing +x gives pi / 2, about 1.571.
    actor->_setDesiredYaw(std::atan2(forward.x, forward.z));
    if ((actor->getActorFlags() & kPlayerTurnsFlag) == 0u && actor->getActorState() != 4u)
      actor->addActorFlags(kPlayerTurnsFlag);
  }
  // 28. The inventory's weapons hold no runtime counters in this data model; there is
  // nothing of theirs to reset.
  // 29.
  if (CombatGearComponent* gear = m_PlayerCombatGear.getLive();
      gear != nullptr && std::find(std::begin(kNoGearUpdateLevels), std::end(kNoGearUpdateLevels), levelName) == std::end(kNoGearUpdateLevels))
    gear->_forceGearCombatValueUpdate();
  // 31. The clock, the drone shapes and the clockwork.
  if (ClockManager* clocks = ClockManager::getInstance())
    m_GameClock = clocks->getClock(kGameClock);
  m_DroneIndicatorShape = shapeNamed(kDroneIndicatorShape);
  m_DroneCommandShape = shapeNamed(kDroneCommandShape);
  if (Shape* clockworkShape = shapeNamed(kClockworkShape))
    m_Clockwork = clockworkShape->getComponentByName<Tessel::UI3D::ClockworkComponent>();
  // 32.
  GameState::onActivate();
  // 33. The level's game camera becomes its active camera.
  if (mainLevel != nullptr)
  {
    // The object must also carry a camera component; an object that merely has the name does not
    // replace the active camera.
    if (GameObject* gameCamera = mainLevel->getByName(kGameCamera); gameCamera != nullptr && gameCamera->findComponent<CameraComponent>() != nullptr)
      mainLevel->setActiveCamera(gameCamera, 0.0f);
  }
  // 34.
  if (m_Player != nullptr && m_Player->isLoaded())
  {
    if (CharacterStatsComponent* playerStats = m_Player->findComponent<CharacterStatsComponent>())
      playerStats->refreshStats();
    if (PerceptionComponent* perception = m_Player->findComponent<PerceptionComponent>())
      perception->setPerceptionEnabled(true);
  }
  // 35. and 36.
  updateSprintRequest();
  // The reference is weak, so a target that has gone since is not locked again, and a target that
  // is already locked takes precedence.
  if (const NodeComponent* relock = m_RelockTarget.getLive(); relock != nullptr && getLockedTarget() == nullptr)
    setLockedTarget(relock->getGameObject(), 1.0f, 7);
  // 37. The player of the state "Main" is shown.
  if (GameStateManager* states = GameStateManager::getInstance())
  {
    // The registered state "Main" can be another object than this one, with its own cached actor.
    // If it has a different type the cast gives null and nothing is shown or changed.
    if (auto* main = dynamic_cast<MainGameState*>(states->getGameStateByName(Name32("Main"))))
    {
      if (ActorControllerComponent* actor = main->m_PlayerActorController.getLive())
        actor->removeActorFlags(kHiddenActorFlag);
    }
  }
  // 38. A standing player plays its idle animation.
  ActorControllerComponent* actor = m_PlayerActorController.getLive();
  SkeletalAnimationComponent* skeleton = m_PlayerSkeletalAnimation.getLive();
  // Actor state 0 is standing. The idle animation is held back while a gear change is playing,
  // because it would cut that animation short.
  if (actor != nullptr && skeleton != nullptr && actor->getActorState() == 0u &&
      !CombatHelper::isPlayingGearChangeBlockingAnimation(m_Player))
  {
    SkeletalAnimationInstance::PlaybackInfo playback;
    playback.flags = 4096u;
    skeleton->playAnimation(kIdleAnimation, skeleton->getAnimationSelectorActionHint(), playback, false);
  }
  // 39. The cursor is locked in the middle and hidden.
  Cursor::setLocked(true, false);
  Cursor::setPosition(0.5f, 0.5f);
  Cursor::setLockedPosition(0.5f, 0.5f);
  Cursor::setVisible(false);
  // 40. The level's tutorial sheet.
  if (mainLevel != nullptr)
    setShapeVisible(Name32("sheet_" + levelName.toString()), game != nullptr && game->isAdditionalTutorialHintsEnabled());
  // The notices of this state's keys and events go to the module's notification rows and
  // instant line; the action-driven state's HUD hid their sheet when this state covered it, and
  // only that state's return would show it again.
  setShapeVisible(kNotificationsSheet, true);
  // 41.
  if (Tessel::UI3D::ShapeManager::getInstancePtr() != nullptr && application != nullptr)
    onWindowSizeChanged(application->getWindowSize());
  // 42. The movement shake is weaker for a heavily loaded player.
  if (CameraShakeEffect* shake = m_CameraShakeEffect.getLive())
  {
    float strength = m_ShakeIntensity * 0.1f;
    const int32_t maxWeight = stats != nullptr ? stats->_getExternalCombinedMaxCombatGearWeight() : 0;
    // The zero test comes first because the weight is a divisor. A weight of 1 gives 1.0 and keeps
    // the full strength; 2 gives 0.5, which is not above 0.5, so from 2 up the strength is cut. An
    // intensity of 10 then shakes with 0.66 instead of 1.0.
    if (maxWeight != 0 && !(1.0f / static_cast<float>(maxWeight) > 0.5f))
      strength *= 0.66f;
    shake->setIntensity(strength);
  }
  // 43.
  rebuildFavouriteWeapons();
}

// Runs after refreshPlayerReferences so that the three player handlers go to the current player.
// Without a player only the global ones are connected. It must not run twice without a disconnect
// between, which onActivate ensures by testing the flag set at the end.
void MainGameState::connectActivationHandlers()
{
  // The handles are released at once; the connections stay until deactivation.
  if (m_Player != nullptr)
  {
    for (const ActivationConnection& connection : kPlayerConnections)
      m_Player->connect(connection.event, EventHandler(this, connection.forwarder), 0u);
    // Remembered separately because m_Player may point to another object by the time the handlers
    // are taken off.
    m_ConnectedPlayer = m_Player;
  }
  for (const ActivationConnection& connection : kGlobalConnections)
    Object::Connect(connection.event, EventHandler(this, connection.forwarder), 0u, false, false, nullptr);
  // onActivate reads this flag to tell a first activation from a repeated one, and the disconnect
  // uses it to know whether there is anything to undo.
  m_ActivationHandlersConnected = true;
}

// Can be called more than once, as from the destructor after a deactivation: the second call
// returns at the flag. The global handlers are removed whatever has become of the player.
void MainGameState::disconnectActivationHandlers()
{
  if (!m_ActivationHandlersConnected)
    return;
  // The player of the connection may have gone with its level; only a live one holds them.
  if (m_ConnectedPlayer != nullptr && m_ConnectedPlayer == m_Player)
  {
    for (const ActivationConnection& connection : kPlayerConnections)
      m_ConnectedPlayer->disconnect(connection.event, EventHandler(this, connection.forwarder));
  }
  m_ConnectedPlayer = nullptr;
  for (const ActivationConnection& connection : kGlobalConnections)
    Object::Disconnect(connection.event, EventHandler(this, connection.forwarder));
  m_ActivationHandlersConnected = false;
}

// Finds the player, its ghost and its drone again and brings the cached components in line with
// them. Returns whether there is a player. It also has side effects: the state flags are reset and
// the evade charges refilled.
bool MainGameState::refreshPlayerReferences()
{
  Application* application = Application::getInstancePtr();
  m_Player = application != nullptr ? application->getPlayer(0u) : nullptr;
  // Clears all flags at once, so anything that sets one during activation has to come later, as
  // updateSprintRequest does in step 35.
  m_StateFlags = 0u;
  VantrelAppModule* game = gameModule();
  // Points into the application module, which owns the ghost. A ghost without an object counts as
  // none, so a non-null pointer here means there was a ghost object at this moment.
  m_PlayerGhost = game != nullptr && game->getPlayerGhost().getGhostObject() != nullptr ? &game->getPlayerGhost() : nullptr;
  if (m_PlayerGhost != nullptr)
  {
    Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
    m_PlayerGhost->setMarkerShape(shapes != nullptr ? shapes->getShapeByName(kGhostMarkerShape) : nullptr);
  }
  m_PlayerDrone = game != nullptr ? game->getPlayerDrone() : nullptr;
  // The drone's commands (fire, swap, its targets) go through its AI: cached with the drone.
  if (m_PlayerDrone != nullptr)
    refreshWeak(m_PlayerDroneAI, m_PlayerDrone);
  else
    m_PlayerDroneAI = nullptr;
  bool found = false;
  if (m_Player != nullptr)
  {
    refreshWeak(m_PlayerActorController, m_Player);
    refreshWeak(m_PlayerInventory, m_Player);
    refreshWeak(m_PlayerCharacterStats, m_Player);
    refreshWeak(m_PlayerCombatGear, m_Player);
    refreshWeak(m_PlayerAction, m_Player);
    refreshWeak(m_PlayerGenericData, m_Player);
    refreshWeak(m_PlayerSkeletalAnimation, m_Player);
    // Made on each refresh; applyCameraControllerSensitivity later reads its mode for camera type
    // 4.
    if (ActorControllerComponent* actor = m_PlayerActorController.getLive())
      actor->createMovementInstanceController();
    found = true;
  }
  else
  {
    // With no player the references are emptied explicitly, so that later getLive calls do not
    // return the components of the former one.
    m_PlayerActorController = nullptr;
    m_PlayerInventory = nullptr;
    m_PlayerCharacterStats = nullptr;
    m_PlayerCombatGear = nullptr;
    m_PlayerAction = nullptr;
    m_PlayerGenericData = nullptr;
    m_PlayerSkeletalAnimation = nullptr;
  }
  // Reads from the reference refreshed just above. Without a data component the charges keep their
  // earlier values.
  if (GenericDataComponent* data = m_PlayerGenericData.getLive())
  {
    m_EvadeChargesMax = data->getIntVariable(kEvadeChargesVariable);
    // The variable holds the float's bits.
    const int32_t bits = data->getIntVariable(kEvadeChargeTimeVariable);
    // Copies the bits instead of converting the number: the integer 1065353216 (0x3F800000)
    // becomes 1.0, whereas a cast would give 1065353216.0.
    std::memcpy(&m_EvadeChargeTime, &bits, sizeof(m_EvadeChargeTime));
    m_EvadeChargesLeft = m_EvadeChargesMax;
  }
  return found;
}

// Collects item types, not instances. The equipped weapon goes in first, so the selection of 0 at
// the end points to it when there is one. Without gear or inventory the matching part is simply
// left out.
void MainGameState::rebuildFavouriteWeapons()
{
  m_WeaponSetItems.clear();
  // Stays an empty name when no weapon is in slot 0, in which case no favourite is held back as
  // already listed.
  Name32 equippedType;
  if (CombatGearComponent* gear = m_PlayerCombatGear.getLive())
  {
    if (ItemInstance* equipped = gear->getCombatGearSlotItemInstance(0u).getLive(); equipped != nullptr && equipped->getItemType() != nullptr)
    {
      // Being equipped makes the weapon a favourite; this changes the item itself and not just the
      // list.
      equipped->setFavorite(true);
      equippedType = equipped->getItemType()->getName();
      m_WeaponSetItems.push_back(equippedType);
    }
  }
  if (const InventoryComponent* inventory = m_PlayerInventory.getLive())
  {
    for (const Ptr<ItemInstance>& item : inventory->getItemListMatching(kWeaponCategory, 0u))
    {
      const ItemType* type = item->getItemType();
      if (type == nullptr)
        continue;
      const Name32 name = type->getName();
      // A weapon qualifies by the flag on its instance or by being of one of the two fixed types.
      const bool qualifies = (item->getInstanceFlags() & kFavouriteInstanceFlag) != 0u || name == kFavouriteWeaponTypes[0] ||
                             name == kFavouriteWeaponTypes[1];
      // The equipped type is already at the front and is not added again. Once the list is full
      // the remaining weapons are left out, so the inventory's order decides which ones get in.
      if (qualifies && !m_WeaponSetItems.full() && name != equippedType)
        m_WeaponSetItems.push_back(name);
    }
  }
  m_SelectedWeaponSet = 0;
}

// Acts only while this state is on top, so a state lying above it can use the same key without
// starting a sprint here.
void MainGameState::updateSprintRequest()
{
  GameStateManager* states = GameStateManager::getInstance();
  ActorControllerComponent* actor = m_PlayerActorController.getLive();
  if (states == nullptr || states->getTopGameState() != this || actor == nullptr)
    return;
  const bool sprintHeld = InputSystem::getVirtualKeyStatusArray()[kSprint] > 0.5f;
  // In actor state 1 the request can be set but not withdrawn: letting go of the key there keeps
  // the flag until the actor is in another state. In those the flag follows the key in both
  // directions.
  if (actor->getActorState() == 1u)
  {
    if (sprintHeld)
      m_StateFlags |= kStateSprintRequested;
  }
  else
  {
    m_StateFlags = sprintHeld ? (m_StateFlags | kStateSprintRequested) : (m_StateFlags & ~kStateSprintRequested);
  }
}

namespace
{
// A camera of the main level; the application module keeps its game cameras at the scene's
// root beside the level, so they are looked for there too.
GameObject* levelCamera(const Level& p_Level, Name32 p_Name)
{
  // A camera in the level wins over one of the same name at the root.
  if (GameObject* object = p_Level.getByName(p_Name))
    return object;
  // Only direct children of the root are compared. The pointer returned is not owned, so callers
  // keep weak component references instead.
  for (const Ptr<GameObject>& object : SceneManager::getInstance()->getRootNode()->getChildren())
  {
    if (object && object->getName() == p_Name)
      return object.get();
  }
  return nullptr;
}
} // namespace

// Returns at once while the controller is alive, so the search is repeated only after the cameras
// have gone, for example with their level. True means that there was a main level to search, not
// that both cameras were found; callers still have to test each component with getLive.
bool MainGameState::bindCameraComponents()
{
  if (m_CameraController.getLive() != nullptr)
    return true;
  LevelManager* levels = LevelManager::getInstance();
  Level* level = levels != nullptr ? levels->getMainLevel() : nullptr;
  if (level == nullptr)
    return false;
  // The two cameras are looked up independently; if one is missing, the other is still bound.
  GameObject* thirdPerson = levelCamera(*level, kThirdPersonCamera);
  if (thirdPerson != nullptr)
  {
    m_Camera = thirdPerson->getComponent<CameraComponent>();
    m_CameraNode = thirdPerson->getComponent<NodeComponent>();
    m_CameraController = thirdPerson->getComponent<CameraControllerComponent>();
    thirdPerson->addCodeNodeFlags(2048u);
  }
  GameObject* gameCamera = levelCamera(*level, kGameCamera);
  if (gameCamera != nullptr)
  {
    m_GameCamera = gameCamera->getComponent<CameraComponent>();
    m_InfluenceNodeController = gameCamera->getComponent<InfluenceNodeControllerComponent>();
    gameCamera->addCodeNodeFlags(2048u);
  }
  // The influence nodes answer to the running game state.
  if (InfluenceNodeControllerComponent* influence = m_InfluenceNodeController.getLive())
    influence->m_Enabled = 1u;
  return true;
}

// Chooses the camera's response from the controller's current type, so call it again after each
// change of type. The values are written at once, while the smoothing time is mostly eased on the
// influence controller. The final rule for a slowed player comes after the switch and so overrides
// the motion value of each type.
void MainGameState::applyCameraControllerSensitivity()
{
  CameraControllerComponent* controller = m_CameraController.getLive();
  if (controller == nullptr)
    return;
  // Type 3 animates this property. The animation is stopped before anything else, even when the
  // camera does not follow the player, or it would go on overwriting the rotation set below.
  controller->stopAnimatingProperty(kRotationSensitivityProperty);
  if (controller->getReferenceObjectName() != kPlayerName)
    return;
  VantrelAppModule* game = gameModule();
  InfluenceNodeControllerComponent* influence = m_InfluenceNodeController.getLive();
  const bool pad = isPadInUse();
  // Without an influence controller both helpers do nothing, so the cases need no test of their
  // own.
  auto animateSmoothing = [&](float p_Target, float p_Seconds) {
    if (influence != nullptr)
      animateOnRealTime(influence, kGlobalSmoothProperty, NonRTTIAny(p_Target, Name32("Float")), p_Seconds, 0u);
  };
  auto stopSmoothing = [&]() {
    if (influence != nullptr)
      influence->stopAnimatingProperty(kGlobalSmoothProperty);
  };
  switch (controller->getCameraControllerType())
  {
  case 1u:
  {
    // With smoothing on, a low look sensitivity slows only the rotation, to 7.5; motion and zoom
    // keep 20 or 22. With smoothing off, all start from 22 on each device.
    float motion = pad ? 20.0f : 22.0f;
    float rotation = motion;
    if (game != nullptr && game->isCameraSmoothingEnabled())
    {
      if (m_LookSensitivity < 2.5f)
        rotation = 7.5f;
    }
    else
    {
      motion = rotation = 22.0f;
    }
    // Motion gets 0.4 of the base: 20 gives 8 on the pad and 22 gives 8.8 otherwise, the same pair
    // that type 3 uses.
    controller->setSensitivityMotion(0.4f * motion);
    controller->setSensitivityRotation(rotation, rotation);
    controller->setSensitivityZoom(motion);
    // A smoothing time still above 0.2, as types 4 and 5 can leave behind, is removed in 0.075
    // seconds instead of 0.25 so that the lag does not carry over.
    const bool slow = influence != nullptr && influence->getGlobalSmoothTimeCamera() > 0.2f;
    animateSmoothing(0.0f, slow ? 0.075f : 0.25f);
    break;
  }
  case 2u:
    controller->setSensitivityMotion(20.0f);
    controller->setSensitivityRotation(20.0f, 20.0f);
    controller->setSensitivityZoom(20.0f);
    animateSmoothing(0.0f, 0.5f);
    break;
  case 3u:
  {
    // Rotation starts at zero and rises over half a second, which avoids a jerk when this type
    // takes over. With automatic yaw off the yaw part ends at 0.01, nearly still, while the pitch
    // part still reaches 8.
    controller->setSensitivityMotion(pad ? 8.0f : 8.8f);
    controller->setSensitivityRotation(0.0f, 0.0f);
    const float yaw = game != nullptr && game->isCameraAutoAdjustYawEnabled() ? 8.0f : 0.01f;
    animateOnRealTime(controller, kRotationSensitivityProperty, NonRTTIAny(glm::vec2(yaw, 8.0f), Name32("Vector2")), 0.5f, 2u);
    animateSmoothing(0.0f, 0.25f);
    break;
  }
  case 4u:
  {
    // The smoothing this type ends with; it is twice as long when the camera collided during its
    // last update.
    const float low = controller->m_CollidedLastUpdate ? 0.4f : 0.2f;
    const ActorControllerComponent* actor = m_PlayerActorController.getLive();
    const ActorControllerComponent::MovementInstanceController* movement =
        actor != nullptr ? actor->getMovementInstanceController() : nullptr;
    float motion = 10.0f;
    float rotation = 1.0f;
    float smoothing = 1.0f;
    // In movement mode 0 the camera follows loosely, with motion 10, rotation 1 and smoothing 1.
    // In any other mode, or with no movement controller, it gets 25, 25 and the low smoothing at
    // once.
    if (movement == nullptr || movement->m_Mode != 0u)
    {
      motion = rotation = 25.0f;
      smoothing = low;
    }
    controller->setSensitivityMotion(motion);
    controller->setSensitivityRotation(rotation, rotation);
    controller->setSensitivityZoom(25.0f);
    // The running animation must end before the value is written, or it would overwrite it.
    stopSmoothing();
    if (influence != nullptr)
      influence->setGlobalSmoothTimeCamera(smoothing);
    // Only mode 0 still has a smoothing of 1 here; it is eased down to the low value over one
    // second, so the loose start tightens gradually.
    if (smoothing >= 1.0f)
      animateSmoothing(low, 1.0f);
    break;
  }
  case 5u:
    controller->setSensitivityMotion(25.0f);
    controller->setSensitivityRotation(25.0f, 25.0f);
    controller->setSensitivityZoom(25.0f);
    stopSmoothing();
    if (influence != nullptr)
      influence->setGlobalSmoothTimeCamera(0.27f);
    break;
  // An unknown type keeps the sensitivities it had.
  default:
    break;
  }
  // Slowed to less than half its speed, the player is followed at once.
  if (m_MoveSpeedFactor < 0.5f && m_PlayerHudEnabled)
    controller->setSensitivityMotion(999.0f);
}

// The player's skeleton only receives a hint, which affects how its animations are selected from
// then on, whereas the weapon in slot 0 starts an animation immediately. A player without a
// weapon, or a weapon without a skeleton, is passed over, so this can be called before the gear
// exists.
void MainGameState::setCombatStance(bool p_On)
{
  if (SkeletalAnimationComponent* skeleton = m_PlayerSkeletalAnimation.getLive())
    skeleton->setAnimationSelectorActionHint(p_On ? kCombatHint : kNoHint);
  const CombatGearComponent* gear = m_PlayerCombatGear.getLive();
  GameObject* weapon = gear != nullptr ? gear->getWeapon(0u) : nullptr;
  if (SkeletalAnimationComponent* weaponSkeleton = weapon != nullptr ? weapon->findComponent<SkeletalAnimationComponent>() : nullptr)
    weaponSkeleton->playAnimation(p_On ? kCombatHint : kIdleAnimation, weaponSkeleton->getAnimationSelectorActionHint(),
                                  SkeletalAnimationInstance::PlaybackInfo(), true);
}
} // namespace Vantrel
