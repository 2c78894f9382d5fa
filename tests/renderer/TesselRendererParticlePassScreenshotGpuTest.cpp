// The renderer host's screenshot of the default scene shows the particles in front of the
// camera and on the emission sphere, and its run reports no emitter outside an effect;
// switching the particle features off at start, or the "Particles" and "ParticleShadows" passes,
// removes them from the same place. The lights the particles carry are the simulation's, not
// the passes': with the passes off they still light the ground around their emitter. The
// shipped effect's vector field blows one emitter's particles sideways, and the scene's mover
// emitter brings its particles onto the sphere its mesh emission list names. The screenshots go
// to a temporary directory.

#include "TesselRendererResourcesCamera.h"
#include "support/TesselRendererHostScreenshotTest.h"

#include <gtest/gtest.h>

#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <utility>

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

  // Pixels of the box [p_From, p_To) whose colours differ by more than 24 steps in sum.
  static uint32_t differingIn(const std::vector<uint8_t>& p_A, const std::vector<uint8_t>& p_B, glm::ivec2 p_From, glm::ivec2 p_To)
  {
    uint32_t count = 0u;
    for (int32_t y = std::max(p_From.y, 0); y < std::min(p_To.y, kShotHeight); ++y)
      for (int32_t x = std::max(p_From.x, 0); x < std::min(p_To.x, kShotWidth); ++x)
        count += colourDistance(p_A, p_B, x, y) > 24 ? 1u : 0u;
    return count;
  }

  // Pixels of the 33 x 17 box around p_Centre that are brighter in p_A than in p_B (first) and
  // darker (second), by more than 24 steps in sum.
  static std::pair<uint32_t, uint32_t> brighterAndDarkerAround(const std::vector<uint8_t>& p_A, const std::vector<uint8_t>& p_B,
                                                               glm::ivec2 p_Centre)
  {
    std::pair<uint32_t, uint32_t> counts(0u, 0u);
    for (int32_t y = std::max(p_Centre.y - 8, 0); y <= std::min(p_Centre.y + 8, kShotHeight - 1); ++y)
      for (int32_t x = std::max(p_Centre.x - 16, 0); x <= std::min(p_Centre.x + 16, kShotWidth - 1); ++x)
      {
        const size_t at = (size_t(y) * kShotWidth + size_t(x)) * 4u;
        const int gain = int(p_A[at]) + int(p_A[at + 1u]) + int(p_A[at + 2u]) - int(p_B[at]) - int(p_B[at + 1u]) - int(p_B[at + 2u]);
        counts.first += gain > 24 ? 1u : 0u;
        counts.second += gain < -24 ? 1u : 0u;
      }
    return counts;
  }

  static int colourDistance(const std::vector<uint8_t>& p_A, const std::vector<uint8_t>& p_B, int32_t p_X, int32_t p_Y)
  {
    const size_t at = (size_t(p_Y) * kShotWidth + size_t(p_X)) * 4u;
    return std::abs(int(p_A[at]) - int(p_B[at])) + std::abs(int(p_A[at + 1u]) - int(p_B[at + 1u])) +
           std::abs(int(p_A[at + 2u]) - int(p_B[at + 2u]));
  }

  // The ground under the shipped effect's light-carrying emitter.
  static glm::ivec2 particleLightPixel() { return pixelOf(glm::vec3(-240.0f, 0.0f, 750.0f)); }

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
  // The particles' lights, with nothing of the particles drawn, light the ground under their
  // emitter and darken nothing.
  const std::pair<uint32_t, uint32_t> lit = brighterAndDarkerAround(passOff, featuresOff, particleLightPixel());
  EXPECT_GT(lit.first, 60u);
  EXPECT_LT(lit.second, lit.first / 10u);
}

// Against a run on a data copy whose mesh emission list names no mesh, with the vector fields
// switched off: the vector field has carried the updraft emitter's particles off to its right,
// where the other run has none; and the mover's particles cover the target sphere, where without
// the listed mesh they have no target and stay beside it.
TEST_F(GenericParticlePassScreenshotTest, ParticlesEveryVectorFieldAndMeshTargetMoveTheirParticles)
{
  const std::vector<uint8_t> shipped = shoot("", "particles_shipped.png", kParticleShotFrames);
  std::ofstream(m_Data.path() / "media-next" / "particle_mesh_data" / "default_scene.json") << "{ \"meshes\": [] }\n";
  // All features but VectorFields (0x40).
  const std::vector<uint8_t> without =
      shoot("--set particles.enabled_features=65471", "particles_without.png", kParticleShotFrames);
  ASSERT_FALSE(shipped.empty());
  ASSERT_FALSE(without.empty());
  // Right of the updraft emitter, which stands at (240, 230, 750), at its height.
  const uint32_t blown = differingIn(shipped, without, pixelOf(glm::vec3(330.0f, 290.0f, 750.0f)),
                                     pixelOf(glm::vec3(600.0f, 200.0f, 750.0f)));
  EXPECT_GT(blown, 40u) << "the particles the vector field blew to the updraft's right";
  // The target sphere's disc: 80 units round (450, 80, 750); the mover stands 170 to its right.
  const glm::ivec2 target = pixelOf(glm::vec3(450.0f, 80.0f, 750.0f));
  const int32_t radius = pixelOf(glm::vec3(530.0f, 80.0f, 750.0f)).x - target.x;
  const uint32_t arrived = differingIn(shipped, without, target - glm::ivec2(radius), target + glm::ivec2(radius));
  EXPECT_GT(arrived, 60u) << "the mover's particles on the target sphere";
}
