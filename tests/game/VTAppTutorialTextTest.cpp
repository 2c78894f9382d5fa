// Tutorial texts on screen: the skip prompt, self-hiding and the text that waits for the
// panel of the one before it.

#include "VTAppTutorialText.h"
#include "VTTestWorld.h"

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
} // namespace
