/*
 * Checks buffer pools, material constants and material pipelines on a real Vulkan device. The base
 * fixture rebuilds the static pools for each test, so the tests can count on ids and sizes that
 * start fresh; the derived fixture adds the layouts, render pass and shader programs that
 * pipelines need. Resources are first described through SOA_RES fields and get their Vulkan
 * objects in createInternalResources, after which the tests read results back from GPU memory, the
 * static tables or the captured log. Destruction goes through deferred deletions, so the teardowns
 * run several rounds of them before the validation errors are checked.
 */
#include "TesselRendererBufferPoolManager.h"
#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesGpuProgram.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererResourcesRenderPassVulkan.h"
#include "TesselRendererResourcesVertexLayoutVulkan.h"
#include "TesselRendererStatesVulkan.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererUniformManager.h"
#include "TesselRendererVulkanState.h"
#include "renderer/fixtures/render8/TesselRendererShaderWorkspace.h"
#include "support/TesselRendererGpuReadback.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererTestVulkan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace Tessel::Renderer;
using Resources::Buffer;
using Resources::GpuProgram;
using Resources::GpuProgramType;
using Resources::Material;
using Resources::Pipeline;
using Resources::PipelineLayout;
using Resources::Ref;
using Resources::RefList;
using Testing::LogCapture;
using Testing::VulkanGpuTest;

namespace
{
// Reads the statistics counter kept under this exact name. Tests compare two readings of it, so
// buffers that existed before the test do not matter.
int32_t vulkanBufferCount()
{
  return Statistics::getResourceCount(Foundation::Name("(Vulkan) Buffer").m_Hash);
}

VkBuffer vkBufferOf(Ref p_Buffer)
{
  return SOA_RES(Buffer, vkBuffer, p_Buffer);
}

// Base fixture for tests on the static buffer and material pools. Whatever a test leaves in these
// statics would be seen by the next test in the same process, so both SetUp and TearDown reset
// them.
class MaterialGpuTest : public VulkanGpuTest
{
protected:
  void SetUp() override
  {
    // GTEST_SKIP returns from this function only, so a derived SetUp that calls this one has to
    // ask IsSkipped() before it touches the device.
    if (!beginGpuTest())
      GTEST_SKIP() << ms_SkipReason;
    Foundation::NameTable::init();
    // The frame allocator outlives the single test: a second test in the same process finds the
    // memory in place and keeps it.
    if (Memory::Internal::g_FrameAllocatorMemory == nullptr)
      Memory::initFrameAllocator();
    BufferPoolManager::resetState();
    Material::destroyMaterialPasses();
    Material::ms_PendingMaterialDataUploads.clear();
    // 32 buffers leave room for the 17 that BufferPoolManager::init() creates in the pool test.
    Buffer::initializeResourceType(32u, Resources::ResourceType::kBuffer);
    // Four materials give ids 0 to 3; the constants test relies on the last id being 3 and sizes
    // its data buffer from this pool. The pool test sets up a larger pool of its own.
    Material::initializeResourceType(4u, Resources::ResourceType::kMaterial);
    // The uniform manager gets a raw pointer to this vector, so it must not be resized until
    // TearDown has taken the pointer back.
    m_SlotMemory.assign(UniformManager::kPerMaterialBufferSize, 0u);
    UniformManager::fillMaterialBlocks(m_SlotMemory.data());
  }

  void TearDown() override
  {
    // GoogleTest calls TearDown after a skipped SetUp as well; without a context there is nothing
    // to release.
    if (ms_Context == nullptr)
      return;
    Material::destroyMaterialPasses();
    // The refs are gathered before anything is destroyed, so the walk over ms_ActiveRefs has ended
    // by then. Refs without internal resources are left out.
    RefList buffers;
    for (const Ref ref : Buffer::ms_ActiveRefs)
    {
      if (Buffer::areInternalResourcesCreated(ref))
        buffers.push_back(ref);
    }
    if (!buffers.empty())
      Buffer::destroyInternalResources(buffers);
    // Destroyed Vulkan objects are released by the deferred deletions and not at once. After the
    // same three rounds the pool test expects its buffer count back at the starting value.
    for (uint32_t frame = 0u; frame < 3u; ++frame)
      Vulkan::processDeferredDeletions();
    BufferPoolManager::resetState();
    // Takes back the pointer into m_SlotMemory before the fixture, and the vector with it, goes
    // away.
    UniformManager::fillMaterialBlocks(nullptr);
    // Comes last so that validation messages raised by the destruction above count too.
    expectNoValidationErrors();
  }

  LogCapture m_Log;
  // Host memory standing behind the per-material uniform blocks, so a test can compare a slot's
  // bytes without reading from the GPU.
  std::vector<uint8_t> m_SlotMemory;
};

TEST_F(MaterialGpuTest, BufferPoolsAreCreatedAndReleasedWithoutLeak)
{
  // Must precede init(), because the material data buffer is sized from the pool: 4096 materials *
  // 224 bytes = 917504, the size expected below.
  Material::initializeResourceType(4096u, Resources::ResourceType::kMaterial);
  // Four skinning entries give 4 * 24576 = 98304 bytes, which is two runs of four blocks of 12288
  // bytes.
  Resources::ResourceManager::ms_OtherPoolSizes[Foundation::Name("SkinningBuffer")] = 4u;
  const int32_t buffersBefore = vulkanBufferCount();
  BufferPoolManager::init();

  // Holds a pointer to the manager's static ref. Looking buffers up by name would not do, since
  // five staging buffers share the name "InternalStagingBuffer".
  struct Expected
  {
    Ref* ref;
    const char* name;
    uint32_t size;
  };
  const Expected expected[] = {
      {&BufferPoolManager::ms_SkinningBuffer, "SkinningBuffer", 4u * 24576u},
      {&BufferPoolManager::ms_MaterialDataBuffer, "MaterialDataBuffer", 917504u},
      {&BufferPoolManager::ms_MaterialDataStagingBuffer, "InternalStagingBuffer", 917504u},
      {&BufferPoolManager::ms_GlobalInstancingBuffer, "GlobalInstancingBuffer", 7864320u},
      {&BufferPoolManager::ms_GlobalInstancingStagingBuffer, "InternalStagingBuffer", 7864320u},
      {&BufferPoolManager::ms_GlobalInstancingCullingBuffer, "GlobalInstancingCullingBuffer", 10485760u},
      {&BufferPoolManager::ms_GlobalInstancingCullingStagingBuffer, "InternalStagingBuffer", 10485760u},
      {&BufferPoolManager::ms_GlobalInstancingIndirectDrawBuffer, "GlobalInstancingIndirectDrawBuffer", 81920u},
      {&BufferPoolManager::ms_GlobalInstancingIndirectDrawStagingBuffer, "InternalStagingBuffer", 81920u},
      {&BufferPoolManager::ms_GlobalInstancingIndirectionBuffer, "GlobalInstancingIndirectionBuffer", 655360u},
      {&BufferPoolManager::ms_InstancingIndirectDrawForReadBackBuffer, "InstancingIndirectDrawForReadBackBuffer", 81920u},
      {&BufferPoolManager::ms_GlobalTexturePatchBuffer, "GlobalTexturePatchBuffer", 24576u},
      {&BufferPoolManager::ms_GlobalTexturePatchStagingBuffer, "InternalStagingBuffer", 24576u},
      {&BufferPoolManager::ms_DefaultDataBufferZero, "DefaultDataBufferZero", 33554432u},
      {&BufferPoolManager::ms_DefaultDataBufferUIntMax, "DefaultDataBufferUIntMax", 33554432u},
      {&BufferPoolManager::ms_DefaultStorageDataBufferZero, "DefaultStorageDataBufferZero", 33554432u},
      {&BufferPoolManager::ms_DebugBuffer, "DebugBuffer", 262144u},
  };
  for (const Expected& buffer : expected)
  {
    SCOPED_TRACE(buffer.name);
    // An assertion, since the lines after it index the resource arrays with this ref.
    ASSERT_TRUE(buffer.ref->isValid());
    EXPECT_TRUE(Buffer::areInternalResourcesCreated(*buffer.ref));
    EXPECT_EQ(SOA_RES(Buffer, name, *buffer.ref), Foundation::Name(buffer.name).m_Hash);
    EXPECT_EQ(SOA_RES(Buffer, descSizeInBytes, *buffer.ref), buffer.size);
  }
  // One Vulkan buffer for each of the 17 table rows: a pool buffer added to init() needs a row
  // here too.
  EXPECT_EQ(vulkanBufferCount() - buffersBefore, int32_t(std::size(expected)));
  EXPECT_EQ(BufferPoolManager::ms_GlobalSkinningBufferIndices.size(), 4u);

  // Default data: every word of the UIntMax buffer is all ones, the zero buffers hold zeros, and
  // so does the indirect draw buffer, which had no initial data.
  struct Fill
  {
    Ref buffer;
    uint8_t byte;
  };
  for (const Fill& fill : {Fill{BufferPoolManager::ms_DefaultDataBufferUIntMax, 0xFFu},
                           Fill{BufferPoolManager::ms_DefaultDataBufferZero, 0x00u},
                           Fill{BufferPoolManager::ms_DefaultStorageDataBufferZero, 0x00u},
                           Fill{BufferPoolManager::ms_GlobalInstancingIndirectDrawBuffer, 0x00u}})
  {
    const uint32_t size = SOA_RES(Buffer, descSizeInBytes, fill.buffer);
    // Only the first and the last 4096 bytes are read. For the 33554432-byte buffers the second
    // window starts at 33550336, for the indirect draw buffer at 77824, so a fill that stops early
    // shows without copying the whole buffer.
    for (const uint32_t offset : {0u, size - 4096u})
    {
      const std::vector<uint8_t> bytes = Testing::readBackBuffer(*ms_Context, vkBufferOf(fill.buffer), offset, 4096u);
      ASSERT_EQ(bytes.size(), 4096u);
      EXPECT_EQ(bytes, std::vector<uint8_t>(4096u, fill.byte));
    }
  }

  uint8_t* skinning = static_cast<uint8_t*>(Buffer::getMappedMemory(BufferPoolManager::ms_SkinningBuffer));
  ASSERT_NE(skinning, nullptr);
  // The second argument picks a run of four blocks and the first a block within it: (1 * 4 + 2) *
  // 12288 = 73728 bytes past the start of the mapping.
  EXPECT_EQ(BufferPoolManager::getSkinningBufferMemory(2u, 1u), skinning + (4u + 2u) * 12288u);

  // Cleared so that the warnings counted below come from destroy() alone.
  m_Log.clear();
  BufferPoolManager::destroy();
  EXPECT_FALSE(BufferPoolManager::ms_SkinningBuffer.isValid());
  EXPECT_FALSE(BufferPoolManager::ms_DebugBuffer.isValid());
  // Two buffers answer destroy() with this warning. The loop below therefore collects whatever
  // still has internal resources before the final count is compared.
  EXPECT_EQ(m_Log.count("Trying to free *static* buffer resource.", Logging::kWarning), 2u);

  RefList rest;
  for (const Ref ref : Buffer::ms_ActiveRefs)
  {
    if (Buffer::areInternalResourcesCreated(ref))
      rest.push_back(ref);
  }
  Buffer::destroyInternalResources(rest);
  for (uint32_t frame = 0u; frame < 3u; ++frame)
    Vulkan::processDeferredDeletions();
  // Compared with the count taken before init(), so a buffer that survives both destroy() and the
  // loop above is noticed.
  EXPECT_EQ(vulkanBufferCount(), buffersBefore);
}

// A material's constants reach its slot and the staging twin at creation, and the material
// data buffer with the frame's copy.
TEST_F(MaterialGpuTest, MaterialConstantsVisibleAfterTheFrameCopy)
{
  // Collects the material data buffer and its staging twin, each 4 * 224 = 896 bytes here, so that
  // one call creates both.
  RefList batch;
  BufferPoolManager::createBufferWithStaging(BufferPoolManager::ms_MaterialDataBuffer,
                                             BufferPoolManager::ms_MaterialDataStagingBuffer,
                                             Foundation::Name("MaterialDataBuffer"), Resources::BufferType::kStorage,
                                             Material::getPoolSize() * 224u, batch);
  Buffer::createInternalResources(batch);

  // The pool is filled completely so that the tested material is the last one. Its block then lies
  // at a non-zero offset, 3 * 224 = 672, and ends exactly at the buffer's 896 bytes.
  RefList materials;
  for (uint32_t i = 0u; i < 4u; ++i)
    materials.push_back(Material::create("Painted"));
  const Ref painted = materials[3];
  ASSERT_EQ(painted.d.id, 3u);
  // Only x differs between the constants, from (0, 0.5, -1, 2) to (13, 0.5, -1, 2), so constants
  // written in the wrong order fail the comparison.
  for (uint32_t i = 0u; i < Resources::MaterialData::kUniformConstantCount; ++i)
    SOA_RES(Material, descUniformConstants[i], painted) = glm::vec4(float(i), 0.5f, -1.0f, 2.0f);
  // Just this one of the four materials gets internal resources, which is why a single upload is
  // pending afterwards.
  RefList created(1u, painted);
  Material::createInternalResources(created);
  ASSERT_EQ(Material::ms_PendingMaterialDataUploads.size(), 1u);

  // Creation only queues the copy; the data buffer is written when this command buffer has run.
  // Recording the copy also empties the pending list.
  ASSERT_TRUE(Testing::runOneTimeCommands(*ms_Context, [](VkCommandBuffer p_CommandBuffer)
                                          { Material::uploadPendingMaterialData(p_CommandBuffer); }));
  EXPECT_TRUE(Material::ms_PendingMaterialDataUploads.empty());

  Resources::MaterialDataBlock expected;
  // 14 constants of 16 bytes fill the whole 224-byte block, so the byte comparisons below cover
  // all of it.
  for (uint32_t i = 0u; i < 14u; ++i)
    expected.constants[i] = glm::vec4(float(i), 0.5f, -1.0f, 2.0f);
  const std::vector<uint8_t> bytes =
      Testing::readBackBuffer(*ms_Context, vkBufferOf(BufferPoolManager::ms_MaterialDataBuffer), 672u, 224u);
  ASSERT_EQ(bytes.size(), 224u);
  EXPECT_EQ(memcmp(bytes.data(), &expected, 224u), 0);
  // The uniform slot is not placed by material id: the block of material 3 is at offset 0 here, as
  // the only one created, whereas in the data buffer it sits at 672.
  EXPECT_EQ(memcmp(m_SlotMemory.data(), &expected, 224u), 0);
}

// Materials compiled into pipelines: one instance per (feature set, base pass), built once.
class MaterialPipelineGpuTest : public MaterialGpuTest
{
protected:
  // The order counts: the pools, states, set layouts and render pass have to exist before a test
  // loads a configuration and builds pipelines from it.
  void SetUp() override
  {
    MaterialGpuTest::SetUp();
    // A skip in the base SetUp returned only from that function; going on here would use a device
    // that is not there.
    if (IsSkipped())
      return;
    m_Workspace = std::make_unique<Testing::ShaderWorkspace>(Testing::dataDirectory() / "assets" / "shaders");
    Pipeline::initializeResourceType(16u, Resources::ResourceType::kPipeline);
    PipelineLayout::initializeResourceType(16u, Resources::ResourceType::kPipelineLayout);
    Resources::RenderPass::initializeResourceType(4u, Resources::ResourceType::kRenderPass);
    Resources::VertexLayout::initializeResourceType(8u, Resources::ResourceType::kVertexLayout);
    Resources::DrawCommand::initializeResourceType(16u, Resources::ResourceType::kDrawCommand);
    fillDefaultStates();
    // Sets 1 and 2 of every pipeline layout; the material shaders read nothing of them.
    VkDescriptorSetLayoutCreateInfo info = {};
    // The zeroed struct has a binding count of 0, so both layouts are empty.
    info.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO;
    // The two global layouts are replaced for the test. TearDown destroys the replacements and
    // puts these values back.
    m_SavedImageLayout = System::ms_VulkanGlobalImageDescriptorSetLayout;
    m_SavedSamplerLayout = StatesVulkan::ms_VulkanGlobalSamplerDescriptorSetLayout;
    vkCreateDescriptorSetLayout(Vulkan::device, &info, nullptr, &System::ms_VulkanGlobalImageDescriptorSetLayout);
    vkCreateDescriptorSetLayout(Vulkan::device, &info, nullptr, &StatesVulkan::ms_VulkanGlobalSamplerDescriptorSetLayout);

    Resources::VertexLayoutVulkan::createBuiltInLayouts();
    // Shaped like the G-buffer the mesh programs write: albedo, normals, motion, emissive.
    m_RenderPass = Resources::RenderPass::createResource(Foundation::Name("Opaque"));
    // Four colour attachments, matching the four "Default" blend states of each pass in
    // kPipelineTestConfig. Vulkan requires one blend attachment state per colour attachment of the
    // subpass, so the two lists change together.
    SOA_RES(Resources::RenderPass, descAttachmentDescs, m_RenderPass) = {
        {uint8_t(Format::kR8G8B8A8UNorm), Resources::RenderPassAttachmentFlags::kClear},
        {uint8_t(Format::kR16G16B16A16Float), Resources::RenderPassAttachmentFlags::kClear},
        {uint8_t(Format::kR16G16Float), Resources::RenderPassAttachmentFlags::kClear},
        {uint8_t(Format::kR16G16B16A16Float), Resources::RenderPassAttachmentFlags::kClear}};
    Resources::RenderPassVulkan::createInternalResources({m_RenderPass});
    // The configuration refers to these two programs by name, and the feature variants are built
    // from them.
    m_Workspace->makeProgram("MeshVS", "materials/mesh.vert.glsl", GpuProgramType::kVertex);
    m_Workspace->makeProgram("MeshFS", "materials/mesh.frag.glsl", GpuProgramType::kFragment);
  }

  void TearDown() override
  {
    // After a skip, m_Workspace is null and the layouts were never replaced. The base TearDown
    // would return at the same check.
    if (ms_Context == nullptr)
      return;
    // Pipelines go first, ahead of the render pass and the layouts they were built with.
    Material::destroyMaterialPasses();
    RefList renderPasses(1u, m_RenderPass);
    Resources::RenderPass::destroyInternalResources(renderPasses);
    // A copy of the active list, so the call does not work on the pool's own list.
    RefList vertexLayouts = Resources::VertexLayout::ms_ActiveRefs;
    Resources::VertexLayout::destroyInternalResources(vertexLayouts);
    for (uint32_t frame = 0u; frame < 3u; ++frame)
      Vulkan::processDeferredDeletions();
    // These layouts were created with plain Vulkan calls, so they are destroyed directly and after
    // the deferred deletions have run.
    vkDestroyDescriptorSetLayout(Vulkan::device, System::ms_VulkanGlobalImageDescriptorSetLayout, nullptr);
    vkDestroyDescriptorSetLayout(Vulkan::device, StatesVulkan::ms_VulkanGlobalSamplerDescriptorSetLayout, nullptr);
    System::ms_VulkanGlobalImageDescriptorSetLayout = m_SavedImageLayout;
    StatesVulkan::ms_VulkanGlobalSamplerDescriptorSetLayout = m_SavedSamplerLayout;
    // The workspace goes before the base TearDown, whose last step looks for validation errors.
    m_Workspace.reset();
    MaterialGpuTest::TearDown();
  }

  // State 0 of each table, the only one the test passes use.
  static void fillDefaultStates()
  {
    // Each assign() leaves a table with exactly one entry, so index 0 is the only valid state
    // index in these tests. Fields not set here stay zero.
    VkPipelineInputAssemblyStateCreateInfo inputAssembly = {};
    inputAssembly.sType = VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO;
    inputAssembly.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    StatesVulkan::ms_VulkanInputAssemblyStates.assign(1u, inputAssembly);
    VkPipelineRasterizationStateCreateInfo rasterization = {};
    rasterization.sType = VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO;
    rasterization.polygonMode = VK_POLYGON_MODE_FILL;
    rasterization.cullMode = VK_CULL_MODE_BACK_BIT;
    // Vulkan demands a line width of 1.0 unless the wideLines feature is enabled; the zeroed value
    // would be a validation error.
    rasterization.lineWidth = 1.0f;
    StatesVulkan::ms_VulkanRasterizationStates.assign(1u, rasterization);
    // All zero means no depth test, depth write or stencil test, which fits a render pass without
    // a depth attachment.
    VkPipelineDepthStencilStateCreateInfo depthStencil = {};
    depthStencil.sType = VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO;
    StatesVulkan::ms_VulkanDepthStencilStates.assign(1u, depthStencil);
    VkPipelineColorBlendAttachmentState blend = {};
    // A zero mask would write no channel at all. Blending itself stays disabled.
    blend.colorWriteMask = VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT | VK_COLOR_COMPONENT_B_BIT |
                           VK_COLOR_COMPONENT_A_BIT;
    StatesVulkan::ms_VulkanBlendStates.assign(1u, blend);
  }

  // Describes a material without building anything; the caller passes it to
  // createInternalResources. The third pass name is absent from the test configuration, which
  // gives every material one index of 0xFFFFFFFF. Features keep the caller's order, repeats
  // included.
  Ref createMaterial(std::initializer_list<const char*> p_Features)
  {
    const Ref ref = Material::create("Lit");
    for (const char* pass : {"Mesh", "MeshShadow", "NotConfigured"})
      SOA_RES(Material, descMaterialPassNames, ref).push_back(Foundation::Name(pass).m_Hash);
    for (const char* feature : p_Features)
      SOA_RES(Material, descFeatureNames, ref).emplace_back(feature);
    return ref;
  }

  std::unique_ptr<Testing::ShaderWorkspace> m_Workspace;
  VkDescriptorSetLayout m_SavedImageLayout = VK_NULL_HANDLE;
  VkDescriptorSetLayout m_SavedSamplerLayout = VK_NULL_HANDLE;
  Ref m_RenderPass;
};

// Both passes use the same programs and render pass; the additional feature is what tells the
// shadow variant apart.
constexpr const char* kPipelineTestConfig = R"({
  "materialPasses": [
    { "name": "Mesh", "renderPass": "Opaque", "baseVertexGpuProgram": "MeshVS", "baseFragmentGpuProgram": "MeshFS",
      "blendStates": ["Default", "Default", "Default", "Default"] },
    { "name": "MeshShadow", "renderPass": "Opaque", "baseVertexGpuProgram": "MeshVS", "baseFragmentGpuProgram": "MeshFS",
      "additionalFeatureNames": ["FEAT_SHADOW_PASS"], "blendStates": ["Default", "Default", "Default", "Default"] }
  ]
})";

// Traces the sharing of instances. The first material builds instances 0 (Mesh) and 1
// (MeshShadow); the second has the same features in another order and gets the same two; the third
// has a different set and adds 2 and 3. Two feature sets times two passes make four instances.
TEST_F(MaterialPipelineGpuTest, InstancesSharedPerFeatureSetAndBasePass)
{
  ASSERT_TRUE(Material::loadMaterialPassConfigFromText(kPipelineTestConfig, "pipelines.matpass_config.json"));
  const Ref first = createMaterial({"FEAT_NO_NORMAL_MAPPING", "FEAT_X"});
  const Ref reversed = createMaterial({"FEAT_X", "FEAT_NO_NORMAL_MAPPING"});
  const Ref doubled = createMaterial({"FEAT_X", "FEAT_X"});
  RefList materials = {first, reversed, doubled};
  Material::createInternalResources(materials);

  using Indices = Foundation::Vector<uint32_t>;
  EXPECT_EQ(SOA_RES(Material, materialPassInstanceIndices, first), (Indices{0u, 1u, 0xFFFFFFFFu}));
  EXPECT_EQ(SOA_RES(Material, materialPassInstanceIndices, reversed), (Indices{0u, 1u, 0xFFFFFFFFu}));
  EXPECT_EQ(SOA_RES(Material, materialPassInstanceIndices, doubled), (Indices{2u, 3u, 0xFFFFFFFFu}));
  ASSERT_EQ(Material::ms_MaterialPassInstances.size(), 4u);

  for (const Resources::MaterialPassInstance& instance : Material::ms_MaterialPassInstances)
  {
    const Ref pipeline = instance.pipelineRef;
    ASSERT_TRUE(Pipeline::areInternalResourcesCreated(pipeline));
    EXPECT_NE(SOA_RES(Pipeline, vkPipeline, pipeline), VkPipeline(VK_NULL_HANDLE));
    const Ref layout = SOA_RES(Pipeline, descPipelineLayoutRef, pipeline);
    ASSERT_TRUE(PipelineLayout::areInternalResourcesCreated(layout));
    // The per-instance block has to be bound with a dynamic offset, so each layout must list
    // "PerInstance" as a dynamic uniform buffer.
    bool perInstanceDynamic = false;
    for (const Resources::ResourceBinding& binding : SOA_RES(PipelineLayout, descResourceBindings, layout))
      perInstanceDynamic |= binding.nameHash == Foundation::Name("PerInstance").m_Hash &&
                            binding.type == Resources::BindingType::kUniformBufferDynamic;
    EXPECT_TRUE(perInstanceDynamic);
  }
  // Instance 1 belongs to base pass 1, MeshShadow, so its program carries the pass's additional
  // feature.
  EXPECT_EQ(Material::ms_MaterialPassInstances[1].baseMaterialPassIndex, 1u);
  // The variant's defines: the building material's features in its order, then the pass's.
  const Ref shadowVertex = SOA_RES(Pipeline, descVertexGpuProgramRef, Material::ms_MaterialPassInstances[1].pipelineRef);
  // The order is that of the first material, which built the instance. The reversed one only
  // reused it, so its order does not appear.
  EXPECT_STREQ(SOA_RES(GpuProgram, descPreprocessorDefines, shadowVertex).c_str(),
               "#define FEAT_NO_NORMAL_MAPPING 1\n#define FEAT_X 1\n#define FEAT_SHADOW_PASS 1\n");

  // Rebuilding without a reload compiles nothing and keeps the indices.
  const size_t programs = GpuProgram::ms_ActiveRefs.size();
  // Destroying the materials leaves the shared instances in place, so the second creation finds
  // them again.
  Material::destroyInternalResources(materials);
  Material::createInternalResources(materials);
  EXPECT_EQ(GpuProgram::ms_ActiveRefs.size(), programs);
  EXPECT_EQ(SOA_RES(Material, materialPassInstanceIndices, reversed), (Indices{0u, 1u, 0xFFFFFFFFu}));

  // A reload drops every instance; instances are numbered from 0 again.
  Material::destroyInternalResources(materials);
  ASSERT_TRUE(Material::loadMaterialPassConfigFromText(kPipelineTestConfig, "pipelines.matpass_config.json"));
  EXPECT_TRUE(Material::ms_MaterialPassInstances.empty());
  // The variants are gone with their instances; the two left are the base programs MeshVS and
  // MeshFS.
  EXPECT_EQ(GpuProgram::ms_ActiveRefs.size(), 2u);
  // This material held instances 2 and 3 before the reload, so getting 0 and 1 shows that the
  // numbering has restarted.
  RefList one(1u, doubled);
  Material::createInternalResources(one);
  EXPECT_EQ(SOA_RES(Material, materialPassInstanceIndices, doubled), (Indices{0u, 1u, 0xFFFFFFFFu}));
  Material::destroyInternalResources(one);
}
} // namespace

namespace
{
// Every base program the shipped pass configuration names, in the variants materials ask for.
TEST_F(MaterialPipelineGpuTest, ShippedMaterialProgramsCompile)
{
  // A source file with the exact define text of one variant; an empty text compiles the file as it
  // is.
  struct Case
  {
    const char* fileName;
    GpuProgramType type;
    const char* defines;
  };
  const Case cases[] = {
      {"materials/mesh.vert.glsl", GpuProgramType::kVertex, "#define FEAT_SKINNING 1\n"},
      {"materials/mesh.vert.glsl", GpuProgramType::kVertex, "#define FEAT_SHADOW_PASS 1\n"},
      {"materials/mesh.frag.glsl", GpuProgramType::kFragment, "#define FEAT_NO_NORMAL_MAPPING 1\n"},
      {"materials/mesh_static.vert.glsl", GpuProgramType::kVertex, ""},
      {"materials/mesh_static.frag.glsl", GpuProgramType::kFragment, ""},
      {"materials/debug_mesh.frag.glsl", GpuProgramType::kFragment, ""},
  };
  RefList programs;
  // All programs get the same name, so the refs tell them apart; programs[i] belongs to cases[i].
  for (const Case& testCase : cases)
    programs.push_back(m_Workspace->makeProgram("Shipped", testCase.fileName, testCase.type, testCase.defines));
  GpuProgram::createInternalResources(programs);
  for (size_t i = 0u; i < programs.size(); ++i)
  {
    SCOPED_TRACE(cases[i].fileName);
    // Not an assertion, so one run reports every variant that fails to compile.
    EXPECT_TRUE(GpuProgram::areInternalResourcesCreated(programs[i]));
  }
  GpuProgram::destroyInternalResourcesAndLists(programs);
}
} // namespace
