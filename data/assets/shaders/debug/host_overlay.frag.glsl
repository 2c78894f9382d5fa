#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// The renderer host's overlay, drawn by its Custom pass over "SceneColor": a marker of four
// coloured quarters in the picture's bottom-right corner, a tenth of its width and height, so
// that a run tells at a glance that the pass drew and where its corners lie.
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

/* __DEBUG__ */
void main()
{
  const vec2 marker = (inUv - vec2(0.9, 0.9)) / vec2(0.1, 0.1);
  if (marker.x < 0.0 || marker.y < 0.0)
    discard;
  const bool right = marker.x >= 0.5;
  const bool bottom = marker.y >= 0.5;
  outColor = right == bottom ? vec4(1.0, 0.0, 1.0, 1.0) : vec4(0.0, 1.0, 1.0, 1.0);
}
