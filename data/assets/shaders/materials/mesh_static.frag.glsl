#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

#define PER_FRAME_BINDING 9
#include "uniforms_per_frame.glsl"

layout(binding = 8) uniform PerMaterial
{
  vec4 constants[14];
} perMaterial;

layout(location = 0) in vec2 inUv;
layout(location = 1) in vec3 inNormalWS;
layout(location = 0) out vec4 outColor;

/* __DEBUG__ */
void main()
{
  const float lambert = max(dot(normalize(inNormalWS), perFrame.directionalLightDirWS.xyz), 0.0);
  const vec3 baseColor = perMaterial.constants[1].rgb;
  outColor = vec4(baseColor * (0.1 + 0.9 * lambert * perFrame.directionalLightColorAndIntensity.rgb),
                  perMaterial.constants[1].a);
}
