/*
 * Builds the Vulkan shader module and pipeline stage description of GPU programs from their
 * SPIR-V, calling for a compile first when no SPIR-V is there. A program passes from SPIR-V to
 * module to stage, and only then gets the created flag. Plain destruction keeps the SPIR-V so that
 * a new creation needs no compile; the variant that also drops the lists makes the next creation
 * compile again.
 */
#include "TesselRendererResourcesGpuProgram.h"

#include "TesselRendererDebuggingVulkan.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesPipelineVulkan.h"
#include "TesselRendererShaderCompiler.h"
#include "TesselRendererVulkanState.h"

namespace Tessel::Renderer::Resources
{
namespace
{
constexpr const char* kShaderModuleCounter = "(Vulkan) ShaderModule";

void fillShaderStage(Ref p_Ref)
{
  // Runs after createShaderModule because it copies the module handle. pName points into the
  // descEntryPoint string, which must therefore stay unchanged while the stage is in use.
  VkPipelineShaderStageCreateInfo& stage = SOA_RES(GpuProgram, vulkanShaderStageCreateInfo, p_Ref);
  stage = {};
  stage.sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
  stage.stage = VkShaderStageFlagBits(getVkShaderStageFlags(GpuProgramType(SOA_RES(GpuProgram, descGpuProgramType, p_Ref))));
  stage.module = SOA_RES(GpuProgram, vkShaderModule, p_Ref);
  stage.pName = SOA_RES(GpuProgram, descEntryPoint, p_Ref).c_str();
}

void createShaderModule(Ref p_Ref)
{
  const std::vector<uint32_t>& spirv = SOA_RES(GpuProgram, spirv, p_Ref);
  VkShaderModule& module = SOA_RES(GpuProgram, vkShaderModule, p_Ref);
  TESSELR_ASSERT(module == VK_NULL_HANDLE);
  VkShaderModuleCreateInfo createInfo = {};
  createInfo.sType = VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO;
  // Vulkan wants the size in bytes: 5 words of SPIR-V give 20.
  createInfo.codeSize = spirv.size() * sizeof(uint32_t);
  createInfo.pCode = spirv.data();
  TESSELR_VK_CHECK(vkCreateShaderModule(Vulkan::device, &createInfo, Vulkan::allocationCallbacks, &module));
  DebuggingVulkan::countObjectCreated(kShaderModuleCounter);
  DebuggingVulkan::setObjectName(DebuggingVulkan::handleValue(module), Foundation::Name(SOA_RES(GpuProgram, name, p_Ref)));
}
} // namespace

bool GpuProgram::initializeResourceType(uint32_t p_Entries, uint16_t p_TypeId)
{
  ResourcePool::initializeResourceType(p_Entries, p_TypeId);
  // The pool is set up first; the result reports the shader compiler alone.
  return Internal::initializeShaderCompiler();
}

void GpuProgram::createInternalResources(RefList& p_Refs)
{
  for (const Ref ref : p_Refs)
  {
    if (!checkInternalRef(ref) || !checkRef(ref))
      continue;
    // A second module would leak the first.
    if (!checkInternalResourcesNotCreated(ref))
      continue;
    if (SOA(spirv, ref).empty())
    {
      // compile takes a list, so this program goes in alone. If that yields no SPIR-V, the program
      // stays without module and flag, and a later create tries again.
      RefList single(1u, ref);
      compile(single);
      if (SOA(spirv, ref).empty())
        continue;
    }
    createShaderModule(ref);
    fillShaderStage(ref);
    SOA(flags, ref) |= kInternalResourcesCreatedFlag;
  }
}

void GpuProgram::destroyInternalResources(RefList& p_Refs)
{
  for (const Ref ref : p_Refs)
  {
    if (!checkInternalRef(ref) || !checkRef(ref))
      continue;
    checkInternalResourcesCreated(ref);
    VkShaderModule& module = SOA(vkShaderModule, ref);
    if (module != VK_NULL_HANDLE)
    {
      Vulkan::queueDeferredDeletion(uint8_t(VulkanResourceType::kShaderModule), DebuggingVulkan::handleValue(module));
      // The handle is cleared at once although the deletion is only queued, since
      // createShaderModule asserts an empty field.
      module = VK_NULL_HANDLE;
    }
    SOA(flags, ref) &= uint8_t(~kInternalResourcesCreatedFlag);
  }
}

void GpuProgram::destroyInternalResourcesAndLists(RefList& p_Refs)
{
  destroyInternalResources(p_Refs);
  for (const Ref ref : p_Refs)
  {
    std::vector<uint32_t>().swap(SOA(spirv, ref));
    releaseListStorage<GpuProgram>(ms_Data.includedFileNames, ref);
  }
}
} // namespace Tessel::Renderer::Resources
