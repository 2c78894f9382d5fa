#version 450
#extension GL_GOOGLE_include_directive : require
#extension GL_EXT_nonuniform_qualifier : require
/* __PREPROCESSOR DEFINES__ */

// The renderer host's overlay, drawn by its Custom pass over "SceneColor": a marker of four
// coloured quarters in the picture's bottom-right corner, a tenth of its width and height, so
// that a run tells at a glance that the pass drew and where its corners lie. Its top eighth is a
// strip of the hexagon grid image that the frame's "ParameterIndex".x names (its red channel in
// grey), black while the frame has none.
#include "global_resources.glsl"

layout(binding = 0) uniform PerFrame
{
  uvec4 parameterIndex;
} perFrame;

layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

/* __DEBUG__ */
void main()
{
  const vec2 marker = (inUv - vec2(0.9, 0.9)) / vec2(0.1, 0.1);
  if (marker.x < 0.0 || marker.y < 0.0)
    discard;
  if (marker.y < 0.125)
  {
    const uint image = perFrame.parameterIndex.x;
    const float grid = image == 0xFFFFFFFFu ? 0.0 : sampleGlobalImage(image, vec2(marker.x, marker.y * 8.0)).r;
    outColor = vec4(vec3(grid), 1.0);
    return;
  }
  const bool right = marker.x >= 0.5;
  const bool bottom = marker.y >= 0.5;
  outColor = right == bottom ? vec4(1.0, 0.0, 1.0, 1.0) : vec4(0.0, 1.0, 1.0, 1.0);
}
