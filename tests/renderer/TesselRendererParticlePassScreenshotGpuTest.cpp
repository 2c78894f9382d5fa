// The renderer host's screenshot of the default scene shows the particles in front of the
// camera and on the emission sphere, and its run reports no emitter outside an effect;
// switching the particle features off at start, or the "Particles" and "ParticleShadows" passes,
// removes them from the same place. The screenshots go to a temporary directory.

#include "TesselRendererResourcesCamera.h"
#include "support/TesselRendererHostScreenshotTest.h"

#include <gtest/gtest.h>

#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
constexpr uint32_t kParticleShotFrames = 60u;

class GenericParticlePassScreenshotTest : public Tessel::Renderer::Testing::HostScreenshotTest
{
protected:
  GenericParticlePassScreenshotTest() : HostScreenshotTest("tessel-particle") {}

  // Where the default scene's particles stand after the frames: its camera orbits (radius 1600,
  // height 600, one turn in 120 s) around (0, 100, 0).
  static glm::ivec2 particlePixel() { return pixelOf(glm::vec3(0.0f, 200.0f, 600.0f)); }
  // The sphere the scene's Mesh-type emitter spawns on.
  static glm::ivec2 emissionSpherePixel() { return pixelOf(glm::vec3(-300.0f, 60.0f, 850.0f)); }
  static glm::ivec2 pixelOf(const glm::vec3& p_World)
  {
    const float angle = (float(kParticleShotFrames) / 60.0f) * 6.2831853f / 120.0f;
    const glm::vec3 eye(std::sin(angle) * 1600.0f, 600.0f, std::cos(angle) * 1600.0f);
    const glm::mat4 view =
        Tessel::Renderer::Resources::computeLookAtMatrix(eye, glm::vec3(0.0f, 100.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::mat4 projection = Tessel::Renderer::Resources::computeReversedPerspectiveProjection(1.0f, 16.0f / 9.0f, 10.0f, 100000.0f);
    const glm::vec4 clip = projection * view * glm::vec4(p_World, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return glm::ivec2(int32_t((ndc.x * 0.5f + 0.5f) * kShotWidth), int32_t((ndc.y * 0.5f + 0.5f) * kShotHeight));
  }

  // Pixels of the 41 x 41 box around p_Centre whose colours differ by more than a few steps.
  static uint32_t differingAround(const std::vector<uint8_t>& p_A, const std::vector<uint8_t>& p_B, glm::ivec2 p_Centre)
  {
    uint32_t count = 0u;
    for (int32_t y = std::max(p_Centre.y - 20, 0); y <= std::min(p_Centre.y + 20, kShotHeight - 1); ++y)
      for (int32_t x = std::max(p_Centre.x - 20, 0); x <= std::min(p_Centre.x + 20, kShotWidth - 1); ++x)
      {
        const size_t at = (size_t(y) * kShotWidth + size_t(x)) * 4u;
        const int distance = std::abs(int(p_A[at]) - int(p_B[at])) + std::abs(int(p_A[at + 1u]) - int(p_B[at + 1u])) +
                             std::abs(int(p_A[at + 2u]) - int(p_B[at + 2u]));
        count += distance > 6 ? 1u : 0u;
      }
    return count;
  }

};
} // namespace

TEST_F(GenericParticlePassScreenshotTest, GenericParticlePassShowsTheDefaultEffectAndItsSwitchesRemoveIt)
{
  const std::vector<uint8_t> on = shoot("", "particles_on.png", kParticleShotFrames);
  // Every emitter of the scene belongs to its effect from the start.
  EXPECT_EQ(m_LastOutput.find("Can't find particle effect"), std::string::npos) << m_LastOutput.substr(0u, 6000u);
  const std::vector<uint8_t> featuresOff = shoot("--set particles.enabled_features=0", "particles_features_off.png", kParticleShotFrames);
  // The particles' shadows and the mesh particles are drawn by passes of their own: the three
  // passes off leave the frame the particle features leave when they are off.
  const std::vector<uint8_t> passOff = shoot(
      "--pass-off GenericParticle:Particles --pass-off GenericParticle:ParticleShadows --pass-off GenericParticle:ParticleMeshes",
      "particles_pass_off.png", kParticleShotFrames);
  ASSERT_FALSE(on.empty());
  ASSERT_FALSE(featuresOff.empty());
  ASSERT_FALSE(passOff.empty());
  const glm::ivec2 centre = particlePixel();
  ASSERT_GE(centre.x, 0);
  ASSERT_LT(centre.x, kShotWidth);
  ASSERT_GE(centre.y, 0);
  ASSERT_LT(centre.y, kShotHeight);
  EXPECT_GT(differingAround(on, featuresOff, centre), 20u);
  EXPECT_GT(differingAround(on, passOff, centre), 20u);
  EXPECT_EQ(differingAround(featuresOff, passOff, centre), 0u);
  const glm::ivec2 sphere = emissionSpherePixel();
  ASSERT_GE(sphere.x, 0);
  ASSERT_LT(sphere.x, kShotWidth);
  ASSERT_GE(sphere.y, 0);
  ASSERT_LT(sphere.y, kShotHeight);
  EXPECT_GT(differingAround(on, featuresOff, sphere), 20u) << "the particles born on the emission sphere";
}
