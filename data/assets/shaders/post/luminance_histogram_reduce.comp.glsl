#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// The histogram's reduction, one group: thread c sums column c over the rows of "inputHistogram"
// (PerInstance x: the row count). Row 0 of "outputHistogramReduceTexture" gets the sums (column
// 16 the total), row 1 each bin's share of the total (column 16: 1, or 0 without texels).

layout(local_size_x = 32, local_size_y = 1, local_size_z = 1) in;

layout(binding = 0) uniform PerInstance
{
  uvec4 rowCount;
} perInstance;
layout(binding = 1) uniform sampler2D inputHistogram;
layout(binding = 2, rgba32f) uniform writeonly image2D outputHistogramReduceTexture;

shared float s_Columns[17];

/* __DEBUG__ */
void main()
{
  const uint column = gl_LocalInvocationIndex;
  const uint rows = min(perInstance.rowCount.x, uint(textureSize(inputHistogram, 0).y));
  if (column < 17u)
  {
    float sum = 0.0;
    for (uint row = 0u; row < rows; ++row)
      sum += texelFetch(inputHistogram, ivec2(column, row), 0).r;
    s_Columns[column] = sum;
  }
  barrier();
  if (column >= 17u)
    return;
  const float total = s_Columns[16];
  imageStore(outputHistogramReduceTexture, ivec2(column, 0), vec4(s_Columns[column], 0.0, 0.0, 0.0));
  imageStore(outputHistogramReduceTexture, ivec2(column, 1), vec4(total > 0.0 ? s_Columns[column] / total : 0.0, 0.0, 0.0, 0.0));
}
