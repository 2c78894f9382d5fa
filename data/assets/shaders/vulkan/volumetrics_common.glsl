#ifndef VOLUMETRICS_COMMON_GLSL
#define VOLUMETRICS_COMMON_GLSL

// How the volume's cells map to the view: x and y across the screen, z along the view depth,
// slice z ending at depthRange * (z / Z)^exponent ("VolumetricsParameters2" x and z), never
// nearer than the near clip distance. The lighting and scatter programs share it.

// World units are centimetres; the fog's density is per metre.
const float kVolumetricsUnitsPerMeter = 100.0;

float volumetricsSliceDepth(float slice, vec4 parameters0, vec4 parameters2, vec4 nearFar)
{
  const float z = clamp(slice * parameters0.z, 0.0, 1.0);
  return max(parameters2.z * pow(z, max(parameters2.x, 1e-3)), nearFar.x);
}

// The volume's depth coordinate (0 to 1) of a view depth.
float volumetricsDepthCoordinate(float viewDepth, vec4 parameters2)
{
  return pow(clamp(viewDepth / max(parameters2.z, 1e-3), 0.0, 1.0), 1.0 / max(parameters2.x, 1e-3));
}

// The world position at view depth `viewDepth` under the screen position `uv` (0 to 1).
vec3 volumetricsWorldPosition(mat4 inverseViewProjection, vec3 cameraPosition, vec2 uv, float viewDepth)
{
  const vec4 far = inverseViewProjection * vec4(uv * 2.0 - 1.0, 0.5, 1.0);
  const vec4 centre = inverseViewProjection * vec4(0.0, 0.0, 0.5, 1.0);
  const vec3 direction = normalize(far.xyz / far.w - cameraPosition);
  const vec3 forward = normalize(centre.xyz / centre.w - cameraPosition);
  return cameraPosition + direction * (viewDepth / max(dot(direction, forward), 1e-3));
}

#endif
