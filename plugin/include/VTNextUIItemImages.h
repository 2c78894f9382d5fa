#pragma once
// The background and material images of items in the menu: the item's kind and tier choose
// its background, a crafting material's gear category and grade choose its icon. Images of
// the item atlas "vt_ui_items"; the small forms serve 32-pixel cells and notifications.

#include "TesselCoreItem.h"
#include "TesselFoundationMemory.h"
#include "TesselFoundationRef.h"

namespace Vantrel::UINext
{
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;

// Backgrounds of item kinds that have no tier image.
inline constexpr Name32 kWhiteBackground{0xadcd6fe9u};
inline constexpr Name32 kDroneBackground{0x1926d955u};
inline constexpr Name32 kBlueprintBackground{0x1fc8b4bau};
inline constexpr Name32 kBlueprintOwnedBackground{0xbaa50f7du};
inline constexpr Name32 kSpecialLevel3Background{0x4c6c79b7u};
inline constexpr Name32 kSpecialLevel4Background{0x4f470eb2u};

// p_PlainImage (when given) is set when the chosen image is a plain one shown with the image
// flag 32; it is never cleared.
Name32 getItemBackgroundImage(const Tessel::Core::ItemType* p_Type, const Tessel::Core::ItemInstance* p_Item,
                              bool* p_PlainImage, bool p_Small);
Name32 getMaterialBackgroundImage(int32_t p_Level);
Name32 getConsumableBackgroundImage(int32_t p_Level);
Name32 getTieredMaterialBackgroundImage(int32_t p_Level);
// "component_" + category + grade + suffix; empty without a type, a category or for a level
// outside 1..20.
String getMaterialIconName(const Tessel::Core::ItemType* p_Type, int32_t p_Level, const String& p_Suffix);
Name32 getMaterialIconNameOfInstance(const Tessel::Core::ItemInstance* p_Item);
String getMaterialIconNameAt(const Tessel::Core::ItemType* p_Type, int32_t p_Level);
String getMaterialIconName32OfInstance(const Tessel::Core::ItemInstance* p_Item);
String getMaterialIconName32At(const Tessel::Core::ItemType* p_Type, int32_t p_Level);
// Sets the image's set to the atlas; when the atlas is loaded and holds the image, also the
// image, and true (the set stays changed otherwise).
bool setImageIfPresent(Tessel::Foundation::Ref p_Image, Name32 p_Atlas, Name32 p_ImageName);
} // namespace Vantrel::UINext
