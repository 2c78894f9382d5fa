#version 450
layout(location = 0) out vec4 colour;
layout(set = 0, binding = 0) uniform PerMaterial { vec4 value; } material;
layout(set = 1, binding = 0) uniform sampler linearClamp;
layout(set = 2, binding = 0) uniform texture2D globalImages[8192];
void main() { colour = material.value; }
