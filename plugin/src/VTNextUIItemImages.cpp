#include "VTNextUIItemImages.h"

#include "TesselUIImageSetManager.h"
#include "TesselUISystem.h"
#include "VTNextUIMenuContext.h"
#include "VTNextUITextFormat.h"
#include "VTNextUITradeRules.h"

#include <cmath>

namespace Vantrel::UINext
{
using namespace Tessel::Core;

namespace
{
const Name32 kDroneBackground32(0x8c0a0409u);
const Name32 kBlueprintBackground32(0xfdecc464u);
const Name32 kBlueprintOwnedBackground32(0x1e24ebe1u);
const Name32 kPlanLockedBackground(0x5ca6561fu);
const Name32 kTier0Background("tier0_background");
constexpr uint32_t kQuestKindA = 0x400u;
constexpr uint32_t kQuestKindB = 0x4000u;

uint32_t tenStepIndex(int32_t p_Level) { return static_cast<uint32_t>(std::fmax(static_cast<float>(p_Level - 1), 0.0f)) % 10u; }

bool planProductOwned(const ItemType* p_Type)
{
  MenuContext* context = getMenuContext();
  if (context == nullptr)
    return false;
  Helper::ensureGameObjectCache(*context);
  return VTHelper::isBlueprintAlreadyConstructed(p_Type, context->playerInventory.getLive());
}

const char* categoryWord(uint32_t p_Flags)
{
  static constexpr std::pair<uint32_t, const char*> kWords[] = {{0x2u, "weapon_"}, {0x20u, "head_"}, {0x10u, "chest_"},
                                                                {0x40u, "arms_"},  {0x8u, "legs_"},  {0x200u, "implant_"}};
  for (const auto& [flag, word] : kWords)
  {
    if ((p_Flags & flag) != 0u)
      return word;
  }
  return nullptr;
}
} // namespace

Name32 getItemBackgroundImage(const ItemType* p_Type, const ItemInstance* p_Item, bool* p_PlainImage, bool p_Small)
{
  if (p_Type == nullptr)
    return kWhiteBackground;
  const int32_t level = p_Item != nullptr ? p_Item->getItemLevel() : p_Type->getItemLevel();
  const uint32_t flags = p_Type->getItemFlags();
  const auto plain = [p_PlainImage]() {
    if (p_PlainImage != nullptr)
      *p_PlainImage = true;
    return kWhiteBackground;
  };
  if ((flags & VTHelper::kItemFlagMaterial) != 0u)
    return getMaterialBackgroundImage(p_Type->getItemLevel());
  if ((flags & VTHelper::kItemFlagImplant) != 0u)
    return p_Small ? Helper::getTierBackgroundImage32(level) : Helper::getTierBackgroundImage(level);
  if ((flags & VTHelper::kItemFlagDroneModule) != 0u)
    return p_Small ? kDroneBackground32 : kDroneBackground;
  if ((flags & VTHelper::kItemFlagConsumable) != 0u)
    return p_Small ? Name32("consumables_background_32") : getConsumableBackgroundImage(p_Type->getItemLevel());
  if ((flags & VTHelper::kItemFlagTieredMaterial) != 0u)
    return getTieredMaterialBackgroundImage(p_Type->getItemLevel());
  if ((flags & VTHelper::kItemFlagConstructionPlan) != 0u)
  {
    if (p_Small)
    {
      if (level == 0)
        return kPlanLockedBackground;
      return planProductOwned(p_Type) ? kBlueprintOwnedBackground32 : kBlueprintBackground32;
    }
    if (level != 0)
      return planProductOwned(p_Type) ? kBlueprintOwnedBackground : kBlueprintBackground;
    return p_PlainImage != nullptr ? plain() : kTier0Background;
  }
  const bool kindA = (flags & kQuestKindA) != 0u;
  const bool kindB = (flags & kQuestKindB) != 0u;
  if (kindA && kindB)
  {
    const int32_t q = level != 0 ? level : p_Type->getItemLevel();
    if (q <= 0 || q > 4)
      return kWhiteBackground;
    if (q == 3)
      return kSpecialLevel3Background;
    if (q == 4)
      return kSpecialLevel4Background;
    return plain();
  }
  if (!kindA && !kindB)
    return p_Small ? Helper::getTierBackgroundImage32(level) : Helper::getTierBackgroundImage(level);
  return plain();
}

Name32 getMaterialBackgroundImage(int32_t p_Level)
{
  // MaterialBackground1 .. 5 by grade, twice over ten levels.
  return Name32(0x1af3e9d8u + tenStepIndex(p_Level) % 5u);
}

Name32 getConsumableBackgroundImage(int32_t p_Level)
{
  // consumable_tier1 .. 5 by grade, twice over ten levels.
  return Name32(0x2338b393u + tenStepIndex(p_Level) % 5u);
}

Name32 getTieredMaterialBackgroundImage(int32_t p_Level)
{
  if (p_Level == 0)
    return kTier0Background;
  return Helper::getTierBackgroundImage(static_cast<int32_t>(tenStepIndex(p_Level)) + 1);
}

String getMaterialIconName(const ItemType* p_Type, int32_t p_Level, const String& p_Suffix)
{
  static constexpr const char* kGrades[10] = {"01", "01", "02", "02", "03", "03", "04", "04", "05", "05"};
  const char* category = p_Type != nullptr ? categoryWord(p_Type->getItemFlags()) : nullptr;
  if (category == nullptr || p_Level < 1 || p_Level > 20)
    return String();
  return String("component_") + category + kGrades[(p_Level - 1) % 10] + p_Suffix;
}

Name32 getMaterialIconNameOfInstance(const ItemInstance* p_Item)
{
  if (p_Item == nullptr)
    return Name32::Blank;
  const String name = getMaterialIconName(p_Item->getItemType(), p_Item->getItemLevel(), String());
  return name.empty() ? Name32::Blank : Name32(name.c_str());
}

String getMaterialIconNameAt(const ItemType* p_Type, int32_t p_Level) { return getMaterialIconName(p_Type, p_Level, String()); }

String getMaterialIconName32OfInstance(const ItemInstance* p_Item)
{
  return p_Item != nullptr ? getMaterialIconName(p_Item->getItemType(), p_Item->getItemLevel(), "_32") : String();
}

String getMaterialIconName32At(const ItemType* p_Type, int32_t p_Level) { return getMaterialIconName(p_Type, p_Level, "_32"); }

bool setImageIfPresent(Tessel::Foundation::Ref p_Image, Name32 p_Atlas, Name32 p_ImageName)
{
  Tessel::UI::Component::Image::setImageSetName(p_Image, p_Atlas);
  const Tessel::UI::ImageSet* set = Tessel::UI::ImageSetManager::findObjectByName(p_Atlas, false);
  if (set == nullptr || set->getImageByName(p_ImageName) == nullptr)
    return false;
  Tessel::UI::Component::Image::setImageName(p_Image, p_ImageName);
  return true;
}
} // namespace Vantrel::UINext
