#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

#define PER_FRAME_BINDING 9
#include "uniforms_per_frame.glsl"

// The material's fourteen constants: 1 is the base colour, 2 the emissive colour.
layout(binding = 8) uniform PerMaterial
{
  vec4 constants[14];
} perMaterial;

layout(binding = 10) uniform PerInstance
{
  uvec4 ids;
  vec4 parameters0;
  vec4 parameters1;
  vec4 parameters2;
  vec4 parameters3;
} perInstance;

layout(location = 0) in vec2 inUv;
layout(location = 1) in vec3 inNormalWS;
layout(location = 0) out vec4 outColor;

/* __DEBUG__ */
void main()
{
  vec3 normal = normalize(inNormalWS);
#ifndef FEAT_NO_NORMAL_MAPPING
  // Without normal maps bound the geometric normal is bent slightly by the uv, so that the two
  // variants differ visibly.
  normal = normalize(normal + vec3(inUv - 0.5, 0.0) * 0.05);
#endif
  const float lambert = max(dot(normal, perFrame.directionalLightDirWS.xyz), 0.0);
  const vec3 baseColor = perMaterial.constants[1].rgb * perInstance.parameters0.rgb;
  const vec3 color = baseColor * (0.1 + 0.9 * lambert * perFrame.directionalLightColorAndIntensity.rgb) +
                     perMaterial.constants[2].rgb - vec3(1.0);
  outColor = vec4(max(color, vec3(0.0)), perMaterial.constants[1].a);
}
