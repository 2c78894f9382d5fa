#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// The horizontal half of the separable blur: rows of the output, read from the next larger mip.
#define BLUR_AXIS 0
#include "generic_blur_common.glsl"

/* __DEBUG__ */
void main()
{
  blurLine();
}
