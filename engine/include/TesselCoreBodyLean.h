#pragma once
// How the stand-in shows what a living character's animations do with its whole body, which its
// skeleton of few or no bones cannot: a struck character reels back over its hit reaction, one
// that swings a skill leans into the blow over the skill's length, and one that stands or walks
// stands upright. A struck body reels back within a tenth of a second, so that every blow shows
// even when the next restarts the reaction, and stands up again over the reaction's second half;
// a swing's lean rises and falls with the swing (the sine of its share done). The body is upright
// at a motion's start and end. The lean turns the whole pose of the body's skeleton about its
// feet (its body pose, as a fall's does): the bones the game aims at and strikes lean with the
// drawing, the stand-in body's parts and the skeleton's own bones alike.

#include <glm/gtc/quaternion.hpp>

namespace Tessel::Core
{
class ActorControllerComponent;

namespace BodyLean
{
// The deepest lean, in degrees, of a hit reaction and of a skill's swing.
constexpr float kReelDegrees = 20.0f;
constexpr float kSwingDegrees = 15.0f;
// The lean of the actor now, in degrees: forward above 0, back below; 0 upright.
float degreesOf(const ActorControllerComponent& p_Actor);
// The turn of the drawn body for a lean: about the body's own left-right axis at its feet.
glm::quat turnOf(float p_Degrees);
} // namespace BodyLean
} // namespace Tessel::Core
