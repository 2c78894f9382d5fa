#version 450
#extension GL_GOOGLE_include_directive : require
#extension GL_EXT_nonuniform_qualifier : require
/* __PREPROCESSOR DEFINES__ */

#define PER_VIEW_BINDING 4
#define PER_FRAME_BINDING 5
#include "global_resources.glsl"
#include "uniforms_per_frame.glsl"
#include "uniforms_per_view.glsl"

layout(binding = 3) uniform PerMaterial
{
  vec4 tint;
  uvec4 imageIds;
} perMaterial;

layout(binding = 6) uniform CompositeParameters
{
  vec4 exposure;
} compositeParameters;

layout(binding = 7) uniform sampler2D sceneImage;

layout(location = 0) in vec2 inUv;
layout(location = 1) in vec3 inViewRay;
layout(location = 0) out vec4 outColor;

/* __DEBUG__ */
void main()
{
  vec3 scene = texture(sceneImage, inUv).rgb * compositeParameters.exposure.x;
#ifdef FEAT_TINT
  scene *= perMaterial.tint.rgb * sampleGlobalImage(perMaterial.imageIds.x, inUv).rgb;
#endif
  float sun = max(dot(normalize(inViewRay), perFrame.directionalLightDirWS.xyz), 0.0);
  scene += perFrame.directionalLightColorAndIntensity.rgb * pow(sun, 64.0) * perView.nearFar.z;
  outColor = vec4(scene, 1.0);
}
