#ifndef DYNAMIC_RESOLUTION_GLSL
#define DYNAMIC_RESOLUTION_GLSL

// The share of a full-size image that the scene is rendered into this frame and was rendered
// into last frame, from a block's "DynamicResolutionParams" (xy this frame's scale, zw last
// frame's). The scaled passes draw into the top-left part of their images; the passes that read
// those images by normalised coordinates or rebuild positions from them map through the scale.
// A scale that was never published (0) reads as the whole image.
//
// With DYNAMIC_RES_VIEW_BINDING defined, the "DynamicRes" per-view block at that binding: the
// shares of this frame and the last one, for the passes that take it as their "PerView".
#ifdef DYNAMIC_RES_VIEW_BINDING
layout(binding = DYNAMIC_RES_VIEW_BINDING) uniform PerView
{
  vec4 dynamicResolutionParams;
  vec4 previousDynamicResolutionParams;
} perView;
#endif
vec2 dynamicResolutionScale(vec4 p_Params)
{
  return mix(vec2(1.0), clamp(p_Params.xy, vec2(0.0), vec2(1.0)), greaterThan(p_Params.xy, vec2(0.0)));
}

vec2 previousDynamicResolutionScale(vec4 p_Params)
{
  return mix(vec2(1.0), clamp(p_Params.zw, vec2(0.0), vec2(1.0)), greaterThan(p_Params.zw, vec2(0.0)));
}

// The texel of an image the scene fills the scaled part of that holds the picture's pixel
// p_Pixel, for the passes that draw the whole picture from the scaled images without filtering.
ivec2 scaledTexel(ivec2 p_Pixel, vec2 p_Scale)
{
  return ivec2((vec2(p_Pixel) + 0.5) * p_Scale);
}

#endif
