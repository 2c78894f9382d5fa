#pragma once
// The render steps: the frame's recipe of passes, tasks, camera switches, image barriers and
// queue markers, parsed from step arrays of the renderer configuration, and the pass type
// registry the pass steps create their instances through.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererResources.h"

#include <cstdint>

namespace Tessel::Renderer
{
enum class MemoryBarrierImageLayout : uint8_t
{
  kUndefined = 0u,
  kShaderReadOnly,
  kDepthStencilAttachment,
  kDepthStencilAttachmentReadOnly,
  kColorAttachment,
  kGeneral,
};

namespace RenderStepType
{
enum Enum : uint8_t
{
  kImageMemoryBarrier = 0u,
  kSwitchCamera,
  kRenderPass,
  kTask,
  kSyncComputeToGraphics,
  kSyncGraphicsToCompute,
  kSyncGraphicsToDMA,
  kSyncComputeToDMA,
  kSyncDMAToGraphics,
  kSyncDMAToCompute,
  kDMAClear,
};
} // namespace RenderStepType

struct RenderStep
{
  // Read by kind: barrier layouts in bytes 0 (source) and 1 (target), frustum-set or task index
  // in byte 0, pass entry index as u16, queue id or clear value as u32.
  uint32_t operand = 0u;
  // Name hash of the step's image (barrier and clear steps).
  uint32_t key = 0u;
  uint8_t kind = 0u;
};

using RenderFunction = void (*)(Resources::Ref p_PassRef, uint8_t p_FrustumSetIndex, float p_DeltaTime);

struct RenderPassEntry
{
  uint16_t typeIndex = 0xFFFFu;
  Resources::Ref ref;
  uint16_t stepIndex = 0u;
  uint32_t name = 0u;
  // Empty until the pass type's init stores it.
  RenderFunction renderFunction = nullptr;
  // The frame has said once that the step is skipped for want of a render function.
  bool missingRenderFunctionLogged = false;
};

// Cascade frustums a set owns; a set holds its camera view and at most this many cascade views.
constexpr uint32_t kFrustumSetFrustumCount = 5u;
constexpr uint32_t kFrustumSetMaxViewCount = kFrustumSetFrustumCount + 1u;
constexpr uint16_t kNoShadowView = 0xFFFFu;

struct FrustumSet
{
  uint32_t cameraName = 0u;
  // The camera found by the name in the current frame; invalid when none exists.
  Resources::Ref cameraRef;
  // View indices into the frame's view list: [0] the camera, [1..] the cascades.
  uint16_t frustumIndices[kFrustumSetMaxViewCount] = {};
  uint16_t frustumCount = 0u;
  Foundation::Vector<Resources::Ref> frustumRefs;
};

// The frame's named functions (System/Frame header); "Task" steps call them by position.
using TaskFunction = void (*)(float p_DeltaTime, uint8_t p_FrustumSetIndex);
struct TaskEntry;

using PassJsonCallback = void (*)(Resources::Ref p_PassRef, const Foundation::JsonValue* p_StepObject);

// One registered render pass type. The pass's flag byte (bit 0: inactive) lives in the type's
// own data object; passFlags reaches it through the type's checked column access.
struct RenderPassTypeDescriptor
{
  uint32_t name = 0u;
  Resources::Ref (*create)(Foundation::Name p_ResourceName) = nullptr;
  void (*destroy)(Resources::Ref p_PassRef) = nullptr;
  PassJsonCallback init = nullptr;
  void (*deinit)(Resources::Ref p_PassRef) = nullptr;
  PassJsonCallback earlyInit = nullptr;
  uint8_t& (*passFlags)(Resources::Ref p_PassRef) = nullptr;
};

// Pass flag bits.
constexpr uint8_t kRenderPassInactive = 1u << 0;
constexpr uint8_t kRenderPassFavorAsyncQueue = 1u << 1;
} // namespace Tessel::Renderer

namespace Tessel::Renderer::System
{
extern Foundation::Vector<RenderStep> ms_RenderSteps;
extern Foundation::Vector<RenderPassEntry> ms_RenderPassEntries;
extern Foundation::Vector<FrustumSet> ms_FrustumSets;
extern Foundation::Vector<RenderPassTypeDescriptor> ms_RenderPassTypeRegistry;
// The tasks "Task" steps name, by position.
extern Foundation::Vector<TaskEntry> ms_Tasks;
// The frustum set the following steps use; set by kSwitchCamera steps, 0 after a reset.
extern uint8_t ms_CurrentFrustumSetIndex;
// Output goes to an HDR10 display; nothing in the renderer sets it.
extern bool ms_Hdr10OutputEnabled;
constexpr uint32_t kVendorIdAmd = 0x1002u;
constexpr uint32_t kVendorIdNvidia = 0x10DEu;

// Appends the steps of a step array (the platform filter compares the vendor id of
// ms_VulkanPhysicalDeviceProperties); "IncludeRenderSteps" steps parse their file in turn.
// The document must outlive the call: passes get their init from its step objects at the end.
// p_StopAtMemoryFailure (a first start): once GPU memory could not be allocated, the passes not
// yet initialised are left so; the start then ends on the failed allocation instead of making
// more resources in a process that has no room for them.
void parseRenderSteps(const Foundation::JsonValue& p_RenderSteps, bool p_StopAtMemoryFailure = false);
// A task that "Task" steps can name.
void registerRenderStepTask(const char* p_Name, TaskFunction p_Function);
// The layout of a layout text; unknown texts warn and give kUndefined.
MemoryBarrierImageLayout findMemoryBarrierImageLayout(const char* p_Text);
// Index of the first registered pass type with the name hash; 0xFFFF when none.
uint16_t findRenderPassType(uint32_t p_TypeNameHash);
// The first pass entry of that type and name; null when none.
RenderPassEntry* findRenderPassInstance(const char* p_TypeName, const char* p_PassName);
// The flag byte of that pass, or null when the configuration has no such pass.
uint8_t* findRenderPassFlags(const char* p_TypeName, const char* p_PassName);
// The flag bytes of every created pass of that type, in creation order.
Foundation::Vector<uint8_t*> findRenderPassFlagsOfType(const char* p_TypeName);

// A registry entry over a render-pass pool (RenderPasses::PassPool).
template <typename Pool>
RenderPassTypeDescriptor makeRenderPassTypeDescriptor(const char* p_TypeName, PassJsonCallback p_Init,
                                                      void (*p_Deinit)(Resources::Ref), PassJsonCallback p_EarlyInit)
{
  RenderPassTypeDescriptor descriptor;
  descriptor.name = Foundation::Name(p_TypeName).m_Hash;
  descriptor.create = &Pool::createResource;
  descriptor.destroy = &Pool::destroyResource;
  descriptor.init = p_Init;
  descriptor.deinit = p_Deinit;
  descriptor.earlyInit = p_EarlyInit;
  descriptor.passFlags = [](Resources::Ref p_PassRef) -> uint8_t& { return Pool::lookup(Pool::ms_Data.passFlags, p_PassRef); };
  return descriptor;
}

// Sizes the pass type's pool and appends its descriptor; its position in the registry is the
// type's pass type index, kept by every instance of the type.
template <typename Pool>
void registerRenderPassType(const char* p_TypeName, uint32_t p_Count, PassJsonCallback p_Init,
                            void (*p_Deinit)(Resources::Ref), PassJsonCallback p_EarlyInit = nullptr)
{
  Pool::initializeResourceType(p_Count, Resources::ResourceType::kRenderPasses);
  ms_RenderPassTypeRegistry.push_back(makeRenderPassTypeDescriptor<Pool>(p_TypeName, p_Init, p_Deinit, p_EarlyInit));
}
} // namespace Tessel::Renderer::System
