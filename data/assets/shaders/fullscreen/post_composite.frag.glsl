#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// The scene's composite into "SceneColor": exposure and a Reinhard tone map of the lit scene
// ("SceneHDR"); pixels the G-buffer holds no surface for (albedo alpha 0, as its clear leaves it)
// keep what "SceneColor" was cleared to.
layout(binding = 0) uniform sampler2D albedoImage;
layout(binding = 1) uniform sampler2D sceneImage;

layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

const float kExposure = 1.0;

/* __DEBUG__ */
void main()
{
  const ivec2 texel = ivec2(gl_FragCoord.xy);
  const vec4 albedo = texelFetch(albedoImage, texel, 0);
  if (albedo.a == 0.0)
    discard;
  const vec3 scene = texelFetch(sceneImage, texel, 0).rgb * kExposure;
  outColor = vec4(scene / (vec3(1.0) + scene), 1.0);
}
