#pragma once
// The action "ShowPlayerProfile": asks the platform to show another player's profile page
// (PlatformContext::showPlayerProfile). Its data carries the player's 64-bit platform id,
// which the caller writes before the interaction runs it.

#include "TesselCoreGameAction.h"

#include <cstdint>

namespace Tessel::Core
{
class ShowPlayerProfileAction : public GameAction
{
public:
  static Foundation::Name32 getName() { return Foundation::Name32("ShowPlayerProfile"); }
  // Registered under its name from start-up on.
  static ShowPlayerProfileAction& getInstance();
  // Data of another type, or none, does nothing.
  void run(GameObject* p_Object, GameActionData* p_Data, void* p_Argument1 = nullptr, void* p_Argument2 = nullptr) override;
  Ptr<GameActionData> createData() override;

private:
  ShowPlayerProfileAction();
};

class ShowPlayerProfileActionData : public GameActionData
{
public:
  ShowPlayerProfileActionData();
  Foundation::Name32 getTypeName() const override { return ShowPlayerProfileAction::getName(); }
  // Writes the id into data of this type (by its type name); false, and nothing written, for
  // other data or none.
  static bool setPlayerIdOf(GameActionData* p_Data, uint64_t p_Id);
  void setPlayerId(uint64_t p_Id) { m_PlayerId = p_Id; }
  uint64_t getPlayerId() const { return m_PlayerId; }

private:
  uint64_t m_PlayerId = 0u;
};
} // namespace Tessel::Core
