// One-action handlers: the developers' cheat mode, the gear lights, the lock-on toggle and the
// one-step picks in an open quick-select wheel.

#include "TesselCoreApplication.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreQuest.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTApplicationModule.h"
#include "VTGameVariableNames.h"
#include "VTGameplay.h"
#include "VTLevelNames.h"
#include "VTNextMainGameState.h"
#include "VTShapeAccess.h"

#include <cmath>

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::UI3D::ClockworkComponent;
using Tessel::UI3D::Shape;

namespace
{
// The toggles take no on/off argument; each works out the new state from a stored one: the
// player's vulnerability, m_WeaponEffectsShown or m_LockedTarget. Changing any of these elsewhere
// therefore changes what the next press does. The two wheel picks share pickWheelDirection, which
// turns a step code into a stick vector for the steering functions.
const Name32 kCheatOnText(0x7C2A51F0u);
const Name32 kCheatOffText(0xE052285Eu);
const Name32 kGearLightsLevel("detention_center");
const Name32 kGearLightsQuest(0x21C12F93u);
const Name32 kGearLightsQuestItem(0x64258344u);
constexpr float kViewLockRange = 3000.0f;
constexpr float kViewLockAngle = 1.1780972f;
constexpr float kNearLockRange = 500.0f;
// Two pi is a full turn, so the short-range search is not narrowed by direction.
constexpr float kNearLockAngle = 6.2831855f;
constexpr int32_t kStepForward = 6;
constexpr int32_t kStepBack = 2;

} // namespace

bool NextMainGameState::areCheatsEnabled()
{
  return Globals::inputSystem != nullptr && Globals::inputSystem->getTweakable(kCheatsEnabled, 0.0f) != 0.0f;
}

// areCheatsEnabled is not consulted here, so that check has to happen before the call.
void NextMainGameState::toggleCheatMode(bool p_WithItems)
{
  CharacterStatsComponent* playerStats = stats();
  if (playerStats == nullptr)
  {
    if (Log* log = LogManager::getDefaultLog())
      log->logMessage(__FILE__, "NextMainGameState::toggleCheatMode", __LINE__, 3, "No player stats for the cheat mode");
    return;
  }
  // The sequences make the player invulnerable or vulnerable again; the next toggle reads it.
  const bool wasVulnerable = playerStats->getVulnerable();
  // A vulnerable player gets an "on" sequence, any other an "off" one; a vulnerable player with
  // p_WithItems false gets Global_as_cheatmode_on_no_items.
  const char* sequence = wasVulnerable ? (p_WithItems ? "Global_as_cheatmode_on" : "Global_as_cheatmode_on_no_items")
                                       : (p_WithItems ? "Global_as_cheatmode_off" : "Global_as_cheatmode_off_no_items");
  TimedActionSequenceManager::getInstance()->playActionSequence(Name32(sequence), nullptr, 0u);
  // Uses the value read before the sequence started, because the sequence changes vulnerability.
  // Switching on stops stamina and mana use, switching off restores both.
  playerStats->setConsumingStamina(!wasVulnerable);
  playerStats->setConsumingMana(!wasVulnerable);
  Application* application = Application::getInstancePtr();
  ApplicationModule* module = application != nullptr ? application->getApplicationModule() : nullptr;
  // Set when switching in either direction and not cleared here.
  if (module != nullptr)
    module->m_CheatFlag = true;
  if (auto* owner = dynamic_cast<VantrelAppModule*>(module))
    owner->addGenericNotification(Tessel::UI3D::TextComponent::getLocalizedStringFromName(wasVulnerable ? kCheatOnText : kCheatOffText),
                                  Name32(), 5.0f, false, Name32(), false, 0u, Name32());
}

void NextMainGameState::toggleGearLights()
{
  // In this one level the toggle is refused while the quest has the checklist item and it is not
  // yet done. A missing quest or item does not block it.
  if (LevelManager::getInstance()->getMainLevelName() == kGearLightsLevel)
  {
    const Quest* quest = QuestManager::getInstance()->getByName(kGearLightsQuest);
    if (quest != nullptr && quest->hasChecklistItem(kGearLightsQuestItem) && !quest->isDone(kGearLightsQuestItem))
      return;
  }
  HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr();
  // The flag flips only when the call reports success, so a refused change leaves it matching the
  // old state.
  if (gameplay != nullptr && gameplay->setArmorLightsVisible(m_PlayerObject, !m_WeaponEffectsShown, true))
    m_WeaponEffectsShown = !m_WeaponEffectsShown;
}

void NextMainGameState::toggleTargetLock()
{
  if (LevelManager::getInstance()->getMainLevelName() == kIntroLevel)
    return;
  if (m_LockedTarget.getLive() == nullptr)
  {
    // The long-range search within the narrower angle goes first; only when it finds nothing is
    // the 500-unit one tried.
    if (acquireTarget(kViewLockRange, &kViewLockAngle, 0) == nullptr)
      acquireTarget(kNearLockRange, &kNearLockAngle, 1);
    return;
  }
  unlockTarget(false);
  m_RelockCandidate = nullptr;
}

void NextMainGameState::pickDroneSlotByDirection(int32_t p_Slot, int32_t p_Direction)
{
  if (!m_QuickSlotMenuOpen[0].open)
    return;
  float u = 0.0f;
  float v = 0.0f;
  if (!pickWheelDirection(0, p_Direction, u, v))
    return;
  steerDroneModuleWheel(p_Slot, u, v);
}

void NextMainGameState::pickInjectableSlotByDirection(int32_t p_Slot, int32_t p_Direction)
{
  if (!m_QuickSlotMenuOpen[1].open)
    return;
  float u = 0.0f;
  float v = 0.0f;
  if (!pickWheelDirection(1, p_Direction, u, v))
    return;
  steerInjectableWheel(p_Slot, u, v);
}

bool NextMainGameState::pickWheelDirection(int32_t p_Wheel, int32_t p_Direction, float& p_U, float& p_V)
{
  if (p_Direction != kStepForward && p_Direction != kStepBack)
    return false;
  QuickSlotShape& wheel = m_QuickSlotShapes[p_Wheel];
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  const Shape* root = shapes != nullptr ? shapes->getObjectByID(wheel.shapeId) : nullptr;
  // The step size comes from the wheel's first child shape, not from a constant.
  const float step = clockworkAngleOf(root != nullptr ? root->getChildShapeByIndex(0u) : nullptr);
  const float angle = wheel.targetPointerAngle + (p_Direction == kStepForward ? step : -step);
  // The stick direction whose selection angle is that angle (the wheel measures it from the
  // stick's (v, -u)).
  p_U = -std::sin(angle);
  // At angle 0 this gives u = 0, v = 1, and at a quarter turn u = -1, v = 0. Feeding (v, -u) back
  // gives (cos, sin) of the same angle.
  p_V = std::cos(angle);
  return true;
}
} // namespace Vantrel
