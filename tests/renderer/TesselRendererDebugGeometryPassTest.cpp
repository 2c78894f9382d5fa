// The DebugGeometry pass's shape queue and triangle batches without a GPU: the model matrices of
// the shapes, the capsule's three parts, the batch slots the triangle flags choose, the packed
// vertex colour, the 1,024-triangle cap with its rate-limited warning, the effective flags, and
// the passes that take nothing. The batch memory is host memory the test hands the pass.

#include "TesselRendererFoundationName.h"
#include "TesselRendererRenderPassDebugGeometry.h"
#include "TesselRendererRenderPassData.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererVulkanState.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstring>
#include <vector>

using namespace Tessel::Renderer;
using Resources::Ref;
namespace DebugGeometry = RenderPasses::DebugGeometry;
using DebugGeometryPool = RenderPasses::PassPool<RenderPasses::DebugGeometryData>;

namespace
{
// Four different channel values, so a swapped or lost channel shows up in the comparisons.
const glm::vec4 kColor(0.25f, 0.5f, 0.75f, 0.2f);

// Puts one pass into a small pool and stands in for its mapped buffers with plain vectors, so the
// draw functions run unchanged and their output can be read directly. The frame counters and the
// warning state are global, which is why they are saved or reset around each test.
class DebugGeometryPassTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The name table has to exist before the first Name is made, and the pool needs its capacity
    // before a pass can be created in it.
    Foundation::NameTable::init();
    DebugGeometryPool::initializeResourceType(2u, Resources::ResourceType::kRenderPasses);
    m_Pass = DebugGeometryPool::createResource(Foundation::Name("DebugGeometry"));
    ASSERT_TRUE(m_Pass.isValid());
    m_SavedFrame = System::ms_FrameCounter;
    m_SavedBufferingIndex = System::ms_FrameBufferIndex;
    // The first frame's buffering index: a batch starts in the first region, which the tests read.
    System::ms_FrameBufferIndex = 0u;
    // The rate limit is global state. Left over from another test, it would shift the frames at
    // which warnings are expected.
    DebugGeometry::lastBatchWarningFrame = 0u;
    // As the pass's set-up leaves them (which needs a device): every batch at the start of its
    // first region, whatever the last test's pass in this slot reached.
    data().batchVertexCounts[m_Pass.d.id].fill(0u);
    data().batchRegions[m_Pass.d.id].fill(0u);
    data().batchRegionStates[m_Pass.d.id].fill(FrameRegionState());
    for (uint32_t slot = 0u; slot < RenderPasses::kDebugBatchSlotCount; ++slot)
    {
      // One region for each buffered frame, as in the real buffer. The vector must not be resized
      // after its pointer is handed over in the next line.
      m_Batches[slot].assign(DebugGeometry::kBatchRegionSize * System::ms_MultiBufferingBufferCount, 0u);
      data().batchMappedMemory[m_Pass.d.id][slot] = m_Batches[slot].data();
    }
  }
  void TearDown() override
  {
    System::ms_FrameCounter = m_SavedFrame;
    System::ms_FrameBufferIndex = m_SavedBufferingIndex;
    DebugGeometry::lastBatchWarningFrame = 0u;
    // Shrinking the pool to zero retires the pass before m_Batches, which its mapped pointers
    // refer to, is destroyed with the fixture.
    DebugGeometryPool::initializeResourceType(0u, Resources::ResourceType::kRenderPasses);
  }

  static RenderPasses::DebugGeometryData& data() { return DebugGeometryPool::ms_Data; }
  const Foundation::Vector<RenderPasses::DebugShapeInstance>& queue() const { return data().queuedInstances[m_Pass.d.id]; }
  // Counts vertices, not triangles: each accepted triangle adds 3.
  uint32_t count(uint32_t p_Slot) const { return data().batchVertexCounts[m_Pass.d.id][p_Slot]; }

  void triangle(uint32_t p_Flags, const glm::vec4& p_Color = glm::vec4(1.0f))
  {
    DebugGeometry::drawTriangle(m_Pass, glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f), p_Color, p_Flags);
  }

  // glm matrices are indexed column first. The tolerance takes up rounding, for instance the
  // cosine of a quarter turn, which is not exactly zero in floats.
  static void expectMatrix(const glm::mat4& p_Actual, const glm::mat4& p_Expected, const char* p_What)
  {
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r)
        EXPECT_NEAR(p_Actual[c][r], p_Expected[c][r], 1e-4f) << p_What << " column " << c << " row " << r;
  }

  // Translation, rotation and scale composed the usual way.
  static glm::mat4 trs(const glm::vec3& p_Position, const glm::quat& p_Orientation, const glm::vec3& p_Scale)
  {
    // Read from right to left: scale along the shape's own axes, then rotate, then move. Another
    // order would skew a turned shape or displace its centre.
    return glm::translate(glm::mat4(1.0f), p_Position) * glm::mat4_cast(p_Orientation) * glm::scale(glm::mat4(1.0f), p_Scale);
  }

  Testing::LogCapture m_Log;
  Ref m_Pass;
  uint32_t m_SavedFrame = 0u;
  uint32_t m_SavedBufferingIndex = 0u;
  std::vector<uint8_t> m_Batches[RenderPasses::kDebugBatchSlotCount];
};
} // namespace

TEST_F(DebugGeometryPassTest, DebugGeometryPassShapeModelMatrices)
{
  const glm::quat identity = DebugGeometry::kIdentityOrientation;
  const glm::quat quarterZ = glm::angleAxis(float(M_PI) * 0.5f, glm::vec3(0.0f, 0.0f, 1.0f));
  const glm::vec3 unit(1.0f);
  // Static, because the lambdas below must stay free of captures to convert to function pointers.
  // The layout is centre, then extents: 1, 2, 3 become the scale 2, 4, 6, and the offset of -2 in
  // y takes the centre from 5 to 3.
  static const float box[6] = {5.0f, 5.0f, 5.0f, 1.0f, 2.0f, 3.0f};
  static const float turnedBox[6] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
  const struct
  {
    const char* shape;
    // Every shape has its own parameter list, so each lambda fixes those values and leaves only
    // the pass and the orientation open.
    void (*queue)(Ref, const glm::quat&);
    glm::quat orientation;
    // Written out as position, rotation and scale. A sphere's scale is half a unit of radius times
    // 2, 4, 6, giving 1, 2, 3. A cylinder takes its radius in x and z and its height value in y.
    // The cone of length 2 gets 2 on all axes, since the tangent of its quarter-pi angle is 1.
    glm::mat4 expected;
  } cases[] = {
      // The offset moves the centre in the box's frame: a quarter turn about Z sends +Y to -X.
      {"cube", [](Ref p, const glm::quat& q) { DebugGeometry::drawCube(p, box, glm::vec3(0.0f, -2.0f, 0.0f), q, kColor, Ref(), Ref()); },
       identity, trs(glm::vec3(5.0f, 3.0f, 5.0f), identity, glm::vec3(2.0f, 4.0f, 6.0f))},
      {"turned cube", [](Ref p, const glm::quat& q) { DebugGeometry::drawCube(p, turnedBox, glm::vec3(0.0f, 1.0f, 0.0f), q, kColor, Ref(), Ref()); },
       quarterZ, trs(glm::vec3(-1.0f, 0.0f, 0.0f), quarterZ, glm::vec3(2.0f))},
      {"cone", [](Ref p, const glm::quat& q) { DebugGeometry::drawCone(p, glm::vec3(1.0f), q, float(M_PI) * 0.25f, 2.0f, kColor, Ref(), Ref()); },
       identity, trs(glm::vec3(1.0f), identity, glm::vec3(2.0f))},
      {"cylinder", [](Ref p, const glm::quat& q) { DebugGeometry::drawCylinder(p, glm::vec3(0.0f, 4.0f, 0.0f), q, 1.0f, 0.5f, kColor, Ref(), Ref()); },
       quarterZ, trs(glm::vec3(0.0f, 4.0f, 0.0f), quarterZ, glm::vec3(0.5f, 1.0f, 0.5f))},
      {"hemisphere", [](Ref p, const glm::quat& q) { DebugGeometry::drawHemisphere(p, glm::vec4(1.0f, 2.0f, 3.0f, 2.0f), kColor, glm::vec3(1.0f, 2.0f, 1.0f), q, Ref(), Ref()); },
       identity, trs(glm::vec3(1.0f, 2.0f, 3.0f), identity, glm::vec3(2.0f, 4.0f, 2.0f))},
      {"sphere", [](Ref p, const glm::quat& q) { DebugGeometry::drawSphere(p, glm::vec4(0.0f, 0.0f, -3.0f, 0.5f), kColor, glm::vec3(2.0f, 4.0f, 6.0f), q, Ref(), Ref()); },
       quarterZ, trs(glm::vec3(0.0f, 0.0f, -3.0f), quarterZ, glm::vec3(1.0f, 2.0f, 3.0f))},
      {"plane", [](Ref p, const glm::quat& q) { DebugGeometry::drawPlane(p, glm::vec3(7.0f, 0.0f, 0.0f), q, glm::vec3(3.0f, 1.0f, 4.0f), kColor, Ref(), Ref()); },
       identity, trs(glm::vec3(7.0f, 0.0f, 0.0f), identity, glm::vec3(3.0f, 1.0f, 4.0f))},
      // Orientations are used as given: (0, 0, 0, 2) and (0, 0, 0, 0) both give no rotation.
      {"sphere, unnormalised", [](Ref p, const glm::quat& q) { DebugGeometry::drawSphere(p, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), kColor, glm::vec3(1.0f), q, Ref(), Ref()); },
       glm::quat(2.0f, 0.0f, 0.0f, 0.0f), trs(glm::vec3(0.0f), identity, unit)},
      {"sphere, zero orientation", [](Ref p, const glm::quat& q) { DebugGeometry::drawSphere(p, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), kColor, glm::vec3(1.0f), q, Ref(), Ref()); },
       glm::quat(0.0f, 0.0f, 0.0f, 0.0f), trs(glm::vec3(0.0f), identity, unit)},
  };
  for (const auto& c : cases)
  {
    // Nothing draws here, so the queue would keep growing, and entry 0 would still be the first
    // case's shape.
    data().queuedInstances[m_Pass.d.id].clear();
    c.queue(m_Pass, c.orientation);
    ASSERT_EQ(queue().size(), 1u) << c.shape;
    expectMatrix(queue()[0].transform, c.expected, c.shape);
    // Compared exactly, because the colour has to pass through the queue untouched.
    EXPECT_EQ(queue()[0].color, kColor) << c.shape;
  }
}

TEST_F(DebugGeometryPassTest, DebugGeometryPassCapsuleIsACylinderAndTwoCapsFacingAway)
{
  const struct
  {
    const char* orientation;
    glm::quat q;
    // Where the orientation sends the local +Y axis, worked out by hand so that the check does not
    // depend on the same rotation code.
    glm::vec3 axis;
  } cases[] = {{"identity", DebugGeometry::kIdentityOrientation, glm::vec3(0.0f, 1.0f, 0.0f)},
               {"quarter turn about Z", glm::angleAxis(float(M_PI) * 0.5f, glm::vec3(0.0f, 0.0f, 1.0f)), glm::vec3(-1.0f, 0.0f, 0.0f)}};
  for (const auto& c : cases)
  {
    data().queuedInstances[m_Pass.d.id].clear();
    DebugGeometry::drawCapsule(m_Pass, glm::vec3(0.0f), c.q, 1.0f, 0.5f, kColor);
    // The order is fixed: the cylinder, the cap at the positive end, then the cap at the negative
    // end.
    ASSERT_EQ(queue().size(), 3u) << c.orientation;
    expectMatrix(queue()[0].transform, trs(glm::vec3(0.0f), c.q, glm::vec3(0.5f, 1.0f, 0.5f)), "cylinder");
    // Each cap sits at one end and its dome (its local +Y) points away from the middle.
    for (size_t cap = 1u; cap < 3u; ++cap)
    {
      const float side = cap == 1u ? 1.0f : -1.0f;
      const glm::mat4& m = queue()[cap].transform;
      for (int i = 0; i < 3; ++i)
      {
        // Column 3 is the translation and column 1 the image of local +Y, scaled by the radius
        // 0.5. For the second cap of the turned capsule, side is -1 and the axis is -X, so it sits
        // at (1, 0, 0) and its dome column is (0.5, 0, 0).
        EXPECT_NEAR(m[3][i], side * c.axis[i], 1e-5f) << c.orientation << " cap " << cap;
        EXPECT_NEAR(m[1][i], side * 0.5f * c.axis[i], 1e-5f) << c.orientation << " cap " << cap;
      }
    }
  }
}

TEST_F(DebugGeometryPassTest, DebugGeometryPassTriangleSlotsAndPackedColour)
{
  // The two low flag bits trade places in the slot number: 1 selects slot 2, 2 selects slot 1, and
  // 3 keeps slot 3. Bit 4 has no influence, so that triangle joins slot 0.
  const struct
  {
    uint32_t flags;
    uint32_t slot;
  } slots[] = {{0u, 0u}, {1u, 2u}, {2u, 1u}, {3u, 3u}, {4u, 0u}};
  // Totals accumulate over the cases, and all slots are compared each time, so a triangle that
  // strays into another batch is caught at once. Slot 0 ends at 6 vertices, the others at 3.
  uint32_t expected[RenderPasses::kDebugBatchSlotCount] = {};
  for (const auto& c : slots)
  {
    triangle(c.flags);
    expected[c.slot] += 3u;
    for (uint32_t slot = 0u; slot < RenderPasses::kDebugBatchSlotCount; ++slot)
      EXPECT_EQ(count(slot), expected[slot]) << "flags " << c.flags << ", slot " << slot;
  }

  // Bytes B, G, R, A after the position; channels truncate and wrap instead of clamping.
  const struct
  {
    glm::vec4 color;
    // Each channel is multiplied by 255 and cut to a byte. In the second case blue 1.5 gives 382,
    // which wraps to 126, green 0.5 gives 127 and red 0.999 gives 254.
    uint8_t bytes[4];
  } colors[] = {{glm::vec4(1.0f, 0.0f, 0.0f, 1.0f), {0x00u, 0x00u, 0xFFu, 0xFFu}},
                {glm::vec4(0.999f, 0.5f, 1.5f, 0.0f), {126u, 127u, 254u, 0u}}};
  for (const auto& c : colors)
  {
    // Slot 0 already holds vertices from the loop above, so the new triangle is found by the count
    // before it was added.
    const uint32_t first = count(0u);
    triangle(0u, c.color);
    for (uint32_t v = 0u; v < 3u; ++v)
    {
      const uint8_t* vertex = m_Batches[0].data() + (first + v) * DebugGeometry::kBatchVertexSize;
      // The packed colour follows 12 bytes of position, that is, three floats, and must be
      // repeated in all three vertices.
      EXPECT_EQ(0, memcmp(vertex + 12u, c.bytes, 4u)) << "vertex " << v;
    }
  }
}

TEST_F(DebugGeometryPassTest, DebugGeometryPassBatchHoldsExactly1024TrianglesAndWarnsRarely)
{
  // Within the quiet period counted from warning frame 0, so the first overflow below goes
  // unreported.
  System::ms_FrameCounter = 100u;
  for (uint32_t i = 0u; i < 1024u; ++i)
    triangle(0u);
  EXPECT_EQ(count(0u), 3072u);
  // A warning needs more than 120 frames since the last one. Frame 121 is the first to qualify,
  // frame 241 is exactly 120 later and stays silent, and frame 242 reports again. The expected
  // figures are running totals.
  const struct
  {
    uint32_t frame;
    size_t warnings;
  } overflows[] = {{100u, 0u}, {121u, 1u}, {200u, 1u}, {241u, 1u}, {242u, 2u}};
  for (const auto& c : overflows)
  {
    // Only the frame counter moves. The buffering index stays at 0, so no fresh region opens and
    // the batch remains full.
    System::ms_FrameCounter = c.frame;
    triangle(0u);
    EXPECT_EQ(count(0u), 3072u) << "frame " << c.frame;
    EXPECT_EQ(m_Log.count("Batch memory exhausted!", Logging::kWarning), c.warnings) << "frame " << c.frame;
  }
  // The other slots still take triangles.
  triangle(DebugGeometry::kTriangleNoDepthTest);
  EXPECT_EQ(count(1u), 3u);
}

// Masks are combined with the description's flags by AND, so they can clear bits but not set any,
// and their order does not matter. For example, 0x1FF7 with 0xFFEF gives 0x1FE7, and with 0xFFFE
// then 0x1FE6.
TEST_F(DebugGeometryPassTest, DebugGeometryPassEffectiveFlags)
{
  const struct
  {
    const char* what;
    uint16_t descFlags;
    std::vector<std::pair<const char*, uint16_t>> masks;
    uint16_t expected;
  } cases[] = {
      {"no masks", 0x1FF5u, {}, 0x1FF5u},
      {"the irradiance grid hides its probes", 0x1FF5u, {{"IrradianceGrid", 0xFFBFu}}, 0x1FB5u},
      {"the irradiance grid shows them again", 0x1FF5u, {{"IrradianceGrid", 0xFFFFu}}, 0x1FF5u},
      {"a light mask in both blocks", 0x1FF7u, {{"A", 0xFFEFu}, {"B", 0xFFFEu}}, 0x1FE6u},
  };
  for (const auto& c : cases)
  {
    // Rebuilt for each case from the hashes of the block names, so no mask carries over. A mask of
    // 0xFFFF restores a hidden bit simply because the description's own flags are never altered.
    Foundation::HashMap<uint32_t, uint16_t> masks;
    for (const auto& mask : c.masks)
      masks[Foundation::Name(mask.first).m_Hash] = mask.second;
    EXPECT_EQ(DebugGeometry::effectiveFlags(c.descFlags, masks), c.expected) << c.what;
  }
}

TEST_F(DebugGeometryPassTest, DebugGeometryPassPassesThatTakeNothing)
{
  const glm::vec4 sphere(0.0f, 0.0f, 0.0f, 1.0f);
  // The invalid pass Ref: nothing queued and nothing reported.
  DebugGeometry::drawSphere(Ref(), sphere, kColor, glm::vec3(1.0f), DebugGeometry::kIdentityOrientation, Ref(), Ref());
  EXPECT_TRUE(queue().empty());
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);

  const struct
  {
    const char* what;
    uint8_t passFlags;
    uint32_t swapchainName;
    bool renderToWindows;
  } cases[] = {{"inactive", RenderPasses::kPassInactive, 0u, true},
               {"a render window while the windows are off", 0u, Foundation::Name("Main").m_Hash, false}};
  for (const auto& c : cases)
  {
    // Both fields are written in every case, so the second one is not refused merely because the
    // pass is still inactive from the first.
    data().passFlags[m_Pass.d.id] = c.passFlags;
    data().swapchainName[m_Pass.d.id] = c.swapchainName;
    // The window switch is global to the system and has to be put back before the next case or
    // test draws.
    const bool saved = System::ms_RenderToWindows;
    System::ms_RenderToWindows = c.renderToWindows;
    DebugGeometry::drawSphere(m_Pass, sphere, kColor, glm::vec3(1.0f), DebugGeometry::kIdentityOrientation, Ref(), Ref());
    // Shapes and triangles travel by separate routes, the queue and the batch memory, so both are
    // tried and both must stay empty.
    triangle(0u);
    System::ms_RenderToWindows = saved;
    EXPECT_TRUE(queue().empty()) << c.what;
    EXPECT_EQ(count(0u), 0u) << c.what;
  }
}
