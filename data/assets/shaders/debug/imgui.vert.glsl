#version 450
/* __PREPROCESSOR DEFINES__ */

// The projection of the pass's target, pixel row 0 at the top.
layout(binding = 0) uniform PerInstance
{
  mat4 projection;
} perInstance;

// ImGui's vertex: position in pixels, texture coordinate, RGBA8 colour.
layout(location = 0) in vec2 inPosition;
layout(location = 1) in vec2 inUv;
layout(location = 2) in vec4 inColor;

layout(location = 0) out vec2 outUv;
layout(location = 1) out vec4 outColor;

void main()
{
  outUv = inUv;
  outColor = inColor;
  gl_Position = perInstance.projection * vec4(inPosition, 0.0, 1.0);
}
