#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// Adds "input0Tex" into "outputTex" in place (read and written), texel for texel over the
// output; groups of 8 x 8 texels.

layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;

layout(binding = 0) uniform sampler2D input0Tex;
layout(binding = 1, r11f_g11f_b10f) uniform image2D outputTex;

/* __DEBUG__ */
void main()
{
  const ivec2 texel = ivec2(gl_GlobalInvocationID.xy);
  const ivec2 size = imageSize(outputTex);
  if (any(greaterThanEqual(texel, size)))
    return;
  const vec2 uv = (vec2(texel) + 0.5) / vec2(size);
  imageStore(outputTex, texel, vec4(imageLoad(outputTex, texel).rgb + textureLod(input0Tex, uv, 0.0).rgb, 1.0));
}
