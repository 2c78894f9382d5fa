#ifndef SCREEN_SPACE_COMMON_GLSL
#define SCREEN_SPACE_COMMON_GLSL

// Helpers of the screen-space passes that read the depth buffer. The depth is reversed (1 at the
// near plane, 0 the clear where no surface is), so for the perspective view its value is close
// to the near plane over the view distance: a relative depth difference is also a relative
// difference of view distances.

// The world position of a pixel, from its uv in the frame and its depth.
vec3 screenSpaceWorldPosition(mat4 p_InverseViewProjection, vec2 p_Uv, float p_Depth)
{
  const vec4 world = p_InverseViewProjection * vec4(p_Uv * 2.0 - 1.0, p_Depth, 1.0);
  return world.xyz / world.w;
}

// How alike two depths are for a blur that must not cross silhouettes: 1 for equal depths,
// falling to nearly 0 for depths p_Tolerance apart relative to the nearer one.
float screenSpaceDepthWeight(float p_Depth, float p_OtherDepth, float p_Tolerance)
{
  if (p_OtherDepth <= 0.0)
    return 0.0;
  const float relative = abs(p_Depth - p_OtherDepth) / max(max(p_Depth, p_OtherDepth), 1e-8);
  const float x = relative / p_Tolerance;
  return exp(-x * x);
}

#endif
