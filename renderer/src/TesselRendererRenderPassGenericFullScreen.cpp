// The generic fullscreen pass: one triangle over its framebuffer, shaded by the fragment program
// its render step names, reading the images and buffers the step lists as inputs.

#include "TesselRendererRenderPassGenericFullScreen.h"

#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererDebugMarkers.h"
#include "TesselRendererLogging.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererResourcesRenderPassVulkan.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererUniformManager.h"
#include "renderpasses/TesselRendererRenderPassModules.h"
#include "vulkan/TesselRendererDrawCommandDispatcherVulkan.h"

#include <mutex>

namespace Tessel::Renderer::RenderPasses::GenericFullscreen
{
namespace
{
using GenericFullscreenPool = PassPool<GenericFullscreenData>;

constexpr uint32_t kGenericFullscreenUniformRange = 2048u;
constexpr uint32_t kGenericFullscreenReflectionValue = 8u;

// The uniform buffer each uniform data slot binds, in binding order.
struct GenericFullscreenUniformBinding
{
  UniformDataSlot slot;
  const char* bindingName;
  Resources::GpuProgramType programType;
  Resources::Ref* buffer;
  uint8_t dynamicOffsetSlot;
};
const GenericFullscreenUniformBinding kGenericFullscreenUniformBindings[] = {
    {kUniformDataPerFrameFragment, "PerFrame", Resources::GpuProgramType::kFragment, &UniformManager::ms_PerFrameUniformBuffer,
     Resources::DrawUniformSlot::kPerFrameFragment},
    {kUniformDataPerFrameVertex, "PerFrame", Resources::GpuProgramType::kVertex, &UniformManager::ms_PerFrameUniformBuffer,
     Resources::DrawUniformSlot::kPerFrameVertex},
    {kUniformDataPerViewFragment, "PerView", Resources::GpuProgramType::kFragment, &UniformManager::ms_PerViewUniformBuffer,
     Resources::DrawUniformSlot::kPerViewFragment},
    {kUniformDataPerViewVertex, "PerView", Resources::GpuProgramType::kVertex, &UniformManager::ms_PerViewUniformBuffer,
     Resources::DrawUniformSlot::kPerViewVertex},
    {kUniformDataPerRenderPassFragment, "PerRenderPass", Resources::GpuProgramType::kFragment,
     &UniformManager::ms_PerRenderPassUniformBuffer, Resources::DrawUniformSlot::kPerRenderPassFragment},
    {kUniformDataPerRenderPassVertex, "PerRenderPass", Resources::GpuProgramType::kVertex,
     &UniformManager::ms_PerRenderPassUniformBuffer, Resources::DrawUniformSlot::kPerRenderPassVertex},
};

uint32_t genericFullscreenUniformName(const BaseData& p_Data, uint32_t p_Id, UniformDataSlot p_Slot)
{
  switch (p_Slot)
  {
  case kUniformDataPerFrameFragment:
    return p_Data.uniformDataPerFrameFragment[p_Id];
  case kUniformDataPerFrameVertex:
    return p_Data.uniformDataPerFrameVertex[p_Id];
  case kUniformDataPerViewFragment:
    return p_Data.uniformDataPerViewFragment[p_Id];
  case kUniformDataPerViewVertex:
    return p_Data.uniformDataPerViewVertex[p_Id];
  case kUniformDataPerRenderPassVertex:
    return p_Data.uniformDataPerRenderPassVertex[p_Id];
  default:
    return p_Data.uniformDataPerRenderPassFragment[p_Id];
  }
}

void logGenericFullscreenNotCreated(const char* p_PassName, const char* p_Reason)
{
  Logging::logMessage(Logging::kError, "Render pass '%s' is not created (%s), its step is skipped...", p_PassName, p_Reason);
}

// Pipeline layout, pipeline and draw command under the pass's name; false after the message when a
// pool is exhausted (what was made stays in resourceRefs for deinit).
bool createGenericFullscreenResources(Ref p_PassRef, const GenericFullscreenDescription& p_Description,
                                      const char* p_PassName)
{
  using namespace Resources;
  GenericFullscreenData& data = GenericFullscreenPool::ms_Data;
  const uint32_t id = p_PassRef.d.id;
  GenericFullscreenResourceRefs& refs = data.resourceRefs[id];
  const Foundation::Name passName(data.passName[id]);

  const uint8_t blendState =
      p_Description.hasBlendState ? findBlendStateByName(p_Description.blendState.c_str()) : uint8_t(0u);

  refs.pipelineLayoutRef = PipelineLayout::createResource(passName);
  if (!refs.pipelineLayoutRef.isValid())
  {
    logGenericFullscreenNotCreated(p_PassName, "no PipelineLayout resource is left");
    return false;
  }
  const Ref vertexProgram = GpuProgram::findByName(Foundation::Name(p_Description.vertexGpuProgram.c_str()));
  const Ref fragmentProgram = GpuProgram::findByName(Foundation::Name(p_Description.fragmentGpuProgram.c_str()));
  GpuProgram::reflectResourceBindings(refs.pipelineLayoutRef, RefList{vertexProgram, fragmentProgram},
                                      kGenericFullscreenReflectionValue);

  refs.pipelineRef = Pipeline::createResource(passName);
  if (!refs.pipelineRef.isValid())
  {
    logGenericFullscreenNotCreated(p_PassName, "no Pipeline resource is left");
    return false;
  }
  SOA_RES(Pipeline, descFragmentGpuProgramRef, refs.pipelineRef) = fragmentProgram;
  SOA_RES(Pipeline, descVertexGpuProgramRef, refs.pipelineRef) = vertexProgram;
  SOA_RES(Pipeline, descRenderPassRef, refs.pipelineRef) = data.renderPassRef[id];
  SOA_RES(Pipeline, descPipelineLayoutRef, refs.pipelineRef) = refs.pipelineLayoutRef;
  SOA_RES(Pipeline, descDepthStencilState, refs.pipelineRef) = DepthStencilState::kDefaultNoDepthTestAndWrite;
  if (!p_Description.depthStencilState.empty())
    SOA_RES(Pipeline, descDepthStencilState, refs.pipelineRef) =
        DepthStencilState(findDepthStencilStateByName(p_Description.depthStencilState.c_str()));

  // One blend state per colour attachment of the first framebuffer.
  const RefList& framebuffers = data.framebufferRefs[id];
  TESSELR_ASSERT(false == data.framebufferRefs[id].empty());
  if (!framebuffers.empty())
    for (const FramebufferAttachment& attachment : SOA_RES(Framebuffer, descAttachments, framebuffers[0]))
      if (!isDepthFormat(SOA_RES(Image, descFormat, attachment.imageRef)))
        SOA_RES(Pipeline, descBlendStates, refs.pipelineRef).push_back(BlendState(blendState));

  refs.drawCommandRef = DrawCommand::create(passName);
  if (!refs.drawCommandRef.isValid())
  {
    logGenericFullscreenNotCreated(p_PassName, "no DrawCommand resource is left");
    return false;
  }
  SOA_RES(DrawCommand, pipelineRef, refs.drawCommandRef) = refs.pipelineRef;
  SOA_RES(DrawCommand, vertexCount, refs.drawCommandRef) = 3u;
  for (const GenericFullscreenUniformBinding& binding : kGenericFullscreenUniformBindings)
  {
    if (genericFullscreenUniformName(data, id, binding.slot) == 0u)
      continue;
    TESSELR_ASSERT(binding.buffer->isValid());
    if (binding.buffer->isValid())
      DrawCommand::bindBuffer(refs.drawCommandRef, Foundation::Name(binding.bindingName), uint8_t(binding.programType),
                              *binding.buffer, binding.dynamicOffsetSlot, kGenericFullscreenUniformRange, 0u);
  }
  bindPassInputs(refs.drawCommandRef, p_Description.inputs, p_PassName);

  RefList layouts(1u, refs.pipelineLayoutRef);
  PipelineLayout::createInternalResources(layouts);
  RefList pipelines(1u, refs.pipelineRef);
  Pipeline::createInternalResources(pipelines);
  RefList drawCommands(1u, refs.drawCommandRef);
  DrawCommand::createInternalResources(drawCommands);
  return true;
}

Ref genericFullscreenFramebuffer(const BaseData& p_Data, uint32_t p_Id)
{
  const Resources::RefList& framebuffers = p_Data.framebufferRefs[p_Id];
  if (framebuffers.empty())
    return Ref();
  if (p_Data.swapchainName[p_Id] == 0u)
    return framebuffers[0];
  const SwapchainEntry* swapchain = SystemVulkan::findSwapchainEntry(p_Data.swapchainName[p_Id]);
  if (swapchain == nullptr || swapchain->currentImageIndex >= framebuffers.size())
    return Ref();
  return framebuffers[swapchain->currentImageIndex];
}

void beginGenericFullscreenRenderPass(VkCommandBuffer p_CommandBuffer, const BaseData& p_Data, uint32_t p_Id,
                                      Ref p_FramebufferRef, VkSubpassContents p_Contents)
{
  const Ref renderPassRef = p_Data.renderPassRef[p_Id];
  DebugMarkers::writeMarker(System::ms_CurrentPrimaryCommandBufferIndex,
                            SOA_RES(Resources::RenderPass, name, renderPassRef));
  const glm::uvec2 extent = SOA_RES(Resources::Framebuffer, descExtent, p_FramebufferRef);
  const Foundation::Vector<VkClearValue>& clearValues = p_Data.clearValues[p_Id];
  VkRenderPassBeginInfo beginInfo = {};
  beginInfo.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
  beginInfo.renderPass = SOA_RES(Resources::RenderPass, vkRenderPass, renderPassRef);
  beginInfo.framebuffer = SOA_RES(Resources::Framebuffer, vkFramebuffer, p_FramebufferRef);
  beginInfo.renderArea = {{0, 0}, {extent.x, extent.y}};
  beginInfo.clearValueCount = uint32_t(clearValues.size());
  beginInfo.pClearValues = clearValues.data();
  vkCmdBeginRenderPass(p_CommandBuffer, &beginInfo, p_Contents);
}

// Points the draw command's per-frame, per-view and per-render-pass slots at this frame's data.
void updateGenericFullscreenOffsets(const BaseData& p_Data, uint32_t p_Id, Ref p_DrawCommandRef, uint8_t p_FrustumSetIndex)
{
  using Resources::DrawCommand;
  const Foundation::Vector<uint8_t>& slotIndices = SOA_RES(DrawCommand, dynamicOffsetSlots, p_DrawCommandRef);
  Foundation::Vector<uint32_t>& offsets = SOA_RES(DrawCommand, dynamicOffsets, p_DrawCommandRef);
  const bool hasView = p_FrustumSetIndex < System::ms_FrustumSets.size() &&
                       System::ms_FrustumSets[p_FrustumSetIndex].frustumCount != 0u;
  const uint16_t viewIndex = hasView ? System::ms_FrustumSets[p_FrustumSetIndex].frustumIndices[0] : uint16_t(0u);
  static constexpr UniformDataSlot kOrder[] = {kUniformDataPerFrameVertex,      kUniformDataPerFrameFragment,
                                               kUniformDataPerViewVertex,       kUniformDataPerViewFragment,
                                               kUniformDataPerRenderPassVertex, kUniformDataPerRenderPassFragment};
  for (const UniformDataSlot slot : kOrder)
  {
    // Uniform data slot k feeds dynamic-offset slot k + 2.
    const uint32_t dynamicSlot = uint32_t(slot) + 2u;
    if (dynamicSlot >= slotIndices.size() || slotIndices[dynamicSlot] == 0xFFu || slotIndices[dynamicSlot] >= offsets.size())
      continue;
    const uint32_t block = genericFullscreenUniformName(p_Data, p_Id, slot);
    uint32_t offset = UniformManager::kInvalidOffset;
    if (slot == kUniformDataPerFrameFragment || slot == kUniformDataPerFrameVertex)
      offset = UniformManager::getPerFrameOffset(block);
    else if (slot == kUniformDataPerViewFragment || slot == kUniformDataPerViewVertex)
      offset = hasView ? UniformManager::getPerViewOffset(block, viewIndex) : UniformManager::kInvalidOffset;
    else
      offset = UniformManager::getPerRenderPassOffset(block, p_Data.passName[p_Id]);
    if (offset != UniformManager::kInvalidOffset)
      offsets[slotIndices[dynamicSlot]] = offset;
  }
}

void recordGenericFullscreenDraw(VkCommandBuffer p_CommandBuffer, const BaseData& p_Data, uint32_t p_Id,
                                 Ref p_FramebufferRef, Ref p_DrawCommandRef)
{
  DrawCommandDispatcher::setDynamicState(p_CommandBuffer, p_FramebufferRef, p_Data.stencilRef[p_Id]);
  Ref lastPipeline;
  DrawCommandDispatcher::recordDrawCommand(p_CommandBuffer, p_DrawCommandRef, lastPipeline);
}
} // namespace

bool readGenericFullscreenDescription(const Foundation::JsonValue& p_Description, const char* p_PassName,
                                      GenericFullscreenDescription& p_Result)
{
  p_Result = GenericFullscreenDescription();
  if (!p_Description.IsObject())
    return false;
  if (!readStringKey(p_Description, p_PassName, "fragmentGpuProgram", p_Result.fragmentGpuProgram))
  {
    Logging::logMessage(Logging::kError, "Render pass '%s': required key '%s' is missing or not a %s, no pass is made of "
                        "it...", p_PassName, "fragmentGpuProgram", "string");
    return false;
  }
  readStringKey(p_Description, p_PassName, "vertexGpuProgram", p_Result.vertexGpuProgram);
  readStringKey(p_Description, p_PassName, "depthStencilState", p_Result.depthStencilState);
  p_Result.hasBlendState = readStringKey(p_Description, p_PassName, "blendState", p_Result.blendState);
  if (const Foundation::JsonValue* inputs = readArrayKey(p_Description, p_PassName, "inputs"))
    readPassInputs(*inputs, p_PassName, p_Result.inputs);
  return true;
}

void init(Ref p_PassRef, const Foundation::JsonValue* p_Description)
{
  static const uint32_t s_TypeName = Foundation::Name("GenericFullscreen").m_Hash;
  Foundation::String passName("<unnamed>");
  if (p_Description != nullptr && p_Description->IsObject())
  {
    const auto name = p_Description->FindMember("name");
    if (name != p_Description->MemberEnd() && name->value.IsString())
      passName = name->value.GetString();
  }
  GenericFullscreenDescription description;
  if (p_Description == nullptr || !readGenericFullscreenDescription(*p_Description, passName.c_str(), description) ||
      !initRenderPassBase<GenericFullscreenPool>(p_PassRef, p_Description))
  {
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }
  if (!createGenericFullscreenResources(p_PassRef, description, passName.c_str()))
  {
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }
  installRenderFunction<GenericFullscreenPool>(p_PassRef, &render);
}

void deinit(Ref p_PassRef)
{
  if (!GenericFullscreenPool::checkRef(p_PassRef))
    return;
  deinitRenderPassBase<GenericFullscreenPool>(p_PassRef);
  GenericFullscreenResourceRefs& refs = SOA_RES(GenericFullscreenPool, resourceRefs, p_PassRef);
  // Each before the one it refers to: draw command, pipeline, layout.
  releasePassResources<Resources::DrawCommand>(Resources::RefList(1u, refs.drawCommandRef));
  releasePassResources<Resources::Pipeline>(Resources::RefList(1u, refs.pipelineRef));
  releasePassResources<Resources::PipelineLayout>(Resources::RefList(1u, refs.pipelineLayoutRef));
  refs = GenericFullscreenResourceRefs();
}

void render(Ref p_PassRef, uint8_t p_FrustumSetIndex, float /*p_DeltaTime*/)
{
  static const RenderPassFrameType s_FrameType("GenericFullscreen");
  const RenderPassFrame frame =
      RenderPassFrame::open<GenericFullscreenPool>(s_FrameType, p_PassRef, RenderPassFrame::kFrameSkipped);
  if (!frame.isOpen())
    return;
  const GenericFullscreenData& data = GenericFullscreenPool::ms_Data;
  const uint32_t id = p_PassRef.d.id;
  const VkCommandBuffer commandBuffer = frame.commandBuffer();
  const Ref framebufferRef = genericFullscreenFramebuffer(data, id);
  if (commandBuffer == VK_NULL_HANDLE || !Resources::Framebuffer::isAlive(framebufferRef))
    return;

  if (!frame.records())
  {
    // Inactive, or its swapchain does not present: only the clears of its outputs happen.
    if ((data.passFlags[id] & kPassClearsOutputs) != 0u)
    {
      beginGenericFullscreenRenderPass(commandBuffer, data, id, framebufferRef, VK_SUBPASS_CONTENTS_SECONDARY_COMMAND_BUFFERS);
      vkCmdEndRenderPass(commandBuffer);
    }
    return;
  }

  const Ref drawCommandRef = data.resourceRefs[id].drawCommandRef;
  const glm::uvec2 size = data.viewportSize[id];
  if (uint8_t* viewportSize = UniformManager::getUniformParameterData("ViewportSize"))
  {
    const glm::vec4 value(size.x != 0u ? 1.0f / float(size.x) : 0.0f, size.y != 0u ? 1.0f / float(size.y) : 0.0f,
                          float(size.x), float(size.y));
    memcpy(viewportSize, &value, sizeof(value));
  }
  UniformManager::updateCachedUniformBuffers(UniformFrequency::kPerRenderPass);
  UniformManager::populateGpuMemoryPerRenderPass(&data.passName[id]);
  updateGenericFullscreenOffsets(data, id, drawCommandRef, p_FrustumSetIndex);

  if (System::ms_VulkanPhysicalDeviceProperties.vendorID != System::kVendorIdAmd)
  {
    beginGenericFullscreenRenderPass(commandBuffer, data, id, framebufferRef, VK_SUBPASS_CONTENTS_INLINE);
    recordGenericFullscreenDraw(commandBuffer, data, id, framebufferRef, drawCommandRef);
    vkCmdEndRenderPass(commandBuffer);
    return;
  }

  // On these devices the pass's draw goes through a secondary command buffer.
  beginGenericFullscreenRenderPass(commandBuffer, data, id, framebufferRef, VK_SUBPASS_CONTENTS_SECONDARY_COMMAND_BUFFERS);
  uint16_t secondary = CommandBufferManagerVulkan::kInvalidEntry;
  {
    std::lock_guard<std::mutex> lock(CommandBufferManagerVulkan::getAllocationMutex());
    secondary = CommandBufferManagerVulkan::allocateSecondaryCommandBuffer(0u, DeviceQueueHint::kGraphicsAndCompute);
  }
  if (secondary != CommandBufferManagerVulkan::kInvalidEntry)
  {
    {
      TESSELR_PROFILE_SCOPE("Renderer", "beginSecondaryCommandBuffer", 0x80ff00ffu);
      CommandBufferManagerVulkan::beginSecondaryCommandBuffer(secondary, data.renderPassRef[id], framebufferRef);
    }
    recordGenericFullscreenDraw(CommandBufferManagerVulkan::getCommandBuffer(secondary), data, id, framebufferRef,
                                drawCommandRef);
    {
      TESSELR_PROFILE_SCOPE("Renderer", "endSecondaryCommandBuffer", 0x80ff00ffu);
      CommandBufferManagerVulkan::endSecondaryCommandBuffer(secondary);
    }
    TESSELR_PROFILE_SCOPE("Renderer", "chainCommandBuffers", 0x80ff00ffu);
    CommandBufferManagerVulkan::executeSecondaryCommandBuffers(frame.commandBufferIndex(), &secondary, 1u);
  }
  vkCmdEndRenderPass(commandBuffer);
}
} // namespace Tessel::Renderer::RenderPasses::GenericFullscreen
