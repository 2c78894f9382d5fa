#pragma once
// A small AI world for tests: the combat world with AI actors (AI component, node, stats,
// gear, actor and character controllers) placed in the main level, a player target, a
// navigation graph of nine linked cells around the origin plus an island no link reaches,
// a frame driver and a recorder of behaviour state changes. Every test starts from cleared
// AI globals.

#include "combat/VTCombatTestWorld.h"

#include "TesselCoreAIBehavior.h"
#include "TesselCoreAINavigation.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreGameMessageManager.h"
#include "VTSkillBasedAIBehavior.h"

#include <vector>

namespace VTAITest
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using VTCombatTest::Combatant;

// The navigation graph: cells of radius 300 at x, z in {-500, 0, 500}, linked to their
// neighbours, and an island cell at (3000, 0, 3000) without links.
constexpr float kCellSpacing = 500.0f;
constexpr float kCellRadius = 300.0f;
inline const glm::vec3 kIsland(3000.0f, 0.0f, 3000.0f);
inline const glm::vec3 kOffMesh(-2000.0f, 0.0f, 0.0f);

inline void clearAIGlobals()
{
  PathFinder::getInstance()->clear();
  RouteManager::getInstance()->clear();
  AIGroupBehaviorManager::getInstance()->clear();
  GameObject::ms_LineOfSightTest = nullptr;
  BuffManager::ms_BuffNames.clear();
  GameMessageManager::getInstance()->clear();
}

inline void buildNavigationGraph()
{
  PathFinder* finder = PathFinder::getInstance();
  uint32_t cells[3][3];
  for (int x = 0; x < 3; ++x)
    for (int z = 0; z < 3; ++z)
      cells[x][z] = finder->addNode(glm::vec3((x - 1) * kCellSpacing, 0.0f, (z - 1) * kCellSpacing), kCellRadius);
  for (int x = 0; x < 3; ++x)
    for (int z = 0; z < 3; ++z)
    {
      if (x + 1 < 3)
        finder->link(cells[x][z], cells[x + 1][z]);
      if (z + 1 < 3)
        finder->link(cells[x][z], cells[x][z + 1]);
    }
  finder->addNode(kIsland, kCellRadius);
}

// Records EventAIBehaviorStateChanged fired on one object.
class StateChangeRecorder
{
public:
  struct Change
  {
    uint8_t from;
    uint8_t to;
  };

  explicit StateChangeRecorder(GameObject* p_Object)
  {
    m_Connection = p_Object->connect(AIBehavior::EventAIBehaviorStateChanged,
                                     EventHandler::bind<&StateChangeRecorder::onEvent>(this));
  }
  bool onEvent(EventArgs& p_Args)
  {
    if (auto* args = dynamic_cast<AIBehaviorStateChangedEventArgs*>(&p_Args))
      m_Changes.push_back(Change{args->getOldState(), args->getNewState()});
    else
      m_Changes.push_back(Change{0xFFu, 0xFFu});
    return true;
  }
  const std::vector<Change>& changes() const { return m_Changes; }

private:
  Ptr<Object::Connection> m_Connection;
  std::vector<Change> m_Changes;
};

class AIWorld : public VTCombatTest::CombatWorld
{
public:
  AIWorld()
  {
    clearAIGlobals();
    buildNavigationGraph();
  }
  ~AIWorld() { clearAIGlobals(); }

  // An AI actor facing +z at the position, in the main level.
  Combatant makeAIActor(const char* p_Name, const glm::vec3& p_Position = glm::vec3(0.0f))
  {
    Combatant actor = makeCharacter(p_Name, p_Position);
    actor.object->addComponent(Ptr<GameObjectComponent>(new AIComponent()));
    actor.object->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
    actor.object->addComponent(Ptr<GameObjectComponent>(new CharacterControllerComponent()));
    actor.stats().setFaction(1u);
    LevelManager::getInstance()->getMainLevel()->addObject(actor.object);
    return actor;
  }

  // The player, a target for the AI, in the main level.
  Combatant makeTarget(const glm::vec3& p_Position = glm::vec3(0.0f, 0.0f, 300.0f))
  {
    Combatant target = makeCharacter("char_hero", p_Position, true);
    target.object->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
    LevelManager::getInstance()->getMainLevel()->addObject(target.object);
    return target;
  }

  static AIComponent& ai(const Combatant& p_Actor) { return *p_Actor.object->findComponent<AIComponent>(); }

  // Frames of the AI: the path finder answers pending requests, then every listed actor's
  // AI component runs one update.
  static void runFrames(std::initializer_list<const Combatant*> p_Actors, uint32_t p_Frames, float p_Seconds = 1.0f / 30.0f)
  {
    for (uint32_t frame = 0u; frame < p_Frames; ++frame)
    {
      PathFinder::getInstance()->processRequests();
      for (const Combatant* actor : p_Actors)
        ai(*actor).updateAI(p_Seconds);
    }
  }

  // A registered skill owned by the world.
  Skill& addSkill(const char* p_Name)
  {
    m_Skills.push_back(std::make_unique<Skill>(Name32(p_Name)));
    SkillManager::getInstance()->addSkill(m_Skills.back().get());
    return *m_Skills.back();
  }

private:
  std::vector<std::unique_ptr<Skill>> m_Skills;
};

// The skill-based layer as a concrete behaviour: it fills the data's actor references the
// way every game behaviour does before the common initialisation.
class SkillTestBehavior : public Vantrel::SkillBasedAIBehavior
{
public:
  using DescriptionClass = Vantrel::SkillBasedAIBehaviorDesc;

  explicit SkillTestBehavior(const ObjectDesc* p_Desc = nullptr) : Vantrel::SkillBasedAIBehavior(p_Desc)
  {
    if (p_Desc != nullptr)
      initFromDescription(*p_Desc);
  }
  uint32_t getTypeID() const override { return 1u; }
  AIBehaviorData* createAIBehaviorData(AIComponent*) const override { return new Vantrel::SkillBasedAIBehaviorData(); }
  bool init(AIComponent* p_Component, AIBehaviorData* p_Data) override
  {
    auto* data = static_cast<Vantrel::SkillBasedAIBehaviorData*>(p_Data);
    GameObject* actor = p_Component->getGameObject();
    data->actorController = actor->getComponent<ActorControllerComponent>();
    data->ownStats = actor->getComponent<CharacterStatsComponent>();
    return Vantrel::SkillBasedAIBehavior::init(p_Component, p_Data);
  }
};

inline Vantrel::SkillBasedAIBehaviorData& skillData(const Combatant& p_Actor)
{
  return *static_cast<Vantrel::SkillBasedAIBehaviorData*>(AIWorld::ai(p_Actor).getAIBehaviorData());
}

// Adds a row to a skill-entry array.
inline Vantrel::AIBehaviorSkillEntry& addEntry(Tessel::Core::PropertyArray& p_Array, const char* p_Skill,
                                               float p_Probability = 1.0f, uint8_t p_MaxRepetitions = 0u)
{
  auto& entry = *static_cast<Vantrel::AIBehaviorSkillEntry*>(p_Array.addElement());
  entry.setSkillName(Name32(p_Skill));
  entry.SkillProbability = p_Probability;
  entry.MaxRepetitions = p_MaxRepetitions;
  return entry;
}
} // namespace VTAITest
