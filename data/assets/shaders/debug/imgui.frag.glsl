#version 450
/* __PREPROCESSOR DEFINES__ */

layout(binding = 1) uniform sampler2D map0Tex;

layout(location = 0) in vec2 inUv;
layout(location = 1) in vec4 inColor;
layout(location = 0) out vec4 outColor;

void main()
{
  // The pipeline blends premultiplied colours.
  const vec4 color = inColor * texture(map0Tex, inUv);
  outColor = vec4(color.rgb * color.a, color.a);
}
