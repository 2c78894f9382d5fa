// The boss arena: the nanotech boss and two hostile drones, a melee and a ranged one, against
// a scripted player for 600 frames with fixed random seeds, in one level over the ray-cast
// world (a floor). The player walks in from afar, strikes the boss to draw it, then circles
// it, striking it every 120 frames and the ranged drone with a quick series of three hits
// twice (each series starts the drone's counter skill), and fells the boss at frame 570
// while the drones fight on. Every skill ends 1.5 s after it started, as the engine would end it. The actors'
// state changes, skill activations, targets and the boss's hit results form a transcript that
// must equal the one kept beside this test, so a change in how the bosses and drones fight
// together shows here.

#include "VTBossWorld.h"

#include "VTBossAIBehaviorNanoMonster.h"
#include "VTDroneAIBehaviorMelee.h"
#include "VTDroneAIBehaviorRanged.h"

#include "TesselCoreApplication.h"
#include "TesselCorePhysics.h"
#include "TesselCoreThreadPool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace VTAITest
{
namespace
{
std::string readBossArenaTranscript()
{
  std::ifstream file(std::string(VANTREL_AI_TEST_DIR) + "/VTBossArenaTranscript.txt");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// One fighter of the arena as the transcript follows it.
struct ArenaFighter
{
  const char* name;
  Combatant actor;
  uint8_t state = 0u;
  size_t activations = 0u;
  GameObject* target = nullptr;
  // The frame at which the running skill started (the harness ends it 45 frames later).
  int64_t skillStart = -1;
};

uint8_t stateOf(const Combatant& p_Actor)
{
  return static_cast<const Vantrel::SkillBasedAIBehaviorData*>(AIWorld::ai(p_Actor).getAIBehaviorData())->m_CurrentState;
}
GameObject* targetOf(const Combatant& p_Actor)
{
  return static_cast<Vantrel::SkillBasedAIBehaviorData*>(AIWorld::ai(p_Actor).getAIBehaviorData())->getTargetGameObject();
}
} // namespace

TEST(BossArena, BossAndDronesAgainstAScriptedPlayerMatchTheKeptTranscript)
{
  BossWorld world;
  PhysicsScene::getInstance()->clear();
  PhysicsScene::getInstance()->addPlane(glm::vec3(0.0f, 1.0f, 0.0f), 0.0f, Name32("floor"), 0xFFFFu);
  for (const char* skill : {"boss_claw", "boss_slam", "drone_stab", "drone_shot", "drone_counter"})
    world.addSkill(skill);

  // The player: seen by the drones' sensing, which walks the level's character controllers.
  Combatant player = world.makeCharacter("char_hero", glm::vec3(0.0f, 0.0f, 1500.0f), true);
  player.object->addComponent(Ptr<GameObjectComponent>(new CharacterControllerComponent()));
  LevelManager::getInstance()->getMainLevel()->addObject(player.object);
  world.main->m_PlayerObject = player.get();
  player.object->setVisibleLastFrame(true);

  Vantrel::BossAIBehaviorNanoMonster boss{nullptr};
  addEntry(boss.SkillEntry, "boss_claw", 1.0f);
  addEntry(boss.SkillEntry, "boss_slam", 2.0f);
  Vantrel::DroneAIBehaviorMeleeDesc meleeDesc;
  Vantrel::DroneAIBehaviorMelee melee(&meleeDesc);
  addEntry(melee.SkillEntry, "drone_stab", 1.0f);
  Vantrel::DroneAIBehaviorRangedDesc rangedDesc;
  rangedDesc.CounterSkillName = Name32("drone_counter");
  rangedDesc.CounterSkillChance = 1.0f;
  Vantrel::DroneAIBehaviorRanged ranged(&rangedDesc);
  addEntry(ranged.SkillEntry, "drone_shot", 1.0f);

  std::vector<ArenaFighter> fighters;
  fighters.push_back(ArenaFighter{"boss", world.makeBoss("nanomonster")});
  BossWorld::startBoss<Vantrel::BossAIBehaviorNanoMonsterData>(fighters.back().actor, boss);
  const struct
  {
    const char* name;
    Vantrel::BaseDroneAIBehavior* behavior;
    glm::vec3 position;
  } drones[] = {{"melee", &melee, glm::vec3(-300.0f, 300.0f, 0.0f)}, {"ranged", &ranged, glm::vec3(300.0f, 300.0f, 0.0f)}};
  for (const auto& drone : drones)
  {
    fighters.push_back(ArenaFighter{drone.name, world.makeAIActor(drone.name, drone.position)});
    Combatant& actor = fighters.back().actor;
    auto* perception = new PerceptionComponent();
    perception->setPerceptionFlags(0x1u | 0x2u | 0x4u);
    perception->setVisualPerceptionRadius(3000.0f);
    perception->setVisualPerceptionDirRangeCos(-1.0f);
    actor.object->addComponent(Ptr<GameObjectComponent>(perception));
    AIWorld::ai(actor).startBehavior(drone.behavior);
    Ptr<AIBehaviorDataDesc> desc = drone.behavior->createAIBehaviorDataDesc();
    AIWorld::ai(actor).getAIBehaviorData()->initFromDescription(*desc);
  }
  for (ArenaFighter& fighter : fighters)
    fighter.state = stateOf(fighter.actor);

  std::ostringstream transcript;
  const float seconds = 1.0f / 30.0f;
  for (uint32_t frame = 0u; frame < 600u; ++frame)
  {
    // In from afar for 150 frames, then round the boss at 350 units.
    if (frame < 150u)
      player.object->setWorldPosition(glm::vec3(0.0f, 0.0f, 1500.0f - 7.6667f * static_cast<float>(frame)));
    else
    {
      const float turn = 0.01f * static_cast<float>(frame - 150u);
      player.object->setWorldPosition(glm::vec3(350.0f * std::sin(turn), 0.0f, 350.0f * std::cos(turn)));
    }
    // The player is heard every 20 frames; at frame 90 it strikes at the boss from afar.
    for (ArenaFighter& fighter : fighters)
    {
      AIComponent& ai = AIWorld::ai(fighter.actor);
      if (frame % 20u == 0u)
      {
        GameMessage heard;
        heard.setMessageType(2u);
        heard.m_Source = player.get();
        ai.getAIBehavior()->onGameMessage(&ai, ai.getAIBehaviorData(), &heard);
      }
    }
    if (frame == 90u)
    {
      GameMessage attack;
      attack.m_Source = player.get();
      attack.m_Flags = 0x02u;
      AIComponent& ai = AIWorld::ai(fighters[0].actor);
      boss.onGameMessage(&ai, ai.getAIBehaviorData(), &attack);
      transcript << frame << " player draws the boss\n";
    }
    if (frame % 120u == 60u && frame > 90u)
    {
      VTCombatTest::Hit hit(player.get(), Name32("player_slash"));
      hit.reaction.healthChange = -5;
      hit.reaction.reactionType = 5;
      boss.handleHitMessage(&fighters[0].actor.actor(), player.get(), &hit.message, nullptr, &hit.instance, hit.reaction);
      transcript << frame << " boss hit reaction " << hit.reaction.reactionType << " health " << hit.reaction.healthChange
                 << " flags " << hit.reaction.flags << '\n';
    }
    if (frame == 300u || frame == 302u || frame == 304u || frame == 500u || frame == 502u || frame == 504u)
    {
      Tessel::Core::SkillMessageReactionData reaction;
      reaction.relativeHealthChange = -0.2f;
      reaction.healthChange = -20;
      reaction.reactionType = 5;
      ranged.handleHitMessage(&fighters[2].actor.actor(), player.get(), nullptr, nullptr, nullptr, reaction);
    }
    // The player's last blow fells the boss; the drones fight on.
    if (frame == 570u)
      fighters[0].actor.stats().setHealth(0.0f);

    PathFinder::getInstance()->processRequests();
    for (ArenaFighter& fighter : fighters)
      AIWorld::ai(fighter.actor).updateAI(seconds);
    // The drones' path jobs of this frame end before the frame does.
    Application::getAIThreadPool()->waitUntilIdle();
    for (size_t index = 1u; index < fighters.size(); ++index)
      fighters[index].actor.object->findComponent<CharacterControllerComponent>()->endFrame(seconds);

    for (ArenaFighter& fighter : fighters)
    {
      const uint8_t state = stateOf(fighter.actor);
      if (state != fighter.state)
        transcript << frame << ' ' << fighter.name << " state " << int(fighter.state) << " -> " << int(state) << '\n';
      fighter.state = state;
      GameObject* target = targetOf(fighter.actor);
      if (target != fighter.target)
        transcript << frame << ' ' << fighter.name << " target " << (target != nullptr ? target->getName().getHash() : 0u)
                   << '\n';
      fighter.target = target;
      ActorControllerComponent& actor = fighter.actor.actor();
      const auto& list = actor.getSkillActivations();
      for (size_t skill = fighter.activations; skill < list.size(); ++skill)
      {
        transcript << frame << ' ' << fighter.name << " skill "
                   << (list[skill].skill != nullptr ? list[skill].skill->getName().getHash() : 0u) << '\n';
        fighter.skillStart = frame;
      }
      fighter.activations = list.size();
      if (fighter.skillStart >= 0 && frame >= static_cast<uint32_t>(fighter.skillStart) + 45u)
      {
        actor.finishCurrentSkillInstance();
        fighter.skillStart = -1;
      }
    }
  }
  for (ArenaFighter& fighter : fighters)
    AIWorld::ai(fighter.actor).stopBehavior();
  Application::getAIThreadPool()->waitUntilIdle();
  world.main->m_PlayerObject = nullptr;
  PhysicsScene::getInstance()->clear();

  const std::string expected = readBossArenaTranscript();
  ASSERT_FALSE(expected.empty()) << "the kept transcript is missing; this run's:\n" << transcript.str();
  EXPECT_EQ(transcript.str(), expected) << "this run's transcript:\n" << transcript.str();
}
} // namespace VTAITest
