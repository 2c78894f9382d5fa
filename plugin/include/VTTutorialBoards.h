#pragma once
// The tutorial boards a level places in the 3D world: the arithmetic of their fading with the
// camera's viewing angle and distance, and the critically damped spring that glides an
// attached board towards the camera-bound anchor. Main thread only.

#include <glm/vec3.hpp>

namespace Vantrel::TutorialHints
{
// Per component, a critically damped spring from the current value towards the target over
// the smoothing time; the velocity is carried from call to call. No speed limit, no overshoot
// clamp.
glm::vec3 smoothDamp(const glm::vec3& p_Current, const glm::vec3& p_Target, glm::vec3& p_Velocity, float p_SmoothTime,
                     float p_Seconds);

// The alpha of a board that is not attached, seen from the camera: turned away 0.001; closer
// than 175 units nothing, then up to 350 a ramp with the distance alone; up to 1600 the facing
// term (twice the cosine, at most 1, squared); up to 2000 that term fading out; beyond nothing.
// Without the additional tutorial hints nothing. Never below 0.001.
float boardFadeAlpha(const glm::vec3& p_CameraPosition, const glm::vec3& p_BoardPosition, const glm::vec3& p_BoardForward,
                     bool p_AdditionalHintsEnabled);
} // namespace Vantrel::TutorialHints
