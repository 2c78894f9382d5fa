// The game's script functions and record type, called from a real Lua state.

#include "TesselCoreApplication.h"
#include "TesselCoreComponents.h"
#include "TesselCoreItem.h"
#include "TesselCoreLog.h"
#include "TesselCoreScriptingEnvironment.h"
#include "VTAppScriptTypes.h"
#include "VTGameplay.h"
#include "VTLimbHighlighting.h"
#include "VTTestWorld.h"
#include "VTWeaponItemData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;

class ScriptTypes : public testing::Test
{
protected:
  void SetUp() override
  {
    ItemType::ms_ItemTypeAdditionalDataProvider.registerFactory(
      new ItemTypeAdditionalDataFactory<Vantrel::ItemDataWeapon>(Name32("ItemDataWeapon")));
    m_Environment.addRegisterTypesExtension(&Vantrel::bindGameScriptTypes);
    Vantrel::LimbHighlighting::entries().clear();
    m_Previous = LogManager::getDefaultLog()->setListener([this](const LogEntry& p_Entry) {
      if (p_Entry.function.find("handleFunctionError") != String::npos)
        m_Errors.emplace_back(p_Entry.text.c_str());
    });
  }
  void TearDown() override
  {
    LogManager::getDefaultLog()->setListener(m_Previous);
    ItemType::ms_ItemTypeAdditionalDataProvider.removeFactory(Name32("ItemDataWeapon"));
    Vantrel::LimbHighlighting::entries().clear();
  }

  bool run(const char* p_Code) { return m_Environment.runScript(p_Code, "test"); }
  int global(const char* p_Name) { return m_Environment.getState().getGlobal<int>(p_Name, -1); }

  ScriptingEnvironment m_Environment;
  Log::Listener m_Previous;
  std::vector<std::string> m_Errors;
};

TEST_F(ScriptTypes, MainWeaponTypeOfGear)
{
  ItemType plain(Name32("stick"));
  ItemType sword(Name32("sword"));
  Vantrel::ItemDataWeaponDesc desc;
  desc.WeaponType = Vantrel::kWeaponKindMounted2;
  ASSERT_TRUE(sword.createAdditionalData(Name32("ItemDataWeapon"), &desc));

  CombatGearComponent empty;
  CombatGearComponent withPlain;
  withPlain.setCombatGearSlotItemInstance(0u, Ptr<ItemInstance>(new ItemInstance(&plain)));
  CombatGearComponent withTypeless;
  withTypeless.setCombatGearSlotItemInstance(0u, Ptr<ItemInstance>(new ItemInstance(nullptr)));
  CombatGearComponent withSword;
  withSword.setCombatGearSlotItemInstance(0u, Ptr<ItemInstance>(new ItemInstance(&sword)));

  const struct
  {
    const char* what;
    CombatGearComponent* gear;
    int expected;
  } cases[] = {{"no gear", nullptr, 11},
               {"empty slot", &empty, 11},
               {"item type without data", &withPlain, 11},
               {"instance without item type", &withTypeless, 11},
               {"weapon", &withSword, Vantrel::kWeaponKindMounted2}};
  for (const auto& c : cases)
  {
    EXPECT_EQ(Vantrel::getMainWeaponType(c.gear), c.expected) << c.what;
    m_Environment.getState().setGlobal("gear", c.gear);
    ASSERT_TRUE(run("kind = getMainWeaponType(gear)")) << c.what;
    EXPECT_EQ(global("kind"), c.expected) << c.what;
  }
}

TEST_F(ScriptTypes, EnergyDecayCooldownIsNeverLowered)
{
  Vantrel::HardCodedGameplay gameplay;
  ASSERT_TRUE(run("setEnergyDecayCooldown(4.0); setEnergyDecayCooldown(2.5)"));
  EXPECT_FLOAT_EQ(gameplay.m_EnergyDecayCooldown, 4.0f);
  ASSERT_TRUE(run("setEnergyDecayCooldown(6)"));
  EXPECT_FLOAT_EQ(gameplay.m_EnergyDecayCooldown, 6.0f);
}

TEST_F(ScriptTypes, ElementalDamageRecordReachesTheScript)
{
  ASSERT_TRUE(run("function calculateElementalDamage(calc)\n"
                  "  calc.CurrentElemDmg = calc.ElemDmg - calc.ElemDef\n"
                  "end\n"
                  "local fresh = elementalDamageCalculation.new()\n"
                  "freshSum = fresh.ElemDmg + fresh.CurrentElemDmg + fresh.ElemDef"));
  EXPECT_EQ(global("freshSum"), 0);
  Vantrel::elementalDamageCalculation calc{30.0f, 0.0f, 12.0f};
  EXPECT_TRUE(m_Environment.getGameNamespace().callFunctionWithArguments(Name32("calculateElementalDamage"), 0, &calc));
  EXPECT_FLOAT_EQ(calc.CurrentElemDmg, 18.0f);
  EXPECT_TRUE(m_Errors.empty());
}

TEST_F(ScriptTypes, HighlightsAndSpawnName)
{
  GameObject hero(Name32("hero"));
  m_Environment.getState().setGlobal("hero", &hero);
  ASSERT_TRUE(run("addHitZoneHighlight(1, 7, 0, 2.5, 0xFF0000FF, hero, 'head')\n"
                  "addHitZoneHighlight(2, 7, 0, 1.0, 0, hero, 'arm')\n"
                  "addHitZoneHighlight(2, 8, 0, 1.0, 0, nil, 'leg')"));
  ASSERT_EQ(Vantrel::LimbHighlighting::entries().size(), 3u);
  EXPECT_EQ(Vantrel::LimbHighlighting::entries()[0].character, &hero);
  EXPECT_EQ(Vantrel::LimbHighlighting::entries()[0].childName, Name32("head"));
  EXPECT_FLOAT_EQ(Vantrel::LimbHighlighting::entries()[0].duration, 2.5f);
  ASSERT_TRUE(run("removeHitZoneHighlight(0xFFFFFF, 7)"));
  ASSERT_EQ(Vantrel::LimbHighlighting::entries().size(), 1u);
  EXPECT_EQ(Vantrel::LimbHighlighting::entries()[0].key, 8u);

  // Without an application there is no module to ask.
  ASSERT_TRUE(run("spawn = getHeroSpawnPositionObjectName()"));
  EXPECT_EQ(global("spawn"), 0);
}

TEST_F(ScriptTypes, ScriptErrorsAreReportedNotThrown)
{
  ASSERT_TRUE(run("function broken() getMainWeaponType('not gear') end\n"
                  "function raises() error('bad state') end\n"
                  "function wrongObject(object) return getMainWeaponType(object) end"));
  m_Environment.getGameNamespace().callFunction(Name32("broken"));
  m_Environment.getGameNamespace().callFunction(Name32("raises"));
  // Another kind of engine object is not taken for a combat gear.
  GameObject hero(Name32("hero"));
  EXPECT_EQ(m_Environment.getGameNamespace().callIntFunction(Name32("wrongObject"), &hero), 0);
  ASSERT_EQ(m_Errors.size(), 3u);
  EXPECT_NE(m_Errors[0].find("bad argument #1 (object expected, got string)"), std::string::npos) << m_Errors[0];
  EXPECT_NE(m_Errors[1].find("bad state"), std::string::npos) << m_Errors[1];
  EXPECT_NE(m_Errors[2].find("bad argument #1 (object expected, got userdata)"), std::string::npos) << m_Errors[2];
}

TEST(ScriptTypesInTheGame, TheModuleBindsIntoTheApplicationsEnvironment)
{
  VantrelTest::TestWorld world;
  world.module->setHeroSpawnPositionObjectName(Name32("spawn_hero"));
  ScriptingEnvironment* scripting = world.application->getScriptingEnvironment();
  ASSERT_NE(scripting, nullptr);
  ASSERT_TRUE(scripting->runScript("spawn = getHeroSpawnPositionObjectName()", "test"));
  EXPECT_EQ(scripting->getState().getGlobal<Name32>("spawn"), Name32("spawn_hero"));
}
} // namespace
