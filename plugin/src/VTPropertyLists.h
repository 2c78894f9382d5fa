#pragma once
// Building the property lists the game's behaviours and components describe themselves with.

#include "TesselCoreObject.h"

namespace Vantrel
{
// Lists one of the object's own properties.
template <typename T>
void pushProperty(Tessel::Core::PropertyList& p_List, T& p_Property)
{
  p_List.push_back(Tessel::Core::PropertyEntry{&p_Property, 0u});
}
} // namespace Vantrel
