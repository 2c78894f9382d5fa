// The menu's text building: number formats, roman numerals, spans, tags and image names.

#include "TesselUITextMarkup.h"
#include "VTNextUIItemImages.h"
#include "VTNextUITextFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Vantrel::Helper;
using Tessel::Foundation::Name32;

// Each table row streams its input value into the failure message, so a broken row is named
// without a debugger. The expected strings are exact, so a change of separator or rounding shows
// up here.
TEST(MarkupNumbers, ThousandsPercentagesSignsAndNumerals)
{
  // The point is placed every three digits from the right and the sign does not count as a digit:
  // -123 has three digits and gets no point, while -1000 becomes -1.000.
  const std::pair<int32_t, const char*> thousands[] = {{0, "0"},           {999, "999"},         {1234, "1.234"},
                                                       {1234567, "1.234.567"}, {-123, "-123"}, {-123456, "-123.456"},
                                                       {-1000, "-1.000"},   {100, "100"}};
  for (const auto& [value, text] : thousands)
    EXPECT_EQ(formatThousands(value), text) << value;
  // Halves round upwards, not away from zero, as floor(x + 0.5) does: 12.5 gives 13, but -12.5
  // gives -12. A plain round() would give -13 and fail the second row.
  const std::pair<float, const char*> percentages[] = {{0.125f, "13%"}, {-0.125f, "-12%"}, {1.0f, "100%"},
                                                       {0.004f, "0%"},  {0.005f, "1%"}};
  for (const auto& [value, text] : percentages)
    EXPECT_EQ(formatPercentage(value), text) << value;
  EXPECT_EQ(formatSignedPercentage(0.25f), "+25%");
  EXPECT_EQ(formatSignedPercentage(0.0f), "+0%");
  // Only the sign character is checked, so the number of decimals may change without breaking this
  // test. Zero counts as positive.
  EXPECT_EQ(formatSigned(0.0f).front(), '+');
  EXPECT_EQ(formatSigned(-0.5f).front(), '-');
  // 20 still has a numeral and 21 does not; zero, negatives and larger values fall back to plain
  // digits.
  const std::pair<int32_t, const char*> numerals[] = {{4, "IV"}, {20, "XX"}, {9, "IX"}, {21, "21"}, {0, "0"}, {-3, "-3"}};
  for (const auto& [value, text] : numerals)
    EXPECT_EQ(toRomanNumeral(value), text) << value;
}

TEST(MarkupSpans, TagsAndPlaceholders)
{
  EXPECT_EQ(colorText("x", kColorNegative), "<fx color=0xFFC83939>x</fx>");
  const Tessel::Foundation::String tag = makeImageTag("icon", 1.5f);
  // rfind with position 0 is a starts-with test, so more digits after 1.5 or further attributes
  // are accepted.
  EXPECT_EQ(tag.rfind("<img image=vt_ui_next:icon scale=1.5", 0), 0u) << tag;
  // The tag ends with a space, which keeps text appended after it apart from the image.
  EXPECT_EQ(tag.substr(tag.size() - 2), "> ");
  EXPECT_EQ(makeImageTagAnyAtlas("icon", 1.0f).rfind("<img image=vt_ui_items:icon", 0), 0u) << "no menu atlas loaded";
  // The replacement edits the string in place and writes the level as a roman numeral; the tech
  // scrap amount below is written with thousands points instead.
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
  // Tier 0 keeps the name without the _32 suffix even from the 32 variant, whereas tier 10 carries
  // it.
  EXPECT_EQ(getTierBackgroundImage32(0), Name32("tier0_background"));
  EXPECT_EQ(getTierBackgroundImage32(10), Name32("tier10_background_32"));
  EXPECT_EQ(getRatingStringId(-4), Name32(0xcad8614au));
  EXPECT_EQ(getRatingStringId(0), Name32(0xe4fca480u));
  EXPECT_EQ(getRatingStringId(6), Name32(0xe4fca480u));
  EXPECT_EQ(Vantrel::UINext::getMaterialBackgroundImage(12), Name32(0x1af3e9d9u));
  EXPECT_EQ(Vantrel::UINext::getConsumableBackgroundImage(7), Name32(0x2338b394u));
  Tessel::Core::ItemType body(Name32("markup_body"), 0x10u);
  Tessel::Core::ItemType implant(Name32("markup_implant"), 0x200u);
  // Two tiers share one icon and the count starts again after tier 10: 7 gives (7 + 1) / 2 = 4, 9
  // gives 5, and 12 counts as 2, which gives 1. Tier 21 and a null type give an empty name.
  EXPECT_EQ(Vantrel::UINext::getMaterialIconNameAt(&body, 7), "component_chest_04");
  EXPECT_EQ(Vantrel::UINext::getMaterialIconName32At(&body, 7), "component_chest_04_32");
  EXPECT_EQ(Vantrel::UINext::getMaterialIconNameAt(&implant, 9), "component_implant_05");
  EXPECT_EQ(Vantrel::UINext::getMaterialIconNameAt(&body, 12), "component_chest_01");
  EXPECT_EQ(Vantrel::UINext::getMaterialIconNameAt(&body, 21), "");
  EXPECT_EQ(Vantrel::UINext::getMaterialIconNameAt(nullptr, 3), "");

  Tessel::Core::ItemType quest(Name32("markup_quest"), 0x4400u);
  Tessel::Core::ItemInstance questItem(&quest);
  // Starting from false, only the level 2 call below proves that the flag is written.
  bool plainImage = false;
  questItem.setItemLevel(3);
  EXPECT_EQ(Vantrel::UINext::getItemBackgroundImage(&quest, &questItem, &plainImage, false), Name32(0x4c6c79b7u));
  EXPECT_FALSE(plainImage);
  questItem.setItemLevel(2);
  EXPECT_EQ(Vantrel::UINext::getItemBackgroundImage(&quest, &questItem, &plainImage, false), Name32(0xadcd6fe9u));
  EXPECT_TRUE(plainImage);
  // With the instance at level 0, the level set on the type is the one left to choose the image.
  // This call also passes null for the flag, which is optional.
  quest.setItemLevel(4);
  questItem.setItemLevel(0);
  EXPECT_EQ(Vantrel::UINext::getItemBackgroundImage(&quest, &questItem, nullptr, false), Name32(0x4f470eb2u));
}
// How the text components read the markup the helpers write: runs of text and images, colours
// from the innermost span, and anything not a complete tag left as text.
TEST(MarkupRuns, TagsBecomeRunsAndBrokenTagsStayText)
{
  struct Case
  {
    const char* text;
    std::vector<std::string> runs; // "img:<set>:<image>" for an image run
    int colouredRun;              // index of the run with a colour span, -1 for none
  };
  // A broken tag is not partly applied: the whole input comes back as one run, tag characters
  // included. A valid span splits the text even when it sets no colour, so the "at" case gives
  // three runs.
  const Case cases[] = {
      {"plain", {"plain"}, -1},
      {"1.500  <fx color=0xFFC83939>(1.200)</fx>", {"1.500  ", "(1.200)"}, 1},
      {"<img image=vt_ui_next:icon_char_techscrap scale=2> Tech", {"img:vt_ui_next:icon_char_techscrap", " Tech"}, -1},
      {"<fx thick=-0.15>Restores</fx>", {"Restores"}, -1},
      {"Received <fx at=0.1>2x</fx> Drone ammunition", {"Received ", "2x", " Drone ammunition"}, -1},
      {"<fx at=soon>2x</fx>", {"<fx at=soon>2x</fx>"}, -1},
      {"<fx color=0xFF53B16D>open", {"<fx color=0xFF53B16D>open"}, -1},
      {"<fx colour=1>x</fx>", {"<fx colour=1>x</fx>"}, -1},
      {"a </fx> b", {"a </fx> b"}, -1},
      {"<img image=nocolon scale=2>", {"<img image=nocolon scale=2>"}, -1},
      {"<img image=a:b scale=two>", {"<img image=a:b scale=two>"}, -1},
      {"<", {"<"}, -1},
  };
  for (const Case& c : cases)
  {
    const std::vector<Tessel::UI::TextRun> runs = Tessel::UI::parseTextMarkup(c.text);
    // The loop below indexes the expected runs by the parsed count, so a size mismatch has to stop
    // the test here; later cases are then not run.
    ASSERT_EQ(runs.size(), c.runs.size()) << c.text;
    for (size_t i = 0u; i < runs.size(); ++i)
    {
      // An image run is shown by set and name only, so its scale is not compared.
      const std::string shown = runs[i].image.valid() ? "img:" + std::string(runs[i].imageSet.getString().c_str()) + ":" +
                                                            std::string(runs[i].image.getString().c_str())
                                                      : std::string(runs[i].text.c_str());
      EXPECT_EQ(shown, c.runs[i]) << c.text;
      // With -1 no index matches, so every run of that case must be without a colour.
      EXPECT_EQ(runs[i].hasColor, int(i) == c.colouredRun) << c.text;
    }
  }
  const std::vector<Tessel::UI::TextRun> red = Tessel::UI::parseTextMarkup("<fx color=0xFFC83939>x</fx>");
  // The colour is written alpha first: in 0xFFC83939, FF is alpha and C8, which is 200, is red.
  // Green and blue are both 39, so their order is not covered here.
  EXPECT_NEAR(red[0].color.r, 200.0f / 255.0f, 1e-6f);
  EXPECT_NEAR(red[0].color.a, 1.0f, 1e-6f);
  // A long text of tags stays bounded.
  std::string many;
  for (int i = 0; i < 1000; ++i)
    many += "<img image=a:b scale=1>";
  // Only the upper limit is checked, not which of the 1000 tags are kept.
  EXPECT_LE(Tessel::UI::parseTextMarkup(many.c_str()).size(), Tessel::UI::kMaxTextRuns);
}
} // namespace
