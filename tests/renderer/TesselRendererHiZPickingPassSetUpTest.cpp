// The set-up and teardown of the depth pyramid, picking and Custom pass types that need no GPU
// object: description errors give no pass, a picking pass without outputs gets no read-back
// buffer and answers nothing, and Custom callbacks follow the pass name.

#include "TesselRendererFoundationName.h"
#include "TesselRendererRenderPassData.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererStatistics.h"
#include "renderpasses/TesselRendererRenderPassCustom.h"
#include "renderpasses/TesselRendererRenderPassModules.h"
#include "renderpasses/TesselRendererRenderPassPerPixelPicking.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tessel::Renderer;
using Foundation::Name;
using Resources::Ref;

namespace
{
using SetUpHiZPool = RenderPasses::PassPool<RenderPasses::GenerateHiZData>;
using SetUpPickingPool = RenderPasses::PassPool<RenderPasses::PerPixelPickingData>;
using SetUpCustomPool = RenderPasses::PassPool<RenderPasses::CustomData>;

// Serves as a recognisable address: the Custom test compares pointers with it to see which
// callback a pass holds.
void recordNothing(Foundation::Vector<Ref>& /*p_DrawCommands*/, const uint32_t& /*p_PassName*/, uint8_t /*p_ViewIndex*/,
                   void* /*p_UserData*/)
{
}

// Sets the process-wide pass types, pass entries and timing entries aside for each test and brings
// them back afterwards, so a test sees only the three types registered here.
class HiZPickingPassSetUpTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Foundation::NameTable::init();
    m_SavedEntries = Statistics::ms_GpuTimingEntries;
    Statistics::ms_GpuTimingEntries.clear();
    Statistics::resetTimestampQueryIndices();
    // Swapping with an empty member saves the old contents and empties the global in one step.
    // TearDown swaps again to undo it.
    m_SavedTypes.swap(System::ms_RenderPassTypeRegistry);
    m_SavedPasses.swap(System::ms_RenderPassEntries);
    // Four slots are enough: the largest user, the GenerateHiZ test, creates three passes.
    SetUpHiZPool::initializeResourceType(4u, Resources::ResourceType::kRenderPasses);
    SetUpPickingPool::initializeResourceType(4u, Resources::ResourceType::kRenderPasses);
    SetUpCustomPool::initializeResourceType(4u, Resources::ResourceType::kRenderPasses);
    Resources::Image::initializeResourceType(8u, Resources::ResourceType::kImage);
    // The order of registration sets the indices that the tests give to initPass: 0 for
    // GenerateHiZ, 1 for PerPixelPicking and 2 for Custom.
    System::ms_RenderPassTypeRegistry.push_back(System::makeRenderPassTypeDescriptor<SetUpHiZPool>(
        "GenerateHiZ", &RenderPasses::GenerateHiZ::init, &RenderPasses::GenerateHiZ::deinit, nullptr));
    System::ms_RenderPassTypeRegistry.push_back(System::makeRenderPassTypeDescriptor<SetUpPickingPool>(
        "PerPixelPicking", &RenderPasses::PerPixelPicking::init, &RenderPasses::PerPixelPicking::deinit, nullptr));
    System::ms_RenderPassTypeRegistry.push_back(System::makeRenderPassTypeDescriptor<SetUpCustomPool>(
        "Custom", &RenderPasses::Custom::init, &RenderPasses::Custom::deinit, nullptr));
    m_Log.clear();
  }
  void TearDown() override
  {
    // Callbacks are held by pass name and outlast the pass, so this one would reach the next test
    // with user data that points at a dead local variable. The test clears "Other" itself.
    RenderPasses::Custom::setRenderCallback("Drawn", nullptr, nullptr);
    System::ms_RenderPassTypeRegistry.swap(m_SavedTypes);
    System::ms_RenderPassEntries.swap(m_SavedPasses);
    Statistics::ms_GpuTimingEntries = m_SavedEntries;
    Statistics::resetTimestampQueryIndices();
  }

  // A pass of the type at p_TypeIndex set up from p_Json, with its step entry.
  RenderPassEntry& initPass(uint16_t p_TypeIndex, const char* p_Name, const std::string& p_Json)
  {
    const RenderPassTypeDescriptor& type = System::ms_RenderPassTypeRegistry[p_TypeIndex];
    RenderPassEntry entry;
    entry.typeIndex = p_TypeIndex;
    entry.ref = type.create(Name(p_Name));
    entry.name = Name(p_Name).m_Hash;
    // The entry has to be stored before init runs. init receives only the ref and sets
    // renderFunction on the stored entry, not on this local copy.
    System::ms_RenderPassEntries.push_back(entry);
    // Kept in the fixture so that a test can run init again with the same description. Adding a
    // document may move the earlier ones, so a pointer to one holds only until the next initPass.
    m_Documents.emplace_back();
    m_Documents.back().Parse(p_Json.c_str());
    EXPECT_FALSE(m_Documents.back().HasParseError()) << p_Json;
    type.init(entry.ref, &m_Documents.back());
    // The reference is good only until the next initPass, as push_back may move the entries. Copy
    // the ref out before setting up a second pass.
    return System::ms_RenderPassEntries.back();
  }

  Testing::LogCapture m_Log;
  Foundation::Vector<Statistics::GpuTimingEntry> m_SavedEntries;
  Foundation::Vector<RenderPassTypeDescriptor> m_SavedTypes;
  Foundation::Vector<RenderPassEntry> m_SavedPasses;
  std::vector<Foundation::JsonDocument> m_Documents;
};

// error is a part of the expected message, which has to appear exactly once at error level.
struct HiZDescriptionCase
{
  const char* json;
  const char* error;
};

TEST_F(HiZPickingPassSetUpTest, GenerateHiZPassDescriptionErrorsGiveNoPass)
{
  const HiZDescriptionCase cases[] = {
      {R"({"name": "H", "type": "RenderPassGenerateHiZ", "hiZBuffer": "P"})", "required key 'depthBuffer' is missing"},
      {R"({"name": "H", "type": "RenderPassGenerateHiZ", "depthBuffer": "D"})", "required key 'hiZBuffer' is missing"},
      {R"({"name": "H", "type": "RenderPassGenerateHiZ", "depthBuffer": "D", "hiZBuffer": "P"})",
       "depth image 'D' does not exist"},
  };
  // The first two descriptions each lack one required key. The third has both keys, so it gets as
  // far as looking up the image and fails there.
  for (const HiZDescriptionCase& c : cases)
  {
    SCOPED_TRACE(c.json);
    m_Log.clear();
    const RenderPassEntry& entry = initPass(0u, "H", c.json);
    EXPECT_EQ(m_Log.count(c.error, Logging::kError), 1u);
    // A null render function is what marks the pass as one that was not set up.
    EXPECT_EQ(entry.renderFunction, nullptr);
    EXPECT_TRUE(SOA_RES(SetUpHiZPool, computeCommandRefs, entry.ref).empty());
    // deinit has to cope with a pass whose init stopped early, and leave its fields at their empty
    // values.
    RenderPasses::GenerateHiZ::deinit(entry.ref);
    EXPECT_EQ(SOA_RES(SetUpHiZPool, depthBufferName, entry.ref), 0u);
    EXPECT_EQ(SOA_RES(SetUpHiZPool, gpuTimingEntryIndex, entry.ref), Statistics::kInvalidGpuTiming);
  }
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
}

TEST_F(HiZPickingPassSetUpTest, PerPixelPickingPassWithoutOutputsHasNoBufferAndAnswersNothing)
{
  const RenderPassEntry& entry = initPass(1u, "Pick", R"({"name": "Pick", "type": "RenderPassPerPixelPicking",
      "uniformDataPerViewVertex": "OtherView", "materialPasses": ["A", "B", "A"]})");
  // Unlike the description errors of GenerateHiZ, missing outputs bring only a warning, and the
  // pass still gets its render function.
  EXPECT_NE(entry.renderFunction, nullptr);
  EXPECT_EQ(m_Log.count("has no output to pick from", Logging::kWarning), 1u);
  EXPECT_FALSE(SOA_RES(SetUpPickingPool, readBackBufferRef, entry.ref).isValid());
  // The description names one uniform block, and only that one changes. The others checked here
  // fall back to their Mesh defaults.
  EXPECT_EQ(SOA_RES(SetUpPickingPool, uniformDataPerViewVertex, entry.ref), Name("OtherView").m_Hash);
  EXPECT_EQ(SOA_RES(SetUpPickingPool, uniformDataPerViewFragment, entry.ref), Name("MeshPerView").m_Hash);
  EXPECT_EQ(SOA_RES(SetUpPickingPool, uniformDataPerFrameVertex, entry.ref), Name("MeshPerFrame").m_Hash);
  EXPECT_EQ(SOA_RES(SetUpPickingPool, uniformDataPerRenderPassFragment, entry.ref), Name("MeshPerRenderPass").m_Hash);
  // The list is kept as written, with its order and the repeated "A".
  EXPECT_EQ(SOA_RES(SetUpPickingPool, materialPassNames, entry.ref),
            (Foundation::Vector<uint32_t>{Name("A").m_Hash, Name("B").m_Hash, Name("A").m_Hash}));

  // Without a read-back buffer there is nothing to look up, so the point query gives an invalid
  // ref and the rectangle query adds nothing to found.
  EXPECT_FALSE(RenderPasses::PerPixelPicking::pickDrawCommand(entry.ref, glm::vec2(1.0f)).isValid());
  Foundation::Vector<Ref> found;
  RenderPasses::PerPixelPicking::pickDrawCommandsInRect(entry.ref, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f), found);
  EXPECT_TRUE(found.empty());

  // The second round runs deinit on fields that are already empty, which must neither change them
  // nor raise an assert.
  for (uint32_t teardown = 0u; teardown < 2u; ++teardown)
  {
    RenderPasses::PerPixelPicking::deinit(entry.ref);
    EXPECT_TRUE(SOA_RES(SetUpPickingPool, materialPassNames, entry.ref).empty());
    EXPECT_FALSE(SOA_RES(SetUpPickingPool, readBackBufferRef, entry.ref).isValid());
  }
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
}

TEST_F(HiZPickingPassSetUpTest, CustomPassCallbacksFollowThePassName)
{
  int userData = 0;
  // Installed before a pass of that name exists, so init has to fetch the callback by name.
  RenderPasses::Custom::setRenderCallback("Drawn", &recordNothing, &userData);
  const RenderPassEntry& drawnEntry = initPass(2u, "Drawn", R"({"name": "Drawn", "type": "RenderPassCustom"})");
  EXPECT_NE(drawnEntry.renderFunction, nullptr);
  // Copied now, because the next initPass may move the entry that drawnEntry refers to.
  const Ref drawn = drawnEntry.ref;
  const Ref other = initPass(2u, "Other", R"({"name": "Other", "type": "RenderPassCustom"})").ref;
  EXPECT_EQ(SOA_RES(SetUpCustomPool, renderFunctions, drawn), &recordNothing) << "installed before the pass existed";
  // The pass stores the user pointer as a 64-bit integer, so the expected address is converted in
  // the same way.
  EXPECT_EQ(SOA_RES(SetUpCustomPool, userData, drawn), uint64_t(reinterpret_cast<uintptr_t>(&userData)));
  EXPECT_EQ(SOA_RES(SetUpCustomPool, renderFunctions, other), nullptr);

  // Replaced and cleared on the live pass; a pass set up again takes what its name holds.
  RenderPasses::Custom::setRenderCallback("Other", &recordNothing, nullptr);
  // The pass is already set up here, so setRenderCallback has to update it directly as well as the
  // record held for its name.
  EXPECT_EQ(SOA_RES(SetUpCustomPool, renderFunctions, other), &recordNothing);
  RenderPasses::Custom::setRenderCallback("Other", nullptr, nullptr);
  EXPECT_EQ(SOA_RES(SetUpCustomPool, renderFunctions, other), nullptr);
  RenderPasses::Custom::deinit(drawn);
  // front() is the description of "Drawn", the first pass set up. The callback returns although
  // deinit ran in between, because it is held under the name and not only in the pass.
  RenderPasses::Custom::init(drawn, &m_Documents.front());
  EXPECT_EQ(SOA_RES(SetUpCustomPool, renderFunctions, drawn), &recordNothing);
  RenderPasses::Custom::deinit(drawn);
  RenderPasses::Custom::deinit(other);
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
}
} // namespace
