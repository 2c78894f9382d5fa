#pragma once
// A small level for the interactor hint panels: a camera at the origin, the player with its
// action component beside it, the ten panels of the UI data's hint sheet and interactable
// objects. A frame does what the engine's frame does before the game (camera distances, the
// player's tracked interactions), runs the interactor hint update and moves the fades on.

#include "VTBaseDroneAIBehavior.h"
#include "VTHardCodedGameplay.h"

#include "TesselCoreAIComponent.h"
#include "TesselCoreInteractionComponent.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLevel.h"
#include "TesselCorePlayerActionComponent.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"

#include <memory>
#include <string>

namespace VantrelTest
{
// The player's drone as far as the hints see it: the object its targeting skill would hit.
class TargetingDroneData : public Vantrel::BaseDroneAIBehaviorData
{
public:
  Tessel::Core::GameObject* findSkillTarget() const override { return skillTarget; }
  Tessel::Core::GameObject* skillTarget = nullptr;
};

class InteractorHintWorld
{
public:
  InteractorHintWorld()
  {
    using namespace Tessel::Core;
    using Tessel::Foundation::Name32;
    if (!Vantrel::HardCodedGameplay::hasInstance())
      m_OwnGameplay = std::make_unique<Vantrel::HardCodedGameplay>();
    gameplay = Vantrel::HardCodedGameplay::getInstancePtr();
    Vantrel::HardCodedGameplay::resetInteractorHintDroneTarget();
    if (!Tessel::UI3D::ShapeManager::hasInstance())
      m_OwnShapes = std::make_unique<Tessel::UI3D::ShapeManager>();
    shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
    sheet = shapes->createShapeFromFile(Name32("sheet_iactor_hints"));
    LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32("iactor_hint_level"))));
    level = LevelManager::getInstance()->getMainLevel();
    m_Camera = Ptr<GameObject>(new GameObject(Name32("iactor_hint_camera")));
    level->addObject(m_Camera);
    level->setActiveCamera(m_Camera.get());
    player = Ptr<GameObject>(new GameObject(Name32("iactor_hint_player")));
    player->addComponent(Ptr<GameObjectComponent>(new PlayerActionComponent()));
    level->addObject(player);
    gameplay->m_Player.playerAction = player->getComponent<PlayerActionComponent>();
  }
  ~InteractorHintWorld()
  {
    using namespace Tessel::Core;
    for (Vantrel::InteractorHintSlot& slot : gameplay->m_InteractorHintSlots)
    {
      slot.component.reset();
      slot.fadeOutTimer = 0.0f;
      slot.spinTime = 0.0f;
    }
    gameplay->m_Player.playerAction.reset();
    gameplay->m_Player.playerDrone = nullptr;
    if (m_Drone)
      m_Drone->findComponent<AIComponent>()->setAIBehaviorData(nullptr);
    if (sheet != nullptr)
    {
      std::vector<Tessel::UI3D::Shape*> all;
      sheet->collectDescendants(all);
      for (Tessel::UI3D::Shape* shape : all)
        InterpolatorManager::getInstance()->stopAll(shape);
      shapes->removeShape(sheet);
    }
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
  }
  InteractorHintWorld(const InteractorHintWorld&) = delete;
  InteractorHintWorld& operator=(const InteractorHintWorld&) = delete;

  Tessel::Core::InteractionComponent* addInteractor(const char* p_Name, const glm::vec3& p_Position, uint8_t p_Kind = 0u)
  {
    using namespace Tessel::Core;
    Ptr<GameObject> object(new GameObject(Tessel::Foundation::Name32(p_Name)));
    object->setWorldPosition(p_Position);
    auto* interaction = new InteractionComponent();
    interaction->hintKind = p_Kind;
    object->addComponent(Ptr<GameObjectComponent>(interaction));
    level->addObject(object);
    return interaction;
  }
  // The player's drone, with behaviour data whose targeting skill hits the given object.
  TargetingDroneData& addDrone()
  {
    using namespace Tessel::Core;
    m_Drone = Ptr<GameObject>(new GameObject(Tessel::Foundation::Name32("iactor_hint_drone")));
    auto* ai = new AIComponent();
    m_Drone->addComponent(Ptr<GameObjectComponent>(ai));
    ai->setAIBehaviorData(&droneData);
    level->addObject(m_Drone);
    gameplay->m_Player.playerDrone = m_Drone.get();
    return droneData;
  }

  Tessel::Core::GameObject* droneObject() const { return m_Drone.get(); }

  void frame(float p_Seconds)
  {
    level->cacheCameraDistances();
    level->trackPlayerInteractions();
    gameplay->updateInteractorHints(p_Seconds);
    Tessel::Core::InterpolatorManager::getInstance()->update(p_Seconds);
  }
  void frames(float p_Seconds, float p_Frame)
  {
    for (float time = 0.0f; time + 0.5f * p_Frame < p_Seconds; time += p_Frame)
      frame(p_Frame);
  }

  Tessel::UI3D::Shape* panel(uint32_t p_Slot) const
  {
    return shapes->getShapeByName(Tessel::Foundation::Name32(("panel_iactor_ar_hint_parent" + std::to_string(p_Slot)).c_str()));
  }
  // The slot that shows the interactor, -1 when none does.
  int slotOf(const Tessel::Core::InteractionComponent* p_Interaction) const
  {
    for (int i = 0; i < Vantrel::HardCodedGameplay::kHintSlotCount; ++i)
    {
      if (gameplay->m_InteractorHintSlots[i].component.getLive() == p_Interaction)
        return i;
    }
    return -1;
  }
  // The icon group's image shape of that logical name.
  Tessel::UI3D::Shape* iconImage(uint32_t p_Slot, Tessel::Foundation::Name32 p_Logical) const
  {
    return panel(p_Slot)->getChildShapeByIndex(0u)->getChildShapeByLogicalName(p_Logical);
  }

  Vantrel::HardCodedGameplay* gameplay = nullptr;
  Tessel::UI3D::ShapeManager* shapes = nullptr;
  Tessel::UI3D::Shape* sheet = nullptr;
  Tessel::Core::Level* level = nullptr;
  Tessel::Core::Ptr<Tessel::Core::GameObject> player;
  TargetingDroneData droneData;

private:
  std::unique_ptr<Vantrel::HardCodedGameplay> m_OwnGameplay;
  std::unique_ptr<Tessel::UI3D::ShapeManager> m_OwnShapes;
  Tessel::Core::Ptr<Tessel::Core::GameObject> m_Camera;
  Tessel::Core::Ptr<Tessel::Core::GameObject> m_Drone;
};
} // namespace VantrelTest
