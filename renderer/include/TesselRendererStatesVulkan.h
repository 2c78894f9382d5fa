#pragma once
// The fixed pipeline states pipelines take by index, and the five global samplers every shader
// reaches through one descriptor set.

#include "TesselRendererFoundationContainers.h"

#include <vulkan/vulkan.h>

#include <cstdint>

namespace Tessel::Renderer
{
enum class InputAssemblyState : uint8_t
{
  kTriangleList = 0u,
  kLineList,
  kTriangleStrip,
  kCount
};

enum class RasterizationState : uint8_t
{
  kDefault = 0u,
  kInvertedCulling,
  kDoubleSided,
  kWireframe,
  kCount
};

enum class DepthStencilState : uint8_t
{
  kDefault = 0u,
  kDefaultNoDepthTestAndWrite,
  kDefaultNoWrite,
  kDefaultNoDepthTest,
  kShadows,
  kDepthEqual,
  kDefaultNonEqual,
  kDefaultNonEqualNoWrite,
  kNoWriteInverted,
  kDefaultStencilWrite,
  kDefaultStencilTest,
  kCount
};

enum class BlendState : uint8_t
{
  kDefault = 0u,
  kAlphaBlend,
  kAdd,
  kOITReveal,
  kDistort,
  kSolidBlend,
  kPremultipliedAlpha,
  kCount
};

enum class SamplerType : uint8_t
{
  kLinearClamp = 0u,
  kLinearRepeat,
  kNearestClamp,
  kNearestRepeat,
  kShadow,
  kCount,
  // Marks a binding without a sampler; never indexes the sampler list.
  kNoSampler = 6u,
};

class StatesVulkan
{
public:
  static Foundation::Vector<VkPipelineInputAssemblyStateCreateInfo> ms_VulkanInputAssemblyStates;
  static Foundation::Vector<VkPipelineRasterizationStateCreateInfo> ms_VulkanRasterizationStates;
  static Foundation::Vector<VkPipelineDepthStencilStateCreateInfo> ms_VulkanDepthStencilStates;
  static Foundation::Vector<VkPipelineColorBlendAttachmentState> ms_VulkanBlendStates;
  static Foundation::Vector<VkSampler> ms_VulkanSamplers;
  static VkDescriptorSetLayout ms_VulkanGlobalSamplerDescriptorSetLayout;
  static VkDescriptorSet ms_VulkanGlobalSamplerDescriptorSet;

  static void initialize();
  // Releases the four state tables.
  static void destroy();
  // Also gives back the samplers, the global layout and set; before the device goes away.
  static void destroyVulkanObjects();

  // Configuration names; a name outside a table gives value 0.
  static InputAssemblyState getInputAssemblyState(const char* p_Name);
  static RasterizationState getRasterizationState(const char* p_Name);
  static DepthStencilState getDepthStencilState(const char* p_Name);
  static BlendState getBlendState(const char* p_Name);
  static SamplerType getSamplerType(const char* p_Name);
};
} // namespace Tessel::Renderer
