#version 450
/* __PREPROCESSOR DEFINES__ */

// Debug geometry is drawn flat in the material's base colour.
layout(binding = 8) uniform PerMaterial
{
  vec4 constants[14];
} perMaterial;

layout(location = 0) in vec2 inUv;
layout(location = 1) in vec3 inNormalWS;
layout(location = 2) in vec4 inPositionCS;
layout(location = 3) in vec4 inPreviousPositionCS;
layout(location = 0) out vec4 outColor;

void main()
{
  outColor = perMaterial.constants[1];
}
