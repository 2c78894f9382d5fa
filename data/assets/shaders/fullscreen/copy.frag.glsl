#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// Copies "sourceImage" texel for texel: the framebuffer and the source have the same size.
layout(binding = 0) uniform sampler2D sourceImage;

layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

/* __DEBUG__ */
void main()
{
  outColor = texelFetch(sourceImage, ivec2(gl_FragCoord.xy), 0);
}
