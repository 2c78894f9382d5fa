/*
 * Turns the image entries of a render configuration into image resources. Each JSON element is
 * first read into a plain description, with wrong or unknown values replaced by defaults and a
 * warning, then checked for a usable size and given a resource. Memory follows in a second step,
 * and only when a Vulkan device exists, so configurations can also be read without one. The text
 * lookups for sizes, formats and window modes share one small hash table class.
 */
#include "TesselRendererDebuggingVulkan.h"
#include "TesselRendererHelperVulkan.h"
#include "TesselRendererLogging.h"
#include "TesselRendererRenderConfig.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesRenderPassVulkan.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSettingsJson.h"
#include "TesselRendererStreamingSystem.h"
#include "TesselRendererVulkanState.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tessel::Renderer::System
{
namespace
{
struct ConfigTextValue
{
  const char* text;
  uint8_t value;
};

// Text -> value by the text's Name, built on first use.
class ConfigTextTable
{
public:
  // The array length is deduced from the argument, so a table can gain a row without a count to
  // keep in step.
  template <size_t Count>
  explicit ConfigTextTable(const ConfigTextValue (&p_Pairs)[Count])
  {
    for (const ConfigTextValue& pair : p_Pairs)
      m_Values.emplace(Foundation::Name(pair.text).m_Hash, pair.value);
  }
  // Compares name hashes, not the texts themselves. On a miss p_Value is left untouched.
  bool find(const char* p_Text, uint8_t& p_Value) const
  {
    const auto it = m_Values.find(Foundation::Name(p_Text).m_Hash);
    if (it == m_Values.end())
      return false;
    p_Value = it->second;
    return true;
  }

private:
  Foundation::HashMap<uint32_t, uint8_t> m_Values;
};

// Returns null both for a missing key and for a value that is not text. The pointer belongs to the
// JSON document and is valid only as long as that value is.
const char* configImageString(const Foundation::JsonValue& p_Object, const char* p_Key)
{
  const auto member = p_Object.FindMember(p_Key);
  return member != p_Object.MemberEnd() && member->value.IsString() ? member->value.GetString() : nullptr;
}

// A missing key, a number or a string all count as false.
bool configImageIsTrue(const Foundation::JsonValue& p_Object, const char* p_Key)
{
  const auto member = p_Object.FindMember(p_Key);
  return member != p_Object.MemberEnd() && member->value.IsBool() && member->value.GetBool();
}

// The key of the image called p_Name, as a warning names it.
Foundation::String imageKey(const char* p_Name, const char* p_Key)
{
  return Foundation::String("images/") + p_Name + "/" + p_Key;
}

// Warns once per key of the image whose value has the wrong type; the reader then treats it as absent.
void checkImageKeyTypes(const Foundation::JsonValue& p_Image, const char* p_Name, const char* p_File)
{
  // Pairs each key with the JSON type test it must pass and with the two texts of the warning:
  // what was expected and what is used instead.
  struct KeyType
  {
    const char* key;
    bool (Foundation::JsonValue::*is)() const;
    const char* expected;
    const char* used;
  };
  static const KeyType kKeys[] = {
      {"renderSize", &Foundation::JsonValue::IsString, "a render size name", "the full back-buffer size"},
      {"dimensions", &Foundation::JsonValue::IsArray, "an array of up to three whole numbers", "the render size"},
      {"mipMapped", &Foundation::JsonValue::IsBool, "true or false", "false"},
      {"storage", &Foundation::JsonValue::IsBool, "true or false", "false"},
      {"initialLayout", &Foundation::JsonValue::IsString, "a layout name", "no initial layout"},
  };
  for (const KeyType& keyType : kKeys)
  {
    const auto member = p_Image.FindMember(keyType.key);
    if (member != p_Image.MemberEnd() && !(member->value.*keyType.is)())
      Settings::Internal::warnWrongType(p_File, imageKey(p_Name, keyType.key).c_str(), keyType.expected, keyType.used);
  }
  // The table only establishes that "dimensions" is an array, so its elements are tested
  // separately.
  const auto dimensions = p_Image.FindMember("dimensions");
  if (dimensions == p_Image.MemberEnd() || !dimensions->value.IsArray())
    return;
  for (const Foundation::JsonValue& side : dimensions->value.GetArray())
  {
    if (side.IsUint())
      continue;
    Settings::Internal::warnWrongType(p_File, imageKey(p_Name, "dimensions").c_str(), "an array of up to three whole numbers",
                                      "1 for each side that is not one");
    // One warning covers the whole array: [512, -1, 2.5] is reported once, not twice.
    break;
  }
}
} // namespace

void computeRenderSize(glm::uvec2& p_Size, uint8_t p_RenderSize)
{
  const glm::uvec2& backbuffer = Settings::getBackbufferSize();
  switch (RenderSize(p_RenderSize))
  {
  // Reduced sizes keep one texel per side: a back buffer of a few pixels must not make empty images.
  case RenderSize::kHalf:
    // The shift rounds down, so a width of 1921 gives 960, and a width of 1 gives 0, which is then
    // raised to 1.
    p_Size = glm::max(glm::uvec2(backbuffer.x >> 1u, backbuffer.y >> 1u), glm::uvec2(1u));
    break;
  case RenderSize::kQuarter:
    p_Size = glm::max(glm::uvec2(backbuffer.x >> 2u, backbuffer.y >> 2u), glm::uvec2(1u));
    break;
  case RenderSize::kCubemap:
    p_Size = Settings::getCubeMapProcessingResolution();
    break;
  case RenderSize::kFullNative:
    // This size is fixed and does not follow the back buffer.
    p_Size = glm::uvec2(1920u, 1080u);
    break;
  // Takes in the full size and any byte that matches no enumerator.
  default:
    p_Size = backbuffer;
    break;
  }
}

RenderSize findRenderSize(const char* p_Text)
{
  // Function-local statics are set up once, on the first call, and the pairs have to be declared
  // before the table that is built from them.
  static const ConfigTextValue kPairs[] = {
      {"Full", uint8_t(RenderSize::kFull)},       {"Half", uint8_t(RenderSize::kHalf)},
      {"Quarter", uint8_t(RenderSize::kQuarter)}, {"Cubemap", uint8_t(RenderSize::kCubemap)},
      {"FullNative", uint8_t(RenderSize::kFullNative)},
  };
  static const ConfigTextTable kTable(kPairs);
  uint8_t value = 0u;
  if (kTable.find(p_Text, value))
    return RenderSize(value);
  Logging::logMessage(Logging::kWarning, "Render size '%s' not mapped / unknown, falling back to default...", p_Text);
  return RenderSize::kFull;
}

uint8_t findImageFormat(const char* p_Text)
{
  // "Depth" is no table entry: it is compared first.
  if (strcmp(p_Text, "Depth") == 0)
    return kImageFormatDepth;
  static const ConfigTextValue kPairs[] = {
      {"R8UNorm", 3u},           {"R32G32B32A32SFloat", 7u}, {"R32SFloat", 9u},          {"R32UInt", 10u},
      {"R16G16B16A16Float", 11u}, {"R16G16B16A16SNorm", 12u}, {"R16G16B16A16UNorm", 13u}, {"R16G16B16A16UInt", 14u},
      {"R16G16Float", 16u},      {"B10G11R11UFloat", 17u},    {"R8G8B8A8UNorm", 20u},      {"B8G8R8A8UNorm", 21u},
      {"R8G8B8A8Srgb", 27u},     {"B8G8R8A8Srgb", 28u},       {"D32SFloatS8UInt", 38u},    {"D24UnormS8UInt", 39u},
  };
  static const ConfigTextTable kTable(kPairs);
  uint8_t value = 0u;
  if (kTable.find(p_Text, value))
    return value;
  Logging::logMessage(Logging::kWarning, "Format '%s' not mapped / unknown, falling back to default format...", p_Text);
  // An unknown format does not reject the image; it is still created, with the default format.
  return kImageFormatDefault;
}

uint8_t findWindowMode(const char* p_Text)
{
  static const ConfigTextValue kPairs[] = {{"Windowed", 0u}, {"BorderlessFullscreen", 1u}, {"Fullscreen", 2u}};
  static const ConfigTextTable kTable(kPairs);
  uint8_t value = 0u;
  if (kTable.find(p_Text, value))
    return value;
  Logging::logMessage(Logging::kWarning, "Window mode '%s' not mapped / unknown, falling back to default...", p_Text);
  return 0u;
}

// Takes the base-2 logarithm of the largest side, rounded up. 1920 x 1080 x 1 gives 10.9 and so 11
// levels, while a side of 1024 gives exactly 10. A side of 0 has a logarithm of minus infinity,
// which never wins the maximum, and isConfigImageSizeSupported turns such an image away later.
uint8_t computeMipLevelCount(const glm::uvec3& p_Dimensions)
{
  const float largest = std::max({std::log2(float(p_Dimensions.x)), std::log2(float(p_Dimensions.y)),
                                  std::log2(float(p_Dimensions.z))});
  // A largest side of 1 would give no level at all.
  return uint8_t(std::max(std::ceil(largest), 1.0f));
}

// Fills p_Desc from one JSON element and returns false only when the name or the format text is
// missing. Every other problem falls back to a default. The order matters: "dimensions" overrides
// "renderSize", and the mip level count needs the final size.
bool describeConfigImage(const Foundation::JsonValue& p_Image, ConfigImageDesc& p_Desc, const char* p_File)
{
  // The object test comes first because a member lookup is only valid on a JSON object.
  const char* name = p_Image.IsObject() ? configImageString(p_Image, "name") : nullptr;
  const char* format = p_Image.IsObject() ? configImageString(p_Image, "imageFormat") : nullptr;
  if (name == nullptr || format == nullptr)
  {
    Logging::logMessage(Logging::kWarning, "Configuration image without \"name\" or \"imageFormat\", skipping...");
    return false;
  }
  // Resetting the description keeps values from an earlier use out of this image.
  p_Desc = ConfigImageDesc();
  p_Desc.name = name;
  checkImageKeyTypes(p_Image, name, p_File);

  // A "renderSize" that is no text counts as the full size, as an unknown name does.
  const auto renderSizeMember = p_Image.FindMember("renderSize");
  if (renderSizeMember != p_Image.MemberEnd())
  {
    const RenderSize renderSize = renderSizeMember->value.IsString() ? findRenderSize(renderSizeMember->value.GetString())
                                                                      : RenderSize::kFull;
    glm::uvec2 size;
    computeRenderSize(size, uint8_t(renderSize));
    p_Desc.dimensions = glm::uvec3(size, 1u);
  }
  const auto dimensions = p_Image.FindMember("dimensions");
  if (dimensions != p_Image.MemberEnd() && dimensions->value.IsArray())
  {
    // Replaces the render size completely, starting from 1 on each side, so [256] describes 256 x
    // 1 x 1 and a side that is not a whole number stays 1.
    p_Desc.dimensions = glm::uvec3(1u);
    const rapidjson::SizeType count = std::min(dimensions->value.Size(), rapidjson::SizeType(3u));
    for (rapidjson::SizeType i = 0u; i < count; ++i)
      if (dimensions->value[i].IsUint())
        p_Desc.dimensions[int(i)] = dimensions->value[i].GetUint();
  }

  p_Desc.format = findImageFormat(format);
  // Mip mapping brings storage usage with it, so "storage" is only looked at for an image without
  // mip maps.
  if (configImageIsTrue(p_Image, "mipMapped"))
  {
    p_Desc.mipLevelCount = computeMipLevelCount(p_Desc.dimensions);
    p_Desc.flags |= ImageUsageFlags::kStorage;
  }
  else if (configImageIsTrue(p_Image, "storage"))
  {
    p_Desc.flags |= ImageUsageFlags::kStorage;
  }
  if (const char* initialLayout = configImageString(p_Image, "initialLayout"))
  {
    // The flag records that a layout was given, so that createConfigImages adds no layout entry
    // for an image without one.
    p_Desc.hasInitialLayout = true;
    p_Desc.initialLayout = findMemoryBarrierImageLayout(initialLayout);
  }
  return true;
}

// Rejects sizes that Vulkan could not create an image with. The test for 0 needs no device,
// whereas the upper limits are known only once there is one.
bool isConfigImageSizeSupported(const ConfigImageDesc& p_Desc)
{
  const glm::uvec3& size = p_Desc.dimensions;
  if (size.x == 0u || size.y == 0u || size.z == 0u)
  {
    Logging::logMessage(Logging::kWarning, "Configuration image '%s' has a side of 0 (%u x %u x %u), skipping...",
                        p_Desc.name.c_str(), size.x, size.y, size.z);
    return false;
  }
  if (ms_VulkanDevice == VK_NULL_HANDLE)
    return true;
  const VkPhysicalDeviceLimits& limits = ms_VulkanPhysicalDeviceProperties.limits;
  // A depth above 1 makes it a 3D image, which has a limit of its own; for a depth of 1 the later
  // test on z passes trivially.
  const uint32_t limit = size.z > 1u ? limits.maxImageDimension3D : limits.maxImageDimension2D;
  if (size.x <= limit && size.y <= limit && size.z <= limit)
    return true;
  Logging::logMessage(Logging::kWarning,
                      "Configuration image '%s' of %u x %u x %u is larger than the device's limit of %u per side, skipping...",
                      p_Desc.name.c_str(), size.x, size.y, size.z, limit);
  return false;
}

namespace
{
// Gives the configuration's images their memory in order, up to the first that gets none: the
// configuration cannot be used then, and the images after it would only take what memory is left
// from the rest of the program, down to the last few megabytes, on its way to reporting that.
void createConfigImageMemory(const char* p_File)
{
  // The counter is a running total, so a failure shows as a change from this starting value.
  const uint32_t failedBefore = Vulkan::getFailedGpuMemoryAllocationCount();
  for (size_t index = 0u; index < ms_ConfigImages.size(); ++index)
  {
    // Creating the images one at a time lets a failure be tied to a single image and stops the
    // loop there.
    Resources::RefList one(1u, ms_ConfigImages[index]);
    Resources::Image::createInternalResources(one);
    if (Vulkan::getFailedGpuMemoryAllocationCount() == failedBefore)
      continue;
    // With 5 images and a failure at index 1, the message reports 5 - 1 - 1 = 3 images; a failure
    // on the last one reports nothing here.
    if (index + 1u < ms_ConfigImages.size())
      Logging::logMessage(Logging::kWarning, "The %u images of '%s' after it get no memory either",
                          uint32_t(ms_ConfigImages.size() - index - 1u), p_File);
    return;
  }
}
} // namespace

// Creates a resource for each usable element, then memory for the whole of ms_ConfigImages,
// including any entries the list held before the call. A skipped element does not stop the others,
// and a value that is not an array adds no images.
void createConfigImages(const Foundation::JsonValue& p_Images, const char* p_File)
{
  using Resources::Image;
  if (p_Images.IsArray())
  {
    for (const Foundation::JsonValue& element : p_Images.GetArray())
    {
      ConfigImageDesc desc;
      // The description must succeed before the size check, which reads the fields it filled in.
      if (!describeConfigImage(element, desc, p_File) || !isConfigImageSizeSupported(desc))
        continue;
      const Resources::Ref imageRef = Image::createResource(Foundation::Name(desc.name.c_str()));
      // An exhausted pool has been reported; the element gets no image.
      if (!imageRef.isValid())
        continue;
      SOA_RES(Image, descQualityLevel, imageRef) = 0u;
      SOA_RES(Image, descMemoryPoolType, imageRef) = 1u; // images
      SOA_RES(Image, descMemoryPoolTag, imageRef) = kMemoryCategoryResolutionDependent;
      SOA_RES(Image, descSource, imageRef) = kImageSourceRenderTarget;
      SOA_RES(Image, descDimensions, imageRef) = desc.dimensions;
      SOA_RES(Image, descFormat, imageRef) = desc.format;
      SOA_RES(Image, descFlags, imageRef) = desc.flags;
      SOA_RES(Image, descLayerCount, imageRef) = 1u;
      SOA_RES(Image, descMipLevelCount, imageRef) = desc.mipLevelCount;
      if (desc.hasInitialLayout)
      {
        // The same transition, from undefined to the requested layout, goes into both lists.
        ms_InitialImageLayouts.push_back({imageRef, uint8_t(MemoryBarrierImageLayout::kUndefined), uint8_t(desc.initialLayout)});
        ms_ConfigImageLayouts.push_back({imageRef, uint8_t(MemoryBarrierImageLayout::kUndefined), uint8_t(desc.initialLayout)});
      }
      // Only images with a valid handle get here, so the later loops need no check of their own.
      ms_ConfigImages.push_back(imageRef);
    }
  }
  // Without a device (tools that only read configurations) the images keep their descriptions.
  if (ms_VulkanDevice != VK_NULL_HANDLE)
    createConfigImageMemory(p_File);
  for (const Resources::Ref imageRef : ms_ConfigImages)
  {
    // The description above starts at quality level 0, so streaming is requested only for an image
    // whose level is higher by now.
    const uint8_t qualityLevel = SOA_RES(Image, descQualityLevel, imageRef);
    if (qualityLevel > 0u)
      Resources::StreamingSystem::requestImageStreaming(imageRef);
  }
}

} // namespace Tessel::Renderer::System
