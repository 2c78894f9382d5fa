#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// The polygon complexity view over "SceneColor": the number of mesh and particle fragments that
// landed on each pixel (the red channel of the complexity buffer) as a heat colour, from blue for
// one through green and yellow to red at kRedCount and more. Pixels where no scene surface lies
// (the prepass left the cleared depth) and nothing was counted keep the picture.
layout(binding = 0) uniform sampler2D complexityImage;
layout(binding = 1) uniform sampler2D depthImage;

layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

const float kRedCount = 8.0;

vec3 heatmap(float p_Value)
{
  const float t = clamp(p_Value, 0.0, 1.0);
  return clamp(vec3(1.5 - abs(4.0 * t - 3.0), 1.5 - abs(4.0 * t - 2.0), 1.5 - abs(4.0 * t - 1.0)), 0.0, 1.0);
}

/* __DEBUG__ */
void main()
{
  const ivec2 texel = ivec2(gl_FragCoord.xy);
  const float count = texelFetch(complexityImage, texel, 0).r;
  // Depth grows towards the camera and is cleared to 0.
  const bool surface = texelFetch(depthImage, texel, 0).r > 0.0;
  if (count < 0.5 && !surface)
    discard;
  outColor = vec4(count < 0.5 ? vec3(0.0) : heatmap((count - 1.0) / (kRedCount - 1.0)), 1.0);
}
