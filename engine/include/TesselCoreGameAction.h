#pragma once
// A game action and the data of one of its runs. The data names the action that runs it; the
// two arguments of a run are the caller's own (an event handler and its connections, for the
// actions that answer events).

namespace Tessel::Core
{
class GameObject;
class GameAction;

class GameActionData
{
public:
  explicit GameActionData(GameAction* p_Action = nullptr) : m_Action(p_Action) {}
  virtual ~GameActionData() = default;
  virtual GameAction* getGameAction() const { return m_Action; }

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
