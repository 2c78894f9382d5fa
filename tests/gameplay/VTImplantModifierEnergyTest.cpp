// Implants that protect batteries: an equipped implant's own count, what its buff scripts make
// of it and what the player's buffs add become the protected batteries, and the energy then
// drains only down to them. Stripping the implants gives the protection up again.

#include "TesselCoreCombat.h"
#include "TesselCoreItem.h"
#include "TesselCoreScriptingEnvironment.h"
#include "TesselCoreTaskManager.h"
#include "VTHardCodedGameplay.h"
#include "VTImplantItemData.h"
#include "VTImplantModifierTotals.h"
#include "VTTestWorld.h"

#include <gtest/gtest.h>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

TEST(ImplantModifierEnergy, BuffScriptsRaiseTheProtectedBatteriesAndTheEnergyKeepsThem)
{
  VantrelTest::TestWorld world;
  ScriptingEnvironment* scripting = world.application->getScriptingEnvironment();
  ASSERT_NE(scripting, nullptr);
  ASSERT_TRUE(scripting->runScript("buff_keeper = {}\n"
                                   "function buff_keeper.executeNonDecayingBatteryCount(object, value) return value + 1.5 end\n"
                                   "function buff_keeper.executeEnergyGainModifier(object, value) return value * 3 end\n",
                                   "buffs"));
  BuffManager::ms_BuffNames = {Name32("buff_keeper")};
  BuffManager::ms_NonDecayingBatteryCount = [](GameObject*, int32_t& p_Count) { p_Count += 1; };
  Ptr<GameObject> player = world.makePlayer();
  auto* stats = player->findComponent<CharacterStatsComponent>();
  stats->setMaxMana(500);
  stats->setManaAbsolute(500);

  ItemType* type = ItemTypeManager::getInstance()->addItemType(Name32("implant_keeper"), 0x200u);
  type->addDefaultBuff(Name32("buff_keeper"));
  Vantrel::ItemDataImplantDesc desc;
  desc.ImplantType = 2u;
  desc.NonDecayingBatteryCount = 1;
  desc.EnergyGainModifier = 0.25f;
  type->createAdditionalData(Name32("ItemDataImplant"), &desc);
  player->findComponent<InventoryComponent>()->addItem(Name32("implant_keeper"), 1u)->setEquipped(true);

  Vantrel::HardCodedGameplay gameplay;
  gameplay.acquirePlayerReferences();
  gameplay.updatePlayerImplantModifiers();
  // 1 of the implant, 1.5 more from its buff (whole batteries only), 1 from the player's buffs.
  EXPECT_EQ(Vantrel::g_ImplantModifierTotals.NonDecayingBatteryCount, 2);
  EXPECT_EQ(gameplay.m_NonDecayingBatteryCount, 3);
  EXPECT_FLOAT_EQ(Vantrel::g_ImplantModifierTotals.EnergyGainModifier, 0.75f);

  // The marker climbs to the protected count, and the energy drains down to it only.
  for (int frame = 0; frame < 200; ++frame)
  {
    TaskManager::recordFrameTime(0.1f);
    gameplay.updateEnergyMarker();
    gameplay.updateEnergyDecay(0.1f);
  }
  EXPECT_EQ(gameplay.m_EnergyMarker, 3);
  EXPECT_EQ(stats->getManaAbsolute(), 300);

  // Without implants only the player's own buff protects.
  EXPECT_TRUE(player->fireEvent(Vantrel::HardCodedGameplay::EventStripImplants, nullptr));
  EXPECT_EQ(gameplay.m_NonDecayingBatteryCount, 1);
  for (int frame = 0; frame < 200; ++frame)
  {
    TaskManager::recordFrameTime(0.1f);
    gameplay.updateEnergyMarker();
    gameplay.updateEnergyDecay(0.1f);
  }
  EXPECT_EQ(gameplay.m_EnergyMarker, 1);
  EXPECT_EQ(stats->getManaAbsolute(), 100);

  BuffManager::ms_BuffNames.clear();
  BuffManager::ms_NonDecayingBatteryCount = nullptr;
  ItemTypeManager::getInstance()->clear();
}
} // namespace
