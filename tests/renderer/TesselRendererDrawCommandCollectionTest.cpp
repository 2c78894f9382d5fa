/*
 * Checks how visible mesh draw commands are gathered, sorted and given their per-instance data,
 * with a host vector in the place of mapped GPU memory. The fixture makes instances and draw
 * commands and files them in the pass lists. A collection filters those lists by masks, derives
 * sort keys from the render order, writes uniform blocks, stores their offsets in each command and
 * counts triangles. The tests read the blocks back through those offsets. Sort keys and the radix
 * sort also have tests of their own, and the last test repeats the collection on several workers.
 */
#include "TesselRendererDrawCommandDispatcher.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererResourcePreparation.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererResourcesStaticMeshInstance.h"
#include "TesselRendererTaskScheduler.h"
#include "TesselRendererUniformManager.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererScopedSystemScheduler.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace Tessel::Renderer;
using namespace Tessel::Renderer::Resources;
using Foundation::Name;
using Testing::LogCapture;

namespace
{
// Per-instance block layouts as the mesh programs read them.
struct VertexBlock
{
  // Two matrices of 64 bytes and four 4 byte values give 144 bytes.
  glm::mat4 worldMatrix;
  glm::mat4 previousWorldMatrix;
  uint32_t skinningBufferIndex;
  int32_t instancingDataOffset;
  uint32_t drawCommandId;
  uint32_t materialId;
};
struct FragmentBlock
{
  uint32_t instanceId;
  uint32_t zero;
  uint32_t drawCommandId;
  uint32_t materialId;
  // Four rows of four values, filled from the instance's descUserData0 to descUserData3. Some hold
  // integers as raw bits, which the tests read through floatBits.
  float parameters[4][4];
};
// The blocks are read by casting raw memory, so any padding would shift the fields without an
// error.
static_assert(sizeof(VertexBlock) == 144u && sizeof(FragmentBlock) == 80u);

// Serve as keys of the offset tables and need no entry in the name table.
constexpr uint32_t kFrameVertexName = 0x1001u;
constexpr uint32_t kFrameFragmentName = 0x1002u;
constexpr uint32_t kViewVertexName = 0x1003u;
constexpr uint32_t kViewFragmentName = 0x1004u;
// Has no entry in either offset table.
constexpr uint32_t kUnknownName = 0x1FFFu;
// A value no test expects as an offset, so a slot that still holds it was not written.
constexpr uint32_t kUntouched = 0xDEADBEEFu;

// Compares bits instead of values: 0xFFFFFFFF read as a float is a NaN, which is not even equal to
// itself.
uint32_t floatBits(float p_Value)
{
  uint32_t bits = 0u;
  memcpy(&bits, &p_Value, sizeof(bits));
  return bits;
}
float bitsFloat(uint32_t p_Bits)
{
  float value = 0.0f;
  memcpy(&value, &p_Bits, sizeof(value));
  return value;
}

// Pools, pass lists and uniform memory of the collection, host-side only; everything the tests
// change of the shared statics is put back afterwards.
class DrawCommandCollectionTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Foundation::NameTable::init();
    // Sets the pool up anew, so ids start from the beginning and can be used as expected keys.
    DrawCommand::initializeResourceType(64u, ResourceType::kDrawCommand);
    MeshInstance::initializeResourceType(16u, ResourceType::kMeshInstance);
    CustomMeshInstance::initializeResourceType(4u, ResourceType::kCustomMeshInstance);
    Camera::initializeResourceType(2u, ResourceType::kCamera);
    Pipeline::initializeResourceType(8u, ResourceType::kPipeline);
    // Swapping parks the lists of others and leaves empty ones for the test.
    m_SavedMeshLists.swap(MeshInstance::ms_DrawCommandsPerBaseMaterialPass);
    m_SavedStaticLists.swap(StaticMeshInstance::ms_DrawCommandsPerBaseMaterialPass);
    m_SavedStaticMasks.swap(StaticMeshInstance::ms_VisibilityMasks);
    m_SavedScheduler = System::ms_SystemScheduler;
    // Without a scheduler the collection runs in the calling thread and its order is repeatable.
    // The parallel test brings its own.
    System::ms_SystemScheduler = nullptr;
    m_SavedBufferingIndex = System::ms_FrameBufferIndex;
    // Fixes which per-instance allocator is used, namely number 0, which a test below limits.
    System::ms_FrameBufferIndex = 0u;

    UniformManager::initAllocators();
    // Zeroed, so that a write to a wrong place can be seen.
    m_Memory.assign(UniformManager::kPerInstanceBufferSize, 0u);
    UniformManager::ms_GpuPerInstanceMemory = m_Memory.data();
    // All six offsets differ, so a value found in a draw command tells which stage, which buffer
    // and which frustum it came from.
    UniformManager::ms_PerFrameOffsets[kFrameVertexName] = 512u;
    UniformManager::ms_PerFrameOffsets[kFrameFragmentName] = 768u;
    UniformManager::ms_PerViewOffsets[kViewVertexName][0u] = 1024u;
    // A second frustum with other offsets shows that the per-view data follows the frustum index.
    UniformManager::ms_PerViewOffsets[kViewVertexName][3u] = 1280u;
    UniformManager::ms_PerViewOffsets[kViewFragmentName][0u] = 1536u;
    UniformManager::ms_PerViewOffsets[kViewFragmentName][3u] = 1792u;

    m_Camera = Camera::createResource(Name("Cam"));
    // At the origin, so an instance's squared distance is the sum of its squared coordinates.
    SOA_RES(Camera, descPosition, m_Camera) = glm::vec3(0.0f);
  }

  void TearDown() override
  {
    // Swapping back leaves the test's lists in the members, which go with the fixture.
    MeshInstance::ms_DrawCommandsPerBaseMaterialPass.swap(m_SavedMeshLists);
    StaticMeshInstance::ms_DrawCommandsPerBaseMaterialPass.swap(m_SavedStaticLists);
    StaticMeshInstance::ms_VisibilityMasks.swap(m_SavedStaticMasks);
    System::ms_SystemScheduler = m_SavedScheduler;
    System::ms_FrameBufferIndex = m_SavedBufferingIndex;
    // m_Memory is freed along with the fixture, so the static must not keep pointing at it.
    UniformManager::ms_GpuPerInstanceMemory = nullptr;
    UniformManager::ms_PerFrameOffsets.clear();
    UniformManager::ms_PerViewOffsets.clear();
    UniformManager::initAllocators();
  }

  // Visible in every frustum, within render distance, enabled for every pass.
  Ref makeInstance(const char* p_Name, const glm::vec3& p_Position = glm::vec3(0.0f))
  {
    const Ref ref = MeshInstance::createResource(Name(p_Name));
    SOA_RES(MeshInstance, descPosition, ref) = p_Position;
    SOA_RES(MeshInstance, descFlags, ref) = 0u;
    SOA_RES(MeshInstance, descRenderPassMask, ref) = 0xFFFFFFFFu;
    SOA_RES(MeshInstance, frustumVisibilityMask, ref) = 0xFFFFFFFFu;
    SOA_RES(MeshInstance, renderDistanceMask, ref) = 0xFFFFFFFFu;
    SOA_RES(MeshInstance, worldMatrix, ref) = glm::translate(glm::mat4(1.0f), p_Position);
    // Differs from worldMatrix as soon as the instance is not at the origin.
    SOA_RES(MeshInstance, previousWorldMatrix, ref) = glm::mat4(1.0f);
    SOA_RES(MeshInstance, descUserData0, ref) = glm::vec4(1.0f);
    SOA_RES(MeshInstance, descUserData1, ref) = glm::vec4(1.0f);
    SOA_RES(MeshInstance, descUserData2, ref) = {0xFFFFFFFFu, 0xFFFFFFFFu, 1.0f, 0xFFFFFFFFu};
    SOA_RES(MeshInstance, descUserData3, ref) = glm::vec4(0.0f);
    // A reused pool entry may still hold the indices of an earlier instance.
    SOA_RES(MeshInstance, skinningBufferIndices, ref).clear();
    return ref;
  }

  // A draw command with all six per-instance, per-frame and per-view slots bound, indices 0 to 5
  // into its offsets, which start out as kUntouched.
  Ref makeDrawCommand(const char* p_Name, Ref p_InstanceRef, uint16_t p_Pass, bool p_Static = false)
  {
    const Ref ref = DrawCommand::create(Name(p_Name));
    SOA_RES(DrawCommand, meshInstanceRef, ref) = p_InstanceRef;
    SOA_RES(DrawCommand, subMeshIdx, ref) = 0u;
    // Three indices are one triangle, so unless a test changes this, the triangle count equals the
    // number of commands.
    SOA_RES(DrawCommand, descIndexCount, ref) = 3u;
    // Slots 0 and 1 are the per-instance blocks of the fragment and vertex stage, 2 and 3 the
    // per-frame and 4 and 5 the per-view offsets, fragment before vertex each time. 255 marks a
    // slot the command does not have.
    SOA_RES(DrawCommand, dynamicOffsetIndices, ref) = {0u, 1u, 2u, 3u, 4u, 5u, 255u, 255u, 255u, 255u};
    SOA_RES(DrawCommand, dynamicOffsets, ref).assign(6u, kUntouched);
    auto& lists = p_Static ? StaticMeshInstance::ms_DrawCommandsPerBaseMaterialPass : MeshInstance::ms_DrawCommandsPerBaseMaterialPass;
    // Grows but does not shrink: filing under pass 2 first also creates the empty lists 0 and 1.
    if (lists.size() <= p_Pass)
      lists.resize(p_Pass + 1u);
    // The order of the calls is the order within a list, on which the expected results without
    // sorting rest.
    lists[p_Pass].push_back(ref);
    return ref;
  }

  VisibleMeshDrawCommands collect(uint8_t p_Order, std::vector<uint16_t> p_Passes = {0u}, uint16_t p_Frustum = 0u,
                                  uint8_t p_PassBit = 0u, uint8_t p_Sources = 0xFFu)
  {
    // Passed by address below, so it has to live until the call returns.
    const Foundation::Vector<uint16_t> passes(p_Passes.begin(), p_Passes.end());
    return DrawCommandDispatcher::collectVisibleMeshDrawCommands(m_Camera, p_Order, &kFrameVertexName, &kFrameFragmentName,
                                                                 &kViewVertexName, &kViewFragmentName, p_Frustum, p_PassBit,
                                                                 &passes, p_Sources);
  }

  // Valid once a collection has written the command's offset. With kUntouched still in place the
  // address would lie far outside the memory.
  const VertexBlock& vertexBlock(Ref p_DrawCommand) const
  {
    return *reinterpret_cast<const VertexBlock*>(m_Memory.data() + SOA_RES(DrawCommand, dynamicOffsets, p_DrawCommand)[1]);
  }
  // The fragment block is found through slot 0, the vertex block through slot 1.
  const FragmentBlock& fragmentBlock(Ref p_DrawCommand) const
  {
    return *reinterpret_cast<const FragmentBlock*>(m_Memory.data() + SOA_RES(DrawCommand, dynamicOffsets, p_DrawCommand)[0]);
  }

  LogCapture m_Log;
  Ref m_Camera;
  // Must not be resized after SetUp, since the uniform manager holds its address.
  std::vector<uint8_t> m_Memory;
  Foundation::Vector<RefList> m_SavedMeshLists;
  Foundation::Vector<Foundation::Vector<Ref>> m_SavedStaticLists;
  Foundation::Vector<uint32_t> m_SavedStaticMasks;
  Tasks::Scheduler* m_SavedScheduler = nullptr;
  uint32_t m_SavedBufferingIndex = 0u;
};

// Keeps the order of the result, so comparing names checks selection and order at once.
std::vector<std::string> names(const VisibleMeshDrawCommands& p_Result)
{
  std::vector<std::string> out;
  for (const Ref ref : p_Result.drawCommands)
    out.push_back(Name(SOA_RES(DrawCommand, name, ref)).c_str());
  return out;
}

// ---- Sort keys ---------------------------------------------------------------------------------

TEST_F(DrawCommandCollectionTest, SortKeyFollowsTheRenderOrder)
{
  struct Case
  {
    const char* what;
    uint8_t order;
    // Without an instance there is no position, and the orders by distance fall back to the id.
    bool withInstance;
    glm::vec3 instancePosition;
    bool withPipeline;
    // 0xFFFF...: the draw command's id; 0xFFFF...E: the pipeline's id.
    uint64_t expected;
  };
  // Ids are known only once the resources exist, so the table holds two markers that the loop
  // replaces.
  constexpr uint64_t kId = ~0ull;
  constexpr uint64_t kPipelineId = ~0ull - 1u;
  // Distance keys are squared lengths cut to whole numbers: 1.5 away gives 2.25 and the key 2.
  // They also stay within 32 bits: 65536 away gives 2^32, of which 0 remains. Back to front stores
  // the complement over all 64 bits.
  const Case cases[] = {
      {"none keeps the id", 0u, true, {3.0f, 0.0f, 0.0f}, true, kId},
      {"front to back: squared distance", 1u, true, {0.0f, 3.0f, 0.0f}, false, 9u},
      {"front to back truncates toward zero", 1u, true, {1.5f, 0.0f, 0.0f}, false, 2u},
      {"back to front complements the key", 2u, true, {0.0f, 0.0f, -3.0f}, false, ~9ull},
      {"front to back without instance keeps the id", 1u, false, {}, false, kId},
      {"back to front without instance keeps the id", 2u, false, {}, false, kId},
      {"2^32 squared wraps to 0", 1u, true, {65536.0f, 0.0f, 0.0f}, false, 0u},
      {"pipeline order: pipeline id", 3u, true, {}, true, kPipelineId},
      {"pipeline order without pipeline keeps the id", 3u, true, {}, false, kId},
      {"unknown order keeps the id", 7u, true, {3.0f, 0.0f, 0.0f}, true, kId},
  };
  // Takes id 0, so the pipeline under test has an id that a key left at zero cannot match.
  Pipeline::createResource(Name("Spare"));
  const Ref pipeline = Pipeline::createResource(Name("Pipe"));
  ASSERT_NE(pipeline.d.id, 0u);
  // Uses up the low ids of the draw pool, so the id of a tested command differs from the
  // pipeline's.
  Ref padding[3];
  for (Ref& ref : padding)
    ref = DrawCommand::create(Name("Padding"));
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    const Ref instance = c.withInstance ? makeInstance("Instance", c.instancePosition) : Ref();
    const Ref drawCommand = makeDrawCommand("Draw", instance, 0u);
    if (c.withPipeline)
      SOA_RES(DrawCommand, pipelineRef, drawCommand) = pipeline;
    // Called directly, without a collection, so the table covers orders that are not defined as
    // well.
    DrawCommand::updateSortKey(drawCommand, m_Camera, c.order);
    // Turns a marker into the id it stands for; all other values are compared as they are.
    const uint64_t expected = c.expected == kId ? drawCommand.d.id : c.expected == kPipelineId ? pipeline.d.id : c.expected;
    EXPECT_EQ(SOA_RES(DrawCommand, sortKey, drawCommand), expected);
  }
}

// ---- Radix sort ----------------------------------------------------------------------------------

TEST(DrawCommandRadixSortTest, MatchesAStableSortForEveryKeyKind)
{
  struct Case
  {
    const char* what;
    // With no records the loops below do not run, and the case shows that empty ranges are
    // accepted.
    size_t count;
    // Key of record i, from a random value.
    uint64_t (*key)(uint64_t p_Random, size_t p_Index);
  };
  // The kinds follow the keys the render orders produce. Complemented distances have all their
  // upper bytes set, and the top byte case fails if the sort leaves out its last pass.
  const Case cases[] = {
      {"empty", 0u, [](uint64_t, size_t i) -> uint64_t { return uint64_t(i); }},
      {"one record", 1u, [](uint64_t r, size_t) -> uint64_t { return r; }},
      {"ids (none)", 300u, [](uint64_t, size_t i) -> uint64_t { return uint64_t(299u - i); }},
      {"squared distances (front to back), many equal", 1000u, [](uint64_t r, size_t) -> uint64_t { return r % 50u; }},
      {"complemented distances (back to front)", 1000u, [](uint64_t r, size_t) -> uint64_t { return ~(r & 0xFFFFFFFFull); }},
      {"back to front mixed with id keys", 1000u,
       [](uint64_t r, size_t i) -> uint64_t { return i % 3u == 0u ? uint64_t(i) : ~(r & 0xFFFFFFFFull); }},
      {"pipeline ids, few distinct", 1000u, [](uint64_t r, size_t) -> uint64_t { return r % 4u; }},
      {"full 64-bit keys", 1000u, [](uint64_t r, size_t) -> uint64_t { return r; }},
      {"keys differing only in the top byte", 500u, [](uint64_t r, size_t) -> uint64_t { return (r % 7u) << 56u; }},
  };
  // A fixed seed gives the same keys in every run.
  std::mt19937_64 random(42u);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    std::vector<SortableDrawCommand> records(c.count);
    // The reference carries the record's starting position, which makes records with equal keys
    // distinguishable.
    for (size_t i = 0u; i < c.count; ++i)
      records[i] = {c.key(random(), i), Ref(uint32_t(i), 0u, ResourceType::kDrawCommand)};
    std::vector<SortableDrawCommand> expected = records;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const SortableDrawCommand& a, const SortableDrawCommand& b) { return a.sortKey < b.sortKey; });
    // As large as the input, since each pass may move every record.
    std::vector<SortableDrawCommand> scratch(c.count);
    // The result has to be in the first range, however many passes went through the scratch range.
    Tessel::Renderer::Internal::radixSortByKey(records.data(), records.data() + records.size(), scratch.data());
    for (size_t i = 0u; i < c.count; ++i)
    {
      ASSERT_EQ(records[i].sortKey, expected[i].sortKey) << "at " << i;
      // With equal keys this is what proves stability: the records must still be in the order of
      // their starting positions.
      ASSERT_EQ(records[i].drawCommand, expected[i].drawCommand) << "at " << i;
    }
  }
}

// ---- Collection masks ----------------------------------------------------------------------------

TEST_F(DrawCommandCollectionTest, CollectsOnlyWhatIsVisibleForTheFrustumAndPass)
{
  // The instances made here each fail one test and pass the others, so a missing command points at
  // a single mask.
  const Ref visible = makeInstance("visible");
  const Ref outside = makeInstance("outside");
  // Seen by frustum 1, which none of the cases asks for.
  SOA_RES(MeshInstance, frustumVisibilityMask, outside) = 1u << 1;
  const Ref far = makeInstance("far");
  SOA_RES(MeshInstance, renderDistanceMask, far) = 1u << 3; // near only for frustum 3
  const Ref shadowOnly = makeInstance("shadowOnly");
  // Enabled for pass bit 1 alone.
  SOA_RES(MeshInstance, descRenderPassMask, shadowOnly) = 1u << 1;
  const Ref frustum3 = makeInstance("frustum3");
  SOA_RES(MeshInstance, frustumVisibilityMask, frustum3) = 1u << 3;
  makeDrawCommand("visible", visible, 0u);
  makeDrawCommand("outside", outside, 0u);
  makeDrawCommand("far", far, 0u);
  makeDrawCommand("shadowOnly", shadowOnly, 0u);
  makeDrawCommand("frustum3", frustum3, 0u);
  const Ref hidden = makeDrawCommand("hidden", visible, 0u);
  // The flag sits on the command, and its instance would be visible.
  SOA_RES(DrawCommand, descFlags, hidden) = kDrawHiddenFlag;
  // Without an instance there is no mask to test, so the command is collected for every frustum
  // and pass bit.
  makeDrawCommand("noInstance", Ref(), 0u);
  // Also creates list 1, which stays empty.
  makeDrawCommand("otherPass", visible, 2u);

  // Static draw commands: set 0 only for pass bit 0, set 1 only for pass bit 1, set 7 beyond the
  // mask list, and one without a set.
  StaticMeshInstance::ms_VisibilityMasks = {1u << 0, 1u << 1};
  // The set index selects an entry of ms_VisibilityMasks, and the pass bit is tested in it. Set 7
  // has no entry and counts as visible.
  SOA_RES(DrawCommand, staticMeshSetIndex, makeDrawCommand("static0", Ref(), 0u, true)) = 0u;
  SOA_RES(DrawCommand, staticMeshSetIndex, makeDrawCommand("static1", Ref(), 0u, true)) = 1u;
  SOA_RES(DrawCommand, staticMeshSetIndex, makeDrawCommand("static7", Ref(), 0u, true)) = 7u;

  struct Case
  {
    const char* what;
    std::vector<uint16_t> passes;
    uint16_t frustum;
    uint8_t passBit;
    uint8_t sources;
    std::vector<std::string> expected;
  };
  // Bit numbers wrap at 32: pass bit 33 tests bit 1 and frustum 35 tests bit 3. The instance "far"
  // is missing for frustum 3 too, because render distance is tested with bit 0 there. Mesh
  // instances come before static meshes in the result.
  const Case cases[] = {
      {"frustum 0, pass 0", {0u}, 0u, 0u, 0xFFu, {"visible", "noInstance", "static0", "static7"}},
      {"pass bit 1", {0u}, 0u, 1u, 0xFFu, {"visible", "shadowOnly", "noInstance", "static1", "static7"}},
      {"pass bit 33 acts as bit 1", {0u}, 0u, 33u, 0xFFu, {"visible", "shadowOnly", "noInstance", "static1", "static7"}},
      {"frustum 3 still needs render distance bit 0", {0u}, 3u, 0u, 0xFFu,
       {"visible", "frustum3", "noInstance", "static0", "static7"}},
      {"frustum 35 tests bit 3", {0u}, 35u, 0u, 0xFFu, {"visible", "frustum3", "noInstance", "static0", "static7"}},
      {"mesh instances only", {0u}, 0u, 0u, MeshDrawSources::kMeshInstances, {"visible", "noInstance"}},
      {"static meshes only", {0u}, 0u, 0u, MeshDrawSources::kStaticMeshInstances, {"static0", "static7"}},
      {"no sources", {0u}, 0u, 0u, 0u, {}},
      {"no passes", {}, 0u, 0u, 0xFFu, {}},
      {"pass index without a list", {1u, 9u}, 0u, 0u, 0xFFu, {}},
      {"second pass", {2u}, 0u, 0u, 0xFFu, {"otherPass"}},
      {"a pass listed twice collects twice", {2u, 2u}, 0u, 0u, 0xFFu, {"otherPass", "otherPass"}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    const VisibleMeshDrawCommands result = collect(RenderOrder::kNone, c.passes, c.frustum, c.passBit, c.sources);
    EXPECT_EQ(names(result), c.expected);
    // Each command counts for one triangle.
    EXPECT_EQ(result.triangleCount, uint32_t(c.expected.size()));
  }
}

// ---- Ordering --------------------------------------------------------------------------------------

TEST_F(DrawCommandCollectionTest, OrdersByTheRequestedRenderOrder)
{
  const Ref pipeA = Pipeline::createResource(Name("A"));
  const Ref pipeB = Pipeline::createResource(Name("B"));
  // The ids are 0 to 3 in the order of creation, and the squared distances are 25 for "mid", 1 for
  // "near" and 400 for "far".
  const Ref mid = makeDrawCommand("mid", makeInstance("mid", {0.0f, 0.0f, -5.0f}), 0u);
  const Ref near = makeDrawCommand("near", makeInstance("near", {1.0f, 0.0f, 0.0f}), 0u);
  const Ref loose = makeDrawCommand("loose", Ref(), 0u);
  const Ref far = makeDrawCommand("far", makeInstance("far", {0.0f, 20.0f, 0.0f}), 0u);
  // Pipelines alternate in the order of creation as B, A, A, B, so sorting by pipeline has to move
  // commands.
  SOA_RES(DrawCommand, pipelineRef, mid) = pipeB;
  SOA_RES(DrawCommand, pipelineRef, near) = pipeA;
  SOA_RES(DrawCommand, pipelineRef, far) = pipeB;
  SOA_RES(DrawCommand, pipelineRef, loose) = pipeA;

  struct Case
  {
    uint8_t order;
    std::vector<std::string> expected;
  };
  // Front to back sorts the keys 1, 2, 25 and 400. Back to front sorts 2, ~400, ~25 and ~1, so the
  // largest distance has the smallest complement.
  const Case cases[] = {
      {RenderOrder::kNone, {"mid", "near", "loose", "far"}},
      // The loose command keeps its id (2) as key.
      {RenderOrder::kFrontToBack, {"near", "loose", "mid", "far"}},
      // Id keys lie below every complemented distance key.
      {RenderOrder::kBackToFront, {"loose", "far", "mid", "near"}},
      // Equal pipelines adjacent, in collection order.
      {RenderOrder::kPipeline, {"near", "loose", "mid", "far"}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(int(c.order));
    EXPECT_EQ(names(collect(c.order)), c.expected);
  }
  // The earlier cases left distance and pipeline keys behind; collecting without an order must
  // overwrite them with the ids.
  collect(RenderOrder::kNone);
  for (const Ref ref : {mid, near, loose, far})
    EXPECT_EQ(SOA_RES(DrawCommand, sortKey, ref), ref.d.id);
}

TEST_F(DrawCommandCollectionTest, SuccessiveResultsAreIndependent)
{
  makeDrawCommand("a", makeInstance("a"), 0u);
  makeDrawCommand("b", makeInstance("b"), 1u);
  const VisibleMeshDrawCommands first = collect(RenderOrder::kNone, {0u});
  // The first result is read after this second collection, so it would show if both shared the
  // same storage.
  const VisibleMeshDrawCommands second = collect(RenderOrder::kNone, {1u});
  EXPECT_EQ(names(first), std::vector<std::string>{"a"});
  EXPECT_EQ(names(second), std::vector<std::string>{"b"});
}

// ---- Per-instance uniform data -----------------------------------------------------------------

TEST_F(DrawCommandCollectionTest, WritesPerInstanceBlocksAndSharedOffsets)
{
  const Ref instance = makeInstance("inst", {4.0f, 5.0f, 6.0f});
  SOA_RES(MeshInstance, previousWorldMatrix, instance) = glm::translate(glm::mat4(1.0f), glm::vec3(1.0f));
  SOA_RES(MeshInstance, descUserData0, instance) = glm::vec4(2.0f, 3.0f, 0.5f, 5.0f);
  SOA_RES(MeshInstance, descUserData2, instance) = {7u, 8u, 9.0f, 10u};
  SOA_RES(MeshInstance, descUserData3, instance) = glm::vec4(0.25f);
  // One index per sub-mesh. The command draws sub-mesh 1 and must get 12.
  SOA_RES(MeshInstance, skinningBufferIndices, instance) = {11u, 12u};
  const Ref drawCommand = makeDrawCommand("draw", instance, 0u);
  SOA_RES(DrawCommand, subMeshIdx, drawCommand) = 1u;
  SOA_RES(DrawCommand, instancingDataOffset, drawCommand) = 96;
  // Made up without a material pool; its id 3 is all that reaches the blocks.
  const Ref material(3u, 0u, ResourceType::kMaterial);
  SOA_RES(DrawCommand, materialRef, drawCommand) = material;

  ASSERT_EQ(collect(RenderOrder::kNone).drawCommands.size(), 1u);
  // A reference, so it also shows the offsets written by the second collection below.
  const Foundation::Vector<uint32_t>& offsets = SOA_RES(DrawCommand, dynamicOffsets, drawCommand);
  // Blocks start at multiples of 256, so the 144 byte and the 80 byte block take 256 bytes each.
  EXPECT_EQ(offsets[1] % 256u, 0u);
  EXPECT_EQ(offsets[0] % 256u, 0u);
  EXPECT_NE(offsets[0], offsets[1]);
  // The slots shared by all draws point at the offsets registered in SetUp for frustum 0.
  EXPECT_EQ(offsets[2], 768u);
  EXPECT_EQ(offsets[3], 512u);
  EXPECT_EQ(offsets[4], 1536u);
  EXPECT_EQ(offsets[5], 1024u);

  // Stays on the block of the first collection, even when a later one stores a new offset.
  const VertexBlock& vertex = vertexBlock(drawCommand);
  EXPECT_EQ(vertex.worldMatrix, SOA_RES(MeshInstance, worldMatrix, instance));
  EXPECT_EQ(vertex.previousWorldMatrix, SOA_RES(MeshInstance, previousWorldMatrix, instance));
  EXPECT_EQ(vertex.skinningBufferIndex, 12u);
  EXPECT_EQ(vertex.instancingDataOffset, 96);
  EXPECT_EQ(vertex.drawCommandId, drawCommand.d.id);
  EXPECT_EQ(vertex.materialId, 3u);

  const FragmentBlock& fragment = fragmentBlock(drawCommand);
  EXPECT_EQ(fragment.instanceId, instance.d.id);
  EXPECT_EQ(fragment.zero, 0u);
  EXPECT_EQ(fragment.drawCommandId, drawCommand.d.id);
  EXPECT_EQ(fragment.materialId, 3u);
  // parameters0.z below 1 does not reach sub-mesh 1 (bit 1 of parameters1.y is clear).
  EXPECT_EQ(fragment.parameters[0][0], 2.0f);
  // The instance holds 0.5 here. Its parameters1.y is 1.0f with the bits 0x3F800000, where bit 1
  // is not set, so sub-mesh 1 gets 1.
  EXPECT_EQ(fragment.parameters[0][2], 1.0f);
  // The integer 7 is copied bit by bit and not converted to 7.0f.
  EXPECT_EQ(floatBits(fragment.parameters[2][0]), 7u);
  EXPECT_EQ(fragment.parameters[2][2], 9.0f);
  EXPECT_EQ(fragment.parameters[3][1], 0.25f);

  // Hidden instance id, frustum 3's per-view data.
  SOA_RES(MeshInstance, descFlags, instance) = MeshInstanceDescFlags::kHideInstanceId;
  collect(RenderOrder::kNone, {0u}, 3u);
  // Looks the block up again, since the second collection wrote a new one at another offset.
  EXPECT_EQ(fragmentBlock(drawCommand).instanceId, 0u);
  EXPECT_EQ(offsets[4], 1792u);
  EXPECT_EQ(offsets[5], 1280u);
}

TEST_F(DrawCommandCollectionTest, SubMeshMaskDecidesWhoSeesParameterZ)
{
  struct Case
  {
    float z;
    uint32_t subMeshBits;
    uint8_t subMesh;
    float expected;
  };
  // With the bits 0x4 a value below 1 reaches sub-mesh 2, while sub-mesh 0 gets 1 instead.
  // Sub-mesh 34 wraps to bit 2 and gets the value as well. From 1 upwards the value reaches every
  // sub-mesh, whatever the bits.
  const Case cases[] = {
      {0.5f, 0x4u, 2u, 0.5f}, {0.5f, 0x4u, 0u, 1.0f}, {0.5f, 0x4u, 34u, 0.5f}, {1.5f, 0x0u, 0u, 1.5f}, {1.5f, 0x4u, 5u, 1.5f},
  };
  const Ref instance = makeInstance("inst");
  const Ref drawCommand = makeDrawCommand("draw", instance, 0u);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.subMesh);
    SOA_RES(MeshInstance, descUserData0, instance).z = c.z;
    // The mask is stored in a float field, so its bits are written as they are.
    SOA_RES(MeshInstance, descUserData1, instance).y = bitsFloat(c.subMeshBits);
    SOA_RES(DrawCommand, subMeshIdx, drawCommand) = c.subMesh;
    collect(RenderOrder::kNone);
    EXPECT_EQ(fragmentBlock(drawCommand).parameters[0][2], c.expected);
  }
  // A NaN with no bit set is replaced by 1 as well, so it does not get into the block.
  SOA_RES(MeshInstance, descUserData0, instance).z = std::numeric_limits<float>::quiet_NaN();
  SOA_RES(MeshInstance, descUserData1, instance).y = bitsFloat(0u);
  collect(RenderOrder::kNone);
  EXPECT_EQ(fragmentBlock(drawCommand).parameters[0][2], 1.0f);
}

TEST_F(DrawCommandCollectionTest, SlotsAndTrianglesPerKindOfDrawCommand)
{
  // Static: no per-instance block, shared offsets and triangles all the same.
  const Ref staticDraw = makeDrawCommand("static", Ref(), 0u, true);
  SOA_RES(DrawCommand, staticMeshSetIndex, staticDraw) = 0u;
  // Without indices the vertices count: 300 / 3 = 100 triangles, drawn for 2 instances, make 200.
  SOA_RES(DrawCommand, descVertexCount, staticDraw) = 300u;
  SOA_RES(DrawCommand, descIndexCount, staticDraw) = 0u;
  SOA_RES(DrawCommand, descInstanceCount, staticDraw) = 2u;
  // Fragment block only.
  const Ref fragmentOnly = makeDrawCommand("fragmentOnly", makeInstance("inst"), 0u);
  // Removes the vertex slot, so that only the fragment block is to be written.
  SOA_RES(DrawCommand, dynamicOffsetIndices, fragmentOnly)[1] = 255u;
  // 36 / 3 = 12 triangles.
  SOA_RES(DrawCommand, descIndexCount, fragmentOnly) = 36u;
  // Custom mesh instance.
  const Ref custom = CustomMeshInstance::createResource(Name("custom"));
  SOA_RES(CustomMeshInstance, worldMatrix, custom) = glm::translate(glm::mat4(1.0f), glm::vec3(9.0f));
  SOA_RES(CustomMeshInstance, skinningBufferIndex, custom) = 5u;
  SOA_RES(CustomMeshInstance, parameter, custom) = 0.75f;
  SOA_RES(CustomMeshInstance, parameterBits, custom) = 0x12345678u;
  // The mesh instance reference stays invalid; the data comes from the custom instance set on the
  // next line.
  const Ref customDraw = makeDrawCommand("custom", Ref(), 0u);
  SOA_RES(DrawCommand, customMeshInstanceRef, customDraw) = custom;
  // Neither indices nor vertices are set, which adds 0 triangles.
  SOA_RES(DrawCommand, descIndexCount, customDraw) = 0u;

  const VisibleMeshDrawCommands result = collect(RenderOrder::kNone);
  EXPECT_EQ(result.triangleCount, 200u + 12u + 0u);

  const Foundation::Vector<uint32_t>& staticOffsets = SOA_RES(DrawCommand, dynamicOffsets, staticDraw);
  // Without an instance both per-instance slots keep their old value, while the shared ones are
  // filled.
  EXPECT_EQ(staticOffsets[0], kUntouched);
  EXPECT_EQ(staticOffsets[1], kUntouched);
  EXPECT_EQ(staticOffsets[2], 768u);
  EXPECT_EQ(staticOffsets[5], 1024u);

  const Foundation::Vector<uint32_t>& fragmentOffsets = SOA_RES(DrawCommand, dynamicOffsets, fragmentOnly);
  EXPECT_EQ(fragmentOffsets[1], kUntouched);
  EXPECT_NE(fragmentOffsets[0], kUntouched);

  const VertexBlock& vertex = vertexBlock(customDraw);
  EXPECT_EQ(vertex.worldMatrix, SOA_RES(CustomMeshInstance, worldMatrix, custom));
  // A custom instance has a single matrix, which serves for both fields.
  EXPECT_EQ(vertex.previousWorldMatrix, vertex.worldMatrix);
  EXPECT_EQ(vertex.skinningBufferIndex, 5u);
  const FragmentBlock& fragment = fragmentBlock(customDraw);
  EXPECT_EQ(fragment.instanceId, 0u);
  // The one parameter goes to the first and third value of the row; the second is 1.
  EXPECT_EQ(fragment.parameters[0][0], 0.75f);
  EXPECT_EQ(fragment.parameters[0][1], 1.0f);
  EXPECT_EQ(fragment.parameters[0][2], 0.75f);
  EXPECT_EQ(floatBits(fragment.parameters[1][0]), 0x12345678u);
  // The fields a custom instance does not provide are filled with set bits, compared as bits
  // because as floats they are NaN.
  EXPECT_EQ(floatBits(fragment.parameters[2][3]), 0xFFFFFFFFu);
  EXPECT_EQ(floatBits(fragment.parameters[2][2]), 0xFFFFFFFFu);
}

TEST_F(DrawCommandCollectionTest, UnknownUniformBufferNames)
{
  const Ref drawCommand = makeDrawCommand("draw", makeInstance("inst"), 0u);
  const Foundation::Vector<uint16_t> passes = {0u};
  // The four names are found in no table, and the command is collected all the same.
  DrawCommandDispatcher::collectVisibleMeshDrawCommands(m_Camera, RenderOrder::kNone, &kUnknownName, &kUnknownName,
                                                        &kUnknownName, &kUnknownName, 0u, 0u, &passes, 0xFFu);
  const Foundation::Vector<uint32_t>& offsets = SOA_RES(DrawCommand, dynamicOffsets, drawCommand);
  // Per-frame slots keep their last value, per-view slots point at offset 0.
  EXPECT_EQ(offsets[2], kUntouched);
  EXPECT_EQ(offsets[3], kUntouched);
  EXPECT_EQ(offsets[4], 0u);
  EXPECT_EQ(offsets[5], 0u);
}

// Running out of per-instance memory must not point a draw at another draw's blocks.
TEST_F(DrawCommandCollectionTest, DrawsWithoutPerInstanceMemoryAreSkipped)
{
  // Room for three blocks: the first draw takes two, the second finds room for one only.
  UniformManager::ms_PerInstanceAllocators[0].m_Capacity = 3u * 256u;
  // All three instances are at the origin and blocks are handed out in list order. The first draw
  // takes bytes 0 to 511 and the second gets 512 to 767 for its vertex block and nothing for its
  // fragment block. The third gets nothing at all.
  const Ref first = makeDrawCommand("first", makeInstance("a"), 0u);
  const Ref second = makeDrawCommand("second", makeInstance("b"), 0u);
  const Ref third = makeDrawCommand("third", makeInstance("c"), 0u);
  // Needs no per-instance memory, so it is kept although the region is full.
  const Ref staticDraw = makeDrawCommand("static", Ref(), 0u, true);
  SOA_RES(DrawCommand, staticMeshSetIndex, staticDraw) = 0u;

  const VisibleMeshDrawCommands result = collect(RenderOrder::kFrontToBack);
  EXPECT_EQ(names(result), (std::vector<std::string>{"first", "static"}));
  // Skipped draws do not count towards the triangles.
  EXPECT_EQ(result.triangleCount, 2u);
  // One warning for the whole collection, with the number of draws, not one for each.
  EXPECT_EQ(m_Log.count("Per-instance uniform memory exhausted: 2 draw command(s) skipped", Logging::kWarning), 1u);
  EXPECT_EQ(vertexBlock(first).drawCommandId, first.d.id);
  EXPECT_EQ(fragmentBlock(first).drawCommandId, first.d.id);
  // The failed blocks went nowhere: no offset 0 for the skipped draws, no bytes past the region.
  EXPECT_NE(SOA_RES(DrawCommand, dynamicOffsets, third)[1], 0u);
  EXPECT_EQ(SOA_RES(DrawCommand, dynamicOffsets, third)[0], kUntouched);
  EXPECT_EQ(SOA_RES(DrawCommand, dynamicOffsets, second)[0], kUntouched);
  // Covers the space of two more blocks behind the region, where writes that ignore the capacity
  // would land.
  for (size_t i = 3u * 256u; i < 5u * 256u; ++i)
    ASSERT_EQ(m_Memory[i], 0u) << "at " << i;

  // The next frame's region has room again.
  UniformManager::ms_PerInstanceAllocators[0].reset(0u);
  UniformManager::ms_PerInstanceAllocators[0].m_Capacity = 1u << 20;
  EXPECT_EQ(collect(RenderOrder::kFrontToBack).drawCommands.size(), 4u);
}

// Ranges run on several workers: the merged, sorted result and the triangle count stay whole.
TEST_F(DrawCommandCollectionTest, ParallelCollectionOnTheScheduler)
{
  // Local to the test body, so it is gone before TearDown puts the saved scheduler back.
  Testing::ScopedSystemScheduler scheduler(3u);
  // The pools of SetUp are too small for 1500 entries. Setting them up again makes earlier
  // references worthless, which is why the list is cleared too.
  DrawCommand::initializeResourceType(2048u, ResourceType::kDrawCommand);
  MeshInstance::initializeResourceType(2048u, ResourceType::kMeshInstance);
  MeshInstance::ms_DrawCommandsPerBaseMaterialPass.clear();
  std::vector<Ref> expected;
  for (uint32_t i = 0u; i < 1500u; ++i)
  {
    // Each instance is nearer than the one before. All squared distances differ, so the sorted
    // order does not depend on which worker finished first.
    const Ref instance = makeInstance("inst", glm::vec3(float(1500u - i), 0.0f, 0.0f));
    // Hides every fifth instance, which leaves 1200 of 1500 and gives the ranges results of
    // different content.
    if (i % 5u == 0u)
      SOA_RES(MeshInstance, frustumVisibilityMask, instance) = 0u;
    // Spread over two passes, so the expected order also requires merging across lists.
    const Ref drawCommand = makeDrawCommand("draw", instance, uint16_t(i % 2u));
    SOA_RES(DrawCommand, descIndexCount, drawCommand) = 6u;
    if (i % 5u != 0u)
      expected.push_back(drawCommand);
  }
  // The last instance created is the nearest, so front to back is the reverse of the order of
  // creation.
  std::reverse(expected.begin(), expected.end());
  const VisibleMeshDrawCommands result = collect(RenderOrder::kFrontToBack, {0u, 1u});
  ASSERT_EQ(result.drawCommands.size(), expected.size());
  for (size_t i = 0u; i < expected.size(); ++i)
    ASSERT_EQ(result.drawCommands[i], expected[i]) << "at " << i;
  // Six indices make two triangles per command, 2400 in all; a lost update between workers would
  // lower the sum.
  EXPECT_EQ(result.triangleCount, uint32_t(expected.size()) * 2u);
}
} // namespace
