#ifndef UNIFORMS_PER_FRAME_GLSL
#define UNIFORMS_PER_FRAME_GLSL

// The "PerFrame" uniform buffer of the uniform buffer definitions; every stage that reads it
// names its own binding in PER_FRAME_BINDING.
layout(binding = PER_FRAME_BINDING) uniform PerFrame
{
  vec4 frameParameters0;
  vec4 haltonSamples;
  vec4 backbufferSize;
  vec4 directionalLightDirWS;
  vec4 directionalLightColorAndIntensity;
} perFrame;

#endif
