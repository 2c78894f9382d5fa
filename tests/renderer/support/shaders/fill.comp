#version 450
layout(local_size_x = 16) in;
layout(set = 0, binding = 0) buffer Output { uint values[]; } outputData;
void main() { outputData.values[gl_GlobalInvocationID.x] = gl_GlobalInvocationID.x * 3u + 1u; }
