/*
 * Fills the eight equipment slots around the menu character, ties their lines to its bones, and
 * poses the character for the chosen slot. initShapeRefs has to run first, because update,
 * updateLineEnds and setSlotHighlight work on the shapes it looks up. update reads the worn items,
 * writes texts and images, and records the gear in the active equipment set. One slot index runs
 * through kSlots, the pose tables and the slot array, with 1 being the drone module; the pose
 * tables add index 8 for the overview.
 */
#include "TesselCoreCameraComponent.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLevel.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreMorphMeshComponent.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselFoundationAssert.h"
#include "TesselUISystem.h"
#include "VTDroneModuleItemData.h"
#include "VTEquipmentSets.h"
#include "VTLimbHighlighting.h"
#include "VTMathUtil.h"
#include "VTNextUIGearSlots.h"
#include "VTNextUIItemImages.h"
#include "VTNextUIItemStats.h"
#include "VTNextUIPageGear.h"
#include "VTNextUITextFormat.h"
#include "VTNextUITradeRules.h"

namespace Vantrel::UINext
{
namespace UI = Tessel::UI;
using namespace Tessel::Core;
using Tessel::Foundation::String;

namespace
{
const Name32 kPaperdollPanelA(0x4a1d5f12u);
const Name32 kPaperdollPanelB(0xee63ef71u);
const Name32 kSlotFilled(0x1ea14b7du);
const Name32 kSlotHover(0x2ec585beu);
const Name32 kSlotEmpty(0xc014b7b6u);
const Name32 kShapeIcon(0x239f7cb7u);
const Name32 kCellEmptyHint(0x43e2a692u);
const Name32 kSlotNameText(0xb716561au);
const Name32 kSlotValueText1(0x44f21394u);
const Name32 kSlotValueText2(0x44f21395u);
const Name32 kSlotSetBonusIcon(0x63467086u);
const Name32 kSlotLine(0xcfed6bb2u);
const Name32 kImgBg("img_bg");
const Name32 kImgFg("img_fg");
const Name32 kText("Text");
const Name32 kImage("Image");
const Name32 kLineConnection("LineConnection");
const Name32 kItemAtlas("vt_ui_items");
const Name32 kMenuAtlas("vt_ui_next");
const Name32 kFallbackItemIcon(0x7da830d6u);
const Name32 kIconSetBonusOff(0x5bb70a37u);
const Name32 kIconSetBonusHalf("icon_char_setboni_half");
const Name32 kIconSetBonusFull("icon_char_setboni_full");
const Name32 kNoSetBonusBuff(0xea58c561u);
const Name32 kDepthOffset("DepthOffset");
const Name32 kPosition("Position");
const Name32 kOrientation("Orientation");
const Name32 kMenuCharacterPartHidden(0xe67610dcu);
const Name32 kMenuCharacterPartKeep(0x830cb69cu);
const Name32 kMenuDroneChildName(0x846b73ecu);

// One row per slot, in slot order. The bone is where updateLineEnds anchors the slot's line.
// highlightParts names up to two parts to light up, with Blank for an unused place; only slot 3
// fills both, with the upper and lower body.
struct SlotConstants
{
  Name32 shape;
  Name32 emptyIcon;
  const char* bone;
  int32_t highlightGroup;
  Name32 highlightParts[2];
};

// clang-format off
const SlotConstants kSlots[8] = {
  {Name32(0x244ac75fu), Name32("white"), "RigPalmRWeapon", 4, {VTHelper::kGearPieceRightArm, Name32::Blank}},
  {Name32(0xb98fd1f5u), Name32(0xeaa3737cu), "RigLExoPiston5Child", 5, {kMenuDroneChildName, Name32::Blank}},
  {Name32(0x29394063u), Name32(0xf701cd1cu), "RigFaceJaw", 1, {Name32("head"), Name32::Blank}},
  {Name32(0x9f77b1beu), Name32(0xd08b5345u), "RigSpine4", 2, {Name32("upperbody"), Name32("lowerbody")}},
  {Name32(0x0e85bb96u), Name32(0x94c21c00u), "RigRArm13", 6, {VTHelper::kGearPieceRightArm, Name32::Blank}},
  {Name32(0xa08d39adu), Name32(0x94c21c00u), "RigLArm13", 9, {VTHelper::kGearPieceLeftArm, Name32::Blank}},
  {Name32(0x3d1778dbu), Name32(0x9a1fc352u), "RigLLeg2", 7, {VTHelper::kGearPieceLeftLeg, Name32::Blank}},
  {Name32(0xd3b947e8u), Name32(0x9a1fc352u), "RigRLeg2", 8, {VTHelper::kGearPieceRightLeg, Name32::Blank}},
};
// The menu character's place and Euler angles (radians) per slot, and for the overview (8).
const glm::vec3 kPosePositions[9] = {
  {0.0f, 149942.0f, -360.0f}, {-47.0f, 149830.0f, -117.0f}, {0.0f, 149855.0f, -180.0f},
  {0.0f, 149880.0f, -180.0f}, {10.0f, 149890.0f, -200.0f}, {-10.0f, 149890.0f, -200.0f},
  {0.0f, 149980.0f, -200.0f}, {10.0f, 149980.0f, -200.0f}, {0.0f, 149942.0f, -400.0f},
};
// Row i belongs with row i of kPosePositions, so both tables must be changed together. For reading
// the values: 0.08726646 is 5 degrees, 1.134464 is 65 and 1.570796 is 90.
const glm::vec3 kPoseAngles[9] = {
  {0.0f, 1.134464f, 0.0f}, {0.1396263f, 0.4014257f, 0.0f}, {0.2617994f, 0.08801696f, 0.0f},
  {0.0f, 0.08801696f, 0.0f}, {0.0f, 1.570796f, 0.08726646f}, {0.0f, -1.134464f, -0.08726646f},
  {0.0f, -0.7853982f, -0.08726646f}, {0.0f, 1.308997f, 0.08726646f}, {0.0f, 0.08801696f, 0.0f},
};
// clang-format on

// Which of a slot's texts put the tier first.
bool tierFirst(uint32_t p_Slot)
{
  // These slots read tier, then name; the others read name, then tier. Slot 1 shows no tier at
  // all, which update decides before asking here.
  return p_Slot == 3u || p_Slot == 5u || p_Slot == 6u;
}

String iconValue(const char* p_Icon, const String& p_Value)
{
  return Helper::makeImageTag(p_Icon, 2.0f) + " " + p_Value;
}

// The drone module's ammunition: the module's own quantity, or what the inventory holds of the
// drone ammunition when the module fires it.
int32_t droneAmmunition(const ItemInstance& p_Item, const InventoryComponent* p_Inventory)
{
  const ItemTypeAdditionalData* data = p_Item.getItemType()->getAdditionalData().getLive();
  // The type name is compared before the static_cast, and the && order keeps the cast from running
  // on null data or on data of another type.
  const bool usesAmmunition = data != nullptr && data->getTypeName() == ItemDataDroneModule::getStaticTypeName() &&
                              static_cast<const ItemDataDroneModule*>(data)->getDesc().DroneSkillRequiredAmmo > 0u;
  if (!usesAmmunition)
    return static_cast<int32_t>(p_Item.getQuantity());
  // A missing inventory, or one without this ammunition, counts as 0.
  const Ptr<ItemInstance> ammunition = p_Inventory != nullptr ? p_Inventory->getItem(VTHelper::kDroneAmmoItem) : Ptr<ItemInstance>();
  return ammunition ? static_cast<int32_t>(ammunition->getQuantity()) : 0;
}

// Both texts are written whatever the kind of item. A kind without its own case, or a weapon's
// second value, writes an empty string, so nothing from the slot's previous item stays on screen.
void writeSlotValues(GearPage::PaperdollSlot& p_Slot, ItemInstance& p_Item, MenuContext& p_Context)
{
  Helper::Stats::ItemStats stats;
  Helper::Stats::populateItemStats(&p_Item, p_Item.getItemType(), p_Item.getItemLevel(), stats, p_Context.playthroughNumber);
  String first;
  String second;
  switch (stats.kind())
  {
  case Helper::Stats::Armor:
    first = iconValue("icon_char_exo", Helper::formatThousands(stats.getInt(15)));
    // Shows about one seventh of the stat, cut to a whole number: 700 gives 100, and 100 gives 14.
    second = iconValue("icon_char_armor", Helper::formatThousands(static_cast<int32_t>(float(stats.getInt(14)) * 0.14285715f)));
    break;
  case Helper::Stats::Weapon:
    first = iconValue("icon_char_dmg", Helper::formatThousands(stats.getInt(8)));
    break;
  case Helper::Stats::DroneModule:
    first = iconValue("icon_char_dmg", Helper::formatThousands(stats.getInt(3)));
    second = iconValue("icon_char_ammo", Helper::formatThousands(droneAmmunition(p_Item, p_Context.playerInventory.getLive())));
    break;
  default:
    break;
  }
  UI::Component::Text::setText(p_Slot.valueTextA, first);
  UI::Component::Text::setText(p_Slot.valueTextB, second);
}

// The set icon of a worn piece: none without a set bonus, else off, half or full by the active
// bonuses (a full bonus ends the walk).
Name32 setBonusIcon(const ItemType* p_Type, const std::vector<Name32>& p_Active)
{
  Name32 half = Name32::Blank;
  Name32 full = Name32::Blank;
  VTHelper::getGearPiceSetBonuses(p_Type, half, full);
  // This buff name stands for a piece without a set bonus. The Blank returned here fails the
  // valid() test in update, which then switches the icon off.
  if (full == kNoSetBonusBuff)
    return Name32::Blank;
  Name32 icon = kIconSetBonusOff;
  for (const Name32 buff : p_Active)
  {
    // A half match does not end the walk, since the full bonus may come later in the list. Full
    // therefore wins in either order.
    if (buff == half)
      icon = kIconSetBonusHalf;
    if (buff == full)
      return kIconSetBonusFull;
  }
  return icon;
}

void animateDetached(GameObject& p_Object, Name32 p_Property, const Tessel::Foundation::NonRTTIAny& p_Target, float p_Seconds)
{
  if (Interpolator* interpolator = p_Object.animate(p_Property, p_Target, p_Seconds, 9u))
    interpolator->setClock(nullptr);
}

Tessel::Math2::Color setTint()
{
  // activeSet may lie beyond the last set, a case update also allows for. The index is then
  // limited to the last tint, so the table is not read past its end.
  const glm::vec4& tint = kSetVideoTint[std::min<uint32_t>(VTHelper::getEquipmentSets()->activeSet, kEquipmentSetCount - 1u)];
  return Tessel::Math2::Color{tint.r, tint.g, tint.b, tint.a};
}

// Looks at the object and its direct children, no deeper. A morph mesh counts only on the object
// itself, while a child counts through its ModelComponent.
bool carriesModel(const GameObject& p_Object)
{
  if (p_Object.findComponent<ModelComponent>() != nullptr || p_Object.findComponent<MorphMeshComponent>() != nullptr)
    return true;
  for (uint32_t i = 0u; i < p_Object.getChildCount(); ++i)
  {
    if (p_Object.getChildByIndex(i)->findComponent<ModelComponent>() != nullptr)
      return true;
  }
  return false;
}
} // namespace

glm::quat getSlotPoseOrientation(uint32_t p_Slot)
{
  // An index above 8 falls back to the overview pose, which keeps the table access in range.
  return eulerAnglesToQuaternion(kPoseAngles[p_Slot < 9u ? p_Slot : kOverviewPose]);
}

glm::vec3 getSlotPosePosition(uint32_t p_Slot)
{
  return kPosePositions[p_Slot < 9u ? p_Slot : kOverviewPose];
}

void GearPage::Paperdoll::initShapeRefs(Ref p_PageRoot)
{
  root = UI::Shape::findChildByName(p_PageRoot, kPaperdollRoot);
  panelA = UI::Shape::findChildByName(root, kPaperdollPanelA);
  panelB = UI::Shape::findChildByName(root, kPaperdollPanelB);
  // The position is read once, so setSwitchView holds where the root stood at this call, not where
  // it may be moved later.
  owner->setSwitchView = SetSwitchView{root, UI::Shape::getPosition(root)};
  for (uint32_t i = 0u; i < 8u; ++i)
  {
    PaperdollSlot& slot = slots[i];
    // Set before the shape check, so even a slot whose shape is missing has a correct index into
    // kSlots.
    slot.slotIndex = static_cast<int32_t>(i);
    slot.slotShape = UI::Shape::findDeepChildByName(root, kSlots[i].shape);
    // A missing shape skips the rest of this slot only; the remaining slots are still looked up.
    if (!TESSEL_FATAL_ASSERT(slot.slotShape.valid(), "Shape for slot is missing"))
      continue;
    slot.filledGroup = UI::Shape::findChildByName(slot.slotShape, kSlotFilled);
    slot.filledHover = UI::Shape::findChildByName(slot.filledGroup, kSlotHover);
    slot.emptyGroup = UI::Shape::findChildByName(slot.slotShape, kSlotEmpty);
    slot.emptyHover = UI::Shape::findChildByName(slot.emptyGroup, kSlotHover);
    slot.iconGroup = UI::Shape::findChildByName(slot.slotShape, kShapeIcon);
    slot.iconHover = UI::Shape::findChildByName(slot.iconGroup, kCellEmptyHint);
    slot.nameText = Helper::findComponentByShapeName(slot.filledGroup, kText, kSlotNameText);
    slot.valueTextA = Helper::findComponentByShapeName(slot.filledGroup, kText, kSlotValueText1);
    slot.valueTextB = Helper::findComponentByShapeName(slot.filledGroup, kText, kSlotValueText2);
    slot.backgroundImage = Helper::findComponentByShapeName(slot.iconGroup, kImage, kImgBg);
    slot.iconImage = Helper::findComponentByShapeName(slot.iconGroup, kImage, kImgFg);
    slot.setBonusImage = Helper::findComponentByShapeName(slot.filledGroup, kImage, kSlotSetBonusIcon);
    slot.line = Helper::findComponentByShapeName(slot.slotShape, kLineConnection, kSlotLine);
    // The line component knows its two end shapes. lineEnd is the one that updateLineEnds moves
    // onto the bone.
    slot.lineStart = UI::Component::LineConnection::getShapeStart(slot.line);
    slot.lineEnd = UI::Component::LineConnection::getShapeEnd(slot.line);
    // These are the same four shapes that setSlotHighlight switches, so every slot starts out
    // unhighlighted.
    for (const Ref hidden : {slot.iconHover, slot.filledHover, slot.emptyHover, slot.lineEnd})
      UI::Shape::setVisible(hidden, false);
  }
}

void GearPage::Paperdoll::update(MenuContext& p_Context)
{
  Helper::ensureGameObjectCache(p_Context);
  EquipmentSets& sets = *VTHelper::getEquipmentSets();
  const uint32_t set = sets.activeSet;
  // The page announces against what the boxes show.
  std::vector<Name32>& activeSetBonuses = owner->activeSetBonuses;
  // Emptied first, so that without a gear component no bonuses from an earlier update remain.
  activeSetBonuses.clear();
  if (const CombatGearComponent* gear = p_Context.playerGear.getLive())
    gear->getActiveSetBoniBuffNames(activeSetBonuses);
  for (uint32_t i = 0u; i < 8u; ++i)
  {
    PaperdollSlot& slot = slots[i];
    // Stores the slot index on the shape, so that code holding only the shape can tell which slot
    // it is.
    UI::Shape::setUserData(slot.slotShape, i);
    ItemInstance* item = VTHelper::getEquippedGearItem(i, p_Context);
    // The slot may have shown an item before, so atlas, icon, tint, background and flags are all
    // set again, and the visible group is swapped. The icon is drawn at half opacity as a hint for
    // the empty place.
    if (item == nullptr)
    {
      UI::Component::Image::setImageSetName(slot.iconImage, kMenuAtlas);
      UI::Component::Image::setImageName(slot.iconImage, kSlots[i].emptyIcon);
      UI::Component::Image::setImageColor(slot.iconImage, glm::vec4(1.0f, 1.0f, 1.0f, 0.5f));
      UI::Component::Image::setImageName(slot.backgroundImage, kWhiteBackground);
      UI::Component::Image::setImageColor(slot.backgroundImage, glm::vec4(1.0f));
      UI::Component::Image::setImageFlags(slot.backgroundImage, 32u);
      UI::Shape::setVisible(slot.filledGroup, false);
      UI::Shape::setVisible(slot.emptyGroup, true);
      // An active set outside the stored range is displayed but not recorded. An empty slot is
      // recorded as a Blank name with level -1, which clears what the set held there.
      if (set < kEquipmentSetCount)
      {
        sets.gearItemTypeNames[set][i] = Name32::Blank;
        sets.gearItemLevels[set][i] = -1;
      }
      continue;
    }
    const ItemType* type = item->getItemType();
    UI::Component::Image::setImageColor(slot.backgroundImage, glm::vec4(1.0f));
    UI::Component::Image::setImageFlags(slot.backgroundImage, 0u);
    UI::Shape::setVisible(slot.filledGroup, true);
    UI::Shape::setVisible(slot.emptyGroup, false);

    // The text id is built from the item level: level 7 looks up ID_GUI_TIER7.
    const String tier = Helper::colorText(
        Helper::getLocalizedString(Name32(("ID_GUI_TIER" + std::to_string(item->getItemLevel())).c_str()), Helper::kInterfaceTable),
        Helper::kColorTierLabel);
    // Types without a descriptive name fall back to their plain type name as the text id.
    const Name32 nameId = type->getDescriptiveName().valid() ? type->getDescriptiveName() : type->getName();
    const String name = Helper::getLocalizedString(nameId, Helper::kInterfaceTable);
    // Slot 3 reads tier, two spaces, name; slot 2 reads name, two spaces, tier; slot 1 reads the
    // name alone.
    UI::Component::Text::setText(slot.nameText, i == 1u ? name : (tierFirst(i) ? tier + "  " + name : name + "  " + tier));

    UI::Component::Image::setImageSetName(slot.iconImage, kItemAtlas);
    // If the item's icon cannot be set from the atlas, the fallback icon replaces whatever the
    // slot showed before.
    if (!setImageIfPresent(slot.iconImage, kItemAtlas, type->getIconName()))
      UI::Component::Image::setImageName(slot.iconImage, kFallbackItemIcon);
    UI::Component::Image::setImageColor(slot.iconImage, glm::vec4(1.0f));
    UI::Component::Image::setImageName(slot.backgroundImage, (type->getItemFlags() & VTHelper::kItemFlagDroneModule) != 0u
                                                                 ? kDroneBackground
                                                                 : Helper::getTierBackgroundImage(item->getItemLevel()));
    if (set < kEquipmentSetCount)
    {
      sets.gearItemTypeNames[set][i] = type->getName();
      sets.gearItemLevels[set][i] = item->getItemLevel();
    }

    const Name32 icon = setBonusIcon(type, activeSetBonuses);
    // Slots 0 and 1 do not show a set icon, whatever setBonusIcon returns. The image name is set
    // only when the icon is shown.
    const bool showIcon = i >= 2u && icon.valid();
    UI::Component::Image::setImageEnabled(slot.setBonusImage, showIcon);
    if (showIcon)
      UI::Component::Image::setImageName(slot.setBonusImage, icon);
    writeSlotValues(slot, *item, p_Context);
  }
}

// Places each slot's line end at the screen position of its bone. The result holds only for the
// character's position at the moment of the call, so it has to be repeated when the character or
// the camera moves.
void GearPage::Paperdoll::updateLineEnds(MenuContext& p_Context)
{
  const GameObject* character = p_Context.menuCharacter;
  const SkeletalAnimationComponent* skeleton =
      character != nullptr ? character->findComponent<SkeletalAnimationComponent>() : nullptr;
  if (skeleton == nullptr)
    return;
  for (uint32_t i = 0u; i < 8u; ++i)
  {
    glm::vec3 world(0.0f);
    // A bone that cannot be found leaves this line end where it was.
    if (!skeleton->getBoneWorldPosition(Name32(kSlots[i].bone), world))
      continue;
    const glm::vec2 screen = CameraComponent::getTransformedPositionFor3DUI(world, nullptr, nullptr);
    // Turns the screen position into an offset from the centre, with y flipped. The centre (0.5,
    // 0.5) gives 0 and 0; the point (0.75, 0.25) gives 0.25 and 0.25.
    UI::Shape::setPosition(slots[i].lineEnd, Tessel::Math2::UVector2{screen.x - 0.5f, 0.0f, 0.5f - screen.y, 0.0f});
  }
}

void GearPage::Paperdoll::setSlotHighlight(PaperdollSlot& p_Slot, bool p_On, MenuContext& p_Context)
{
  for (const Ref shape : {p_Slot.emptyHover, p_Slot.filledHover, p_Slot.iconHover, p_Slot.lineEnd})
    UI::Shape::setVisible(shape, p_On);
  // The earlier animation is dropped first, otherwise the old and the new one could both drive the
  // depth offset of the same shape.
  Interpolation::destroyRef(p_Slot.highlightAnimation);
  if (!p_On)
  {
    // Switching off eases the depth back to 0 from wherever it stands, over 0.25 seconds, slower
    // than the 0.1 seconds used for rising.
    p_Slot.highlightAnimation =
        PropertyHelper::animate(p_Slot.slotShape, kDepthOffset, Tessel::Foundation::Variant(0.0f), 0.25f, 10u, 0.0f, true);
    restartParticleEffect(p_Slot.iconHover);
    return;
  }
  // Puts the slot back to 0 before it rises to 0.75, so a highlight that interrupts a fade-out
  // begins from the same depth as any other.
  UI::Shape::setDepthOffset(p_Slot.slotShape, 0.0f);
  p_Slot.highlightAnimation =
      PropertyHelper::animate(p_Slot.slotShape, kDepthOffset, Tessel::Foundation::Variant(0.75f), 0.1f, 10u, 0.0f, true);
  Helper::FxParameters effect;
  effect.shape = p_Slot.iconHover;
  Helper::createFxLoop(effect);
  // The slot itself is highlighted by now. Only the character's limbs are left unlit while the
  // grid or the details are active.
  if (owner == nullptr || owner->isGridOrDetailsActive())
    return;
  const SlotConstants& constants = kSlots[p_Slot.slotIndex];
  for (const Name32 part : constants.highlightParts)
  {
    // Blank marks an unused part and is skipped. Both parts of slot 3 are lit under the same
    // highlight group.
    if (part.valid())
      LimbHighlighting::highlightObject(constants.highlightGroup, 0, 12u, 1.0f, setTint(), p_Context.menuCharacter, part);
  }
}

// Moves the menu character to the slot's pose and decides whether the character, its weapon and
// the drone are seen. Visibility depends on the current grid filter as well as the slot, so a
// filter change needs another call even if the slot stays the same.
void GearPage::showCharacterForSlot(uint32_t p_Slot, bool p_Animate)
{
  GameObject* character = context != nullptr ? context->menuCharacter : nullptr;
  if (character == nullptr)
    return;
  const uint32_t pose = p_Slot < 9u ? p_Slot : kOverviewPose;
  // Without animation the same path runs with a duration of 0 seconds.
  const float seconds = p_Animate ? 0.5f : 0.0f;
  animateDetached(*character, kPosition, Tessel::Foundation::NonRTTIAny(kPosePositions[pose], Name32("Vector3")), seconds);
  animateDetached(*character, kOrientation, Tessel::Foundation::NonRTTIAny(getSlotPoseOrientation(pose), Name32("Quaternion")),
                  seconds);
  const uint8_t filter = gridSetup.currentFilter;
  // droneAlone leaves only the drone in view; droneShown also covers the all-gear filter, where
  // drone and character appear together. In the overview pose both are false, so the character is
  // shown and the drone is not.
  const bool droneAlone = pose < 8u && filter == kDroneModuleFilter;
  const bool droneShown = pose < 8u && (filter == kDroneModuleFilter || filter == kAllGearFilter);
  ModelComponent* model = character->findComponent<ModelComponent>();
  const CombatGearComponent* gear = context->menuCharacterGear.getLive();
  GameObject* weapon = gear != nullptr ? gear->getMainWeaponObject() : nullptr;
  for (uint32_t i = 0u; i < character->getChildCount(); ++i)
  {
    GameObject* child = character->getChildByIndex(i);
    // Only children that carry a model are switched off, and the drone is spared. On the way back,
    // the two specially named children are passed over and keep their current state.
    if (droneAlone && child->getName() != kMenuDroneChildName && carriesModel(*child))
      child->setActive(false);
    else if (!droneAlone && child->getName() != kMenuCharacterPartHidden && child->getName() != kMenuCharacterPartKeep)
      child->setActive(true);
  }
  if (model != nullptr)
    model->setModelVisible(!droneAlone);
  if (weapon != nullptr)
    weapon->setActive(!droneAlone);
  GameObject* drone = context->menuCharacterChild;
  ModelComponent* droneModel = drone != nullptr ? drone->findComponent<ModelComponent>() : nullptr;
  // The character and the weapon are already set at this point, so a missing drone model only
  // skips the drone's own transition.
  if (droneModel == nullptr)
    return;
  // The current state is checked so that repeated calls do not restart the effect: a drone that is
  // visible and not in state 2 is not made to appear again. In the other direction, dissolve is
  // skipped only if the model is invisible and in state 2.
  if (droneShown && (!droneModel->getModelVisible() || droneModel->getDissolveState() == 2u))
    droneModel->appear(0.5f, 10.0f, -1.0f, -1.0f, 0xFFFFFFFFu, 0u, false);
  else if (!droneShown && (droneModel->getModelVisible() || droneModel->getDissolveState() != 2u))
    droneModel->dissolve(0.25f, 10.0f, -1.0f, -1.0f, 0xFFFFFFFFu, 0u, false);
}
} // namespace Vantrel::UINext
