#include "TesselRendererHostOptions.h"

#include <gtest/gtest.h>

using Tessel::RendererHost::Options;
using Tessel::RendererHost::parseOptions;

TEST(RendererHostOptionsTest, WordsBecomeOptionsAndBadWordsAreRefused)
{
  Options options;
  std::string error;
  ASSERT_TRUE(parseOptions({"--frames", "12", "--headless", "--screenshot", "a.png", "--data", "d", "--report-every", "3"},
                           options, error));
  EXPECT_EQ(options.frameCount, 12u);
  EXPECT_TRUE(options.headless);
  EXPECT_EQ(options.screenshotFile, "a.png");
  EXPECT_EQ(options.dataDirectory, "d");
  EXPECT_EQ(options.reportInterval, 3u);

  const Options defaults;
  EXPECT_EQ(defaults.frameCount, 5u);
  EXPECT_FALSE(defaults.headless);

  const std::vector<std::vector<std::string>> refused = {
      {"--frames"}, {"--frames", "0"}, {"--frames", "-1"}, {"--frames", "5x"}, {"--frames", "99999999999"},
      {"--screenshot"}, {"--data", ""}, {"--report-every", "x"}, {"--fast"},
  };
  for (const std::vector<std::string>& words : refused)
  {
    SCOPED_TRACE(words[0] + (words.size() > 1u ? " " + words[1] : ""));
    Options parsed;
    error.clear();
    EXPECT_FALSE(parseOptions(words, parsed, error));
    EXPECT_FALSE(error.empty());
  }
}
