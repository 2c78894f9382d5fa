#pragma once
// The box world with the player's companion drone: the player ("char_hero", the
// application's player 0) carries the drone case on a bone, the drone runs the companion
// behaviour with a drone module whose skills, flags and ammunition each test sets.

#include "VTDroneTestWorld.h"

#include "VTDroneAIBehaviorPlayer.h"
#include "VTDroneModuleItemData.h"

#include "TesselCoreEventArgs.h"
#include "TesselCoreItem.h"

#include <algorithm>

namespace VTDroneTest
{
using Vantrel::DroneAIBehaviorPlayer;
using Vantrel::DroneAIBehaviorPlayerData;
using Vantrel::DroneAIBehaviorPlayerDesc;
using Vantrel::ItemDataDroneModuleDesc;
namespace PlayerDroneState = Vantrel::PlayerDroneState;
namespace PlayerDroneEvents = Vantrel::PlayerDroneEvents;

// Counts the events fired on one object, by name.
struct EventCounter
{
  bool onEvent(EventArgs& p_Args)
  {
    ++count;
    if (const auto* value = dynamic_cast<const IntEventArgs*>(&p_Args))
      values.push_back(value->getValue());
    return false;
  }
  int count = 0;
  std::vector<int32_t> values;
};

class CompanionWorld : public DroneWorld
{
protected:
  static constexpr glm::vec3 kCaseLocal{10.0f, 120.0f, -20.0f};

  void SetUp() override
  {
    DroneWorld::SetUp();
    m_Events.clear();
    m_Application = new Application();
    ItemType::ms_ItemTypeAdditionalDataProvider.registerFactory(
        new ItemTypeAdditionalDataFactory<Vantrel::ItemDataDroneModule>(ItemDataDroneModuleDesc::getStaticTypeName()));
    TimedActionSequenceManager::getInstance()->clear();
    m_CompanionDesc.setToDefault();
    m_CompanionDesc.setName(Name32("char_drone_player"));

    m_Player = makeCharacter("char_hero", glm::vec3(0.0f, 0.0f, 0.0f), 1u);
    m_Application->setPlayer(0u, m_Player);
    m_Player->addComponent(Ptr<GameObjectComponent>(new InventoryComponent()));
    m_Player->addComponent(Ptr<GameObjectComponent>(new AttachToBoneComponent()));
    m_Case = Ptr<GameObject>(new GameObject(Name32(0x250C5FF7u)));
    m_Case->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
    LevelManager::getInstance()->getMainLevel()->addObject(m_Case);
    m_Case->setActive(false);
    m_Case->findComponent<NodeComponent>()->attachToBone(m_Player->findComponent<NodeComponent>(), 3u, kCaseLocal,
                                                        glm::quat(1.0f, 0.0f, 0.0f, 0.0f), false);
    m_Player->findComponent<AttachToBoneComponent>()->attachObject(m_Case.get());
  }

  void TearDown() override
  {
    DroneWorld::TearDown();
    m_Companion.reset();
    for (Skill* skill : m_Skills)
      delete skill;
    m_Skills.clear();
    TimedActionSequenceManager::getInstance()->clear();
    ItemTypeManager::getInstance()->clear();
    ItemType::ms_ItemTypeAdditionalDataProvider.removeFactory(ItemDataDroneModuleDesc::getStaticTypeName());
    m_Case.reset();
    m_Player.reset();
    delete m_Application;
  }

  Skill* addSkill(const char* p_Name)
  {
    Skill* skill = new Skill(Name32(p_Name));
    m_Skills.push_back(skill);
    SkillManager::getInstance()->addSkill(skill);
    return skill;
  }

  // A module item with the three burst skills (repeat and finish may be left blank).
  void addModule(const char* p_Item, ItemDataDroneModuleDesc& p_Desc)
  {
    ItemType* type = ItemTypeManager::getInstance()->addItemType(Name32(p_Item));
    ASSERT_TRUE(type->createAdditionalData(ItemDataDroneModuleDesc::getStaticTypeName(), &p_Desc));
  }
  void addBurstModule(const char* p_Item = "item_drone_gun", uint32_t p_Flags = 0u, uint32_t p_Cost = 1u)
  {
    ItemDataDroneModuleDesc module;
    module.DroneSkillName = Name32("gun_first");
    module.DroneSkillLoopName = Name32("gun_repeat");
    module.DroneSkillLoopEndName = Name32("gun_finish");
    module.DroneSkillMinimumDuration = 2.0f;
    module.DroneSkillRequiredAmmo = p_Cost;
    module.DroneModuleFlags = p_Flags;
    module.OwnerOffsetPosition = glm::vec3(80.0f, 200.0f, 0.0f);
    addModule(p_Item, module);
    for (const char* skill : {"gun_first", "gun_repeat", "gun_finish"})
      addSkill(skill);
  }
  void giveAmmo(uint32_t p_Count)
  {
    ItemTypeManager::getInstance()->addItemType(Name32(0x754F089Au));
    m_Player->findComponent<InventoryComponent>()->addItem(Name32(0x754F089Au), p_Count);
  }

  Drone& spawnCompanion(const char* p_Item = "item_drone_gun")
  {
    m_Companion = std::make_unique<DroneAIBehaviorPlayer>(&m_CompanionDesc);
    m_Behavior.reset();
    Drone& drone = spawnDrone("char_drone_player", glm::vec3(0.0f, 100.0f, 0.0f));
    drone.get()->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
    drone.ai().stopBehavior();
    drone.ai().startBehavior(m_Companion.get());
    Vantrel::DroneAIBehaviorPlayerDataDesc desc;
    desc.MasterName = m_Player->getName();
    desc.DroneItem = Name32(p_Item);
    desc.ReturnSpeedScale = 3.0f;
    data(drone).initFromDescription(desc);
    for (const Name32 event : {PlayerDroneEvents::EventDroneAmmoUsed, PlayerDroneEvents::EventDroneOutOfAmmo,
                               PlayerDroneEvents::EventDroneTargetNotEngageable, PlayerDroneEvents::EventDroneNoLineOfFire,
                               PlayerDroneEvents::EventDroneDocked, Name32(0xACFC9D0Au)})
      data(drone).connect(event, EventHandler::bind<&EventCounter::onEvent>(&m_Events[event.getHash()]));
    return drone;
  }
  DroneAIBehaviorPlayerData& data(Drone& p_Drone) const
  {
    return *static_cast<DroneAIBehaviorPlayerData*>(p_Drone.ai().getAIBehaviorData());
  }
  int events(Name32 p_Event) { return m_Events[p_Event.getHash()].count; }
  void fire(Drone& p_Drone, Name32 p_Order) { p_Drone.get()->fireEvent(p_Order, new EventArgs(nullptr, Name32::Blank, 0u)); }
  void setState(Drone& p_Drone, uint8_t p_State) { m_Companion->changeState(&data(p_Drone), p_State, &p_Drone.ai()); }
  uint32_t activations(Drone& p_Drone, const char* p_Skill)
  {
    const auto& all = p_Drone.actor().getSkillActivations();
    return static_cast<uint32_t>(std::count_if(all.begin(), all.end(), [&](const auto& p_Activation) {
      return p_Activation.skill != nullptr && p_Activation.skill->getName() == Name32(p_Skill);
    }));
  }

  Application* m_Application = nullptr;
  DroneAIBehaviorPlayerDesc m_CompanionDesc;
  std::unique_ptr<DroneAIBehaviorPlayer> m_Companion;
  Ptr<GameObject> m_Player;
  Ptr<GameObject> m_Case;
  std::vector<Skill*> m_Skills;
  std::map<uint32_t, EventCounter> m_Events;
};
} // namespace VTDroneTest
