#pragma once
// The object a component belongs to, reached through a weak pointer that may have gone dead.

#include "TesselCorePtr.h"

namespace Tessel::Core
{
class GameObject;
} // namespace Tessel::Core

namespace Vantrel
{
template <typename T>
Tessel::Core::GameObject* objectOf(const Tessel::Core::WeakPtr<T>& p_Component)
{
  T* component = p_Component.getLive();
  return component != nullptr ? component->getGameObject() : nullptr;
}
} // namespace Vantrel
