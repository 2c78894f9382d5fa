#pragma once
// The action "TakeLoot": the first player takes what a loot object holds. The interaction of a
// dropped loot object runs it (CharacterStatsComponent::DropLoot gives the object's interaction
// this action). The first run fills the loot from the inventory's initial loot type through the
// registered loot generator (bit 0 of the inventory's flags then marks the loot generated);
// every item goes into the player's inventory at the level the generator's
// adjustLootItemLevel gives it for the player, marked new and announced as a picked-up item.
// The emptied object is no longer offered as an interactor.

#include "TesselCoreGameAction.h"

namespace Tessel::Core
{
class TakeLootAction : public GameAction
{
public:
  static Foundation::Name32 getName() { return Foundation::Name32("TakeLoot"); }
  // Registered under its name from start-up on.
  static TakeLootAction& getInstance();
  // The object is the loot object; without an inventory on it, or without a player with an
  // inventory, nothing is taken.
  void run(GameObject* p_Object, GameActionData* p_Data, void* p_Argument1 = nullptr, void* p_Argument2 = nullptr) override;
  Ptr<GameActionData> createData() override;

private:
  TakeLootAction();
};
} // namespace Tessel::Core
