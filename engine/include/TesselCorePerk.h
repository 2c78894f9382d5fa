#pragma once
// An item's perk: its flags, the game action it may run and whether that action has run.
// A game action is run with an object and its data; the data names the action.

#include "TesselCorePtr.h"

#include <cstdint>

namespace Tessel::Core
{
class GameObject;
class GameActionData;

class GameAction
{
public:
  virtual ~GameAction() = default;
  virtual void run(GameObject* p_Object, GameActionData* p_Data, void* p_Argument1, void* p_Argument2) = 0;
};

class GameActionData
{
public:
  explicit GameActionData(GameAction* p_Action) : m_Action(p_Action) {}
  virtual ~GameActionData() = default;
  GameAction* getGameAction() const { return m_Action; }

private:
  GameAction* m_Action;
};

class Perk
{
public:
  // Flag 0x20: the perk's action runs when its weapon is equipped.
  static constexpr uint8_t kRunsOnEquip = 0x20u;

  Ptr<GameActionData> getGameActionData() const { return m_ActionData; }
  void setGameActionData(const Ptr<GameActionData>& p_Data) { m_ActionData = p_Data; }

  uint8_t m_Flags = 0u;
  uint8_t m_Done = 0u;

private:
  Ptr<GameActionData> m_ActionData;
};
} // namespace Tessel::Core
