#ifndef GLOBAL_RESOURCES_GLSL
#define GLOBAL_RESOURCES_GLSL

// Set 1: the renderer's fixed samplers. Set 2: every texture of the renderer, indexed by its
// image id; empty slots show the default image.
layout(set = 1, binding = 0) uniform sampler linearClampSampler;
layout(set = 1, binding = 1) uniform sampler linearRepeatSampler;
layout(set = 1, binding = 2) uniform sampler nearestClampSampler;
layout(set = 1, binding = 3) uniform sampler nearestRepeatSampler;
layout(set = 1, binding = 4) uniform samplerShadow shadowSampler;

layout(set = 2, binding = 0) uniform texture2D globalImages[8192];

vec4 sampleGlobalImage(uint imageId, vec2 uv)
{
  return texture(sampler2D(globalImages[nonuniformEXT(imageId)], linearClampSampler), uv);
}

#endif
