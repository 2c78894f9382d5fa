// The arena: one enemy of every family against a scripted player for 600 frames with fixed
// random seeds, in a level with a navigation mesh of nine cells around the ring's centre. The
// player walks in from afar (off the mesh at first), circles the ring of enemies, is seen by
// each of them every 20 frames and strikes each of them every 120 frames. The actors move as
// the engine moves them (along their move directions, or after their follow targets on the
// mesh, once a frame) and every skill ends 1.5 s after it started. The run keeps a log of the enemies' state changes, skill activations and targets,
// and the checks read in it what each family must do and when.

#include "VTArenaLog.h"
#include "VTEnemyFamilyWorld.h"

#include "VTAIBehaviors.h"

#include "TesselCoreModelComponent.h"
#include "TesselCoreTaskManager.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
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

// Where the scripted player stands at the frame: in from afar for 150 frames, then round the
// ring at 250 units from its centre.
glm::vec3 playerAt(uint32_t p_Frame)
{
  if (p_Frame < 150u)
    return glm::vec3(0.0f, 0.0f, 1500.0f - 8.3333f * static_cast<float>(p_Frame));
  const float turn = 0.01f * static_cast<float>(p_Frame - 150u);
  return glm::vec3(250.0f * std::sin(turn), 0.0f, 250.0f * std::cos(turn));
}

float groundDistance(const glm::vec3& p_A, const glm::vec3& p_B)
{
  return std::hypot(p_A.x - p_B.x, p_A.z - p_B.z);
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

} // namespace

TEST(AiStepsEnemyArena, EveryFamilyFightsAScriptedPlayerAsItsRulesSay)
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
  std::vector<GameObject*> targets;
  std::vector<int64_t> skillStarts;
  std::vector<glm::vec3> homes;
  std::vector<bool> beyondLeash;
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
    targets.push_back(nullptr);
    skillStarts.push_back(-1);
    homes.push_back(actors.back().object->getWorldPosition());
    beyondLeash.push_back(false);
  }
  ArenaLog log;
  ArenaSpottedCount spotted;
  auto connection = Object::Connect(Vantrel::EnemyAIBehaviorAggressive::EventPlayerSpotted,
                                    EventHandler::bind<&ArenaSpottedCount::onEvent>(&spotted), 0u, false, false, nullptr);

  const float seconds = 1.0f / 30.0f;
  for (uint32_t frame = 0u; frame < 600u; ++frame)
  {
    player.object->setWorldPosition(playerAt(frame));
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
        log.add(frame, entries[index].family, "hit reaction", hit.reaction.reactionType);
      }
    }
    const uint32_t spottedBefore = spotted.count;
    ClockManager::getInstance()->getClock(Vantrel::BaseEnemyAIBehavior::kEngineClockName)->advance(seconds);
    PathFinder::getInstance()->processRequests();
    for (size_t index = 0u; index < actors.size(); ++index)
      AIWorld::ai(actors[index]).updateAI(seconds);
    for (Combatant& actor : actors)
      actor.actor().updateMovement(seconds);
    Tessel::Core::TaskManager::recordFrameTime(seconds);
    for (size_t index = 0u; index < actors.size(); ++index)
    {
      const auto state =
          static_cast<uint8_t>(Vantrel::asEnemyData(AIWorld::ai(actors[index]).getAIBehaviorData())->getState());
      const char* family = entries[index].family;
      // Whether the chase has taken the enemy as far as its leash from its base.
      auto* data = Vantrel::asEnemyData(AIWorld::ai(actors[index]).getAIBehaviorData());
      const float leash = behaviors[index]->getLeashDistance(&AIWorld::ai(actors[index]), data);
      const glm::vec3 fromBase = actors[index].object->getWorldPosition() - data->m_HomePosition;
      const bool beyond = leash > 0.0f && glm::dot(fromBase, fromBase) >= leash * leash;
      if (beyond != beyondLeash[index])
        log.add(frame, family, "leash", beyond ? 1u : 0u);
      beyondLeash[index] = beyond;
      if (state != states[index])
        log.add(frame, family, "state", state);
      states[index] = state;
      GameObject* target = Vantrel::asEnemyData(AIWorld::ai(actors[index]).getAIBehaviorData())->getTargetGameObject();
      if (target != targets[index])
        log.add(frame, family, "target", target != nullptr ? target->getName().getHash() : 0u);
      targets[index] = target;
      ActorControllerComponent& actor = actors[index].actor();
      const auto& list = actor.getSkillActivations();
      for (size_t skill = activations[index]; skill < list.size(); ++skill)
      {
        log.add(frame, family, "skill", list[skill].skill != nullptr ? list[skill].skill->getName().getHash() : 0u);
        skillStarts[index] = frame;
      }
      activations[index] = list.size();
      if (skillStarts[index] >= 0 && frame >= static_cast<uint32_t>(skillStarts[index]) + 45u)
      {
        actor.finishCurrentSkillInstance();
        skillStarts[index] = -1;
      }
    }
    if (spotted.count != spottedBefore)
      log.add(frame, "any", "spotted", spotted.count - spottedBefore);
  }
  for (Combatant& actor : actors)
    AIWorld::ai(actor).stopBehavior();
  world.main->m_Player = nullptr;
  Tessel::Core::TaskManager::reset();

  SCOPED_TRACE("the run's log:\n" + log.text());
  const uint32_t hero = hashOf("char_hero");
  const uint32_t slash = hashOf("arena_slash");
  const auto state = [](Vantrel::eEnemyState p_State) { return static_cast<uint32_t>(p_State); };
  const uint32_t attack = state(Vantrel::eEnemyState::Attack);
  const uint32_t unreachable = state(Vantrel::eEnemyState::TargetUnreachable);
  const uint32_t backToMesh = state(Vantrel::eEnemyState::ReturnToValidNavmesh);
  const PathFinder* mesh = PathFinder::getInstance();
  // The first frame at which the player stands on the navigation mesh.
  uint32_t playerOnMesh = 0u;
  while (!mesh->isOnNavmesh(playerAt(playerOnMesh)))
    ++playerOnMesh;
  ASSERT_GT(playerOnMesh, 1u);
  // A skill starts only in Attack (the state at the end of the frame before, or of the frame).
  const auto strikesOnlyInAttack = [&](const char* p_Family) {
    for (const LogLine& strike : log.of(p_Family, "skill"))
      EXPECT_TRUE(log.stateAt(p_Family, strike.frame, 0u) == attack ||
                  (strike.frame > 0u && log.stateAt(p_Family, strike.frame - 1u, 0u) == attack))
          << p_Family << " strikes outside Attack at " << strike.frame;
  };

  for (size_t index = 0u; index < entries.size(); ++index)
  {
    const std::string family = entries[index].family;
    SCOPED_TRACE(family);
    for (const LogLine& strike : log.of(family, "skill"))
      EXPECT_EQ(strike.value, slash) << strike.frame;
    strikesOnlyInAttack(family.c_str());
    if (family == "Zombie" || family == "Turret" || family == "Robot")
      continue;
    // The enemy base: the first sighting makes the player the target; an enemy on the mesh
    // goes into Attack at once, one beside it walks back onto the mesh first (at its roaming
    // speed) and then goes on in Attack. It strikes at once, but with the player off the mesh
    // the target cannot be reached: the enemy waits in TargetUnreachable, striking nothing,
    // until the player steps onto the mesh, and then fights on in Attack, striking again and
    // again while the player circles the ring.
    EXPECT_EQ(log.first(family, "target", hero), 0);
    int64_t engaged = 0;
    if (mesh->isOnNavmesh(homes[index]))
    {
      EXPECT_EQ(log.first(family, "state", attack), 0);
    }
    else
    {
      glm::vec3 nearest(0.0f);
      ASSERT_TRUE(mesh->findNearestPointOnNavmesh(homes[index], nearest));
      EXPECT_EQ(log.first(family, "state", backToMesh), 0);
      engaged = log.first(family, "state", attack);
      const float walk = groundDistance(homes[index], nearest) / 500.0f * 30.0f;
      EXPECT_GE(engaged, 1);
      EXPECT_LE(engaged, static_cast<int64_t>(walk) + 2) << "the walk back to the mesh takes " << walk << " frames";
    }
    // The message's change of state comes before the frame's update, which strikes in it; the
    // walk's change comes at the end of an update, so the strike follows in the next one.
    const int64_t struck = log.first(family, "skill", slash);
    EXPECT_EQ(struck, engaged == 0 ? 0 : engaged + 1);
    const int64_t waits = log.first(family, "state", unreachable);
    EXPECT_EQ(waits, struck + 1);
    EXPECT_EQ(log.first(family, "state", attack, static_cast<uint32_t>(waits)), static_cast<int64_t>(playerOnMesh));
    EXPECT_TRUE(log.of(family, "skill", static_cast<uint32_t>(waits), playerOnMesh - 1u).empty());
    // Meanwhile it follows its target along the mesh. One that the chase takes as far as its
    // leash from its base gives up in its next Attack frame: back to base, the target dropped.
    const int64_t leashed = log.first(family, "leash", 1u);
    if (leashed >= 0)
    {
      const int64_t givesUp = std::max(leashed, static_cast<int64_t>(playerOnMesh)) + 1;
      EXPECT_EQ(log.first(family, "state", state(Vantrel::eEnemyState::ReturnToBase)), givesUp);
      EXPECT_EQ(log.first(family, "target", 0u), givesUp);
      continue;
    }
    EXPECT_LT(log.first(family, "state", state(Vantrel::eEnemyState::ReturnToBase)), 0);
    EXPECT_EQ(log.of(family, "target").size(), 1u) << "the player stays the target";
    EXPECT_EQ(log.stateAt(family, 599u, 0u), attack);
    EXPECT_GE(log.of(family, "skill", playerOnMesh).size(), 5u);
  }

  // The robot walks by its own locomotion: it is off the mesh at the start, walks back onto it
  // within a second, and fights on in Attack; whenever its steps take it off the mesh it comes
  // back within a second.
  EXPECT_EQ(log.first("Robot", "target", hero), 0);
  for (const LogLine& off : log.of("Robot", "state"))
  {
    if (off.value != backToMesh)
      continue;
    const int64_t back = log.first("Robot", "state", attack, off.frame + 1u);
    EXPECT_GT(back, static_cast<int64_t>(off.frame));
    EXPECT_LE(back, static_cast<int64_t>(off.frame) + 30) << off.frame;
  }
  EXPECT_GE(log.of("Robot", "skill").size(), 5u);

  // The zombie (initialised from its default description: notice distance 400, wake distance
  // 200, a wake-up countdown of 5 s) ignores sightings from 400 units on; the first sighting
  // nearer than that starts its wake-up, and it attacks once the player comes nearer than 200
  // or the countdown runs out, whichever is first.
  const glm::vec3 zombie = homes[11];
  ASSERT_EQ(std::string(entries[11].family), "Zombie");
  uint32_t wakes = 0u;
  while (wakes < 600u && (wakes % 20u != 0u || groundDistance(playerAt(wakes), zombie) >= 400.0f))
    ++wakes;
  ASSERT_LT(wakes, 600u);
  EXPECT_GT(groundDistance(playerAt(wakes), zombie), 200.0f);
  uint32_t rises = wakes;
  while (rises < wakes + 150u && groundDistance(playerAt(rises), zombie) >= 200.0f)
    ++rises;
  EXPECT_TRUE(log.of("Zombie", "state", 0u, rises - 1u).empty());
  EXPECT_EQ(log.first("Zombie", "state", attack), static_cast<int64_t>(rises));
  EXPECT_EQ(log.first("Zombie", "target", hero), static_cast<int64_t>(rises));
  EXPECT_EQ(log.first("Zombie", "skill", slash), static_cast<int64_t>(rises));

  // The turret never walks: sightings do not engage it (its own sweep and cone do), and it is
  // never sent back to the mesh.
  for (const LogLine& change : log.of("Turret", "state"))
  {
    EXPECT_NE(change.value, backToMesh) << change.frame;
    EXPECT_NE(change.frame % 20u, 0u) << change.frame;
  }
}
} // namespace VTAITest
