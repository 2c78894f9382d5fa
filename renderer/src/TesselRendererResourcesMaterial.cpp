/*
 * Turns material descriptions into data and pipelines the GPU can use. createInternalResources
 * gives a material a memory block, hashes its feature names and finds or builds one pipeline
 * instance per pass, shared by materials with the same features. updateMaterialData then writes
 * the constants to the block and to a staging buffer, and uploadPendingMaterialData later records
 * the copies into the final buffer. The instances belong to global lists, not to a material:
 * destroyInternalResources leaves them alone and destroyMaterialPasses frees them together.
 */
#include "TesselRendererResourcesMaterial.h"

#include "TesselRendererBufferPoolManager.h"
#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererLogging.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesGpuProgram.h"
#include "TesselRendererUniformManager.h"
#include "TesselRendererVulkanState.h"

#include <algorithm>
#include <cstring>

namespace Tessel::Renderer::Resources
{
namespace MaterialDetail
{
// offset of a material that holds no slot of the per-material memory.
constexpr uint32_t kNoPerMaterialOffset = 0xFFFFFFFFu;
// Also the stride of the staging and material data buffers, which are indexed by slot id: the
// material with id 3 starts at three times this size.
constexpr uint32_t kMaterialDataSize = sizeof(MaterialDataBlock);

// Writes one define with value 1 per feature, in the order given. computeFeatureSetHash ignores
// that order, so materials that list the same features differently share the programs built from
// the first one's text.
Foundation::String buildDefinesText(const Foundation::Vector<Foundation::String>& p_FeatureNames)
{
  Foundation::String text;
  for (const Foundation::String& feature : p_FeatureNames)
  {
    text.append("#define ");
    text.append(feature.c_str());
    text.append(" 1\n");
  }
  return text;
}

// The constants lie in one column each; here they are brought together in the contiguous layout
// that updateMaterialData copies byte for byte.
MaterialDataBlock gatherMaterialData(Ref p_Ref)
{
  MaterialDataBlock block;
  for (uint32_t i = 0u; i < MaterialData::kUniformConstantCount; ++i)
    block.constants[i] = SOA_RES(Material, descUniformConstants[i], p_Ref);
  return block;
}

// A program variant: the base program's description with the variant's defines appended; its
// code is compiled from scratch, never taken over from the slot's last occupant.
Ref createProgramVariant(Ref p_BaseProgram, uint32_t p_PassName, const Foundation::String& p_VariantDefines)
{
  const Ref program = GpuProgram::createResource(Foundation::Name(p_PassName));
  if (!program.isValid())
    return program;
  SOA_RES(GpuProgram, descEntryPoint, program) = SOA_RES(GpuProgram, descEntryPoint, p_BaseProgram);
  SOA_RES(GpuProgram, descFileName, program) = SOA_RES(GpuProgram, descFileName, p_BaseProgram);
  SOA_RES(GpuProgram, descGpuProgramType, program) = SOA_RES(GpuProgram, descGpuProgramType, p_BaseProgram);
  Foundation::String defines = SOA_RES(GpuProgram, descPreprocessorDefines, p_BaseProgram);
  // Appended behind the base program's own defines, so the variant keeps those as well.
  defines.append(p_VariantDefines.c_str());
  SOA_RES(GpuProgram, descPreprocessorDefines, program) = defines;
  SOA_RES(GpuProgram, spirv, program).clear();
  SOA_RES(GpuProgram, includedFileNames, program).clear();
  SOA_RES(GpuProgram, vkShaderModule, program) = VK_NULL_HANDLE;
  SOA_RES(GpuProgram, flags, program) = 0u;
  return program;
}

// Copies handles, not what they refer to. Until buildMaterialPassInstance replaces them, the
// vertex and fragment programs and the layout are those of the base pass. The geometry and compute
// programs stay shared, which is why destroyMaterialPasses does not collect them from an instance.
void copyPipelineDescription(Ref p_From, Ref p_To)
{
  SOA_RES(Pipeline, descVertexLayoutRef, p_To) = SOA_RES(Pipeline, descVertexLayoutRef, p_From);
  SOA_RES(Pipeline, descPipelineLayoutRef, p_To) = SOA_RES(Pipeline, descPipelineLayoutRef, p_From);
  SOA_RES(Pipeline, descRenderPassRef, p_To) = SOA_RES(Pipeline, descRenderPassRef, p_From);
  SOA_RES(Pipeline, descVertexGpuProgramRef, p_To) = SOA_RES(Pipeline, descVertexGpuProgramRef, p_From);
  SOA_RES(Pipeline, descFragmentGpuProgramRef, p_To) = SOA_RES(Pipeline, descFragmentGpuProgramRef, p_From);
  SOA_RES(Pipeline, descGeometryGpuProgram, p_To) = SOA_RES(Pipeline, descGeometryGpuProgram, p_From);
  SOA_RES(Pipeline, descComputeGpuProgramRef, p_To) = SOA_RES(Pipeline, descComputeGpuProgramRef, p_From);
  SOA_RES(Pipeline, descDepthStencilState, p_To) = SOA_RES(Pipeline, descDepthStencilState, p_From);
  SOA_RES(Pipeline, descInputAssemblyState, p_To) = SOA_RES(Pipeline, descInputAssemblyState, p_From);
  SOA_RES(Pipeline, descRasterizationState, p_To) = SOA_RES(Pipeline, descRasterizationState, p_From);
  SOA_RES(Pipeline, descBlendStates, p_To) = SOA_RES(Pipeline, descBlendStates, p_From);
}

// The instance of base pass p_BaseIndex for a material whose defines text is p_MaterialDefines.
// The invalid pipeline when the Pipeline pool is exhausted.
MaterialPassInstance buildMaterialPassInstance(uint16_t p_BaseIndex, const Foundation::String& p_MaterialDefines)
{
  const BaseMaterialPass& basePass = Material::ms_BaseMaterialPasses[p_BaseIndex];
  const uint32_t passName = basePass.name;
  // The defines of a variant come in three parts: the base program's, then the material's, then
  // the pass's additional features.
  Foundation::String variantDefines = p_MaterialDefines;
  variantDefines.append(buildDefinesText(basePass.additionalFeatureNames).c_str());

  MaterialPassInstance instance;
  instance.baseMaterialPassIndex = p_BaseIndex;
  instance.pipelineRef = Pipeline::createResource(Foundation::Name(passName));
  const Ref pipeline = instance.pipelineRef;
  if (!pipeline.isValid())
    return instance;
  // Has to come before the loop below, which reads the base programs from the new pipeline's own
  // entries and overwrites them there.
  copyPipelineDescription(basePass.pipelineRef, pipeline);

  RefList programs;
  for (Foundation::Vector<Ref>* column : {&Pipeline::ms_Data.descVertexGpuProgramRef, &Pipeline::ms_Data.descFragmentGpuProgramRef})
  {
    Ref& programRef = Pipeline::lookup(*column, pipeline);
    if (!programRef.isValid())
      continue;
    const Ref variant = createProgramVariant(programRef, passName, variantDefines);
    // Stored even when invalid. Keeping the base program would leave out the variant's defines,
    // and destroyMaterialPasses would later destroy that program as if it belonged to this
    // instance.
    programRef = variant;
    if (variant.isValid())
      programs.push_back(variant);
  }
  // The steps depend on each other: programs first, then the layout reflected from them, then the
  // pipeline, which in Vulkan needs both its shader modules and its layout.
  if (!programs.empty())
    GpuProgram::createInternalResources(programs);

  // Each instance gets its own layout, because other defines can change which resources the
  // programs bind.
  const Ref layout = PipelineLayout::createResource(Foundation::Name(passName));
  if (layout.isValid())
  {
    // Drops the bindings, and their storage, that a previous user of this slot may have left,
    // before reflection runs.
    Foundation::Vector<ResourceBinding>().swap(SOA_RES(PipelineLayout, descResourceBindings, layout));
    GpuProgram::reflectResourceBindings(layout, programs, DrawCommand::getPoolSize());
  }
  // An invalid layout is stored too, so that the base pass's layout copied above is not taken for
  // the instance's own when the instances are destroyed.
  SOA_RES(Pipeline, descPipelineLayoutRef, pipeline) = layout;

  if (layout.isValid())
  {
    RefList layouts(1u, layout);
    PipelineLayout::createInternalResources(layouts);
  }
  RefList pipelines(1u, pipeline);
  Pipeline::createInternalResources(pipelines);
  return instance;
}

// Index of the instance of (feature set, base pass), built on first use.
uint32_t findOrBuildMaterialPassInstance(uint32_t p_FeatureSetHash, uint16_t p_BaseIndex,
                                         const Foundation::String& p_MaterialDefines)
{
  // p_MaterialDefines is used only on a miss, so it must come from the same features as
  // p_FeatureSetHash; a hit returns whatever was built for that key before.
  const uint64_t key = Material::computeMaterialPassInstanceKey(p_FeatureSetHash, p_BaseIndex);
  const auto it = Material::ms_MaterialPassInstanceCache.find(key);
  if (it != Material::ms_MaterialPassInstanceCache.end())
    return it->second;
  // The index is cast to uint16_t below. With 65535 instances one more still fits, as index 65535;
  // with 65536 the cast would wrap to 0 and name the wrong pipeline.
  if (Material::ms_MaterialPassInstances.size() > 0xFFFFu)
  {
    Logging::logMessage(Logging::kError, "Too many material pass instances (%u): pass left out!",
                        uint32_t(Material::ms_MaterialPassInstances.size()));
    return MaterialPass::kInvalidMaterialPassInstanceIndex;
  }
  const MaterialPassInstance instance = buildMaterialPassInstance(p_BaseIndex, p_MaterialDefines);
  // Not cached: the next material tries again once the pool has room.
  if (!instance.pipelineRef.isValid())
    return MaterialPass::kInvalidMaterialPassInstanceIndex;
  Material::ms_MaterialPassInstances.push_back(instance);
  const uint16_t index = static_cast<uint16_t>(Material::ms_MaterialPassInstances.size() - 1u);
  Material::ms_MaterialPassInstanceCache.emplace(key, index);
  return index;
}

template <typename Pool>
RefList createdOnly(const RefList& p_Refs)
{
  RefList created;
  for (const Ref ref : p_Refs)
  {
    // Liveness is tested first, so that the state of a slot is asked for live handles only.
    if (Pool::isAlive(ref) && Pool::areInternalResourcesCreated(ref))
      created.push_back(ref);
  }
  return created;
}

// Scrambles the value with wrapping unsigned arithmetic. Zero does not stay zero: it gives
// 0xDEB66B58, so pass index 0 still alters the key.
uint32_t mixHash(uint32_t p_Value)
{
  uint32_t x = p_Value;
  x = x ^ (x >> 4u);
  x = (x << 5u) + (x ^ 0xDEADBEEFu);
  x = x ^ (x >> 11u);
  return x;
}

// The seed is shifted and the value is not, so the order in which values are combined matters.
uint64_t combineHash(uint64_t p_Seed, uint32_t p_Value)
{
  return p_Seed ^ (uint64_t(p_Value) + 0xC6A4A7935BD1E995ull + (p_Seed << 6u) + (p_Seed >> 2u));
}
} // namespace MaterialDetail

void MaterialData::resize(uint32_t p_Entries)
{
  using namespace MaterialDetail;
  // Must be declared before the columns grow: it reads the heap figure here and logs the
  // difference when it goes out of scope.
  ResizeLog log(kTypeId, p_Entries);
  ResourceDataBase::resize(p_Entries);
  resizeColumns(p_Entries, descUniformConstants, descSkinned, descMaterialPassNames, descFeatureNames, descImageNames,
                perMaterialMemoryBlock, materialPassInstanceIndices, featureNames, featureSetHash);
}

Ref Material::create(const char* p_Name)
{
  using namespace MaterialDetail;
  return create(Foundation::Name(p_Name));
}

// Fills in the description only. The material has no memory block and no pipelines until
// createInternalResources.
Ref Material::create(Foundation::Name p_Name)
{
  using namespace MaterialDetail;
  const Ref ref = createResource(p_Name);
  if (!ref.isValid())
    return ref;
  SOA(descUniformConstants[0], ref) = glm::vec4(0.0f);
  for (uint32_t i = 1u; i <= 8u; ++i)
    SOA(descUniformConstants[i], ref) = glm::vec4(1.0f);
  // Constants 9 and 10 start at zero too, so that a reused slot does not show its last
  // material's values.
  for (uint32_t i = 9u; i < MaterialData::kUniformConstantCount; ++i)
    SOA(descUniformConstants[i], ref) = glm::vec4(0.0f);
  SOA(descSkinned, ref) = 0u;
  // Swapping with an empty vector frees the storage of the slot's last material, which clear()
  // would keep.
  Foundation::Vector<uint32_t>().swap(SOA(descMaterialPassNames, ref));
  Foundation::Vector<Foundation::String>().swap(SOA(descFeatureNames, ref));
  SOA(descImageNames, ref).clear();
  return ref;
}

// Gives -1 for a dead handle, for a material without internal resources and for one that got no
// block. Offset 0 is a valid answer, so test for -1 and not for zero.
int32_t Material::getMaterialDataOffset(Ref p_Ref)
{
  using namespace MaterialDetail;
  if (!isAlive(p_Ref) || !areInternalResourcesCreated(p_Ref))
    return -1;
  const uint32_t offset = SOA(perMaterialMemoryBlock, p_Ref).offset;
  return offset == kNoPerMaterialOffset ? -1 : static_cast<int32_t>(offset);
}

// Hashes the set of names regardless of their order. Repeats are not removed, so a name listed
// twice enters the hash twice. An empty list gives the starting value 5381.
uint32_t Material::computeFeatureSetHash(const Foundation::Vector<Foundation::String>& p_FeatureNames)
{
  using namespace MaterialDetail;
  const uint32_t count = static_cast<uint32_t>(p_FeatureNames.size());
  // The scratch list from the Frame allocator must not be used beyond this scope.
  Memory::FrameScope scope;
  uint32_t* hashes =
      count != 0u ? static_cast<uint32_t*>(Memory::frameAllocate(count * sizeof(uint32_t), 4u)) : nullptr;
  // The scratch list normally comes from the Frame allocator; when it has no room the heap does.
  Foundation::Vector<uint32_t> heapHashes;
  if (hashes == nullptr && count != 0u)
  {
    heapHashes.resize(count);
    hashes = heapHashes.data();
  }
  for (uint32_t i = 0u; i < count; ++i)
    hashes[i] = Foundation::Name(p_FeatureNames[i].c_str()).m_Hash;
  // Sorting makes the order of the names irrelevant: A, B and B, A reach the loop below as the
  // same sequence.
  std::sort(hashes, hashes + count);
  uint8_t bytes[4];
  uint32_t hash = 5381u;
  for (uint32_t i = 0u; i < count; ++i)
  {
    // Little-endian byte order whatever the host's.
    for (uint32_t b = 0u; b < 4u; ++b)
      bytes[b] = static_cast<uint8_t>(hashes[i] >> (8u * b));
    // Bytes count as signed: starting from 5381, a byte of 0xFF gives 177572 (177573 minus 1), not
    // 177828. The casts fix this on platforms where plain char is unsigned too, so keys agree
    // everywhere.
    for (uint32_t b = 0u; b < 4u; ++b)
      hash = hash * 33u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(bytes[b])));
  }
  return hash;
}

uint64_t Material::computeMaterialPassInstanceKey(uint32_t p_FeatureSetHash, uint16_t p_BaseMaterialPassIndex)
{
  using namespace MaterialDetail;
  return combineHash(combineHash(42u, mixHash(p_FeatureSetHash)), mixHash(p_BaseMaterialPassIndex));
}

void Material::createInternalResources(RefList& p_Refs)
{
  using namespace MaterialDetail;
  // Collects the materials that pass the checks, so the update at the end leaves out refused
  // handles.
  RefList equipped;
  for (const Ref ref : p_Refs)
  {
    if (!checkInternalRef(ref) || !checkRef(ref))
      continue;
    // A second creation would lose the first memory block.
    if (!checkInternalResourcesNotCreated(ref))
      continue;

    Memory::MemoryBlock block;
    PerMaterialMemoryBlock& memoryBlock = SOA(perMaterialMemoryBlock, ref);
    // Running out of blocks does not fail the material. It is still marked as created, with
    // address 0 and the sentinel offset, and the other functions test for these.
    if (UniformManager::takePerMaterialBlock(block))
      memoryBlock = {reinterpret_cast<uint64_t>(block.cpuPointer), block.offset};
    else
      memoryBlock = {0u, kNoPerMaterialOffset};

    // A working copy: later edits of descFeatureNames have no effect on the hash and the pipelines
    // until the internal resources are created again.
    SOA(featureNames, ref) = SOA(descFeatureNames, ref);
    const uint32_t featureSetHash = computeFeatureSetHash(SOA(featureNames, ref));
    SOA(featureSetHash, ref) = featureSetHash;
    const Foundation::String materialDefines = buildDefinesText(SOA(featureNames, ref));

    const Foundation::Vector<uint32_t> passNames = SOA(descMaterialPassNames, ref);
    Foundation::Vector<uint32_t>& instanceIndices = SOA(materialPassInstanceIndices, ref);
    // Entry i belongs to pass name i. Unknown passes and failed builds keep the invalid index
    // instead of being left out, so three names of which the second is unknown might give 4,
    // invalid, 7.
    instanceIndices.assign(passNames.size(), MaterialPass::kInvalidMaterialPassInstanceIndex);
    for (size_t i = 0u; i < passNames.size(); ++i)
    {
      // Base passes have to be known by now; one added later is not picked up by this material
      // until its internal resources are created again.
      const auto baseIt = ms_BaseMaterialPassIndices.find(passNames[i]);
      if (baseIt == ms_BaseMaterialPassIndices.end())
        continue;
      instanceIndices[i] = findOrBuildMaterialPassInstance(featureSetHash, baseIt->second, materialDefines);
    }
    SOA(flags, ref) |= kInternalResourcesCreatedFlag;
    equipped.push_back(ref);
  }
  // Runs after the loop because it writes through the block addresses assigned there.
  updateMaterialData(equipped);
}

void Material::destroyInternalResources(RefList& p_Refs)
{
  using namespace MaterialDetail;
  for (const Ref ref : p_Refs)
  {
    if (!checkInternalRef(ref) || !checkRef(ref))
      continue;
    // Giving a block back twice would hand it to two materials.
    if (!checkInternalResourcesCreated(ref))
      continue;
    const PerMaterialMemoryBlock memoryBlock = SOA(perMaterialMemoryBlock, ref);
    if (memoryBlock.offset != kNoPerMaterialOffset)
      UniformManager::returnPerMaterialBlock({reinterpret_cast<uint8_t*>(memoryBlock.address), memoryBlock.offset});
    // With address 0 a later updateMaterialData cannot write into the returned block, which may
    // already belong to another material.
    SOA(perMaterialMemoryBlock, ref) = {0u, kNoPerMaterialOffset};
    // Only the indices go. The instances stay in the cache for other materials with the same
    // features.
    Foundation::Vector<uint32_t>().swap(SOA(materialPassInstanceIndices, ref));
    Foundation::Vector<Foundation::String>().swap(SOA(featureNames, ref));
    SOA(featureSetHash, ref) = 0u;
    SOA(flags, ref) &= static_cast<uint8_t>(~kInternalResourcesCreatedFlag);
  }
}

// Frees the base passes and all instances at once. Indices still held by materials mean nothing
// afterwards, so their internal resources must be created anew before they are used again.
void Material::destroyMaterialPasses()
{
  using namespace MaterialDetail;
  for (const BaseMaterialPass& pass : ms_BaseMaterialPasses)
  {
    // Only the pipeline goes here; the programs and layout that a base pass refers to are not
    // touched.
    if (pass.pipelineRef.isValid())
      Pipeline::destroyResource(pass.pipelineRef);
  }
  Foundation::Vector<BaseMaterialPass>().swap(ms_BaseMaterialPasses);
  ms_BaseMaterialPassIndices.clear();
  Foundation::Vector<BoundResourceGroup>().swap(ms_BoundResourceGroups);

  // The handles are gathered up front because they are read from the pipelines' columns, which
  // must happen before those pipelines are destroyed below.
  RefList programs;
  RefList pipelines;
  RefList layouts;
  for (const MaterialPassInstance& instance : ms_MaterialPassInstances)
  {
    const Ref pipeline = instance.pipelineRef;
    for (const Ref program : {SOA_RES(Pipeline, descVertexGpuProgramRef, pipeline),
                              SOA_RES(Pipeline, descFragmentGpuProgramRef, pipeline)})
    {
      if (program.isValid())
        programs.push_back(program);
    }
    pipelines.push_back(pipeline);
    const Ref layout = SOA_RES(Pipeline, descPipelineLayoutRef, pipeline);
    if (layout.isValid())
      layouts.push_back(layout);
  }

  // A compilation or creation that failed left nothing to release.
  RefList createdLayouts = createdOnly<PipelineLayout>(layouts);
  RefList createdPipelines = createdOnly<Pipeline>(pipelines);
  RefList createdPrograms = createdOnly<GpuProgram>(programs);
  if (!createdLayouts.empty())
    PipelineLayout::destroyInternalResources(createdLayouts);
  if (!createdPipelines.empty())
    Pipeline::destroyInternalResources(createdPipelines);
  if (!createdPrograms.empty())
    GpuProgram::destroyInternalResources(createdPrograms);
  for (const Ref program : programs)
  {
    if (!GpuProgram::isAlive(program))
      continue;
    // Frees the compiled code and the include list while the handle still passes isAlive; the
    // slots are given up further down.
    std::vector<uint32_t>().swap(SOA_RES(GpuProgram, spirv, program));
    Foundation::Vector<uint32_t>().swap(SOA_RES(GpuProgram, includedFileNames, program));
  }

  // Slots are given up only after the internal resources of layouts, pipelines and programs are
  // gone. These lists also hold the handles whose creation failed, since they occupy slots as
  // well.
  for (const Ref layout : layouts)
    PipelineLayout::destroyResource(layout);
  for (const Ref pipeline : pipelines)
    Pipeline::destroyResource(pipeline);
  for (const Ref program : programs)
    GpuProgram::destroyResource(program);

  // Emptied together with the cache, whose entries are indices into this vector; a surviving key
  // would lead past its end.
  Foundation::Vector<MaterialPassInstance>().swap(ms_MaterialPassInstances);
  ms_MaterialPassInstanceCache.clear();
}

// Writes the constants to two places: the material's own block, directly, and its place in the
// staging buffer, which reaches the final buffer through uploadPendingMaterialData. Call it again
// after changing a constant, as neither copy follows the columns by itself.
void Material::updateMaterialData(const RefList& p_Refs)
{
  using namespace MaterialDetail;
  const Ref staging = BufferPoolManager::ms_MaterialDataStagingBuffer;
  uint8_t* stagingMemory = nullptr;
  uint32_t stagingSize = 0u;
  // Before the buffer pools exist there is nowhere to copy to: the slots are still written.
  if (staging.isValid() && Buffer::checkInternalRef(staging))
  {
    stagingMemory = static_cast<uint8_t*>(Buffer::getMappedMemory(staging));
    stagingSize = SOA_RES(Buffer, descSizeInBytes, staging);
  }

  for (const Ref ref : p_Refs)
  {
    if (!checkRef(ref))
      continue;
    const MaterialDataBlock block = gatherMaterialData(ref);
    // Without a slot the constants are taken from the columns directly.
    const PerMaterialMemoryBlock memoryBlock = SOA(perMaterialMemoryBlock, ref);
    if (memoryBlock.address != 0u)
      memcpy(reinterpret_cast<void*>(memoryBlock.address), &block, kMaterialDataSize);

    if (stagingMemory == nullptr)
      continue;
    // Computed in 64 bits so that a large id cannot wrap past the size check. A staging buffer of
    // ten blocks takes ids 0 to 9; id 10 would end at eleven blocks and is refused.
    const uint64_t offset = uint64_t(ref.d.id) * kMaterialDataSize;
    if (offset + kMaterialDataSize > stagingSize)
    {
      TESSELR_ASSERT(offset + kMaterialDataSize <= stagingSize && "Material outside the material data buffer");
      continue;
    }
    memcpy(stagingMemory + offset, &block, kMaterialDataSize);
    // The queue holds handles, not data. A material updated twice before the upload is queued
    // twice, and both copies read what the staging buffer holds by then.
    ms_PendingMaterialDataUploads.push_back(ref);
  }
}

void Material::uploadPendingMaterialData()
{
  using namespace MaterialDetail;
  // Checked here as well, so that the current command buffer is not requested when there is
  // nothing to copy.
  if (ms_PendingMaterialDataUploads.empty())
    return;
  uploadPendingMaterialData(Vulkan::getCurrentCommandBuffer());
}

// Records the copies only; they take effect when the command buffer executes. Vulkan forbids
// vkCmdCopyBuffer inside a render pass, so the buffer passed in must be outside one.
void Material::uploadPendingMaterialData(VkCommandBuffer p_CommandBuffer)
{
  using namespace MaterialDetail;
  if (ms_PendingMaterialDataUploads.empty())
    return;
  const Ref source = BufferPoolManager::ms_MaterialDataStagingBuffer;
  const Ref destination = BufferPoolManager::ms_MaterialDataBuffer;
  const bool buffersUsable = Buffer::checkInternalRef(source) && Buffer::checkInternalRef(destination) &&
                             Buffer::checkRef(source) && Buffer::checkRef(destination) &&
                             p_CommandBuffer != VK_NULL_HANDLE;
  if (buffersUsable)
  {
    const uint32_t sourceSize = SOA_RES(Buffer, descSizeInBytes, source);
    const uint32_t destinationSize = SOA_RES(Buffer, descSizeInBytes, destination);
    const VkBuffer sourceBuffer = SOA_RES(Buffer, vkBuffer, source);
    const VkBuffer destinationBuffer = SOA_RES(Buffer, vkBuffer, destination);
    // One small copy per material, with the same offset on both sides. The single barrier after
    // the loop covers all of them.
    for (const Ref ref : ms_PendingMaterialDataUploads)
    {
      const uint64_t offset = uint64_t(ref.d.id) * kMaterialDataSize;
      // Both sizes are checked because the two buffers are separate resources and may differ in
      // size.
      const bool inSource = offset + kMaterialDataSize <= sourceSize;
      const bool inDestination = offset + kMaterialDataSize <= destinationSize;
      TESSELR_ASSERT(inSource && "p_SrcOffset + p_Size <= SOA_RES(Buffer, descSizeInBytes, p_SrcBuffer)");
      TESSELR_ASSERT(inDestination && "p_DstOffset + p_Size <= SOA_RES(Buffer, descSizeInBytes, p_DstBuffer)");
      if (!inSource || !inDestination || sourceBuffer == VK_NULL_HANDLE || destinationBuffer == VK_NULL_HANDLE)
        continue;
      VkBufferCopy region = {};
      region.srcOffset = offset;
      region.dstOffset = offset;
      region.size = kMaterialDataSize;
      vkCmdCopyBuffer(p_CommandBuffer, sourceBuffer, destinationBuffer, 1u, &region);
    }
    // The shaders that read the material data (the lighting's decals) see this frame's copies.
    if (destinationBuffer != VK_NULL_HANDLE)
      CommandBufferManagerVulkan::transferToShaderReadBarrier(p_CommandBuffer, destinationBuffer);
  }
  // Cleared in either case: an entry that was not copied is not retried, and updateMaterialData
  // has to queue it again.
  ms_PendingMaterialDataUploads.clear();
}

} // namespace Tessel::Renderer::Resources
