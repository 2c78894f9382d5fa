#pragma once
// The lens flare pass type, at a quarter of the back buffer: a bright pass of
// "SceneHDRDownsampleHalf" and "BloomBlur" into "Lensflares0", lens ghosts mirrored through the
// image centre into "LensGhost", light streaks drawn by eight filter dispatches that ping-pong
// between "Lensflares0" and "Lensflares1", the ghosts added to the streaks, and a separable blur
// that leaves the result in "Lensflares0". Its init, deinit and render function are the type's
// module functions.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>

namespace Tessel::Renderer::RenderPasses::Lensflares
{
constexpr uint32_t kStreakPassCount = 4u;
constexpr uint32_t kStreakSampleCount = 4u;
constexpr uint32_t kBlurTexelsPerGroup = 114u;

// The streak tables every Lensflares pass shares.
namespace Internal
{
extern const glm::vec3 g_StreakTints[5];
// The mix factor the tables were last filled with by the recording; -1 before.
extern float g_StreakLastMixFactor;
// Pass-major: the four sample colours (red, green, blue, 0) of each streak pass.
extern glm::vec4 g_StreakSampleColors[kStreakPassCount][kStreakSampleCount];
// (1, 0, 4^p, 0) for pass p.
extern glm::vec4 g_StreakPassParams[kStreakPassCount];
} // namespace Internal

// Fills both tables for the mix factor p_MixFactor between the first tint and each sample's tint.
void fillStreakTables(float p_MixFactor);
// Refills the tables when p_MixFactor compares less or greater than the last one (so neither an
// equal factor nor a NaN refills them); true when it did.
bool refreshStreakTables(float p_MixFactor);

// The images' size: a quarter of the back buffer, every side at least 1.
glm::uvec2 quarterSize(const glm::uvec2& p_BackbufferSize);
// Group counts, at least 1 on every axis: 8 x 8 texels, and 114 texels of a row or a column.
glm::uvec3 tileGroupCount(const glm::uvec2& p_BackbufferSize);
glm::uvec3 blurXGroupCount(const glm::uvec2& p_BackbufferSize);
glm::uvec3 blurYGroupCount(const glm::uvec2& p_BackbufferSize);
// The group count of one streak filter dispatch writing an image of p_OutputSize from one of
// p_InputSize with a step of p_StepInTexels texels (the step in texture coordinates times the
// output's width). A step within 1/1024 of a whole number of at most the width, between images
// of one size, gives each invocation four texels one step apart: the rows need a quarter of the
// invocations, rounded up to whole tiles of four steps. Any other step gives 8 x 8 texels a
// group, one texel an invocation.
glm::uvec3 streakGroupCount(const glm::uvec2& p_OutputSize, const glm::uvec2& p_InputSize, float p_StepInTexels);
} // namespace Tessel::Renderer::RenderPasses::Lensflares
