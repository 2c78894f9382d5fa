#pragma once
// Payloads of named engine events. They are made with EventArgs' own allocation operators
// and handed to Object::fireEvent, which takes ownership.

#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"
#include "TesselFoundationNonRTTIAny.h"

namespace Tessel::Core
{
class Object;

class Skill;

class EventArgs
{
public:
  // Argument types that getType reports.
  static constexpr unsigned int kTypePlain = 0u;
  static constexpr unsigned int kTypeObject = 2u;
  static constexpr unsigned int kTypeAny = 3u;
  static constexpr unsigned int kTypeObjectSkill = 33u;

  EventArgs(Object* p_Sender, Foundation::Name32 p_Name, unsigned int p_Flags)
      : m_Sender(p_Sender), m_Name(p_Name), m_Flags(p_Flags)
  {
  }
  virtual ~EventArgs() = default;
  virtual unsigned int getType() const { return kTypePlain; }
  bool isType(unsigned int p_Type) const { return getType() == p_Type; }

  static void* operator new(size_t p_Size) noexcept { return DefaultMemoryAllocator::allocate(p_Size); }
  static void operator delete(void* p_Memory) { DefaultMemoryAllocator::deallocate(p_Memory); }

  Object* getSender() const { return m_Sender; }
  Foundation::Name32 getName() const { return m_Name; }
  void setName(Foundation::Name32 p_Name) { m_Name = p_Name; }
  unsigned int getFlags() const { return m_Flags; }

private:
  Object* m_Sender;
  Foundation::Name32 m_Name;
  unsigned int m_Flags;
};

class AnyEventArgs : public EventArgs
{
public:
  AnyEventArgs(Object* p_Sender, const Foundation::NonRTTIAny& p_Value)
      : EventArgs(p_Sender, Foundation::Name32::Blank, 0u), m_Value(p_Value)
  {
  }
  // Arguments that carry the name of the event they come with.
  AnyEventArgs(Object* p_Sender, Foundation::Name32 p_Name, const Foundation::NonRTTIAny& p_Value)
      : EventArgs(p_Sender, p_Name, 0u), m_Value(p_Value)
  {
  }
  unsigned int getType() const override { return kTypeAny; }
  const Foundation::NonRTTIAny& getValue() const { return m_Value; }

private:
  Foundation::NonRTTIAny m_Value;
};

// One signed integer (counts, amounts).
class IntEventArgs : public EventArgs
{
public:
  IntEventArgs(Object* p_Sender, int32_t p_Value) : EventArgs(p_Sender, Foundation::Name32::Blank, 0u), m_Value(p_Value) {}
  int32_t getValue() const { return m_Value; }

private:
  int32_t m_Value;
};

class ObjectEventArgs : public EventArgs
{
public:
  ObjectEventArgs(Object* p_Sender, Object* p_Object, unsigned int p_Flags)
      : EventArgs(p_Sender, Foundation::Name32::Blank, p_Flags), m_Object(p_Object)
  {
  }
  unsigned int getType() const override { return kTypeObject; }
  Object* getObject() const { return m_Object; }

private:
  Object* m_Object;
};

// An object, a name and a number: an inventory's owner, an item type and the units moved.
class ObjectNameIntEventArgs : public ObjectEventArgs
{
public:
  ObjectNameIntEventArgs(Object* p_Object, Foundation::Name32 p_Name, int32_t p_Value)
      : ObjectNameIntEventArgs(p_Object, p_Object, p_Name, p_Value)
  {
  }
  ObjectNameIntEventArgs(Object* p_Sender, Object* p_Object, Foundation::Name32 p_Name, int32_t p_Value)
      : ObjectEventArgs(p_Sender, p_Object, 0u), m_NameValue(p_Name), m_Value(p_Value)
  {
  }
  Foundation::Name32 getNameValue() const { return m_NameValue; }
  int32_t getValue() const { return m_Value; }

private:
  Foundation::Name32 m_NameValue;
  int32_t m_Value;
};

// An object and a value: hit reaction events carry the attacker and the struck part.
class ObjectAnyEventArgs : public ObjectEventArgs
{
public:
  ObjectAnyEventArgs(Object* p_Sender, Object* p_Object, const Foundation::NonRTTIAny& p_Value, unsigned int p_Flags)
      : ObjectEventArgs(p_Sender, p_Object, p_Flags), m_Value(p_Value)
  {
  }
  const Foundation::NonRTTIAny& getValue() const { return m_Value; }

private:
  Foundation::NonRTTIAny m_Value;
};
// An object and a skill: a skill that started or ended on an actor.
class ObjectSkillEventArgs : public EventArgs
{
public:
  ObjectSkillEventArgs(Object* p_Sender, Object* p_Object, Skill* p_Skill)
      : EventArgs(p_Sender, Foundation::Name32::Blank, 0u), m_Object(p_Object), m_Skill(p_Skill)
  {
  }
  unsigned int getType() const override { return kTypeObjectSkill; }
  Object* getObject() const { return m_Object; }
  Skill* getSkill() const { return m_Skill; }

private:
  Object* m_Object;
  Skill* m_Skill;
};
} // namespace Tessel::Core
