// Development, option and photo-mode keys of the key-driven state: game speed, cameras,
// player placement and position, invulnerability, look inversion and the demonstration
// control scheme, quick and automatic saves, the pad button combinations of the cheat mode,
// and the frozen, HUD-less photo mode of a finisher's camera sequence.

#include "VTKeyMainGameStateInput.h"

#include "TesselCoreClipBoard.h"
#include "TesselCoreCombat.h"
#include "TesselCoreGameState.h"
#include "TesselCoreLog.h"
#include "TesselCoreTimer.h"
#include "TesselFoundationTimeWarp.h"
#include "TesselCoreToString.h"
#include "TesselFoundationStringUtil.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTCameraNames.h"
#include "VTHUD3D.h"
#include "VTShapeAccess.h"

namespace Vantrel
{
using namespace Tessel::Core;
using namespace KeyInput;
using Tessel::Foundation::String;
using Tessel::Foundation::StringUtil;
using Tessel::UI3D::Shape;

namespace
{
// Photo mode stops and restarts this clock, and it counts as active while the clock stands still.
// The dispatch file holds the same hash under the same name, so the two must change together.
const Name32 kGameClock(0xE95D30FCu);
const Name32 kSpeedClock(0x22E2545Bu);
const Name32 kFreeCamera(0x0AB5C951u);
const Name32 kGlobalSmoothProperty("GlobalSmoothTimeCamera");
const Name32 kConversationSheet("sheet_conversation");
const Name32 kTextFaster(0x5DA73181u);
const Name32 kTextSlower(0x5B27E1C5u);
const Name32 kTextSpeedReset(0x235C8AB2u);
const Name32 kTextUnattackable(0x1F6F6158u);
const Name32 kTextAttackable(0x1E51914Cu);
const Name32 kTextCheatsOn(0x7C2A51F0u);
const Name32 kTextCheatsOff(0xE052285Eu);
const Name32 kDemoCutscene("TarvikDemo_as_LA_intro");
const Name32 kDebugGameState("DevDebugGameState");
// Five degrees in radians, 5 * pi / 180, because the camera's field of view is read and set in
// radians.
constexpr float kFiveDegrees = 0.08726646f;

// Gives null without a clock manager, so callers must test the result before using it.
Clock* clockNamed(Name32 p_Name)
{
  ClockManager* clocks = ClockManager::getInstance();
  return clocks != nullptr ? clocks->getClock(p_Name) : nullptr;
}

Shape* shapeById(const ObjectID& p_Id)
{
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  return shapes != nullptr ? shapes->getObjectByID(p_Id) : nullptr;
}

// Takes null so that the result of a shape lookup can be passed straight in; a sheet that is not
// loaded is skipped.
void setShapeVisible(Shape* p_Shape, bool p_Visible)
{
  if (p_Shape != nullptr)
    p_Shape->setVisible(p_Visible);
}

// toUpper changes its argument in place, hence the local string.
String upperCase(bool p_Value)
{
  String text = StringUtil::toString(p_Value);
  StringUtil::toUpper(text);
  return text;
}

// The farthest the camera may keep from the player: the controller's "MaximumDistance"
// value of the level data, else the farthest distance the camera keeps by default.
float cameraMaximumDistance(const CameraControllerComponent& p_Controller)
{
  // The type name is checked before getValue<float>(). A value stored under another type therefore
  // falls back to 1000 and is not read as a float.
  const Tessel::Foundation::NonRTTIAny value = p_Controller.getAny(Name32("MaximumDistance"));
  return value.getTypeName() == Name32("Float") ? value.getValue<float>() : 1000.0f;
}

void playSequence(Name32 p_Sequence) { TimedActionSequenceManager::getInstance()->playActionSequence(p_Sequence, nullptr, 0u); }
} // namespace

// Returns true when the press was used, and false when no finisher camera sequence plays. The
// caller relies on the false to open the normal menu with the same key.
bool MainGameState::togglePhotoMode()
{
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  if (m_FinisherCameraSequence == nullptr || !sequences->isActionSequenceInstancePlaying(m_FinisherCameraSequence))
    return false;
  CameraControllerComponent* controller = m_CameraController.getLive();
  // 1. Until the sequence hands the camera over, the press waits in the buffer.
  if (controller == nullptr || controller->getCameraControllerType() != 1u)
  {
    // Just the virtual key is set, which is enough to mark the buffer as filled. The replay comes
    // back here as a menu press and tries again until the controller reports type 1.
    m_BufferedKey.virtualKey = kShowMenu;
    return true;
  }
  // 2.
  m_BufferedKey = KeyEventArgs();
  // The buffer has been emptied by now. A menu press left waiting would toggle photo mode straight
  // back on its replay.
  Clock* clock = clockNamed(kGameClock);
  CameraComponent* camera = m_Camera.getLive();
  Shape* sheet = shapeById(m_PhotoModeSheetId);
  // The clock itself tells which way to toggle: running means enter, stopped means leave. A
  // missing clock takes the leaving branch, which puts back the saved view.
  if (clock != nullptr && !clock->isStopped())
  {
    // While this is set, onEventKeyPressed offers each press that gets that far to
    // onPhotoModeKeyPressed before the normal dispatch.
    m_CameraEditMode = true;
    m_PhotoModeSavedFovY = Tessel::Math2::Radian(camera != nullptr ? camera->getFOVy() : 0.0f);
    // The displacement is copied into three floats, so changes made to the view in photo mode do
    // not touch the saved values.
    const glm::vec3& displacement = controller->getLookAtDisplacement();
    m_LookAtDisplacement[0] = displacement.x;
    m_LookAtDisplacement[1] = displacement.y;
    m_LookAtDisplacement[2] = displacement.z;
    if (Level* level = mainLevel())
      level->getCameraShakeEffectManager().clearAllEffects();
    setShapeVisible(sheet, true);
  }
  else
  {
    m_CameraEditMode = false;
    setShapeVisible(sheet, false);
    if (camera != nullptr)
      camera->setFOVy(m_PhotoModeSavedFovY.valueRadians());
    controller->setLookAtDisplacement(glm::vec3(m_LookAtDisplacement[0], m_LookAtDisplacement[1], m_LookAtDisplacement[2]));
  }
  if (clock != nullptr)
  {
    // The clock is switched after the branch above because that branch reads the same stopped
    // state. Switched earlier, entering would run the leaving code and the other way round.
    if (clock->isStopped())
      clock->start();
    else
      clock->stop();
  }
  return true;
}

// Works on raw codes, each action having one code below the pad range and one inside it. True
// means the press is used up and the caller stops. Keys without a meaning here also return true,
// so the player cannot act while the game is frozen.
bool MainGameState::onPhotoModeKeyPressed(const KeyEventArgs& p_Key)
{
  const uint32_t raw = p_Key.getKey();
  Shape* conversation = shapeNamed(kConversationSheet);
  if (raw == 1u || raw == 245u)
  {
    Clock* clock = clockNamed(kGameClock);
    // With the clock running there is nothing to unfreeze, so the press is swallowed and the saved
    // view is left alone. Without a clock the code goes on and restores the view.
    if (clock != nullptr && !clock->isStopped())
      return true;
    // The same restoration as the leaving branch of togglePhotoMode, and additionally of the
    // conversation sheet. A new value saved on entry has to be restored in both places.
    m_CameraEditMode = false;
    if (CameraComponent* camera = m_Camera.getLive())
      camera->setFOVy(m_PhotoModeSavedFovY.valueRadians());
    if (CameraControllerComponent* controller = m_CameraController.getLive())
      controller->setLookAtDisplacement(glm::vec3(m_LookAtDisplacement[0], m_LookAtDisplacement[1], m_LookAtDisplacement[2]));
    if (clock != nullptr)
      clock->start();
    setShapeVisible(shapeById(m_PhotoModeSheetId), false);
    setShapeVisible(conversation, m_HudVisibleBeforePhotoMode);
    return true;
  }
  if (raw == 34u || raw == 247u)
  {
    const HUD3D* hud = HUD3D::getInstancePtr();
    if (hud != nullptr && hud->isHudVisible())
    {
      // The sheet's visibility must be read before it is hidden; read afterwards, it would be
      // false and the sheet could not come back.
      m_HudVisibleBeforePhotoMode = conversation != nullptr && conversation->isVisible();
      setShapeVisible(conversation, false);
    }
    else
    {
      setShapeVisible(conversation, m_HudVisibleBeforePhotoMode);
    }
    return true;
  }
  if (raw == 35u || raw == 246u)
  {
    // The sheet is looked up by id on each press and not kept as a pointer, so a sheet that no
    // longer exists is skipped.
    if (Shape* sheet = shapeById(m_PhotoModeSheetId))
      sheet->setVisible(!sheet->isVisible());
    return true;
  }
  // The menu button alone reaches the normal dispatch, which leaves photo mode.
  return raw != 256u;
}

void MainGameState::printPlayerPosition()
{
  // Without a player the text shows the zero vector, so a position of zero can also mean that
  // there is no player.
  const glm::vec3 position = m_Player != nullptr ? m_Player->getWorldPosition() : glm::vec3(0.0f);
  const String text = "Player Position: (" + Tessel::Core::toString(position) + ")";
  notifyText(text);
  if (Log* log = LogManager::getDefaultLog())
    log->logMessage("plugin/src/VTMainGameState", "Vantrel::MainGameState::onEventKeyPressed", __LINE__, 8, text);
  ClipBoard::setClipBoardString(text);
}

// Two codes, 250 and 251, must be held while one of four others is pressed. True tells
// onEventKeyPressed to stop, so the last key of the combination does not also trigger its normal
// action.
bool MainGameState::checkCheatModeActivation(const KeyEventArgs& p_Key)
{
  // 1. and 2.
  const uint32_t raw = p_Key.getKey();
  // A replay passes the buffer itself, so comparing addresses recognises it. Without this test a
  // press that waited in the buffer could switch the cheats a second time.
  if ((raw != 66u && raw != 252u && raw != 254u && raw != 255u) || &p_Key == &m_BufferedKey)
    return false;
  VantrelAppModule* game = gameModule();
  // Key states are analogue, and past one half counts as held. Returning false lets the key keep
  // its normal meaning when the combination is incomplete or cheats are not enabled.
  if (!(keyStatus(250u) > 0.5f) || !(keyStatus(251u) > 0.5f) || game == nullptr || !game->getCheatsEnabled())
    return false;
  // 3. and 4.
  if (raw == 255u)
    printPlayerPosition();
  else if (game->getStartingCutsceneName() != kDemoCutscene)
  {
    CharacterStatsComponent* stats = m_PlayerCharacterStats.getLive();
    // The direction comes from the player's vulnerability: a vulnerable player means the cheats go
    // on. It is only read here, so the next press goes the other way only if something outside
    // this method has changed it. Without statistics the off sequence plays.
    const bool enable = stats != nullptr && stats->getVulnerable();
    const bool noItems = raw == 254u;
    if (enable)
      playSequence(noItems ? Name32("Global_as_cheatmode_on_no_items") : Name32("Global_as_cheatmode_on"));
    else
      playSequence(noItems ? Name32("Global_as_cheatmode_off_no_items") : Name32("Global_as_cheatmode_off"));
    if (stats != nullptr)
    {
      // Consumption is the opposite of the cheat: on means that neither stamina nor mana is used.
      // dashForward reads the same stamina flag and then skips its cost.
      stats->setConsumingStamina(!enable);
      stats->setConsumingMana(!enable);
    }
    notifyText(Tessel::UI3D::TextComponent::getLocalizedStringFromName(enable ? kTextCheatsOn : kTextCheatsOff));
  }
  // 5. and 6.
  if (raw == 255u && keyStatus(249u) > 0.5f && keyStatus(248u) > 0.5f)
    GameStateManager::getInstance()->pushGameState(kDebugGameState);
  return true;
}

// Keeps no flag of its own: the horizontal inversion stands for the mode. Switching that inversion
// with its own key therefore also decides what the next call does.
void MainGameState::toggleTovanMode()
{
  VantrelAppModule* game = gameModule();
  if (game == nullptr)
    return;
  // The pitch's inversion is the module's X axis, the yaw's its Y axis.
  const bool enable = !game->getCameraYAxisInverted();
  // Set to false in both directions, so a vertical inversion chosen before is not brought back
  // when the mode is switched off.
  game->setVerticalLookInverted(false);
  game->setHorizontalLookInverted(enable);
  game->setLimbTargetSyncedToCamHorz(!enable);
  game->setLimbTargetSyncedToCamVert(true);
  notifyText(enable ? "E3: Tovan Mode enabled" : "E3: Tovan Mode disabled");
  // The state's own copies are read back from the module before the bindings are rebuilt, so the
  // two agree from then on.
  m_LimbTargetSyncedToCamHorz = game->getLimbTargetSyncedToCamHorz();
  m_LimbTargetSyncedToCamVert = game->getLimbTargetSyncedToCamVert();
  initInputBindings();
}

// Reached from the default case of dispatchKeyPress, with the key as remapped there. The module,
// level and influence component may each be null, so a case tests the ones it uses.
void MainGameState::handleOptionKey(const KeyEventArgs& p_Key, uint32_t p_VirtualKey)
{
  VantrelAppModule* game = gameModule();
  Level* level = mainLevel();
  InfluenceNodeControllerComponent* influence = m_InfluenceNodeController.getLive();
  switch (p_VirtualKey)
  {
  case kIncreaseFovY:
  case kDecreaseFovY:
  {
    // Works only after kActivateFreeCamGameState has set m_FreeCameraActive; kToggleFreeCamera
    // does not set it. The camera changed is the influence node's default one, found by name,
    // which need not be the level's active camera.
    GameObject* defaultCamera = m_FreeCameraActive && influence != nullptr && level != nullptr ? level->getByName(influence->m_DefaultCameraName) : nullptr;
    if (CameraComponent* camera = defaultCamera != nullptr ? defaultCamera->findComponent<CameraComponent>() : nullptr)
      camera->setFOVy(camera->getFOVy() + (p_VirtualKey == kIncreaseFovY ? kFiveDegrees : -kFiveDegrees));
    break;
  }
  case kCycleCameraDistance:
  {
    CameraControllerComponent* controller = m_CameraController.getLive();
    const GameObject* active = level != nullptr ? level->getActiveCamera() : nullptr;
    if (controller != nullptr && active != nullptr && active->getName() == kThirdPersonCamera)
    {
      // Steps of 200 that wrap to the minimum. With a minimum of 300 and the default maximum of
      // 1000 the distances are 300, 500, 700 and 900; the next, 1100, is too far and gives 300
      // again.
      const float distance = controller->getDesiredDistance() + 200.0f;
      controller->setDesiredDistance(distance > cameraMaximumDistance(*controller) ? controller->getMinimumDistance() : distance);
    }
    break;
  }
  case kToggleFreeCamera:
    if (level != nullptr)
    {
      const GameObject* active = level->getActiveCamera();
      // Any active camera other than the free one, or none at all, leads to the free camera. The
      // camera components are bound again right after the change of name.
      level->setActiveCameraName(active != nullptr && active->getName() == kFreeCamera ? kGameCamera : kFreeCamera);
      bindCameraComponents();
    }
    break;
  case kActivateFreeCamGameState:
  {
    GameObject* freeCamera = level != nullptr ? level->getByName(kFreeCamera) : nullptr;
    const CameraComponent* gameCamera = m_GameCamera.getLive();
    if (freeCamera != nullptr && gameCamera != nullptr && gameCamera->getGameObject() != nullptr)
    {
      // The free camera takes the game camera's pose before it becomes the default one, so the
      // view starts from where the player was looking.
      freeCamera->setWorldPosition(gameCamera->getGameObject()->getWorldPosition());
      freeCamera->setWorldOrientation(gameCamera->getGameObject()->getWorldOrientation());
    }
    if (influence == nullptr)
      break;
    if (influence->m_DefaultCameraName == kThirdPersonCamera)
    {
      influence->setDefaultCameraName(kFreeCamera, 2.0f);
      m_FreeCameraActive = true;
      // A running animation of this property could overwrite the value set next, so it is stopped
      // first.
      influence->stopAnimatingProperty(kGlobalSmoothProperty);
      influence->setGlobalSmoothTimeCamera(0.2f);
    }
    else
    {
      influence->setDefaultCameraName(kThirdPersonCamera, 2.0f);
      m_FreeCameraActive = false;
    }
    break;
  }
  case kPlacePlayerInFrontOfCam:
  {
    const GameObject* camera = LevelManager::getInstance()->getActiveCamera();
    Application* application = Application::getInstancePtr();
    GameObject* player = application != nullptr ? application->getPlayer(0u) : nullptr;
    // The offset is turned by the camera's orientation, so the player lands 100 units along the
    // camera's own negative Z axis. An unrotated camera at (10, 20, 30) places the player at (10,
    // 20, -70). The player's orientation stays as it was.
    if (camera != nullptr && player != nullptr)
      player->setWorldPosition(camera->getWorldPosition() + camera->getWorldOrientation() * glm::vec3(0.0f, 0.0f, -100.0f));
    break;
  }
  case kIncreaseGameSpeed:
    Tessel::Foundation::TimeWarp::setTimeWarpModifier(Tessel::Foundation::TimeWarp::getTimeWarpModifier() + 0.1f);
    notifyTextId(kTextFaster);
    break;
  case kDecreaseGameSpeed:
    // The modifier stops at its floor: below it the game's clocks would stop or run backwards.
    Tessel::Foundation::TimeWarp::setTimeWarpModifier(Tessel::Foundation::TimeWarp::getTimeWarpModifier() - 0.1f);
    notifyTextId(kTextSlower);
    break;
  case kResetGameSpeed:
    if (Clock* clock = clockNamed(kSpeedClock))
      clock->setSpeedMultiplier(1.0f);
    notifyTextId(kTextSpeedReset);
    break;
  case kKillSwitch:
    if (CharacterStatsComponent* stats = m_PlayerCharacterStats.getLive())
      stats->setHealth(0.0f);
    break;
  case kShowPlayerPosition:
    printPlayerPosition();
    break;
  case kToggleAttackable:
    if (CharacterStatsComponent* stats = m_PlayerCharacterStats.getLive())
    {
      stats->setAttackable(!stats->getAttackable());
      // The text is chosen from the value read back after the change, so it reports the new state.
      notifyTextId(stats->getAttackable() ? kTextAttackable : kTextUnattackable);
    }
    break;
  case kToggleCamVertLookInverted:
    if (game != nullptr)
    {
      // Looking up and down turns the camera about its X axis, hence the getter for X beside the
      // vertical setter. The keyboard parry in dispatchKeyPress reads the same flag.
      game->setVerticalLookInverted(!game->getCameraXAxisInverted());
      notifyText("Camera Vertical Axis Inverted: " + upperCase(game->getCameraXAxisInverted()));
    }
    break;
  case kToggleCamHorzLookInverted:
    if (game != nullptr)
    {
      // This flag also stands for the on state in toggleTovanMode.
      game->setHorizontalLookInverted(!game->getCameraYAxisInverted());
      notifyText("Camera Horizontal Axis Inverted: " + upperCase(game->getCameraYAxisInverted()));
    }
    break;
  case kSwapDroneSkills:
    toggleTovanMode();
    break;
  // Saving and loading must use the same two slot names, since a load finds its game by that text.
  case kQuickSave:
  case kAutoSave:
    if (game != nullptr)
      game->saveGame(p_VirtualKey == kQuickSave ? "quicksave" : "autosave");
    break;
  case kQuickLoad:
  case kAutoLoad:
    if (game != nullptr)
      game->loadGame(p_VirtualKey == kQuickLoad ? "quicksave" : "autosave");
    break;
  case kToggleSoftLock:
  case kResetHitZone:
    handleSoftLockKey(p_VirtualKey);
    break;
  default:
    // The debug panel, the editing states, pause, the GUI and the armour lights have no
    // effect in the press handler.
    break;
  }
}
} // namespace Vantrel
