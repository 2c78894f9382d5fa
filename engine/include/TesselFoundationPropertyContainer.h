#pragma once
// Properties of the foundation's static-instance data (reached through Refs, not objects)
// and the per-type container that finds them by name.

#include "TesselFoundationAssert.h"
#include "TesselFoundationName32.h"

#include <unordered_map>

namespace Tessel::Foundation
{
class Property
{
public:
  explicit Property(Name32 p_Name) : m_Name(p_Name) {}
  virtual ~Property() = default;

  Name32 getName() const { return m_Name; }

private:
  Name32 m_Name;
};

// One map per type T from property name to property; the properties are static objects of
// the program and are not owned.
template <typename T>
class PropertyContainer
{
public:
  using Map = std::unordered_map<Name32, Property*>;

  // A null property or a name already registered is reported and not added.
  static void registerProperty(Property* p_Property)
  {
    if (!TESSEL_FATAL_ASSERT(p_Property != nullptr, "null ptr given."))
      return;
    Map& properties = getProperties();
    if (!TESSEL_FATAL_ASSERT(properties.count(p_Property->getName()) == 0u, "property name already registered."))
      return;
    properties.emplace(p_Property->getName(), p_Property);
  }
  // Null when no property has that name.
  static Property* findProperty(Name32 p_Name)
  {
    Map& properties = getProperties();
    auto found = properties.find(p_Name);
    return found != properties.end() ? found->second : nullptr;
  }
  static Map& getProperties()
  {
    static Map s_Properties(8u);
    return s_Properties;
  }
};
} // namespace Tessel::Foundation
