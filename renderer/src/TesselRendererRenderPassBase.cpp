/*
 * Turns the JSON description of a render pass into that pass's columns in BaseData and brackets
 * the recording of the pass in each frame. initRenderPassBase parses the description, stores
 * names, flags and timing, then builds one render pass and its framebuffers; deinitBase releases
 * them again. Inputs take a separate path: readPassInputs parses them and bindPassInputs attaches
 * them to a draw command. installRenderFunction finds its entry by the names that initialisation
 * stored, so it has to run after it. At recording time RenderPassFrame reads the same columns,
 * decides whether the pass records, clears or is skipped, and shares the passFlags bits with the
 * set-up code.
 */
#include "TesselRendererRenderPassBase.h"

#include "TesselRendererPassOutputOwnership.h"

#include "TesselRendererLogging.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesRenderPassVulkan.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererDebugMarkers.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererStatesVulkan.h"
#include "TesselRendererUnshadowedImage.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_set>

namespace Tessel::Renderer::RenderPasses
{
// Indexed by UniformDataSlot, so the order has to agree with uniformColumns in initRenderPassBase.
// The last pair lists vertex before fragment while the two pairs above it do the opposite;
// reordering one table alone would store a buffer name in the column of another stage.
const char* const kUniformDataKeys[kUniformDataSlotCount] = {
    "uniformDataPerFrameFragment",      "uniformDataPerFrameVertex",     "uniformDataPerViewFragment",
    "uniformDataPerViewVertex",         "uniformDataPerRenderPassVertex", "uniformDataPerRenderPassFragment"};

namespace
{
// The order the keys are read in: per frame, per view, per render pass; vertex before fragment.
constexpr UniformDataSlot kPassBaseUniformReadOrder[kUniformDataSlotCount] = {
    kUniformDataPerFrameVertex,      kUniformDataPerFrameFragment,     kUniformDataPerViewVertex,
    kUniformDataPerViewFragment,     kUniformDataPerRenderPassVertex, kUniformDataPerRenderPassFragment};

constexpr uint8_t kPassBaseFirstDepthStencilFormat = 38u;
constexpr uint8_t kPassBaseLastDepthStencilFormat = 40u;

// Both ends are included: 38, 39 and 40 pass, 37 and 41 do not. The range follows the numbering of
// the renderer's format codes, so a renumbering there has to be repeated here, or
// createPassOutputs puts kClearStencil on the wrong attachments.
bool passBaseIsDepthStencilFormat(uint8_t p_Format)
{
  return p_Format >= kPassBaseFirstDepthStencilFormat && p_Format <= kPassBaseLastDepthStencilFormat;
}

// Matches the word anywhere in the text and respects case. The search works on the C string, so
// nothing behind an embedded zero is seen.
bool passBaseContains(const Foundation::String& p_Text, const char* p_Word)
{
  return strstr(p_Text.c_str(), p_Word) != nullptr;
}

// A JSON string as a renderer string, embedded zeros included.
Foundation::String passBaseJsonText(const Foundation::JsonValue& p_Value)
{
  return Foundation::String(p_Value.GetString(), p_Value.GetStringLength());
}

// Accepts whole numbers from -2147483648 to 4294967295, because either the signed or the unsigned
// 32-bit reading is enough. A number such as 1.0 is stored by rapidjson as a double and is
// refused.
bool passBaseIsInteger32(const Foundation::JsonValue& p_Value)
{
  return p_Value.IsInt() || p_Value.IsUint();
}

// A JSON number written with a fraction or exponent whose value a float can hold.
bool passBaseIsFloatNumber(const Foundation::JsonValue& p_Value)
{
  // The range test comes before any cast to float, since converting a double outside the float
  // range is undefined behaviour. A NaN fails the comparison and is refused as well.
  return p_Value.IsDouble() && std::fabs(p_Value.GetDouble()) <= double(FLT_MAX);
}

// Produces the raw 32 bits of one colour channel, and the way the number is written picks the
// encoding: 1 gives 0x00000001, -1 gives 0xFFFFFFFF and 1.0 gives 0x3F800000. A float target
// therefore needs its values written with a fraction or an exponent. Whatever fits neither form
// gives zero.
uint32_t passBaseClearWord(const Foundation::JsonValue& p_Value)
{
  if (p_Value.IsInt())
    return uint32_t(p_Value.GetInt());
  if (p_Value.IsUint())
    return p_Value.GetUint();
  if (passBaseIsFloatNumber(p_Value))
  {
    const float value = float(p_Value.GetDouble());
    uint32_t bits = 0u;
    // Copies the bit pattern of the float; a cast would convert the value and turn 0.5 into 0.
    memcpy(&bits, &value, sizeof(bits));
    return bits;
  }
  return 0u;
}

// Expects a non-empty array whose first element is a string, which readPassBaseDescription checks
// beforehand. The second element is optional: a text selects ReadOnly or sRGB, an array gives a
// clear value. Elements after the second are not looked at.
void readPassOutput(const Foundation::JsonValue& p_Entry, const char* p_PassName, uint32_t p_Slot,
                    PassOutputDescription& p_Output)
{
  p_Output.imageName = passBaseJsonText(p_Entry[0]);
  p_Output.slot = p_Slot;
  if (passBaseContains(p_Output.imageName, "Swapchain"))
  {
    p_Output.isSwapchain = true;
    // "MainSwapchain" becomes "Main", the name under which createPassOutputs looks up the
    // swapchain. imageName keeps the full text.
    p_Output.swapchainName = removeEveryOccurrence(p_Output.imageName, "Swapchain");
  }
  if (p_Entry.Size() < 2u)
    return;
  const Foundation::JsonValue& option = p_Entry[1];
  if (option.IsString())
  {
    const Foundation::String text = passBaseJsonText(option);
    p_Output.hasOption = true;
    p_Output.readOnly = passBaseContains(text, "ReadOnly");
    p_Output.srgb = passBaseContains(text, "sRGB");
    // Any text without "ReadOnly" asks for a clear, so "sRGB" alone both converts the format and
    // clears the image. An output that must keep its contents and be written has to leave the
    // option out.
    p_Output.clear = !p_Output.readOnly;
  }
  else if (option.IsArray())
  {
    p_Output.hasOption = true;
    p_Output.clear = true;
    const rapidjson::SizeType count = option.Size();
    if (count == 0u || count > 4u)
      Logging::logMessage(Logging::kWarning,
                          "Render pass '%s': the clear value of output #%u holds %u numbers instead of 1 to 4, using "
                          "the first ones and zero for the rest...",
                          p_PassName, p_Slot, uint32_t(count));
    // Only warns; the reading is done by readClearValue. A whole number beyond 32 bits, such as
    // 5000000000, is a JSON number but neither a 32-bit integer nor a double, so it is reported
    // here.
    for (rapidjson::SizeType i = 0u; i < count && i < 4u; ++i)
      if (!option[i].IsNumber() || (!passBaseIsInteger32(option[i]) && !passBaseIsFloatNumber(option[i])))
        logWrongKeyType(p_PassName, "outputs (clear value element)", "number that fits 32 bits");
    p_Output.clearValue = readClearValue(option);
  }
  else
  {
    // hasOption stays unset on this path, so the output is handled as if only its name had been
    // given.
    logWrongKeyType(p_PassName, "outputs (element 1)", "string or array");
  }
  // Options are not applied to swapchain outputs: any element 1 clears them.
  if (p_Output.isSwapchain)
  {
    p_Output.clear = p_Output.hasOption;
    p_Output.readOnly = false;
    p_Output.srgb = false;
  }
}

void logPassNotCreated(const Foundation::String& p_PassName, const char* p_Reason)
{
  Logging::logMessage(Logging::kError, "Render pass '%s' is not created (%s), its step is skipped...", p_PassName.c_str(),
                      p_Reason);
}

// One output as found in the resources: what its attachment is made of.
struct PassBaseResolvedOutput
{
  // Points into PassBaseDescription::outputs, so that vector must stay alive and unchanged while
  // the entry is used. createPassOutputs also uses the address as the identity of the output.
  const PassOutputDescription* description = nullptr;
  // Null for an ordinary image. When it is set, the image member stays empty, because the
  // attachment differs per framebuffer and is picked by slot.
  SwapchainEntry* swapchain = nullptr;
  Ref image;
};

// Looks in the name map directly, so an unknown name gives an invalid Ref and the caller can treat
// the output as missing.
Ref passBaseFindOutputImage(const PassOutputDescription& p_Output)
{
  const auto it = Resources::Image::ms_NameResourceMap.find(Foundation::Name(p_Output.imageName.c_str()).m_Hash);
  return it != Resources::Image::ms_NameResourceMap.end() && it->second.isValid() ? it->second : Ref();
}

// A slot past the end gives an invalid Ref instead of reading outside the list;
// createPassFramebuffer then reports the output and leaves the attachment out.
Ref passBaseSwapchainImage(const SwapchainEntry& p_Swapchain, uint32_t p_Slot)
{
  return p_Slot < p_Swapchain.imageRefs.size() ? p_Swapchain.imageRefs[p_Slot] : Ref();
}

void logMissingOutput(const Foundation::String& p_PassName, const PassOutputDescription& p_Output)
{
  const uint32_t slot = p_Output.slot;
  if (p_Output.isSwapchain)
    Logging::logMessage(Logging::kError, "Render Pass '%s' failed to find image for swapchain '%s' in slot #%u, skipping...",
                        p_PassName.c_str(), p_Output.swapchainName.c_str(), slot);
  else
    Logging::logMessage(Logging::kError, "Render Pass '%s' failed to find output image '%s' in slot #%u, skipping...",
                        p_PassName.c_str(), p_Output.imageName.c_str(), slot);
}

glm::uvec2 passBaseImageSize(Ref p_ImageRef)
{
  const glm::uvec3 dimensions = SOA_RES(Resources::Image, descDimensions, p_ImageRef);
  return glm::uvec2(dimensions.x, dimensions.y);
}

// Framebuffer k of the pass, made with its attachments and extent; false when the pool is out.
bool createPassFramebuffer(BaseData& p_Data, uint32_t p_Id, const Foundation::String& p_PassName, uint32_t p_Slot,
                           const Foundation::Vector<PassBaseResolvedOutput>& p_Outputs,
                           bool p_DynamicResolutionScalingActive, Resources::RefList& p_Created)
{
  using Resources::Framebuffer;
  const Ref framebufferRef = Framebuffer::createResource(Foundation::Name(p_Data.descName[p_Id]));
  if (!framebufferRef.isValid())
    return false;
  // The fields are brought to a known state first, since the attachments below are appended and
  // would otherwise add to whatever the resource held.
  SOA_RES(Framebuffer, descRenderPassRef, framebufferRef) = Ref();
  SOA_RES(Framebuffer, descAttachments, framebufferRef).clear();
  SOA_RES(Framebuffer, descExtent, framebufferRef) = glm::uvec2(0u);
  Framebuffer::ms_Data.descDynamicResolutionScalingActive.set(framebufferRef.d.id, p_DynamicResolutionScalingActive);

  glm::uvec2& viewportSize = p_Data.viewportSize[p_Id];
  // Starts again for each framebuffer, so sizes are compared within one framebuffer only. After
  // the last slot the column keeps the size found there, or zero if no image was found.
  viewportSize = glm::uvec2(0u);
  for (const PassBaseResolvedOutput& output : p_Outputs)
  {
    const PassOutputDescription& description = *output.description;
    const Ref imageRef = output.swapchain != nullptr ? passBaseSwapchainImage(*output.swapchain, p_Slot) : output.image;
    if (!imageRef.isValid())
    {
      logMissingOutput(p_PassName, description);
      continue;
    }
    // Attachments go in the order of the resolved outputs, the same order createPassOutputs used
    // for the attachment descriptions and clear values. Vulkan pairs the three by index, so this
    // order must not change on its own.
    SOA_RES(Framebuffer, descAttachments, framebufferRef).push_back({imageRef, 0u});
    const glm::uvec2 imageSize = passBaseImageSize(imageRef);
    if (output.swapchain != nullptr)
    {
      // Reported in the words of the pass's own column and the swapchain image it checked.
      if (viewportSize != glm::uvec2(0u) && viewportSize != imageSize)
        Logging::logMessage(Logging::kError, "ASSERT HIT: '%s' | File: '%s' | Line: '%d'",
                            "(SOA_T(viewportSize, p_RenderPassRef) == glm::uvec2(0u) || SOA_T(viewportSize, "
                            "p_RenderPassRef) == glm::uvec2(SOA_RES(Image, descDimensions, swapchainImageRef))) && "
                            "\"Dimensions of all outputs must be identical\"",
                            __FILE__, __LINE__);
      // A non-zero hash ties the pass to a swapchain: RenderPassFrame skips such a pass in frames
      // that do not render to windows.
      p_Data.swapchainName[p_Id] = Foundation::Name(description.swapchainName.c_str()).m_Hash;
    }
    viewportSize = imageSize;
  }
  SOA_RES(Framebuffer, descExtent, framebufferRef) = viewportSize;
  // Reads the render pass from the pass's own column, so createPassOutputs has to store it there
  // before the first framebuffer is made.
  SOA_RES(Framebuffer, descRenderPassRef, framebufferRef) = p_Data.renderPassResourceRef[p_Id];
  p_Data.framebufferRefs[p_Id].push_back(framebufferRef);
  // Collected separately so that the caller can create the internal resources of all framebuffers
  // in one call.
  p_Created.push_back(framebufferRef);
  return true;
}

// The render pass and the three framebuffers of a pass with outputs; false after the message.
bool createPassOutputs(BaseData& p_Data, uint32_t p_Id, const PassBaseDescription& p_Description)
{
  const Foundation::String& passNameText = p_Description.name;
  Foundation::Vector<PassBaseResolvedOutput> resolved;
  Foundation::Vector<Resources::AttachmentDescription> attachments;
  Foundation::Vector<VkClearValue> clearValues;
  bool clearsOutputs = false;
  // Sorts each output into one of three results: an unknown swapchain gives up the whole pass, a
  // missing image only drops that output, and a found one adds an entry to resolved, attachments
  // and clearValues together. The three lists must stay equally long, because position i in each
  // means attachment i.
  for (uint32_t slot = 0u; slot < p_Description.outputs.size(); ++slot)
  {
    const PassOutputDescription& output = p_Description.outputs[slot];
    PassBaseResolvedOutput entry;
    entry.description = &output;
    uint8_t format = 0u;
    uint8_t flags = 0u;
    if (output.isSwapchain)
    {
      entry.swapchain = SystemVulkan::findSwapchainEntry(Foundation::Name(output.swapchainName.c_str()).m_Hash);
      if (entry.swapchain == nullptr)
      {
        logPassNotCreated(passNameText, "an output names a swapchain that no render window has");
        return false;
      }
      const Ref firstImage = passBaseSwapchainImage(*entry.swapchain, 0u);
      // The swapchain exists but has no image in its first slot; the output is then treated like a
      // missing image and reported below.
      if (!firstImage.isValid())
        continue;
      format = SOA_RES(Resources::Image, descFormat, firstImage);
      // Clearing a swapchain does not raise clearsOutputs, so kPassClearsOutputs speaks only of
      // the pass's other images.
      flags = output.clear ? uint8_t(Resources::RenderPassAttachmentFlags::kClear) : uint8_t(0u);
    }
    else
    {
      entry.image = passBaseFindOutputImage(output);
      if (!entry.image.isValid())
        continue;
      format = SOA_RES(Resources::Image, descFormat, entry.image);
      // A format without an sRGB twin is reported and keeps its own.
      if (output.srgb)
        format = Resources::toSrgbFormat(format);
      if (output.readOnly)
        flags = Resources::RenderPassAttachmentFlags::kReadOnly;
      else if (output.clear)
      {
        // A format in the depth-stencil range clears both parts. For the clear value [0.5] that
        // means depth 0.5 and stencil 0.
        flags = passBaseIsDepthStencilFormat(format)
                    ? uint8_t(Resources::RenderPassAttachmentFlags::kClear | Resources::RenderPassAttachmentFlags::kClearStencil)
                    : uint8_t(Resources::RenderPassAttachmentFlags::kClear);
        clearsOutputs = true;
      }
    }
    resolved.push_back(entry);
    attachments.push_back({format, flags});
    // One clear value per attachment, not per description entry: a value kept for a missing
    // output would shift every later value off its attachment and clear it with another's.
    clearValues.push_back(output.clearValue);
  }
  // Without attachments there is nothing to build. The missing outputs are named once per frame
  // slot, as in the loop further down that handles a partly resolved pass.
  if (resolved.empty())
  {
    for (uint32_t slot = 0u; slot < kFrameSlotCount; ++slot)
      for (const PassOutputDescription& output : p_Description.outputs)
        logMissingOutput(passNameText, output);
    logPassNotCreated(passNameText, "none of its outputs exists");
    return false;
  }

  const Ref renderPassRef = Resources::RenderPass::createResource(Foundation::Name(p_Data.descName[p_Id]));
  if (!renderPassRef.isValid())
  {
    logPassNotCreated(passNameText, "no RenderPass resource is left");
    return false;
  }
  // Stored at once: if a framebuffer cannot be made later, deinitBase still finds the render pass
  // through this column and releases it.
  p_Data.renderPassResourceRef[p_Id] = renderPassRef;
  SOA_RES(Resources::RenderPass, descAttachmentDescs, renderPassRef) = attachments;
  SOA_RES(Resources::RenderPass, descFlags, renderPassRef) = 0u;
  p_Data.clearValues[p_Id] = clearValues;
  if (clearsOutputs)
    p_Data.passFlags[p_Id] |= kPassClearsOutputs;
  Resources::RefList renderPassRefs(1u, renderPassRef);
  // Has to come before the framebuffers get theirs, since a Vulkan framebuffer is created against
  // an existing render pass.
  Resources::RenderPass::createInternalResources(renderPassRefs);

  // Outputs missing from the render pass are missing from every framebuffer too: the messages
  // name them per frame slot.
  Foundation::Vector<PassBaseResolvedOutput> framebufferOutputs;
  for (const PassOutputDescription& output : p_Description.outputs)
  {
    bool found = false;
    // Compares addresses, not names, so two outputs that name the same image are still told apart.
    for (const PassBaseResolvedOutput& entry : resolved)
      found = found || entry.description == &output;
    if (found)
      continue;
    PassBaseResolvedOutput missing;
    missing.description = &output;
    framebufferOutputs.push_back(missing);
  }
  // A pass drawing into a swap chain needs a framebuffer for every image the swap chain may hand
  // out: a headless surface asks for more than the frame slots, and a frame that acquires an image
  // past them would skip the pass.
  uint32_t slotCount = kFrameSlotCount;
  // With three frame slots and a swapchain of four images, four framebuffers are made. Without a
  // swapchain output the count stays at kFrameSlotCount.
  for (const PassBaseResolvedOutput& entry : resolved)
    if (entry.swapchain != nullptr)
      slotCount = std::max(slotCount, uint32_t(entry.swapchain->imageRefs.size()));
  Resources::RefList framebuffers;
  for (uint32_t slot = 0u; slot < slotCount; ++slot)
  {
    for (const PassBaseResolvedOutput& missing : framebufferOutputs)
      logMissingOutput(passNameText, *missing.description);
    if (!createPassFramebuffer(p_Data, p_Id, passNameText, slot, resolved, p_Description.dynamicResolutionScalingActive,
                               framebuffers))
    {
      // The framebuffers made before the pool ran out are already listed in the pass's column, so
      // they are completed here before giving up; deinitBase releases them from that list.
      Resources::Framebuffer::createInternalResources(framebuffers);
      logPassNotCreated(passNameText, "no Framebuffer resource is left");
      return false;
    }
  }
  Resources::Framebuffer::createInternalResources(framebuffers);
  return true;
}

} // namespace

void logWrongKeyType(const char* p_PassName, const char* p_Key, const char* p_ExpectedType)
{
  Logging::logMessage(Logging::kWarning, "Render pass '%s': key '%s' must be a %s, using its default...", p_PassName,
                      p_Key, p_ExpectedType);
}

// Returns true only when the key holds a string. In the other cases p_Value is untouched, so a
// default set by the caller survives; a missing key is silent, a wrong type is logged.
bool readStringKey(const Foundation::JsonValue& p_Description, const char* p_PassName, const char* p_Key,
                   Foundation::String& p_Value)
{
  const auto member = p_Description.FindMember(p_Key);
  if (member == p_Description.MemberEnd())
    return false;
  if (!member->value.IsString())
  {
    logWrongKeyType(p_PassName, p_Key, "string");
    return false;
  }
  p_Value = passBaseJsonText(member->value);
  return true;
}

// The default covers only a missing key. A value of another type counts as false even where the
// default is true: "active": 1 switches the pass off and logs a warning.
bool readBoolKey(const Foundation::JsonValue& p_Description, const char* p_PassName, const char* p_Key, bool p_Default)
{
  const auto member = p_Description.FindMember(p_Key);
  if (member == p_Description.MemberEnd())
    return p_Default;
  if (!member->value.IsBool())
  {
    logWrongKeyType(p_PassName, p_Key, "boolean (anything but true counts as false)");
    return false;
  }
  return member->value.GetBool();
}

// The 64-bit result holds the signed and the unsigned 32-bit range without loss, so 4294967295
// does not turn into -1. As with readStringKey, p_Value keeps its old content when false is
// returned.
bool readIntegerKey(const Foundation::JsonValue& p_Description, const char* p_PassName, const char* p_Key,
                    int64_t& p_Value)
{
  const auto member = p_Description.FindMember(p_Key);
  if (member == p_Description.MemberEnd())
    return false;
  if (!passBaseIsInteger32(member->value))
  {
    logWrongKeyType(p_PassName, p_Key, "32-bit integer");
    return false;
  }
  p_Value = member->value.IsInt() ? int64_t(member->value.GetInt()) : int64_t(member->value.GetUint());
  return true;
}

// The pointer leads into the JSON value that was passed in, so it is valid only as long as that
// document is neither changed nor destroyed. An empty array is returned as such, not as null.
const Foundation::JsonValue* readArrayKey(const Foundation::JsonValue& p_Description, const char* p_PassName,
                                          const char* p_Key)
{
  const auto member = p_Description.FindMember(p_Key);
  if (member == p_Description.MemberEnd())
    return nullptr;
  if (!member->value.IsArray())
  {
    logWrongKeyType(p_PassName, p_Key, "array");
    return nullptr;
  }
  return &member->value;
}

// Appends to p_Names without clearing it. Elements that are not strings are dropped, so ["A", 3,
// "B"] adds two hashes and the position in the result need not equal the position in the JSON.
void readNameArrayKey(const Foundation::JsonValue& p_Description, const char* p_PassName, const char* p_Key,
                      Foundation::Vector<uint32_t>& p_Names)
{
  const Foundation::JsonValue* array = readArrayKey(p_Description, p_PassName, p_Key);
  if (array == nullptr)
    return;
  for (const Foundation::JsonValue& element : array->GetArray())
  {
    if (!element.IsString())
    {
      logWrongKeyType(p_PassName, p_Key, "array of strings");
      continue;
    }
    p_Names.push_back(Foundation::Name(element.GetString()).m_Hash);
  }
}

// Equal sizes count as "already resolved". While a name is missing the list stays shorter, so each
// call rebuilds it and picks up a base material pass that is registered later. Two different name
// lists of equal length are not told apart, so a caller that swaps the names has to empty
// p_Indices.
void resolveBaseMaterialPassIndices(const Foundation::Vector<uint32_t>& p_Names, Foundation::Vector<uint16_t>& p_Indices,
                                    uint32_t& p_LastWarningFrame)
{
  if (p_Indices.size() == p_Names.size())
    return;
  Foundation::Vector<uint16_t>().swap(p_Indices);
  for (const uint32_t name : p_Names)
  {
    const auto it = Resources::Material::ms_BaseMaterialPassIndices.find(name);
    if (it != Resources::Material::ms_BaseMaterialPassIndices.end())
    {
      p_Indices.push_back(it->second);
      continue;
    }
    // The unsigned difference stays correct when the frame counter wraps. The frame is stored
    // right after a warning, so further missing names in the same call find a difference of zero
    // and are not logged.
    if (uint32_t(System::ms_FrameCounter - p_LastWarningFrame) <= kPassWarningFrameInterval)
      continue;
    p_LastWarningFrame = System::ms_FrameCounter;
    const Foundation::String text = Foundation::String("Failed to find base material pass '") +
                                    Foundation::NameTable::copyString(name).c_str() + "'!";
    Logging::logMessage(Logging::kWarning, "%s", text.c_str());
  }
}

// Searches again from the start after each removal, so a word that forms when the two sides join
// is removed too: taking "ab" out of "aabb" leaves "ab" and then an empty text. Each round
// shortens the text, which ends the loop.
Foundation::String removeEveryOccurrence(const Foundation::String& p_Text, const char* p_Word)
{
  const size_t wordLength = strlen(p_Word);
  Foundation::String text = p_Text;
  // strstr finds an empty word at the start of any text, so without this exit the loop would never
  // finish.
  if (wordLength == 0u)
    return text;
  for (;;)
  {
    const char* begin = text.c_str();
    const char* found = strstr(begin, p_Word);
    if (found == nullptr)
      return text;
    Foundation::String stripped(begin, size_t(found - begin));
    stripped.append(found + wordLength);
    text = stripped;
  }
}

// The length of the array decides the meaning: one number is a depth, two or more are raw channel
// words. An empty array or another type gives an all-zero value.
VkClearValue readClearValue(const Foundation::JsonValue& p_Array)
{
  VkClearValue value = {};
  if (!p_Array.IsArray() || p_Array.Empty())
    return value;
  if (p_Array.Size() == 1u)
  {
    const Foundation::JsonValue& depth = p_Array[0];
    // Whole numbers are welcome here, unlike in the channel path: [1] gives depth 1.0, because
    // GetDouble converts it.
    if (depth.IsNumber() && std::fabs(depth.GetDouble()) <= double(FLT_MAX))
      value.depthStencil.depth = float(depth.GetDouble());
    value.depthStencil.stencil = 0u;
    return value;
  }
  // VkClearValue is a union, so the first two words also serve as depth and stencil: [1.0, 3]
  // stores 0x3F800000 and 3, which a depth-stencil attachment reads as depth 1.0 and stencil 3.
  // Channels that are not given stay zero.
  for (rapidjson::SizeType i = 0u; i < p_Array.Size() && i < 4u; ++i)
    value.color.uint32[i] = passBaseClearWord(p_Array[i]);
  return value;
}

// Fails only when the value is not an object or when "name" or "type" is unusable. Every other
// problem is logged and replaced, so true does not mean that the description was free of mistakes.
// A pass without "outputs" is valid.
bool readPassBaseDescription(const Foundation::JsonValue& p_Description, PassBaseDescription& p_Result)
{
  p_Result = PassBaseDescription();
  if (!p_Description.IsObject())
  {
    Logging::logMessage(Logging::kError, "Render pass description is not an object, no pass is made of it...");
    return false;
  }
  if (!readStringKey(p_Description, "<unnamed>", "name", p_Result.name))
  {
    Logging::logMessage(Logging::kError, "Render pass description: required key '%s' is missing or not a %s, no pass is "
                        "made of it...", "name", "string");
    return false;
  }
  // Points into p_Result.name, so the name must not be assigned again while the messages below
  // still use it.
  const char* passName = p_Result.name.c_str();
  Foundation::String type;
  if (!readStringKey(p_Description, passName, "type", type))
  {
    Logging::logMessage(Logging::kError, "Render pass '%s': required key '%s' is missing or not a %s, no pass is made of "
                        "it...", passName, "type", "string");
    return false;
  }
  // "ShadowRenderPass" becomes "Shadow". The hash of this short form is what installRenderFunction
  // compares with the names in the type registry.
  p_Result.typeName = removeEveryOccurrence(type, "RenderPass");

  for (uint32_t slot = 0u; slot < kUniformDataSlotCount; ++slot)
    readStringKey(p_Description, passName, kUniformDataKeys[slot], p_Result.uniformData[slot]);
  p_Result.active = readBoolKey(p_Description, passName, "active", true);
  p_Result.favorAsyncQueue = readBoolKey(p_Description, passName, "favorAsyncQueue", false);
  p_Result.dynamicResolutionScalingActive = readBoolKey(p_Description, passName, "dynamicResolutionScalingActive", false);
  // Shared by the three reads below; it is used only after a successful read, so an old value
  // cannot leak into the next key. The mask keeps the low byte: 256 becomes 0 and -1 becomes 255.
  int64_t integer = 0;
  if (readIntegerKey(p_Description, passName, "group", integer))
    p_Result.group = uint8_t(integer & 0xFF);
  if (readIntegerKey(p_Description, passName, "stencilRef", integer))
    p_Result.stencilRef = uint8_t(integer & 0xFF);
  if (readIntegerKey(p_Description, passName, "queueId", integer))
    p_Result.queueId = uint8_t(integer & 0xFF);

  const Foundation::JsonValue* outputs = readArrayKey(p_Description, passName, "outputs");
  if (outputs == nullptr)
    return true;
  for (rapidjson::SizeType i = 0u; i < outputs->Size(); ++i)
  {
    const Foundation::JsonValue& entry = (*outputs)[i];
    if (!entry.IsArray() || entry.Empty() || !entry[0].IsString())
    {
      Logging::logMessage(Logging::kWarning,
                          "Render pass '%s': output #%u is not an array starting with an image name, skipping it...",
                          passName, uint32_t(i));
      continue;
    }
    PassOutputDescription output;
    // Passes the position in the JSON array, not in the result. If entry 1 is skipped, entry 2
    // becomes the second output but is still reported as slot #2, matching what the configuration
    // shows.
    readPassOutput(entry, passName, uint32_t(i), output);
    p_Result.outputs.push_back(output);
  }
  return true;
}

// An image entry reads [kind, name, binding, program type, sampler, optional view flags], a buffer
// entry stops after the program type. Usable entries are appended in order; a malformed one is
// logged and skipped, while an unknown kind is skipped without a message.
void readPassInputs(const Foundation::JsonValue& p_Inputs, const char* p_PassName,
                    Foundation::Vector<PassInputDescription>& p_Result)
{
  if (!p_Inputs.IsArray())
    return;
  for (rapidjson::SizeType i = 0u; i < p_Inputs.Size(); ++i)
  {
    const Foundation::JsonValue& entry = p_Inputs[i];
    if (!entry.IsArray() || entry.Empty() || !entry[0].IsString())
    {
      Logging::logMessage(Logging::kWarning,
                          "Render pass '%s': input #%u is not an array starting with its kind, skipping it...",
                          p_PassName, uint32_t(i));
      continue;
    }
    const char* kind = entry[0].GetString();
    const bool isImage = strcmp(kind, "Image") == 0;
    const bool isBuffer = strcmp(kind, "Buffer") == 0;
    if (!isImage && !isBuffer)
      continue;
    const rapidjson::SizeType stringCount = isImage ? 5u : 4u;
    bool usable = entry.Size() >= stringCount;
    // The size test above comes first and ends the loop through usable, so no element past the end
    // of a short entry is read.
    for (rapidjson::SizeType element = 1u; usable && element < stringCount; ++element)
      usable = entry[element].IsString();
    if (!usable)
    {
      Logging::logMessage(Logging::kWarning,
                          "Render pass '%s': input #%u must hold %u strings (kind, name, binding, program type%s), "
                          "skipping it...",
                          p_PassName, uint32_t(i), uint32_t(stringCount), isImage ? ", sampler" : "");
      continue;
    }
    PassInputDescription input;
    input.isBuffer = isBuffer;
    input.resourceName = passBaseJsonText(entry[1]);
    input.bindingName = passBaseJsonText(entry[2]);
    input.programType = passBaseJsonText(entry[3]);
    if (isImage)
    {
      input.sampler = passBaseJsonText(entry[4]);
      if (passBaseContains(input.resourceName, "Swapchain"))
      {
        input.isSwapchain = true;
        input.swapchainName = removeEveryOccurrence(input.resourceName, "Swapchain");
      }
      if (entry.Size() >= 6u)
      {
        // Only the low byte is kept, so 257 becomes 1. A value of another type is logged, but the
        // input stays in the list with its default view flags.
        if (passBaseIsInteger32(entry[5]))
          input.viewFlags = uint8_t((entry[5].IsInt() ? uint32_t(entry[5].GetInt()) : entry[5].GetUint()) & 0xFFu);
        else
          logWrongKeyType(p_PassName, "inputs (view flags)", "32-bit integer");
      }
    }
    p_Result.push_back(input);
  }
}

namespace
{
// Follows draw command, pipeline and layout, and returns null when either of the last two is no
// longer alive. The draw command itself is not checked and must be valid. The pointer leads into
// resource storage, so use it before layouts are created or destroyed.
const Foundation::Vector<Resources::ResourceBinding>* passBaseLayoutBindings(Ref p_DrawCommandRef)
{
  const Ref pipelineRef = SOA_RES(Resources::DrawCommand, pipelineRef, p_DrawCommandRef);
  if (!Resources::Pipeline::isAlive(pipelineRef))
    return nullptr;
  const Ref layoutRef = SOA_RES(Resources::Pipeline, descPipelineLayoutRef, pipelineRef);
  if (!Resources::PipelineLayout::isAlive(layoutRef))
    return nullptr;
  return &SOA_RES(Resources::PipelineLayout, descResourceBindings, layoutRef);
}

// The kind of the layout binding an image input would be bound to; kCount when there is none.
Resources::BindingType passBaseImageBindingType(Ref p_DrawCommandRef, uint32_t p_BindingName, uint8_t p_ProgramType)
{
  const Foundation::Vector<Resources::ResourceBinding>* bindings = passBaseLayoutBindings(p_DrawCommandRef);
  if (bindings == nullptr)
    return Resources::BindingType::kCount;
  for (const Resources::ResourceBinding& binding : *bindings)
  {
    const bool isImage = binding.type == Resources::BindingType::kCombinedImageSampler || binding.type == Resources::BindingType::kSampledImage ||
                         binding.type == Resources::BindingType::kStorageImage;
    // All three must match, because one binding name can occur in several program types with
    // different kinds of binding.
    if (isImage && binding.nameHash == p_BindingName && uint8_t(binding.gpuProgramType) == p_ProgramType)
      return binding.type;
  }
  return Resources::BindingType::kCount;
}
} // namespace

// Resolves names to resources when it is called, so the resources have to exist by then, and
// inputs must be bound again if their resources are replaced. An input that cannot be resolved is
// left unbound while the rest go on.
void bindPassInputs(Ref p_DrawCommandRef, const Foundation::Vector<PassInputDescription>& p_Inputs, const char* p_PassName)
{
  for (const PassInputDescription& input : p_Inputs)
  {
    if (input.isBuffer)
    {
      const Ref bufferRef = Resources::Buffer::findByName(Foundation::Name(input.resourceName.c_str()));
      const uint8_t programType = Resources::findGpuProgramTypeByName(input.programType.c_str());
      const Foundation::Name bindingName(input.bindingName.c_str());
      TESSELR_ASSERT(bufferRef.isValid());
      // Repeats the condition of the assertion so that an invalid buffer is not bound where
      // execution continues past it.
      if (bufferRef.isValid())
        Resources::DrawCommand::bindBuffer(p_DrawCommandRef, bindingName, programType, bufferRef,
                                           Resources::kNoUniformSlot, Resources::kWholeBufferRange, 0u);
      continue;
    }
    Ref imageRef;
    if (input.isSwapchain)
    {
      const SwapchainEntry* swapchain = SystemVulkan::findSwapchainEntry(Foundation::Name(input.swapchainName.c_str()).m_Hash);
      // Takes the first image whatever frame is being recorded; a swapchain without images leaves
      // imageRef invalid and the input is dropped below.
      if (swapchain != nullptr && !swapchain->imageRefs.empty())
        imageRef = swapchain->imageRefs[0];
    }
    else
      imageRef = Resources::Image::findByName(Foundation::Name(input.resourceName.c_str()));
    // The image, then its sampler, then the program it is bound to: an entry with two unknown
    // names reports them in the order they are read.
    uint8_t sampler = Resources::findSamplerByName(input.sampler.c_str());
    const uint8_t programType = Resources::findGpuProgramTypeByName(input.programType.c_str());
    const Foundation::Name bindingName(input.bindingName.c_str());
    // A shadow buffer no pass makes (the render steps have no Shadows pass): a comparison reads
    // depth only, so the default colour image will not do; the default shadow image reads lit.
    if (!input.isSwapchain && sampler == uint8_t(SamplerType::kShadow) &&
        Resources::Image::ms_NameResourceMap.count(Foundation::Name(input.resourceName.c_str()).m_Hash) == 0u)
      imageRef = Unshadowed::defaultShadowImage();
    TESSELR_ASSERT(imageRef.isValid());
    if (!imageRef.isValid())
      continue;
    // Only a combined binding needs the replacement, since its descriptor carries the sampler
    // itself. Sampled and storage images keep kNoSampler.
    if (sampler == kNoSampler &&
        passBaseImageBindingType(p_DrawCommandRef, bindingName.m_Hash, programType) == Resources::BindingType::kCombinedImageSampler)
    {
      // No fixed sampler has that code: the descriptor would name none.
      Logging::logMessage(Logging::kWarning,
                          "Render pass '%s': input '%s' gives sampler 'NoSampler' to a combined image sampler, using the "
                          "default sampler...",
                          p_PassName, input.bindingName.c_str());
      sampler = 0u;
    }
    Resources::DrawCommand::bindImage(p_DrawCommandRef, bindingName, programType, imageRef, sampler, input.viewFlags, 0u, 0u);
  }
}

// Fills the columns of one pass in a fixed order: the name has to be stored before the timing
// label and the outputs, which both read it back from the column. False can be returned after some
// columns are filled or resources made, and deinitBase is what clears those.
bool initRenderPassBase(BaseData& p_Data, Ref p_PassRef, const Foundation::JsonValue* p_Description)
{
  const uint32_t id = p_PassRef.d.id;
  TESSELR_ASSERT(id < p_Data.descName.size() && "Ref id out of bounds");
  if (id >= p_Data.descName.size())
    return false;
  // deinitBase leaves passFlags alone, so bits from an earlier pass with this id may remain. They
  // are dropped before the description is read, so that even a failed set-up does not inherit
  // them.
  p_Data.passFlags[id] &= uint8_t(~(kPassClearsOutputs | kPassOutputsLeftCleared));

  PassBaseDescription description;
  if (p_Description == nullptr || !readPassBaseDescription(*p_Description, description))
  {
    logPassNotCreated(Foundation::String("<unnamed>"), "its description is not usable");
    return false;
  }

  // Lists the columns in UniformDataSlot order, the order of kUniformDataKeys; the loop below may
  // then visit the slots in any sequence.
  uint32_t* const uniformColumns[kUniformDataSlotCount] = {
      &p_Data.uniformDataPerFrameFragment[id],    &p_Data.uniformDataPerFrameVertex[id],
      &p_Data.uniformDataPerViewFragment[id],     &p_Data.uniformDataPerViewVertex[id],
      &p_Data.uniformDataPerRenderPassVertex[id], &p_Data.uniformDataPerRenderPassFragment[id]};
  for (const UniformDataSlot slot : kPassBaseUniformReadOrder)
    *uniformColumns[slot] = Foundation::Name(description.uniformData[slot].c_str()).m_Hash;

  uint8_t& flags = p_Data.passFlags[id];
  flags = description.active ? uint8_t(flags & ~kPassInactive) : uint8_t(flags | kPassInactive);
  flags = description.favorAsyncQueue ? uint8_t(flags | kPassFavorAsyncQueue) : uint8_t(flags & ~kPassFavorAsyncQueue);
  p_Data.descName[id] = Foundation::Name(description.name.c_str()).m_Hash;
  p_Data.descGroup[id] = description.group;
  p_Data.descStencilRef[id] = description.stencilRef;
  p_Data.descType[id] = Foundation::Name(description.typeName.c_str()).m_Hash;

  // A pass set up twice without its teardown must not keep two entries.
  Statistics::releaseGpuTiming(p_Data.gpuTimingEntryIndex[id]);
  const Foundation::String label = Foundation::String("(Render Pass) ") + description.typeName.c_str() + ": " +
                                    Foundation::NameTable::copyString(p_Data.descName[id]).c_str();
  p_Data.gpuTimingEntryIndex[id] = Statistics::allocateGpuTiming(Foundation::Name(label.c_str()));
  p_Data.descQueueId[id] = description.queueId;

  // A pass without outputs is complete here: it has no render pass and no framebuffers, and
  // createPassOutputs would refuse it for having no attachments.
  if (description.outputs.empty())
    return true;
  return createPassOutputs(p_Data, id, description);
}

// Undoes initRenderPassBase, including one that failed halfway, since it works from what the
// columns hold. The type, group, queue and flag columns are left as they are and are overwritten
// by the next set-up.
void deinitBase(BaseData& p_Data, Ref p_PassRef)
{
  const uint32_t id = p_PassRef.d.id;
  if (id >= p_Data.descName.size())
    return;
  uint16_t& timingIndex = p_Data.gpuTimingEntryIndex[id];
  Statistics::releaseGpuTiming(timingIndex);
  // The entry may be handed to another pass after its release, so the index must not stay behind:
  // the next initRenderPassBase releases whatever this column holds.
  timingIndex = Statistics::kInvalidGpuTiming;

  Resources::RefList& framebufferRefs = p_Data.framebufferRefs[id];
  // Framebuffers go before the render pass they refer to. Swapping with an empty list afterwards
  // also gives back its memory, which clear() need not do.
  releasePassResources<Resources::Framebuffer>(framebufferRefs);
  Resources::RefList().swap(framebufferRefs);

  Ref& renderPassRef = p_Data.renderPassResourceRef[id];
  if (renderPassRef.isValid())
  {
    releasePassResources<Resources::RenderPass>(Resources::RefList(1u, renderPassRef));
    renderPassRef = Ref();
  }
  p_Data.swapchainName[id] = 0u;
  p_Data.descName[id] = 0u;
  p_Data.viewportSize[id] = glm::uvec2(0u);
  Foundation::Vector<VkClearValue>().swap(p_Data.clearValues[id]);
}

// Needs descType and descName, so it must be called between initRenderPassBase and deinitBase.
// Both names have to match: two passes of one type keep separate functions, while entries equal in
// both all receive this one.
void installRenderFunction(const BaseData& p_Data, Ref p_PassRef, RenderFunction p_Render)
{
  const uint32_t id = p_PassRef.d.id;
  if (id >= p_Data.descName.size())
    return;
  const uint32_t typeName = p_Data.descType[id];
  const uint32_t passName = p_Data.descName[id];
  for (RenderPassEntry& entry : System::ms_RenderPassEntries)
  {
    if (entry.typeIndex >= System::ms_RenderPassTypeRegistry.size())
      continue;
    if (System::ms_RenderPassTypeRegistry[entry.typeIndex].name == typeName && entry.name == passName)
      entry.renderFunction = p_Render;
  }
}

// Matches the pass by its Ref instead of its name, so it still finds the entry after deinitBase
// has set descName to zero. The type is checked as well, since Refs of different pass types may
// carry equal values.
void removeRenderFunction(uint32_t p_TypeNameHash, Ref p_PassRef)
{
  for (RenderPassEntry& entry : System::ms_RenderPassEntries)
  {
    if (entry.typeIndex < System::ms_RenderPassTypeRegistry.size() &&
        System::ms_RenderPassTypeRegistry[entry.typeIndex].name == p_TypeNameHash && entry.ref == p_PassRef)
      entry.renderFunction = nullptr;
  }
}

// ---- Recording frame ---------------------------------------------------------------------------
namespace
{
constexpr uint32_t kPassFrameCpuColor = 0x80ff00ffu;
constexpr uint32_t kPassFrameGpuColor = 0xc92870u;
// The queues the renderer records into: graphics (0) and compute (1) share the primary buffer.
constexpr uint8_t kPassFrameQueueCount = 2u;
} // namespace

// Derives both texts from the type name: "Shadow" gives "Render Shadow Pass" for the CPU scope and
// for the GPU region.
RenderPassFrameType::RenderPassFrameType(const char* p_TypeName)
    : RenderPassFrameType(p_TypeName, (Foundation::String("Render ") + p_TypeName + " Pass").c_str(),
                          (Foundation::String("Render ") + p_TypeName + " Pass").c_str())
{
}

// The tokens are made from the member strings, and members are initialised in the order the class
// declares them, so cpuScopeText and regionText must be declared before the tokens. timingPrefix
// has the same form as the label in initRenderPassBase, which lets CPU and GPU timings of a pass
// share one name.
RenderPassFrameType::RenderPassFrameType(const char* p_TypeName, const char* p_CpuScopeText, const char* p_RegionText,
                                         const char* p_RegionPrefix)
    : cpuScopeText(p_CpuScopeText), regionText(p_RegionText), regionPrefix(p_RegionPrefix),
      timingPrefix(Foundation::String("(Render Pass) ") + p_TypeName + ": "),
      cpuToken(Profiler::getToken("Renderer", cpuScopeText.c_str(), kPassFrameCpuColor)),
      gpuToken(Profiler::getGpuToken("GPU", regionText.c_str(), kPassFrameGpuColor))
{
}

// Every queue id leads to the current primary command buffer; the id only decides whether
// something is reported. An unknown id still gets a usable index.
uint16_t getQueueCommandBufferIndex(uint8_t p_QueueId, uint32_t p_PassName)
{
  if (p_QueueId >= kPassFrameQueueCount)
  {
    static std::mutex s_ReportedMutex;
    static std::unordered_set<uint32_t> s_ReportedPasses;
    const std::lock_guard<std::mutex> lock(s_ReportedMutex);
    // insert reports true only for a new name, so each pass raises the assertion once instead of
    // in every frame. The lock protects the set when passes are recorded from several threads.
    if (s_ReportedPasses.insert(p_PassName).second)
      TESSELR_ASSERT(p_QueueId < kPassFrameQueueCount && "Unknown queue id");
  }
  return System::ms_CurrentPrimaryCommandBufferIndex;
}

// Settles one of three outcomes: the pass records with open scopes, it is skipped but owes a
// clear, or it is skipped entirely. The object has to live until the recording is finished,
// because the destructor closes the scopes.
RenderPassFrame::RenderPassFrame(const RenderPassFrameType& p_Type, BaseData* p_Data, Ref p_PassRef, SkipMode p_Mode)
{
  const uint32_t id = p_PassRef.d.id;
  // Nothing is opened for a pass that has no columns. m_Data is not set here, which is why
  // switchOffClearRecorded tests it before use.
  if (p_Data == nullptr || id >= p_Data->descName.size())
  {
    m_PassNameText = Foundation::NameTable::kUnknownName;
    return;
  }
  m_Data = p_Data;
  m_PassId = id;
  m_PassNameText = Foundation::NameTable::copyString(p_Data->descName[id]);
  // Named before the skip rules: validation messages of a skipped pass still point at it.
  if (Settings::getFlags().validationEnabled != 0u)
    System::setValidationContext(m_PassNameText.c_str());

  uint8_t& flags = p_Data->passFlags[id];
  // The queue id is looked at only for passes that favour the async queue, so an unknown id on
  // another pass goes unreported. The index is kept so that both timestamps land in the same
  // command buffer.
  m_CommandBufferIndex = (flags & kPassFavorAsyncQueue) != 0u ? getQueueCommandBufferIndex(p_Data->descQueueId[id], p_Data->descName[id])
                                                              : System::ms_CurrentPrimaryCommandBufferIndex;
  m_Mode = p_Mode;
  // Without an acquired image of its swapchain the pass has nothing to record into, not even a
  // clear: the image is not the frame's.
  const bool withoutSwapchainImage = !System::ms_RenderToWindows && p_Data->swapchainName[id] != 0u;
  const bool inactive = (flags & kPassInactive) != 0u;
  if (withoutSwapchainImage || inactive)
  {
    // This mode opens its scopes even for a skipped pass, so its timings continue. A clear is due
    // in each frame in which the pass is switched off, unless its swapchain image is absent.
    if (p_Mode == kScopedAndClearedEveryFrameWhenSkipped)
    {
      m_ClearDue = !withoutSwapchainImage;
      openScopes(p_Type);
      return;
    }
    // In the first frame after switching off the flag is unset, so one clear is due;
    // switchOffClearRecorded then sets it and later frames owe nothing. If the swapchain image is
    // absent, the flag stays unset and the clear falls due once the image is back.
    m_ClearDue = !withoutSwapchainImage && p_Mode == kClearsWhenSwitchedOff && (flags & kPassOutputsLeftCleared) == 0u;
    return;
  }
  m_Records = true;
  // The pass is about to draw into its outputs, so they no longer count as cleared. Without this,
  // the next time it is switched off its last picture would remain.
  flags &= uint8_t(~kPassOutputsLeftCleared);
  openScopes(p_Type);
}

// Opens the CPU scope, the GPU scope, the debug region and the GPU timestamp in that order, and
// the destructor closes them in reverse. A scope added here needs its counterpart at the mirrored
// place there.
void RenderPassFrame::openScopes(const RenderPassFrameType& p_Type)
{
  const uint32_t id = m_PassId;
  BaseData* p_Data = m_Data;
  m_ScopesOpen = true;
  m_CpuToken = p_Type.cpuToken;
  m_CpuTick = Profiler::enter(m_CpuToken).startTick;
  m_GpuToken = p_Type.gpuToken;
  m_GpuTick = Profiler::enterGpu(m_GpuToken).startTick;
  // A type with a prefix names the region after the single pass; otherwise all passes of the type
  // share one text.
  if (p_Type.regionPrefix.empty())
    DebugMarkers::beginRegion(p_Type.regionText.c_str());
  else
    DebugMarkers::beginRegion((p_Type.regionPrefix + m_PassNameText).c_str());
  m_GpuTimingIndex = p_Data->gpuTimingEntryIndex[id];
  Statistics::writeGpuTimestampBegin(m_GpuTimingIndex, m_CommandBufferIndex);
  const Foundation::String label = p_Type.timingPrefix + m_PassNameText;
  m_TimingName = Foundation::Name(label.c_str()).m_Hash;
  // Read last, so that building the labels and opening the scopes is not counted as time of the
  // pass.
  m_StartInMicroseconds = Statistics::getCpuTimeMicroseconds();
}

// The CPU time is taken before the scopes close, for the same reason it is started after they
// open. A skipped pass that opened nothing returns at once, which keeps begin and end calls
// paired.
RenderPassFrame::~RenderPassFrame()
{
  if (!m_ScopesOpen)
    return;
  Statistics::recordCpuTiming(m_TimingName, Statistics::getCpuTimeMicroseconds() - m_StartInMicroseconds);
  Statistics::writeGpuTimestampEnd(m_GpuTimingIndex, m_CommandBufferIndex);
  DebugMarkers::endRegion();
  Profiler::leaveGpu({m_GpuToken, m_GpuTick});
  Profiler::leave({m_CpuToken, m_CpuTick});
}

// To be called after the owed clear has been recorded. The flag is set only if
// passWritesItsOutputsAlone accepts the framebuffers; otherwise the clear stays due in the next
// frame too. The mode that clears in every skipped frame never sets it.
void RenderPassFrame::switchOffClearRecorded()
{
  if (m_ClearDue && m_Data != nullptr && m_Mode != kScopedAndClearedEveryFrameWhenSkipped &&
      passWritesItsOutputsAlone(m_Data->framebufferRefs[m_PassId]))
    m_Data->passFlags[m_PassId] |= kPassOutputsLeftCleared;
}

// Looks the buffer up by the index chosen in the constructor, so it stays the same one for the
// whole pass even if the current primary index changes meanwhile.
VkCommandBuffer RenderPassFrame::commandBuffer() const
{
  return CommandBufferManagerVulkan::getCommandBuffer(m_CommandBufferIndex);
}
} // namespace Tessel::Renderer::RenderPasses
