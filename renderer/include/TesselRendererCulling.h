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
#include <xmmintrin.h>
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

#if defined(__SSE2__)
// A frustum's six distinct planes of its block, each value in all four lanes: (-nx, -ny, -nz, -d)
// per plane, so that one vector operation meets four spheres.
struct FrustumPlaneSplat
{
  __m128 v[6][4];
};

inline void splatFrustumPlanes(const FrustumPlaneBlock& p_Block, FrustumPlaneSplat& p_Splat)
{
  for (uint32_t plane = 0u; plane < 6u; ++plane)
  {
    const uint32_t group = plane < 4u ? 0u : 4u;
    const uint32_t lane = plane < 4u ? plane : plane - 4u;
    for (uint32_t value = 0u; value < 4u; ++value)
      p_Splat.v[plane][value] = _mm_set1_ps(p_Block.v[group + value][lane]);
  }
}

// The visibleFrustumBits of four spheres given as their transposed components (lane j: sphere j),
// lane j of the result holding sphere j's bits. Each plane's distance is summed in the reference's
// order, so every answer is the same to the last bit; the repeated planes 4 and 5 of the second
// group are met once.
inline __m128i visibleFrustumBits4(const FrustumPlaneSplat* p_Splats, uint32_t p_Count, __m128 p_X, __m128 p_Y, __m128 p_Z,
                                   __m128 p_Radius)
{
  __m128i bits = _mm_setzero_si128();
  for (uint32_t i = 0u; i < p_Count; ++i)
  {
    const FrustumPlaneSplat& splat = p_Splats[i];
    __m128 outside = _mm_setzero_ps();
    for (uint32_t plane = 0u; plane < 6u; ++plane)
    {
      const __m128* v = splat.v[plane];
      const __m128 distance = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(v[0], p_X), _mm_mul_ps(v[1], p_Y)), _mm_mul_ps(v[2], p_Z)), v[3]);
      outside = _mm_or_ps(outside, _mm_cmplt_ps(p_Radius, distance));
    }
    bits = _mm_or_si128(bits, _mm_andnot_si128(_mm_castps_si128(outside), _mm_set1_epi32(int32_t(1u << i))));
  }
  return bits;
}
#endif

// The checks of Pool::checkRef taken once for a whole range of handles: one that passes them all
// needs no call, any other goes through checkRef, which reports what failed.
template <typename Pool>
class RangeRefCheck
{
public:
  RangeRefCheck()
      : m_Size(Pool::ms_Data.size()), m_Generations(Pool::ms_Generations.data()),
        m_ValidateGenerations(Resources::g_ValidateRefGenerations && m_Generations != nullptr)
  {
  }

  // What checkRef answers for the handle.
  bool check(Resources::Ref p_Ref) const { return passesQuietly(p_Ref) || Pool::checkRef(p_Ref); }
  // Whether checkRef would report nothing for the handle and let it index the columns.
  bool passesQuietly(Resources::Ref p_Ref) const
  {
    return p_Ref.d.id < m_Size && p_Ref.d.typeId == Pool::ms_Data.kTypeId &&
           (!m_ValidateGenerations || m_Generations[p_Ref.d.id] == p_Ref.d.generationId);
  }

private:
  uint32_t m_Size;
  const uint16_t* m_Generations;
  bool m_ValidateGenerations;
};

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
    const Resources::Ref* const activeRefs = Pool::ms_ActiveRefs.data();
    const glm::vec4* const spheres = CullingColumns<Pool>::spheres();
    uint32_t* const masks = CullingColumns<Pool>::masks();
    const RangeRefCheck<Pool> refCheck;
    const uint32_t frustumCount = m_FrustumPlanesCount < kMaxFrustumCount ? m_FrustumPlanesCount : kMaxFrustumCount;
    // Bits of frusta this frame does not have keep what earlier frames wrote.
    const uint32_t keptBits = frustumCount >= 32u ? 0u : ~((1u << frustumCount) - 1u);
    // The active list holds live instances only; a handle that cannot index the columns is
    // reported and skipped.
    const auto cullOne = [&](uint32_t p_Index)
    {
      if (!refCheck.check(activeRefs[p_Index]))
        return;
      const uint32_t id = activeRefs[p_Index].d.id;
      masks[id] = (masks[id] & keptBits) | visibleFrustumBits(m_FrustumPlanes, frustumCount, spheres[id]);
    };
    uint32_t k = first;
#if defined(__SSE2__)
    // Four spheres at a time against every frustum; a group with a handle that needs reporting
    // goes one by one.
    FrustumPlaneSplat splats[kMaxFrustumCount];
    if (end - first >= 4u)
      for (uint32_t i = 0u; i < frustumCount; ++i)
        splatFrustumPlanes(m_FrustumPlanes[i], splats[i]);
    for (; end - k >= 4u; k += 4u)
    {
      const Resources::Ref* refs = activeRefs + k;
      if (!(refCheck.passesQuietly(refs[0]) && refCheck.passesQuietly(refs[1]) && refCheck.passesQuietly(refs[2]) &&
            refCheck.passesQuietly(refs[3])))
      {
        for (uint32_t j = 0u; j < 4u; ++j)
          cullOne(k + j);
        continue;
      }
      __m128 x = _mm_loadu_ps(&spheres[refs[0].d.id].x);
      __m128 y = _mm_loadu_ps(&spheres[refs[1].d.id].x);
      __m128 z = _mm_loadu_ps(&spheres[refs[2].d.id].x);
      __m128 radius = _mm_loadu_ps(&spheres[refs[3].d.id].x);
      _MM_TRANSPOSE4_PS(x, y, z, radius);
      alignas(16) uint32_t bits[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(bits), visibleFrustumBits4(splats, frustumCount, x, y, z, radius));
      for (uint32_t j = 0u; j < 4u; ++j)
      {
        uint32_t& mask = masks[refs[j].d.id];
        mask = (mask & keptBits) | bits[j];
      }
    }
#endif
    for (; k < end; ++k)
      cullOne(k);
  }

  FrustumPlaneBlock m_FrustumPlanes[kMaxFrustumCount];
  uint32_t m_FrustumPlanesCount = 0u;
};
} // namespace Tessel::Renderer::Culling
