// Quick slot selection closing: an open selection shrinks its wheel back into its corner,
// the game clock runs at full speed again, and camera or target input returns.

#include "TesselCoreInputSystem.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreTimer.h"
#include "TesselMath2Types.h"
#include "TesselUI3DShapeManager.h"
#include "VTNextMainGameState.h"
#include "VTPropertyNames.h"

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
const Name32 kShapeAlphaProperty(0x7E03A593u);
const Name32 kPositionProperty("Position");
const Name32 kSelectionClock(0x4DD18179u);
const Name32 kCloseSound(0x28038FA3u);
const Name32 kCategoryCamera("camera");
const Name32 kCategoryTargetSwitch(0x26CB8BD2u);
const Name32 kSelectionCategories[2] = {Name32(0x713A52FAu), Name32(0x09EF1021u)};
const Tessel::Math2::UVector2 kRestingPositions[2] = {{0.0f, -256.0f, -0.5f, 84.0f}, {0.0f, 256.0f, -0.5f, 84.0f}};
constexpr float kCloseSeconds = 0.2f;
constexpr uint32_t kEaseMode = 6u;
} // namespace

// The open flag is cleared only near the end, so a second call for the same slot returns at the
// guard and neither replays the sound nor changes input again. Slot indices other than 0 and 1
// return there too, before they can index the arrays.
void NextMainGameState::closeQuickSlotSelection(int32_t p_Slot)
{
  if (p_Slot < 0 || p_Slot > 1 || !m_QuickSlotMenuOpen[p_Slot].open)
    return;
  WeakPtr<ItemInstance>* items = m_QuickSlotItems[p_Slot];
  // With selection 0 and entries A, B, C, the slot ends as A, C, C. If entries 2 and 0 are the
  // same live item, or neither is live, entry 1 keeps its item.
  if (m_QuickSlotMenuOpen[p_Slot].selection == 0 && items[2].getLive() != items[0].getLive())
    items[1] = items[2];
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  // A missing manager or shape skips only the animations; clock, input and state below are still
  // restored.
  if (Tessel::UI3D::Shape* shape = shapes != nullptr ? shapes->getShapeByName(m_QuickSlotShapes[p_Slot].shapeId.getName()) : nullptr)
  {
    shape->animate(kShapeAlphaProperty, 0.0f, kCloseSeconds, kEaseMode);
    shape->animate(kScale, Tessel::Foundation::NonRTTIAny(glm::vec3(0.2f), Name32("Vector3")), kCloseSeconds, 0u);
    shape->animate(kPositionProperty, Tessel::Foundation::NonRTTIAny(kRestingPositions[p_Slot], Name32("UVector2")), kCloseSeconds,
                   0u);
  }
  if (Clock* clock = ClockManager::getInstance()->getClock(kSelectionClock))
    clock->setSpeedMultiplier(1.0f);
  if (Globals::inputSystem != nullptr)
  {
    // Camera and target switching are always set to opposite states: a locked target turns
    // switching on and the camera off.
    const bool locked = hasLockedTarget();
    Globals::inputSystem->setActionIdCategoryEnabled(kCategoryCamera, !locked);
    Globals::inputSystem->setActionIdCategoryEnabled(kCategoryTargetSwitch, locked);
    Globals::inputSystem->setActionIdCategoryEnabled(kSelectionCategories[p_Slot], false);
  }
  m_QuickSlotMenuOpen[p_Slot].open = false;
  // Both scale entries take the 0.2 that the shape shrinks to, whichever slot closes.
  m_QuickSlotScale[0] = 0.2f;
  m_QuickSlotScale[1] = 0.2f;
  SoundSystem::playUISound(kCloseSound, false);
}

bool NextMainGameState::droneSlotsEnabled() const
{
  const GenericDataComponent* data = genericData();
  if (data == nullptr)
    return false;
  // A missing variable counts as disabled, just like missing data. The cast only serves the
  // lookup, and the value is read, not written.
  const int32_t* flag = const_cast<GenericDataComponent*>(data)->getVariableSlot(Name32(0x984A1E2Au));
  return flag != nullptr && *flag != 0;
}
} // namespace Vantrel
