/*
 * Makes native game functions and one damage record callable from Lua scripts.
 * VantrelAppModule::registerScriptTypes() hands bindGameScriptTypes() to the scripting
 * environment, and the bound functions look up their singletons when a script calls them, so
 * binding does not need those to exist yet.
 */
#include "VTAppScriptTypes.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreItem.h"
#include "TesselLuaBinding.h"
#include "VTGameplay.h"
#include "VTLimbHighlighting.h"
#include "VTWeaponItemData.h"

namespace Vantrel
{
using namespace Tessel::Core;

// Follows gear slot 0 to its item, the item's type and that type's additional data. An empty slot,
// a missing type or data that is not ItemDataWeapon gives kNoMainWeaponType, so callers need no
// null checks of their own.
uint8_t getMainWeaponType(CombatGearComponent* p_Gear)
{
  if (p_Gear == nullptr)
    return kNoMainWeaponType;
  ItemInstance* weapon = p_Gear->getCombatGearSlotItemInstance(0u).getLive();
  if (weapon == nullptr || weapon->getItemType() == nullptr)
    return kNoMainWeaponType;
  auto* data = dynamic_cast<ItemDataWeapon*>(weapon->getItemType()->getAdditionalData().getLive());
  return data != nullptr ? data->getDesc().WeaponType : kNoMainWeaponType;
}

void bindGameScriptTypes(Lua::State& p_State)
{
  p_State.setFunction("setEnergyDecayCooldown", [](float p_Seconds) {
    if (HardCodedGameplay* gameplay = HardCodedGameplay::getInstance())
      gameplay->scriptSetEnergyDecayCooldown(p_Seconds);
  });
  p_State.newUsertype<elementalDamageCalculation>("elementalDamageCalculation")
    .constructor("new")
    .field("ElemDef", &elementalDamageCalculation::ElemDef)
    .field("CurrentElemDmg", &elementalDamageCalculation::CurrentElemDmg)
    .field("ElemDmg", &elementalDamageCalculation::ElemDmg)
    .commit("elementalDamageCalculation");
  p_State.setFunction("addHitZoneHighlight", [](uint32_t p_GroupId, uint32_t p_Key, uint32_t p_Flags, float p_Duration,
                                                uint32_t p_Colour, GameObject* p_Character, Name32 p_ChildName) {
    LimbHighlighting::highlightObject(p_GroupId, p_Key, p_Flags, p_Duration, p_Colour, p_Character, p_ChildName);
  });
  p_State.setFunction("removeHitZoneHighlight",
                      [](uint32_t p_GroupId, uint32_t p_Key) { LimbHighlighting::removeHighlights(p_GroupId, p_Key); });
  // Without an application or a module the script receives a blank name, not an error.
  p_State.setFunction("getHeroSpawnPositionObjectName", []() {
    Application* application = Application::hasInstance() ? Application::getInstance() : nullptr;
    ApplicationModule* module = application != nullptr ? application->getApplicationModule() : nullptr;
    return module != nullptr ? module->getHeroSpawnPositionObjectName() : Name32::Blank;
  });
  p_State.setFunction("getMainWeaponType", [](CombatGearComponent* p_Gear) { return getMainWeaponType(p_Gear); });
}
} // namespace Vantrel
