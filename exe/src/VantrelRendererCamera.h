#pragma once
// The game's view as the renderer's "ActiveCamera": the camera the renderer configuration's
// steps switch to follows the main level's active camera, else the game camera.

#include "TesselCoreGameObject.h"

#include <glm/vec3.hpp>

namespace Vantrel::RendererCamera
{
// Creates the renderer camera with its frustum; after the render system has started.
void create();
// Copies the game's camera (position, orientation, vertical field of view) and the back-buffer
// aspect into the renderer camera; before every rendered frame. Nothing without a game camera.
void follow();
// The game camera the renderer camera follows (the main level's active camera, else the game
// camera); null without one.
Tessel::Core::GameObject* getFollowedCamera();
// Places the game's camera (the main level's active camera, else the game camera) at the position,
// looking at the target; where a level's view starts.
void placeGameCamera(const glm::vec3& p_Position, const glm::vec3& p_Target);
// Marks each object of the main level as seen in this frame or not (its position inside the
// game camera's view), which the game reads back as what the renderer drew last frame.
void markVisibleObjects();
// Destroys the camera and its frustum; before the renderer shuts down.
void destroy();
} // namespace Vantrel::RendererCamera
