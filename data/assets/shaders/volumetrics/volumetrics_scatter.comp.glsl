#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// Front-to-back integration of one column of the accumulation volume per thread: each slice of
// the scatter volume holds the light scattered towards the camera between the camera and the
// slice's far boundary (rgb) and the transmittance over that distance (a). A surface at a view
// depth is lit as lit * a + rgb from the slice that ends there.

#include "volumetrics_common.glsl"

layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;

layout(binding = 0) uniform sampler3D inputTex;
layout(binding = 1, rgba16f) uniform writeonly image3D outputTex;
layout(binding = 2) uniform PerInstance
{
  mat4 inverseViewProjection;
  vec4 cameraPosition;
  vec4 volumetricsParameters0;
  vec4 volumetricsParameters2;
  vec4 nearFar;
} perInstance;

/* __DEBUG__ */
void main()
{
  const ivec3 size = imageSize(outputTex);
  const ivec2 column = ivec2(gl_GlobalInvocationID.xy);
  if (any(greaterThanEqual(column, size.xy)))
    return;
  vec3 scattered = vec3(0.0);
  float transmittance = 1.0;
  float sliceStart = perInstance.nearFar.x;
  for (int z = 0; z < size.z; ++z)
  {
    const float sliceEnd = volumetricsSliceDepth(float(z + 1), perInstance.volumetricsParameters0,
                                                 perInstance.volumetricsParameters2, perInstance.nearFar);
    const float length = max(sliceEnd - sliceStart, 0.0) / kVolumetricsUnitsPerMeter;
    sliceStart = sliceEnd;
    const vec4 cell = texelFetch(inputTex, ivec3(column, z), 0);
    const float extinction = max(cell.a, 0.0);
    const float sliceTransmittance = exp(-extinction * length);
    // The slice's in-scattering integrated over its length, as seen through what lies in front.
    const vec3 inScattered = extinction > 1e-5 ? cell.rgb * (1.0 - sliceTransmittance) / extinction : cell.rgb * length;
    scattered += transmittance * inScattered;
    transmittance *= sliceTransmittance;
    imageStore(outputTex, ivec3(column, z), vec4(scattered, transmittance));
  }
}
