#version 450
#extension GL_GOOGLE_include_directive : require
#extension GL_EXT_nonuniform_qualifier : require
/* __PREPROCESSOR DEFINES__ */

// A vector field's motion on the live particles of one paired emitter instance. The field fills
// the box from -0.5 to 0.5 of the field instance's own space; its volume texture (the global
// image set's 3D image of volumeImageId, rgb a velocity) spans the box TilingFactor times along
// each axis (repeating; a factor below 1 spans it once) and is read with trilinear filtering.
// VolumeTextureAxis names the field axis along which the texture's slices (its third axis) lie;
// the texture's first two axes follow in turn (X: y, z; Y: z, x; Z: x, y), and so do the
// velocity's components. The velocity turns with the field's world orientation, is scaled by
// VelocityFactor, and with MotionFieldInteraction the velocity of the field's motion-field cell
// is added. Each frame a particle inside the box moves min(Damping x the frame's time, 1) of the
// way from its velocity to the field's.
layout(local_size_x = 64, local_size_y = 1, local_size_z = 1) in;

#include "particle_common.glsl"
#include "global_resources.glsl"

#define SIMULATION_MOTION_FIELD_INTERACTION 0x0800u

layout(binding = 0) uniform PerInstance
{
  uint simulationFlags;
  uint currentListOffset;
  uint volumeImageId;
  uint stepCount;
  int tilingFactor;
  uint volumeTextureAxis;
  uint motionFieldBufferOffset;
  uint poolSize;
  vec4 worldOrientation;
  float timeScale;
  float damping;
  float velocityFactor;
  float stepLength;
  float stepRatio;
  float averageStepLength;
  uvec2 zero;
  mat4 inverseWorldMatrix;
} perInstance;

PARTICLE_INDEX_BUFFER(1)
PARTICLE_BUFFER(2)
PARTICLE_EXTENSION_BUFFER(3)
MOTION_FIELD_BUFFER(4)

vec3 rotateByQuaternion(vec4 p_Quaternion, vec3 p_Vector)
{
  const vec3 t = 2.0 * cross(p_Quaternion.xyz, p_Vector);
  return p_Vector + p_Quaternion.w * t + cross(p_Quaternion.xyz, t);
}

// The volume texture's velocity at p_Local, in the field's space.
vec3 volumeVelocity(vec3 p_Local)
{
  const float tiling = float(max(perInstance.tilingFactor, 1));
  const vec3 at = (p_Local + 0.5) * tiling;
  const uint axis = min(perInstance.volumeTextureAxis, 2u);
  const vec3 uvw = axis == 0u ? at.yzx : (axis == 1u ? at.zxy : at);
  const vec3 texel = textureLod(sampler3D(globalImages3D[perInstance.volumeImageId], linearRepeatSampler), uvw, 0.0).rgb;
  return axis == 0u ? texel.zxy : (axis == 1u ? texel.yzx : texel);
}

vec3 motionFieldVelocity(vec3 p_Local)
{
  const uvec3 cell = min(uvec3((p_Local + 0.5) * 32.0), uvec3(31u));
  const uint word = perInstance.motionFieldBufferOffset + ((cell.z * 32u + cell.y) * 32u + cell.x) * 2u;
  const vec2 xy = unpackHalf2x16(motionField.words[word]);
  const vec2 zw = unpackHalf2x16(motionField.words[word + 1u]);
  return vec3(xy, zw.x);
}

/* __DEBUG__ */
void main()
{
  const uint list = perInstance.currentListOffset;
  const uint alive = min(particleIndices.words[list], perInstance.poolSize);
  if (gl_GlobalInvocationID.x >= alive)
    return;
  const uint particle = particleIndices.words[list + PARTICLE_LIST_HEADER + gl_GlobalInvocationID.x];
  const vec3 local = (perInstance.inverseWorldMatrix * vec4(particles.records[particle].positionAge.xyz, 1.0)).xyz;
  if (any(greaterThan(abs(local), vec3(0.5))))
    return;
  vec3 field = rotateByQuaternion(perInstance.worldOrientation, volumeVelocity(local)) * perInstance.velocityFactor;
  if ((perInstance.simulationFlags & SIMULATION_MOTION_FIELD_INTERACTION) != 0u)
    field += motionFieldVelocity(local);
  const float step = perInstance.stepLength * float(perInstance.stepCount);
  const vec3 velocity = mix(particles.records[particle].velocityLifetime.xyz, field, clamp(perInstance.damping * step, 0.0, 1.0));
  if (allFinite(velocity))
    particles.records[particle].velocityLifetime.xyz = velocity;
}
