#pragma once
// The box world with the player's companion drone: the player ("char_hero", the
// application's player 0) carries the drone case on a bone, the drone runs the companion
// behaviour with a drone module whose skills, flags and ammunition each test sets.

#include "VTDroneMaster.h"
#include "VTDroneTestWorld.h"

#include "TesselCoreEventArgs.h"
#include "TesselCoreSkeletalAnimationComponent.h"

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
  void SetUp() override
  {
    DroneWorld::SetUp();
    m_Events.clear();
    m_Application = new Application();
    m_ModuleItems = std::make_unique<DroneModuleItems>();
    TimedActionSequenceManager::getInstance()->clear();
    m_CompanionDesc.setToDefault();
    m_CompanionDesc.setName(Name32("char_drone_player"));

    m_Player = makeCharacter("char_hero", glm::vec3(0.0f, 0.0f, 0.0f), 1u);
    m_Application->setPlayer(0u, m_Player);
    m_Case = makeDroneMaster(m_Player.get());
  }

  void TearDown() override
  {
    DroneWorld::TearDown();
    m_Companion.reset();
    for (Skill* skill : m_Skills)
      delete skill;
    m_Skills.clear();
    TimedActionSequenceManager::getInstance()->clear();
    m_ModuleItems.reset();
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
  void addModule(const char* p_Item, ItemDataDroneModuleDesc& p_Desc) { ASSERT_TRUE(addDroneModule(p_Item, p_Desc)); }
  void addBurstModule(const char* p_Item = "item_drone_gun", uint32_t p_Flags = 0u, uint32_t p_Cost = 1u)
  {
    ItemDataDroneModuleDesc module;
    setBurstModule(module, p_Flags, p_Cost);
    addModule(p_Item, module);
    for (const char* skill : kBurstSkills)
      addSkill(skill);
  }
  void giveAmmo(uint32_t p_Count) { giveDroneAmmo(m_Player.get(), p_Count); }

  Drone& spawnCompanion(const char* p_Item = "item_drone_gun")
  {
    m_Companion = std::make_unique<DroneAIBehaviorPlayer>(&m_CompanionDesc);
    m_Behavior.reset();
    Drone& drone = spawnDrone("char_drone_player", glm::vec3(0.0f, 100.0f, 0.0f));
    drone.get()->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
    drone.ai().stopBehavior();
    drone.ai().startBehavior(m_Companion.get());
    initCompanionData(data(drone), m_Player->getName(), Name32(p_Item));
    for (const Name32 event : feedbackEvents())
      data(drone).connect(event, EventHandler::bind<&EventCounter::onEvent>(&m_Events[event.getHash()]));
    data(drone).connect(Name32(0xACFC9D0Au), EventHandler::bind<&EventCounter::onEvent>(&m_Events[0xACFC9D0Au]));
    return drone;
  }
  // A companion with the burst module and p_Ammo rounds, a frame after it was told to use the
  // module: it is out of its case and waits for the trigger.
  Drone& spawnOrderedToFire(uint32_t p_Ammo)
  {
    addBurstModule();
    giveAmmo(p_Ammo);
    Drone& drone = spawnCompanion();
    step();
    fire(drone, PlayerDroneEvents::EventDroneUseModule);
    step();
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
  std::unique_ptr<DroneModuleItems> m_ModuleItems;
  DroneAIBehaviorPlayerDesc m_CompanionDesc;
  std::unique_ptr<DroneAIBehaviorPlayer> m_Companion;
  Ptr<GameObject> m_Player;
  Ptr<GameObject> m_Case;
  std::vector<Skill*> m_Skills;
  std::map<uint32_t, EventCounter> m_Events;
};
} // namespace VTDroneTest
