#include "VTLevelPlayerDrone.h"

#include "TesselCoreAIComponent.h"
#include "TesselCoreDataManagers.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreItem.h"
#include "TesselCoreLevelContent.h"
#include "TesselCoreLog.h"
#include "VTAppModuleAccess.h"
#include "VTApplicationModule.h"
#include "VTBaseDroneAIBehavior.h"

#include <atomic>

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;

namespace
{
// The hero's data says the drone is active: the levels and the action-driven state show it,
// and its slots are enabled.
const Name32 kDroneActiveVariable(0x984A1E2Au);
// The module the drone comes with: the drone slots equip other modules in its place.
const Name32 kBasicDroneModule("item_drone_basic");

std::atomic<bool> s_Active{false};

void logHandOver(int p_Line, int p_Level, const String& p_Text)
{
  if (Log* log = LogManager::getDefaultLog())
    log->logMessage("plugin/src/VTLevelPlayerDrone.cpp", "Vantrel::handOverPlayerDrone", p_Line, p_Level, p_Text);
}

bool handOverPlayerDrone(void*, EventArgs&)
{
  if (!s_Active.load())
    return false;
  VantrelAppModule* module = appModule();
  GameObject* hero = module != nullptr ? module->getPlayer() : nullptr;
  GameObject* drone = module != nullptr ? module->getPlayerDrone() : nullptr;
  GenericDataComponent* data = hero != nullptr ? hero->findComponent<GenericDataComponent>() : nullptr;
  AIComponent* ai = drone != nullptr ? drone->findComponent<AIComponent>() : nullptr;
  auto* droneData = ai != nullptr ? dynamic_cast<BaseDroneAIBehaviorData*>(ai->getAIBehaviorData()) : nullptr;
  if (data == nullptr || droneData == nullptr)
  {
    logHandOver(__LINE__, 3, "The player's drone cannot be handed over: the hero has no data or the drone runs no drone behaviour");
    return false;
  }
  data->setIntVariable(kDroneActiveVariable, 1);
  InventoryComponent* inventory = hero->findComponent<InventoryComponent>();
  if (inventory != nullptr && !inventory->getItem(kBasicDroneModule))
    inventory->addItem(kBasicDroneModule, 1u, false, false, false, false, 1.0f, -1, -1, 0);
  drone->setActive(true);
  droneData->setMasterName(hero->getName());
  logHandOver(__LINE__, 1, "The player's drone is handed over to " + hero->getName().getString());
  // Not handled for good: the case's other actions that wait for the same use (the modules lying
  // in it) still run after the drone is out.
  return false;
}

bool placeDroneCase(GameObject& p_Object, const rapidjson::Value& p_Entry, String& p_Reason)
{
  if (!p_Entry.HasMember("event") || !p_Entry["event"].IsString())
  {
    p_Reason = "no \"event\" name";
    return false;
  }
  p_Object.connect(nameFromDataText(p_Entry["event"].GetString()), EventHandler(nullptr, &handOverPlayerDrone));
  return true;
}
} // namespace

void registerPlayerDroneAction()
{
  s_Active.store(true);
  LevelContent::setActionRunner(Name32("HandOverPlayerDrone"), &placeDroneCase);
}

void unregisterPlayerDroneAction()
{
  LevelContent::setActionRunner(Name32("HandOverPlayerDrone"), LevelContent::ActionRunner());
  s_Active.store(false);
}
} // namespace Vantrel
