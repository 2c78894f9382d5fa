// The quick slot selection wheels (0: drone modules, 1: injectables) steered by the stick and
// smoothed each frame, the injectable slots lit on the HUD and the finisher-hold ring of the
// enemy marker.

#include "TesselCoreInputSystem.h"
#include "TesselCoreLog.h"
#include "TesselFoundationStringUtil.h"
#include "TesselMath2.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTHUD3D.h"
#include "VTInputDeviceKinds.h"
#include "VTMathUtil.h"
#include "VTNextMainGameState.h"
#include "VTUIEnemyMarker.h"
#include "VTWorldFrame.h"

#include <cmath>

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::UI3D::ClockworkComponent;
using Tessel::UI3D::Shape;
using Tessel::UI3D::TextComponent;

namespace
{
// Below this deflection the pointer still follows the stick, but the selection does not change.
constexpr float kSelectDeflection = 0.85f;
constexpr float kTiltFrequency = 8.0f;
constexpr float kPointerFrequency = 20.0f;
constexpr float kSnapDistance = 0.001f;
const Name32 kLabelChild("txt");

void logWheels(int p_Line, int p_Level, const char* p_Function, const char* p_Text)
{
  if (Log* log = LogManager::getDefaultLog())
    log->logMessage(__FILE__, p_Function, p_Line, p_Level, p_Text);
}

bool controllerUsedLast()
{
  return Globals::inputSystem != nullptr && Globals::inputSystem->getInputDeviceTypeUsedLast() == kGamepadDevice;
}

Shape* wheelShape(const QuickSlotShape& p_Wheel)
{
  // The shape is looked up by its id on each call instead of being kept, so it may be null at any
  // time and callers check it.
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  return shapes != nullptr ? shapes->getObjectByID(p_Wheel.shapeId) : nullptr;
}

float segmentAngle(const Shape* p_Shape)
{
  // A missing shape or component gives 0, which the steering code takes as having no segments to
  // search.
  const ClockworkComponent* clock = p_Shape != nullptr ? p_Shape->getComponentByName<ClockworkComponent>() : nullptr;
  return clock != nullptr ? clock->getClockworkAngle() : 0.0f;
}

// Critically damped smoothing of one value towards its target.
void smooth(float& p_Value, float p_Target, float& p_Velocity, float p_Frequency, float p_Seconds)
{
  const float x = p_Frequency * p_Seconds;
  // A polynomial approximation of exp(-x), stable for long frames as well. For x = 0.2 it gives
  // about 0.819, close to the exact 0.8187.
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  // Value and velocity both build on this term, so it is computed before either changes. From 0
  // towards 1, at rest, with frequency 20 and a step of 0.01 s, q is -0.2, the velocity becomes
  // about 3.28 and the value about 0.017.
  const float q = ((p_Value - p_Target) * p_Frequency + p_Velocity) * p_Seconds;
  p_Velocity = (p_Velocity - q * p_Frequency) * e;
  p_Value = p_Target + (p_Value - p_Target + q) * e;
}

void setCountText(Shape* p_Text, bool p_Visible, int32_t p_Value)
{
  if (p_Text == nullptr)
    return;
  // With p_Visible false the old text stays and p_Value is ignored.
  p_Text->setVisible(p_Visible);
  if (!p_Visible)
    return;
  if (TextComponent* text = p_Text->getComponentByName<TextComponent>())
    text->setText(Tessel::Foundation::StringUtil::toString(p_Value), true);
}
} // namespace

void NextMainGameState::steerDroneModuleWheel(int32_t p_Entry, float p_U, float p_V) { steerQuickSlotWheel(0, p_Entry, p_U, p_V); }

void NextMainGameState::steerInjectableWheel(int32_t p_Entry, float p_U, float p_V) { steerQuickSlotWheel(1, p_Entry, p_U, p_V); }

// Turns a deflection into smoothing targets and, past the threshold, into a selection. Tilt,
// pointer angle and pointer scale only receive their targets here; updateQuickSlotWheel moves the
// actual values towards them.
void NextMainGameState::steerQuickSlotWheel(int32_t p_Wheel, int32_t p_Entry, float p_U, float p_V)
{
  if (!m_QuickSlotMenuOpen[p_Wheel].open)
    return;
  QuickSlotShape& wheel = m_QuickSlotShapes[p_Wheel];
  const bool controller = controllerUsedLast();
  // The resting tilt is mirrored, so the two wheels lean opposite ways. With a controller, wheel 0
  // rests at 0.35 and moves between 0.20 at full positive p_U and 0.50 at full negative.
  const float base = (controller ? 0.35f : 0.25f) * (p_Wheel == 0 ? 1.0f : -1.0f);
  const float cu = std::clamp(p_U, -1.0f, 1.0f);
  const float cv = std::clamp(p_V, -1.0f, 1.0f);
  const float k = controller ? 0.15f : 0.1f;
  wheel.targetTilt[1] = base - cu * k;
  wheel.targetTilt[0] = cv * k;
  const float magnitude = std::sqrt(p_U * p_U + p_V * p_V);
  // A diagonal of (1, 1) has length 1.41, so the pointer's scale is capped at 1.
  wheel.targetPointerScale = std::min(magnitude, 1.0f);
  // A centred stick has no direction. The last target angle stays, and the pointer shrinks where
  // it was.
  if (magnitude < 1e-6f)
    return;
  // Swapping and negating the arguments matches the layout in fillQuickSlotWheel, where an entry
  // at angle a sits at (-sin a, cos a). Pushing towards an entry therefore yields that entry's
  // angle.
  const float theta = Tessel::Math2::angleOf2D(p_V, -p_U).valueRadians();
  wheel.targetPointerAngle = theta;
  Shape* root = wheelShape(wheel);
  if (magnitude < kSelectDeflection || root == nullptr || (p_U == 0.0f && p_V == 0.0f))
    return;
  Shape* highlight = root->getChildShapeByIndex(0u);
  const float segment = segmentAngle(highlight);
  float snapped = theta;
  float sum = 0.0f;
  uint32_t child = 1u;
  // Walks the entry centres from 0 in whole segments, with child running along from 1. The test
  // for a positive segment matters, because a sum that never grows would loop forever.
  while (segment > 0.0f && sum < kTwoPi)
  {
    float d = std::fabs(theta - sum);
    // Takes the shorter way round the circle. With eight entries and an angle of -80 degrees, the
    // centre at 270 is 350 away, which becomes 10, within the half segment of 22.5, so child 7 is
    // chosen.
    if (d > kPi)
      d = std::fabs(d - kTwoPi);
    if (d <= segment * 0.5f)
    {
      snapped = sum;
      break;
    }
    sum += segment;
    ++child;
  }
  Shape* chosen = root->getChildShapeByIndex(child);
  // The address stored by fillQuickSlotWheel. A child without one is no entry and leaves the
  // selection as it was.
  const ItemType* item = chosen != nullptr ? reinterpret_cast<const ItemType*>(chosen->getUserData()) : nullptr;
  if (item == nullptr)
    return;
  // Runs on each call past the threshold, not just when the entry changes, so the select methods
  // are called repeatedly with the same item while the stick is held.
  if (p_Wheel == 0)
    selectDroneModule(p_Entry, item, false);
  else
    selectInjectable(p_Entry, item, false);
  if (Shape* labels = root->getChildShapeByLogicalName(kLabelChild))
  {
    TextComponent* label = labels->getComponentByName<TextComponent>();
    if (p_Wheel == 0)
    {
      if (label != nullptr)
        label->setLocalizedStringID(item->getDescriptiveName());
      const InventoryComponent* inventory = m_Inventory.getLive();
      int32_t cost = 1;
      const int32_t count = getDroneModuleAmmo(
          WeakPtr<ItemInstance>(inventory != nullptr ? inventory->getItem(item->getName()) : Ptr<ItemInstance>()), cost);
      setCountText(labels->getChildShapeByIndex(0u), count >= 0, count);
      setCountText(labels->getChildShapeByIndex(1u), count >= 0, cost);
    }
    else if (isInjectableEntryIndex(p_Entry))
    {
      // Read after the selection, so the label names what the slot really holds even if the chosen
      // item was not taken.
      const ItemInstance* now = m_Injectables[p_Entry].item.getLive();
      if (label != nullptr && now != nullptr)
        label->setLocalizedStringID(now->getItemType()->getDescriptiveName());
      const int32_t charges = getInjectableCharges(p_Entry);
      setCountText(labels->getChildShapeByIndex(0u), charges > 0, charges);
    }
  }
  if (highlight != nullptr)
    highlight->setOrientation(eulerAnglesToQuaternion(glm::vec3(0.0f, 0.0f, snapped + segment * 0.5f)));
}

// Advances the smoothing by one frame and applies it to the shapes. The seconds passed in are
// ignored in favour of m_FrameTime. One open wheel is enough for either to be updated.
void NextMainGameState::updateQuickSlotWheel(int32_t p_Wheel, float)
{
  if (p_Wheel < 0 || p_Wheel > 1)
  {
    logWheels(__LINE__, 2, "NextMainGameState::updateQuickSlotWheel", "No such quick slot wheel");
    return;
  }
  if (!m_QuickSlotMenuOpen[0].open && !m_QuickSlotMenuOpen[1].open)
    return;
  QuickSlotShape& wheel = m_QuickSlotShapes[p_Wheel];
  const float dt = m_FrameTime;
  // The tilt snaps as a whole: all three axes must be within 0.001 of their targets, otherwise all
  // three keep being smoothed.
  bool settled = true;
  for (int i = 0; i < 3; ++i)
    settled = settled && std::fabs(wheel.tilt[i] - wheel.targetTilt[i]) <= kSnapDistance;
  for (int i = 0; i < 3; ++i)
  {
    if (settled)
      wheel.tilt[i] = wheel.targetTilt[i];
    else
      smooth(wheel.tilt[i], wheel.targetTilt[i], wheel.tiltVelocity[i], kTiltFrequency, dt);
  }
  if (std::fabs(wheel.pointerAngle - wheel.targetPointerAngle) <= kSnapDistance)
    wheel.pointerAngle = wheel.targetPointerAngle;
  else
    smooth(wheel.pointerAngle, wheel.targetPointerAngle, wheel.pointerAngleVelocity, kPointerFrequency, dt);
  if (std::fabs(wheel.pointerScale - wheel.targetPointerScale) <= kSnapDistance)
    wheel.pointerScale = wheel.targetPointerScale;
  else
    smooth(wheel.pointerScale, wheel.targetPointerScale, wheel.pointerScaleVelocity, kPointerFrequency, dt);
  Shape* root = wheelShape(wheel);
  if (root == nullptr)
    return;
  root->setOrientation(eulerAnglesToQuaternion(glm::vec3(wheel.tilt[0], wheel.tilt[1], wheel.tilt[2])));
  const uint32_t count = root->getChildShapeCount();
  // The pointer is the last child, the same one fillQuickSlotWheel made transparent.
  Shape* pointer = count > 0u ? root->getChildShapeByIndex(count - 1u) : nullptr;
  if (pointer == nullptr)
    return;
  pointer->setOrientation(
      eulerAnglesToQuaternion(glm::vec3(0.0f, 0.0f, wheel.pointerAngle + segmentAngle(pointer) * 0.5f)));
  pointer->setScale(glm::vec3(wheel.pointerScale));
  // Squaring lets the pointer fade faster than it shrinks: at scale 0.5 its opacity is 0.25.
  pointer->setAlphaValue(wheel.pointerScale * wheel.pointerScale);
  // Without a controller the pointer shows only near full deflection.
  pointer->setVisible(controllerUsedLast() || wheel.pointerScale > 0.9f);
}

void NextMainGameState::updateInjectableSlotHud(float p_Seconds)
{
  HUD3D* hud = HUD3D::getInstancePtr();
  for (int32_t i = 0; i < kSlotEntryCount; ++i)
  {
    InjectableData& entry = m_Injectables[i];
    // The timers run for empty slots too, hence before the item check. They may end slightly below
    // zero: 0.010 minus a step of 0.016 leaves -0.006, which is not lowered further.
    if (entry.highlightTimerA > 0.0f)
      entry.highlightTimerA -= p_Seconds;
    if (entry.highlightTimerB > 0.0f)
      entry.highlightTimerB -= p_Seconds;
    if (entry.item.getLive() == nullptr)
      continue;
    // Usability is asked again on each call, so a slot changes its light as soon as the answer
    // changes.
    if (hud != nullptr)
      hud->lightActionSlot(i, isInjectableUsable(i));
  }
}

void NextMainGameState::setFinisherHoldProgressFromInput(float p_Value)
{
  // The progress is kept even without a marker to draw it; a missing marker is merely logged.
  m_FinisherHoldProgress = p_Value;
  if (UIEnemyMarker* marker = UIEnemyMarker::getInstancePtr())
    marker->setRingProgress(true, p_Value);
  else
    logWheels(__LINE__, 2, "NextMainGameState::setFinisherHoldProgressFromInput", "No enemy marker for the finisher ring");
}
} // namespace Vantrel
