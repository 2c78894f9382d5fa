/*
 * Builds a world around the player's quick slots and takes it down again in a fixed order. The
 * constructor registers the drone module data, wires a drone into the state, supplies translated
 * texts and listens to the default log; the destructor undoes this while the world still exists.
 * Tests then add modules and implants to the player's inventory and read the slots back as item
 * names. The state, the log and the item type manager are reached from outside this object, so
 * whatever is hooked into them here has to be unhooked again.
 */
#pragma once
// The action-state world with what the quick slots need: the companion drone with its
// behaviour data, drone modules and implants in the player's inventory, and the log lines of
// warning level and above.

#include "TesselCoreLog.h"
#include "TesselUI3DShape.h"
#include "VTActionStateWorld.h"
#include "VTDroneAIBehaviorPlayer.h"
#include "VTDroneModuleItemData.h"
#include "VTImplantInstanceData.h"
#include "VTImplantItemData.h"

#include <string>
#include <vector>

namespace ActionStateTest
{
struct QuickSlotWorld
{
  static constexpr uint32_t kDroneModuleCategory = 0x4000000u;

  World world;
  PlayWorld::ImplantItems implants;
  // Bound to the state owned by the world, so it must stay declared after world: members are
  // initialised in declaration order.
  Vantrel::NextMainGameState& state = *world.state;
  Ptr<GameObject> drone;
  AIComponent* ai = nullptr;
  // The AI component is given the address of this member, so the destructor clears that pointer
  // before the data goes away.
  Vantrel::DroneAIBehaviorPlayerData data;
  std::vector<std::string> warnings;

  QuickSlotWorld()
  {
    ItemType::ms_ItemTypeAdditionalDataProvider.registerFactory(
        new ItemTypeAdditionalDataFactory<Vantrel::ItemDataDroneModule>(Vantrel::ItemDataDroneModule::getStaticTypeName()));
    drone = Ptr<GameObject>(new GameObject(Name32("player_drone")));
    ai = new AIComponent();
    drone->addComponent(Ptr<GameObjectComponent>(ai));
    drone->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
    ai->setAIBehaviorData(&data);
    state.m_DroneRef = WeakPtr<AIComponent>(drone->getComponent<AIComponent>());
    state.m_PlayerDrone = drone.get();
    world.module->clearNotifications();
    // The refusal and notice texts the slots show, translated.
    for (const uint32_t id : {0x05C9105Cu, 0x695AA4A4u, 0x7D7F91EDu, 0xA16694F0u, 0x5E113879u, 0xC548AA7Du, 0x6C428BE8u,
                              0x2A0E684Au, 0x0B970B4Au, 0xD2BBE95Fu, 0x5485ED86u, 0x2D8B5754u})
      Tessel::UI3D::TextComponent::setLocalizedString(Name32(id), "translated text");
    m_Log = LogManager::getDefaultLog();
    // The listener captures this and fills warnings. The one it replaces is kept, so the
    // destructor can put it back.
    m_Previous = m_Log->setListener([this](const LogEntry& p_Entry) {
      if (p_Entry.level >= 3)
        warnings.emplace_back(p_Entry.text.c_str());
    });
  }
  // The log listener goes first, because it points into this object. The drone is detached only if
  // the state holds an event source for it, and the state's two references to it are cleared
  // before the members are destroyed. The inventory is emptied while the drone module factory is
  // still registered.
  ~QuickSlotWorld()
  {
    m_Log->setListener(m_Previous);
    Tessel::UI3D::TextComponent::clearLocalizedStrings();
    if (state.m_DroneEventSource != nullptr)
      state.onDroneDetached(nullptr);
    ai->setAIBehaviorData(nullptr);
    state.m_PlayerDrone = nullptr;
    state.m_DroneRef = nullptr;
    inventory().removeAll(false);
    ItemType::ms_ItemTypeAdditionalDataProvider.removeFactory(Vantrel::ItemDataDroneModule::getStaticTypeName());
  }
  // A copy would leave the log listener and the AI component pointing at the members of the first
  // object.
  QuickSlotWorld(const QuickSlotWorld&) = delete;
  QuickSlotWorld& operator=(const QuickSlotWorld&) = delete;

  InventoryComponent& inventory() const { return *world.player->findComponent<InventoryComponent>(); }

  // A drone module with its skill, per-use ammunition and flags; favourite and equipped as asked.
  Ptr<ItemInstance> module(const char* p_Name, bool p_Favorite, bool p_Equipped, uint32_t p_Ammo = 0u, uint32_t p_Flags = 1u)
  {
    // The type is made once per name. A second call with the same name adds another item but
    // ignores its p_Ammo and p_Flags, so use a new name for different values.
    ItemType* type = ItemTypeManager::getInstance()->getByName(Name32(p_Name));
    if (type == nullptr)
    {
      type = ItemTypeManager::getInstance()->addItemType(Name32(p_Name), kDroneModuleCategory);
      Vantrel::ItemDataDroneModuleDesc desc;
      desc.DroneSkillName = Name32((std::string(p_Name) + "_skill").c_str());
      desc.DroneSkillRequiredAmmo = p_Ammo;
      desc.DroneModuleFlags = p_Flags;
      type->createAdditionalData(Vantrel::ItemDataDroneModule::getStaticTypeName(), &desc);
      type->setDescriptiveName(Name32((std::string(p_Name) + "_name").c_str()));
      type->setIconNameSmall(Name32((std::string(p_Name) + "_icon").c_str()));
    }
    Ptr<ItemInstance> item = inventory().addItem(Name32(p_Name), 1u);
    item->setFavorite(p_Favorite);
    item->setEquipped(p_Equipped);
    return item;
  }

  // An implant of the kind with its remaining and maximum injections and its skill.
  Ptr<ItemInstance> implant(const char* p_Name, uint8_t p_Kind, bool p_Equipped, uint32_t p_Charges = 2u,
                            uint32_t p_Injections = 3u, Name32 p_Skill = Name32())
  {
    return PlayWorld::ImplantItems::add(inventory(), p_Name, p_Kind, p_Equipped, p_Charges, p_Injections, p_Skill);
  }
  static Vantrel::ItemInstanceDataImplant& implantData(const ItemInstance& p_Item)
  {
    return PlayWorld::ImplantItems::implantData(p_Item);
  }

  // An empty slot gives an empty string. p_Index is not checked and must lie between 0 and
  // kSlotEntryCount - 1.
  std::string droneSlot(int32_t p_Index) const
  {
    const ItemInstance* item = state.m_DroneSlots[p_Index].item.getLive();
    return item != nullptr ? item->getItemTypeName().toString().c_str() : "";
  }
  // The result has kSlotEntryCount entries in slot order, with empty strings for empty slots, so a
  // comparison with a full list also checks the gaps.
  std::vector<std::string> droneSlots() const
  {
    std::vector<std::string> names;
    for (int32_t i = 0; i < Vantrel::NextMainGameState::kSlotEntryCount; ++i)
      names.push_back(droneSlot(i));
    return names;
  }

private:
  Log* m_Log = nullptr;
  Log::Listener m_Previous;
};
} // namespace ActionStateTest
