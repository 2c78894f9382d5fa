#pragma once

#include <glm/vec2.hpp>

namespace Tessel::Core
{
class GameObject;
}

namespace Tessel::UI3D
{
class Shape;

// Where the camera sees what stands in the world: world-anchored sheets, panels attached to a
// game object and shapes placed at a 3D point, of the 3D UI and of the UI library's sheets alike.
namespace WorldPlacement
{
// Which 3D position of a placed shape is its world point: the 3D UI's panels are placed at their
// own position, the UI library's boards at the one their parents' transforms give them.
enum class Point
{
  Local,
  Derived
};

// Places the tree's anchored sheets and world panels where p_Camera (the level's active camera
// when null) sees their points this frame.
void placeAnchored(Shape* p_Shape, const Core::GameObject* p_Camera, const glm::vec2& p_ScreenSize, Point p_Point);

// Leaves out of view the tree's world sheets and panels whose point is in view but which the
// camera shows wholly beside the frame.
void leaveOutBesideTheFrame(Shape* p_Shape, const glm::vec2& p_ScreenSize);
} // namespace WorldPlacement
} // namespace Tessel::UI3D
