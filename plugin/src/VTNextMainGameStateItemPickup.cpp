// Item pick-up presentation: while the presentation of a notable item plays, the player
// switches between the comparison view (the item's values at the level of the better of the
// new and the equipped item, presentation paused) and the details view (the item's own
// values); closing lets the presentation play its last second. Two queries serve the item
// notification panel.

#include "TesselCoreApplication.h"
#include "TesselCoreCombat.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreItem.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreTimer.h"
#include "TesselFoundationStringUtil.h"
#include "TesselUI3DShapeManager.h"
#include "VTApplicationModule.h"
#include "VTDroneModuleItemData.h"
#include "VTGameplay.h"
#include "VTItemFlags.h"
#include "VTMenuItemHelpers.h"
#include "VTNextMainGameState.h"
#include "VTPropertyNames.h"
#include "VTShapeAccess.h"

#include <algorithm>

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::Foundation::String;
using Tessel::Foundation::StringUtil;

namespace
{
const Name32 kPickupSequence(0xEF2F7428u);
const Name32 PickupMainValueText(0xA201FD73u);
const Name32 PickupPlanValueText(0xA1F9FB7Au);
const Name32 PickupSecondValueText(0xA7F4BA00u);
const Name32 PickupTierText(0x588BD628u);
const Name32 PickupTierImage(0xFA6FFF70u);
const Name32 kTierImageSet("vt_ui_items");
const Name32 PickupPlanImageSet(0x7E788C0Eu);
const Name32 PickupPlanImage(0x80F67B7Au);
const Name32 ItemCompareSequence(0x988E3769u);
const Name32 ItemDetailsSequence(0x660803E2u);
const Name32 ItemPickupClock(0x5F6546F1u);
const Name32 ItemPickupEndClock(0x27061CEDu);
const Name32 ItemCompareSound(0xF412AB80u);
const Name32 ItemDetailsSound(0x769E87BCu);
const Name32 PickupTutorialTextA(0x904FA7FAu);
const Name32 PickupTutorialTextB(0xC31A87B0u);
const Name32 kPickupTutorialTexts[2] = {PickupTutorialTextA, PickupTutorialTextB};
constexpr uint32_t kWeaponBit = 0x2u;
constexpr uint32_t kImplantBit = 0x200u;
constexpr uint32_t kConversationItemBit = 0x4000u;
constexpr uint32_t kConstructionPlanBit = 0x1000000u;
// The comparison is refused once the pick-up sequence's own time has reached this value, measured
// on whatever clock the sequence follows. A paused sequence does not come nearer to it.
constexpr float kComparisonDeadline = 7.5f;
// Closing leaves this much of the sequence to play, counted back from its end.
constexpr float kRunOutSeconds = 1.01f;
constexpr float kPopSeconds = 0.15f;

// A new value grows to twice its size and shrinks back on real time, so it shows while the
// presentation's clock is paused.
void popShape(Tessel::UI3D::Shape* p_Shape)
{
  // Null is accepted so that callers can hand over the result of a lookup or a missing child
  // without testing it.
  if (p_Shape == nullptr)
    return;
  p_Shape->setScale(glm::vec3(2.0f));
  if (Interpolator* interpolator = p_Shape->animate(kScale, Tessel::Foundation::NonRTTIAny(glm::vec3(1.0f), Name32("Vector3")),
                                                    kPopSeconds, 0u))
    interpolator->setClock(nullptr);
}

// Writes the number into the shape's own text component but pops its first child, so the named
// shape itself keeps its scale. A shape without a text component still pops.
void showValue(Name32 p_TextShape, int32_t p_Value)
{
  Tessel::UI3D::Shape* shape = shapeNamed(p_TextShape);
  if (shape == nullptr)
    return;
  if (auto* text = shape->getComponentByName<Tessel::UI3D::TextComponent>())
    text->setText(StringUtil::toString(p_Value), true);
  popShape(shape->getChildShapeByIndex(0u));
}

void showTierImage(Name32 p_ImageSet, Name32 p_Image)
{
  Tessel::UI3D::Shape* shape = shapeNamed(PickupTierImage);
  if (auto* image = shape != nullptr ? shape->getComponentByName<Tessel::UI3D::ImageComponent>() : nullptr)
  {
    image->setImageSetName(p_ImageSet);
    image->setImageName(p_Image);
  }
}

// The tier background of the tier and the label of the unfolded level.
void showTier(int32_t p_Tier, int32_t p_LabelLevel)
{
  // The image is chosen by tier and the label by level: level 25 has tier 5, so the background is
  // "tier5_background" while the text comes from ID_GUI_TIER25.
  showTierImage(kTierImageSet, Name32("tier" + StringUtil::toString(p_Tier) + "_background"));
  Tessel::UI3D::Shape* label = shapeNamed(PickupTierText);
  if (label == nullptr)
    return;
  if (auto* text = label->getComponentByName<Tessel::UI3D::TextComponent>())
    text->setText(Tessel::UI3D::TextComponent::getLocalizedStringFromName(Name32("ID_GUI_TIER" + StringUtil::toString(p_LabelLevel))),
                  true);
  label->setVisible(true);
  popShape(label);
}

TimedActionSequenceInstance* pickupInstance()
{
  // The instance is looked up afresh on each call and not kept, so every caller has to test for
  // null.
  return TimedActionSequenceManager::getInstance()->getActionSequenceInstance(kPickupSequence);
}

// The item type that a construction plan builds; null without plan data or without the type.
ItemType* builtItemType(const ItemType* p_Plan)
{
  const ItemDataConstructionPlan* plan = ItemDataConstructionPlan::of(p_Plan);
  return plan != nullptr ? ItemTypeManager::getInstance()->getByName(plan->getDesc().ItemTypeName) : nullptr;
}

int32_t levelOrOne(const ItemInstance* p_Item)
{
  // A missing item counts as level 1, so an empty slot can go into std::max without a special
  // case.
  return p_Item != nullptr ? p_Item->getItemLevel() : 1;
}
} // namespace

// Folds levels above 10 back into tiers 1 to 10: 11 gives 1, 20 gives 10 and 21 gives 1 again.
// Levels up to 10 are returned as they are, zero and negative ones included, so the caller must
// pass at least 1 to get a valid tier.
int32_t NextMainGameState::getItemTier(int32_t p_Level)
{
  return p_Level <= 10 ? p_Level : ((p_Level - 11) % 10) + 1;
}

// Works on m_PendingItemType and returns before changing anything when there is none, when the
// deadline has passed, or for drone modules and implants. Past those checks the view is switched
// and the clock stopped first; the values follow by item kind, so an early return further down
// leaves the comparison view up and paused with its old values.
void NextMainGameState::showItemPickupComparison()
{
  if (m_PendingItemType == nullptr)
    return;
  // Only a found instance can be too late. Without one the test passes and the comparison still
  // opens.
  if (const TimedActionSequenceInstance* instance = pickupInstance();
      instance != nullptr && instance->getCurrentTime() >= kComparisonDeadline)
    return;
  const uint32_t flags = m_PendingItemType->getItemFlags();
  // This bit is tested before the others, so a conversation item never reaches the comparison,
  // whatever else its flags say: its conversation is requested and the preview closes.
  if ((flags & kConversationItemBit) != 0u)
  {
    if (HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr())
      gameplay->playItemConversation(m_PendingItemType);
    closeItemPickupPreview();
    return;
  }
  if ((flags & (kDroneModuleCategory | kImplantBit)) != 0u)
    return;
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  sequences->playActionSequence(ItemCompareSequence, nullptr, 0u);
  // The sequence has to follow ItemPickupClock before stopping that clock can pause it. The
  // multiplier stays at 0 until showItemPickupDetails sets it back to 1.
  if (TimedActionSequenceInstance* instance = pickupInstance())
    instance->setClockName(ItemPickupClock);
  if (Clock* clock = ClockManager::getInstance()->getClock(ItemPickupClock))
    clock->setSpeedMultiplier(0.0f);
  InventoryComponent* inventory = m_Inventory.getLive();
  if ((flags & kWeaponBit) != 0u)
  {
    SoundSystem::playUISound(ItemCompareSound, false);
    const CombatGearComponent* gear = m_CombatGear.getLive();
    const ItemType* equippedType = gear != nullptr ? gear->getEquippedWeaponItemType(0u) : nullptr;
    Ptr<ItemInstance> fresh = inventory != nullptr ? inventory->getItem(m_PendingItemType->getName()) : Ptr<ItemInstance>();
    // The equipped weapon is found in two steps: slot 0 of the combat gear gives the type, and the
    // inventory gives the instance that carries the level. If any link is missing, the pointer
    // stays empty.
    Ptr<ItemInstance> equipped =
        inventory != nullptr && equippedType != nullptr ? inventory->getItem(equippedType->getName()) : Ptr<ItemInstance>();
    if (!fresh || !equipped)
      return;
    // With a new weapon of level 4 and an equipped one of level 13, level is 13: the new weapon's
    // values are worked out for level 13, the background shows tier 3 and the label names level
    // 13. The equipped weapon supplies only its level.
    const int32_t level = std::max(fresh->getItemLevel(), equipped->getItemLevel());
    int32_t main = 0;
    int32_t element = 0;
    int32_t elementIndex = 0;
    Helper::Stats::getItemElementStatsAtLevel(fresh.get(), level, main, element, elementIndex);
    showValue(PickupMainValueText, main);
    showValue(PickupSecondValueText, element);
    showTier(getItemTier(level), level);
    return;
  }
  if ((flags & kConstructionPlanBit) != 0u)
  {
    SoundSystem::playUISound(ItemCompareSound, false);
    ItemType* built = builtItemType(m_PendingItemType);
    if (built == nullptr)
      return;
    // The plan itself has no values to compare, so a temporary instance of the item it builds
    // stands in for it. It is never added to the inventory here.
    Ptr<ItemInstance> preview(new ItemInstance(built));
    ItemInstance* first = nullptr;
    ItemInstance* second = nullptr;
    getComparisonGear(preview.get(), &first, &second);
    // One or both pointers may still be null, because getComparisonGear fills only the slots that
    // suit the item. With a first piece of level 12 and no second, the level is 12 and the tier 2.
    const int32_t level = std::max(levelOrOne(first), levelOrOne(second));
    const int32_t tier = getItemTier(level);
    int32_t main = 0;
    int32_t secondValue = 0;
    Helper::Stats::getItemStatsAtLevel(preview.get(), tier, main, secondValue);
    showValue(PickupPlanValueText, main);
    showValue(PickupSecondValueText, secondValue);
    showTier(tier, level);
  }
}

// The way back from the comparison: it restarts the clock that showItemPickupComparison stopped.
// There is no deadline here, and only implants are turned away, so other item kinds without a
// branch below still get the sequence and the running clock.
void NextMainGameState::showItemPickupDetails()
{
  if (m_PendingItemType == nullptr || (m_PendingItemType->getItemFlags() & kImplantBit) != 0u)
    return;
  TimedActionSequenceManager::getInstance()->playActionSequence(ItemDetailsSequence, nullptr, 0u);
  // The clock is released before the branches by item kind, so the presentation runs on even if
  // the plan's item type cannot be found.
  if (Clock* clock = ClockManager::getInstance()->getClock(ItemPickupClock))
    clock->setSpeedMultiplier(1.0f);
  const uint32_t flags = m_PendingItemType->getItemFlags();
  if ((flags & kWeaponBit) != 0u)
  {
    SoundSystem::playUISound(ItemDetailsSound, false);
    InventoryComponent* inventory = m_Inventory.getLive();
    Ptr<ItemInstance> fresh = inventory != nullptr ? inventory->getItem(m_PendingItemType->getName()) : Ptr<ItemInstance>();
    // If the weapon is not in the inventory, level 1 is used and both values stay 0, so the panel
    // shows 0, 0 and tier 1 instead of numbers left from the previous view.
    const int32_t level = fresh ? fresh->getItemLevel() : 1;
    int32_t main = 0;
    int32_t element = 0;
    int32_t elementIndex = 0;
    if (fresh)
      Helper::Stats::getItemElementStatsAtLevel(fresh.get(), level, main, element, elementIndex);
    showValue(PickupMainValueText, main);
    showValue(PickupSecondValueText, element);
    showTier(getItemTier(level), level);
    return;
  }
  if ((flags & kConstructionPlanBit) != 0u)
  {
    SoundSystem::playUISound(ItemDetailsSound, false);
    ItemType* built = builtItemType(m_PendingItemType);
    if (built == nullptr)
      return;
    Ptr<ItemInstance> preview(new ItemInstance(built));
    // The level is set before the label below reads it back, so values and label both stand for
    // level 1.
    preview->setItemLevel(1);
    int32_t main = 0;
    int32_t second = 0;
    Helper::Stats::getItemStatsAtLevel(preview.get(), 1, main, second);
    showValue(PickupPlanValueText, main);
    showValue(PickupSecondValueText, second);
    // The label is written here and not through showTier, because showTier would also put a tier
    // background into the image shape that shows the plan's own picture in this view.
    if (Tessel::UI3D::Shape* label = shapeNamed(PickupTierText))
    {
      if (auto* text = label->getComponentByName<Tessel::UI3D::TextComponent>())
        text->setText(Tessel::UI3D::TextComponent::getLocalizedStringFromName(
                          Name32("ID_GUI_TIER" + StringUtil::toString(preview->getItemLevel()))),
                      true);
      label->setVisible(true);
      popShape(label);
    }
    showTierImage(PickupPlanImageSet, PickupPlanImage);
  }
}

// Can be called at any time: prepareTargetLock does so on a lock change. Without a running
// presentation the first block is skipped, but the tutorial text and the pending conversation are
// still dealt with.
void closeItemPickupPreview()
{
  if (TimedActionSequenceInstance* instance = pickupInstance())
  {
    // A sequence of length 9 gives an end of 7.99: at time 5 it jumps to 7.99, at 8.5 it stays
    // where it is, so closing twice never rewinds it.
    const float end = instance->getSequenceLength() - kRunOutSeconds;
    // Moving to another clock frees the sequence from ItemPickupClock, which the comparison may
    // have left at speed 0; otherwise the last second could stay frozen.
    instance->setClockName(ItemPickupEndClock);
    if (instance->getCurrentTime() < end)
      instance->setCurrentTime(end);
  }
  Application* application = Application::getInstancePtr();
  // Only the two pick-up texts are hidden. If another tutorial has put up its text since, that one
  // stays.
  if (ApplicationModule* module = application != nullptr ? application->getApplicationModule() : nullptr;
      module != nullptr && module->isTutorialTextVisible() &&
      std::find(std::begin(kPickupTutorialTexts), std::end(kPickupTutorialTexts), module->getLastTutorialTextId()) !=
          std::end(kPickupTutorialTexts))
    module->hideTutorialText();
  if (HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr())
    gameplay->cancelPendingItemConversation();
}

// Writes only the outputs that fit the item, so the caller must set both pointers to null first.
// The flags are tested in order and the first match decides: 0x10 and 0x20 fill only p_First, 0x8
// and 0x40 fill both.
void NextMainGameState::getComparisonGear(const ItemInstance* p_Item, ItemInstance** p_First, ItemInstance** p_Second)
{
  const ItemType* type = p_Item != nullptr ? p_Item->getItemType() : nullptr;
  if (type == nullptr)
    return;
  const uint32_t flags = type->getItemFlags();
  if ((flags & 0x10u) != 0u)
    *p_First = VTHelper::getEquippedGearOfKind(3u);
  else if ((flags & 0x20u) != 0u)
    *p_First = VTHelper::getEquippedGearOfKind(2u);
  else if ((flags & 0x8u) != 0u)
  {
    *p_First = VTHelper::getEquippedGearOfKind(7u);
    *p_Second = VTHelper::getEquippedGearOfKind(6u);
  }
  else if ((flags & 0x40u) != 0u)
  {
    *p_First = VTHelper::getEquippedGearOfKind(4u);
    *p_Second = VTHelper::getEquippedGearOfKind(5u);
  }
}

// p_Reason is passed on only when the type is an implant and an instance is in the inventory. On
// the earlier refusals it is left untouched, so the caller should give it a starting value.
bool NextMainGameState::canInstallImplantType(const ItemType* p_Type, int32_t* p_Reason) const
{
  if (p_Type == nullptr || (p_Type->getItemFlags() & kImplantBit) == 0u)
    return false;
  InventoryComponent* inventory = m_Inventory.getLive();
  Ptr<ItemInstance> item = inventory != nullptr ? inventory->getItem(p_Type->getName()) : Ptr<ItemInstance>();
  return item && VTHelper::canEquipImplant(item.get(), p_Reason);
}
} // namespace Vantrel
