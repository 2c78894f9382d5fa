/*
 * Checks region colours against fixed numbers, then which renderer states let a scoped region
 * reach the command buffer, then the text and the refusals of the breadcrumb markers. No GPU is
 * involved: the Vulkan entry points are replaced by recording functions, the command buffer is a
 * made-up handle and the breadcrumb memory is a vector. The tests steer the code through global
 * renderer state, which the fixtures reset in TearDown, so a test that touches more of that state
 * has to extend the reset too.
 */
#include "TesselRendererDebugMarkers.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererSystem.h"
#include "TesselRendererVulkanState.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace DebugMarkers = Tessel::Renderer::DebugMarkers;
namespace Vulkan = Tessel::Renderer::Vulkan;
namespace Logging = Tessel::Renderer::Logging;
using Tessel::Renderer::Foundation::hashName;
using Tessel::Renderer::Foundation::NameTable;

namespace
{
// 79 characters. The dump ends with this ruler and no line feed after it.
const std::string kRuler = "//" + std::string(75u, '-') + "//";

TEST(DebugMarkersColorTest, ColorFollowsTheRampsOfTheNameHash)
{
  // The t noted beside a row is the name hash modulo 1000, divided by 1000: GBuffer has the
  // remainder 694, so t = 0.694. Pass3 and Pass4 are one step apart, on either side of a bound
  // between two ramps.
  struct Case
  {
    const char* name;
    float r, g, b;
  };
  // Expected values computed independently in single precision.
  const Case cases[] = {
      {"Pass398", 0.9822415f, 0.7019705f, 0.68295455f},  // t = 0
      {"PostProcess", 0.9594263f, 0.71066564f, 0.6998054f}, // t = 0.010
      {"Shadows", 0.74201596f, 0.8532657f, 0.8429054f},     // t = 0.174
      {"Volumetrics", 0.85462737f, 0.8238876f, 0.8664658f}, // t = 0.346
      {"Lighting", 0.9976411f, 0.89660966f, 0.69688737f},   // t = 0.539
      {"GBuffer", 0.9451461f, 0.91772646f, 0.7678112f},     // t = 0.694
      {"UI", 0.9250832f, 0.84912545f, 0.79254603f},         // t = 0.787
      {"Pass3", 0.99241364f, 0.8573396f, 0.92662382f},      // t = 0.879, below the double bound
      {"Pass4", 0.9927654f, 0.8574289f, 0.9268024f},        // t = 0.880, above it
      {"Fog", 0.9515238f, 0.9422765f, 0.946985f},           // t = 0.993
      {"\xC3\x84rger", 0.9433796f, 0.85135758f, 0.8291209f}, // bytes above 127 count as negative
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const DebugMarkers::Color color = DebugMarkers::getRegionColor(c.name);
    // Allows 4 units in the last place, since the arithmetic may round differently from the
    // independent computation; alpha is a constant and compared exactly.
    EXPECT_FLOAT_EQ(color.r, c.r);
    EXPECT_FLOAT_EQ(color.g, c.g);
    EXPECT_FLOAT_EQ(color.b, c.b);
    EXPECT_EQ(color.a, 1.0f);
  }
}

TEST(DebugMarkersColorTest, EqualRemaindersGiveEqualColors)
{
  // "GBuffer" and "Pass11" have djb2 hashes with the remainder 694 modulo 1000.
  const DebugMarkers::Color first = DebugMarkers::getRegionColor("GBuffer");
  const DebugMarkers::Color second = DebugMarkers::getRegionColor("Pass11");
  const DebugMarkers::Color again = DebugMarkers::getRegionColor("GBuffer");
  // Exact comparison holds here because equal remainders go through the same arithmetic. The
  // repeated name shows that the result does not depend on earlier calls.
  for (const DebugMarkers::Color& other : {second, again})
  {
    EXPECT_EQ(first.r, other.r);
    EXPECT_EQ(first.g, other.g);
    EXPECT_EQ(first.b, other.b);
  }
}

// Regions against fake extension entry points and a fake command buffer.
struct RecordedRegion
{
  VkCommandBuffer commandBuffer;
  std::string name;
  float color[4];
};
// Kept at namespace scope because the Vulkan entry points are plain function pointers and carry no
// user data that could lead back to a fixture.
std::vector<RecordedRegion> s_Begins;
uint32_t s_Ends = 0u;

// VKAPI_CALL supplies the calling convention that the entry point's pointer type expects. The name
// is copied into a std::string because the info structure is only borrowed for the duration of the
// call.
void VKAPI_CALL fakeBegin(VkCommandBuffer p_CommandBuffer, const VkDebugMarkerMarkerInfoEXT* p_Info)
{
  EXPECT_EQ(p_Info->sType, VK_STRUCTURE_TYPE_DEBUG_MARKER_MARKER_INFO_EXT);
  EXPECT_EQ(p_Info->pNext, nullptr);
  const float* color = p_Info->color;
  s_Begins.push_back({p_CommandBuffer, p_Info->pMarkerName, {color[0], color[1], color[2], color[3]}});
}
void VKAPI_CALL fakeEnd(VkCommandBuffer)
{
  ++s_Ends;
}

class DebugRegionTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    s_Begins.clear();
    s_Ends = 0u;
    // Becomes entry 0 of a list that has to be empty before, so current index 0 finds it while
    // index 3 lies past the end.
    Vulkan::commandBuffers.push_back({m_FakeCommandBuffer});
  }
  // Runs after a failed ASSERT as well, so pointers to the fakes and a switched-off profiling flag
  // do not reach later tests.
  void TearDown() override
  {
    Vulkan::commandBuffers.clear();
    Vulkan::currentCommandBufferIndex = Vulkan::kNoCommandBuffer;
    Vulkan::vkCmdDebugMarkerBeginEXT = nullptr;
    Vulkan::vkCmdDebugMarkerEndEXT = nullptr;
    Tessel::Renderer::System::ms_ProfilingEnabled = true;
  }

  // Non-null but pointing at no object: the fakes store or ignore it, and nothing may dereference
  // it.
  VkCommandBuffer m_FakeCommandBuffer = reinterpret_cast<VkCommandBuffer>(uintptr_t(0x1000));
};
} // namespace

TEST_F(DebugRegionTest, RegionsAreRecordedOnlyWhenEverythingIsThere)
{
  struct Case
  {
    const char* label;
    bool developmentFeatures;
    bool entryPoints;
    uint16_t currentIndex;
    bool recorded;
  };
  const Case cases[] = {
      {"all there", true, true, 0u, true},
      {"final build", false, true, 0u, false},
      {"no extension", true, false, 0u, false},
      {"no current command buffer", true, true, Vulkan::kNoCommandBuffer, false},
      {"index past the list", true, true, 3u, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    // Cleared per row, because SetUp runs once for the whole test.
    s_Begins.clear();
    s_Ends = 0u;
    Tessel::Renderer::System::ms_ProfilingEnabled = c.developmentFeatures;
    Vulkan::vkCmdDebugMarkerBeginEXT = c.entryPoints ? &fakeBegin : nullptr;
    Vulkan::vkCmdDebugMarkerEndEXT = c.entryPoints ? &fakeEnd : nullptr;
    Vulkan::currentCommandBufferIndex = c.currentIndex;
    {
      // The inner block ends the scope's lifetime, so both the begin and the end have been
      // recorded before the counts are checked.
      DebugMarkers::MarkerScope scope("Lighting");
    }
    // Must stop the test on a mismatch, as s_Begins[0] below would otherwise be read from an empty
    // vector.
    ASSERT_EQ(s_Begins.size(), c.recorded ? 1u : 0u);
    EXPECT_EQ(s_Ends, c.recorded ? 1u : 0u);
    if (c.recorded)
    {
      const DebugMarkers::Color color = DebugMarkers::getRegionColor("Lighting");
      EXPECT_EQ(s_Begins[0].commandBuffer, m_FakeCommandBuffer);
      EXPECT_EQ(s_Begins[0].name, "Lighting");
      EXPECT_EQ(s_Begins[0].color[0], color.r);
      EXPECT_EQ(s_Begins[0].color[1], color.g);
      EXPECT_EQ(s_Begins[0].color[2], color.b);
      EXPECT_EQ(s_Begins[0].color[3], 1.0f);
    }
  }
}

TEST_F(DebugRegionTest, ProfilingStartUpDoesNothingInAFinalBuild)
{
  Logging::init();
  {
    // The inner block destroys the capture before Logging::shutdown runs.
    Tessel::Renderer::Testing::LogCapture log;
    Tessel::Renderer::System::ms_ProfilingEnabled = false;
    DebugMarkers::initProfiling();
    EXPECT_TRUE(log.lines().empty());
  }
  Logging::shutdown();
}

// Breadcrumb logic that needs no GPU: the dump over host memory and the refused writes.
class BreadcrumbTest : public ::testing::Test
{
protected:
  // The names are registered so that the dump can turn slot hashes back into text.
  void SetUp() override
  {
    Logging::init();
    NameTable::init();
    for (const char* name : kNames)
      NameTable::registerName(hashName(name), name);
  }
  void TearDown() override
  {
    // Last pointed into a vector local to the test's loop, so it must not outlive the test.
    DebugMarkers::ms_DebugMarkersBufferMemory = nullptr;
    DebugMarkers::ms_MarkersCount = 0u;
    DebugMarkers::ms_MarkerIndex = 0u;
    Vulkan::commandBuffers.clear();
    Logging::shutdown();
  }

  static constexpr const char* kNames[] = {"BreadcrumbShadows", "BreadcrumbGBuffer", "BreadcrumbLighting"};
  Tessel::Renderer::Testing::LogCapture m_Log;
};

TEST_F(BreadcrumbTest, DumpListsTheWrittenSlotsBetweenRulers)
{
  const std::string header = "\n" + kRuler + "\n// [TSL] Debug Markers\n" + kRuler + "\n";
  struct Case
  {
    const char* label;
    std::vector<uint32_t> slots;
    uint32_t markerIndex;
    std::string body;
  };
  // A slot holds a name hash, and zero stands for one not written: index 4 over two hashes and two
  // zeros prints two names. With index 1 the second hash stays unlisted although it is in memory.
  const Case cases[] = {
      {"no breadcrumbs", {}, 0u, ""},
      {"all written",
       {hashName("BreadcrumbShadows"), hashName("BreadcrumbGBuffer"), hashName("BreadcrumbLighting")},
       3u,
       "BreadcrumbShadows\nBreadcrumbGBuffer\nBreadcrumbLighting\n"},
      {"the GPU stopped after two", {hashName("BreadcrumbShadows"), hashName("BreadcrumbGBuffer"), 0u, 0u}, 4u,
       "BreadcrumbShadows\nBreadcrumbGBuffer\n"},
      {"slots past the index are not read", {hashName("BreadcrumbShadows"), hashName("BreadcrumbGBuffer")}, 1u,
       "BreadcrumbShadows\n"},
      {"unknown hash", {0x1234567u, hashName("BreadcrumbLighting")}, 2u, "<unknown_name>\nBreadcrumbLighting\n"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    std::vector<uint32_t> memory = c.slots;
    // Keeps data() non-null for the row without slots. The extra word sits at or past the marker
    // index in each row, so it does not affect the expected text.
    memory.push_back(0u);
    DebugMarkers::ms_DebugMarkersBufferMemory = memory.data();
    DebugMarkers::ms_MarkerIndex = c.markerIndex;
    EXPECT_EQ(std::string(DebugMarkers::dump().c_str()), header + c.body + kRuler);
  }
}

TEST_F(BreadcrumbTest, WritesThatCannotLandRecordNothing)
{
  // A fake handle: recording anything into it would crash.
  Vulkan::commandBuffers.push_back({reinterpret_cast<VkCommandBuffer>(uintptr_t(0x1000))});
  struct Case
  {
    const char* label;
    uint32_t count;
    uint32_t index;
    const char* assertion;
  };
  // The first two rows fail the range check, as 4 < 4 and 0 < 0 are false. The third passes it
  // with 1 < 4 and is stopped later, when the breadcrumb buffer is looked up.
  const Case cases[] = {
      {"frame full", 4u, 4u, "ms_MarkerIndex < ms_MarkersCount"},
      {"no slots", 0u, 0u, "ms_MarkerIndex < ms_MarkersCount"},
      {"no breadcrumb buffer", 4u, 1u, "Invalid ref used for lookup"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    m_Log.clear();
    DebugMarkers::ms_MarkersCount = c.count;
    DebugMarkers::ms_MarkerIndex = c.index;
    DebugMarkers::writeMarker(0u, hashName("BreadcrumbShadows"));
    // A refused write must leave the index alone, otherwise it would use up a slot that holds no
    // marker.
    EXPECT_EQ(DebugMarkers::ms_MarkerIndex, c.index);
    EXPECT_EQ(m_Log.count(c.assertion, Logging::kError), 1u);
  }
}
