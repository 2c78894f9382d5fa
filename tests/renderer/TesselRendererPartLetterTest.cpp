// Small behaviours of the renderer's units held to their exact wording and start-up values: the
// vegetation LOD squares before anything derives them, the reports of a timestamp query pool
// that has run dry, and the sRGB twin of a format that has none.

#include "TesselRendererHelperVulkan.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererVegetationSimulation.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace PartLetterTest
{
using namespace Tessel::Renderer;

TEST(PartLetterVegetationStartUp, LodSquaresHoldTheDefaultDistancesBeforeAnyDerivation)
{
  const VegetationSystem::SimulationSettings settings;
  struct Case
  {
    const char* name;
    float value;
    float expected;
  };
  const Case cases[] = {
      {"start square", settings.lodDistanceStartSq, 2.5e7f},
      {"end square", settings.lodDistanceEndSq, 3.6e7f},
      {"difference", settings.lodDistanceRangeSq, 1.1e7f},
  };
  for (const Case& row : cases)
    EXPECT_EQ(row.value, row.expected) << row.name;

  // The derivation gives the same values: the start-up ones are not a second formula.
  VegetationSystem::SimulationSettings derived = VegetationSystem::simulationSettings;
  VegetationSystem::simulationSettings = VegetationSystem::SimulationSettings();
  VegetationSystem::updateDerivedSettings();
  EXPECT_EQ(VegetationSystem::simulationSettings.lodDistanceStartSq, settings.lodDistanceStartSq);
  EXPECT_EQ(VegetationSystem::simulationSettings.lodDistanceRangeSq, settings.lodDistanceRangeSq);
  VegetationSystem::simulationSettings = derived;
}

// Each pop from the dry list is one report; an entry takes both indices or none.
TEST(PartLetterTimestampQueries, EachMissingIndexIsReportedAndALoneIndexStaysFree)
{
  struct Case
  {
    size_t freeIndices;
    size_t reports;
    bool allocated;
  };
  const Case cases[] = {{0u, 2u, false}, {1u, 1u, false}, {2u, 0u, true}, {5u, 0u, true}};
  const Foundation::Vector<Statistics::GpuTimingEntry> savedEntries = Statistics::ms_GpuTimingEntries;
  for (const Case& row : cases)
  {
    Testing::LogCapture log;
    Statistics::ms_GpuTimingEntries.clear();
    Statistics::resetTimestampQueryIndices();
    Statistics::ms_VulkanAvailableTimestampQueryIndices.resize(row.freeIndices);
    const uint16_t entry = Statistics::allocateGpuTiming(Foundation::Name("PartLetterTiming"));
    EXPECT_EQ(log.count("ASSERT HIT: '!ms_VulkanAvailableTimestampQueryIndices.empty() && \"No more queries available\"'",
                        Logging::kError),
              row.reports)
        << row.freeIndices << " free";
    EXPECT_EQ(entry != Statistics::kInvalidGpuTiming, row.allocated) << row.freeIndices << " free";
    const size_t left = row.allocated ? row.freeIndices - 2u : row.freeIndices;
    EXPECT_EQ(Statistics::ms_VulkanAvailableTimestampQueryIndices.size(), left) << row.freeIndices << " free";
  }
  Statistics::ms_GpuTimingEntries = savedEntries;
  Statistics::resetTimestampQueryIndices();
}

TEST(PartLetterSrgbTwin, LinearFormatsBecomeTheirTwinOthersAreReportedAndKept)
{
  struct Case
  {
    Format format;
    Format expected;
    size_t reports;
  };
  const Case cases[] = {
      {Format::kR8G8B8A8UNorm, Format::kR8G8B8A8Srgb, 0u},
      {Format::kBC7UNorm, Format::kBC7Srgb, 0u},
      {Format::kR16G16B16A16Float, Format::kR16G16B16A16Float, 1u},
      {Format::kD32SFloat, Format::kD32SFloat, 1u},
      {Format::kR8G8B8A8Srgb, Format::kR8G8B8A8Srgb, 1u},
  };
  for (const Case& row : cases)
  {
    Testing::LogCapture log;
    EXPECT_EQ(Resources::toSrgbFormat(uint8_t(row.format)), uint8_t(row.expected)) << int(row.format);
    EXPECT_EQ(log.count("ASSERT HIT: 'isLinearFormat(p_LinearFormat)'", Logging::kError), row.reports) << int(row.format);
  }
}
} // namespace PartLetterTest
