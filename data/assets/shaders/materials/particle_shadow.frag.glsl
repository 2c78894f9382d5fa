#version 450
/* __PREPROCESSOR DEFINES__ */

// Particle shadows keep only depth: a sprite casts where it is dense enough to be seen, so its
// faded edge and its dying particles let the light through instead of casting a square.
layout(location = 0) in vec2 inUv;
layout(location = 1) in vec4 inColor;
layout(location = 2) in vec4 inPositionCS;

/* __DEBUG__ */
void main()
{
  const float radial = 1.0 - clamp(length(inUv - 0.5) * 2.0, 0.0, 1.0);
  if (inColor.a * radial < 0.25)
    discard;
}
