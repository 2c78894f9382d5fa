// The gameplay constant tables: the links between tables that the look records and the
// character editor rely on, the checked read of an index that stored data brought, and the
// loading screen's tips.

#include "VTTestWorld.h"

#include "VTCharacterLookTables.h"
#include "VTGameStates.h"
#include "VTGameplayTableLookup.h"
#include "VTLoadingScreenTips.h"
#include "VTMenuTables.h"
#include "VTNumberTexts.h"

#include "TesselCoreLog.h"
#include "TesselCoreQuest.h"
#include "TesselMath2Util.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"

#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <cmath>
#include <memory>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <vector>

namespace gameplay_tables_test
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;

template <typename Table, typename Value>
int64_t indexOf(const Table& p_Table, const Value& p_Value)
{
  const auto found = std::find(std::begin(p_Table), std::end(p_Table), p_Value);
  return found == std::end(p_Table) ? -1 : static_cast<int64_t>(found - std::begin(p_Table));
}

// A look record keeps hair and attachment as indices into the option tables: every preset's
// hair and attachment must be found there, at the place the editor turns it into.
TEST(HardCodedGameplayTables, PresetsPointIntoTheOptionTablesOfTheirGender)
{
  const int64_t femaleHair[] = {7, 8, 4, 2, 6, 11};
  const int64_t maleHair[] = {7, 11, 2, 6, 3, 10};
  const int64_t maleAttachment[] = {1, 0, 0, 2, 0, 0};
  for (uint32_t preset = 0u; preset < Vantrel::kHeadPresetCount; ++preset)
  {
    EXPECT_EQ(indexOf(Vantrel::kFemaleHairModelNames, Vantrel::kFemalePresetHairModels[preset]), femaleHair[preset]) << preset;
    EXPECT_EQ(indexOf(Vantrel::kMaleHairModelNames, Vantrel::kMalePresetHairModels[preset]), maleHair[preset]) << preset;
    EXPECT_EQ(indexOf(Vantrel::kAttachmentMorphMeshNames, Vantrel::kMalePresetAttachments[preset]), maleAttachment[preset]) << preset;
    EXPECT_EQ(indexOf(Vantrel::kAttachmentMorphMeshNames, Vantrel::kFemalePresetAttachments[preset]), 0) << preset;
    EXPECT_EQ(indexOf(Vantrel::kFemaleFaceMaterialNames, Vantrel::kFemalePresetFaceMaterials[preset]), 0) << preset;
    EXPECT_EQ(indexOf(Vantrel::kMaleFaceMaterialNames, Vantrel::kMalePresetFaceMaterials[preset]), 0) << preset;
  }
  // No hair and no attachment are the blank names.
  EXPECT_EQ(Vantrel::kMaleHairModelNames.back(), Name32::Blank);
  EXPECT_EQ(Vantrel::kAttachmentMorphMeshNames.front(), Name32::Blank);
}

// Body shapes: the female has seven steps and the male eight, every table of a gender agrees,
// the draw weights sum to one and step 3 is the neutral shape that every preset picks.
TEST(HardCodedGameplayTables, BodyShapeStepsAgreePerGender)
{
  struct Gender
  {
    const char* name;
    const Vantrel::LookTable<float>& skinniness;
    const Vantrel::LookTable<float>& fullness;
    const Vantrel::LookTable<float>& weights;
    size_t steps;
  };
  const Gender genders[] = {
      {"female", Vantrel::kFemaleSkinninessSteps, Vantrel::kFemaleFullnessSteps, Vantrel::kFemaleBodyShapeWeights, 7u},
      {"male", Vantrel::kMaleSkinninessSteps, Vantrel::kMaleFullnessSteps, Vantrel::kMaleBodyShapeWeights, 8u},
  };
  for (const Gender& g : genders)
  {
    EXPECT_EQ(g.skinniness.size(), g.steps) << g.name;
    EXPECT_EQ(g.fullness.size(), g.steps) << g.name;
    EXPECT_EQ(g.weights.size(), g.steps) << g.name;
    EXPECT_NEAR(std::accumulate(g.weights.begin(), g.weights.end(), 0.0), 1.0, 1e-6) << g.name;
    // The first step whose skinniness and fullness lie strictly within 0.1 of a preset's 0.
    size_t picked = g.steps;
    for (size_t step = 0u; step < g.steps && picked == g.steps; ++step)
    {
      if (std::abs(g.skinniness[step]) < 0.1f && std::abs(g.fullness[step]) < 0.1f)
        picked = step;
    }
    EXPECT_EQ(picked, 3u) << g.name;
    EXPECT_FLOAT_EQ(g.weights[3], 0.6f) << g.name;
  }
  EXPECT_EQ(Vantrel::kAgeStepWeights.size(), Vantrel::kAgeSteps.size());
  EXPECT_EQ(Vantrel::kEyeColors.size(), Vantrel::kEyeColorImageNames.size());
  EXPECT_EQ(Vantrel::kHairColors.size(), Vantrel::kHairColorImageNames.size());
  EXPECT_EQ(Vantrel::kSkinColors.size(), Vantrel::kSkinColorImageNames.size());
}

TEST(HardCodedGameplayTables, ColoursAreTheirEightBitValuesOver255)
{
  struct Case
  {
    const char* table;
    glm::vec4 colour;
    double red, green, blue, fourth;
  };
  const Case cases[] = {
      {"eye 3", Vantrel::kEyeColors[3], 92, 144, 200, 255},
      {"skin 7", Vantrel::kSkinColors[7], 124, 113, 101, 255},
      {"hair 15", Vantrel::kHairColors[15], 16, 135, 255, 4.5},
      {"hair 10", Vantrel::kHairColors[10], 0, 3, 81, 0.5},
  };
  for (const Case& c : cases)
  {
    EXPECT_FLOAT_EQ(c.colour.r, static_cast<float>(c.red / 255.0)) << c.table;
    EXPECT_FLOAT_EQ(c.colour.g, static_cast<float>(c.green / 255.0)) << c.table;
    EXPECT_FLOAT_EQ(c.colour.b, static_cast<float>(c.blue / 255.0)) << c.table;
    EXPECT_FLOAT_EQ(c.colour.a, static_cast<float>(c.fourth / 255.0)) << c.table;
  }
}

// An index from a save game or another player's record is read only inside its table.
TEST(HardCodedGameplayTables, AnIndexFromStoredDataIsCheckedAgainstTheTable)
{
  // The default log's lines, kept until the test ends however it ends.
  struct LogCapture
  {
    std::vector<LogEntry> lines;
    Log::Listener previous = LogManager::getDefaultLog()->setListener([this](const LogEntry& p_Entry) { lines.push_back(p_Entry); });
    ~LogCapture() { LogManager::getDefaultLog()->setListener(previous); }
  } capture;
  std::vector<LogEntry>& log = capture.lines;
  struct Case
  {
    int64_t index;
    bool inside;
  };
  const Case cases[] = {{-1, false}, {0, true}, {6, true}, {7, false}, {255, false}, {int64_t(1) << 40, false}};
  for (const Case& c : cases)
  {
    log.clear();
    const String* prefix = Vantrel::findTableEntry(Vantrel::kOutfitPrefixes, c.index, "kOutfitPrefixes", "test");
    const Name32* part = Vantrel::findTableEntry(Vantrel::kBodyPartObjectNames, c.index, "kBodyPartObjectNames", "test");
    const uint32_t* arms = Vantrel::findTableEntry(Vantrel::kOutfitArmVisibilityFlags, c.index, "kOutfitArmVisibilityFlags", "test");
    EXPECT_EQ(prefix != nullptr, c.inside) << c.index;
    EXPECT_EQ(part != nullptr, c.inside) << c.index;
    EXPECT_EQ(arms != nullptr, c.inside) << c.index;
    if (c.inside)
    {
      EXPECT_EQ(*prefix, Vantrel::kOutfitPrefixes[static_cast<size_t>(c.index)]);
      EXPECT_EQ(*part, Vantrel::kBodyPartObjectNames[c.index]);
      EXPECT_TRUE(log.empty()) << c.index;
      continue;
    }
    ASSERT_EQ(log.size(), 3u) << c.index;
    EXPECT_EQ(log[0].level, 2);
    EXPECT_NE(std::string(log[0].text.c_str()).find("outside kOutfitPrefixes (7 entries)"), std::string::npos) << log[0].text.c_str();
    EXPECT_NE(std::string(log[2].text.c_str()).find("kOutfitArmVisibilityFlags (7 entries)"), std::string::npos) << log[2].text.c_str();
  }
}

// The loading screen's tips over a small sheet of the shapes it writes.
struct TipWorld
{
  VantrelTest::TestWorld world{[](Application& p_App) { p_App.setGameMode("None"); }};
  std::unique_ptr<Tessel::UI3D::ShapeManager> ownShapes;
  Vantrel::LevelLoadingGameState& state = *Vantrel::LevelLoadingGameState::getInstance();
  std::vector<Ptr<Tessel::UI3D::Shape>> shapes;

  TipWorld()
  {
    if (!Tessel::UI3D::ShapeManager::hasInstance())
      ownShapes = std::make_unique<Tessel::UI3D::ShapeManager>();
    for (const char* name : {"loading_screen_hint_txt", "loading_screen_hint_copy", "loading_screen_hint_txt_title", "loading_screen_next_hint"})
      addShape(Name32(name).getHash(), true);
    addShape(Name32("loading_screen_fg1").getHash(), false)->setVisible(false);
    addShape(Name32("loading_screen_hint_panel").getHash(), false)->setAlphaValue(0.0f);
    shapes[2]->setAlphaValue(0.0f);
    Tessel::UI3D::TextComponent::setLocalizedString(Name32("ID_GUI_LOADING_HINT_LABEL"), "Tip:");
    Tessel::UI3D::TextComponent::setLocalizedString(Name32(0x95B147DDu), "Combat");
  }
  ~TipWorld()
  {
    for (const Ptr<Tessel::UI3D::Shape>& shape : shapes)
      Tessel::UI3D::ShapeManager::getInstance()->removeShape(shape.get());
  }
  Tessel::UI3D::Shape* addShape(uint32_t p_Id, bool p_Text)
  {
    Ptr<Tessel::UI3D::Shape> shape(new Tessel::UI3D::Shape(Name32(p_Id)));
    if (p_Text)
      shape->addComponent(new Tessel::UI3D::TextComponent());
    Tessel::UI3D::ShapeManager::getInstance()->addShape(shape);
    shapes.push_back(shape);
    return shape.get();
  }
  Tessel::UI3D::TextComponent* text(size_t p_Shape) const
  {
    return shapes[p_Shape]->getComponentByName<Tessel::UI3D::TextComponent>();
  }
  // The tip the hint text shows (the first entry of its text id).
  uint32_t shownTip() const
  {
    const Name32 id = text(0)->getTextID();
    for (uint32_t tip = 0u; tip < Vantrel::kLoadingTipCount; ++tip)
    {
      if (Vantrel::kLoadingTipTextIds[tip] == id)
        return tip;
    }
    return Vantrel::kLoadingTipCount;
  }
  static void setFirstStepDone(bool p_Done)
  {
    QuestManager::getInstance()->add(Name32("DET"))->addChecklistItem(Name32(0x1145B6E3u), p_Done);
  }
};

TEST(HardCodedGameplayTables, TipTextIdsFollowTheTipNumbersAndHeadingsEndOnOneText)
{
  const uint32_t tipNumbers[Vantrel::kLoadingTipCount] = {
      1,  2,  4,  5,  6,  10, 11, 13, 14, 15, 17, 19, 20, 21, 22, 24, 25, 27, 28, 29, 30,
      31, 32, 34, 35, 36, 38, 39, 40, 48, 55, 56, 57, 58, 59, 60, 61, 62, 64, 65, 66, 68,
      72, 73, 74, 75, 76, 77, 79, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92};
  for (uint32_t entry = 0u; entry < Vantrel::kLoadingTipCount; ++entry)
  {
    const uint32_t n = tipNumbers[entry];
    EXPECT_EQ(Vantrel::kLoadingTipTextIds[entry].getHash(), 0xCBA208D1u + 65599u * (n / 10u) + (n % 10u) - 1u) << entry;
  }
  std::set<uint32_t> headings;
  for (uint32_t entry = 0u; entry < Vantrel::kLoadingTipCount; ++entry)
  {
    headings.insert(Vantrel::kLoadingTipHeadingTextIds[entry].getHash());
    if (entry >= 41u)
      EXPECT_EQ(Vantrel::kLoadingTipHeadingTextIds[entry], Name32(0x95B147DDu)) << entry;
  }
  EXPECT_EQ(headings.size(), 14u);
}

// Once the detention centre's first step is done, 63 tips in a row show every entry once
// (tip 79 twice, in its two entries); the 64th draw starts a new cycle.
TEST(HardCodedGameplayTables, ATipCycleShowsEveryTipOnceWithTextHeadingAndPrompt)
{
  TipWorld w;
  TipWorld::setFirstStepDone(true);
  w.state.resetHintUrn();
  std::map<uint32_t, uint32_t> textIds;
  for (uint32_t draw = 0u; draw < Vantrel::kLoadingTipCount; ++draw)
  {
    w.state.changeHint();
    ++textIds[w.text(0)->getTextID().getHash()];
    EXPECT_EQ(w.text(2)->getText(), Vantrel::getLoadingTipHeading(w.shownTip()));
  }
  EXPECT_EQ(textIds.size(), 62u);
  EXPECT_EQ(textIds[0xCBA90A92u], 2u) << "tip 79 fills two entries";
  EXPECT_TRUE(w.state.m_HintUrn.empty());
  w.state.changeHint();
  EXPECT_EQ(w.state.m_HintUrn.size(), Vantrel::kLoadingTipCount - 1u);

  EXPECT_EQ(w.text(1)->getText(), w.text(0)->getDisplayedText()) << "the second text shape copies the tip";
  EXPECT_TRUE(w.shapes[4]->getVisible());
  EXPECT_FLOAT_EQ(w.shapes[2]->getAlphaValue(), 1.0f);
  EXPECT_FLOAT_EQ(w.shapes[5]->getAlphaValue(), 1.0f);
  EXPECT_FLOAT_EQ(w.state.m_HintTimer, 30.0f);
  EXPECT_EQ(w.text(3)->getTextID(), Name32(0xEB9DB6FBu)) << "the keyboard prompt";
  Globals::inputSystem->setInputDeviceTypeUsedLast(Next::InputSystem::kControllerDevice);
  w.state.changeHint();
  EXPECT_EQ(w.text(3)->getTextID(), Name32(0x14F9842Bu)) << "the pad prompt";
  Globals::inputSystem->setInputDeviceTypeUsedLast(0u);

  // The state's next-tip event shows the next one, from whoever sends it.
  w.state.m_HintTimer = 2.0f;
  const size_t left = w.state.m_HintUrn.size();
  Object sender(Name32("tip_sender"));
  EXPECT_FALSE(sender.fireEvent(Vantrel::LevelLoadingGameState::EventLoadingScreenChangeHint, nullptr));
  EXPECT_EQ(w.state.m_HintUrn.size(), left - 1u);
  EXPECT_FLOAT_EQ(w.state.m_HintTimer, 30.0f);

  // A late tip's heading: the label, a blank and the shared heading text.
  EXPECT_EQ(Vantrel::getLoadingTipHeading(50u), "Tip: Combat");
  EXPECT_EQ(Vantrel::getLoadingTipHeading(Vantrel::kLoadingTipCount), "") << "no tip of that index";
}

TEST(HardCodedGameplayTables, BeforeTheFirstStepOnlyTheEarlyTipsAppear)
{
  TipWorld w;
  const std::set<uint32_t> early(std::begin(Vantrel::kEarlyLoadingTips), std::end(Vantrel::kEarlyLoadingTips));
  EXPECT_EQ(early.size(), Vantrel::kEarlyLoadingTipCount);
  for (bool questExists : {false, true})
  {
    if (questExists)
      TipWorld::setFirstStepDone(false);
    w.state.resetHintUrn();
    std::map<uint32_t, uint32_t> seen;
    constexpr uint32_t kDraws = 150u;
    for (uint32_t draw = 0u; draw < kDraws; ++draw)
    {
      const size_t before = w.state.m_HintUrn.empty() ? Vantrel::kLoadingTipCount : w.state.m_HintUrn.size();
      w.state.changeHint();
      EXPECT_EQ(w.state.m_HintUrn.size(), before - 1u) << "each draw still spends a value of the urn";
      EXPECT_EQ(early.count(w.shownTip()), 1u) << w.shownTip();
      ++seen[w.shownTip()];
    }
    // With 150 draws of 15 equal chances every early tip turns up (a miss has odds below 1e-5).
    EXPECT_EQ(seen.size(), Vantrel::kEarlyLoadingTipCount) << questExists;
  }
}
// The tables nothing reads yet still hold what their names promise: the largest 16-bit count
// as text, the numerals one to ten, a series of ten names given twice, preset eyebrows taken
// from the eyebrow options, and tip images among the images the game names elsewhere.
TEST(LetterReadConstantTables, UnreadTablesHoldWhatTheirNamesPromise)
{
  EXPECT_EQ(Vantrel::kMaxUInt16Text.view(), std::to_string(std::numeric_limits<uint16_t>::max()));

  const auto roman = [](uint32_t p_Number) {
    const std::pair<uint32_t, const char*> digits[] = {{10u, "X"}, {9u, "IX"}, {5u, "V"}, {4u, "IV"}, {1u, "I"}};
    std::string text;
    for (const auto& [value, letters] : digits)
      for (; p_Number >= value; p_Number -= value)
        text += letters;
    return text;
  };
  for (uint32_t i = 0u; i < Vantrel::kRomanNumeralCount; ++i)
    EXPECT_EQ(std::string(Vantrel::kRomanNumerals[i].c_str()), roman(i + 1u)) << i;

  const std::set<Name32> series(std::begin(Vantrel::kNumberedNameSeries), std::begin(Vantrel::kNumberedNameSeries) + 10);
  EXPECT_EQ(series.size(), 10u);
  for (uint32_t i = 0u; i < 10u; ++i)
    EXPECT_EQ(Vantrel::kNumberedNameSeries[i + 10u], Vantrel::kNumberedNameSeries[i]) << i;

  for (const auto* table : {&Vantrel::kFemalePresetEyebrowMaterials, &Vantrel::kMalePresetEyebrowMaterials})
  {
    ASSERT_EQ(table->size(), Vantrel::kHeadPresetCount);
    for (const Name32& eyebrow : *table)
      EXPECT_GE(indexOf(Vantrel::kEyebrowMaterialNames, eyebrow), 0) << eyebrow.getHash();
  }

  std::map<Name32, uint32_t> backgrounds;
  for (uint32_t tip = 0u; tip < Vantrel::kLoadingTipCount; ++tip)
  {
    ++backgrounds[Vantrel::kLoadingTipBackgroundImageNames[tip]];
    EXPECT_EQ(Vantrel::kLoadingTipImageNames[tip], Vantrel::kLoadingTipImageNames[0]) << tip;
  }
  EXPECT_EQ(backgrounds.size(), 4u);
  EXPECT_EQ(backgrounds[Vantrel::kTierBackgroundImageNames[2]], 57u) << "most tips stand on the third tier's background";
  EXPECT_EQ(Vantrel::kLoadingTipBackgroundImageNames[3], Name32("component_background"));
}
} // namespace gameplay_tables_test
