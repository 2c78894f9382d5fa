#pragma once
// The menu's text building: inline image tags, colour and thickness spans, localized texts
// with their placeholders, number formats, roman numerals, tier backgrounds and rating ids.
// Every menu text that mixes icons, colours or formatted numbers into words is one markup
// string built here and handed to the UI's text component, which draws the tags inline.

#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"

#include <cstdint>

namespace Vantrel::Helper
{
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;

// Colour texts (alpha first, then red, green, blue) of the menu's spans.
inline constexpr const char* kColorPositive = "FF53B16D";
inline constexpr const char* kColorNegative = "FFC83939";
inline constexpr const char* kColorPreview = kColorPositive;
inline constexpr const char* kColorSetBonusActive = "FF53b16d";
inline constexpr const char* kColorSetBonusInactive = "FF888888";
inline constexpr const char* kColorTierLabel = "FF646464";
inline constexpr const char* kColorNotificationAmount = "FFF8F8F8";

// The table of the screens' texts.
inline constexpr Name32 kInterfaceTable{0x080871d9u};

// "<img image=vt_ui_next:<name> scale=<scale>> " and the same from "vt_ui_items".
String makeImageTag(const String& p_Image, float p_Scale);
String makeImageTagItems(const String& p_Image, float p_Scale);
// From "vt_ui_next" when that image set holds the image, else from "vt_ui_items".
String makeImageTagAnyAtlas(const String& p_Image, float p_Scale);
// The "vt_ui_next" tag followed by the localized text of the id.
String makeImageTagWithText(const String& p_Image, float p_Scale, Name32 p_StringId);
String colorText(const String& p_Text, const char* p_Color);
String thickText(const String& p_Text, float p_Thickness);

// The text of the id in the named table: the id's own text without a string multi-table,
// empty when the table or the id is missing. p_Found receives the table's answer.
String getLocalizedString(Name32 p_StringId, Name32 p_Table, bool* p_Found = nullptr);
// The "Interface" text with "$ItemLevel$" replaced by the level's roman numeral; a level
// above 20 is a programming error (reported before the replacement).
String getLocalizedStringWithItemLevel(Name32 p_StringId, int32_t p_Level);
void replaceItemLevel(String& p_Text, int32_t p_Level);
// The same without the level check.
void replaceItemLevelUnchecked(String& p_Text, int32_t p_Level);
String getLocalizedStringWithTechScrapAmount(Name32 p_StringId, int32_t p_Amount);
void replaceTechScrapAmount(String& p_Text, int32_t p_Amount);

// "I" .. "XX" for 1 to 20, the decimal digits of any other value.
String toRomanNumeral(int32_t p_Value);
// Digits grouped by "." in threes: 1234567 reads 1.234.567, -123456 reads -123.456.
String formatThousands(int32_t p_Value);
// The float's text, "+" in front when it is above -0.000001.
String formatSigned(float p_Value);
// floor(value x 100 + 0.5) and "%" (1.0 reads 100%).
String formatPercentage(float p_Value);
String formatSignedPercentage(float p_Value);

// "tier<N>_background" for tiers 1..10 (above 10 repeating, below 1 as tier 1), and
// "tier0_background" for tier 0; the 32-pixel forms add "_32" (not for tier 0).
Name32 getTierBackgroundImage(int32_t p_Tier);
Name32 getTierBackgroundImage32(int32_t p_Tier);
// ID_GUI_VERY_LOW .. ID_GUI_VERY_HIGH for the codes 1..5 (sign ignored), ID_GUI_NONE else.
Name32 getRatingStringId(int32_t p_Rating);
} // namespace Vantrel::Helper
