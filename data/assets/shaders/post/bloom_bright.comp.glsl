#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// The bright pass alone, while eye adaptation measures the luminance: see bloom_bright_common.glsl.
#include "bloom_bright_common.glsl"

/* __DEBUG__ */
void main()
{
  brightPass();
}
