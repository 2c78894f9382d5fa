/*
 * Derives the resource bindings of a pipeline layout from the SPIR-V code of its GPU programs.
 * Each valid program is run through SPIRV-Cross, its resources of descriptor set 0 are gathered
 * into one list, and that list, sorted by binding, replaces the one in the layout. Problems with a
 * single resource or program are logged and skipped, so the rest still gets reflected.
 */
#include "TesselRendererResourcesGpuProgram.h"

#include "TesselRendererFoundationName.h"
#include "TesselRendererResourceTypes.h"

#include <spirv_cross/spirv_cross.hpp>

#include <algorithm>
#include <cstring>

namespace Tessel::Renderer::Resources
{
namespace
{
// Uniform blocks named after a binding frequency get their memory from the uniform manager and
// are bound with dynamic offsets.
constexpr const char* kFrequencyBlockNames[] = {"PerInstance", "PerView", "PerMaterial", "PerFrame", "PerRenderPass"};

// The match is exact and case-sensitive: "PerView" counts, "perView" does not and stays an
// ordinary uniform buffer.
bool isFrequencyBlock(const std::string& p_Name)
{
  for (const char* name : kFrequencyBlockNames)
    if (p_Name == name)
      return true;
  return false;
}

void appendBindings(const spirv_cross::Compiler& p_Compiler,
                    const spirv_cross::SmallVector<spirv_cross::Resource>& p_Resources, BindingType p_Type,
                    uint8_t p_GpuProgramType, uint32_t p_UserValue, Foundation::Vector<ReflectedBinding>& p_Bindings)
{
  for (const spirv_cross::Resource& resource : p_Resources)
  {
    // SPIRV-Cross returns 0 for a decoration that is not present, so a resource without a set
    // counts as set 0, and one without a binding as binding 0.
    if (p_Compiler.get_decoration(resource.id, spv::DecorationDescriptorSet) != 0u)
      continue;
    const uint32_t nameHash = Foundation::Name(resource.name.c_str()).m_Hash;
    const uint32_t binding = p_Compiler.get_decoration(resource.id, spv::DecorationBinding);
    // The binding is stored in 8 bits; without this check 256 would wrap to 0 and collide with
    // another slot.
    if (binding > 255u)
    {
      Logging::logMessage(Logging::kWarning, "Binding %u of '%s' is out of range and is skipped!", binding,
                          resource.name.c_str());
      continue;
    }
    BindingType type = p_Type;
    // Only uniform buffers can turn dynamic; a storage buffer named "PerFrame" keeps its type.
    if (type == BindingType::kUniformBuffer && isFrequencyBlock(resource.name))
      type = BindingType::kUniformBufferDynamic;
    p_Bindings.push_back({nameHash, uint8_t(binding), type, GpuProgramType(p_GpuProgramType), p_UserValue});
  }
}

// Covers uniform buffers, combined image samplers, storage images and storage buffers. Other
// kinds, such as push constants or separate samplers, add no entry.
void reflectProgram(Ref p_Program, uint32_t p_UserValue, Foundation::Vector<ReflectedBinding>& p_Bindings)
{
  const std::vector<uint32_t>& spirv = SOA_RES(GpuProgram, spirv, p_Program);
  TESSELR_ASSERT(!spirv.empty() && "Invalid shader byte code");
  if (spirv.empty())
    return;
  const uint8_t programType = SOA_RES(GpuProgram, descGpuProgramType, p_Program);
  // SPIRV-Cross reports malformed code by exception; the program is then skipped.
  try
  {
    const spirv_cross::Compiler compiler(spirv);
    const spirv_cross::ShaderResources resources = compiler.get_shader_resources();
    appendBindings(compiler, resources.uniform_buffers, BindingType::kUniformBuffer, programType, p_UserValue, p_Bindings);
    appendBindings(compiler, resources.sampled_images, BindingType::kCombinedImageSampler, programType, p_UserValue,
                   p_Bindings);
    appendBindings(compiler, resources.storage_images, BindingType::kStorageImage, programType, p_UserValue, p_Bindings);
    appendBindings(compiler, resources.storage_buffers, BindingType::kStorageBuffer, programType, p_UserValue, p_Bindings);
  }
  catch (const spirv_cross::CompilerError& error)
  {
    Logging::logMessage(Logging::kError, "Failed to reflect GPU program '%s': %s",
                        SOA_RES(GpuProgram, descFileName, p_Program).c_str(), error.what());
  }
}
} // namespace

// A resource used by two programs yields two entries, one per program type; they are not merged.
// If no program is valid, the layout ends up with an empty list.
void GpuProgram::reflectResourceBindings(Ref p_PipelineLayoutRef, const RefList& p_GpuProgramRefs, uint32_t p_UserValue)
{
  Foundation::Vector<ReflectedBinding> bindings;
  for (const Ref program : p_GpuProgramRefs)
  {
    if (!checkRef(program))
      continue;
    reflectProgram(program, p_UserValue, bindings);
  }
  // Brings entries with the same binding next to each other, but std::sort leaves their order
  // among themselves unspecified.
  std::sort(bindings.begin(), bindings.end(),
            [](const ReflectedBinding& p_Left, const ReflectedBinding& p_Right) { return p_Left.binding < p_Right.binding; });
  if (!PipelineLayout::checkRef(p_PipelineLayoutRef))
    return;
  Foundation::Vector<ReflectedBinding>& target = SOA_RES(PipelineLayout, descResourceBindings, p_PipelineLayoutRef);
  // After the swap the local vector holds the layout's former list, whose storage the next
  // statement releases.
  target.swap(bindings);
  Foundation::Vector<ReflectedBinding>().swap(bindings);
}
} // namespace Tessel::Renderer::Resources
