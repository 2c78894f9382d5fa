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
#include "TesselParticleSystemInternal.h"
#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererDefaultScene.h"
#include "TesselRendererDefaultSceneEmissionMesh.h"
#include "TesselRendererFrameParameters.h"
#include "TesselRendererLogging.h"
#include "TesselRendererParticleDebugTables.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesCamera.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesParticleData.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemDebugUi.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemRenderProcess.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererVulkanState.h"
#include "support/TesselRendererHeadlessImGui.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererSystemImageReadback.h"
#include "support/TesselRendererTemporaryDirectory.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/packing.hpp>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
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
    if (checksNoTexelCounts())
      m_Directory.writeValidatedRendererSettings("simple", "high", 160u, 90u);
    else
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

  // The tests that check buffers, the shadow buffer (of the quality preset's size) or that the
  // particles change some texel, never how many: what they check does not depend on the back
  // buffer's size, and their frames cost a third less at 160 x 90. The tests that count texels
  // keep the 320 x 180 their thresholds are measured at.
  static bool checksNoTexelCounts()
  {
    static constexpr const char* kTests[] = {
        "ParticleFrameDefaultEffectIsSimulatedAndDrawn", "ParticleFrameDefaultSceneSimulatesAnEmitterOfEachRenderStyle",
        "ParticleBehaviourDefaultSceneEmitsFromEveryTypeAndFromItsSphere", "GenericParticlePassCastsParticlesIntoTheFirstShadowSplit",
        "ParticleFrameReturnToPoolRefillsTheFreeList", "ParticleFramePrewarmSimulatesBeforeTheFirstFrame",
        "ParticleFrameDestroyAllInstancesInAnOffscreenFrame", "ParticleBehaviourMeshStyleCastsShadows",
        "RendererBaseLetterTheOverlayShowsTheDefaultScenesParticlePoolOccupation"};
    const char* const name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    return std::any_of(std::begin(kTests), std::end(kTests), [name](const char* p_Test) { return std::strcmp(p_Test, name) == 0; });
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
    const uint32_t list = data.particleIndexOffsets[data.currentIndexHalf.test(id) ? 1 : 0][id];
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
  // Whether each texel of a frame drawn between two frames without its subject shows it:
  // differs from both where those two agree (the scene's sky, lights and moving mesh flicker
  // elsewhere).
  static std::vector<bool> shownTexels(const std::vector<uint8_t>& p_Before, const std::vector<uint8_t>& p_Drawn,
                                       const std::vector<uint8_t>& p_After)
  {
    const size_t size = std::min(p_Drawn.size(), std::min(p_Before.size(), p_After.size()));
    std::vector<bool> shown(size / 8u, false);
    for (size_t texel = 0u; texel < shown.size(); ++texel)
      shown[texel] = texelDiffers(p_Drawn, p_Before, texel * 8u, 0.05f) && texelDiffers(p_Drawn, p_After, texel * 8u, 0.05f) &&
                     !texelDiffers(p_Before, p_After, texel * 8u, 0.01f);
    return shown;
  }
  static size_t texelsShownBetween(const std::vector<uint8_t>& p_Before, const std::vector<uint8_t>& p_Drawn,
                                   const std::vector<uint8_t>& p_After)
  {
    const std::vector<bool> shown = shownTexels(p_Before, p_Drawn, p_After);
    return size_t(std::count(shown.begin(), shown.end(), true));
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

  // The direction of the camera's right in the world.
  glm::vec3 cameraRight() const
  {
    return SOA_RES(RR::Camera, descRotation, m_Scene.camera) * glm::vec3(1.0f, 0.0f, 0.0f);
  }
  static uint32_t sceneWidth()
  {
    return SOA_RES(RR::Image, descDimensions, RR::Image::findByName(RName("SceneHDR"))).x;
  }
  // The colour of texel p_Texel (an index) of a "SceneHDR" read-back.
  static glm::vec3 texelColor(const std::vector<uint8_t>& p_Bytes, size_t p_Texel)
  {
    uint32_t halves[2] = {};
    std::memcpy(halves, p_Bytes.data() + p_Texel * 8u, 8u);
    return glm::vec3(glm::unpackHalf2x16(halves[0]), glm::unpackHalf2x16(halves[1]).x);
  }
  static float luminance(const glm::vec3& p_Color)
  {
    return glm::dot(p_Color, glm::vec3(0.2126f, 0.7152f, 0.0722f));
  }

  // The frames before, with and after the drawing of the particles, which hold still throughout
  // (no emission, no simulation), each a whole period of the temporal jitter after the last.
  struct StillFrames
  {
    std::vector<uint8_t> before;
    std::vector<uint8_t> drawn;
    std::vector<uint8_t> after;
  };
  // p_Before, when given, is the last frame drawn, itself without the particles and with them
  // held still since: it stands for the frame before, which would show the same.
  static StillFrames stillFrames(const std::vector<uint8_t>* p_Before = nullptr)
  {
    constexpr uint32_t kJitterPeriod = 8u;
    constexpr uint16_t kStill = uint16_t(0xFFFFu & ~(PS::ParticleSystemFeature::Emission | PS::ParticleSystemFeature::Simulation));
    const auto frameWith = [](uint16_t p_Features) {
      PS::Internal::ms_EnabledFeatures = p_Features;
      renderFrames(kJitterPeriod);
      return sceneHdr();
    };
    StillFrames frames;
    frames.before = p_Before != nullptr ? *p_Before : frameWith(uint16_t(kStill & ~PS::ParticleSystemFeature::Rendering));
    frames.drawn = frameWith(kStill);
    frames.after = frameWith(uint16_t(kStill & ~PS::ParticleSystemFeature::Rendering));
    PS::Internal::ms_EnabledFeatures = 0xFFFFu;
    return frames;
  }

  // The particle shadows stay off while one lives: the frames without particles have none.
  struct ShadowsOff
  {
    ShadowsOff() : flags(System::findRenderPassFlags("GenericParticle", "ParticleShadows"))
    {
      EXPECT_NE(flags, nullptr);
      if (flags != nullptr)
        *flags |= Tessel::Renderer::kRenderPassInactive;
    }
    ~ShadowsOff()
    {
      if (flags != nullptr)
        *flags &= uint8_t(~Tessel::Renderer::kRenderPassInactive);
    }
    ShadowsOff(const ShadowsOff&) = delete;
    ShadowsOff& operator=(const ShadowsOff&) = delete;
    uint8_t* flags;
  };

  // For each of p_Count cases p_Apply sets the case's values and tells whether the particles,
  // held still, should show: the fewest texels shown by the cases that should show, the most by
  // those that should not.
  struct ShownRange
  {
    size_t fewestShown = SIZE_MAX;
    size_t mostHidden = 0u;
  };
  // Sets the four values of a fade, in from a distance over an interval and out from another,
  // through their setters, in that order.
  using FadeSetter = void (*)(Tessel::Foundation::Ref, float);
  // A sprite's fades from the camera: in beyond a near distance, out beyond a far one.
  static constexpr std::array<FadeSetter, 4> kCameraFadeSetters = {
      &PS::Emitter::setFadeNearDistance, &PS::Emitter::setFadeNearInterval, &PS::Emitter::setFadeFarDistance,
      &PS::Emitter::setFadeFarInterval};
  static void setFade(Tessel::Foundation::Ref p_Emitter, const std::array<FadeSetter, 4>& p_Setters, const glm::vec4& p_Fade)
  {
    for (size_t i = 0u; i < p_Setters.size(); ++i)
      p_Setters[i](p_Emitter, p_Fade[int(i)]);
  }
  // Those that should show show clearly, and those that should not are gone. The frames flicker
  // by themselves, which leaves 30 to 65 texels to the cases that show nothing; a trail's
  // ribbon shows 250 to 280 (the default effect is emitted from a new seed in every run), a
  // sprite case 800 to 900, and a case that does not vanish as much as one that shows.
  static void expectShownAndGone(const ShownRange& p_Range)
  {
    EXPECT_GT(p_Range.fewestShown, 150u) << "they show";
    EXPECT_GT(p_Range.fewestShown, 3u * p_Range.mostHidden) << "they vanish";
  }
  // A case's values change only how the particles are drawn, and they are held still from one
  // case to the next: the frame after one case, without them, is the frame before the next.
  static ShownRange shownAcross(size_t p_Count, const std::function<bool(size_t)>& p_Apply)
  {
    ShownRange range;
    std::vector<uint8_t> previousAfter;
    for (size_t c = 0u; c < p_Count; ++c)
    {
      SCOPED_TRACE(c);
      const bool shows = p_Apply(c);
      const StillFrames frames = stillFrames(previousAfter.empty() ? nullptr : &previousAfter);
      previousAfter = frames.after;
      EXPECT_FALSE(frames.drawn.empty());
      EXPECT_EQ(frames.drawn.size(), frames.before.size());
      EXPECT_EQ(frames.drawn.size(), frames.after.size());
      const size_t shown = texelsShownBetween(frames.before, frames.drawn, frames.after);
      if (shows)
        range.fewestShown = std::min(range.fewestShown, shown);
      else
        range.mostHidden = std::max(range.mostHidden, shown);
    }
    return range;
  }
  // The same for the shipped trail emitter alone, with wide ribbons.
  ShownRange shownTrails(size_t p_Count, const std::function<bool(Tessel::Foundation::Ref, size_t)>& p_Apply)
  {
    const std::vector<RR::Ref> kept = keepOnlyInstancesOf("default_sparks_trail");
    EXPECT_EQ(kept.size(), 1u);
    if (kept.size() != 1u)
      return ShownRange{0u, 0u};
    const Tessel::Foundation::Ref emitter = PS::EmitterInstance::ms_Data.emitterRef[kept.front().d.id];
    // Wide ribbons, so that they cover many texels.
    PS::Emitter::setInitialScaleMin(emitter, 150.0f);
    PS::Emitter::setInitialScaleMax(emitter, 150.0f);
    renderFrames(64);
    ShadowsOff shadowsOff;
    return shownAcross(p_Count, [&](size_t p_Case) { return p_Apply(emitter, p_Case); });
  }

  // Where particles are seen against the sky and the top of the wall, clear of the glass sphere.
  static constexpr glm::vec3 kInOpenView{0.0f, 450.0f, 800.0f};

  // The scene's large sprites alone, in open view, emitted thickly with short lives and casting
  // no shadows: the particles of one case have died when the next one's frames are drawn, a
  // second later.
  Tessel::Foundation::Ref shortLivedSprites()
  {
    const std::vector<RR::Ref> kept = keepOnlyInstancesOf("default_scene_sprites");
    if (kept.size() != 1u)
      return Tessel::Foundation::Ref();
    PS::EmitterInstance::ms_Data.localPosition[kept.front().d.id] = kInOpenView;
    const Tessel::Foundation::Ref emitter = PS::EmitterInstance::ms_Data.emitterRef[kept.front().d.id];
    PS::Emitter::setRenderingFlags(emitter, 0x0006u);
    PS::Emitter::setEmissionRate(emitter, 120.0f);
    PS::Emitter::setInitialLifetimeMin(emitter, 0.5f);
    PS::Emitter::setInitialLifetimeMax(emitter, 0.5f);
    return emitter;
  }
  // A new instance of p_Emitter in open view in place of the scene's: an instance takes the
  // materials of its draws from its emitter's values when it is made.
  void remakeInOpenView(Tessel::Foundation::Ref p_Emitter)
  {
    for (const RR::Ref instance : m_Scene.particleEmitterInstances)
      PS::EmitterInstance::ms_Data.lifetime[instance.d.id] = 0.0f;
    const RR::Ref instance = PS::EmitterInstance::create(p_Emitter, Tessel::Foundation::Name32("DefaultSceneParticles"), -1.0f,
                                                         PS::kNoNodeIndex, PS::kNoBoneIndex, nullptr, nullptr, false);
    EXPECT_TRUE(PS::EmitterInstance::isAlive(instance));
    PS::EmitterInstance::ms_Data.localPosition[instance.d.id] = kInOpenView;
    m_Scene.particleEmitterInstances = {instance};
  }

  Tessel::Renderer::Testing::TemporaryDirectory m_Directory{"tessel-particle-frame"};
  std::filesystem::path m_PreviousDirectory;
  Tessel::Renderer::Testing::LogCapture m_Log;
  Tessel::RendererHost::DefaultScene m_Scene;
  bool m_Started = false;
};
} // namespace

// The performance overlay's particle pool occupation is the particle system's count of reserved
// particles out of a million: the default scene's effect holds some, so it shows above 0 %.
TEST_F(ParticleFrameGpuTest, RendererBaseLetterTheOverlayShowsTheDefaultScenesParticlePoolOccupation)
{
  renderFrames(2);
  // The overlay's text as it draws it: ImGui's log takes the text of every item drawn and, when
  // the overlay's window ends, hands it to the clipboard. A window that sizes itself lays its
  // items out from its second frame on.
  namespace Statistics = Tessel::Renderer::Statistics;
  std::string text;
  ImGuiContext* const rendererContext = ImGui::GetCurrentContext();
  {
    const Tessel::Renderer::Testing::HeadlessImGui imgui;
    for (uint32_t frame = 0u; frame < 2u; ++frame)
    {
      ImGui::NewFrame();
      ImGui::LogToClipboard();
      Statistics::drawOverlay();
      text = ImGui::GetClipboardText() != nullptr ? ImGui::GetClipboardText() : "";
      ImGui::Render();
    }
  }
  ImGui::SetCurrentContext(rendererContext);
  const char* const label = "Particle Pool Occupation: ";
  const size_t at = text.find(label);
  ASSERT_NE(at, std::string::npos) << text;
  const std::string shown = text.substr(at + strlen(label), text.find('%', at) - at - strlen(label));
  const double percent = std::stod(shown);
  EXPECT_GT(percent, 0.0) << shown;
  EXPECT_LT(percent, 100.0) << shown;
  // Out of a million: the particles the system keeps room for.
  char expected[32];
  snprintf(expected, sizeof(expected), "%.2f", double(float(PS::ms_TotalParticleCount) * 0.000001f * 100.0f));
  EXPECT_EQ(shown, expected);
}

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

// The scene holds a live instance of every emitter type, each with live particles; those of the
// Mesh type are born on the emission sphere: their origins, kept in emitter space, lie on its
// triangles or shifted off them along the normal by at most 4 units.
TEST_F(ParticleFrameGpuTest, ParticleBehaviourDefaultSceneEmitsFromEveryTypeAndFromItsSphere)
{
  constexpr uint8_t kMeshType = 6u;
  constexpr uint8_t kTypeCount = 14u;
  renderFrames(30);
  std::array<uint32_t, kTypeCount> instancesOfType{};
  RR::Ref onMesh;
  for (const RR::Ref instance : m_Scene.particleEmitterInstances)
  {
    ASSERT_TRUE(PS::EmitterInstance::isAlive(instance));
    const uint8_t type = PS::Emitter::getEmitterType(PS::EmitterInstance::ms_Data.emitterRef[instance.d.id]);
    ASSERT_LT(type, kTypeCount);
    ++instancesOfType[type];
    EXPECT_GT(aliveCount(instance), 0u) << "type " << int(type);
    if (type == kMeshType)
      onMesh = instance;
  }
  for (uint8_t type = 0u; type < kTypeCount; ++type)
    EXPECT_GE(instancesOfType[type], 1u) << "type " << int(type);
  ASSERT_TRUE(onMesh.isValid());
  ASSERT_TRUE(PS::EmitterInstance::ms_Data.emissionEntryRef[onMesh.d.id].isValid());

  const PS::EmitterInstanceData& data = PS::EmitterInstance::ms_Data;
  const uint32_t list = data.particleIndexOffsets[data.currentIndexHalf.test(onMesh.d.id) ? 1 : 0][onMesh.d.id];
  const uint32_t count = std::min(aliveCount(onMesh), data.poolSize[onMesh.d.id]);
  ASSERT_GT(count, 0u);
  const std::vector<uint8_t> indices = readBuffer(PS::ms_ParticleIndexBufferRef, (list + 4u) * 4u, count * 4u);
  // The sphere's flattest triangles keep their points this close to its centre.
  const float nearest = Tessel::RendererHost::kEmissionMeshRadius * 0.95f;
  const float farthest = Tessel::RendererHost::kEmissionMeshRadius + 4.0f + 1e-3f;
  for (uint32_t i = 0u; i < count; ++i)
  {
    // The extension record: rotation, scale and mass, then the origin.
    const std::vector<uint8_t> extension = readBuffer(PS::ms_ParticleExtensionBufferRef, word(indices, i) * 32u + 16u, 12u);
    glm::vec3 origin;
    std::memcpy(&origin, extension.data(), sizeof(origin));
    EXPECT_GE(glm::length(origin), nearest) << "particle " << i;
    EXPECT_LE(glm::length(origin), farthest) << "particle " << i;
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
  PS::EmitterInstance::ms_Data.stateFlags[instance.d.id] |= PS::EmitterInstanceFlags::Prewarm;
  // One frame without emission or simulation starts the renderer's per-frame memory; the instance
  // holds no particle yet.
  PS::Internal::ms_EnabledFeatures =
      uint16_t(0xFFFFu & ~(PS::ParticleSystemFeature::Emission | PS::ParticleSystemFeature::Simulation));
  renderFrames(1);
  PS::Internal::ms_EnabledFeatures = 0xFFFFu;
  EXPECT_EQ(aliveCount(instance), 0u);
  EXPECT_EQ(PS::prewarm(), 30u) << "the steps k x 0.016 < 0.5 the first frame left";
  EXPECT_GE(PS::EmitterInstance::ms_Data.age[instance.d.id], 0.5f);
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
  EXPECT_EQ(PS::EmitterInstance::ms_Data.particleIndexOffsets[0][m_Scene.particleEmitterInstances.front().d.id], 0u);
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

// The debug window's emitter table, as a player first opens it: an emitter whose simulation
// distance no longer reaches the camera has no row and is not counted in range, the others are
// listed nearest first; with both filters off every instance has a row.
TEST_F(ParticleFrameGpuTest, ParticleFrameDebugTablesHideWhatIsOutOfRangeUntilTheFiltersAreOff)
{
  namespace Tables = PS::DebugTables;
  renderFrames(2);
  const auto camera = RR::Camera::ms_NameResourceMap.find(RName("ActiveCamera").m_Hash);
  ASSERT_NE(camera, RR::Camera::ms_NameResourceMap.end());
  const glm::vec3 cameraPosition = SOA_RES(RR::Camera, descPosition, camera->second);
  const Tessel::Foundation::Ref farEmitter = PS::EmitterInstance::ms_Data.emitterRef[m_Scene.particleEmitterInstances.front().d.id];
  PS::Emitter::setSimulationDistance(farEmitter, 0.0f);
  uint32_t farInstances = 0u;
  for (const RR::Ref instance : PS::EmitterInstance::ms_ActiveRefs)
    farInstances += PS::EmitterInstance::ms_Data.emitterRef[instance.d.id] == farEmitter ? 1u : 0u;
  const uint32_t instanceCount = uint32_t(PS::EmitterInstance::ms_ActiveRefs.size());
  ASSERT_GT(instanceCount, farInstances + 1u) << "the scene needs emitters in range beside the one moved out";

  Tables::EmitterRows shown = Tables::emitterRows(cameraPosition, 1u);
  EXPECT_EQ(shown.inRangeCount, instanceCount - farInstances);
  EXPECT_LE(shown.rows.size(), size_t(instanceCount - farInstances));
  EXPECT_FALSE(shown.rows.empty()) << "the scene's emitters in front of the camera are in view";
  for (const Tables::Row& row : shown.rows)
  {
    EXPECT_LT(row.distance, row.simulationDistance);
    EXPECT_NE(row.visibilityMask & 1u, 0u);
  }
  Tables::sortRows(shown.rows, Tables::ms_EmitterSort);
  EXPECT_TRUE(std::is_sorted(shown.rows.begin(), shown.rows.end(),
                             [](const Tables::Row& p_A, const Tables::Row& p_B) { return p_A.distance < p_B.distance; }));

  Tables::ms_HideEffectsNotInRange = false;
  Tables::ms_HideCulledEffects = false;
  EXPECT_EQ(Tables::emitterRows(cameraPosition, 1u).rows.size(), size_t(instanceCount));
  Tables::ms_HideEffectsNotInRange = true;
  Tables::ms_HideCulledEffects = true;
  EXPECT_EQ(Tables::maskText(0x9u), "v--v" + std::string(28u, '-'));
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
      EXPECT_GT(SOA_RES(RR::DrawCommand, descIndexCount, drawCommand), 0u);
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
  const ShownRange trails = shownTrails(std::size(cases), [&](Tessel::Foundation::Ref p_Emitter, size_t p_Case) {
    PS::Emitter::setTrailTextureMode(p_Emitter, cases[p_Case].mode);
    PS::Emitter::setTrailTextureDistance(p_Emitter, cases[p_Case].distance);
    return cases[p_Case].shows;
  });
  expectShownAndGone(trails);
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

// Sprites stand upright facing the camera, lie in the plane that SpriteAlignment turns with
// AxisAligned, and lie along their motion across the view with VelocityAligned or
// VelocityStretched; stretched ones grow with their speed. Tall thin sprites (a flipbook of eight
// frames side by side) that all move to the camera's right show it: the outlines of upright ones
// cross the rows far more often than the columns, those of lying ones the other way round.
TEST_F(ParticleFrameGpuTest, ParticleBehaviourSpriteAlignmentsTurnAndStretchSprites)
{
  constexpr uint16_t kEmissive = 0x0002u;
  constexpr uint16_t kAxisAligned = 0x0008u;
  constexpr uint16_t kVelocityAligned = 0x0010u;
  constexpr uint16_t kVelocityStretched = 0x0020u;
  ShadowsOff shadowsOff;
  const Tessel::Foundation::Ref emitter = shortLivedSprites();
  ASSERT_TRUE(emitter.valid());
  // Four at a time, a sprite's width apart, on a line.
  PS::Emitter::setEmitterType(emitter, 0u);
  PS::Emitter::setRadius(emitter, 1.0f);
  PS::Emitter::setEmissionRate(emitter, 4.0f);
  PS::Emitter::setInitialLifetimeMin(emitter, 1.0f);
  PS::Emitter::setInitialLifetimeMax(emitter, 1.0f);
  PS::Emitter::setInitialVelocityMin(emitter, cameraRight() * 300.0f);
  PS::Emitter::setInitialVelocityMax(emitter, cameraRight() * 300.0f);
  PS::Emitter::setInitialRotationMin(emitter, glm::vec3(0.0f));
  PS::Emitter::setInitialRotationMax(emitter, glm::vec3(0.0f));
  PS::Emitter::setFlipbookHorizontalImages(emitter, 8u);
  PS::Emitter::setInitialScaleMin(emitter, 20.0f);
  PS::Emitter::setInitialScaleMax(emitter, 20.0f);
  // Bright against the sky.
  PS::Emitter::setColorIntensity(emitter, 4.0f);
  struct Case
  {
    const char* what;
    uint16_t flags;
    glm::vec3 alignment;
    float velocityScale;
    bool upright;
  };
  const Case cases[] = {
      {"facing the camera", 0u, glm::vec3(0.0f), 0.0f, true},
      {"in the unturned plane, which faces the camera", kAxisAligned, glm::vec3(0.0f), 0.0f, true},
      {"in the plane turned a quarter about z", kAxisAligned, glm::vec3(0.0f, 0.0f, 90.0f), 0.0f, false},
      {"along the motion", kVelocityAligned, glm::vec3(0.0f), 0.0f, false},
      {"stretched along the motion", kVelocityStretched, glm::vec3(0.0f), 0.02f, false},
  };
  const uint32_t width = sceneWidth();
  ASSERT_GT(width, 0u);
  size_t alignedArea = 0u;
  size_t stretchedArea = 0u;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    PS::Emitter::setRenderingFlags(emitter, uint16_t(kEmissive | c.flags));
    PS::Emitter::setSpriteAlignment(emitter, c.alignment);
    PS::Emitter::setSpriteVelocityScaleFactor(emitter, c.velocityScale);
    // The first case emits a lifetime of sprites; each frame's draw reads the flags, the alignment
    // and the stretch from the emitter, so a later case draws the living sprites its own way after
    // its values have reached the frames in flight.
    renderFrames(&c == cases ? 64u : 16u);
    const StillFrames frames = stillFrames();
    ASSERT_FALSE(frames.drawn.empty());
    const std::vector<bool> shown = shownTexels(frames.before, frames.drawn, frames.after);
    const size_t height = shown.size() / width;
    size_t acrossRows = 0u;
    size_t acrossColumns = 0u;
    size_t area = 0u;
    for (size_t y = 0u; y < height; ++y)
      for (size_t x = 0u; x < width; ++x)
      {
        const bool here = shown[y * width + x];
        area += here ? 1u : 0u;
        acrossRows += x + 1u < width && here != shown[y * width + x + 1u] ? 1u : 0u;
        acrossColumns += y + 1u < height && here != shown[(y + 1u) * width + x] ? 1u : 0u;
      }
    EXPECT_GT(area, 100u) << "the sprites show";
    // A sprite is a few texels wide at the scene's size, and the counts move from run to run:
    // upright ones cross rows 2.0 to 2.9 times as often as columns, lying ones columns 3.7 to 4.3
    // times as often as rows, and a sprite turned the wrong way gives about the reciprocal.
    if (c.upright)
      EXPECT_GT(2u * acrossRows, 3u * acrossColumns) << "upright";
    else
      EXPECT_GT(acrossColumns, 2u * acrossRows) << "lying";
    if (c.flags == kVelocityAligned)
      alignedArea = area;
    if (c.flags == kVelocityStretched)
      stretchedArea = area;
  }
  EXPECT_GT(stretchedArea, 2u * alignedArea) << "stretched sprites grow with their speed";
}

// A textured sprite takes its colour and its shape from its texture: drawn with the black
// default texture the scene's sprites darken the texels they cover, with the white one they
// brighten them.
TEST_F(ParticleFrameGpuTest, ParticleBehaviourSpriteTextureGivesTheSpritesTheirColour)
{
  ShadowsOff shadowsOff;
  const Tessel::Foundation::Ref emitter = shortLivedSprites();
  ASSERT_TRUE(emitter.valid());
  struct Case
  {
    const char* texture;
    bool darkens;
  };
  for (const Case& c : {Case{"renderer_default_black", true}, Case{"renderer_default_white", false}})
  {
    SCOPED_TRACE(c.texture);
    PS::Emitter::setSpriteTextureName(emitter, Tessel::Foundation::Name32(c.texture));
    remakeInOpenView(emitter);
    renderFrames(64);
    const StillFrames frames = stillFrames();
    ASSERT_FALSE(frames.drawn.empty());
    const std::vector<bool> shown = shownTexels(frames.before, frames.drawn, frames.after);
    size_t darker = 0u;
    size_t brighter = 0u;
    for (size_t texel = 0u; texel < shown.size(); ++texel)
    {
      if (!shown[texel])
        continue;
      const bool dims = luminance(texelColor(frames.drawn, texel)) < luminance(texelColor(frames.before, texel));
      darker += dims ? 1u : 0u;
      brighter += dims ? 0u : 1u;
    }
    EXPECT_GT(darker + brighter, 100u) << "the sprites show";
    if (c.darkens)
      EXPECT_GT(darker, 4u * brighter);
    else
      EXPECT_GT(brighter, 4u * darker);
  }
}

// Sprites that are not Emissive are lit by the light that the Volumetrics pass finds arriving
// where they are: opaque white sprites held still are far brighter in the sun than with the sun
// off, while Emissive ones keep their colour. The lighting volumes blend in a tenth of each new
// frame, so each change of the sun is given forty frames.
TEST_F(ParticleFrameGpuTest, ParticleBehaviourVolumetricLightLightsSpritesThatAreNotEmissive)
{
  constexpr uint16_t kEmissive = 0x0002u;
  ShadowsOff shadowsOff;
  const Tessel::Foundation::Ref emitter = shortLivedSprites();
  ASSERT_TRUE(emitter.valid());
  PS::Emitter::setSpriteTextureName(emitter, Tessel::Foundation::Name32("renderer_default_white"));
  remakeInOpenView(emitter);
  // Long lives: the sprites are hardly faded by their age.
  PS::Emitter::setInitialLifetimeMin(emitter, 20.0f);
  PS::Emitter::setInitialLifetimeMax(emitter, 20.0f);
  float& sun = Tessel::Renderer::g_FrameParameters.directionalLightIntensity;
  const float shipped = sun;
  ASSERT_GT(shipped, 0.0f);
  for (const bool emissive : {false, true})
  {
    SCOPED_TRACE(emissive ? "emissive" : "lit");
    sun = shipped;
    PS::Emitter::setRenderingFlags(emitter, emissive ? kEmissive : 0u);
    // The lit case emits the sprites, which live through both cases; the emissive one only waits
    // for its flags to reach the frames in flight (each draw reads them from the emitter), and the
    // frames in the sun below bring the lighting volumes back to the sun.
    renderFrames(emissive ? 16u : 64u);
    const auto framesInSun = [&](float p_Intensity) {
      sun = p_Intensity;
      PS::Internal::ms_EnabledFeatures = uint16_t(0xFFFFu & ~(PS::ParticleSystemFeature::Emission | PS::ParticleSystemFeature::Simulation));
      renderFrames(40);
      return stillFrames();
    };
    const StillFrames inSun = framesInSun(shipped);
    const StillFrames inDark = framesInSun(0.0f);
    ASSERT_FALSE(inSun.drawn.empty());
    const std::vector<bool> shownInSun = shownTexels(inSun.before, inSun.drawn, inSun.after);
    const std::vector<bool> shownInDark = shownTexels(inDark.before, inDark.drawn, inDark.after);
    double sunLight = 0.0;
    double darkLight = 0.0;
    size_t texels = 0u;
    for (size_t texel = 0u; texel < std::min(shownInSun.size(), shownInDark.size()); ++texel)
    {
      if (!shownInSun[texel] || !shownInDark[texel])
        continue;
      sunLight += luminance(texelColor(inSun.drawn, texel));
      darkLight += luminance(texelColor(inDark.drawn, texel));
      ++texels;
    }
    ASSERT_GT(texels, 100u) << "the sprites show";
    if (emissive)
    {
      EXPECT_LT(sunLight, 1.25 * darkLight);
      EXPECT_GT(sunLight, 0.8 * darkLight);
    }
    else
      EXPECT_GT(sunLight, 2.0 * darkLight);
  }
  sun = shipped;
}

// Trails fade along the ribbon by their distance from the particle: in from
// TrailFadeStartDistance over TrailFadeStartInterval, out from TrailFadeEndDistance over
// TrailFadeEndInterval. The shipped trail emitter alone, held still, with wide ribbons: cut a
// unit behind the particle, or faded in only beyond their length, the trails vanish; without
// fades, or faded out far beyond their length, they show.
TEST_F(ParticleFrameGpuTest, ParticleBehaviourTrailFadesKeepTheRibbonBetweenTheirDistances)
{
  struct Case
  {
    const char* what;
    glm::vec4 fades; // start distance, start interval, end distance, end interval
    bool shows;
  };
  const Case cases[] = {
      {"without fades", glm::vec4(0.0f), true},
      {"cut a unit behind the particle", glm::vec4(0.0f, 0.0f, 1.0f, 0.0f), false},
      {"faded in beyond their length", glm::vec4(1.0e6f, 10.0f, 0.0f, 0.0f), false},
      {"faded out far beyond their length", glm::vec4(0.0f, 0.0f, 1.0e6f, 10.0f), true},
  };
  const ShownRange trails = shownTrails(std::size(cases), [&](Tessel::Foundation::Ref p_Emitter, size_t p_Case) {
    setFade(p_Emitter,
            {&PS::Emitter::setTrailFadeStartDistance, &PS::Emitter::setTrailFadeStartInterval,
             &PS::Emitter::setTrailFadeEndDistance, &PS::Emitter::setTrailFadeEndInterval},
            cases[p_Case].fades);
    return cases[p_Case].shows;
  });
  expectShownAndGone(trails);
}

// A Trail emitter whose particles stand still leaves one ribbon along its path through them:
// moved to the camera's right while it emits, it shows a wide ribbon where it went, drawn while
// the particles hold still.
TEST_F(ParticleFrameGpuTest, ParticleBehaviourTrailEmitterAtRestLeavesARibbonAlongItsPath)
{
  const std::vector<RR::Ref> kept = keepOnlyInstancesOf("default_sparks_trail");
  ASSERT_EQ(kept.size(), 1u);
  const uint32_t id = kept.front().d.id;
  const Tessel::Foundation::Ref emitter = PS::EmitterInstance::ms_Data.emitterRef[id];
  ASSERT_EQ(PS::Emitter::getEmitterType(emitter), 7u);
  PS::Emitter::setInitialVelocityMin(emitter, glm::vec3(0.0f));
  PS::Emitter::setInitialVelocityMax(emitter, glm::vec3(0.0f));
  PS::Emitter::setGravity(emitter, 0.0f);
  PS::Emitter::setInitialScaleMin(emitter, 150.0f);
  PS::Emitter::setInitialScaleMax(emitter, 150.0f);
  PS::Emitter::setColorIntensity(emitter, 4.0f);
  const glm::vec3 right = cameraRight();
  const glm::vec3 start = kInOpenView - right * 240.0f;
  for (uint32_t frame = 0u; frame < 60u; ++frame)
  {
    PS::EmitterInstance::ms_Data.localPosition[id] = start + right * (8.0f * float(frame));
    renderFrames(1);
  }
  ShadowsOff shadowsOff;
  const StillFrames frames = stillFrames();
  ASSERT_FALSE(frames.drawn.empty());
  EXPECT_GT(texelsShownBetween(frames.before, frames.drawn, frames.after), 400u) << "the ribbon shows";
}

// Sprites fade in beyond FadeNearDistance over FadeNearInterval and out beyond FadeFarDistance
// over FadeFarInterval from the camera. The scene's sprites in open view, some nine metres away,
// held still: with the shipped fades, or faded out only far behind them, they show; faded in only
// beyond them, or out well before them, they vanish.
TEST_F(ParticleFrameGpuTest, ParticleBehaviourCameraFadesKeepSpritesBetweenTheirDistances)
{
  ShadowsOff shadowsOff;
  const Tessel::Foundation::Ref emitter = shortLivedSprites();
  ASSERT_TRUE(emitter.valid());
  PS::Emitter::setColorIntensity(emitter, 4.0f);
  renderFrames(64);
  struct Case
  {
    const char* what;
    glm::vec4 fades; // near distance, near interval, far distance, far interval
    bool shows;
  };
  const Case cases[] = {
      {"with the shipped fades", glm::vec4(5.0f, 50.0f, 2500.0f, 50.0f), true},
      {"faded in beyond them", glm::vec4(1.0e5f, 10.0f, 2.0e5f, 10.0f), false},
      {"faded out before them", glm::vec4(5.0f, 50.0f, 100.0f, 10.0f), false},
      {"faded out far behind them", glm::vec4(0.0f, 0.0f, 1.0e5f, 10.0f), true},
  };
  const ShownRange sprites = shownAcross(std::size(cases), [&](size_t p_Case) {
    setFade(emitter, kCameraFadeSetters, cases[p_Case].fades);
    return cases[p_Case].shows;
  });
  expectShownAndGone(sprites);
}

// An instance's opacity factor (a finisher's glow fading out) on the alpha of its sprites: the
// scene's sprites in open view, held still, show at 1 and vanish at 0.
TEST_F(ParticleFrameGpuTest, ParticleLetterTheInstancesOpacityFactorFadesItsSprites)
{
  ShadowsOff shadowsOff;
  const Tessel::Foundation::Ref emitter = shortLivedSprites();
  ASSERT_TRUE(emitter.valid());
  ASSERT_EQ(m_Scene.particleEmitterInstances.size(), 1u);
  const RR::Ref instance = m_Scene.particleEmitterInstances.front();
  PS::Emitter::setColorIntensity(emitter, 4.0f);
  renderFrames(64);
  const float factors[] = {1.0f, 0.0f};
  const ShownRange sprites = shownAcross(std::size(factors), [&](size_t p_Case) {
    PS::EmitterInstance::setOpacityFactor(instance, factors[p_Case]);
    return factors[p_Case] > 0.0f;
  });
  expectShownAndGone(sprites);
}

// A sprite texel whose alpha comes out 0 leaves the lit scene as it was, its alpha too: under the
// sprites' "AlphaBlend" a written texel hands its alpha to "SceneHDR", whose alpha tells the
// composite where the lit scene or the sky covers the picture, so a transparent corner over the
// sky would show the clear colour there. The scene's sprites, held still, show with the shipped
// fades; faded out well before them, "SceneHDR" holds the colours and the alpha of the frames
// without them.
TEST_F(ParticleFrameGpuTest, ParticleBehaviourFadedOutSpritesKeepTheColourAndTheAlphaBehindThem)
{
  ShadowsOff shadowsOff;
  const Tessel::Foundation::Ref emitter = shortLivedSprites();
  ASSERT_TRUE(emitter.valid());
  PS::Emitter::setColorIntensity(emitter, 4.0f);
  renderFrames(64);
  setFade(emitter, kCameraFadeSetters, glm::vec4(5.0f, 50.0f, 2500.0f, 50.0f));
  const StillFrames shown = stillFrames();
  const size_t shownTexels = texelsShownBetween(shown.before, shown.drawn, shown.after);
  EXPECT_GT(shownTexels, 400u) << "the sprites show with the shipped fades";
  setFade(emitter, kCameraFadeSetters, glm::vec4(5.0f, 50.0f, 100.0f, 10.0f));
  const StillFrames frames = stillFrames(&shown.after);
  ASSERT_FALSE(frames.drawn.empty());
  ASSERT_EQ(frames.drawn.size(), frames.before.size());
  ASSERT_EQ(frames.drawn.size(), frames.after.size());
  const auto alpha = [](const std::vector<uint8_t>& p_Bytes, size_t p_Texel) {
    uint32_t halves[2] = {};
    std::memcpy(halves, p_Bytes.data() + p_Texel * 8u, 8u);
    return glm::unpackHalf2x16(halves[1]).y;
  };
  size_t cleared = 0u;
  for (size_t texel = 0u; texel < frames.drawn.size() / 8u; ++texel)
    cleared += alpha(frames.before, texel) > 0.5f && alpha(frames.after, texel) > 0.5f && alpha(frames.drawn, texel) == 0.0f ? 1u : 0u;
  EXPECT_EQ(cleared, 0u) << "the faded sprites' area keeps the alpha behind it";
  // The frames around feed the drawn one through the history, so a few texels may move.
  EXPECT_LT(texelsShownBetween(frames.before, frames.drawn, frames.after) * 10u, shownTexels) << "the colours behind stay";
}

// With the Dissolve rendering flag a sprite keeps a texel while the dissolve texture's red there
// is above the particle's share of its life: the scene's sprites, held still, dissolve with the
// black default texture, stay with the white one, and without the flag the texture does nothing.
TEST_F(ParticleFrameGpuTest, ParticleBehaviourDissolveTextureWearsSpritesAway)
{
  constexpr uint16_t kDissolve = 0x0080u;
  ShadowsOff shadowsOff;
  const Tessel::Foundation::Ref emitter = shortLivedSprites();
  ASSERT_TRUE(emitter.valid());
  PS::Emitter::setColorIntensity(emitter, 4.0f);
  const uint16_t flags = PS::Emitter::getRenderingFlags(emitter);
  renderFrames(64);
  struct Case
  {
    const char* what;
    bool dissolves;
    const char* texture;
    bool shows;
  };
  const Case cases[] = {
      {"without the flag", false, "renderer_default_black", true},
      {"by the black texture", true, "renderer_default_black", false},
      {"by the white texture", true, "renderer_default_white", true},
  };
  const ShownRange sprites = shownAcross(std::size(cases), [&](size_t p_Case) {
    const Case& c = cases[p_Case];
    PS::Emitter::setRenderingFlags(emitter, c.dissolves ? uint16_t(flags | kDissolve) : flags);
    PS::Emitter::setDissolveTextureName(emitter, Tessel::Foundation::Name32(c.texture));
    return c.shows;
  });
  expectShownAndGone(sprites);
}
