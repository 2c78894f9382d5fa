#ifndef GLOBAL_RESOURCES_GLSL
#define GLOBAL_RESOURCES_GLSL

// Set 1: the renderer's fixed samplers. Set 2: every texture of the renderer, indexed by its
// image id, in the array of its dimensionality (2D, cube or 3D); the other two arrays show their
// default image in that slot, as do slots without a texture.
layout(set = 1, binding = 0) uniform sampler linearClampSampler;
layout(set = 1, binding = 1) uniform sampler linearRepeatSampler;
layout(set = 1, binding = 2) uniform sampler nearestClampSampler;
layout(set = 1, binding = 3) uniform sampler nearestRepeatSampler;
layout(set = 1, binding = 4) uniform samplerShadow shadowSampler;

layout(set = 2, binding = 0) uniform texture2D globalImages[8192];
layout(set = 2, binding = 1) uniform textureCube globalImagesCube[8192];
layout(set = 2, binding = 2) uniform texture3D globalImages3D[8192];

vec4 sampleGlobalImage(uint imageId, vec2 uv)
{
  return texture(sampler2D(globalImages[nonuniformEXT(imageId)], linearClampSampler), uv);
}

vec4 sampleGlobalImageCube(uint imageId, vec3 direction, float lod)
{
  return textureLod(samplerCube(globalImagesCube[nonuniformEXT(imageId)], linearClampSampler), direction, lod);
}

#endif
