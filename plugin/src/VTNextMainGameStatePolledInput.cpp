// The polled input of "NextMain": sticks, mouse movement and held buttons with an analogue
// value. Each polled event passes the gates, then routes camera look, movement, the free
// camera's flight, the interaction holds, the held finisher, the wheels' stick selection, the
// player-message cursor and the stick selection of the aimed hit zone.

#include "VTNextMainGameState.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreInfluenceNodeControllerComponent.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInteractionComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCorePlayerActionComponent.h"
#include "VTAppModuleAccess.h"
#include "VTApplicationModule.h"
#include "VTGameplay.h"
#include "VTInputDeviceKinds.h"

#include <cmath>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
constexpr float kFreeCameraSpeed = 650.0f;
const Name32 kMove("move");
const Name32 kCamera("camera");
const Name32 kCameraMouse("camera_mouse");

void logPolledGate(Name32 p_Action, const char* p_Reason)
{
  if (Log* log = LogManager::getDefaultDebugLog())
    log->logMessage(__FILE__, "Vantrel::NextMainGameState::onInputPushed", __LINE__, 1,
                    "Polled action '" + p_Action.toString() + "' ignored: " + p_Reason + ".");
}
} // namespace

bool NextMainGameState::onInputPushed(Name32 p_Action, float p_Value)
{
  Next::PolledEventData event{p_Action, 0u, p_Value, 0.0f};
  if (Globals::inputSystem != nullptr)
  {
    Globals::inputSystem->pollActionIDValue(p_Action, event);
    event.action = p_Action;
  }
  if (p_Action == kMove && isDroneCarryingBanner())
  {
    logPolledGate(p_Action, "the drone carries its banner");
    return false;
  }
  if (isTutorialTextHolding())
  {
    logPolledGate(p_Action, "a tutorial text holds the game");
    return false;
  }
  if (isGamePaused())
  {
    logPolledGate(p_Action, "the game is paused");
    return false;
  }
  handleActionFlowEventNodesOnInputPushed(p_Action);
  if (const HardCodedGameplay* rules = HardCodedGameplay::getInstancePtr(); rules != nullptr && !rules->isInputPushAllowed(p_Action))
  {
    logPolledGate(p_Action, "the scripted rules refuse it");
    return false;
  }
  handlePolledEvent(event);
  return false;
}

void NextMainGameState::applyMoveShortPress(bool p_Flag, float p_Value)
{
  if (Globals::inputSystem != nullptr)
    Globals::inputSystem->setActionBindingShortPress(kMove, p_Flag, p_Value);
}

void NextMainGameState::handlePolledEvent(const Next::PolledEventData& p_Event)
{
  ++m_PolledEventsHandled;
  const Name32 action = p_Event.action;
  const float x = p_Event.x;
  const float y = p_Event.y;
  if (action != kCamera && action != kCameraMouse)
    m_IdleInputTime = 0.0f;
  if (m_FreeCameraMode)
  {
    const InfluenceNodeControllerComponent* influence = m_CameraInfluence.getLive();
    GameObject* cameraObject = influence != nullptr ? findMainLevelObject(influence->m_DefaultCameraName) : nullptr;
    NodeComponent* node = cameraObject != nullptr ? cameraObject->findComponent<NodeComponent>() : nullptr;
    if (node != nullptr && action == Name32("move_free_camera"))
      node->move(glm::vec3(kFreeCameraSpeed * x * m_FrameTime, 0.0f, -kFreeCameraSpeed * y * m_FrameTime), 0);
    else if (node != nullptr && action == Name32("rotate_free_camera"))
    {
      const VantrelAppModule* module = appModule();
      const bool inverted = module != nullptr && module->getCameraXAxisInverted();
      node->pitch(inverted ? -y * m_FrameTime : y * m_FrameTime, 0);
      node->yaw(-x * m_FrameTime, 1);
    }
  }
  if (action == kCamera || (action == kCameraMouse && Globals::inputSystem != nullptr && Globals::inputSystem->isMouseLookEnabled()))
  {
    const CharacterStatsComponent* playerStats = stats();
    if (playerStats != nullptr && playerStats->getHealth() > 0.0f && m_LookBlockTime <= 0.0f)
      onLookInput(x, y);
  }
  else if (action == kMove)
  {
    const bool atRest = x == 0.0f && y == 0.0f;
    if (!atRest)
    {
      m_MoveHoldTime += m_FrameTime;
      const bool pad = Globals::inputSystem != nullptr && Globals::inputSystem->getInputDeviceTypeUsedLast() == kGamepadDevice;
      const bool shortPress = m_InputTweakValue > m_MoveHoldTime;
      applyMoveShortPress(shortPress, shortPress ? (pad ? 0.2f : 0.025f) : 0.0f);
    }
    else
    {
      if (m_InputTweakValue > m_MoveHoldTime)
        applyMoveShortPress(false, 0.0f);
      m_MoveHoldTime = 0.0f;
    }
    if (std::fabs(x) < 1e-6f && std::fabs(y) < 1e-6f)
      m_MoveAtRestMark = 1.0f;
    if (!isPlayerInputBlocked() && (atRest || (m_MoveBlockTime <= 0.0f && !isInputLocked())))
      onMoveInput(x, y);
  }
  else if (action == Name32("pick_body_part"))
  {
    const CharacterStatsComponent* playerStats = stats();
    if (!isPlayerInputBlocked() && m_HitZoneAimTimer > 1.0f && !isPlayerBlocking() && playerStats != nullptr &&
        playerStats->getStamina() > 0.0f && actorState() < 10u)
      aimHitZoneWithStick(x, y);
  }
  else if (action == Name32("interact") || action == Name32("interact_alternative") || action == Name32("interact_message") ||
           action == Name32("interact_alternative_message"))
  {
    const bool alternative = action == Name32("interact_alternative") || action == Name32("interact_alternative_message");
    const PlayerActionComponent* playerAction = m_PlayerAction.getLive();
    const InteractionComponent* interactor = playerAction != nullptr ? playerAction->getMasterObject().getLive() : nullptr;
    if (!isPlayerInputBlocked() && !m_InteractionBlocked && interactor != nullptr && m_FinisherHoldProgress <= 0.0f &&
        !m_FinisherHoldActive && !isFinisherSequencePlaying() &&
        (!alternative || interactor->getAlternativeGameActionData() != nullptr))
      updateInteractionHold(x, alternative ? 1u : 0u, (p_Event.flags & 2u) != 0u,
                            action == Name32("interact_message") || action == Name32("interact_alternative_message"));
  }
  else if (action == Name32("execute_finisher"))
  {
    if (!isPlayerInputBlocked() && hasLockedTarget())
      setFinisherHoldProgressFromInput(x);
  }
  else if (action == Name32("pick_drone") || action == Name32("pick_injectible"))
  {
    const bool remembered = std::fabs(m_WheelStick[0]) > 1e-6f || std::fabs(m_WheelStick[1]) > 1e-6f;
    if (remembered && std::fabs(m_WheelStick[0] * x + m_WheelStick[1] * y) > 0.95f)
      return;
    m_WheelStick[0] = 0.0f;
    m_WheelStick[1] = 0.0f;
    if (action == Name32("pick_drone"))
      steerDroneModuleWheel(m_QuickSlotMenuOpen[0].selection, x, y);
    else
      steerInjectableWheel(m_QuickSlotMenuOpen[1].selection, x, y);
  }
  else if (action == Name32("message_move") && PlayerMessages::isPanelActive())
    PlayerMessages::onStickInput(x, y);
}

void NextMainGameState::updateInteractionHold(float p_Value, uint32_t p_Index, bool p_FlagBit1, bool p_MessageFlag)
{
  // The meter follows how far the button is in for an interaction that does not time its own
  // hold, and stays empty where the press would not reach it (a message object heard through
  // the plain interaction, or the other way round).
  updateInteractionChargeMeter(p_Value, p_Index == 1u, p_FlagBit1, p_MessageFlag);
  // A held button starts the hold of its interaction; letting go ends a running hold. The
  // frame's update fills a running hold, once a frame however the button is heard, so a
  // held button polled every frame fills it no faster than a pushed start.
  if (p_Value > 0.5f)
  {
    if (!m_HoldInteractionRunning)
      startHoldInteraction(p_Index);
  }
  else if (m_HoldInteractionRunning)
    cancelHoldInteraction();
}
} // namespace Vantrel
