#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// Frustum culling plus occlusion culling against the previous frame's hierarchical depth: an
// entry inside the frustum is dropped only when the depth pyramid proves that its whole sphere
// lies behind what was drawn there.
layout(local_size_x = 64, local_size_y = 1, local_size_z = 1) in;

#include "instance_culling_common.glsl"

// Each texel holds the farthest depth of the pixels it covers.
layout(binding = 4) uniform sampler2D HiZBuffer;

// Depth-buffer value of a view-space depth (negative z in front of the camera).
float depthOfViewZ(float p_ViewZ)
{
  const vec4 clip = perInstance.projectionMatrix * vec4(0.0, 0.0, p_ViewZ, 1.0);
  return clip.z / clip.w;
}

bool isSphereOccluded(vec4 p_Sphere)
{
  if (perInstance.hizWidth == 0u || perInstance.hizHeight == 0u)
    return false;
  const vec3 center = (perInstance.viewMatrix * vec4(p_Sphere.xyz, 1.0)).xyz;
  const float radius = p_Sphere.w;
  // Spheres that reach the near plane cannot be projected safely: keep them.
  if (-center.z - radius <= perInstance.nearFar.x)
    return false;

  // Screen rectangle of the sphere from the corners of its view-space box, in [0, 1] uv.
  vec2 uvMin = vec2(1.0);
  vec2 uvMax = vec2(0.0);
  for (uint corner = 0u; corner < 8u; ++corner)
  {
    const vec3 offset = vec3((corner & 1u) != 0u ? radius : -radius, (corner & 2u) != 0u ? radius : -radius,
                             (corner & 4u) != 0u ? radius : -radius);
    const vec4 clip = perInstance.projectionMatrix * vec4(center + offset, 1.0);
    const vec2 uv = clip.xy / clip.w * 0.5 + 0.5;
    uvMin = min(uvMin, uv);
    uvMax = max(uvMax, uv);
  }
  uvMin = clamp(uvMin, vec2(0.0), vec2(1.0));
  uvMax = clamp(uvMax, vec2(0.0), vec2(1.0));

  // The mip level at which the rectangle spans at most two texels in each direction.
  const vec2 sizeInTexels = (uvMax - uvMin) * vec2(perInstance.hizWidth, perInstance.hizHeight);
  const float level = ceil(log2(max(max(sizeInTexels.x, sizeInTexels.y), 1.0)));
  const float maxLevel = float(textureQueryLevels(HiZBuffer) - 1);
  const float lod = min(level, maxLevel);

  const float occluderDepth0 = textureLod(HiZBuffer, vec2(uvMin.x, uvMin.y), lod).r;
  const float occluderDepth1 = textureLod(HiZBuffer, vec2(uvMax.x, uvMin.y), lod).r;
  const float occluderDepth2 = textureLod(HiZBuffer, vec2(uvMin.x, uvMax.y), lod).r;
  const float occluderDepth3 = textureLod(HiZBuffer, vec2(uvMax.x, uvMax.y), lod).r;

  // The sphere's nearest point; the projection tells whether depth grows or shrinks with distance.
  const float sphereDepth = depthOfViewZ(center.z + radius);
  const bool reversedDepth = depthOfViewZ(-perInstance.nearFar.x) > depthOfViewZ(-perInstance.nearFar.y);
  if (reversedDepth)
  {
    const float farthest = min(min(occluderDepth0, occluderDepth1), min(occluderDepth2, occluderDepth3));
    return sphereDepth < farthest;
  }
  const float farthest = max(max(occluderDepth0, occluderDepth1), max(occluderDepth2, occluderDepth3));
  return sphereDepth > farthest;
}

/* __DEBUG__ */
void main()
{
  const uint entryIndex = gl_GlobalInvocationID.x;
  if (entryIndex >= perInstance.instancingEntryCount)
    return;
  const InstanceCullingEntry entry = instanceCulling.entries[entryIndex];
  if (isSphereInsideFrustum(entry.worldBoundingSphere) && !isSphereOccluded(entry.worldBoundingSphere))
    appendVisibleEntry(entryIndex, entry);
}
