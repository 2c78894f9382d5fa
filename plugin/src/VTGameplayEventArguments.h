#pragma once
// How the scripted gameplay's event rules read their arguments: the sender, the name the
// event names (a held "ObjectName" value, else the arguments' own name), the value of value
// arguments and the object of object arguments.

#include "TesselCoreEventArgs.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLevel.h"
#include "TesselFoundationName32.h"
#include "TesselFoundationNonRTTIAny.h"

namespace Vantrel::GameplayEventArguments
{
using Tessel::Foundation::Name32;

// The value of a value argument or of an object-and-value argument; null for other kinds.
inline const Tessel::Foundation::NonRTTIAny* value(const Tessel::Core::EventArgs* p_Args)
{
  if (p_Args == nullptr)
    return nullptr;
  if (p_Args->getType() == Tessel::Core::EventArgs::kTypeAny)
    return &static_cast<const Tessel::Core::AnyEventArgs*>(p_Args)->getValue();
  if (const auto* objectAny = dynamic_cast<const Tessel::Core::ObjectAnyEventArgs*>(p_Args))
    return &objectAny->getValue();
  return nullptr;
}

// True for an object-and-value argument.
inline bool isObjectAndValue(const Tessel::Core::EventArgs* p_Args)
{
  return dynamic_cast<const Tessel::Core::ObjectAnyEventArgs*>(p_Args) != nullptr;
}

// The object of an object argument; null for other kinds.
inline Tessel::Core::Object* object(const Tessel::Core::EventArgs* p_Args)
{
  const auto* objectArgs = dynamic_cast<const Tessel::Core::ObjectEventArgs*>(p_Args);
  return objectArgs != nullptr ? objectArgs->getObject() : nullptr;
}

inline Name32 name(const Tessel::Core::EventArgs* p_Args)
{
  if (p_Args == nullptr)
    return Name32::Blank;
  const Tessel::Foundation::NonRTTIAny* held = value(p_Args);
  if (held != nullptr && held->getTypeName() == Name32("ObjectName"))
  {
    if (const Name32* heldName = held->getPointer<Name32>())
      return *heldName;
  }
  return p_Args->getName();
}

inline Tessel::Core::GameObject* sender(const Tessel::Core::EventArgs* p_Args)
{
  return p_Args != nullptr ? dynamic_cast<Tessel::Core::GameObject*>(p_Args->getSender()) : nullptr;
}

// The main level's object of that name; null without a main level or a valid name.
inline Tessel::Core::GameObject* mainLevelObject(Name32 p_Name)
{
  Tessel::Core::Level* level = p_Name.valid() ? Tessel::Core::LevelManager::getInstance()->getMainLevel() : nullptr;
  return level != nullptr ? level->getByName(p_Name) : nullptr;
}
} // namespace Vantrel::GameplayEventArguments
