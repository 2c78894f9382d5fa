#pragma once
// Properties of the foundation's static-instance data (reached through Refs, not objects)
// and the per-type containers that find them, and the type's reflected functions, by name.

#include "TesselFoundationAssert.h"
#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"
#include "TesselFoundationRef.h"
#include "TesselFoundationVariant.h"

#include <rapidjson/document.h>
#include <unordered_map>
#include <vector>

namespace Tessel::Foundation
{
using RefVector = std::vector<Ref>;
using NameStringVector = std::vector<String, Memory::StlAllocator<String>>;

// A reflected value of a static-instance type. The object argument carries the Ref of the
// object (`Ref::toVoidPtr`). The base reads and writes nothing: every operation answers false.
class Property
{
public:
  explicit Property(Name32 p_Name, VariantType p_Type = VariantType::None) : m_Name(p_Name), m_Type(p_Type) {}
  virtual ~Property() = default;

  Name32 getName() const { return m_Name; }
  VariantType getTypeId() const { return m_Type; }

  virtual bool set(void* p_Object, const Variant& p_Value) const
  {
    (void)p_Object;
    (void)p_Value;
    return false;
  }
  virtual bool set(void* p_Object, const String& p_Text) const
  {
    (void)p_Object;
    (void)p_Text;
    return false;
  }
  virtual bool get(void* p_Object, Variant& p_Value) const
  {
    (void)p_Object;
    (void)p_Value;
    return false;
  }
  virtual bool get(void* p_Object, String& p_Text) const
  {
    (void)p_Object;
    (void)p_Text;
    return false;
  }
  // Sets the value when it differs from the current one; true when it was set.
  virtual bool change(void* p_Object, const Variant& p_Value) const
  {
    Variant current;
    current._setTypeId(m_Type);
    if (get(p_Object, current) && current.isEqual(p_Value))
      return false;
    return set(p_Object, p_Value);
  }
  virtual void* getSetter() const { return nullptr; }
  virtual void* getGetter() const { return nullptr; }
  // The value names of an enumeration or bit mask in order; none for plain values.
  virtual void getEnumeratedNames(NameStringVector& p_Names) const { p_Names.clear(); }

private:
  Name32 m_Name;
  VariantType m_Type;
};

// One map per type T from property name to property; the properties are static objects of
// the program and are not owned. The map is made by the first registration or lookup and
// freed by `releaseContainer` (the type's shutdown).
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
    if (ms_Properties == nullptr)
    {
      ms_Properties = new Map(8u);
      ms_Properties->max_load_factor(1.0f);
    }
    return *ms_Properties;
  }
  // The map in its current state: null before the first registration and after the release.
  static Map* getPropertyContainer() { return ms_Properties; }
  static void releaseContainer()
  {
    delete ms_Properties;
    ms_Properties = nullptr;
  }

  // Creates or updates objects of T from the column form of a description (defined with the
  // descriptions in TesselFoundationObjectDescription.h).
  static RefVector createRefsFromDescription(const rapidjson::Value& p_Value, uint32_t p_Flags);

private:
  static inline Map* ms_Properties = nullptr;
};

// A reflected function of a type; the particle definitions register none.
class Function
{
public:
  explicit Function(Name32 p_Name) : m_Name(p_Name) {}
  virtual ~Function() = default;
  Name32 getName() const { return m_Name; }

private:
  Name32 m_Name;
};

template <typename T>
class FunctionContainer
{
public:
  using Map = std::unordered_map<Name32, Function*>;

  static Map& getFunctions()
  {
    if (ms_Functions == nullptr)
    {
      ms_Functions = new Map(8u);
      ms_Functions->max_load_factor(1.0f);
    }
    return *ms_Functions;
  }
  static Function* findFunction(Name32 p_Name)
  {
    Map& functions = getFunctions();
    auto found = functions.find(p_Name);
    return found != functions.end() ? found->second : nullptr;
  }
  static Map* getFunctionContainer() { return ms_Functions; }
  static void releaseContainer()
  {
    delete ms_Functions;
    ms_Functions = nullptr;
  }

private:
  static inline Map* ms_Functions = nullptr;
};
} // namespace Tessel::Foundation
