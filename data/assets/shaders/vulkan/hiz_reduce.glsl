#ifndef HIZ_REDUCE_GLSL
#define HIZ_REDUCE_GLSL

// The depth pyramid keeps, per texel, the farthest depth of the source texels it covers. The
// renderer's depth is reversed (cleared to 0, nearer is larger), so the farthest is the smallest,
// which is what the occlusion culling compares its spheres against.

// Source texels a destination texel covers along one axis: [first, last], at most four, so that
// odd source sizes lose no row or column.
void hizSourceSpan(uint p_Texel, uint p_SourceSize, uint p_TargetSize, out uint p_First, out uint p_Last)
{
  const uint first = (p_Texel * p_SourceSize) / p_TargetSize;
  const uint end = ((p_Texel + 1u) * p_SourceSize + p_TargetSize - 1u) / p_TargetSize;
  p_First = min(first, p_SourceSize - 1u);
  p_Last = clamp(end, p_First + 1u, p_First + 4u) - 1u;
  p_Last = min(p_Last, p_SourceSize - 1u);
}

float hizFarthest(float p_A, float p_B)
{
  return min(p_A, p_B);
}

// The farthest depth under one destination texel of a source read with texelFetch.
float hizReduce(sampler2D p_Source, uvec2 p_Texel, uvec2 p_SourceSize, uvec2 p_TargetSize)
{
  // A source halved along each axis, with or without a remainder of one (every level of a pyramid
  // reads such a source), gives each texel the block from twice its coordinates: two texels
  // along an even axis, three along an odd one. The block is read without a loop, the same
  // farthest depth the spans below give.
  const uvec2 remainder = p_SourceSize - p_TargetSize * 2u;
  if (all(lessThanEqual(remainder, uvec2(1u))))
  {
    const ivec2 corner = ivec2(p_Texel * 2u);
    float farthest = hizFarthest(hizFarthest(texelFetch(p_Source, corner, 0).r, texelFetch(p_Source, corner + ivec2(1, 0), 0).r),
                                 hizFarthest(texelFetch(p_Source, corner + ivec2(0, 1), 0).r, texelFetch(p_Source, corner + ivec2(1, 1), 0).r));
    if (remainder.x != 0u)
      farthest = hizFarthest(farthest, hizFarthest(texelFetch(p_Source, corner + ivec2(2, 0), 0).r,
                                                   texelFetch(p_Source, corner + ivec2(2, 1), 0).r));
    if (remainder.y != 0u)
      farthest = hizFarthest(farthest, hizFarthest(texelFetch(p_Source, corner + ivec2(0, 2), 0).r,
                                                   texelFetch(p_Source, corner + ivec2(1, 2), 0).r));
    if (remainder.x != 0u && remainder.y != 0u)
      farthest = hizFarthest(farthest, texelFetch(p_Source, corner + ivec2(2, 2), 0).r);
    return farthest;
  }
  uint firstX, lastX, firstY, lastY;
  hizSourceSpan(p_Texel.x, p_SourceSize.x, p_TargetSize.x, firstX, lastX);
  hizSourceSpan(p_Texel.y, p_SourceSize.y, p_TargetSize.y, firstY, lastY);
  float farthest = texelFetch(p_Source, ivec2(firstX, firstY), 0).r;
  for (uint y = firstY; y <= lastY; ++y)
    for (uint x = firstX; x <= lastX; ++x)
      farthest = hizFarthest(farthest, texelFetch(p_Source, ivec2(x, y), 0).r);
  return farthest;
}

#endif
