#ifndef UNIFORMS_PER_VIEW_GLSL
#define UNIFORMS_PER_VIEW_GLSL

// The "PerView" uniform buffer of the uniform buffer definitions; every stage that reads it
// names its own binding in PER_VIEW_BINDING.
layout(binding = PER_VIEW_BINDING) uniform PerView
{
  mat4 viewMatrix;
  mat4 projectionMatrix;
  mat4 viewProjectionMatrix;
  mat4 inverseViewProjectionMatrix;
  // Without the sub-pixel jitter, this frame's and the last: motion vectors follow the camera,
  // not the jitter.
  mat4 viewProjectionNoJitterMatrix;
  mat4 prevViewProjectionNoJitterMatrix;
  vec4 cameraPositionWS;
  vec4 nearFar;
  // xy: the share of the full-size images the scene is rendered into this frame, zw: last frame's.
  vec4 dynamicResolutionParams;
} perView;

#endif
