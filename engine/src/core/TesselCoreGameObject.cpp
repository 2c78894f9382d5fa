#include "TesselCoreGameObject.h"

#include <algorithm>

namespace Tessel::Core
{
Foundation::Name32 GameObjectComponent::getComponentTypeName()
{
  static const Foundation::Name32 s_TypeName("GameObjectComponent");
  return s_TypeName;
}

GameObject::~GameObject()
{
  for (Ptr<GameObjectComponent>& component : m_Components)
    component->m_GameObject = nullptr;
}

Foundation::Name32 GameObject::getTypeName() const
{
  static const Foundation::Name32 s_TypeName("GameObject");
  return s_TypeName;
}

void GameObject::addComponent(const Ptr<GameObjectComponent>& p_Component)
{
  if (!p_Component)
    return;
  p_Component->m_GameObject = this;
  m_Components.push_back(p_Component);
}

void GameObject::removeComponent(Foundation::Name32 p_TypeName)
{
  auto removed = std::stable_partition(m_Components.begin(), m_Components.end(),
                                       [&](const Ptr<GameObjectComponent>& p_Component) {
                                         return p_Component->getTypeName() != p_TypeName;
                                       });
  for (auto it = removed; it != m_Components.end(); ++it)
    (*it)->m_GameObject = nullptr;
  m_Components.erase(removed, m_Components.end());
}

WeakPtr<GameObjectComponent> GameObject::getComponent(Foundation::Name32 p_TypeName) const
{
  for (const Ptr<GameObjectComponent>& component : m_Components)
  {
    if (component->getTypeName() == p_TypeName)
      return WeakPtr<GameObjectComponent>(component);
  }
  return WeakPtr<GameObjectComponent>();
}

WeakPtr<GameObjectComponent> GameObject::getComponentByName(Foundation::Name32 p_Name) const
{
  for (const Ptr<GameObjectComponent>& component : m_Components)
  {
    if (component->getName() == p_Name)
      return WeakPtr<GameObjectComponent>(component);
  }
  return WeakPtr<GameObjectComponent>();
}
} // namespace Tessel::Core
