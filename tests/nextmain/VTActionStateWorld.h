#pragma once
// A small world for the action-driven main game state: the application with the game's
// module and game states, the action input system, a main level with the player (actor
// controller, stats, gear, inventory, generic data, skeleton, player action, node) and a few
// enemies, and skills registered by name for the test's lifetime.

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreCombo.h"
#include "TesselCoreGameState.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreItem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreSkillManager.h"
#include "TesselCoreTimer.h"
#include "TesselFoundationAssert.h"
#include "VTApplicationModule.h"
#include "VTGameStates.h"
#include "VTGameplay.h"
#include "VTNextMainGameState.h"
#include "VTPlayWorld.h"
#include "VTWeaponItemData.h"

#include <memory>
#include <string>
#include <vector>

namespace ActionStateTest
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

class World
{
public:
  World()
  {
    ItemType::ms_ItemTypeAdditionalDataProvider.registerFactory(
        new ItemTypeAdditionalDataFactory<Vantrel::ItemDataWeapon>(Name32("ItemDataWeapon")));
    setMainLevel(Name32("test_level"));
    player = makeCharacter("player", glm::vec3(0.0f));
    application->setPlayer(0u, player);
    // Keyboard and mouse: no analog control unless a test asks for it (the player cache
    // reads it from the gesture sensitivity, off by default).
    state->cachePlayerData();
  }
  ~World()
  {
    for (Skill* skill : m_Skills)
      SkillManager::getInstance()->removeSkill(skill);
    ComboManager::getInstance()->clear();
    m_SetUp.shutDown();
    ItemTypeManager::getInstance()->clear();
    ItemType::ms_ItemTypeAdditionalDataProvider.removeFactory(Name32("ItemDataWeapon"));
    Next::InputSystem::ms_GestureSensitivity = glm::vec2(0.0f);
    Vantrel::TutorialHints::ms_State[0] = 0u;
    Vantrel::NextMainGameState::resetObservedScreenStates();
    // A slow motion the world's gameplay started ends with the world: the clocks outlive it.
    if (Clock* gameplayClock = ClockManager::getInstance()->getClock(Name32(0x4DD18179u)))
      gameplayClock->setSpeedMultiplier(1.0f);
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  void setMainLevel(Name32 p_Name)
  {
    Ptr<Level> level(new Level(p_Name));
    if (player)
      level->addObject(player);
    LevelManager::getInstance()->setMainLevel(level);
  }

  Ptr<GameObject> makeCharacter(const char* p_Name, const glm::vec3& p_Position)
  {
    return PlayWorld::makeCharacter(p_Name, p_Position);
  }

  // A weak-point gear piece on a limb (1 to 8) of a character, aimable (with a targeting
  // offset) unless told otherwise; an item type makes it hold a droppable item.
  CombatGearPieceComponent& addLimb(GameObject& p_Character, int32_t p_Limb, Name32 p_Bone, bool p_Aimable = true,
                                    ItemType* p_Item = nullptr)
  {
    Ptr<GameObject> child(new GameObject(p_Bone));
    auto* piece = new CombatGearPieceComponent();
    child->addComponent(Ptr<GameObjectComponent>(piece));
    piece->setWeakpointEnabled(true);
    piece->setWeakpointSlot(static_cast<uint8_t>(p_Limb - 1));
    piece->setWeakpointBoneName(p_Bone);
    if (p_Aimable)
      piece->setWeakpointAngleRange(0.5f, 1.0f);
    piece->setItemType(p_Item);
    p_Character.addChild(child);
    return *piece;
  }

  // A skill known to the skill manager by name for the test's lifetime.
  Skill& addSkill(Name32 p_Name, float p_MinDuration = 0.0f)
  {
    m_OwnedSkills.push_back(std::make_unique<Skill>(p_Name));
    Skill* skill = m_OwnedSkills.back().get();
    skill->m_MinSkillStateDuration = p_MinDuration;
    SkillManager::getInstance()->addSkill(skill);
    m_Skills.push_back(skill);
    return *skill;
  }

  // Starts a skill on the player as its running instance, at the given time into it.
  SkillInstance* run(Skill& p_Skill, float p_Time, uint32_t p_ActorState = 9u)
  {
    SkillInstance* instance = actor().activateSkill(&p_Skill, false, Name32(), 0u, Name32(), 1.0f, 1.0f, nullptr);
    instance->m_CurrentTime = p_Time;
    actor().setActorState(p_ActorState, Name32(), Name32());
    return instance;
  }

  // An enemy in front of the player, locked, low on health and with its head's piece worn
  // through, so that the state offers its finisher: the availability and the target markers
  // (an enemy marker must exist) raise the prompt. withdrawFinisher lets it fall again, as
  // the lock's end does in play: the prompt's shown mark is process-wide.
  Ptr<GameObject> offerFinisher()
  {
    actor().setSkillSelectorName(Name32("hero_hand1"));
    stats().setManaAbsolute(300);
    Ptr<GameObject> enemy = makeCharacter("finisher_enemy", glm::vec3(0.0f, 0.0f, 300.0f));
    enemy->findComponent<CharacterStatsComponent>()->setHealth(0.1f);
    enemy->findComponent<ActorControllerComponent>()->addActorFlags(0x10000u);
    CombatGearPieceComponent& head = addLimb(*enemy, 1, Name32("head"));
    head.m_FinisherWeight = 1;
    head.setDurability(0.0f);
    state->setLockedTarget(enemy.get());
    state->updateFinisherAvailability();
    state->updateTargetMarkers(state->m_LockedTarget);
    return enemy;
  }
  void withdrawFinisher()
  {
    state->unlockTarget(false);
    state->updateFinisherAvailability();
    state->updateTargetMarkers(state->m_LockedTarget);
    TimedActionSequenceManager::getInstance()->clear();
  }

  ActorControllerComponent& actor() const { return *player->findComponent<ActorControllerComponent>(); }
  CharacterStatsComponent& stats() const { return *player->findComponent<CharacterStatsComponent>(); }
  GenericDataComponent& data() const { return *player->findComponent<GenericDataComponent>(); }
  SkeletalAnimationComponent& skeleton() const { return *player->findComponent<SkeletalAnimationComponent>(); }
  CombatGearComponent& gear() const { return *player->findComponent<CombatGearComponent>(); }

  // The categories and actions the state switches, as the input system sees them.
  bool category(Name32 p_Category) const { return input->getActionBindings().isActionIdCategoryEnabled(p_Category); }
  bool action(Name32 p_Action) const { return input->getActionBindings().isActionIdEnabled(p_Action); }

private:
  // The observed screen states start cleared before the game's states are made.
  struct ScreenStatesCleared
  {
    ScreenStatesCleared() { Vantrel::NextMainGameState::resetObservedScreenStates(); }
  };
  ScreenStatesCleared m_ScreenStatesCleared;
  PlayWorld::GameSetUp m_SetUp{Name32("Ostrakon 2")};

public:
  Application* application = m_SetUp.application;
  Vantrel::VantrelAppModule* module = m_SetUp.module;
  Next::InputSystem* input = m_SetUp.input;
  Vantrel::NextMainGameState* state = m_SetUp.state;
  Ptr<GameObject> player;

private:
  std::vector<std::unique_ptr<Skill>> m_OwnedSkills;
  std::vector<Skill*> m_Skills;
};

// Fatal assertions become recorded messages while one lives.
class AssertionRecorder
{
public:
  AssertionRecorder() { m_Previous = Tessel::Foundation::Assert::setFatalAssertionHandler(&record); }
  ~AssertionRecorder() { Tessel::Foundation::Assert::setFatalAssertionHandler(m_Previous); }
  AssertionRecorder(const AssertionRecorder&) = delete;
  AssertionRecorder& operator=(const AssertionRecorder&) = delete;
  static std::vector<std::string>& messages()
  {
    static std::vector<std::string> s_Messages;
    return s_Messages;
  }

private:
  static void record(const Tessel::Foundation::Assert::FatalAssertionReport& p_Report)
  {
    messages().emplace_back(p_Report.message.c_str());
  }
  Tessel::Foundation::Assert::FatalAssertionHandler m_Previous = nullptr;
};
} // namespace ActionStateTest
