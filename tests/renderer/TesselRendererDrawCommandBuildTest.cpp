/*
 * Builds draw commands from a material, a mesh and a pass table filled in by hand, and checks the
 * description each command ends up with. The fixture saves the shared statics, replaces them with
 * its own buffers, passes and instances, and puts them back in TearDown. From the material,
 * createForRenderPass goes through the pass instances to the base passes, keeps those of the asked
 * group, and files each new command under its base pass index. The tests then look at bindings,
 * fallbacks for resources that are not found, and the inputs that are refused.
 */
#include "TesselRendererBufferPoolManager.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererUniformManager.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Tessel::Renderer;
using namespace Tessel::Renderer::Resources;
using Foundation::Name;
using Testing::LogCapture;

namespace
{
constexpr uint32_t kNoInstance = MaterialPass::kInvalidMaterialPassInstanceIndex;

// The standard buffers' statics, set to buffers of this test and put back afterwards.
struct StandardBuffer
{
  // Points at the static itself, so the same entry serves for setting it in SetUp and restoring it
  // in TearDown.
  Ref* slot;
  const char* name;
  uint32_t size;
};

// Draw commands built from a hand-made material pass table and a mesh, without GPU objects.
class DrawCommandBuildTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Comes first because every resource below is created and looked up through a Name.
    Foundation::NameTable::init();
    m_Level = Logging::getMinimumLevel();
    // Several tests count debug messages, which a higher minimum level would drop.
    Logging::setMinimumLevel(Logging::kDebug);
    // Room for 13 buffers is needed: eight standard ones, the default, three vertex streams and
    // one index buffer.
    Buffer::initializeResourceType(24u, ResourceType::kBuffer);
    Image::initializeResourceType(4u, ResourceType::kImage);
    Pipeline::initializeResourceType(4u, ResourceType::kPipeline);
    PipelineLayout::initializeResourceType(4u, ResourceType::kPipelineLayout);
    DrawCommand::initializeResourceType(16u, ResourceType::kDrawCommand);
    Material::initializeResourceType(4u, ResourceType::kMaterial);
    Mesh::initializeResourceType(4u, ResourceType::kMesh);

    // The last three sizes differ from each other, so a wrong storage buffer would show in the
    // range of a binding.
    m_StandardBuffers = {{&UniformManager::ms_PerInstanceUniformBuffer, "PerInstanceUniformBuffer", 1u << 20},
                         {&UniformManager::ms_PerMaterialUniformBuffer, "PerMaterialUniformBuffer", 1u << 20},
                         {&UniformManager::ms_PerFrameUniformBuffer, "PerFrameUniformBuffer", 1u << 16},
                         {&UniformManager::ms_PerViewUniformBuffer, "PerViewUniformBuffer", 1u << 16},
                         {&UniformManager::ms_PerRenderPassUniformBuffer, "PerRenderPassUniformBuffer", 1u << 16},
                         {&BufferPoolManager::ms_SkinningBuffer, "SkinningBuffer", 3000u},
                         {&BufferPoolManager::ms_GlobalInstancingBuffer, "GlobalInstancingBuffer", 4000u},
                         {&BufferPoolManager::ms_GlobalTexturePatchBuffer, "GlobalTexturePatchBuffer", 5000u}};
    // The old references are saved in table order, and TearDown restores them by the same index.
    for (StandardBuffer& standard : m_StandardBuffers)
    {
      m_SavedRefs.push_back(*standard.slot);
      *standard.slot = makeBuffer(standard.name, standard.size);
    }
    m_SavedDefaultBuffer = Buffer::ms_DefaultResourceName;
    // The name is switched before the default buffer is created, so a failed buffer lookup ends at
    // the 64 byte buffer made here.
    Buffer::ms_DefaultResourceName = Name("renderer_default").m_Hash;
    m_DefaultBuffer = makeBuffer("renderer_default", 64u);

    const Ref layout = PipelineLayout::createResource(Name("MeshLayout"));
    // "PerInstance" is declared once per stage, so a lookup has to match the stage as well as the
    // name. "PerMaterial" exists for the fragment stage alone, which makes its vertex lookup fail
    // on purpose.
    SOA_RES(PipelineLayout, descResourceBindings, layout) = {
        binding("PerInstance", 0u, BindingType::kUniformBufferDynamic, GpuProgramType::kVertex),
        binding("PerInstance", 1u, BindingType::kUniformBufferDynamic, GpuProgramType::kFragment),
        binding("PerMaterial", 2u, BindingType::kUniformBufferDynamic, GpuProgramType::kFragment),
        binding("SkinningBuffer", 3u, BindingType::kStorageBuffer, GpuProgramType::kVertex),
        binding("Albedo", 5u, BindingType::kCombinedImageSampler, GpuProgramType::kFragment),
        binding("Normal", 6u, BindingType::kCombinedImageSampler, GpuProgramType::kFragment),
        binding("Lights", 7u, BindingType::kStorageBuffer, GpuProgramType::kFragment)};
    m_Pipeline = Pipeline::createResource(Name("MeshPipeline"));
    SOA_RES(Pipeline, descPipelineLayoutRef, m_Pipeline) = layout;

    // Copies, not references: the assignments below overwrite all three tables.
    m_SavedPasses = Material::ms_BaseMaterialPasses;
    m_SavedGroups = Material::ms_BoundResourceGroups;
    m_SavedInstances = Material::ms_MaterialPassInstances;
    // Entries 2 to 4 stay default, so the used indices have a gap and differ from the positions in
    // the material.
    Material::ms_BaseMaterialPasses.assign(6u, BaseMaterialPass());
    Material::ms_BaseMaterialPasses[0] = basePass("Mesh", "Mesh", 0u);
    Material::ms_BaseMaterialPasses[1] = basePass("MeshShadow", "Shadow", MaterialPass::kInvalidBoundResourceGroupIndex);
    Material::ms_BaseMaterialPasses[5] = basePass("MeshStatic", "Mesh", MaterialPass::kInvalidBoundResourceGroupIndex);
    BoundResourceGroup group;
    // Each entry takes another path: the albedo slot has a mapped name, the normal slot has
    // neither a mapping nor an image, and the last names a buffer that does not exist.
    group.resources = {resource("albedoSlot", "Albedo", BoundResourceType::kImage, 3u),
                       resource("normalSlot", "Normal", BoundResourceType::kImage, 4u),
                       resource("unknownBuffer", "Lights", BoundResourceType::kBuffer, 0u)};
    Material::ms_BoundResourceGroups = {group};
    // The first value is the base pass index. Instance 2 therefore leads to base pass 5, which
    // keeps the two kinds of index apart in the checks.
    Material::ms_MaterialPassInstances = {{0u, m_Pipeline}, {1u, m_Pipeline}, {5u, m_Pipeline}};

    m_Material = Material::create(Name("Crate"));
    // Position 1 (the shadow pass) has no instance.
    SOA_RES(Material, materialPassInstanceIndices, m_Material) = {0u, kNoInstance, 2u};
    // The mapped image is not created anywhere. An image with the slot's own name is, a few lines
    // below.
    SOA_RES(Material, descImageNames, m_Material)[Name("albedoSlot").m_Hash] = Name("missing_image").m_Hash;
    // Set by hand, since no GPU objects are made here and createFromMesh refuses a material
    // without the flag.
    SOA_RES(Material, flags, m_Material) |= kInternalResourcesCreatedFlag;
    m_AlbedoImage = Image::createResource(Name("albedoSlot"));
    m_DefaultImage = Image::createResource(Name("renderer_default"));

    m_Mesh = Mesh::createResource(Name("CrateMesh"));
    for (const char* stream : {"CratePositions", "CrateNormals", "CrateUvs"})
      m_Streams.push_back(makeBuffer(stream, 64u));
    // One sub-mesh with three streams; sub-mesh index 1 is therefore out of range.
    SOA_RES(Mesh, vertexBuffersPerSubMesh, m_Mesh) = {m_Streams};
    m_IndexBuffer = makeBuffer("CrateIndices", 64u);
    SOA_RES(Mesh, indexBufferPerSubMesh, m_Mesh) = {m_IndexBuffer};
    SOA_RES(Mesh, vertexCountPerSubMesh, m_Mesh) = {24u};
    SOA_RES(Mesh, indexCountPerSubMesh, m_Mesh) = {36u};
    SOA_RES(Mesh, flags, m_Mesh) |= kInternalResourcesCreatedFlag;
    // Drops the messages of the set-up, so that the counts in the tests cover the calls under test
    // alone.
    m_Log.clear();
  }

  void TearDown() override
  {
    // Runs over the saved entries in the order they were taken.
    for (size_t i = 0u; i < m_StandardBuffers.size(); ++i)
      *m_StandardBuffers[i].slot = m_SavedRefs[i];
    Buffer::ms_DefaultResourceName = m_SavedDefaultBuffer;
    Material::ms_BaseMaterialPasses = m_SavedPasses;
    Material::ms_BoundResourceGroups = m_SavedGroups;
    Material::ms_MaterialPassInstances = m_SavedInstances;
    // Restored so that later tests in the process do not log at debug level because of this one.
    Logging::setMinimumLevel(m_Level);
  }

  static ResourceBinding binding(const char* p_Name, uint8_t p_Binding, BindingType p_Type, GpuProgramType p_Program)
  {
    return {Name(p_Name).m_Hash, p_Binding, p_Type, p_Program, 0u};
  }
  // The index of the resource group may be kInvalidBoundResourceGroupIndex, which leaves the pass
  // with the standard bindings.
  static BaseMaterialPass basePass(const char* p_Name, const char* p_Group, uint16_t p_BoundResourceGroup)
  {
    BaseMaterialPass pass;
    pass.name = Name(p_Name).m_Hash;
    pass.group = Name(p_Group).m_Hash;
    pass.boundResourceGroupIndex = p_BoundResourceGroup;
    return pass;
  }
  static BoundResourceDesc resource(const char* p_ResourceName, const char* p_BindingName, uint8_t p_Type, uint8_t p_Sampler)
  {
    BoundResourceDesc desc;
    desc.resourceName = Name(p_ResourceName).m_Hash;
    desc.bindingName = Name(p_BindingName).m_Hash;
    desc.resourceType = p_Type;
    desc.stage = uint8_t(GpuProgramType::kFragment);
    desc.sampler = p_Sampler;
    return desc;
  }
  // The size is what a binding over the whole buffer reports as its range.
  Ref makeBuffer(const char* p_Name, uint32_t p_Size)
  {
    const Ref ref = Buffer::createResource(Name(p_Name));
    SOA_RES(Buffer, descSizeInBytes, ref) = p_Size;
    return ref;
  }
  // Returns the first entry with the binding number, or null when the command has none. The
  // pointer leads into the command's own list, so it is valid until that list changes.
  const BoundResource* entryAt(Ref p_Command, uint8_t p_Binding) const
  {
    for (const BoundResource& entry : SOA_RES(DrawCommand, descBoundResources, p_Command))
      if (entry.binding == p_Binding)
        return &entry;
    return nullptr;
  }

  LogCapture m_Log;
  uint8_t m_Level = 0u;
  std::vector<StandardBuffer> m_StandardBuffers;
  std::vector<Ref> m_SavedRefs;
  uint32_t m_SavedDefaultBuffer = 0u;
  Foundation::Vector<BaseMaterialPass> m_SavedPasses;
  Foundation::Vector<BoundResourceGroup> m_SavedGroups;
  Foundation::Vector<MaterialPassInstance> m_SavedInstances;
  Ref m_DefaultBuffer;
  Ref m_Pipeline;
  Ref m_Material;
  Ref m_AlbedoImage;
  Ref m_DefaultImage;
  Ref m_Mesh;
  Foundation::Vector<Ref> m_Streams;
  Ref m_IndexBuffer;
};
} // namespace

TEST_F(DrawCommandBuildTest, OneCommandPerPassOfTheGroupFiledUnderItsBasePass)
{
  // Starts smaller than needed: base pass 5 requires six lists, and the two existing ones must
  // survive the growth.
  Foundation::Vector<RefList> perPass(2u);
  RefList refs;
  DrawCommand::createForRenderPass(m_Material, m_Mesh, 0u, Name("Mesh"), perPass, refs);
  ASSERT_EQ(refs.size(), 2u);
  ASSERT_EQ(perPass.size(), 6u) << "grown to the highest base pass index + 1";
  EXPECT_EQ(perPass[0], RefList(1u, refs[0]));
  EXPECT_EQ(perPass[5], RefList(1u, refs[1]));
  for (uint32_t i = 1u; i < 5u; ++i)
    EXPECT_TRUE(perPass[i].empty()) << i;
  EXPECT_EQ(SOA_RES(DrawCommand, name, refs[0]), Name("CrateMesh").m_Hash) << "named after the mesh";
  // Both commands carry the mesh's name, and the lookup yields the one created last. The first
  // creation finds the name free, so the message about an existing resource appears once.
  EXPECT_EQ(DrawCommand::findByName(Name("CrateMesh")), refs[1]);
  EXPECT_EQ(m_Log.count("Resource named 'CrateMesh' of type 'DrawCommand' already existing", Logging::kDebug), 1u);

  // The material's positions 0 and 2 lead to instances 0 and 2, and these to base passes 0 and 5.
  const struct
  {
    uint32_t instanceIndex;
    uint16_t basePass;
  } expected[] = {{0u, 0u}, {2u, 5u}};
  for (size_t i = 0u; i < refs.size(); ++i)
  {
    const Ref command = refs[i];
    EXPECT_EQ(SOA_RES(DrawCommand, materialPassInstanceIndex, command), expected[i].instanceIndex);
    EXPECT_EQ(SOA_RES(DrawCommand, baseMaterialPassIndex, command), expected[i].basePass);
    EXPECT_EQ(SOA_RES(DrawCommand, pipelineRef, command), m_Pipeline);
    EXPECT_EQ(SOA_RES(DrawCommand, materialRef, command), m_Material);
    EXPECT_EQ(SOA_RES(DrawCommand, meshRef, command), m_Mesh);
    EXPECT_EQ(SOA_RES(DrawCommand, subMeshIdx, command), 0u);
    EXPECT_EQ(SOA_RES(DrawCommand, descVertexBufferRefs, command), m_Streams) << "streams in order";
    EXPECT_EQ(SOA_RES(DrawCommand, descIndexBufferRef, command), m_IndexBuffer);
    EXPECT_EQ(SOA_RES(DrawCommand, descVertexCount, command), 24u);
    EXPECT_EQ(SOA_RES(DrawCommand, descIndexCount, command), 36u);
    EXPECT_EQ(SOA_RES(DrawCommand, descInstanceCount, command), 1u);
    // Building only describes the draw; the internal resources are a later step.
    EXPECT_FALSE(DrawCommand::areInternalResourcesCreated(command));

    // The standard buffers with their slots and ranges.
    const struct
    {
      uint8_t binding;
      Ref buffer;
      uint8_t slot;
      // For the dynamic uniform buffers this is the size of one block, not of the buffer. The
      // skinning buffer has no uniform slot and is bound over all its 3000 bytes.
      uint32_t range;
    } standard[] = {{0u, UniformManager::ms_PerInstanceUniformBuffer, DrawUniformSlot::kPerInstanceVertex, kMeshPerInstanceVertexSize},
                    {1u, UniformManager::ms_PerInstanceUniformBuffer, DrawUniformSlot::kPerInstanceFragment,
                     kMeshPerInstanceFragmentSize},
                    {2u, UniformManager::ms_PerMaterialUniformBuffer, DrawUniformSlot::kPerMaterialFragment, 256u},
                    {3u, BufferPoolManager::ms_SkinningBuffer, kNoUniformSlot, 3000u}};
    for (const auto& row : standard)
    {
      const BoundResource* entry = entryAt(command, row.binding);
      // Stops here when the entry is absent, because the following lines dereference it.
      ASSERT_NE(entry, nullptr) << "binding " << int(row.binding);
      EXPECT_EQ(entry->resourceRef, row.buffer) << "binding " << int(row.binding);
      EXPECT_EQ(entry->uniformSlot, row.slot) << "binding " << int(row.binding);
      EXPECT_EQ(entry->range, row.range) << "binding " << int(row.binding);
    }
  }
  // Only the first base pass has the resource group.
  EXPECT_EQ(SOA_RES(DrawCommand, descBoundResources, refs[1]).size(), 4u);
  // Binding 5 tries "missing_image" first, then an image named "albedoSlot", and finds the second.
  // The sampler from the pass table is kept, as this is not the default image.
  const BoundResource* albedo = entryAt(refs[0], 5u);
  ASSERT_NE(albedo, nullptr);
  EXPECT_EQ(albedo->resourceRef, m_AlbedoImage) << "a mapped image that does not exist falls back to the slot's own name";
  EXPECT_EQ(albedo->image.sampler, 3u);
  // The pass table asks for sampler 4 here, but falling back to the default image also replaces
  // the sampler.
  const BoundResource* normal = entryAt(refs[0], 6u);
  ASSERT_NE(normal, nullptr);
  EXPECT_EQ(normal->resourceRef, m_DefaultImage);
  EXPECT_EQ(normal->image.sampler, 1u) << "the default image is sampled with linear repeat";
  const BoundResource* lights = entryAt(refs[0], 7u);
  ASSERT_NE(lights, nullptr);
  EXPECT_EQ(lights->resourceRef, m_DefaultBuffer);
  EXPECT_EQ(lights->range, 64u) << "the default buffer over its whole size";
  // Declared by no program: one message per stage that lacks it.
  EXPECT_EQ(m_Log.count("Binding failed for buffer binding named 'PerMaterial'!", Logging::kDebug), 2u);
}

TEST_F(DrawCommandBuildTest, NothingIsBuiltForPassesOutsideTheGroupOrWithoutInstance)
{
  Foundation::Vector<RefList> perPass;
  RefList refs;
  // The group does match a base pass and an instance for it exists, yet the material holds
  // kNoInstance at that position.
  DrawCommand::createForRenderPass(m_Material, m_Mesh, 0u, Name("Shadow"), perPass, refs);
  DrawCommand::createForRenderPass(m_Material, m_Mesh, 0u, Name("NoSuchGroup"), perPass, refs);
  EXPECT_TRUE(refs.empty());
  // The list per pass is not grown when no command is made.
  EXPECT_TRUE(perPass.empty());
  EXPECT_TRUE(DrawCommand::ms_ActiveRefs.empty());
}

TEST_F(DrawCommandBuildTest, MeshesAndMaterialsWithoutWhatTheCommandNeedsAreRefused)
{
  // Created but without the internal resources flag.
  const Ref unbuiltMesh = Mesh::createResource(Name("Unbuilt"));
  const struct
  {
    Ref mesh;
    uint32_t subMesh;
    // The text of the failed check as it is logged, so rewording the condition in the checked code
    // changes the expected message.
    const char* report;
  } cases[] = {
      {m_Mesh, 1u, "SOA_RES(Mesh, vertexBuffersPerSubMesh, p_MeshRef).size() > p_SubMeshIdx"},
      {unbuiltMesh, 0u, "Resources::Mesh::areInternalResourcesCreated(p_MeshRef)"},
      {Ref(3u, 7u, ResourceType::kMesh), 0u, "Mesh::isAlive(p_MeshRef)"},
  };
  for (const auto& c : cases)
  {
    // Each case expects exactly one error, so messages of the case before must go.
    m_Log.clear();
    EXPECT_FALSE(DrawCommand::createFromMesh(Name("Refused"), m_Material, 0u, c.mesh, c.subMesh).isValid()) << c.report;
    EXPECT_EQ(m_Log.count(c.report, Logging::kError), 1u) << c.report;
    // A refused command leaves no resource behind.
    EXPECT_TRUE(DrawCommand::ms_ActiveRefs.empty()) << c.report;
  }
  // The mesh is complete this time, so the material's cleared flag is the sole reason for the
  // refusal.
  SOA_RES(Material, flags, m_Material) = 0u;
  m_Log.clear();
  EXPECT_FALSE(DrawCommand::createFromMesh(Name("Refused"), m_Material, 0u, m_Mesh, 0u).isValid());
  EXPECT_EQ(m_Log.count("Resources::Material::areInternalResourcesCreated(p_MaterialRef)", Logging::kError), 1u);
}
