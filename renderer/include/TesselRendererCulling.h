#pragma once
// Sphere-against-frustum culling of a resource type's live instances, one mask bit per frustum.
// Planes are kept negated and transposed so that one sphere meets four planes per vector
// operation; the six planes of a frustum are padded to eight by repeating planes 4 and 5.

#include "TesselRendererResources.h"
#include "TesselRendererTaskScheduler.h"

#include <glm/vec4.hpp>

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Tessel::Renderer::Culling
{
constexpr uint32_t kMaxFrustumCount = 32u;

// Eight vectors: -nx, -ny, -nz, -d of planes 0 to 3, then the same of planes 4, 5, 4, 5. The
// second group alternates its two planes across the lanes instead of pairing them (4, 4, 5, 5):
// a sphere is outside when any lane says so, so the lane a repeat sits in changes no answer.
struct FrustumPlaneBlock
{
  glm::vec4 v[8];
};

// p_Planes: six normals (x, y, z each) followed by the six distances; inside is n . p + d >= 0.
inline FrustumPlaneBlock makeFrustumPlaneBlock(const float (&p_Planes)[24])
{
  const float* normals = p_Planes;
  const float* distances = p_Planes + 18;
  FrustumPlaneBlock block;
  for (uint32_t lane = 0u; lane < 4u; ++lane)
  {
    const uint32_t first = lane;
    const uint32_t second = 4u + (lane & 1u);
    for (uint32_t axis = 0u; axis < 3u; ++axis)
    {
      block.v[axis][lane] = -normals[first * 3u + axis];
      block.v[4u + axis][lane] = -normals[second * 3u + axis];
    }
    block.v[3][lane] = -distances[first];
    block.v[7][lane] = -distances[second];
  }
  return block;
}

// True unless the sphere (centre xyz, radius w) lies entirely outside one of the planes; a
// sphere touching a plane from outside counts as visible. The reference answer, one frustum at a
// time; the task sets ask visibleFrustumBits.
inline bool isSphereVisible(const FrustumPlaneBlock& p_Block, const glm::vec4& p_Sphere)
{
  const glm::vec4 first = p_Block.v[0] * p_Sphere.x + p_Block.v[1] * p_Sphere.y + p_Block.v[2] * p_Sphere.z + p_Block.v[3];
  const glm::vec4 second = p_Block.v[4] * p_Sphere.x + p_Block.v[5] * p_Sphere.y + p_Block.v[6] * p_Sphere.z + p_Block.v[7];
  const float radius = p_Sphere.w;
  const bool outside = (radius < first.x) | (radius < first.y) | (radius < first.z) | (radius < first.w) |
                       (radius < second.x) | (radius < second.y) | (radius < second.z) | (radius < second.w);
  return !outside;
}

// The bits of the frusta that see the sphere (bit i for block i, p_Count at most 32): the answers
// of isSphereVisible, the sphere taken once for all frusta. The sphere's components stay in
// vector registers while each frustum costs two groups of four planes.
inline uint32_t visibleFrustumBits(const FrustumPlaneBlock* p_Blocks, uint32_t p_Count, const glm::vec4& p_Sphere)
{
  uint32_t bits = 0u;
#if defined(__SSE2__)
  const __m128 sphere = _mm_loadu_ps(&p_Sphere.x);
  const __m128 x = _mm_shuffle_ps(sphere, sphere, _MM_SHUFFLE(0, 0, 0, 0));
  const __m128 y = _mm_shuffle_ps(sphere, sphere, _MM_SHUFFLE(1, 1, 1, 1));
  const __m128 z = _mm_shuffle_ps(sphere, sphere, _MM_SHUFFLE(2, 2, 2, 2));
  const __m128 radius = _mm_shuffle_ps(sphere, sphere, _MM_SHUFFLE(3, 3, 3, 3));
  for (uint32_t i = 0u; i < p_Count; ++i)
  {
    const glm::vec4* v = p_Blocks[i].v;
    // The reference's order of operations, so that every answer is the same to the last bit.
    const __m128 first = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_loadu_ps(&v[0].x), x), _mm_mul_ps(_mm_loadu_ps(&v[1].x), y)),
                                               _mm_mul_ps(_mm_loadu_ps(&v[2].x), z)),
                                    _mm_loadu_ps(&v[3].x));
    const __m128 second = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_loadu_ps(&v[4].x), x), _mm_mul_ps(_mm_loadu_ps(&v[5].x), y)),
                                                _mm_mul_ps(_mm_loadu_ps(&v[6].x), z)),
                                     _mm_loadu_ps(&v[7].x));
    const __m128 outside = _mm_or_ps(_mm_cmplt_ps(radius, first), _mm_cmplt_ps(radius, second));
    bits |= uint32_t(_mm_movemask_ps(outside) == 0) << i;
  }
#else
  for (uint32_t i = 0u; i < p_Count; ++i)
    bits |= uint32_t(isSphereVisible(p_Blocks[i], p_Sphere)) << i;
#endif
  return bits;
}

// The columns a culling task set reads and writes: mesh instances keep their world-space
// sphere and frustum mask, the lighting and particle instance types a boundingSphere and a
// visibilityMask column.
template <typename Pool>
struct CullingColumns
{
  static const glm::vec4* spheres()
  {
    if constexpr (requires { Pool::ms_Data.worldBoundingSphere; })
      return Pool::ms_Data.worldBoundingSphere.data();
    else
      return Pool::ms_Data.boundingSphere.data();
  }
  static uint32_t* masks()
  {
    if constexpr (requires { Pool::ms_Data.frustumVisibilityMask; })
      return Pool::ms_Data.frustumVisibilityMask.data();
    else
      return Pool::ms_Data.visibilityMask.data();
  }
};

// Culls the bounding spheres of Pool's active instances against the filled plane blocks and
// writes bit i of each instance's visibility mask for block i. Bits at and above the
// frustum count are left alone. The range indexes Pool::ms_ActiveRefs. Each sphere is read and
// its mask written once, whatever the number of frusta.
template <typename Pool>
struct CullingTaskSet : public Tasks::UserTask
{
  void execute(uint64_t p_Argument, uint32_t, uint32_t) override
  {
    TESSELR_PROFILE_SCOPE("Renderer", "Frustum Culling", 0x80ff00ff);
    const uint32_t first = Tasks::getRangeStart(p_Argument);
    const uint32_t end = Tasks::getRangeEnd(p_Argument);
    const Resources::Ref* activeRefs = Pool::ms_ActiveRefs.data();
    const glm::vec4* spheres = CullingColumns<Pool>::spheres();
    uint32_t* masks = CullingColumns<Pool>::masks();
    const uint32_t frustumCount = m_FrustumCount < kMaxFrustumCount ? m_FrustumCount : kMaxFrustumCount;
    // Bits of frusta this frame does not have keep what earlier frames wrote.
    const uint32_t keptBits = frustumCount >= 32u ? 0u : ~((1u << frustumCount) - 1u);
    for (uint32_t k = first; k < end; ++k)
    {
      // The active list holds live instances only; a handle that cannot index the columns is
      // reported and skipped.
      if (!Pool::checkRef(activeRefs[k]))
        continue;
      const uint32_t id = activeRefs[k].d.id;
      masks[id] = (masks[id] & keptBits) | visibleFrustumBits(m_FrustumPlanes, frustumCount, spheres[id]);
    }
  }

  FrustumPlaneBlock m_FrustumPlanes[kMaxFrustumCount];
  uint32_t m_FrustumCount = 0u;
};
} // namespace Tessel::Renderer::Culling
