// What particles do on the GPU for their emitter's values, on lavapipe with validation: the
// emission programs and the simulation program are run step by step on one emitter instance and
// the particle records are read back (position, velocity, age, rotation).

#include "renderer/TesselRendererParticleSystemGpuFixture.h"

#include "TesselParticleSystemForceFieldInstance.h"
#include "TesselParticleSystemMeshEmissionEntry.h"
#include "TesselParticleSystemOverLifetime.h"
#include "TesselParticleSystemVectorFieldInstance.h"
#include "TesselRendererBufferPoolManager.h"
#include "TesselRendererResourcesCamera.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererTextureFile.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/packing.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace
{
using Slot = PS::EmitterInstanceRefSlot::Enum;

// The emission flags the mesh and normal tests set (the emitter values' "EmissionFlags" bits).
constexpr uint32_t kSpread = 0x0001u;
constexpr uint32_t kSkinned = 0x0002u;
constexpr uint32_t kColorFromTexture = 0x0004u;
constexpr uint32_t kScaleByArea = 0x0008u;
constexpr uint32_t kShiftAlongNormals = 0x0010u;

struct ParticleRecord
{
  glm::vec4 positionAge;
  glm::vec4 velocityLifetime;
  uint32_t colorSpin[4];
  glm::vec3 rotation;
  uint32_t scaleMass;
  glm::vec3 origin;
  float pathLength;

  float scale() const { return glm::unpackHalf2x16(scaleMass).x; }
  float mass() const { return glm::unpackHalf2x16(scaleMass & 0x7FFFFFFFu).y; }
  // The particle's y axis, turned by its rotation (about x, then y, then z).
  glm::vec3 up() const
  {
    const glm::mat4 orientation = glm::rotate(glm::mat4(1.0f), rotation.z, glm::vec3(0.0f, 0.0f, 1.0f)) *
                                  glm::rotate(glm::mat4(1.0f), rotation.y, glm::vec3(0.0f, 1.0f, 0.0f)) *
                                  glm::rotate(glm::mat4(1.0f), rotation.x, glm::vec3(1.0f, 0.0f, 0.0f));
    return glm::vec3(orientation * glm::vec4(0.0f, 1.0f, 0.0f, 0.0f));
  }
};

// The flags and matrices of a simulation step.
struct StepSpace
{
  uint32_t simulationFlags = 0u;
  glm::mat4 emitterMatrix{1.0f};
  glm::mat4 simulationSpaceMatrix{1.0f};
};

class ParticleBehaviourGpuTest : public ParticleSystemLifecycleGpuTest
{
protected:
  struct Run
  {
    Tessel::Foundation::Ref emitter;
    RR::Ref instance;
    uint32_t lists[2] = {0u, 0u};
    uint32_t current = 0u;
    uint32_t slot = 0u;
    uint32_t name = 0u;
    uint32_t poolSize = 0u;
    uint32_t random = 1u;
  };

  // An emitter instance on an emitter of the pool size, its values set by p_Configure.
  // With p_EmissionMesh (a mesh name hash) a Mesh-type emitter's instance emitting from that mesh.
  Run start(const char* p_Name, uint32_t p_PoolSize, const std::function<void(Tessel::Foundation::Ref)>& p_Configure,
            uint32_t p_EmissionMesh = 0u)
  {
    Run run;
    run.emitter = makeEmitter(p_Name, p_PoolSize);
    PS::Emitter::setInitialLifetimeMin(run.emitter, 100.0f);
    PS::Emitter::setInitialLifetimeMax(run.emitter, 100.0f);
    PS::Emitter::setGravity(run.emitter, 0.0f);
    PS::Emitter::setDamping(run.emitter, 0.0f);
    p_Configure(run.emitter);
    if (p_EmissionMesh != 0u)
      PS::Emitter::setEmitterType(run.emitter, 6u);
    run.instance = p_EmissionMesh != 0u
                       ? PS::EmitterInstance::createOnMesh(run.emitter, Name32("gpu_test_instance"), -1.0f, p_EmissionMesh, RR::Ref())
                       : createInstance(run.emitter);
    EXPECT_TRUE(PS::EmitterInstance::isAlive(run.instance));
    run.lists[0] = PS::EmitterInstance::ms_Data.particleIndexOffsets[0][run.instance.d.id];
    run.lists[1] = PS::EmitterInstance::ms_Data.particleIndexOffsets[1][run.instance.d.id];
    run.slot = PS::EmitterInstance::ms_Data.indirectBufferSlot[run.instance.d.id];
    run.name = PS::EmitterInstance::ms_Data.name[run.instance.d.id];
    run.poolSize = p_PoolSize;
    return run;
  }

  static void barrier(VkCommandBuffer p_CommandBuffer)
  {
    VkMemoryBarrier memory{VK_STRUCTURE_TYPE_MEMORY_BARRIER, nullptr, VK_ACCESS_SHADER_WRITE_BIT | VK_ACCESS_TRANSFER_WRITE_BIT,
                           VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT | VK_ACCESS_INDIRECT_COMMAND_READ_BIT};
    vkCmdPipelineBarrier(p_CommandBuffer, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT | VK_PIPELINE_STAGE_TRANSFER_BIT,
                         VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT | VK_PIPELINE_STAGE_DRAW_INDIRECT_BIT, 0u, 1u, &memory, 0u, nullptr,
                         0u, nullptr);
  }

  // An image the tests' programs sample in the layout they sample it in, as the frame leaves it.
  void toShaderRead(const char* p_Image, VkImageAspectFlags p_Aspect)
  {
    record([&](VkCommandBuffer p_CommandBuffer) {
      VkImageMemoryBarrier transition{};
      transition.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
      transition.dstAccessMask = VK_ACCESS_SHADER_READ_BIT;
      transition.oldLayout = VK_IMAGE_LAYOUT_UNDEFINED;
      transition.newLayout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
      transition.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
      transition.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
      transition.image = SOA_RES(RR::Image, vkImage, RR::Image::findByName(RName(p_Image)));
      transition.subresourceRange = {p_Aspect, 0u, VK_REMAINING_MIP_LEVELS, 0u, VK_REMAINING_ARRAY_LAYERS};
      vkCmdPipelineBarrier(p_CommandBuffer, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, 0u, 0u,
                           nullptr, 0u, nullptr, 1u, &transition);
    });
  }

  // A G-buffer image cleared to p_Value (depth in x for depth images), left for sampling.
  void clearFrameImage(const char* p_Image, VkImageAspectFlags p_Aspect, const glm::vec4& p_Value)
  {
    record([&](VkCommandBuffer p_CommandBuffer) {
      const VkImage image = SOA_RES(RR::Image, vkImage, RR::Image::findByName(RName(p_Image)));
      const VkImageSubresourceRange range{p_Aspect, 0u, VK_REMAINING_MIP_LEVELS, 0u, VK_REMAINING_ARRAY_LAYERS};
      VkImageMemoryBarrier transition{};
      transition.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
      transition.dstAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
      transition.oldLayout = VK_IMAGE_LAYOUT_UNDEFINED;
      transition.newLayout = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
      transition.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
      transition.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
      transition.image = image;
      transition.subresourceRange = range;
      vkCmdPipelineBarrier(p_CommandBuffer, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0u, 0u, nullptr,
                           0u, nullptr, 1u, &transition);
      if ((p_Aspect & VK_IMAGE_ASPECT_DEPTH_BIT) != 0u)
      {
        const VkClearDepthStencilValue depth{p_Value.x, 0u};
        vkCmdClearDepthStencilImage(p_CommandBuffer, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &depth, 1u, &range);
      }
      else
      {
        const VkClearColorValue color{{p_Value.x, p_Value.y, p_Value.z, p_Value.w}};
        vkCmdClearColorImage(p_CommandBuffer, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &color, 1u, &range);
      }
      transition.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
      transition.dstAccessMask = VK_ACCESS_SHADER_READ_BIT;
      transition.oldLayout = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
      transition.newLayout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
      vkCmdPipelineBarrier(p_CommandBuffer, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, 0u, 0u,
                           nullptr, 0u, nullptr, 1u, &transition);
    });
  }

  // A view from p_Eye looking at the origin, written where the simulation reads its view; its
  // view-projection matrix.
  glm::mat4 writeView(const glm::vec3& p_Eye, const glm::vec3& p_Up)
  {
    struct PerView
    {
      glm::mat4 view, projection, viewProjection, inverseViewProjection, viewProjectionNoJitter, previousViewProjectionNoJitter;
      glm::vec4 cameraPosition, nearFar;
    } block{};
    block.view = RR::computeLookAtMatrix(p_Eye, glm::vec3(0.0f), p_Up);
    block.projection = RR::computeReversedPerspectiveProjection(glm::radians(60.0f), 16.0f / 9.0f, 10.0f, 10000.0f);
    block.viewProjection = block.projection * block.view;
    block.inverseViewProjection = glm::inverse(block.viewProjection);
    block.viewProjectionNoJitter = block.viewProjection;
    block.previousViewProjectionNoJitter = block.viewProjection;
    block.cameraPosition = glm::vec4(p_Eye, 1.0f);
    block.nearFar = glm::vec4(10.0f, 10000.0f, 0.0f, 0.0f);
    std::memcpy(Tessel::Renderer::UniformManager::ms_GpuPerViewMemory, &block, sizeof(block));
    return block.viewProjection;
  }

  // The view of writeView and G-buffer images holding one surface: the plane through the origin
  // facing p_Eye (at a flat depth), with p_Normal, still (no motion).
  void showPlane(const glm::vec3& p_Eye, const glm::vec3& p_Up, const glm::vec3& p_Normal)
  {
    const glm::vec4 origin = writeView(p_Eye, p_Up) * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    m_FrameImagesReady = true;
    clearFrameImage("GBufferDepth", VK_IMAGE_ASPECT_DEPTH_BIT, glm::vec4(origin.z / origin.w));
    clearFrameImage("GBufferNormals", VK_IMAGE_ASPECT_COLOR_BIT, glm::vec4(p_Normal, 0.5f));
    clearFrameImage("GBufferMotionVectors", VK_IMAGE_ASPECT_COLOR_BIT, glm::vec4(0.0f));
  }

  // The frame's G-buffer images, which the simulation samples; the tests run no frame.
  void prepareFrameImages()
  {
    if (m_FrameImagesReady)
      return;
    m_FrameImagesReady = true;
    toShaderRead("GBufferDepth", VK_IMAGE_ASPECT_DEPTH_BIT);
    toShaderRead("GBufferNormals", VK_IMAGE_ASPECT_COLOR_BIT);
    toShaderRead("GBufferMotionVectors", VK_IMAGE_ASPECT_COLOR_BIT);
  }

  template <typename Block>
  void write(const Run& p_Run, Slot p_Slot, const Block& p_Block)
  {
    ASSERT_TRUE(PS::Internal::writePerInstanceBlock(command(p_Run.instance, p_Slot), &p_Block, sizeof(p_Block), p_Run.name));
  }

  // One emission step: p_Amount over p_TimeStep, with the emitter type and emission flags of the
  // instance's block.
  void emitStep(Run& p_Run, float p_TimeStep, float p_Amount, uint32_t p_EmitterType, const glm::mat4& p_Matrix = glm::mat4(1.0f),
                uint32_t p_EmissionFlags = 0u, uint32_t p_TriangleCount = 0u)
  {
    PS::EmitterInstanceOps::PrepareEmissionBlock prepare{};
    prepare.currentListOffset = p_Run.lists[p_Run.current];
    prepare.indirectBufferOffset = p_Run.slot;
    prepare.poolSize = p_Run.poolSize;
    prepare.emissionTimeStep = p_TimeStep;
    prepare.emissionAmount = p_Amount;
    PS::EmitterInstanceOps::EmissionBlock emission{};
    emission.random = p_Run.random++ * 2654435761u;
    emission.currentListOffset = p_Run.lists[p_Run.current];
    emission.poolSize = p_Run.poolSize;
    emission.emitterType = p_EmitterType;
    emission.emissionFlags = p_EmissionFlags;
    emission.triangleCount = p_TriangleCount;
    emission.emitterIndex = p_Run.emitter.index();
    emission.stepLength = p_TimeStep;
    std::memcpy(emission.emissionMatrix, &p_Matrix[0][0], sizeof(emission.emissionMatrix));
    write(p_Run, Slot::PrepareEmissionCommand, prepare);
    write(p_Run, Slot::EmissionCommand, emission);
    Tessel::Renderer::UniformManager::updateUniformBufferBindings();
    record([&](VkCommandBuffer p_CommandBuffer) {
      PS::uploadEmitterData();
      barrier(p_CommandBuffer);
      PS::Internal::prepareEmission(Tessel::ParticleSystem::CommandRefList{p_Run.instance});
      barrier(p_CommandBuffer);
      PS::Internal::emitParticles(Tessel::ParticleSystem::CommandRefList{p_Run.instance});
      barrier(p_CommandBuffer);
    });
  }

  // A frame's emission as the particle update does it: the instance's blocks written from its
  // emitter and the particle clocks, then its prepare and emission passes.
  void emitFrame(Run& p_Run)
  {
    PS::EmitterInstance::prepareEmission(Tessel::ParticleSystem::CommandRefList{p_Run.instance});
    Tessel::Renderer::UniformManager::updateUniformBufferBindings();
    record([&](VkCommandBuffer p_CommandBuffer) {
      PS::uploadEmitterData();
      barrier(p_CommandBuffer);
      PS::Internal::prepareEmission(Tessel::ParticleSystem::CommandRefList{p_Run.instance});
      PS::Internal::emitParticles(Tessel::ParticleSystem::CommandRefList{p_Run.instance});
      barrier(p_CommandBuffer);
    });
  }

  // One frame of p_StepCount simulation steps of p_StepLength; the lists swap as the frame's do.
  void simulateStep(Run& p_Run, float p_StepLength, uint32_t p_StepCount, const StepSpace& p_Space = StepSpace())
  {
    prepareFrameImages();
    const uint32_t current = p_Run.lists[p_Run.current];
    const uint32_t other = p_Run.lists[p_Run.current ^ 1u];
    const PS::EmitterInstanceOps::PrepareSimulationBlock prepare{current, p_Run.slot, {0u, 0u}};
    PS::EmitterInstanceOps::SimulationBlock simulation{};
    simulation.currentListOffset = current;
    simulation.otherListOffset = other;
    simulation.poolSize = p_Run.poolSize;
    simulation.emitterType = PS::Emitter::getEmitterType(p_Run.emitter);
    simulation.overLifetimeBufferOffset = PS::Emitter::getOverLifetimeBufferOffset(p_Run.emitter);
    simulation.emitterIndex = p_Run.emitter.index();
    simulation.stepLength = p_StepLength;
    simulation.timeScale = 1.0f;
    simulation.stepRatio = 1.0f;
    simulation.averageStepLength = p_StepLength;
    simulation.stepCount = p_StepCount;
    simulation.simulationFlags = p_Space.simulationFlags;
    std::memcpy(simulation.emitterMatrix, &p_Space.emitterMatrix[0][0], sizeof(simulation.emitterMatrix));
    std::memcpy(simulation.simulationSpaceMatrix, &p_Space.simulationSpaceMatrix[0][0], sizeof(simulation.simulationSpaceMatrix));
    const PS::EmitterInstanceOps::IndexListBlock reset{current, other, 0u, p_Run.poolSize};
    write(p_Run, Slot::PrepareSimulationCommand, prepare);
    write(p_Run, Slot::SimulationCommand, simulation);
    write(p_Run, Slot::ResetIndexCounterCommand, reset);
    Tessel::Renderer::UniformManager::updateUniformBufferBindings();
    record([&](VkCommandBuffer p_CommandBuffer) {
      PS::uploadEmitterData();
      barrier(p_CommandBuffer);
      PS::Internal::prepareSimulation(Tessel::ParticleSystem::CommandRefList{p_Run.instance});
      barrier(p_CommandBuffer);
      PS::Internal::simulateParticles(Tessel::ParticleSystem::CommandRefList{p_Run.instance});
      barrier(p_CommandBuffer);
      PS::Internal::resetIndexCounter(Tessel::ParticleSystem::CommandRefList{p_Run.instance});
      barrier(p_CommandBuffer);
    });
    p_Run.current ^= 1u;
  }

  // A field's compute command on the particles of p_Run, with its per-instance block.
  void applyField(Run& p_Run, RR::Ref p_Command, const void* p_Block, uint32_t p_Size)
  {
    SOA_RES(RR::ComputeCommand, dispatchIndirectOffset, p_Command) = 4u * p_Run.slot;
    const PS::EmitterInstanceOps::PrepareSimulationBlock prepare{p_Run.lists[p_Run.current], p_Run.slot, {0u, 0u}};
    write(p_Run, Slot::PrepareSimulationCommand, prepare);
    ASSERT_TRUE(PS::Internal::writePerInstanceBlock(p_Command, p_Block, p_Size, p_Run.name));
    Tessel::Renderer::UniformManager::updateUniformBufferBindings();
    record([&](VkCommandBuffer p_CommandBuffer) {
      barrier(p_CommandBuffer);
      PS::Internal::prepareSimulation(Tessel::ParticleSystem::CommandRefList{p_Run.instance});
      barrier(p_CommandBuffer);
      Tessel::Renderer::ComputeCommandDispatcher::dispatchComputeCommands({p_Command}, System::ms_CurrentPrimaryCommandBufferIndex);
      barrier(p_CommandBuffer);
    });
  }

  // The live particles of the instance's current list, in list order.
  std::vector<ParticleRecord> alive(const Run& p_Run)
  {
    const uint32_t list = p_Run.lists[p_Run.current];
    const std::vector<uint8_t> header = readBack(PS::ms_ParticleIndexBufferRef, list * 4u, 4u);
    const uint32_t count = std::min(word(header, 0u), p_Run.poolSize);
    std::vector<ParticleRecord> records;
    if (count == 0u)
      return records;
    const std::vector<uint8_t> words = readBack(PS::ms_ParticleIndexBufferRef, (list + 4u) * 4u, count * 4u);
    std::vector<uint32_t> indices(count);
    for (uint32_t i = 0u; i < count; ++i)
      indices[i] = word(words, i);
    const uint32_t first = *std::min_element(indices.begin(), indices.end());
    const uint32_t last = *std::max_element(indices.begin(), indices.end());
    const uint32_t span = last - first + 1u;
    const std::vector<uint8_t> particles = readBack(PS::ms_ParticleBufferRef, first * 48u, span * 48u);
    const std::vector<uint8_t> extensions = readBack(PS::ms_ParticleExtensionBufferRef, first * 32u, span * 32u);
    for (const uint32_t index : indices)
    {
      ParticleRecord record{};
      std::memcpy(&record, particles.data() + (index - first) * 48u, 48u);
      std::memcpy(&record.rotation, extensions.data() + (index - first) * 32u, 32u);
      records.push_back(record);
    }
    return records;
  }

  uint32_t freeCount() { return word(readBack(PS::ms_FreeParticleIndexBufferRef, 0u, 4u), 0u); }

  // A 10 x 10 square in the xy plane facing +z, u along x, as the renderer mesh and the mesh
  // emission entry "mesh_emission_test_square": its material's albedo is red on the left half,
  // green on the right. Every vertex hangs on bone 1 alone, which moves by squareBoneShift() in
  // skinning slot 0.
  // An image of the texture's texels, uploaded and listed with the sampled images; p_Bytes holds
  // its file form while the renderer reads it.
  RR::Ref uploadImage(const char* p_Name, const Tessel::Renderer::Textures::Texture& p_Texture, std::vector<uint8_t>& p_Bytes)
  {
    p_Bytes = Tessel::Renderer::Textures::saveDds(p_Texture);
    const RR::Ref image = RR::Image::createResource(RName(p_Name));
    SOA_RES(RR::Image, descFlags, image) = uint16_t(RR::ImageFlags::kSampled | RR::ImageFlags::kForceLinear);
    SOA_RES(RR::Image, descSource, image) = uint8_t(RR::ImageSourceType::kMemory);
    SOA_RES(RR::Image, descData, image) = p_Bytes.data();
    SOA_RES(RR::Image, descDataSizeInBytes, image) = uint32_t(p_Bytes.size());
    RR::RefList images{image};
    RR::Image::createInternalResources(images);
    record([](VkCommandBuffer p_CommandBuffer) { RR::Internal::recordPendingImageUploads(p_CommandBuffer); });
    RR::Image::updateGlobalImageDescriptorSets();
    return image;
  }
  struct SquareMesh
  {
    RR::Ref entry;
    RR::Ref image;
    RR::Ref material;
    RR::Ref mesh;
    std::vector<uint8_t> imageBytes;
  };
  static glm::vec3 squareBoneShift() { return glm::vec3(5.0f, 7.0f, -3.0f); }
  static uint32_t squareName() { return RName("mesh_emission_test_square").m_Hash; }
  void makeSquareMesh(SquareMesh& p_Square)
  {
    namespace Textures = Tessel::Renderer::Textures;
    const uint32_t indices[6] = {0u, 1u, 2u, 0u, 2u, 3u};
    const float positions[12] = {0.0f, 0.0f, 0.0f, 10.0f, 0.0f, 0.0f, 10.0f, 10.0f, 0.0f, 0.0f, 10.0f, 0.0f};
    const float uv0[8] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
    const float normals[12] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f};
    const uint32_t blendIndices[4] = {1u, 1u, 1u, 1u};
    const float blendWeights[16] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f,
                                    1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    const PS::EngineMeshStream streams[PS::kEngineMeshStreamCount] = {
        {indices, sizeof(indices), 4u},  {positions, sizeof(positions), 12u},       {uv0, sizeof(uv0), 8u},
        {normals, sizeof(normals), 12u}, {blendIndices, sizeof(blendIndices), 4u}, {blendWeights, sizeof(blendWeights), 16u}};
    Textures::Texture texture(Textures::Target::k2D, VK_FORMAT_R8G8B8A8_UNORM, glm::uvec3(4u, 1u, 1u), 1u, 1u, 1u);
    ASSERT_FALSE(texture.empty());
    const uint8_t texels[16] = {255u, 0u, 0u, 255u, 255u, 0u, 0u, 255u, 0u, 255u, 0u, 255u, 0u, 255u, 0u, 255u};
    std::memcpy(texture.data(), texels, sizeof(texels));
    p_Square.image = uploadImage("mesh_emission_test_albedo", texture, p_Square.imageBytes);
    p_Square.material = RR::Material::createResource(RName("mesh_emission_test_surface"));
    SOA_RES(RR::Material, descImageNames, p_Square.material)[RName("AlbedoTexture").m_Hash] =
        RName("mesh_emission_test_albedo").m_Hash;
    p_Square.mesh = RR::Mesh::createResource(RName("mesh_emission_test_square"));
    SOA_RES(RR::Mesh, descMaterialNamesPerSubMesh, p_Square.mesh).push_back(RName("mesh_emission_test_surface").m_Hash);
    p_Square.entry = PS::MeshEmissionEntries::createFromStreams(squareName(), streams);
    ASSERT_TRUE(p_Square.entry.isValid());
    EXPECT_EQ(PS::MeshEmissionEntries::createFromStreams(squareName(), streams), p_Square.entry) << "one entry per mesh";
    uint8_t* slot = Tessel::Renderer::BufferPoolManager::getSkinningBufferMemory(0u, 0u);
    ASSERT_NE(slot, nullptr);
    const glm::vec3 shift = squareBoneShift();
    const float bone[12] = {1.0f, 0.0f, 0.0f, shift.x, 0.0f, 1.0f, 0.0f, shift.y, 0.0f, 0.0f, 1.0f, shift.z};
    std::memcpy(slot + Tessel::Renderer::BufferPoolManager::ms_BoneMatrixSizeInBytes, bone, sizeof(bone));
    // The albedo is sampled where the frame leaves it.
    toShaderRead("mesh_emission_test_albedo", VK_IMAGE_ASPECT_COLOR_BIT);
  }
  static void destroySquareMesh(SquareMesh& p_Square)
  {
    PS::Internal::destroyAllMeshEmissionEntries();
    RR::Material::destroyResource(p_Square.material);
    RR::Mesh::destroyResource(p_Square.mesh);
    RR::RefList images{p_Square.image};
    RR::Image::destroyInternalResources(images);
    RR::Image::destroyResource(p_Square.image);
  }
  // The red and green checks of a particle's colour over the square: the left and right quarters
  // lie wholly in one half of the texture's filter.
  static void expectSquareAlbedo(float p_LocalX, const ParticleRecord& p_Particle, uint32_t& p_Red, uint32_t& p_Green)
  {
    const glm::vec2 rg = glm::unpackHalf2x16(p_Particle.colorSpin[0]);
    const glm::vec2 ba = glm::unpackHalf2x16(p_Particle.colorSpin[1]);
    if (p_LocalX > 1.5f && p_LocalX < 3.5f)
    {
      ++p_Red;
      EXPECT_GT(rg.x, 0.99f);
      EXPECT_LT(rg.y, 0.01f);
    }
    if (p_LocalX > 6.5f && p_LocalX < 8.5f)
    {
      ++p_Green;
      EXPECT_LT(rg.x, 0.01f);
      EXPECT_GT(rg.y, 0.99f);
    }
    EXPECT_LT(ba.x, 0.01f);
  }

  bool m_FrameImagesReady = false;
};

bool finite(const glm::vec4& p_Value)
{
  return std::isfinite(p_Value.x) && std::isfinite(p_Value.y) && std::isfinite(p_Value.z) && std::isfinite(p_Value.w);
}
} // namespace

// Every emitter type places a step's new particles inside its shape (on it, for hulls) around
// the emission matrix's origin; radial types send them away from the centre (the axis for
// cylinders), directional ones with a velocity between the two initial velocities. A type beyond
// the list emits as the first (a directional sphere).
TEST_F(ParticleBehaviourGpuTest, ParticleBehaviourEveryEmitterTypeEmitsInItsShape)
{
  ASSERT_TRUE(PS::init());
  const float radius = 30.0f;
  const float height = 20.0f;
  const glm::vec3 boxMin(-10.0f, -5.0f, -20.0f);
  const glm::vec3 boxMax(15.0f, 5.0f, 20.0f);
  const glm::vec3 velocityMin(1.0f, 2.0f, 3.0f);
  const glm::vec3 velocityMax(4.0f, 5.0f, 6.0f);
  constexpr uint32_t kPerType = 32u;
  enum class Shape { Sphere, Box, Cylinder, Point };
  struct Case
  {
    uint32_t type;
    Shape shape;
    bool hull;
    bool radial;
  };
  const Case cases[] = {{0u, Shape::Sphere, false, false},  {1u, Shape::Sphere, false, true},   {2u, Shape::Box, false, false},
                        {3u, Shape::Box, false, true},      {4u, Shape::Cylinder, false, false}, {5u, Shape::Cylinder, false, true},
                        {6u, Shape::Point, false, false},   {7u, Shape::Point, false, false},   {8u, Shape::Sphere, true, false},
                        {9u, Shape::Sphere, true, true},    {10u, Shape::Box, true, false},     {11u, Shape::Box, true, true},
                        {12u, Shape::Cylinder, true, false}, {13u, Shape::Cylinder, true, true}, {14u, Shape::Sphere, false, false},
                        {255u, Shape::Sphere, false, false}};
  Run run = start("shaped_emitter", 1024u, [&](Tessel::Foundation::Ref p_Emitter) {
    PS::Emitter::setRadius(p_Emitter, radius);
    PS::Emitter::setCylinderHeight(p_Emitter, height);
    PS::Emitter::setBoxMin(p_Emitter, boxMin);
    PS::Emitter::setBoxMax(p_Emitter, boxMax);
    PS::Emitter::setInitialVelocityMin(p_Emitter, velocityMin);
    PS::Emitter::setInitialVelocityMax(p_Emitter, velocityMax);
  });
  const glm::vec3 centre(500.0f, -40.0f, 25.0f);
  const glm::mat4 matrix = glm::translate(glm::mat4(1.0f), centre);
  for (const Case& c : cases)
    emitStep(run, 1.0f, float(kPerType), c.type, matrix);
  const std::vector<ParticleRecord> particles = alive(run);
  ASSERT_EQ(particles.size(), std::size(cases) * kPerType);
  constexpr float kTolerance = 1e-3f;
  const glm::vec3 boxCentre = (boxMin + boxMax) * 0.5f;
  for (size_t i = 0u; i < particles.size(); ++i)
  {
    const Case& c = cases[i / kPerType];
    const glm::vec3 p = glm::vec3(particles[i].positionAge) - centre;
    const glm::vec3 v(particles[i].velocityLifetime);
    const float tolerance = kTolerance * 100.0f;
    glm::vec3 away(0.0f);
    switch (c.shape)
    {
    case Shape::Sphere:
      EXPECT_LE(glm::length(p), radius * (1.0f + kTolerance)) << "type " << c.type;
      if (c.hull)
        EXPECT_NEAR(glm::length(p), radius, radius * kTolerance) << "type " << c.type;
      away = p;
      break;
    case Shape::Box:
    {
      const glm::vec3 below = boxMin - p;
      const glm::vec3 above = p - boxMax;
      EXPECT_LE(std::max({below.x, below.y, below.z, above.x, above.y, above.z}), kTolerance * 10.0f) << "type " << c.type;
      if (c.hull)
      {
        const float nearest = std::min({std::abs(below.x), std::abs(below.y), std::abs(below.z), std::abs(above.x),
                                        std::abs(above.y), std::abs(above.z)});
        EXPECT_LE(nearest, kTolerance * 10.0f) << "type " << c.type << " lies on a face";
      }
      away = p - boxCentre;
      break;
    }
    case Shape::Cylinder:
    {
      const float distance = glm::length(glm::vec2(p.x, p.z));
      EXPECT_LE(distance, radius * (1.0f + kTolerance)) << "type " << c.type;
      EXPECT_LE(std::abs(p.y), height * 0.5f * (1.0f + kTolerance)) << "type " << c.type;
      if (c.hull)
        EXPECT_NEAR(distance, radius, radius * kTolerance) << "type " << c.type;
      away = glm::vec3(p.x, 0.0f, p.z);
      break;
    }
    case Shape::Point:
      EXPECT_LE(glm::length(p), tolerance * 0.01f) << "type " << c.type << " starts at the emitter";
      break;
    }
    if (c.radial)
    {
      EXPECT_GT(glm::dot(v, away), 0.0f) << "type " << c.type << " points outward";
      EXPECT_GE(glm::length(v), glm::length(velocityMin) * (1.0f - kTolerance)) << "type " << c.type;
      EXPECT_LE(glm::length(v), glm::length(velocityMax) * (1.0f + kTolerance)) << "type " << c.type;
    }
    else
    {
      EXPECT_TRUE(glm::all(glm::greaterThanEqual(v, velocityMin - kTolerance))) << "type " << c.type;
      EXPECT_TRUE(glm::all(glm::lessThanEqual(v, velocityMax + kTolerance))) << "type " << c.type;
    }
  }
  expectOnlyTheMissingVolumetricsReported();
}

// The initial values come from their ranges: rotation, angular velocity (read back through the
// rotation after a step), scale, mass and lifetime.
TEST_F(ParticleBehaviourGpuTest, ParticleBehaviourInitialValuesComeFromTheirRanges)
{
  ASSERT_TRUE(PS::init());
  Run run = start("initial_values", 64u, [](Tessel::Foundation::Ref p_Emitter) {
    PS::Emitter::setInitialRotationMin(p_Emitter, glm::vec3(10.0f, 20.0f, 30.0f));
    PS::Emitter::setInitialRotationMax(p_Emitter, glm::vec3(10.0f, 20.0f, 30.0f));
    PS::Emitter::setInitialAngularVelocityMin(p_Emitter, glm::vec3(0.0f, 0.0f, 6.0f * 57.29578f));
    PS::Emitter::setInitialAngularVelocityMax(p_Emitter, glm::vec3(0.0f, 0.0f, 6.0f * 57.29578f));
    PS::Emitter::setInitialScaleMin(p_Emitter, 3.0f);
    PS::Emitter::setInitialScaleMax(p_Emitter, 4.0f);
    PS::Emitter::setInitialMassMin(p_Emitter, 2.0f);
    PS::Emitter::setInitialMassMax(p_Emitter, 2.5f);
    PS::Emitter::setInitialLifetimeMin(p_Emitter, 5.0f);
    PS::Emitter::setInitialLifetimeMax(p_Emitter, 6.0f);
  });
  emitStep(run, 1.0f, 16.0f, 0u);
  simulateStep(run, 0.1f, 1u);
  const std::vector<ParticleRecord> particles = alive(run);
  ASSERT_EQ(particles.size(), 16u);
  const float degree = 0.017453292f;
  for (const ParticleRecord& particle : particles)
  {
    EXPECT_NEAR(particle.rotation.x, 10.0f * degree, 1e-4f);
    EXPECT_NEAR(particle.rotation.y, 20.0f * degree, 1e-4f);
    EXPECT_NEAR(particle.rotation.z, 30.0f * degree + 0.6f, 1e-3f) << "6 radians a second for 0.1 s";
    EXPECT_GE(particle.scale(), 3.0f);
    EXPECT_LE(particle.scale(), 4.0f);
    EXPECT_GE(particle.mass(), 2.0f);
    EXPECT_LE(particle.mass(), 2.5f);
    EXPECT_GE(particle.velocityLifetime.w, 5.0f);
    EXPECT_LE(particle.velocityLifetime.w, 6.0f);
  }
}

// A share FlipProbability of the particles is turned half way round the view axis (0 none, 1
// all); every particle takes the emitter's Tint; with ShiftAlongNormals a sphere hull's particles
// stand off it along its normal by ShiftNormalMin to ShiftNormalMax.
TEST_F(ParticleBehaviourGpuTest, ParticleBehaviourFlipTintAndNormalShiftComeFromTheEmitter)
{
  constexpr uint32_t kSphereHullDirectional = 8u;
  constexpr uint32_t kCount = 256u;
  constexpr float kRadius = 30.0f;
  constexpr float kRotation = 0.5235988f; // 30 degrees
  struct Case
  {
    float flipProbability;
    uint32_t leastFlipped;
    uint32_t mostFlipped;
  };
  const Case cases[] = {{0.0f, 0u, 0u}, {1.0f, kCount, kCount}, {0.5f, kCount / 4u, kCount * 3u / 4u}};
  const Tessel::Math2::Color tint{0.25f, 0.5f, 0.75f, 0.5f};
  ASSERT_TRUE(PS::init());
  uint32_t index = 0u;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.flipProbability);
    const std::string name = "flipped_emitter_" + std::to_string(index++);
    Run run = start(name.c_str(), kCount, [&](Tessel::Foundation::Ref p_Emitter) {
      PS::Emitter::setFlipProbability(p_Emitter, c.flipProbability);
      PS::Emitter::setInitialRotationMin(p_Emitter, glm::vec3(0.0f, 0.0f, 30.0f));
      PS::Emitter::setInitialRotationMax(p_Emitter, glm::vec3(0.0f, 0.0f, 30.0f));
      PS::Emitter::setTint(p_Emitter, tint);
      PS::Emitter::setRadius(p_Emitter, kRadius);
      PS::Emitter::setShiftNormalMin(p_Emitter, 5.0f);
      PS::Emitter::setShiftNormalMax(p_Emitter, 10.0f);
    });
    emitStep(run, 1.0f, float(kCount), kSphereHullDirectional, glm::mat4(1.0f), kShiftAlongNormals);
    const std::vector<ParticleRecord> particles = alive(run);
    ASSERT_EQ(particles.size(), kCount);
    uint32_t flipped = 0u;
    float nearest = std::numeric_limits<float>::max();
    float farthest = 0.0f;
    for (const ParticleRecord& particle : particles)
    {
      const bool turned = std::abs(particle.rotation.z - (kRotation + 3.14159265f)) < 1e-4f;
      EXPECT_TRUE(turned || std::abs(particle.rotation.z - kRotation) < 1e-4f) << particle.rotation.z;
      flipped += turned ? 1u : 0u;
      const glm::vec2 rg = glm::unpackHalf2x16(particle.colorSpin[0]);
      const glm::vec2 ba = glm::unpackHalf2x16(particle.colorSpin[1]);
      EXPECT_NEAR(rg.x, tint.r, 1e-3f);
      EXPECT_NEAR(rg.y, tint.g, 1e-3f);
      EXPECT_NEAR(ba.x, tint.b, 1e-3f);
      EXPECT_NEAR(ba.y, tint.a, 1e-3f);
      const float distance = glm::length(glm::vec3(particle.positionAge));
      nearest = std::min(nearest, distance);
      farthest = std::max(farthest, distance);
    }
    EXPECT_GE(flipped, c.leastFlipped);
    EXPECT_LE(flipped, c.mostFlipped);
    EXPECT_GE(nearest, kRadius + 5.0f - 1e-3f);
    EXPECT_LE(farthest, kRadius + 10.0f + 1e-3f);
    EXPECT_GT(farthest - nearest, 2.5f) << "the shift spreads over its range";
  }
  expectOnlyTheMissingVolumetricsReported();
}

// With AlignToNormals a particle's y axis, turned by its rotation (about x, then y, then z),
// points along the normal of its spawn point carried into the simulation space: outward on a
// sphere's hull, out of a box's face, also under a turned and stretched emission matrix (normals
// are carried by its inverse transpose).
TEST_F(ParticleBehaviourGpuTest, ParticleBehaviourAlignToNormalsTurnsParticlesOntoTheirSpawnNormals)
{
  constexpr uint32_t kAlignToNormals = 0x0020u;
  constexpr uint32_t kSphereHullRadial = 9u;
  constexpr uint32_t kBoxHullDirectional = 10u;
  const glm::vec3 boxMin(-10.0f, -5.0f, -20.0f);
  const glm::vec3 boxMax(15.0f, 5.0f, 20.0f);
  struct Case
  {
    const char* what;
    uint32_t type;
    glm::mat4 matrix;
  };
  const glm::mat4 turned = glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(100.0f, -30.0f, 40.0f)), 0.7f,
                                       glm::normalize(glm::vec3(1.0f, 2.0f, 0.5f)));
  const Case cases[] = {
      {"sphere hull", kSphereHullRadial, glm::mat4(1.0f)},
      {"sphere hull, turned", kSphereHullRadial, turned},
      {"box hull", kBoxHullDirectional, glm::mat4(1.0f)},
      {"box hull, turned and stretched", kBoxHullDirectional, glm::scale(turned, glm::vec3(3.0f, 1.0f, 0.5f))},
  };
  ASSERT_TRUE(PS::init());
  uint32_t index = 0u;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    const std::string name = "aligned_emitter_" + std::to_string(index++);
    Run run = start(name.c_str(), 64u, [&](Tessel::Foundation::Ref p_Emitter) {
      PS::Emitter::setRadius(p_Emitter, 30.0f);
      PS::Emitter::setBoxMin(p_Emitter, boxMin);
      PS::Emitter::setBoxMax(p_Emitter, boxMax);
      PS::Emitter::setInitialRotationMin(p_Emitter, glm::vec3(40.0f));
      PS::Emitter::setInitialRotationMax(p_Emitter, glm::vec3(80.0f));
    });
    emitStep(run, 1.0f, 32.0f, c.type, c.matrix, kAlignToNormals);
    const std::vector<ParticleRecord> particles = alive(run);
    ASSERT_EQ(particles.size(), 32u);
    const glm::mat4 inverse = glm::inverse(c.matrix);
    const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(c.matrix)));
    for (const ParticleRecord& particle : particles)
    {
      const glm::vec3 local(inverse * glm::vec4(glm::vec3(particle.positionAge), 1.0f));
      glm::vec3 normal = local;
      if (c.type == kBoxHullDirectional)
      {
        normal = glm::vec3(0.0f);
        for (int axis = 0; axis < 3; ++axis)
          if (std::abs(local[axis] - boxMax[axis]) < 1e-3f || std::abs(local[axis] - boxMin[axis]) < 1e-3f)
            normal[axis] = std::abs(local[axis] - boxMax[axis]) < 1e-3f ? 1.0f : -1.0f;
      }
      const glm::vec3 expected = glm::normalize(normals * normal);
      const glm::vec3 up = particle.up();
      EXPECT_GT(glm::dot(up, expected), 0.9999f) << "up " << up.x << " " << up.y << " " << up.z;
    }
  }
}

// Gravity and damping: after n steps a particle's velocity and position match the integration
// the simulation program documents (per step: v.y += g h, v *= max(1 - d h, 0), p += v h), also
// over a frame of several steps, and its path length is the sum of its moves. Negative gravity
// pulls down.
TEST_F(ParticleBehaviourGpuTest, ParticleBehaviourGravityAndDampingFollowTheIntegration)
{
  ASSERT_TRUE(PS::init());
  const float gravity = -980.0f;
  const float damping = 0.5f;
  const glm::vec3 initial(10.0f, 0.0f, -5.0f);
  Run run = start("falling_emitter", 64u, [&](Tessel::Foundation::Ref p_Emitter) {
    PS::Emitter::setRadius(p_Emitter, 0.0f);
    PS::Emitter::setGravity(p_Emitter, gravity);
    PS::Emitter::setDamping(p_Emitter, damping);
    PS::Emitter::setInitialVelocityMin(p_Emitter, initial);
    PS::Emitter::setInitialVelocityMax(p_Emitter, initial);
  });
  emitStep(run, 1.0f, 8.0f, 0u);
  const float h = 1.0f / 60.0f;
  glm::vec3 velocity = initial;
  glm::vec3 position(0.0f);
  float pathLength = 0.0f;
  const uint32_t frames[] = {1u, 1u, 3u, 1u, 2u};
  for (const uint32_t steps : frames)
  {
    simulateStep(run, h, steps);
    for (uint32_t i = 0u; i < steps; ++i)
    {
      velocity.y += gravity * h;
      velocity *= std::max(1.0f - damping * h, 0.0f);
      position += velocity * h;
      pathLength += glm::length(velocity * h);
    }
  }
  const std::vector<ParticleRecord> particles = alive(run);
  ASSERT_EQ(particles.size(), 8u);
  for (const ParticleRecord& particle : particles)
  {
    const glm::vec3 v(particle.velocityLifetime);
    const glm::vec3 p(particle.positionAge);
    EXPECT_LT(v.y, 0.0f) << "negative gravity pulls down";
    for (int axis = 0; axis < 3; ++axis)
    {
      EXPECT_NEAR(v[axis], velocity[axis], 1e-3f * std::max(1.0f, std::abs(velocity[axis]))) << axis;
      EXPECT_NEAR(p[axis], position[axis], 1e-3f * std::max(1.0f, std::abs(position[axis]))) << axis;
    }
    EXPECT_NEAR(particle.positionAge.w, 8.0f * h, 1e-5f);
    EXPECT_NEAR(particle.pathLength, pathLength, 1e-3f * pathLength) << "the path travelled, which trails are laid along";
  }
}

// A continuous emitter of 40 a second emits 40 +- 1 particles over 60 steps of 1/60 s; a burst
// (its count over a step of 1) adds its count; a NaN or negative amount adds none.
TEST_F(ParticleBehaviourGpuTest, ParticleBehaviourEmissionGivesItsRateAndItsBursts)
{
  ASSERT_TRUE(PS::init());
  Run run = start("continuous_emitter", 256u, [](Tessel::Foundation::Ref) {});
  for (uint32_t i = 0u; i < 60u; ++i)
    emitStep(run, 1.0f / 60.0f, 40.0f, 0u);
  const size_t continuous = alive(run).size();
  EXPECT_GE(continuous, 39u);
  EXPECT_LE(continuous, 41u);
  emitStep(run, 1.0f, 25.0f, 0u);
  EXPECT_EQ(alive(run).size(), continuous + 25u);
  emitStep(run, 1.0f, std::nanf(""), 0u);
  emitStep(run, 1.0f, -5.0f, 0u);
  EXPECT_EQ(alive(run).size(), continuous + 25u);
  EXPECT_EQ(freeCount() + continuous + 25u, PS::PS_MAX_PARTICLE_COUNT);
}

// A continuous emitter emits its rate per second of the particle clock at any frame rate: over
// one second of frames at 30, 60 and 144 frames a second (two steps a frame, one or two, and
// often none), the frame's emission as the particle update writes and dispatches it.
TEST_F(ParticleBehaviourGpuTest, ParticleLetterEmissionGivesItsRatePerSecondAtAnyFrameRate)
{
  ASSERT_TRUE(PS::init());
  constexpr float kRate = 500.0f;
  for (const uint32_t framesPerSecond : {30u, 60u, 144u})
  {
    SCOPED_TRACE(testing::Message() << framesPerSecond << " frames a second");
    const std::string name = "rate_emitter_" + std::to_string(framesPerSecond);
    Run run = start(name.c_str(), 1024u, [](Tessel::Foundation::Ref p_Emitter) { PS::Emitter::setEmissionRate(p_Emitter, kRate); });
    float simulatedSeconds = 0.0f;
    for (uint32_t frame = 0u; frame < framesPerSecond; ++frame)
    {
      // The particle clocks of a frame without an engine: real time.
      for (uint32_t clock = 0u; clock < 2u; ++clock)
        PS::Internal::advanceParticleClock(PS::ms_ParticleTimeState, clock, 1.0f, 0.0f, 1.0f / float(framesPerSecond));
      simulatedSeconds += PS::ms_ParticleTimeState.stepLength[0] * float(PS::ms_ParticleTimeState.stepCount[0]);
      emitFrame(run);
    }
    ASSERT_GT(simulatedSeconds, 0.9f);
    EXPECT_NEAR(float(alive(run).size()) / simulatedSeconds, kRate, 0.02f * kRate);
    // Each frame rate's instance stays: a released one's lists would go to the next as they are.
  }
}

// No particle older than its lifetime stays alive, and the free list and the live list always
// hold the whole pool; at the end every particle is back on the free list.
TEST_F(ParticleBehaviourGpuTest, ParticleBehaviourLifetimeEndsParticlesAndGivesThemBack)
{
  ASSERT_TRUE(PS::init());
  Run run = start("short_lived", 128u, [](Tessel::Foundation::Ref p_Emitter) {
    PS::Emitter::setInitialLifetimeMin(p_Emitter, 0.05f);
    PS::Emitter::setInitialLifetimeMax(p_Emitter, 0.5f);
  });
  for (uint32_t frame = 0u; frame < 40u; ++frame)
  {
    if (frame < 10u)
      emitStep(run, 1.0f, 10.0f, 0u);
    simulateStep(run, 1.0f / 60.0f, 1u + frame % 2u);
    if (frame % 5u != 0u)
      continue;
    const std::vector<ParticleRecord> particles = alive(run);
    for (const ParticleRecord& particle : particles)
      EXPECT_LT(particle.positionAge.w, particle.velocityLifetime.w) << "frame " << frame;
    EXPECT_EQ(freeCount() + particles.size(), PS::PS_MAX_PARTICLE_COUNT) << "frame " << frame;
  }
  EXPECT_TRUE(alive(run).empty());
  EXPECT_EQ(freeCount(), PS::PS_MAX_PARTICLE_COUNT);
}

// A NaN in one emitter's records changes only that emitter's particles: they die in their first
// step, the other emitter's particles stay finite, and the free list keeps the pool size.
TEST_F(ParticleBehaviourGpuTest, ParticleBehaviourNanRecordStaysWithItsEmitter)
{
  ASSERT_TRUE(PS::init());
  const float nan = std::nanf("");
  Run broken = start("nan_emitter", 64u, [&](Tessel::Foundation::Ref p_Emitter) {
    PS::Emitter::setInitialVelocityMin(p_Emitter, glm::vec3(nan, 0.0f, 0.0f));
    PS::Emitter::setGravity(p_Emitter, std::numeric_limits<float>::infinity());
  });
  Run sound = start("sound_emitter", 64u, [](Tessel::Foundation::Ref p_Emitter) {
    PS::Emitter::setInitialVelocityMin(p_Emitter, glm::vec3(1.0f));
    PS::Emitter::setInitialVelocityMax(p_Emitter, glm::vec3(2.0f));
    PS::Emitter::setGravity(p_Emitter, -980.0f);
  });
  emitStep(broken, 1.0f, 20.0f, 0u);
  emitStep(sound, 1.0f, 20.0f, 0u);
  for (uint32_t i = 0u; i < 3u; ++i)
  {
    simulateStep(broken, 1.0f / 60.0f, 1u);
    simulateStep(sound, 1.0f / 60.0f, 1u);
  }
  EXPECT_TRUE(alive(broken).empty());
  const std::vector<ParticleRecord> particles = alive(sound);
  ASSERT_EQ(particles.size(), 20u);
  for (const ParticleRecord& particle : particles)
  {
    EXPECT_TRUE(finite(particle.positionAge));
    EXPECT_TRUE(finite(particle.velocityLifetime));
    EXPECT_TRUE(finite(glm::vec4(particle.rotation, particle.scale())));
  }
  EXPECT_EQ(freeCount() + 20u, PS::PS_MAX_PARTICLE_COUNT);
}

// With ReturnToOrigin, a particle returns to its origin placed by the simulation-space matrix:
// the target mesh instance's world matrix while the instance moves its particles onto a mesh, so
// a translated mesh instance moves the particles' end points with it.
TEST_F(ParticleBehaviourGpuTest, ParticleBehaviourReturnToOriginFollowsTheSimulationSpace)
{
  ASSERT_TRUE(PS::init());
  Run run = start("returning_emitter", 64u, [](Tessel::Foundation::Ref p_Emitter) {
    PS::Emitter::setRadius(p_Emitter, 20.0f);
    PS::Emitter::setTimeToReturnToOrigin(p_Emitter, 0.001f);
    PS::Emitter::setInitialVelocityMin(p_Emitter, glm::vec3(50.0f));
    PS::Emitter::setInitialVelocityMax(p_Emitter, glm::vec3(80.0f));
  });
  emitStep(run, 1.0f, 16.0f, 0u);
  const std::vector<ParticleRecord> before = alive(run);
  StepSpace space;
  space.simulationFlags = 0x0020u;
  const glm::vec3 translation(300.0f, 40.0f, -120.0f);
  space.simulationSpaceMatrix = glm::translate(glm::mat4(1.0f), translation);
  simulateStep(run, 1.0f / 60.0f, 2u, space);
  const std::vector<ParticleRecord> after = alive(run);
  ASSERT_EQ(after.size(), before.size());
  for (const ParticleRecord& particle : after)
  {
    const glm::vec3 target = particle.origin + translation;
    EXPECT_NEAR(glm::length(glm::vec3(particle.positionAge) - target), 0.0f, 1e-3f);
  }
}

// An over-lifetime velocity curve from 1 at birth to 3 at death scales each step's motion by its
// value at the particle's age: checked at three ages.
TEST_F(ParticleBehaviourGpuTest, ParticleBehaviourOverLifetimeCurveScalesTheMotionByAge)
{
  ASSERT_TRUE(PS::init());
  const float speed = 60.0f;
  Run run = start("curved_emitter", 64u, [&](Tessel::Foundation::Ref p_Emitter) {
    PS::Emitter::setRadius(p_Emitter, 0.0f);
    PS::Emitter::setInitialLifetimeMin(p_Emitter, 1.0f);
    PS::Emitter::setInitialLifetimeMax(p_Emitter, 1.0f);
    PS::Emitter::setInitialVelocityMin(p_Emitter, glm::vec3(speed, 0.0f, 0.0f));
    PS::Emitter::setInitialVelocityMax(p_Emitter, glm::vec3(speed, 0.0f, 0.0f));
  });
  PS::OverLifetimeCurves curves;
  curves.velocity = {1.0f, 3.0f};
  PS::writeOverLifetimeBlock(PS::Emitter::getOverLifetimeBufferOffset(run.emitter), curves);
  PS::queueEmitterUpload(run.emitter);
  emitStep(run, 1.0f, 4.0f, 0u);
  const float h = 0.05f;
  float x = 0.0f;
  float age = 0.0f;
  for (const float checkAge : {0.25f, 0.5f, 0.75f})
  {
    while (age + h < checkAge - 1e-4f)
    {
      simulateStep(run, h, 1u);
      age += h;
      x += speed * h * (1.0f + 2.0f * age);
    }
    simulateStep(run, h, 1u);
    age += h;
    const std::vector<ParticleRecord> particles = alive(run);
    ASSERT_EQ(particles.size(), 4u);
    const float moved = particles[0].positionAge.x - x;
    EXPECT_NEAR(moved / (speed * h), 1.0f + 2.0f * age, 2e-3f) << "the curve's value at age " << age;
    x = particles[0].positionAge.x;
  }
}

// Move-to-mesh onto a mesh instance translated in the world: the move-to-mesh program gives the
// particles origins on the mesh's vertices, the simulation (whose simulation-space matrix is the
// mesh instance's world matrix while the instance moves onto it) returns them there, so they end
// at the translated vertices.
TEST_F(ParticleBehaviourGpuTest, ParticleBehaviourMoveToMeshEndsAtTheTranslatedVertices)
{
  ASSERT_TRUE(PS::init());
  const uint32_t indices[6] = {0u, 1u, 2u, 0u, 2u, 3u};
  const float positions[12] = {0.0f, 0.0f, 0.0f, 10.0f, 0.0f, 0.0f, 10.0f, 10.0f, 0.0f, 0.0f, 10.0f, 0.0f};
  const float uv0[8] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
  const float normals[12] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f};
  const uint8_t blendIndices[16] = {};
  const float blendWeights[16] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f,
                                  1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
  const PS::EngineMeshStream streams[PS::kEngineMeshStreamCount] = {
      {indices, sizeof(indices), 4u},  {positions, sizeof(positions), 12u},       {uv0, sizeof(uv0), 8u},
      {normals, sizeof(normals), 12u}, {blendIndices, sizeof(blendIndices), 4u}, {blendWeights, sizeof(blendWeights), 16u}};
  // The entry takes its albedo from the first material of the mesh of its name.
  const RR::Ref mesh = RR::Mesh::createResource(RName("move_target_quad"));
  SOA_RES(RR::Mesh, descMaterialNamesPerSubMesh, mesh).push_back(RName("move_target_stone").m_Hash);
  const RR::Ref material = RR::Material::createResource(RName("move_target_stone"));
  const RR::Ref entry = PS::MeshEmissionEntry::createResource(RName("move_target_quad"));
  ASSERT_TRUE(entry.isValid());
  ASSERT_TRUE(PS::MeshEmissionEntries::writeModelStreams(entry._raw, streams));
  RR::RefList entries{entry};
  PS::MeshEmissionEntry::createInternalResources(entries);

  Run run = start("moving_emitter", 64u, [](Tessel::Foundation::Ref p_Emitter) {
    PS::Emitter::setRadius(p_Emitter, 40.0f);
    PS::Emitter::setTimeToReturnToOrigin(p_Emitter, 0.001f);
  });
  PS::Internal::releaseEmitterInstanceComputeCommands(run.instance);
  PS::EmitterInstance::ms_Data.moveToMeshEntryRef[run.instance.d.id] = entry;
  PS::Internal::createEmitterInstanceComputeCommands(run.instance);
  ASSERT_TRUE(command(run.instance, Slot::MoveToMeshCommand).isValid());
  emitStep(run, 1.0f, 24.0f, 0u);

  const glm::vec3 translation(250.0f, -30.0f, 75.0f);
  const uint32_t current = run.lists[run.current];
  const PS::EmitterInstanceOps::PrepareSimulationBlock prepare{current, run.slot, {0u, 0u}};
  PS::EmitterInstanceOps::MoveToMeshBlock moveToMesh{};
  moveToMesh.random = 7u;
  moveToMesh.poolSize = run.poolSize;
  moveToMesh.currentListOffset = current;
  moveToMesh.triangleCount = 2u;
  write(run, Slot::PrepareSimulationCommand, prepare);
  write(run, Slot::MoveToMeshCommand, moveToMesh);
  Tessel::Renderer::UniformManager::updateUniformBufferBindings();
  // The entry's albedo, the default image without a loaded one.
  toShaderRead("renderer_default", VK_IMAGE_ASPECT_COLOR_BIT);
  record([&](VkCommandBuffer p_CommandBuffer) {
    barrier(p_CommandBuffer);
    PS::Internal::prepareSimulation(Tessel::ParticleSystem::CommandRefList{run.instance});
    barrier(p_CommandBuffer);
    PS::Internal::moveToMesh(Tessel::ParticleSystem::CommandRefList{run.instance});
    barrier(p_CommandBuffer);
  });
  StepSpace space;
  space.simulationFlags = 0x0020u;
  space.simulationSpaceMatrix = glm::translate(glm::mat4(1.0f), translation);
  simulateStep(run, 1.0f / 60.0f, 1u, space);

  const std::vector<ParticleRecord> particles = alive(run);
  ASSERT_EQ(particles.size(), 24u);
  for (const ParticleRecord& particle : particles)
  {
    const glm::vec3 local = glm::vec3(particle.positionAge) - translation;
    float nearest = std::numeric_limits<float>::max();
    for (uint32_t vertex = 0u; vertex < 4u; ++vertex)
      nearest = std::min(nearest, glm::length(local - glm::vec3(positions[vertex * 3u], positions[vertex * 3u + 1u],
                                                                 positions[vertex * 3u + 2u])));
    EXPECT_LT(nearest, 1e-3f) << "at a translated vertex of the mesh";
  }
  PS::Internal::releaseEmitterInstanceComputeCommands(run.instance);
  PS::EmitterInstance::ms_Data.moveToMeshEntryRef[run.instance.d.id] = RR::Ref();
  PS::MeshEmissionEntry::destroyInternalResources(entries);
  PS::MeshEmissionEntry::destroyResource(entry);
  RR::Material::destroyResource(material);
  RR::Mesh::destroyResource(mesh);
  expectOnlyTheMissingVolumetricsReported();
}

// A Mesh-type emitter spawns on its emission mesh, carried by the emission matrix: at a corner of
// a triangle, or anywhere on it with SpreadParticlesOnTriangles; in the colour of the mesh's
// albedo at the point with ColorAccordingToTexture; through the bones of its skinning slot with
// SkinSpawnPositions; off the surface along the normal with ShiftAlongNormals; scaled by the
// square root of its triangle's area with ScaleAccordingToArea.
TEST_F(ParticleBehaviourGpuTest, ParticleBehaviourMeshEmitterSpawnsOnItsTriangles)
{
  ASSERT_TRUE(PS::init());
  SquareMesh square;
  makeSquareMesh(square);
  if (HasFatalFailure())
    return;
  const glm::vec3 boneShift = squareBoneShift();

  struct Case
  {
    const char* what;
    uint32_t flags;
    glm::vec3 shift; // of every corner
    float lift;      // least distance off the surface
  };
  const Case cases[] = {
      {"at the corners", 0u, glm::vec3(0.0f), 0.0f},
      {"spread over the triangles", kSpread, glm::vec3(0.0f), 0.0f},
      {"in the albedo's colour", kSpread | kColorFromTexture, glm::vec3(0.0f), 0.0f},
      {"through the bones", kSkinned, boneShift, 0.0f},
      {"shifted along the normals", kSpread | kShiftAlongNormals, glm::vec3(0.0f), 2.0f},
      {"scaled by the triangle's area", kScaleByArea, glm::vec3(0.0f), 0.0f},
  };
  const glm::vec3 translation(100.0f, -20.0f, 50.0f);
  const glm::mat4 matrix = glm::translate(glm::mat4(1.0f), translation);
  uint32_t index = 0u;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    const std::string name = "mesh_emitter_" + std::to_string(index++);
    Run run = start(name.c_str(), 256u, [](Tessel::Foundation::Ref p_Emitter) {
      PS::Emitter::setTint(p_Emitter, Tessel::Math2::Color{1.0f, 1.0f, 1.0f, 1.0f});
      PS::Emitter::setShiftNormalMin(p_Emitter, 2.0f);
      PS::Emitter::setShiftNormalMax(p_Emitter, 3.0f);
      PS::Emitter::setInitialScaleMin(p_Emitter, 2.0f);
      PS::Emitter::setInitialScaleMax(p_Emitter, 2.0f);
    }, squareName());
    ASSERT_TRUE(PS::EmitterInstance::isAlive(run.instance));
    ASSERT_EQ(PS::EmitterInstance::ms_Data.emissionEntryRef[run.instance.d.id], square.entry);
    emitStep(run, 1.0f, 200.0f, 6u, matrix, c.flags, 2u);
    const std::vector<ParticleRecord> particles = alive(run);
    ASSERT_EQ(particles.size(), 200u);
    uint32_t inside = 0u;
    uint32_t red = 0u;
    uint32_t green = 0u;
    for (const ParticleRecord& particle : particles)
    {
      const glm::vec3 local = glm::vec3(particle.positionAge) - translation - c.shift;
      EXPECT_GE(local.z, c.lift - 1e-3f);
      EXPECT_LE(local.z, c.lift > 0.0f ? 3.0f + 1e-3f : 1e-3f) << "on the square's plane or the shift off it";
      EXPECT_GE(std::min(local.x, local.y), -1e-3f);
      EXPECT_LE(std::max(local.x, local.y), 10.0f + 1e-3f);
      const bool corner = (std::abs(local.x) < 1e-3f || std::abs(local.x - 10.0f) < 1e-3f) &&
                          (std::abs(local.y) < 1e-3f || std::abs(local.y - 10.0f) < 1e-3f);
      if ((c.flags & kSpread) == 0u)
        EXPECT_TRUE(corner) << local.x << " " << local.y;
      inside += corner ? 0u : 1u;
      // Both triangles have an area of 50.
      EXPECT_NEAR(particle.scale(), (c.flags & kScaleByArea) != 0u ? 2.0f * std::sqrt(50.0f) : 2.0f, 0.02f);
      if ((c.flags & kColorFromTexture) != 0u)
      {
        expectSquareAlbedo(local.x, particle, red, green);
        continue;
      }
      const glm::vec2 rg = glm::unpackHalf2x16(particle.colorSpin[0]);
      const glm::vec2 ba = glm::unpackHalf2x16(particle.colorSpin[1]);
      EXPECT_NEAR(rg.x, 1.0f, 1e-3f);
      EXPECT_NEAR(rg.y, 1.0f, 1e-3f);
      EXPECT_NEAR(ba.x, 1.0f, 1e-3f);
    }
    if ((c.flags & kSpread) != 0u)
      EXPECT_GT(inside, 150u) << "spread over the triangles, not at their corners";
    if ((c.flags & kColorFromTexture) != 0u)
    {
      EXPECT_GT(red, 10u);
      EXPECT_GT(green, 10u);
    }
  }
  destroySquareMesh(square);
  expectOnlyTheMissingVolumetricsReported();
}

// An emitter that skins its spawn positions, on a mesh whose instance has no skinning slot of
// its own (none at all here), spawns on the mesh as it is: not through the bones of slot 0,
// which another skinned mesh holds.
TEST_F(ParticleBehaviourGpuTest, ParticleLetterASkinnedEmitterWithoutASkinningSlotLeavesTheMeshUnskinned)
{
  ASSERT_TRUE(PS::init());
  SquareMesh square;
  makeSquareMesh(square);
  if (HasFatalFailure())
    return;
  Run run = start("unskinned_mesh_emitter", 256u, [](Tessel::Foundation::Ref p_Emitter) {
    PS::Emitter::setEmissionFlags(p_Emitter, kSkinned);
    // One burst of 64 at the first update.
    PS::Emitter::setBurstIntervalMin(p_Emitter, 0.0f);
    PS::Emitter::setBurstIntervalMax(p_Emitter, 0.0f);
    PS::Emitter::setBurstCount(p_Emitter, 1u);
    PS::Emitter::setBurstParticleCountMin(p_Emitter, 64u);
    PS::Emitter::setBurstParticleCountMax(p_Emitter, 64u);
  }, squareName());
  ASSERT_TRUE(PS::EmitterInstance::isAlive(run.instance));
  emitFrame(run);
  const std::vector<ParticleRecord> particles = alive(run);
  ASSERT_EQ(particles.size(), 64u);
  for (const ParticleRecord& particle : particles)
  {
    const glm::vec3 position(particle.positionAge);
    const bool corner = (std::abs(position.x) < 1e-3f || std::abs(position.x - 10.0f) < 1e-3f) &&
                        (std::abs(position.y) < 1e-3f || std::abs(position.y - 10.0f) < 1e-3f) && std::abs(position.z) < 1e-3f;
    EXPECT_TRUE(corner) << position.x << " " << position.y << " " << position.z << ": on the square's corners, unmoved";
  }
  destroySquareMesh(square);
}

// Move-to-mesh takes the target's values as emission does: origins at corners, through the
// target's bones with SkinSpawnPositions, off its surface along the normal with ShiftAlongNormals,
// in the albedo's colour at the point with ColorAccordingToTexture; and each particle keeps its
// point on the mesh from one frame to the next.
TEST_F(ParticleBehaviourGpuTest, ParticleBehaviourMoveToMeshTakesTheTargetsBonesNormalsAndAlbedo)
{
  ASSERT_TRUE(PS::init());
  SquareMesh square;
  makeSquareMesh(square);
  if (HasFatalFailure())
    return;
  struct Case
  {
    const char* what;
    uint32_t flags;
    glm::vec3 shift; // of every corner
    float lift;      // least distance off the surface
  };
  const Case cases[] = {
      {"at the corners", 0u, glm::vec3(0.0f), 0.0f},
      {"through the bones", kSkinned, squareBoneShift(), 0.0f},
      {"shifted along the normals", kSpread | kShiftAlongNormals, glm::vec3(0.0f), 2.0f},
      {"in the albedo's colour", kSpread | kColorFromTexture, glm::vec3(0.0f), 0.0f},
  };
  uint32_t index = 0u;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    const std::string name = "moving_to_square_" + std::to_string(index++);
    Run run = start(name.c_str(), 256u, [](Tessel::Foundation::Ref p_Emitter) { PS::Emitter::setRadius(p_Emitter, 40.0f); });
    PS::Internal::releaseEmitterInstanceComputeCommands(run.instance);
    PS::EmitterInstance::ms_Data.moveToMeshEntryRef[run.instance.d.id] = square.entry;
    PS::Internal::createEmitterInstanceComputeCommands(run.instance);
    ASSERT_TRUE(command(run.instance, Slot::MoveToMeshCommand).isValid());
    emitStep(run, 1.0f, 200.0f, 0u);
    const auto moveOnce = [&] {
      const uint32_t current = run.lists[run.current];
      const PS::EmitterInstanceOps::PrepareSimulationBlock prepare{current, run.slot, {0u, 0u}};
      PS::EmitterInstanceOps::MoveToMeshBlock moveToMesh{};
      moveToMesh.random = 7u;
      moveToMesh.poolSize = run.poolSize;
      moveToMesh.emissionFlags = c.flags;
      moveToMesh.currentListOffset = current;
      moveToMesh.triangleCount = 2u;
      moveToMesh.shiftNormalMin = 2.0f;
      moveToMesh.shiftNormalMax = 3.0f;
      write(run, Slot::PrepareSimulationCommand, prepare);
      write(run, Slot::MoveToMeshCommand, moveToMesh);
      Tessel::Renderer::UniformManager::updateUniformBufferBindings();
      record([&](VkCommandBuffer p_CommandBuffer) {
        barrier(p_CommandBuffer);
        PS::Internal::prepareSimulation(Tessel::ParticleSystem::CommandRefList{run.instance});
        barrier(p_CommandBuffer);
        PS::Internal::moveToMesh(Tessel::ParticleSystem::CommandRefList{run.instance});
        barrier(p_CommandBuffer);
      });
      return alive(run);
    };
    const std::vector<ParticleRecord> first = moveOnce();
    const std::vector<ParticleRecord> second = moveOnce();
    ASSERT_EQ(first.size(), 200u);
    ASSERT_EQ(second.size(), first.size());
    uint32_t red = 0u;
    uint32_t green = 0u;
    for (size_t i = 0u; i < first.size(); ++i)
    {
      const glm::vec3 local = first[i].origin - c.shift;
      EXPECT_GE(local.z, c.lift - 1e-3f);
      EXPECT_LE(local.z, c.lift > 0.0f ? 3.0f + 1e-3f : 1e-3f) << "on the square's plane or the shift off it";
      EXPECT_GE(std::min(local.x, local.y), -1e-3f);
      EXPECT_LE(std::max(local.x, local.y), 10.0f + 1e-3f);
      if ((c.flags & kSpread) == 0u)
        EXPECT_TRUE((std::abs(local.x) < 1e-3f || std::abs(local.x - 10.0f) < 1e-3f) &&
                    (std::abs(local.y) < 1e-3f || std::abs(local.y - 10.0f) < 1e-3f))
            << local.x << " " << local.y;
      if ((c.flags & kColorFromTexture) != 0u)
        expectSquareAlbedo(local.x, first[i], red, green);
      EXPECT_LT(glm::length(second[i].origin - first[i].origin), 1e-4f) << "the particle keeps its point";
    }
    if ((c.flags & kColorFromTexture) != 0u)
    {
      EXPECT_GT(red, 10u);
      EXPECT_GT(green, 10u);
    }
    PS::Internal::releaseEmitterInstanceComputeCommands(run.instance);
    PS::EmitterInstance::ms_Data.moveToMeshEntryRef[run.instance.d.id] = RR::Ref();
  }
  destroySquareMesh(square);
  expectOnlyTheMissingVolumetricsReported();
}

namespace
{
// A force field's block for the particles of p_Run: at p_Matrix's origin, of radius 0.5 in its
// own space scaled by the matrix (the instance's radius is given apart).
PS::ForceFieldEmitterUniformData fieldBlock(uint32_t p_Type, const glm::mat4& p_Matrix, float p_Radius, float p_ForceFactor,
                                            const glm::vec4& p_TypeParameters, uint32_t p_ListOffset, uint32_t p_PoolSize)
{
  PS::ForceFieldEmitterUniformData block{};
  block.forceFieldType = p_Type;
  block.currentListOffset = p_ListOffset;
  const glm::vec3 position(p_Matrix[3]);
  std::memcpy(block.previousWorldPosition, &position.x, 12u);
  std::memcpy(block.worldPosition, &position.x, 12u);
  block.radius = p_Radius;
  block.forceFactor = p_ForceFactor;
  std::memcpy(block.typeParameters, &p_TypeParameters.x, 16u);
  block.stepCount = 1u;
  block.poolSize = p_PoolSize;
  const glm::mat4 inverse = glm::inverse(p_Matrix);
  std::memcpy(block.worldMatrix, &p_Matrix[0][0], 64u);
  std::memcpy(block.inverseWorldMatrix, &inverse[0][0], 64u);
  return block;
}
} // namespace

// Force fields: a Spherical field pulls with ForceFactor x (1 - distance / radius) / mass per
// second, checked at three distances; a PlaneCollider puts the particles below it back onto it
// and turns their velocity with the restitutions, so none stays below.
TEST_F(ParticleBehaviourGpuTest, ParticleBehaviourForceFieldsPullAndBounce)
{
  ASSERT_TRUE(PS::init());
  Run run = start("field_emitter", 64u, [](Tessel::Foundation::Ref p_Emitter) {
    PS::Emitter::setRadius(p_Emitter, 0.0f);
    PS::Emitter::setInitialVelocityMin(p_Emitter, glm::vec3(3.0f, -10.0f, 0.0f));
    PS::Emitter::setInitialVelocityMax(p_Emitter, glm::vec3(3.0f, -10.0f, 0.0f));
  });
  RR::Ref field;
  PS::Internal::createSimulateFFieldEmitterComputeCommand(field);
  RR::RefList fields{field};
  RR::ComputeCommand::createInternalResources(fields);
  const auto applyForceField = [&](const PS::ForceFieldEmitterUniformData& p_Block) {
    applyField(run, field, &p_Block, sizeof(p_Block));
  };

  // Four particles at each of 20, 50 and 80 units from a field of radius 100.
  const float distances[3] = {20.0f, 50.0f, 80.0f};
  for (const float distance : distances)
    emitStep(run, 1.0f, 4.0f, 0u, glm::translate(glm::mat4(1.0f), glm::vec3(distance, 0.0f, 0.0f)));
  const float h = 0.01f;
  applyForceField(fieldBlock(0u, glm::mat4(1.0f), 100.0f, 1000.0f, glm::vec4(0.0f, h, 0.0f, 0.0f), run.lists[run.current], run.poolSize));
  std::vector<ParticleRecord> particles = alive(run);
  ASSERT_EQ(particles.size(), 12u);
  for (size_t i = 0u; i < particles.size(); ++i)
  {
    const float distance = distances[i / 4u];
    const float pull = 1000.0f * (1.0f - distance / 100.0f) * h;
    EXPECT_NEAR(particles[i].velocityLifetime.x, 3.0f - pull, 1e-3f) << "at distance " << distance;
    EXPECT_NEAR(particles[i].velocityLifetime.y, -10.0f, 1e-3f) << "at distance " << distance;
  }

  // The plane y = -5 of a wide collider: every particle lies below it until the collider acts.
  const glm::mat4 plane = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 5.0f, 0.0f)), glm::vec3(1000.0f));
  applyForceField(fieldBlock(2u, plane, 500.0f, 0.0f, glm::vec4(0.5f, 1.0f, 0.25f, 0.0f), run.lists[run.current], run.poolSize));
  particles = alive(run);
  ASSERT_EQ(particles.size(), 12u);
  for (const ParticleRecord& particle : particles)
  {
    EXPECT_GE(particle.positionAge.y, 5.0f - 1e-3f) << "none stays below the plane";
    EXPECT_NEAR(particle.velocityLifetime.y, 5.0f, 1e-3f) << "turned back with half its speed";
  }
  EXPECT_NEAR(particles[0].velocityLifetime.x, (3.0f - 1000.0f * 0.8f * h) * 0.25f, 1e-3f) << "along the plane, a quarter";
  PS::Internal::destroyComputeCommand(field);
  expectOnlyTheMissingVolumetricsReported();
}

// Collisions with the frame's depth image: seen from above, the depth image holds the ground
// plane y = 0. Falling particles bounce off it with the restitutions and none passes below it;
// with no restitution they stop on it and stay there under gravity; while they may not collide
// again gravity takes them through; particles further behind the surface than CollisionOffset
// are hidden by it and fall on, as do those of an emitter without ScreenSpaceCollision. A
// collision ends or pauses the return to the origin as the emitter's flags say.
TEST_F(ParticleBehaviourGpuTest, ParticleBehaviourDepthCollisionsBounceAndStop)
{
  struct Case
  {
    const char* what;
    uint32_t flags;
    float startY;
    float gravity;
    float restitution;
    float restitutionXZ;
    float timeout;
    bool staysAbove;
    glm::vec3 velocity; // at the end, checked when gravity is 0
    float spin;         // angular velocity about z at the end, likewise
    float returnTime = 0.0f; // TimeToReturnToOrigin, for the emitters that return
    float endMinY = -1e9f;   // where the particles end
    float endMaxY = 1e9f;
    bool liesFlat = false; // its y axis along the ground's normal at the end
  };
  const uint32_t kCollision = 0x0001u;
  const uint32_t kAlignToAxisOnCollision = 0x1000u;
  const uint32_t kReturn = 0x0020u;
  const uint32_t kNoReturnOnCollision = 0x0040u;
  const uint32_t kNoReturnElastic = 0x0080u;
  const Case cases[] = {
      {"bounces with its restitutions", kCollision, 100.0f, 0.0f, 0.5f, 0.25f, 0.25f, true, {10.0f, 300.0f, 0.0f}, 0.25f},
      {"stops without restitution", kCollision, 100.0f, 0.0f, 0.0f, 0.0f, 0.25f, true, {0.0f, 0.0f, 0.0f}, 0.25f},
      {"rests on the ground under gravity", kCollision, 100.0f, -980.0f, 0.0f, 0.0f, 0.0f, true, {}, 0.0f},
      {"falls through while it may not collide again", kCollision, 100.0f, -980.0f, 0.0f, 0.0f, 100.0f, false, {}, 0.0f},
      {"hidden further behind than the offset", kCollision, -50.0f, 0.0f, 0.5f, 0.5f, 0.25f, false, {40.0f, -600.0f, 0.0f}, 0.5f},
      {"without screen-space collision", 0u, 100.0f, 0.0f, 0.5f, 0.5f, 0.25f, false, {40.0f, -600.0f, 0.0f}, 0.5f},
      // Stopped on the ground, a returning particle drifts back towards where it was emitted,
      // unless the collision ended its return, or paused it for the no-collision time.
      {"returns after it stopped", kCollision | kReturn, 100.0f, 0.0f, 0.0f, 0.0f, 0.25f, true, {}, 0.25f, 10.0f, 2.0f, 10.0f},
      {"stays where it stopped", kCollision | kReturn | kNoReturnOnCollision, 100.0f, 0.0f, 0.0f, 0.0f, 0.25f, true, {}, 0.25f,
       10.0f, -0.5f, 0.5f},
      {"waits its no-collision time", kCollision | kReturn | kNoReturnElastic, 100.0f, 0.0f, 0.0f, 0.0f, 100.0f, true, {}, 0.25f,
       10.0f, -0.5f, 0.5f},
      {"returns after its no-collision time", kCollision | kReturn | kNoReturnElastic, 100.0f, 0.0f, 0.0f, 0.0f, 0.1f, true, {},
       0.25f, 10.0f, 1.5f, 10.0f},
      // Turned by its spin until it lands, then flat on the ground without spin.
      {"lies flat where it stopped", kCollision | kAlignToAxisOnCollision, 100.0f, 0.0f, 0.0f, 0.0f, 0.25f, true, {0.0f, 0.0f, 0.0f},
       0.0f, 0.0f, -0.5f, 0.5f, true},
  };
  ASSERT_TRUE(PS::init());
  showPlane(glm::vec3(0.0f, 1000.0f, 0.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  uint32_t index = 0u;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    const std::string name = "colliding_emitter_" + std::to_string(index++);
    Run run = start(name.c_str(), 16u, [&](Tessel::Foundation::Ref p_Emitter) {
      PS::Emitter::setRadius(p_Emitter, 0.0f);
      PS::Emitter::setGravity(p_Emitter, c.gravity);
      PS::Emitter::setInitialVelocityMin(p_Emitter, glm::vec3(40.0f, -600.0f, 0.0f));
      PS::Emitter::setInitialVelocityMax(p_Emitter, glm::vec3(40.0f, -600.0f, 0.0f));
      PS::Emitter::setCollisionOffset(p_Emitter, 25.0f);
      PS::Emitter::setCollisionRestitution(p_Emitter, c.restitution);
      PS::Emitter::setCollisionRestitutionXZ(p_Emitter, c.restitutionXZ);
      PS::Emitter::setNoCollisionTimeout(p_Emitter, c.timeout);
      PS::Emitter::setCollisionAngularRestitution(p_Emitter, 0.5f);
      if (c.returnTime > 0.0f)
        PS::Emitter::setTimeToReturnToOrigin(p_Emitter, c.returnTime);
      // Half a turn a second about z (given in degrees).
      PS::Emitter::setInitialAngularVelocityMin(p_Emitter, glm::vec3(0.0f, 0.0f, 90.0f));
      PS::Emitter::setInitialAngularVelocityMax(p_Emitter, glm::vec3(0.0f, 0.0f, 90.0f));
    });
    emitStep(run, 1.0f, 4.0f, 0u, glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, c.startY, 0.0f)));
    StepSpace space;
    space.simulationFlags = c.flags;
    space.simulationSpaceMatrix = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, c.startY, 0.0f));
    float lowest = c.startY;
    for (uint32_t frame = 0u; frame < 10u; ++frame)
    {
      simulateStep(run, 1.0f / 60.0f, 4u, space);
      for (const ParticleRecord& particle : alive(run))
        lowest = std::min(lowest, particle.positionAge.y);
    }
    const std::vector<ParticleRecord> particles = alive(run);
    ASSERT_EQ(particles.size(), 4u);
    if (c.staysAbove)
      EXPECT_GE(lowest, -0.5f) << "none passes below the ground";
    else
      EXPECT_LT(lowest, -10.0f);
    for (const ParticleRecord& particle : particles)
    {
      EXPECT_GE(particle.positionAge.y, c.endMinY);
      EXPECT_LE(particle.positionAge.y, c.endMaxY);
    }
    if (c.gravity != 0.0f)
      continue;
    for (const ParticleRecord& particle : particles)
    {
      for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(particle.velocityLifetime[axis], c.velocity[axis], 0.05f) << axis;
      EXPECT_NEAR(glm::unpackHalf2x16(particle.colorSpin[3]).x, c.spin * 3.14159265f, 2e-3f) << "angular restitution";
      if (c.liesFlat)
      {
        EXPECT_NEAR(particle.up().y, 1.0f, 1e-3f) << "lies flat";
      }
    }
  }
  expectOnlyTheMissingVolumetricsReported();
}

// A vector field moves the particles in its box along the velocity of its volume texture, read
// with trilinear filtering in the field's space: the texture holds (i + 1, 0, 0) in its texels
// i = 0..3 along its first axis, so the velocity has one direction and grows along that axis.
// TilingFactor repeats the texture over the box, VolumeTextureAxis turns the texture's axes (and
// the velocity's components) onto the field's, the field's orientation turns the velocity, and
// a particle outside the box keeps its own.
TEST_F(ParticleBehaviourGpuTest, ParticleBehaviourVectorFieldMovesAlongItsVolume)
{
  namespace Textures = Tessel::Renderer::Textures;
  struct Case
  {
    const char* what;
    uint32_t axis;
    int32_t tiling;
    float turn;         // about y, in degrees
    glm::vec3 local;    // the particle, in the field's space
    glm::vec3 velocity; // the particle's after the field
  };
  // At 3/8 of the texture's first axis the filter reads texel 1 exactly (2); tiled twice the same
  // point lies at 3/4, halfway between texels 2 and 3 (3.5).
  const Case cases[] = {
      {"along the field's x", 2u, 1, 0.0f, {-0.125f, 0.0f, 0.0f}, {100.0f, 0.0f, 0.0f}},
      {"tiled twice", 2u, 2, 0.0f, {-0.125f, 0.0f, 0.0f}, {175.0f, 0.0f, 0.0f}},
      {"slices along x", 0u, 1, 0.0f, {0.0f, -0.125f, 0.0f}, {0.0f, 100.0f, 0.0f}},
      {"slices along y", 1u, 1, 0.0f, {0.0f, 0.0f, -0.125f}, {0.0f, 0.0f, 100.0f}},
      {"a tiling below 1 spans the box once", 2u, 0, 0.0f, {-0.125f, 0.0f, 0.0f}, {100.0f, 0.0f, 0.0f}},
      {"turned a quarter about y", 2u, 1, 90.0f, {-0.125f, 0.0f, 0.0f}, {0.0f, 0.0f, -100.0f}},
      {"outside the box", 2u, 1, 0.0f, {0.75f, 0.0f, 0.0f}, {0.0f, -10.0f, 0.0f}},
  };
  ASSERT_TRUE(PS::init());
  Textures::Texture texture(Textures::Target::k3D, VK_FORMAT_R32G32B32A32_SFLOAT, glm::uvec3(4u), 1u, 1u, 1u);
  ASSERT_FALSE(texture.empty());
  float* texels = reinterpret_cast<float*>(texture.data());
  for (uint32_t texel = 0u; texel < 64u; ++texel)
    texels[texel * 4u] = float(texel % 4u + 1u);
  std::vector<uint8_t> bytes;
  const RR::Ref image = uploadImage("particle_test_wind_volume", texture, bytes);
  RR::RefList images{image};

  RR::Ref field;
  PS::Internal::createSimulateVFieldEmitterComputeCommand(field);
  RR::RefList fields{field};
  RR::ComputeCommand::createInternalResources(fields);
  uint32_t index = 0u;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    const std::string name = "wind_emitter_" + std::to_string(index++);
    Run run = start(name.c_str(), 4u, [](Tessel::Foundation::Ref p_Emitter) {
      PS::Emitter::setRadius(p_Emitter, 0.0f);
      PS::Emitter::setInitialVelocityMin(p_Emitter, glm::vec3(0.0f, -10.0f, 0.0f));
      PS::Emitter::setInitialVelocityMax(p_Emitter, glm::vec3(0.0f, -10.0f, 0.0f));
    });
    const glm::quat orientation = glm::angleAxis(glm::radians(c.turn), glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), glm::vec3(30.0f, 5.0f, -20.0f)) * glm::mat4_cast(orientation) *
                            glm::scale(glm::mat4(1.0f), glm::vec3(100.0f));
    emitStep(run, 1.0f, 1.0f, 0u, glm::translate(glm::mat4(1.0f), glm::vec3(world * glm::vec4(c.local, 1.0f))));
    PS::VectorFieldEmitterUniformData block{};
    block.currentListOffset = run.lists[run.current];
    block.volumeImageId = image.d.id;
    block.stepCount = 1u;
    block.tilingFactor = c.tiling;
    block.volumeTextureAxis = c.axis;
    block.poolSize = run.poolSize;
    block.worldOrientation[0] = orientation.x;
    block.worldOrientation[1] = orientation.y;
    block.worldOrientation[2] = orientation.z;
    block.worldOrientation[3] = orientation.w;
    block.timeScale = 1.0f;
    block.damping = 100.0f; // the whole way to the field's velocity in the step
    block.velocityFactor = 50.0f;
    block.stepLength = 0.01f;
    block.stepRatio = 1.0f;
    block.averageStepLength = 0.01f;
    const glm::mat4 inverse = glm::inverse(world);
    std::memcpy(block.inverseWorldMatrix, &inverse[0][0], sizeof(block.inverseWorldMatrix));
    applyField(run, field, &block, sizeof(block));
    const std::vector<ParticleRecord> particles = alive(run);
    ASSERT_EQ(particles.size(), 1u);
    for (int axis = 0; axis < 3; ++axis)
      EXPECT_NEAR(particles[0].velocityLifetime[axis], c.velocity[axis], 0.05f) << axis;
  }
  PS::Internal::destroyComputeCommand(field);
  RR::Image::destroyInternalResources(images);
  RR::Image::destroyResource(image);
  expectOnlyTheMissingVolumetricsReported();
}

// A vector field's motion field: a moving force field stirs it by its move times ForceFactor, the
// decay keeps 1 - MotionFieldDecay of it, noise stirs it within MotionFieldNoiseIntensity, and
// with MotionFieldInteraction the particles in the field's box take their cell's velocity on top
// of the volume's; without it they do not.
TEST_F(ParticleBehaviourGpuTest, ParticleBehaviourMotionFieldIsStirredFadesAndMovesParticles)
{
  namespace Textures = Tessel::Renderer::Textures;
  constexpr uint32_t kRegion = 5u * 65536u;
  constexpr uint32_t kCells = 32768u;
  constexpr uint32_t kMotionFieldInteraction = 0x0800u;
  ASSERT_TRUE(PS::init());
  RR::Ref stir;
  RR::Ref decay;
  RR::Ref noise;
  PS::Internal::createSimulateFFieldMotionFieldComputeCommand(stir);
  PS::Internal::createSimulateVFieldMFDecayComputeCommand(decay);
  PS::Internal::createSimulateVFieldMFNoiseComputeCommand(noise);
  RR::RefList commands{stir, decay, noise};
  RR::ComputeCommand::createInternalResources(commands);
  const uint32_t name = RName("motion_field_test").m_Hash;
  const auto run = [&](RR::Ref p_Command, const void* p_Block, uint32_t p_Size) {
    ASSERT_TRUE(PS::Internal::writePerInstanceBlock(p_Command, p_Block, p_Size, name));
    Tessel::Renderer::UniformManager::updateUniformBufferBindings();
    record([&](VkCommandBuffer p_CommandBuffer) {
      barrier(p_CommandBuffer);
      Tessel::Renderer::ComputeCommandDispatcher::dispatchComputeCommands({p_Command}, System::ms_CurrentPrimaryCommandBufferIndex);
      barrier(p_CommandBuffer);
    });
  };
  const auto fade = [&](float p_Decay) {
    PS::MotionFieldDecayUniformData block{};
    block.motionFieldDecay = p_Decay;
    block.motionFieldBufferOffset = kRegion;
    run(decay, &block, sizeof(block));
  };
  // Every cell's velocity, and the largest component size over the grid.
  const auto cells = [&](float& p_Largest) {
    const std::vector<uint8_t> words = readBack(PS::ms_MotionFieldBufferRef, kRegion * 4u, kCells * 8u);
    std::vector<glm::vec3> velocities(kCells);
    p_Largest = 0.0f;
    for (uint32_t cell = 0u; cell < kCells; ++cell)
    {
      const glm::vec2 xy = glm::unpackHalf2x16(word(words, cell * 2u));
      const glm::vec2 zw = glm::unpackHalf2x16(word(words, cell * 2u + 1u));
      velocities[cell] = glm::vec3(xy, zw.x);
      p_Largest = std::max({p_Largest, std::abs(xy.x), std::abs(xy.y), std::abs(zw.x)});
    }
    return velocities;
  };
  float largest = 0.0f;
  fade(1.0f);
  cells(largest);
  EXPECT_EQ(largest, 0.0f) << "a decay of 1 keeps nothing";

  // The force field moved from (0, 0, 0) to (10, 0, -4) since the last frame.
  PS::ForceFieldMotionFieldUniformData stirBlock{};
  const glm::vec3 moved(10.0f, 0.0f, -4.0f);
  std::memcpy(stirBlock.worldPosition, &moved[0], sizeof(stirBlock.worldPosition));
  stirBlock.radius = 1.5f;
  stirBlock.forceFactor = 2.0f;
  stirBlock.motionFieldBufferOffset = kRegion;
  const glm::mat4 inverse = glm::inverse(glm::translate(glm::mat4(1.0f), moved));
  std::memcpy(stirBlock.inverseWorldMatrix, &inverse[0][0], sizeof(stirBlock.inverseWorldMatrix));
  run(stir, &stirBlock, sizeof(stirBlock));
  fade(0.25f);
  for (const glm::vec3& velocity : cells(largest))
  {
    EXPECT_NEAR(velocity.x, 15.0f, 0.01f);
    EXPECT_NEAR(velocity.y, 0.0f, 0.01f);
    EXPECT_NEAR(velocity.z, -6.0f, 0.01f);
  }

  // A field whose volume adds nothing (a velocity factor of 0): what moves the particles is the
  // motion field's cell.
  Textures::Texture texture(Textures::Target::k3D, VK_FORMAT_R32G32B32A32_SFLOAT, glm::uvec3(4u), 1u, 1u, 1u);
  ASSERT_FALSE(texture.empty());
  std::vector<uint8_t> bytes;
  const RR::Ref image = uploadImage("particle_test_still_volume", texture, bytes);
  RR::RefList images{image};
  RR::Ref field;
  PS::Internal::createSimulateVFieldEmitterComputeCommand(field);
  RR::RefList fields{field};
  RR::ComputeCommand::createInternalResources(fields);
  const glm::mat4 world = glm::translate(glm::mat4(1.0f), glm::vec3(30.0f, 5.0f, -20.0f)) * glm::scale(glm::mat4(1.0f), glm::vec3(100.0f));
  for (const bool interacting : {true, false})
  {
    SCOPED_TRACE(interacting ? "with the interaction" : "without it");
    Run particles = start(interacting ? "stirred_emitter" : "unstirred_emitter", 4u, [](Tessel::Foundation::Ref p_Emitter) {
      PS::Emitter::setRadius(p_Emitter, 0.0f);
      PS::Emitter::setInitialVelocityMin(p_Emitter, glm::vec3(0.0f, -10.0f, 0.0f));
      PS::Emitter::setInitialVelocityMax(p_Emitter, glm::vec3(0.0f, -10.0f, 0.0f));
    });
    emitStep(particles, 1.0f, 1.0f, 0u, glm::translate(glm::mat4(1.0f), glm::vec3(world * glm::vec4(0.1f, 0.2f, -0.3f, 1.0f))));
    PS::VectorFieldEmitterUniformData block{};
    block.simulationFlags = interacting ? kMotionFieldInteraction : 0u;
    block.currentListOffset = particles.lists[particles.current];
    block.volumeImageId = image.d.id;
    block.stepCount = 1u;
    block.tilingFactor = 1;
    block.volumeTextureAxis = 2u;
    block.motionFieldBufferOffset = kRegion;
    block.poolSize = particles.poolSize;
    block.worldOrientation[3] = 1.0f;
    block.timeScale = 1.0f;
    block.damping = 100.0f; // the whole way to the field's velocity in the step
    block.stepLength = 0.01f;
    block.stepRatio = 1.0f;
    block.averageStepLength = 0.01f;
    const glm::mat4 fieldInverse = glm::inverse(world);
    std::memcpy(block.inverseWorldMatrix, &fieldInverse[0][0], sizeof(block.inverseWorldMatrix));
    applyField(particles, field, &block, sizeof(block));
    const std::vector<ParticleRecord> records = alive(particles);
    ASSERT_EQ(records.size(), 1u);
    const glm::vec3 expected = interacting ? glm::vec3(15.0f, 0.0f, -6.0f) : glm::vec3(0.0f);
    for (int axis = 0; axis < 3; ++axis)
      EXPECT_NEAR(records[0].velocityLifetime[axis], expected[axis], 0.02f) << axis;
  }

  // Noise on a still field: nothing without intensity, within the intensity with it.
  PS::MotionFieldUniformData noiseBlock{};
  noiseBlock.elapsedTime = 2.5f;
  noiseBlock.motionFieldNoiseFrequency = 1.0f;
  noiseBlock.motionFieldTilingFactor = 0.7f;
  noiseBlock.motionFieldBufferOffset = kRegion;
  fade(1.0f);
  run(noise, &noiseBlock, sizeof(noiseBlock));
  cells(largest);
  EXPECT_EQ(largest, 0.0f) << "no intensity, no stir";
  noiseBlock.motionFieldNoiseIntensity = 3.0f;
  run(noise, &noiseBlock, sizeof(noiseBlock));
  const std::vector<glm::vec3> stirred = cells(largest);
  EXPECT_LE(largest, 3.0f + 0.01f);
  EXPECT_GT(largest, 2.0f);
  const auto [least, most] = std::minmax_element(stirred.begin(), stirred.end(),
                                                  [](const glm::vec3& p_A, const glm::vec3& p_B) { return p_A.x < p_B.x; });
  EXPECT_GT(most->x - least->x, 2.0f) << "cells stirred apart";

  PS::Internal::destroyComputeCommand(field);
  for (const RR::Ref command : commands)
    PS::Internal::destroyComputeCommand(command);
  RR::Image::destroyInternalResources(images);
  RR::Image::destroyResource(image);
  expectOnlyTheMissingVolumetricsReported();
}

// A collider field's ParticlesFlagsToSet: with DisableReturnToOrigin the particles it puts back
// onto its plane stay there although their emitter returns particles to their origins; without
// it they go back towards where they were emitted, below the plane, and with a
// TimeToReturnToOrigin of 0 they are back there at once.
TEST_F(ParticleBehaviourGpuTest, ParticleBehaviourColliderFlagsEndTheReturnToOrigin)
{
  struct Case
  {
    const char* what;
    uint32_t flagsToSet;
    float returnTime;
    float endMinY;
    float endMaxY;
  };
  const Case cases[] = {
      {"returns without flags", 0u, 0.05f, -10.0f, -2.0f},
      {"DisableReturnToOrigin", 1u, 0.05f, -1e-3f, 1e-3f},
      {"returns at once with a return time of 0", 0u, 0.0f, -10.001f, -9.999f},
  };
  ASSERT_TRUE(PS::init());
  RR::Ref field;
  PS::Internal::createSimulateFFieldEmitterComputeCommand(field);
  RR::RefList fields{field};
  RR::ComputeCommand::createInternalResources(fields);
  uint32_t index = 0u;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    const std::string name = "returning_emitter_" + std::to_string(index++);
    Run run = start(name.c_str(), 8u, [&c](Tessel::Foundation::Ref p_Emitter) {
      PS::Emitter::setRadius(p_Emitter, 0.0f);
      PS::Emitter::setTimeToReturnToOrigin(p_Emitter, c.returnTime);
    });
    emitStep(run, 1.0f, 4.0f, 0u, glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, -10.0f, 0.0f)));
    // The plane y = 0 of a wide collider.
    const glm::mat4 plane = glm::scale(glm::mat4(1.0f), glm::vec3(1000.0f));
    PS::ForceFieldEmitterUniformData block =
        fieldBlock(2u, plane, 500.0f, 0.0f, glm::vec4(0.5f, 1.0f, 0.5f, 0.0f), run.lists[run.current], run.poolSize);
    block.particlesFlagsToSet = c.flagsToSet;
    applyField(run, field, &block, sizeof(block));
    StepSpace space;
    space.simulationFlags = 0x0020u; // ReturnToOrigin
    space.simulationSpaceMatrix = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, -10.0f, 0.0f));
    simulateStep(run, 0.01f, 2u, space);
    const std::vector<ParticleRecord> particles = alive(run);
    ASSERT_EQ(particles.size(), 4u);
    for (const ParticleRecord& particle : particles)
    {
      EXPECT_GE(particle.positionAge.y, c.endMinY);
      EXPECT_LE(particle.positionAge.y, c.endMaxY);
    }
  }
  PS::Internal::destroyComputeCommand(field);
  expectOnlyTheMissingVolumetricsReported();
}

// Particle lights: with SpawnLights the share LightSpawnProbability of the particles carry a
// light, and those within LightSpawnDistance of the camera write one each, at their place in the
// world (an emitter simulating in local space is moved by its instance's matrix).
TEST_F(ParticleBehaviourGpuTest, ParticleBehaviourLightsComeFromTheirShareOfParticlesNearTheCamera)
{
  struct Case
  {
    const char* what;
    float probability;
    float spawnDistance;
    uint32_t minLights;
    uint32_t maxLights;
  };
  const Case cases[] = {
      {"none without probability", 0.0f, 2500.0f, 0u, 0u},
      {"a quarter", 0.25f, 2500.0f, 70u, 130u},
      {"all", 1.0f, 2500.0f, 400u, 400u},
      {"none beyond the spawn distance", 1.0f, 100.0f, 0u, 0u},
  };
  ASSERT_TRUE(PS::init());
  writeView(glm::vec3(0.0f, 0.0f, 500.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  uint8_t* const lights = PS::ms_ParticleLightsBufferMemory;
  ASSERT_NE(lights, nullptr);
  const glm::vec3 place(30.0f, 20.0f, -10.0f);
  uint32_t index = 0u;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    const std::string name = "lit_emitter_" + std::to_string(index++);
    Run run = start(name.c_str(), 400u, [&](Tessel::Foundation::Ref p_Emitter) {
      PS::Emitter::setRadius(p_Emitter, 0.0f);
      PS::Emitter::setLightSpawnProbability(p_Emitter, c.probability);
      PS::Emitter::setLightSpawnDistance(p_Emitter, c.spawnDistance);
    });
    emitStep(run, 1.0f, 400.0f, 0u);
    std::memset(lights, 0, PS::kLightsBufferSlotSize);
    StepSpace space;
    space.simulationFlags = 0x0002u | 0x0008u; // SpawnLights, LocalSpaceSimulation
    space.emitterMatrix = glm::translate(glm::mat4(1.0f), place);
    simulateStep(run, 0.01f, 1u, space);
    uint32_t count = 0u;
    std::memcpy(&count, lights, 4u);
    EXPECT_GE(count, c.minLights);
    EXPECT_LE(count, c.maxLights);
    if (count == 0u)
      continue;
    uint32_t words[2] = {};
    std::memcpy(words, lights + 4u, 8u);
    const glm::vec2 xy = glm::unpackHalf2x16(words[0]);
    const glm::vec2 zRadius = glm::unpackHalf2x16(words[1]);
    EXPECT_NEAR(xy.x, place.x, 0.05f);
    EXPECT_NEAR(xy.y, place.y, 0.05f);
    EXPECT_NEAR(zRadius.x, place.z, 0.05f);
    EXPECT_NEAR(zRadius.y, PS::Emitter::getLightRadius(run.emitter), 0.05f);
  }
  expectOnlyTheMissingVolumetricsReported();
}
