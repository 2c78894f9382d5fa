// The host's scene option and lighting report line.

#include "TesselRendererHostLightingReport.h"
#include "TesselRendererHostSceneOption.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Tessel::RendererHost::SceneKind;

// The option and its value are removed from the words in place while the others keep their order,
// since the host passes what is left on to parseOptions. Without the option the scene stays the
// default.
TEST(LightClusteringHostSceneTest, SceneOptionIsTakenOutOfTheWords)
{
  struct Case
  {
    std::vector<std::string> words;
    bool accepted;
    SceneKind scene;
    std::vector<std::string> rest;
  };
  const Case cases[] = {
      {{"--frames", "5"}, true, SceneKind::kDefault, {"--frames", "5"}},
      {{"--scene", "empty", "--headless"}, true, SceneKind::kEmpty, {"--headless"}},
      {{"--headless", "--scene", "default"}, true, SceneKind::kDefault, {"--headless"}},
      {{"--scene"}, false, SceneKind::kDefault, {}},
      {{"--scene", "busy"}, false, SceneKind::kDefault, {}},
  };
  for (const Case& c : cases)
  {
    std::vector<std::string> words = c.words;
    SceneKind scene = SceneKind::kDefault;
    std::string error;
    EXPECT_EQ(Tessel::RendererHost::extractSceneOption(words, scene, error), c.accepted) << c.words.size();
    // A missing value and an unknown scene name must both leave an error text. The scene and the
    // remaining words are not compared for them, so those table columns are only filler.
    if (!c.accepted)
    {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(scene, c.scene);
    EXPECT_EQ(words, c.rest);
  }
}

// Compares the whole line, so a changed label, order or spacing fails here.
TEST(LightClusteringHostSceneTest, ReportLineNamesEveryCount)
{
  Tessel::RendererHost::LightingReport report;
  report.lights = 7u;
  report.decals = 2u;
  report.fogVolumes = 1u;
  report.specularProbes = 1u;
  report.clusters = 368u;
  EXPECT_EQ(Tessel::RendererHost::formatLightingReport(report), "lighting lights=7 decals=2 fog=1 probes=1 clusters=368");
}
