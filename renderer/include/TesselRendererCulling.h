#pragma once
// Sphere-against-frustum culling of a resource type's live instances, one mask bit per frustum.
// Planes are kept negated and transposed so that one sphere meets four planes per vector
// operation; the six planes of a frustum are padded to eight by repeating planes 4 and 5.

#include "TesselRendererResources.h"
#include "TesselRendererTaskScheduler.h"

#include <glm/vec4.hpp>

#include <cstdint>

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
// sphere touching a plane from outside counts as visible.
inline bool isSphereVisible(const FrustumPlaneBlock& p_Block, const glm::vec4& p_Sphere)
{
  const glm::vec4 first = p_Block.v[0] * p_Sphere.x + p_Block.v[1] * p_Sphere.y + p_Block.v[2] * p_Sphere.z + p_Block.v[3];
  const glm::vec4 second = p_Block.v[4] * p_Sphere.x + p_Block.v[5] * p_Sphere.y + p_Block.v[6] * p_Sphere.z + p_Block.v[7];
  const float radius = p_Sphere.w;
  const bool outside = (radius < first.x) | (radius < first.y) | (radius < first.z) | (radius < first.w) |
                       (radius < second.x) | (radius < second.y) | (radius < second.z) | (radius < second.w);
  return !outside;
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
      const glm::vec4 sphere = spheres[id];
      uint32_t visibleBits = 0u;
      for (uint32_t frustumIdx = 0u; frustumIdx < frustumCount; ++frustumIdx)
        visibleBits |= uint32_t(isSphereVisible(m_FrustumPlanes[frustumIdx], sphere)) << frustumIdx;
      masks[id] = (masks[id] & keptBits) | visibleBits;
    }
  }

  FrustumPlaneBlock m_FrustumPlanes[kMaxFrustumCount];
  uint32_t m_FrustumCount = 0u;
};
} // namespace Tessel::Renderer::Culling
