#pragma once
// Translations from the renderer's own enumerations to Vulkan: pixel and vertex formats,
// binding types and result codes.

#include <vulkan/vulkan.h>

#include <cstdint>

namespace Tessel::Renderer
{
// Values are fixed: configuration files and the image data of other subsystems store them.
enum class Format : uint8_t
{
  kUndefined = 0u,
  kB8G8R8A8UInt,
  kB8G8R8A8SInt,
  kR8UNorm,
  kR8G8B8A8UInt,
  kR8G8B8A8SInt,
  kR32G32B32SFloat,
  kR32G32B32A32SFloat,
  kR32G32SFloat,
  kR32SFloat,
  kR32UInt,
  kR16G16B16A16Float,
  kR16G16B16A16SNorm,
  kR16G16B16A16UNorm,
  kR16G16B16A16UInt,
  kR16G16B16Float,
  kR16G16Float,
  kB10G11R11UFloat,
  kA2B10G10R10UNorm,
  kA2B10G10R10UInt,
  kR8G8B8A8UNorm,
  kB8G8R8A8UNorm,
  kBC1RgbUNorm,
  kBC1RgbaUNorm,
  kBC2UNorm,
  kBC3UNorm,
  kBC7UNorm,
  kR8G8B8A8Srgb,
  kB8G8R8A8Srgb,
  kBC1RgbSrgb,
  kBC1RgbaSrgb,
  kBC2Srgb,
  kBC3Srgb,
  kBC7Srgb,
  kBC5UNorm,
  kBC5SNorm,
  kBC6HUFloat,
  kBC6HSFloat,
  kD32SFloatS8UInt,
  kD24UNormS8UInt,
  kD16UNormS8UInt,
  kD32SFloat,
  kD16UNorm,
  kCount
};

// Values above the table report an assertion and give VK_FORMAT_R32G32B32A32_SFLOAT.
VkFormat getVkFormat(Format p_Format);
} // namespace Tessel::Renderer

namespace Tessel::Renderer::Resources
{
enum class BindingType : uint8_t
{
  kUniformBuffer = 0u,
  kUniformBufferDynamic,
  kStorageBuffer,
  kCombinedImageSampler,
  kSampledImage,
  kStorageImage,
  kSampler,
  kCount
};

// Values outside the table report an assertion and give VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER.
VkDescriptorType getVkDescriptorType(BindingType p_BindingType);
} // namespace Tessel::Renderer::Resources

namespace Tessel::Renderer::System
{
// The name of a result code ("VK_SUCCESS " with its trailing blank for success). Codes the
// table does not know report an assertion and give "Unknown VkResult".
const char* getVkResultString(VkResult p_Result);
} // namespace Tessel::Renderer::System
