// The generic fullscreen pass: one triangle over its framebuffer, shaded by the fragment program
// its render step names, reading the images and buffers the step lists as inputs.

#include "TesselRendererRenderPassGenericFullScreen.h"

#include "TesselRendererRenderPassFullscreenDraw.h"

#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererDebugMarkers.h"
#include "TesselRendererLogging.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesImage.h"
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
  const Foundation::Name passName(data.descName[id]);

  // A step without a blendState key uses state 0 and no name lookup takes place.
  const uint8_t blendState =
      p_Description.hasBlendState ? findBlendStateByName(p_Description.blendState.c_str()) : uint8_t(0u);

  // The layout comes first because the pipeline stores its ref, and the draw command in turn
  // stores the pipeline's. Each ref is written straight into the pass's data, so an early return
  // loses none of them.
  refs.pipelineLayoutRef = PipelineLayout::createResource(passName);
  if (!refs.pipelineLayoutRef.isValid())
  {
    logGenericFullscreenNotCreated(p_PassName, "no PipelineLayout resource is left");
    return false;
  }
  const Ref vertexProgram = GpuProgram::findByName(Foundation::Name(p_Description.vertexGpuProgram.c_str()));
  const Ref fragmentProgram = GpuProgram::findByName(Foundation::Name(p_Description.fragmentGpuProgram.c_str()));
  // The layout's bindings are derived from the shaders themselves, so both programs have to be
  // looked up before this call.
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
  SOA_RES(Pipeline, descRenderPassRef, refs.pipelineRef) = data.renderPassResourceRef[id];
  SOA_RES(Pipeline, descPipelineLayoutRef, refs.pipelineRef) = refs.pipelineLayoutRef;
  // The default suits a triangle that covers the target: depth is neither tested nor written. A
  // state named by the step replaces it.
  SOA_RES(Pipeline, descDepthStencilState, refs.pipelineRef) = DepthStencilState::kDefaultNoDepthTestAndWrite;
  if (!p_Description.depthStencilState.empty())
    SOA_RES(Pipeline, descDepthStencilState, refs.pipelineRef) =
        DepthStencilState(findDepthStencilStateByName(p_Description.depthStencilState.c_str()));

  // One blend state per colour attachment of the first framebuffer.
  const RefList& framebuffers = data.framebufferRefs[id];
  // An empty list is reported but does not stop creation; the pipeline then simply receives no
  // blend states from here.
  if (framebuffers.empty())
    Logging::logMessage(Logging::kError, "ASSERT HIT: '%s' | File: '%s' | Line: '%d'",
                        "false == SOA(framebufferRefs, p_RenderPassRef).empty()", __FILE__, __LINE__);
  else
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
  // Three vertices make the one triangle; no vertex or index buffer is bound to the command in
  // this function.
  SOA_RES(DrawCommand, descVertexCount, refs.drawCommandRef) = 3u;
  for (const FullscreenUniformBinding& binding : kFullscreenUniformBindings)
  {
    // A name of 0 means the step does not use that uniform block, so the draw command gets no
    // binding for it.
    if (passUniformDataName(data, id, binding.slot) == 0u)
      continue;
    const Ref buffer = passUniformBuffer(binding.slot);
    TESSELR_ASSERT(buffer.isValid());
    if (buffer.isValid())
      DrawCommand::bindBuffer(refs.drawCommandRef, Foundation::Name(binding.bindingName), uint8_t(binding.programType),
                              buffer, binding.dynamicOffsetSlot, kGenericFullscreenUniformRange, 0u);
  }
  // The inputs are bound before the internal resources are created below, so the draw command is
  // complete by then.
  bindPassInputs(refs.drawCommandRef, p_Description.inputs, p_PassName);

  // Created in order of dependence: layout, then the pipeline that refers to it, then the draw
  // command that refers to the pipeline. The calls take lists, hence the lists of one element.
  RefList layouts(1u, refs.pipelineLayoutRef);
  PipelineLayout::createInternalResources(layouts);
  RefList pipelines(1u, refs.pipelineRef);
  Pipeline::createInternalResources(pipelines);
  RefList drawCommands(1u, refs.drawCommandRef);
  DrawCommand::createInternalResources(drawCommands);
  return true;
}

} // namespace

// Reads the step into p_Result without touching any pass data. Only a description that is no
// object, or a missing fragment program, makes it fail; the other keys are optional and leave the
// defaults in place.
bool readGenericFullscreenDescription(const Foundation::JsonValue& p_Description, const char* p_PassName,
                                      GenericFullscreenDescription& p_Result)
{
  // Starts from defaults, so values left by an earlier read cannot mix with those of this step.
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
  // The flag records whether the key was read at all, which createGenericFullscreenResources needs
  // to choose between a lookup and state 0.
  p_Result.hasBlendState = readStringKey(p_Description, p_PassName, "blendState", p_Result.blendState);
  if (const Foundation::JsonValue* inputs = readArrayKey(p_Description, p_PassName, "inputs"))
    readPassInputs(*inputs, p_PassName, p_Result.inputs);
  return true;
}

void init(Ref p_PassRef, const Foundation::JsonValue* p_Description)
{
  static const uint32_t s_TypeName = Foundation::Name("GenericFullscreen").m_Hash;
  // The name is fetched by hand because messages are needed before initRenderPassBase has run. A
  // missing or non-string name keeps the placeholder.
  Foundation::String passName("<unnamed>");
  if (p_Description != nullptr && p_Description->IsObject())
  {
    const auto name = p_Description->FindMember("name");
    if (name != p_Description->MemberEnd() && name->value.IsString())
      passName = name->value.GetString();
  }
  GenericFullscreenDescription description;
  // The order of the tests matters: null is ruled out before the dereference, and the description
  // is read before the base is set up, so a step without a fragment program never gets that far.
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
  // Reached once the draw command exists, so render finds a valid one in resourceRefs.
  installRenderFunction<GenericFullscreenPool>(p_PassRef, &render);
}

void deinit(Ref p_PassRef)
{
  if (!GenericFullscreenPool::checkRef(p_PassRef))
    return;
  // The shared part goes first; the pass's own three resources follow. After a failed init some of
  // these refs may still be invalid, as creation stops at the first exhausted pool.
  deinitBase<GenericFullscreenPool>(p_PassRef);
  GenericFullscreenResourceRefs& refs = SOA_RES(GenericFullscreenPool, resourceRefs, p_PassRef);
  // Each before the one it refers to: draw command, pipeline, layout.
  releasePassResources<Resources::DrawCommand>(Resources::RefList(1u, refs.drawCommandRef));
  releasePassResources<Resources::Pipeline>(Resources::RefList(1u, refs.pipelineRef));
  releasePassResources<Resources::PipelineLayout>(Resources::RefList(1u, refs.pipelineLayoutRef));
  // Resetting the refs keeps the slot from pointing at released resources when it is used again.
  refs = GenericFullscreenResourceRefs();
}

void render(Ref p_PassRef, uint8_t p_FrustumSetIndex, float /*p_DeltaTime*/)
{
  static const RenderPassFrameType s_FrameType("GenericFullscreen");
  RenderPassFrame frame =
      RenderPassFrame::open<GenericFullscreenPool>(s_FrameType, p_PassRef, RenderPassFrame::kScopedAndClearedEveryFrameWhenSkipped);
  // Two kinds of frame continue: one in which the step draws, and one in which it is switched off
  // but its outputs are due for clearing. The branches below tell them apart.
  if (!frame.records() && !frame.clearDue())
    return;
  const GenericFullscreenData& data = GenericFullscreenPool::ms_Data;
  const uint32_t id = p_PassRef.d.id;
  const VkCommandBuffer commandBuffer = frame.commandBuffer();
  const Ref framebufferRef = passFramebuffer(data, id);
  // Drawing and clearing both need a command buffer and a living framebuffer, so this test stands
  // ahead of the two paths.
  if (commandBuffer == VK_NULL_HANDLE || !Resources::Framebuffer::isAlive(framebufferRef))
    return;

  if (!frame.records())
  {
    // Switched off: its outputs are cleared in every frame, so that later steps read no older
    // frame, whoever else wrote them since.
    if ((data.passFlags[id] & kPassClearsOutputs) != 0u)
    {
      // Beginning and ending the render pass with nothing between is enough: the clear happens as
      // the attachments are loaded, with no draw call.
      beginPassRenderPass(commandBuffer, data, id, framebufferRef, VK_SUBPASS_CONTENTS_SECONDARY_COMMAND_BUFFERS);
      vkCmdEndRenderPass(commandBuffer);
    }
    // Reported even when the step does not clear its outputs, so the switched-off frame counts as
    // dealt with either way.
    frame.switchOffClearRecorded();
    return;
  }

  // A step that reads the view's values has nothing to draw in a frame without a view.
  const bool readsView = data.uniformDataPerViewFragment[id] != 0u || data.uniformDataPerViewVertex[id] != 0u;
  // The index is checked against the list's size first, because the second half reads that
  // element.
  const bool hasView = p_FrustumSetIndex < System::ms_FrustumSets.size() && System::ms_FrustumSets[p_FrustumSetIndex].frustumCount != 0u;
  if (readsView && !hasView)
  {
    // The outputs are still cleared, so readers of this step get cleared images and not the
    // picture of an earlier frame.
    if ((data.passFlags[id] & kPassClearsOutputs) != 0u)
    {
      beginPassRenderPass(commandBuffer, data, id, framebufferRef, VK_SUBPASS_CONTENTS_SECONDARY_COMMAND_BUFFERS);
      vkCmdEndRenderPass(commandBuffer);
    }
    return;
  }

  const Ref drawCommandRef = data.resourceRefs[id].drawCommandRef;
  // The step's uniform data is published before the offsets are updated, and both precede the
  // recording, which uses the offsets set on the draw command.
  publishPassUniformData(data, id);
  updatePassUniformOffsets(data, id, drawCommandRef, p_FrustumSetIndex);
  recordPassDraw(frame, data, id, framebufferRef, drawCommandRef);
}
} // namespace Tessel::Renderer::RenderPasses::GenericFullscreen
