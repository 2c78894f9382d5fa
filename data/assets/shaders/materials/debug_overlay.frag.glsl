#version 450
/* __PREPROCESSOR DEFINES__ */

// Flat debug fragments of the scene meshes that need nothing of the material or the instance, so
// the dynamic and the static mesh programs share them. FEAT_POLYGON_COMPLEXITY adds one to the
// red channel of the complexity buffer per fragment (the pass blends additively, so a pixel ends
// up with the number of triangle fragments that landed on it); FEAT_SHADOW_CASTER tints the
// shadow-casting meshes over the picture.
layout(location = 0) in vec2 inUv;
layout(location = 1) in vec3 inNormalWS;
layout(location = 2) in vec4 inPositionCS;
layout(location = 3) in vec4 inPreviousPositionCS;
layout(location = 0) out vec4 outColor;

/* __DEBUG__ */
void main()
{
#if defined(FEAT_POLYGON_COMPLEXITY)
  outColor = vec4(1.0, 0.0, 0.0, 0.0);
#elif defined(FEAT_SHADOW_CASTER)
  // Lit a little by the normal, so the shapes stay readable under the tint.
  const float shade = 0.75 + 0.25 * abs(normalize(inNormalWS).y);
  outColor = vec4(vec3(1.0, 0.1, 0.9) * shade, 0.6);
#else
  outColor = vec4(1.0);
#endif
}
