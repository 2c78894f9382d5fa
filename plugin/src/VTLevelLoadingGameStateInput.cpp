// The loading screen while it is up: the per-frame job that steers the map on its springs and
// plays the hint changes, the hints themselves, and the keys and cursor that steer the map,
// ask for the next hint and leave the screen.

#include "VTLevelLoadingGameState.h"

#include "VTApplicationModule.h"
#include "VTLoadingScreenTips.h"
#include "VTMathUtil.h"
#include "VTShapeAccess.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCombat.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreQuest.h"
#include "TesselCoreSoundSystem.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"

#include <cmath>

namespace Vantrel
{
using Tessel::Core::InputSystem;
using Tessel::Core::ObjectID;
using Tessel::Foundation::Name32;
using Tessel::UI3D::Shape;
using Tessel::UI3D::TextComponent;

namespace
{
const Name32 kAlpha("AlphaValue");
const Name32 kChangeHintSequence("GUI_loading_screen_change_hint");
const Name32 kNextHintPad("ID_GUI_NEXT_HINT");
const Name32 kNextHintKeyboard("ID_GUI_NEXT_HINT_KEYBOARD");
// The quest step after which every hint may be shown; before it only the early hints.
const Name32 kHintUnlockQuest(0x21C12F93u);
const Name32 kHintUnlockStep(0x1145B6E3u);
// Key codes of the engine: the mouse button that steers the map, the next-hint keys.
constexpr uint32_t kSteerButton = 0xF0u;
constexpr uint32_t kNextHintKeys[3] = {0xF8u, 0xF9u, 0xEEu};
// Limits the tilt target on either axis, for the keys as well as for the cursor.
constexpr float kMaxTilt = 0.4f;
constexpr float kAtRest = 0.000001f;
constexpr uint32_t kMouseAndKeyboard = 1u;

Shape* shapeById(const ObjectID& p_Id)
{
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  return shapes != nullptr ? shapes->getObjectByID(p_Id) : nullptr;
}

// Returns 0 without an input system, which does not equal kMouseAndKeyboard.
uint32_t lastDeviceType()
{
  return Tessel::Core::Globals::inputSystem != nullptr ? Tessel::Core::Globals::inputSystem->getInputDeviceTypeUsedLast() : 0u;
}

bool padInUse()
{
  return lastDeviceType() == Tessel::Core::Next::InputSystem::kControllerDevice;
}

// The code indexes the engine's array directly, so it must be one of the engine's own key codes.
float keyState(uint32_t p_KeyCode)
{
  return InputSystem::getKeyStatusArray()[p_KeyCode];
}

float virtualKeyValue(uint32_t p_VirtualKey)
{
  return InputSystem::getVirtualKeyStatusArray()[p_VirtualKey];
}

// Reads one boolean setting through a pointer to its getter. Without an application, or with a
// module of another type, the setting counts as off.
bool settingOn(bool (VantrelAppModule::*p_Getter)() const)
{
  if (!Tessel::Core::Application::hasInstance())
    return false;
  auto* module = dynamic_cast<VantrelAppModule*>(Tessel::Core::Application::getInstance()->getApplicationModule());
  return module != nullptr && (module->*p_Getter)();
}
} // namespace

void LevelLoadingGameState::springStep(float& p_Current, float& p_Velocity, float p_Target, float p_Omega, float p_Seconds)
{
  const float x = p_Omega * p_Seconds;
  const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float offset = p_Current - p_Target;
  const float t = (offset * p_Omega + p_Velocity) * p_Seconds;
  p_Velocity = (p_Velocity - t * p_Omega) * k;
  p_Current = (t + offset) * k + p_Target;
}

// Puts each hint index in once, so a cycle shows no index twice. changeHint uses the draws as
// indices into the tip tables, so kHintCount must not exceed their length.
void LevelLoadingGameState::resetHintUrn()
{
  m_HintUrn.clear();
  for (unsigned int hint = 0u; hint < kHintCount; ++hint)
    m_HintUrn.add(hint);
}

void LevelLoadingGameState::refreshNextHintPrompt()
{
  if (TextComponent* prompt = textOf(shapeById(m_NextHintPromptId)))
    prompt->setLocalizedStringID(padInUse() ? kNextHintPad : kNextHintKeyboard);
}

// Draws a hint, writes its text, copy and heading, and restarts the timer. It is reached through
// onChangeHintEvent; the code that plays the change sequence does not call it directly.
void LevelLoadingGameState::changeHint()
{
  if (m_HintUrn.empty())
    resetHintUrn();
  unsigned int hint = m_HintUrn.extract();
  if (!m_HintQuestId.valid())
    m_HintQuestId = ObjectID(kHintUnlockQuest);
  // A quest that cannot be found counts as not done, which keeps the choice to the early hints.
  const Tessel::Core::Quest* quest = Tessel::Core::QuestManager::getInstance()->getObjectByID(m_HintQuestId.getName().getHash());
  // The drawn hint is spent either way, so the cycle goes on once the step is done.
  if (quest == nullptr || !quest->isDone(kHintUnlockStep))
    hint = kEarlyLoadingTips[Tessel::Math2::Util::randomInt(0, static_cast<int32_t>(kEarlyLoadingTipCount) - 1)];
  Shape* hintShape = shapeById(m_HintTextId);
  if (TextComponent* text = textOf(hintShape))
  {
    text->setLocalizedStringID(kLoadingTipTextIds[hint]);
    if (TextComponent* copy = textOf(shapeNamed(Name32("loading_screen_hint_copy"))))
    {
      // The copy takes the text as displayed, so the localized id has to be set on the original
      // first.
      copy->setText(text->getDisplayedText(), true);
      if (Shape* frame = shapeNamed(Name32("loading_screen_fg1")))
        frame->setVisible(true);
    }
  }
  if (Shape* title = shapeById(m_HintTitleId))
  {
    title->setAlphaValue(1.0f);
    if (TextComponent* text = textOf(title))
      text->setText(getLoadingTipHeading(hint), true);
  }
  refreshNextHintPrompt();
  if (Shape* panel = shapeById(m_HintPanelId))
    panel->setAlphaValue(1.0f);
  // Replaces the shorter time that update or showLoadingScreen had set, so a hint that was really
  // shown stays for 30 seconds.
  m_HintTimer = 30.0f;
}

// Steps the timers, turns the key values into targets and moves the map on its springs. It runs as
// the state's job, and handleUpdateFromDifferentGameState calls it with null job data, so the
// second parameter must stay unused.
unsigned int LevelLoadingGameState::update(float p_Seconds, Tessel::Core::JobData*)
{
  if (shapeById(m_SheetId) == nullptr)
    return 0u;
  m_InputCooldown -= p_Seconds;
  m_HintTimer -= p_Seconds;
  if (m_HintTimer <= 0.0f)
  {
    Tessel::Core::TimedActionSequenceManager::getInstance()->playActionSequence(kChangeHintSequence, nullptr, 0u);
    m_InputCooldown = 1.5f;
    // A shorter wait in case the sequence brings no new hint; changeHint raises it to 30 seconds
    // when it runs.
    m_HintTimer = 15.0f;
  }

  const float left = virtualKeyValue(kKeyLeft);
  const float right = virtualKeyValue(kKeyRight);
  const float up = virtualKeyValue(kKeyUp);
  const float down = virtualKeyValue(kKeyDown);
  const float zoomIn = virtualKeyValue(kKeyZoomIn);
  const float zoomOut = virtualKeyValue(kKeyZoomOut);
  if (left <= kAtRest && right <= kAtRest && up <= kAtRest && down <= kAtRest)
  {
    if (m_IdleTime > 0.0f)
    {
      // A released stick lets the map swing back to the centre. With mouse and keyboard the last
      // target stays until something else changes it.
      if (padInUse())
      {
        m_TargetTilt[0] = 0.0f;
        m_TargetTilt[1] = 0.0f;
      }
      m_IdleTime -= p_Seconds;
    }
  }
  else
  {
    m_IdleTime = 1.0f;
    // With the mouse, a held steering button has the cursor steer; the keys wait.
    if (!(!padInUse() && keyState(kSteerButton) >= kAtRest))
    {
      // Opposite keys cancel out: left at 1 and right at 0 give a target of 0.4, both at 1 give 0.
      m_TargetTilt[1] = (down - up) * kMaxTilt;
      m_TargetTilt[0] = (left - right) * kMaxTilt;
    }
  }
  // Comes after the input on purpose, so it overrides whatever the keys or the cursor have asked
  // for and the map can come to rest.
  if (!m_Interactive)
  {
    m_TargetTilt[0] = 0.0f;
    m_TargetTilt[1] = 0.0f;
  }
  for (int axis = 0; axis < 2; ++axis)
    springStep(m_Tilt[axis], m_TiltVelocity[axis], m_TargetTilt[axis], 4.0f, p_Seconds);
  // The resting zoom is 1. Full zoom-in alone aims at 2, full zoom-out alone at 0. The higher
  // omega makes the zoom settle twice as fast as the tilt.
  m_TargetZoom = m_Interactive ? zoomIn - zoomOut + 1.0f : 1.0f;
  springStep(m_Zoom, m_ZoomVelocity, m_TargetZoom, 8.0f, p_Seconds);
  if (Shape* map = shapeById(m_MapBgId))
  {
    // The second tilt value, from up and down, turns the map about x; the first, from left and
    // right, turns it about y.
    const glm::quat rotation = eulerAnglesToQuaternion(glm::vec3(m_Tilt[1], m_Tilt[0], 0.0f));
    map->setRotation(quaternionToEulerAngles(rotation));
    map->setScale(glm::vec3(1.0f, 1.0f, m_Zoom));
  }
  return 0u;
}

// Clears the whole virtual key mapping before adding rows, so bindings of another state do not
// linger. Several key codes may feed one virtual key.
void LevelLoadingGameState::initInputBindings()
{
  InputSystem::resetVirtualKeyMapping();
  const bool horizontal = settingOn(&VantrelAppModule::getCameraYAxisInverted);
  const bool vertical = settingOn(&VantrelAppModule::getCameraXAxisInverted);
  // The inversion settings swap only the first two pairs: with the horizontal one on, 0x10F drives
  // kKeyRight in place of 0x10E. The later direction rows stay as they are.
  const struct
  {
    uint32_t virtualKey;
    uint32_t keyCode;
  } rows[] = {{kKeyRight, horizontal ? 0x10Fu : 0x10Eu},
              {kKeyLeft, horizontal ? 0x10Eu : 0x10Fu},
              {kKeyUp, vertical ? 0x10Cu : 0x10Du},
              {kKeyDown, vertical ? 0x10Du : 0x10Cu},
              {kKeyZoomIn, 0x104u},
              {kKeyZoomOut, 0x105u},
              {kKeyRight, 0xCDu},
              {kKeyLeft, 0xCBu},
              {kKeyUp, 0xC8u},
              {kKeyDown, 0xD0u},
              {kKeyZoomIn, 0x4Eu},
              {kKeyZoomOut, 0x4Au},
              {kKeyConfirm, 0x39u},
              {kKeyConfirm, 0x1Cu},
              {kKeyConfirm, 0xF6u}};
  for (const auto& row : rows)
    InputSystem::setVirtualKey(row.virtualKey, row.keyCode, 0u, true, false, true);
}

bool LevelLoadingGameState::onEventCursorMoved(const Tessel::Core::CursorEventArgs* p_Args)
{
  if (padInUse())
    return false;
  if (p_Args == nullptr || keyState(kSteerButton) <= 0.5f)
    return true;
  // Movement adds to the current target, so the map stays tilted while the cursor rests. A target
  // of 0.3 with a delta of 0.1 would reach 0.6 and is held at 0.4.
  m_TargetTilt[0] = std::clamp(m_TargetTilt[0] + p_Args->deltaX * 3.0f, -kMaxTilt, kMaxTilt);
  m_TargetTilt[1] = std::clamp(m_TargetTilt[1] + p_Args->deltaY * 3.0f, -kMaxTilt, kMaxTilt);
  m_IdleTime = 2.0f;
  return true;
}

// Letting go of the steering button sends the map back to the centre, but only if mouse and
// keyboard were used last.
bool LevelLoadingGameState::onEventKeyReleased(const Tessel::Core::KeyEventArgs* p_Args)
{
  if (p_Args != nullptr && p_Args->keyCode == kSteerButton && !p_Args->repeat && lastDeviceType() == kMouseAndKeyboard)
  {
    m_TargetTilt[0] = 0.0f;
    m_TargetTilt[1] = 0.0f;
  }
  return true;
}

bool LevelLoadingGameState::onEventKeyPressed(const Tessel::Core::KeyEventArgs* p_Args)
{
  // Blocks every key, the confirm key included, until update has counted the cooldown down.
  if (m_InputCooldown > 0.0f)
    return false;
  // The press may have come from another device than the last one, so the prompt is matched to it
  // again.
  if (shapeById(m_SheetId) != nullptr)
    refreshNextHintPrompt();
  if (p_Args == nullptr)
    return true;
  if (std::find(std::begin(kNextHintKeys), std::end(kNextHintKeys), p_Args->keyCode) != std::end(kNextHintKeys))
  {
    Tessel::Core::TimedActionSequenceManager::getInstance()->playActionSequence(kChangeHintSequence, nullptr, 0u);
    // Keeps a quickly repeated press from starting the sequence again before the hint has changed.
    m_InputCooldown = 1.5f;
    Shape* prompt = shapeById(m_SheetId) != nullptr ? shapeById(m_NextHintPromptId) : nullptr;
    if (prompt != nullptr)
    {
      prompt->setVisible(true);
      // Real time is needed here, because the gameplay clock may be running at a hundredth of its
      // speed.
      if (Tessel::Core::Interpolator* interpolator = prompt->animate(kAlpha, 0.0f, 0.5f, 0u))
        interpolator->setClock(nullptr);
    }
    Tessel::Core::SoundSystem::playUISound(Name32("ui_next_hint"), false);
  }
  // The confirm key works only after prepareDeactivation has asked for it. The plate then fades
  // in, and isReadyForDeactivation sees it become opaque.
  if (p_Args->virtualKey == kKeyConfirm && m_WaitingForConfirmation)
  {
    hideLoadingScreen();
    Tessel::Core::SoundSystem::stopExclusive(2);
    Tessel::Core::SoundSystem::playUISound(Name32("ui_menu_select"), false);
  }
  return true;
}
} // namespace Vantrel
