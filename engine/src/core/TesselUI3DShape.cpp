#include "TesselUI3DShape.h"

#include <map>

namespace Tessel::UI3D
{
namespace
{
std::map<Foundation::Name32, Foundation::String>& localizedStrings()
{
  static std::map<Foundation::Name32, Foundation::String> s_Strings;
  return s_Strings;
}
} // namespace

Foundation::String TextComponent::getLocalizedStringFromName(Foundation::Name32 p_Id)
{
  auto found = localizedStrings().find(p_Id);
  return found != localizedStrings().end() ? found->second : p_Id.getString();
}

bool TextComponent::hasLocalizedString(Foundation::Name32 p_Id)
{
  return localizedStrings().find(p_Id) != localizedStrings().end();
}

void TextComponent::setLocalizedString(Foundation::Name32 p_Id, const Foundation::String& p_Text)
{
  localizedStrings()[p_Id] = p_Text;
}

void TextComponent::clearLocalizedStrings()
{
  localizedStrings().clear();
}

Shape::~Shape()
{
  for (ShapeComponent* component : m_Components)
    delete component;
  for (Shape* child : m_Children)
    delete child;
}

namespace
{
const Foundation::Name32 kScaleProperty("Scale");
const Foundation::Name32 kVector3Type("Vector3");
} // namespace

void Shape::setScale(const glm::vec3& p_Scale)
{
  addDynamicValue(kScaleProperty, Foundation::NonRTTIAny(p_Scale, kVector3Type));
}

glm::vec3 Shape::getScale() const
{
  if (!hasDynamicValue(kScaleProperty))
    return glm::vec3(1.0f);
  const Foundation::NonRTTIAny value = getAny(kScaleProperty);
  const glm::vec3* scale = value.typeName == kVector3Type ? value.getPointer<glm::vec3>() : nullptr;
  return scale != nullptr ? *scale : glm::vec3(1.0f);
}

void Shape::addChild(Shape* p_Child)
{
  if (p_Child == nullptr)
    return;
  p_Child->m_Parent = this;
  m_Children.push_back(p_Child);
}

Shape* Shape::getChildByName(Foundation::Name32 p_Name) const
{
  for (Shape* child : m_Children)
  {
    if (child->getName() == p_Name)
      return child;
  }
  return nullptr;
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
