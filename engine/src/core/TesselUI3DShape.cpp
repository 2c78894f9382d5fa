#include "TesselUI3DShape.h"

namespace Tessel::UI3D
{
Shape::~Shape()
{
  for (ShapeComponent* component : m_Components)
    delete component;
}

void Shape::addComponent(ShapeComponent* p_Component)
{
  if (p_Component == nullptr)
    return;
  p_Component->m_Shape = this;
  m_Components.push_back(p_Component);
}

ShapeComponent* Shape::getComponentByName(Foundation::Name32 p_TypeName) const
{
  for (ShapeComponent* component : m_Components)
  {
    if (component->getComponentType() == p_TypeName)
      return component;
  }
  return nullptr;
}
} // namespace Tessel::UI3D
