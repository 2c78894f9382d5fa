#version 450
/* __PREPROCESSOR DEFINES__ */

// The identifier of the draw command: its id plus one, so that 0 stays "no draw command".
layout(binding = 10) uniform PerInstance
{
  // z: the draw command's id.
  uvec4 ids;
  vec4 parameters0;
  vec4 parameters1;
  vec4 parameters2;
  vec4 parameters3;
} perInstance;

layout(location = 0) out uint outIdentifier;

/* __DEBUG__ */
void main()
{
  outIdentifier = perInstance.ids.z + 1u;
}
