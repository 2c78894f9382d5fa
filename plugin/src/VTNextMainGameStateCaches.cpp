// The player, camera and input caches of the action-driven state: weak pointers to the
// player's components and the cameras, refreshed on every activation, and the values derived
// from them (movement speeds, the drone's item level, the stance toggle, the camera
// controller's sensitivities).

#include "TesselCoreAISkillSelector.h"
#include "TesselCoreApplication.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreItem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreQuest.h"
#include "TesselCoreScriptingEnvironment.h"
#include "TesselCoreSkillManager.h"
#include "TesselUI3DShapeManager.h"
#include "VTAppModuleAccess.h"
#include "VTApplicationModule.h"
#include "VTBaseDroneAIBehavior.h"
#include "VTCameraNames.h"
#include "VTInputDeviceKinds.h"
#include "VTNextMainGameState.h"
#include "VTRealTimeAnimation.h"

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
// The hashes are names whose text does not appear here. kStickResponseMin fills
// m_TurnSmoothMaxStick and kStickResponseMax fills m_TurnSmoothZeroStick, so follow the use in
// cacheInputTweakables rather than the constant's wording.
const Name32 kStickResponseMin(0x123B54CEu);
const Name32 kStickResponseMax(0xBAD0F5C5u);
const Name32 kStickThreshold(0xB504EE5Cu);
const Name32 kVerticalLookInverted("vertical_look_inverted");
const Name32 kGhostShape(0x13269C39u);
const Name32 kDroneInventory("char_drone_inventory");
const Name32 kEvadeBlockAction("evade_block");
const Name32 kZoomCamera("cam_zoom_in");
const Name32 kRunSpeed("RunSpeed");
const Name32 kRunSpeedMultiplier("RunSpeedMultiplier");
const Name32 kSprintSpeedMultiplier("SprintSpeedMultiplier");
const Name32 kMoveSpeedModifier("MoveSpeedModifier");
const Name32 kHero("char_hero");
const Name32 kSensitivityRotation("SensitivityRotation");
const Name32 kGlobalSmoothTime("GlobalSmoothTimeCamera");
const Name32 kHarbor("harbor");
const Name32 kHarborQuest(0x115DDE15u);
const Name32 kHarborQuestItem(0xDA8F6655u);
// Player variables and script functions of the player's combined maxima.
const Name32 kHealthPoints[2] = {Name32(0xE9D60F08u), Name32(0xBEAC8C80u)};
const Name32 kStaminaPoints[2] = {Name32(0x4449CD43u), Name32(0x228AADCBu)};
const Name32 kEnergyPoints[2] = {Name32(0xC7A2DF34u), Name32(0x9C795CACu)};
const Name32 kHealthFunction(0x5D3A20F9u);
const Name32 kStaminaFunction(0xBBDB3792u);
const Name32 kEnergyFunction(0x3B06F125u);
constexpr uint32_t kWeaponCategory = 0x2u;
constexpr uint32_t kWeaponExclude = 0x8000000u;

// Assigns the component unless the pointer already names that very object.
template <typename T>
void assignComponent(WeakPtr<T>& p_Pointer, const GameObject& p_Owner)
{
  // A fresh lookup runs on each call, because the player object may have been replaced or its
  // component rebuilt since the last activation.
  WeakPtr<T> found = p_Owner.getComponent<T>();
  // Two dead pointers compare equal as null, so the second test is needed to swap an expired
  // pointer for the newly looked-up one. A pointer that is live and unchanged is left alone.
  if (p_Pointer.getLive() != found.getLive() || p_Pointer.getLive() == nullptr)
    p_Pointer = found;
}

// Without an input system the answer is false, so callers fall back to the mouse and keyboard
// values.
bool gamepadUsedLast()
{
  return Globals::inputSystem != nullptr && Globals::inputSystem->getInputDeviceTypeUsedLast() == kGamepadDevice;
}

} // namespace

// The three refreshes run as separate statements, so a missing player does not keep the cameras
// from being cached. Joining the calls with && would skip the later ones after the first failure.
bool NextMainGameState::cachePlayerAndCameraData()
{
  // The comma expression gives the void call a result of true, so the tweakables cannot make the
  // activation fail.
  const bool tweakables = (cacheInputTweakables(), true);
  const bool player = cachePlayerData();
  const bool camera = cacheCameraData();
  return tweakables && player && camera;
}

// Reads the stick and camera settings with a fallback for each tweakable, so the state has usable
// numbers even when there is no input system.
void NextMainGameState::cacheInputTweakables()
{
  const Next::InputSystem* input = Globals::inputSystem;
  // At full stick the smoothing is 0.1 by default, against 0.225 at rest below.
  m_TurnSmoothMaxStick = input != nullptr ? input->getTweakable(kStickResponseMin, 0.1f) : 0.1f;
  // On a device other than the gamepad a tuned value under 0.1 is raised by three quarters: 0.08
  // becomes 0.14. The default of 0.1 is not below the limit and stays as it is.
  if (input != nullptr && input->getInputDeviceTypeUsedLast() != kGamepadDevice && m_TurnSmoothMaxStick < 0.1f)
    m_TurnSmoothMaxStick *= 1.75f;
  m_TurnSmoothZeroStick = input != nullptr ? input->getTweakable(kStickResponseMax, 0.225f) : 0.225f;
  const VantrelAppModule* game = appModule();
  // With no game module the sensitivity of the previous activation is kept, unlike the tweakables,
  // which fall back to constants.
  if (game != nullptr)
    m_CameraSensitivity = game->getControllerSensitivity();
  // The tweakable is a number used as a switch: anything other than 0 counts as on, and a missing
  // input system counts as off.
  m_InputTweakFlag = input != nullptr && input->getTweakable(kVerticalLookInverted, 0.0f) != 0.0f;
  m_InputTweakValue = input != nullptr ? input->getTweakable(kStickThreshold, 0.35f) : 0.35f;
  // The running value starts at the resting-stick end, so it must be set after
  // m_TurnSmoothZeroStick has been read.
  m_TurnSmooth = m_TurnSmoothZeroStick;
  m_ModuleDataRef = game != nullptr ? staticPointerCast<GameObjectComponent>(game->getGameplayDataComponent()) : WeakPtr<GameObjectComponent>();
}

// Refreshes the objects first, then the components, then the values worked out from them. The
// result is true only when there is both a player and a game module, since the ghost comes from
// the module.
bool NextMainGameState::cachePlayerData()
{
  Application* application = Application::getInstancePtr();
  VantrelAppModule* game = appModule();
  m_PlayerObject = application != nullptr ? application->getPlayer(0u) : nullptr;
  m_ItemDisplayRoot = game != nullptr ? game->getGlobalDataObject() : nullptr;
  m_PlayerDrone = game != nullptr ? game->getPlayerDrone() : nullptr;
  PlayerGhost* ghost = game != nullptr ? &game->getPlayerGhost() : nullptr;
  m_HudAnchor = ghost;
  if (ghost != nullptr)
  {
    Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
    // With no shape manager the marker shape is cleared, so the ghost does not keep a shape from
    // an earlier activation.
    ghost->setMarkerShape(shapes != nullptr ? shapes->getShapeByName(kGhostShape) : nullptr);
  }
  GameObject* player = m_PlayerObject;
  // Without a player every component pointer is emptied, so that later code sees null instead of
  // the parts of a former player. The derived flags and the item display model keep their old
  // values on this path.
  if (player == nullptr)
  {
    m_ActorController = nullptr;
    m_Inventory = nullptr;
    m_CharacterStats = nullptr;
    m_CharacterController = nullptr;
    m_CombatGear = nullptr;
    m_PlayerAction = nullptr;
    m_GenericData = nullptr;
    m_SkeletalAnimation = nullptr;
    return false;
  }
  assignComponent(m_ActorController, *player);
  assignComponent(m_Inventory, *player);
  assignComponent(m_CharacterStats, *player);
  assignComponent(m_CharacterController, *player);
  assignComponent(m_CombatGear, *player);
  assignComponent(m_PlayerAction, *player);
  assignComponent(m_GenericData, *player);
  assignComponent(m_SkeletalAnimation, *player);
  // A horizontal gesture sensitivity above the 1e-6 tolerance counts as analog control, and so
  // does a gamepad used last.
  m_AnalogControl = Next::InputSystem::ms_GestureSensitivity.x > 1e-6f || gamepadUsedLast();

  // The combined maxima: the blueprint's base values and what the player's points give.
  CharacterStatsComponent* playerStats = stats();
  GenericDataComponent* data = genericData();
  const CharacterStatsBlueprint* blueprint = playerStats != nullptr ? playerStats->getCharacterStatsBlueprint() : nullptr;
  ScriptingEnvironment* scripts = application != nullptr ? application->getScriptingEnvironment() : nullptr;
  // All four sources are needed for the sums. If one is missing, the maxima stay as they were
  // instead of being set from half the data.
  if (playerStats != nullptr && data != nullptr && blueprint != nullptr && scripts != nullptr)
  {
    ScriptingEnvironment::Namespace& functions = scripts->getGameNamespace();
    // The script function turns a pair of point variables into a bonus. The pair is passed in
    // array order, so swapping the two names in a constant would swap the function's arguments.
    auto points = [&](const Name32 (&p_Names)[2], Name32 p_Function) {
      return functions.callIntFunction(p_Function, data->getIntVariable(p_Names[0]), data->getIntVariable(p_Names[1]));
    };
    // The sum starts from the blueprint's base and not from the current maximum, so repeated
    // activations do not pile the bonus up. With a base of 100 and a function result of 25 the
    // override is 125 each time.
    playerStats->_setOverrideCombinedHealth(blueprint->getBaseVitality() + points(kHealthPoints, kHealthFunction));
    playerStats->_setOverrideCombinedStamina(blueprint->getBaseEndurance() + points(kStaminaPoints, kStaminaFunction));
    playerStats->_setOverrideCombinedEnergy(blueprint->getBaseIntelligence() + points(kEnergyPoints, kEnergyFunction));
  }

  // Whether the evade-and-block skill lets the player move.
  m_GestureOrPad = false;
  const ActorControllerComponent* controller = actor();
  const SkillSelector* selector = controller != nullptr ? controller->getSkillSelector() : nullptr;
  // Any gap in the chain from controller to selector to skill leaves m_GestureOrPad at false,
  // which means that movement counts as locked.
  if (selector != nullptr)
  {
    const Skill* skill = SkillManager::getInstance()->getSkillByName(selector->getSkillName(kEvadeBlockAction, Name32()));
    if (skill != nullptr)
      m_GestureOrPad = !skill->getMovementLocked();
  }
  // The display model is a child of the global data object. Without that root the model found
  // earlier is kept.
  if (m_ItemDisplayRoot != nullptr)
    m_ItemDisplayModel = m_ItemDisplayRoot->getChildByName(kDroneInventory);
  return ghost != nullptr;
}

// Looks the cameras up by name in the main level. When there is no level it returns at once and
// leaves all camera pointers as they were.
bool NextMainGameState::cacheCameraData()
{
  Level* level = LevelManager::getInstance()->getMainLevel();
  if (level == nullptr)
    return false;
  m_CameraFocusObject = level->getByName(kThirdPersonCamera);
  m_CameraObject = level->getByName(kGameCamera);
  // The zoom camera is optional: its absence leaves m_FirstPersonCamera unchanged and does not
  // affect the result.
  if (GameObject* zoom = level->getByName(kZoomCamera))
    m_FirstPersonCamera = zoom->getComponent<CameraComponent>();
  // Two objects share the work: the third-person camera supplies the controller and
  // m_CinematicCamera, the game camera supplies m_Camera and the influence controller.
  if (m_CameraFocusObject != nullptr)
  {
    m_CinematicCamera = m_CameraFocusObject->getComponent<CameraComponent>();
    m_CameraController = m_CameraFocusObject->getComponent<CameraControllerComponent>();
  }
  if (m_CameraObject != nullptr)
  {
    m_Camera = m_CameraObject->getComponent<CameraComponent>();
    m_CameraInfluence = m_CameraObject->getComponent<InfluenceNodeControllerComponent>();
  }
  // The result speaks for the two camera objects, not for their components, so users of the weak
  // pointers still have to test them.
  return m_CameraFocusObject != nullptr && m_CameraObject != nullptr;
}

// Derives the speeds from the player's generic variables. Without those variables the former
// speeds stay in force.
void NextMainGameState::cacheMovementSpeeds()
{
  GenericDataComponent* data = genericData();
  if (data == nullptr)
    return;
  // The multiplier is optional and counts as 1 when the player has no such variable. A run speed
  // of 500 with a multiplier of 1.2 gives 600.
  const float runFactor = data->hasVariable(kRunSpeedMultiplier) ? data->getFloatVariable(kRunSpeedMultiplier) : 1.0f;
  m_RunSpeed = data->getFloatVariable(kRunSpeed) * runFactor;
  // Sprinting starts from a fixed 750 and does not depend on the run speed: a multiplier of 1.2
  // gives 900.
  m_SprintSpeed = 750.0f * (data->hasVariable(kSprintSpeedMultiplier) ? data->getFloatVariable(kSprintSpeedMultiplier) : 1.0f);
  // The slot and the starting modifier are taken once, when the slot is first found. Later calls
  // do not read the modifier again, so a value changed during play does not become the new
  // starting value.
  if (m_MoveSpeedModifierEntry == nullptr)
  {
    m_MoveSpeedModifierEntry = data->getVariableSlot(kMoveSpeedModifier);
    if (m_MoveSpeedModifierEntry != nullptr)
      m_MoveSpeedModifier = data->getFloatVariable(kMoveSpeedModifier);
  }
}

// Raises or lowers the drone's item, and its equipped weapon type, to the highest level among the
// player's matching weapons.
void NextMainGameState::syncDroneItemLevel()
{
  InventoryComponent* inventory = m_Inventory.getLive();
  int32_t level = 0;
  if (inventory != nullptr)
  {
    // Levels of 12, 30 and 25 give 30. An inventory without a matching weapon gives 0, and that 0
    // is written to the drone's item as well.
    for (const Ptr<ItemInstance>& weapon : inventory->getItemListMatching(kWeaponCategory, kWeaponExclude))
      level = std::max(level, weapon->getItemLevel());
  }
  AIComponent* droneAI = m_DroneRef.getLive();
  // The cast yields null for an AI with another kind of behaviour data, and the function then
  // leaves without changing a level.
  auto* droneData = droneAI != nullptr ? dynamic_cast<BaseDroneAIBehaviorData*>(droneAI->getAIBehaviorData()) : nullptr;
  if (droneData == nullptr || inventory == nullptr)
    return;
  // The name is copied before the item is cleared further down, because it is needed to put the
  // same item back.
  const Name32 droneItem = droneData->getDroneItemName();
  const Ptr<ItemInstance> item = inventory->getItem(droneItem);
  if (!item)
    return;
  item->setItemLevel(level);
  GameObject* drone = droneAI->getGameObject();
  const CombatGearComponent* droneGear = drone != nullptr ? drone->findComponent<CombatGearComponent>() : nullptr;
  // The level goes to the item type here, not to an instance as above, so it holds for whatever
  // reads that type.
  if (ItemType* weaponType = droneGear != nullptr ? droneGear->getEquippedWeaponItemType(0u) : nullptr)
    weaponType->setItemLevel(level);
  // The name goes to empty and back, so that the drone takes its item up again after the level has
  // changed. Setting the level must therefore come first.
  droneData->setDroneItem(Name32());
  droneData->setDroneItem(droneItem);
}

// The evade stance is dropped when the skeleton uses one of the listed selectors, which are
// matched by their full names. Other selectors leave the toggle as the player set it.
void NextMainGameState::resetStanceToggleForHandPoses()
{
  const SkeletalAnimationComponent* animation = skeleton();
  if (animation == nullptr)
    return;
  const Name32 selector = animation->getAnimationSelectorName();
  static const char* const kHandPoses[] = {"hero_hand1",    "hero_hand2",    "hero_hand3",    "hero_hand4",    "hero_hand5",
                                           "hero_hand6",    "hero_mounted1", "hero_mounted2", "hero_mounted3", "hero_mounted4"};
  for (const char* pose : kHandPoses)
  {
    if (selector == Name32(pose))
    {
      m_EvadeStance = false;
      return;
    }
  }
}

// Chooses sensitivities and smoothing by controller type, with zoom taking precedence over the
// type. It leaves early in free-camera mode, whose smoothing toggleFreeCamera sets itself.
void NextMainGameState::applyCameraControllerSensitivity()
{
  if (m_FreeCameraMode)
    return;
  CameraControllerComponent* controller = m_CameraController.getLive();
  if (controller == nullptr)
    return;
  // Type 3 below starts an animation on this property. It has to end before new values are
  // written, or it would go on overwriting them.
  controller->stopAnimatingProperty(kSensitivityRotation);
  // A controller that follows something other than the hero keeps its own sensitivities, though
  // its running animation has already been stopped.
  if (controller->getReferenceObjectName() != kHero)
    return;
  auto apply = [controller](float p_Motion, float p_Rotation, float p_Zoom) {
    controller->setSensitivityMotion(p_Motion);
    controller->setSensitivityRotation(p_Rotation, p_Rotation);
    controller->setSensitivityZoom(p_Zoom);
  };
  // While zoomed in, one high value serves all axes, and the smoothing of the influence controller
  // is not touched.
  if (m_ZoomActive)
  {
    apply(100.0f, 100.0f, 100.0f);
    return;
  }
  InfluenceNodeControllerComponent* influence = m_CameraInfluence.getLive();
  const VantrelAppModule* game = appModule();
  const Tessel::Foundation::NonRTTIAny noSmoothing(0.0f, Name32("Float"));
  switch (controller->getCameraControllerType())
  {
  case 1u:
  {
    // Without camera smoothing the pad gets the mouse's sensitivities.
    const bool smoothing = game == nullptr || game->isCameraSmoothingEnabled();
    // The pad gets 20 only while smoothing is on; all other cases get 22. Motion is four tenths of
    // that, so 8 or 8.8.
    const float d = gamepadUsedLast() && smoothing ? 20.0f : 22.0f;
    apply(d * 0.4f, d, d);
    // A smoothing above 0.2 is brought to zero with the shorter time of 0.075; smaller values use
    // 0.2.
    if (influence != nullptr && m_CameraObject != nullptr)
      animateOnRealTime(m_CameraObject, kGlobalSmoothTime, noSmoothing, influence->getGlobalSmoothTimeCamera() > 0.2f ? 0.075f : 0.2f, 0u);
    break;
  }
  case 2u:
    apply(20.0f, 20.0f, 20.0f);
    if (m_CameraObject != nullptr)
      animateOnRealTime(m_CameraObject, kGlobalSmoothTime, noSmoothing, 0.2f, 0u);
    break;
  case 3u:
    // Rotation starts at zero and is then animated up to its target, so the camera does not swing
    // at full rate at once. The first component reaches 8 only with rotation adjustment on and
    // otherwise stays near zero at 0.01.
    controller->setSensitivityMotion(gamepadUsedLast() ? 8.0f : 8.8f);
    controller->setSensitivityRotation(0.0f, 0.0f);
    animateOnRealTime(controller, kSensitivityRotation,
                      Tessel::Foundation::NonRTTIAny(glm::vec2(game != nullptr && game->isCameraRotationAdjustEnabled() ? 8.0f : 0.01f, 8.0f),
                                                     Name32("Vector2")),
                      0.5f, 2u);
    if (m_CameraObject != nullptr)
      animateOnRealTime(m_CameraObject, kGlobalSmoothTime, noSmoothing, 0.2f, 0u);
    break;
  case 4u:
  {
    // A camera that collided in its last update gets twice the smoothing, 0.4 instead of 0.2.
    float smoothing = controller->m_CollidedLastUpdate ? 0.4f : 0.2f;
    float rotation = 25.0f;
    // In the harbor level, once the checklist item is done, slower values replace both defaults:
    // smoothing 0.65 and rotation 8. An unknown quest or item leaves the defaults.
    if (LevelManager::getInstance()->getMainLevelName() == kHarbor)
    {
      static const ObjectID s_HarborQuest(kHarborQuest);
      const Quest* quest = QuestManager::getInstance()->getByName(s_HarborQuest.getName());
      if (quest != nullptr && quest->hasChecklistItem(kHarborQuestItem) && quest->isDone(kHarborQuestItem))
      {
        smoothing = 0.65f;
        rotation = 8.0f;
      }
    }
    // The setters are called one by one because rotation can differ from motion and zoom here,
    // which the shared helper cannot express in its one rotation and smoothing scheme.
    controller->setSensitivityMotion(25.0f);
    controller->setSensitivityRotation(rotation, rotation);
    controller->setSensitivityZoom(25.0f);
    if (influence != nullptr)
    {
      // The animation is stopped before the value is set, since a running one would write over it
      // in a later frame.
      influence->stopAnimatingProperty(kGlobalSmoothTime);
      influence->setGlobalSmoothTimeCamera(smoothing);
    }
    break;
  }
  case 5u:
    apply(25.0f, 25.0f, 25.0f);
    if (influence != nullptr)
    {
      influence->stopAnimatingProperty(kGlobalSmoothTime);
      influence->setGlobalSmoothTimeCamera(0.2f);
    }
    break;
  // Controller types without a case keep their present sensitivities and smoothing.
  default:
    break;
  }
}
} // namespace Vantrel
