// The generic full-screen compute pass: the program its render step names, dispatched once per
// frame over the step's grid, with the step's images and buffers and the named uniform data.

#include "renderpasses/TesselRendererRenderPassGenericFullscreenCompute.h"

#include "TesselRendererComputeCommandDispatcher.h"
#include "TesselRendererLogging.h"
#include "TesselRendererRenderConfig.h"
#include "TesselRendererRenderPassBase.h"
#include "TesselRendererRenderPassFullscreenDraw.h"
#include "TesselRendererRenderingDynamicResolution.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesComputeCommand.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererUniformManager.h"
#include "renderpasses/TesselRendererRenderPassModules.h"

#include <algorithm>

namespace Tessel::Renderer::RenderPasses::GenericFullscreenCompute
{
namespace
{
using ComputePool = PassPool<GenericFullscreenComputeData>;
using Resources::ComputeCommand;

// Bound as the range of both uniform blocks. Vulkan requires a dynamic offset plus this range to
// stay inside the buffer, so a larger range leaves fewer usable offsets.
constexpr uint32_t kComputeUniformBlockRange = UniformManager::ms_MaxPerRenderPassUniformBufferSizeInBytes;

// The first swapchain an input names, by the name without "Swapchain"; null without one.
const PassInputDescription* firstSwapchainInput(const Foundation::Vector<PassInputDescription>& p_Inputs)
{
  for (const PassInputDescription& input : p_Inputs)
    if (input.isSwapchain)
      return &input;
  return nullptr;
}

// Every input bound on one command variant; variant v reads image v of a swapchain input. Each
// variant looks its names up anew, so each reports what it cannot find.
void bindComputeInputs(Ref p_CommandRef, const Foundation::Vector<PassInputDescription>& p_Inputs, uint32_t p_Variant)
{
  for (const PassInputDescription& input : p_Inputs)
  {
    const Foundation::Name bindingName(input.bindingName.c_str());
    if (input.isBuffer)
    {
      const Ref bufferRef = Resources::Buffer::findByName(Foundation::Name(input.resourceName.c_str()));
      // The stage is always Compute; an unknown type name is still reported.
      Resources::findGpuProgramTypeByName(input.programType.c_str());
      // An unresolved buffer leaves its binding out, and the loop goes on with the next input, so
      // one bad name does not cost the pass its other bindings.
      TESSELR_ASSERT(bufferRef.isValid());
      if (bufferRef.isValid())
        ComputeCommand::bindBuffer(p_CommandRef, bindingName, bufferRef, Resources::kNoUniformSlot,
                                   Resources::kWholeBufferRange, 0u);
      continue;
    }
    Ref imageRef;
    if (input.isSwapchain)
    {
      const SwapchainEntry* entry = SystemVulkan::findSwapchainEntry(Foundation::Name(input.swapchainName.c_str()).m_Hash);
      TESSELR_ASSERT(nullptr != entry);
      // variantCount makes at least two variants, so p_Variant can lie past the end of a swapchain
      // with a single image. The Ref then stays invalid and nothing is bound for this input.
      if (entry != nullptr && p_Variant < entry->imageRefs.size())
        imageRef = entry->imageRefs[p_Variant];
    }
    else
      imageRef = Resources::Image::findByName(Foundation::Name(input.resourceName.c_str()));
    TESSELR_ASSERT(imageRef.isValid());
    const uint8_t sampler = Resources::findSamplerByName(input.sampler.c_str());
    Resources::findGpuProgramTypeByName(input.programType.c_str());
    if (imageRef.isValid())
      ComputeCommand::bindImage(p_CommandRef, bindingName, imageRef, sampler, input.viewFlags, 0u, 0u);
  }
}

// Two command variants, the second the same as the first without a swapchain input; a swapchain
// of more images gets one variant per image, so that every image index the window acquires has
// its command.
uint32_t variantCount(const PassInputDescription* p_SwapchainInput)
{
  // The count is the larger of two and the number of swapchain images: three images give three
  // variants, one image gives two, and a swapchain name without an entry gives two.
  constexpr uint32_t kVariants = 2u;
  if (p_SwapchainInput == nullptr)
    return kVariants;
  const SwapchainEntry* entry = SystemVulkan::findSwapchainEntry(Foundation::Name(p_SwapchainInput->swapchainName.c_str()).m_Hash);
  return entry != nullptr ? std::max(kVariants, uint32_t(entry->imageRefs.size())) : kVariants;
}

// Reads the description into the columns of the pass's slot and builds its command variants there.
// On false the caller has to take the render function away, because the slot may hold no command
// or too few of them.
bool createComputeCommands(Ref p_PassRef, const Foundation::JsonValue& p_Description, const char* p_PassName)
{
  GenericFullscreenComputeData& data = ComputePool::ms_Data;
  const uint32_t id = p_PassRef.d.id;

  Foundation::Vector<PassInputDescription> inputs;
  // Without the key the list stays empty, and the commands bind nothing but the two uniform
  // blocks.
  if (const Foundation::JsonValue* array = readArrayKey(p_Description, p_PassName, "inputs"))
    readPassInputs(*array, p_PassName, inputs);

  Foundation::String programName;
  // The only key the pass cannot do without; the other keys read here all have a fallback.
  if (!readStringKey(p_Description, p_PassName, "computeGpuProgram", programName))
  {
    Logging::logMessage(Logging::kError, "Render pass '%s': required key '%s' is missing or not a %s, no pass is made of "
                        "it...", p_PassName, "computeGpuProgram", "string");
    return false;
  }
  const auto program = Resources::GpuProgram::ms_NameResourceMap.find(Foundation::Name(programName.c_str()).m_Hash);
  const Ref compGpuProgramRef = program != Resources::GpuProgram::ms_NameResourceMap.end() ? program->second : Ref();
  TESSELR_ASSERT(compGpuProgramRef.isValid());
  if (!compGpuProgramRef.isValid())
    return false;

  Foundation::String uniformName;
  // The name is stored only when the key was read. Zero stands for no uniform data, and render
  // then leaves the offset alone.
  if (readStringKey(p_Description, p_PassName, "uniformDataPerInstance", uniformName))
    data.uniformDataPerInstanceName[id] = Foundation::Name(uniformName.c_str()).m_Hash;
  if (readStringKey(p_Description, p_PassName, "uniformDataPerView", uniformName))
    data.uniformDataPerViewName[id] = Foundation::Name(uniformName.c_str()).m_Hash;
  data.dynamicResolutionScalingActive.set(id, readBoolKey(p_Description, p_PassName, "dynamicResolutionScalingActive", false));
  data.dimensions[id] = readGrid(p_Description, p_PassName);

  Resources::RefList& ccRefs = data.computeCommandRefs[id];
  // frameCommand indexes this list by swapchain image index, so an entry left from an earlier pass
  // would shift each variant away from its image.
  TESSELR_ASSERT(ccRefs.empty());
  const PassInputDescription* swapchainInput = firstSwapchainInput(inputs);
  // Only the first swapchain decides which variant a frame uses. A second swapchain among the
  // inputs is still bound by variant number, whatever image it has acquired itself.
  if (swapchainInput != nullptr)
    data.swapchainName[id] = Foundation::Name(swapchainInput->swapchainName.c_str()).m_Hash;

  const uint32_t variants = variantCount(swapchainInput);
  for (uint32_t variant = 0u; variant < variants; ++variant)
  {
    const Ref command = ComputeCommand::create(Foundation::Name(data.descName[id]), compGpuProgramRef);
    if (!command.isValid())
    {
      Logging::logMessage(Logging::kError, "Render pass '%s' is not created (%s), its step is skipped...", p_PassName,
                          "no ComputeCommand resource is left");
      // Variants made before the failure stay in the slot's list, where deinit finds and releases
      // them; they get their internal resources like those of a finished pass.
      ComputeCommand::createInternalResources(ccRefs);
      return false;
    }
    bindComputeInputs(command, inputs, variant);
    // One block each, moved by the dynamic offsets: the whole buffer would exceed the device's
    // uniform range and leave no room for any offset.
    ComputeCommand::bindBuffer(command, Foundation::Name("PerInstance"), UniformManager::ms_PerRenderPassUniformBuffer,
                               Resources::kPerInstanceCompute, kComputeUniformBlockRange, 0u);
    ComputeCommand::bindBuffer(command, Foundation::Name("PerView"), UniformManager::ms_PerViewUniformBuffer,
                               Resources::kPerViewCompute, kComputeUniformBlockRange, 0u);
    ccRefs.push_back(command);
  }
  // Runs once for the whole list, after every variant has its inputs and uniform blocks bound.
  ComputeCommand::createInternalResources(ccRefs);
  return true;
}

// The dynamic offset of slot p_Slot (0 per instance, 1 per view) set to p_Offset when the
// command's program has that binding and the offset is usable.
void setDynamicOffset(Ref p_CommandRef, uint32_t p_Slot, uint32_t p_Offset)
{
  // Maps a uniform slot to its position among the command's dynamic offsets. In a program with
  // only the per-view block, slots[1] can be 0, and the per-view offset then goes to offsets[0].
  const Foundation::Vector<uint8_t>& slots = SOA_RES(ComputeCommand, dynamicOffsetIndices, p_CommandRef);
  Foundation::Vector<uint32_t>& offsets = SOA_RES(ComputeCommand, dynamicOffsets, p_CommandRef);
  // The size test has to come before the slot is read. When any of the tests fails, the command
  // keeps the offset of an earlier frame.
  if (p_Slot < slots.size() && slots[p_Slot] != Resources::kNoDynamicOffsetSlot && slots[p_Slot] < offsets.size() &&
      p_Offset != UniformManager::kInvalidOffset)
    offsets[slots[p_Slot]] = p_Offset;
}

// The command of this frame: the variant of the window's acquired image, else variant 0. The
// invalid Ref when the window is gone or holds more images than the pass has variants.
Ref frameCommand(const GenericFullscreenComputeData& p_Data, uint32_t p_Id)
{
  const Resources::RefList& ccRefs = p_Data.computeCommandRefs[p_Id];
  TESSELR_ASSERT(false == ccRefs.empty());
  if (ccRefs.empty())
    return Ref();
  // Without a swapchain input the variants are alike, so the first serves every frame.
  if (p_Data.swapchainName[p_Id] == 0u)
    return ccRefs[0];
  const SwapchainEntry* entry = SystemVulkan::findSwapchainEntry(p_Data.swapchainName[p_Id]);
  TESSELR_ASSERT(nullptr != entry);
  // The image index comes from the window and can exceed the variants counted at init. render
  // checks the returned Ref with isAlive, so an invalid one means no dispatch in this frame.
  if (entry == nullptr || entry->currentImageIndex >= ccRefs.size())
    return Ref();
  return ccRefs[entry->currentImageIndex];
}
} // namespace

// Returns the grid in shader invocations, not in groups; computeFrameDispatch divides it later. An
// explicit "dimensions" array wins over "renderSize", even when it is empty: [] gives 1 x 1 x 1,
// [64, 32] gives 64 x 32 x 1.
glm::uvec3 readGrid(const Foundation::JsonValue& p_Description, const char* p_PassName)
{
  glm::uvec3 grid(1u);
  if (const Foundation::JsonValue* dimensions = readArrayKey(p_Description, p_PassName, "dimensions"))
  {
    for (rapidjson::SizeType i = 0u; i < dimensions->Size() && i < 3u; ++i)
    {
      // A negative, fractional or non-numeric element is reported and its axis keeps 1. Zero is
      // accepted, and gives zero groups on that axis.
      if ((*dimensions)[i].IsUint())
        grid[int(i)] = (*dimensions)[i].GetUint();
      else
        logWrongKeyType(p_PassName, "dimensions (element)", "non-negative 32-bit integer");
    }
    if (dimensions->Size() > 3u)
      Logging::logMessage(Logging::kWarning, "Render pass '%s': 'dimensions' holds %u elements, using the first three...",
                          p_PassName, uint32_t(dimensions->Size()));
    return grid;
  }
  // A pass that names no size uses the full one. The extent is computed at init and stored; render
  // only reads it and applies the dynamic resolution scale on top.
  uint8_t renderSize = uint8_t(RenderSize::kFull);
  Foundation::String sizeName;
  if (readStringKey(p_Description, p_PassName, "renderSize", sizeName))
    renderSize = uint8_t(System::findRenderSize(sizeName.c_str()));
  glm::uvec2 extent(0u);
  System::computeRenderSize(extent, renderSize);
  return glm::uvec3(extent, 1u);
}

// Turns the grid into this frame's viewport and group counts for groups of 8 along each axis. The
// scale applies to x and y only; the depth is never scaled.
FrameDispatch computeFrameDispatch(const glm::uvec3& p_Dimensions, bool p_Scaled, const glm::vec2& p_Scale)
{
  const glm::vec2 scale = p_Scaled ? p_Scale : glm::vec2(1.0f);
  const float fx = float(p_Dimensions.x) * scale.x;
  const float fy = float(p_Dimensions.y) * scale.y;
  FrameDispatch dispatch;
  dispatch.viewportSize = glm::uvec2(uint32_t(fx), uint32_t(fy));
  // Multiplying by 0.125 and adding 0.875 before truncation rounds up to whole groups: 1080 gives
  // 135.875, so 135 groups, and 1083 gives 136.25, so 136. A fraction from scaling adds no group:
  // 8.5 gives 1.9375, so one group, which matches the viewport's truncated 8.
  dispatch.groupCount = glm::uvec3(uint32_t(fx * 0.125f + 0.875f), uint32_t(fy * 0.125f + 0.875f),
                                   uint32_t(float(p_Dimensions.z) * 0.125f + 0.875f));
  return dispatch;
}

// Sets up the slot in order: shared base data, then the commands, then the render function.
// Installing comes last, so a pass whose program or commands are missing is never rendered; both
// failures remove the function instead.
void init(Ref p_PassRef, const Foundation::JsonValue* p_Description)
{
  static const uint32_t s_TypeName = Foundation::Name("GenericFullscreenCompute").m_Hash;
  if (!initRenderPassBase<ComputePool>(p_PassRef, p_Description))
  {
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }
  const Foundation::String passName = Foundation::NameTable::copyString(SOA_RES(ComputePool, descName, p_PassRef));
  if (!createComputeCommands(p_PassRef, *p_Description, passName.c_str()))
  {
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }
  installRenderFunction<ComputePool>(p_PassRef, &render);
}

void deinit(Ref p_PassRef)
{
  // A Ref the pool does not accept must not reach the columns below, which may belong to another
  // pass by now.
  if (!ComputePool::checkRef(p_PassRef))
    return;
  deinitBase<ComputePool>(p_PassRef);
  Resources::RefList& commands = SOA_RES(ComputePool, computeCommandRefs, p_PassRef);
  releasePassResources<ComputeCommand>(commands);
  // Swapping with an empty list also frees its memory, and gives the slot's next pass the empty
  // list that createComputeCommands asserts.
  Resources::RefList().swap(commands);
  // init writes these names only when their keys exist, so without the reset the slot's next pass
  // would inherit this one's uniform data.
  SOA_RES(ComputePool, uniformDataPerInstanceName, p_PassRef) = 0u;
  SOA_RES(ComputePool, uniformDataPerViewName, p_PassRef) = 0u;
}

// Sizes the dispatch, publishes the pass's uniform data, picks the command for the acquired image,
// and writes the offsets and group counts into it before handing it to the dispatcher.
void render(Ref p_PassRef, uint8_t p_FrustumSetIndex, float /*p_DeltaTime*/)
{
  static const RenderPassFrameType s_FrameType("GenericFullscreenCompute");
  const RenderPassFrame frame = RenderPassFrame::open<ComputePool>(s_FrameType, p_PassRef);
  if (!frame.records())
    return;
  GenericFullscreenComputeData& data = ComputePool::ms_Data;
  const uint32_t id = p_PassRef.d.id;

  const FrameDispatch dispatch = computeFrameDispatch(data.dimensions[id], data.dynamicResolutionScalingActive.test(id),
                                                      Rendering::DynamicResolution::g_CurrentScale);
  // Stored before publishPassUniformData, which is handed the pass data and so finds this frame's
  // size there.
  data.viewportSize[id] = dispatch.viewportSize;
  publishPassUniformData(data, id);

  const Ref command = frameCommand(data, id);
  if (!ComputeCommand::isAlive(command))
    return;
  const uint32_t perInstanceName = data.uniformDataPerInstanceName[id];
  // The offset is looked up by uniform name and pass name together, so passes can share a uniform
  // name and still have their own values.
  if (perInstanceName != 0u)
    setDynamicOffset(command, 0u, UniformManager::getPerRenderPassOffset(perInstanceName, data.descName[id]));
  const uint32_t perViewName = data.uniformDataPerViewName[id];
  // A frame without the set's view leaves the per-view offset as it was.
  if (perViewName != 0u && p_FrustumSetIndex < System::ms_FrustumSets.size() &&
      System::ms_FrustumSets[p_FrustumSetIndex].frustumCount != 0u)
    setDynamicOffset(command, 1u,
                     UniformManager::getPerViewOffset(perViewName, System::ms_FrustumSets[p_FrustumSetIndex].frustumIndices[0]));
  // Written every frame because the scale can change between frames; the dispatcher receives only
  // the command and takes the group counts from it.
  SOA_RES(ComputeCommand, descDispatchSize, command) = dispatch.groupCount;
  if (frame.commandBuffer() != VK_NULL_HANDLE)
    ComputeCommandDispatcher::dispatchComputeCommand(frame.commandBufferIndex(), command);
}
} // namespace Tessel::Renderer::RenderPasses::GenericFullscreenCompute
