#ifndef MOTIONBLUR_COMMON_GLSL
#define MOTIONBLUR_COMMON_GLSL

// What the motion blur programs share. Velocities are in texels of the half-size image: the
// G-buffer's motion (the change of normalised device coordinates over the frame) times half the
// half size, times the intensity (parameters.x, 1 at an intensity of 100), at most kMaxVelocity
// long. Groups are 8 x 8 output texels.
//
// PerInstance (32 bytes): parameters (intensity x 0.01, smoothed frame rate times it, near,
// far) and sizes (xy the extent the dispatch works on, zw the dynamic-resolution scale).

#define MOTIONBLUR_MAX_VELOCITY 32.0

layout(binding = 0) uniform PerInstance
{
  vec4 parameters;
  vec4 sizes;
} perInstance;

// The scene fills the part of the half size the dynamic resolution gives (sizes.zw; a scale never
// published counts as 1), so a motion across the view spans that share of its texels.
vec2 scaledVelocity(vec2 p_Motion, vec2 p_HalfSize)
{
  const vec2 scale = mix(vec2(1.0), clamp(perInstance.sizes.zw, vec2(0.0), vec2(1.0)), greaterThan(perInstance.sizes.zw, vec2(0.0)));
  const vec2 velocity = p_Motion * 0.5 * p_HalfSize * scale * perInstance.parameters.x;
  const float length = length(velocity);
  return length > MOTIONBLUR_MAX_VELOCITY ? velocity * (MOTIONBLUR_MAX_VELOCITY / length) : velocity;
}

// The longer of two velocities.
vec2 longer(vec2 p_A, vec2 p_B)
{
  return dot(p_A, p_A) >= dot(p_B, p_B) ? p_A : p_B;
}

#endif
