/*
 * Tests how static mesh instances are grouped per mesh, packed into the instancing, culling and
 * indirect draw arrays, measured for screen coverage, and released again. The code under test
 * keeps its groups, name map and dirty flag in globals, so the fixture resets them around every
 * test. Tests either go through registerInstances, which looks up meshes and materials, or build
 * groups by hand to control the draw command lists. The fill functions then write into plain CPU
 * memory, and the tests compare the arrays, the fields written back to the resources and the
 * captured log messages. Two further tests cover barrier flag conversion and the debug rows.
 */
#include "TesselRendererBufferPoolManager.h"
#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererResourcesStaticMeshInstance.h"
#include "TesselRendererUniformManager.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cstring>
#include <string>
#include <vector>

using namespace Tessel::Renderer;
using Foundation::Name;
using Resources::DrawCommand;
using Resources::InstanceCullingBufferEntry;
using Resources::InstanceDrawIndirectBufferEntry;
using Resources::InstancingBufferEntry;
using Resources::Mesh;
using Resources::Ref;
using Resources::RefList;
using Resources::StaticMeshInstance;
using Testing::LogCapture;
namespace StaticInternal = Resources::Internal;

namespace
{
// Value of groupInstanceIndex after registration, before a buffer fill gives the instance its
// position within the group. An instance whose mesh was not found carries it too.
constexpr uint32_t kNoGroupInstance = 0xFFFFFFFFu;

// The pools and module globals outlive a single fixture object, so each test depends on SetUp
// bringing them back to a known state. Tests that need further types or subsystems, such as
// cameras, initialise those themselves.
class StaticMeshInstanceTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Foundation::NameTable::init();
    Mesh::initializeResourceType(8u, Resources::ResourceType::kMesh);
    Resources::Material::initializeResourceType(4u, Resources::ResourceType::kMaterial);
    DrawCommand::initializeResourceType(32u, Resources::ResourceType::kDrawCommand);
    StaticMeshInstance::initializeResourceType(16u, Resources::ResourceType::kStaticMeshInstance);
    resetModuleState();
    // Cleared last, so that messages logged during the set-up cannot disturb the exact message
    // counts the tests expect.
    m_Log.clear();
  }
  void TearDown() override { resetModuleState(); }

  // Empties the containers directly instead of calling destroyAllGroups, so the static command
  // buffer flags stay as they are. The distance update offsets and the totals of the last fill are
  // not reset either; a test that depends on them must compare with a value read beforehand or run
  // a fill first.
  static void resetModuleState()
  {
    StaticInternal::g_StaticMeshGroups.clear();
    StaticInternal::g_MeshNameToGroupIndex.clear();
    StaticInternal::g_InstancingBuffersDirty = false;
    StaticMeshInstance::ms_VisibilityMasks.clear();
    StaticMeshInstance::ms_DrawCommandsPerBaseMaterialPass.clear();
  }

  // A mesh whose sub-meshes name materials that do not exist: its group gets no draw commands.
  Ref createMesh(const char* p_Name, uint32_t p_SubMeshCount = 1u)
  {
    // The sub-mesh count is simply the number of material names, so passing 0 gives a mesh without
    // sub-meshes.
    const Ref mesh = Mesh::createResource(Name(p_Name));
    SOA_RES(Mesh, descMaterialNamesPerSubMesh, mesh).assign(p_SubMeshCount, Name("missing_material").m_Hash);
    // The w component is the radius. With a unit sphere and a box from -1 to 1 around the origin,
    // expected world bounds can be worked out by hand: moved to x = -5, the box spans -6 to -4.
    SOA_RES(Mesh, boundingSphere, mesh) = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    SOA_RES(Mesh, boundingBox, mesh) = {glm::vec3(-1.0f), glm::vec3(1.0f)};
    return mesh;
  }

  // Gives the instance an identity transform plus a translation. The mesh is referred to by name
  // hash only, so the instance can name a mesh that does not exist, which the tests use for the
  // failed lookup.
  Ref createInstance(const char* p_MeshName, const glm::vec3& p_Translation = glm::vec3(0.0f))
  {
    const Ref instance = StaticMeshInstance::createResource(Name("instance"));
    SOA_RES(StaticMeshInstance, descMeshName, instance) = Name(p_MeshName).m_Hash;
    SOA_RES(StaticMeshInstance, descScale, instance) = glm::vec3(1.0f);
    SOA_RES(StaticMeshInstance, descWorldMatrix, instance) = glm::mat4x3(1.0f);
    // A mat4x3 has four columns of three rows, and column 3 holds the translation.
    SOA_RES(StaticMeshInstance, descWorldMatrix, instance)[3] = p_Translation;
    return instance;
  }

  // A group draw command as the group set-up leaves it, without GPU objects.
  Ref createDrawCommand(uint32_t p_IndexCount, uint32_t p_VertexCount, bool p_Indexed)
  {
    const Ref command = DrawCommand::create(Name("static_draw"));
    SOA_RES(DrawCommand, descIndexCount, command) = p_IndexCount;
    SOA_RES(DrawCommand, descVertexCount, command) = p_VertexCount;
    // This reference alone tells an indexed command from a non-indexed one: a set reference makes
    // the fill take the index count, a default one the vertex count. No buffer is created behind
    // it.
    SOA_RES(DrawCommand, descIndexBufferRef, command) = p_Indexed ? Ref(0u, 0u, Resources::ResourceType::kBuffer) : Ref();
    // The id 3 reappears as materialId in the vertex uniform block that the packing test reads
    // back.
    SOA_RES(DrawCommand, materialRef, command) = Ref(3u, 0u, Resources::ResourceType::kMaterial);
    // Slot 0 (fragment) -> dynamic offset 1, slot 1 (vertex) -> dynamic offset 0.
    SOA_RES(DrawCommand, dynamicOffsetIndices, command).assign(10u, 0xFFu);
    SOA_RES(DrawCommand, dynamicOffsetIndices, command)[0] = 1u;
    SOA_RES(DrawCommand, dynamicOffsetIndices, command)[1] = 0u;
    // One entry for each of the two uniform blocks. Through the mapping above, the vertex block
    // offset lands in element 0 and the fragment block offset in element 1.
    SOA_RES(DrawCommand, dynamicOffsets, command).assign(2u, 0u);
    return command;
  }

  // Appends a group for p_Mesh with the given lists and instances, bypassing the material lookup.
  StaticInternal::StaticMeshGroup& addGroup(Ref p_Mesh, const std::vector<RefList>& p_Lists, const RefList& p_Instances)
  {
    // The returned reference points into the global container, so use it before the next group is
    // added. Neither g_MeshNameToGroupIndex nor the dirty flag is touched, so such a group cannot
    // be found by its mesh name.
    StaticInternal::StaticMeshGroup& group = StaticInternal::g_StaticMeshGroups.emplace_back();
    group.meshRef = p_Mesh;
    for (uint32_t listIdx = 0u; listIdx < p_Lists.size(); ++listIdx)
    {
      group.drawCommandRefsPerSubMesh.push_back(p_Lists[listIdx]);
      // List i is taken to belong to sub-mesh i. A test that needs gaps, because some sub-mesh has
      // no list, must overwrite these indices afterwards.
      group.subMeshIndexPerList.push_back(listIdx);
    }
    group.instanceRefs = p_Instances;
    return group;
  }

  struct Buffers
  {
    Buffers()
        : instancing(BufferPoolManager::ms_InstancingBufferElementCount),
          culling(BufferPoolManager::ms_InstancingBufferElementCount),
          drawIndirect(BufferPoolManager::ms_InstancingIndirectDrawBufferSizeInBytes / sizeof(InstanceDrawIndirectBufferEntry))
    {
    }
    // Hands out raw pointers into the vectors, so the Buffers object must outlive the fill and the
    // vectors must not be resized meanwhile.
    StaticInternal::InstancingBufferTargets targets() { return {instancing.data(), culling.data(), drawIndirect.data()}; }
    std::vector<InstancingBufferEntry> instancing;
    std::vector<InstanceCullingBufferEntry> culling;
    std::vector<InstanceDrawIndirectBufferEntry> drawIndirect;
  };

  // Collects log output, so a test can check that a message appears exactly as often as expected,
  // or not at all.
  LogCapture m_Log;
};

// ---- Grouping ------------------------------------------------------------------------------------
TEST_F(StaticMeshInstanceTest, RegistrationGroupsInstancesPerMesh)
{
  const Ref rock = createMesh("rock");
  const Ref tree = createMesh("tree", 3u);
  const Ref a = createInstance("rock");
  const Ref b = createInstance("tree");
  const Ref c = createInstance("rock");
  const Ref lost = createInstance("no_such_mesh");
  // A stale index from an earlier fill; registration has to replace it with kNoGroupInstance.
  SOA_RES(StaticMeshInstance, groupInstanceIndex, a) = 7u;

  StaticMeshInstance::registerInstances({a, b, c, lost});

  ASSERT_EQ(StaticInternal::g_StaticMeshGroups.size(), 2u);
  EXPECT_EQ(StaticInternal::g_StaticMeshGroups[0].meshRef, rock);
  EXPECT_EQ(StaticInternal::g_StaticMeshGroups[0].instanceRefs, (RefList{a, c}));
  EXPECT_EQ(StaticInternal::g_StaticMeshGroups[1].meshRef, tree);
  EXPECT_EQ(StaticInternal::g_StaticMeshGroups[1].instanceRefs, (RefList{b}));
  EXPECT_EQ(StaticInternal::g_MeshNameToGroupIndex.size(), 2u);
  // The unknown mesh is reported once and creates no group. The material message counted next
  // appears 4 times: once for the single sub-mesh of "rock" and three times for those of "tree".
  EXPECT_EQ(m_Log.count("Failed to find mesh 'no_such_mesh'!"), 1u);
  // Every sub-mesh of "tree" lacks its material: no list, no visibility entry.
  EXPECT_EQ(m_Log.count("Failed to find material 'missing_material'!"), 4u);
  EXPECT_TRUE(StaticInternal::g_StaticMeshGroups[1].drawCommandRefsPerSubMesh.empty());
  EXPECT_TRUE(StaticMeshInstance::ms_VisibilityMasks.empty());
  for (const Ref instance : {a, b, c, lost})
    EXPECT_EQ(SOA_RES(StaticMeshInstance, groupInstanceIndex, instance), kNoGroupInstance);
  EXPECT_TRUE(StaticInternal::g_InstancingBuffersDirty);

  // Registering an empty list still marks the buffers dirty, so the flag is cleared first to show
  // that this second call sets it.
  StaticInternal::g_InstancingBuffersDirty = false;
  StaticMeshInstance::registerInstances({});
  EXPECT_TRUE(StaticInternal::g_InstancingBuffersDirty);
}

TEST_F(StaticMeshInstanceTest, UnregistrationRemovesEveryEntryAndKeepsTheGroup)
{
  createMesh("rock");
  const Ref a = createInstance("rock");
  const Ref b = createInstance("rock");
  const Ref lost = createInstance("no_such_mesh");
  // Registration does not filter duplicates: the instance passed twice takes two places in the
  // group, in the order given.
  StaticMeshInstance::registerInstances({a, b, a});
  ASSERT_EQ(StaticInternal::g_StaticMeshGroups.at(0).instanceRefs, (RefList{a, b, a}));

  StaticInternal::g_InstancingBuffersDirty = false;
  // One mention of an instance removes all of its entries, here both of a. The instance that never
  // had a group is passed along to show that it disturbs nothing.
  StaticMeshInstance::unregisterInstances({a, lost});
  EXPECT_EQ(StaticInternal::g_StaticMeshGroups.at(0).instanceRefs, (RefList{b}));
  EXPECT_TRUE(StaticInternal::g_InstancingBuffersDirty);

  StaticMeshInstance::unregisterInstances({b});
  ASSERT_EQ(StaticInternal::g_StaticMeshGroups.size(), 1u);
  EXPECT_TRUE(StaticInternal::g_StaticMeshGroups[0].instanceRefs.empty());
  // The find result is a pointer, null when the key is absent. The emptied group keeps its name
  // entry, so the index stored there still leads to it.
  EXPECT_NE(StaticInternal::g_MeshNameToGroupIndex.find(Name("rock").m_Hash), nullptr);
}

TEST_F(StaticMeshInstanceTest, DestroyingAGroupedInstanceUngroupsIt)
{
  createMesh("rock");
  const Ref grouped = createInstance("rock");
  const Ref other = createInstance("rock");
  // Names the same mesh but is never registered, so destroying it must leave the dirty flag alone.
  const Ref loose = createInstance("rock");
  StaticMeshInstance::registerInstances({grouped, other, grouped});
  StaticInternal::g_InstancingBuffersDirty = false;

  StaticMeshInstance::destroyResource(loose);
  EXPECT_FALSE(StaticInternal::g_InstancingBuffersDirty) << "an ungrouped instance changes no buffer";

  // This instance was registered twice, so destruction has to remove both entries; one left behind
  // would be a dead reference that the next fill reads.
  StaticMeshInstance::destroyResource(grouped);
  EXPECT_FALSE(StaticMeshInstance::isAlive(grouped));
  EXPECT_EQ(StaticInternal::g_StaticMeshGroups.at(0).instanceRefs, (RefList{other}));
  EXPECT_TRUE(StaticInternal::g_InstancingBuffersDirty);

  // The fill after the destruction reads only live instances.
  m_Log.clear();
  Buffers buffers;
  // Registration found no material and so made no list. Without this one the group would count as
  // having zero sub-meshes and the fill would skip its instances, leaving the liveness check below
  // with nothing to prove.
  StaticInternal::g_StaticMeshGroups[0].drawCommandRefsPerSubMesh.push_back({createDrawCommand(6u, 4u, true)});
  StaticInternal::writeInstancingBuffers(buffers.targets());
  EXPECT_EQ(m_Log.count("Resource is not alive anymore"), 0u);
}

TEST_F(StaticMeshInstanceTest, DroppingAllGroupsKeepsTheVisibilityMasks)
{
  createMesh("rock");
  const Ref a = createInstance("rock");
  StaticMeshInstance::registerInstances({a});
  // Set by hand, since registration adds no visibility entry for a sub-mesh whose material is
  // missing.
  StaticMeshInstance::ms_VisibilityMasks = {1u, 1u};
  // Both flags are cleared so that the 1 expected later can only come from dropping the groups.
  Resources::g_StaticCommandBuffersInvalidated[0] = 0u;
  Resources::g_StaticCommandBuffersInvalidated[1] = 0u;

  StaticMeshInstance::destroyAllGroups();
  EXPECT_TRUE(StaticInternal::g_StaticMeshGroups.empty());
  EXPECT_EQ(StaticInternal::g_MeshNameToGroupIndex.size(), 0u);
  EXPECT_EQ(StaticMeshInstance::ms_VisibilityMasks.size(), 2u);
  EXPECT_EQ(Resources::g_StaticCommandBuffersInvalidated[0], 1u);
  EXPECT_EQ(Resources::g_StaticCommandBuffersInvalidated[1], 1u);
  EXPECT_TRUE(StaticMeshInstance::isAlive(a));

  // Dropping the groups leaves the instances alive, so the same references can be registered again
  // and form a fresh group.
  StaticMeshInstance::registerInstances({a});
  ASSERT_EQ(StaticInternal::g_StaticMeshGroups.size(), 1u);
  EXPECT_EQ(StaticInternal::g_StaticMeshGroups[0].instanceRefs, (RefList{a}));
}

// ---- Packing -------------------------------------------------------------------------------------
TEST_F(StaticMeshInstanceTest, FillPacksGroupsListsAndInstancesInOrder)
{
  const Ref rock = createMesh("rock");
  const Ref tree = createMesh("tree", 2u);
  const Ref r0 = createInstance("rock", glm::vec3(1.0f, 2.0f, 3.0f));
  const Ref r1 = createInstance("rock");
  const Ref t0 = createInstance("tree");
  const Ref t1 = createInstance("tree");
  const Ref t2 = createInstance("tree", glm::vec3(-5.0f, 0.0f, 0.0f));
  SOA_RES(StaticMeshInstance, descCullingData, t2) = 0xC0FFEEu;
  const Ref rockDraw = createDrawCommand(36u, 24u, true);
  const Ref treeDrawA = createDrawCommand(12u, 8u, true);
  const Ref treeDrawB = createDrawCommand(99u, 30u, false);
  const Ref treeDrawB2 = createDrawCommand(99u, 33u, false);
  // Expected layout: rock takes instance entries 0 and 1 and indirect record 0; tree takes
  // instance entries 2 to 4 and records 1 and 2. The second tree list holds two commands but still
  // takes only one record.
  addGroup(rock, {{rockDraw}}, {r0, r1});
  addGroup(tree, {{treeDrawA}, {treeDrawB, treeDrawB2}}, {t0, t1, t2});

  Buffers buffers;
  // The fill comes before the uniform pass: it assigns the group offsets, and the firstInstance
  // read back from the uniform block is expected to equal such an offset.
  StaticInternal::writeInstancingBuffers(buffers.targets());
  // Four commands of 512 bytes need 2048 of these 4096 bytes. The 0xAA pattern makes bytes that
  // were not written recognisable.
  std::vector<uint8_t> uniformMemory(4096u, 0xAAu);
  StaticInternal::writeStaticPerInstanceUniformData(uniformMemory.data());

  EXPECT_EQ(StaticInternal::g_StaticMeshGroups[0].instancingBufferOffset, 0u);
  EXPECT_EQ(StaticInternal::g_StaticMeshGroups[1].instancingBufferOffset, 2u);
  EXPECT_EQ(SOA_RES(DrawCommand, descIndirectBufferOffsetInBytes, rockDraw), 0u);
  // One indirect record is 20 bytes, so records 0, 1 and 2 start at bytes 0, 20 and 40. Commands
  // of the same list share one offset.
  EXPECT_EQ(SOA_RES(DrawCommand, descIndirectBufferOffsetInBytes, treeDrawA), 20u);
  EXPECT_EQ(SOA_RES(DrawCommand, descIndirectBufferOffsetInBytes, treeDrawB), 40u);
  EXPECT_EQ(SOA_RES(DrawCommand, descIndirectBufferOffsetInBytes, treeDrawB2), 40u);
  // Indexed lists count indices, others vertices; the last command of a list stands.
  EXPECT_EQ(buffers.drawIndirect[0].indexCount, 36u);
  EXPECT_EQ(buffers.drawIndirect[1].indexCount, 12u);
  EXPECT_EQ(buffers.drawIndirect[2].indexCount, 33u);
  for (uint32_t batch = 0u; batch < 3u; ++batch)
  {
    // The fill leaves the instance count of the records at zero although the groups hold 2 and 3
    // instances; the full count goes to descInstanceCount of the draw commands instead.
    EXPECT_EQ(buffers.drawIndirect[batch].instanceCount, 0u);
    EXPECT_EQ(buffers.drawIndirect[batch].firstInstance, 0u);
  }

  // The index restarts at 0 in every group. An instance's place in the arrays is the group offset
  // plus this index: t2 is at 2 + 2 = 4, which is the culling entry examined below.
  const uint32_t expectedGroupIndex[] = {0u, 1u, 0u, 1u, 2u};
  const Ref instances[] = {r0, r1, t0, t1, t2};
  for (uint32_t entry = 0u; entry < 5u; ++entry)
    EXPECT_EQ(SOA_RES(StaticMeshInstance, groupInstanceIndex, instances[entry]), expectedGroupIndex[entry]) << entry;
  const InstanceCullingBufferEntry& treeEntry = buffers.culling[4];
  EXPECT_EQ(treeEntry.groupFirstDrawIndirectBatchIndex, 1u);
  EXPECT_EQ(treeEntry.groupInstancingBufferOffset, 2u);
  EXPECT_EQ(treeEntry.groupDrawIndirectBatchCount, 2u);
  EXPECT_EQ(treeEntry.cullingData, 0xC0FFEEu);
  EXPECT_EQ(treeEntry.worldBoundingSphere, glm::vec4(-5.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(treeEntry.worldAabbMin, glm::vec4(-6.0f, -1.0f, -1.0f, 1.0f));
  EXPECT_EQ(treeEntry.worldAabbMax, glm::vec4(-4.0f, 1.0f, 1.0f, 1.0f));
  EXPECT_EQ(buffers.culling[0].groupDrawIndirectBatchCount, 1u);
  // The world bounds are also stored on the instance itself, where the distance update reads the
  // sphere from.
  EXPECT_EQ(SOA_RES(StaticMeshInstance, worldBoundingSphere, t2), glm::vec4(-5.0f, 0.0f, 0.0f, 1.0f));
  // Rows of the transposed affine matrix end with the translation.
  EXPECT_EQ(buffers.instancing[0].worldMatrixRows[0], glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(buffers.instancing[0].worldMatrixRows[1], glm::vec4(0.0f, 1.0f, 0.0f, 2.0f));
  EXPECT_EQ(buffers.instancing[0].worldMatrixRows[2], glm::vec4(0.0f, 0.0f, 1.0f, 3.0f));

  EXPECT_EQ(StaticInternal::g_TotalInstancingBufferEntryCount, 5u);
  EXPECT_EQ(StaticInternal::g_TotalDrawIndirectBatchCount, 3u);
  // The offset advances by 512 bytes per command, not per list: 256 for the vertex block and 256
  // for the fragment block. Both commands of the second tree list therefore get blocks of their
  // own.
  EXPECT_EQ(StaticInternal::g_CurrentUniformOffset, 4u * 512u);
  EXPECT_EQ(SOA_RES(DrawCommand, descInstanceCount, rockDraw), 2u);
  EXPECT_EQ(SOA_RES(DrawCommand, descInstanceCount, treeDrawB), 3u);
  EXPECT_EQ(SOA_RES(DrawCommand, instancingDataOffset, treeDrawB), 2);
  // treeDrawB is the third command: its blocks start at 2 x 512 bytes.
  EXPECT_EQ(SOA_RES(DrawCommand, dynamicOffsets, treeDrawB), (Foundation::Vector<uint32_t>{1024u, 1024u + 256u}));
  Resources::StaticVertexInstanceData vertexBlock;
  // Copied out rather than cast, because the byte vector holds no object of this type and promises
  // no suitable alignment for it.
  memcpy(&vertexBlock, uniformMemory.data() + 1024u, sizeof(vertexBlock));
  EXPECT_EQ(vertexBlock.matrix0, glm::mat4(1.0f));
  EXPECT_EQ(vertexBlock.firstInstance, 2u);
  EXPECT_EQ(vertexBlock.drawCommandId, treeDrawB.d.id);
  EXPECT_EQ(vertexBlock.materialId, 3u);
  Resources::StaticFragmentInstanceData fragmentBlock;
  memcpy(&fragmentBlock, uniformMemory.data() + 1024u + 256u, sizeof(fragmentBlock));
  EXPECT_EQ(fragmentBlock.drawCommandId, treeDrawB.d.id);
  EXPECT_EQ(fragmentBlock.color1, glm::vec4(1.0f));
  EXPECT_EQ(fragmentBlock.ids[3], 0xFFFFFFFFu);
  // Bytes past the written part of a block keep their content.
  EXPECT_EQ(uniformMemory[1024u + sizeof(vertexBlock)], 0xAAu);
}

TEST_F(StaticMeshInstanceTest, GroupsWithoutListsAndEmptyListsAreCountedAsSpecified)
{
  const Ref bare = createMesh("bare", 0u);
  const Ref rock = createMesh("rock");
  const Ref b0 = createInstance("bare");
  const Ref r0 = createInstance("rock");
  const Ref rockDraw = createDrawCommand(6u, 4u, true);
  addGroup(bare, {}, {b0});
  // The first list is empty on purpose, the second has one command. Together with the group before
  // it, this separates "no lists", which skips the instances, from "an empty list", which still
  // counts.
  addGroup(rock, {{}, {rockDraw}}, {r0});

  Buffers buffers;
  StaticInternal::writeInstancingBuffers(buffers.targets());
  StaticInternal::writeStaticPerInstanceUniformData(nullptr);

  EXPECT_EQ(m_Log.count("Mesh 'bare' has zero sub meshes. Ignoring..."), 1u);
  EXPECT_EQ(StaticInternal::g_StaticMeshGroups[0].instancingBufferOffset, 0u);
  // The skipped group uses no instance entries, so the next group starts at 0 as well and the
  // total is 1, not 2.
  EXPECT_EQ(StaticInternal::g_StaticMeshGroups[1].instancingBufferOffset, 0u);
  EXPECT_EQ(SOA_RES(StaticMeshInstance, groupInstanceIndex, r0), 0u);
  // The empty list still takes entry 0, which stays zero.
  EXPECT_EQ(SOA_RES(DrawCommand, descIndirectBufferOffsetInBytes, rockDraw), 20u);
  EXPECT_EQ(buffers.drawIndirect[0].indexCount, 0u);
  // The count includes the empty list, which keeps the record numbers in step with the list
  // positions: list 0 has record 0, list 1 has record 1.
  EXPECT_EQ(buffers.culling[0].groupDrawIndirectBatchCount, 2u);
  EXPECT_EQ(StaticInternal::g_TotalInstancingBufferEntryCount, 1u);
  EXPECT_EQ(StaticInternal::g_TotalDrawIndirectBatchCount, 2u);
}

TEST_F(StaticMeshInstanceTest, RecordsBeyondTheCapacityAreReportedAndNeverWritten)
{
  const Ref rock = createMesh("rock");
  const Ref instance = createInstance("rock");
  const uint32_t capacity = BufferPoolManager::ms_InstancingBufferElementCount;
  const Ref inside = createDrawCommand(3u, 3u, true);
  const Ref beyond = createDrawCommand(3u, 3u, true);
  // All 4096 lists share a single command, so the pool of draw commands set up in SetUp is large
  // enough. The test relies on the indirect buffer holding exactly 4096 records, which makes the
  // list added next the first one without room.
  std::vector<RefList> lists(4096u, RefList{inside});
  lists.push_back({beyond});
  // The same instance is repeated until the group is one entry larger than the instancing and
  // culling arrays.
  addGroup(rock, lists, RefList(capacity + 1u, instance));

  // One element of slack behind each array shows a write past the end.
  std::vector<InstancingBufferEntry> instancing(capacity + 1u);
  std::vector<InstanceCullingBufferEntry> culling(capacity + 1u);
  std::vector<InstanceDrawIndirectBufferEntry> drawIndirect(4097u);
  memset(&instancing.back(), 0x5A, sizeof(InstancingBufferEntry));
  memset(&culling.back(), 0x5A, sizeof(InstanceCullingBufferEntry));
  memset(&drawIndirect.back(), 0x5A, sizeof(InstanceDrawIndirectBufferEntry));
  StaticInternal::writeInstancingBuffers({instancing.data(), culling.data(), drawIndirect.data()});
  StaticInternal::writeStaticPerInstanceUniformData(nullptr);

  // Each of the three limits is reported once, under the name of the setting that bounds it.
  EXPECT_EQ(m_Log.count("ms_InstancingIndirectDrawBufferSizeInBytes"), 1u);
  EXPECT_EQ(m_Log.count("ms_InstancingBufferSizeInBytes"), 1u);
  EXPECT_EQ(m_Log.count("ms_InstancingCullingBufferSizeInBytes"), 1u);
  EXPECT_EQ(drawIndirect.back().indexCount, 0x5A5A5A5Au);
  // The pattern is sized for a culling entry and used again for the instancing entry, so
  // InstancingBufferEntry must not become larger than InstanceCullingBufferEntry.
  uint8_t expected[sizeof(InstanceCullingBufferEntry)];
  memset(expected, 0x5A, sizeof(expected));
  EXPECT_EQ(memcmp(&culling.back(), expected, sizeof(expected)), 0);
  EXPECT_EQ(memcmp(&instancing.back(), expected, sizeof(InstancingBufferEntry)), 0);
  // The total is clamped to what was written: the group holds capacity + 1 instances, but only
  // capacity entries exist.
  EXPECT_EQ(StaticInternal::g_TotalInstancingBufferEntryCount, capacity);
  // The command without a record is not drawn, and the culling counts only records that exist.
  EXPECT_EQ(SOA_RES(DrawCommand, descFlags, beyond) & Resources::kDrawHiddenFlag, Resources::kDrawHiddenFlag);
  EXPECT_EQ(SOA_RES(DrawCommand, descFlags, inside) & Resources::kDrawHiddenFlag, 0u);
  EXPECT_EQ(culling[0].groupDrawIndirectBatchCount, 4096u);
}

// Matrix and scale are separate inputs that need not agree. The scale affects only the sphere
// radius: with an identity matrix and scale (1, 3, 2) the radius becomes 3 while the box stays at
// -1 to 1. In the spheres, xyz is the centre and w the radius.
struct WorldBoundsCase
{
  const char* label;
  glm::mat4x3 matrix;
  glm::vec3 scale;
  glm::vec4 expectedSphere;
  glm::vec3 expectedMin;
  glm::vec3 expectedMax;
};

TEST_F(StaticMeshInstanceTest, WorldBoundsFollowTheMatrixAndTheLargestScale)
{
  glm::mat4x3 rotatedAndStretched(0.0f);
  rotatedAndStretched[0] = glm::vec3(0.0f, 2.0f, 0.0f);
  rotatedAndStretched[1] = glm::vec3(-1.0f, 0.0f, 0.0f);
  rotatedAndStretched[2] = glm::vec3(0.0f, 0.0f, 1.0f);
  // Moves the bounds without resizing them: x becomes 10 - 1 = 9 to 10 + 1 = 11, and z becomes -2
  // - 1 = -3 to -2 + 1 = -1.
  glm::mat4x3 translated(1.0f);
  translated[3] = glm::vec3(10.0f, 0.0f, -2.0f);
  const WorldBoundsCase cases[] = {
      // Column i of the matrix weights the local half-extents of world axis i.
      {"scale then 90 degrees about z", rotatedAndStretched, glm::vec3(2.0f, 1.0f, 1.0f), glm::vec4(0.0f, 0.0f, 0.0f, 2.0f),
       glm::vec3(-2.0f, -1.0f, -1.0f), glm::vec3(2.0f, 1.0f, 1.0f)},
      {"largest scale component", glm::mat4x3(1.0f), glm::vec3(1.0f, 3.0f, 2.0f), glm::vec4(0.0f, 0.0f, 0.0f, 3.0f),
       glm::vec3(-1.0f), glm::vec3(1.0f)},
      {"negative scale does not grow the sphere", glm::mat4x3(1.0f), glm::vec3(-4.0f, 1.0f, 1.0f),
       glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), glm::vec3(-1.0f), glm::vec3(1.0f)},
      {"translation", translated, glm::vec3(1.0f), glm::vec4(10.0f, 0.0f, -2.0f, 1.0f), glm::vec3(9.0f, -1.0f, -3.0f),
       glm::vec3(11.0f, 1.0f, -1.0f)},
  };
  for (const WorldBoundsCase& testCase : cases)
  {
    // Adds the label to any failure inside the loop, which otherwise would not show which case it
    // came from.
    SCOPED_TRACE(testCase.label);
    glm::vec4 sphere;
    Resources::BoundingBox box;
    StaticInternal::computeWorldBounds(testCase.matrix, testCase.scale, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f),
                                       {glm::vec3(-1.0f), glm::vec3(1.0f)}, sphere, box);
    // Exact comparison works because the inputs and expected results are small whole numbers,
    // which float represents without rounding.
    EXPECT_EQ(sphere, testCase.expectedSphere);
    EXPECT_EQ(box.min, testCase.expectedMin);
    EXPECT_EQ(box.max, testCase.expectedMax);
  }
}

// ---- Reload and refresh -----------------------------------------------------------------------------
TEST_F(StaticMeshInstanceTest, RebuildingGroupDrawCommandsMarksTheBuffersForUpload)
{
  createMesh("rock");
  const Ref a = createInstance("rock");
  StaticMeshInstance::registerInstances({a});
  StaticInternal::g_InstancingBuffersDirty = false;

  // Destroying and recreating the commands is one cycle that must leave the instances of the group
  // in place. The flag has to be set afterwards because new commands need their record offsets
  // from another fill.
  StaticMeshInstance::destroyGroupDrawCommands();
  StaticMeshInstance::recreateGroupDrawCommands();
  EXPECT_TRUE(StaticInternal::g_InstancingBuffersDirty);
  EXPECT_EQ(StaticInternal::g_StaticMeshGroups.at(0).instanceRefs, (RefList{a}));
}

TEST_F(StaticMeshInstanceTest, RefreshingAMaterialWithoutListLeavesTheGroupAlone)
{
  // Three sub-meshes, the middle one without material: lists for sub-meshes 0 and 2 only.
  const Ref mesh = createMesh("rock", 3u);
  SOA_RES(Mesh, descMaterialNamesPerSubMesh, mesh) = {Name("stone").m_Hash, Name("moss").m_Hash, Name("dirt").m_Hash};
  const Ref stoneDraw = createDrawCommand(3u, 3u, true);
  const Ref dirtDraw = createDrawCommand(3u, 3u, true);
  StaticInternal::StaticMeshGroup& group = addGroup(mesh, {{stoneDraw}, {dirtDraw}}, {});
  // addGroup numbered the lists 0 and 1; the second one really belongs to sub-mesh 2.
  group.subMeshIndexPerList = {0u, 2u};

  // "moss" is the material of sub-mesh 1, which has no list. Using that 1 directly as a list
  // position would hit the "dirt" commands, so the lookup must go through subMeshIndexPerList.
  // "unused" matches no sub-mesh at all.
  for (const char* material : {"moss", "unused"})
  {
    SCOPED_TRACE(material);
    StaticMeshInstance::refreshMaterialDrawCommands(Name(material));
    EXPECT_TRUE(DrawCommand::isAlive(stoneDraw));
    EXPECT_TRUE(DrawCommand::isAlive(dirtDraw));
    EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
  }
}

// ---- Distances -----------------------------------------------------------------------------------------
TEST_F(StaticMeshInstanceTest, DistanceUpdateWritesTheLargestCoverageOfEachGroup)
{
  Memory::initFrameAllocator();
  Resources::Camera::initializeResourceType(2u, Resources::ResourceType::kCamera);
  Resources::Frustum::initializeResourceType(2u, Resources::ResourceType::kFrustum);
  const Ref rock = createMesh("rock");
  const Ref tree = createMesh("tree");
  const Ref inside = createInstance("rock");
  const Ref far = createInstance("rock");
  // The spheres are set directly because no fill runs here to compute them. The camera will stand
  // at the centre of the first one; the second has radius 0.01 at a distance of 5010.
  SOA_RES(StaticMeshInstance, worldBoundingSphere, inside) = glm::vec4(0.0f, 0.0f, 10.0f, 5.0f);
  SOA_RES(StaticMeshInstance, worldBoundingSphere, far) = glm::vec4(0.0f, 0.0f, -5000.0f, 0.01f);
  const Ref rockDraw = createDrawCommand(3u, 3u, true);
  const Ref treeDraw = createDrawCommand(3u, 3u, true);
  addGroup(rock, {{rockDraw}}, {inside, far});
  addGroup(tree, {{treeDraw}}, {});
  // Starting from 0.5, which is neither expected result, shows both that the first call writes
  // nothing and that the second one writes 1 and 0.
  SOA_RES(DrawCommand, screenCoverage, rockDraw) = 0.5f;
  SOA_RES(DrawCommand, screenCoverage, treeDraw) = 0.5f;
  // These offsets are static and keep their value from earlier tests, so only the change is
  // checked.
  const uint32_t instanceOffset = StaticMeshInstance::ms_DistanceUpdateOffset;
  const uint32_t groupOffset = StaticMeshInstance::ms_GroupDistanceUpdateOffset;

  // Without "ActiveCamera" nothing changes and the offsets stay.
  StaticMeshInstance::updateDistances();
  EXPECT_EQ(SOA_RES(DrawCommand, screenCoverage, rockDraw), 0.5f);
  EXPECT_EQ(StaticMeshInstance::ms_DistanceUpdateOffset, instanceOffset);
  EXPECT_EQ(StaticMeshInstance::ms_GroupDistanceUpdateOffset, groupOffset);

  const Ref frustum = Resources::Frustum::createResource(Name("CameraFrustum"));
  SOA_RES(Resources::Frustum, descProjectionMatrix, frustum) = glm::perspective(1.0f, 1.0f, 0.1f, 1000.0f);
  const Ref camera = Resources::Camera::createResource(Name("ActiveCamera"));
  SOA_RES(Resources::Camera, descPosition, camera) = glm::vec3(0.0f, 0.0f, 10.0f);
  SOA_RES(Resources::Camera, frustumRef, camera) = frustum;
  StaticMeshInstance::updateDistances();

  // The camera inside a sphere sees it cover the screen; the far speck covers next to nothing.
  EXPECT_EQ(SOA_RES(StaticMeshInstance, screenCoverage, inside), 1.0f);
  EXPECT_LT(SOA_RES(StaticMeshInstance, screenCoverage, far), 1e-4f);
  // The group takes the maximum of its instances, so the distant one does not pull the value below
  // 1.
  EXPECT_EQ(SOA_RES(DrawCommand, screenCoverage, rockDraw), 1.0f);
  EXPECT_EQ(SOA_RES(DrawCommand, screenCoverage, treeDraw), 0.0f) << "a group without instances covers nothing";
  // Both offsets move on by 2, matching the two instances and two groups present.
  EXPECT_EQ(StaticMeshInstance::ms_DistanceUpdateOffset, instanceOffset + 2u);
  EXPECT_EQ(StaticMeshInstance::ms_GroupDistanceUpdateOffset, groupOffset + 2u);
  // Later tests look the active camera up by name; the camera takes its frustum with it.
  Resources::Camera::destroyResource(camera);
}

// ---- Type lifecycle ------------------------------------------------------------------------------------
TEST_F(StaticMeshInstanceTest, TypeLifecycleSizesThePoolAndRunsTheScheduler)
{
  Resources::ResourceManager::initRegistry();
  // The registry list is emptied so that exactly one entry, the one added by the next call, can be
  // expected.
  Resources::ResourceManager::ms_ResourceTypeEntries.clear();
  // Replaces the pool that SetUp created, so ids are handed out from 0 again. Unlike the
  // two-argument form used there, this call is also expected to register the type and start the
  // task scheduler.
  StaticMeshInstance::initializeResourceType(4u);
  EXPECT_EQ(StaticMeshInstance::createResource(Name("first")).d.id, 0u);
  EXPECT_EQ(StaticMeshInstance::createResource(Name("second")).d.id, 1u);
  EXPECT_EQ(Resources::ResourceManager::ms_ResourceTypeRegistry[Resources::ResourceType::kStaticMeshInstance]
                .destroyResourceFunction,
            &StaticMeshInstance::destroyResource);
  ASSERT_EQ(Resources::ResourceManager::ms_ResourceTypeEntries.size(), 1u);
  EXPECT_EQ(Resources::ResourceManager::ms_ResourceTypeEntries[0].typeName, Name("StaticMeshInstance").m_Hash);
  EXPECT_TRUE(StaticMeshInstance::ms_TaskScheduler.isRunning());
  EXPECT_EQ(StaticMeshInstance::ms_TaskScheduler.getName(), Name("Static Meshes"));
  // Zero workers are accepted as well as one.
  EXPECT_LE(StaticMeshInstance::ms_TaskScheduler.getWorkerCount(), 1u);

  createMesh("rock");
  // Leaves a live instance in a group, so that the shutdown has something to clear away.
  StaticMeshInstance::registerInstances({createInstance("rock")});
  StaticMeshInstance::shutdownResourceType();
  EXPECT_FALSE(StaticMeshInstance::ms_TaskScheduler.isRunning());
  EXPECT_TRUE(StaticInternal::g_StaticMeshGroups.empty());
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
}

// ---- Barriers ------------------------------------------------------------------------------------------
TEST_F(StaticMeshInstanceTest, BarrierFlagsConvertBitByBit)
{
  using Access = Resources::MemoryBarrierAccessFlags::Enum;
  using Stage = Resources::MemoryBarrierPipelineStageFlags::Enum;
  // Access and stage flags in a row are unrelated; pairing them only lets one table drive both
  // conversions.
  struct Case
  {
    uint32_t access;
    VkAccessFlags expectedAccess;
    uint32_t stages;
    VkPipelineStageFlags expectedStages;
  };
  const Case cases[] = {
      {Access::kShaderRead, VK_ACCESS_SHADER_READ_BIT, Stage::kTopOfPipe, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT},
      {Access::kShaderWrite, VK_ACCESS_SHADER_WRITE_BIT, Stage::kBottomOfPipe, VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT},
      {Access::kColorAttachmentRead, VK_ACCESS_COLOR_ATTACHMENT_READ_BIT, Stage::kVertexShader,
       VK_PIPELINE_STAGE_VERTEX_SHADER_BIT},
      {Access::kColorAttachmentWrite, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, Stage::kFragmentShader,
       VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT},
      {Access::kDepthStencilAttachmentRead, VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_READ_BIT, Stage::kGeometryShader,
       VK_PIPELINE_STAGE_GEOMETRY_SHADER_BIT},
      {Access::kDepthStencilAttachmentWrite, VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT, Stage::kComputeShader,
       VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT},
      {Access::kIndirectCommandRead, VK_ACCESS_INDIRECT_COMMAND_READ_BIT, Stage::kEarlyFragmentTests,
       VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT},
      {Access::kShaderRead | Access::kShaderWrite, VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT,
       Stage::kLateFragmentTests | Stage::kDrawIndirect,
       VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_DRAW_INDIRECT_BIT},
      // Bits above the tables are not looked at.
      {0x100u | Access::kShaderRead, VK_ACCESS_SHADER_READ_BIT, 0x200u, 0u},
  };
  for (const Case& testCase : cases)
  {
    // The input value is appended to a failure message, which identifies the row.
    EXPECT_EQ(StaticInternal::toVulkanAccessFlags(testCase.access), testCase.expectedAccess) << testCase.access;
    EXPECT_EQ(StaticInternal::toVulkanPipelineStageFlags(testCase.stages), testCase.expectedStages) << testCase.stages;
  }
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
}

// ---- Debug window rows -------------------------------------------------------------------------------
TEST_F(StaticMeshInstanceTest, WindowRowsAreFilteredCaseSensitivelyAndSortedStably)
{
  const Ref small = createMesh("small_rock");
  const Ref big = createMesh("Rock_big");
  const Ref other = createMesh("tree_rock");
  const Ref instance = createInstance("small_rock");
  addGroup(small, {}, RefList(3u, instance));
  // The inner braces pass one empty list, while the groups around it pass none; this row is
  // therefore expected to report a sub-mesh count of 1.
  addGroup(big, {{}}, RefList(7u, instance));
  addGroup(other, {}, RefList(7u, instance));

  const auto all = StaticInternal::collectStaticMeshGroupRows("");
  ASSERT_EQ(all.size(), 3u);
  // Rows are ordered by falling instance count: 7, 7, 3. The two groups with 7 keep the order in
  // which they were added, which an unstable sort would not guarantee.
  EXPECT_EQ(all[0].meshRef, big);
  EXPECT_EQ(all[1].meshRef, other);
  EXPECT_EQ(all[2].meshRef, small);
  EXPECT_EQ(all[0].subMeshCount, 1u);

  const auto filtered = StaticInternal::collectStaticMeshGroupRows("rock");
  // "Rock_big" drops out because of its capital letter. The other two match wherever "rock" stands
  // in the name, and the larger group still comes first.
  ASSERT_EQ(filtered.size(), 2u);
  EXPECT_EQ(filtered[0].meshRef, other);
  EXPECT_EQ(filtered[1].meshRef, small);
}
} // namespace
