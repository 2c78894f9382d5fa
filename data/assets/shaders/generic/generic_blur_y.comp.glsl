#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// The vertical half of the separable blur: columns of the output, read from an image of its size.
#define BLUR_AXIS 1
#include "generic_blur_common.glsl"

/* __DEBUG__ */
void main()
{
  blurLine();
}
