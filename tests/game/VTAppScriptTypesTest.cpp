// The game's script functions and record type, called from a real Lua state.

#include "TesselCoreApplication.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreItem.h"
#include "TesselCoreLog.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreRendererInterface.h"
#include "TesselCoreScriptingEnvironment.h"
#include "VTAppScriptTypes.h"
#include "VTGameplay.h"
#include "VTImplantItemData.h"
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

// Checks the game's script functions by running small Lua chunks and comparing the globals,
// records and highlight list they leave behind with the C++ side. The fixture holds a scripting
// environment of its own with the game bindings added, and collects script failures from the
// default log in m_Errors. SetUp and TearDown mirror each other, since the item data registry, the
// log listener and the highlight list are shared beyond one test. The last two tests leave the
// fixture aside and use the environment of a TestWorld's application, where the game module can be
// reached.
class ScriptTypes : public testing::Test
{
protected:
  void SetUp() override
  {
    // createAdditionalData finds the record class by this name, so the weapon case depends on it.
    // TearDown removes the factory under the same name.
    ItemType::ms_ItemTypeAdditionalDataProvider.registerFactory(
      new ItemTypeAdditionalDataFactory<Vantrel::ItemDataWeapon>(Name32("ItemDataWeapon")));
    // Added before any script runs, so that run() finds names such as getMainWeaponType already
    // bound.
    m_Environment.addRegisterTypesExtension(&Vantrel::bindGameScriptTypes);
    Vantrel::LimbHighlighting::clearAll();
    // Only entries logged from a function whose name contains handleFunctionError are kept, so
    // other log output can't disturb the error counts. The lambda captures this, so TearDown must
    // put the earlier listener back before the fixture goes away.
    m_Previous = LogManager::getDefaultLog()->setListener([this](const LogEntry& p_Entry) {
      if (p_Entry.function.find("handleFunctionError") != String::npos)
        m_Errors.emplace_back(p_Entry.text.c_str());
    });
  }
  void TearDown() override
  {
    LogManager::getDefaultLog()->setListener(m_Previous);
    ItemType::ms_ItemTypeAdditionalDataProvider.removeFactory(Name32("ItemDataWeapon"));
    Vantrel::LimbHighlighting::clearAll();
  }

  bool run(const char* p_Code) { return m_Environment.runScript(p_Code, "test"); }
  int global(const char* p_Name) { return m_Environment.getState().getGlobal<int>(p_Name, -1); }

  ScriptingEnvironment m_Environment;
  Log::Listener m_Previous;
  std::vector<std::string> m_Errors;
};

TEST_F(ScriptTypes, MainWeaponTypeOfGear)
{
  // The item types are declared before the gear because the item instances hold plain pointers to
  // them; locals are destroyed in reverse order, so the types outlive their users.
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

  // A gear that yields no weapon record, for whichever reason, gives 11. Each gear is asked once
  // directly and once through Lua, so the function and its binding must agree, the null pointer
  // included.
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
  // The script call names no object, yet its effect shows on this local, so the instance has to
  // exist before the script runs.
  Vantrel::HardCodedGameplay gameplay;
  // The larger value wins: 4.0 is stored and 2.5 leaves it alone, then 6 further down raises it.
  ASSERT_TRUE(run("setEnergyDecayCooldown(4.0); setEnergyDecayCooldown(2.5)"));
  EXPECT_FLOAT_EQ(gameplay.m_EnergyDecayCooldown, 4.0f);
  ASSERT_TRUE(run("setEnergyDecayCooldown(6)"));
  EXPECT_FLOAT_EQ(gameplay.m_EnergyDecayCooldown, 6.0f);
}

TEST_F(ScriptTypes, ElementalDamageRecordReachesTheScript)
{
  // Defines the function that C++ calls below, and checks that a record made in Lua starts with
  // its three numbers at zero.
  ASSERT_TRUE(run("function calculateElementalDamage(calc)\n"
                  "  calc.CurrentElemDmg = calc.ElemDmg - calc.ElemDef\n"
                  "end\n"
                  "local fresh = elementalDamageCalculation.new()\n"
                  "freshSum = fresh.ElemDmg + fresh.CurrentElemDmg + fresh.ElemDef"));
  EXPECT_EQ(global("freshSum"), 0);
  Vantrel::elementalDamageCalculation calc{30.0f, 0.0f, 12.0f};
  // The record goes over by pointer, so the script's assignment lands in calc itself: 30 - 12 =
  // 18.
  EXPECT_TRUE(m_Environment.getGameNamespace().callFunctionWithArguments(Name32("calculateElementalDamage"), 0, &calc));
  EXPECT_FLOAT_EQ(calc.CurrentElemDmg, 18.0f);
  EXPECT_TRUE(m_Errors.empty());
}

TEST_F(ScriptTypes, HighlightsAndSpawnName)
{
  Ptr<GameObject> hero(new GameObject(Name32("hero")));
  RendererInterface::Ref meshes[3];
  const char* parts[3] = {"head", "arm", "leg"};
  for (int i = 0; i < 3; ++i)
  {
    // Each part is a named child with a mesh instance of its own, so the entries can be told apart
    // by the mesh that the name in the script call leads to.
    Ptr<GameObject> part(new GameObject(Name32(parts[i])));
    auto* model = new ModelComponent();
    model->setModelName(Name32("part_model"));
    meshes[i] = RendererInterface::createMeshInstance();
    model->setMeshInstanceRef(meshes[i].toBits());
    part->addComponent(Ptr<GameObjectComponent>(model));
    hero->addChild(part);
  }
  m_Environment.getState().setGlobal("hero", hero.get());
  // Four calls leave three entries, because the one with nil for the object adds nothing. The
  // second argument becomes the entry's key and the fourth its remaining time.
  ASSERT_TRUE(run("addHitZoneHighlight(1, 7, 4, 2.5, 0xFF0000FF, hero, 'head')\n"
                  "addHitZoneHighlight(2, 7, 4, 1.0, 0, hero, 'arm')\n"
                  "addHitZoneHighlight(2, 8, 4, 1.0, 0, hero, 'leg')\n"
                  "addHitZoneHighlight(2, 8, 4, 1.0, 0, nil, 'leg')"));
  ASSERT_EQ(Vantrel::LimbHighlighting::entries().size(), 3u);
  const Vantrel::LimbHighlightingEntry& first = *Vantrel::LimbHighlighting::entries().begin();
  EXPECT_EQ(first.meshInstance, meshes[0]);
  EXPECT_EQ(first.color.r, 1.0f);
  EXPECT_EQ(first.color.g, 0.0f);
  EXPECT_FLOAT_EQ(first.timeLeft, 2.5f);
  // Both entries with key 7 go, although they were added with different first arguments, 1 and 2.
  // The leg's entry with key 8 stays.
  ASSERT_TRUE(run("removeHitZoneHighlight(0xFFFFFF, 7)"));
  ASSERT_EQ(Vantrel::LimbHighlighting::entries().size(), 1u);
  EXPECT_EQ(Vantrel::LimbHighlighting::entries().begin()->key, 8);
  EXPECT_EQ(Vantrel::LimbHighlighting::entries().begin()->meshInstance, meshes[2]);

  // Without an application there is no module to ask.
  ASSERT_TRUE(run("spawn = getHeroSpawnPositionObjectName()"));
  EXPECT_EQ(global("spawn"), 0);
}

TEST_F(ScriptTypes, ScriptErrorsAreReportedNotThrown)
{
  // Running this chunk only defines the functions, so it succeeds; the errors arise when C++ calls
  // them.
  ASSERT_TRUE(run("function broken() getMainWeaponType('not gear') end\n"
                  "function raises() error('bad state') end\n"
                  "function wrongObject(object) return getMainWeaponType(object) end"));
  m_Environment.getGameNamespace().callFunction(Name32("broken"));
  m_Environment.getGameNamespace().callFunction(Name32("raises"));
  // Another kind of engine object is not taken for a combat gear.
  GameObject hero(Name32("hero"));
  // A failed call hands back 0 to the C++ caller, and the error goes to the log.
  EXPECT_EQ(m_Environment.getGameNamespace().callIntFunction(Name32("wrongObject"), &hero), 0);
  // One entry per failed call, in call order, which the indices below rely on.
  ASSERT_EQ(m_Errors.size(), 3u);
  EXPECT_NE(m_Errors[0].find("bad argument #1 (object expected, got string)"), std::string::npos) << m_Errors[0];
  EXPECT_NE(m_Errors[1].find("bad state"), std::string::npos) << m_Errors[1];
  EXPECT_NE(m_Errors[2].find("bad argument #1 (object expected, got userdata)"), std::string::npos) << m_Errors[2];
}

TEST(ScriptTypesInTheGame, TheModuleBindsIntoTheApplicationsEnvironment)
{
  VantrelTest::TestWorld world;
  // Set after the world is built, so the script has to get the module's current name rather than
  // one taken at binding time.
  world.module->setHeroSpawnPositionObjectName(Name32("spawn_hero"));
  ScriptingEnvironment* scripting = world.application->getScriptingEnvironment();
  ASSERT_NE(scripting, nullptr);
  ASSERT_TRUE(scripting->runScript("spawn = getHeroSpawnPositionObjectName()", "test"));
  EXPECT_EQ(scripting->getState().getGlobal<Name32>("spawn"), Name32("spawn_hero"));
}

TEST(ScriptTypesInTheGame, StatUpgradeValuesPassThroughTheBuffScripts)
{
  VantrelTest::TestWorld world;
  ScriptingEnvironment* scripting = world.application->getScriptingEnvironment();
  ASSERT_NE(scripting, nullptr);
  // Two buffs run in list order; a third name is no buff; one function fails.
  ASSERT_TRUE(scripting->runScript("buff_overcharge = {}\n"
                                   "function buff_overcharge.executeEnergyGainModifier(object, value) return value * 2 end\n"
                                   "function buff_overcharge.executeNonDecayingBatteryCount(object, value) return value + 1.75 end\n"
                                   "function buff_overcharge.executeEvasionCostModifier(object, value) return object == nil and value - 0.25 or 99 end\n"
                                   "buff_frugal = {}\n"
                                   "function buff_frugal.executeEnergyGainModifier(object, value) return value + 1 end\n"
                                   "function buff_frugal.executeAdditionalXPGainModifier(object, value) error('broken') end\n",
                                   "buffs"));
  // This list is static and decides which names count as buffs, so the test empties it at the end.
  BuffManager::ms_BuffNames = {Name32("buff_overcharge"), Name32("buff_frugal")};
  ItemType type(Name32("implant_overcharge"));
  type.addDefaultBuff(Name32("buff_overcharge"));
  type.addDefaultBuff(Name32("buff_unknown"));
  type.addDefaultBuff(Name32("buff_frugal"));
  Vantrel::ItemDataImplant implant(nullptr);
  implant.setDescField<&Vantrel::ItemDataImplantFields::EnergyGainModifier>(0.5f);
  implant.setDescField<&Vantrel::ItemDataImplantFields::AdditionalXPGainModifier>(0.1f);
  implant.setDescField<&Vantrel::ItemDataImplantFields::NonDecayingBatteryCount>(1);
  // The counter is shared by all environments, so only its growth is compared.
  const uint32_t errorsBefore = ScriptingEnvironment::getFunctionErrorCount();

  // List order matters for the energy gain: 0.5 * 2 + 1 = 2, while the reverse order would give 3.
  // The evasion cost starts at 1.0 and drops to 0.75; 99 would mean the script got an object
  // instead of nil. The battery count 1 + 1.75 = 2.75 is cut to 2.
  const Vantrel::ItemDataImplant::BuffedValues values = implant.getBuffedValues(type);
  EXPECT_FLOAT_EQ(values.energyGainModifier, 2.0f);
  EXPECT_FLOAT_EQ(values.evasionCostModifier, 0.75f);
  EXPECT_FLOAT_EQ(values.additionalXPGainModifier, 0.1f);
  EXPECT_EQ(values.nonDecayingBatteryCount, 2);
  // Only the function that raises counts as an error, and its value stays at 0.1. A buff that
  // lacks a function is passed over without one.
  EXPECT_EQ(ScriptingEnvironment::getFunctionErrorCount(), errorsBefore + 1u);

  Vantrel::HardCodedGameplay& gameplay = *Vantrel::HardCodedGameplay::getInstance();
  // Adding the same implant twice accumulates: energy gain 2 + 2 = 4 and batteries 2 + 2 = 4. The
  // evasion total starts from 1, hence 1 + 0.75 + 0.75 = 2.5.
  gameplay.addStatUpgradeBuffedValues(type, implant);
  gameplay.addStatUpgradeBuffedValues(type, implant);
  EXPECT_FLOAT_EQ(Vantrel::g_ImplantModifierTotals.EnergyGainModifier, 4.0f);
  EXPECT_FLOAT_EQ(Vantrel::g_ImplantModifierTotals.EvasionCostModifier, 2.5f);
  EXPECT_FLOAT_EQ(Vantrel::g_ImplantModifierTotals.AdditionalXPGain, 0.2f);
  EXPECT_EQ(Vantrel::g_ImplantModifierTotals.NonDecayingBatteryCount, 4);

  // Without buffs the implant's own values pass unchanged.
  ItemType plain(Name32("implant_plain"));
  const Vantrel::ItemDataImplant::BuffedValues own = implant.getBuffedValues(plain);
  EXPECT_FLOAT_EQ(own.energyGainModifier, 0.5f);
  EXPECT_FLOAT_EQ(own.evasionCostModifier, 1.0f);
  EXPECT_EQ(own.nonDecayingBatteryCount, 1);
  BuffManager::ms_BuffNames.clear();
}
} // namespace
