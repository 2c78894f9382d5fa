#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// Mesh particles drawn over the lit scene: the material's base colour (its constant 1) times the
// particle's colour and the instance's tint, lit by the frame's directional light with a share
// of ambient light so that the side away from the light still shows its colour.
#define PER_FRAME_BINDING 7
#include "uniforms_per_frame.glsl"

layout(binding = 8) uniform PerMaterial
{
  vec4 constants[14];
} perMaterial;

// Written per draw by the particle render pass: ids, then the instance's tint (parameters0).
layout(binding = 10) uniform PerInstance
{
  uvec4 ids;
  vec4 parameters0;
  vec4 parameters1;
  uvec4 parameters2;
  uvec4 parameters3;
} perInstance;

layout(location = 0) in vec3 inNormalWS;
layout(location = 1) flat in vec3 inColor;

layout(location = 0) out vec4 outColor;

const float kAmbient = 0.35;

/* __DEBUG__ */
void main()
{
  const vec3 toLight = perFrame.directionalLightDirWS.xyz;
  const float lightLength = length(toLight);
  const float diffuse = lightLength > 0.0 ? max(dot(normalize(inNormalWS), toLight / lightLength), 0.0) : 1.0;
  const vec3 base = perMaterial.constants[1].rgb * inColor * perInstance.parameters0.rgb;
  outColor = vec4(base * (kAmbient + (1.0 - kAmbient) * diffuse), 1.0);
}
