// What "NextMain" takes from the equipped implants through the scripted gameplay's implant
// modifier pass: the evade's cost value, the heal a finisher leaves, the finisher implant's
// injectable charge and the block window ability; unequipped implants and implants of other
// kinds leave them at their defaults.

#include "TesselCoreCombat.h"
#include "VTActionStateWorld.h"
#include "VTGameplay.h"
#include "VTPlayWorld.h"

#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;
using Vantrel::ActionSkillRequest;
using Vantrel::HardCodedGameplay;

const Name32 kImplantTestEvade(0xD2B9ABA0u);
const Name32 kImplantTestFinisherImplant(0xABD8F1E6u);
constexpr uint8_t kImplantTestStatUpgrade = 2u;
constexpr uint8_t kImplantTestMisc = 3u;
constexpr uint8_t kImplantTestFirstAid = 4u;

struct ImplantModifierWorld
{
  PlayWorld::ImplantItems implants;
  World world;
  HardCodedGameplay gameplay;

  ~ImplantModifierWorld()
  {
    HardCodedGameplay::setImplantHealingTotal(0.0f);
    HardCodedGameplay::ms_ImplantAbilityFlags.fill(false);
  }
  InventoryComponent& inventory() const { return *world.player->findComponent<InventoryComponent>(); }

  // An implant of the kind in the player's inventory; the description's values are the
  // test's.
  void add(Name32 p_Name, uint8_t p_Kind, bool p_Equipped, float p_EvasionCost, float p_HealthChange, bool p_BlockWindowFlag)
  {
    ItemType* type = ItemTypeManager::getInstance()->addItemType(p_Name, 0x200u);
    Vantrel::ItemDataImplantDesc desc;
    desc.ImplantType = p_Kind;
    desc.EvasionCostModifier = p_EvasionCost;
    desc.ModifierA06a09f6 = p_HealthChange;
    desc.Flag05 = p_BlockWindowFlag;
    type->createAdditionalData(Name32("ItemDataImplant"), &desc);
    inventory().addItem(p_Name, 1u)->setEquipped(p_Equipped);
  }
};

TEST(NextMainPlayImplantModifiers, TheStateReadsWhatTheEquippedImplantsGive)
{
  struct Implant
  {
    const char* name;
    uint8_t kind;
    bool equipped;
    float evasionCost;
    float healthChange;
    bool blockWindowFlag;
  };
  const struct
  {
    const char* label;
    std::vector<Implant> implants;
    float evasionCost;
    float heal;
    bool finisherCharge;
    bool blockWindow;
  } cases[] = {
      {"no implant", {}, 1.0f, 0.0f, false, false},
      {"a stat upgrade", {{"implant_a", kImplantTestStatUpgrade, true, 0.25f, 0.2f, true}}, 1.25f, 0.2f, false, true},
      {"two stat upgrades add up",
       {{"implant_a", kImplantTestStatUpgrade, true, 0.25f, 0.2f, false}, {"implant_b", kImplantTestStatUpgrade, true, -0.5f, 0.1f, true}},
       0.75f,
       0.3f,
       false,
       true},
      {"an unequipped stat upgrade", {{"implant_a", kImplantTestStatUpgrade, false, 0.25f, 0.2f, true}}, 1.0f, 0.0f, false, false},
      {"a misc implant gives its flag only", {{"implant_m", kImplantTestMisc, true, 0.25f, 0.2f, true}}, 1.0f, 0.0f, false, true},
      {"a first aid implant gives none of them", {{"implant_f", kImplantTestFirstAid, true, 0.25f, 0.2f, true}}, 1.0f, 0.0f, false, false},
      {"the finisher implant", {{"0xABD8F1E6", kImplantTestFirstAid, true, 1.0f, 0.0f, false}}, 1.0f, 0.0f, true, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    ImplantModifierWorld w;
    for (const Implant& implant : c.implants)
    {
      const Name32 name = std::string(implant.name) == "0xABD8F1E6" ? kImplantTestFinisherImplant : Name32(implant.name);
      w.add(name, implant.kind, implant.equipped, implant.evasionCost, implant.healthChange, implant.blockWindowFlag);
    }
    // The values of an earlier pass do not linger.
    HardCodedGameplay::setImplantHealingTotal(0.7f);
    HardCodedGameplay::ms_ImplantAbilityFlags.fill(true);
    w.gameplay.m_ImplantFinisherInjectable = true;
    w.gameplay.m_ImplantTotals.evasionCostModifier = 3.0f;
    // Activation runs the pass.
    w.world.state->setActive(true);
    w.world.state->onActivate();

    // The evade's first activation value.
    for (Name32 evade : {kImplantTestEvade, Name32(0x87513CC5u), Name32(0xCD829B39u)})
      w.world.addSkill(evade);
    w.world.actor().setActorState(1u, Name32(), Name32());
    w.world.stats().setStamina(1.0f);
    ActionSkillRequest request(Name32("evade"), 0u, 0u);
    ASSERT_TRUE(w.world.state->requestEvade(&request, true, -1));
    EXPECT_FLOAT_EQ(request.m_ActivationValue0, c.evasionCost);

    // The heal a finisher leaves, a second after it.
    w.world.stats().setHealth(0.5f);
    w.world.state->m_CountdownB = 0.1f;
    w.world.state->updateDelayedImplantHealing(0.2f);
    EXPECT_FLOAT_EQ(w.world.stats().getHealth(), 0.5f + c.heal);

    EXPECT_EQ(w.gameplay.getImplantFinisherInjectable(), c.finisherCharge);
    EXPECT_EQ(HardCodedGameplay::ms_ImplantAbilityFlags[5], c.blockWindow);
    w.world.state->onDeactivate(nullptr);
  }
}

// During an attack's wind-up the block press only closes the block window when the equipped
// implants give that ability.
TEST(NextMainPlayImplantModifiers, TheBlockWindowAbilityComesFromAnEquippedImplant)
{
  for (bool equipped : {false, true})
  {
    SCOPED_TRACE(equipped ? "equipped" : "in the inventory only");
    ImplantModifierWorld w;
    w.add(Name32("implant_block"), kImplantTestStatUpgrade, equipped, 0.0f, 0.0f, true);
    w.gameplay.updatePlayerImplantModifiers();
    Skill& swing = w.world.addSkill(Name32("swing"));
    SkillInstance* windUp = w.world.run(swing, 0.1f);
    windUp->m_TimeOfFirstDamageMessage = 0.5f;
    w.world.state->m_InputTimers[7] = 2.0f;
    w.world.state->onInputAction(Name32("activate_block"), 0u, 1.0f);
    EXPECT_EQ(w.world.state->m_InputTimers[7] == 0.0f, equipped);
  }
}
// The FirstAid and Adrenaline implants keep their timed effect while they are equipped: each
// pass lists them once, and a pass after they came off drops them.
TEST(NextMainPlayImplantModifiers, FirstAidAndAdrenalineEffectsFollowTheEquippedImplants)
{
  ImplantModifierWorld w;
  w.add(Name32("implant_first_aid"), kImplantTestFirstAid, true, 1.0f, 0.0f, false);
  w.add(Name32("implant_adrenaline"), 9u, true, 1.0f, 0.0f, false);
  w.add(Name32("implant_spare"), kImplantTestFirstAid, false, 1.0f, 0.0f, false);
  w.gameplay.updatePlayerImplantModifiers();
  w.gameplay.updatePlayerImplantModifiers();
  EXPECT_EQ(w.gameplay.m_ImplantEffects, (std::vector<Name32>{Name32("implant_first_aid"), Name32("implant_adrenaline")}));
  w.inventory().getItem(Name32("implant_first_aid"))->setEquipped(false);
  w.gameplay.updatePlayerImplantModifiers();
  EXPECT_EQ(w.gameplay.m_ImplantEffects, std::vector<Name32>{Name32("implant_adrenaline")});
}
} // namespace
