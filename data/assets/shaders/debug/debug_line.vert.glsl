#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

#define PER_VIEW_BINDING 0
#include "uniforms_per_view.glsl"

// The 16-byte batch vertex: a world-space position and a B8G8R8A8 colour.
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec4 inColor;

layout(location = 0) out vec4 outColor;

void main()
{
  outColor = inColor;
  gl_Position = perView.viewProjectionMatrix * vec4(inPosition, 1.0);
}
