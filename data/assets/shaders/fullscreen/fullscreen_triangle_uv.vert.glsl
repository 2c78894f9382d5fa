#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// The generic fullscreen passes' vertex program: one triangle over the framebuffer, uv only, so
// that a pass binds nothing for its vertex stage.
layout(location = 0) out vec2 outUv;

/* __DEBUG__ */
void main()
{
  // (0, 0), (0, 2), (2, 0) in uv: the triangle covers the whole framebuffer, wound so that the
  // default rasterization state (back faces culled, counter-clockwise front) keeps it.
  outUv = vec2(gl_VertexIndex & 2, (gl_VertexIndex << 1) & 2);
  gl_Position = vec4(outUv * 2.0 - 1.0, 1.0, 1.0);
}
