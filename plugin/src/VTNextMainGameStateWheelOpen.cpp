// Opening the quick-select wheels: holding a quick-slot action lays the candidate items out in
// a circle with their icons and counts, marks the slot's item, slows the game clock to a tenth
// and hands the input to the wheel's category. Closing belongs to the quick slot selection.

#include "TesselCoreApplication.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLog.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreTimer.h"
#include "TesselFoundationStringUtil.h"
#include "TesselMath2Types.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTApplicationModule.h"
#include "VTImplantInstanceData.h"
#include "VTItemFlags.h"
#include "VTMathUtil.h"
#include "VTNextMainGameState.h"
#include "VTShapeAccess.h"
#include "VTWorldFrame.h"

#include <cmath>

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::UI3D::ClockworkComponent;
using Tessel::UI3D::ImageComponent;
using Tessel::UI3D::Shape;
using Tessel::UI3D::TextComponent;

namespace
{
// Upper limit of entries in a wheel. Child 0 of the wheel's shape is the marker, so the entries
// use children 1 to 16.
constexpr size_t kWheelCapacity = 16u;
constexpr uint32_t kOpenEaseMode = 10u;
constexpr float kOpenSeconds = 0.2f;
const Name32 kOpenSound(0x052EC5BFu);
const Name32 kSelectionClock(0x4DD18179u);
const Name32 kCategoryCamera("camera");
const Name32 kCategoryBodyPart("pick_body_part");
// Indexed by wheel like the other two-element arrays here: 0 for drone modules, 1 for injectables.
const Name32 kWheelCategories[2] = {Name32(0x713A52FAu), Name32(0x09EF1021u)};
const Name32 kWheelTutorialTexts[2] = {Name32(0xC31B87E7u), Name32(0xC31B87E8u)};
const Name32 kTutorialAnsweredSequence(0x1EDFB61Eu);
const Name32 kNoOtherInjectableText(0x2D8B5754u);
const Name32 kLabelChild("txt");
// Where the opening animation ends. The two wheels use opposite offsets on the same axis, -512 and
// +512.
const Tessel::Math2::UVector2 kOpenPositions[2] = {{0.0f, -512.0f, 0.0f, 0.0f}, {0.0f, 512.0f, 0.0f, 0.0f}};

void logWheelOpen(int p_Line, int p_Level, const char* p_Function, const char* p_Text)
{
  if (Log* log = LogManager::getDefaultLog())
    log->logMessage(__FILE__, p_Function, p_Line, p_Level, p_Text);
}

ApplicationModule* appModuleBase()
{
  Application* application = Application::getInstancePtr();
  return application != nullptr ? application->getApplicationModule() : nullptr;
}

void setClockwork(Shape* p_Shape, float p_Angle)
{
  if (p_Shape == nullptr)
    return;
  // The cast is valid only because the component is requested by the matching name, so the name
  // and the type must be changed together.
  if (auto* clock = static_cast<ClockworkComponent*>(p_Shape->addComponent(Name32("Clockwork"))))
    clock->setClockworkAngle(p_Angle);
}

void showCount(Shape* p_Shape, bool p_Visible, int32_t p_Value)
{
  if (p_Shape == nullptr)
    return;
  // Hiding a count leaves its old text in place, so callers may pass a meaningless value together
  // with false.
  p_Shape->setVisible(p_Visible);
  if (!p_Visible)
    return;
  if (TextComponent* text = p_Shape->getComponentByName<TextComponent>())
    text->setText(Tessel::Foundation::StringUtil::toString(p_Value), true);
}

void animateDetached(Shape& p_Shape, Name32 p_Property, const Tessel::Foundation::NonRTTIAny& p_Target)
{
  // Takes the interpolator off its clock. fillQuickSlotWheel slows the selection clock to a tenth,
  // and on a clock running that slowly the 0.2 s opening would take 2 s.
  if (Interpolator* interpolator = p_Shape.animate(p_Property, p_Target, kOpenSeconds, kOpenEaseMode))
    interpolator->setClock(nullptr);
}

int32_t remainingInjections(const ItemInstance* p_Item)
{
  const ItemInstanceAdditionalData* data = p_Item != nullptr ? p_Item->getAdditionalData().getLive() : nullptr;
  // The type name is compared before the static_cast, since the additional data may be of another
  // kind. No item, no data and foreign data all give 0, which the callers show as a hidden count.
  return data != nullptr && data->getTypeName() == ItemInstanceDataImplant::getStaticTypeName()
             ? static_cast<const ItemInstanceDataImplant*>(data)->getRemainingInjections()
             : 0;
}

// The wheel's tutorial text on screen is answered by opening the wheel.
bool answerWheelTutorial(Name32 p_Text)
{
  // The text must be both on screen and the last one shown. The result tells the caller whether to
  // raise its tutorial counter.
  const ApplicationModule* module = appModuleBase();
  if (module == nullptr || !module->isTutorialTextVisible() || module->getLastTutorialTextId() != p_Text)
    return false;
  TimedActionSequenceManager::getInstance()->playActionSequence(kTutorialAnsweredSequence, nullptr, 0u);
  return true;
}
} // namespace

// Opens wheel 0 for one drone slot. It needs a live drone, no wheel already open, a living player
// in control, an item in the slot and at least two favourites to choose from.
void NextMainGameState::openDroneModuleWheel(int32_t p_Slot)
{
  if (m_DroneRef.getLive() == nullptr || isQuickSelectWheelOpen() || !isDroneSlotIndex(p_Slot))
    return;
  // Slot 0's item is copied to index 2 before the remaining checks, so the copy is made even if
  // the wheel then stays shut.
  if (p_Slot == 0)
    m_QuickSlotItems[0][2] = m_QuickSlotItems[0][0];
  const CharacterStatsComponent* playerStats = stats();
  if (playerStats == nullptr || playerStats->getHealth() <= 0.0f || isPlayerControlSuspended())
    return;
  const ItemInstance* current = m_DroneSlots[p_Slot].item.getLive();
  InventoryComponent* inventory = m_Inventory.getLive();
  if (current == nullptr || inventory == nullptr)
    return;
  ItemInstanceList items = inventory->getItemListFavorite(kDroneModuleCategory, 0u, true);
  // A single module offers no choice, so the wheel stays closed without a notice.
  if (items.size() <= 1u)
    return;
  // Must happen before the fill, which derives the angle between entries from the list's size. Of
  // 20 favourites the first 16 remain, 22.5 degrees apart.
  if (items.size() > kWheelCapacity)
    items.resize(kWheelCapacity);
  fillQuickSlotWheel(0, items, current);
  SoundSystem::playUISound(kOpenSound, false);
  // steerQuickSlotWheel ignores input until this flag is set, so the entries are complete before
  // the first selection can be made. The slot is remembered as the one the wheel was opened for.
  m_QuickSlotMenuOpen[0].open = true;
  m_QuickSlotMenuOpen[0].selection = p_Slot;
  if (answerWheelTutorial(kWheelTutorialTexts[0]))
    ++m_WheelTutorialCounters[0];
}

// The counterpart for wheel 1. It needs no drone, takes its candidates from listInjectableKinds,
// and tells the player when there is nothing else to choose.
void NextMainGameState::openInjectableWheel(int32_t p_Slot)
{
  if (isQuickSelectWheelOpen() || !isInjectableEntryIndex(p_Slot))
    return;
  const CharacterStatsComponent* playerStats = stats();
  if (playerStats == nullptr || playerStats->getHealth() <= 0.0f || isPlayerControlSuspended())
    return;
  const ItemInstance* current = m_Injectables[p_Slot].item.getLive();
  if (current == nullptr)
    return;
  // Done before the candidates are counted, so the copy is made even when the player has only one
  // kind.
  if (p_Slot == 0)
    m_QuickSlotItems[1][2] = m_Injectables[0].item;
  ItemInstanceList items = listInjectableKinds(true);
  if (items.size() <= 1u)
  {
    if (auto* module = dynamic_cast<VantrelAppModule*>(appModuleBase()))
      module->addGenericNotification(TextComponent::getLocalizedStringFromName(kNoOtherInjectableText), Name32(), 5.0f, false, Name32(),
                                     false, 0u, Name32());
    return;
  }
  if (Globals::inputSystem != nullptr)
    Globals::inputSystem->resetActionIdProgress(kWheelCategories[1]);
  if (items.size() > kWheelCapacity)
    items.resize(kWheelCapacity);
  fillQuickSlotWheel(1, items, current);
  SoundSystem::playUISound(kOpenSound, false);
  m_QuickSlotMenuOpen[1].open = true;
  m_QuickSlotMenuOpen[1].selection = p_Slot;
  if (answerWheelTutorial(kWheelTutorialTexts[1]))
    ++m_WheelTutorialCounters[1];
}

// Lays out and shows one wheel. The list must not be empty, as its size is a divisor, and must
// hold no null items; both callers pass at least two entries. Clock and input are switched over
// even if the wheel's shape is missing, because the callers mark the wheel as open either way.
void NextMainGameState::fillQuickSlotWheel(int32_t p_Wheel, const ItemInstanceList& p_Items, const ItemInstance* p_Current)
{
  const size_t count = p_Items.size();
  // Angle between neighbouring entries in radians: eight items are pi/4, or 45 degrees, apart.
  const float step = kTwoPi / static_cast<float>(count);
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  Shape* wheel = shapes != nullptr ? shapes->getObjectByID(m_QuickSlotShapes[p_Wheel].shapeId) : nullptr;
  if (wheel == nullptr)
    logWheelOpen(__LINE__, 3, "NextMainGameState::fillQuickSlotWheel", "The quick-select wheel's shape is missing");
  const uint32_t children = wheel != nullptr ? wheel->getChildShapeCount() : 0u;
  // The order of the children is a contract with the steering code: first the marker, then the
  // entries, and last the pointer that follows the stick.
  Shape* marker = children > 0u ? wheel->getChildShapeByIndex(0u) : nullptr;
  Shape* last = children > 0u ? wheel->getChildShapeByIndex(children - 1u) : nullptr;
  if (wheel != nullptr)
  {
    wheel->setVisible(true);
    // Starts faint, and the animation below brings it to full opacity.
    wheel->setAlphaValue(0.2f);
    animateDetached(*wheel, Name32("AlphaValue"), Tessel::Foundation::NonRTTIAny(1.0f, Name32("Float")));
    animateDetached(*wheel, Name32("Scale"), Tessel::Foundation::NonRTTIAny(glm::vec3(1.0f), Name32("Vector3")));
    animateDetached(*wheel, Name32("Position"), Tessel::Foundation::NonRTTIAny(kOpenPositions[p_Wheel], Name32("UVector2")));
    // Marker and pointer carry the segment width. steerQuickSlotWheel reads it back from the
    // marker to find the chosen entry, and updateQuickSlotWheel reads it from the pointer to
    // centre it.
    setClockwork(last, step);
    setClockwork(marker, step);
    if (marker != nullptr)
    {
      setClockwork(marker->getChildShapeByIndex(0u), step);
      setClockwork(marker->getChildShapeByIndex(1u), step);
    }
    // The pointer starts transparent; updateQuickSlotWheel then sets its opacity from the
    // deflection.
    if (last != nullptr)
      last->setAlphaValue(0.0f);
  }
  if (Clock* clock = ClockManager::getInstance()->getClock(kSelectionClock))
    clock->setSpeedMultiplier(0.1f);
  if (Globals::inputSystem != nullptr)
  {
    Globals::inputSystem->setActionIdCategoryEnabled(kCategoryCamera, false);
    Globals::inputSystem->setActionIdCategoryEnabled(kCategoryBodyPart, false);
    Globals::inputSystem->setActionIdCategoryEnabled(kWheelCategories[p_Wheel], true);
    // Records the deflection already held while the wheel opens. "camera" is read after "move" and
    // overwrites it if both are deflected; a stick at rest changes nothing, and with both at rest
    // the pair stays 0, 0.
    m_WheelStick[0] = 0.0f;
    m_WheelStick[1] = 0.0f;
    for (const Name32 stick : {Name32("move"), Name32("camera")})
    {
      const glm::vec2 axes = Globals::inputSystem->getActionAxes(stick);
      if (std::fabs(axes.x) > 1e-6f || std::fabs(axes.y) > 1e-6f)
      {
        m_WheelStick[0] = axes.x;
        m_WheelStick[1] = axes.y;
      }
    }
  }
  // Placed after the clock and input changes, which must happen with or without a shape.
  // Everything below needs the wheel's children.
  if (wheel == nullptr)
    return;
  // Clears the previous fill. If the last wheel had nine entries and this one has five, children 6
  // to 9 stay hidden.
  for (uint32_t i = 1u; i <= kWheelCapacity && i < children; ++i)
  {
    Shape* entry = wheel->getChildShapeByIndex(i);
    entry->setVisible(false);
    entry->setScale(glm::vec3(1.0f));
  }
  // From eleven entries on, the icons shrink to three quarters to fit the circle.
  const float scale = count < 11u ? 1.0f : 0.75f;
  Shape* label = wheel->getChildShapeByLogicalName(kLabelChild);
  const InventoryComponent* inventory = m_Inventory.getLive();
  for (size_t i = 0; i < count; ++i)
  {
    const ItemInstance* item = p_Items[i].get();
    const ItemType* type = item->getItemType();
    int32_t perUse = 1;
    // Gives the ammunition and writes the cost of one use into perUse. A negative result means
    // there is no count to show. The item is looked up again in the inventory by its type name.
    const int32_t ammunition =
        p_Wheel == 0 ? getDroneModuleAmmo(WeakPtr<ItemInstance>(inventory != nullptr ? inventory->getItem(item->getItemTypeName())
                                                                                     : Ptr<ItemInstance>()),
                                          perUse)
                     : 0;
    const int32_t injections = p_Wheel == 1 ? remainingInjections(item) : 0;
    // Compares instances, not types. If the current item is not in the list, marker and label keep
    // what they showed before.
    if (item == p_Current)
    {
      // An arc is centred on its entry by turning it half a segment further. With eight entries,
      // entry 2 lies at 90 degrees and the marker is turned to 112.5. The steering code uses the
      // same half segment.
      if (marker != nullptr)
        marker->setOrientation(eulerAnglesToQuaternion(
            glm::vec3(0.0f, 0.0f, (static_cast<float>(i) + 0.5f) * clockworkAngleOf(marker))));
      if (label != nullptr)
      {
        if (TextComponent* text = label->getComponentByName<TextComponent>())
          text->setLocalizedStringID(type->getDescriptiveName());
        if (p_Wheel == 0)
        {
          showCount(label->getChildShapeByIndex(0u), ammunition >= 0, ammunition);
          showCount(label->getChildShapeByIndex(1u), ammunition >= 0, perUse);
        }
        else
          showCount(label->getChildShapeByIndex(0u), injections > 0, injections);
      }
    }
    // Child 0 is the marker, so item i belongs to child i + 1. steerQuickSlotWheel counts the same
    // way when it turns an angle into a child.
    const uint32_t child = static_cast<uint32_t>(i) + 1u;
    Shape* entry = child < children ? wheel->getChildShapeByIndex(child) : nullptr;
    if (entry == nullptr)
      continue;
    const float angle = static_cast<float>(i) * step;
    entry->setVisible(true);
    entry->setScale(glm::vec3(scale));
    // Places the entries on a circle of radius 0.35, starting at (0, 0.35). With eight entries,
    // entry 2 has the angle 90 degrees and lands at (-0.35, 0).
    entry->setPosition(Tessel::Math2::UVector2{-0.35f * std::sin(angle), 0.0f, 0.35f * std::cos(angle), 0.0f});
    entry->setDepthOffset(25.0f);
    // The wheel's entries are large enough for the item type's full icon; the slots and
    // notices show the small one.
    if (auto* image = entry->getComponentByName<ImageComponent>())
      image->setImageName(type->getIconName());
    // steerQuickSlotWheel casts this value back to an ItemType pointer to learn what was chosen.
    // It is a bare address, so the type must outlive the wheel's use and both casts must agree.
    entry->setUserData(reinterpret_cast<uint64_t>(type));
    // An entry shows whole uses, while the label in the middle shows the raw numbers: 7 rounds at
    // 2 per use appear as 3 here. The floor of 1 prevents a division by zero.
    if (p_Wheel == 0)
      showCount(entry->getChildShapeByIndex(0u), ammunition >= 0, ammunition >= 0 ? ammunition / std::max(perUse, 1) : 0);
    else
      showCount(entry->getChildShapeByIndex(0u), injections > 0, injections);
  }
}
} // namespace Vantrel
