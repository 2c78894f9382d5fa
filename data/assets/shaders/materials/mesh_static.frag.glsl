#version 450
/* __PREPROCESSOR DEFINES__ */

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

// The G-buffer: albedo and subsurface marker, world normal and roughness, screen motion, emissive and
// metalness (constant 0's x, in the alpha the lighting leaves unread).
layout(location = 0) out vec4 outAlbedo;
layout(location = 1) out vec4 outNormals;
layout(location = 2) out vec2 outMotionVectors;
layout(location = 3) out vec4 outEmissive;

/* __DEBUG__ */
void main()
{
  // Below 1 where the material scatters light under its surface (constant 0's z, 0 to 1).
  outAlbedo = vec4(clamp(perMaterial.constants[1].rgb * texture(albedoTexture, inUv).rgb, vec3(0.0), vec3(1.0)),
                   1.0 - 0.5 * clamp(perMaterial.constants[0].z, 0.0, 1.0));
  outNormals = vec4(normalize(inNormalWS), perMaterial.constants[0].y);
  outMotionVectors = inPositionCS.xy / inPositionCS.w - inPreviousPositionCS.xy / inPreviousPositionCS.w;
  outEmissive = vec4(max(perMaterial.constants[2].rgb - vec3(1.0), vec3(0.0)), clamp(perMaterial.constants[0].x, 0.0, 1.0));
}
