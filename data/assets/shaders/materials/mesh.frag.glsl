#version 450
/* __PREPROCESSOR DEFINES__ */

// The material's fourteen constants: 0's x is the metalness, y the roughness, z the subsurface
// scattering (0 to 1), 1 the base colour, 2 the emissive colour (above 1).
layout(binding = 8) uniform PerMaterial
{
  vec4 constants[14];
} perMaterial;

// The G-buffer pass's per-frame block: the debug view's number (the debug views window's).
layout(binding = 7) uniform PerFrame
{
  ivec4 debugViewMode;
} perFrame;

layout(binding = 10) uniform PerInstance
{
  uvec4 ids;
  vec4 parameters0;
  vec4 parameters1;
  vec4 parameters2;
  vec4 parameters3;
} perInstance;

// The material's "AlbedoTexture" slot.
layout(binding = 11) uniform sampler2D albedoTexture;

layout(location = 0) in vec2 inUv;
layout(location = 1) in vec3 inNormalWS;
layout(location = 2) in vec4 inPositionCS;
layout(location = 3) in vec4 inPreviousPositionCS;

// The G-buffer: albedo and subsurface marker, world normal and roughness, screen motion, emissive and
// metalness (the alpha the lighting leaves unread, kept for the debug views).

// "Show Dynamic Objects": only this program draws mesh instances (the "Dynamic" group) into the
// G-buffer, so in that view it marks its pixels with a metalness no surface has, which the debug
// views' pass reads back. Other views keep the real metalness.
const int kShowDynamicObjectsView = 20;
const float kDynamicObjectMarker = 2.0;
layout(location = 0) out vec4 outAlbedo;
layout(location = 1) out vec4 outNormals;
layout(location = 2) out vec2 outMotionVectors;
layout(location = 3) out vec4 outEmissive;

/* __DEBUG__ */
void main()
{
  vec3 normal = normalize(inNormalWS);
#ifndef FEAT_NO_NORMAL_MAPPING
  // Without normal maps bound the geometric normal is bent slightly by the uv, so that the two
  // variants differ visibly.
  normal = normalize(normal + vec3(inUv - 0.5, 0.0) * 0.05);
#endif
  const vec3 materialColor = perMaterial.constants[1].rgb * texture(albedoTexture, inUv).rgb;
  const vec3 baseColor = materialColor * perInstance.parameters0.rgb;
  // Below 1 where the material scatters light under its surface (constant 0's z, 0 to 1).
  outAlbedo = vec4(clamp(baseColor, vec3(0.0), vec3(1.0)), 1.0 - 0.5 * clamp(perMaterial.constants[0].z, 0.0, 1.0));
  // An instance tinted above 1 glows with its colour by the tint's excess, the way the material's
  // own emissive colour does above 1.
  const vec3 instanceEmission = materialColor * max(perInstance.parameters0.rgb - vec3(1.0), vec3(0.0));
  outNormals = vec4(normal, perMaterial.constants[0].y);
  outMotionVectors = inPositionCS.xy / inPositionCS.w - inPreviousPositionCS.xy / inPreviousPositionCS.w;
  // A highlighted limb glows with the highlight's colour (parameters3.rgb) by its intensity (.a).
  const vec3 highlight = perInstance.parameters3.rgb * max(perInstance.parameters3.a, 0.0);
  const float metalness =
      perFrame.debugViewMode.x == kShowDynamicObjectsView ? kDynamicObjectMarker : clamp(perMaterial.constants[0].x, 0.0, 1.0);
  outEmissive = vec4(max(perMaterial.constants[2].rgb - vec3(1.0), vec3(0.0)) + instanceEmission + highlight, metalness);
}
