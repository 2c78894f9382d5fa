/*
 * Turns the renderer's small set of named pipeline states and samplers into ready Vulkan
 * structures and objects. Lookups by name give an enum value, and that value is the index into the
 * matching static table, so the name lists, the row tables and the enums have to keep one shared
 * order. Start-up fills four plain tables first, then creates the samplers and places them in one
 * global descriptor set, one binding per sampler type. It needs the logical device and the
 * descriptor pool to exist already. Teardown is split: the Vulkan objects go while the device and
 * pool are alive, and the plain tables can go afterwards.
 */
#include "TesselRendererStatesVulkan.h"

#include "TesselRendererDebuggingVulkan.h"
#include "TesselRendererLogging.h"
#include "TesselRendererVulkanState.h"

#include <cfloat>
#include <cstring>

namespace Tessel::Renderer
{
// The four create-info tables are indexed by the value of their state enum. They hold plain data
// and no Vulkan handles, so releasing them needs no device.
Foundation::Vector<VkPipelineInputAssemblyStateCreateInfo> StatesVulkan::ms_VulkanInputAssemblyStates;
Foundation::Vector<VkPipelineRasterizationStateCreateInfo> StatesVulkan::ms_VulkanRasterizationStates;
Foundation::Vector<VkPipelineDepthStencilStateCreateInfo> StatesVulkan::ms_VulkanDepthStencilStates;
Foundation::Vector<VkPipelineColorBlendAttachmentState> StatesVulkan::ms_VulkanBlendStates;
// Indexed by SamplerType. A slot stays VK_NULL_HANDLE when its type is not created or its creation
// fails, and teardown skips such slots.
Foundation::Vector<VkSampler> StatesVulkan::ms_VulkanSamplers;
VkDescriptorSetLayout StatesVulkan::ms_VulkanGlobalSamplerDescriptorSetLayout = VK_NULL_HANDLE;
VkDescriptorSet StatesVulkan::ms_VulkanGlobalSamplerDescriptorSet = VK_NULL_HANDLE;

namespace
{
// The position of a name is the enum value that the lookup returns, so a new name must go in at
// the same position as its enum value and its row in the fill function.
constexpr const char* kInputAssemblyNames[] = {"TriangleList", "LineList", "TriangleStrip"};
constexpr const char* kRasterizationNames[] = {"Default", "InvertedCulling", "DoubleSided", "Wireframe"};
constexpr const char* kDepthStencilNames[] = {"Default",
                                              "DefaultNoDepthTestAndWrite",
                                              "DefaultNoWrite",
                                              "DefaultNoDepthTest",
                                              "Shadows",
                                              "DepthEqual",
                                              "DefaultNonEqual",
                                              "DefaultNonEqualNoWrite",
                                              "NoWriteInverted",
                                              "DefaultStencilWrite",
                                              "DefaultStencilTest"};
constexpr const char* kBlendNames[] = {"Default", "AlphaBlend", "Add", "OITReveal", "Distort", "SolidBlend", "PremultipliedAlpha"};
// The null entry only holds index 5 open, so that "NoSampler" comes out as 6. The search steps
// over it, since strcmp must not be given a null pointer.
constexpr const char* kSamplerNames[] = {"LinearClamp", "LinearRepeat", "NearestClamp", "NearestRepeat", "Shadow", nullptr, "NoSampler"};
// Stencil masks apply to the bits the stencil format has, so with an 8-bit stencil this selects
// all of 0xFF.
constexpr uint32_t kStencilMask = 0x0FFFFFFFu;

// Finds a name by a linear, case-sensitive comparison and returns its position. "Shadow" in the
// sampler list gives 4, while "shadow" matches nothing and gives 0. Index 0 is therefore both the
// first state and the answer for null or unknown names, which makes the first entry of each list
// the fallback. The result is narrowed to uint8_t, so a list may hold at most 256 names.
template <size_t N>
uint8_t indexOfName(const char* const (&p_Names)[N], const char* p_Name)
{
  if (p_Name == nullptr)
    return 0u;
  for (size_t i = 0u; i < N; ++i)
    if (p_Names[i] != nullptr && strcmp(p_Names[i], p_Name) == 0)
      return uint8_t(i);
  return 0u;
}

// Builds the depth and stencil table in two passes: the rows set what differs between the states,
// then the two stencil states get their own front and back operations in place of the common
// inactive ones.
void fillDepthStencilStates()
{
  struct Row
  {
    VkBool32 test;
    VkBool32 write;
    VkCompareOp compare;
    VkBool32 stencil;
  };
  // One row per DepthStencilState, in the order of kDepthStencilNames. Most tests pass for greater
  // depth values, so nearer surfaces carry the larger depth; "Shadows" runs the other way with
  // LESS_OR_EQUAL. "DefaultNoDepthTest" keeps the test enabled with ALWAYS, because Vulkan writes
  // no depth at all while the depth test is disabled.
  constexpr Row kRows[] = {
      {VK_TRUE, VK_TRUE, VK_COMPARE_OP_GREATER_OR_EQUAL, VK_FALSE}, {VK_FALSE, VK_FALSE, VK_COMPARE_OP_NEVER, VK_FALSE},
      {VK_TRUE, VK_FALSE, VK_COMPARE_OP_GREATER_OR_EQUAL, VK_FALSE}, {VK_TRUE, VK_TRUE, VK_COMPARE_OP_ALWAYS, VK_FALSE},
      {VK_TRUE, VK_TRUE, VK_COMPARE_OP_LESS_OR_EQUAL, VK_FALSE},    {VK_TRUE, VK_FALSE, VK_COMPARE_OP_EQUAL, VK_FALSE},
      {VK_TRUE, VK_TRUE, VK_COMPARE_OP_GREATER, VK_FALSE},          {VK_TRUE, VK_FALSE, VK_COMPARE_OP_GREATER, VK_FALSE},
      {VK_TRUE, VK_FALSE, VK_COMPARE_OP_LESS, VK_FALSE},            {VK_TRUE, VK_TRUE, VK_COMPARE_OP_GREATER_OR_EQUAL, VK_TRUE},
      {VK_FALSE, VK_FALSE, VK_COMPARE_OP_GREATER_OR_EQUAL, VK_TRUE},
  };
  // Assigning value-initialised elements zeroes the fields not set below, such as pNext, flags and
  // the depth bounds test. It also makes a repeated initialisation start from a clean table.
  StatesVulkan::ms_VulkanDepthStencilStates.assign(size_t(DepthStencilState::kCount), {});
  for (size_t i = 0u; i < size_t(DepthStencilState::kCount); ++i)
  {
    VkPipelineDepthStencilStateCreateInfo& state = StatesVulkan::ms_VulkanDepthStencilStates[i];
    state.sType = VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO;
    state.depthTestEnable = kRows[i].test;
    state.depthWriteEnable = kRows[i].write;
    state.depthCompareOp = kRows[i].compare;
    state.stencilTestEnable = kRows[i].stencil;
    // Vulkan ignores these operations while stencilTestEnable is false, which holds for all rows
    // but the last two, and those are overwritten after the loop.
    const VkStencilOpState inactive = {VK_STENCIL_OP_KEEP, VK_STENCIL_OP_REPLACE, VK_STENCIL_OP_KEEP, VK_COMPARE_OP_NEVER, 0u, 0u, 0u};
    state.front = inactive;
    state.back = inactive;
  }
  VkPipelineDepthStencilStateCreateInfo& write = StatesVulkan::ms_VulkanDepthStencilStates[size_t(DepthStencilState::kDefaultStencilWrite)];
  // The members are fail, pass and depth-fail operation, compare operation, compare mask, write
  // mask and reference. ALWAYS with REPLACE stores the reference value wherever a front-facing
  // fragment also passes the depth test; a fragment that fails it keeps the old stencil value.
  write.front = {VK_STENCIL_OP_KEEP, VK_STENCIL_OP_REPLACE, VK_STENCIL_OP_KEEP, VK_COMPARE_OP_ALWAYS, 0u, kStencilMask, 0u};
  // A zeroed stencil state means KEEP with a comparison of NEVER, so back-facing fragments neither
  // pass the test nor change the stencil buffer.
  write.back = {};
  VkPipelineDepthStencilStateCreateInfo& test = StatesVulkan::ms_VulkanDepthStencilStates[size_t(DepthStencilState::kDefaultStencilTest)];
  // Passes where the masked stencil value equals the reference. The write mask of 0 and the KEEP
  // operations leave the buffer as the stencil write state filled it.
  test.front = {VK_STENCIL_OP_KEEP, VK_STENCIL_OP_KEEP, VK_STENCIL_OP_KEEP, VK_COMPARE_OP_EQUAL, kStencilMask, 0u, 0u};
  test.back = {};
}

void fillInputAssemblyStates()
{
  constexpr VkPrimitiveTopology kTopologies[] = {VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST, VK_PRIMITIVE_TOPOLOGY_LINE_LIST,
                                                 VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP};
  // Primitive restart stays off for all topologies, since the zeroed elements leave
  // primitiveRestartEnable at VK_FALSE.
  StatesVulkan::ms_VulkanInputAssemblyStates.assign(size_t(InputAssemblyState::kCount), {});
  for (size_t i = 0u; i < size_t(InputAssemblyState::kCount); ++i)
  {
    StatesVulkan::ms_VulkanInputAssemblyStates[i].sType = VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO;
    StatesVulkan::ms_VulkanInputAssemblyStates[i].topology = kTopologies[i];
  }
}

void fillRasterizationStates()
{
  struct Row
  {
    VkPolygonMode mode;
    VkCullModeFlags cull;
    VkBool32 bias;
    float biasConstant;
  };
  // Rows follow kRasterizationNames. Culling is relative to the counter-clockwise front face set
  // below, so "InvertedCulling" drops front faces and keeps back faces. Only "Wireframe" draws
  // lines and applies a constant depth bias.
  constexpr Row kRows[] = {{VK_POLYGON_MODE_FILL, VK_CULL_MODE_BACK_BIT, VK_FALSE, 0.0f},
                           {VK_POLYGON_MODE_FILL, VK_CULL_MODE_FRONT_BIT, VK_FALSE, 0.0f},
                           {VK_POLYGON_MODE_FILL, VK_CULL_MODE_NONE, VK_FALSE, 0.0f},
                           {VK_POLYGON_MODE_LINE, VK_CULL_MODE_BACK_BIT, VK_TRUE, -2.0f}};
  StatesVulkan::ms_VulkanRasterizationStates.assign(size_t(RasterizationState::kCount), {});
  for (size_t i = 0u; i < size_t(RasterizationState::kCount); ++i)
  {
    VkPipelineRasterizationStateCreateInfo& state = StatesVulkan::ms_VulkanRasterizationStates[i];
    state.sType = VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO;
    state.polygonMode = kRows[i].mode;
    state.cullMode = kRows[i].cull;
    state.frontFace = VK_FRONT_FACE_COUNTER_CLOCKWISE;
    state.depthBiasEnable = kRows[i].bias;
    state.depthBiasConstantFactor = kRows[i].biasConstant;
    // Matters only where lines are rasterised, through a line topology or the line polygon mode. A
    // width other than 1.0 depends on the wideLines device feature, which device creation requests
    // when it is supported.
    state.lineWidth = 2.0f;
  }
}

void fillBlendStates()
{
  struct Row
  {
    VkBool32 enable;
    VkBlendFactor srcColor, dstColor, srcAlpha, dstAlpha;
    bool writeAlpha;
  };
  // Rows follow kBlendNames, and both equations add their two terms. "AlphaBlend" with a source of
  // 0.8 and alpha 0.25 over 0.4 gives 0.8 * 0.25 + 0.4 * 0.75 = 0.5. "OITReveal" multiplies the
  // target by one minus the source: 1.0 becomes 0.75 after a source of 0.25, then 0.375 after 0.5,
  // so the order of draws does not matter. "SolidBlend" has the factors of "AlphaBlend" but leaves
  // the target's alpha untouched.
  constexpr Row kRows[] = {
      {VK_FALSE, VK_BLEND_FACTOR_ZERO, VK_BLEND_FACTOR_ZERO, VK_BLEND_FACTOR_ZERO, VK_BLEND_FACTOR_ZERO, true},
      {VK_TRUE, VK_BLEND_FACTOR_SRC_ALPHA, VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA, VK_BLEND_FACTOR_ONE, VK_BLEND_FACTOR_ZERO, true},
      {VK_TRUE, VK_BLEND_FACTOR_ONE, VK_BLEND_FACTOR_ONE, VK_BLEND_FACTOR_ONE, VK_BLEND_FACTOR_ONE, true},
      {VK_TRUE, VK_BLEND_FACTOR_ZERO, VK_BLEND_FACTOR_ONE_MINUS_SRC_COLOR, VK_BLEND_FACTOR_ONE, VK_BLEND_FACTOR_ONE, true},
      {VK_TRUE, VK_BLEND_FACTOR_SRC_ALPHA, VK_BLEND_FACTOR_ONE, VK_BLEND_FACTOR_SRC_ALPHA, VK_BLEND_FACTOR_ONE, true},
      {VK_TRUE, VK_BLEND_FACTOR_SRC_ALPHA, VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA, VK_BLEND_FACTOR_ONE, VK_BLEND_FACTOR_ZERO, false},
      {VK_TRUE, VK_BLEND_FACTOR_ONE, VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA, VK_BLEND_FACTOR_ONE, VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA, true},
  };
  StatesVulkan::ms_VulkanBlendStates.assign(size_t(BlendState::kCount), {});
  for (size_t i = 0u; i < size_t(BlendState::kCount); ++i)
  {
    VkPipelineColorBlendAttachmentState& state = StatesVulkan::ms_VulkanBlendStates[i];
    state.blendEnable = kRows[i].enable;
    state.srcColorBlendFactor = kRows[i].srcColor;
    state.dstColorBlendFactor = kRows[i].dstColor;
    state.colorBlendOp = VK_BLEND_OP_ADD;
    state.srcAlphaBlendFactor = kRows[i].srcAlpha;
    state.dstAlphaBlendFactor = kRows[i].dstAlpha;
    state.alphaBlendOp = VK_BLEND_OP_ADD;
    // With the alpha bit left out of the mask, the alpha result is computed but not stored. Both
    // branches are cast to the flags type so that the conditional has one common type.
    state.colorWriteMask = VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT | VK_COLOR_COMPONENT_B_BIT |
                           (kRows[i].writeAlpha ? VkColorComponentFlags(VK_COLOR_COMPONENT_A_BIT) : VkColorComponentFlags(0u));
  }
}

// Linear filtering of a depth-compare lookup blends the comparison results of the texel
// footprint (soft shadow edges); it needs the device's linear filtering for D32 images.
bool supportsLinearDepthFiltering()
{
  // Without a physical device there is nothing to ask, and the shadow sampler then uses nearest
  // filtering, which needs no format support.
  if (System::ms_VulkanPhysicalDevice == VK_NULL_HANDLE)
    return false;
  VkFormatProperties properties = {};
  vkGetPhysicalDeviceFormatProperties(System::ms_VulkanPhysicalDevice, VK_FORMAT_D32_SFLOAT, &properties);
  return (properties.optimalTilingFeatures & VK_FORMAT_FEATURE_SAMPLED_IMAGE_FILTER_LINEAR_BIT) != 0u;
}

// Derives a whole sampler description from its type. It creates nothing, so initialize can pass
// the result straight to vkCreateSampler.
VkSamplerCreateInfo samplerInfo(SamplerType p_Type, bool p_LinearDepthFiltering)
{
  VkSamplerCreateInfo info = {};
  info.sType = VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO;
  // Leaves the mip range open at the top, so the image view alone limits which levels are read.
  info.maxLod = FLT_MAX;
  // Has no effect with the address modes chosen below, since neither clamping to the edge nor
  // repeating reads the border.
  info.borderColor = VK_BORDER_COLOR_FLOAT_TRANSPARENT_BLACK;
  const bool linear = p_Type == SamplerType::kLinearClamp || p_Type == SamplerType::kLinearRepeat ||
                      (p_Type == SamplerType::kShadow && p_LinearDepthFiltering);
  const bool repeat = p_Type == SamplerType::kLinearRepeat || p_Type == SamplerType::kNearestRepeat;
  info.magFilter = linear ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
  info.minFilter = info.magFilter;
  info.mipmapMode = p_Type == SamplerType::kNearestClamp || (p_Type == SamplerType::kShadow && !linear)
                        ? VK_SAMPLER_MIPMAP_MODE_NEAREST
                        : VK_SAMPLER_MIPMAP_MODE_LINEAR;
  const VkSamplerAddressMode address = repeat ? VK_SAMPLER_ADDRESS_MODE_REPEAT : VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
  info.addressModeU = address;
  info.addressModeV = address;
  info.addressModeW = address;
  // Anisotropy needs the device feature; without it the samplers filter linearly only.
  if ((p_Type == SamplerType::kLinearClamp || p_Type == SamplerType::kLinearRepeat) &&
      System::ms_VulkanPhysicalDeviceFeatures.samplerAnisotropy == VK_TRUE)
  {
    info.anisotropyEnable = VK_TRUE;
    info.maxAnisotropy = 8.0f;
  }
  if (p_Type == SamplerType::kShadow)
  {
    // The sampler returns the result of "reference < stored depth" and not the depth itself. A
    // reference of 0.4 against a stored 0.5 gives 1, and 0.6 gives 0. This agrees with the
    // "Shadows" depth state, where smaller values are nearer to the light.
    info.compareEnable = VK_TRUE;
    info.compareOp = VK_COMPARE_OP_LESS;
  }
  return info;
}
} // namespace

// The five lookups share the rule of indexOfName: a misspelt name quietly selects the first state
// of its kind instead of reporting an error.
InputAssemblyState StatesVulkan::getInputAssemblyState(const char* p_Name)
{
  return InputAssemblyState(indexOfName(kInputAssemblyNames, p_Name));
}

RasterizationState StatesVulkan::getRasterizationState(const char* p_Name)
{
  return RasterizationState(indexOfName(kRasterizationNames, p_Name));
}

DepthStencilState StatesVulkan::getDepthStencilState(const char* p_Name)
{
  return DepthStencilState(indexOfName(kDepthStencilNames, p_Name));
}

BlendState StatesVulkan::getBlendState(const char* p_Name)
{
  return BlendState(indexOfName(kBlendNames, p_Name));
}

SamplerType StatesVulkan::getSamplerType(const char* p_Name)
{
  return SamplerType(indexOfName(kSamplerNames, p_Name));
}

// The tables are filled before any Vulkan call, so the lookups' indices stay usable even when the
// descriptor set cannot be made. The later steps build on each other: samplers, layout, set, then
// the writes that put the samplers into the set.
void StatesVulkan::initialize()
{
  Logging::logMessage(Logging::kInfo, "Initializing Vulkan States...");
  Logging::ScopedIndent indent;
  fillDepthStencilStates();
  fillInputAssemblyStates();
  fillRasterizationStates();
  fillBlendStates();

  const VkDevice device = System::ms_VulkanDevice;
  // Sized once before the loop, because vkCreateSampler writes through pointers to the elements
  // and those must not move.
  ms_VulkanSamplers.assign(size_t(SamplerType::kCount), VK_NULL_HANDLE);
  const bool linearDepthFiltering = supportsLinearDepthFiltering();
  Logging::logMessage(Logging::kInfo, "Sampler 'Shadow': depth comparison with %s filtering (linear filtering of D32 images %s)",
                      linearDepthFiltering ? "linear" : "nearest", linearDepthFiltering ? "supported" : "not supported");
  for (const SamplerType type : {SamplerType::kLinearClamp, SamplerType::kLinearRepeat, SamplerType::kNearestRepeat,
                                 SamplerType::kNearestClamp, SamplerType::kShadow})
  {
    const VkSamplerCreateInfo info = samplerInfo(type, linearDepthFiltering);
    TESSELR_VK_CHECK(vkCreateSampler(device, &info, Vulkan::allocationCallbacks, &ms_VulkanSamplers[size_t(type)]));
    DebuggingVulkan::countObjectCreated("(Vulkan) Sampler");
  }

  VkDescriptorSetLayoutBinding bindings[size_t(SamplerType::kCount)] = {};
  // The binding number is the SamplerType value, so shaders that use this set have to declare each
  // sampler at the binding of its enum value.
  for (uint32_t i = 0u; i < uint32_t(SamplerType::kCount); ++i)
  {
    bindings[i].binding = i;
    bindings[i].descriptorType = VK_DESCRIPTOR_TYPE_SAMPLER;
    bindings[i].descriptorCount = 1u;
    bindings[i].stageFlags = VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT | VK_SHADER_STAGE_COMPUTE_BIT;
  }
  VkDescriptorSetLayoutCreateInfo layoutInfo = {};
  layoutInfo.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO;
  layoutInfo.bindingCount = uint32_t(SamplerType::kCount);
  layoutInfo.pBindings = bindings;
  const bool layoutCreated = TESSELR_VK_CHECK(
      vkCreateDescriptorSetLayout(device, &layoutInfo, Vulkan::allocationCallbacks, &ms_VulkanGlobalSamplerDescriptorSetLayout));
  DebuggingVulkan::countObjectCreated("(Vulkan) DescriptorSetLayout");
  // A set cannot be allocated without its layout. The early return leaves the set handle null, and
  // destroyVulkanObjects tests for that.
  if (!layoutCreated)
    return;

  VkDescriptorSetAllocateInfo allocateInfo = {};
  allocateInfo.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO;
  allocateInfo.descriptorPool = System::ms_VulkanDescriptorPool;
  allocateInfo.descriptorSetCount = 1u;
  allocateInfo.pSetLayouts = &ms_VulkanGlobalSamplerDescriptorSetLayout;
  const bool setAllocated = TESSELR_VK_CHECK(vkAllocateDescriptorSets(device, &allocateInfo, &ms_VulkanGlobalSamplerDescriptorSet));
  DebuggingVulkan::countObjectCreated("(Vulkan) DescriptorSet");
  // Writes into a set that does not exist would go to an invalid handle.
  if (!setAllocated)
  {
    ms_VulkanGlobalSamplerDescriptorSet = VK_NULL_HANDLE;
    return;
  }
  DebuggingVulkan::setObjectName(DebuggingVulkan::handleValue(ms_VulkanGlobalSamplerDescriptorSet),
                                 Foundation::Name("Sampler Descriptor Set"));

  // The write structures point into this array, so it must live until vkUpdateDescriptorSets
  // returns; Vulkan has consumed the data by then.
  VkDescriptorImageInfo imageInfos[size_t(SamplerType::kCount)] = {};
  VkWriteDescriptorSet writes[size_t(SamplerType::kCount)] = {};
  for (uint32_t i = 0u; i < uint32_t(SamplerType::kCount); ++i)
  {
    imageInfos[i].sampler = ms_VulkanSamplers[i];
    writes[i].sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
    writes[i].dstSet = ms_VulkanGlobalSamplerDescriptorSet;
    writes[i].dstBinding = i;
    writes[i].descriptorCount = 1u;
    writes[i].descriptorType = VK_DESCRIPTOR_TYPE_SAMPLER;
    writes[i].pImageInfo = &imageInfos[i];
  }
  vkUpdateDescriptorSets(device, uint32_t(SamplerType::kCount), writes, 0u, nullptr);
}

void StatesVulkan::destroy()
{
  Logging::logMessage(Logging::kInfo, "Destroying Vulkan States...");
  Logging::ScopedIndent indent;
  // Swapping with an empty temporary gives the memory back at once, whereas clear would usually
  // keep the capacity.
  Foundation::Vector<VkPipelineDepthStencilStateCreateInfo>().swap(ms_VulkanDepthStencilStates);
  Foundation::Vector<VkPipelineInputAssemblyStateCreateInfo>().swap(ms_VulkanInputAssemblyStates);
  Foundation::Vector<VkPipelineRasterizationStateCreateInfo>().swap(ms_VulkanRasterizationStates);
  Foundation::Vector<VkPipelineColorBlendAttachmentState>().swap(ms_VulkanBlendStates);
}

// Must run while the device and the descriptor pool still exist, and after the GPU has finished
// with the set and samplers. The pool has to allow freeing single sets, which createDescriptorPool
// asks for.
void StatesVulkan::destroyVulkanObjects()
{
  const VkDevice device = System::ms_VulkanDevice;
  if (ms_VulkanGlobalSamplerDescriptorSet != VK_NULL_HANDLE)
  {
    DebuggingVulkan::removeObjectName(DebuggingVulkan::handleValue(ms_VulkanGlobalSamplerDescriptorSet));
    TESSELR_VK_CHECK(vkFreeDescriptorSets(device, System::ms_VulkanDescriptorPool, 1u, &ms_VulkanGlobalSamplerDescriptorSet));
    DebuggingVulkan::countObjectDestroyed("(Vulkan) DescriptorSet");
  }
  if (ms_VulkanGlobalSamplerDescriptorSetLayout != VK_NULL_HANDLE)
  {
    vkDestroyDescriptorSetLayout(device, ms_VulkanGlobalSamplerDescriptorSetLayout, Vulkan::allocationCallbacks);
    DebuggingVulkan::countObjectDestroyed("(Vulkan) DescriptorSetLayout");
  }
  for (VkSampler sampler : ms_VulkanSamplers)
  {
    if (sampler == VK_NULL_HANDLE)
      continue;
    vkDestroySampler(device, sampler, Vulkan::allocationCallbacks);
    DebuggingVulkan::countObjectDestroyed("(Vulkan) Sampler");
  }
  // Clearing the handles makes a second call do nothing and lets initialize run again.
  ms_VulkanSamplers.clear();
  ms_VulkanGlobalSamplerDescriptorSet = VK_NULL_HANDLE;
  ms_VulkanGlobalSamplerDescriptorSetLayout = VK_NULL_HANDLE;
}
} // namespace Tessel::Renderer
