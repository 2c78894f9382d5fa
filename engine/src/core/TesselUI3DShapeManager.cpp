#include "TesselUI3DShapeManager.h"

namespace Tessel::UI3D
{
float AnnotationComponent::DepthTestDistance = 15.0f;
float AnnotationComponent::VisibilityDistance = 40.0f;

Shape* ShapeManager::getShapeByName(Foundation::Name32 p_Name) const
{
  for (const Core::Ptr<Shape>& shape : m_Shapes)
  {
    if (shape->getName() == p_Name)
      return shape.get();
  }
  return nullptr;
}
} // namespace Tessel::UI3D

namespace Tessel::UI::Rendering
{
namespace
{
bool s_Enabled = true;
}

void setEnabled(bool p_Enabled)
{
  s_Enabled = p_Enabled;
}

bool isEnabled()
{
  return s_Enabled;
}
} // namespace Tessel::UI::Rendering
