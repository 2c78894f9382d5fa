#pragma once
// A game action and the data of one of its runs. The data names the action that runs it; the
// two arguments of a run are the caller's own (an event handler and its connections, for the
// actions that answer events).

#include "TesselCoreObject.h"
#include "TesselCoreObjectDesc.h"
#include "TesselCoreSerializer.h"
#include "TesselFoundationName32.h"

namespace Tessel::Core
{
class GameObject;
class GameAction;

// The record of an action's data in the game's description files: the type name of the data
// first, then the fields of the data's own description.
class GameActionDataDesc : public ObjectDesc
{
public:
  GameActionDataDesc() = default;
  explicit GameActionDataDesc(Foundation::Name32 p_TypeName) : typeName(p_TypeName) {}

  // The type name stays: it says which data the record belongs to.
  void setToDefault() override {}
  void serialize(Serializer& p_Serializer) override { p_Serializer.serializeName32(typeName); }

  Foundation::Name32 typeName;
};

// The data of one run: a reflected object, so that game data may set its fields by property
// name. A copy is a new object with the same action and fields (no connections, no name).
class GameActionData : public Object
{
public:
  explicit GameActionData(GameAction* p_Action = nullptr) : m_Action(p_Action) {}
  GameActionData(const GameActionData& p_Other) : Object(), m_Action(p_Other.m_Action) {}
  GameActionData& operator=(const GameActionData& p_Other)
  {
    m_Action = p_Other.m_Action;
    return *this;
  }
  ~GameActionData() override = default;
  virtual GameAction* getGameAction() const { return m_Action; }

  // The data reads and writes its description's fields only when the description names its
  // type; the base has no fields of its own.
  virtual bool initFromDescription(const GameActionDataDesc& p_Desc) { return p_Desc.typeName == getTypeName(); }
  virtual bool saveToDescription(GameActionDataDesc& p_Desc) const { return p_Desc.typeName == getTypeName(); }

private:
  GameAction* m_Action;
};

class GameAction
{
public:
  virtual ~GameAction() = default;
  virtual void run(GameObject* p_Object, GameActionData* p_Data, void* p_Argument1 = nullptr, void* p_Argument2 = nullptr) = 0;
};
} // namespace Tessel::Core
