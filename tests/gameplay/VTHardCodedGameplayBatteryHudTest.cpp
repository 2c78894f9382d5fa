// The energy bar's preview follows the battery marker the scripted gameplay keeps: counting
// the marker down and refilling the batteries both show the marked energy on the HUD.

#include "../hud/VTHudWorld.h"

#include "VTHardCodedGameplay.h"

#include <gtest/gtest.h>

namespace
{
using namespace HudTest;

TEST(HardCodedGameplayBatteryHud, TheEnergyPreviewShowsTheMarkedBatteries)
{
  const struct
  {
    const char* label;
    int32_t marker;
    bool refill;
    int32_t markerAfter;
    float preview;
  } cases[] = {
      {"counting down from two", 2, false, 1, 100.0f / 300.0f},
      {"counting down at none", 0, false, 0, 0.0f},
      {"refilling", 1, true, 3, 1.0f},
  };
  for (const auto& c : cases)
  {
    World world;
    world.stats().setMana(0.5f);
    world.gameplay.m_EnergyMarker = c.marker;
    Shape* preview = world.shape(world.hud->energyGainPreviewShape.getName().getHash());
    ASSERT_NE(preview, nullptr);
    preview->setScale(glm::vec3(0.77f, 1.0f, 1.0f));
    if (c.refill)
      world.gameplay.refillBatteries();
    else
      world.gameplay.decrementEnergyMarker();
    EXPECT_EQ(world.gameplay.m_EnergyMarker, c.markerAfter) << c.label;
    EXPECT_NEAR(preview->getScale().x, c.preview, 1e-5f) << c.label;
  }
}
} // namespace
