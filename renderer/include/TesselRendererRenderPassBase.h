#pragma once
// What every render pass type shares: reading the common keys of a render-step description,
// the set-up that turns them into the pass's columns (GPU timing entry, render pass, the three
// framebuffers), its teardown, the installation of a type's render function, and the frame a
// render function records inside (skip rules, profiler scopes, debug region, GPU and CPU timing).
//
// Reading is kept apart from resource creation: the readers touch no pool and no GPU object, so
// any JSON can be fed to them.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererResourcesManager.h"
#include "TesselRendererRenderPassData.h"
#include "TesselRendererRenderSteps.h"

#include <vulkan/vulkan.h>

#include <cstdint>

namespace Tessel::Renderer::RenderPasses
{
// Framebuffer k of a pass uses swapchain image k.
constexpr uint32_t kFrameSlotCount = 3u;
// Frames that must pass before a pass repeats a rate-limited warning.
constexpr uint32_t kPassWarningFrameInterval = 120u;

// ---- Reading descriptions ----------------------------------------------------------------------
// Each reader logs a present key of the wrong JSON type as a warning naming the pass, the key and
// the expected type, and then reports the key as absent, so the caller keeps its default.
void logWrongKeyType(const char* p_PassName, const char* p_Key, const char* p_ExpectedType);
// true with the string in p_Value when the key holds a string.
bool readStringKey(const Foundation::JsonValue& p_Description, const char* p_PassName, const char* p_Key,
                   Foundation::String& p_Value);
// Only the literal true counts as true: any other present value, of whatever type, is false
// (after the warning when it is not a boolean). p_Default when the key is absent.
bool readBoolKey(const Foundation::JsonValue& p_Description, const char* p_PassName, const char* p_Key, bool p_Default);
// true with the value when the key holds an integer that fits in 32 bits, signed or unsigned.
bool readIntegerKey(const Foundation::JsonValue& p_Description, const char* p_PassName, const char* p_Key,
                    int64_t& p_Value);
// The key's array; null when absent or not an array.
const Foundation::JsonValue* readArrayKey(const Foundation::JsonValue& p_Description, const char* p_PassName,
                                          const char* p_Key);

// Every occurrence of p_Word removed, the search restarting at the first character, so that an
// occurrence a removal forms goes too.
Foundation::String removeEveryOccurrence(const Foundation::String& p_Text, const char* p_Word);

// The name hashes of a key holding an array of strings (entered into the name table), appended to
// p_Names in array order; an element that is not a string is left out after the type warning.
void readNameArrayKey(const Foundation::JsonValue& p_Description, const char* p_PassName, const char* p_Key,
                      Foundation::Vector<uint32_t>& p_Names);

// The base material pass indices of p_Names in order, through the material pass registry. Runs only
// while the two lengths differ: a name the registry lacks is skipped, so the list stays short and
// is resolved again at the next call, with "Failed to find base material pass '%s'!" at level 3
// when more than 120 frames have passed since p_LastWarningFrame (which then takes the frame).
void resolveBaseMaterialPassIndices(const Foundation::Vector<uint32_t>& p_Names, Foundation::Vector<uint16_t>& p_Indices,
                                    uint32_t& p_LastWarningFrame);

// Uniform data blocks of a pass, by frequency and program stage.
enum UniformDataSlot : uint8_t
{
  kUniformDataPerFrameFragment = 0u,
  kUniformDataPerFrameVertex,
  kUniformDataPerViewFragment,
  kUniformDataPerViewVertex,
  kUniformDataPerRenderPassVertex,
  kUniformDataPerRenderPassFragment,
  kUniformDataSlotCount
};
// The description key of each slot ("uniformDataPerFrameFragment", ...).
extern const char* const kUniformDataKeys[kUniformDataSlotCount];

// One "outputs" entry as the description gives it.
struct PassOutputDescription
{
  // Element 0 as written.
  Foundation::String imageName;
  // The entry's index in "outputs", as messages name it.
  uint32_t slot = 0u;
  // A name containing "Swapchain" addresses a render window; the rest is its swapchain name.
  bool isSwapchain = false;
  Foundation::String swapchainName;
  // Element 1 was present and usable.
  bool hasOption = false;
  bool readOnly = false;
  bool srgb = false;
  // Cleared at render-pass begin (element 1 present without "ReadOnly").
  bool clear = false;
  // Four words, each a float or the raw bits of an integer; a depth clear holds depth, stencil 0.
  VkClearValue clearValue = {};
};

// The common keys of a render-step description.
struct PassBaseDescription
{
  Foundation::String name;
  // "type" with every "RenderPass" removed.
  Foundation::String typeName;
  Foundation::String uniformData[kUniformDataSlotCount];
  bool active = true;
  bool favorAsyncQueue = false;
  bool dynamicResolutionScalingActive = false;
  uint8_t group = 0u;
  uint8_t stencilRef = 0u;
  uint8_t queueId = 0u;
  Foundation::Vector<PassOutputDescription> outputs;
};

// One "inputs" entry: ["Image", image, binding, program type, sampler(, view flags)] or
// ["Buffer", buffer, binding, program type].
struct PassInputDescription
{
  bool isBuffer = false;
  Foundation::String resourceName;
  // An image name containing "Swapchain" reads image 0 of the swapchain named by the rest.
  bool isSwapchain = false;
  Foundation::String swapchainName;
  Foundation::String bindingName;
  Foundation::String programType;
  Foundation::String sampler;
  uint8_t viewFlags = 0u;
};

// Reads "inputs" entries. A kind other than "Image" and "Buffer" is left out without a message;
// an entry too short for its kind or with elements of the wrong type is left out after a warning.
void readPassInputs(const Foundation::JsonValue& p_Inputs, const char* p_PassName,
                    Foundation::Vector<PassInputDescription>& p_Result);

// Reads the common keys. false, after an error naming the key, when "name" or "type" is missing
// or not a string, or the description is not an object: no pass is made of it. Output entries
// that are not arrays starting with a string are left out after a warning.
bool readPassBaseDescription(const Foundation::JsonValue& p_Description, PassBaseDescription& p_Result);
// The clear value of an output's element 1 when it is an array: one number gives depth (as float)
// and stencil 0; two to four give the colour words (a JSON double within float range as float, an
// integer as its 32-bit pattern, anything else 0); elements past the fourth are ignored.
VkClearValue readClearValue(const Foundation::JsonValue& p_Array);

// The sampler code "NoSampler" gives: no fixed sampler has it. The name tables themselves are
// the material passes' (Resources::findSamplerByName and its neighbours).
constexpr uint8_t kNoSampler = 6u;

// ---- Set-up and teardown ------------------------------------------------------------------------
// The common half of every pass type's init: the common keys into the pass's BaseData columns,
// the GPU timing entry "(Render Pass) <type>: <name>", and for a pass with outputs the RenderPass
// resource (clear values at their attachments' positions) and three Framebuffer resources, with
// their Vulkan objects. false, after a message saying the pass's step is skipped, when no pass can
// be made of the description: a required key is wrong, a pool is exhausted, a render window is
// missing or none of the outputs exists. The pass type then stops its init and installs no render
// function; its deinit still runs at teardown and gives back what was made.
bool initRenderPassBase(BaseData& p_Data, Ref p_PassRef, const Foundation::JsonValue* p_Description);
// Gives back the timing entry, the framebuffers and the render pass and resets the columns the
// set-up wrote. Tolerates a partly set-up pass and a second call.
void deinitBase(BaseData& p_Data, Ref p_PassRef);

template <typename Pool>
bool initRenderPassBase(Ref p_PassRef, const Foundation::JsonValue* p_Description)
{
  return Pool::checkRef(p_PassRef) && initRenderPassBase(Pool::ms_Data, p_PassRef, p_Description);
}
template <typename Pool>
void deinitBase(Ref p_PassRef)
{
  if (Pool::checkRef(p_PassRef))
    deinitBase(Pool::ms_Data, p_PassRef);
}

// The last step of a successful init: p_Render goes into every pass entry whose type registered
// the pass's descType and whose name is its descName.
void installRenderFunction(const BaseData& p_Data, Ref p_PassRef, RenderFunction p_Render);
// A failed init takes the function out of its own entry again: another pass of the same type and
// name may have put it there.
void removeRenderFunction(uint32_t p_TypeNameHash, Ref p_PassRef);

// The input-binding step: binds each input to the draw command's bindings of that name and program
// type (images and buffers by name with the default-resource fallback, a swapchain's image 0). A
// "NoSampler" on a combined image sampler is refused with a warning and the default sampler used.
void bindPassInputs(Ref p_DrawCommandRef, const Foundation::Vector<PassInputDescription>& p_Inputs,
                    const char* p_PassName);

// Teardown of resources a pass made: the GPU objects of the live ones among p_Refs, then their
// slots. Invalid and dead Refs are passed over, so a partly set-up pass and a second call are fine.
template <typename Pool>
void releasePassResources(const Resources::RefList& p_Refs)
{
  Resources::RefList withObjects;
  for (const Ref ref : p_Refs)
    if (Pool::isAlive(ref) && Pool::isCompatible(ref) && Pool::areInternalResourcesCreated(ref))
      withObjects.push_back(ref);
  if (!withObjects.empty())
    Pool::destroyInternalResources(withObjects);
  for (const Ref ref : p_Refs)
    if (Pool::isAlive(ref) && Pool::isCompatible(ref))
      Pool::destroyResource(ref);
}

template <typename Pool>
void installRenderFunction(Ref p_PassRef, RenderFunction p_Render)
{
  if (Pool::checkRef(p_PassRef))
    installRenderFunction(Pool::ms_Data, p_PassRef, p_Render);
}

// ---- Recording frame ---------------------------------------------------------------------------
// A pass type's texts and profiler tokens, made once in its render function:
//   static const RenderPassFrameType s_FrameType("Lighting");
// gives the region "Render Lighting Pass" and the CPU timing label "(Render Pass) Lighting: <name>".
// A type whose profiler scopes carry texts of their own names them: the CPU profiler scope's text,
// then the one text of the GPU profiler scope and the debug region. A type whose region names each
// pass gives the region's prefix last: the region is that prefix and the pass's name.
struct RenderPassFrameType
{
  explicit RenderPassFrameType(const char* p_TypeName);
  RenderPassFrameType(const char* p_TypeName, const char* p_CpuScopeText, const char* p_RegionText,
                      const char* p_RegionPrefix = "");

  Foundation::String cpuScopeText;
  Foundation::String regionText;
  Foundation::String regionPrefix;
  Foundation::String timingPrefix;
  uint64_t cpuToken;
  uint64_t gpuToken;
};

// The frame around one pass's recording. Construction looks the pass up, names the validation
// context after it and applies the skip rules (the switch for additional swapchains is off and the
// pass draws to one; the pass is inactive). A skipped pass opens nothing and records nothing (but
// see kScopedAndClearedEveryFrameWhenSkipped).
// Otherwise it opens, in order, the CPU and GPU profiler scopes, the debug region, the GPU
// timestamps and the CPU timing; destruction closes them in reverse.
//
// A type opened with kClearsWhenSwitchedOff clears what later steps read once after its pass is
// switched off, so that they read no older frame: clearDue() says when that clear is owed (the
// pass is inactive and has not left its outputs cleared since it last recorded); the type records
// it into commandBuffer() and calls switchOffClearRecorded(). Outputs that another framebuffer
// attaches, or storage images among them, may be written after the clear: those are cleared again
// every frame, as another writer may load them. A recording frame forgets the cleared state.
class RenderPassFrame
{
public:
  enum SkipMode : uint8_t
  {
    kOpenNothingWhenSkipped = 0u,
    kClearsWhenSwitchedOff,
    // The generic fullscreen and mesh passes: a skipped pass still opens and closes its scopes,
    // region, timestamps and timing, and a switched-off one owes the clear of its outputs in
    // every frame (its type records it only where the pass has outputs that load by clearing).
    kScopedAndClearedEveryFrameWhenSkipped,
  };

  template <typename Pool>
  static RenderPassFrame open(const RenderPassFrameType& p_Type, Ref p_PassRef, SkipMode p_Mode = kOpenNothingWhenSkipped)
  {
    return RenderPassFrame(p_Type, Pool::checkRef(p_PassRef) ? &Pool::ms_Data : nullptr, p_PassRef, p_Mode);
  }

  RenderPassFrame(const RenderPassFrameType& p_Type, BaseData* p_Data, Ref p_PassRef, SkipMode p_Mode);
  ~RenderPassFrame();
  RenderPassFrame(const RenderPassFrame&) = delete;
  RenderPassFrame& operator=(const RenderPassFrame&) = delete;
  RenderPassFrame& operator=(RenderPassFrame&&) = delete;

  // The pass is set up, active and its swapchain (if any) presents: it records its work.
  bool records() const { return m_Records; }
  // Skipped while switched off, the pass owes the clear of its outputs (kClearsWhenSwitchedOff).
  bool clearDue() const { return m_ClearDue; }
  // The switch-off clear is recorded: when the pass alone writes its outputs no further clear is
  // due until it records again.
  void switchOffClearRecorded();
  // The entry of the command buffer the pass records into: its queue's when it favours the
  // asynchronous queue, else the frame's primary one.
  uint16_t commandBufferIndex() const { return m_CommandBufferIndex; }
  VkCommandBuffer commandBuffer() const;
  // The pass's name as text ("<unknown_name>" when the name table has none).
  const Foundation::String& passNameText() const { return m_PassNameText; }

private:
  Foundation::String m_PassNameText;
  uint64_t m_CpuToken = 0u;
  uint64_t m_CpuTick = 0u;
  uint64_t m_GpuToken = 0u;
  uint64_t m_GpuTick = 0u;
  uint32_t m_TimingName = 0u;
  uint64_t m_StartInMicroseconds = 0u;
  uint16_t m_CommandBufferIndex = 0xFFFFu;
  uint16_t m_GpuTimingIndex = 0xFFFFu;
  BaseData* m_Data = nullptr;
  uint32_t m_PassId = 0u;
  bool m_Records = false;
  bool m_ClearDue = false;
  bool m_ScopesOpen = false;
  SkipMode m_Mode = kOpenNothingWhenSkipped;

  void openScopes(const RenderPassFrameType& p_Type);
};

// The command buffer entry of a queue: the frame's primary command buffer for the queues the
// renderer records into; the primary one too for a queue id beyond them, reported once per pass
// (p_PassName) so a configuration asking for a third queue does not fill the log every frame.
uint16_t getQueueCommandBufferIndex(uint8_t p_QueueId, uint32_t p_PassName);
} // namespace Tessel::Renderer::RenderPasses
