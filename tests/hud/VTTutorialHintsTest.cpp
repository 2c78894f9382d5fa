// The numbered tutorial hints: the dispatcher's gates, skip and cooldown words, counters, the
// device choice and the "ID_" rule of translated texts.

#include "TesselCoreApplication.h"
#include "TesselCoreCombat.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreStringTable.h"
#include "TesselUI3DShape.h"
#include "TesselUISystem.h"
#include "VTApplicationModule.h"
#include "VTTutorialHints.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
namespace Hints = Vantrel::TutorialHints;

// The texts of the hints that carry one.
const uint32_t kHintStrings[] = {0xC31B87EFu, 0xC31B87E7u, 0xC31C882Du, 0xC31B87E8u, 0xC31C882Cu, 0xC31B87EBu,
                                 0xC31B87ECu, 0xC31B87EDu, 0xC31B87EEu, 0xC31B87F0u, 0xC31C8826u, 0xC31C8828u,
                                 0xC31C8829u, 0xC31C882Au};

// Hint state, localised texts, the sequence record and the input system pointer are global, so one
// test's leftovers would reach the next. With a zero delay and a text for each hint that needs
// one, a hint requested together with kArmBit can be dispatched in the very next frame.
class TutorialHintsWorld : public ::testing::Test
{
protected:
  void SetUp() override
  {
    application.setApplicationModule(module);
    Tessel::UI3D::TextComponent::clearLocalizedStrings();
    for (uint32_t id : kHintStrings)
      Tessel::UI3D::TextComponent::setLocalizedString(Name32(id), "Hint text");
    Hints::ms_State.fill(0u);
    Hints::initHintState();
    // Must follow initHintState(), which sets the delay to 3.0; in the other order the tests'
    // 0.016 s frames would only eat into that delay and play nothing.
    Hints::setHintDelay(0.0f);
    Hints::showOverlayHint(Name32());
    sequences()->clear();
  }
  void TearDown() override
  {
    Tessel::UI3D::TextComponent::clearLocalizedStrings();
    Hints::ms_State.fill(0u);
    sequences()->clear();
    // DeviceChoosesTextAndSequence points this at an InputSystem local to its body, which is gone
    // by the time TearDown runs, so the pointer must not outlive the test.
    Globals::inputSystem = nullptr;
  }
  static TimedActionSequenceManager* sequences() { return TimedActionSequenceManager::getInstance(); }
  static std::vector<uint32_t> played()
  {
    std::vector<uint32_t> names;
    for (const TimedActionSequenceManager::Played& entry : sequences()->getPlayed())
      names.push_back(entry.name.getHash());
    return names;
  }
  // Requests the hint armed and runs one frame; whether its sequence played in that frame.
  bool requestAndDispatch(uint32_t p_Bit, uint32_t p_Sequence)
  {
    // Plays from earlier frames must not count. Comparing the whole list below means that a second
    // sequence in the same frame also gives false. The arming bit goes in with each request
    // because a pass that plays uses it up.
    sequences()->clear();
    Hints::requestHints(p_Bit | Hints::kArmBit);
    Hints::dispatchPendingHints(0.016f);
    return played() == std::vector<uint32_t>{p_Sequence};
  }

  Application application;
  Vantrel::VantrelAppModule* module = new Vantrel::VantrelAppModule(Name32("Ostrakon 2"));
};

TEST_F(TutorialHintsWorld, StartAndNewGameValues)
{
  Hints::ms_State.fill(9u);
  Hints::initHintState();
  EXPECT_EQ(Hints::ms_State[Hints::pendingHints], 0u);
  EXPECT_EQ(Hints::getWord(Hints::cooldownHint40), 3);
  EXPECT_EQ(Hints::getWord(Hints::skipHint100), 10);
  EXPECT_EQ(Hints::getWord(Hints::skipHint400), 5);
  EXPECT_EQ(Hints::getWord(Hints::shownHint20), 0);
  EXPECT_FLOAT_EQ(Hints::getHintDelay(), 3.0f);

  Hints::ms_State.fill(9u);
  Hints::setHintDelay(1.5f);
  // Narrower than initHintState(): pending requests, the shown count of hint 0x800 and the delay
  // keep their values, while the other shown counts checked here go to 0 and the skip word returns
  // to 10.
  Hints::resetHintCounters();
  EXPECT_EQ(Hints::ms_State[Hints::pendingHints], 9u);
  EXPECT_EQ(Hints::getWord(Hints::shownHint800), 9);
  EXPECT_EQ(Hints::getWord(Hints::shownHint1000), 0);
  EXPECT_EQ(Hints::getWord(Hints::menuHintShown), 0);
  EXPECT_EQ(Hints::getWord(Hints::skipHint100), 10);
  EXPECT_FLOAT_EQ(Hints::getHintDelay(), 1.5f);

  Hints::clearAllHints();
  Hints::requestHints(0x21u);
  // The query needs all bits of its mask: with 0x21 pending, 0x20 matches, but 0x22 fails as 0x02
  // is not set.
  EXPECT_TRUE(Hints::areHintsRequested(0x20u));
  EXPECT_FALSE(Hints::areHintsRequested(0x22u));
  Hints::clearHints(0x20u);
  EXPECT_EQ(Hints::ms_State[Hints::pendingHints], 0x1u);
  // The return value is the amount added and not the new total: 1.5 + 0.5 leaves a delay of 2.0.
  EXPECT_FLOAT_EQ(Hints::addHintDelay(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(Hints::getHintDelay(), 2.0f);
}

TEST_F(TutorialHintsWorld, SkipAndCooldownWords)
{
  // Hint 0x100 plays on its 10th request, hint 0x400 on its 5th; 0x40 on its 4th and then on
  // every 6th, never counted.
  struct Case
  {
    uint32_t bit;
    uint32_t sequence;
    std::vector<int> playingRequests;
  };
  // The two kinds of word count differently: a skip word of 10 lets the 10th request through,
  // while a cooldown word of 3 swallows three requests and lets the 4th through.
  const Case cases[] = {
      {0x100u, 0x8F0B44EBu, {10}},
      {0x400u, 0xEC862D09u, {5}},
      {0x40u, 0xFE929D98u, {4, 10, 16}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.bit);
    Hints::resetHintCounters();
    std::vector<int> playing;
    for (int request = 1; request <= 17; ++request)
    {
      if (requestAndDispatch(c.bit, c.sequence))
        playing.push_back(request);
    }
    EXPECT_EQ(playing, c.playingRequests);
    if (c.bit == 0x100u)
    {
      // After its play the skip word restarts at 50 and swallows the later requests.
      EXPECT_EQ(Hints::getWord(Hints::shownHint100), 1);
      EXPECT_EQ(Hints::getWord(Hints::skipHint100), 50 - 7);
    }
  }
  // A play puts the word back to 5, which swallows requests 11 to 15 before the play at 16;
  // request 17 then takes it from 5 to 4.
  EXPECT_EQ(Hints::getWord(Hints::cooldownHint40), 4);
}

TEST_F(TutorialHintsWorld, OnePassPlaysEveryAllowedHintThenNeedsArming)
{
  Hints::requestHints(0x10u | 0x20u | Hints::kArmBit);
  Hints::dispatchPendingHints(0.016f);
  // One armed pass can play several hints. The order is the dispatcher's own and not that of the
  // bit values: 0x10 comes before 0x20 here, yet in DelayBoardAndTextGate 0x80 comes before 0x20.
  EXPECT_EQ(played(), (std::vector<uint32_t>{0x7BA472BCu, 0x45F31B39u}));
  EXPECT_EQ(Hints::getWord(Hints::shownHint10), 1);
  EXPECT_EQ(Hints::ms_State[Hints::pendingHints], 0u);

  // Without the arming bit a request waits.
  sequences()->clear();
  Hints::requestHints(0x08u);
  Hints::dispatchPendingHints(0.016f);
  EXPECT_TRUE(played().empty());
  // Counted hints wait once shown; hint 0x08 plays on every request.
  Hints::requestHints(0x10u | Hints::kArmBit);
  // The 0x08 that plays here is left over from the unarmed request above; the arming bit that came
  // with 0x10 releases it, while 0x10 keeps its own bit because its shown count is already 1.
  Hints::dispatchPendingHints(0.016f);
  EXPECT_EQ(played(), std::vector<uint32_t>{0x97A6D7FFu});
  EXPECT_TRUE(Hints::areHintsRequested(0x10u));
}

TEST_F(TutorialHintsWorld, DelayBoardAndTextGate)
{
  Hints::setHintDelay(0.05f);
  Hints::requestHints(0x20u | 0x80u | Hints::kArmBit);
  // The frame time comes off the delay: 0.05 - 0.03 leaves 0.02, so nothing plays yet. The
  // requests and the arming bit stay pending and needn't be set again for the later frames.
  Hints::dispatchPendingHints(0.03f);
  EXPECT_TRUE(played().empty());

  // While the tutorial text shows, the delay stands and gated hints keep their bits.
  module->setTutorialTextState(true, true);
  Hints::dispatchPendingHints(1.0f);
  EXPECT_TRUE(played().empty());
  EXPECT_NEAR(Hints::getHintDelay(), 0.02f, 1e-6f);
  module->setTutorialTextState(false, false);
  Hints::dispatchPendingHints(0.03f);
  EXPECT_EQ(played(), (std::vector<uint32_t>{0x49132F92u, 0x45F31B39u}));

  sequences()->clear();
  Hints::requestHints(0x20u | 0x80u | 0x10u | Hints::kArmBit);
  module->setTutorialTextState(true, true);
  Hints::dispatchPendingHints(0.016f);
  // Hint 0x10 has no text gate; 0x80 waits for the text; 0x20 waits as it was shown once.
  EXPECT_EQ(played(), std::vector<uint32_t>{0x7BA472BCu});
  EXPECT_TRUE(Hints::areHintsRequested(0x80u));
  module->setTutorialTextState(false, false);

  // An attached board holds the dispatcher, delay included.
  sequences()->clear();
  rapidjson::Document sheet;
  sheet.Parse(R"({"name": "sheet_tutorial_hints_level", "children": [{"name": "board"}]})");
  Tessel::Foundation::String error;
  ASSERT_TRUE(Tessel::UI::System::createShape(sheet, Tessel::Foundation::Ref::Invalid, error).valid());
  Hints::onMainLevelChanged(Name32("hints_level"));
  Hints::attachTutorialHintOverlay(Name32("board"));
  ASSERT_TRUE(Hints::isBoardAttached());
  Hints::setHintDelay(1.0f);
  Hints::requestHints(0x08u | Hints::kArmBit);
  Hints::dispatchPendingHints(2.0f);
  EXPECT_TRUE(played().empty());
  EXPECT_FLOAT_EQ(Hints::getHintDelay(), 1.0f);
  Hints::attachTutorialHintOverlay(Name32::Blank);
  // The blank name has detached the board, and this one frame both uses up the untouched delay of
  // 1.0 and plays the hint.
  Hints::dispatchPendingHints(2.0f);
  EXPECT_EQ(played(), std::vector<uint32_t>{0x97A6D7FFu});
  Tessel::UI::System::destroyAllShapes();
  Hints::ms_Boards = Hints::BoardState();
}

TEST_F(TutorialHintsWorld, UntranslatedTextsDropTheHint)
{
  Tessel::UI3D::TextComponent::setLocalizedString(Name32(0xC31B87EFu), "ID_HINT_TUTORIAL_68");
  Tessel::UI3D::TextComponent::setLocalizedString(Name32(0xC31B87ECu), "");
  Hints::requestHints(0x2000u | 0x200u | Hints::kArmBit);
  Hints::dispatchPendingHints(0.016f);
  EXPECT_TRUE(played().empty());
  // Both requests are used up without a play but booked differently: hint 0x2000, whose text is
  // still an "ID_" key, counts as shown, while hint 0x200, whose text is empty, does not and can
  // play once it has a text.
  EXPECT_EQ(Hints::getWord(Hints::shownHint2000), 1);
  EXPECT_EQ(Hints::getWord(Hints::shownHint200), 0);
  EXPECT_EQ(Hints::ms_State[Hints::pendingHints], 0u);

  Tessel::UI3D::TextComponent::setLocalizedString(Name32(0xC31B87ECu), "Open the map");
  EXPECT_TRUE(requestAndDispatch(0x200u, 0x13FE6BC9u));
  EXPECT_EQ(Hints::getWord(Hints::shownHint200), 1);
}

TEST_F(TutorialHintsWorld, DeviceChoosesTextAndSequence)
{
  Next::InputSystem input;
  Globals::inputSystem = &input;
  struct Case
  {
    uint32_t device;
    uint32_t bit;
    uint32_t sequence;
  };
  // Device 2 picks one sequence of a hint and another device the second one, tried with 0 for hint
  // 0x2 and 1 for hint 0x4. Counters are reset per case so that an earlier play of the same bit
  // can't hold back the next.
  const Case cases[] = {{2u, 0x2u, 0x402BABC8u}, {0u, 0x2u, 0x660C8655u}, {2u, 0x4u, 0xA76740B5u}, {1u, 0x4u, 0x5E8F3328u}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.sequence);
    Hints::resetHintCounters();
    input.setInputDeviceTypeUsedLast(c.device);
    EXPECT_TRUE(requestAndDispatch(c.bit, c.sequence));
  }
}

TEST_F(TutorialHintsWorld, StateActivationArmsWithTheStartDelay)
{
  Hints::setHintDelay(0.0f);
  Hints::setTutorialSheetActive(true);
  EXPECT_TRUE(Hints::areHintsRequested(Hints::kArmBit));
  EXPECT_FLOAT_EQ(Hints::getHintDelay(), 3.0f);
  Hints::requestHints(0x08u);
  Hints::updateTutorialHints(2.9f);
  EXPECT_TRUE(played().empty());
  // 2.9 s of the 3.0 s are gone, so 0.2 s crosses the remaining 0.1 s.
  Hints::updateTutorialHints(0.2f);
  EXPECT_EQ(played(), std::vector<uint32_t>{0x97A6D7FFu});
  Hints::setHintDelay(0.0f);
  Hints::setTutorialSheetActive(false);
  EXPECT_FALSE(Hints::areHintsRequested(Hints::kArmBit));
  EXPECT_FLOAT_EQ(Hints::getHintDelay(), 3.0f);
}

TEST_F(TutorialHintsWorld, TranslatedTextRule)
{
  struct Case
  {
    const char* text;
    bool translated;
  };
  // The text decides, not the key: the key used below begins with "ID_" in each case. A null entry
  // stores nothing and so stands for a missing text.
  const Case cases[] = {{"Press jump", true}, {"ID_HINT_TUTORIAL_01", false}, {"", false}, {nullptr, false}};
  for (const Case& c : cases)
  {
    Tessel::UI3D::TextComponent::clearLocalizedStrings();
    if (c.text != nullptr)
      Tessel::UI3D::TextComponent::setLocalizedString(Name32("ID_SOME_TEXT"), c.text);
    EXPECT_EQ(Vantrel::hasLocalizedString(Name32("ID_SOME_TEXT")), c.translated) << (c.text ? c.text : "missing");
  }
  // Only the "Interface" table counts; without it, or without any table, nothing is translated.
  StringMultiTable::obtain().addStringTable(Name32("Items"))->setString(Name32("ID_ITEM_TEXT"), "A sword");
  EXPECT_FALSE(Vantrel::hasLocalizedString(Name32("ID_ITEM_TEXT")));
  EXPECT_EQ(Tessel::UI3D::TextComponent::getLocalizedStringFromName(Name32("ID_ITEM_TEXT")), "A sword");
  Tessel::UI3D::TextComponent::setLocalizedString(Name32("ID_SOME_TEXT"), "Press jump");
  // Deleting the instance removes the tables. obtain() below creates a fresh one, and
  // setLocalizedString() then has to bring back "Interface", since only "Items" was added.
  delete StringMultiTable::getInstancePtr();
  EXPECT_FALSE(Vantrel::hasLocalizedString(Name32("ID_SOME_TEXT")));
  StringMultiTable::obtain().addStringTable(Name32("Items"));
  EXPECT_FALSE(Vantrel::hasLocalizedString(Name32("ID_SOME_TEXT")));
  Tessel::UI3D::TextComponent::setLocalizedString(Name32("ID_SOME_TEXT"), "Press jump");
  EXPECT_TRUE(Vantrel::hasLocalizedString(Name32("ID_SOME_TEXT")));
}

TEST_F(TutorialHintsWorld, ShippedInterfaceTableTranslatesEveryHintText)
{
  // The game's own "Interface" table holds a real text for every numbered hint that shows one.
  delete StringMultiTable::getInstancePtr();
  // The old instance, deleted above, held the "Hint text" entries from SetUp; had they stayed, the
  // checks could pass without a shipped text.
  StringMultiTable& tables = StringMultiTable::obtain();
  // The language's flat table and its directory of named tables ("Interface", the crash level's
  // radio and the demo conversation partner's).
  ASSERT_EQ(tables.loadStringTablesForLanguage("english"), 4u);
  for (uint32_t id : kHintStrings)
    EXPECT_TRUE(Vantrel::hasLocalizedString(Name32(id))) << std::hex << id;
  EXPECT_TRUE(Vantrel::hasLocalizedString(Name32("ID_HINT_TUTORIAL_TITLE")));
}
} // namespace
