/*
 * Draws the meshes visible to one view into the pass's framebuffer, or just runs the pass's clears
 * when there is nothing to draw. Set-up fills the pass's slot in a shared pool with uniform names,
 * material pass names and a render order. Each frame then resolves the material passes, dispatches
 * the GPU culling, collects the draw commands and records them inside one Vulkan render pass.
 * Resolving must precede the collection, which filters by the resolved indices, and the culling is
 * dispatched before the render pass begins. All state between frames lives in the pool's columns,
 * addressed by the pass's Ref.
 */
#include "renderpasses/TesselRendererRenderPassGenericMesh.h"

#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererDebugMarkers.h"
#include "TesselRendererDrawCommandDispatcher.h"
#include "TesselRendererLogging.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererRenderPassBase.h"
#include "TesselRendererRenderPassData.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesFramebuffer.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererResourcesRenderPassVulkan.h"
#include "TesselRendererResourcesStaticMeshInstance.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemDebugUi.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemViews.h"
#include "TesselRendererSystemVulkan.h"
#include "renderpasses/TesselRendererRenderPassModules.h"

namespace Tessel::Renderer::RenderPasses::GenericMesh
{
namespace
{
using GenericMeshPool = PassPool<GenericMeshData>;

// Returns the pass's element by reference, so the macro below works on both sides of an assignment
// and its address can be taken.
template <typename Column>
auto& genericMeshColumn(Column& p_Column, Ref p_PassRef)
{
  return GenericMeshPool::lookup(p_Column, p_PassRef);
}
#define TESSELR_GENERIC_MESH(p_Column, p_Ref) genericMeshColumn(GenericMeshPool::ms_Data.p_Column, (p_Ref))

void applyDefaultUniformDataName(uint32_t& p_Name, const char* p_Default)
{
  // Zero means that no name was set, so a name taken from the description is kept. This has to run
  // after the base set-up, which can fill these columns.
  if (p_Name == 0u)
    p_Name = Foundation::Name(p_Default).m_Hash;
}

// Writes only when the last writing is more than the interval ago; the stamp is shared.
bool genericMeshWarningDue(uint32_t& p_LastFrame)
{
  // The unsigned difference stays right when the frame counter wraps: a stamp of 0xFFFFFFFE and a
  // counter of 3 are 5 frames apart.
  if (uint32_t(System::ms_FrameCounter - p_LastFrame) <= kWarningFrameInterval)
    return false;
  p_LastFrame = System::ms_FrameCounter;
  return true;
}

// The framebuffer of the swap-chain image acquired this frame, else the pass's first one.
Ref currentFramebuffer(Ref p_PassRef)
{
  const Foundation::Vector<Ref>& framebuffers = TESSELR_GENERIC_MESH(framebufferRefs, p_PassRef);
  if (framebuffers.empty())
    return Ref();
  const uint32_t swapchainName = TESSELR_GENERIC_MESH(swapchainName, p_PassRef);
  if (swapchainName == 0u)
    return framebuffers.front();
  const SwapchainEntry* entry = SystemVulkan::findSwapchainEntry(swapchainName);
  // The entry can be gone, or its image index can exceed the framebuffers the pass was made with;
  // both cases fall back to the first framebuffer.
  if (entry == nullptr || entry->currentImageIndex >= framebuffers.size())
    return framebuffers.front();
  return framebuffers[entry->currentImageIndex];
}

void setGenericMeshCounter(const Foundation::String& p_Label, uint32_t p_Value)
{
  Statistics::setCustomCounter(Foundation::Name(p_Label.c_str()), p_Value);
}

// Begins the pass's render pass with secondary-buffer contents, records the draws (none for a
// pass that only clears) and ends it. The breadcrumb goes to the main command buffer.
void recordGenericMeshRenderPass(Ref p_PassRef, uint16_t p_CommandBufferIndex, Ref p_FramebufferRef,
                                 const Foundation::Vector<Ref>* p_DrawCommands)
{
  const Ref renderPassRef = TESSELR_GENERIC_MESH(renderPassResourceRef, p_PassRef);
  const VkCommandBuffer commandBuffer = CommandBufferManagerVulkan::getCommandBuffer(p_CommandBufferIndex);
  // Nothing has been recorded up to here, so returning leaves the command buffer without a
  // half-open render pass.
  if (!renderPassRef.isValid() || !p_FramebufferRef.isValid() || commandBuffer == VK_NULL_HANDLE)
    return;
  DebugMarkers::writeMarker(System::ms_CurrentPrimaryCommandBufferIndex,
                            SOA_RES(Resources::RenderPass, name, renderPassRef));
  const Foundation::Vector<VkClearValue>& clearValues = TESSELR_GENERIC_MESH(clearValues, p_PassRef);
  const glm::uvec2 extent = TESSELR_GENERIC_MESH(viewportSize, p_PassRef);
  VkRenderPassBeginInfo beginInfo = {};
  beginInfo.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
  beginInfo.renderPass = SOA_RES(Resources::RenderPass, vkRenderPass, renderPassRef);
  beginInfo.framebuffer = SOA_RES(Resources::Framebuffer, vkFramebuffer, p_FramebufferRef);
  // The offset stays zero from the initialiser, so the load operations cover the area from the
  // origin to the pass's viewport size.
  beginInfo.renderArea.extent = {extent.x, extent.y};
  beginInfo.clearValueCount = uint32_t(clearValues.size());
  beginInfo.pClearValues = clearValues.data();
  // With this contents flag Vulkan accepts only secondary command buffers until the render pass
  // ends, so a draw must not be recorded directly into commandBuffer here.
  vkCmdBeginRenderPass(commandBuffer, &beginInfo, VK_SUBPASS_CONTENTS_SECONDARY_COMMAND_BUFFERS);
  // Without draw commands, beginning and ending the render pass is enough to run the load and
  // store operations.
  if (p_DrawCommands != nullptr)
    DrawCommandDispatcher::dispatchDrawCommands(p_CommandBufferIndex, *p_DrawCommands, renderPassRef, p_FramebufferRef,
                                                TESSELR_GENERIC_MESH(descStencilRef, p_PassRef));
  vkCmdEndRenderPass(commandBuffer);
}
} // namespace

// Fills the slot from the description and installs the render function last. Defaults are applied
// after the base set-up and separately for the vertex and the fragment stage, so a pass may name
// its own data for one stage and use the default for the other.
void init(Ref p_PassRef, const Foundation::JsonValue* p_Description)
{
  // A pass that cannot be made is not created: its step is skipped.
  if (!initRenderPassBase<GenericMeshPool>(p_PassRef, p_Description))
  {
    removeRenderFunction(Foundation::Name("GenericMesh").m_Hash, p_PassRef);
    return;
  }

  applyDefaultUniformDataName(TESSELR_GENERIC_MESH(uniformDataPerFrameVertex, p_PassRef), kDefaultPerFrameUniformData);
  applyDefaultUniformDataName(TESSELR_GENERIC_MESH(uniformDataPerFrameFragment, p_PassRef), kDefaultPerFrameUniformData);
  applyDefaultUniformDataName(TESSELR_GENERIC_MESH(uniformDataPerViewVertex, p_PassRef), kDefaultPerViewUniformData);
  applyDefaultUniformDataName(TESSELR_GENERIC_MESH(uniformDataPerViewFragment, p_PassRef), kDefaultPerViewUniformData);
  applyDefaultUniformDataName(TESSELR_GENERIC_MESH(uniformDataPerRenderPassVertex, p_PassRef),
                              kDefaultPerRenderPassUniformData);
  applyDefaultUniformDataName(TESSELR_GENERIC_MESH(uniformDataPerRenderPassFragment, p_PassRef),
                              kDefaultPerRenderPassUniformData);

  const Foundation::String passName = Foundation::NameTable::copyString(TESSELR_GENERIC_MESH(descName, p_PassRef));
  const Description description = readDescription(passName.c_str(), *p_Description);
  Foundation::Vector<uint32_t>& names = TESSELR_GENERIC_MESH(materialPassNames, p_PassRef);
  // The names are appended, not replaced. deinit empties the column, which keeps a slot's next
  // pass from drawing with the names of its predecessor.
  names.insert(names.end(), description.materialPassNames.begin(), description.materialPassNames.end());
  TESSELR_GENERIC_MESH(renderOrder, p_PassRef) = description.renderOrder;
  // Without the key the slot keeps what it held; neither value changes what is recorded.
  if (description.hasUseStaticCommandBuffer)
    TESSELR_GENERIC_MESH(useStaticCommandBuffer, p_PassRef) = description.useStaticCommandBuffer ? 1u : 0u;
  // One entry for each buffered frame; assign replaces whatever the slot held.
  if (TESSELR_GENERIC_MESH(useStaticCommandBuffer, p_PassRef) != 0u)
    TESSELR_GENERIC_MESH(staticCommandBufferIndices, p_PassRef).assign(System::ms_MultiBufferingBufferCount, 0u);

  installRenderFunction<GenericMeshPool>(p_PassRef, &render);
}

void deinit(Ref p_PassRef)
{
  // The base part is handed the Ref unchecked; the columns below are touched only if the pool
  // still accepts it.
  deinitBase<GenericMeshPool>(p_PassRef);
  if (!GenericMeshPool::checkRef(p_PassRef))
    return;
  // These indices are a cache resolved from materialPassNames, so the two are emptied together;
  // old indices would otherwise stand for the names of the next pass.
  Foundation::Vector<uint16_t>().swap(TESSELR_GENERIC_MESH(baseMaterialPassIndices, p_PassRef));
  Foundation::Vector<uint32_t>().swap(TESSELR_GENERIC_MESH(materialPassNames, p_PassRef));
  Foundation::Vector<uint16_t>().swap(TESSELR_GENERIC_MESH(staticCommandBufferIndices, p_PassRef));
}

void render(Ref p_PassRef, uint8_t p_FrustumSetIndex, float /*p_DeltaTime*/)
{
  static const RenderPassFrameType s_FrameType("GenericMesh");
  // Switched off, the pass still runs its load operations in every frame, so what it clears stays
  // cleared (a debug view's depth while the view is off), inside its own scopes.
  RenderPassFrame frame =
      RenderPassFrame::open<GenericMeshPool>(s_FrameType, p_PassRef, RenderPassFrame::kScopedAndClearedEveryFrameWhenSkipped);
  const uint16_t commandBufferIndex = frame.commandBufferIndex();
  const uint32_t passName = TESSELR_GENERIC_MESH(descName, p_PassRef);
  const uint8_t flags = TESSELR_GENERIC_MESH(passFlags, p_PassRef);
  if (!frame.records())
  {
    if (frame.clearDue())
    {
      if ((flags & kPassClearsOutputs) != 0u)
        recordGenericMeshRenderPass(p_PassRef, commandBufferIndex, currentFramebuffer(p_PassRef), nullptr);
      // Reported even when the pass clears nothing and no render pass was recorded.
      frame.switchOffClearRecorded();
    }
    return;
  }

  Ref cameraRef;
  Ref frustumRef;
  uint16_t frustumIndex = 0u;
  if (p_FrustumSetIndex < System::ms_FrustumSets.size())
  {
    const FrustumSet& set = System::ms_FrustumSets[p_FrustumSetIndex];
    // Both the set and its first frustum index are checked before use. Only the first frustum of a
    // set is drawn by this pass.
    if (set.frustumCount > 0u && set.frustumIndices[0] < System::ms_FrameFrustums.size())
    {
      cameraRef = set.cameraRef;
      frustumIndex = set.frustumIndices[0];
      frustumRef = System::ms_FrameFrustums[frustumIndex];
    }
  }
  // Leaves before the culling and before the render pass, so the pass's clears do not run in such
  // a frame either.
  if (!frustumRef.isValid())
  {
    if (genericMeshWarningDue(g_WarningFrames.invalidFrustum))
      Logging::logMessage(Logging::kWarning, "Invalid frustum provided, skipping render pass...");
    return;
  }

  // A name that does not resolve leaves the cache shorter, so resolution runs again next frame.
  resolveBaseMaterialPassIndices(TESSELR_GENERIC_MESH(materialPassNames, p_PassRef),
                                 TESSELR_GENERIC_MESH(baseMaterialPassIndices, p_PassRef), g_WarningFrames.missingMaterialPass);

  // Only the GPU culling follows "Freeze Culling"; the collection keeps the view's frustum.
  Ref cullingFrustumRef = frustumRef;
  // While an override camera is set, culling uses its frustum although the picture is still drawn
  // from the view's camera, so the culled result can be looked at from outside.
  if (System::ms_CullingCameraOverrideRef.isValid())
    cullingFrustumRef = SOA_RES(Resources::Camera, frustumRef, System::ms_CullingCameraOverrideRef);
  Resources::StaticMeshInstance::dispatchGpuCulling(cullingFrustumRef, true);

  const Ref framebufferRef = currentFramebuffer(p_PassRef);
  VisibleMeshDrawCommands visible = DrawCommandDispatcher::collectVisibleMeshDrawCommands(
      cameraRef, TESSELR_GENERIC_MESH(renderOrder, p_PassRef), &TESSELR_GENERIC_MESH(uniformDataPerFrameVertex, p_PassRef),
      &TESSELR_GENERIC_MESH(uniformDataPerFrameFragment, p_PassRef), &TESSELR_GENERIC_MESH(uniformDataPerViewVertex, p_PassRef),
      &TESSELR_GENERIC_MESH(uniformDataPerViewFragment, p_PassRef), frustumIndex, TESSELR_GENERIC_MESH(descGroup, p_PassRef),
      &TESSELR_GENERIC_MESH(baseMaterialPassIndices, p_PassRef), 0xFFu);

  // The pass name is part of the label, so each pass has its own counters.
  const Foundation::String counterPrefix = Foundation::String("Render Pass '") + frame.passNameText();
  setGenericMeshCounter(counterPrefix + "': Visible Draw Commands", uint32_t(visible.drawCommands.size()));
  setGenericMeshCounter(counterPrefix + "': Dispatched Triangle Count", visible.triangleCount);

  // An empty list still needs the render pass when the pass clears, since the clear happens as it
  // begins. Without clears an empty render pass is left out.
  if ((flags & kPassClearsOutputs) != 0u || !visible.drawCommands.empty())
    recordGenericMeshRenderPass(p_PassRef, commandBufferIndex, framebufferRef, &visible.drawCommands);

  // The vertex-colour debug pass draws one frame per activation by the debug views.
  static const uint32_t s_DebugMeshVertexColorName = Foundation::Name("DebugMeshVertexColor").m_Hash;
  // Set after the recording, so this frame's draws still go out and the flag acts from the next
  // frame on.
  if (passName == s_DebugMeshVertexColorName)
    TESSELR_GENERIC_MESH(passFlags, p_PassRef) |= kPassInactive;
}
#undef TESSELR_GENERIC_MESH
} // namespace Tessel::Renderer::RenderPasses::GenericMesh
