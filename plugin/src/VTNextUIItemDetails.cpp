#include "VTNextUIItemDetails.h"

#include "TesselFoundationAssert.h"
#include "TesselFoundationVariant.h"
#include "TesselUISystem.h"
#include "VTNextUIItemImages.h"
#include "VTNextUITextFormat.h"

namespace Vantrel::UINext
{
namespace UI = Tessel::UI;
using Tessel::Core::PropertyHelper;
using Tessel::Foundation::Variant;

namespace
{
const Name32 kShapeHeader(0x8f8401cbu);
const Name32 kItemNameText(0x845959aau);
const Name32 kItemTypeText(0xa756b2f9u);
const Name32 kShapeBase(0xdcf7a96fu);
const Name32 kShapeIcon(0x239f7cb7u);
const Name32 kImgFg(0xeb442d7du);
const Name32 kImgBg(0xeb402c81u);
const Name32 kPromptImageShape(0x84b6dfeau);
const Name32 kTierText(0xe308fa8fu);
const Name32 kShapeDesc(0x3bfd88efu);
const Name32 kDescText(0xf8b1b3feu);
const Name32 kPromptNoItem(0x8fb683a4u);
const Name32 kPromptNoItemAlt(0x8a51f020u);
const Name32 kAlphaValue("AlphaValue");
const Name32 kVisible("Visible");
// Types without a tier: quest, log and special items and the tech scrap packs.
constexpr uint32_t kUntieredFlags = 0x5004c00u;
} // namespace

void PanelItemDetails::initShapes(Ref p_Root, Name32 p_Name)
{
  if (!TESSEL_FATAL_ASSERT(p_Root.valid(), "Uninitialized Ref"))
    return;
  shapeRoot = UI::Shape::findDeepChildByName(p_Root, p_Name);
  focusShape = Ref::Invalid;
  const Ref header = UI::Shape::findChildByName(shapeRoot, kShapeHeader);
  itemNameText = UI::Shape::findDeepChildByName(header, kItemNameText);
  itemTypeText = UI::Shape::findDeepChildByName(header, kItemTypeText);
  const Ref base = UI::Shape::findChildByName(shapeRoot, kShapeBase);
  iconShape = UI::Shape::findChildByName(base, kShapeIcon);
  iconImage = UI::Shape::findDeepChildByName(base, kImgFg);
  backgroundImage = UI::Shape::findDeepChildByName(base, kImgBg);
  promptShape = UI::Shape::findDeepChildByName(base, kPromptImageShape);
  tierText = UI::Shape::findDeepChildByName(base, kTierText);
  fadeShape = UI::Shape::findChildByName(shapeRoot, kShapeDesc);
  descText = UI::Shape::findDeepChildByName(fadeShape, kDescText);
}

// The compared item, its level and the mode come with the stat lines, which are the ones to
// compare; the header, icon, tier and description show the item itself.
void PanelItemDetails::setItem(const Tessel::Core::ItemInstance* p_Item, int32_t, const Tessel::Core::ItemInstance*,
                               int32_t, uint32_t)
{
  for (Ref text : {itemNameText, itemTypeText, tierText, descText})
    UI::Component::Text::setText(text, "");
  UI::Shape::setVisible(iconShape, false);
  if (p_Item == nullptr)
  {
    const Name32 empty = (displayFlags & kAlternativeEmptyText) != 0u ? kPromptNoItemAlt : kPromptNoItem;
    UI::Component::Text::setText(itemNameText, Helper::getLocalizedString(empty, Helper::kInterfaceTable));
    return;
  }
  const Tessel::Core::ItemType* type = p_Item->getItemType();
  const uint32_t flags = type->getFlags();
  const Name32 nameId = type->getDescriptiveName().valid() ? type->getDescriptiveName() : type->getName();
  UI::Component::Text::setText(itemNameText, (flags & 0x8000000u) != 0u
                                                 ? Helper::getLocalizedStringWithItemLevel(nameId, p_Item->getItemLevel())
                                                 : Helper::getLocalizedString(nameId, Helper::kInterfaceTable));
  UI::Shape::setVisible(iconShape, true);
  UI::Component::Image::setImageName(iconImage, type->getIconNameSmall());
  UI::Component::Image::setImageColor(backgroundImage, glm::vec4(1.0f));
  UI::Component::Image::setImageName(backgroundImage, getItemBackgroundImage(type, p_Item, nullptr, false));
  const bool untiered = (flags & kUntieredFlags) != 0u || (flags & 0x20200000u) == 0x20200000u || flags == 0x20000000u;
  if (!untiered)
    UI::Component::Text::setText(tierText, Helper::getLocalizedString(
                                               Name32(("ID_GUI_TIER" + std::to_string(p_Item->getItemLevel())).c_str()),
                                               Helper::kInterfaceTable));
  if (!Tessel::Core::Interpolation::isAlive(hideAnimation))
    UI::Shape::setVisible(fadeShape, (displayFlags & kShowDescriptionGroup) != 0u);
  const bool describe = (displayFlags & kShowDescription) != 0u ||
                        ((displayFlags & kShowDescriptionWeaponsImplants) != 0u && (flags & 0x202u) != 0u);
  if (describe && type->getShortDescription().valid())
    UI::Component::Text::setText(
        descText, Helper::thickText(Helper::getLocalizedString(type->getShortDescription(), Helper::kInterfaceTable), -0.15f));
}

void PanelItemDetails::fadeVisible(bool p_Show, bool p_Immediately)
{
  Tessel::Core::Interpolation::destroyRef(fadeAnimation);
  Tessel::Core::Interpolation::destroyRef(hideAnimation);
  if (p_Immediately)
  {
    UI::Shape::setVisible(fadeShape, p_Show);
    UI::Shape::setAlphaValue(fadeShape, p_Show ? 1.0f : 0.0f);
    return;
  }
  if (p_Show)
  {
    UI::Shape::setAlphaValue(fadeShape, 0.0f);
    fadeAnimation = PropertyHelper::animate(fadeShape, kAlphaValue, Variant(1.0f), 0.35f, 10u, 0.0f, false);
    UI::Shape::setVisible(fadeShape, true);
    return;
  }
  UI::Shape::setAlphaValue(fadeShape, 1.0f);
  fadeAnimation = PropertyHelper::animate(fadeShape, kAlphaValue, Variant(0.0f), 0.25f, 0u, 0.0f, false);
  hideAnimation = PropertyHelper::animate(fadeShape, kVisible, Variant(false), 0.01f, 0u, -0.25f, false);
}
} // namespace Vantrel::UINext
