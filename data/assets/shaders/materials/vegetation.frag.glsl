#version 450
/* __PREPROCESSOR DEFINES__ */

// The material's fourteen constants: 0's y is the roughness, 1 the base colour.
layout(binding = 8) uniform PerMaterial
{
  vec4 constants[14];
} perMaterial;

// The material's "AlbedoTexture" slot.
layout(binding = 11) uniform sampler2D albedoTexture;

layout(location = 0) in vec2 inUv;
layout(location = 1) in vec3 inNormalWS;
layout(location = 2) in vec4 inPositionCS;
layout(location = 3) in vec4 inPreviousPositionCS;
layout(location = 4) in vec3 inTint;

// The G-buffer: albedo and occlusion, world normal and roughness, screen motion, emissive.
layout(location = 0) out vec4 outAlbedo;
layout(location = 1) out vec4 outNormals;
layout(location = 2) out vec2 outMotionVectors;
layout(location = 3) out vec4 outEmissive;

/* __DEBUG__ */
void main()
{
  // Thin blades are seen from both sides: the normal faces the viewer.
  vec3 normal = normalize(inNormalWS);
  if (!gl_FrontFacing)
    normal = -normal;
  const vec3 baseColor = perMaterial.constants[1].rgb * texture(albedoTexture, inUv).rgb * inTint;
  outAlbedo = vec4(clamp(baseColor, vec3(0.0), vec3(1.0)), 1.0);
  outNormals = vec4(normal, perMaterial.constants[0].y);
  outMotionVectors = inPositionCS.xy / inPositionCS.w - inPreviousPositionCS.xy / inPreviousPositionCS.w;
  outEmissive = vec4(0.0, 0.0, 0.0, 1.0);
}
