/*
 * Checks on a real Vulkan device how Image resources become Vulkan images, views and entries of
 * the global image array. Creating or destroying an image queues uploads and descriptor writes,
 * and the start of the next frame records them. ImageGpuTest therefore reads results through
 * fetchInFrame, which runs a small compute shader on one array slot and returns the texels from a
 * mapped buffer. makeDds and expectedTexel share one colour formula, so a texel's value tells
 * which image a slot shows. Tests that concern only resource fields or the pending queues inspect
 * them without a dispatch.
 */
#include "TesselRendererDebuggingVulkan.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererTextureFile.h"
#include "support/TesselRendererGpuReadback.h"
#include "support/TesselRendererSystemVulkanFixture.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <vector>

using namespace Tessel::Renderer;
using Resources::Image;
namespace ImageFlags = Resources::ImageFlags;
using Resources::ImageSourceType;
using Resources::Ref;
using Resources::RefList;

namespace
{
// Reads texel (x, y) of level 0 of the image in the global array slot given by the push constant.
const char* kFetchShader = R"(#version 450
layout(local_size_x = 4, local_size_y = 4) in;
layout(set = 0, binding = 0) buffer Output { uvec4 texels[]; } result;
layout(set = 0, binding = 1) uniform sampler pointClamp;
layout(set = 2, binding = 0) uniform texture2D globalImages[8192];
layout(push_constant) uniform Slot { uint imageId; } slot;
void main()
{
  ivec2 p = ivec2(gl_GlobalInvocationID.xy);
  vec4 texel = texelFetch(sampler2D(globalImages[slot.imageId], pointClamp), p, 0);
  result.texels[p.y * 4 + p.x] = uvec4(round(texel * 255.0));
}
)";

// Compiles GLSL to SPIR-V at run time for Vulkan 1.0. A parse or link error adds a test failure
// with the log and returns an empty vector, which createFetchPipeline checks before it goes on.
std::vector<uint32_t> compileCompute(const char* p_Source)
{
  // glslang needs this before any shader object is used; calling it again for the next test is
  // allowed.
  glslang::InitializeProcess();
  glslang::TShader shader(EShLangCompute);
  shader.setStrings(&p_Source, 1);
  shader.setEnvInput(glslang::EShSourceGlsl, EShLangCompute, glslang::EShClientVulkan, 100);
  shader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_0);
  shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
  const EShMessages messages = EShMessages(EShMsgSpvRules | EShMsgVulkanRules);
  std::vector<uint32_t> spirv;
  if (!shader.parse(GetDefaultResources(), 450, false, messages))
  {
    ADD_FAILURE() << shader.getInfoLog();
    return spirv;
  }
  // Declared after the shader so that it is destroyed first: glslang wants a shader to outlive the
  // program it was added to.
  glslang::TProgram program;
  program.addShader(&shader);
  if (!program.link(messages))
  {
    ADD_FAILURE() << program.getInfoLog();
    return spirv;
  }
  glslang::GlslangToSpv(*program.getIntermediate(EShLangCompute), spirv);
  return spirv;
}

// An RGBA8 DDS of 4 x 4 texels with two levels; texel i of level 0 holds (i, 2i, 3i, 255 - i) + p_Base.
std::vector<uint8_t> makeDds(uint8_t p_Base, uint32_t p_Size = 4u, uint32_t p_Levels = 2u)
{
  Textures::Texture texture(Textures::Target::k2D, VK_FORMAT_R8G8B8A8_UNORM, glm::uvec3(p_Size, p_Size, 1u), 1u, 1u, p_Levels);
  uint8_t* texels = texture.data();
  // The size spans every level: with the defaults that is 16 + 4 = 20 texels. The index runs on
  // into level 1, whose first texel has i = 16, so a fetch from the wrong level gives other
  // colours.
  for (uint32_t i = 0u; i < texture.size() / 4u; ++i)
  {
    // The casts wrap modulo 256, which larger images rely on: 16 x 16 with five levels has 341
    // texels.
    texels[i * 4u] = uint8_t(p_Base + i);
    texels[i * 4u + 1u] = uint8_t(p_Base + 2u * i);
    texels[i * 4u + 2u] = uint8_t(p_Base + 3u * i);
    texels[i * 4u + 3u] = uint8_t(255u - i);
  }
  return Textures::saveDds(texture);
}

// Has to stay in step with the formula in makeDds, wrapping included. Base 3 and index 2 give 5,
// 7, 9, 253.
std::array<uint8_t, 4> expectedTexel(uint8_t p_Base, uint32_t p_Index)
{
  return {uint8_t(p_Base + p_Index), uint8_t(p_Base + 2u * p_Index), uint8_t(p_Base + 3u * p_Index), uint8_t(255u - p_Index)};
}

// Adds the image resource type and a compute pipeline for reading texels to the started Vulkan
// system. The pipeline's own objects are plain Vulkan handles, created and destroyed by hand for
// each test.
class ImageGpuTest : public Testing::StartedSystemVulkanFixture
{
protected:
  ImageGpuTest() : StartedSystemVulkanFixture("render13-image") {}

  void setUpOnSystem() override
  {
    Image::initializeResourceType(16u, Resources::ResourceType::kImage);
    Image::initializeImageType();
    // Comes last because the pipeline layout includes the global image set layout, which has to
    // exist by then.
    createFetchPipeline();
  }

  void tearDownOnSystem() override
  {
    destroyCreatedImages();
    destroyFetchPipeline();
  }

  // Creates an image from DDS bytes in memory. The resource stores a pointer into p_Bytes, so the
  // vector has to outlive every later createInternalResources on the same ref, such as the
  // repeated ones in the test that destroys a texture before its upload.
  Ref createMemoryImage(const char* p_Name, const std::vector<uint8_t>& p_Bytes, uint16_t p_Flags = ImageFlags::kSampled)
  {
    const Ref ref = Image::createResource(Foundation::Name(p_Name));
    SOA_RES(Image, descSource, ref) = uint8_t(ImageSourceType::kMemory);
    SOA_RES(Image, descFlags, ref) = p_Flags;
    SOA_RES(Image, descData, ref) = p_Bytes.data();
    SOA_RES(Image, descDataSizeInBytes, ref) = uint32_t(p_Bytes.size());
    RefList refs(1u, ref);
    // The desc fields have to be filled in before this call, which reads the source, flags and
    // data from them.
    Image::createInternalResources(refs);
    return ref;
  }

  // Builds the objects in dependency order. A failed ASSERT leaves only this function, with the
  // remaining handles still null.
  void createFetchPipeline()
  {
    const std::vector<uint32_t> spirv = compileCompute(kFetchShader);
    ASSERT_FALSE(spirv.empty());
    const VkDevice device = System::ms_VulkanDevice;
    VkShaderModuleCreateInfo moduleInfo = {};
    moduleInfo.sType = VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO;
    // Vulkan takes the code size in bytes, while the vector counts 32-bit words.
    moduleInfo.codeSize = spirv.size() * 4u;
    moduleInfo.pCode = spirv.data();
    ASSERT_EQ(vkCreateShaderModule(device, &moduleInfo, nullptr, &m_Module), VK_SUCCESS);

    // texelFetch does no filtering; the sampler is here because GLSL needs one to combine with the
    // separate texture.
    VkSamplerCreateInfo samplerInfo = {};
    samplerInfo.sType = VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO;
    samplerInfo.magFilter = VK_FILTER_NEAREST;
    samplerInfo.minFilter = VK_FILTER_NEAREST;
    samplerInfo.addressModeU = samplerInfo.addressModeV = samplerInfo.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    ASSERT_EQ(vkCreateSampler(device, &samplerInfo, nullptr, &m_Sampler), VK_SUCCESS);

    const VkDescriptorSetLayoutBinding bindings[2] = {
        {0u, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1u, VK_SHADER_STAGE_COMPUTE_BIT, nullptr},
        {1u, VK_DESCRIPTOR_TYPE_SAMPLER, 1u, VK_SHADER_STAGE_COMPUTE_BIT, nullptr},
    };
    VkDescriptorSetLayoutCreateInfo layoutInfo = {};
    layoutInfo.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO;
    layoutInfo.bindingCount = 2u;
    layoutInfo.pBindings = bindings;
    ASSERT_EQ(vkCreateDescriptorSetLayout(device, &layoutInfo, nullptr, &m_SetLayout), VK_SUCCESS);
    // The shader uses sets 0 and 2, so set 1 needs a placeholder layout. With a binding count of
    // 0, the pBindings left from above is ignored.
    layoutInfo.bindingCount = 0u;
    ASSERT_EQ(vkCreateDescriptorSetLayout(device, &layoutInfo, nullptr, &m_EmptyLayout), VK_SUCCESS);

    // The position in this array is the set number in the shader, so the global images have to
    // stay at index 2.
    const VkDescriptorSetLayout setLayouts[3] = {m_SetLayout, m_EmptyLayout, System::ms_VulkanGlobalImageDescriptorSetLayout};
    // Four bytes hold the single uint imageId of the shader's push constant block.
    const VkPushConstantRange pushRange = {VK_SHADER_STAGE_COMPUTE_BIT, 0u, 4u};
    VkPipelineLayoutCreateInfo pipelineLayoutInfo = {};
    pipelineLayoutInfo.sType = VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO;
    pipelineLayoutInfo.setLayoutCount = 3u;
    pipelineLayoutInfo.pSetLayouts = setLayouts;
    pipelineLayoutInfo.pushConstantRangeCount = 1u;
    pipelineLayoutInfo.pPushConstantRanges = &pushRange;
    ASSERT_EQ(vkCreatePipelineLayout(device, &pipelineLayoutInfo, nullptr, &m_PipelineLayout), VK_SUCCESS);

    VkComputePipelineCreateInfo pipelineInfo = {};
    pipelineInfo.sType = VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO;
    pipelineInfo.stage.sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
    pipelineInfo.stage.stage = VK_SHADER_STAGE_COMPUTE_BIT;
    pipelineInfo.stage.module = m_Module;
    pipelineInfo.stage.pName = "main";
    pipelineInfo.layout = m_PipelineLayout;
    ASSERT_EQ(vkCreateComputePipelines(device, VK_NULL_HANDLE, 1u, &pipelineInfo, nullptr, &m_Pipeline), VK_SUCCESS);

    // Room for set 0 alone; the global image sets are not allocated from this pool.
    const VkDescriptorPoolSize sizes[2] = {{VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1u}, {VK_DESCRIPTOR_TYPE_SAMPLER, 1u}};
    VkDescriptorPoolCreateInfo poolInfo = {};
    poolInfo.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO;
    poolInfo.maxSets = 1u;
    poolInfo.poolSizeCount = 2u;
    poolInfo.pPoolSizes = sizes;
    ASSERT_EQ(vkCreateDescriptorPool(device, &poolInfo, nullptr, &m_Pool), VK_SUCCESS);
    VkDescriptorSetAllocateInfo allocateInfo = {};
    allocateInfo.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO;
    allocateInfo.descriptorPool = m_Pool;
    allocateInfo.descriptorSetCount = 1u;
    allocateInfo.pSetLayouts = &m_SetLayout;
    ASSERT_EQ(vkAllocateDescriptorSets(device, &allocateInfo, &m_Set), VK_SUCCESS);

    // 16 texels, each a uvec4 of 16 bytes, make 256 bytes.
    ASSERT_TRUE(m_Output.create(16u * 16u, VK_BUFFER_USAGE_STORAGE_BUFFER_BIT));

    const VkDescriptorBufferInfo descriptorBuffer = {m_Output.buffer, 0u, VK_WHOLE_SIZE};
    // A pure sampler descriptor ignores the view and the layout.
    const VkDescriptorImageInfo descriptorSampler = {m_Sampler, VK_NULL_HANDLE, VK_IMAGE_LAYOUT_UNDEFINED};
    VkWriteDescriptorSet writes[2] = {};
    for (VkWriteDescriptorSet& write : writes)
    {
      write.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
      write.dstSet = m_Set;
      write.descriptorCount = 1u;
    }
    // Its dstBinding stays 0 from the zero initialisation, which is the output buffer's binding.
    writes[0].descriptorType = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
    writes[0].pBufferInfo = &descriptorBuffer;
    writes[1].dstBinding = 1u;
    writes[1].descriptorType = VK_DESCRIPTOR_TYPE_SAMPLER;
    writes[1].pImageInfo = &descriptorSampler;
    vkUpdateDescriptorSets(device, 2u, writes, 0u, nullptr);
  }

  // These handles are destroyed at once and not through deferred deletion, so no submitted frame
  // may still use them. The tests that submit a frame wait for all frames before they go on.
  // Destroying the pool also frees m_Set.
  void destroyFetchPipeline()
  {
    const VkDevice device = System::ms_VulkanDevice;
    m_Output.release();
    vkDestroyDescriptorPool(device, m_Pool, nullptr);
    vkDestroyPipeline(device, m_Pipeline, nullptr);
    vkDestroyPipelineLayout(device, m_PipelineLayout, nullptr);
    vkDestroyDescriptorSetLayout(device, m_SetLayout, nullptr);
    vkDestroyDescriptorSetLayout(device, m_EmptyLayout, nullptr);
    vkDestroySampler(device, m_Sampler, nullptr);
    vkDestroyShaderModule(device, m_Module, nullptr);
  }

  // One whole frame: its start records the queued descriptor writes and uploads, then the fetch
  // of level 0 of slot p_Slot runs through the set of the frame's parity. Returns 16 texels.
  std::vector<std::array<uint8_t, 4>> fetchInFrame(uint32_t p_Slot)
  {
    SystemVulkan::waitForFrame();
    const VkCommandBuffer commandBuffer = Vulkan::getCurrentCommandBuffer();
    // The lowest bit of the buffering index picks one of the two global sets: index 1 gives set 1,
    // index 2 gives set 0. A change has to reach both sets, which is why some tests fetch in two
    // frames running.
    const uint32_t parity = System::ms_CurrentBufferingIndex & 1u;
    EXPECT_EQ(System::ms_VulkanGlobalImageDescriptorSet, Image::ms_VulkanGlobalImageDescriptorSets[parity]);
    vkCmdBindPipeline(commandBuffer, VK_PIPELINE_BIND_POINT_COMPUTE, m_Pipeline);
    // Sets 0 and 2 are bound by separate calls because the empty set 1 between them has no
    // descriptor set to bind.
    vkCmdBindDescriptorSets(commandBuffer, VK_PIPELINE_BIND_POINT_COMPUTE, m_PipelineLayout, 0u, 1u, &m_Set, 0u, nullptr);
    vkCmdBindDescriptorSets(commandBuffer, VK_PIPELINE_BIND_POINT_COMPUTE, m_PipelineLayout, 2u, 1u,
                            &Image::ms_VulkanGlobalImageDescriptorSets[parity], 0u, nullptr);
    vkCmdPushConstants(commandBuffer, m_PipelineLayout, VK_SHADER_STAGE_COMPUTE_BIT, 0u, 4u, &p_Slot);
    // One group of 4 x 4 invocations covers the 16 texels, one invocation each.
    vkCmdDispatch(commandBuffer, 1u, 1u, 1u);
    // Makes the shader's writes visible to the host. Waiting for the frame alone would not
    // guarantee that the mapped memory shows them.
    Testing::recordHostReadBarrier(commandBuffer, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_ACCESS_SHADER_WRITE_BIT);
    endFrame();
    // The buffer may be read only after the GPU has finished, and the next fetch writes to the
    // same buffer.
    SystemVulkan::waitForAllFrames();
    std::vector<std::array<uint8_t, 4>> texels(16u);
    const auto* words = static_cast<const uint32_t*>(m_Output.memory.mappedData);
    for (uint32_t i = 0u; i < 16u; ++i)
      for (uint32_t c = 0u; c < 4u; ++c)
        texels[i][c] = uint8_t(words[i * 4u + c]);
    return texels;
  }

  // Null handles are valid arguments to the Vulkan destroy calls, so teardown also works after a
  // setup that stopped halfway.
  VkShaderModule m_Module = VK_NULL_HANDLE;
  VkSampler m_Sampler = VK_NULL_HANDLE;
  VkDescriptorSetLayout m_SetLayout = VK_NULL_HANDLE;
  VkDescriptorSetLayout m_EmptyLayout = VK_NULL_HANDLE;
  VkPipelineLayout m_PipelineLayout = VK_NULL_HANDLE;
  VkPipeline m_Pipeline = VK_NULL_HANDLE;
  VkDescriptorPool m_Pool = VK_NULL_HANDLE;
  VkDescriptorSet m_Set = VK_NULL_HANDLE;
  Testing::HostVisibleBuffer m_Output;
};
} // namespace

// Follows one texture through its life in the array: created, uploaded, sampled in two frames,
// destroyed and replaced by the default image.
TEST_F(ImageGpuTest, UploadedTextureIsReadTexelExactThroughTheGlobalSet)
{
  // Base 100 against base 3 keeps the two apart: texel 0 is 100, 100, 100, 255 in the default
  // image and 3, 3, 3, 255 in the texture.
  const std::vector<uint8_t> defaultBytes = makeDds(100u, 1u, 1u);
  const std::vector<uint8_t> textureBytes = makeDds(3u);
  const Ref defaultRef = createMemoryImage(Image::kDefaultImageName, defaultBytes);
  const Ref textureRef = createMemoryImage("Checker", textureBytes);
  ASSERT_NE(SOA_RES(Image, vkImageView, textureRef), VkImageView(VK_NULL_HANDLE));
  EXPECT_EQ(SOA_RES(Image, descDimensions, textureRef), glm::uvec3(4u, 4u, 1u));
  EXPECT_EQ(SOA_RES(Image, descMipLevelCount, textureRef), 2u);
  EXPECT_EQ(SOA_RES(Image, descFormat, textureRef), uint8_t(Format::kR8G8B8A8UNorm));
  EXPECT_EQ(SOA_RES(Image, imageType, textureRef), uint8_t(Resources::ImageType::k2D));
  EXPECT_EQ(SOA_RES(Image, internalResourcesVersion, textureRef), 1u);
  // Creation has only queued the uploads, one per image; the first fetch records them.
  EXPECT_EQ(Image::ms_PendingImageUploads.size(), 2u);

  // Both textures were created before the first frame: each set shows them from its first frame.
  for (uint32_t frame = 0u; frame < 2u; ++frame)
  {
    const auto texels = fetchInFrame(textureRef.d.id);
    for (uint32_t i = 0u; i < 16u; ++i)
      EXPECT_EQ(texels[i], expectedTexel(3u, i)) << "frame " << frame << " texel " << i;
  }
  EXPECT_TRUE(Image::ms_PendingImageUploads.empty());
  // An empty slot shows the default image.
  EXPECT_EQ(fetchInFrame(9u)[0], expectedTexel(100u, 0u));

  // Destroyed: the slot shows the default image again, in the set of each parity.
  RefList refs(1u, textureRef);
  // The frames so far have used the texture's descriptor in both sets, so both have to be
  // rewritten to the default image.
  Image::destroyInternalResources(refs);
  for (uint32_t frame = 0u; frame < 2u; ++frame)
    EXPECT_EQ(fetchInFrame(textureRef.d.id)[0], expectedTexel(100u, 0u)) << frame;
  (void)defaultRef;
}

// Destroying an image has to withdraw its queued upload, or the next frame would record a copy
// into an image that is gone.
TEST_F(ImageGpuTest, TextureDestroyedBeforeItsUploadLeavesNothingToRecord)
{
  const std::vector<uint8_t> defaultBytes = makeDds(100u, 1u, 1u);
  createMemoryImage(Image::kDefaultImageName, defaultBytes);
  const std::vector<uint8_t> first = makeDds(1u);
  const std::vector<uint8_t> second = makeDds(50u);
  const Ref firstRef = createMemoryImage("First", first);
  const Ref secondRef = createMemoryImage("Second", second);
  // The default image, First and Second have one upload each.
  ASSERT_EQ(Image::ms_PendingImageUploads.size(), 3u);
  // Kept to identify the survivor: after First is withdrawn from the middle of the queue, the last
  // entry still has to be Second's.
  const VkImage secondImage = SOA_RES(Image, vkImage, secondRef);
  // The version lives with the slot, so a slot an earlier test used starts above 1.
  const uint32_t firstVersion = SOA_RES(Image, internalResourcesVersion, firstRef);
  RefList refs(1u, firstRef);
  Image::destroyInternalResources(refs);
  ASSERT_EQ(Image::ms_PendingImageUploads.size(), 2u);
  EXPECT_EQ(Image::ms_PendingImageUploads.back().image, secondImage);
  // Many changes of one slot collapse into one record per set.
  for (int i = 0; i < 5; ++i)
  {
    // Each round ends with the image destroyed, so the one record that remains per set has to show
    // the default image, as the last fetch of this test confirms.
    Image::createInternalResources(refs);
    Image::destroyInternalResources(refs);
  }
  for (const auto& writes : Image::ms_PendingGlobalImageDescriptorWrites)
  {
    // Each element of the outer container is one set's queue, so the count starts afresh for each.
    uint32_t recordsOfSlot = 0u;
    for (const Resources::PendingImageDescriptorWrite& record : writes)
      recordsOfSlot += record.write.dstArrayElement == firstRef.d.id ? 1u : 0u;
    EXPECT_EQ(recordsOfSlot, 1u);
  }
  // Creating raises the version and destroying does not, so five rounds add 5 and not 10.
  EXPECT_EQ(SOA_RES(Image, internalResourcesVersion, firstRef), firstVersion + 5u);
  // Texel 2 of base 50 is 52, 54, 56, 253, so Second was uploaded intact beside the withdrawn one.
  EXPECT_EQ(fetchInFrame(secondRef.d.id)[2], expectedTexel(50u, 2u));
  EXPECT_EQ(fetchInFrame(firstRef.d.id)[0], expectedTexel(100u, 0u));
}

// Bad data and missing files lead to a warning and no view, and a shader that reads the truncated
// image's slot gets the default image.
TEST_F(ImageGpuTest, RefusedTexturesGetNoViewAndKeepTheDefaultSlot)
{
  const std::vector<uint8_t> defaultBytes = makeDds(100u, 1u, 1u);
  createMemoryImage(Image::kDefaultImageName, defaultBytes);
  std::vector<uint8_t> truncated = makeDds(7u);
  // Cuts into the last texel and leaves the header whole, so the header promises more data than
  // there is.
  truncated.resize(truncated.size() - 3u);
  const Ref truncatedRef = createMemoryImage("Truncated", truncated);
  // A refused image still counts as created. Code that needs a usable image has to check the view
  // as well.
  EXPECT_TRUE(Image::areInternalResourcesCreated(truncatedRef));
  EXPECT_EQ(SOA_RES(Image, vkImageView, truncatedRef), VkImageView(VK_NULL_HANDLE));
  EXPECT_EQ(m_Log.count("Failed to load texture: Unsupported texture type!", Logging::kWarning), 1u);

  const Ref missing = Image::createResource(Foundation::Name("Missing"));
  SOA_RES(Image, descSource, missing) = uint8_t(ImageSourceType::kFile);
  SOA_RES(Image, descFileName, missing) = "missing.dds";
  RefList refs(1u, missing);
  Image::createInternalResources(refs);
  // The text stops at the opening quote, so the check does not depend on the path that follows.
  EXPECT_EQ(m_Log.count("Failed to load texture '", Logging::kWarning), 1u);
  EXPECT_EQ(Image::getTextureFilePath(missing), Settings::workingDirectory + "media/textures/missing.dds");
  EXPECT_EQ(fetchInFrame(truncatedRef.d.id)[0], expectedTexel(100u, 0u));
}

// Loads one file under several flag sets, to show that the flags and the stripping level decide
// the format and the size, and not the file alone.
TEST_F(ImageGpuTest, FileTexturesFollowTheFlagsAndStripMips)
{
  // Has to be the folder that getTextureFilePath builds from Settings::workingDirectory, or the
  // loads below find nothing.
  const std::filesystem::path directory = m_Directory.path() / "media" / "textures";
  std::filesystem::create_directories(directory);
  {
    // 16, 8, 4, 2 and 1 texels are the five levels of a full chain.
    const std::vector<uint8_t> bytes = makeDds(0u, 16u, 5u);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // first load.
    std::ofstream(directory / "mips.dds", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  struct Case
  {
    const char* name;
    uint16_t flags;
    uint8_t stripping;
    uint8_t format;
    uint32_t size;
    uint8_t mips;
  };
  // Stripping needs kAllowMipStripping: "plain" asks for 3 but keeps 16 texels and five levels.
  // Dropping two levels gives 16 >> 2 = 4 texels and 5 - 2 = 3 levels. A request for 20 is limited
  // to 4, which leaves the 1 x 1 level.
  const Case cases[] = {
      {"plain", ImageFlags::kSampled, 3u, uint8_t(Format::kR8G8B8A8UNorm), 16u, 5u},
      {"sRGB forced", ImageFlags::kSampled | ImageFlags::kForceSrgb, 0u, uint8_t(Format::kR8G8B8A8Srgb), 16u, 5u},
      {"both forced gives sRGB", ImageFlags::kForceSrgb | ImageFlags::kForceLinear, 0u, uint8_t(Format::kR8G8B8A8Srgb), 16u, 5u},
      {"two levels stripped", ImageFlags::kAllowMipStripping, 2u, uint8_t(Format::kR8G8B8A8UNorm), 4u, 3u},
      {"at least one level stays", ImageFlags::kAllowMipStripping, 20u, uint8_t(Format::kR8G8B8A8UNorm), 1u, 1u},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const Ref ref = Image::createResource(Foundation::Name(c.name));
    SOA_RES(Image, descSource, ref) = uint8_t(ImageSourceType::kFile);
    SOA_RES(Image, descFileName, ref) = "mips.dds";
    SOA_RES(Image, descFlags, ref) = c.flags;
    SOA_RES(Image, descMipStrippingLevel, ref) = c.stripping;
    RefList refs(1u, ref);
    Image::createInternalResources(refs);
    EXPECT_NE(SOA_RES(Image, vkImageView, ref), VkImageView(VK_NULL_HANDLE));
    EXPECT_EQ(SOA_RES(Image, descFormat, ref), c.format);
    EXPECT_EQ(SOA_RES(Image, descDimensions, ref), glm::uvec3(c.size, c.size, 1u));
    EXPECT_EQ(SOA_RES(Image, descMipLevelCount, ref), c.mips);
    // One copy region per level that is kept, so stripped levels are not uploaded. The last entry
    // is this case's, as earlier cases are still queued.
    EXPECT_EQ(Image::ms_PendingImageUploads.back().copyRegions.size(), c.mips);
  }
  // Record the uploads so that validation sees them.
  SystemVulkan::waitForFrame();
  SystemVulkan::submitAndPresent();
  SystemVulkan::waitForAllFrames();
}

// Checks how a render target's size, layer count, format and flags decide its image type and its
// extra views, then covers a refused shape and an image owned from outside.
TEST_F(ImageGpuTest, RenderTargetsGetTheirShapeViewsAndTwins)
{
  struct Case
  {
    const char* name;
    glm::uvec3 dimensions;
    uint16_t layers;
    uint8_t format;
    uint16_t flags;
    Resources::ImageType type;
    bool linearView;
    bool srgbView;
  };
  using Resources::ImageType;
  const uint16_t target = ImageFlags::kAttachment | ImageFlags::kSampled;
  // In these cases the RGBA8 formats get a linear and an sRGB view, while half-float and depth
  // formats get neither. Storage use drops the sRGB view of an RGBA8 target. Depth above 1 makes
  // an image 3D, more than one layer makes it an array, and a height of 1 does not make it 1D.
  const Case cases[] = {
      // One texel high is 2D as well, as the programs and framebuffers take it.
      {"one texel high", {256u, 1u, 1u}, 1u, uint8_t(Format::kR8G8B8A8UNorm), target, ImageType::k2D, true, true},
      {"one texel high with layers", {256u, 1u, 1u}, 4u, uint8_t(Format::kR16G16B16A16Float), target, ImageType::k2DArray,
       false, false},
      {"two texels read by programs", {2u, 1u, 1u}, 1u, uint8_t(Format::kR16G16B16A16Float), ImageFlags::kStorage,
       ImageType::k2D, false, false},
      {"six layers are no cube", {64u, 64u, 1u}, 6u, uint8_t(Format::kR8G8B8A8Srgb), target, ImageType::k2DArray, true, true},
      {"3D", {16u, 16u, 16u}, 1u, uint8_t(Format::kR16G16B16A16Float), ImageFlags::kSampled, ImageType::k3D, false, false},
      {"storage has no sRGB view", {32u, 32u, 1u}, 1u, uint8_t(Format::kR8G8B8A8UNorm), target | ImageFlags::kStorage, ImageType::k2D,
       true, false},
      {"depth", {32u, 32u, 1u}, 1u, uint8_t(Format::kD32SFloat), target, ImageType::k2D, false, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const Ref ref = Image::createResource(Foundation::Name(c.name), c.dimensions, c.layers);
    SOA_RES(Image, descSource, ref) = uint8_t(ImageSourceType::kRenderTarget);
    SOA_RES(Image, descFormat, ref) = c.format;
    SOA_RES(Image, descFlags, ref) = c.flags;
    // Two levels fit even the smallest case, as 2 x 1 halves to 1 x 1.
    SOA_RES(Image, descMipLevelCount, ref) = 2u;
    RefList refs(1u, ref);
    Image::createInternalResources(refs);
    EXPECT_NE(SOA_RES(Image, vkImage, ref), VkImage(VK_NULL_HANDLE));
    EXPECT_EQ(SOA_RES(Image, imageType, ref), uint8_t(c.type));
    EXPECT_NE(SOA_RES(Image, vkImageView, ref), VkImageView(VK_NULL_HANDLE));
    EXPECT_EQ(SOA_RES(Image, vulkanImageViewLinear, ref) != VK_NULL_HANDLE, c.linearView);
    EXPECT_EQ(SOA_RES(Image, vulkanImageViewSrgb, ref) != VK_NULL_HANDLE, c.srgbView);
    const auto& singleViews = SOA_RES(Image, vkSubresourceImageViews, ref);
    // Indexed by layer first and then by level. The size is asserted because element 0 is read
    // next.
    ASSERT_EQ(singleViews.size(), c.layers);
    EXPECT_EQ(singleViews[0].size(), 2u);
    // Render targets never enter the global array.
    for (const auto& writes : Image::ms_PendingGlobalImageDescriptorWrites)
      for (const Resources::PendingImageDescriptorWrite& record : writes)
        EXPECT_NE(record.write.dstArrayElement, ref.d.id);
  }

  // A 3D target with layers is refused before Vulkan sees it.
  const Ref broken = Image::createResource(Foundation::Name("Broken"), glm::uvec3(8u, 8u, 8u), 2u);
  SOA_RES(Image, descSource, broken) = uint8_t(ImageSourceType::kRenderTarget);
  RefList refs(1u, broken);
  Image::createInternalResources(refs);
  EXPECT_EQ(SOA_RES(Image, vkImage, broken), VkImage(VK_NULL_HANDLE));
  // The logged text contains the condition that failed, here a single layer for a 3D image.
  EXPECT_EQ(m_Log.count("arrayLayerCount == 1u", Logging::kError), 1u);

  // A swap-chain image passes through without Vulkan objects of its own.
  const Ref external = Image::createResource(Foundation::Name("Swapchain"));
  SOA_RES(Image, descFlags, external) = ImageFlags::kExternalImage | ImageFlags::kExternalViews | ImageFlags::kSwapchainImage;
  refs.assign(1u, external);
  // Taken before the external image is created and destroyed, so that the final comparison shows
  // whether either step queued a deletion.
  const uint32_t deletionsBefore = SystemVulkan::getDeferredDeletionCount();
  Image::createInternalResources(refs);
  EXPECT_TRUE(Image::areInternalResourcesCreated(external));
  // An invented handle that no Vulkan call may receive. Destroying the resource has to clear the
  // field and leave the image to its owner.
  SOA_RES(Image, vkImage, external) = reinterpret_cast<VkImage>(uint64_t(0x1234u));
  Image::destroyInternalResources(refs);
  EXPECT_EQ(SOA_RES(Image, vkImage, external), VkImage(VK_NULL_HANDLE));
  EXPECT_EQ(SystemVulkan::getDeferredDeletionCount(), deletionsBefore);
}
