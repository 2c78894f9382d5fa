#version 450
/* __PREPROCESSOR DEFINES__ */

// Zeroes the instance count of every indirect draw record before the culling counts again.
layout(local_size_x = 64, local_size_y = 1, local_size_z = 1) in;

layout(std430, binding = 0) buffer IndirectDrawBuffer
{
  uint words[];
} indirectDraw;

layout(binding = 1) uniform PerInstance
{
  uint drawIndirectBatchCount;
} perInstance;

/* __DEBUG__ */
void main()
{
  const uint batch = gl_GlobalInvocationID.x;
  if (batch >= perInstance.drawIndirectBatchCount)
    return;
  // Words 0 to 4: index count, instance count, first index, vertex offset, first instance.
  indirectDraw.words[batch * 5u + 1u] = 0u;
}
