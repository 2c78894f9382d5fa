#version 450
/* __PREPROCESSOR DEFINES__ */

// Debug shapes are drawn flat in the colour their draw carries in its per-instance block. The
// probe spheres' blocks hold the irradiance rows (the first row, the constant term, is the
// colour) or the probe image's id in the first word, which FEAT_PROBE_ID turns into a hue.
// FEAT_MATERIAL_COLOR draws the material's base colour instead, FEAT_VERTEX_COLOR the mesh's
// interpolated vertex colour, opaque.
layout(binding = 8) uniform PerMaterial
{
  vec4 constants[14];
} perMaterial;

layout(binding = 10) uniform PerInstance
{
  vec4 color;
  uvec4 words;
} perInstance;

layout(location = 0) in vec2 inUv;
layout(location = 1) in vec3 inNormalWS;
layout(location = 2) in vec4 inPositionCS;
layout(location = 3) in vec4 inPreviousPositionCS;
#if defined(FEAT_VERTEX_COLOR)
layout(location = 4) in vec4 inColor;
#endif
layout(location = 0) out vec4 outColor;

void main()
{
#if defined(FEAT_VERTEX_COLOR)
  outColor = vec4(inColor.rgb, 1.0);
#elif defined(FEAT_MATERIAL_COLOR)
  outColor = perMaterial.constants[1];
#elif defined(FEAT_PROBE_ID)
  const uint id = floatBitsToUint(perInstance.color.x);
  const vec3 hue = vec3(float(id & 3u), float((id >> 2u) & 3u), float((id >> 4u) & 3u)) / 3.0;
  outColor = vec4(0.25 + 0.75 * hue, 1.0);
#else
  outColor = perInstance.color;
#endif
}
