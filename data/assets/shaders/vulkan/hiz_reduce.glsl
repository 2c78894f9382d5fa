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
  // A source of exactly twice the size, as every level of an even-sized pyramid reads, gives each
  // texel the 2 x 2 block at twice its coordinates: four reads and no loop, the same farthest depth.
  if (all(equal(p_SourceSize, p_TargetSize * 2u)))
  {
    const ivec2 corner = ivec2(p_Texel * 2u);
    return hizFarthest(hizFarthest(texelFetch(p_Source, corner, 0).r, texelFetch(p_Source, corner + ivec2(1, 0), 0).r),
                       hizFarthest(texelFetch(p_Source, corner + ivec2(0, 1), 0).r, texelFetch(p_Source, corner + ivec2(1, 1), 0).r));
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
