#pragma once
// The world the action-driven state "NextMain" plays in, shared by its tests and benchmarks:
// the application with the game's module and game states, the action input system, characters
// with the components the state reads, and implants in an inventory.

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreGameState.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreItem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCorePlayerActionComponent.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselUI3DShapeManager.h"
#include "VTApplicationModule.h"
#include "VTImplantInstanceData.h"
#include "VTImplantItemData.h"
#include "VTNextMainGameState.h"

#include <memory>
#include <string>

namespace PlayWorld
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

// A character with the components the state reads of the player and of enemies (node, actor
// controller, stats, gear, inventory, generic data, skeleton, player action), placed in the
// main level when there is one.
inline Ptr<GameObject> makeCharacter(const char* p_Name, const glm::vec3& p_Position)
{
  Ptr<GameObject> object(new GameObject(Name32(p_Name)));
  object->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
  object->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
  object->addComponent(Ptr<GameObjectComponent>(new CharacterStatsComponent()));
  object->addComponent(Ptr<GameObjectComponent>(new CombatGearComponent()));
  object->addComponent(Ptr<GameObjectComponent>(new InventoryComponent()));
  object->addComponent(Ptr<GameObjectComponent>(new GenericDataComponent()));
  object->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
  object->addComponent(Ptr<GameObjectComponent>(new PlayerActionComponent()));
  object->setWorldPosition(p_Position);
  if (Level* level = LevelManager::getInstance()->getMainLevel())
    level->addObject(object);
  return object;
}

// The application with the game's module, the action input system (kept when one exists),
// the game states with "NextMain" and, on request, a 3D UI shape manager when none exists.
// shutDown takes it all down again (the player, the main level, the states, the application
// and an own input system); the destructor does it when the owner did not.
class GameSetUp
{
public:
  explicit GameSetUp(Name32 p_ModuleName, bool p_WithShapes = false)
  {
    if (p_WithShapes && !Tessel::UI3D::ShapeManager::hasInstance())
      m_Shapes = std::make_unique<Tessel::UI3D::ShapeManager>();
    application = new Application();
    module = new Vantrel::VantrelAppModule(p_ModuleName);
    application->setApplicationModule(module);
    m_OwnInput = Globals::inputSystem == nullptr;
    if (m_OwnInput)
      Globals::inputSystem = new Next::InputSystem();
    input = Globals::inputSystem;
    m_GameStates = std::make_unique<GameStateManager>();
    module->createGameStates();
    state = Vantrel::NextMainGameState::getInstance();
  }
  ~GameSetUp() { shutDown(); }
  GameSetUp(const GameSetUp&) = delete;
  GameSetUp& operator=(const GameSetUp&) = delete;

  void shutDown()
  {
    if (application == nullptr)
      return;
    application->setPlayer(0u, Ptr<GameObject>());
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    m_GameStates.reset();
    delete application;
    application = nullptr;
    module = nullptr;
    state = nullptr;
    if (m_OwnInput)
    {
      delete Globals::inputSystem;
      Globals::inputSystem = nullptr;
    }
    input = nullptr;
    m_Shapes.reset();
  }

  Application* application = nullptr;
  Vantrel::VantrelAppModule* module = nullptr;
  Next::InputSystem* input = nullptr;
  Vantrel::NextMainGameState* state = nullptr;

private:
  std::unique_ptr<Tessel::UI3D::ShapeManager> m_Shapes;
  std::unique_ptr<GameStateManager> m_GameStates;
  bool m_OwnInput = false;
};

// The implant item data known to the item types and instances while one lives.
class ImplantItems
{
public:
  ImplantItems()
  {
    ItemType::ms_ItemTypeAdditionalDataProvider.registerFactory(
        new ItemTypeAdditionalDataFactory<Vantrel::ItemDataImplant>(Name32("ItemDataImplant")));
    ItemInstance::ms_ItemInstanceAdditionalDataProvider.registerFactory(
        new ItemInstanceAdditionalDataFactory<Vantrel::ItemInstanceDataImplant>(Name32("ItemDataImplant")));
  }
  ~ImplantItems()
  {
    ItemInstance::ms_ItemInstanceAdditionalDataProvider.removeFactory(Name32("ItemDataImplant"));
    ItemType::ms_ItemTypeAdditionalDataProvider.removeFactory(Name32("ItemDataImplant"));
  }
  ImplantItems(const ImplantItems&) = delete;
  ImplantItems& operator=(const ImplantItems&) = delete;

  static Vantrel::ItemInstanceDataImplant& implantData(const ItemInstance& p_Item)
  {
    return *static_cast<Vantrel::ItemInstanceDataImplant*>(p_Item.getAdditionalData().getLive());
  }

  // An implant of the kind in the inventory, equipped or not, with its remaining and maximum
  // injections, its skill and the injections a medical bay refills; the item type is made on
  // first use.
  static Ptr<ItemInstance> add(InventoryComponent& p_Inventory, const char* p_Name, uint8_t p_Kind, bool p_Equipped,
                               uint32_t p_Charges = 2u, uint32_t p_Injections = 3u, Name32 p_Skill = Name32(),
                               uint32_t p_AfterMedbay = 0u)
  {
    ItemType* type = ItemTypeManager::getInstance()->getByName(Name32(p_Name));
    if (type == nullptr)
    {
      type = ItemTypeManager::getInstance()->addItemType(Name32(p_Name), 0x200u);
      Vantrel::ItemDataImplantDesc desc;
      desc.ImplantType = p_Kind;
      desc.NumberOfInjections = p_Injections;
      desc.NumberOfInjectionsAfterMedbay = p_AfterMedbay;
      type->createAdditionalData(Name32("ItemDataImplant"), &desc);
      type->setItemSkillName(p_Skill);
      type->setDescriptiveName(Name32((std::string(p_Name) + "_name").c_str()));
      type->setIconNameSmall(Name32((std::string(p_Name) + "_icon").c_str()));
    }
    Ptr<ItemInstance> item = p_Inventory.addItem(Name32(p_Name), 1u);
    item->setEquipped(p_Equipped);
    implantData(*item).setRemainingInjections(p_Charges);
    return item;
  }
};
} // namespace PlayWorld
