#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

#define PER_VIEW_BINDING 1
#include "uniforms_per_view.glsl"

layout(location = 0) out vec2 outUv;
layout(location = 1) out vec3 outViewRay;

/* __DEBUG__ */
void main()
{
  // One triangle that covers the screen: (0, 0), (2, 0), (0, 2) in uv.
  outUv = vec2((gl_VertexIndex << 1) & 2, gl_VertexIndex & 2);
  vec4 clipPosition = vec4(outUv * 2.0 - 1.0, 1.0, 1.0);
  vec4 worldPosition = perView.inverseViewProjectionMatrix * clipPosition;
  outViewRay = worldPosition.xyz / worldPosition.w - perView.cameraPositionWS.xyz;
  gl_Position = clipPosition;
}
