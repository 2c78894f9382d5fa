/*
 * Copies ranges of the GPU's particle buffers into memory the CPU can read and prints them as text
 * lines. For each accepted emitter instance, control goes from its stored names and drawing
 * transform to its index list, and from there to the particle records those indices select. Every
 * GPU read goes through one blocking copy that returns an empty vector on failure, so a failed
 * read costs that instance its particle lines but not its mesh line. The frames in flight must
 * have finished before the first read, which the entry point sees to.
 */
#include "VantrelParticleReport.h"

#include "TesselParticleSystem.h"
#include "TesselParticleSystemEmitterInstance.h"
#include "TesselParticleSystemMeshEmissionEntry.h"
#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererMemoryGpuMemoryManagerVulkan.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererVulkanState.h"

#include <glm/mat4x4.hpp>
#include <vulkan/vulkan.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Vantrel::ParticleReport
{
namespace
{
namespace PS = Tessel::ParticleSystem;
namespace Resources = Tessel::Renderer::Resources;
using Resources::Ref;

// A particle's record in the particle buffer: its position and age come first.
constexpr uint32_t kParticleBytes = 48u;
// The index list's first word counts its particles; their indices follow four words on.
constexpr uint32_t kListHeaderWords = 4u;

// Set once the first open succeeds and never cleared, so a failed first open leaves the next call
// still starting the file afresh.
bool g_Started = false;

// p_Size bytes of a GPU buffer from p_Offset on, copied after every frame's writes into a buffer
// the CPU reads; empty when it could not be read.
std::vector<uint8_t> readBack(Ref p_Buffer, uint32_t p_Offset, uint32_t p_Size)
{
  namespace Vulkan = Tessel::Renderer::Vulkan;
  using Tessel::Renderer::CommandBufferManagerVulkan;
  std::vector<uint8_t> bytes;
  // A zero size leaves here before any GPU resource is made, so callers may pass a count of zero.
  if (p_Size == 0u || !Resources::Buffer::isAlive(p_Buffer))
    return bytes;
  const Ref target = Resources::Buffer::createResource(Tessel::Renderer::Foundation::Name("ParticleReportReadBack"));
  if (!target.isValid())
    return bytes;
  SOA_RES(Resources::Buffer, descBufferType, target) = Resources::BufferType::kStorage;
  SOA_RES(Resources::Buffer, descSizeInBytes, target) = p_Size;
  SOA_RES(Resources::Buffer, descMemoryPoolType, target) = uint8_t(Tessel::Renderer::Memory::GpuMemoryUsage::kReadBackBuffers);
  SOA_RES(Resources::Buffer, descMemoryPoolTag, target) = uint8_t(Tessel::Renderer::Memory::GpuMemoryLifetime::kVolatile);
  Resources::RefList targets{target};
  Resources::Buffer::createInternalResources(targets);
  const uint16_t entry = Vulkan::allocatePrimaryCommandBuffer(false);
  if (Resources::Buffer::areInternalResourcesCreated(target) && Vulkan::beginPrimaryCommandBuffer(entry))
  {
    // The particle passes wrote the buffer in compute shaders of the frames before.
    const VkMemoryBarrier barrier{VK_STRUCTURE_TYPE_MEMORY_BARRIER, nullptr, VK_ACCESS_SHADER_WRITE_BIT, VK_ACCESS_TRANSFER_READ_BIT};
    // Makes the compute shaders' writes visible to the copy; without it the transfer could read
    // stale particle data.
    vkCmdPipelineBarrier(CommandBufferManagerVulkan::getCommandBuffer(entry), VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT,
                         VK_PIPELINE_STAGE_TRANSFER_BIT, 0u, 1u, &barrier, 0u, nullptr, 0u, nullptr);
    CommandBufferManagerVulkan::copyBuffer(entry, p_Buffer, target, p_Offset, 0u, p_Size);
    const bool recorded = Vulkan::endPrimaryCommandBuffer(entry);
    const auto* mapped = static_cast<const uint8_t*>(Resources::Buffer::getMappedMemory(target));
    // The mapped memory holds the copy only after the submitted work has finished, so the wait has
    // to come before the bytes are taken.
    if (recorded && Vulkan::submitAndWait(entry, false) && mapped != nullptr)
      bytes.assign(mapped, mapped + p_Size);
    Vulkan::releasePrimaryCommandBuffer(entry);
  }
  if (Resources::Buffer::areInternalResourcesCreated(target))
    Resources::Buffer::destroyInternalResources(targets);
  Resources::Buffer::destroyResource(target);
  return bytes;
}

uint32_t wordAt(const std::vector<uint8_t>& p_Bytes, size_t p_Index)
{
  // Copied rather than cast, since a byte vector should not be read through a uint32_t pointer.
  // The caller guarantees that four bytes exist at the index.
  uint32_t word = 0u;
  std::memcpy(&word, p_Bytes.data() + p_Index * 4u, 4u);
  return word;
}

// The world positions of the instance's live particles: those its current index list holds.
std::vector<glm::vec3> livePositions(Ref p_Instance)
{
  std::vector<glm::vec3> positions;
  // The list offset counts 32-bit words while readBack takes bytes, hence the factors of four: a
  // list at word 100 has its count at byte 400 and its first index at byte 416.
  const uint32_t list = PS::EmitterInstanceOps::currentListOffset(p_Instance);
  const uint32_t poolSize = PS::EmitterInstance::ms_Data.poolSize[p_Instance.d.id];
  const std::vector<uint8_t> header = readBack(PS::ms_ParticleIndexBufferRef, list * 4u, 4u);
  if (header.size() != 4u)
    return positions;
  // Caps the GPU's count at the pool size, which bounds the next read: a count of 900 in a pool of
  // 256 reads 256 indices.
  const uint32_t count = std::min(wordAt(header, 0u), poolSize);
  const std::vector<uint8_t> words = readBack(PS::ms_ParticleIndexBufferRef, (list + kListHeaderWords) * 4u, count * 4u);
  if (count == 0u || words.size() != size_t(count) * 4u)
    return positions;
  std::vector<uint32_t> indices(count);
  for (uint32_t i = 0u; i < count; ++i)
    indices[i] = wordAt(words, i);
  // One read covers the whole span of indices instead of one blocking copy per particle. Indices
  // 7, 3 and 5 give first 3 and last 7, so 240 bytes are read from byte 144, and particle 5 lies
  // at byte 96 of the copy. The list is not empty here, so both iterators can be dereferenced.
  const uint32_t first = *std::min_element(indices.begin(), indices.end());
  const uint32_t last = *std::max_element(indices.begin(), indices.end());
  const std::vector<uint8_t> particles = readBack(PS::ms_ParticleBufferRef, first * kParticleBytes, (last - first + 1u) * kParticleBytes);
  if (particles.empty())
    return positions;
  for (const uint32_t index : indices)
  {
    glm::vec3 position(0.0f);
    std::memcpy(&position, particles.data() + size_t(index - first) * kParticleBytes, sizeof(position));
    positions.push_back(position);
  }
  return positions;
}

void reportInstance(std::FILE* p_File, uint32_t p_Frame, Ref p_Instance)
{
  const PS::EmitterInstanceData& data = PS::EmitterInstance::ms_Data;
  const uint32_t id = p_Instance.d.id;
  const std::string emitter = Tessel::Renderer::Foundation::Name(data.emitterName[id]).c_str();
  const std::string mesh = Tessel::Renderer::Foundation::Name(data.meshModelName[id]).c_str();
  const Ref drawing = data.meshInstanceRef[id];
  // Without a live drawing the line still carries sixteen numbers, all zero, so its layout stays
  // the same.
  const glm::mat4 world = Resources::MeshInstance::isAlive(drawing) ? SOA_RES(Resources::MeshInstance, worldMatrix, drawing) : glm::mat4(0.0f);
  std::fprintf(p_File, "mesh %u %s %s", p_Frame, emitter.c_str(), mesh.c_str());
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row)
      std::fprintf(p_File, " %.4f", double(world[column][row]));
  std::fprintf(p_File, "\n");
  for (const glm::vec3& position : livePositions(p_Instance))
    std::fprintf(p_File, "particle %u %s %.2f %.2f %.2f\n", p_Frame, emitter.c_str(), double(position.x), double(position.y),
                 double(position.z));
}
} // namespace

bool append(const std::string& p_File, uint32_t p_Frame)
{
  std::FILE* file = std::fopen(p_File.c_str(), g_Started ? "a" : "w");
  if (file == nullptr)
  {
    fprintf(stderr, "vantrel: the particle report '%s' cannot be written\n", p_File.c_str());
    return false;
  }
  g_Started = true;
  if (PS::ms_Initialized)
  {
    // Done once before the loop, so that no frame in flight is still writing the particle buffers
    // while they are copied.
    Tessel::Renderer::SystemVulkan::waitForAllFrames();
    const PS::EmitterInstanceData& data = PS::EmitterInstance::ms_Data;
    for (const Ref instance : PS::EmitterInstance::ms_ActiveRefs)
      if (PS::EmitterInstance::isAlive(instance) && data.emitterType[instance.d.id] == 6u &&
          PS::MeshEmissionEntry::isAlive(data.emissionEntryRef[instance.d.id]))
        reportInstance(file, p_Frame, instance);
  }
  // The error flag must be read before fclose ends the stream. fclose stands first in the
  // condition so that it runs even after a failed write, and its own result catches errors in the
  // final flush.
  const bool written = std::ferror(file) == 0;
  if (std::fclose(file) == 0 && written)
    return true;
  fprintf(stderr, "vantrel: the particle report '%s' could not be written whole\n", p_File.c_str());
  return false;
}
} // namespace Vantrel::ParticleReport
