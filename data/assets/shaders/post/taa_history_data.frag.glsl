#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// What the temporal resolve should trust of its history, per texel: r rises from 0 for a still
// texel to 1 for one that moved eight or more texels since the last frame, where reprojected
// history smears most.
layout(binding = 0) uniform sampler2D motionVectorSampler;

layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

/* __DEBUG__ */
void main()
{
  const ivec2 size = textureSize(motionVectorSampler, 0);
  const vec2 motion = texelFetch(motionVectorSampler, min(ivec2(gl_FragCoord.xy), size - 1), 0).rg;
  const float texels = length(0.5 * motion * vec2(size));
  outColor = vec4(clamp(texels / 8.0, 0.0, 1.0), 0.0, 0.0, 1.0);
}
