#pragma once
// A game action and the data of one of its runs. The data names the action that runs it; the
// two arguments of a run are the caller's own (an event handler and its connections, for the
// actions that answer events).

#include "TesselCoreObject.h"
#include "TesselCoreObjectDesc.h"
#include "TesselCorePtr.h"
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
  explicit GameActionDataDesc(Foundation::Name32 p_TypeName) : ObjectDesc(p_TypeName), typeName(p_TypeName) {}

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
  // The data of the action registered under the type name (none registered: no action).
  explicit GameActionData(Foundation::Name32 p_TypeName);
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
  // A description record of the data's type, set to its defaults (the base's is a bare record
  // of the type name).
  virtual Ptr<GameActionDataDesc> createDescriptionObject() const;

private:
  GameAction* m_Action;
};

// An action that game data names by its type name: an action constructed with a name is
// registered under it for as long as it lives (a later action of the same name takes the name
// over until it goes), and findByName hands it to whoever runs data that names it.
// Registration happens on the game thread at start-up.
class GameAction
{
public:
  GameAction() = default;
  explicit GameAction(Foundation::Name32 p_TypeName);
  virtual ~GameAction();
  GameAction(const GameAction&) = delete;
  GameAction& operator=(const GameAction&) = delete;

  virtual void run(GameObject* p_Object, GameActionData* p_Data, void* p_Argument1 = nullptr, void* p_Argument2 = nullptr) = 0;
  // A fresh data object for a run of the action; the base has none to offer.
  virtual Ptr<GameActionData> createData() { return Ptr<GameActionData>(); }
  // A description record for the action's data: a bare record of the type name.
  virtual Ptr<GameActionDataDesc> createDataDesc();

  Foundation::Name32 getTypeName() const { return m_TypeName; }
  // The live action registered under the name, or null.
  static GameAction* findByName(Foundation::Name32 p_TypeName);
  // Runs the data's action on the object; false when the data is null or names no action.
  static bool runData(GameObject* p_Object, GameActionData* p_Data);

private:
  Foundation::Name32 m_TypeName;
};
} // namespace Tessel::Core
