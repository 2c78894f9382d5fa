#pragma once
// What makes a character the master of a companion drone, for every test world that needs
// one: the drone module items' data type, the drone case on the master's bone, module items
// with their ammunition, and the companion's data filled for its master and module.

#include "VTDroneAIBehaviorPlayer.h"
#include "VTDroneModuleItemData.h"

#include "TesselCoreAttachToBoneComponent.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreItem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreNodeComponent.h"

#include <array>

namespace VTDroneTest
{
// Where the case sits on the master's bone 3.
inline constexpr glm::vec3 kCaseLocal{10.0f, 120.0f, -20.0f};
// The case object's name and the ammunition item the modules use.
inline constexpr uint32_t kDroneCaseName = 0x250C5FF7u;
inline constexpr uint32_t kDroneAmmoItem = 0x754F089Au;

// Item types may carry drone module data while it lives; on leaving it drops every item type
// with the data type.
class DroneModuleItems
{
public:
  DroneModuleItems()
  {
    Tessel::Core::ItemType::ms_ItemTypeAdditionalDataProvider.registerFactory(
        new Tessel::Core::ItemTypeAdditionalDataFactory<Vantrel::ItemDataDroneModule>(
            Vantrel::ItemDataDroneModuleDesc::getStaticTypeName()));
  }
  ~DroneModuleItems()
  {
    Tessel::Core::ItemTypeManager::getInstance()->clear();
    Tessel::Core::ItemType::ms_ItemTypeAdditionalDataProvider.removeFactory(
        Vantrel::ItemDataDroneModuleDesc::getStaticTypeName());
  }
  DroneModuleItems(const DroneModuleItems&) = delete;
  DroneModuleItems& operator=(const DroneModuleItems&) = delete;
};

// Gives the master an inventory and the drone case on its bone 3; the case waits inactive in
// the main level until the drone finds it. Returns the case.
inline Tessel::Core::Ptr<Tessel::Core::GameObject> makeDroneMaster(Tessel::Core::GameObject* p_Master)
{
  using namespace Tessel::Core;
  p_Master->addComponent(Ptr<GameObjectComponent>(new InventoryComponent()));
  p_Master->addComponent(Ptr<GameObjectComponent>(new AttachToBoneComponent()));
  Ptr<GameObject> droneCase(new GameObject(Tessel::Foundation::Name32(kDroneCaseName)));
  droneCase->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
  LevelManager::getInstance()->getMainLevel()->addObject(droneCase);
  droneCase->setActive(false);
  droneCase->findComponent<NodeComponent>()->attachToBone(p_Master->findComponent<NodeComponent>(), 3u, kCaseLocal,
                                                         glm::quat(1.0f, 0.0f, 0.0f, 0.0f), false);
  p_Master->findComponent<AttachToBoneComponent>()->attachObject(droneCase.get());
  return droneCase;
}

// A module with the three burst skills "gun_first", "gun_repeat" and "gun_finish" (the
// caller registers the skills), a 2 s fire window and the given flags and cost.
inline void setBurstModule(Vantrel::ItemDataDroneModuleDesc& p_Module, uint32_t p_Flags = 0u, uint32_t p_Cost = 1u)
{
  p_Module.DroneSkillName = Tessel::Foundation::Name32("gun_first");
  p_Module.DroneSkillLoopName = Tessel::Foundation::Name32("gun_repeat");
  p_Module.DroneSkillLoopEndName = Tessel::Foundation::Name32("gun_finish");
  p_Module.DroneSkillMinimumDuration = 2.0f;
  p_Module.DroneSkillRequiredAmmo = p_Cost;
  p_Module.DroneModuleFlags = p_Flags;
  p_Module.OwnerOffsetPosition = glm::vec3(80.0f, 200.0f, 0.0f);
}
inline constexpr const char* kBurstSkills[] = {"gun_first", "gun_repeat", "gun_finish"};

// Adds the module item; false when the item type refused the module data.
inline bool addDroneModule(const char* p_Item, Vantrel::ItemDataDroneModuleDesc& p_Desc)
{
  Tessel::Core::ItemType* type = Tessel::Core::ItemTypeManager::getInstance()->addItemType(Tessel::Foundation::Name32(p_Item));
  return type->createAdditionalData(Vantrel::ItemDataDroneModuleDesc::getStaticTypeName(), &p_Desc);
}

inline void giveDroneAmmo(Tessel::Core::GameObject* p_Master, uint32_t p_Count)
{
  const Tessel::Foundation::Name32 ammo(kDroneAmmoItem);
  Tessel::Core::ItemTypeManager::getInstance()->addItemType(ammo);
  p_Master->findComponent<Tessel::Core::InventoryComponent>()->addItem(ammo, p_Count);
}

// Fills a companion's data: its master, its module and a return three times the base speed.
inline void initCompanionData(Vantrel::DroneAIBehaviorPlayerData& p_Data, Tessel::Foundation::Name32 p_Master,
                              Tessel::Foundation::Name32 p_Item)
{
  Vantrel::DroneAIBehaviorPlayerDataDesc desc;
  desc.MasterName = p_Master;
  desc.DroneItem = p_Item;
  desc.ReturnSpeedScale = 3.0f;
  p_Data.initFromDescription(desc);
}

// The feedback events the companion answers orders with (read when called: the names are
// globals of the plugin).
inline std::array<Tessel::Foundation::Name32, 5> feedbackEvents()
{
  namespace Events = Vantrel::PlayerDroneEvents;
  return {Events::EventDroneAmmoUsed, Events::EventDroneOutOfAmmo, Events::EventDroneTargetNotEngageable,
          Events::EventDroneNoLineOfFire, Events::EventDroneDocked};
}
} // namespace VTDroneTest
