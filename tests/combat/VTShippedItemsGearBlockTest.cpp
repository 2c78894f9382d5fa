// A gear-event block the full list refuses ends without touching the block that holds the
// same object: the menu's equipment change on that object stays unseen until its own block ends.

#include "VTCombatTestWorld.h"

namespace
{
using namespace VTCombatTest;

TEST(ShippedItemsGearEventBlock, RefusedBlockLeavesTheLivingBlockOfItsObject)
{
  CombatWorld world;
  std::vector<Combatant> characters;
  std::vector<std::unique_ptr<CombatHelper::ScopedGearEventBlock>> blocks;
  for (int i = 0; i < 8; ++i)
  {
    characters.push_back(world.makeCharacter("blocked"));
    blocks.push_back(std::make_unique<CombatHelper::ScopedGearEventBlock>(characters.back().get()));
  }
  GameObject* held = characters[3].get();
  TesselEngineTest::AssertionRecorder assertions;
  {
    CombatHelper::ScopedGearEventBlock refused(held);
    EXPECT_EQ(assertions.count(), 1u);
  }
  EXPECT_EQ(CombatHelper::ms_GearEventBlockedObjects.size(), 8u);
  EXPECT_TRUE(CombatHelper::isGearEventBlocked(held)) << "the refused block took the living block's entry";
  blocks[3].reset();
  EXPECT_FALSE(CombatHelper::isGearEventBlocked(held));
  blocks.clear();
  EXPECT_EQ(CombatHelper::ms_GearEventBlockedObjects.size(), 0u);
}
} // namespace
