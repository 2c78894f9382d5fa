#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// Lens ghosts: each texel sums params.x ghosts of the bright pass ("inputTex") along the line
// from its mirror image through the centre (1 - uv) towards the centre, spaced params.y of that
// distance apart, fading towards the image border, times params.z. The first ghost is the bright
// part mirrored through the centre. The bright pass holds the frame in the part of its image the
// dynamic resolution gave it ("DynamicRes", PerView): the picture's coordinates and its centre
// are that part's, and the texels beyond it get no ghosts.
//
// PerInstance: quarterSize, params ("LensghostParams0").

layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;

layout(binding = 0) uniform PerInstance
{
  vec4 quarterSize;
  vec4 params;
} perInstance;
layout(binding = 1) uniform sampler2D inputTex;
layout(binding = 2, r11f_g11f_b10f) uniform writeonly image2D outputTex;
#define DYNAMIC_RES_VIEW_BINDING 3
#include "dynamic_resolution.glsl"

/* __DEBUG__ */
void main()
{
  const ivec2 texel = ivec2(gl_GlobalInvocationID.xy);
  const ivec2 size = imageSize(outputTex);
  if (any(greaterThanEqual(texel, size)))
    return;
  const vec2 scale = dynamicResolutionScale(perView.dynamicResolutionParams);
  // The texel's place in the picture, 0 to 1 over the filled part.
  const vec2 uv = (vec2(texel) + 0.5) / (vec2(size) * scale);
  if (any(greaterThan(uv, vec2(1.0))))
  {
    imageStore(outputTex, texel, vec4(0.0, 0.0, 0.0, 1.0));
    return;
  }
  const vec2 mirrored = vec2(1.0) - uv;
  const vec2 towardsCentre = (vec2(0.5) - mirrored) * perInstance.params.y;
  const int count = clamp(int(perInstance.params.x), 0, 16);
  vec3 sum = vec3(0.0);
  for (int i = 0; i < count; ++i)
  {
    const vec2 position = mirrored + towardsCentre * float(i);
    if (any(lessThan(position, vec2(0.0))) || any(greaterThan(position, vec2(1.0))))
      continue;
    const float fade = pow(max(1.0 - length(vec2(0.5) - position) / 0.70710678, 0.0), 2.0);
    sum += textureLod(inputTex, position * scale, 0.0).rgb * fade;
  }
  imageStore(outputTex, texel, vec4(sum * perInstance.params.z, 1.0));
}
