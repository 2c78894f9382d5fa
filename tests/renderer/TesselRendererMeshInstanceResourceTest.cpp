// Mesh instance resources: creation defaults, draw commands per sub-mesh and "Dynamic" material
// pass, skinning slots and their release.

#include "TesselRendererBufferPoolManager.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesManager.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererUniformManager.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>

namespace Logging = Tessel::Renderer::Logging;
namespace Resources = Tessel::Renderer::Resources;
namespace ResourceType = Tessel::Renderer::Resources::ResourceType;
namespace MeshInstanceStatusFlags = Tessel::Renderer::Resources::MeshInstanceStatusFlags;
using Resources::DrawCommand;
using Resources::Material;
using Resources::Mesh;
using Resources::MeshInstance;
using Resources::Ref;
using Resources::RefList;
using Tessel::Renderer::BufferPoolManager;
using Tessel::Renderer::Foundation::Name;
using Tessel::Renderer::Foundation::NameTable;
using Tessel::Renderer::Testing::LogCapture;
using Tessel::Renderer::UniformManager;

namespace
{
// Marks a sub-mesh without a skinning slot in skinningBufferIndices. Zero could not serve, since
// slot 0 is a real slot that the tests expect to be handed out.
constexpr uint16_t kNoSkin = 0xFFFFu;

// Base passes 0 "Opaque" (Dynamic), 1 "Depth" (Static), 2 "Outline" (Dynamic); pass instance i
// belongs to base pass i. Materials: "renderer_default" (Opaque, Depth and an unbuilt pass),
// "outlined" (Opaque, Outline), "skin_static" (skinned, Depth only), "skin" (skinned, Opaque).
class MeshInstanceResourceTest : public ::testing::Test
{
protected:
  // The resource columns and lists touched here are static, so they outlive a single test; each
  // one is rebuilt from a known state. The sub-mesh limit test also calls this by hand inside a
  // loop, so it must stay repeatable within one test.
  void SetUp() override
  {
    // Comes before the first Name is built below; the naming test also reads strings back out of
    // this table.
    NameTable::init();
    Logging::setMinimumLevel(Logging::kDebug);
    Resources::ResourceManager::initRegistry();
    Resources::ResourceManager::ms_DestroyCallbacks.clear();
    // Slots keep their lists across pool set-ups: start from empty columns.
    MeshInstance::ms_Data.resize(0u);
    DrawCommand::ms_Data.resize(0u);
    // Pool sizes are small but leave room for the ordinary tests. Tests that need another capacity
    // call initializeResourceType again after this.
    MeshInstance::initializeResourceType(8u, ResourceType::kMeshInstance);
    Mesh::initializeResourceType(8u, ResourceType::kMesh);
    Material::initializeResourceType(8u, ResourceType::kMaterial);
    DrawCommand::initializeResourceType(32u, ResourceType::kDrawCommand);
    Resources::Buffer::initializeResourceType(4u, ResourceType::kBuffer);
    Resources::Pipeline::initializeResourceType(4u, ResourceType::kPipeline);
    Resources::PipelineLayout::initializeResourceType(4u, ResourceType::kPipelineLayout);
    Resources::Image::initializeResourceType(4u, ResourceType::kImage);
    // Lookups that do not find a material fall back to this name, which is why a material called
    // "renderer_default" is created further down.
    Mesh::ms_DefaultResourceName = Name("renderer_default").m_Hash;
    Material::ms_DefaultResourceName = Name("renderer_default").m_Hash;
    MeshInstance::ms_TransformDirtyRefs.exchangeSize(0u);
    MeshInstance::ms_DrawCommandsPerBaseMaterialPass.clear();

    Material::ms_BaseMaterialPasses.assign(3u, Resources::BaseMaterialPass());
    const char* passNames[3] = {"Opaque", "Depth", "Outline"};
    const char* groups[3] = {"Dynamic", "Static", "Dynamic"};
    Material::ms_MaterialPassInstances.assign(3u, Resources::MaterialPassInstance());
    // Pass instance i maps to base pass i, so the indices given to makeMaterial can be read
    // directly as Opaque, Depth and Outline.
    for (uint16_t i = 0u; i < 3u; ++i)
    {
      Material::ms_BaseMaterialPasses[i].name = Name(passNames[i]).m_Hash;
      Material::ms_BaseMaterialPasses[i].group = Name(groups[i]).m_Hash;
      Material::ms_MaterialPassInstances[i].baseMaterialPassIndex = i;
    }
    // One pipeline for every pass instance, whose programs take the per-material block in both
    // stages as dynamic uniform buffers.
    const Ref layout = Resources::PipelineLayout::createResource(Name("layout"));
    // The same block is bound once per stage, so a draw command has two separate dynamic offsets
    // to fill. The material offset test checks both.
    SOA_RES(Resources::PipelineLayout, descResourceBindings, layout) = {
        {Name("PerMaterial").m_Hash, 0u, Resources::BindingType::kUniformBufferDynamic, Resources::GpuProgramType::kVertex, 0u},
        {Name("PerMaterial").m_Hash, 1u, Resources::BindingType::kUniformBufferDynamic, Resources::GpuProgramType::kFragment, 0u}};
    const Ref pipeline = Resources::Pipeline::createResource(Name("pipeline"));
    SOA_RES(Resources::Pipeline, descPipelineLayoutRef, pipeline) = layout;
    for (Resources::MaterialPassInstance& instance : Material::ms_MaterialPassInstances)
      instance.pipelineRef = pipeline;
    // The third index stands for an unbuilt pass. It lies far outside the three pass instances, so
    // draw command creation has to skip it instead of using it as an index.
    makeMaterial("renderer_default", {0u, 1u, 0xFFFFFFFFu}, false);
    makeMaterial("outlined", {0u, 2u}, false);
    makeMaterial("skin_static", {1u}, true);
    makeMaterial("skin", {0u}, true);

    // Draw commands bind the standard buffers by Ref; one buffer stands in for all of them.
    const Ref buffer = Resources::Buffer::createResource(Name("standard_buffer"));
    for (Ref* standard : standardBuffers())
      *standard = buffer;
    BufferPoolManager::ms_SkinningBufferCount = 4u;
    // The free slots form a stack taken from the back: the first skinned sub-mesh gets 0, the next
    // gets 1. The expected slot numbers in the tests depend on this order.
    BufferPoolManager::ms_GlobalSkinningBufferIndices = {3u, 2u, 1u, 0u};
    // Done last, so that messages logged during the set-up do not enter the counts the tests make.
    m_Log.clear();
  }
  // Empties the static lists and resets the buffer Refs, so that nothing set up here stays visible
  // to later tests in the same process.
  void TearDown() override
  {
    MeshInstance::ms_TransformDirtyRefs.exchangeSize(0u);
    MeshInstance::ms_DrawCommandsPerBaseMaterialPass.clear();
    Material::ms_BaseMaterialPasses.clear();
    Material::ms_MaterialPassInstances.clear();
    BufferPoolManager::ms_GlobalSkinningBufferIndices.clear();
    BufferPoolManager::ms_SkinningBufferCount = 0u;
    for (Ref* standard : standardBuffers())
      *standard = Ref();
    Logging::setMinimumLevel(Logging::kNotice);
  }

  // Returns pointers to the static Refs themselves, so that SetUp and TearDown assign and reset
  // the same eight through one list.
  static std::array<Ref*, 8> standardBuffers()
  {
    return {&UniformManager::ms_PerInstanceUniformBuffer, &UniformManager::ms_PerMaterialUniformBuffer,
            &UniformManager::ms_PerFrameUniformBuffer,    &UniformManager::ms_PerViewUniformBuffer,
            &UniformManager::ms_PerRenderPassUniformBuffer, &BufferPoolManager::ms_SkinningBuffer,
            &BufferPoolManager::ms_GlobalInstancingBuffer, &BufferPoolManager::ms_GlobalTexturePatchBuffer};
  }

  // Writes the material's columns directly and sets the created flag by hand, so a test gets a
  // usable material without running the material's own creation step.
  static void makeMaterial(const char* p_Name, std::initializer_list<uint32_t> p_PassInstances, bool p_Skinned)
  {
    const Ref material = Material::createResource(Name(p_Name));
    SOA_RES(Material, materialPassInstanceIndices, material).assign(p_PassInstances.begin(), p_PassInstances.end());
    SOA_RES(Material, descSkinned, material) = p_Skinned ? 1u : 0u;
    SOA_RES(Material, flags, material) |= Resources::kInternalResourcesCreatedFlag;
  }

  // A mesh with built internal resources and one sub-mesh per material name.
  static Ref makeMesh(const char* p_Name, std::initializer_list<const char*> p_MaterialNames)
  {
    const Ref mesh = Mesh::createResource(Name(p_Name));
    for (const char* materialName : p_MaterialNames)
    {
      SOA_RES(Mesh, descMaterialNamesPerSubMesh, mesh).push_back(Name(materialName).m_Hash);
      // The per-sub-mesh lists run in parallel and must keep equal lengths. The vertex buffer list
      // is empty and the index buffer Ref is invalid, as these tests look at draw command
      // bookkeeping and draw nothing.
      SOA_RES(Mesh, vertexBuffersPerSubMesh, mesh).emplace_back();
      SOA_RES(Mesh, indexBufferPerSubMesh, mesh).push_back(Ref());
      SOA_RES(Mesh, vertexCountPerSubMesh, mesh).push_back(3u);
      SOA_RES(Mesh, indexCountPerSubMesh, mesh).push_back(3u);
    }
    SOA_RES(Mesh, flags, mesh) |= Resources::kInternalResourcesCreatedFlag;
    return mesh;
  }

  // Stores only the hash of the mesh name. The mesh is resolved to meshRef in
  // createInternalResources, so a test can still change the description in between.
  static Ref makeInstance(const char* p_Name, const char* p_MeshName)
  {
    const Ref ref = MeshInstance::create(Name(p_Name));
    SOA_RES(MeshInstance, descMeshName, ref) = Name(p_MeshName).m_Hash;
    return ref;
  }

  // Refers to the live column, so the result follows later changes. Copy it when the old list is
  // needed after a destroy.
  static const RefList& commands(Ref p_Ref) { return SOA_RES(MeshInstance, drawCommandRefs, p_Ref); }
  // The draw commands filed under one base material pass, across instances. The bounds-checked
  // access needs the outer list to have grown to this index, which happens when draw commands are
  // created.
  static const RefList& filed(uint16_t p_BaseMaterialPassIndex)
  {
    return MeshInstance::ms_DrawCommandsPerBaseMaterialPass.at(p_BaseMaterialPassIndex);
  }

  LogCapture m_Log;
};
} // namespace

TEST_F(MeshInstanceResourceTest, CreateWritesTheDescriptionDefaults)
{
  // Shrinks the pool to one slot, so the second create has to reuse the slot just freed and a
  // third has none left.
  MeshInstance::initializeResourceType(1u, ResourceType::kMeshInstance);
  const Ref ref = MeshInstance::create(Name("lamp"));
  // Dirties one list and one plain value before the destroy, so that leftovers in the reused slot
  // would show up.
  SOA_RES(MeshInstance, descMaterialNamesPerSubMesh, ref).push_back(7u);
  SOA_RES(MeshInstance, descScale, ref) = glm::vec3(5.0f);
  MeshInstance::destroy(ref);
  // Indexes the column by slot id because the Ref itself is no longer alive. The list must be
  // emptied by the destroy, not just by the next create.
  EXPECT_TRUE(MeshInstance::ms_Data.descMaterialNamesPerSubMesh[ref.d.id].empty());
  EXPECT_FALSE(MeshInstance::isAlive(ref));

  // The reused slot starts from the creation values again.
  const Ref again = MeshInstance::create(Name("lamp"));
  ASSERT_TRUE(again.isValid());
  EXPECT_EQ(SOA_RES(MeshInstance, descScale, again), glm::vec3(1.0f));
  // glm takes w first, so this is the identity rotation.
  EXPECT_EQ(SOA_RES(MeshInstance, descOrientation, again), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(SOA_RES(MeshInstance, descRenderDistance, again), 750000.0f);
  EXPECT_EQ(SOA_RES(MeshInstance, descRenderPassMask, again), 1u);
  EXPECT_EQ(SOA_RES(MeshInstance, descSubMeshVisibilityMask, again), 0xFFFFFFFFu);
  EXPECT_EQ(SOA_RES(MeshInstance, descBoundingSphereScale, again), 1.0f);
  EXPECT_EQ(SOA_RES(MeshInstance, descUserData0, again), glm::vec4(1.0f));
  EXPECT_EQ(SOA_RES(MeshInstance, descUserData2, again).value0, 0xFFFFFFFFu);
  EXPECT_EQ(SOA_RES(MeshInstance, descUserData2, again).value2, 1.0f);
  EXPECT_EQ(SOA_RES(MeshInstance, descUserData3, again), glm::vec4(0.0f));

  // An exhausted pool reports itself and yields the invalid Ref.
  EXPECT_FALSE(MeshInstance::create(Name("lamp")).isValid());
  EXPECT_EQ(m_Log.count("'MeshInstance' resource pool exhausted"), 1u);
}

TEST_F(MeshInstanceResourceTest, OneDrawCommandPerSubMeshAndDynamicPass)
{
  makeMesh("crate", {"renderer_default", "skin_static", "outlined"});
  const Ref ref = makeInstance("lamp", "crate");
  RefList refs{ref};
  MeshInstance::createInternalResources(refs);

  // Sub-mesh 0: Opaque only (Depth is Static, the unbuilt pass is skipped); sub-mesh 1: a skinned
  // material without a Dynamic pass; sub-mesh 2: Opaque and Outline.
  ASSERT_EQ(commands(ref).size(), 3u);
  // Stops the test before filed() reads an index that does not exist.
  ASSERT_GE(MeshInstance::ms_DrawCommandsPerBaseMaterialPass.size(), 3u);
  // Sub-meshes 0 and 2 each add one Opaque command, and sub-mesh 2 adds the single Outline one.
  EXPECT_EQ(filed(0u).size(), 2u);
  EXPECT_TRUE(filed(1u).empty());
  EXPECT_EQ(filed(2u).size(), 1u);
  // Commands are ordered by sub-mesh, then by pass within it: sub-mesh 0 once, sub-mesh 2 twice.
  const uint8_t expectedSubMeshes[3] = {0u, 2u, 2u};
  for (size_t i = 0u; i < commands(ref).size(); ++i)
  {
    const Ref drawCommand = commands(ref)[i];
    EXPECT_EQ(SOA_RES(DrawCommand, meshInstanceRef, drawCommand), ref);
    EXPECT_EQ(SOA_RES(DrawCommand, subMeshIdx, drawCommand), expectedSubMeshes[i]);
    EXPECT_EQ(SOA_RES(DrawCommand, descFlags, drawCommand) & Resources::kDrawHiddenFlag, 0u);
  }
  // A skinned sub-mesh takes a slot even when none of its passes yields a draw command, as
  // sub-mesh 1 shows.
  EXPECT_EQ(SOA_RES(MeshInstance, skinningBufferIndices, ref), (Tessel::Renderer::Foundation::Vector<uint16_t>{kNoSkin, 0u, kNoSkin}));
  EXPECT_TRUE(MeshInstance::areInternalResourcesCreated(ref));
  EXPECT_EQ(SOA_RES(MeshInstance, transformFlags, ref),
            MeshInstanceStatusFlags::kTransformDirty | MeshInstanceStatusFlags::kResetPreviousTransform);
  ASSERT_EQ(MeshInstance::ms_TransformDirtyRefs.size(), 1u);
  EXPECT_EQ(MeshInstance::ms_TransformDirtyRefs[0], ref);
  EXPECT_EQ(SOA_RES(MeshInstance, meshRef, ref), Mesh::findByName(Name("crate")));
}

// Each draw command of a mesh instance is named after the instance and its base material pass.
TEST_F(MeshInstanceResourceTest, RendererBaseLetterDrawCommandsAreNamedAfterTheInstanceAndTheirBasePass)
{
  makeMesh("crate", {"renderer_default", "outlined"});
  const Ref ref = makeInstance("lamp", "crate");
  RefList refs{ref};
  MeshInstance::createInternalResources(refs);
  ASSERT_EQ(commands(ref).size(), 3u);
  // The sub-mesh is not part of the name, so the Opaque commands of sub-meshes 0 and 1 share one.
  // Names of draw commands are therefore not unique.
  const char* const expected[3] = {"lamp_Opaque_MeshInst", "lamp_Opaque_MeshInst", "lamp_Outline_MeshInst"};
  for (size_t i = 0u; i < commands(ref).size(); ++i)
  {
    EXPECT_EQ(SOA_RES(DrawCommand, name, commands(ref)[i]), Name(expected[i]).m_Hash) << expected[i];
    // Beyond the hash, the readable text must have been entered in the name table.
    EXPECT_EQ(std::string(NameTable::copyString(SOA_RES(DrawCommand, name, commands(ref)[i])).c_str()), expected[i]);
  }
}

TEST_F(MeshInstanceResourceTest, InstanceMaterialNamesOverrideTheMeshAndFallBackToTheDefault)
{
  makeMesh("crate", {"skin", "skin"});
  const Ref ref = makeInstance("lamp", "crate");
  // Fewer names than sub-meshes: sub-mesh 1 takes name 0, which ends in the default material.
  SOA_RES(MeshInstance, descMaterialNamesPerSubMesh, ref) = {Name("outlined").m_Hash};
  RefList refs{ref};
  MeshInstance::createInternalResources(refs);

  // Two commands from "outlined" on sub-mesh 0 (Opaque, Outline) plus one from the default
  // material on sub-mesh 1 (Opaque). Using the mesh's own "skin" for both would give two, and
  // repeating "outlined" would give four.
  EXPECT_EQ(commands(ref).size(), 3u);
  EXPECT_EQ(SOA_RES(MeshInstance, skinningBufferIndices, ref), (Tessel::Renderer::Foundation::Vector<uint16_t>{kNoSkin, kNoSkin}));
  EXPECT_EQ(m_Log.count("falling back to default resource 'renderer_default'"), 1u);
  // No skinning slot was taken.
  EXPECT_EQ(BufferPoolManager::ms_GlobalSkinningBufferIndices.size(), 4u);
}

TEST_F(MeshInstanceResourceTest, SubMeshVisibilityMaskHidesDrawCommandsModulo32)
{
  makeMesh("crate", {"renderer_default", "renderer_default", "renderer_default"});
  const Ref ref = makeInstance("lamp", "crate");
  // Bit i controls sub-mesh i. Only bit 0 is cleared, so only sub-mesh 0 is hidden; its draw
  // command is still created and merely carries the hidden flag.
  SOA_RES(MeshInstance, descSubMeshVisibilityMask, ref) = 0xFFFFFFFEu;
  RefList refs{ref};
  MeshInstance::createInternalResources(refs);
  ASSERT_EQ(commands(ref).size(), 3u);
  // Each sub-mesh has exactly one Dynamic pass here, so the command index equals the sub-mesh
  // index.
  const bool hidden[3] = {true, false, false};
  for (size_t i = 0u; i < 3u; ++i)
    EXPECT_EQ((SOA_RES(DrawCommand, descFlags, commands(ref)[i]) & Resources::kDrawHiddenFlag) != 0u, hidden[i]) << i;
}

// A mask set after the draw commands exist reaches them; set before, it waits for their creation.
TEST_F(MeshInstanceResourceTest, SubMeshVisibilityMaskSetLaterReachesTheDrawCommands)
{
  makeMesh("crate", {"renderer_default", "renderer_default", "renderer_default"});
  const Ref early = makeInstance("early", "crate");
  // 0x4 has only bit 2 set, so sub-meshes 0 and 1 start hidden. No draw commands exist yet, so the
  // mask is just kept in the instance.
  MeshInstance::setSubMeshVisibilityMask(early, 0x4u);
  const Ref late = makeInstance("late", "crate");
  RefList refs{early, late};
  MeshInstance::createInternalResources(refs);
  // 0x5 sets bits 0 and 2, which hides sub-mesh 1 on commands that were created visible.
  MeshInstance::setSubMeshVisibilityMask(late, 0x5u);
  const struct
  {
    Ref instance;
    bool hidden[3];
  } cases[] = {{early, {true, true, false}}, {late, {false, true, false}}};
  for (const auto& c : cases)
  {
    ASSERT_EQ(commands(c.instance).size(), 3u);
    for (size_t i = 0u; i < 3u; ++i)
      EXPECT_EQ((SOA_RES(DrawCommand, descFlags, commands(c.instance)[i]) & Resources::kDrawHiddenFlag) != 0u, c.hidden[i])
          << i;
  }
  // Setting a mask must also clear the hidden flag again, not only add it.
  MeshInstance::setSubMeshVisibilityMask(late, ~0u);
  for (const Ref command : commands(late))
    EXPECT_EQ(SOA_RES(DrawCommand, descFlags, command) & Resources::kDrawHiddenFlag, 0u);
}

TEST_F(MeshInstanceResourceTest, DestroyReleasesEverythingCreationTook)
{
  makeMesh("crate", {"skin", "skin"});
  const Ref ref = makeInstance("lamp", "crate");
  RefList refs{ref};
  MeshInstance::createInternalResources(refs);
  ASSERT_EQ(SOA_RES(MeshInstance, skinningBufferIndices, ref), (Tessel::Renderer::Foundation::Vector<uint16_t>{0u, 1u}));
  // A copy, since commands() refers to the list that the destroy empties.
  const RefList oldCommands = commands(ref);
  ASSERT_EQ(oldCommands.size(), 2u);

  // Still on the dirty stack: destruction takes it off.
  MeshInstance::destroyInternalResources(refs);
  EXPECT_FALSE(MeshInstance::areInternalResourcesCreated(ref));
  EXPECT_TRUE(commands(ref).empty());
  EXPECT_TRUE(filed(0u).empty());
  for (const Ref drawCommand : oldCommands)
    EXPECT_FALSE(DrawCommand::isAlive(drawCommand));
  EXPECT_EQ(MeshInstance::ms_TransformDirtyRefs.size(), 0u);
  EXPECT_EQ(SOA_RES(MeshInstance, transformFlags, ref), 0u);
  EXPECT_FALSE(SOA_RES(MeshInstance, meshRef, ref).isValid());
  // Zero capacity means the list's memory was given back, not just its size reset.
  EXPECT_EQ(SOA_RES(MeshInstance, skinningBufferIndices, ref).capacity(), 0u);

  // Released slots are handed out last-released first.
  MeshInstance::createInternalResources(refs);
  // Releasing 0 and then 1 leaves 1 on top of the free stack, so the order of the two sub-meshes'
  // slots is swapped.
  EXPECT_EQ(SOA_RES(MeshInstance, skinningBufferIndices, ref), (Tessel::Renderer::Foundation::Vector<uint16_t>{1u, 0u}));
  // Two rather than four: the commands of the first creation no longer linger in the pass list.
  EXPECT_EQ(filed(0u).size(), 2u);
}

TEST_F(MeshInstanceResourceTest, MeshesBeyondTheSubMeshLimitAreRefused)
{
  struct Case
  {
    uint32_t subMeshCount;
    bool created;
    size_t drawCommands;
  };
  // An empty mesh is valid and simply yields no commands; 256 is the last accepted count and 257
  // the first refused.
  const Case cases[] = {{0u, true, 0u}, {256u, true, 256u}, {257u, false, 0u}};
  for (const Case& c : cases)
  {
    // Without a device every draw command reports its missing descriptor set: keep 256 of those
    // out of the log.
    Logging::setMinimumLevel(c.created ? Logging::kRenderError : Logging::kDebug);
    // Each case starts from fresh pools and an empty log. The matching TearDown closes the loop
    // body, and the test framework still runs its own pair around the whole test.
    SetUp();
    // Must follow SetUp, which sizes this pool to 32. With 300 slots the sub-mesh limit decides
    // the result, not an exhausted pool.
    DrawCommand::initializeResourceType(300u, ResourceType::kDrawCommand);
    const Ref mesh = makeMesh("crate", {});
    for (uint32_t i = 0u; i < c.subMeshCount; ++i)
    {
      SOA_RES(Mesh, descMaterialNamesPerSubMesh, mesh).push_back(Name("renderer_default").m_Hash);
      SOA_RES(Mesh, vertexBuffersPerSubMesh, mesh).emplace_back();
      SOA_RES(Mesh, indexBufferPerSubMesh, mesh).push_back(Ref());
      SOA_RES(Mesh, vertexCountPerSubMesh, mesh).push_back(3u);
      SOA_RES(Mesh, indexCountPerSubMesh, mesh).push_back(3u);
    }
    const Ref ref = makeInstance("lamp", "crate");
    RefList refs{ref};
    MeshInstance::createInternalResources(refs);
    EXPECT_EQ(MeshInstance::areInternalResourcesCreated(ref), c.created) << c.subMeshCount;
    EXPECT_EQ(commands(ref).size(), c.drawCommands) << c.subMeshCount;
    // A refused instance must not be queued for a transform update.
    EXPECT_EQ(MeshInstance::ms_TransformDirtyRefs.size(), c.created ? 1u : 0u) << c.subMeshCount;
    if (!c.created)
    {
      EXPECT_EQ(m_Log.count("mesh instances support at most 256"), 1u);
    }
    if (c.created)
      MeshInstance::destroyInternalResources(refs);
    TearDown();
  }
}

TEST_F(MeshInstanceResourceTest, MaterialDataOffsetReachesThePerMaterialSlotsOfBothStages)
{
  // Set before createInternalResources, which carries the offsets into the draw commands.
  SOA_RES(Material, perMaterialMemoryBlock, Material::findByName(Name("renderer_default"))).offset = 512u;
  SOA_RES(Material, perMaterialMemoryBlock, Material::findByName(Name("outlined"))).offset = 0xFFFFFFFFu;
  makeMesh("crate", {"renderer_default", "outlined"});
  const Ref ref = makeInstance("lamp", "crate");
  RefList refs{ref};
  MeshInstance::createInternalResources(refs);

  ASSERT_EQ(commands(ref).size(), 3u);
  // Sub-mesh 0's material has a per-material block; "outlined" has none and writes nothing.
  const uint32_t expected[3] = {512u, 0u, 0u};
  for (size_t i = 0u; i < 3u; ++i)
  {
    const Ref drawCommand = commands(ref)[i];
    // Two-step lookup: a uniform slot gives a position in dynamicOffsets, and that entry holds the
    // byte offset. The position has to be checked against the list's size before it is used.
    const auto& slots = SOA_RES(DrawCommand, dynamicOffsetIndices, drawCommand);
    const auto& offsets = SOA_RES(DrawCommand, dynamicOffsets, drawCommand);
    ASSERT_EQ(slots.size(), 10u);
    for (const uint8_t slot : {Resources::DrawUniformSlot::kPerMaterialVertex, Resources::DrawUniformSlot::kPerMaterialFragment})
    {
      ASSERT_LT(slots[slot], offsets.size());
      // Command 0 belongs to "renderer_default" and carries 512 in both stages. Commands 1 and 2
      // are the Opaque and Outline passes of "outlined", whose offset 0xFFFFFFFF must not be
      // copied, so their entries stay 0.
      EXPECT_EQ(offsets[slots[slot]], expected[i]) << "command " << i << " slot " << int(slot);
    }
  }
}
