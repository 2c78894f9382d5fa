// The menu's text building: number formats, roman numerals, spans, tags and image names.

#include "VTNextUIItemImages.h"
#include "VTNextUITextFormat.h"

#include <gtest/gtest.h>

namespace
{
using namespace Vantrel::Helper;
using Tessel::Foundation::Name32;

TEST(MarkupNumbers, ThousandsPercentagesSignsAndNumerals)
{
  const std::pair<int32_t, const char*> thousands[] = {{0, "0"},           {999, "999"},         {1234, "1.234"},
                                                       {1234567, "1.234.567"}, {-123, "-123"}, {-123456, "-123.456"},
                                                       {-1000, "-1.000"},   {100, "100"}};
  for (const auto& [value, text] : thousands)
    EXPECT_EQ(formatThousands(value), text) << value;
  const std::pair<float, const char*> percentages[] = {{0.125f, "13%"}, {-0.125f, "-12%"}, {1.0f, "100%"},
                                                       {0.004f, "0%"},  {0.005f, "1%"}};
  for (const auto& [value, text] : percentages)
    EXPECT_EQ(formatPercentage(value), text) << value;
  EXPECT_EQ(formatSignedPercentage(0.25f), "+25%");
  EXPECT_EQ(formatSignedPercentage(0.0f), "+0%");
  EXPECT_EQ(formatSigned(0.0f).front(), '+');
  EXPECT_EQ(formatSigned(-0.5f).front(), '-');
  const std::pair<int32_t, const char*> numerals[] = {{4, "IV"}, {20, "XX"}, {9, "IX"}, {21, "21"}, {0, "0"}, {-3, "-3"}};
  for (const auto& [value, text] : numerals)
    EXPECT_EQ(toRomanNumeral(value), text) << value;
}

TEST(MarkupSpans, TagsAndPlaceholders)
{
  EXPECT_EQ(colorText("x", kColorNegative), "<fx color=0xFFC83939>x</fx>");
  const Tessel::Foundation::String tag = makeImageTag("icon", 1.5f);
  EXPECT_EQ(tag.rfind("<img image=vt_ui_next:icon scale=1.5", 0), 0u) << tag;
  EXPECT_EQ(tag.substr(tag.size() - 2), "> ");
  EXPECT_EQ(makeImageTagAnyAtlas("icon", 1.0f).rfind("<img image=vt_ui_items:icon", 0), 0u) << "no menu atlas loaded";
  Tessel::Foundation::String text = "Level $ItemLevel$";
  replaceItemLevel(text, 7);
  EXPECT_EQ(text, "Level VII");
  Tessel::Foundation::String plain = "no placeholder";
  replaceItemLevel(plain, 3);
  EXPECT_EQ(plain, "no placeholder");
  Tessel::Foundation::String amount = "$techScrapAmount$ TS";
  replaceTechScrapAmount(amount, 12500);
  EXPECT_EQ(amount, "12.500 TS");
}

TEST(MarkupImages, TierBackgroundsRatingsAndMaterialIcons)
{
  EXPECT_EQ(getTierBackgroundImage(11), Name32("tier1_background"));
  EXPECT_EQ(getTierBackgroundImage(-2), Name32("tier1_background"));
  EXPECT_EQ(getTierBackgroundImage32(0), Name32("tier0_background"));
  EXPECT_EQ(getTierBackgroundImage32(10), Name32("tier10_background_32"));
  EXPECT_EQ(getRatingStringId(-4), Name32(0xcad8614au));
  EXPECT_EQ(getRatingStringId(0), Name32(0xe4fca480u));
  EXPECT_EQ(getRatingStringId(6), Name32(0xe4fca480u));
  EXPECT_EQ(Vantrel::UINext::getMaterialBackgroundImage(12), Name32(0x1af3e9d9u));
  EXPECT_EQ(Vantrel::UINext::getConsumableBackgroundImage(7), Name32(0x2338b394u));
  Tessel::Core::ItemType body(Name32("markup_body"), 0x10u);
  Tessel::Core::ItemType implant(Name32("markup_implant"), 0x200u);
  EXPECT_EQ(Vantrel::UINext::getMaterialIconNameAt(&body, 7), "component_chest_04");
  EXPECT_EQ(Vantrel::UINext::getMaterialIconName32At(&body, 7), "component_chest_04_32");
  EXPECT_EQ(Vantrel::UINext::getMaterialIconNameAt(&implant, 9), "component_implant_05");
  EXPECT_EQ(Vantrel::UINext::getMaterialIconNameAt(&body, 12), "component_chest_01");
  EXPECT_EQ(Vantrel::UINext::getMaterialIconNameAt(&body, 21), "");
  EXPECT_EQ(Vantrel::UINext::getMaterialIconNameAt(nullptr, 3), "");

  Tessel::Core::ItemType quest(Name32("markup_quest"), 0x4400u);
  Tessel::Core::ItemInstance questItem(&quest);
  bool plainImage = false;
  questItem.setItemLevel(3);
  EXPECT_EQ(Vantrel::UINext::getItemBackgroundImage(&quest, &questItem, &plainImage, false), Name32(0x4c6c79b7u));
  EXPECT_FALSE(plainImage);
  questItem.setItemLevel(2);
  EXPECT_EQ(Vantrel::UINext::getItemBackgroundImage(&quest, &questItem, &plainImage, false), Name32(0xadcd6fe9u));
  EXPECT_TRUE(plainImage);
  quest.setItemLevel(4);
  questItem.setItemLevel(0);
  EXPECT_EQ(Vantrel::UINext::getItemBackgroundImage(&quest, &questItem, nullptr, false), Name32(0x4f470eb2u));
}
} // namespace
