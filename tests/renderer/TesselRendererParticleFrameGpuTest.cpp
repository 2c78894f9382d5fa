// The particle system's frame in the whole renderer on lavapipe with validation: the shipped
// frame's "ParticleSystemUpdate" task simulates the default scene's effect every frame and the
// "Particles" pass draws it into "SceneHDR"; finished instances give their particles back; the
// off-screen destruction of every instance. The renderer starts once per process; ctest runs each
// test on its own.

#include "TesselParticleSystem.h"
#include "TesselParticleSystemDefinitions.h"
#include "TesselParticleSystemEmitter.h"
#include "TesselParticleSystemEmitterInstance.h"
#include "TesselParticleSystemFrameUpdate.h"
#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererDefaultScene.h"
#include "TesselRendererLogging.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesParticleData.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemDebugUi.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemRenderProcess.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererVulkanState.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererSystemImageReadback.h"
#include "support/TesselRendererTemporaryDirectory.h"

#include <glm/common.hpp>
#include <glm/packing.hpp>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

namespace
{
namespace PS = Tessel::ParticleSystem;
namespace RR = Tessel::Renderer::Resources;
namespace System = Tessel::Renderer::System;
using RName = Tessel::Renderer::Foundation::Name;

constexpr float kParticleFrameTime = 1.0f / 60.0f;

void updateParticlesTask(float /*p_DeltaTime*/, uint8_t p_FrustumSetIndex)
{
  PS::update(kParticleFrameTime, p_FrustumSetIndex);
}

class ParticleFrameGpuTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (System::ms_Initialized)
      GTEST_SKIP() << "the renderer starts once per process; run this test on its own";
    ASSERT_TRUE(m_Directory.copyRendererDataOfWorkingDirectory()) << "run from the data directory";
    m_Directory.writeValidatedRendererSettings("simple");
    m_PreviousDirectory = std::filesystem::current_path();
    std::filesystem::current_path(m_Directory.path());
    System::registerRenderStepTask("ParticleSystemUpdate", &updateParticlesTask);
    System::init(false, 2u);
    ASSERT_TRUE(System::ms_Initialized);
    if (!Tessel::Renderer::SystemVulkan::isInitialized())
      GTEST_SKIP() << "no Vulkan device";
    ASSERT_TRUE(System::initRenderProcess());
    PS::initDefinitions(PS::DefinitionCapacities(), "");
    ASSERT_TRUE(PS::init());
    PS::loadDefinitions();
    m_Started = true;
    ASSERT_TRUE(Tessel::RendererHost::buildDefaultScene(m_Scene));
    ASSERT_TRUE(Tessel::RendererHost::spawnDefaultParticleEffect(m_Scene));
  }

  void TearDown() override
  {
    if (m_Started)
    {
      PS::shutdown();
      PS::shutdownDefinitions();
      System::shutdown();
      Tessel::Renderer::Logging::init();
      EXPECT_EQ(m_Log.count("[Vulkan Debug Layer]"), 0u);
      EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
    }
    if (!m_PreviousDirectory.empty())
      std::filesystem::current_path(m_PreviousDirectory);
  }

  static void renderFrames(uint32_t p_Count)
  {
    for (uint32_t frame = 0u; frame < p_Count; ++frame)
      System::renderFrame(kParticleFrameTime, 1.0f);
  }

  // p_Size bytes of a device buffer from p_Offset, after every frame has finished.
  static std::vector<uint8_t> readBuffer(RR::Ref p_Buffer, uint32_t p_Offset, uint32_t p_Size)
  {
    namespace Vulkan = Tessel::Renderer::Vulkan;
    const RR::Ref target = RR::Buffer::createResource(RName("ParticleFrameReadBack"));
    SOA_RES(RR::Buffer, descBufferType, target) = RR::BufferType::kStorage;
    SOA_RES(RR::Buffer, descSizeInBytes, target) = p_Size;
    SOA_RES(RR::Buffer, descMemoryPoolType, target) = uint8_t(Tessel::Renderer::Memory::GpuMemoryUsage::kReadBackBuffers);
    SOA_RES(RR::Buffer, descMemoryPoolTag, target) = uint8_t(Tessel::Renderer::Memory::GpuMemoryLifetime::kVolatile);
    RR::RefList list{target};
    RR::Buffer::createInternalResources(list);
    const uint16_t entry = Vulkan::allocatePrimaryCommandBuffer(true);
    EXPECT_TRUE(Vulkan::beginPrimaryCommandBuffer(entry));
    VkMemoryBarrier barrier{VK_STRUCTURE_TYPE_MEMORY_BARRIER, nullptr, VK_ACCESS_SHADER_WRITE_BIT, VK_ACCESS_TRANSFER_READ_BIT};
    vkCmdPipelineBarrier(Tessel::Renderer::CommandBufferManagerVulkan::getCommandBuffer(entry),
                         VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0u, 1u, &barrier, 0u, nullptr,
                         0u, nullptr);
    Tessel::Renderer::CommandBufferManagerVulkan::copyBuffer(entry, p_Buffer, target, p_Offset, 0u, p_Size);
    EXPECT_TRUE(Vulkan::endPrimaryCommandBuffer(entry));
    EXPECT_TRUE(Vulkan::submitAndWait(entry, true));
    Vulkan::releasePrimaryCommandBuffer(entry);
    std::vector<uint8_t> bytes(p_Size);
    const void* mapped = RR::Buffer::getMappedMemory(target);
    if (mapped != nullptr)
      std::memcpy(bytes.data(), mapped, p_Size);
    RR::Buffer::destroyInternalResources(list);
    RR::Buffer::destroyResource(target);
    return bytes;
  }
  static uint32_t word(const std::vector<uint8_t>& p_Bytes, size_t p_Index)
  {
    uint32_t value = 0u;
    if ((p_Index + 1u) * 4u <= p_Bytes.size())
      std::memcpy(&value, p_Bytes.data() + p_Index * 4u, 4u);
    return value;
  }
  // The live particles of an emitter instance: the count of its current index list.
  static uint32_t aliveCount(RR::Ref p_Instance)
  {
    const PS::EmitterInstanceData& data = PS::EmitterInstance::ms_Data;
    const uint32_t id = p_Instance.d.id;
    const uint32_t list = data.particleIndexListOffsets[data.particleIndexListSwap.test(id) ? 1 : 0][id];
    return word(readBuffer(PS::ms_ParticleIndexBufferRef, list * 4u, 4u), 0u);
  }
  // The depths of the shadow buffer's first split, as the frame leaves it (shader-read layout).
  static std::vector<uint8_t> firstShadowSplit()
  {
    return Tessel::Renderer::Testing::readSystemImageLayer(RR::Image::findByName(RName("ShadowsShadowBuffer")),
                                                             VK_IMAGE_ASPECT_DEPTH_BIT, 0u, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                                                             sizeof(float));
  }
  static size_t differingDepths(const std::vector<uint8_t>& p_A, const std::vector<uint8_t>& p_B)
  {
    size_t count = 0u;
    for (size_t texel = 0u; texel + sizeof(float) <= std::min(p_A.size(), p_B.size()); texel += sizeof(float))
      count += std::memcmp(p_A.data() + texel, p_B.data() + texel, sizeof(float)) != 0 ? 1u : 0u;
    return count;
  }

  // Ends every instance of the scene but those p_Keep chooses; the scene then lists only those.
  std::vector<RR::Ref> keepOnlyInstances(const std::function<bool(RR::Ref)>& p_Keep)
  {
    std::vector<RR::Ref> kept;
    for (const RR::Ref instance : m_Scene.particleEmitterInstances)
    {
      if (p_Keep(instance))
        kept.push_back(instance);
      else
        PS::EmitterInstance::ms_Data.lifetime[instance.d.id] = 0.0f;
    }
    m_Scene.particleEmitterInstances = kept;
    return kept;
  }
  std::vector<RR::Ref> keepOnlyInstancesOf(const char* p_EmitterName)
  {
    const uint32_t name = RName(p_EmitterName).m_Hash;
    return keepOnlyInstances([name](RR::Ref p_Instance) { return PS::EmitterInstance::ms_Data.emitterName[p_Instance.d.id] == name; });
  }

  // Whether texel p_Texel (a byte offset) of two "SceneHDR" read-backs differs by more than
  // p_Threshold in a colour channel.
  static bool texelDiffers(const std::vector<uint8_t>& p_A, const std::vector<uint8_t>& p_B, size_t p_Texel, float p_Threshold)
  {
    uint32_t a[2] = {};
    uint32_t b[2] = {};
    std::memcpy(a, p_A.data() + p_Texel, 8u);
    std::memcpy(b, p_B.data() + p_Texel, 8u);
    const glm::vec4 colorA(glm::unpackHalf2x16(a[0]), glm::unpackHalf2x16(a[1]));
    const glm::vec4 colorB(glm::unpackHalf2x16(b[0]), glm::unpackHalf2x16(b[1]));
    const glm::vec3 difference = glm::abs(glm::vec3(colorA) - glm::vec3(colorB));
    return std::max(difference.x, std::max(difference.y, difference.z)) > p_Threshold;
  }
  // The texels that a frame drawn between two frames without its subject shows differently from
  // both, where those two agree (the scene's sky, lights and moving mesh flicker elsewhere).
  static size_t texelsShownBetween(const std::vector<uint8_t>& p_Before, const std::vector<uint8_t>& p_Drawn,
                                   const std::vector<uint8_t>& p_After)
  {
    size_t count = 0u;
    const size_t size = std::min(p_Drawn.size(), std::min(p_Before.size(), p_After.size()));
    for (size_t texel = 0u; texel + 8u <= size; texel += 8u)
      count += texelDiffers(p_Drawn, p_Before, texel, 0.05f) && texelDiffers(p_Drawn, p_After, texel, 0.05f) &&
                       !texelDiffers(p_Before, p_After, texel, 0.01f)
                   ? 1u
                   : 0u;
    return count;
  }
  static size_t differingTexels(const std::vector<uint8_t>& p_A, const std::vector<uint8_t>& p_B, float p_Threshold)
  {
    size_t count = 0u;
    for (size_t texel = 0u; texel + 8u <= std::min(p_A.size(), p_B.size()); texel += 8u)
      count += texelDiffers(p_A, p_B, texel, p_Threshold) ? 1u : 0u;
    return count;
  }
  static std::vector<uint8_t> sceneHdr()
  {
    const RR::Ref image = RR::Image::findByName(RName("SceneHDR"));
    return Tessel::Renderer::Testing::readSystemImageLayer(image, VK_IMAGE_ASPECT_COLOR_BIT, 0u,
                                                             VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, 8u);
  }

  Tessel::Renderer::Testing::TemporaryDirectory m_Directory{"tessel-particle-frame"};
  std::filesystem::path m_PreviousDirectory;
  Tessel::Renderer::Testing::LogCapture m_Log;
  Tessel::RendererHost::DefaultScene m_Scene;
  bool m_Started = false;
};
} // namespace

// Sixty frames of the default effect: particles are alive and drawn through the indirect
// arguments, and switching the drawing off changes what "SceneHDR" holds.
TEST_F(ParticleFrameGpuTest, ParticleFrameDefaultEffectIsSimulatedAndDrawn)
{
  renderFrames(60);
  ASSERT_FALSE(m_Scene.particleEmitterInstances.empty());
  const RR::Ref instance = m_Scene.particleEmitterInstances.back();
  ASSERT_TRUE(PS::EmitterInstance::isAlive(instance));
  EXPECT_GT(aliveCount(instance), 0u);
  const std::vector<uint8_t> arguments = readBuffer(PS::ms_ParticleDrawIndirectBufferRef, 0u, 20u);
  EXPECT_GT(word(arguments, 0u), 0u) << "vertices or indices per particle";
  EXPECT_GT(word(arguments, 1u), 0u) << "one instance per live particle";

  const std::vector<uint8_t> drawn = sceneHdr();
  PS::Internal::ms_EnabledFeatures = uint16_t(0xFFFFu & ~PS::ParticleSystemFeature::Rendering);
  renderFrames(1);
  const std::vector<uint8_t> hidden = sceneHdr();
  PS::Internal::ms_EnabledFeatures = 0xFFFFu;
  ASSERT_EQ(drawn.size(), hidden.size());
  ASSERT_FALSE(drawn.empty());
  size_t differing = 0u;
  for (size_t texel = 0u; texel + 8u <= drawn.size(); texel += 8u)
    differing += std::memcmp(drawn.data() + texel, hidden.data() + texel, 8u) != 0 ? 1u : 0u;
  EXPECT_GT(differing, 0u);
}

// The scene holds a live emitter instance of each render style (mesh, sprite, distortion), and
// after sixty frames each of them has live particles.
TEST_F(ParticleFrameGpuTest, ParticleFrameDefaultSceneSimulatesAnEmitterOfEachRenderStyle)
{
  renderFrames(60);
  const char* const styleNames[3] = {"mesh", "sprite", "distortion"};
  for (uint8_t style = 0u; style < 3u; ++style)
  {
    SCOPED_TRACE(styleNames[style]);
    uint32_t instances = 0u;
    for (const RR::Ref instance : m_Scene.particleEmitterInstances)
    {
      ASSERT_TRUE(PS::EmitterInstance::isAlive(instance));
      if (PS::Emitter::getRenderStyle(PS::EmitterInstance::ms_Data.emitterRef[instance.d.id]) != style)
        continue;
      ++instances;
      EXPECT_GT(aliveCount(instance), 0u);
    }
    EXPECT_GE(instances, 1u);
  }
}

// The scene's sprites cast shadows: the "ParticleShadows" pass draws them into the first split's
// layer of the shadow buffer, where depth differs from a frame with that pass made inactive;
// the frame leaves the layer in shader-read layout (the read-back expects it there).
TEST_F(ParticleFrameGpuTest, GenericParticlePassCastsParticlesIntoTheFirstShadowSplit)
{
  renderFrames(60);
  ASSERT_TRUE(RR::Image::findByName(RName("ShadowsShadowBuffer")).isValid());
  const auto firstSplit = [] { return firstShadowSplit(); };
  const std::vector<uint8_t> withParticles = firstSplit();
  uint8_t* flags = System::findRenderPassFlags("GenericParticle", "ParticleShadows");
  ASSERT_NE(flags, nullptr) << "the shipped frame has the particle shadow pass";
  *flags |= Tessel::Renderer::kRenderPassInactive;
  renderFrames(1);
  const std::vector<uint8_t> withoutParticles = firstSplit();
  // The scene holds still here: without the pass, the next frame's split is the same.
  renderFrames(1);
  const std::vector<uint8_t> stillWithout = firstSplit();
  *flags &= uint8_t(~Tessel::Renderer::kRenderPassInactive);
  ASSERT_EQ(withParticles.size(), withoutParticles.size());
  ASSERT_EQ(stillWithout.size(), withoutParticles.size());
  ASSERT_FALSE(withParticles.empty());
  const auto differing = [](const std::vector<uint8_t>& p_A, const std::vector<uint8_t>& p_B) { return differingDepths(p_A, p_B); };
  EXPECT_GT(differing(withParticles, withoutParticles), 0u) << "no texel of the first split holds a particle's depth";
  EXPECT_EQ(differing(stillWithout, withoutParticles), 0u);
  EXPECT_EQ(m_Log.count("shadowPassRef.isValid()"), 0u);
}

// Every instance of the scene ended: the next frame returns their particles, and the free list
// holds every particle slot again.
TEST_F(ParticleFrameGpuTest, ParticleFrameReturnToPoolRefillsTheFreeList)
{
  renderFrames(30);
  EXPECT_LT(word(readBuffer(PS::ms_FreeParticleIndexBufferRef, 0u, 4u), 0u), PS::PS_MAX_PARTICLE_COUNT);
  for (const RR::Ref instance : m_Scene.particleEmitterInstances)
    PS::EmitterInstance::ms_Data.lifetime[instance.d.id] = 0.0f;
  renderFrames(2);
  for (const RR::Ref instance : m_Scene.particleEmitterInstances)
    EXPECT_FALSE(PS::EmitterInstance::isAlive(instance));
  EXPECT_EQ(word(readBuffer(PS::ms_FreeParticleIndexBufferRef, 0u, 4u), 0u), PS::PS_MAX_PARTICLE_COUNT);
  EXPECT_EQ(PS::ms_TotalParticleCount, 0u);
}

// A prewarmed instance has live particles before its first regular frame; the prewarming stops
// at its prewarming time.
TEST_F(ParticleFrameGpuTest, ParticleFramePrewarmSimulatesBeforeTheFirstFrame)
{
  const RR::Ref instance = m_Scene.particleEmitterInstances.back();
  const Tessel::Foundation::Ref emitter = PS::EmitterInstance::ms_Data.emitterRef[instance.d.id];
  PS::Emitter::setPrewarmingTime(emitter, 0.5f);
  PS::EmitterInstance::ms_Data.emitterInstanceFlags[instance.d.id] |= PS::EmitterInstanceFlags::Prewarm;
  // One frame without emission or simulation starts the renderer's per-frame memory; the instance
  // holds no particle yet.
  PS::Internal::ms_EnabledFeatures =
      uint16_t(0xFFFFu & ~(PS::ParticleSystemFeature::Emission | PS::ParticleSystemFeature::Simulation));
  renderFrames(1);
  PS::Internal::ms_EnabledFeatures = 0xFFFFu;
  EXPECT_EQ(aliveCount(instance), 0u);
  EXPECT_EQ(PS::prewarm(), 30u) << "the steps k x 0.016 < 0.5 the first frame left";
  EXPECT_GE(PS::EmitterInstance::ms_Data.elapsedTime[instance.d.id], 0.5f);
  EXPECT_GT(aliveCount(instance), 0u);
  EXPECT_EQ(PS::prewarm(), 0u) << "nothing is left to prewarm";
  renderFrames(2);
}

// All instances destroyed between frames: no instance is left, every particle slot is free and
// the next instance starts at the beginning of the index buffer.
TEST_F(ParticleFrameGpuTest, ParticleFrameDestroyAllInstancesInAnOffscreenFrame)
{
  renderFrames(10);
  const uint32_t frame = System::ms_FrameCounter;
  PS::destroyAllInstances();
  EXPECT_EQ(System::ms_FrameCounter, frame + 1u);
  EXPECT_TRUE(PS::EmitterInstance::ms_ActiveRefs.empty());
  EXPECT_EQ(word(readBuffer(PS::ms_FreeParticleIndexBufferRef, 0u, 4u), 0u), PS::PS_MAX_PARTICLE_COUNT);
  m_Scene.particleEmitterInstances.clear();
  ASSERT_TRUE(Tessel::RendererHost::spawnDefaultParticleEffect(m_Scene));
  EXPECT_EQ(PS::EmitterInstance::ms_Data.particleIndexListOffsets[0][m_Scene.particleEmitterInstances.front().d.id], 0u);
  renderFrames(2);
}

// The debug window in a headless frame, with the scene's instances in its table.
TEST_F(ParticleFrameGpuTest, ParticleFrameDebugWindowIsDrawnInAFrame)
{
  System::ms_DebugWindowFlags.particles = true;
  renderFrames(2);
  EXPECT_TRUE(System::ms_DebugWindowFlags.particles);
  ASSERT_NE(ImGui::GetCurrentContext(), nullptr);
  EXPECT_NE(ImGui::FindWindowByName("[TSL] Particles"), nullptr);
  System::ms_DebugWindowFlags.particles = false;
}

// Mesh particles: the scene's mesh-style emitters draw their cube once per live particle through
// the mesh material's particle pass, in the "ParticleMeshes" pass. With the particles held still,
// "SceneHDR" shows them where the frames before and after, with that pass made inactive, show the
// scene behind them. The draw commands are indexed draws of the cube.
TEST_F(ParticleFrameGpuTest, ParticleBehaviourMeshStyleDrawsItsMeshPerParticle)
{
  constexpr uint32_t kJitterPeriod = 8u;
  const std::vector<RR::Ref> kept = keepOnlyInstances([](RR::Ref p_Instance) {
    return PS::Emitter::getRenderStyle(PS::EmitterInstance::ms_Data.emitterRef[p_Instance.d.id]) == 0u;
  });
  ASSERT_FALSE(kept.empty());
  for (const RR::Ref instance : kept)
  {
    const Tessel::Foundation::Ref emitter = PS::EmitterInstance::ms_Data.emitterRef[instance.d.id];
    PS::Emitter::setInitialScaleMin(emitter, 30.0f);
    PS::Emitter::setInitialScaleMax(emitter, 40.0f);
  }
  renderFrames(40);
  for (const RR::Ref instance : kept)
  {
    EXPECT_GT(aliveCount(instance), 0u);
    const auto& drawCommands = PS::EmitterInstance::ms_Data.drawCommandRefs[instance.d.id];
    ASSERT_FALSE(drawCommands.empty()) << "the cube's material has a particle pass";
    for (const RR::Ref drawCommand : drawCommands)
      EXPECT_GT(SOA_RES(RR::DrawCommand, indexCount, drawCommand), 0u);
  }
  PS::Internal::ms_EnabledFeatures =
      uint16_t(0xFFFFu & ~(PS::ParticleSystemFeature::Emission | PS::ParticleSystemFeature::Simulation));
  uint8_t* flags = System::findRenderPassFlags("GenericParticle", "ParticleMeshes");
  ASSERT_NE(flags, nullptr) << "the shipped frame has the mesh particle pass";
  const auto frameWith = [&](bool p_PassActive) {
    *flags = p_PassActive ? uint8_t(*flags & ~Tessel::Renderer::kRenderPassInactive)
                          : uint8_t(*flags | Tessel::Renderer::kRenderPassInactive);
    renderFrames(kJitterPeriod);
    return sceneHdr();
  };
  const std::vector<uint8_t> before = frameWith(false);
  const std::vector<uint8_t> drawn = frameWith(true);
  const std::vector<uint8_t> after = frameWith(false);
  *flags &= uint8_t(~Tessel::Renderer::kRenderPassInactive);
  PS::Internal::ms_EnabledFeatures = 0xFFFFu;
  ASSERT_FALSE(drawn.empty());
  ASSERT_EQ(drawn.size(), before.size());
  ASSERT_EQ(drawn.size(), after.size());
  EXPECT_GT(texelsShownBetween(before, drawn, after), 200u) << "the cubes show in the frame";
}

// Mesh particles of emitters that cast shadows (rendering flag 0x400) are drawn into the first
// split's layer by the "ParticleShadows" pass, through the mesh material's shadow pass: with the
// particles held still, the split differs from a frame with that pass made inactive.
TEST_F(ParticleFrameGpuTest, ParticleBehaviourMeshStyleCastsShadows)
{
  constexpr uint16_t kCastShadows = 0x0400u;
  const auto drawsMeshes = [](RR::Ref p_Instance) {
    return PS::Emitter::getRenderStyle(PS::EmitterInstance::ms_Data.emitterRef[p_Instance.d.id]) == 0u;
  };
  // The draw commands follow the rendering flags an instance is made with: the scene's instances
  // are made anew once the mesh emitters cast shadows.
  std::vector<Tessel::Foundation::Ref> meshEmitters;
  for (const RR::Ref instance : m_Scene.particleEmitterInstances)
    if (drawsMeshes(instance))
      meshEmitters.push_back(PS::EmitterInstance::ms_Data.emitterRef[instance.d.id]);
  ASSERT_FALSE(meshEmitters.empty());
  for (const Tessel::Foundation::Ref emitter : meshEmitters)
    PS::Emitter::setRenderingFlags(emitter, uint16_t(PS::Emitter::getRenderingFlags(emitter) | kCastShadows));
  PS::destroyAllInstances();
  m_Scene.particleEmitterInstances.clear();
  ASSERT_TRUE(Tessel::RendererHost::spawnDefaultParticleEffect(m_Scene));
  const std::vector<RR::Ref> kept = keepOnlyInstances(drawsMeshes);
  ASSERT_EQ(kept.size(), meshEmitters.size());
  for (const Tessel::Foundation::Ref emitter : meshEmitters)
  {
    PS::Emitter::setInitialScaleMin(emitter, 30.0f);
    PS::Emitter::setInitialScaleMax(emitter, 40.0f);
  }
  renderFrames(40);
  for (const RR::Ref instance : kept)
    EXPECT_EQ(PS::EmitterInstance::ms_Data.drawCommandRefs[instance.d.id].size(), 2u) << "a drawn and a shadow-casting pass";
  PS::Internal::ms_EnabledFeatures =
      uint16_t(0xFFFFu & ~(PS::ParticleSystemFeature::Emission | PS::ParticleSystemFeature::Simulation));
  renderFrames(1);
  const std::vector<uint8_t> withMeshes = firstShadowSplit();
  uint8_t* flags = System::findRenderPassFlags("GenericParticle", "ParticleShadows");
  ASSERT_NE(flags, nullptr);
  *flags |= Tessel::Renderer::kRenderPassInactive;
  renderFrames(1);
  const std::vector<uint8_t> withoutMeshes = firstShadowSplit();
  *flags &= uint8_t(~Tessel::Renderer::kRenderPassInactive);
  PS::Internal::ms_EnabledFeatures = 0xFFFFu;
  ASSERT_FALSE(withMeshes.empty());
  EXPECT_GT(differingDepths(withMeshes, withoutMeshes), 0u) << "no texel of the first split holds a mesh particle's depth";
}

// Trails lay their texture along the ribbon by TrailTextureMode. The shipped trail emitter alone,
// held still: laid once over the ribbon (Default, or a TrailTextureDistance of 0 in a distance
// mode) the trails show against the frames before and after without particles; laid by distance with a
// distance far longer than any trail, the ribbon holds only the texture's faded start and the
// trails vanish.
TEST_F(ParticleFrameGpuTest, ParticleBehaviourTrailTextureModesLayTheTextureAlongTheRibbon)
{
  constexpr uint32_t kJitterPeriod = 8u;
  const std::vector<RR::Ref> kept = keepOnlyInstancesOf("default_sparks_trail");
  ASSERT_EQ(kept.size(), 1u);
  const Tessel::Foundation::Ref emitter = PS::EmitterInstance::ms_Data.emitterRef[kept.front().d.id];
  // Wide ribbons, so that they cover many texels.
  PS::Emitter::setInitialScaleMin(emitter, 150.0f);
  PS::Emitter::setInitialScaleMax(emitter, 150.0f);
  renderFrames(64);
  uint8_t* shadows = System::findRenderPassFlags("GenericParticle", "ParticleShadows");
  ASSERT_NE(shadows, nullptr);
  *shadows |= Tessel::Renderer::kRenderPassInactive;
  constexpr uint16_t kStill = uint16_t(0xFFFFu & ~(PS::ParticleSystemFeature::Emission | PS::ParticleSystemFeature::Simulation));
  const auto frameWith = [&](uint16_t p_Features) {
    PS::Internal::ms_EnabledFeatures = p_Features;
    renderFrames(kJitterPeriod);
    return sceneHdr();
  };
  struct Case
  {
    const char* what;
    uint8_t mode;
    float distance;
    bool shows;
  };
  const Case cases[] = {
      {"once over the ribbon", 0u, 50.0f, true},
      {"from the spawn point, by a distance longer than the trail", 2u, 1.0e7f, false},
      {"from the emitter, by a distance longer than the trail", 3u, 1.0e7f, false},
      {"by a distance of 0, as once over the ribbon", 2u, 0.0f, true},
  };
  size_t fewestShown = SIZE_MAX;
  size_t mostHidden = 0u;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    PS::Emitter::setTrailTextureMode(emitter, c.mode);
    PS::Emitter::setTrailTextureDistance(emitter, c.distance);
    const std::vector<uint8_t> before = frameWith(uint16_t(kStill & ~PS::ParticleSystemFeature::Rendering));
    const std::vector<uint8_t> drawn = frameWith(kStill);
    const std::vector<uint8_t> after = frameWith(uint16_t(kStill & ~PS::ParticleSystemFeature::Rendering));
    ASSERT_FALSE(drawn.empty());
    ASSERT_EQ(drawn.size(), before.size());
    ASSERT_EQ(drawn.size(), after.size());
    const size_t shown = texelsShownBetween(before, drawn, after);
    if (c.shows)
      fewestShown = std::min(fewestShown, shown);
    else
      mostHidden = std::max(mostHidden, shown);
  }
  EXPECT_GT(fewestShown, 150u) << "the trails show";
  EXPECT_GT(fewestShown, 4u * mostHidden) << "the trails vanish";
  PS::Internal::ms_EnabledFeatures = 0xFFFFu;
  *shadows &= uint8_t(~Tessel::Renderer::kRenderPassInactive);
}

// Soft edges: with the SoftEdge rendering flag a sprite fades out over the last
// SoftEdgeFadeDistance before the scene behind it. A fade distance far deeper than the scene
// leaves the scene's large sprites, seen against the ground and the meshes, too faint to change
// "SceneHDR" (the frame looks as with the drawing off), while a short one keeps them. The other
// emitters end first (some particles fly up against the sky, where nothing is softened), the
// particle shadows stay off throughout, and the scene holds still between the frames compared.
TEST_F(ParticleFrameGpuTest, ParticleBehaviourSoftEdgesFadeSpritesNearTheScene)
{
  constexpr uint16_t kSoftEdge = 0x0004u;
  // The frames compared lie a whole period of the temporal jitter apart.
  constexpr uint32_t kJitterPeriod = 8u;
  ASSERT_EQ(keepOnlyInstancesOf("default_scene_sprites").size(), 1u);
  renderFrames(64);
  uint8_t* shadows = System::findRenderPassFlags("GenericParticle", "ParticleShadows");
  ASSERT_NE(shadows, nullptr);
  *shadows |= Tessel::Renderer::kRenderPassInactive;
  const auto setSoftEdge = [&](float p_FadeDistance) {
    for (const RR::Ref instance : m_Scene.particleEmitterInstances)
    {
      const Tessel::Foundation::Ref emitter = PS::EmitterInstance::ms_Data.emitterRef[instance.d.id];
      PS::Emitter::setRenderingFlags(emitter, uint16_t(PS::Emitter::getRenderingFlags(emitter) | kSoftEdge));
      PS::Emitter::setSoftEdgeFadeDistance(emitter, p_FadeDistance);
    }
    renderFrames(kJitterPeriod);
    return sceneHdr();
  };
  // Texels whose colour differs clearly.
  const auto differing = [](const std::vector<uint8_t>& p_A, const std::vector<uint8_t>& p_B) {
    return differingTexels(p_A, p_B, 0.2f);
  };
  const std::vector<uint8_t> faded = setSoftEdge(1.0e7f);
  PS::Internal::ms_EnabledFeatures = uint16_t(0xFFFFu & ~PS::ParticleSystemFeature::Rendering);
  renderFrames(kJitterPeriod);
  const std::vector<uint8_t> hidden = sceneHdr();
  renderFrames(kJitterPeriod);
  const std::vector<uint8_t> hiddenLater = sceneHdr();
  PS::Internal::ms_EnabledFeatures = 0xFFFFu;
  const std::vector<uint8_t> sharp = setSoftEdge(0.1f);
  *shadows &= uint8_t(~Tessel::Renderer::kRenderPassInactive);
  ASSERT_FALSE(hidden.empty());
  ASSERT_EQ(faded.size(), hidden.size());
  ASSERT_EQ(sharp.size(), hidden.size());
  ASSERT_EQ(hiddenLater.size(), hidden.size());
  // The frame flickers a little from one period to the next by itself (its sky and lights).
  const size_t flicker = differing(hiddenLater, hidden);
  EXPECT_GT(differing(sharp, hidden), 4u * flicker + 100u) << "the sprites show with a short soft edge";
  EXPECT_LE(differing(faded, hidden), 2u * flicker + 20u) << "a soft edge deeper than the scene fades them out";
}
