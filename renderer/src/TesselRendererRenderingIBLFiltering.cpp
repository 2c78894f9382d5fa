/*
 * Builds image-based lighting data on the CPU from float RGBA cube maps. One path projects a cube
 * map onto nine spherical harmonics per colour channel, one task per face, and a packing step can
 * then squeeze the resulting floats into bytes. The other path fills the mips of a destination
 * cube with GGX-filtered radiance, one task per 32 by 32 tile. Both start the shared scheduler,
 * queue tasks that write only to their own sums or their own tile, and wait for them before
 * returning, so the textures passed in need to stay valid only for the call.
 */
#include "TesselRendererLogging.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererRenderingIBL.h"
#include "TesselRendererTaskScheduler.h"

#include <vulkan/vulkan.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace Tessel::Renderer::Rendering::IBL
{
namespace
{
constexpr float kPi = 3.14159265f;
// Tiles queued ahead of the first unfinished one; stays well inside the scheduler's ring.
constexpr uint32_t kMaxTilesInFlight = 512u;
constexpr uint32_t kTileSize = 32u;

// projectToSH and preFilterGGX both initialise this on entry and leave it running when they
// return.
Tasks::Scheduler g_Scheduler;

// Real spherical harmonics of bands 0 to 2 with their constants multiplied in. p_D has to be unit
// length. Straight along +Z, index 2 gives 0.488603, index 6 gives 0.946176 - 0.315392 = 0.630784,
// and the other indices above 0 give 0.
float evaluateBasis(uint32_t p_Index, const glm::vec3& p_D)
{
  switch (p_Index)
  {
  case 0u:
    return 0.282095f;
  case 1u:
    return 0.488603f * p_D.y;
  case 2u:
    return 0.488603f * p_D.z;
  case 3u:
    return 0.488603f * p_D.x;
  case 4u:
    return 1.092548f * p_D.x * p_D.y;
  case 5u:
    return 1.092548f * p_D.y * p_D.z;
  case 6u:
    return 0.946176f * p_D.z * p_D.z - 0.315392f;
  case 7u:
    return 1.092548f * p_D.x * p_D.z;
  default:
    return 0.546274f * (p_D.x * p_D.x - p_D.y * p_D.y);
  }
}

// Swaps the 16-bit halves, then neighbouring bits, pairs, nibbles and bytes. The GGX loop scales
// the result by 2^-32, so 1, 2 and 3 become 0.5, 0.25 and 0.75, which spreads the samples evenly
// between 0 and 1.
uint32_t reverseBits(uint32_t p_Bits)
{
  p_Bits = (p_Bits << 16u) | (p_Bits >> 16u);
  p_Bits = ((p_Bits & 0x55555555u) << 1u) | ((p_Bits & 0xAAAAAAAAu) >> 1u);
  p_Bits = ((p_Bits & 0x33333333u) << 2u) | ((p_Bits & 0xCCCCCCCCu) >> 2u);
  p_Bits = ((p_Bits & 0x0F0F0F0Fu) << 4u) | ((p_Bits & 0xF0F0F0F0u) >> 4u);
  p_Bits = ((p_Bits & 0x00FF00FFu) << 8u) | ((p_Bits & 0xFF00FF00u) >> 8u);
  return p_Bits;
}

// Keeps one face's totals private to its task, so faces can be summed on different threads without
// a lock.
struct ProjectParallelTaskSet : public Tasks::UserTask
{
  ProjectParallelTaskSet() { m_PartitionsPerThread = 4u; }
  virtual ~ProjectParallelTaskSet() = default;

  // The range arguments are ignored: a call clears the totals and walks the whole face, so the set
  // has to run as one unit.
  void execute(uint64_t, uint32_t, uint32_t) override
  {
    TESSELR_PROFILE_SCOPE("Renderer", "IBL projection", 0x80ff00ff);
    TESSELR_ASSERT(nullptr != cubeMap);
    TESSELR_ASSERT((uint32_t)-1 != faceIdx);
    memset(sums, 0, sizeof(sums));
    weightSum = 0.0f;
    // The totals are already zero at this point, so a task without a valid face adds nothing to
    // the merged result.
    if (cubeMap == nullptr || faceIdx >= cubeMap->faces())
      return;
    const glm::uvec3 extent = cubeMap->extent(0u);
    const auto* texels = reinterpret_cast<const float*>(cubeMap->data(0u, faceIdx, 0u));
    for (uint32_t i = 0u; i < extent.y; ++i)
      for (uint32_t j = 0u; j < extent.x; ++j)
      {
        const float* texel = texels + (size_t(i) * extent.x + j) * 4u;
        const float u = 2.0f * (float(j) + 0.5f) / float(extent.x) - 1.0f;
        const float v = 1.0f - 2.0f * (float(i) + 0.5f) / float(extent.y);
        const float r2 = 1.0f + u * u + v * v;
        // Proportional to the texel's solid angle: 4 at the face centre, where r2 is 1, and about
        // 0.77 near a corner, where r2 approaches 3. The constant texel area is left out because
        // projectToSH divides by the summed weights.
        const float weight = 4.0f / (r2 * std::sqrt(r2));
        const glm::vec3 direction = Internal::texelDirection(faceIdx, j, i, extent.x, extent.y);
        for (uint32_t k = 0u; k < 9u; ++k)
        {
          const float basis = evaluateBasis(k, direction) * weight;
          for (uint32_t c = 0u; c < 3u; ++c)
            sums[3u * k + c] += texel[c] * basis;
        }
        weightSum += weight;
      }
  }

  uint32_t faceIdx = 0xFFFFFFFFu;
  const Textures::Texture* cubeMap = nullptr;
  // Red, green and blue of coefficient k sit at 3k, 3k + 1 and 3k + 2. Nine coefficients fill 27
  // slots and the last one stays zero.
  float sums[28] = {};
  float weightSum = 0.0f;
};

// Filters one tile of one face and mip. Tiles do not overlap, so tasks share the destination
// without a lock.
struct PreFilterParallelTaskSet : public Tasks::UserTask
{
  PreFilterParallelTaskSet() { m_PartitionsPerThread = 4u; }
  virtual ~PreFilterParallelTaskSet() = default;

  // Treats the view direction as equal to the normal, so a texel depends only on its direction and
  // the roughness. GGX-distributed half vectors are turned into light directions, whose fetches
  // are averaged with nDotL as the weight.
  void execute(uint64_t, uint32_t, uint32_t) override
  {
    TESSELR_PROFILE_SCOPE("Renderer", "IBL prefilter GGX", 0x80ff00ff);
    const Textures::CubeSampler sampler(*source);
    const uint32_t lastLevel = destination->levels() - 1u;
    const float maxLevel = float(lastLevel);
    // A single-level destination is filtered at the minimum roughness.
    const float levelFraction = lastLevel > 0u ? float(level) / maxLevel : 0.0f;
    // Rises linearly from minRoughness at mip 0 to 1 at the last mip. With a minimum of 0.1 and
    // five mips, mip 2 gets 0.5 * 0.9 + 0.1 = 0.55.
    const float roughness = levelFraction * (1.0f - minRoughness) + minRoughness;
    const float alpha2 = roughness * roughness * roughness * roughness;
    const glm::uvec3 sourceExtent = source->extent(0u);
    // A sixth of the full sphere, 4 pi / 6, divided evenly over the texels of a face: an average,
    // not the exact angle of each texel.
    const float texelSolidAngle = 2.0943952f / float(sourceExtent.x * sourceExtent.y);
    const uint32_t n = sampleCount;
    const glm::uvec3 extent = destination->extent(level);
    auto* target = reinterpret_cast<float*>(destination->data(0u, face, level));
    const float sourceMaxLevel = float(source->levels() - 1u);

    for (uint32_t i = yRange[0]; i < yRange[1]; ++i)
      for (uint32_t j = xRange[0]; j < xRange[1]; ++j)
      {
        const glm::vec3 normal = Internal::texelDirection(face, j, i, extent.x, extent.y);
        // Near the poles Z is almost parallel to the normal and the cross product would shrink
        // towards zero, so X takes over.
        const glm::vec3 up = std::abs(normal.z) >= 0.999f ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 0.0f, 1.0f);
        const glm::vec3 tangent = glm::normalize(glm::cross(up, normal));
        const glm::vec3 bitangent = glm::cross(normal, tangent);
        glm::vec3 colourSum(0.0f);
        float weightSum = 0.0f;
        for (uint32_t k = 0u; k < n; ++k)
        {
          const float phi = float(k) / float(n) * 6.2831855f;
          const float xi = float(reverseBits(k)) * 2.3283064e-10f;
          // Inverts the GGX distribution. For k = 0, xi is 0 and cosTheta is 1, so the light
          // direction equals the normal and a nonzero sample count yields a positive weightSum.
          const float cosTheta2 = (1.0f - xi) / ((alpha2 - 1.0f) * xi + 1.0f);
          const float sinTheta = std::sqrt(std::max(1.0f - cosTheta2, 0.0f));
          const float cosTheta = std::sqrt(cosTheta2);
          const glm::vec3 half = tangent * (sinTheta * std::cos(phi)) + bitangent * (sinTheta * std::sin(phi)) + normal * cosTheta;
          const glm::vec3 light = 2.0f * glm::dot(normal, half) * half - normal;
          const float nDotL = std::clamp(glm::dot(normal, light), 0.0f, 1.0f);
          if (nDotL <= 0.0f)
            continue;
          const float nDotH = std::clamp(glm::dot(normal, half), 0.0f, 1.0f);
          const float t = nDotH * nDotH * (alpha2 - 1.0f) + 1.0f;
          const float distribution = alpha2 / (kPi * t * t);
          // Compares the solid angle one sample stands for with that of a source texel; the
          // density is distribution / 4 because view and normal coincide. A sample covering 16
          // texels gives 0.5 * log2(16) = 2, plus one mip of extra blur beyond level 0. The small
          // constant keeps the divisor above zero.
          float lod = 0.5f * std::log2(1.0f / ((float(n) * distribution * 0.25f + 1.1920929e-7f) * texelSolidAngle)) +
                      (level > 0u ? 1.0f : 0.0f);
          // A single-mip destination has maxLevel 0, which pins the fetches to source mip 0.
          lod = std::clamp(lod, 0.0f, std::min(maxLevel, sourceMaxLevel));
          uint32_t sampleFace = 0u;
          float s = 0.0f;
          float tCoord = 0.0f;
          Internal::selectFace(light, sampleFace, s, tCoord);
          const glm::vec4 fetched = sampler.textureLod(sampleFace, s, tCoord, lod);
          colourSum += glm::vec3(fetched) * nDotL;
          weightSum += nDotL;
        }
        float* texel = target + (size_t(i) * extent.x + j) * 4u;
        // With a sample count of zero nothing was accumulated, and the texel becomes black instead
        // of NaN.
        const float reciprocal = weightSum > 0.0f ? 1.0f / weightSum : 0.0f;
        texel[0] = reciprocal * colourSum.x;
        texel[1] = reciprocal * colourSum.y;
        texel[2] = reciprocal * colourSum.z;
        texel[3] = 1.0f;
      }
  }

  const Textures::Texture* source = nullptr;
  Textures::Texture* destination = nullptr;
  // Both ranges are half-open: the end value belongs to the next tile.
  uint32_t xRange[2] = {0u, 0u};
  uint32_t yRange[2] = {0u, 0u};
  uint32_t level = 0u;
  uint32_t sampleCount = 0u;
  uint32_t face = 0u;
  float minRoughness = kMinRoughness;
};

// Holds pointers so that a task keeps its address when the vector grows. preFilterGGX resizes and
// clears it, so two calls must not overlap.
std::vector<std::unique_ptr<PreFilterParallelTaskSet>> g_PreFilterTaskSets;

// The tasks step through memory as four 32-bit floats per texel, so other formats have to be
// turned away before anything is queued.
bool isFloatCube(const Textures::Texture& p_Texture)
{
  return !p_Texture.empty() && p_Texture.format() == VK_FORMAT_R32G32B32A32_SFLOAT && p_Texture.faces() == 6u;
}

// Rounds to nearest: 0.5 becomes 127.5 and then 128.
uint8_t toUnorm8(float p_Value)
{
  const float clamped = std::clamp(p_Value, 0.0f, 1.0f) * 255.0f;
  return uint8_t(std::floor(clamped + 0.5f));
}
} // namespace

Tasks::Scheduler& getScheduler()
{
  return g_Scheduler;
}

void startScheduler()
{
  g_Scheduler.init(Tasks::SchedulerSettings::forInstance("IBL"));
}

void stopScheduler()
{
  g_Scheduler.shutdown();
}

namespace Internal
{
// Maps the texel centre, not its corner, to a unit vector; v points up while rows run down. In a 2
// by 2 face, texel (0, 0) has u = -0.5 and v = 0.5. Faces 4 and 5 look along -Z and +Z here.
glm::vec3 texelDirection(uint32_t p_Face, uint32_t p_X, uint32_t p_Y, uint32_t p_Width, uint32_t p_Height)
{
  const float u = 2.0f * (float(p_X) + 0.5f) / float(p_Width) - 1.0f;
  const float v = 1.0f - 2.0f * (float(p_Y) + 0.5f) / float(p_Height);
  glm::vec3 direction;
  switch (p_Face)
  {
  case 0u:
    direction = glm::vec3(1.0f, v, u);
    break;
  case 1u:
    direction = glm::vec3(-1.0f, v, -u);
    break;
  case 2u:
    direction = glm::vec3(u, 1.0f, v);
    break;
  case 3u:
    direction = glm::vec3(u, -1.0f, -v);
    break;
  case 4u:
    direction = glm::vec3(u, v, -1.0f);
    break;
  default:
    direction = glm::vec3(-u, v, 1.0f);
    break;
  }
  return glm::normalize(direction);
}

// Picks the face of the largest component and projects onto it, so the input need not be
// normalised. The tests are not exclusive: on a tie the later one overwrites the earlier, and (1,
// 1, 1) ends on face 4.
void selectFace(const glm::vec3& p_Direction, uint32_t& p_Face, float& p_S, float& p_T)
{
  const glm::vec3 a = glm::abs(p_Direction);
  float magnitude = 1.0f;
  float sNumerator = 0.0f;
  float tNumerator = 0.0f;
  if (a.x >= a.y && a.x >= a.z)
  {
    p_Face = p_Direction.x > 0.0f ? 0u : 1u;
    sNumerator = p_Direction.x > 0.0f ? -p_Direction.z : p_Direction.z;
    tNumerator = p_Direction.y;
    magnitude = a.x;
  }
  if (a.y >= a.x && a.y >= a.z)
  {
    p_Face = p_Direction.y > 0.0f ? 2u : 3u;
    sNumerator = p_Direction.x;
    tNumerator = p_Direction.y > 0.0f ? -p_Direction.z : p_Direction.z;
    magnitude = a.y;
  }
  if (a.z >= a.x && a.z >= a.y)
  {
    p_Face = p_Direction.z > 0.0f ? 4u : 5u;
    sNumerator = p_Direction.z > 0.0f ? p_Direction.x : -p_Direction.x;
    tNumerator = p_Direction.y;
    magnitude = a.z;
  }
  // A zero vector passes all three tests and would divide by zero; it now yields the centre of
  // face 5.
  if (magnitude <= 0.0f)
    magnitude = 1.0f;
  p_S = (sNumerator / magnitude + 1.0f) * 0.5f;
  p_T = 0.5f - (tNumerator / magnitude) * 0.5f;
}

// Stores direction and length apart, mapping each component from -1..1 to a byte, x lowest. (0, 0,
// 2, 0) gives bytes 128, 128, 255, 128, thus 0x80FF8080, and length 2.
PackedVector packNormalizedRGBA8(const glm::vec4& p_Vector)
{
  const float length = glm::length(p_Vector);
  // Written as a negation so that a NaN length also takes this exit.
  if (!(length > 0.01f))
    return {0x7F7F7F7Fu, 0.0f};
  const glm::vec4 q = (p_Vector / length + 1.0f) * 0.5f;
  const uint32_t word = uint32_t(toUnorm8(q.x)) | (uint32_t(toUnorm8(q.y)) << 8u) | (uint32_t(toUnorm8(q.z)) << 16u) |
                        (uint32_t(toUnorm8(q.w)) << 24u);
  return {word, length};
}
} // namespace Internal

// Returns RGB triples for nine coefficients plus a zero at index 27; an unsuitable texture yields
// all zeros.
SHCoefficients projectToSH(const Textures::Texture& p_CubeMap)
{
  SHCoefficients result = {};
  TESSELR_ASSERT(isFloatCube(p_CubeMap) && "Cube map must be six faces of 32-bit float RGBA");
  if (!isFloatCube(p_CubeMap))
    return result;
  startScheduler();
  // These live on the stack, so each one must be waited for before the function returns.
  ProjectParallelTaskSet taskSets[6];
  for (uint32_t face = 0u; face < 6u; ++face)
  {
    taskSets[face].faceIdx = face;
    taskSets[face].cubeMap = &p_CubeMap;
    g_Scheduler.enqueueTask(taskSets[face]);
  }
  float accumulated[27] = {};
  float weightTotal = 0.0f;
  for (ProjectParallelTaskSet& taskSet : taskSets)
  {
    // Merging in face order keeps the floating-point sum independent of which task finishes first.
    g_Scheduler.waitForTask(taskSet);
    for (uint32_t i = 0u; i < 27u; ++i)
      accumulated[i] += taskSet.sums[i];
    weightTotal += taskSet.weightSum;
  }
  for (uint32_t k = 0u; k < 9u; ++k)
  {
    // A cosine falloff over the coefficient index: 1 for k = 0, about 0.95 for k = 1, and 0 for k
    // = 7 and 8.
    const float window = k < 8u ? (std::cos(float(k) * 0.44879895f) + 1.0f) * 0.5f : 0.0f;
    for (uint32_t c = 0u; c < 3u; ++c)
      accumulated[3u * k + c] *= window;
  }
  // Makes the weights add up to the full sphere, 4 pi. A constant radiance of 1 gives 0.282095 *
  // 12.566371, about 3.545, in coefficient 0.
  const float scale = 12.566371f / weightTotal;
  for (uint32_t i = 0u; i < 27u; ++i)
    result.values[i] = accumulated[i] * scale;
  // cos(pi) in single precision leaves a rounding residue in coefficient 7.
  for (uint32_t c = 0u; c < 3u; ++c)
    result.values[21u + c] = 0.0f;
  result.values[27] = 0.0f;
  return result;
}

// Mips beyond the end of p_SampleCounts reuse its last entry: counts {32, 64} on four mips mean
// 32, 64, 64, 64. Source and destination must be different textures, since tiles are written while
// others still read.
void preFilterGGX(const Textures::Texture& p_Source, Textures::Texture& p_Destination, const uint32_t* p_SampleCounts,
                  uint32_t p_SampleCountCount, float p_MinRoughness)
{
  TESSELR_ASSERT(isFloatCube(p_Source) && isFloatCube(p_Destination));
  if (!isFloatCube(p_Source) || !isFloatCube(p_Destination) || p_SampleCounts == nullptr || p_SampleCountCount == 0u)
    return;
  startScheduler();
  uint32_t jobCount = 0u;
  uint32_t totalSamples = 0u;
  for (uint32_t level = 0u; level < p_Destination.levels(); ++level)
  {
    const glm::uvec3 extent = p_Destination.extent(level);
    // Partial tiles at the right and bottom edges get their own jobs.
    const uint32_t tilesX = (extent.x + kTileSize - 1u) / kTileSize;
    const uint32_t tilesY = (extent.y + kTileSize - 1u) / kTileSize;
    // Has to match the number of tiles queued below. A 100 by 100 mip needs 4 tiles per axis, the
    // last one 4 texels wide, so 4 * 4 * 6 = 96 jobs.
    jobCount += tilesX * tilesY * 6u;
    totalSamples += p_SampleCounts[std::min(level, p_SampleCountCount - 1u)] * extent.x * extent.y * 6u;
  }
  // Fills the pool with real objects first; letting resize grow it would add null pointers.
  while (g_PreFilterTaskSets.size() < jobCount)
    g_PreFilterTaskSets.push_back(std::make_unique<PreFilterParallelTaskSet>());
  g_PreFilterTaskSets.resize(jobCount);
  Logging::logMessage(Logging::kInfo, "Total amount of samples: %u", totalSamples);

  uint32_t job = 0u;
  uint32_t firstUnfinished = 0u;
  for (uint32_t level = 0u; level < p_Destination.levels(); ++level)
  {
    const glm::uvec3 extent = p_Destination.extent(level);
    const uint32_t tilesX = (extent.x + kTileSize - 1u) / kTileSize;
    const uint32_t tilesY = (extent.y + kTileSize - 1u) / kTileSize;
    for (uint32_t face = 0u; face < 6u; ++face)
      for (uint32_t ty = 0u; ty < tilesY; ++ty)
        for (uint32_t tx = 0u; tx < tilesX; ++tx)
        {
          // Job 512 is the first to wait, and it waits for job 0; after that the window slides on
          // by one tile at a time.
          if (job - firstUnfinished >= kMaxTilesInFlight)
            g_Scheduler.waitForTask(*g_PreFilterTaskSets[firstUnfinished++]);
          PreFilterParallelTaskSet& taskSet = *g_PreFilterTaskSets[job++];
          taskSet.source = &p_Source;
          taskSet.destination = &p_Destination;
          taskSet.xRange[0] = tx * kTileSize;
          taskSet.xRange[1] = std::min(extent.x, tx * kTileSize + kTileSize);
          taskSet.yRange[0] = ty * kTileSize;
          taskSet.yRange[1] = std::min(extent.y, ty * kTileSize + kTileSize);
          taskSet.level = level;
          taskSet.sampleCount = p_SampleCounts[std::min(level, p_SampleCountCount - 1u)];
          taskSet.face = face;
          taskSet.minRoughness = p_MinRoughness;
          g_Scheduler.enqueueTask(taskSet);
        }
  }
  Logging::logMessage(Logging::kInfo, "Queued %u jobs for pre filtering...", jobCount);
  // The tasks must be finished before clear destroys them.
  for (uint32_t i = firstUnfinished; i < jobCount; ++i)
    g_Scheduler.waitForTask(*g_PreFilterTaskSets[i]);
  g_PreFilterTaskSets.clear();
}

// Writes seven 4-byte words at offsets 0 to 27 and seven half floats at 32 to 45, leaving bytes 28
// to 31 untouched, so p_Packed needs at least 46 bytes. The groups of four cut across the RGB
// triples: the first holds coefficient 0 and the red of coefficient 1.
void packIrradianceSH(const SHCoefficients& p_Coefficients, uint8_t* p_Packed)
{
  for (uint32_t k = 0u; k < 7u; ++k)
  {
    const float* values = p_Coefficients.values + 4u * k;
    // The seventh group has only three real values, so its fourth component is forced to zero and
    // cannot affect the length.
    const glm::vec4 vector(values[0], values[1], values[2], k < 6u ? values[3] : 0.0f);
    const Internal::PackedVector packed = Internal::packNormalizedRGBA8(vector);
    memcpy(p_Packed + 4u * k, &packed.word, 4u);
    const uint16_t half = Textures::floatToHalf(packed.length);
    memcpy(p_Packed + 32u + 2u * k, &half, 2u);
  }
}
} // namespace Tessel::Renderer::Rendering::IBL
