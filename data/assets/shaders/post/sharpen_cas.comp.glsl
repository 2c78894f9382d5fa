#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// Contrast-adaptive sharpening of the resolved history into "SceneHDR": each texel is pulled away
// from its four neighbours with a weight that shrinks where the neighbourhood already has high
// contrast, so that flat regions gain detail and hard edges do not ring.
layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;

layout(binding = 0) uniform sampler2D imgSrc;
layout(binding = 1) uniform PerInstance
{
  // The frame's sharpening constants: x, y the input-to-output scale, z the sharpness (0 to 1).
  vec4 constants0;
  vec4 constants1;
  uvec4 constants2;
} perInstance;
layout(binding = 2, rgba16f) uniform writeonly image2D imgDst;

/* __DEBUG__ */
void main()
{
  const ivec2 texel = ivec2(gl_GlobalInvocationID.xy);
  const ivec2 size = imageSize(imgDst);
  if (any(greaterThanEqual(texel, size)))
    return;
  const ivec2 last = textureSize(imgSrc, 0) - 1;
  const vec4 centreTexel = texelFetch(imgSrc, min(texel, last), 0);
  const vec3 centre = centreTexel.rgb;
  const vec3 north = texelFetch(imgSrc, clamp(texel + ivec2(0, -1), ivec2(0), last), 0).rgb;
  const vec3 south = texelFetch(imgSrc, clamp(texel + ivec2(0, 1), ivec2(0), last), 0).rgb;
  const vec3 west = texelFetch(imgSrc, clamp(texel + ivec2(-1, 0), ivec2(0), last), 0).rgb;
  const vec3 east = texelFetch(imgSrc, clamp(texel + ivec2(1, 0), ivec2(0), last), 0).rgb;
  const vec3 lowest = min(centre, min(min(north, south), min(west, east)));
  const vec3 highest = max(centre, max(max(north, south), max(west, east)));
  // Low contrast (the darkest neighbour close to the brightest) gives a large amplitude; HDR values
  // are measured against the brightest texel present rather than against 1.
  const vec3 amplitude = sqrt(clamp(lowest / max(highest, vec3(1e-5)), 0.0, 1.0));
  const float sharpness = clamp(perInstance.constants0.z, 0.0, 1.0);
  const vec3 weight = -amplitude / mix(8.0, 5.0, sharpness);
  const vec3 result = (centre + weight * (north + south + west + east)) / (1.0 + 4.0 * weight);
  imageStore(imgDst, texel, vec4(max(result, vec3(0.0)), centreTexel.a));
}
