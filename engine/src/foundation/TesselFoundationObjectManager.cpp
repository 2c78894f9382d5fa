/*
 * Keeps one process-wide table from a type name's index to the manager interface of that type,
 * which managers enter and leave and lookups read. The table holds plain pointers and does not own
 * them, so an interface has to deregister before it is destroyed.
 */
#include "TesselFoundationObjectManager.h"

namespace Tessel::Foundation
{
namespace
{
ManagerInterfaceRegistry::Map& registryMap()
{
  // Built on first use, so registrations during static initialization find a constructed map.
  static ManagerInterfaceRegistry::Map s_Map;
  return s_Map;
}
} // namespace

void ManagerInterfaceRegistry::registerManagerInterface(ManagerInterface* p_Interface)
{
  if (!TESSEL_FATAL_ASSERT(p_Interface != nullptr, "null ptr given."))
    return;
  // A second interface for the same type replaces the first.
  registryMap()[p_Interface->getTypeName().getIndex()] = p_Interface;
}

void ManagerInterfaceRegistry::deregisterManagerInterface(ManagerInterface* p_Interface)
{
  if (p_Interface == nullptr)
    return;
  auto found = registryMap().find(p_Interface->getTypeName().getIndex());
  // An interface that was replaced must not remove its successor's entry.
  if (found != registryMap().end() && found->second == p_Interface)
    registryMap().erase(found);
}

ManagerInterface* ManagerInterfaceRegistry::findManagerInterface(IndexedName p_TypeName)
{
  auto found = registryMap().find(p_TypeName.getIndex());
  return found != registryMap().end() ? found->second : nullptr;
}

const ManagerInterfaceRegistry::Map& ManagerInterfaceRegistry::constManagerInterfaceMap()
{
  return registryMap();
}
} // namespace Tessel::Foundation
