/*
 * Fills the hint panel with icon, title, description and background, either from a live hint
 * component or from names passed in directly, and then fades it in. The hint path may also look
 * into an inventory on the object's parent, to pick a background or to list the contents as the
 * description. Certain description ids act as switches that select generated text instead of being
 * shown themselves. Player names pass through escapeMarkup before they enter a text, and level
 * placeholders are cut from item texts. Both paths write to the same shapes, so the last call
 * decides what the panel shows.
 */
#include "VTHUD3D.h"

#include "TesselCoreGameObject.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreItem.h"
#include "TesselCoreModel.h"
#include "TesselCoreModelComponent.h"
#include "TesselCorePlatformContext.h"
#include "TesselFoundationStringUtil.h"
#include "TesselUI3DShape.h"
#include "VTHintComponents.h"
#include "VTOnlinePlayerBanners.h"
#include "VTOnlinePlayerCorpses.h"
#include "VTOnlinePlayerMessages.h"
#include "VTOnlinePlayerNames.h"
#include "VTPropertyNames.h"

#include <string>
#include <vector>

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::Foundation::String;
using Tessel::Foundation::StringUtil;
using Tessel::UI3D::ImageComponent;
using Tessel::UI3D::TextComponent;

namespace
{
const Tessel::Foundation::Name32 kRaisedChildName(0xec2ac9f0u);
const Tessel::Foundation::Name32 kRaisedModelName(0x76182054u);
// A hint with this icon leaves the panel's current picture in place, unless there is none, in
// which case the fallback still applies.
const Tessel::Foundation::Name32 kKeepIcon(0xd021c2cdu);
const Tessel::Foundation::Name32 kItemIconSet("vt_ui_items");
const Tessel::Foundation::Name32 kSecondIconSet(0x2326da33u);
const Tessel::Foundation::Name32 kFallbackIcon(0x464c8f7cu);
// This id and the online and player ids below are compared with the hint's description to choose
// how its text is built.
const Tessel::Foundation::Name32 kContainerList(0xeb3effd6u);
const Tessel::Foundation::Name32 kOnlineEntryName(0xb4e3c0deu);
const Tessel::Foundation::Name32 kLocalPlayerText(0x17ec6386u);
const Tessel::Foundation::Name32 kLookupPlayerText(0xfe8cfc7fu);
const Tessel::Foundation::Name32 kPlayerNameText(0x43a144dau);
const Tessel::Foundation::Name32 kOwnPlayerNameText(0xa725690du);
constexpr uint32_t kTieredItem = 0x200u;
constexpr uint32_t kComponentItem = 0x2000u;
constexpr uint32_t kRemovedAtLevelZero = 0x1000000u;
constexpr uint32_t kUntieredItem = 0x8000000u;
constexpr uint32_t kConsumableItem = 0x20000000u;

// Item names carry the level mark "Mk. $ItemLevel$" that the panel leaves out.
void removeLevelMarks(String& p_Text)
{
  // The longer mark must go first: removing "$ItemLevel$" alone would break it up and leave a
  // stray "Mk. " in the name.
  StringUtil::removeSubstring(p_Text, "Mk. $ItemLevel$");
  StringUtil::removeSubstring(p_Text, "$ItemLevel$");
}

// True for a child object with the raised name, or for any object whose model has the raised model
// name. The name alone is not enough on an object without a parent.
bool isRaised(const GameObject* p_Object)
{
  if (p_Object == nullptr)
    return false;
  if (p_Object->getParent() != nullptr && p_Object->getName() == kRaisedChildName)
    return true;
  const ModelComponent* model = p_Object->findComponent<ModelComponent>();
  return model != nullptr && model->getModelName() == kRaisedModelName;
}

// The background picture an item stands for; blank when it gives none.
String backgroundOfItem(const ItemType& p_Type)
{
  const uint32_t flags = p_Type.getItemFlags();
  // The order of the tests decides for items that match several: a weapon gets its background
  // whatever its flags say.
  if (p_Type.isWeapon())
    return "tier0_background";
  // A tiered item of level 3 gives "tier3_background". If the untiered flag is set as well, the
  // item falls through to the consumable and component tests.
  if ((flags & kTieredItem) != 0u && (flags & kUntieredItem) == 0u)
    return ("tier" + std::to_string(p_Type.getItemLevel()) + "_background").c_str();
  if ((flags & kConsumableItem) != 0u)
    return "consumables_background";
  if ((flags & kComponentItem) != 0u)
    return "component_background";
  return String();
}

// One line per item of the container, in its order. The plans the container holds at level 0
// are taken out of it first: they are no loot.
String containerItemList(InventoryComponent& p_Container)
{
  // Collected first and removed in a second loop, because taking items out while iterating over
  // the container would disturb the iteration.
  std::vector<Ptr<ItemInstance>> levelZeroPlans;
  for (const Ptr<ItemInstance>& item : p_Container.getItems())
  {
    const ItemType* type = item != nullptr ? item->getItemType() : nullptr;
    if (type != nullptr && (type->getItemFlags() & kRemovedAtLevelZero) != 0u && item->getItemLevel() == 0)
      levelZeroPlans.push_back(item);
  }
  for (const Ptr<ItemInstance>& plan : levelZeroPlans)
    p_Container.removeItem(plan);
  String text;
  bool first = true;
  for (const Ptr<ItemInstance>& item : p_Container.getItems())
  {
    const ItemType* type = item != nullptr ? item->getItemType() : nullptr;
    if (type == nullptr)
      continue;
    // The short description is used only when it exists and the item is untiered; otherwise the
    // line is the descriptive name.
    const Tessel::Foundation::Name32 line = type->getItemDescriptionShort().valid() && (type->getItemFlags() & kUntieredItem) != 0u
                            ? type->getItemDescriptionShort()
                            : type->getDescriptiveName();
    // A flag instead of a test for empty text, so that a first line which localizes to nothing
    // still gets its line break.
    if (!first)
      text += "\n";
    first = false;
    text += TextComponent::getLocalizedStringFromName(line);
    // This searches the whole text so far, but earlier lines have already been stripped, so a hit
    // comes from the line just added.
    if (text.find("$ItemLevel$") != String::npos)
      removeLevelMarks(text);
  }
  return text;
}
} // namespace

// Resizing to the native size first discards the shrinking done for an earlier picture. Widths up
// to 200 stay as they are; a wider one is brought to 110 with its proportions kept, so 220 by 100
// becomes 110 by 50.
void HUD3D::fitHintPanelIcon(Shape* p_Icon)
{
  ImageComponent* image = p_Icon->getComponentByName<ImageComponent>();
  if (image == nullptr)
    return;
  image->resizeToNativeImageSize();
  Tessel::Math2::UVector2 size = p_Icon->getSize();
  if (size.offsetX > 200.0f)
  {
    const float factor = 110.0f / size.offsetX;
    size.offsetX = 110.0f;
    size.offsetY *= factor;
    p_Icon->setSize(size);
  }
}

// With p_OnlyMarkedLevel just the full "Mk. $ItemLevel$" is cut and a bare "$ItemLevel$" stays;
// without it both forms are cut.
void HUD3D::setHintPanelDescription(Shape* p_Entry, Name32 p_Description, bool p_OnlyMarkedLevel)
{
  TextComponent* text = p_Entry->getComponentByName<TextComponent>();
  if (text == nullptr)
    return;
  String localized = TextComponent::getLocalizedStringFromName(p_Description);
  if (p_OnlyMarkedLevel)
  {
    if (localized.find("Mk. $ItemLevel$") != String::npos)
    {
      StringUtil::removeSubstring(localized, "Mk. $ItemLevel$");
      text->setText(localized, true);
      return;
    }
  }
  else if (localized.find("$ItemLevel$") != String::npos)
  {
    removeLevelMarks(localized);
    text->setText(localized, true);
    return;
  }
  // Nothing had to be cut, so the component receives the id itself and not a finished string.
  text->setLocalizedStringID(p_Description);
}

// A hint that has died leaves the panel untouched, including hintPanelHidden. The steps below
// depend on their order: the item background may replace the hint's, and the marker reads the
// visibility set for the description.
void HUD3D::showHintPanelContent(WeakPtr<HintComponent> p_Hint)
{
  HintComponent* hint = p_Hint.getLive();
  if (hint == nullptr)
    return;
  hintPanelHidden = false;
  // The hint's owner stands in when it has no game object of its own; both may be null, which the
  // later steps allow for.
  GameObject* object = hint->getGameObject() != nullptr ? hint->getGameObject() : hint->getOwner();
  const bool raised = isRaised(object);
  if (raised)
  {
    // Changes the hint itself, not just the panel. The flag is added to those already set, so
    // repeated calls have no further effect.
    hint->setHintOffset(glm::vec3(0.0f, 15.0f, 0.0f));
    hint->setHintFlags(static_cast<uint8_t>(hint->getHintFlags() | HintFlags::AlwaysUseWorldPosition));
  }

  Shape* background = shape(hintPanelShapes[1]);
  ImageComponent* backgroundImage = background != nullptr ? background->getComponentByName<ImageComponent>() : nullptr;
  if (backgroundImage != nullptr)
  {
    // A hint without a background hides the shape for now; the container's first item may bring it
    // back further down.
    backgroundImage->setImageName(hint->getHintBackgroundIcon());
    background->setVisible(hint->getHintBackgroundIcon().valid());
  }

  if (Shape* icon = shape(hintPanelShapes[0]))
  {
    ImageComponent* image = icon->getComponentByName<ImageComponent>();
    if (image != nullptr && hint->getHintIcon() != kKeepIcon)
    {
      image->setImageSetName(kItemIconSet);
      image->setImageName(hint->getHintIcon());
      // Whether an image was found shows only after the name is set, so the second set is tried
      // when the first yields nothing, and the fallback icon after that.
      if (!image->getImage())
      {
        image->setImageSetName(kSecondIconSet);
        image->setImageName(hint->getHintIcon());
      }
    }
    if (image != nullptr && !image->getImage())
    {
      image->setImageSetName(kItemIconSet);
      image->setImageName(kFallbackIcon);
    }
    fitHintPanelIcon(icon);
  }

  if (Shape* title = shape(hintPanelShapes[4]))
  {
    title->setVisible(hint->getHintTitle().valid());
    TextComponent* text = title->getComponentByName<TextComponent>();
    if (hint->getHintTitle().valid() && text != nullptr)
      text->setLocalizedStringID(hint->getHintTitle());
  }

  // The inventory is looked up on the parent of the hint's object, not on the object itself.
  GameObject* parent = object != nullptr ? object->getParent() : nullptr;
  InventoryComponent* container = parent != nullptr ? parent->findComponent<InventoryComponent>() : nullptr;
  // The hint's own background takes precedence; only without one does the first item in the
  // container choose the picture.
  if (!hint->getHintBackgroundIcon().valid() && container != nullptr && !container->getItems().empty())
  {
    const Ptr<ItemInstance>& first = container->getItems().front();
    const ItemType* type = first != nullptr ? first->getItemType() : nullptr;
    const String chosen = type != nullptr ? backgroundOfItem(*type) : String();
    // An empty name means the item gives no background, and the shape stays hidden.
    if (!chosen.empty() && backgroundImage != nullptr)
    {
      backgroundImage->setImageName(Name32(chosen));
      background->setVisible(true);
    }
  }

  Shape* description = shape(hintPanelShapes[2]);
  const Name32 descriptionId = hint->getHintDescription();
  if (description != nullptr)
  {
    description->setVisible(descriptionId.valid());
    TextComponent* text = description->getComponentByName<TextComponent>();
    if (descriptionId.valid() && text != nullptr)
    {
      // The list needs a raised object and more than one item. Otherwise this id is shown as an
      // ordinary description by the last branch. Building the list also removes level 0 plans from
      // the container, so the inventory may be smaller afterwards.
      if (container != nullptr && descriptionId == kContainerList && raised && container->getItems().size() > 1u)
      {
        text->setText(containerItemList(*container), true);
      }
      else if (descriptionId == kOnlineEntryName)
      {
        text->setText(escapeMarkup(PlayerMessages::getFocusedAuthorName()), true);
      }
      else if (descriptionId == kLocalPlayerText || descriptionId == kLookupPlayerText)
      {
        // Both ids share one template and differ only in whose name fills it.
        String filled = TextComponent::getLocalizedStringFromName(kPlayerNameText);
        const String name =
            descriptionId == kLocalPlayerText ? PlayerBanners::getOwnPlayerName() : PlayerBanners::getRemotePlayerName();
        // The name is escaped before it is inserted, so brackets or dollar signs in it are not
        // taken for part of the template.
        StringUtil::replace(filled, "$playername$", escapeMarkup(name));
        text->setText(filled, true);
      }
      else if (descriptionId == kOwnPlayerNameText)
      {
        // Here the description id is itself the template, unlike in the branch above.
        String filled = TextComponent::getLocalizedStringFromName(descriptionId);
        // The online player named here is the owner of the corpse in the level.
        StringUtil::replace(filled, "$playerName$", escapeMarkup(PlayerCorpses::getPlayerName()));
        text->setText(filled, true);
      }
      else
      {
        setHintPanelDescription(description, descriptionId, false);
      }
    }
  }

  if (Shape* marker = shape(hintPanelShapes[3]))
  {
    // The marker is enabled only together with a visible description, so this has to follow the
    // description step.
    if (ImageComponent* image = marker->getComponentByName<ImageComponent>())
      image->setImageEnabled(description != nullptr && description->isVisible());
  }

  if (Shape* panel = shape(hintPanelShape))
  {
    if (Interpolator* animation = panel->animate(kAlphaValue, 1.0f, 0.15f, 5u))
      animation->setClock(nullptr);
  }
}

// Shows an item by name without a hint component, using the same icon, title and description
// shapes as showHintPanelContent. Title and description are hidden when their names are not valid.
void HUD3D::showHintPanelItem(Name32 p_Icon, Name32 p_Title, Name32 p_Description)
{
  if (Shape* icon = shape(hintPanelShapes[0]))
  {
    if (ImageComponent* image = icon->getComponentByName<ImageComponent>())
    {
      image->setImageName(p_Icon);
      // An icon name that yields no image is replaced by the fallback before the icon is fitted,
      // since fitting takes the size from the image.
      if (!image->getImage())
        image->setImageName(kFallbackIcon);
    }
    fitHintPanelIcon(icon);
  }
  if (Shape* title = shape(hintPanelShapes[4]))
  {
    title->setVisible(p_Title.valid());
    TextComponent* text = title->getComponentByName<TextComponent>();
    if (p_Title.valid() && text != nullptr)
      text->setLocalizedStringID(p_Title);
  }
  if (Shape* description = shape(hintPanelShapes[2]))
  {
    description->setVisible(p_Description.valid());
    // Passing true keeps a bare "$ItemLevel$" in the description, where the hint path would cut
    // it.
    if (p_Description.valid())
      setHintPanelDescription(description, p_Description, true);
  }
  if (Shape* panel = shape(hintPanelShape))
  {
    if (Interpolator* animation = panel->animate(kAlphaValue, 1.0f, 0.15f, 5u))
      animation->setClock(nullptr);
  }
}
} // namespace Vantrel

namespace Vantrel
{
// Makes a player name fit for insertion into panel texts by replacing the characters that have a
// meaning there: "[x]" becomes "(x)". Working byte by byte leaves other UTF-8 characters whole,
// because their bytes never equal these ASCII ones.
Tessel::Foundation::String escapeMarkup(const Tessel::Foundation::String& p_Name)
{
  Tessel::Foundation::String escaped;
  for (const char c : p_Name)
  {
    if (c == '[')
      escaped += '(';
    else if (c == ']')
      escaped += ')';
    else if (c == '$')
      escaped += "\xEF\xBC\x84";
    else
      escaped += c;
  }
  return escaped;
}
} // namespace Vantrel
