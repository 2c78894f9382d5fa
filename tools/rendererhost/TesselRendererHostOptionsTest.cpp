/*
 * Checks the option parser through its public function alone, feeding it word lists and comparing
 * the resulting options and messages. Accepted lines are checked field by field, refused ones for
 * a false result and mostly for their message too. Tables of cases hold the boundary values, and a
 * fresh Options per case keeps one result from leaking into the next.
 */
#include "TesselRendererHostOptions.h"

#include <gtest/gtest.h>

using Tessel::RendererHost::Options;
using Tessel::RendererHost::parseOptions;

TEST(RendererHostOptionsTest, WordsBecomeOptionsAndBadWordsAreRefused)
{
  Options options;
  std::string error;
  // Options with and without a value are mixed, so a value that was not stepped over would show up
  // as an unknown word.
  ASSERT_TRUE(parseOptions({"--frames", "12", "--headless", "--screenshot", "a.png", "--data", "d", "--report-every", "3",
                            "--debug-ui"},
                           options, error));
  EXPECT_EQ(options.frameCount, 12u);
  EXPECT_TRUE(options.headless);
  EXPECT_EQ(options.screenshotFile, "a.png");
  EXPECT_EQ(options.dataDirectory, "d");
  EXPECT_EQ(options.reportInterval, 3u);
  EXPECT_TRUE(options.debugUi);

  // A repeated --pass-off or --set must add an entry in the order given, not replace the one
  // before.
  Options passes;
  ASSERT_TRUE(parseOptions({"--size", "320x180", "--pass-off", "GenericMesh:Opaque", "--pass-off", "GenericFullscreen:Composite",
                            "--set", "lighting.feature_flags=0", "--set", "vsync=false"},
                           passes, error));
  EXPECT_EQ(passes.width, 320u);
  EXPECT_EQ(passes.height, 180u);
  ASSERT_EQ(passes.passesOff.size(), 2u);
  EXPECT_EQ(passes.passesOff[0].first, "GenericMesh");
  EXPECT_EQ(passes.passesOff[0].second, "Opaque");
  ASSERT_EQ(passes.settings.size(), 2u);
  EXPECT_EQ(passes.settings[0].first, "lighting.feature_flags");
  EXPECT_EQ(passes.settings[0].second, "0");

  Options slower;
  // 33 is the inclusive upper end of the range. The second call reuses the same options and must
  // overwrite the first value; 33 and 2.5 are exact as floats, so plain equality is enough.
  ASSERT_TRUE(parseOptions({"--gpu-time-bias", "33"}, slower, error));
  EXPECT_EQ(slower.gpuTimeBiasInMs, 33.0f);
  ASSERT_TRUE(parseOptions({"--gpu-time-bias", "2.5"}, slower, error));
  EXPECT_EQ(slower.gpuTimeBiasInMs, 2.5f);

  const Options defaults;
  EXPECT_EQ(defaults.frameCount, 5u);
  EXPECT_EQ(defaults.gpuTimeBiasInMs, 0.0f);
  EXPECT_FALSE(defaults.headless);
  EXPECT_FALSE(defaults.debugUi);

  // Each entry breaks one rule: value missing, below or above the range, trailing characters, one
  // side of a pair empty, or an unknown option.
  const std::vector<std::vector<std::string>> refused = {
      {"--frames"}, {"--frames", "0"}, {"--frames", "-1"}, {"--frames", "5x"}, {"--frames", "99999999999"},
      {"--screenshot"}, {"--data", ""}, {"--report-every", "x"}, {"--fast"},
      {"--size"}, {"--size", "320"}, {"--size", "0x180"}, {"--size", "320x"}, {"--size", "x180"}, {"--size", "99999x1"},
      {"--pass-off"}, {"--pass-off", "Opaque"}, {"--pass-off", ":Opaque"}, {"--pass-off", "GenericMesh:"},
      {"--set"}, {"--set", "vsync"}, {"--set", "=1"},
      {"--gpu-time-bias"}, {"--gpu-time-bias", "-1"}, {"--gpu-time-bias", "33.5"}, {"--gpu-time-bias", "5ms"},
  };
  for (const std::vector<std::string>& words : refused)
  {
    SCOPED_TRACE(words[0] + (words.size() > 1u ? " " + words[1] : ""));
    Options parsed;
    // Cleared so that a message left by the previous case cannot satisfy the check for a non-empty
    // one.
    error.clear();
    EXPECT_FALSE(parseOptions(words, parsed, error));
    EXPECT_FALSE(error.empty());
  }
}

// Runs --debug-lines over both number bases and the edges of 16 bits, and checks that a refused
// value leaves the option switched off.
TEST(DebugLinePassHostOptionTest, TakesFlagsInDecimalOrHex)
{
  const struct
  {
    const char* value;
    bool accepted;
    // Compared only for accepted values; the 0 in the refused rows is a filler.
    uint16_t flags;
  } cases[] = {{"0x0FF3", true, 0x0FF3u}, {"4085", true, 0x0FF5u}, {"0", true, 0u},       {"0xFFFF", true, 0xFFFFu},
               {"0x10000", false, 0u},    {"65536", false, 0u},   {"-1", false, 0u},     {"0x", false, 0u},
               {"12ab", false, 0u},       {"", false, 0u},        {"0xFF3 ", false, 0u}};
  // 4085 is 0x0FF5 in decimal. 0xFFFF is the last value accepted, and its successor is refused in
  // both spellings, 0x10000 and 65536. The trailing blank in "0xFF3 " counts as an unread
  // character.
  for (const auto& c : cases)
  {
    Options options;
    std::string error;
    EXPECT_EQ(parseOptions({"--debug-lines", c.value}, options, error), c.accepted) << "'" << c.value << "'";
    EXPECT_EQ(options.debugLines, c.accepted) << "'" << c.value << "'";
    if (c.accepted)
    {
      EXPECT_EQ(options.debugLineFlags, c.flags) << "'" << c.value << "'";
    }
    else
    {
      EXPECT_FALSE(error.empty()) << "'" << c.value << "'";
    }
  }
  Options missing;
  std::string error;
  EXPECT_FALSE(parseOptions({"--debug-lines"}, missing, error));
}

// The two passes' flags are options of their own: each sets its pass's flags alone, and a bad
// value is refused naming its option.
TEST(DebugLinePassHostOptionTest, RendererEveryDebugGeometryFlagsAreTheirOwnOption)
{
  // The two values differ and use different bases, so flags stored in the wrong field would be
  // noticed.
  Options both;
  std::string error;
  ASSERT_TRUE(parseOptions({"--debug-geometry", "0x1FF7", "--debug-lines", "16"}, both, error)) << error;
  EXPECT_TRUE(both.debugGeometry);
  EXPECT_EQ(both.debugGeometryFlags, 0x1FF7u);
  EXPECT_TRUE(both.debugLines);
  EXPECT_EQ(both.debugLineFlags, 16u);

  Options geometry;
  ASSERT_TRUE(parseOptions({"--debug-geometry", "2"}, geometry, error)) << error;
  EXPECT_TRUE(geometry.debugGeometry);
  EXPECT_EQ(geometry.debugGeometryFlags, 2u);
  EXPECT_FALSE(geometry.debugLines);

  Options extras;
  ASSERT_TRUE(parseOptions({"--prewarm"}, extras, error)) << error;
  EXPECT_TRUE(extras.prewarm);
  // The options parsed without --prewarm must still have it off.
  EXPECT_FALSE(geometry.prewarm);

  Options refused;
  EXPECT_FALSE(parseOptions({"--debug-geometry", "0x10000"}, refused, error));
  // The message is compared in full because both flag options share one branch, which puts the
  // given word in front.
  EXPECT_EQ(error, "--debug-geometry needs flags from 0 to 0xFFFF");
  EXPECT_FALSE(parseOptions({"--debug-geometry"}, refused, error));
}

// A view name with blanks and brackets must arrive unchanged, since the parser checks only that it
// is not empty.
TEST(DebugViewHostOptionTest, TakesTheViewNameAndNeedsOne)
{
  Options options;
  std::string error;
  ASSERT_TRUE(parseOptions({"--debug-view", "HDR Superbrights (>1)"}, options, error));
  EXPECT_EQ(options.debugView, "HDR Superbrights (>1)");
  EXPECT_TRUE(Options().debugView.empty());
  // The first list spells out its type because the element type of the outer braces is deduced
  // from it.
  for (const std::vector<std::string>& words : {std::vector<std::string>{"--debug-view"}, {"--debug-view", ""}})
  {
    Options parsed;
    error.clear();
    EXPECT_FALSE(parseOptions(words, parsed, error));
    EXPECT_NE(error.find("--debug-view"), std::string::npos);
  }
}

// Both options share one branch but fill separate lists, so the two are interleaved here and each
// list must keep its own entries in order.
TEST(DebugWindowHostOptionTest, TakesFramesWithNamesAndFiles)
{
  Options options;
  std::string error;
  ASSERT_TRUE(parseOptions({"--debug-window-at", "3:buffers", "--screenshot-at", "4:a.png", "--debug-window-at", "5:log"},
                           options, error));
  const std::vector<std::pair<uint32_t, std::string>> windows = {{3u, "buffers"}, {5u, "log"}};
  EXPECT_EQ(options.debugWindowsAt, windows);
  ASSERT_EQ(options.screenshotsAt.size(), 1u);
  EXPECT_EQ(options.screenshotsAt[0], (std::pair<uint32_t, std::string>{4u, "a.png"}));
  for (const char* word : {"--debug-window-at", "--screenshot-at"})
  {
    // Covers no colon, an empty text or frame, frame 0, and frames that are not plain digits.
    for (const char* value : {"", "3", "3:", ":a", "0:a", "x:a", "-1:a"})
    {
      Options parsed;
      error.clear();
      EXPECT_FALSE(parseOptions({word, value}, parsed, error)) << word << " '" << value << "'";
      // The message must name the option that was given, not the other one of the shared branch.
      EXPECT_NE(error.find(word), std::string::npos);
    }
    Options missing;
    EXPECT_FALSE(parseOptions({word}, missing, error));
  }
}

// A count the host refuses is named with the whole numbers it takes and the word it was given.
TEST(ReliabilityRound6HostOptions, ARefusedCountNamesTheNumbersItTakes)
{
  const struct
  {
    std::vector<std::string> words;
    // The whole expected message. 4294967295 is the highest 32-bit value; the lower bound is 1 or
    // 0 depending on the option, and the "not '...'" part is absent when no value was given.
    const char* error;
  } cases[] = {
      {{"--frames", "99999999999"}, "--frames needs a whole number from 1 to 4294967295, not '99999999999'"},
      {{"--frames", "0"}, "--frames needs a whole number from 1 to 4294967295, not '0'"},
      {{"--frames"}, "--frames needs a whole number from 1 to 4294967295"},
      {{"--report-every", "-1"}, "--report-every needs a whole number from 0 to 4294967295, not '-1'"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.words[0]);
    Options parsed;
    std::string error;
    EXPECT_FALSE(parseOptions(c.words, parsed, error));
    EXPECT_EQ(error, c.error);
  }
}
