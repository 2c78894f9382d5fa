// The "GenericParticle" pass: its description, set-up and teardown, and the per-frame drawing
// of the visible particle emitter instances.
#include "renderpasses/TesselRendererRenderPassParticle.h"

#include "TesselParticleSystem.h"
#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererDebugMarkers.h"
#include "TesselRendererDrawCommandDispatcher.h"
#include "TesselRendererLogging.h"
#include "TesselRendererRenderPassBase.h"
#include "TesselRendererRenderPassData.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesFramebuffer.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesRenderPassVulkan.h"
#include "TesselRendererResourcesStaticMeshInstance.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemViews.h"
#include "TesselRendererSystemVulkan.h"
#include "renderpasses/TesselRendererRenderPassGenericMesh.h"
#include "renderpasses/TesselRendererRenderPassModules.h"
#include "renderpasses/TesselRendererParticleInstanceTaskSets.h"

namespace Tessel::Renderer::RenderPasses::GenericParticle
{
namespace
{
using ParticlePool = PassPool<GenericParticleData>;

// Forwards to the pool's lookup and returns a reference, so the macro below can stand on either
// side of an assignment and callers can hold on to the column entry itself.
template <typename Column>
auto& particleColumn(Column& p_Column, Ref p_PassRef)
{
  return ParticlePool::lookup(p_Column, p_PassRef);
}
// Takes the bare column name and pastes it onto the pool's data, which a function argument could
// not do. It is undefined again at the end of the namespace.
#define TESSELR_PARTICLE_PASS(p_Column, p_Ref) particleColumn(ParticlePool::ms_Data.p_Column, (p_Ref))

// A value findRenderOrder can report but this pass does not take: readDescription compares against
// it and keeps the default order instead.
constexpr uint8_t kRenderOrderPipeline = 3u;

// Frames of the last "Invalid frustum", "Failed to find base material pass" and "no indirect
// slot" warnings, shared by every particle pass.
struct ParticleWarningFrames
{
  uint32_t invalidFrustum = 0u;
  uint32_t missingMaterialPass = 0u;
  uint32_t missingIndirectSlot = 0u;
};
// Each counter is handed on by reference: two to particleWarningDue, and missingMaterialPass to
// resolveBaseMaterialPassIndices. Because the passes share them, a warning from one pass also
// holds back the same warning from another.
ParticleWarningFrames g_ParticleWarningFrames;

// Limits a warning to one per kPassWarningFrameInterval frames. The stored frame moves only when
// the answer is true, so callers must test for the problem first and ask this last; asking without
// a problem would use up the interval.
bool particleWarningDue(uint32_t& p_LastFrame)
{
  // Unsigned subtraction keeps the distance right when the frame counter wraps: a last frame of
  // 0xFFFFFFFE and a counter of 3 give 5. The stored frame starts at 0, so the first
  // kPassWarningFrameInterval frames stay silent too.
  if (uint32_t(System::ms_FrameCounter - p_LastFrame) <= kPassWarningFrameInterval)
    return false;
  p_LastFrame = System::ms_FrameCounter;
  return true;
}

// A hash of 0 stands for "no name given"; a name that is already set is kept.
void applyDefaultName(uint32_t& p_Name, const char* p_Default)
{
  if (p_Name == 0u)
    p_Name = Foundation::Name(p_Default).m_Hash;
}

// Picks the framebuffer for this frame. A pass without a swapchain name uses its first one;
// otherwise the framebuffers run parallel to the swapchain's images. An empty list gives an
// invalid ref, on which recordParticleRenderPass records nothing.
Ref particleFramebuffer(Ref p_PassRef)
{
  const Foundation::Vector<Ref>& framebuffers = TESSELR_PARTICLE_PASS(framebufferRefs, p_PassRef);
  if (framebuffers.empty())
    return Ref();
  const uint32_t swapchainName = TESSELR_PARTICLE_PASS(swapchainName, p_PassRef);
  if (swapchainName == 0u)
    return framebuffers.front();
  const SwapchainEntry* entry = SystemVulkan::findSwapchainEntry(swapchainName);
  TESSELR_ASSERT(nullptr != entry);
  // With three framebuffers, image index 2 picks the last one, while index 3 or an unknown
  // swapchain falls back to the first, so the subscript below stays in range.
  if (entry == nullptr || entry->currentImageIndex >= framebuffers.size())
    return framebuffers.front();
  return framebuffers[entry->currentImageIndex];
}

// Begins the pass's render pass with secondary-buffer contents, records the draws (none for a
// pass that only clears) and ends it. The breadcrumb goes to the main command buffer.
void recordParticleRenderPass(Ref p_PassRef, uint16_t p_CommandBufferIndex, Ref p_FramebufferRef,
                              const Foundation::Vector<Ref>* p_DrawCommands)
{
  const Ref renderPassRef = TESSELR_PARTICLE_PASS(renderPassResourceRef, p_PassRef);
  const VkCommandBuffer commandBuffer = CommandBufferManagerVulkan::getCommandBuffer(p_CommandBufferIndex);
  // Leaves before anything is recorded, so a begun render pass is not left without its end.
  if (!renderPassRef.isValid() || !p_FramebufferRef.isValid() || commandBuffer == VK_NULL_HANDLE)
    return;
  DebugMarkers::writeMarker(System::ms_CurrentPrimaryCommandBufferIndex, SOA_RES(Resources::RenderPass, name, renderPassRef));
  // Held by reference because pClearValues points into this column; the storage has to stay put
  // until vkCmdBeginRenderPass has read it.
  const Foundation::Vector<VkClearValue>& clearValues = TESSELR_PARTICLE_PASS(clearValues, p_PassRef);
  const glm::uvec2 extent = SOA_RES(Resources::Framebuffer, descExtent, p_FramebufferRef);
  VkRenderPassBeginInfo beginInfo = {};
  beginInfo.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
  beginInfo.renderPass = SOA_RES(Resources::RenderPass, vkRenderPass, renderPassRef);
  beginInfo.framebuffer = SOA_RES(Resources::Framebuffer, vkFramebuffer, p_FramebufferRef);
  beginInfo.renderArea.extent = {extent.x, extent.y};
  beginInfo.clearValueCount = uint32_t(clearValues.size());
  beginInfo.pClearValues = clearValues.data();
  // With secondary-buffer contents, Vulkan accepts no inline draws in this subpass, so the
  // dispatcher has to deliver the draws through secondary command buffers. With a null draw list,
  // beginning and ending alone still carry out the attachments' load operations, which is how a
  // clear-only pass works.
  vkCmdBeginRenderPass(commandBuffer, &beginInfo, VK_SUBPASS_CONTENTS_SECONDARY_COMMAND_BUFFERS);
  if (p_DrawCommands != nullptr)
    DrawCommandDispatcher::dispatchDrawCommands(p_CommandBufferIndex, *p_DrawCommands, renderPassRef, p_FramebufferRef, 0u);
  vkCmdEndRenderPass(commandBuffer);
}

// The Shadows pass of that name: its image, its framebuffers as they are now, and a render pass
// of its own that loads what the shadow buffer holds.
void linkShadowsPass(Ref p_PassRef, uint32_t p_ShadowsPassName)
{
  const uint32_t shadowsType = Foundation::Name("Shadows").m_Hash;
  const uint16_t typeIndex = System::findRenderPassType(shadowsType);
  const RenderPassEntry* linked = nullptr;
  // The type is compared as well as the name, since passes of different types may share a name.
  // 0xFFFF is the index for an unknown type and must not match an entry that carries the same
  // value.
  for (const RenderPassEntry& entry : System::ms_RenderPassEntries)
    if (entry.typeIndex == typeIndex && typeIndex != 0xFFFFu && entry.name == p_ShadowsPassName)
    {
      linked = &entry;
      break;
    }
  // Returning here or at the pool check leaves the shadow render pass ref invalid, as init set it
  // just before the call, and renderShadows then draws nothing.
  if (linked == nullptr || !linked->ref.isValid())
    return;
  using ShadowsPool = PassPool<ShadowsData>;
  if (!ShadowsPool::checkRef(linked->ref))
    return;
  const Ref imageRef = ShadowsPool::lookup(ShadowsPool::ms_Data.shadowBufferRef, linked->ref);
  // This image is more than a target: currentShadowFramebuffers later finds the linked Shadows
  // pass again by comparing its shadow buffer with this ref.
  TESSELR_PARTICLE_PASS(shadowBufferImageRef, p_PassRef) = imageRef;
  const Foundation::Vector<Ref>& framebuffers = ShadowsPool::lookup(ShadowsPool::ms_Data.shadowFramebufferRefs, linked->ref);
  Foundation::Vector<Ref>& copies = TESSELR_PARTICLE_PASS(shadowFramebufferRefs, p_PassRef);
  copies.insert(copies.end(), framebuffers.begin(), framebuffers.end());
  const Ref renderPassRef = Resources::RenderPass::createResource(Foundation::Name(TESSELR_PARTICLE_PASS(descName, p_PassRef)));
  // Stored before the checks that may return, so that deinit also releases a render pass whose
  // set-up stopped halfway.
  TESSELR_PARTICLE_PASS(shadowRenderPassRef, p_PassRef) = renderPassRef;
  if (!renderPassRef.isValid() || !imageRef.isValid())
    return;
  // The one attachment takes its format from the shadow image, so the render pass fits the
  // framebuffers built on it. The description must be complete before createInternalResources
  // turns it into a Vulkan object.
  Foundation::Vector<Resources::AttachmentDescription>& attachments =
      SOA_RES(Resources::RenderPass, descAttachmentDescs, renderPassRef);
  attachments.clear();
  attachments.push_back({SOA_RES(Resources::Image, descFormat, imageRef), 0u});
  SOA_RES(Resources::RenderPass, descFlags, renderPassRef) = 0u;
  Resources::RefList renderPassRefs(1u, renderPassRef);
  Resources::RenderPass::createInternalResources(renderPassRefs);
}

// What one drawing of a view gathers.
struct ParticleView
{
  // An invalid ref is how findView reports failure. The index stays 0 in that case, which is also
  // a legal frustum index, so test the ref and not the index.
  Ref frustumRef;
  uint16_t frustumIndex = 0u;
};

// Takes the first frustum of the set, the main view; renderShadows uses the entries from 1 on for
// the splits. A set index out of range, an empty set or a frustum index beyond this frame's
// frustums all give an invalid ref.
ParticleView findView(uint8_t p_FrustumSetIndex)
{
  ParticleView view;
  if (p_FrustumSetIndex < System::ms_FrustumSets.size())
  {
    const FrustumSet& set = System::ms_FrustumSets[p_FrustumSetIndex];
    if (set.frustumCount > 0u && set.frustumIndices[0] < System::ms_FrameFrustums.size())
    {
      view.frustumIndex = set.frustumIndices[0];
      view.frustumRef = System::ms_FrameFrustums[view.frustumIndex];
    }
  }
  return view;
}

// Writes the instance data of the collected draws and reports those beyond the indirect slots.
void updateInstances(Ref p_PassRef, const ParticleView& p_View, const VisibleParticleCommandLists& p_Lists)
{
  const uint32_t dropped = _updateInstanceUniformData(
      p_Lists, p_View.frustumRef, p_View.frustumIndex, &TESSELR_PARTICLE_PASS(uniformDataPerFrameVertex, p_PassRef),
      &TESSELR_PARTICLE_PASS(uniformDataPerFrameFragment, p_PassRef), &TESSELR_PARTICLE_PASS(uniformDataPerViewVertex, p_PassRef),
      &TESSELR_PARTICLE_PASS(uniformDataPerViewFragment, p_PassRef));
  // The count is tested first, so a frame that drops nothing does not move the warning frame.
  if (dropped > 0u && particleWarningDue(g_ParticleWarningFrames.missingIndirectSlot))
    Logging::logMessage(Logging::kWarning,
                        "%u particle draw commands beyond the %u indirect draw slots are not drawn this frame", dropped,
                        kMaxParticleDrawCommands);
}
} // namespace

// Turns the JSON description into plain values without touching the pass. A description that is
// not an object, or a key that is missing, leaves the defaults of Description in place.
Description readDescription(const char* p_PassName, const Foundation::JsonValue& p_Description)
{
  Description description;
  if (!p_Description.IsObject())
    return description;
  readNameArrayKey(p_Description, p_PassName, "materialPasses", description.materialPassNames);
  Foundation::String orderText;
  if (readStringKey(p_Description, p_PassName, "renderOrder", orderText))
  {
    const Foundation::Name orderName(orderText.c_str());
    uint8_t order = 0u;
    // Particle passes know None, FrontToBack and BackToFront; they draw in collection order.
    if (GenericMesh::findRenderOrder(orderName.m_Hash, order) && order != kRenderOrderPipeline)
      description.renderOrder = order;
    else
      Logging::logMessage(Logging::kWarning, "RenderOrder '%s' not mapped / unknown, falling back to default...",
                          Foundation::NameTable::copyString(orderName.m_Hash).c_str());
  }
  Foundation::String shadowsName;
  if (readStringKey(p_Description, p_PassName, "shadowRenderPassName", shadowsName))
  {
    // Kept apart from the hash, so that init can tell whether the key was given without relying on
    // a special hash value.
    description.hasShadowRenderPassName = true;
    description.shadowRenderPassName = Foundation::Name(shadowsName.c_str()).m_Hash;
  }
  const auto custom = p_Description.FindMember("customRenderFunction");
  // Presence is tested separately from the value, because a missing key keeps the default function
  // while a present but unusable one switches drawing off.
  if (custom != p_Description.MemberEnd())
  {
    int64_t value = -1;
    const bool isInteger = readIntegerKey(p_Description, p_PassName, "customRenderFunction", value);
    // Only the integer 1 chooses a function; the particle draw is the choice of a step without
    // the key, so any other value (0 included) leaves the pass without one.
    description.renderFunction = isInteger && value == 1 ? RenderFunctionKind::Shadows : RenderFunctionKind::Invalid;
    if (description.renderFunction == RenderFunctionKind::Invalid)
      Logging::logMessage(Logging::kError,
                          "Render pass '%s': \"customRenderFunction\" must be 1 (particle shadows) or absent "
                          "(particles); the pass is not drawn",
                          p_PassName);
  }
  return description;
}

// Order matters here: the base set-up comes first, then the defaults fill the names it left at 0,
// then the description is applied, and the render function is installed last, once the columns it
// reads are filled.
void init(Ref p_PassRef, const Foundation::JsonValue* p_Description)
{
  static const uint32_t s_TypeName = Foundation::Name("GenericParticle").m_Hash;
  if (!initRenderPassBase<ParticlePool>(p_PassRef, p_Description))
  {
    // A pass whose base set-up failed must not keep a render function, since that function would
    // read columns that were not filled.
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }
  applyDefaultName(TESSELR_PARTICLE_PASS(uniformDataPerFrameVertex, p_PassRef), "MeshPerFrame");
  applyDefaultName(TESSELR_PARTICLE_PASS(uniformDataPerFrameFragment, p_PassRef), "MeshPerFrame");
  applyDefaultName(TESSELR_PARTICLE_PASS(uniformDataPerViewVertex, p_PassRef), "MeshPerView");
  applyDefaultName(TESSELR_PARTICLE_PASS(uniformDataPerViewFragment, p_PassRef), "MeshPerView");
  applyDefaultName(TESSELR_PARTICLE_PASS(uniformDataPerRenderPassVertex, p_PassRef), "MeshPerRenderPass");
  applyDefaultName(TESSELR_PARTICLE_PASS(uniformDataPerRenderPassFragment, p_PassRef), "MeshPerRenderPass");

  const Foundation::String passName = Foundation::NameTable::copyString(TESSELR_PARTICLE_PASS(descName, p_PassRef));
  const Description description =
      p_Description != nullptr ? readDescription(passName.c_str(), *p_Description) : Description();
  Foundation::Vector<uint32_t>& names = TESSELR_PARTICLE_PASS(materialPassNames, p_PassRef);
  // Appends instead of replacing; deinit empties the list, so a pass that is torn down and set up
  // again does not gather its names twice.
  names.insert(names.end(), description.materialPassNames.begin(), description.materialPassNames.end());
  TESSELR_PARTICLE_PASS(renderOrder, p_PassRef) = description.renderOrder;
  // Reset before linking, because linkShadowsPass returns early in several cases without writing
  // this ref.
  TESSELR_PARTICLE_PASS(shadowRenderPassRef, p_PassRef) = Ref();
  if (description.hasShadowRenderPassName)
    linkShadowsPass(p_PassRef, description.shadowRenderPassName);

  switch (description.renderFunction)
  {
  case RenderFunctionKind::Main:
    installRenderFunction<ParticlePool>(p_PassRef, &render);
    break;
  case RenderFunctionKind::Shadows:
    installRenderFunction<ParticlePool>(p_PassRef, &renderShadows);
    break;
  case RenderFunctionKind::Invalid:
    removeRenderFunction(s_TypeName, p_PassRef);
    break;
  }
}

// Undoes init. The refs are reset after the release, so a second call finds nothing more to
// release.
void deinit(Ref p_PassRef)
{
  deinitBase<ParticlePool>(p_PassRef);
  if (!ParticlePool::checkRef(p_PassRef))
    return;
  Ref& renderPassRef = TESSELR_PARTICLE_PASS(shadowRenderPassRef, p_PassRef);
  if (renderPassRef.isValid())
    releasePassResources<Resources::RenderPass>(Resources::RefList(1u, renderPassRef));
  renderPassRef = Ref();
  TESSELR_PARTICLE_PASS(shadowBufferImageRef, p_PassRef) = Ref();
  TESSELR_PARTICLE_PASS(shadowFramebufferRefs, p_PassRef).clear();
  TESSELR_PARTICLE_PASS(materialPassIds, p_PassRef).clear();
  TESSELR_PARTICLE_PASS(materialPassNames, p_PassRef).clear();
  // These task sets are shared by all particle passes, so this also drops the per-worker lists of
  // the others; the next collection sizes them again. No particle task may be running at this
  // point.
  RenderPasses::Internal::resetParticleTaskSets();
}

// Draws the main view in a fixed order: collect the visible commands, assign slots and write
// uniform blocks, record the compute preparation, then record the render pass.
void render(Ref p_PassRef, uint8_t p_FrustumSetIndex, float /*p_DeltaTime*/)
{
  static const RenderPassFrameType s_FrameType("GenericParticle");
  RenderPassFrame frame = RenderPassFrame::open<ParticlePool>(s_FrameType, p_PassRef, RenderPassFrame::kClearsWhenSwitchedOff);
  const uint16_t commandBufferIndex = frame.commandBufferIndex();
  const uint8_t flags = TESSELR_PARTICLE_PASS(passFlags, p_PassRef);
  if (!frame.records())
  {
    // Switched off: its outputs are cleared, so that later steps read no older frame.
    if (frame.clearDue())
    {
      if ((flags & kPassClearsOutputs) != 0u)
        recordParticleRenderPass(p_PassRef, commandBufferIndex, particleFramebuffer(p_PassRef), nullptr);
      // Reported for a pass that clears no outputs as well, so the switch-off counts as handled
      // either way.
      frame.switchOffClearRecorded();
    }
    return;
  }
  const ParticleView view = findView(p_FrustumSetIndex);
  if (!view.frustumRef.isValid())
  {
    if (particleWarningDue(g_ParticleWarningFrames.invalidFrustum))
      Logging::logMessage(Logging::kWarning, "Invalid frustum provided, skipping render pass...");
    return;
  }
  // Refilled from the names on each drawn frame, so the ids follow the material passes as they are
  // now and not as they were at set-up.
  Foundation::Vector<uint16_t>& materialPassIds = TESSELR_PARTICLE_PASS(materialPassIds, p_PassRef);
  resolveBaseMaterialPassIndices(TESSELR_PARTICLE_PASS(materialPassNames, p_PassRef), materialPassIds,
                                 g_ParticleWarningFrames.missingMaterialPass);
  // The result points at lists shared by all particle passes, which the next collection
  // overwrites; use it up before collecting again.
  const VisibleParticleCommandLists lists = _collectVisibleDrawCommands(view.frustumIndex, materialPassIds);
  const Foundation::String counter = Foundation::String("Render Pass '") + frame.passNameText() + "': Visible Draw Commands";
  // Counted before updateInstances shortens the list, so the statistic also includes draws that
  // end up without an indirect slot.
  Statistics::setCustomCounter(Foundation::Name(counter.c_str()), uint32_t(lists.drawCommandRefs->size()));
  // With nothing to draw and nothing to clear the view's uniform offsets are not even read.
  if ((flags & kPassClearsOutputs) == 0u && lists.drawCommandRefs->empty())
    return;
  updateInstances(p_PassRef, view, lists);
  const Ref framebufferRef = particleFramebuffer(p_PassRef);
  // Must come before the render pass begins: Vulkan allows no compute dispatch inside one, and the
  // draws read the indirect arguments this step produces.
  _prepareRendering(p_PassRef, lists.computeCommandRefs);
  recordParticleRenderPass(p_PassRef, commandBufferIndex, framebufferRef, lists.drawCommandRefs);
}
#undef TESSELR_PARTICLE_PASS
} // namespace Tessel::Renderer::RenderPasses::GenericParticle
