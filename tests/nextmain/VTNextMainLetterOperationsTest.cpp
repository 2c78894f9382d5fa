// Operations the state offers the rest of the game, against their steps: an injectable refills
// one injection from energy only when its skill is one of the injection skills.

#include "TesselCoreInventoryComponent.h"
#include "VTActionStateWorld.h"
#include "VTImplantInstanceData.h"

#include <gtest/gtest.h>

namespace NextMainLetterOperationsTest
{
using namespace ActionStateTest;

TEST(NextMainLetterOperations, OnlyAnInjectionSkillRefillsFromEnergy)
{
  struct Case
  {
    const char* what;
    uint32_t skill;
    bool refilled;
  };
  const Case cases[] = {
      {"an injection skill", 0x404BAFBEu, true},
      {"another injection skill", 0xB1643DCDu, true},
      {"an implant skill of another kind", 0x12345678u, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    World world;
    PlayWorld::ImplantItems implants;
    Skill& skill = world.addSkill(Name32(c.skill));
    skill.m_EnergyCost = -10;
    CharacterStatsComponent& stats = world.stats();
    stats.setStatsFlags(stats.getFlags() | 0x4000000u);
    stats.setManaAbsolute(50);
    InventoryComponent& inventory = *world.player->findComponent<InventoryComponent>();
    Ptr<ItemInstance> item = PlayWorld::ImplantItems::add(inventory, "letter_injectable", 1u, true, 1u, 3u, Name32(c.skill));
    world.state->refreshInjectableSlots(Name32());
    ASSERT_EQ(world.state->m_Injectables[0].item.getLive(), item.get());
    EXPECT_EQ(world.state->tryAutoRefillInjection(0), c.refilled);
    EXPECT_EQ(PlayWorld::ImplantItems::implantData(*item).getRemainingInjections(), c.refilled ? 2u : 1u);
    inventory.removeAll(false);
  }
}
} // namespace NextMainLetterOperationsTest
