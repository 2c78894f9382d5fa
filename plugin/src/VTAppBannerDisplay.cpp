/*
 * Fills the item banner and its copy panel for one entry, adds hints and gear comparisons for
 * loot, and starts the timed sequence that shows and hides it. showBanner resets the shared
 * shapes, lets setupKind fill them by kind, has finish copy the result, and then either builds the
 * comparison or clears its boxes. The shapes outlive a banner, so what one kind changes must be
 * set again for the next. declareSequences registers the sequences by name and has to run before
 * showBanner can play them. Missing shapes are mostly skipped, so an incomplete layout shows less
 * instead of failing.
 */
#include "VTAppBannerDisplay.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreItem.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreStringTable.h"
#include "TesselCoreTimer.h"
#include "TesselFoundationStringUtil.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTDroneModuleItemData.h"
#include "VTImplantItemData.h"
#include "VTMenuItemHelpers.h"
#include "VTNextMainGameState.h"
#include "VTTutorialBoards.h"

#include <cmath>
#include <string>

namespace Vantrel::ItemBanner
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;
using Tessel::Foundation::StringUtil;
using Tessel::Math2::UVector2;
using Tessel::UI3D::ImageComponent;
using Tessel::UI3D::PanelComponent;
using Tessel::UI3D::Shape;
using Tessel::UI3D::TextComponent;

namespace
{
const Name32 kItemsSet("vt_ui_items");
const Name32 kHudSet("vt_ui_hud");
const Name32 kNextSet("vt_ui_next");
const Name32 kValueBoxSet(0x2326da33u);
const Name32 kFrameA(0x73b49a0eu);
// In setupKind this frame also serves as a sign: for kind 13 it tells that an equipped item was
// found.
const Name32 kFrameB(0x73b49a0fu);
const Name32 kPlateBackground(0x534101bbu);
const UVector2 kIconSize{0.0f, 110.0f, 0.0f, 100.0f};
// Used for the weapon kind icons of kind 4 only; showItem and showIcon put kIconSize back for
// later banners.
const UVector2 kCategoryIconSize{0.0f, 48.0f, 0.0f, 48.0f};
const UVector2 kExtraBoxBelow{0.0f, 0.0f, 0.0f, -34.0f};
const UVector2 kExtraBoxImplant{0.0f, -112.0f, 0.0f, -34.0f};

// The hint and comparison shapes, by their names.
constexpr uint32_t kHintText = 0x001205fau;
constexpr uint32_t kDamageBox = 0xa201fd73u;
constexpr uint32_t kArmorBox = 0xa1f9fb7au;
constexpr uint32_t kExtraBox = 0xa7f4ba00u;
constexpr uint32_t kTierLabel = 0x588bd628u;
constexpr uint32_t kCompareHeader = 0x506b7e15u;
constexpr uint32_t kPairMarker = 0xe142db62u;
// Shape name hashes of one comparison column. Box 0 holds a weapon's damage, box 1 the main armor
// value, and box 2 the second armor value or a weapon's element value, so each use hides the boxes
// it does not need.
struct Column
{
  uint32_t background, icon, name, boxes[3], tier;
};
// A weapon comparison fills the first column only; a construction plan compares with up to two
// worn items and fills both.
constexpr Column kColumns[2] = {{0x870144aeu, 0xb1eedc2au, 0x596707b6u, {0xce6f0d6bu, 0xe851df24u, 0x0c6c4e1eu}, 0x22628bf6u},
                                {0xe8ace57bu, 0x054e7ef7u, 0xe251a483u, {0x22c81fb8u, 0xb16ba4f1u, 0x0e4a36ebu}, 0xfd4f08c3u}};

// The order must match the element index that getItemElementStatsAtLevel hands out. Readers mask
// that index with 3, so the table needs exactly four entries.
const char* const kElementIcons[4] = {"icon_element_damage_fire", "icon_element_damage_poison", "icon_element_damage_electro",
                                      "icon_element_damage_nano"};

Tessel::UI3D::ShapeManager* shapes() { return Tessel::UI3D::ShapeManager::getInstancePtr(); }
// Looks the shape up anew on each call and answers null without a shape manager; the helpers below
// accept that null, so callers can pass the result straight on.
Shape* named(uint32_t p_Name) { return shapes() != nullptr ? shapes()->getShapeByName(Name32(p_Name)) : nullptr; }
Shape* child(Shape* p_Parent, Name32 p_LogicalName)
{
  return p_Parent != nullptr ? p_Parent->getChildShapeByLogicalName(p_LogicalName) : nullptr;
}
ImageComponent* imageOf(Shape* p_Shape) { return p_Shape != nullptr ? p_Shape->getComponentByName<ImageComponent>() : nullptr; }
TextComponent* textOf(Shape* p_Shape) { return p_Shape != nullptr ? p_Shape->getComponentByName<TextComponent>() : nullptr; }

void show(Shape* p_Shape, bool p_Visible)
{
  if (p_Shape != nullptr)
    p_Shape->setVisible(p_Visible);
}
// A blank set leaves the shape's image set as it is.
void setImage(Shape* p_Shape, Name32 p_Set, Name32 p_Image)
{
  if (ImageComponent* image = imageOf(p_Shape))
  {
    if (p_Set.valid())
      image->setImageSetName(p_Set);
    image->setImageName(p_Image);
  }
}
// Changes the set alone, so that a later setImage with a blank set picks its image from this one.
void setImageSet(Shape* p_Shape, Name32 p_Set)
{
  if (ImageComponent* image = imageOf(p_Shape))
    image->setImageSetName(p_Set);
}
void setTextId(Shape* p_Shape, Name32 p_Id)
{
  if (TextComponent* text = textOf(p_Shape))
    text->setLocalizedStringID(p_Id);
}
void setText(Shape* p_Shape, const String& p_Text)
{
  if (TextComponent* text = textOf(p_Shape))
    text->setText(p_Text, true);
}
// A value box shows its number in its first child.
void setBoxText(Shape* p_Box, const String& p_Text)
{
  // The box is tested here because its child is fetched through it; a box without children is left
  // to setText's own null test.
  if (p_Box != nullptr)
    setText(p_Box->getChildShapeByIndex(0u), p_Text);
}
String number(int64_t p_Value) { return String(std::to_string(p_Value).c_str()); }
String tierText(int32_t p_Level) { return TextComponent::getLocalizedStringFromName(Name32("ID_GUI_TIER" + number(p_Level))); }
Name32 tierBackground(int32_t p_Level) { return Name32("tier" + number(p_Level) + "_background"); }
// Channels run from 0 to 255 and are scaled to 0 to 1, with full opacity: 144 becomes about 0.565.
glm::vec4 rgb(int p_Red, int p_Green, int p_Blue)
{
  return glm::vec4(static_cast<float>(p_Red) / 255.0f, static_cast<float>(p_Green) / 255.0f, static_cast<float>(p_Blue) / 255.0f,
                   1.0f);
}

struct Parts
{
  Shape* banner = nullptr;
  Shape* copy = nullptr;
  Shape* header = nullptr;
  Shape* colourPanel = nullptr;
  Shape* text = nullptr;
  Shape* title = nullptr;
  Shape* frame = nullptr;
  Shape* iconBackground = nullptr;
  Shape* icon = nullptr;
};

// Collects the shapes of the banner afresh for each call. Any member may be null, and a missing
// parent makes its children null as well. The frame has to be found before the icon and its
// background, which are its children and not the banner's.
Parts findParts(const World& p_World)
{
  Parts parts;
  Tessel::UI3D::ShapeManager* manager = shapes();
  if (manager == nullptr)
    return parts;
  parts.banner = manager->getObjectByID(p_World.bannerId);
  parts.copy = manager->getObjectByID(p_World.copyPanelId);
  parts.header = child(parts.banner, Name32("header"));
  parts.colourPanel = child(parts.banner, Name32(0xaf24931bu));
  parts.text = child(parts.banner, Name32("text"));
  parts.title = child(parts.banner, Name32("title"));
  parts.frame = child(parts.banner, Name32(0x17196610u));
  parts.iconBackground = child(parts.frame, Name32(0x0b5a2b2bu));
  parts.icon = child(parts.frame, Name32("icon"));
  return parts;
}

InventoryComponent* inventoryOf(const World& p_World)
{
  return p_World.hero != nullptr ? p_World.hero->findComponent<InventoryComponent>() : nullptr;
}
// The player's own instance of the type, found by the type's name. The pointer is empty without a
// hero, an inventory, a type or such an item, so callers test it before reading a level.
Ptr<ItemInstance> playerInstance(const World& p_World, const ItemType* p_Type)
{
  InventoryComponent* inventory = inventoryOf(p_World);
  return inventory != nullptr && p_Type != nullptr ? inventory->getItem(p_Type->getName()) : Ptr<ItemInstance>();
}
// Reads gear slot 0. A null answer covers a missing hero, missing gear and an empty slot alike.
ItemType* equippedWeapon(const World& p_World)
{
  CombatGearComponent* gear = p_World.hero != nullptr ? p_World.hero->findComponent<CombatGearComponent>() : nullptr;
  return gear != nullptr ? gear->getEquippedWeaponItemType(0u) : nullptr;
}

// The item's icon and name in the banner.
void showItem(const Parts& p_Parts, const ItemType* p_Type)
{
  // Without a type the icon and the text stay as they are.
  if (p_Type == nullptr)
    return;
  setImage(p_Parts.icon, kItemsSet, p_Type->getIconName());
  if (p_Parts.icon != nullptr)
  {
    // The size is set again because a kind 4 banner shrinks this same icon to 48 by 48.
    p_Parts.icon->setSize(kIconSize);
    p_Parts.icon->setVisible(true);
  }
  setTextId(p_Parts.text, p_Type->getDescriptiveName());
}
void showIcon(const Parts& p_Parts, Name32 p_Set, Name32 p_Image, bool p_Visible)
{
  setImage(p_Parts.icon, p_Set, p_Image);
  if (p_Parts.icon != nullptr)
  {
    p_Parts.icon->setSize(kIconSize);
    p_Parts.icon->setVisible(p_Visible);
  }
}
// Passing false for p_Shown does not hide the background; it leaves its visibility alone.
void setBackground(const Parts& p_Parts, Name32 p_Set, Name32 p_Image, bool p_Shown)
{
  setImage(p_Parts.iconBackground, p_Set, p_Image);
  if (p_Shown)
    show(p_Parts.iconBackground, true);
}

// For kind 4 the entry's count is a weapon kind and not an amount. It selects the name and icon
// and is the kind whose proficiency is read from the hero's stats. Without an equipped weapon only
// the background image is set.
void setupWeaponProficiency(const ItemBannerEntry& p_Entry, const World& p_World, const Parts& p_Parts)
{
  setImage(p_Parts.iconBackground, Name32::Blank, Name32(0xef1d0205u));
  // This also guarantees a hero for the stats lookup further down, since equippedWeapon answers
  // null without one.
  if (equippedWeapon(p_World) == nullptr)
    return;
  setTextId(p_Parts.title, Name32(0x874c02c3u));
  setImage(p_Parts.iconBackground, kHudSet, Name32(0xef1d0205u));
  show(p_Parts.iconBackground, true);
  Name32 nameId;
  Name32 icon(0x1faea4a0u);
  // Counts without a case of their own keep the first icon and an empty name, so the text then
  // starts with the colon.
  switch (p_Entry.count)
  {
  case 0:
    nameId = Name32(0x2906459bu);
    break;
  case 1:
    nameId = Name32(0x2906459cu);
    icon = Name32(0x7730f5a6u);
    break;
  case 2:
    nameId = Name32(0x2906459du);
    icon = Name32(0xc320095au);
    break;
  case 6:
    nameId = Name32(0xad6d698bu);
    icon = Name32(0x4ae2598au);
    break;
  case 7:
    nameId = Name32(0xad6d698cu);
    icon = Name32(0xd8813768u);
    break;
  default:
    break;
  }
  setImage(p_Parts.icon, kHudSet, icon);
  if (p_Parts.icon != nullptr)
    p_Parts.icon->setSize(kCategoryIconSize);
  CharacterStatsComponent* stats = p_World.hero->findComponent<CharacterStatsComponent>();
  // The range is tested before the cast to eight bits; a count of 256 would otherwise wrap to 0
  // and read the proficiency of another kind.
  const float proficiency =
    stats != nullptr && p_Entry.count >= 0 && p_Entry.count <= 255 ? stats->getWeaponProficiency(static_cast<uint8_t>(p_Entry.count)) : 0.0f;
  const String name = nameId.valid() ? TextComponent::getLocalizedStringFromName(nameId) : String();
  // The proficiency loses its fraction here: 12.9 is shown as 12.
  setText(p_Parts.text, name + ": " + TextComponent::getLocalizedStringFromName(Name32(0xfd3e3bedu)) + " " +
                          number(static_cast<int64_t>(proficiency)));
}

// Step by kind: colour, icon background, frame, title and body. Answers the banner colour.
glm::vec4 setupKind(const ItemBannerEntry& p_Entry, const World& p_World, const Parts& p_Parts)
{
  const ItemType* type = p_Entry.itemType;
  Name32 frame = kFrameA;
  glm::vec4 colour(1.0f);
  // Hands the entry's item to the main state as the one on offer. Only kinds 1, 2, 8, 11 and 23
  // call it, and kind 8 may pass a null type.
  const auto remember = [&] {
    if (p_World.nextMain != nullptr)
      p_World.nextMain->setOfferedItemType(p_Entry.itemType);
  };
  switch (p_Entry.kind)
  {
  case 1:
    colour = rgb(144, 144, 255);
    setImage(p_Parts.iconBackground, kHudSet, Name32(0x80f67b7au));
    setTextId(p_Parts.title, Name32(0xcfb5217du));
    showItem(p_Parts, type);
    remember();
    break;
  case 2:
  case 20:
  {
    colour = rgb(200, 80, 80);
    setImage(p_Parts.iconBackground, kHudSet, Name32(p_Entry.kind == 2 ? 0x17da9035u : 0xd2b21d1du));
    // An owned item replaces the image just set with a tier background. The level goes through
    // foldBannerTier for the background, while the label shows the level itself.
    const Ptr<ItemInstance> owned = playerInstance(p_World, type);
    if (owned)
      setImage(p_Parts.iconBackground, kItemsSet, tierBackground(foldBannerTier(owned->getItemLevel())));
    frame = kFrameB;
    setTextId(p_Parts.title, Name32(p_Entry.kind == 2 ? 0xce95c9a9u : 0x88d7c709u));
    showItem(p_Parts, type);
    // Kind 2 gets its tier label later from showWeaponComparison; kind 20 has no comparison and
    // fills it here, and showBanner then keeps the label visible.
    if (p_Entry.kind == 2)
      remember();
    else if (owned)
    {
      setText(named(kTierLabel), tierText(owned->getItemLevel()));
      show(named(kTierLabel), true);
    }
    break;
  }
  case 3:
    colour = rgb(200, 80, 80);
    setImage(p_Parts.iconBackground, kHudSet, Name32(0xd2b21d1du));
    frame = kFrameB;
    setTextId(p_Parts.title, Name32(0x8aa1a838u));
    showItem(p_Parts, type);
    break;
  case 4:
    colour = rgb(204, 164, 125);
    setupWeaponProficiency(p_Entry, p_World, p_Parts);
    break;
  case 5:
    colour = rgb(95, 168, 133);
    setImage(p_Parts.iconBackground, kHudSet, Name32(0x5fb13c94u));
    setTextId(p_Parts.title, Name32(0x74b85a8cu));
    // Here the count is an amount, written with dots between the thousands, and the icon behind it
    // comes from an image tag inside the text.
    setText(p_Parts.text, formatWithThousandsDots(p_Entry.count) + "  <img image=vt_ui_hud:techscrap_64 scale=0.75>");
    setImage(p_Parts.icon, kHudSet, Name32("item_banner_techscrap"));
    show(p_Parts.icon, true);
    break;
  case 6:
  case 7:
  case 10:
    colour = rgb(95, 168, 133);
    // These kinds have no icon background. showBanner shows it again at the start of the next
    // banner.
    show(p_Parts.iconBackground, false);
    setTextId(p_Parts.title, Name32(p_Entry.kind == 10 ? 0x1778a3bbu : 0x85f39c29u));
    showIcon(p_Parts, Name32::Blank, Name32(0x9090f3e6u), true);
    setTextId(p_Parts.text, Name32(p_Entry.kind == 6 ? 0xf75159fau : (p_Entry.kind == 7 ? 0x7016b529u : 0x5a7e8392u)));
    break;
  case 8:
    colour = rgb(139, 181, 220);
    setBackground(p_Parts, Name32::Blank, kPlateBackground, true);
    frame = kFrameB;
    // Item flag 0x800 chooses between the two titles; without a type the second title is used,
    // along with a fixed icon and text.
    setTextId(p_Parts.title, Name32(type != nullptr && (type->getItemFlags() & 0x800u) != 0u ? 0x48435774u : 0x1d87c22bu));
    if (type != nullptr)
      showItem(p_Parts, type);
    else
    {
      showIcon(p_Parts, Name32::Blank, Name32(0x649282aeu), true);
      setTextId(p_Parts.text, Name32(0xe7a2fab2u));
    }
    remember();
    break;
  case 9:
    colour = rgb(214, 233, 140);
    if (type != nullptr)
      setBackground(p_Parts, Name32::Blank, Name32(0x121b2d28u), true);
    setTextId(p_Parts.title, Name32(0x9e8fc583u));
    showItem(p_Parts, type);
    break;
  case 11:
    colour = rgb(214, 233, 140);
    if (type != nullptr)
    {
      // Items with flag 0x20000000 are shown as tier 1 whatever level their type has; both the
      // background and the label follow this value.
      const int32_t level = (type->getItemFlags() & 0x20000000u) != 0u ? 1 : type->getItemLevel();
      setBackground(p_Parts, Name32::Blank, tierBackground(level), true);
      setText(named(kTierLabel), tierText(level));
      show(named(kTierLabel), true);
    }
    setTextId(p_Parts.title, Name32(0x8f7f25aeu));
    showItem(p_Parts, type);
    remember();
    break;
  case 12:
  case 18:
    colour = rgb(156, 70, 76);
    setBackground(p_Parts, Name32::Blank, kPlateBackground, true);
    frame = kFrameB;
    setTextId(p_Parts.title, Name32(p_Entry.kind == 12 ? 0x75657eb2u : 0xaf3b4a85u));
    showIcon(p_Parts, kNextSet, p_Entry.kind == 12 ? Name32(0x976c1390u) : Name32("icon_char_health_80"), true);
    setTextId(p_Parts.text, Name32(p_Entry.kind == 12 ? 0xf056b1b9u : 0x27752a0cu));
    break;
  case 13:
  {
    colour = rgb(156, 70, 76);
    setTextId(p_Parts.title, Name32(0x75657eb2u));
    // The entry's own item is not used here. The banner shows the first equipped item whose type
    // has flag 0x40000000, and with several such items the order of the equipped list decides.
    InventoryComponent* inventory = inventoryOf(p_World);
    const ItemType* found = nullptr;
    if (inventory != nullptr)
    {
      for (const Ptr<ItemInstance>& item : inventory->getItemListEquipped())
      {
        if (item && item->getItemType() != nullptr && (item->getItemType()->getItemFlags() & 0x40000000u) != 0u)
        {
          found = item->getItemType();
          break;
        }
      }
    }
    // Without a match only the title and the colour are set for this kind, and the frame is left
    // alone.
    if (found != nullptr)
    {
      setBackground(p_Parts, Name32::Blank, kPlateBackground, true);
      frame = kFrameB;
      showItem(p_Parts, found);
    }
    break;
  }
  case 14:
  case 17:
    colour = p_Entry.kind == 14 ? rgb(139, 181, 220) : rgb(156, 70, 76);
    setBackground(p_Parts, Name32::Blank, kPlateBackground, true);
    frame = kFrameB;
    setTextId(p_Parts.title, Name32(p_Entry.kind == 14 ? 0x4747705bu : 0x34a3ad59u));
    showItem(p_Parts, type);
    break;
  case 15:
  {
    colour = rgb(95, 168, 133);
    setImage(p_Parts.iconBackground, Name32::Blank, kPlateBackground);
    frame = kFrameB;
    setTextId(p_Parts.title, Name32(0x4766844du));
    const float reward = p_World.onlineRewardTechScrap;
    // Converting a float outside the integer range is undefined, so infinite, NaN or huge rewards
    // become 0. Others lose their fraction: 1234.9 gives 1234.
    const int32_t whole = std::isfinite(reward) && std::fabs(reward) < 2.0e9f ? static_cast<int32_t>(reward) : 0;
    const float percent = p_World.onlineFoundFraction * 100.0f;
    // Rounds halves up after the same kind of guard: a fraction of 0.125 is 12.5 percent, becomes
    // 13.0 after adding a half, and shows as 13.
    const int64_t rounded = std::isfinite(percent) && std::fabs(percent) < 1.0e15f ? static_cast<int64_t>(std::floor(percent + 0.5f)) : 0;
    // The placeholders are part of the localized text, so every translation has to keep them
    // spelled exactly as they are here.
    String body = TextComponent::getLocalizedStringFromName(Name32(0x549bbcf8u));
    StringUtil::replace(body, "$techScrapReward$", formatWithThousandsDots(whole));
    StringUtil::replace(body, "$foundPercentage$", number(rounded));
    setText(p_Parts.text, body);
    setImage(p_Parts.icon, Name32::Blank, Name32(0x91fa6ce5u));
    // The icon is hidden in the banner, yet its image is set first because finish copies set and
    // image to the copy panel without looking at visibility.
    show(p_Parts.icon, false);
    break;
  }
  case 16:
    colour = rgb(214, 233, 140);
    if (type != nullptr)
      setBackground(p_Parts, Name32::Blank, tierBackground(type->getItemLevel()), true);
    setTextId(p_Parts.title, Name32(0xf5dad8a9u));
    showItem(p_Parts, type);
    break;
  case 23:
    colour = rgb(224, 224, 224);
    setImage(p_Parts.iconBackground, kHudSet, Name32(0x17da9035u));
    frame = kFrameB;
    setTextId(p_Parts.title, Name32(0xe98c1515u));
    showItem(p_Parts, type);
    remember();
    break;
  case 27:
  {
    colour = rgb(95, 168, 133);
    setImage(p_Parts.iconBackground, Name32::Blank, kPlateBackground);
    frame = kFrameB;
    setTextId(p_Parts.title, Name32(0xb5949bbcu));
    // The greeting is filled in by replacement and set as plain text, since a string id alone
    // could not carry the player's name.
    String greeting = TextComponent::getLocalizedStringFromName(Name32(0xfd3291aau));
    StringUtil::replace(greeting, "$playerName$", p_World.onlinePlayerName);
    setText(p_Parts.text, greeting);
    setImage(p_Parts.icon, Name32(0x77fcf4c4u), Name32(0xb3afedc2u));
    show(p_Parts.icon, false);
    break;
  }
  // An unlisted kind gets a white banner with the first frame, while title, text and icon keep
  // their earlier content.
  default:
    break;
  }
  // Kind 13 without an equipped item keeps the frame it had; every other kind sets its own.
  if (p_Entry.kind != 13 || frame == kFrameB)
    setImage(p_Parts.frame, Name32::Blank, frame);
  return colour;
}

// Tints header, panel and title in the banner colour and mirrors text, title and icon into the
// copy panel, which the short sequence shows. It has to run after setupKind, because it copies
// what the banner displays at that moment.
void finish(const ItemBannerEntry& p_Entry, const Parts& p_Parts, const glm::vec4& p_Colour)
{
  if (ImageComponent* header = imageOf(p_Parts.header))
    header->setImageColor(p_Colour);
  if (PanelComponent* panel = p_Parts.colourPanel != nullptr ? p_Parts.colourPanel->getComponentByName<PanelComponent>() : nullptr)
    panel->setPanelColor(p_Colour);
  if (TextComponent* title = textOf(p_Parts.title))
    title->setColorTextPass0(p_Colour);
  if (p_Parts.copy == nullptr)
    return;
  const struct
  {
    const char* name;
    Shape* source;
  } copies[] = {{"text", p_Parts.text}, {"title", p_Parts.title}};
  for (const auto& copy : copies)
  {
    TextComponent* target = textOf(child(p_Parts.copy, Name32(copy.name)));
    if (target == nullptr)
      continue;
    // The copy drops its string id and takes the displayed text, so values already filled into the
    // banner's text come along. A missing source shape gives an empty text.
    target->setLocalizedStringID(Name32::Blank);
    const TextComponent* source = textOf(copy.source);
    target->setText(source != nullptr ? source->getDisplayedText() : String(), true);
  }
  Shape* copyIcon = child(p_Parts.copy, Name32("icon"));
  ImageComponent* target = imageOf(copyIcon);
  if (target == nullptr)
    return;
  if (const ImageComponent* source = imageOf(p_Parts.icon))
  {
    target->setImageSetName(source->getImageSetName());
    target->setImageName(source->getImageName());
  }
  target->getImage();
  // The native size belongs to the image, so this has to follow the copying of set and name above.
  // The scale then shows it at half size, except for kind 27, which keeps the full size.
  target->resizeToNativeImageSize();
  copyIcon->setScale(p_Entry.kind == 27 ? glm::vec3(1.0f) : glm::vec3(0.5f, 0.5f, 1.0f));
}

// Chooses the hint by kind. For kind 11 it depends on whether the main state can install the
// implant now; without a main state the hint is the one for an implant that cannot be installed.
Name32 hintTextId(const ItemBannerEntry& p_Entry, const World& p_World)
{
  switch (p_Entry.kind)
  {
  case 1:
    return Name32(0xcf9c0772u);
  case 2:
    return Name32(0x8ae2c223u);
  case 11:
    return p_World.nextMain != nullptr && p_World.nextMain->canInstallImplantType(p_Entry.itemType) ? Name32(0x1f8d36ddu)
                                                                                                      : Name32(0x2945b32cu);
  case 23:
  {
    const Name32 detention(0x605c93dau);
    bool found = false;
    // The hint for this level is used only if the interface table really has the string. On other
    // levels, or without a string table, found stays false and the general hint is taken.
    if (p_World.mainLevelName == Name32("detention_center") && StringMultiTable::hasInstance())
      StringMultiTable::getInstance()->getString(StringMultiTable::kInterfaceTable, detention, found);
    return found ? detention : Name32(0x8a5103d7u);
  }
  default:
    return Name32(0x1f8d36ddu);
  }
}

// One column of the comparison with what the hero wears or wields.
void showArmorColumn(const Column& p_Column, ItemInstance* p_Item)
{
  Shape* background = named(p_Column.background);
  Shape* boxes[3] = {named(p_Column.boxes[0]), named(p_Column.boxes[1]), named(p_Column.boxes[2])};
  show(boxes[0], false);
  show(boxes[1], true);
  show(boxes[2], true);
  if (p_Item != nullptr && p_Item->getItemType() != nullptr)
  {
    setTextId(named(p_Column.name), p_Item->getItemType()->getDescriptiveName());
    setImage(named(p_Column.icon), Name32::Blank, p_Item->getItemType()->getIconName());
    show(named(p_Column.icon), true);
    // The blank set relies on showConstructionPlan having put the item set on this background
    // before the call.
    setImage(background, Name32::Blank, tierBackground(foldBannerTier(p_Item->getItemLevel())));
    int32_t main = 0;
    int32_t second = 0;
    Helper::Stats::getItemStatsAtLevel(p_Item, p_Item->getItemLevel(), main, second);
    setBoxText(boxes[1], number(main));
    setBoxText(boxes[2], number(second));
    setText(named(p_Column.tier), tierText(p_Item->getItemLevel()));
    show(named(p_Column.tier), true);
    return;
  }
  setTextId(named(p_Column.name), Name32(0xe4fca480u));
  show(named(p_Column.icon), false);
  setImage(background, Name32::Blank, tierBackground(0));
  // The half opacity stays on the shape, which is why both comparisons set it back to 1 before
  // they fill a column.
  if (background != nullptr)
    background->setAlphaValue(0.5f);
  setBoxText(boxes[1], "0");
  setBoxText(boxes[2], "0");
  show(named(p_Column.tier), false);
}

// Shows the values of the item that a plan builds and compares it with the worn gear. The plan's
// additional data names the product; if the data is of another type or the product is unknown,
// nothing more is filled in. The caller has already tested both boxes for null.
void showConstructionPlan(const ItemBannerEntry& p_Entry, Shape* p_Armor, Shape* p_Extra)
{
  const ItemType* plan = p_Entry.itemType;
  const WeakPtr<ItemTypeAdditionalData> data = plan != nullptr ? plan->getAdditionalData() : WeakPtr<ItemTypeAdditionalData>();
  const auto* construction = dynamic_cast<const ItemDataConstructionPlan*>(data.getLive());
  ItemType* product = construction != nullptr ? ItemTypeManager::getInstance()->getByName(construction->getDesc().ItemTypeName) : nullptr;
  if (product == nullptr)
    return;
  // A temporary instance at level 1 stands for the item to be built, because the stats helper and
  // the gear lookup both take an instance. It lives only as long as this call and never enters the
  // inventory.
  Ptr<ItemInstance> built(new ItemInstance(product));
  built->setItemLevel(1);
  int32_t main = 0;
  int32_t second = 0;
  Helper::Stats::getItemStatsAtLevel(built.get(), 1, main, second);
  setBoxText(p_Armor, number(main));
  setBoxText(p_Extra, number(second));
  p_Extra->setPosition(kExtraBoxBelow);
  show(named(kCompareHeader), true);
  // The marker appears when the product has flag 0x8, flag 0x40 or both.
  show(named(kPairMarker), (product->getItemFlags() & (0x8u | 0x40u)) != 0u);
  setText(named(kTierLabel), tierText(1));
  show(named(kTierLabel), true);
  ItemInstance* first = nullptr;
  ItemInstance* secondItem = nullptr;
  // Both pointers start as null and may stay so; showArmorColumn then draws the column as empty.
  NextMainGameState::getComparisonGear(built.get(), &first, &secondItem);
  Shape* firstExtra = named(kColumns[0].boxes[2]);
  // A weapon comparison may have turned this box into an element icon, so the value box image has
  // to come back before armor values are shown in it.
  setImage(firstExtra, kValueBoxSet, Name32(0x967360a9u));
  for (const Column& column : kColumns)
  {
    if (Shape* background = named(column.background))
    {
      background->setAlphaValue(1.0f);
      setImageSet(background, kItemsSet);
    }
  }
  showArmorColumn(kColumns[0], first);
  showArmorColumn(kColumns[1], secondItem);
}

// Fills the damage and element of the found weapon and, in the first column, those of the equipped
// one. The extra box arrives hidden for this kind and is shown only for an element value above 0.
// Both box pointers must not be null.
void showWeaponComparison(const ItemBannerEntry& p_Entry, const World& p_World, Shape* p_Damage, Shape* p_Extra)
{
  const Ptr<ItemInstance> found = playerInstance(p_World, p_Entry.itemType);
  if (found)
  {
    int32_t damage = 0;
    int32_t element = 0;
    int32_t index = 0;
    Helper::Stats::getItemElementStatsAtLevel(found.get(), found->getItemLevel(), damage, element, index);
    setBoxText(p_Damage, number(damage));
    setText(named(kTierLabel), tierText(found->getItemLevel()));
    show(named(kTierLabel), true);
    if (element > 0)
    {
      // The mask keeps the index between 0 and 3, inside the icon table.
      setImage(p_Extra, kNextSet, Name32(kElementIcons[index & 3]));
      setBoxText(p_Extra, number(element));
      p_Extra->setVisible(true);
      p_Extra->setPosition(kExtraBoxBelow);
    }
  }
  show(named(kCompareHeader), true);
  show(named(kPairMarker), false);
  const Column& column = kColumns[0];
  Shape* extra = named(column.boxes[2]);
  setImage(extra, kValueBoxSet, Name32(0x967360a9u));
  Shape* background = named(column.background);
  if (background != nullptr)
  {
    // An empty armor column may have left this background at half opacity.
    background->setAlphaValue(1.0f);
    setImageSet(background, kItemsSet);
  }
  const ItemType* equipped = equippedWeapon(p_World);
  if (equipped == nullptr)
    return;
  setImage(named(column.icon), Name32::Blank, equipped->getIconName());
  show(named(column.icon), true);
  setTextId(named(column.name), equipped->getDescriptiveName());
  const Ptr<ItemInstance> owned = playerInstance(p_World, equipped);
  int32_t damage = 0;
  int32_t element = 0;
  int32_t index = 0;
  // If the inventory holds no instance of the equipped type, the numbers stay 0 and the level
  // below counts as 1.
  if (owned)
    Helper::Stats::getItemElementStatsAtLevel(owned.get(), owned->getItemLevel(), damage, element, index);
  Shape* first = named(column.boxes[0]);
  setBoxText(first, number(damage));
  show(first, true);
  show(named(column.boxes[1]), false);
  // The element box starts hidden and comes back only for a value above 0, so an element from an
  // earlier comparison cannot linger.
  show(extra, false);
  if (element > 0)
  {
    setImage(extra, kNextSet, Name32(kElementIcons[index & 3]));
    setBoxText(extra, number(element));
    show(extra, true);
  }
  const int32_t level = owned ? owned->getItemLevel() : 1;
  setImage(background, Name32::Blank, tierBackground(foldBannerTier(level)));
  setText(named(column.tier), tierText(level));
  show(named(column.tier), true);
}

// Sets the hint, then resets the three value boxes and the tier label before the part for the kind
// fills them. The hint is set even if a box is missing, but the rest needs all three, which is
// what allows the functions called below to use the boxes without testing them.
void showHintAndComparison(const ItemBannerEntry& p_Entry, const World& p_World)
{
  setTextId(named(kHintText), hintTextId(p_Entry, p_World));
  Shape* damage = named(kDamageBox);
  Shape* armor = named(kArmorBox);
  Shape* extra = named(kExtraBox);
  if (damage == nullptr || armor == nullptr || extra == nullptr)
    return;
  const int32_t kind = p_Entry.kind;
  damage->setVisible(kind == 2);
  armor->setVisible(kind == 1);
  extra->setVisible(kind == 1 || kind == 11);
  show(named(kTierLabel), kind != 23 && kind != 8);
  // The images are set again each time because the boxes are reused: a weapon puts an element icon
  // into the extra box, and kind 8 changes the image of the armor box.
  setImage(damage, kValueBoxSet, Name32(0x9febaf0fu));
  setImage(armor, kValueBoxSet, Name32(0x44e5b400u));
  setImage(extra, kValueBoxSet, Name32(0x967360a9u));
  switch (kind)
  {
  case 2:
    showWeaponComparison(p_Entry, p_World, damage, extra);
    break;
  case 1:
    showConstructionPlan(p_Entry, armor, extra);
    break;
  case 11:
  {
    // The implant layout moves the extra box sideways by 112; plans and weapons set their own
    // position, so each user of the box has to place it.
    extra->setPosition(kExtraBoxImplant);
    const WeakPtr<ItemTypeAdditionalData> data =
      p_Entry.itemType != nullptr ? p_Entry.itemType->getAdditionalData() : WeakPtr<ItemTypeAdditionalData>();
    if (const auto* implant = dynamic_cast<const ItemDataImplant*>(data.getLive()))
      setBoxText(extra, number(implant->getDesc().PowerConsumption));
    break;
  }
  case 8:
    setImage(armor, kNextSet, Name32("icon_char_ammo"));
    break;
  default:
    break;
  }
}

// Plays the loot plate when it is enabled or for kind 23, and the plain sequence otherwise. The
// answer is the name of the chosen sequence, even if the plate did not start.
Name32 playStandardOrEnhanced(const ItemBannerEntry& p_Entry, const World& p_World)
{
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  if (p_World.enhancedLootPlateEnabled || p_Entry.kind == 23)
  {
    if (TimedActionSequenceInstance* plate = sequences->playActionSequence(BannerSequences::kEnhancedLootPlate, nullptr, 0u))
    {
      const Name32 clockName(0x5f6546f1u);
      plate->setClockName(clockName);
      // The speed is set for each plate, so the faster pace of kind 23 does not carry over to the
      // next one. At 1.5 the plate's 5.5 seconds take about 3.7.
      if (Clock* clock = Application::getClockManager() != nullptr ? Application::getClockManager()->getClock(clockName) : nullptr)
        clock->setSpeedMultiplier(p_Entry.kind == 23 ? 1.5f : 1.0f);
    }
    return BannerSequences::kEnhancedLootPlate;
  }
  sequences->playActionSequence(BannerSequences::kStandard, nullptr, 0u);
  return BannerSequences::kStandard;
}
} // namespace

// Builds the two long sequences and the short one and registers them under the names that
// showBanner plays. Times are in seconds from the start of the sequence.
void declareSequences()
{
  using Sequences = TimedActionSequenceManager;
  const Name32 banner(0xb7e7ee49u);
  const Name32 copy(0x0e24b9f1u);
  const Name32 compare("hud_item_banner_compare");
  const Name32 visible("Visible");
  const Name32 alpha("AlphaValue");
  // One change of a shape's property to a value, starting at a time and spread over a duration; a
  // duration of 0 switches at once.
  const auto act = [](float p_Time, Name32 p_Shape, Name32 p_Property, float p_Value, float p_Duration) {
    Sequences::Action action;
    action.time = p_Time;
    action.shape = p_Shape;
    action.property = p_Property;
    action.value = p_Value;
    action.duration = p_Duration;
    return action;
  };
  // Up, held, faded out and taken away; the comparison belongs to the loot plate alone, so
  // the plain banner never shows one a plate left behind. As the banner goes, so does the item
  // it offered: the equip key and the inventory key act on the item on screen, never on one
  // whose banner is gone ("EventResetAcquiredItem", which the action-driven state listens for).
  const Name32 offerGone("EventResetAcquiredItem");
  const auto upAndAway = [&](Name32 p_Name, float p_Hold, bool p_Compare) {
    Sequences::Sequence sequence;
    sequence.name = p_Name;
    // The length leaves room for the last actions. With a hold of 3.5, the fade runs from 3.5 to
    // 3.9, hiding and the event come at 3.95, and the sequence ends at 4.0. Moving the end before
    // the hiding would cut those actions off.
    sequence.length = p_Hold + 0.5f;
    Sequences::Action gone;
    gone.time = p_Hold + 0.45f;
    gone.event = offerGone;
    sequence.actions = {act(0.0f, banner, visible, 1.0f, 0.0f),
                        act(0.0f, compare, visible, p_Compare ? 1.0f : 0.0f, 0.0f),
                        act(0.0f, banner, alpha, 1.0f, 0.25f),
                        act(p_Hold, banner, alpha, 0.0f, 0.4f),
                        act(p_Hold + 0.45f, banner, visible, 0.0f, 0.0f),
                        act(p_Hold + 0.45f, compare, visible, 0.0f, 0.0f),
                        gone};
    return sequence;
  };
  // The short banner is the copy panel's single line.
  Sequences::Sequence line;
  line.name = BannerSequences::kShort;
  line.length = 2.5f;
  // The same pattern on the copy panel: the fade ends at 2.4, the panel hides at 2.45 and the
  // sequence ends at 2.5. It sends no event and leaves the comparison alone.
  line.actions = {act(0.0f, copy, visible, 1.0f, 0.0f), act(0.0f, copy, alpha, 1.0f, 0.2f), act(2.0f, copy, alpha, 0.0f, 0.4f),
                  act(2.45f, copy, visible, 0.0f, 0.0f)};
  Sequences* sequences = Sequences::getInstance();
  sequences->addSequence(upAndAway(BannerSequences::kStandard, 3.5f, false));
  sequences->addSequence(upAndAway(BannerSequences::kEnhancedLootPlate, 5.0f, true));
  sequences->addSequence(line);
}

// Fades out the story panels that are still visible. Each of them also triggers the sound and
// brings the hint overlay back, so a call with no panel showing does nothing.
void pushStoryPanelsAside()
{
  static const ObjectID kStoryPanels[2] = {ObjectID("hud_panel_the_story_so_far"), ObjectID("hud_panel_preview_end_plate")};
  Tessel::UI3D::ShapeManager* manager = shapes();
  if (manager == nullptr)
    return;
  for (const ObjectID& id : kStoryPanels)
  {
    Shape* panel = manager->getObjectByID(id);
    if (panel == nullptr || panel->getAlphaValue() <= 0.0f)
      continue;
    if (Interpolator* fade = panel->animate(Name32("AlphaValue"), 0.0f, 0.2f, 0u))
      fade->setClock(nullptr);
    SoundSystem::playUISound(Name32(0x072e6d71u), false);
    TutorialHints::fadeInHintOverlay();
  }
}

// Builds and plays the banner for one entry and answers the name of the sequence chosen. The order
// matters: the reset comes first, then the content by kind, then the copy, and the sequence starts
// last, when the shapes are filled.
Name32 showBanner(const ItemBannerEntry& p_Entry, const World& p_World)
{
  const Parts parts = findParts(p_World);
  // Kind 13 without a matching item does not set a frame, so this is the one it ends up with.
  setImage(parts.frame, Name32::Blank, kFrameA);
  // Many kinds pass a blank set and count on this one. After a kind 5 banner the background would
  // still use the HUD set, and a kind 11 tier background would be looked up there.
  setImageSet(parts.iconBackground, kItemsSet);
  setImageSet(parts.icon, kItemsSet);
  show(parts.iconBackground, true);
  const glm::vec4 colour = setupKind(p_Entry, p_World, parts);
  finish(p_Entry, parts, colour);
  const int32_t kind = p_Entry.kind;
  // These kinds come with a hint and a comparison; kind 8 does so only if it has an item, and
  // otherwise takes the plain way below.
  if (kind == 1 || kind == 2 || kind == 11 || kind == 23 || (kind == 8 && p_Entry.itemType != nullptr))
  {
    showHintAndComparison(p_Entry, p_World);
    return playStandardOrEnhanced(p_Entry, p_World);
  }
  const Name32 sequence = getBannerSequence(kind, p_Entry.itemType != nullptr, p_World.enhancedLootPlateEnabled);
  if (sequence == BannerSequences::kStandard)
  {
    // The value boxes may still be visible from an earlier loot banner. Of these shapes a standard
    // banner keeps just the tier label, and only for kind 20.
    for (uint32_t box : {kDamageBox, kArmorBox, kExtraBox})
      show(named(box), false);
    show(named(kTierLabel), kind == 20);
  }
  TimedActionSequenceManager::getInstance()->playActionSequence(sequence, nullptr, 0u);
  return sequence;
}

// Chooses the prefix by level: 4 gives the first, every other level the second. The player's own
// instance overrides the type's level unless its level is 0, so a type of level 4 owned at level 2
// gets the second prefix.
Name32 getShortDescriptionPrefix(const ItemBannerEntry& p_Entry, const World& p_World)
{
  int32_t level = p_Entry.itemType != nullptr ? p_Entry.itemType->getItemLevel() : 0;
  const Ptr<ItemInstance> owned = playerInstance(p_World, p_Entry.itemType);
  if (owned && owned->getItemLevel() != 0)
    level = owned->getItemLevel();
  return Name32(level == 4 ? 0x8add7aa2u : 0x3c302e8cu);
}
} // namespace Vantrel::ItemBanner
