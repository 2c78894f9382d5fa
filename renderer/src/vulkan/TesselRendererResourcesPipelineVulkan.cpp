/*
 * Builds the Vulkan objects for pipeline layouts and pipelines from their description columns, and
 * hands out descriptor sets. A layout must be created before the pipelines that name it, and a
 * graphics pipeline also needs its render pass, because both handles are read from the other
 * resource's columns. Descriptor sets are cached per layout under a key and a version, and go away
 * with the layout. The created flag is set only after a resource's objects exist, so a failed one
 * can be tried again. Destruction goes through the deferred deletion queue.
 */
#include "TesselRendererResourcesPipelineVulkan.h"

#include "TesselRendererDebuggingVulkan.h"
#include "TesselRendererLogging.h"
#include "TesselRendererStatesVulkan.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererResourcesVertexLayoutVulkan.h"


namespace Tessel::Renderer::Resources
{
namespace
{
// The pool travels with the set because Vulkan frees a set only through the pool it came from. The
// deletion is deferred since command buffers still in flight may have the set bound.
void queueDescriptorSet(VkDescriptorSet p_Set)
{
  if (p_Set != VK_NULL_HANDLE)
    SystemVulkan::queueDeferredDeletion(VulkanResourceType::kDescriptorSet, DebuggingVulkan::handleValue(p_Set),
                                        System::ms_VulkanDescriptorPool);
}

// pName points into the program's entry point string, so the returned stage is valid only while
// that column stays unchanged. Binding the string by reference matters here: a local copy would
// leave the pointer dangling after the return.
VkPipelineShaderStageCreateInfo stageOf(Ref p_Program)
{
  VkPipelineShaderStageCreateInfo stage = {};
  stage.sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
  stage.stage = VkShaderStageFlagBits(getVkShaderStageFlags(GpuProgramType(SOA_RES(GpuProgram, descGpuProgramType, p_Program))));
  stage.module = SOA_RES(GpuProgram, vkShaderModule, p_Program);
  const Foundation::String& entryPoint = SOA_RES(GpuProgram, descEntryPoint, p_Program);
  stage.pName = entryPoint.empty() ? "main" : entryPoint.c_str();
  return stage;
}

bool programReady(Ref p_Program)
{
  return GpuProgram::checkInternalRef(p_Program) && SOA_RES(GpuProgram, vkShaderModule, p_Program) != VK_NULL_HANDLE;
}

// An index outside the table falls back to entry 0, so index 9 in a table of 7 yields the first
// state, and only an empty table gives null. The pointer leads into the table itself and must not
// be kept across a change of the table.
template <typename Table>
const typename Table::value_type* stateAt(const Table& p_Table, uint8_t p_Index)
{
  TESSELR_ASSERT(p_Index < p_Table.size() && "State index outside its table");
  return p_Index < p_Table.size() ? &p_Table[p_Index] : (p_Table.empty() ? nullptr : &p_Table[0]);
}

VkPipeline createComputePipeline(Ref p_Ref, VkPipelineLayout p_Layout)
{
  // A program without a shader module ends the attempt here, and createInternalResources treats
  // the null handle as a failed pipeline.
  const Ref program = SOA_RES(Pipeline, descComputeGpuProgramRef, p_Ref);
  if (!programReady(program))
    return VK_NULL_HANDLE;
  VkComputePipelineCreateInfo createInfo = {};
  createInfo.sType = VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO;
  createInfo.stage = stageOf(program);
  createInfo.layout = p_Layout;
  VkPipeline pipeline = VK_NULL_HANDLE;
  if (!TESSELR_VK_CHECK(vkCreateComputePipelines(System::ms_VulkanDevice, System::ms_VulkanPipelineCache, 1u, &createInfo,
                                                 Vulkan::allocationCallbacks, &pipeline)))
    return VK_NULL_HANDLE;
  return pipeline;
}

VkPipeline createGraphicsPipeline(Ref p_Ref, VkPipelineLayout p_Layout)
{
  const Ref renderPassRef = SOA_RES(Pipeline, descRenderPassRef, p_Ref);
  // Read from the render pass's own column, so the render pass must have its Vulkan object before
  // the pipeline is created.
  const VkRenderPass renderPass =
      RenderPass::checkInternalRef(renderPassRef) ? SOA_RES(RenderPass, vkRenderPass, renderPassRef) : VkRenderPass(VK_NULL_HANDLE);
  TESSELR_ASSERT(renderPass != VK_NULL_HANDLE && "Render pass has no Vulkan object");
  if (renderPass == VK_NULL_HANDLE)
    return VK_NULL_HANDLE;

  // One entry for each blend state in the description, in the same order. Vulkan expects as many
  // entries as the subpass has colour attachments, so the list has to fit the render pass.
  Foundation::Vector<VkPipelineColorBlendAttachmentState> attachments;
  for (const BlendState blendState : SOA_RES(Pipeline, descBlendStates, p_Ref))
  {
    const VkPipelineColorBlendAttachmentState* state = stateAt(StatesVulkan::ms_VulkanBlendStates, uint8_t(blendState));
    if (state != nullptr)
      attachments.push_back(*state);
  }
  VkPipelineColorBlendStateCreateInfo blend = {};
  blend.sType = VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO;
  blend.logicOp = VK_LOGIC_OP_NO_OP;
  blend.attachmentCount = uint32_t(attachments.size());
  blend.pAttachments = attachments.empty() ? nullptr : attachments.data();
  blend.blendConstants[0] = blend.blendConstants[1] = blend.blendConstants[2] = blend.blendConstants[3] = 1.0f;

  // Both values are ignored, since viewport and scissor are dynamic states further down. Only the
  // counts of 1 take effect.
  const VkViewport viewport = {0.0f, 0.0f, 640.0f, 480.0f, 0.0f, 1.0f};
  const VkRect2D scissor = {{0, 0}, {640u, 480u}};
  VkPipelineViewportStateCreateInfo viewportState = {};
  viewportState.sType = VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO;
  viewportState.viewportCount = 1u;
  viewportState.pViewports = &viewport;
  viewportState.scissorCount = 1u;
  viewportState.pScissors = &scissor;

  VkPipelineMultisampleStateCreateInfo multisample = {};
  multisample.sType = VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO;
  multisample.rasterizationSamples = VK_SAMPLE_COUNT_1_BIT;

  // Programs that are unset or have no module are left out and the rest are packed without gaps,
  // so stageCount runs from 0 to 3. Vulkan does not care about the order of the stages.
  VkPipelineShaderStageCreateInfo stages[3];
  uint32_t stageCount = 0u;
  for (const Ref program : {SOA_RES(Pipeline, descVertexGpuProgramRef, p_Ref), SOA_RES(Pipeline, descFragmentGpuProgramRef, p_Ref),
                            SOA_RES(Pipeline, descGeometryGpuProgram, p_Ref)})
  {
    if (program.isValid() && programReady(program))
      stages[stageCount++] = stageOf(program);
  }

  // Without a vertex layout this stays at zero bindings and attributes, which suits vertex
  // programs that make up their vertices themselves.
  VkPipelineVertexInputStateCreateInfo vertexInput = {};
  vertexInput.sType = VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO;
  const Ref vertexLayout = SOA_RES(Pipeline, descVertexLayoutRef, p_Ref);
  if (vertexLayout.isValid())
  {
    TESSELR_ASSERT(VertexLayout::checkInternalRef(vertexLayout) && VertexLayout::areInternalResourcesCreated(vertexLayout) &&
                   "Vertex layout has no vertex input state");
    // This copies the create info but not the arrays it points to, so the vertex layout must stay
    // created until the pipeline call below has returned.
    if (VertexLayout::checkInternalRef(vertexLayout) && VertexLayout::areInternalResourcesCreated(vertexLayout))
      vertexInput = SOA_RES(VertexLayout, vulkanVertexInputStateCreateInfo, vertexLayout);
  }

  // A copy, so that the line width can be changed without touching the shared table. The result is
  // dereferenced directly, so the table has to be filled before the first pipeline is created.
  VkPipelineRasterizationStateCreateInfo rasterization =
      *stateAt(StatesVulkan::ms_VulkanRasterizationStates, uint8_t(SOA_RES(Pipeline, descRasterizationState, p_Ref)));
  // Wide lines need the device feature; without it lines are one pixel wide.
  if (System::ms_VulkanPhysicalDeviceFeatures.wideLines != VK_TRUE)
    rasterization.lineWidth = 1.0f;

  // These three are not baked into the pipeline, so the command buffer has to set them before a
  // draw that depends on them.
  const VkDynamicState dynamicStates[] = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR, VK_DYNAMIC_STATE_STENCIL_REFERENCE};
  VkPipelineDynamicStateCreateInfo dynamic = {};
  dynamic.sType = VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO;
  dynamic.dynamicStateCount = 3u;
  dynamic.pDynamicStates = dynamicStates;

  VkGraphicsPipelineCreateInfo createInfo = {};
  createInfo.sType = VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO;
  createInfo.stageCount = stageCount;
  createInfo.pStages = stages;
  createInfo.pVertexInputState = &vertexInput;
  createInfo.pInputAssemblyState = stateAt(StatesVulkan::ms_VulkanInputAssemblyStates, uint8_t(SOA_RES(Pipeline, descInputAssemblyState, p_Ref)));
  createInfo.pViewportState = &viewportState;
  createInfo.pRasterizationState = &rasterization;
  createInfo.pMultisampleState = &multisample;
  createInfo.pDepthStencilState = stateAt(StatesVulkan::ms_VulkanDepthStencilStates, uint8_t(SOA_RES(Pipeline, descDepthStencilState, p_Ref)));
  createInfo.pColorBlendState = &blend;
  createInfo.pDynamicState = &dynamic;
  createInfo.layout = p_Layout;
  // The subpass index stays 0 from the zeroed struct, so the pipeline can be used only in the
  // first subpass of a compatible render pass.
  createInfo.renderPass = renderPass;
  VkPipeline pipeline = VK_NULL_HANDLE;
  if (!TESSELR_VK_CHECK(vkCreateGraphicsPipelines(System::ms_VulkanDevice, System::ms_VulkanPipelineCache, 1u, &createInfo,
                                                  Vulkan::allocationCallbacks, &pipeline)))
    return VK_NULL_HANDLE;
  return pipeline;
}
} // namespace

// Returns exactly one bit. stageOf depends on this when it casts the result to a single stage, so
// a combined mask must not be added here.
VkShaderStageFlags getVkShaderStageFlags(GpuProgramType p_Type)
{
  switch (p_Type)
  {
  case GpuProgramType::kVertex:
    return VK_SHADER_STAGE_VERTEX_BIT;
  case GpuProgramType::kFragment:
    return VK_SHADER_STAGE_FRAGMENT_BIT;
  case GpuProgramType::kGeometry:
    return VK_SHADER_STAGE_GEOMETRY_BIT;
  case GpuProgramType::kCompute:
    return VK_SHADER_STAGE_COMPUTE_BIT;
  default:
    TESSELR_ASSERT(false && "Failed to map GPU program type");
    return VK_SHADER_STAGE_VERTEX_BIT;
  }
}

// Changes only the description. A layout whose Vulkan objects already exist keeps its old bindings
// until it is destroyed and created again.
void setResourceBindings(Ref p_PipelineLayoutRef, const Foundation::Vector<ResourceBinding>& p_Bindings)
{
  SOA_RES(PipelineLayout, descResourceBindings, p_PipelineLayoutRef) = p_Bindings;
}

// Returns a copy, so changing the result does not affect the layout.
Foundation::Vector<ResourceBinding> getResourceBindings(Ref p_PipelineLayoutRef)
{
  return SOA_RES(PipelineLayout, descResourceBindings, p_PipelineLayoutRef);
}

namespace PipelineLayoutVulkan
{
void createInternalResources(const RefList& p_Refs)
{
  for (const Ref ref : p_Refs)
  {
    if (!PipelineLayout::checkInternalRef(ref))
      continue;
    if (!PipelineLayout::checkInternalResourcesNotCreated(ref))
      continue;
    TESSELR_ASSERT(nullptr != StatesVulkan::ms_VulkanGlobalSamplerDescriptorSetLayout);
    TESSELR_ASSERT(nullptr != System::ms_VulkanGlobalImageDescriptorSetLayout);
    const Foundation::Vector<ResourceBinding>& bindings = SOA_RES(PipelineLayout, descResourceBindings, ref);
    Foundation::Vector<VkDescriptorSetLayoutBinding> layoutBindings;
    // Each binding holds one descriptor and is visible to the one stage it names. Without bindings
    // the set layout is simply empty, which Vulkan allows and which keeps the set numbers below
    // the same for all layouts.
    for (const ResourceBinding& binding : bindings)
    {
      VkDescriptorSetLayoutBinding layoutBinding = {};
      layoutBinding.binding = binding.binding;
      layoutBinding.descriptorType = getVkDescriptorType(binding.type);
      layoutBinding.descriptorCount = 1u;
      layoutBinding.stageFlags = getVkShaderStageFlags(binding.gpuProgramType);
      layoutBindings.push_back(layoutBinding);
    }
    VkDescriptorSetLayoutCreateInfo setLayoutInfo = {};
    setLayoutInfo.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO;
    setLayoutInfo.bindingCount = uint32_t(layoutBindings.size());
    setLayoutInfo.pBindings = layoutBindings.empty() ? nullptr : layoutBindings.data();
    VkDescriptorSetLayout setLayout = VK_NULL_HANDLE;
    if (!TESSELR_VK_CHECK(vkCreateDescriptorSetLayout(System::ms_VulkanDevice, &setLayoutInfo, Vulkan::allocationCallbacks, &setLayout)))
      continue;
    DebuggingVulkan::countObjectCreated("(Vulkan) DescriptorSetLayout");
    // The set layout already exists at this point, so it is queued for deletion before this
    // resource is given up.
    if (StatesVulkan::ms_VulkanGlobalSamplerDescriptorSetLayout == VK_NULL_HANDLE ||
        System::ms_VulkanGlobalImageDescriptorSetLayout == VK_NULL_HANDLE)
    {
      SystemVulkan::queueDeferredDeletion(VulkanResourceType::kDescriptorSetLayout, DebuggingVulkan::handleValue(setLayout));
      continue;
    }
    // The position in this array is the set number seen by shaders: set 0 holds the layout's own
    // bindings, set 1 the global samplers and set 2 the global images. Changing the order would
    // break programs written against it.
    const VkDescriptorSetLayout setLayouts[] = {setLayout, StatesVulkan::ms_VulkanGlobalSamplerDescriptorSetLayout,
                                                System::ms_VulkanGlobalImageDescriptorSetLayout};
    VkPipelineLayoutCreateInfo layoutInfo = {};
    layoutInfo.sType = VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO;
    layoutInfo.setLayoutCount = 3u;
    layoutInfo.pSetLayouts = setLayouts;
    VkPipelineLayout pipelineLayout = VK_NULL_HANDLE;
    if (!TESSELR_VK_CHECK(vkCreatePipelineLayout(System::ms_VulkanDevice, &layoutInfo, Vulkan::allocationCallbacks, &pipelineLayout)))
    {
      // A failed layout leaves nothing behind and the resource not created.
      SystemVulkan::queueDeferredDeletion(VulkanResourceType::kDescriptorSetLayout, DebuggingVulkan::handleValue(setLayout));
      continue;
    }
    DebuggingVulkan::countObjectCreated("(Vulkan) PipelineLayout");
    DebuggingVulkan::setObjectName(DebuggingVulkan::handleValue(pipelineLayout),
                                   Foundation::Name(SOA_RES(PipelineLayout, name, ref)));
    SOA_RES(PipelineLayout, vkPipelineLayout, ref) = pipelineLayout;
    SOA_RES(PipelineLayout, vulkanDescriptorSetLayout, ref) = setLayout;
    // A new set layout starts with an empty cache, since sets made from an earlier one do not
    // belong to it.
    SOA_RES(PipelineLayout, vulkanDescriptorSetCache, ref).clear();
    // Set last, after all columns are filled. The failure paths above leave by continue and never
    // get here, so the resource still counts as not created.
    SOA_RES(PipelineLayout, flags, ref) |= kInternalResourcesCreatedFlag;
  }
}

void destroyInternalResources(const RefList& p_Refs)
{
  for (const Ref ref : p_Refs)
  {
    if (!PipelineLayout::checkInternalRef(ref))
      continue;
    // Nothing is queued for a layout that was not created, but its columns and its flag are reset
    // in any case.
    const bool created = PipelineLayout::checkInternalResourcesCreated(ref);
    VkPipelineLayout& pipelineLayout = SOA_RES(PipelineLayout, vkPipelineLayout, ref);
    if (created && pipelineLayout != VK_NULL_HANDLE)
      SystemVulkan::queueDeferredDeletion(VulkanResourceType::kPipelineLayout, DebuggingVulkan::handleValue(pipelineLayout));
    pipelineLayout = VK_NULL_HANDLE;
    VkDescriptorSetLayout& setLayout = SOA_RES(PipelineLayout, vulkanDescriptorSetLayout, ref);
    if (created && setLayout != VK_NULL_HANDLE)
      SystemVulkan::queueDeferredDeletion(VulkanResourceType::kDescriptorSetLayout, DebuggingVulkan::handleValue(setLayout));
    setLayout = VK_NULL_HANDLE;
    DescriptorSetCache& cache = SOA_RES(PipelineLayout, vulkanDescriptorSetCache, ref);
    if (created)
    {
      // Cached sets were allocated one by one from the shared pool, so they must be given back one
      // by one; destroying the set layout does not free them.
      for (const auto& entry : cache)
        queueDescriptorSet(entry.second.set);
    }
    // Frees the buckets too: a released slot keeps no heap memory.
    DescriptorSetCache().swap(cache);
    SOA_RES(PipelineLayout, flags, ref) &= uint8_t(~kInternalResourcesCreatedFlag);
  }
}

// A null result covers both an invalid reference and a layout whose resources do not exist, so
// callers need only one test.
VkDescriptorSetLayout getDescriptorSetLayout(Ref p_PipelineLayoutRef)
{
  if (!PipelineLayout::checkInternalRef(p_PipelineLayoutRef) || !PipelineLayout::areInternalResourcesCreated(p_PipelineLayoutRef))
    return VK_NULL_HANDLE;
  return SOA_RES(PipelineLayout, vulkanDescriptorSetLayout, p_PipelineLayoutRef);
}

// Counts one set per key, because a newer version replaces the set cached under its key.
uint32_t getCachedDescriptorSetCount(Ref p_PipelineLayoutRef)
{
  if (!PipelineLayout::checkInternalRef(p_PipelineLayoutRef))
    return 0u;
  return uint32_t(SOA_RES(PipelineLayout, vulkanDescriptorSetCache, p_PipelineLayoutRef).size());
}

// Returns the cached set if key and version both match, and otherwise allocates and fills a new
// one. The resources are not compared on a hit, so callers must pass a different key or version
// whenever the contents differ. The set belongs to the cache and must not be freed by the caller.
VkDescriptorSet _allocateDescriptorSets(Ref p_PipelineLayoutRef, const Foundation::Vector<DescriptorResource>& p_Resources,
                                        uint32_t p_Key, uint32_t p_Version)
{
  const VkDescriptorSetLayout descSetLayout = getDescriptorSetLayout(p_PipelineLayoutRef);
  TESSELR_ASSERT(descSetLayout);
  // A set of no layout cannot be allocated, and no writes go to it.
  if (descSetLayout == VK_NULL_HANDLE)
    return VK_NULL_HANDLE;
  DescriptorSetCache& cache = SOA_RES(PipelineLayout, vulkanDescriptorSetCache, p_PipelineLayoutRef);
  const auto cached = cache.find(p_Key);
  if (cached != cache.end())
  {
    if (cached->second.version == p_Version)
      return cached->second.set;
    // A set with an outdated version is replaced and not rewritten, because Vulkan forbids
    // updating an ordinary set that a pending command buffer uses. If key 7 is cached with version
    // 3 and version 4 is asked for, the old set is queued, its entry erased and a new set stored
    // as version 4.
    queueDescriptorSet(cached->second.set);
    // Erased before the allocation, so a failure there cannot leave the cache pointing at a set
    // already queued for deletion.
    cache.erase(cached);
  }
  VkDescriptorSetAllocateInfo allocateInfo = {};
  allocateInfo.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO;
  allocateInfo.descriptorPool = System::ms_VulkanDescriptorPool;
  allocateInfo.descriptorSetCount = 1u;
  allocateInfo.pSetLayouts = &descSetLayout;
  VkDescriptorSet set = VK_NULL_HANDLE;
  // No writes go to a set that was not allocated.
  if (!TESSELR_VK_CHECK(vkAllocateDescriptorSets(System::ms_VulkanDevice, &allocateInfo, &set)))
    return VK_NULL_HANDLE;
  DebuggingVulkan::countObjectCreated("(Vulkan) DescriptorSet");
  DebuggingVulkan::setObjectName(DebuggingVulkan::handleValue(set), Foundation::Name(SOA_RES(PipelineLayout, name, p_PipelineLayoutRef)));

  // All three vectors get their full size up front, because the writes keep pointers to elements
  // of the other two. Growing them inside the loop could move the elements and leave those
  // pointers dangling.
  Foundation::Vector<VkWriteDescriptorSet> writes(p_Resources.size());
  Foundation::Vector<VkDescriptorImageInfo> images(p_Resources.size());
  Foundation::Vector<VkDescriptorBufferInfo> buffers(p_Resources.size());
  for (size_t i = 0u; i < p_Resources.size(); ++i)
  {
    const DescriptorResource& resource = p_Resources[i];
    VkWriteDescriptorSet& write = writes[i];
    write = {};
    write.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
    write.dstSet = set;
    write.dstBinding = resource.binding;
    write.descriptorCount = 1u;
    write.descriptorType = getVkDescriptorType(resource.type);
    // An index outside the table gives a null handle, so resources that use no sampler may carry
    // such an index. Only kSampler and kCombinedImageSampler read the value.
    const VkSampler sampler =
        resource.samplerIndex < StatesVulkan::ms_VulkanSamplers.size() ? StatesVulkan::ms_VulkanSamplers[resource.samplerIndex] : VK_NULL_HANDLE;
    switch (resource.type)
    {
    case BindingType::kUniformBuffer:
    case BindingType::kUniformBufferDynamic:
    case BindingType::kStorageBuffer:
      // For a dynamic uniform buffer this offset is the base to which the offset given at bind
      // time is added.
      buffers[i] = {resource.buffer, resource.offset, resource.range};
      write.pBufferInfo = &buffers[i];
      break;
    case BindingType::kSampler:
      // A pure sampler descriptor has neither view nor layout, and Vulkan ignores both fields.
      images[i] = {sampler, VK_NULL_HANDLE, VK_IMAGE_LAYOUT_UNDEFINED};
      write.pImageInfo = &images[i];
      break;
    default:
      // Covers the types that have an image view. Storage images are accessed in the general
      // layout whatever the resource says, while the others use the layout given by the caller,
      // which must be the one the image has when the set is used.
      images[i] = {resource.type == BindingType::kCombinedImageSampler ? sampler : VkSampler(VK_NULL_HANDLE), resource.view,
                   resource.type == BindingType::kStorageImage ? VK_IMAGE_LAYOUT_GENERAL : resource.layout};
      write.pImageInfo = &images[i];
      break;
    }
  }
  // A layout without bindings still gets a set, so that set 0 can be bound, but there is nothing
  // to write into it.
  if (!writes.empty())
    vkUpdateDescriptorSets(System::ms_VulkanDevice, uint32_t(writes.size()), writes.data(), 0u, nullptr);
  // Stored only after the writes, so a set found in the cache is complete. The earlier lookup has
  // erased or not found this key, so no live set is overwritten.
  cache[p_Key] = {set, p_Version};
  return set;
}
} // namespace PipelineLayoutVulkan

namespace PipelineVulkan
{
// Resources that cannot be built are skipped one at a time, so a single failure does not keep the
// rest of the list from being created.
void createInternalResources(const RefList& p_Refs)
{
  for (const Ref ref : p_Refs)
  {
    if (!Pipeline::checkInternalRef(ref))
      continue;
    if (!Pipeline::checkInternalResourcesNotCreated(ref))
      continue;
    const Ref layoutRef = SOA_RES(Pipeline, descPipelineLayoutRef, ref);
    // The layout is read as it is now, so layouts have to be created before the pipelines in the
    // same batch of work.
    const VkPipelineLayout layout =
        PipelineLayout::checkInternalRef(layoutRef) ? SOA_RES(PipelineLayout, vkPipelineLayout, layoutRef) : VkPipelineLayout(VK_NULL_HANDLE);
    TESSELR_ASSERT(layout != VK_NULL_HANDLE && "Pipeline layout has no Vulkan object");
    if (layout == VK_NULL_HANDLE)
      continue;
    // A valid compute program decides the kind of pipeline. The render pass and the graphics
    // programs are then not looked at.
    const VkPipeline pipeline = SOA_RES(Pipeline, descComputeGpuProgramRef, ref).isValid() ? createComputePipeline(ref, layout)
                                                                                           : createGraphicsPipeline(ref, layout);
    // A failed pipeline is reported by the result check and leaves the resource not created.
    if (pipeline == VK_NULL_HANDLE)
      continue;
    DebuggingVulkan::countObjectCreated("(Vulkan) Pipeline");
    DebuggingVulkan::setObjectName(DebuggingVulkan::handleValue(pipeline), Foundation::Name(SOA_RES(Pipeline, name, ref)));
    SOA_RES(Pipeline, vkPipeline, ref) = pipeline;
    SOA_RES(Pipeline, flags, ref) |= kInternalResourcesCreatedFlag;
  }
}

// Only the pipeline itself goes away. The layout, the render pass and the programs it was built
// from are separate resources with their own lifetime.
void destroyInternalResources(const RefList& p_Refs)
{
  for (const Ref ref : p_Refs)
  {
    if (!Pipeline::checkInternalRef(ref))
      continue;
    const bool created = Pipeline::checkInternalResourcesCreated(ref);
    VkPipeline& pipeline = SOA_RES(Pipeline, vkPipeline, ref);
    // The destruction is deferred since command buffers still in flight may have the pipeline
    // bound. The column is nulled at once, so new work no longer finds the handle.
    if (created && pipeline != VK_NULL_HANDLE)
      SystemVulkan::queueDeferredDeletion(VulkanResourceType::kPipeline, DebuggingVulkan::handleValue(pipeline));
    pipeline = VK_NULL_HANDLE;
    SOA_RES(Pipeline, flags, ref) &= uint8_t(~kInternalResourcesCreatedFlag);
  }
}
} // namespace PipelineVulkan
} // namespace Tessel::Renderer::Resources
