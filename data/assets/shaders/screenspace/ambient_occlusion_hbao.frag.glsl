#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// Horizon-based ambient occlusion at half resolution. Around each pixel the half-size depth
// ("depthTex") is marched in four directions, turned per pixel by a 4 x 4 interleaved pattern that
// the blurs after this pass smooth out. Along each direction the horizon seen from the surface is
// raised sample by sample; every rise above the surface's tangent plane (by the normal of
// "normalsTex") adds the sine it gained, weighted down with the distance to the sample. The
// result is 1 for open surfaces and falls towards 0 in creases, in the red channel.
#define PER_VIEW_BINDING 1
#include "uniforms_per_view.glsl"
#include "dynamic_resolution.glsl"

layout(binding = 2) uniform PerRenderPass
{
  // 1 / width, 1 / height, width, height of the half-size target.
  vec4 viewportSize;
} perRenderPass;

layout(binding = 3) uniform sampler2D depthTex;
layout(binding = 4) uniform sampler2D normalsTex;

layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

const int kDirectionCount = 4;
const int kStepCount = 5;
const float kPi = 3.14159265;
// World units are centimetres: creases up to this far from the surface occlude it.
const float kRadius = 100.0;
// Horizons below this angle over the tangent plane (its sine) do not occlude: the depth's own
// precision and the slightly bent normals of flat ground stay below it.
const float kTangentBias = 0.2;
const float kStrength = 2.5;

/* __DEBUG__ */
void main()
{
  // The target is the half-size depth's size: the uniform's sizes spare a query per texel.
  const ivec2 size = ivec2(perRenderPass.viewportSize.zw);
  const ivec2 texel = min(ivec2(gl_FragCoord.xy), size - 1);
  const float depth = texelFetch(depthTex, texel, 0).r;
  if (depth <= 0.0)
  {
    outColor = vec4(1.0);
    return;
  }
  // A texel's world position before the perspective division is affine in its coordinates and
  // its depth: the inverse view projection's columns, scaled once to a step of one texel, give
  // each sample's position by three multiply-adds.
  const mat4 inverseViewProjection = perView.inverseViewProjectionMatrix;
  // The scene fills the part of the half-size target the dynamic resolution gives: a texel spans
  // that much more of the view.
  const vec2 scale = dynamicResolutionScale(perView.dynamicResolutionParams);
  const vec2 ndcPerTexel = 2.0 * perRenderPass.viewportSize.xy / scale;
  const vec4 perTexelX = inverseViewProjection[0] * ndcPerTexel.x;
  const vec4 perTexelY = inverseViewProjection[1] * ndcPerTexel.y;
  const vec4 atTexelZero = inverseViewProjection[3] + inverseViewProjection[0] * (0.5 * ndcPerTexel.x - 1.0) +
                           inverseViewProjection[1] * (0.5 * ndcPerTexel.y - 1.0);
  const vec4 perDepth = inverseViewProjection[2];
  const vec4 positionH = atTexelZero + float(texel.x) * perTexelX + float(texel.y) * perTexelY + depth * perDepth;
  const vec3 position = positionH.xyz / positionH.w;
  // The normals are the full size of this half-size target, so twice a texel lies inside them.
  const vec3 normal = normalize(texelFetch(normalsTex, texel * 2, 0).xyz);
  const float distance = max(length(position - perView.cameraPositionWS.xyz), 1.0);
  // The radius as seen on screen, in texels of the half-size target.
  const float radiusTexels = clamp(kRadius * perView.projectionMatrix[1][1] * 0.5 * float(size.y) * scale.y / distance, 2.0, 48.0);

  const float pattern = float((texel.x & 3) + 4 * (texel.y & 3)) / 16.0;
  const float stepJitter = fract(pattern * 7.0 + 0.5);
  // The directions are a quarter turn apart: the first one's cosine and sine give the others.
  const float firstAngle = pattern * (2.0 * kPi / float(kDirectionCount));
  const vec2 firstDirection = vec2(cos(firstAngle), sin(firstAngle));
  float occlusion = 0.0;
  for (int d = 0; d < kDirectionCount; ++d)
  {
    const vec2 direction = d == 0   ? firstDirection
                           : d == 1 ? vec2(-firstDirection.y, firstDirection.x)
                           : d == 2 ? -firstDirection
                                    : vec2(firstDirection.y, -firstDirection.x);
    float horizon = kTangentBias;
    for (int s = 0; s < kStepCount; ++s)
    {
      const vec2 offset = direction * radiusTexels * (float(s) + stepJitter) / float(kStepCount);
      const ivec2 sampleTexel = ivec2(floor(vec2(texel) + 0.5 + offset));
      if (any(lessThan(sampleTexel, ivec2(0))) || any(greaterThanEqual(sampleTexel, size)) || sampleTexel == texel)
        continue;
      const float sampleDepth = texelFetch(depthTex, sampleTexel, 0).r;
      if (sampleDepth <= 0.0)
        continue;
      const vec4 sampleH = atTexelZero + float(sampleTexel.x) * perTexelX + float(sampleTexel.y) * perTexelY + sampleDepth * perDepth;
      const vec3 toSample = sampleH.xyz / sampleH.w - position;
      const float sampleDistance = length(toSample);
      if (sampleDistance < 1e-3)
        continue;
      const float elevation = dot(normal, toSample) / sampleDistance;
      if (elevation > horizon)
      {
        const float falloff = clamp(1.0 - (sampleDistance * sampleDistance) / (kRadius * kRadius), 0.0, 1.0);
        occlusion += (elevation - horizon) * falloff;
        horizon = elevation;
      }
    }
  }
  const float visibility = clamp(1.0 - kStrength * occlusion / float(kDirectionCount), 0.0, 1.0);
  outColor = vec4(visibility, visibility, visibility, 1.0);
}
