// Template of the node graph editor's "Volumetric Clouds Output": the editor writes the code of
// each linked slot where the slot's marker stands and saves the result as
// volumetric_clouds.inc.hlsl, which the clouds' shader includes. That shader declares the helpers
// the generated code names (tslVec2, tslVec3, tslVec4, tslLerp, tslSaturate, the sampling helpers,
// linearRepeatSampler and the material textures) and the generic inputs (uv, time, worldPosition).
#ifndef VOLUMETRIC_CLOUDS_INC
#define VOLUMETRIC_CLOUDS_INC

// Density (0 is empty air) and colour of the clouds at one sample.
void evaluateCloudsNodeGraph(const vec2 uv, const float time, const vec3 worldPosition, inout float density, inout vec3 color)
{
//%DENSITY%
//%COLOR%
}

#endif
