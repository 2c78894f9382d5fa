#pragma once
// A small combat world for tests: the application with the game module (no start stages),
// the game's singletons the combat rules read, and a builder for attackers, defenders and
// hits. Every test starts from cleared combat globals.

#include "VTApplicationModule.h"
#include "VTArmorItemData.h"
#include "VTCombatHelper.h"
#include "VTGameStates.h"
#include "VTGameplay.h"
#include "VTWeaponItemData.h"
#include "engine/TesselEngineTestSupport.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreAnimationEventHandler.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCallTranscript.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCorePhysics.h"
#include "TesselCoreQuest.h"
#include "TesselCoreSkillManager.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <deque>
#include <memory>

namespace VTCombatTest
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Vantrel::CombatHelper;

// One character: the object with stats, gear and actor controller, and its combat record.
struct Combatant
{
  Ptr<GameObject> object;
  CombatHelper::CombatantComponents record;

  GameObject* get() const { return object.get(); }
  CharacterStatsComponent& stats() const { return *object->findComponent<CharacterStatsComponent>(); }
  CombatGearComponent& gear() const { return *object->findComponent<CombatGearComponent>(); }
  ActorControllerComponent& actor() const { return *object->findComponent<ActorControllerComponent>(); }
};

// One hit: the attacking skill with its instance, the message and the victim's reaction.
struct Hit
{
  explicit Hit(GameObject* p_Owner, Name32 p_SkillName = Name32("attack")) : skill(p_SkillName), instance(&skill, p_Owner)
  {
    message.m_Source = p_Owner;
  }
  Hit(const Hit&) = delete;
  Hit& operator=(const Hit&) = delete;

  Skill skill;
  SkillInstance instance;
  GameMessage message;
  SkillMessageReactionData reaction;
};

inline void clearCombatGlobals()
{
  std::fill(std::begin(CombatHelper::ms_DamagePerType), std::end(CombatHelper::ms_DamagePerType), 0.0f);
  std::fill(std::begin(CombatHelper::ms_ModifiedDamagePerType), std::end(CombatHelper::ms_ModifiedDamagePerType), 0.0f);
  CombatHelper::ms_HitLocationStability = 0.0f;
  CombatHelper::ms_PlayerParryImmunityTime = 0.0f;
  CombatHelper::ms_DelayedPlayerReactionTime = 0.0f;
  CombatHelper::ms_LastStaggerDirection = glm::vec3(0.0f);
  CombatHelper::ms_LastStaggerDirectionName = Name32();
  CombatHelper::ms_GearEventBlockedObjects.clear();
  BuffManager::clearHooks();
  TimedActionSequenceManager::getInstance()->clear();
  PhysicsScene::getInstance()->clear();
  SkillManager::getInstance()->clear();
  Vantrel::TutorialHints::ms_State.fill(0u);

}

class CombatWorld
{
public:
  CombatWorld() : gameplay(createModule())
  {
    application->setApplicationModule(module);
    ItemType::ms_ItemTypeAdditionalDataProvider.registerFactory(
        new ItemTypeAdditionalDataFactory<Vantrel::ItemDataArmorPiece>(Name32("ItemDataArmorPiece")));
    ItemType::ms_ItemTypeAdditionalDataProvider.registerFactory(
        new ItemTypeAdditionalDataFactory<Vantrel::ItemDataWeapon>(Name32("ItemDataWeapon")));
    m_GameStates = std::make_unique<GameStateManager>();
    module->createGameStates();
    main = Vantrel::MainGameState::getInstance();
    next = Vantrel::NextMainGameState::getInstance();
    // A state made a moment ago counts its last parry as just now; these hits come long after.
    next->timeSinceParry() = 10.0f;
    LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32("test_level"))));
  }
  ~CombatWorld()
  {
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    m_GameStates.reset();
    delete application;
    ItemTypeManager::getInstance()->clear();
    ItemType::ms_ItemTypeAdditionalDataProvider.removeFactory(Name32("ItemDataArmorPiece"));
    ItemType::ms_ItemTypeAdditionalDataProvider.removeFactory(Name32("ItemDataWeapon"));
    QuestManager::getInstance()->clear();
    clearCombatGlobals();
  }
  CombatWorld(const CombatWorld&) = delete;
  CombatWorld& operator=(const CombatWorld&) = delete;

  Combatant makeCharacter(const char* p_Name, const glm::vec3& p_Position = glm::vec3(0.0f), bool p_Player = false)
  {
    Combatant combatant;
    combatant.object = Ptr<GameObject>(new GameObject(Name32(p_Name)));
    combatant.object->addComponent(Ptr<GameObjectComponent>(new CharacterStatsComponent()));
    combatant.object->addComponent(Ptr<GameObjectComponent>(new CombatGearComponent()));
    combatant.object->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
    combatant.object->addComponent(Ptr<GameObjectComponent>(new GenericDataComponent()));
    combatant.object->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
    combatant.object->setWorldPosition(p_Position);
    combatant.record = CombatHelper::CombatantComponents::of(combatant.object.get());
    if (p_Player)
      application->setPlayer(0u, combatant.object);
    return combatant;
  }

  // A character facing +z at the origin and one 100 units in front of it facing back.
  Combatant makePlayer() { return makeCharacter("char_hero", glm::vec3(0.0f), true); }
  Combatant makeEnemy(const glm::vec3& p_Position = glm::vec3(0.0f, 0.0f, 100.0f))
  {
    Combatant enemy = makeCharacter("enemy", p_Position);
    enemy.object->setWorldOrientation(glm::angleAxis(3.14159265f, glm::vec3(0.0f, 1.0f, 0.0f)));
    enemy.stats().setFaction(1u);
    return enemy;
  }

  // A child body part of the character carrying a gear piece.
  CombatGearPieceComponent& addPiece(Combatant& p_Character, Name32 p_ChildName, ItemType* p_Item = nullptr)
  {
    Ptr<GameObject> child(new GameObject(p_ChildName));
    auto* piece = new CombatGearPieceComponent();
    child->addComponent(Ptr<GameObjectComponent>(piece));
    piece->setItemType(p_Item);
    p_Character.object->addChild(child);
    return *piece;
  }

  // An armour item type whose scaled stat and reduction per type are fixed (no upgrades or
  // breakpoints, so the level does not change them).
  ItemType* makeArmor(Name32 p_Name, float p_ReductionPhysical, float p_SuperArmor = 0.0f, int32_t p_Level = 1)
  {
    ItemType* type = ItemTypeManager::getInstance()->addItemType(p_Name);
    Vantrel::ItemDataArmorPieceDesc desc;
    desc.DamageReductionPhysical = p_ReductionPhysical;
    desc.SuperArmorModifier = p_SuperArmor;
    EXPECT_TRUE(type->createAdditionalData(Name32("ItemDataArmorPiece"), &desc));
    type->setItemLevel(p_Level);
    return type;
  }

  // A weapon item type with the given data values.
  ItemType* makeWeapon(Name32 p_Name, const Vantrel::ItemDataWeaponDesc& p_Desc, uint32_t p_Flags = 0u)
  {
    ItemType* type = ItemTypeManager::getInstance()->addItemType(p_Name, p_Flags);
    EXPECT_TRUE(type->createAdditionalData(Name32("ItemDataWeapon"), &p_Desc));
    return type;
  }

  Vantrel::HardCodedGameplay& createModule()
  {
    clearCombatGlobals();
    application = new Application();
    module = new Vantrel::VantrelAppModule(Name32("Ostrakon 2"));
    return module->getGameplay();
  }
  GenericDataComponent& gameplayData()
  {
    if (!m_GameplayData)
    {
      m_GameplayData = Ptr<GameObject>(new GameObject(Name32("gameplay_data")));
      m_GameplayData->addComponent(Ptr<GameObjectComponent>(new GenericDataComponent()));
      module->setGameplayDataObject(m_GameplayData);
    }
    return *m_GameplayData->findComponent<GenericDataComponent>();
  }

  Application* application = nullptr;
  Vantrel::VantrelAppModule* module = nullptr;
  // The module's own rules.
  Vantrel::HardCodedGameplay& gameplay;
  Vantrel::HUD3D hud;
  Vantrel::MainGameState* main = nullptr;
  Vantrel::NextMainGameState* next = nullptr;

private:
  std::unique_ptr<GameStateManager> m_GameStates;
  Ptr<GameObject> m_GameplayData;
};
} // namespace VTCombatTest
