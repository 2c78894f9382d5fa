// Tutorial texts on screen: the skip prompt, self-hiding and the text that waits for the
// panel of the one before it.

#include "VTAppTutorialText.h"
#include "VTTutorialHints.h"
#include "VTMainGameState.h"
#include "VTTestWorld.h"

#include "TesselCoreCombat.h"
#include "TesselCoreGameState.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLevel.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "TesselUISystem.h"
#include "TesselCoreTimer.h"

#include <gtest/gtest.h>

namespace
{
using Vantrel::TutorialFrame;
using Vantrel::TutorialTextTimer;
using Tessel::Foundation::Name32;

// The first frame (of 0.1 s each) that shows the skip prompt, and whether with its sound;
// -1 for never.
TEST(VTAppTutorialText, SkipPromptAfterTheMinimumTime)
{
  const struct
  {
    float duration;
    float secondValue;
    uint32_t flags;
    int frame;
    bool sound;
  } cases[] = {{3.0f, -1.0f, 0u, 30, true},
               {0.0f, -1.0f, 0u, 0, false},
               {3.0f, -1.0f, TutorialTextTimer::kFlagNotSkippable, -1, false},
               {1.0f, 5.0f, 0u, 10, true}};
  for (const auto& c : cases)
  {
    TutorialTextTimer timer;
    timer.start(c.duration, c.secondValue, c.flags);
    int shown = -1;
    bool sound = false;
    for (int frame = 0; frame < 60 && shown < 0; ++frame)
    {
      const TutorialFrame result = timer.update(0.1f, true);
      if (result.showSkipPrompt)
      {
        shown = frame;
        sound = result.playSkipSound;
      }
    }
    // Float sums of 0.1 s land the 3 s crossing in the frame that passes it.
    if (c.frame > 0)
      EXPECT_NEAR(shown, c.frame, 1) << c.duration << " " << c.flags;
    else
      EXPECT_EQ(shown, c.frame) << c.duration << " " << c.flags;
    EXPECT_EQ(sound, c.sound) << c.duration << " " << c.flags;
  }
}

TEST(VTAppTutorialText, HidingAndThePanelEnd)
{
  TutorialTextTimer timer;
  timer.start(1.0f, 2.0f, 0u);
  EXPECT_FALSE(timer.update(1.5f, true).hideText);
  EXPECT_TRUE(timer.update(0.6f, true).hideText);
  EXPECT_LT(timer.getSecondValue(), 0.0f);

  // A hide request waits for the minimum time.
  timer.start(2.0f, -1.0f, 0u);
  timer.requestHide();
  EXPECT_FALSE(timer.update(1.0f, true).hideText);
  EXPECT_TRUE(timer.update(1.5f, true).hideText);

  timer.beginPanelEnd();
  EXPECT_TRUE(timer.isPanelEnding());
  EXPECT_FALSE(timer.update(0.3f, true).panelEnded);
  EXPECT_TRUE(timer.update(0.3f, true).panelEnded);
  EXPECT_FALSE(timer.isPanelEnding());
}

TEST(VTAppTutorialText, SecondTextComesUpAfterTheFirstPanelEnded)
{
  VantrelTest::TestWorld world;
  Vantrel::VantrelAppModule& module = *world.module;
  // Tutorial texts show in the action-driven game.
  Tessel::Core::GameStateManager::getInstance()->popAllGameStates();
  Tessel::Core::GameStateManager::getInstance()->pushGameState(Name32("NextMain"));
  Vantrel::ShowTutorialTextActionData first;
  first.setTutorialStringID(Name32("tut_first"));
  first.duration = 1.0f;
  Vantrel::ShowTutorialTextActionData second;
  second.setTutorialStringID(Name32("tut_second"));
  second.setTutorialTitleStringID(Name32("tut_second_title"));
  second.setTutorialIconName(Name32("icon_second"));
  second.duration = 2.0f;
  second.options = 0x10000u;

  module.showTutorialText(first);
  module.showTutorialText(second);
  EXPECT_FALSE(module.isTutorialTextVisible());
  EXPECT_EQ(module.getQueuedTutorialText().textId, Name32("tut_second"));

  for (int frame = 0; frame < 10 && !module.isTutorialTextVisible(); ++frame)
    module.updateTutorialPanel(0.1f);
  ASSERT_TRUE(module.isTutorialTextVisible());
  EXPECT_EQ(module.getTutorialText().textId, Name32("tut_second"));
  EXPECT_EQ(module.getTutorialText().titleId, Name32("tut_second_title"));
  EXPECT_EQ(module.getTutorialText().iconName, Name32("icon_second"));
  EXPECT_EQ(module.getTutorialText().options, 0x10000u);
  EXPECT_FALSE(module.getQueuedTutorialText().textId.valid());

  // Not skippable: no prompt, however long it stays.
  for (int frame = 0; frame < 50; ++frame)
    module.updateTutorialPanel(0.1f);
  EXPECT_FALSE(module.isTutorialSkipPromptShown());
}

// A tutorial text shows only in the action-driven game; shown, it plays its show sequence,
// keeps its flags for the confirm press, and holds the game clock still when it asks to.
TEST(VTAppTutorialText, GameCoreLetterATextShowsInTheActionGameAndHoldsWhatItAsks)
{
  VantrelTest::TestWorld world;
  Vantrel::VantrelAppModule& module = *world.module;
  Tessel::Core::GameStateManager& states = *Tessel::Core::GameStateManager::getInstance();
  Tessel::Core::TimedActionSequenceManager& sequences = *Tessel::Core::TimedActionSequenceManager::getInstance();
  Tessel::Core::Clock* clock = Tessel::Core::ClockManager::getInstance()->getClock(Name32(0xE95D30FCu));
  if (clock == nullptr)
    clock = Tessel::Core::ClockManager::getInstance()->createClock(Name32(0xE95D30FCu));
  Vantrel::ShowTutorialTextActionData text;
  text.setTutorialStringID(Name32("tut_paused"));
  text.duration = 1.0f;
  text.options = 0x10u | 0x02u;

  states.popAllGameStates();
  states.pushGameState(Name32("Menu"));
  module.showTutorialText(text);
  EXPECT_FALSE(module.isTutorialTextVisible()) << "not outside the action-driven game";
  EXPECT_FALSE(module.getQueuedTutorialText().textId.valid());

  states.popAllGameStates();
  states.pushGameState(Name32("NextMain"));
  sequences.clear();
  clock->start();
  module.showTutorialText(text);
  ASSERT_TRUE(module.isTutorialTextVisible());
  EXPECT_EQ(module.m_TutorialTextFlags, 0x12u);
  EXPECT_TRUE(clock->isStopped());
  const auto& played = sequences.getPlayed();
  ASSERT_FALSE(played.empty());
  EXPECT_EQ(played.back().name, Name32(0xED61B8C1u)) << "the choice text's show sequence";
  clock->start();
  sequences.clear();
}

// A tutorial text takes the level's tutorial-hint overlay (the shipped city centre's) away while
// it shows; once the text is hidden the overlay fades back in.
TEST(VTAppTutorialText, GameCoreLetterTheHintOverlayComesBackWhenTheTextGoes)
{
  VantrelTest::TestWorld world;
  Vantrel::VantrelAppModule& module = *world.module;
  Tessel::Core::LevelManager& levels = *Tessel::Core::LevelManager::getInstance();
  levels.createLevel(Name32("city_center"));
  levels.setMainLevelName(Name32("city_center"));
  Tessel::Core::GameStateManager::getInstance()->popAllGameStates();
  Tessel::Core::GameStateManager::getInstance()->pushGameState(Name32("NextMain"));
  const Tessel::Foundation::Ref overlay = Tessel::UI::System::findShapeByName(Name32("sheet_tutorial_city_center"));
  ASSERT_TRUE(overlay.valid());
  ASSERT_FLOAT_EQ(Tessel::UI::Shape::getAlphaValue(overlay), 1.0f);
  const auto settle = [] { Tessel::Core::InterpolatorManager::getInstance()->update(1.0f); };

  Vantrel::ShowTutorialTextActionData text;
  text.setTutorialStringID(Name32("tut_overlay"));
  text.duration = 1.0f;
  module.showTutorialText(text);
  ASSERT_TRUE(module.isTutorialTextVisible());
  settle();
  EXPECT_FLOAT_EQ(Tessel::UI::Shape::getAlphaValue(overlay), 0.0f);

  module.hideTutorialText();
  settle();
  EXPECT_FLOAT_EQ(Tessel::UI::Shape::getAlphaValue(overlay), 1.0f);
  levels.destroyLevels();
}

// The quick-item texts become the text of the hold that swaps the item when the item key is
// bound on the device in use (the key-driven state's bindings); other texts stay as they are.
TEST(VTAppTutorialText, GameCoreLetterTheQuickItemTextsFollowTheItemKeyOfTheDeviceInUse)
{
  const Name32 kSwapText(0x474EC8BFu);
  const struct
  {
    const char* label;
    uint32_t device;
    const char* itemKey;
    Name32 text;
    Name32 shown;
  } cases[] = {
      {"keyboard, item key on the keyboard", 1u, "KC_R", Name32(0xC318872Cu), kSwapText},
      {"keyboard, the second text", 1u, "KC_R", Name32(0xCBA70A0Cu), kSwapText},
      {"pad, item key on the pad", 2u, "KC_X360_PAD_X", Name32(0xCBA70A0Cu), kSwapText},
      {"pad, item key only on the keyboard", 2u, "KC_R", Name32(0xC318872Cu), Name32(0xC318872Cu)},
      {"no known device", 3u, "KC_R", Name32(0xC318872Cu), Name32(0xC318872Cu)},
      {"another text", 1u, "KC_R", Name32("tut_other"), Name32("tut_other")},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    VantrelTest::TestWorld world;
    Vantrel::MainGameState* main = Vantrel::MainGameState::getInstancePtr();
    ASSERT_NE(main, nullptr);
    Vantrel::MainGameState::BindingSet bindings;
    bindings[c.itemKey] = "VK_USE_ITEM";
    main->applyBindingSet(bindings);
    ASSERT_NE(Tessel::Core::Globals::inputSystem, nullptr);
    Tessel::Core::Globals::inputSystem->setInputDeviceTypeUsedLast(c.device);
    Tessel::Core::GameStateManager::getInstance()->popAllGameStates();
    Tessel::Core::GameStateManager::getInstance()->pushGameState(Name32("NextMain"));
    Vantrel::ShowTutorialTextActionData text;
    text.setTutorialStringID(c.text);
    text.duration = 1.0f;
    world.module->showTutorialText(text);
    ASSERT_TRUE(world.module->isTutorialTextVisible());
    EXPECT_EQ(world.module->getTutorialText().textId, c.shown);
  }
}

// The quick-item tutorial as the game ships it: the dispatcher's quick-item hint, armed and
// asked for as the action-driven state and the tutorial boards ask for it, plays its sequence
// for the device in use (on the pad the injectable wheel's text, which opening the wheel
// answers); the sequence's tutorial text comes up in the HUD's tutorial box, goes by itself and
// takes the box with it.
TEST(VTAppTutorialText, GameCoreLetterTheShippedQuickItemHintShowsItsTextInTheTutorialBox)
{
  const struct
  {
    const char* label;
    uint32_t device;
    Name32 sequence;
    Name32 text;
    const char* shown;
  } cases[] = {{"keyboard", 1u, Name32(0x660C8655u), Name32(0xCBA70A0Cu),
                "Quick items sit on the item key: a press uses one, a hold switches to the next."},
               {"pad", 2u, Name32(0x402BABC8u), Name32(0xC31B87E8u),
                "Hold the quick slot button to choose another injectable on its wheel."}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    Tessel::UI3D::ShapeManager shapes;
    VantrelTest::TestWorld world;
    Tessel::Core::GameStateManager::getInstance()->popAllGameStates();
    Tessel::Core::GameStateManager::getInstance()->pushGameState(Name32("NextMain"));
    ASSERT_NE(Tessel::Core::Globals::inputSystem, nullptr);
    Tessel::Core::Globals::inputSystem->setInputDeviceTypeUsedLast(c.device);
    Tessel::UI3D::Shape* box = shapes.getShapeByName(Name32("hud_panel_tutorial"));
    ASSERT_NE(box, nullptr);
    const Tessel::UI3D::Shape* content = shapes.getShapeByName(Name32("hud_tutorial_txt_content"));
    const Tessel::UI3D::Shape* title = shapes.getShapeByName(Name32("hud_tutorial_txt_title"));
    ASSERT_NE(content, nullptr);
    ASSERT_NE(title, nullptr);
    ASSERT_NE(box->getChildShapeByLogicalName(Name32("btn")), nullptr);
    EXPECT_FALSE(box->isVisible());
    Vantrel::TutorialHints::requestHints(Vantrel::TutorialHints::kArmBit | 0x2u);
    // The dispatcher's start-up delay, then the box fades in.
    for (int frame = 0; frame < 30 * 4; ++frame)
      world.application->runFrame(1.0f / 30.0f);
    bool played = false;
    for (const auto& entry : Tessel::Core::TimedActionSequenceManager::getInstance()->getPlayed())
      played = played || entry.name == c.sequence;
    EXPECT_TRUE(played);
    ASSERT_TRUE(world.module->isTutorialTextVisible());
    EXPECT_EQ(world.module->getTutorialText().textId, c.text);
    EXPECT_TRUE(box->isVisible());
    EXPECT_FLOAT_EQ(box->getAlphaValue(), 1.0f);
    EXPECT_EQ(content->getComponentByName<Tessel::UI3D::TextComponent>()->getDisplayedText(), c.shown);
    EXPECT_EQ(title->getComponentByName<Tessel::UI3D::TextComponent>()->getDisplayedText(), "Quick items");
    // It goes by itself after its ten seconds; the box follows once its countdown has run out.
    for (int frame = 0; frame < 30 * 10; ++frame)
      world.application->runFrame(1.0f / 30.0f);
    EXPECT_FALSE(world.module->isTutorialTextVisible());
    EXPECT_FALSE(box->isVisible());
  }
}
// The stamina refusal's sequence hands the game its tutorial-sequence record: the game plays the
// sequence the record names, which brings the refusal's text up. A record naming nothing plays
// nothing and is taken all the same.
TEST(VTAppTutorialText, TheTutorialSequenceActionPlaysTheSequenceItNames)
{
  Tessel::UI3D::ShapeManager shapes;
  VantrelTest::TestWorld world;
  Tessel::Core::GameStateManager::getInstance()->popAllGameStates();
  Tessel::Core::GameStateManager::getInstance()->pushGameState(Name32("NextMain"));
  Tessel::Core::TimedActionSequenceManager* sequences = Tessel::Core::TimedActionSequenceManager::getInstance();
  const auto playedCount = [sequences](Name32 p_Name) {
    size_t count = 0u;
    for (const auto& entry : sequences->getPlayed())
      count += entry.name == p_Name ? 1u : 0u;
    return count;
  };
  const size_t before = sequences->getPlayed().size();
  EXPECT_TRUE(world.module->playTutorialSequence(Tessel::Core::ShowTutorialTextActionData{}));
  EXPECT_EQ(sequences->getPlayed().size(), before);

  ASSERT_NE(sequences->playActionSequence(Name32(0x4B051D6Bu), nullptr, 0u), nullptr);
  for (int frame = 0; frame < 6; ++frame)
    world.application->runFrame(1.0f / 30.0f);
  EXPECT_EQ(playedCount(Name32("tutorial_stamina_refused")), 1u);
  ASSERT_TRUE(world.module->isTutorialTextVisible());
  EXPECT_EQ(world.module->getTutorialText().textId, Name32("ID_GUI_TUTORIAL_STAMINA_REFUSED"));
}
} // namespace
