// The lighting pass: the G-buffer lit in one fullscreen triangle, drawn into the pass's outputs.

#include "TesselRendererRenderPassLighting.h"

#include "TesselRendererRenderPassIrradiance.h"
#include "TesselRendererBufferPoolManager.h"
#include "TesselRendererLightClustering.h"
#include "TesselRendererLogging.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesPipelineVulkan.h"
#include "renderpasses/TesselRendererRenderPassModules.h"

namespace Tessel::Renderer::RenderPasses::Lighting
{
namespace
{
using LightingPool = PassPool<LightingData>;
using Resources::GpuProgramType;

// The stage for the fixed buffers and images; uniform blocks take theirs from the binding table
// instead.
constexpr uint8_t kLightingFragmentStage = uint8_t(GpuProgramType::kFragment);
constexpr uint8_t kLightingNearestClamp = 2u;

void logLightingNotCreated(const char* p_PassName, const char* p_Reason)
{
  Logging::logMessage(Logging::kError, "Render pass '%s' is not created (%s), its step is skipped...", p_PassName, p_Reason);
}

// The returned pointer points into p_Storage, so the caller must keep that string alive and
// unchanged while using it. A missing description, one that isn't an object, or a name that isn't
// a string gives "<unnamed>", so the messages always have something to print.
const char* lightingPassNameText(const Foundation::JsonValue* p_Description, Foundation::String& p_Storage)
{
  p_Storage = "<unnamed>";
  // FindMember may only be called on an object, so the type is tested first.
  if (p_Description != nullptr && p_Description->IsObject())
  {
    const auto name = p_Description->FindMember("name");
    if (name != p_Description->MemberEnd() && name->value.IsString())
      p_Storage = name->value.GetString();
  }
  return p_Storage.c_str();
}

// A buffer owned elsewhere, bound whole; a missing one is reported and left unbound.
void bindLightingBuffer(Ref p_DrawCommandRef, const char* p_BindingName, uint8_t p_ProgramType, Ref p_BufferRef,
                        uint8_t p_UniformSlot, uint32_t p_Range)
{
  // The assertion reports the missing buffer; the test after it keeps an invalid Ref out of the
  // draw command where assertions don't stop the program.
  TESSELR_ASSERT(p_BufferRef.isValid());
  if (p_BufferRef.isValid())
    Resources::DrawCommand::bindBuffer(p_DrawCommandRef, Foundation::Name(p_BindingName), p_ProgramType, p_BufferRef,
                                       p_UniformSlot, p_Range, 0u);
}

void bindLightingImage(Ref p_DrawCommandRef, const char* p_BindingName, Ref p_ImageRef)
{
  TESSELR_ASSERT(p_ImageRef.isValid());
  if (p_ImageRef.isValid())
    Resources::DrawCommand::bindImage(p_DrawCommandRef, Foundation::Name(p_BindingName), kLightingFragmentStage, p_ImageRef,
                                      kLightingNearestClamp, 0u, 0u, 0u);
}

// Pipeline layout, pipeline and draw command under the pass's name with every binding, then their
// GPU objects; false after the message when a pool is exhausted (what was made stays in
// passResources for deinit).
bool createLightingResources(Ref p_PassRef, const Foundation::JsonValue& p_Description, const char* p_PassName)
{
  using namespace Resources;
  // The code below writes straight into the pool's columns at this pass's id. Each Ref is stored
  // as soon as it is made, which is how deinit can find it after an early return.
  LightingData& data = LightingPool::ms_Data;
  const uint32_t id = p_PassRef.d.id;
  LightingPassResources& resources = data.passResources[id];
  const Foundation::Name passName(data.descName[id]);

  const Ref fragmentProgram = GpuProgram::findByName(Foundation::Name(kFragmentProgramName));
  resources.pipelineLayoutRef = PipelineLayout::createResource(passName);
  if (!resources.pipelineLayoutRef.isValid())
  {
    logLightingNotCreated(p_PassName, "no PipelineLayout resource is left");
    return false;
  }
  // Reflection then starts from an empty list, so the layout holds the bindings of these two
  // programs and nothing left from before.
  SOA_RES(PipelineLayout, descResourceBindings, resources.pipelineLayoutRef).clear();
  const Ref vertexProgram = GpuProgram::findByName(Foundation::Name(kVertexProgramName));
  GpuProgram::reflectResourceBindings(resources.pipelineLayoutRef, RefList{vertexProgram, fragmentProgram}, kReflectionValue);

  resources.pipelineRef = Pipeline::createResource(passName);
  if (!resources.pipelineRef.isValid())
  {
    logLightingNotCreated(p_PassName, "no Pipeline resource is left");
    return false;
  }
  SOA_RES(Pipeline, descVertexGpuProgramRef, resources.pipelineRef) = GpuProgram::findByName(Foundation::Name(kVertexProgramName));
  SOA_RES(Pipeline, descFragmentGpuProgramRef, resources.pipelineRef) = fragmentProgram;
  // init has already made sure this render pass is valid; the pipeline can be used only with
  // render passes compatible with it.
  SOA_RES(Pipeline, descRenderPassRef, resources.pipelineRef) = data.renderPassResourceRef[id];
  SOA_RES(Pipeline, descPipelineLayoutRef, resources.pipelineRef) = resources.pipelineLayoutRef;
  // The triangle covers the whole target and has no meaningful depth of its own, so it neither
  // tests nor writes depth.
  SOA_RES(Pipeline, descDepthStencilState, resources.pipelineRef) = DepthStencilState::kDefaultNoDepthTestAndWrite;
  SOA_RES(Pipeline, descBlendStates, resources.pipelineRef).push_back(BlendState(0u));

  resources.drawCommandRef = DrawCommand::create(passName);
  if (!resources.drawCommandRef.isValid())
  {
    logLightingNotCreated(p_PassName, "no DrawCommand resource is left");
    return false;
  }
  const Ref drawCommand = resources.drawCommandRef;
  SOA_RES(DrawCommand, pipelineRef, drawCommand) = resources.pipelineRef;
  // Three vertices make the one triangle; no vertex or index buffer is set here.
  SOA_RES(DrawCommand, descVertexCount, drawCommand) = 3u;

  // Binds a uniform block only if the pass has data for its slot. The slot recorded with the
  // binding is what lets render move the block's offset later.
  for (const FullscreenUniformBinding& binding : kFullscreenUniformBindings)
    if (passUniformDataName(data, id, binding.slot) != 0u)
      bindLightingBuffer(drawCommand, binding.bindingName, uint8_t(binding.programType), passUniformBuffer(binding.slot),
                         binding.dynamicOffsetSlot, kUniformBlockRange);

  // Stays empty when the description has no usable "inputs" array, in which case no pass input is
  // bound.
  Foundation::Vector<PassInputDescription> inputs;
  if (const Foundation::JsonValue* inputList = readArrayKey(p_Description, p_PassName, "inputs"))
    readPassInputs(*inputList, p_PassName, inputs);
  bindPassInputs(drawCommand, inputs, p_PassName);

  // The Refs are copied at this moment, so the light clustering, the buffer pool manager and the
  // irradiance pass must have made their buffers before this pass is initialised. A buffer made
  // later isn't picked up.
  const struct
  {
    const char* bindingName;
    Ref buffer;
  } fixedBuffers[] = {
      {"lightBuffer", LightClustering::ms_LightBufferRef},
      {"extendedLightBuffer", LightClustering::ms_ExtendedLightBufferRef},
      {"decalBuffer", LightClustering::ms_DecalBufferRef},
      {"specularProbeBuffer", LightClustering::ms_SpecularProbeBufferRef},
      {"resourceIndexBuffer", LightClustering::ms_ResourceIndexBufferRef},
      {"materialDataBuffer", BufferPoolManager::ms_MaterialDataBuffer},
      {"irradianceGridBuffer", Irradiance::findIrradianceGridBuffer()},
  };
  // Bound in full and without a uniform slot, so these bindings take no part in the per-frame
  // offset update.
  for (const auto& fixed : fixedBuffers)
    bindLightingBuffer(drawCommand, fixed.bindingName, kLightingFragmentStage, fixed.buffer, kNoUniformSlot, kWholeBufferRange);

  // Looked up by name, so the images have to exist by now, just as the buffers above do.
  bindLightingImage(drawCommand, "irradianceTex", Image::findByName(Foundation::Name("IrradianceBuffer")));
  const Ref depthHalf = Image::findByName(Foundation::Name("GBufferDepthHalf"));
  const Ref depthQuarter = Image::findByName(Foundation::Name("GBufferDepthQuarter"));
  bindLightingImage(drawCommand, "depthBufferHalfTex", depthHalf);
  bindLightingImage(drawCommand, "depthBufferQuarterTex", depthQuarter);

  // The order follows the dependencies: the pipeline is built from the layout, and the draw
  // command refers to the pipeline.
  RefList layouts(1u, resources.pipelineLayoutRef);
  PipelineLayout::createInternalResources(layouts);
  RefList pipelines(1u, resources.pipelineRef);
  Pipeline::createInternalResources(pipelines);
  RefList drawCommands(1u, drawCommand);
  DrawCommand::createInternalResources(drawCommands);
  return true;
}
} // namespace

// Applies the same rule as the binding loop above, but to a description, so it needs no pass in
// the pool. Earlier contents of p_Blocks are dropped, and the blocks come out in table order.
void listUniformBlocks(const PassBaseDescription& p_Description, Foundation::Vector<FullscreenUniformBinding>& p_Blocks)
{
  p_Blocks.clear();
  for (const FullscreenUniformBinding& binding : kFullscreenUniformBindings)
    if (!p_Description.uniformData[binding.slot].empty())
      p_Blocks.push_back(binding);
}

// Installs render only once everything is in place. Each failing step removes the render function
// before returning, so the frame doesn't call a pass without a pipeline or draw command.
void init(Ref p_PassRef, const Foundation::JsonValue* p_Description)
{
  static const uint32_t s_TypeName = Foundation::Name("Lighting").m_Hash;
  // Owns the text passName points to, so it has to live until the end of the method.
  Foundation::String nameStorage;
  const char* passName = lightingPassNameText(p_Description, nameStorage);
  if (p_Description == nullptr || !initRenderPassBase<LightingPool>(p_PassRef, p_Description))
  {
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }
  // The pipeline is built against the pass's render pass: a pass without outputs has nothing to
  // draw into.
  if (!LightingPool::ms_Data.renderPassResourceRef[p_PassRef.d.id].isValid() ||
      LightingPool::ms_Data.framebufferRefs[p_PassRef.d.id].empty())
  {
    logLightingNotCreated(passName, "it has no outputs");
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }
  // The reason was already logged where it occurred, so nothing is added here.
  if (!createLightingResources(p_PassRef, *p_Description, passName))
  {
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }
  installRenderFunction<LightingPool>(p_PassRef, &render);
}

// Can be called after a failed init and more than once.
void deinit(Ref p_PassRef)
{
  if (!LightingPool::checkRef(p_PassRef))
    return;
  deinitBase<LightingPool>(p_PassRef);
  // A set-up that stopped early left invalid Refs, and a second call finds them invalid: both are
  // passed over. Each before the one it refers to: draw command, pipeline, layout.
  LightingPassResources& resources = SOA_RES(LightingPool, passResources, p_PassRef);
  releasePassResources<Resources::DrawCommand>(Resources::RefList(1u, resources.drawCommandRef));
  releasePassResources<Resources::Pipeline>(Resources::RefList(1u, resources.pipelineRef));
  releasePassResources<Resources::PipelineLayout>(Resources::RefList(1u, resources.pipelineLayoutRef));
  // Resetting the Refs is what makes a repeated call harmless: without it the same resources would
  // be released twice.
  resources = LightingPassResources();
}

// Takes one of three ways: nothing to do, clear the outputs once after being switched off, or
// draw.
void render(Ref p_PassRef, uint8_t p_FrustumSetIndex, float /*p_DeltaTime*/)
{
  static const RenderPassFrameType s_FrameType("Lighting");
  RenderPassFrame frame = RenderPassFrame::open<LightingPool>(s_FrameType, p_PassRef, RenderPassFrame::kClearsWhenSwitchedOff);
  // A pass that doesn't record must still go on while its clear is due.
  if (!frame.records() && !frame.clearDue())
    return;
  const LightingData& data = LightingPool::ms_Data;
  const uint32_t id = p_PassRef.d.id;
  const VkCommandBuffer commandBuffer = frame.commandBuffer();
  const Ref framebufferRef = passFramebuffer(data, id);
  // Returning here leaves a due clear unrecorded, so it isn't marked as done and can be tried
  // again in a later frame.
  if (commandBuffer == VK_NULL_HANDLE || !Resources::Framebuffer::isAlive(framebufferRef))
    return;

  if (!frame.records())
  {
    // Switched off: its outputs are still cleared, so that later steps read no older frame.
    if ((data.passFlags[id] & kPassClearsOutputs) != 0u)
    {
      // Beginning the render pass is what clears the outputs; it is ended at once with nothing
      // drawn in between.
      beginPassRenderPass(commandBuffer, data, id, framebufferRef, VK_SUBPASS_CONTENTS_SECONDARY_COMMAND_BUFFERS);
      vkCmdEndRenderPass(commandBuffer);
    }
    // Called even when the pass has no outputs to clear, since otherwise the clear would remain
    // due.
    frame.switchOffClearRecorded();
    return;
  }

  const Ref drawCommandRef = data.passResources[id].drawCommandRef;
  // Tested after the switched-off branch, because clearing needs no draw command.
  if (!Resources::DrawCommand::isAlive(drawCommandRef))
    return;
  // The uniform data and the draw command's offsets are brought up to date first, because the draw
  // recorded last uses both.
  publishPassUniformData(data, id);
  updatePassUniformOffsets(data, id, drawCommandRef, p_FrustumSetIndex);
  recordPassDraw(frame, data, id, framebufferRef, drawCommandRef);
}
} // namespace Tessel::Renderer::RenderPasses::Lighting
