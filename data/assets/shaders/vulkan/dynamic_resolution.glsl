#ifndef DYNAMIC_RESOLUTION_GLSL
#define DYNAMIC_RESOLUTION_GLSL

// The share of a full-size image that the scene is rendered into this frame and was rendered
// into last frame, from a block's "DynamicResolutionParams" (xy this frame's scale, zw last
// frame's). The scaled passes draw into the top-left part of their images; the passes that read
// those images by normalised coordinates or rebuild positions from them map through the scale.
// A scale that was never published (0) reads as the whole image.
vec2 dynamicResolutionScale(vec4 p_Params)
{
  return mix(vec2(1.0), clamp(p_Params.xy, vec2(0.0), vec2(1.0)), greaterThan(p_Params.xy, vec2(0.0)));
}

vec2 previousDynamicResolutionScale(vec4 p_Params)
{
  return mix(vec2(1.0), clamp(p_Params.zw, vec2(0.0), vec2(1.0)), greaterThan(p_Params.zw, vec2(0.0)));
}

#endif
