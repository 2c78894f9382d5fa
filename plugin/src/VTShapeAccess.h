#pragma once
// Reaching the UI's shapes and their components from the game's rules: each answers null (or
// nothing) without a shape manager, a shape or the component.

#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"

namespace Vantrel
{
inline Tessel::UI3D::Shape* shapeNamed(Tessel::Foundation::Name32 p_Name)
{
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  return shapes != nullptr ? shapes->getShapeByName(p_Name) : nullptr;
}

inline Tessel::UI3D::TextComponent* textOf(Tessel::UI3D::Shape* p_Shape)
{
  return p_Shape != nullptr ? p_Shape->getComponentByName<Tessel::UI3D::TextComponent>() : nullptr;
}

// The angle the shape's clockwork shows, 0 without one.
inline float clockworkAngleOf(const Tessel::UI3D::Shape* p_Shape)
{
  const Tessel::UI3D::ClockworkComponent* clock =
      p_Shape != nullptr ? p_Shape->getComponentByName<Tessel::UI3D::ClockworkComponent>() : nullptr;
  return clock != nullptr ? clock->getClockworkAngle() : 0.0f;
}
} // namespace Vantrel
