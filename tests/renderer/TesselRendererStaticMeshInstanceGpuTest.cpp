/*
 * Runs the static mesh instance culling on a real Vulkan device and reads the results back from
 * GPU buffers. A fixture builds the engine's static state by hand: resource types, instancing
 * buffers, compute programs and descriptor sets. The tests then create meshes and instances,
 * register them into groups, attach or build draw commands, upload the instancing buffers, record
 * and submit the culling, and compare the indirect draw records with hand-worked counts. The order
 * matters: meshes exist before registration, draw lists before the upload, and the upload before
 * the dispatch. Nearly everything lives in engine globals, so teardown empties or restores them
 * for the next test.
 */
#include "TesselRendererBufferPoolManager.h"
#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesComputeCommand.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererResourcesGpuProgram.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererResourcesStaticMeshInstance.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatesVulkan.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererUniformManager.h"
#include "TesselRendererVulkanState.h"
#include "renderer/fixtures/render8/TesselRendererShaderWorkspace.h"
#include "support/TesselRendererGpuReadback.h"
#include "support/TesselRendererGpuScopeRecorder.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererTestVulkan.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

using namespace Tessel::Renderer;
using Foundation::Name;
using Resources::Buffer;
using Resources::ComputeCommand;
using Resources::DrawCommand;
using Resources::GpuProgram;
using Resources::InstanceDrawIndirectBufferEntry;
using Resources::Ref;
using Resources::RefList;
using Resources::StaticMeshInstance;
using Testing::LogCapture;
using Testing::ShaderWorkspace;
using Testing::VulkanGpuTest;
namespace StaticInternal = Resources::Internal;

namespace
{
// Owns the GPU objects and the saved engine globals that a test needs. The helper methods that use
// ASSERT macros return void, because GoogleTest allows fatal assertions only in void functions;
// the read-back helpers return values and signal trouble through their contents instead.
class StaticMeshCullingGpuTest : public VulkanGpuTest
{
protected:
  // Builds the state from the bottom up: resource types first, since creating a resource needs its
  // type set up, then descriptor sets, uniform and instancing buffers, and last the shader
  // programs. A skip or a fatal failure here keeps the test body from running, but TearDown still
  // runs.
  void SetUp() override
  {
    if (!beginGpuTest())
      GTEST_SKIP() << ms_SkipReason;
    m_Workspace = std::make_unique<ShaderWorkspace>(Testing::dataDirectory() / "assets" / "shaders");
    Buffer::initializeResourceType(16u, Resources::ResourceType::kBuffer);
    Resources::PipelineLayout::initializeResourceType(8u, Resources::ResourceType::kPipelineLayout);
    Resources::Pipeline::initializeResourceType(8u, Resources::ResourceType::kPipeline);
    ComputeCommand::initializeResourceType(8u, Resources::ResourceType::kComputeCommand);
    DrawCommand::initializeResourceType(8u, Resources::ResourceType::kDrawCommand);
    Resources::Image::initializeResourceType(4u, Resources::ResourceType::kImage);
    Resources::Image::ms_DefaultResourceName = 0u;
    Resources::Material::initializeResourceType(4u, Resources::ResourceType::kMaterial);
    Resources::Mesh::initializeResourceType(4u, Resources::ResourceType::kMesh);
    Resources::Frustum::initializeResourceType(4u, Resources::ResourceType::kFrustum);
    StaticMeshInstance::initializeResourceType(16u, Resources::ResourceType::kStaticMeshInstance);
    // The cached compute pipelines are given up through the deferred release.
    Resources::ResourceManager::initRegistry();
    // Pipelines and their layouts are registered with their callbacks here, so the registry must
    // be initialised first. TearDown relies on this when it releases the cached pipelines and then
    // processes the pending destroys.
    Resources::ResourceManager::registerResourceType(
        Resources::ResourceType::kPipeline, &Resources::Pipeline::createInternalResources,
        &Resources::Pipeline::destroyInternalResources, &Resources::Pipeline::destroyResource);
    Resources::ResourceManager::registerResourceType(
        Resources::ResourceType::kPipelineLayout, &Resources::PipelineLayout::createInternalResources,
        &Resources::PipelineLayout::destroyInternalResources, &Resources::PipelineLayout::destroyResource);
    createGlobalDescriptorSets();

    Memory::initFrameAllocator();
    // The parameter table is static and can still hold entries from an earlier test, so it is
    // emptied before the manager starts.
    UniformManager::ms_UniformParameters.clear();
    UniformManager::init();
    createInstancingBuffers();
    // Each base name yields a program name and a source path: "instance_culling" becomes
    // "instance_culling.comp" and "culling/instance_culling.comp.glsl". The programs must be ready
    // before a test calls createGpuCullingCommands.
    for (const char* program : {"instance_culling", "instance_occlusion_culling", "instance_culling_reset"})
    {
      const std::string name = std::string(program) + ".comp";
      const std::string fileName = "culling/" + name + ".glsl";
      const Ref ref = m_Workspace->makeProgram(name.c_str(), fileName.c_str(), Resources::GpuProgramType::kCompute);
      RefList refs(1u, ref);
      GpuProgram::createInternalResources(refs);
      ASSERT_TRUE(GpuProgram::areInternalResourcesCreated(ref)) << name;
    }
    // Messages logged during set-up are dropped, so the counts the tests check cover only what
    // their own calls report.
    m_Log.clear();
  }

  // Releases in dependency order: commands before the groups and pipelines, pipelines before
  // layouts and programs, and buffers before the descriptor pool. The validation check comes last
  // so that it also covers mistakes made while releasing.
  void TearDown() override
  {
    // GoogleTest calls TearDown even after SetUp skipped the test. Without a context there is no
    // device to release anything on.
    if (ms_Context == nullptr)
      return;
    StaticMeshInstance::destroyCullingComputeCommands();
    // Hand-made draw commands have no GPU objects and no base pass: release them, then the groups.
    for (StaticInternal::StaticMeshGroup& group : StaticInternal::g_StaticMeshGroups)
    {
      for (RefList& list : group.drawCommandRefsPerSubMesh)
      {
        // A list may mix commands with and without GPU objects, depending on whether the test or
        // the registration made them. Only those with internal resources go to the GPU release,
        // and this must happen before destroy ends the refs.
        RefList created;
        for (const Ref command : list)
          if (DrawCommand::areInternalResourcesCreated(command))
            created.push_back(command);
        DrawCommand::destroyInternalResources(created);
        for (const Ref command : list)
          DrawCommand::destroy(command);
      }
      // The refs are dead by now; emptying the lists keeps destroyAllGroups from meeting them
      // again.
      group.drawCommandRefsPerSubMesh.clear();
    }
    StaticMeshInstance::destroyAllGroups();
    // These tables are static. Left filled, they would shift the base pass indices and the list
    // sizes that the next test sees.
    StaticMeshInstance::ms_VisibilityMasks.clear();
    StaticMeshInstance::ms_DrawCommandsPerBaseMaterialPass.clear();
    Resources::Material::ms_BaseMaterialPasses.clear();
    Resources::Material::ms_MaterialPassInstances.clear();
    Resources::Material::ms_BoundResourceGroups.clear();
    StaticInternal::g_InstancingBuffersDirty = false;
    // Runs after the culling commands are gone, because they use these pipelines. The release is
    // deferred, so the pending destroys are processed straight after, while the layouts still
    // exist.
    ComputeCommand::releaseCachedPipelines();
    Resources::ResourceManager::processPendingDestroys();
    // The layouts the tests made themselves.
    RefList layouts;
    for (const Ref ref : Resources::PipelineLayout::ms_ActiveRefs)
      if (Resources::PipelineLayout::areInternalResourcesCreated(ref))
        layouts.push_back(ref);
    Resources::PipelineLayout::destroyInternalResources(layouts);
    destroyDepthPyramid();

    // The refs are copied to a separate list first, so the walk over ms_ActiveRefs has ended
    // before the programs and their list entries are destroyed.
    RefList programs;
    for (const Ref ref : GpuProgram::ms_ActiveRefs)
      if (GpuProgram::areInternalResourcesCreated(ref))
        programs.push_back(ref);
    GpuProgram::destroyInternalResourcesAndLists(programs);
    Buffer::destroyInternalResources(m_Buffers);
    BufferPoolManager::resetState();
    // Both refs are copied before the shutdown because their buffers are released after it, when
    // the manager's own members can no longer be relied on.
    const Ref staticPerInstance = UniformManager::ms_StaticPerInstanceUniformBuffer;
    const Ref perRenderPass = UniformManager::ms_PerRenderPassUniformBuffer;
    UniformManager::shutdown();
    RefList remaining = {staticPerInstance, perRenderPass};
    Buffer::destroyInternalResources(remaining);
    UniformManager::ms_CachedUniformBuffers.clear();
    UniformManager::ms_PerMaterialMemoryBlocks.clear();
    Memory::Internal::g_FrameAllocator.reset();
    // Deferred deletions are processed three times in a row, standing in for three frames, before
    // the descriptor pool and the set layouts are destroyed.
    for (uint32_t frame = 0u; frame < 3u; ++frame)
      Vulkan::processDeferredDeletions();
    destroyGlobalDescriptorSets();
    m_Workspace.reset();
    expectNoValidationErrors();
  }

  // Sets 1 and 2 of every pipeline layout, empty: the culling programs read neither.
  void createGlobalDescriptorSets()
  {
    // The engine's own handles are kept here and put back by destroyGlobalDescriptorSets, since
    // the globals are about to point to this fixture's objects.
    m_SavedSamplerLayout = StatesVulkan::ms_VulkanGlobalSamplerDescriptorSetLayout;
    m_SavedImageLayout = System::ms_VulkanGlobalImageDescriptorSetLayout;
    m_SavedSamplerSet = StatesVulkan::ms_VulkanGlobalSamplerDescriptorSet;
    m_SavedImageSet = System::ms_VulkanGlobalImageDescriptorSet;
    m_SavedPool = System::ms_VulkanDescriptorPool;

    // The binding count stays zero, which Vulkan accepts as an empty layout. It still fills its
    // set number, so that later and earlier sets keep their places in a pipeline layout.
    VkDescriptorSetLayoutCreateInfo layoutInfo = {};
    layoutInfo.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO;
    vkCreateDescriptorSetLayout(Vulkan::device, &layoutInfo, nullptr, &StatesVulkan::ms_VulkanGlobalSamplerDescriptorSetLayout);
    vkCreateDescriptorSetLayout(Vulkan::device, &layoutInfo, nullptr, &System::ms_VulkanGlobalImageDescriptorSetLayout);

    // The two empty sets made below use none of these descriptors. The capacity is for other sets
    // allocated from System::ms_VulkanDescriptorPool while a test runs.
    const VkDescriptorPoolSize sizes[] = {{VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 16u},
                                          {VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC, 16u},
                                          {VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 32u},
                                          {VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 16u}};
    VkDescriptorPoolCreateInfo poolInfo = {};
    poolInfo.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO;
    // This flag permits freeing single sets; without it, sets could be given back only by
    // resetting or destroying the whole pool.
    poolInfo.flags = VK_DESCRIPTOR_POOL_CREATE_FREE_DESCRIPTOR_SET_BIT;
    poolInfo.maxSets = 32u;
    poolInfo.poolSizeCount = uint32_t(std::size(sizes));
    poolInfo.pPoolSizes = sizes;
    vkCreateDescriptorPool(Vulkan::device, &poolInfo, nullptr, &System::ms_VulkanDescriptorPool);

    // The order here decides the order of the results: sets[0] belongs to the sampler layout and
    // sets[1] to the image layout.
    const VkDescriptorSetLayout layouts[] = {StatesVulkan::ms_VulkanGlobalSamplerDescriptorSetLayout,
                                             System::ms_VulkanGlobalImageDescriptorSetLayout};
    VkDescriptorSet sets[2] = {};
    VkDescriptorSetAllocateInfo allocateInfo = {};
    allocateInfo.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO;
    allocateInfo.descriptorPool = System::ms_VulkanDescriptorPool;
    allocateInfo.descriptorSetCount = 2u;
    allocateInfo.pSetLayouts = layouts;
    vkAllocateDescriptorSets(Vulkan::device, &allocateInfo, sets);
    StatesVulkan::ms_VulkanGlobalSamplerDescriptorSet = sets[0];
    System::ms_VulkanGlobalImageDescriptorSet = sets[1];
  }
  // Destroying the pool also frees the sets allocated from it, so they need no release of their
  // own. The saved handles go back only after the fixture's objects are destroyed, as the globals
  // are the sole place those are stored.
  void destroyGlobalDescriptorSets()
  {
    vkDestroyDescriptorPool(Vulkan::device, System::ms_VulkanDescriptorPool, nullptr);
    vkDestroyDescriptorSetLayout(Vulkan::device, StatesVulkan::ms_VulkanGlobalSamplerDescriptorSetLayout, nullptr);
    vkDestroyDescriptorSetLayout(Vulkan::device, System::ms_VulkanGlobalImageDescriptorSetLayout, nullptr);
    StatesVulkan::ms_VulkanGlobalSamplerDescriptorSetLayout = m_SavedSamplerLayout;
    System::ms_VulkanGlobalImageDescriptorSetLayout = m_SavedImageLayout;
    StatesVulkan::ms_VulkanGlobalSamplerDescriptorSet = m_SavedSamplerSet;
    System::ms_VulkanGlobalImageDescriptorSet = m_SavedImageSet;
    System::ms_VulkanDescriptorPool = m_SavedPool;
  }

  // The four instancing buffers as the buffer pool manager makes them.
  void createInstancingBuffers()
  {
    // Starts from an empty manager state, so no refs from an earlier test remain. The buffers are
    // gathered in m_Buffers, which serves both the creation at the end and the release in
    // TearDown.
    BufferPoolManager::resetState();
    using BufferType = Resources::BufferType::Enum;
    BufferPoolManager::createBufferWithStaging(BufferPoolManager::ms_GlobalInstancingBuffer,
                                               BufferPoolManager::ms_GlobalInstancingStagingBuffer,
                                               Name("GlobalInstancingBuffer"), BufferType::kStorage,
                                               BufferPoolManager::ms_InstancingBufferSizeInBytes, m_Buffers);
    BufferPoolManager::createBufferWithStaging(BufferPoolManager::ms_GlobalInstancingCullingBuffer,
                                               BufferPoolManager::ms_GlobalInstancingCullingStagingBuffer,
                                               Name("GlobalInstancingCullingBuffer"), BufferType::kStorage,
                                               BufferPoolManager::ms_InstancingCullingBufferSizeInBytes, m_Buffers);
    BufferPoolManager::createBufferWithStaging(BufferPoolManager::ms_GlobalInstancingIndirectDrawBuffer,
                                               BufferPoolManager::ms_GlobalInstancingIndirectDrawStagingBuffer,
                                               Name("GlobalInstancingIndirectDrawBuffer"), BufferType::kIndirect,
                                               BufferPoolManager::ms_InstancingIndirectDrawBufferSizeInBytes, m_Buffers);
    // This buffer gets no staging partner, because the culling programs write it on the GPU and
    // the CPU uploads nothing to it. It therefore has to be described and added to m_Buffers by
    // hand.
    const Ref indirection = Buffer::createResource(Name("GlobalInstancingIndirectionBuffer"));
    SOA_RES(Buffer, descBufferType, indirection) = BufferType::kStorage;
    SOA_RES(Buffer, descSizeInBytes, indirection) = BufferPoolManager::ms_InstancingIndirectionBufferSizeInBytes;
    BufferPoolManager::ms_GlobalInstancingIndirectionBuffer = indirection;
    m_Buffers.push_back(indirection);
    // Creates the GPU objects in one call, so type and size must be set on each entry before this
    // point.
    Buffer::createInternalResources(m_Buffers);
  }

  // A frustum that holds the box [-10, 10] on every axis.
  Ref createBoxFrustum()
  {
    // The planes face inwards: a point p lies inside one when dot(normal, p) + distance is not
    // negative. For the plane with normal (-1, 0, 0) and distance 10, x = 10.5 gives -0.5, so a
    // sphere of radius 1 still touches the box, while x = 11.5 gives -1.5 and is outside.
    const Ref frustum = Resources::Frustum::createResource(Name("CullingFrustum"));
    const glm::vec3 normals[6] = {{1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f},
                                  {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f}};
    Resources::FrustumFloats24& planes = SOA_RES(Resources::Frustum, planes, frustum);
    // The 24 floats are laid out as six xyz normals in 0 to 17, followed by the six distances in
    // 18 to 23. Plane 2, for example, uses values 6, 7 and 8 and the distance at 20.
    for (uint32_t plane = 0u; plane < 6u; ++plane)
    {
      planes.values[plane * 3u + 0u] = normals[plane].x;
      planes.values[plane * 3u + 1u] = normals[plane].y;
      planes.values[plane * 3u + 2u] = normals[plane].z;
      planes.values[18u + plane] = 10.0f;
    }
    SOA_RES(Resources::Frustum, nearFar, frustum) = glm::vec2(0.1f, 100.0f);
    return frustum;
  }

  // Makes an unrotated instance of unit scale at p_X on the x axis. It refers to its mesh by name
  // hash and belongs to no group until a test passes it to registerInstances.
  Ref createInstance(const char* p_MeshName, float p_X)
  {
    const Ref instance = StaticMeshInstance::createResource(Name("instance"));
    SOA_RES(StaticMeshInstance, descMeshName, instance) = Name(p_MeshName).m_Hash;
    SOA_RES(StaticMeshInstance, descScale, instance) = glm::vec3(1.0f);
    glm::mat4x3 matrix(1.0f);
    // A mat4x3 has four columns of three rows; column 3 is the translation.
    matrix[3] = glm::vec3(p_X, 0.0f, 0.0f);
    SOA_RES(StaticMeshInstance, descWorldMatrix, instance) = matrix;
    return instance;
  }

  // Records the culling for p_Frustum into a primary command buffer and runs it.
  void cullOnGpu(Ref p_Frustum)
  {
    // Preparation and dispatch are recorded into one command buffer. The wait after the submit is
    // what lets a test read the buffers back as soon as this returns.
    const uint16_t entry = Vulkan::allocatePrimaryCommandBuffer(false);
    ASSERT_NE(entry, Vulkan::kNoCommandBuffer);
    ASSERT_TRUE(Vulkan::beginPrimaryCommandBuffer(entry));
    // The culling records into whichever primary buffer this global names, so it is swapped only
    // for the two calls. The swap comes after the checks above, so their failure leaves the global
    // untouched.
    const uint16_t previous = System::ms_CurrentPrimaryCommandBufferIndex;
    System::ms_CurrentPrimaryCommandBufferIndex = entry;
    StaticMeshInstance::preDispatchGpuCulling(p_Frustum);
    StaticMeshInstance::dispatchGpuCulling(p_Frustum, true);
    System::ms_CurrentPrimaryCommandBufferIndex = previous;
    ASSERT_TRUE(Vulkan::endPrimaryCommandBuffer(entry));
    ASSERT_TRUE(Vulkan::submitAndWait(entry, false));
    Vulkan::releasePrimaryCommandBuffer(entry);
  }

  // Reads the first p_Count records of the indirect buffer, one per draw list in group order. If
  // the read-back returns a different size, nothing is copied and the entries keep their initial
  // values, so the count checks fail without reading past the bytes.
  std::vector<InstanceDrawIndirectBufferEntry> readIndirectDraws(uint32_t p_Count)
  {
    const std::vector<uint8_t> bytes =
        Testing::readBackBuffer(*ms_Context, SOA_RES(Buffer, vkBuffer, BufferPoolManager::ms_GlobalInstancingIndirectDrawBuffer),
                                0u, p_Count * sizeof(InstanceDrawIndirectBufferEntry));
    std::vector<InstanceDrawIndirectBufferEntry> entries(p_Count);
    if (bytes.size() == p_Count * sizeof(InstanceDrawIndirectBufferEntry))
      memcpy(entries.data(), bytes.data(), bytes.size());
    return entries;
  }

  // Reads p_Count 32-bit entries starting at index p_First; for 5 and 2 that is bytes 20 to 27.
  std::vector<uint32_t> readIndirection(uint32_t p_First, uint32_t p_Count)
  {
    const std::vector<uint8_t> bytes =
        Testing::readBackBuffer(*ms_Context, SOA_RES(Buffer, vkBuffer, BufferPoolManager::ms_GlobalInstancingIndirectionBuffer),
                                p_First * 4u, p_Count * 4u);
    std::vector<uint32_t> indices(p_Count);
    if (bytes.size() == p_Count * 4u)
      memcpy(indices.data(), bytes.data(), bytes.size());
    // Shader invocations append in no fixed order, so the result is sorted. Tests can check which
    // instances are visible, but not their order in the buffer.
    std::sort(indices.begin(), indices.end());
    return indices;
  }

  // "HiZPrevFrame": one level of p_Size x p_Size farthest depths, all p_Depth, ready to sample,
  // with the nearest-clamp sampler in slot 2.
  void createDepthPyramid(uint32_t p_Size, float p_Depth)
  {
    VkImageCreateInfo imageInfo = {};
    imageInfo.sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO;
    imageInfo.imageType = VK_IMAGE_TYPE_2D;
    imageInfo.format = VK_FORMAT_R32_SFLOAT;
    imageInfo.extent = {p_Size, p_Size, 1u};
    imageInfo.mipLevels = 1u;
    imageInfo.arrayLayers = 1u;
    imageInfo.samples = VK_SAMPLE_COUNT_1_BIT;
    imageInfo.tiling = VK_IMAGE_TILING_OPTIMAL;
    // Sampled by the occlusion program and filled by a clear, which counts as a transfer write.
    imageInfo.usage = VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    ASSERT_EQ(vkCreateImage(Vulkan::device, &imageInfo, nullptr, &m_PyramidImage), VK_SUCCESS);
    VkMemoryRequirements requirements;
    vkGetImageMemoryRequirements(Vulkan::device, m_PyramidImage, &requirements);
    VkPhysicalDeviceMemoryProperties properties;
    vkGetPhysicalDeviceMemoryProperties(Vulkan::physicalDevice, &properties);
    // Takes the first memory type whose bit is set for this image: with bits 0b0110 that is type
    // 1. No property flags are asked for, since the CPU never maps this memory.
    uint32_t typeIndex = 0u;
    while (typeIndex < properties.memoryTypeCount && (requirements.memoryTypeBits & (1u << typeIndex)) == 0u)
      ++typeIndex;
    VkMemoryAllocateInfo allocateInfo = {};
    allocateInfo.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
    allocateInfo.allocationSize = requirements.size;
    allocateInfo.memoryTypeIndex = typeIndex;
    ASSERT_EQ(vkAllocateMemory(Vulkan::device, &allocateInfo, nullptr, &m_PyramidMemory), VK_SUCCESS);
    vkBindImageMemory(Vulkan::device, m_PyramidImage, m_PyramidMemory, 0u);
    VkImageViewCreateInfo viewInfo = {};
    viewInfo.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO;
    viewInfo.image = m_PyramidImage;
    viewInfo.viewType = VK_IMAGE_VIEW_TYPE_2D;
    viewInfo.format = VK_FORMAT_R32_SFLOAT;
    viewInfo.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0u, 1u, 0u, 1u};
    ASSERT_EQ(vkCreateImageView(Vulkan::device, &viewInfo, nullptr, &m_PyramidView), VK_SUCCESS);

    // Clears the level to p_Depth between two layout changes. The first may start from the
    // undefined layout because the old contents don't matter.
    ASSERT_TRUE(Testing::runOneTimeCommands(*ms_Context, [&](VkCommandBuffer p_CommandBuffer) {
      VkImageMemoryBarrier barrier = {};
      barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
      barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
      barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
      barrier.image = m_PyramidImage;
      barrier.subresourceRange = viewInfo.subresourceRange;
      barrier.oldLayout = VK_IMAGE_LAYOUT_UNDEFINED;
      barrier.newLayout = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
      barrier.dstAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
      vkCmdPipelineBarrier(p_CommandBuffer, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0u, 0u, nullptr,
                           0u, nullptr, 1u, &barrier);
      VkClearColorValue value = {};
      // The format has one channel, so only the first component is used.
      value.float32[0] = p_Depth;
      vkCmdClearColorImage(p_CommandBuffer, m_PyramidImage, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &value, 1u,
                           &viewInfo.subresourceRange);
      // The same barrier is reused for the second change. It makes the clear's write visible to
      // compute shader reads; without it the culling could sample before the clear has finished.
      barrier.oldLayout = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
      barrier.newLayout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
      barrier.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
      barrier.dstAccessMask = VK_ACCESS_SHADER_READ_BIT;
      vkCmdPipelineBarrier(p_CommandBuffer, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, 0u, 0u,
                           nullptr, 0u, nullptr, 1u, &barrier);
    }));

    VkSamplerCreateInfo samplerInfo = {};
    samplerInfo.sType = VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO;
    samplerInfo.magFilter = VK_FILTER_NEAREST;
    samplerInfo.minFilter = VK_FILTER_NEAREST;
    samplerInfo.mipmapMode = VK_SAMPLER_MIPMAP_MODE_NEAREST;
    samplerInfo.addressModeU = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    samplerInfo.addressModeV = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    samplerInfo.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    samplerInfo.maxLod = VK_LOD_CLAMP_NONE;
    ASSERT_EQ(vkCreateSampler(Vulkan::device, &samplerInfo, nullptr, &m_PyramidSampler), VK_SUCCESS);
    // The engine's sampler table is kept for destroyDepthPyramid. The replacement holds the same
    // sampler in slots 0 to 2, the smallest table that reaches slot 2.
    m_SavedSamplers = StatesVulkan::ms_VulkanSamplers;
    StatesVulkan::ms_VulkanSamplers.assign(3u, m_PyramidSampler);

    // The resource wraps the handles made above instead of creating its own. The occlusion command
    // looks for this name, so the pyramid has to exist before createGpuCullingCommands is called.
    const Ref image = Resources::Image::createResource(Name("HiZPrevFrame"), glm::uvec3(p_Size, p_Size, 1u));
    SOA_RES(Resources::Image, vkImage, image) = m_PyramidImage;
    SOA_RES(Resources::Image, vkImageView, image) = m_PyramidView;
    SOA_RES(Resources::Image, descDimensions, image) = glm::uvec3(p_Size, p_Size, 1u);
  }
  // TearDown calls this for each test, so it returns at once when no pyramid was made. The view
  // goes before its image, and the image before the memory bound to it.
  void destroyDepthPyramid()
  {
    if (m_PyramidImage == VK_NULL_HANDLE)
      return;
    StatesVulkan::ms_VulkanSamplers = m_SavedSamplers;
    vkDestroySampler(Vulkan::device, m_PyramidSampler, nullptr);
    vkDestroyImageView(Vulkan::device, m_PyramidView, nullptr);
    vkDestroyImage(Vulkan::device, m_PyramidImage, nullptr);
    vkFreeMemory(Vulkan::device, m_PyramidMemory, nullptr);
    // The image handle doubles as the sign that a pyramid exists, so clearing it makes a second
    // call harmless.
    m_PyramidImage = VK_NULL_HANDLE;
  }

  // Held by pointer because it is created only once a GPU context is available, and released
  // before the validation check.
  std::unique_ptr<ShaderWorkspace> m_Workspace;
  VkImage m_PyramidImage = VK_NULL_HANDLE;
  VkDeviceMemory m_PyramidMemory = VK_NULL_HANDLE;
  VkImageView m_PyramidView = VK_NULL_HANDLE;
  VkSampler m_PyramidSampler = VK_NULL_HANDLE;
  Foundation::Vector<VkSampler> m_SavedSamplers;
  // The instancing buffers and their staging partners, kept for one joint creation and one joint
  // release.
  RefList m_Buffers;
  LogCapture m_Log;
  // The engine's global handles as they were before SetUp, restored during TearDown.
  VkDescriptorSetLayout m_SavedSamplerLayout = VK_NULL_HANDLE;
  VkDescriptorSetLayout m_SavedImageLayout = VK_NULL_HANDLE;
  VkDescriptorSet m_SavedSamplerSet = VK_NULL_HANDLE;
  VkDescriptorSet m_SavedImageSet = VK_NULL_HANDLE;
  VkDescriptorPool m_SavedPool = VK_NULL_HANDLE;
};

// Two meshes make two groups with three draw lists in total. The lists of one group must show the
// same visible count, because culling works on the group's instances and not on single sub-meshes.
TEST_F(StaticMeshCullingGpuTest, InstancesInsideTheFrustumAreCountedInEveryListOfTheirGroup)
{
  StaticMeshInstance::createGpuCullingCommands();
  // No "HiZPrevFrame" here: reported, and the occlusion command exists all the same.
  EXPECT_EQ(m_Log.count("hizBufferRef.isValid()"), 1u);
  for (const Ref command : {StaticMeshInstance::ms_CullingComputeCommandRef,
                            StaticMeshInstance::ms_OcclusionCullingComputeCommandRef,
                            StaticMeshInstance::ms_CullingResetComputeCommandRef})
  {
    ASSERT_TRUE(ComputeCommand::isAlive(command));
    EXPECT_TRUE(ComputeCommand::areInternalResourcesCreated(command));
  }
  EXPECT_EQ(ComputeCommand::ms_NameResourceMap.count(Name("instance_culling").m_Hash), 1u);

  // No material named "unknown_material" exists, so registration builds no draw commands and the
  // test supplies them itself. Both meshes have a bounding sphere of radius 1 around their origin.
  for (const char* meshName : {"rock", "tree"})
  {
    const Ref mesh = Resources::Mesh::createResource(Name(meshName));
    SOA_RES(Resources::Mesh, descMaterialNamesPerSubMesh, mesh).assign(1u, Name("unknown_material").m_Hash);
    SOA_RES(Resources::Mesh, boundingSphere, mesh) = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    SOA_RES(Resources::Mesh, boundingBox, mesh) = {glm::vec3(-1.0f), glm::vec3(1.0f)};
  }
  // Rocks: entries 0 to 4; a sphere that reaches into the box counts, one just outside does not.
  const float rockX[] = {0.0f, 30.0f, 10.5f, -50.0f, 11.5f};
  // Entry numbers follow the order of creation. Of the rocks, 0 (x = 0) and 2 (x = 10.5, half a
  // unit beyond the plane) count; 1, 3 and 4 lie more than the radius outside.
  RefList instances;
  for (const float x : rockX)
    instances.push_back(createInstance("rock", x));
  // Trees: entries 5 to 7.
  for (const float x : {-9.0f, 100.0f, 5.0f})
    instances.push_back(createInstance("tree", x));
  // Both meshes are registered in one call and split by mesh, with the rocks in group 0 and the
  // trees in group 1.
  StaticMeshInstance::registerInstances(instances);
  ASSERT_EQ(StaticInternal::g_StaticMeshGroups.size(), 2u);

  // The groups' materials are not loaded here: give each the lists a material with "Static"
  // passes would give them (rock: two sub-meshes, tree: one).
  const auto makeDraw = [](uint32_t p_IndexCount) {
    const Ref command = DrawCommand::create(Name("static_draw"));
    SOA_RES(DrawCommand, descIndexCount, command) = p_IndexCount;
    SOA_RES(DrawCommand, descIndexBufferRef, command) = Ref(0u, 0u, Resources::ResourceType::kBuffer);
    return command;
  };
  // The nesting is one inner list per sub-mesh, and here each list holds one command. The
  // different index counts let the read-back show which record belongs to which list.
  StaticInternal::g_StaticMeshGroups[0].drawCommandRefsPerSubMesh = {{makeDraw(36u)}, {makeDraw(12u)}};
  StaticInternal::g_StaticMeshGroups[1].drawCommandRefsPerSubMesh = {{makeDraw(96u)}};

  StaticMeshInstance::updateInstancingBuffers();
  EXPECT_FALSE(StaticInternal::g_InstancingBuffersDirty);
  // Five rocks and three trees give 8 entries; two rock lists and one tree list give 3 batches. A
  // group with several lists still stores each of its instances once.
  ASSERT_EQ(StaticInternal::g_TotalInstancingBufferEntryCount, 8u);
  ASSERT_EQ(StaticInternal::g_TotalDrawIndirectBatchCount, 3u);

  const Ref frustum = createBoxFrustum();
  // Two frames: the reset must keep the counts from adding up.
  for (uint32_t frame = 0u; frame < 2u; ++frame)
  {
    SCOPED_TRACE(frame);
    ++System::ms_FrameCounter;
    {
      // With profiling on, the culling's GPU time is measured under its own scope.
      Testing::GpuScopeRecorder gpuScopes;
      cullOnGpu(frustum);
      // Just one enter and one leave are expected per run, so the reset and the culling share one
      // scope. The recorder lives in this block, so each frame is checked with a new one.
      EXPECT_EQ(Testing::GpuScopeRecorder::events(),
                (std::vector<std::string>{"enter Static Mesh Instance Culling", "leave Static Mesh Instance Culling"}));
    }
    // Records 0 and 1 are the rock's sub-meshes, both with entries 0 and 2 visible. Record 2 is
    // the tree, where x = -9 and x = 5 are inside and x = 100 is not. If the reset failed, the
    // second frame would show 4.
    const std::vector<InstanceDrawIndirectBufferEntry> draws = readIndirectDraws(3u);
    EXPECT_EQ(draws[0].indexCount, 36u);
    EXPECT_EQ(draws[0].instanceCount, 2u);
    EXPECT_EQ(draws[1].indexCount, 12u);
    EXPECT_EQ(draws[1].instanceCount, 2u);
    EXPECT_EQ(draws[2].indexCount, 96u);
    EXPECT_EQ(draws[2].instanceCount, 2u);
    for (const InstanceDrawIndirectBufferEntry& draw : draws)
    {
      // Even the tree's record keeps firstInstance at 0, although its range of the indirection
      // buffer starts at 5. The start of a range is therefore not carried by the draw record.
      EXPECT_EQ(draw.firstIndex, 0u);
      EXPECT_EQ(draw.vertexOffset, 0);
      EXPECT_EQ(draw.firstInstance, 0u);
    }
    // Each group's visible entries fill the front of its range of the indirection buffer.
    EXPECT_EQ(readIndirection(0u, 2u), (std::vector<uint32_t>{0u, 2u}));
    // The values are entry numbers over all groups, not within one: the first tree is 5, and 6 is
    // missing because it stands at x = 100.
    EXPECT_EQ(readIndirection(5u, 2u), (std::vector<uint32_t>{5u, 7u}));
  }
}

// Follows one group through a change: two visible instances, one destroyed, a new upload, then a
// second culling with the same frustum.
TEST_F(StaticMeshCullingGpuTest, UnregisteredInstancesLeaveTheCountsAfterTheNextUpload)
{
  StaticMeshInstance::createGpuCullingCommands();
  const Ref mesh = Resources::Mesh::createResource(Name("rock"));
  SOA_RES(Resources::Mesh, descMaterialNamesPerSubMesh, mesh).assign(1u, Name("unknown_material").m_Hash);
  SOA_RES(Resources::Mesh, boundingSphere, mesh) = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  SOA_RES(Resources::Mesh, boundingBox, mesh) = {glm::vec3(-1.0f), glm::vec3(1.0f)};
  const Ref a = createInstance("rock", 0.0f);
  const Ref b = createInstance("rock", 1.0f);
  StaticMeshInstance::registerInstances({a, b});
  const Ref command = DrawCommand::create(Name("static_draw"));
  // No index buffer is set on this command, so its vertex count ends up in the record's indexCount
  // field, which is checked at the end as 3.
  SOA_RES(DrawCommand, descVertexCount, command) = 3u;
  StaticInternal::g_StaticMeshGroups.at(0).drawCommandRefsPerSubMesh = {{command}};
  StaticMeshInstance::updateInstancingBuffers();
  const Ref frustum = createBoxFrustum();
  ++System::ms_FrameCounter;
  cullOnGpu(frustum);
  EXPECT_EQ(readIndirectDraws(1u)[0].instanceCount, 2u);

  // Destroying a grouped instance takes it out of the group; the next upload drops its entry.
  StaticMeshInstance::destroyResource(a);
  // Destroying the instance only marks the buffers as out of date. The entry total drops from 2 to
  // 1 when updateInstancingBuffers runs, so that call has to precede the next culling.
  EXPECT_TRUE(StaticInternal::g_InstancingBuffersDirty);
  StaticMeshInstance::updateInstancingBuffers();
  EXPECT_EQ(StaticInternal::g_TotalInstancingBufferEntryCount, 1u);
  ++System::ms_FrameCounter;
  cullOnGpu(frustum);
  const InstanceDrawIndirectBufferEntry draw = readIndirectDraws(1u)[0];
  EXPECT_EQ(draw.indexCount, 3u);
  EXPECT_EQ(draw.instanceCount, 1u);
}

TEST_F(StaticMeshCullingGpuTest, OcclusionCullingDropsInstancesBehindThePreviousDepth)
{
  // The camera at the origin looks down -z; the previous frame saw a wall 20 units away.
  const glm::mat4 projection = glm::perspective(glm::radians(90.0f), 1.0f, 0.1f, 1000.0f);
  // The pyramid stores depth after projection, so the wall's distance goes through the same matrix
  // as the instances. For a point at z = -20 the clip w is 20, and z / w is the depth to store.
  const glm::vec4 wall = projection * glm::vec4(0.0f, 0.0f, -20.0f, 1.0f);
  createDepthPyramid(8u, wall.z / wall.w);
  StaticMeshInstance::createGpuCullingCommands();
  // With the pyramid in place before the commands are created, no missing resource is reported,
  // unlike in the first test.
  EXPECT_EQ(m_Log.count("isValid()"), 0u);

  const Ref mesh = Resources::Mesh::createResource(Name("rock"));
  SOA_RES(Resources::Mesh, descMaterialNamesPerSubMesh, mesh).assign(1u, Name("unknown_material").m_Hash);
  SOA_RES(Resources::Mesh, boundingSphere, mesh) = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  SOA_RES(Resources::Mesh, boundingBox, mesh) = {glm::vec3(-1.0f), glm::vec3(1.0f)};
  RefList instances;
  // In front of the wall, straddling it, behind it.
  for (const float z : {-10.0f, -20.5f, -50.0f})
  {
    const Ref instance = createInstance("rock", 0.0f);
    // createInstance places along x only, so the translation column is overwritten. The radius is
    // 1: the instance at -20.5 reaches forward to -19.5, ahead of the wall at -20, and stays
    // visible, while the one at -50 comes no nearer than -49 and is hidden.
    SOA_RES(StaticMeshInstance, descWorldMatrix, instance)[3] = glm::vec3(0.0f, 0.0f, z);
    instances.push_back(instance);
  }
  StaticMeshInstance::registerInstances(instances);
  const Ref command = DrawCommand::create(Name("static_draw"));
  SOA_RES(DrawCommand, descVertexCount, command) = 3u;
  StaticInternal::g_StaticMeshGroups.at(0).drawCommandRefsPerSubMesh = {{command}};
  StaticMeshInstance::updateInstancingBuffers();

  const Ref frustum = createBoxFrustum();
  Resources::FrustumFloats24& planes = SOA_RES(Resources::Frustum, planes, frustum);
  // Values 18 to 23 are the plane distances. At the helper's distance of 10 the frustum test alone
  // would reject the instances at -20.5 and -50; at 1000 all three pass, so a lower count can come
  // only from occlusion.
  std::fill(planes.values + 18u, planes.values + 24u, 1000.0f);
  // The identity view puts the camera at the origin looking down -z. Projection and near/far must
  // match those used for the wall depth, or the depths compared would be on different scales.
  SOA_RES(Resources::Frustum, viewMatrix, frustum) = glm::mat4(1.0f);
  SOA_RES(Resources::Frustum, descProjectionMatrix, frustum) = projection;
  SOA_RES(Resources::Frustum, nearFar, frustum) = glm::vec2(0.1f, 1000.0f);

  struct Case
  {
    bool allowOcclusion;
    bool occlusionSetting;
    uint32_t expectedCount;
  };
  // Occlusion takes effect only when both the argument and the setting allow it: then 2 of the 3
  // instances remain. Switching off either one brings back all 3.
  const Case cases[] = {{true, true, 2u}, {false, true, 3u}, {true, false, 3u}};
  // The setting is global, so its value is kept and put back after the loop.
  const bool savedSetting = Settings::getGeneralQualitySettings().occlusionCullingEnabled;
  for (const Case& testCase : cases)
  {
    SCOPED_TRACE(testing::Message() << testCase.allowOcclusion << " " << testCase.occlusionSetting);
    Settings::setOcclusionCullingEnabled(testCase.occlusionSetting);
    ++System::ms_FrameCounter;
    // The recording is written out here because cullOnGpu always passes true for the occlusion
    // argument, and these cases have to vary it.
    const uint16_t entry = Vulkan::allocatePrimaryCommandBuffer(false);
    ASSERT_TRUE(Vulkan::beginPrimaryCommandBuffer(entry));
    System::ms_CurrentPrimaryCommandBufferIndex = entry;
    StaticMeshInstance::dispatchGpuCulling(frustum, testCase.allowOcclusion);
    System::ms_CurrentPrimaryCommandBufferIndex = Vulkan::kNoCommandBuffer;
    ASSERT_TRUE(Vulkan::endPrimaryCommandBuffer(entry));
    ASSERT_TRUE(Vulkan::submitAndWait(entry, false));
    Vulkan::releasePrimaryCommandBuffer(entry);
    // The cases share one set of buffers, so this also relies on the count being reset on each
    // dispatch.
    EXPECT_EQ(readIndirectDraws(1u)[0].instanceCount, testCase.expectedCount);
  }
  Settings::setOcclusionCullingEnabled(savedSetting);
}

// A material with two "Static" passes and one "Dynamic" pass, its pass instances sharing one
// pipeline whose programs declare the static draw bindings.
TEST_F(StaticMeshCullingGpuTest, RegistrationBuildsOneDrawCommandPerStaticPassAndSubMesh)
{
  using Resources::Material;
  using Resources::ResourceBinding;
  const auto binding = [](const char* p_Name, uint8_t p_Binding, Resources::BindingType p_Type,
                          Resources::GpuProgramType p_Program) {
    return ResourceBinding{Name(p_Name).m_Hash, p_Binding, p_Type, p_Program, 0u};
  };
  // "PerInstance" is declared twice, once per shader stage, and each has its own binding. The
  // vertex and fragment stages therefore get separate dynamic offset slots, which are checked
  // further down.
  const Ref layout = Resources::PipelineLayout::createResource(Name("StaticMeshLayout"));
  SOA_RES(Resources::PipelineLayout, descResourceBindings, layout) = {
      binding("InstanceIndirectionBuffer", 0u, Resources::BindingType::kStorageBuffer, Resources::GpuProgramType::kVertex),
      binding("PerInstance", 1u, Resources::BindingType::kUniformBufferDynamic, Resources::GpuProgramType::kVertex),
      binding("PerInstance", 2u, Resources::BindingType::kUniformBufferDynamic, Resources::GpuProgramType::kFragment),
      binding("PerMaterial", 3u, Resources::BindingType::kUniformBufferDynamic, Resources::GpuProgramType::kFragment)};
  RefList layouts(1u, layout);
  Resources::PipelineLayout::createInternalResources(layouts);
  // The pipeline carries only its layout and gets no GPU object here; the draw commands are built
  // and inspected but never drawn.
  const Ref pipeline = Resources::Pipeline::createResource(Name("StaticMeshPipeline"));
  SOA_RES(Resources::Pipeline, descPipelineLayoutRef, pipeline) = layout;

  // Each row is a pass name and its group. The row number becomes the base pass index, so 0 is the
  // "Dynamic" pass and 1 and 2 are the "Static" ones.
  const char* passes[][2] = {{"Mesh", "Dynamic"}, {"MeshStatic", "Static"}, {"MeshStaticShadow", "Static"}};
  for (uint16_t passIdx = 0u; passIdx < 3u; ++passIdx)
  {
    Resources::BaseMaterialPass pass;
    pass.name = Name(passes[passIdx][0]).m_Hash;
    pass.group = Name(passes[passIdx][1]).m_Hash;
    Material::ms_BaseMaterialPasses.push_back(pass);
    Material::ms_MaterialPassInstances.push_back({passIdx, pipeline});
  }
  const Ref material = Material::create(Name("RockMaterial"));
  // These index ms_MaterialPassInstances, which the loop above filled in the same order as the
  // base passes.
  SOA_RES(Material, materialPassInstanceIndices, material) = {0u, 1u, 2u};
  // An offset that is easy to recognise; it should turn up again among the dynamic offsets of the
  // draw commands.
  SOA_RES(Material, perMaterialMemoryBlock, material).offset = 512u;
  // Set by hand so that the material counts as created, though no creation call was made. The mesh
  // gets the same treatment below.
  SOA_RES(Material, flags, material) |= Resources::kInternalResourcesCreatedFlag;

  // Three sub-meshes; the middle one names a material that does not exist.
  const Ref mesh = Resources::Mesh::createResource(Name("rock"));
  SOA_RES(Resources::Mesh, descMaterialNamesPerSubMesh, mesh) = {Name("RockMaterial").m_Hash, Name("moss").m_Hash,
                                                                Name("RockMaterial").m_Hash};
  // The per-sub-mesh arrays run in parallel with the material names, so each needs three entries.
  // The instancing buffer merely fills the place of a vertex buffer, as nothing is drawn.
  SOA_RES(Resources::Mesh, vertexBuffersPerSubMesh, mesh).assign(3u, RefList(1u, BufferPoolManager::ms_GlobalInstancingBuffer));
  SOA_RES(Resources::Mesh, indexBufferPerSubMesh, mesh).assign(3u, Ref());
  // With no index buffers and zero index counts, the vertex counts are what must reach the draw
  // records.
  SOA_RES(Resources::Mesh, vertexCountPerSubMesh, mesh) = {3u, 6u, 9u};
  SOA_RES(Resources::Mesh, indexCountPerSubMesh, mesh) = {0u, 0u, 0u};
  SOA_RES(Resources::Mesh, flags, mesh) |= Resources::kInternalResourcesCreatedFlag;
  // The masks are compared with this starting size, so the checks hold even if entries were there
  // before.
  const size_t visibilityBefore = StaticMeshInstance::ms_VisibilityMasks.size();

  StaticMeshInstance::registerInstances({createInstance("rock", 0.0f), createInstance("rock", 2.0f)});

  EXPECT_EQ(m_Log.count("Failed to find material 'moss'!"), 1u);
  ASSERT_EQ(StaticInternal::g_StaticMeshGroups.size(), 1u);
  const StaticInternal::StaticMeshGroup& group = StaticInternal::g_StaticMeshGroups[0];
  // The sub-mesh with the missing material gets no list, so list and sub-mesh numbers differ: list
  // 1 stands for sub-mesh 2. Code that goes from a list back to mesh data has to use
  // subMeshIndexPerList.
  ASSERT_EQ(group.drawCommandRefsPerSubMesh.size(), 2u);
  EXPECT_EQ(group.subMeshIndexPerList, (Foundation::Vector<uint32_t>{0u, 2u}));
  // Registration adds one visibility mask per list, not per command.
  ASSERT_EQ(StaticMeshInstance::ms_VisibilityMasks.size(), visibilityBefore + 2u);
  ASSERT_GE(StaticMeshInstance::ms_DrawCommandsPerBaseMaterialPass.size(), 3u);
  EXPECT_TRUE(StaticMeshInstance::ms_DrawCommandsPerBaseMaterialPass[0].empty()) << "no command of a \"Dynamic\" pass";
  // The outer index is the base pass. Each "Static" pass holds one command for each of the two
  // lists.
  EXPECT_EQ(StaticMeshInstance::ms_DrawCommandsPerBaseMaterialPass[1].size(), 2u);
  EXPECT_EQ(StaticMeshInstance::ms_DrawCommandsPerBaseMaterialPass[2].size(), 2u);
  for (uint32_t listIdx = 0u; listIdx < 2u; ++listIdx)
  {
    ASSERT_EQ(group.drawCommandRefsPerSubMesh[listIdx].size(), 2u);
    for (const Ref command : group.drawCommandRefsPerSubMesh[listIdx])
    {
      SCOPED_TRACE(listIdx);
      EXPECT_TRUE(DrawCommand::areInternalResourcesCreated(command));
      // The commands of a list share one visibility index, because they draw the same sub-mesh in
      // different passes.
      EXPECT_EQ(SOA_RES(DrawCommand, staticMeshSetIndex, command), uint32_t(visibilityBefore + listIdx));
      EXPECT_NE(SOA_RES(DrawCommand, descFlags, command) & Resources::kDrawIndirectFlag, 0u);
      EXPECT_EQ(SOA_RES(DrawCommand, descIndirectBufferRef, command), BufferPoolManager::ms_GlobalInstancingIndirectDrawBuffer);
      // The instance count is still zero here; it is filled in by the upload below.
      EXPECT_EQ(SOA_RES(DrawCommand, descInstanceCount, command), 0u);
      // Maps a uniform slot to a position in dynamicOffsets, with 0xFF for a slot the programs
      // don't use. The check against 0xFF has to come before the lookup, which would otherwise
      // read past the offsets.
      const Foundation::Vector<uint8_t>& slots = SOA_RES(DrawCommand, dynamicOffsetIndices, command);
      ASSERT_EQ(slots.size(), 10u);
      ASSERT_NE(slots[Resources::DrawUniformSlot::kPerMaterialFragment], 0xFFu);
      EXPECT_EQ(SOA_RES(DrawCommand, dynamicOffsets, command)[slots[Resources::DrawUniformSlot::kPerMaterialFragment]], 512u);
      EXPECT_NE(slots[Resources::DrawUniformSlot::kPerInstanceVertex], 0xFFu);
      EXPECT_NE(slots[Resources::DrawUniformSlot::kPerInstanceFragment], 0xFFu);
      bool indirectionBound = false;
      for (const Resources::BoundResource& bound : SOA_RES(DrawCommand, descBoundResources, command))
        indirectionBound |= bound.resourceRef == BufferPoolManager::ms_GlobalInstancingIndirectionBuffer;
      EXPECT_TRUE(indirectionBound);
    }
  }

  // The upload gives both commands of a list one record, the count of the sub-mesh's vertices.
  StaticMeshInstance::updateInstancingBuffers();
  // A record is five 32-bit values, or 20 bytes, so list 1 starts at byte 20. The instance count
  // is now the number of registered instances, 2.
  EXPECT_EQ(SOA_RES(DrawCommand, descIndirectBufferOffsetInBytes, group.drawCommandRefsPerSubMesh[1][1]), 20u);
  EXPECT_EQ(SOA_RES(DrawCommand, descInstanceCount, group.drawCommandRefsPerSubMesh[1][1]), 2u);
  // No culling has run in this test, so these are the records as uploaded: 3 vertices for sub-mesh
  // 0 and 9 for sub-mesh 2. The 6 of the skipped sub-mesh appears nowhere.
  const std::vector<InstanceDrawIndirectBufferEntry> draws = readIndirectDraws(2u);
  EXPECT_EQ(draws[0].indexCount, 3u);
  EXPECT_EQ(draws[1].indexCount, 9u);

  // Reload: the commands go, the per-pass lists empty, and new ones come back marked for upload.
  const Ref oldCommand = group.drawCommandRefsPerSubMesh[0][0];
  StaticMeshInstance::destroyGroupDrawCommands();
  EXPECT_FALSE(DrawCommand::isAlive(oldCommand));
  EXPECT_TRUE(StaticMeshInstance::ms_DrawCommandsPerBaseMaterialPass[1].empty());
  EXPECT_TRUE(StaticMeshInstance::ms_DrawCommandsPerBaseMaterialPass[2].empty());
  // The groups and their instances survive the reload; only the commands are rebuilt. The per-pass
  // lists must be empty beforehand, or the new commands would join the old ones and each "Static"
  // pass would hold 4 instead of 2.
  StaticMeshInstance::recreateGroupDrawCommands();
  EXPECT_TRUE(StaticInternal::g_InstancingBuffersDirty);
  ASSERT_EQ(StaticInternal::g_StaticMeshGroups[0].drawCommandRefsPerSubMesh.size(), 2u);
  EXPECT_EQ(StaticMeshInstance::ms_DrawCommandsPerBaseMaterialPass[1].size(), 2u);
  // Here the count is 2 without another upload, since the group already has its instances when the
  // commands are rebuilt.
  EXPECT_EQ(SOA_RES(DrawCommand, descInstanceCount, StaticInternal::g_StaticMeshGroups[0].drawCommandRefsPerSubMesh[1][0]), 2u);
}
} // namespace
