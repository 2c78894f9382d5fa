#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// The bloom blur along columns of one mip level: see bloom_blur_common.glsl.
#define BLUR_AXIS 1
#include "bloom_blur_common.glsl"

/* __DEBUG__ */
void main()
{
  blurLine();
}
