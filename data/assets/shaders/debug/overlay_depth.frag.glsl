#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// The scene's depth over the whole picture, for the debug shapes and lines drawn over it: the
// G-buffer's depth ("depthTex") holds the frame in the part the dynamic resolution gave it
// ("DynamicRes" of the view), which this brings up to the full-size depth the overlays test
// against, nearest texel by texel.
layout(binding = 0) uniform sampler2D depthTex;
#define DYNAMIC_RES_VIEW_BINDING 1
#include "dynamic_resolution.glsl"

/* __DEBUG__ */
void main()
{
  const ivec2 size = textureSize(depthTex, 0);
  const ivec2 texel = min(scaledTexel(ivec2(gl_FragCoord.xy), dynamicResolutionScale(perView.dynamicResolutionParams)), size - 1);
  gl_FragDepth = texelFetch(depthTex, texel, 0).r;
}
