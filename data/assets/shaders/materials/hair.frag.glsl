#version 450
/* __PREPROCESSOR DEFINES__ */

// Hair drawn over the lit scene with alpha blending, first its back faces ("HairBack") and then
// its front faces ("HairFront"), so that the near layer covers the far one. The material's
// constants: 1 the hair colour with its opacity in alpha, 3 the direction towards the key light
// (xyz) with its intensity (w). A wrapped diffuse term lights the strands softly around the
// silhouette, and the uv's u draws the strands as fine bands.
layout(binding = 8) uniform PerMaterial
{
  vec4 constants[14];
} perMaterial;

layout(location = 0) in vec2 inUv;
layout(location = 1) in vec3 inNormalWS;
layout(location = 2) in vec4 inPositionCS;
layout(location = 3) in vec4 inPreviousPositionCS;

layout(location = 0) out vec4 outColor;

const float kWrap = 0.4;
const float kStrandCount = 96.0;

/* __DEBUG__ */
void main()
{
  vec3 normal = normalize(inNormalWS);
  if (!gl_FrontFacing)
    normal = -normal;
  const vec4 light = perMaterial.constants[3];
  const vec3 toLight = length(light.xyz) > 0.0 ? normalize(light.xyz) : vec3(0.0, 1.0, 0.0);
  const float diffuse = clamp((dot(normal, toLight) + kWrap) / (1.0 + kWrap), 0.0, 1.0);
  const float strands = 0.7 + 0.3 * sin(inUv.x * kStrandCount * 6.2831853);
  const vec4 hair = perMaterial.constants[1];
  const vec3 color = hair.rgb * (0.15 + diffuse * max(light.w, 0.0)) * strands;
  outColor = vec4(color, clamp(hair.a, 0.0, 1.0));
}
