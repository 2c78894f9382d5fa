/*
 * Translates the renderer's own enums into Vulkan values and Vulkan result codes into printable
 * names. The two enum mappings are constant arrays indexed by the enum value, so the order of
 * their entries is part of the contract with the enums. Result codes are sparse and partly
 * negative, so they go through a hash map that is filled from a constant list on first use. Each
 * lookup asserts on an unknown value and then still returns a usable fallback.
 */
#include "TesselRendererHelperVulkan.h"

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererLogging.h"

#include <mutex>

namespace Tessel::Renderer
{
namespace
{
// Entry n belongs to the Format with value n; value 3, for example, gives VK_FORMAT_R8_UNORM. A
// format added to the enum needs its entry at the same position here.
constexpr VkFormat kVkFormats[] = {
    VK_FORMAT_UNDEFINED,
    VK_FORMAT_B8G8R8A8_UINT,
    VK_FORMAT_B8G8R8A8_SINT,
    VK_FORMAT_R8_UNORM,
    VK_FORMAT_R8G8B8A8_UINT,
    VK_FORMAT_R8G8B8A8_SINT,
    VK_FORMAT_R32G32B32_SFLOAT,
    VK_FORMAT_R32G32B32A32_SFLOAT,
    VK_FORMAT_R32G32_SFLOAT,
    VK_FORMAT_R32_SFLOAT,
    VK_FORMAT_R32_UINT,
    VK_FORMAT_R16G16B16A16_SFLOAT,
    VK_FORMAT_R16G16B16A16_SNORM,
    VK_FORMAT_R16G16B16A16_UNORM,
    VK_FORMAT_R16G16B16A16_UINT,
    VK_FORMAT_R16G16B16_SFLOAT,
    VK_FORMAT_R16G16_SFLOAT,
    VK_FORMAT_B10G11R11_UFLOAT_PACK32,
    VK_FORMAT_A2B10G10R10_UNORM_PACK32,
    VK_FORMAT_A2B10G10R10_UINT_PACK32,
    VK_FORMAT_R8G8B8A8_UNORM,
    VK_FORMAT_B8G8R8A8_UNORM,
    VK_FORMAT_BC1_RGB_UNORM_BLOCK,
    VK_FORMAT_BC1_RGBA_UNORM_BLOCK,
    VK_FORMAT_BC2_UNORM_BLOCK,
    VK_FORMAT_BC3_UNORM_BLOCK,
    VK_FORMAT_BC7_UNORM_BLOCK,
    VK_FORMAT_R8G8B8A8_SRGB,
    VK_FORMAT_B8G8R8A8_SRGB,
    VK_FORMAT_BC1_RGB_SRGB_BLOCK,
    VK_FORMAT_BC1_RGBA_SRGB_BLOCK,
    VK_FORMAT_BC2_SRGB_BLOCK,
    VK_FORMAT_BC3_SRGB_BLOCK,
    VK_FORMAT_BC7_SRGB_BLOCK,
    VK_FORMAT_BC5_UNORM_BLOCK,
    VK_FORMAT_BC5_SNORM_BLOCK,
    VK_FORMAT_BC6H_UFLOAT_BLOCK,
    VK_FORMAT_BC6H_SFLOAT_BLOCK,
    VK_FORMAT_D32_SFLOAT_S8_UINT,
    VK_FORMAT_D24_UNORM_S8_UINT,
    VK_FORMAT_D16_UNORM_S8_UINT,
    VK_FORMAT_D32_SFLOAT,
    VK_FORMAT_D16_UNORM,
};
// Compares the number of entries alone, not their order, so reordering the enum means reordering
// the table by hand.
static_assert(sizeof(kVkFormats) / sizeof(kVkFormats[0]) == size_t(Format::kCount), "One VkFormat per Format");
} // namespace

VkFormat getVkFormat(Format p_Format)
{
  // The bound check keeps kCount and anything above it from reading past the table.
  if (p_Format < Format::kCount)
    return kVkFormats[uint8_t(p_Format)];
  TESSELR_ASSERT(false && "Failed to map format");
  // Reached when the assert does not stop execution: the caller then gets a real four-channel
  // float format rather than VK_FORMAT_UNDEFINED.
  return VK_FORMAT_R32G32B32A32_SFLOAT;
}
} // namespace Tessel::Renderer

namespace Tessel::Renderer::Resources
{
namespace
{
// Indexed by BindingType in the same way: value 1 gives the dynamic uniform buffer, value 6, the
// last, the plain sampler.
constexpr VkDescriptorType kVkDescriptorTypes[] = {
    VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC,
    VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER,
    VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE,  VK_DESCRIPTOR_TYPE_STORAGE_IMAGE,
    VK_DESCRIPTOR_TYPE_SAMPLER,
};
static_assert(sizeof(kVkDescriptorTypes) / sizeof(kVkDescriptorTypes[0]) == size_t(BindingType::kCount),
              "One descriptor type per binding type");
} // namespace

VkDescriptorType getVkDescriptorType(BindingType p_BindingType)
{
  if (p_BindingType < BindingType::kCount)
    return kVkDescriptorTypes[uint8_t(p_BindingType)];
  TESSELR_ASSERT(false && "Failed to map binding type");
  return VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
}
} // namespace Tessel::Renderer::Resources

namespace Tessel::Renderer::System
{
namespace
{
// The code is held as a plain int32_t, the key type of the map built from these entries.
struct ResultName
{
  int32_t code;
  const char* text;
};

// Several extension codes share their value with a core code (the _KHR aliases), so the texts
// of the aliases are the names the table lists.
constexpr ResultName kResultNames[] = {
    {VK_SUCCESS, "VK_SUCCESS "},
    {VK_NOT_READY, "VK_NOT_READY"},
    {VK_TIMEOUT, "VK_TIMEOUT"},
    {VK_EVENT_SET, "VK_EVENT_SET"},
    {VK_EVENT_RESET, "VK_EVENT_RESET"},
    {VK_INCOMPLETE, "VK_INCOMPLETE"},
    {VK_ERROR_OUT_OF_HOST_MEMORY, "VK_ERROR_OUT_OF_HOST_MEMORY"},
    {VK_ERROR_OUT_OF_DEVICE_MEMORY, "VK_ERROR_OUT_OF_DEVICE_MEMORY"},
    {VK_ERROR_INITIALIZATION_FAILED, "VK_ERROR_INITIALIZATION_FAILED"},
    {VK_ERROR_DEVICE_LOST, "VK_ERROR_DEVICE_LOST"},
    {VK_ERROR_MEMORY_MAP_FAILED, "VK_ERROR_MEMORY_MAP_FAILED"},
    {VK_ERROR_LAYER_NOT_PRESENT, "VK_ERROR_LAYER_NOT_PRESENT"},
    {VK_ERROR_EXTENSION_NOT_PRESENT, "VK_ERROR_EXTENSION_NOT_PRESENT"},
    {VK_ERROR_FEATURE_NOT_PRESENT, "VK_ERROR_FEATURE_NOT_PRESENT"},
    {VK_ERROR_INCOMPATIBLE_DRIVER, "VK_ERROR_INCOMPATIBLE_DRIVER"},
    {VK_ERROR_TOO_MANY_OBJECTS, "VK_ERROR_TOO_MANY_OBJECTS"},
    {VK_ERROR_FORMAT_NOT_SUPPORTED, "VK_ERROR_FORMAT_NOT_SUPPORTED"},
    {VK_ERROR_FRAGMENTED_POOL, "VK_ERROR_FRAGMENTED_POOL"},
    {VK_ERROR_SURFACE_LOST_KHR, "VK_ERROR_SURFACE_LOST_KHR"},
    {VK_ERROR_NATIVE_WINDOW_IN_USE_KHR, "VK_ERROR_NATIVE_WINDOW_IN_USE_KHR"},
    {VK_SUBOPTIMAL_KHR, "VK_SUBOPTIMAL_KHR"},
    {VK_ERROR_OUT_OF_DATE_KHR, "VK_ERROR_OUT_OF_DATE_KHR"},
    {VK_ERROR_INCOMPATIBLE_DISPLAY_KHR, "VK_ERROR_INCOMPATIBLE_DISPLAY_KHR"},
    {VK_ERROR_VALIDATION_FAILED_EXT, "VK_ERROR_VALIDATION_FAILED_EXT"},
    {VK_ERROR_INVALID_SHADER_NV, "VK_ERROR_INVALID_SHADER_NV"},
    {VK_ERROR_OUT_OF_POOL_MEMORY_KHR, "VK_ERROR_OUT_OF_POOL_MEMORY_KHR"},
    {VK_ERROR_INVALID_EXTERNAL_HANDLE_KHR, "VK_ERROR_INVALID_EXTERNAL_HANDLE_KHR"},
    {VK_ERROR_NOT_PERMITTED_EXT, "VK_ERROR_NOT_PERMITTED_EXT"},
};

const Foundation::HashMap<int32_t, const char*>& resultTable()
{
  // Built once, read-only afterwards; never destroyed so that late reports still find it.
  static Foundation::HashMap<int32_t, const char*>* table = nullptr;
  // call_once lets one thread fill the map while others arriving at the same time wait, so nobody
  // sees a half-filled table. After that, lookups need no lock because nothing writes to it.
  static std::once_flag once;
  std::call_once(once, [] {
    table = new Foundation::HashMap<int32_t, const char*>();
    for (const ResultName& entry : kResultNames)
      (*table)[entry.code] = entry.text;
  });
  return *table;
}
} // namespace

// The returned pointer refers to a string literal, so it stays valid for the life of the program
// and must not be freed. A code with a core name and a _KHR alias prints as the alias:
// VK_ERROR_OUT_OF_POOL_MEMORY comes back as "VK_ERROR_OUT_OF_POOL_MEMORY_KHR".
const char* getVkResultString(VkResult p_Result)
{
  const Foundation::HashMap<int32_t, const char*>& table = resultTable();
  const auto found = table.find(int32_t(p_Result));
  if (found != table.end())
    return found->second;
  TESSELR_ASSERT(false && "Unknown VkResult");
  return "Unknown VkResult";
}
} // namespace Tessel::Renderer::System
