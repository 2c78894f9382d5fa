// The bloom pass: early init makes its five images (and the shared luminance buffer), init its
// fourteen compute commands, and each frame records the bright pass, the luminance average while
// eye adaptation is off, and the blur of the mip chain from its smallest level to its largest.

#include "TesselRendererRenderPassBloom.h"

#include "TesselRendererFrameParameters.h"
#include "TesselRendererHelperVulkan.h"
#include "TesselRendererLogging.h"
#include "TesselRendererRenderConfig.h"
#include "TesselRendererRenderPassBase.h"
#include "TesselRendererRenderPassPostProcessCompute.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesComputeCommand.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesStaticMeshInstance.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStreamingSystem.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererUniformManager.h"
#include "renderpasses/TesselRendererRenderPassModules.h"

#include <glm/common.hpp>
#include <glm/vec4.hpp>

namespace Tessel::Renderer::RenderPasses::Bloom
{
namespace
{
using BloomPool = PassPool<BloomData>;
using Resources::Buffer;
using Resources::ComputeCommand;
using Resources::Image;
using namespace PostProcess;

constexpr uint8_t kChainFormat = uint8_t(Format::kB10G11R11UFloat);
constexpr uint8_t kLumFormat = uint8_t(Format::kR32SFloat);
constexpr uint16_t kSampledStorage = ImageUsageFlags::kSampled | ImageUsageFlags::kStorage;
constexpr uint32_t kWholeBuffer = 0xFFFFFFFFu;
constexpr uint8_t kStorageBufferSlot = 13u;

// One buffer serves every Bloom pass. The first earlyInit that finds no live buffer makes it, and
// deinit gives it back once no other active pass holds a bloom image, so a pass must not treat it
// as its own.
Ref s_LumBufferRef;

// Yields the column's entry itself, not a copy, so the code below can assign through it, take its
// address or bind a reference to it.
#define TESSELR_BLOOM(p_Column, p_Ref) BloomPool::lookup(BloomPool::ms_Data.p_Column, (p_Ref))

struct BrightInstanceData
{
  // Size of mip 0 of the chain, taken from chainSize; for tiny back buffers that is more than half
  // the back buffer.
  glm::uvec2 halfSize;
  // Fills bytes 8 to 15 so that the first vec4 starts at byte 16, the alignment a vec4 needs in a
  // uniform block.
  glm::uvec2 unused;
  glm::vec4 bloomParameters0;
  glm::vec4 bloomParameters1;
};
static_assert(sizeof(BrightInstanceData) == 48u, "the bright programs' \"PerInstance\" block");
struct AvgLumInstanceData
{
  // One tile per texel of the luminance image, so this has to match lumImageSize for the same back
  // buffer.
  glm::uvec2 lumTileCount;
  float adaptationRate;
  uint32_t unused;
};
static_assert(sizeof(AvgLumInstanceData) == 16u, "the average program's \"PerInstance\" block");
struct BlurInstanceData
{
  // The blur's output is bound as a view of a single mip but its input is not, so the level
  // travels with the dispatch as data.
  uint32_t level;
  uint32_t unused[3];
};
static_assert(sizeof(BlurInstanceData) == 16u, "the blur programs' \"PerInstance\" block");
struct AddInstanceData
{
  glm::uvec2 targetSize;
  glm::uvec2 unused0;
  // The level written in the summed image and the next smaller one read from the blurred image;
  // render passes them as target and target + 1.
  uint32_t targetLevel;
  uint32_t sourceLevel;
  glm::uvec2 unused1;
};
static_assert(sizeof(AddInstanceData) == 32u, "the addition program's \"PerInstance\" block");

// Returns a string by value, so a c_str() taken from it holds just until the end of the full
// expression, as in the log call in init.
Foundation::String passNameText(Ref p_PassRef)
{
  return Foundation::NameTable::copyString(TESSELR_BLOOM(descName, p_PassRef));
}

// The list of every command of the pass in creation order.
Resources::RefList commandsOf(Ref p_PassRef)
{
  // The refs are copied out, which lets deinit reset the columns first and still hand the complete
  // list to the release call.
  Resources::RefList commands = {TESSELR_BLOOM(brightLumComputeCommandRef, p_PassRef),
                                 TESSELR_BLOOM(brightComputeCommandRef, p_PassRef),
                                 TESSELR_BLOOM(avgLumComputeCommandRef, p_PassRef)};
  // The teardown gives them back in this order (each list whole), which decides the ids the next
  // commands take.
  for (const Foundation::Vector<Ref>* list : {&TESSELR_BLOOM(blurXComputeCommandRefs, p_PassRef),
                                              &TESSELR_BLOOM(blurYComputeCommandRefs, p_PassRef),
                                              &TESSELR_BLOOM(addComputeCommandRefs, p_PassRef)})
    commands.insert(commands.end(), list->begin(), list->end());
  return commands;
}

// Also a copy, with invalid refs left in, so a caller has to test the entries before using the
// images.
Resources::RefList imagesOf(Ref p_PassRef)
{
  return {TESSELR_BLOOM(lumImageRef, p_PassRef), TESSELR_BLOOM(blurPingPongImageRef, p_PassRef),
          TESSELR_BLOOM(bloomBlurImageRef, p_PassRef), TESSELR_BLOOM(summedImageRef, p_PassRef),
          TESSELR_BLOOM(brightImageRef, p_PassRef)};
}

// Everything the recording uses exists: fourteen live commands, five live images, the buffer.
bool isComplete(Ref p_PassRef)
{
  // The sizes are tested before the refs because an empty vector adds nothing to commandsOf: after
  // deinit that list has three entries, and a liveness test alone would not notice the eleven
  // missing ones. With four mips the count is 3 + 4 + 4 + 3 = 14.
  return TESSELR_BLOOM(blurXComputeCommandRefs, p_PassRef).size() == kMipLevelCount &&
         TESSELR_BLOOM(blurYComputeCommandRefs, p_PassRef).size() == kMipLevelCount &&
         TESSELR_BLOOM(addComputeCommandRefs, p_PassRef).size() == kMipLevelCount - 1u && allAlive(commandsOf(p_PassRef)) &&
         allAlive(imagesOf(p_PassRef)) && allAlive(Resources::RefList(1u, s_LumBufferRef));
}

// Expects the images and the luminance buffer to be alive, which init checks, and the three
// vectors to be empty, as deinit leaves them, since it appends and isComplete wants exact sizes.
// Group counts are fixed here from the current back buffer, so a new size needs the pass torn down
// and set up again.
void createComputeCommands(Ref p_PassRef)
{
  const glm::uvec2 backbuffer = Settings::getBackbufferSize();
  const Ref perInstance = UniformManager::ms_PerInstanceUniformBuffer;
  const uint8_t perInstanceSlot = Resources::kPerInstanceCompute;
  Resources::RefList created;
  // An invalid command is returned and stored like a valid one but kept out of the list given to
  // createInternalResources. Failure is not handled here: init runs isComplete on the stored refs
  // afterwards.
  const auto create = [&created](const char* p_Program, const char* p_Command) {
    const Ref command = ComputeCommand::create(Foundation::Name(p_Command), findProgram(p_Program));
    if (command.isValid())
      created.push_back(command);
    return command;
  };
  // Both bright programs write the whole chain in one dispatch, so each mip of the bright image is
  // bound as an output of its own. The array has to name as many outputs as there are mips.
  const auto bindBright = [&](Ref p_Command) {
    const Ref bright = TESSELR_BLOOM(brightImageRef, p_PassRef);
    const char* outputs[kMipLevelCount] = {"output0Tex", "output1Tex", "output2Tex", "output3Tex"};
    for (uint32_t mip = 0u; mip < kMipLevelCount; ++mip)
      bindImage(p_Command, outputs[mip], bright, kLinearRepeat, kSingleMipView, uint8_t(mip));
  };

  // This variant also writes the luminance tiles. Both variants are built up front because render
  // picks one each frame from the eye adaptation setting.
  const Ref brightLum = create("post_bloom_bright_lum.comp", "BloomBrightLum");
  TESSELR_BLOOM(brightLumComputeCommandRef, p_PassRef) = brightLum;
  bindBright(brightLum);
  bindImage(brightLum, "outputLumTex", TESSELR_BLOOM(lumImageRef, p_PassRef), kLinearRepeat, 0u, 0u);
  // The scene image is found by name and belongs to someone else: imagesOf does not list it, so
  // deinit does not release it. It has to exist under this name before init runs.
  bindImage(brightLum, "inputTex", Image::findByName(Foundation::Name("SceneHDRDownsampleHalf")), kLinearRepeat, 0u, 0u);
  bindBuffer(brightLum, "PerInstance", perInstance, perInstanceSlot, uint32_t(sizeof(BrightInstanceData)));
  setGroupCount(brightLum, brightGroupCount(backbuffer));

  const Ref bright = create("post_bloom_bright.comp", "BloomBright");
  TESSELR_BLOOM(brightComputeCommandRef, p_PassRef) = bright;
  bindBright(bright);
  bindImage(bright, "inputTex", Image::findByName(Foundation::Name("SceneHDRDownsampleHalf")), kLinearRepeat, 0u, 0u);
  bindBuffer(bright, "PerInstance", perInstance, perInstanceSlot, uint32_t(sizeof(BrightInstanceData)));
  setGroupCount(bright, brightGroupCount(backbuffer));

  const Ref avgLum = create("post_bloom_avg_lum.comp", "BloomAvgLum");
  TESSELR_BLOOM(avgLumComputeCommandRef, p_PassRef) = avgLum;
  bindBuffer(avgLum, "PerInstance", perInstance, perInstanceSlot, uint32_t(sizeof(AvgLumInstanceData)));
  // The same image the bright pass fills through "outputLumTex", which is why render puts a
  // barrier between the two dispatches.
  bindImage(avgLum, "inOutLumTex", TESSELR_BLOOM(lumImageRef, p_PassRef), kNoSampler, 0u, 0u);
  bindBuffer(avgLum, "avgLum", s_LumBufferRef, kStorageBufferSlot, kWholeBuffer);

  Foundation::Vector<Ref>& blurX = TESSELR_BLOOM(blurXComputeCommandRefs, p_PassRef);
  Foundation::Vector<Ref>& blurY = TESSELR_BLOOM(blurYComputeCommandRefs, p_PassRef);
  Foundation::Vector<Ref>& add = TESSELR_BLOOM(addComputeCommandRefs, p_PassRef);
  // Index and mip level are the same number in blurX and blurY, and render relies on that when it
  // picks blurX[p_Level] and blurY[p_Level].
  for (uint32_t level = 0u; level < kMipLevelCount; ++level)
  {
    const uint8_t mip = uint8_t(level);
    const Ref x = create("post_bloom_blur_x.comp", "BloomBlurX");
    bindBuffer(x, "PerInstance", perInstance, perInstanceSlot, uint32_t(sizeof(BlurInstanceData)));
    bindImage(x, "outTex", TESSELR_BLOOM(blurPingPongImageRef, p_PassRef), kNoSampler, kSingleMipView, mip);
    // The smallest level, 3, has nothing below it to be added, so its blur starts from the bright
    // image. Levels 0 to 2 start from the summed image, whose level 3 is not written by any
    // addition.
    bindImage(x, "inTex", level == kMipLevelCount - 1u ? TESSELR_BLOOM(brightImageRef, p_PassRef) : TESSELR_BLOOM(summedImageRef, p_PassRef),
              kLinearClamp, 0u, 0u);
    setGroupCount(x, blurXGroupCount(backbuffer, level));
    blurX.push_back(x);

    const Ref y = create("post_bloom_blur_y.comp", "BloomBlurY");
    bindBuffer(y, "PerInstance", perInstance, perInstanceSlot, uint32_t(sizeof(BlurInstanceData)));
    bindImage(y, "outTex", TESSELR_BLOOM(bloomBlurImageRef, p_PassRef), kNoSampler, kSingleMipView, mip);
    // The vertical blur reads what the horizontal one of the same level wrote, so the ping-pong
    // image is scratch space and the blurred image holds the result.
    bindImage(y, "inTex", TESSELR_BLOOM(blurPingPongImageRef, p_PassRef), kLinearClamp, 0u, 0u);
    setGroupCount(y, blurYGroupCount(backbuffer, level));
    blurY.push_back(y);
  }
  // One command fewer than there are levels: targets 0, 1 and 2 each take the blurred level below
  // them, and level 3 has none. Here too the index in the vector is the target level.
  for (uint32_t level = 0u; level + 1u < kMipLevelCount; ++level)
  {
    const Ref command = create("post_bloom_add.comp", "BloomAdd");
    bindBuffer(command, "PerInstance", perInstance, perInstanceSlot, uint32_t(sizeof(AddInstanceData)));
    bindImage(command, "input0Tex", TESSELR_BLOOM(brightImageRef, p_PassRef), kLinearClamp, 0u, 0u);
    bindImage(command, "input1Tex", TESSELR_BLOOM(bloomBlurImageRef, p_PassRef), kLinearClamp, 0u, 0u);
    bindImage(command, "output0Tex", TESSELR_BLOOM(summedImageRef, p_PassRef), kNoSampler, kSingleMipView, uint8_t(level));
    setGroupCount(command, addGroupCount(backbuffer, level));
    add.push_back(command);
  }
  ComputeCommand::createInternalResources(created);
}
} // namespace

// Size of mip 0, from which the image sizes and group counts follow. 1920 x 1080 gives 960 x 540,
// then 480 x 270, 240 x 135 and 120 x 67. Raising needs both halves below 8: 10 x 6 halves to 5 x
// 3 and becomes 8 x 8, while 64 x 4 stays 32 x 2, because the longer side decides how many mips an
// image can have.
glm::uvec2 chainSize(const glm::uvec2& p_BackbufferSize)
{
  // Every level of the chain needs a texel of its own: a back buffer below 16 texels either way
  // gets a chain of 8 x 8, which the bright pass fills from the scene by its coordinates.
  const glm::uvec2 half = glm::max(p_BackbufferSize >> 1u, glm::uvec2(1u));
  const uint32_t least = 1u << (kMipLevelCount - 1u);
  return std::max(half.x, half.y) < least ? glm::max(half, glm::uvec2(least)) : half;
}

// One texel for each 8 x 8 block of mip 1, rounded up. 1920 x 1080 has a mip 1 of 480 x 270, which
// gives 60 x 34. The lower bound of 1 matters when mip 0 is a single texel wide or high, where the
// halving leaves 0.
glm::uvec2 lumImageSize(const glm::uvec2& p_BackbufferSize)
{
  return glm::max(((chainSize(p_BackbufferSize) >> 1u) + 7u) >> 3u, glm::uvec2(1u));
}

// One workgroup per luminance texel, so the two must change together; each group stands for up to
// 16 x 16 texels of mip 0.
glm::uvec3 brightGroupCount(const glm::uvec2& p_BackbufferSize)
{
  return glm::uvec3(lumImageSize(p_BackbufferSize), 1u);
}

// Groups run along the row, rounded up so that a partial last group still covers the row's end,
// with one group row for each texel row.
glm::uvec3 blurXGroupCount(const glm::uvec2& p_BackbufferSize, uint32_t p_Level)
{
  const glm::uvec2 mip = chainSize(p_BackbufferSize) >> p_Level;
  // The shift can reach 0 where the real mip still has one texel: a 32 x 2 chain at level 2 gives
  // 8 x 0. Without the lower bound the dispatch would have no groups and leave that level
  // unwritten.
  return glm::max(glm::uvec3((mip.x + kBlurTexelsPerGroup - 1u) / kBlurTexelsPerGroup, mip.y, 1u), glm::uvec3(1u));
}

// The axes are swapped against blurXGroupCount: the x count runs down a column of the image and
// the y count steps over its columns.
glm::uvec3 blurYGroupCount(const glm::uvec2& p_BackbufferSize, uint32_t p_Level)
{
  const glm::uvec2 mip = chainSize(p_BackbufferSize) >> p_Level;
  return glm::max(glm::uvec3((mip.y + kBlurTexelsPerGroup - 1u) / kBlurTexelsPerGroup, mip.x, 1u), glm::uvec3(1u));
}

// A group covers 64 x 2 texels, rounded up. For 1920 x 1080, level 0 takes 15 x 270 groups and
// level 2, at 240 x 135, takes 4 x 68.
glm::uvec3 addGroupCount(const glm::uvec2& p_BackbufferSize, uint32_t p_Level)
{
  const glm::uvec2 mip = chainSize(p_BackbufferSize) >> p_Level;
  return glm::max(glm::uvec3((mip.x + 63u) / 64u, (mip.y + 1u) / 2u, 1u), glm::uvec3(1u));
}

// Invalid before the first earlyInit and again after the last Bloom pass is torn down, so callers
// should ask again after a configuration change instead of keeping the ref.
Ref lumBuffer()
{
  return s_LumBufferRef;
}

// Has to run before init, which binds these images to the commands and refuses the pass if one of
// them is not alive. Refs are stored even when creation failed, so that init can see it.
void earlyInit(Ref p_PassRef, const Foundation::JsonValue* /*p_Description*/)
{
  if (!BloomPool::checkRef(p_PassRef))
    return;
  const glm::uvec2 half = chainSize(Settings::getBackbufferSize());
  const auto store = [p_PassRef](Foundation::Vector<Ref>& p_Column, Ref p_Image) { BloomPool::lookup(p_Column, p_PassRef) = p_Image; };
  const Ref lum = createImage("LumImage", glm::uvec3(lumImageSize(Settings::getBackbufferSize()), 1u), kLumFormat, kSampledStorage, 1u);
  store(BloomPool::ms_Data.lumImageRef, lum);
  const Ref bloomBlur = createImage("BloomBlur", glm::uvec3(half, 1u), kChainFormat, kSampledStorage | ImageUsageFlags::kAttachment,
                                    uint8_t(kMipLevelCount));
  store(BloomPool::ms_Data.bloomBlurImageRef, bloomBlur);
  const Ref pingPong = createImage("BlurPingPong", glm::uvec3(half, 1u), kChainFormat, kSampledStorage, uint8_t(kMipLevelCount));
  store(BloomPool::ms_Data.blurPingPongImageRef, pingPong);
  const Ref summed = createImage("SummedImage", glm::uvec3(half, 1u), kChainFormat, kSampledStorage, uint8_t(kMipLevelCount));
  store(BloomPool::ms_Data.summedImageRef, summed);
  const Ref bright = createImage("BrightImage", glm::uvec3(half, 1u), kChainFormat, kSampledStorage, uint8_t(kMipLevelCount));
  store(BloomPool::ms_Data.brightImageRef, bright);

  // The bright and luminance images get no initial layout below because render takes them from the
  // undefined layout whenever it uses them.
  Resources::RefList images;
  for (const Ref image : {lum, bloomBlur, pingPong, summed, bright})
    if (image.isValid())
      images.push_back(image);
  // The three images the recording finds readable at its start get there before the first frame.
  for (const Ref image : {bloomBlur, pingPong, summed})
    if (image.isValid())
      System::ms_InitialImageLayouts.push_back({image, uint8_t(MemoryBarrierImageLayout::kUndefined),
                                                uint8_t(MemoryBarrierImageLayout::kShaderReadOnly)});
  Image::createInternalResources(images);
  for (const Ref image : images)
    if (SOA_RES(Image, descQualityLevel, image) > 0u)
      Resources::StreamingSystem::requestImageStreaming(image);

  Resources::RefList buffers;
  // The second test catches a ref left over from a buffer that has since been destroyed. When
  // another Bloom pass already made the buffer, the list stays empty and nothing is created.
  if (!s_LumBufferRef.isValid() || !Buffer::isAlive(s_LumBufferRef))
  {
    const Ref buffer = Buffer::createResource(Foundation::Name("BloomLumBuffer"));
    if (buffer.isValid())
    {
      SOA_RES(Buffer, descBufferType, buffer) = Resources::BufferType::kStorage;
      SOA_RES(Buffer, descMemoryPoolTag, buffer) = uint8_t(Memory::GpuMemoryLifetime::kResolutionDependent);
      // A single 32-bit word, in line with the assertion below that storage buffers hold whole
      // words.
      SOA_RES(Buffer, descSizeInBytes, buffer) = 4u;
      buffers.push_back(buffer);
    }
    s_LumBufferRef = buffer;
  }
  for (const Ref buffer : buffers)
    if (SOA_RES(Buffer, descBufferType, buffer) == Resources::BufferType::kStorage)
      TESSELR_ASSERT(SOA_RES(Buffer, descSizeInBytes, buffer) % sizeof(uint32_t) == 0);
  if (!buffers.empty())
    Buffer::createInternalResources(buffers);
}

// The render function is installed last, after everything it needs has been checked; both failure
// paths remove it, so a function from an earlier setup cannot run on an incomplete pass.
void init(Ref p_PassRef, const Foundation::JsonValue* p_Description)
{
  static const uint32_t s_TypeName = Foundation::Name("Bloom").m_Hash;
  if (p_Description == nullptr || !initRenderPassBase<BloomPool>(p_PassRef, p_Description))
  {
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }
  // With an image or the buffer missing no command is made, the vectors stay short and isComplete
  // fails, so this case ends in the same error path as a missing program.
  if (allAlive(imagesOf(p_PassRef)) && allAlive(Resources::RefList(1u, s_LumBufferRef)))
    createComputeCommands(p_PassRef);
  if (!isComplete(p_PassRef))
  {
    Logging::logMessage(Logging::kError, "Render pass '%s' is not created (a resource pool is exhausted or a program is missing), "
                        "its step is skipped...", passNameText(p_PassRef).c_str());
    // Commands created before the failure stay in the pass's columns, where deinit picks them up.
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }
  installRenderFunction<BloomPool>(p_PassRef, &render);
}

void deinit(Ref p_PassRef)
{
  if (!BloomPool::checkRef(p_PassRef))
    return;
  deinitBase<BloomPool>(p_PassRef);
  // Collected before the columns are reset, as the refs would be lost otherwise. The commands go
  // before the images because their bindings refer to them.
  const Resources::RefList commands = commandsOf(p_PassRef);
  TESSELR_BLOOM(brightLumComputeCommandRef, p_PassRef) = Ref();
  TESSELR_BLOOM(brightComputeCommandRef, p_PassRef) = Ref();
  TESSELR_BLOOM(avgLumComputeCommandRef, p_PassRef) = Ref();
  // Swapping with an empty temporary also frees the vector's storage, which clear() would keep in
  // the pool's column.
  Foundation::Vector<Ref>().swap(TESSELR_BLOOM(blurXComputeCommandRefs, p_PassRef));
  Foundation::Vector<Ref>().swap(TESSELR_BLOOM(blurYComputeCommandRefs, p_PassRef));
  Foundation::Vector<Ref>().swap(TESSELR_BLOOM(addComputeCommandRefs, p_PassRef));
  releaseComputeCommands(commands);

  const Resources::RefList images = imagesOf(p_PassRef);
  TESSELR_BLOOM(lumImageRef, p_PassRef) = Ref();
  TESSELR_BLOOM(blurPingPongImageRef, p_PassRef) = Ref();
  TESSELR_BLOOM(bloomBlurImageRef, p_PassRef) = Ref();
  TESSELR_BLOOM(summedImageRef, p_PassRef) = Ref();
  TESSELR_BLOOM(brightImageRef, p_PassRef) = Ref();
  releaseImages(images);

  // The last Bloom pass takes the shared buffer with it: its memory belongs to the configuration
  // being unloaded, and the next configuration's first Bloom pass makes it anew.
  bool otherBloomPass = false;
  // A valid bloom image marks a pass that has been through earlyInit and not yet through deinit,
  // and so still needs the buffer.
  for (const Ref pass : BloomPool::ms_ActiveRefs)
    if (pass != p_PassRef && TESSELR_BLOOM(bloomBlurImageRef, pass).isValid())
      otherBloomPass = true;
  if (!otherBloomPass && s_LumBufferRef.isValid())
  {
    releaseBuffers(Resources::RefList(1u, s_LumBufferRef));
    s_LumBufferRef = Ref();
  }
}

// The ping-pong, blurred and summed images are in the read-only layout on entry, at all mips, and
// each path out of here that records the blur leaves them so again. A transition added or dropped
// in between breaks the next frame, whose first barriers name read-only as the old layout.
void render(Ref p_PassRef, uint8_t /*p_FrustumSetIndex*/, float /*p_DeltaTime*/)
{
  static const RenderPassFrameType s_FrameType("Bloom");
  RenderPassFrame frame = RenderPassFrame::open<BloomPool>(s_FrameType, p_PassRef, RenderPassFrame::kClearsWhenSwitchedOff);
  // Switched off: what the composite samples is black instead of whatever the memory holds; one
  // clear holds until the pass records again.
  if (frame.clearDue() && clearSwitchedOffResult(TESSELR_BLOOM(bloomBlurImageRef, p_PassRef)))
    frame.switchOffClearRecorded();
  if (!frame.records())
    return;
  const VkCommandBuffer commandBuffer = frame.commandBuffer();
  // Tested again each frame, since a resource can be destroyed after init. The return comes before
  // the first barrier, so a skipped frame leaves the layouts as they were.
  if (commandBuffer == VK_NULL_HANDLE || !isComplete(p_PassRef))
    return;
  const char* passName = frame.passNameText().c_str();
  const uint16_t commandBufferIndex = frame.commandBufferIndex();

  using namespace Resources::MemoryBarrierPipelineStageFlags;
  using namespace Resources::MemoryBarrierAccessFlags;
  constexpr VkImageLayout kUndefined = VK_IMAGE_LAYOUT_UNDEFINED;
  constexpr VkImageLayout kGeneral = VK_IMAGE_LAYOUT_GENERAL;
  constexpr VkImageLayout kReadOnly = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
  constexpr VkPipelineStageFlags kCompute = VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT;
  const Ref brightImage = TESSELR_BLOOM(brightImageRef, p_PassRef);
  const Ref lumImage = TESSELR_BLOOM(lumImageRef, p_PassRef);
  const Ref pingPong = TESSELR_BLOOM(blurPingPongImageRef, p_PassRef);
  const Ref bloomBlur = TESSELR_BLOOM(bloomBlurImageRef, p_PassRef);
  const Ref summed = TESSELR_BLOOM(summedImageRef, p_PassRef);
  const Foundation::Vector<Ref>& blurX = TESSELR_BLOOM(blurXComputeCommandRefs, p_PassRef);
  const Foundation::Vector<Ref>& blurY = TESSELR_BLOOM(blurYComputeCommandRefs, p_PassRef);
  const Foundation::Vector<Ref>& add = TESSELR_BLOOM(addComputeCommandRefs, p_PassRef);

  // Starting from the undefined layout discards last frame's contents, which is fine for an image
  // that the bright pass fills anew.
  imageBarrier(commandBuffer, brightImage, kUndefined, kGeneral, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT,
               VK_PIPELINE_STAGE_VERTEX_SHADER_BIT | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | kCompute);
  const bool eyeAdaptation = Settings::isEyeAdaptationEnabled();
  const glm::uvec2 backbuffer = Settings::getBackbufferSize();
  // The size of mip 0: half the back buffer, but never a chain without a texel per level.
  const BrightInstanceData brightData = {chainSize(backbuffer), glm::uvec2(0u),
                                         glm::vec4(g_FrameParameters.bloomSceneValues0, 0.0f, 0.0f),
                                         g_FrameParameters.bloomSceneValues1};
  if (!eyeAdaptation)
  {
    imageBarrier(commandBuffer, lumImage, kUndefined, kGeneral, kCompute, kCompute);
    dispatch(commandBufferIndex, TESSELR_BLOOM(brightLumComputeCommandRef, p_PassRef), &brightData, sizeof(brightData), passName);
    // The average both reads and writes the buffer, whose value carries over between frames, so it
    // has to wait for the accesses of the previous average.
    Resources::Internal::insertBufferMemoryBarrier(commandBuffer, s_LumBufferRef, kShaderRead | kShaderWrite, kShaderRead | kShaderWrite,
                                         kComputeShader, kComputeShader);
    // The average reads the tiles the bright pass just wrote.
    imageBarrier(commandBuffer, lumImage, kGeneral, kGeneral, kCompute, kCompute);
    // On the first frame there is no earlier average to adapt from, hence the full rate of 1;
    // later frames move by 0.025.
    const AvgLumInstanceData avgData = {lumImageSize(backbuffer), System::ms_IsFirstFrame ? 1.0f : 0.025f, 0u};
    dispatch(commandBufferIndex, TESSELR_BLOOM(avgLumComputeCommandRef, p_PassRef), &avgData, sizeof(avgData), passName);
  }
  else
    dispatch(commandBufferIndex, TESSELR_BLOOM(brightComputeCommandRef, p_PassRef), &brightData, sizeof(brightData), passName);
  // From here on the bright image is just read: by the blur of the smallest level and by each
  // addition.
  imageBarrier(commandBuffer, brightImage, kGeneral, kReadOnly, kCompute, kCompute);

  // Moves a single mip, because neighbouring mips of one image are in different layouts at the
  // same time: an addition reads blurred level 3 while level 2 still waits to be written.
  const auto level = [&](uint32_t p_Level, Ref p_Image, VkImageLayout p_Old, VkImageLayout p_New) {
    imageBarrier(commandBuffer, p_Image, p_Old, p_New, kCompute, kCompute, p_Level, 1u);
  };
  // The caller must have put this ping-pong level in the general layout and made the input
  // readable. Afterwards the ping-pong level is read-only again, but the blurred level is left in
  // general, and the caller has to move it before anything samples it.
  const auto blur = [&](uint32_t p_Level) {
    const BlurInstanceData blurData = {p_Level, {0u, 0u, 0u}};
    dispatch(commandBufferIndex, blurX[p_Level], &blurData, sizeof(blurData), passName);
    // Also makes the vertical blur wait until the horizontal one has finished writing.
    level(p_Level, pingPong, kGeneral, kReadOnly);
    level(p_Level, bloomBlur, kReadOnly, kGeneral);
    dispatch(commandBufferIndex, blurY[p_Level], &blurData, sizeof(blurData), passName);
  };
  level(kMipLevelCount - 1u, pingPong, kReadOnly, kGeneral);
  blur(kMipLevelCount - 1u);
  // Tests before it decrements, so the body sees 2, 1 and 0 and the unsigned counter is not used
  // after it wraps. Each round adds the blurred level below to the bright image and blurs the sum,
  // so blurred mip 0 ends up with contributions from all four levels.
  for (uint32_t target = kMipLevelCount - 1u; target-- > 0u;)
  {
    level(target, summed, kReadOnly, kGeneral);
    // Closes the blur of the previous round, or of the smallest level in the first round; the
    // addition samples this level next.
    level(target + 1u, bloomBlur, kGeneral, kReadOnly);
    // For 1920 x 1080 the first round has target 2 and source 3, with a target size of 240 x 135.
    const AddInstanceData addData = {backbuffer >> (target + 1u), glm::uvec2(0u), target, target + 1u, glm::uvec2(0u)};
    dispatch(commandBufferIndex, add[target], &addData, sizeof(addData), passName);
    level(target, pingPong, kReadOnly, kGeneral);
    // The horizontal blur of this level samples the sum, so it must be written and readable before
    // blur is called.
    level(target, summed, kGeneral, kReadOnly);
    blur(target);
  }
  // The last blur has no following round to make its result readable, so mip 0 is moved here.
  level(0u, bloomBlur, kGeneral, kReadOnly);
  // Recorded with eye adaptation on or off, so that fragment shaders reading the buffer wait for
  // compute writes made earlier.
  Resources::Internal::insertBufferMemoryBarrier(commandBuffer, s_LumBufferRef, kShaderWrite, kShaderRead, kComputeShader, kFragmentShader);
}
} // namespace Tessel::Renderer::RenderPasses::Bloom
