#pragma once
// An item's perk: its flags, the game action it may run and whether that action has run.

#include "TesselCoreGameAction.h"
#include "TesselCorePtr.h"

#include <cstdint>

namespace Tessel::Core
{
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
