#version 450
/* __PREPROCESSOR DEFINES__ */

// The material's fourteen constants: 1's rgb tints what shows through, its alpha is the roughness
// (the default 1 makes frosted glass).
layout(binding = 8) uniform PerMaterial
{
  vec4 constants[14];
} perMaterial;

// The blurred copies of the lit scene behind the glass: mip 0 sharp, each further mip blurred wider.
layout(binding = 12) uniform sampler2D refractionTexture;

layout(location = 0) in vec2 inUv;
layout(location = 1) in vec3 inNormalWS;
layout(location = 2) in vec4 inPositionCS;
layout(location = 3) in vec4 inPreviousPositionCS;

layout(location = 0) out vec4 outColor;

/* __DEBUG__ */
void main()
{
  const vec3 normal = normalize(inNormalWS);
  // The scene behind, shifted along the surface normal as a thick lens would bend it.
  const vec2 screenUv = inPositionCS.xy / inPositionCS.w * 0.5 + 0.5;
  const vec2 uv = clamp(screenUv + normal.xy * 0.03, vec2(0.0), vec2(1.0));
  // Rougher glass reads from a wider blur.
  const float lastMip = float(textureQueryLevels(refractionTexture) - 1);
  const float mip = clamp(perMaterial.constants[1].a, 0.0, 1.0) * lastMip;
  const vec3 behind = textureLod(refractionTexture, uv, mip).rgb;
  // A little reflection at grazing angles keeps the outline visible.
  const float rim = pow(1.0 - abs(normal.z), 4.0) * 0.2;
  outColor = vec4(behind * perMaterial.constants[1].rgb + vec3(rim), 1.0);
}
