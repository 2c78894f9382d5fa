#pragma once
// The stand-in's chase camera: what the engine's camera system does for a camera whose
// CameraControllerComponent is of the type "Chase" (the object's value "CameraControllerType")
// and the camera that takes it as its default. Every frame, after the actors moved, a chase
// camera is placed behind its reference object (the point it looks at trailing the object, so
// that a walking object is seen moving, and its own yaw trailing the way the object faces, so
// that an object turning to walk across or back is seen doing so) (the value "ReferenceObjectName", looked up
// among the main level's objects) at its "DesiredDistance" (435 without one), raised by the
// controller's desired pitch (20 degrees while it is 0), looking over the object's right
// shoulder at its chest height (a chase camera whose object is not in the main level stays); the main
// level's active camera, when its InfluenceNodeControllerComponent has no influence node in
// charge (blend weight below 1), takes the transform of its default camera, when that chase
// camera was placed this frame (the value
// "DefaultCameraName" or the controller's default camera name). Game cameras look along +z.

#include "TesselFoundationName32.h"

#include <glm/vec3.hpp>

namespace Tessel::Core
{
class CameraControllerComponent;
class GameObject;

namespace ChaseCamera
{
// Places the chase cameras under the scene root and the main level's active camera, p_Seconds
// after the last frame. The active camera's InfluenceNodeControllerComponent takes its step
// first; while an influence node is in charge of it (blend weight 1) the active camera stays
// where the node put it, else it takes its default camera's transform.
void update(float p_Seconds);
// Places one chase camera behind the object at once; false when it has no chase controller.
bool place(GameObject& p_Camera, const GameObject& p_Reference);
// Places it behind the point it follows, which trails the object's position (a time constant
// of 0.3 s), at its own yaw, which trails the way the object faces (1 s); the first placement,
// a new object and a jump over 10 m take the object's position and facing at once.
bool follow(GameObject& p_Camera, const GameObject& p_Reference, float p_Seconds);
// follow() for the camera's own reference object (the value "ReferenceObjectName", else the
// controller's reference object name, in the main level); false when it is not there. While the
// controller names a tracked bone that its reference object's skeleton has, the camera follows
// that bone of the controller's reference object instead, looking at the bone itself.
bool followReference(GameObject& p_Camera, float p_Seconds);
// Where a camera was last placed from: the point it circles (the reference's chest over the
// shoulder, where the pitch raises the camera from), the controller whose pitch and
// distance placed it, and the object it followed with the bone it tracked (blank: none). The main level's active camera reports its default camera's placement,
// also while an influence node holds it elsewhere. False for a camera no chase placed, or none
// since its last frame without a placement.
struct Placement
{
  glm::vec3 point{0.0f};
  const CameraControllerComponent* controller = nullptr;
  Foundation::Name32 reference;
  Foundation::Name32 bone;
};
bool getPlacement(const GameObject& p_Camera, Placement& p_Placement);
} // namespace ChaseCamera
} // namespace Tessel::Core
