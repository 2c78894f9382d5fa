// The HUD's experience counter and the weapon proficiency panel: the thousands format, the
// count of gains and losses over frames at a fixed frame time (delay, rates, end value, sound,
// hold and fade), a gain on top of a running count, the multiplier suffix, and the transfer
// of fought proficiency into the player's stats with the panel's opening, closing and fade.

#include "VTHardCodedGameplayDisplayWorld.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace
{
using namespace GameplayDisplayTest;

// Exact in binary, so the 2 s delay ends after exactly 16 frames.
constexpr float kExperienceFrame = 0.125f;
// The delay has to end on a whole frame, or the checks just before and just after it would depend
// on rounding. 16 frames of 0.125 s add up to exactly 2 s, and the next frame is the first that
// counts.
constexpr int kDelayFrames = 16;

TEST(HardCodedGameplayExperience, FormatsThousandsWithDots)
{
  struct Case
  {
    int32_t value;
    const char* text;
  };
  for (const Case& c : {Case{0, "0"}, Case{7, "7"}, Case{999, "999"}, Case{1000, "1.000"}, Case{100000, "100.000"},
                        Case{1234567, "1.234.567"}, Case{-123, "-123"}, Case{-1234, "-1.234"}, Case{-999999, "-999.999"},
                        Case{INT32_MAX, "2.147.483.647"}, Case{INT32_MIN, "-2.147.483.648"}})
  {
    // The result is compared as a std::string, so the texts are compared and not two pointers.
    // INT32_MIN is the case to keep: its magnitude does not fit an int32_t, so a formatter that
    // simply negates the value would overflow on it.
    EXPECT_EQ(std::string(HardCodedGameplay::formatThousands(c.value).c_str()), c.text) << c.value;
  }
}

TEST(HardCodedGameplayExperience, CountsGainsAndLossesAfterTheDelay)
{
  struct Case
  {
    float shown;
    int32_t amount;
    // The first counted frame's change, and the most frames the count may take.
    float firstStep;
    // This includes the first counted frame. 500 at 250 per second takes 2 s, which is exactly 16
    // frames of 31.25. For 4000 a quarter of the rest per second takes about 44 frames to reach
    // 1000, then about 32 more follow, so 80 leaves a little room.
    int maxFrames;
    const char* gainText;
  };
  // 1000 per second at the start of a 4000 gain (a quarter of the rest), 250 per second from
  // 1000 on; losses alike.
  for (const Case& c : {Case{10000.0f, 4000, 125.0f, 80, "+  4.000"}, Case{10000.0f, 500, 31.25f, 16, "+  500"},
                        Case{10000.0f, -500, -31.25f, 16, "-  500"}, Case{10000.0f, -4000, -125.0f, 80, "-  4.000"}})
  {
    DisplayWorld world;
    HardCodedGameplay& gameplay = *world.gameplay;
    const float final = c.shown + static_cast<float>(c.amount);
    // The player's stats already hold the end value before the display starts to move. The counter
    // only catches up with them, for example from 10000 to 14000.
    world.stats().setCurrentExperience(final);
    gameplay.m_DisplayedExperience = c.shown;
    gameplay.showExperienceGain(static_cast<uint32_t>(final), c.amount, 1.0f);
    EXPECT_EQ(DisplayWorld::text(kExperienceGain), c.gainText) << c.amount;
    EXPECT_TRUE(DisplayWorld::textEnabled(kExperienceGain));
    // Searching backwards from position 0 can only match at the start, so this is a test for a
    // prefix. The total still reads 10.000 here, although the stats already hold the new value.
    EXPECT_EQ(DisplayWorld::text(kExperienceTotal).rfind("10.000  <fx color=0xFF558FC5>", 0), 0u);

    world.runFrames(kDelayFrames, kExperienceFrame);
    EXPECT_FLOAT_EQ(gameplay.m_DisplayedExperience, c.shown) << "nothing counts during the delay";
    EXPECT_FALSE(world.progressSoundPlaying());
    // Cleared here so that the check after the loop can only pass if the end of the count set the
    // flag again.
    world.nextState().m_TechScrapNotifyPending = false;

    world.runFrames(1, kExperienceFrame);
    EXPECT_FLOAT_EQ(gameplay.m_DisplayedExperience, c.shown + c.firstStep) << c.amount;
    EXPECT_TRUE(world.progressSoundPlaying());

    // From 1000 left on the count runs at 250 per second.
    int frames = 1;
    float lastStep = 0.0f;
    // The limit of 1000 frames turns a count that never ends into a failed check instead of a
    // hanging test.
    while (gameplay.m_PendingExperience != 0.0f && frames < 1000)
    {
      const float before = gameplay.m_DisplayedExperience;
      const float pendingBefore = gameplay.m_PendingExperience;
      world.runFrames(1, kExperienceFrame);
      ++frames;
      // Only full steps of the slow range are kept. The frame that brings the rest to zero is left
      // out, because after a 4000 gain the rest need not be a multiple of 31.25 and the last step
      // may be shorter.
      if (std::fabs(pendingBefore) <= 1000.0f && gameplay.m_PendingExperience != 0.0f)
        lastStep = gameplay.m_DisplayedExperience - before;
    }
    EXPECT_LE(frames, c.maxFrames) << c.amount;
    EXPECT_FLOAT_EQ(std::fabs(lastStep), 31.25f) << c.amount;
    EXPECT_FLOAT_EQ(gameplay.m_DisplayedExperience, final) << "the count ends on the player's experience";
    EXPECT_FALSE(world.progressSoundPlaying());
    EXPECT_TRUE(world.nextState().m_TechScrapNotifyPending) << "a finished count has the tech-scrap level checked";
    EXPECT_FALSE(DisplayWorld::textEnabled(kExperienceGain));

    // The panel stays for what is left of its 5 s, then fades out over 0.5 s.
    world.runFrames(static_cast<int>(5.0f / kExperienceFrame), kExperienceFrame);
    // The 40 frames before this use up the hold time. The fade is an animation of its own and is
    // moved on here by its whole length in one step.
    InterpolatorManager::getInstance()->update(0.5f);
    EXPECT_FLOAT_EQ(DisplayWorld::shape(kExperiencePanel)->getAlphaValue(), 0.0f) << c.amount;
  }
}

TEST(HardCodedGameplayExperience, AGainDuringACountAddsUpAndRestartsTheDelay)
{
  DisplayWorld world;
  HardCodedGameplay& gameplay = *world.gameplay;
  // The stats hold the sum of both gains from the start, 1000 + 400 + 300, since this is the value
  // the counter has to reach in the end.
  world.stats().setCurrentExperience(1700.0f);
  gameplay.m_DisplayedExperience = 1000.0f;
  gameplay.showExperienceGain(1000u, 400, 1.0f);
  // Four frames past the delay at 250 per second count 4 * 31.25 = 125. The display then stands at
  // 1125 with 275 still to come, so the second gain must raise the rest to 575.
  world.runFrames(kDelayFrames + 4, kExperienceFrame);
  const float counted = gameplay.m_DisplayedExperience - 1000.0f;
  // Without a count under way the checks below would prove nothing about a gain that arrives in
  // the middle of one, so the test stops here.
  ASSERT_GT(counted, 0.0f);

  gameplay.showExperienceGain(1400u, 300, 1.0f);
  EXPECT_FLOAT_EQ(gameplay.m_PendingExperience, 700.0f - counted);
  // The rest stays below 1000, so std::to_string gives the same text as the thousands format. A
  // larger gain in this test would need the dots.
  EXPECT_EQ(DisplayWorld::text(kExperienceGain), "+  " + std::to_string(static_cast<int>(700.0f - counted)));
  world.runFrames(kDelayFrames, kExperienceFrame);
  EXPECT_FLOAT_EQ(gameplay.m_DisplayedExperience, 1000.0f + counted) << "the delay starts again";
  // 200 frames are 25 s, far more than the 575 left need at 250 per second.
  world.runFrames(200, kExperienceFrame);
  EXPECT_FLOAT_EQ(gameplay.m_DisplayedExperience, 1700.0f);
}

TEST(HardCodedGameplayExperience, ABoostedGainShowsItsMultiplier)
{
  struct Case
  {
    int32_t amount;
    float multiplier;
    const char* text;
  };
  // A multiplier of 1 adds no suffix, and neither does a loss, even at 1.5. The suffix has two
  // decimals and follows the amount as it was passed in, which is not multiplied for display.
  for (const Case& c : {Case{100, 1.0f, "+  100"}, Case{100, 1.5f, "+  100 [x1.50]"}, Case{2500, 1.25f, "+  2.500 [x1.25]"},
                        Case{-100, 1.5f, "-  100"}})
  {
    DisplayWorld world;
    world.gameplay->showExperienceGain(0u, c.amount, c.multiplier);
    EXPECT_EQ(DisplayWorld::text(kExperienceGain), c.text) << c.amount << " x" << c.multiplier;
    // The precision is shared by all callers. Writing two decimals for the suffix must not leave
    // it changed, or numbers formatted later elsewhere would lose a digit.
    EXPECT_EQ(Tessel::Foundation::StringUtil::FloatingPointPrecision, 3);
  }
}

TEST(HardCodedGameplayExperience, TheBarShowsTheLevelProgressOfAGain)
{
  DisplayWorld world;
  Shape* bar = DisplayWorld::shape(kExperienceBar);
  // The bar starts hidden, so that the later check shows the gain itself made it visible.
  bar->setVisible(false);
  // The player is at level 1; level 2 costs 2000, so 500 fill a quarter of it.
  world.gameplay->m_DisplayedExperience = 500.0f;
  world.gameplay->showExperienceGain(500u, 0, 1.0f);
  EXPECT_FALSE(bar->getVisible()) << "no gain, no bar";
  world.gameplay->showExperienceGain(500u, 100, 1.0f);
  EXPECT_TRUE(bar->getVisible());
  // The bar follows the displayed experience and not the gain still waiting: 500 / 2000 = 0.25,
  // where 600 would give 0.3.
  EXPECT_FLOAT_EQ(bar->getScale().x, 0.25f);
}

TEST(HardCodedGameplayExperience, FoughtProficiencyFlowsIntoTheStatsWhileThePanelShows)
{
  DisplayWorld world;
  HardCodedGameplay& gameplay = *world.gameplay;
  Shape* panel = DisplayWorld::shape(kProficiencyPanel);
  // Set to closed by hand, so that the later change to "true" can only come from the panel being
  // opened.
  panel->setPropertyValue(Name32(0x6F2356CAu), "false");
  gameplay.m_PendingWeaponProficiency[3] = 250.0f;
  gameplay.m_ProficiencyDisplayTimer = 1.0f;

  // A count still running holds the panel back.
  gameplay.m_PendingExperience = 100.0f;
  gameplay.m_DisplayedExperience = 0.0f;
  world.stats().setCurrentExperience(100.0f);
  // The loop stops on the very frame that finishes the count. The timer must still be untouched
  // then, which shows that the finishing frame does not take time off the panel's delay either.
  for (int i = 0; i < 100 && gameplay.m_PendingExperience != 0.0f; ++i)
    world.runFrames(1, kExperienceFrame);
  ASSERT_FLOAT_EQ(gameplay.m_PendingExperience, 0.0f);
  EXPECT_FLOAT_EQ(gameplay.m_ProficiencyDisplayTimer, 1.0f);

  // The 1 s delay, then the panel opens.
  world.runFrames(7, kExperienceFrame);
  EXPECT_EQ(panel->getPropertyValue(Name32(0x6F2356CAu)), "false");
  world.runFrames(1, kExperienceFrame);
  EXPECT_EQ(panel->getPropertyValue(Name32(0x6F2356CAu)), "true");

  // 250 at 100 per second: 2.5 s of transfer with the progress sound.
  const float before = world.stats().getWeaponProficiency(3u);
  world.runFrames(10, kExperienceFrame);
  EXPECT_FLOAT_EQ(world.stats().getWeaponProficiency(3u) - before, 125.0f);
  EXPECT_TRUE(world.progressSoundPlaying());
  world.runFrames(10, kExperienceFrame);
  // The value before was read after the frame that opened the panel. That the full 250 still
  // arrives in the 20 frames since then shows that the opening frame transfers nothing.
  EXPECT_FLOAT_EQ(world.stats().getWeaponProficiency(3u) - before, 250.0f);
  EXPECT_FLOAT_EQ(gameplay.m_PendingWeaponProficiency[3], 0.0f);

  // Nothing left: the panel closes, the sound stops, the fade follows 5 s later.
  world.runFrames(1, kExperienceFrame);
  EXPECT_FALSE(world.progressSoundPlaying());
  // -1000 marks the timer as idle, as opposed to a delay that has merely run out.
  EXPECT_FLOAT_EQ(gameplay.m_ProficiencyDisplayTimer, -1000.0f);
  EXPECT_FLOAT_EQ(gameplay.m_ProficiencyHudFadeTimer, 5.0f);
  // 39 frames are 4.875 s, one frame short of the 5 s. The next frame has to start both fades.
  world.runFrames(39, kExperienceFrame);
  EXPECT_FALSE(InterpolatorManager::getInstance()->isAnimated(DisplayWorld::shape(kProficiencyFadeFirst), kAlpha));
  world.runFrames(1, kExperienceFrame);
  InterpolatorManager::getInstance()->update(1.0f);
  EXPECT_FLOAT_EQ(DisplayWorld::shape(kProficiencyFadeFirst)->getAlphaValue(), 0.0f);
  EXPECT_GT(DisplayWorld::shape(kProficiencyFadeSecond)->getAlphaValue(), 0.0f) << "the second shape fades over 1.25 s";
  InterpolatorManager::getInstance()->update(0.25f);
  EXPECT_FLOAT_EQ(DisplayWorld::shape(kProficiencyFadeSecond)->getAlphaValue(), 0.0f);
}

TEST(HardCodedGameplayExperience, SettingsAndPauseHoldTheTimers)
{
  struct Case
  {
    bool alwaysShowProficiency;
    bool paused;
    float fadeTimerAfterTransfer;
    float delayAfterFrames;
  };
  for (const Case& c : {Case{false, false, 5.0f, 0.0f}, Case{true, false, 0.0f, 0.0f}, Case{false, true, 5.0f, 1.0f}})
  {
    DisplayWorld world;
    HardCodedGameplay& gameplay = *world.gameplay;
    world.setModuleFlag("AlwaysShowWeaponProficiencyUI", c.alwaysShowProficiency);
    world.keyState().m_CameraEditMode = c.paused;
    gameplay.m_ProficiencyDisplayTimer = 1.0f;
    world.runFrames(8, kExperienceFrame);
    // An expired timer may be slightly negative or already at its idle mark of -1000, so anything
    // below zero counts as a delay of 0. Eight frames are exactly the 1 s delay, which only the
    // paused case keeps in full.
    EXPECT_FLOAT_EQ(std::max(gameplay.m_ProficiencyDisplayTimer, 0.0f), c.delayAfterFrames) << "paused " << c.paused;
    world.keyState().m_CameraEditMode = false;
    // 20 frames are 2.5 s, enough for the paused case to run its whole delay now and then close
    // the panel.
    for (int i = 0; i < 20 && gameplay.m_ProficiencyDisplayTimer != -1000.0f; ++i)
      world.runFrames(1, kExperienceFrame);
    EXPECT_FLOAT_EQ(gameplay.m_ProficiencyDisplayTimer, -1000.0f);
    EXPECT_FLOAT_EQ(gameplay.m_ProficiencyHudFadeTimer, c.fadeTimerAfterTransfer) << "always shown " << c.alwaysShowProficiency;
  }
}

TEST(HardCodedGameplayExperience, TheTechScrapPanelStaysWhenAlwaysShown)
{
  DisplayWorld world;
  world.setModuleFlag("AlwaysShowTechScrapUI", true);
  world.gameplay->showExperienceGain(0u, 10, 1.0f);
  EXPECT_FLOAT_EQ(world.gameplay->m_ExperienceDisplayHoldTimer, 0.0f);
  // 25 s would be well past the usual hold and fade. With the hold timer left at 0 no fade may
  // start, so the panel keeps its full alpha.
  world.runFrames(200, kExperienceFrame);
  InterpolatorManager::getInstance()->update(1.0f);
  EXPECT_FLOAT_EQ(DisplayWorld::shape(kExperiencePanel)->getAlphaValue(), 1.0f);
}

TEST(HardCodedGameplayExperience, RefreshShowsThePlayersExperience)
{
  DisplayWorld world;
  world.stats().setCurrentExperience(12345.0f);
  // A refresh drops a count that is still waiting and jumps to the stats' value, instead of
  // counting the 40 first.
  world.gameplay->m_PendingExperience = 40.0f;
  world.gameplay->refreshExperienceDisplay();
  EXPECT_FLOAT_EQ(world.gameplay->m_PendingExperience, 0.0f);
  EXPECT_FLOAT_EQ(world.gameplay->m_DisplayedExperience, 12345.0f);
  EXPECT_EQ(DisplayWorld::text(kExperienceTotal).rfind("12.345  ", 0), 0u);
  EXPECT_FALSE(DisplayWorld::textEnabled(kExperienceGain));
}
} // namespace
