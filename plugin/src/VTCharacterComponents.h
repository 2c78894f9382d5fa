#pragma once
// A character's components as the game's rules reach them from its object.

#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreGameObject.h"

namespace Vantrel
{
// The object's stats; null without an object or stats.
inline Tessel::Core::CharacterStatsComponent* statsOf(const Tessel::Core::GameObject* p_Object)
{
  return p_Object != nullptr ? p_Object->findComponent<Tessel::Core::CharacterStatsComponent>() : nullptr;
}
} // namespace Vantrel
