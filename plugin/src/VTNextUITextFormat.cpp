/*
 * Turns values, ids and image names into the text the menus display: markup for images, colour and
 * thickness, localized strings, grouped numbers, percentages, and names for tiers and ratings. The
 * functions build on each other: a localized string is looked up first, then its placeholder is
 * replaced with a number formatted here. They keep no state between calls apart from constant
 * tables and names.
 */
#include "VTNextUITextFormat.h"
#include "VTMenuTables.h"

#include "TesselCoreStringTable.h"
#include "TesselFoundationAssert.h"
#include "TesselFoundationStringUtil.h"
#include "TesselUIImageSetManager.h"

#include <array>
#include <climits>
#include <cmath>

namespace Vantrel::Helper
{
using Tessel::Foundation::StringUtil;

namespace
{
const String kItemLevelPlaceholder = "$ItemLevel$";
const String kTechScrapPlaceholder = "$techScrapAmount$";
const Name32 kMenuImageSet("vt_ui_next");

String imageTag(const char* p_Set, const String& p_Image, float p_Scale)
{
  return String("<img image=") + p_Set + ":" + p_Image + " scale=" + StringUtil::toString(p_Scale) + "> ";
}

const std::array<String, 20>& romanNumerals()
{
  static const std::array<String, 20> s_Numerals = {"I",   "II",   "III",   "IV", "V",   "VI",   "VII",
                                                    "VIII", "IX",  "X",     "XI", "XII", "XIII", "XIV",
                                                    "XV",  "XVI",  "XVII",  "XVIII", "XIX", "XX"};
  return s_Numerals;
}

// Tier names 1..10 by index 0..9; tier 0 has its own.
uint32_t tierIndex(int32_t p_Tier)
{
  return static_cast<uint32_t>(std::fmax(static_cast<float>(p_Tier - 1), 0.0f)) % 10u;
}
} // namespace

String makeImageTag(const String& p_Image, float p_Scale) { return imageTag("vt_ui_next", p_Image, p_Scale); }

String makeImageTagItems(const String& p_Image, float p_Scale) { return imageTag("vt_ui_items", p_Image, p_Scale); }

// Looks in the menu image set first. If the set or the image is not found there, the tag names the
// item set, without checking that the image exists in it.
String makeImageTagAnyAtlas(const String& p_Image, float p_Scale)
{
  Tessel::UI::ImageSet* set = Tessel::UI::ImageSetManager::findObjectByName(kMenuImageSet, true);
  if (set != nullptr && set->getImageByName(Name32(p_Image.c_str())) != nullptr)
    return makeImageTag(p_Image, p_Scale);
  return makeImageTagItems(p_Image, p_Scale);
}

String makeImageTagWithText(const String& p_Image, float p_Scale, Name32 p_StringId)
{
  return makeImageTag(p_Image, p_Scale) + getLocalizedString(p_StringId, kInterfaceTable);
}

String colorText(const String& p_Text, const char* p_Color) { return String("<fx color=0x") + p_Color + ">" + p_Text + "</fx>"; }

String thickText(const String& p_Text, float p_Thickness)
{
  return "<fx thick=" + StringUtil::toString(p_Thickness) + ">" + p_Text + "</fx>";
}

// The result depends on what is missing. Without string tables it is the id's own text, while an
// unknown table or id gives an empty string. p_Found is written only once a table has been found,
// so the caller should set it beforehand.
String getLocalizedString(Name32 p_StringId, Name32 p_Table, bool* p_Found)
{
  Tessel::Core::StringMultiTable* tables = Tessel::Core::StringMultiTable::getInstancePtr();
  if (tables == nullptr)
    return p_StringId.toString();
  const Tessel::Core::StringTable* table = tables->getStringTable(p_Table);
  if (table == nullptr)
    return String();
  bool found = false;
  String text = table->getString(p_StringId, found);
  if (p_Found != nullptr)
    *p_Found = found;
  return found ? text : String();
}

String getLocalizedStringWithItemLevel(Name32 p_StringId, int32_t p_Level)
{
  String text = getLocalizedString(p_StringId, kInterfaceTable);
  replaceItemLevel(text, p_Level);
  return text;
}

void replaceItemLevel(String& p_Text, int32_t p_Level)
{
  // The limit matches the numerals available. The unchecked variant accepts higher levels, which
  // then appear in ordinary digits.
  TESSEL_FATAL_ASSERT(p_Level <= 20, "Item level above 20");
  replaceItemLevelUnchecked(p_Text, p_Level);
}

void replaceItemLevelUnchecked(String& p_Text, int32_t p_Level)
{
  StringUtil::replace(p_Text, kItemLevelPlaceholder, toRomanNumeral(p_Level));
}

String getLocalizedStringWithTechScrapAmount(Name32 p_StringId, int32_t p_Amount)
{
  String text = getLocalizedString(p_StringId, kInterfaceTable);
  replaceTechScrapAmount(text, p_Amount);
  return text;
}

void replaceTechScrapAmount(String& p_Text, int32_t p_Amount)
{
  StringUtil::replace(p_Text, kTechScrapPlaceholder, formatThousands(p_Amount));
}

String toRomanNumeral(int32_t p_Value)
{
  if (p_Value >= 1 && p_Value <= 20)
    return romanNumerals()[static_cast<size_t>(p_Value - 1)];
  return StringUtil::toString(p_Value);
}

// Builds the text from the last digit forward and puts a dot in front of each completed group of
// three once another digit follows. 1234567 becomes 1.234.567. The minus sign is not counted as a
// digit, so -123 gets no dot.
String formatThousands(int32_t p_Value)
{
  const String digits = StringUtil::toString(p_Value);
  String out;
  uint32_t inGroup = 0u;
  for (size_t i = digits.size(); i-- > 0u;)
  {
    const char c = digits[i];
    if (c == '-')
    {
      out.insert(out.begin(), c);
      continue;
    }
    if (inGroup == 3u)
    {
      out.insert(out.begin(), '.');
      inGroup = 0u;
    }
    out.insert(out.begin(), c);
    ++inGroup;
  }
  return out;
}

String formatSigned(float p_Value)
{
  const String text = StringUtil::toString(p_Value);
  return p_Value > -0.000001f ? "+" + text : text;
}

String formatPercentage(float p_Value)
{
  // In single precision, as the value is kept: 0.005 reads 1%.
  const double scaled = static_cast<double>(std::floor(p_Value * 100.0f + 0.5f));
  // The range is tested before the cast, because converting a value that does not fit is
  // undefined. NaN fails both comparisons and also ends up as INT32_MIN.
  const int32_t percent = (scaled >= static_cast<double>(INT32_MIN) && scaled <= static_cast<double>(INT32_MAX))
                              ? static_cast<int32_t>(scaled)
                              : INT32_MIN;
  return StringUtil::toString(percent) + "%";
}

String formatSignedPercentage(float p_Value)
{
  const String text = formatPercentage(p_Value);
  // Zero takes a plus sign too. The small tolerance covers rounding noise: -0.0000005 reads +0%.
  return p_Value > -0.000001f ? "+" + text : text;
}

Name32 getTierBackgroundImage(int32_t p_Tier)
{
  if (p_Tier == 0)
    return Name32("tier0_background");
  return kTierBackgroundImageNames[tierIndex(p_Tier)];
}

Name32 getTierBackgroundImage32(int32_t p_Tier)
{
  if (p_Tier == 0)
    return Name32("tier0_background");
  // Adds 1 to turn the index back into a tier number: tier 3 gives tier3_background_32, and tier
  // 12 wraps to tier2_background_32.
  return Name32(("tier" + StringUtil::toString(static_cast<int>(tierIndex(p_Tier) + 1u)) + "_background_32").c_str());
}

Name32 getRatingStringId(int32_t p_Rating)
{
  // The sign is dropped, so -3 and 3 share a name. Zero and anything beyond 5 get the default one.
  switch (p_Rating < 0 ? -p_Rating : p_Rating)
  {
  case 1:
    return Name32(0x97d47773u);
  case 2:
    return Name32(0xb2f37e0cu);
  case 3:
    return Name32(0x9b9378fdu);
  case 4:
    return Name32(0xcad8614au);
  case 5:
    return Name32(0x179cc1a3u);
  default:
    return Name32(0xe4fca480u);
  }
}
} // namespace Vantrel::Helper
