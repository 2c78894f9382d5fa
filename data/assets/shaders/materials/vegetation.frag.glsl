#version 450
/* __PREPROCESSOR DEFINES__ */

// The material's fourteen constants: 0's x is the metalness, y the roughness, 1 the base colour.
layout(binding = 8) uniform PerMaterial
{
  vec4 constants[14];
} perMaterial;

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
  // Thin blades are seen from both sides: the normal faces the viewer, and it leans up so that a
  // patch of blades takes the light the way the ground under it does.
  vec3 normal = normalize(inNormalWS);
  if (!gl_FrontFacing)
    normal = -normal;
  normal = normalize(normal * 0.4 + vec3(0.0, 1.0, 0.0));
  // Darker at the root, where the blades shade each other.
  const float rootShade = mix(0.6, 1.0, clamp(1.0 - inUv.y, 0.0, 1.0));
  const vec3 baseColor = perMaterial.constants[1].rgb * inTint * rootShade;
  outAlbedo = vec4(clamp(baseColor, vec3(0.0), vec3(1.0)), 1.0);
  outNormals = vec4(normal, perMaterial.constants[0].y);
  outMotionVectors = inPositionCS.xy / inPositionCS.w - inPreviousPositionCS.xy / inPreviousPositionCS.w;
  // The emissive alpha carries the metalness for the debug views; the lighting reads only rgb.
  outEmissive = vec4(0.0, 0.0, 0.0, clamp(perMaterial.constants[0].x, 0.0, 1.0));
}
