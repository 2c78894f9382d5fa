// The Custom pass: each frame its callback names the draw commands, which are recorded inside the
// pass's render pass with the pass's counters and timings.

#include "renderpasses/TesselRendererRenderPassCustom.h"

#include "TesselRendererDrawCommandDispatcher.h"
#include "TesselRendererRenderPassBase.h"
#include "TesselRendererRenderPassFullscreenDraw.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererStatistics.h"
#include "renderpasses/TesselRendererRenderPassModules.h"

namespace Tessel::Renderer::RenderPasses::Custom
{
namespace
{
using CustomPool = PassPool<CustomData>;

struct InstalledCallback
{
  CustomRenderFunction callback = nullptr;
  void* userData = nullptr;
};

// The callbacks by pass name, outliving the passes. A pass takes the callback of its own name
// when it is set up, not whatever a pass that held its slot before left there: after a
// configuration reload the slots are handed out anew, and a slot's leftover would draw one pass
// with another's callback.
Foundation::HashMap<uint32_t, InstalledCallback>& installedCallbacks()
{
  static Foundation::HashMap<uint32_t, InstalledCallback> s_Callbacks;
  return s_Callbacks;
}

void applyCallback(uint32_t p_PassName, Ref p_PassRef)
{
  const auto& callbacks = installedCallbacks();
  const auto it = callbacks.find(p_PassName);
  const InstalledCallback installed = it != callbacks.end() ? it->second : InstalledCallback();
  SOA_RES(CustomPool, renderFunctions, p_PassRef) = installed.callback;
  SOA_RES(CustomPool, userData, p_PassRef) = uint64_t(reinterpret_cast<uintptr_t>(installed.userData));
}

uint32_t triangleCount(const Foundation::Vector<Ref>& p_DrawCommands)
{
  using Resources::DrawCommand;
  uint32_t total = 0u;
  for (const Ref command : p_DrawCommands)
  {
    const uint32_t indices = SOA_RES(DrawCommand, descIndexCount, command);
    const uint32_t count = indices != 0u ? indices : SOA_RES(DrawCommand, descVertexCount, command);
    total += count * SOA_RES(DrawCommand, descInstanceCount, command) / 3u;
  }
  return total;
}
} // namespace

void setRenderCallback(const char* p_PassName, CustomRenderFunction p_Callback, void* p_UserData)
{
  const uint32_t passName = Foundation::Name(p_PassName).m_Hash;
  if (p_Callback == nullptr)
    installedCallbacks().erase(passName);
  else
    installedCallbacks()[passName] = {p_Callback, p_UserData};
  for (const Ref pass : CustomPool::ms_ActiveRefs)
    if (SOA_RES(CustomPool, descName, pass) == passName)
      applyCallback(passName, pass);
}

void init(Ref p_PassRef, const Foundation::JsonValue* p_Description)
{
  if (!initRenderPassBase<CustomPool>(p_PassRef, p_Description))
  {
    removeRenderFunction(Foundation::Name("Custom").m_Hash, p_PassRef);
    return;
  }
  applyCallback(SOA_RES(CustomPool, descName, p_PassRef), p_PassRef);
  installRenderFunction<CustomPool>(p_PassRef, &render);
}

void deinit(Ref p_PassRef)
{
  deinitBase<CustomPool>(p_PassRef);
}

void render(Ref p_PassRef, uint8_t p_FrustumSetIndex, float /*p_DeltaTime*/)
{
  // One pair of profiler timers serves every Custom pass, made once with the label of the first
  // pass that runs: a profiler capture shows the Custom passes' time under one timer, and the
  // debug region and the CPU timing, which name each pass, tell them apart.
  static const char* const kLabelPrefix = "Render Pass Custom: ";
  const CustomData& data = CustomPool::ms_Data;
  static const RenderPassFrameType s_FrameType = [&data, p_PassRef] {
    const bool known = CustomPool::checkRef(p_PassRef) && p_PassRef.d.id < data.descName.size();
    const Foundation::String label =
        Foundation::String(kLabelPrefix) +
        (known ? Foundation::NameTable::copyString(data.descName[p_PassRef.d.id]) : Foundation::String(Foundation::NameTable::kUnknownName));
    return RenderPassFrameType("Custom", label.c_str(), label.c_str(), kLabelPrefix);
  }();
  // A pass with nothing to draw this frame (switched off, its window not presented, or no
  // callback installed yet) keeps its place in the frame's captures and its timing rows: whoever
  // reads them sees the pass took no time instead of wondering where it went. Its counters keep
  // what the last drawing frame published.
  const RenderPassFrame frame =
      RenderPassFrame::open<CustomPool>(s_FrameType, p_PassRef, RenderPassFrame::kScopedAndClearedEveryFrameWhenSkipped);
  const uint32_t id = p_PassRef.d.id;
  if (!frame.records() || data.renderFunctions[id] == nullptr)
    return;
  const CustomRenderFunction callback = data.renderFunctions[id];

  // Shared by every Custom pass; a steady scene keeps its storage.
  static Foundation::Vector<Ref> s_DrawCommands;
  s_DrawCommands.clear();
  callback(s_DrawCommands, data.descName[id], p_FrustumSetIndex, reinterpret_cast<void*>(uintptr_t(data.userData[id])));
  const Foundation::String counterPrefix = Foundation::String("Render Pass '") + frame.passNameText();
  Statistics::setCustomCounter(Foundation::Name((counterPrefix + "': Dispatched Triangle Count").c_str()),
                               triangleCount(s_DrawCommands));
  Statistics::setCustomCounter(Foundation::Name((counterPrefix + "': Visible Draw Commands").c_str()),
                               uint32_t(s_DrawCommands.size()));
  // An empty list still owes the clears of a pass that clears its outputs: later steps read them.
  if ((data.passFlags[id] & kPassClearsOutputs) == 0u && s_DrawCommands.empty())
    return;
  // Without outputs there is no render pass to record into.
  const Ref framebufferRef = passFramebuffer(data, id);
  const VkCommandBuffer commandBuffer = frame.commandBuffer();
  if (!data.renderPassResourceRef[id].isValid() || !Resources::Framebuffer::isAlive(framebufferRef) || commandBuffer == VK_NULL_HANDLE)
    return;
  beginPassRenderPass(commandBuffer, data, id, framebufferRef, VK_SUBPASS_CONTENTS_SECONDARY_COMMAND_BUFFERS);
  if (!s_DrawCommands.empty())
    DrawCommandDispatcher::dispatchDrawCommands(frame.commandBufferIndex(), s_DrawCommands, data.renderPassResourceRef[id],
                                                framebufferRef, 0u);
  vkCmdEndRenderPass(commandBuffer);
}
} // namespace Tessel::Renderer::RenderPasses::Custom
