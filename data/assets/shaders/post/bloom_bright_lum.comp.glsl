#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// The bright pass with the luminance tiles: see bloom_bright_common.glsl.
#define BLOOM_WRITE_LUMINANCE 1
#include "bloom_bright_common.glsl"

/* __DEBUG__ */
void main()
{
  brightPass();
}
