#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// Frustum culling of every static mesh instancing entry: one invocation per entry.
layout(local_size_x = 64, local_size_y = 1, local_size_z = 1) in;

#include "instance_culling_common.glsl"

/* __DEBUG__ */
void main()
{
  const uint entryIndex = gl_GlobalInvocationID.x;
  if (entryIndex >= perInstance.instancingEntryCount)
    return;
  const InstanceCullingEntry entry = instanceCulling.entries[entryIndex];
  if (isSphereInsideFrustum(entry.worldBoundingSphere))
    appendVisibleEntry(entryIndex, entry);
}
