// Hit-zone aiming by direction input: the right stick or the mouse picks the locked target's
// hit zone; with a controller weak or shrinking deflections are ignored or drop the aim.

#include "TesselCoreApplication.h"
#include "TesselCoreCursor.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreSoundSystem.h"
#include "VTApplicationModule.h"
#include "VTCombatHelper.h"
#include "VTInputDeviceKinds.h"
#include "VTNextMainGameState.h"

#include <cmath>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
const Name32 kLockOnSound(0x54229688u);
} // namespace

// Static, so these values are shared by all instances and outlast a change of target. They hold
// the last accepted direction at unit length; the magnitude below is that of the last input that
// hit a zone.
float NextMainGameState::ms_LastHitZoneAim[2] = {0.0f, 0.0f};
float NextMainGameState::ms_LastHitZoneAimMagnitude = 0.0f;

// Turns one input direction into a zone and passes it to selectTargetLimb. An accepted input asks
// CombatHelper for the zone; a rejected one either keeps the current zone or falls through with
// zone 0.
void NextMainGameState::aimHitZoneWithStick(float p_U, float p_V)
{
  GameObject* target = getLockedTarget();
  if (target == nullptr)
    return;
  const bool controller = Globals::inputSystem != nullptr && Globals::inputSystem->getInputDeviceTypeUsedLast() == kGamepadDevice;
  if (!controller && !Cursor::isLocked())
    return;
  // Besides skipping idle input, this keeps the division by magnitude below from dividing by zero.
  // A stick at exact rest therefore leaves the current zone alone.
  if (p_U == 0.0f && p_V == 0.0f)
    return;
  const float magnitude = std::sqrt(p_U * p_U + p_V * p_V);
  int32_t zone = 0;
  // Mouse input passes at any strength. For a controller with a stored magnitude of 0.7, a
  // deflection of 0.6 is rejected as shrinking, 0.72 passes, and 0.75 or more passes whatever is
  // stored.
  const bool accepted =
      !controller || (magnitude >= 0.5f && magnitude >= ms_LastHitZoneAimMagnitude) || magnitude >= 0.75f;
  if (accepted)
  {
    ms_LastHitZoneAim[0] = p_U / magnitude;
    ms_LastHitZoneAim[1] = p_V / magnitude;
    // A copy is passed because the helper takes a writable array; the stored direction stays as
    // normalised above.
    float aim[2] = {ms_LastHitZoneAim[0], ms_LastHitZoneAim[1]};
    const float swing[2] = {0.0f, 0.0f};
    int32_t index = 0;
    zone = static_cast<int32_t>(CombatHelper::selectHitZoneByDirection(target, m_PlayerObject, true, aim, swing, &index));
    m_CounterB = index;
    m_CameraBlendC = -0.125f * ms_LastHitZoneAim[0];
    if (zone == 0)
      m_CameraBlendE = 0.0f;
    else
    {
      m_CameraBlendE = -0.05f * ms_LastHitZoneAim[1];
      // Stored only when a zone was found, so a miss does not raise the bar for the next
      // deflection.
      ms_LastHitZoneAimMagnitude = magnitude;
    }
  }
  else
  {
    const Application* application = Application::getInstancePtr();
    const auto* module = application != nullptr ? dynamic_cast<const VantrelAppModule*>(application->getApplicationModule()) : nullptr;
    // With sticky locking on, or with no module to ask, a weak deflection keeps the current zone.
    // Otherwise zone stays 0 and the code below drops the aim.
    if (module == nullptr || module->getStickyLimbLockingEnabled())
      return;
  }
  // The sound marks a change only, and the comparison must come before selectTargetLimb is given
  // the new zone.
  if (zone != m_TargetLimb)
    SoundSystem::playUISound(kLockOnSound, false);
  selectTargetLimb(zone);
}
} // namespace Vantrel
