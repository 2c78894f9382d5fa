/*
 * Looks up pipeline state names in the five StatesVulkan tables and checks the enum value each one
 * yields. No device is started, so the lookups must work before any Vulkan object exists.
 */
#include "TesselRendererStatesVulkan.h"
#include "TesselRendererVulkanState.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

using namespace Tessel::Renderer;

namespace
{
class VulkanStatesTest : public ::testing::Test
{
protected:
  Testing::LogCapture m_Log;
};

TEST_F(VulkanStatesTest, NamesOutsideTheTablesSelectEntryZero)
{
  // Each name goes to all five lookups, so a row also shows that a name known to one table is
  // unknown to the others: Wireframe gives 3 for rasterization and 0 for the remaining four. Null
  // is treated like an unknown name.
  const struct
  {
    const char* name;
    uint8_t inputAssembly, rasterization, depthStencil, blend, sampler;
  } cases[] = {
      {"TriangleStrip", 2u, 0u, 0u, 0u, 0u},
      {"Wireframe", 0u, 3u, 0u, 0u, 0u},
      {"DefaultStencilTest", 0u, 0u, 10u, 0u, 0u},
      {"PremultipliedAlpha", 0u, 0u, 0u, 6u, 0u},
      {"Shadow", 0u, 0u, 0u, 0u, 4u},
      {"NoSampler", 0u, 0u, 0u, 0u, 6u},
      {"NoSuchName", 0u, 0u, 0u, 0u, 0u},
      {nullptr, 0u, 0u, 0u, 0u, 0u},
  };
  for (const auto& c : cases)
  {
    const char* label = c.name != nullptr ? c.name : "null";
    EXPECT_EQ(uint8_t(StatesVulkan::getInputAssemblyState(c.name)), c.inputAssembly) << label;
    EXPECT_EQ(uint8_t(StatesVulkan::getRasterizationState(c.name)), c.rasterization) << label;
    EXPECT_EQ(uint8_t(StatesVulkan::getDepthStencilState(c.name)), c.depthStencil) << label;
    EXPECT_EQ(uint8_t(StatesVulkan::getBlendState(c.name)), c.blend) << label;
    EXPECT_EQ(uint8_t(StatesVulkan::getSamplerType(c.name)), c.sampler) << label;
  }
}
} // namespace
