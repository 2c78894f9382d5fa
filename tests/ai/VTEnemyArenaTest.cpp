// The arena: one enemy of every family against a scripted player for 600
// frames with fixed random seeds. The player walks in from afar, circles the ring of enemies,
// is seen by each of them every 20 frames and strikes each of them every 120 frames. The
// enemies' state transitions, skill activations and spotted events form a transcript that
// must equal the one kept beside this test, so a change of any family's conduct shows here.

#include "VTEnemyFamilyWorld.h"

#include "VTAIBehaviors.h"

#include "TesselCoreTaskManager.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace VTAITest
{
namespace
{
struct ArenaEntry
{
  const char* family;
  std::function<std::unique_ptr<Vantrel::BaseEnemyAIBehavior>()> make;
};

// A behaviour of the family from its own description, with one sure strike to choose.
template <class T>
ArenaEntry arenaEntry(const char* p_Family)
{
  return ArenaEntry{p_Family, [] {
                      typename T::DescriptionClass desc;
                      auto* skill = static_cast<Vantrel::AIBehaviorSkillEntryDesc*>(desc.SkillEntry.addElementDesc());
                      skill->SkillName = Name32("arena_slash");
                      skill->SkillProbability = 1.0f;
                      return std::make_unique<T>(&desc);
                    }};
}

struct ArenaSpottedCount
{
  bool onEvent(EventArgs&)
  {
    ++count;
    return false;
  }
  uint32_t count = 0u;
};

std::string readArenaTranscript()
{
  std::ifstream file(std::string(VANTREL_AI_TEST_DIR) + "/VTEnemyArenaTranscript.txt");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}
} // namespace

TEST(EnemyArena, SixHundredFramesMatchTheKeptTranscript)
{
  EnemyFamilyWorld world;
  Tessel::Core::TaskManager::reset();
  Vantrel::EnemyAIBehaviorDataRobot::resetCreationIndex();
  PhysicsScene::getInstance()->addPlane(glm::vec3(0.0f, 1.0f, 0.0f), 0.0f, Name32("stone"));
  const std::vector<ArenaEntry> entries = {
      arenaEntry<Vantrel::EnemyAIBehaviorAggressive>("Aggressive"),
      arenaEntry<Vantrel::EnemyAIBehaviorPassive>("Passive"),
      arenaEntry<Vantrel::EnemyAIBehaviorCombatPrototype>("CombatPrototype"),
      arenaEntry<Vantrel::EnemyAIBehaviorCombatLimbsPrototype>("CombatLimbsPrototype"),
      arenaEntry<Vantrel::EnemyAIBehaviorAgile>("Agile"),
      arenaEntry<Vantrel::EnemyAIBehaviorHeavy>("Heavy"),
      arenaEntry<Vantrel::EnemyAIBehaviorWorkerRanged>("WorkerRanged"),
      arenaEntry<Vantrel::EnemyAIBehaviorRoboticDog>("RoboticDog"),
      arenaEntry<Vantrel::EnemyAIBehaviorNanomass>("Nanomass"),
      arenaEntry<Vantrel::EnemyAIBehaviorSecurityAgile>("SecurityAgile"),
      arenaEntry<Vantrel::EnemyAIBehaviorHazardFire>("HazardFire"),
      arenaEntry<Vantrel::EnemyAIBehaviorZombie>("Zombie"),
      arenaEntry<Vantrel::EnemyAIBehaviorAndroid>("Android"),
      arenaEntry<Vantrel::EnemyAIBehaviorStatue>("Statue"),
      arenaEntry<Vantrel::EnemyAIBehaviorGovernmentPatrol>("GovernmentPatrol"),
      arenaEntry<Vantrel::EnemyAIBehaviorNewGovernmentPatrol>("NewGovernmentPatrol"),
      arenaEntry<Vantrel::EnemyAIBehaviorHunter>("Hunter"),
      arenaEntry<Vantrel::EnemyAIBehaviorScavenger>("Scavenger"),
      arenaEntry<Vantrel::EnemyAIBehaviorNanoBeast>("NanoBeast"),
      arenaEntry<Vantrel::EnemyAIBehaviorRobot>("Robot"),
      arenaEntry<Vantrel::EnemyAIBehaviorTurret>("Turret"),
      arenaEntry<Vantrel::EnemyAIBehaviorGeneral>("General"),
  };
  Combatant player = world.makeTarget(glm::vec3(0.0f, 0.0f, 1500.0f));
  world.main->m_Player = player.get();
  player.object->setVisibleLastFrame(true);
  world.armWithSword(player, 20);
  world.addSkill("arena_slash");
  std::vector<std::unique_ptr<Vantrel::BaseEnemyAIBehavior>> behaviors;
  std::vector<Combatant> actors;
  std::vector<uint8_t> states;
  std::vector<size_t> activations;
  for (size_t index = 0u; index < entries.size(); ++index)
  {
    const float angle = 6.2831853f * static_cast<float>(index) / static_cast<float>(entries.size());
    actors.push_back(world.makeAIActor(entries[index].family, glm::vec3(400.0f * std::sin(angle), 0.0f,
                                                                        400.0f * std::cos(angle))));
    actors.back().object->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
    if (std::string(entries[index].family) == "Turret")
    {
      // The turret's rig, and its eyes.
      auto* model = new ModelComponent();
      actors.back().object->addComponent(Ptr<GameObjectComponent>(model));
      model->getSkeleton()->addBone(Vantrel::EnemyAIBehaviorTurret::kRigBone, glm::vec3(0.0f, 100.0f, 0.0f));
      actors.back().object->addComponent(Ptr<GameObjectComponent>(new PerceptionComponent()));
    }
    behaviors.push_back(entries[index].make());
    EnemyFamilyWorld::startEnemy(actors.back(), *behaviors.back());
    states.push_back(static_cast<uint8_t>(Vantrel::asEnemyData(AIWorld::ai(actors.back()).getAIBehaviorData())->getState()));
    activations.push_back(0u);
  }
  std::ostringstream transcript;
  ArenaSpottedCount spotted;
  auto connection = Object::Connect(Vantrel::EnemyAIBehaviorAggressive::EventPlayerSpotted,
                                    EventHandler::bind<&ArenaSpottedCount::onEvent>(&spotted), 0u, false, false, nullptr);

  const float seconds = 1.0f / 30.0f;
  for (uint32_t frame = 0u; frame < 600u; ++frame)
  {
    // In from afar for 150 frames, then round the ring at 250 units from its centre.
    if (frame < 150u)
      player.object->setWorldPosition(glm::vec3(0.0f, 0.0f, 1500.0f - 8.3333f * static_cast<float>(frame)));
    else
    {
      const float turn = 0.01f * static_cast<float>(frame - 150u);
      player.object->setWorldPosition(glm::vec3(250.0f * std::sin(turn), 0.0f, 250.0f * std::cos(turn)));
    }
    for (size_t index = 0u; index < actors.size(); ++index)
    {
      AIComponent& ai = AIWorld::ai(actors[index]);
      if (frame % 20u == 0u)
      {
        GameMessage sighting;
        sighting.setMessageType(2u);
        sighting.m_Source = player.get();
        behaviors[index]->onGameMessage(&ai, ai.getAIBehaviorData(), &sighting);
      }
      if (frame % 120u == 60u)
      {
        VTCombatTest::Hit hit(player.get(), Name32("arena_slash"));
        behaviors[index]->handleHitMessage(&actors[index].actor(), player.get(), &hit.message, nullptr, &hit.instance,
                                           hit.reaction);
        transcript << frame << ' ' << entries[index].family << " hit reaction " << hit.reaction.reactionType
                   << " health " << hit.reaction.healthChange << " flags " << hit.reaction.flags << '\n';
      }
    }
    const uint32_t spottedBefore = spotted.count;
    ClockManager::getInstance()->getClock(Vantrel::BaseEnemyAIBehavior::kEngineClockName)->advance(seconds);
    PathFinder::getInstance()->processRequests();
    for (size_t index = 0u; index < actors.size(); ++index)
      AIWorld::ai(actors[index]).updateAI(seconds);
    Tessel::Core::TaskManager::recordFrameTime(seconds);
    for (size_t index = 0u; index < actors.size(); ++index)
    {
      const auto state =
          static_cast<uint8_t>(Vantrel::asEnemyData(AIWorld::ai(actors[index]).getAIBehaviorData())->getState());
      if (state != states[index])
        transcript << frame << ' ' << entries[index].family << " state " << int(states[index]) << " -> " << int(state)
                   << '\n';
      states[index] = state;
      const auto& list = actors[index].actor().getSkillActivations();
      for (size_t skill = activations[index]; skill < list.size(); ++skill)
        transcript << frame << ' ' << entries[index].family << " skill "
                   << (list[skill].skill != nullptr ? list[skill].skill->getName().getHash() : 0u) << '\n';
      activations[index] = list.size();
    }
    if (spotted.count != spottedBefore)
      transcript << frame << " spotted " << (spotted.count - spottedBefore) << '\n';
  }
  for (Combatant& actor : actors)
    AIWorld::ai(actor).stopBehavior();
  world.main->m_Player = nullptr;
  Tessel::Core::TaskManager::reset();

  const std::string expected = readArenaTranscript();
  ASSERT_FALSE(expected.empty()) << "the kept transcript is missing";
  EXPECT_EQ(transcript.str(), expected) << "this run's transcript:\n" << transcript.str();
}
} // namespace VTAITest
