// The boss arena: the nanotech boss and two hostile drones, a melee and a ranged one, against
// a scripted player and the player's companion drone for 600 frames with fixed random seeds,
// in one level over the ray-cast world (a floor). The player walks in from afar, strikes the
// boss to draw it, then circles it, striking it every 120 frames and the ranged drone with a
// quick series of three hits twice (each series starts the drone's counter skill), and fells
// the boss at frame 570 while the drones fight on. The companion rides in its case on the
// player's bone and takes over the player's target when ordered out: with two rounds of
// ammunition it fires a burst at the boss until the rounds are spent, flies back, and is
// later sent out at the ranged drone with none left, which it refuses. Every skill ends
// 1.5 s after it started, as the engine would end it. The actors' state changes, skill
// activations, targets, the boss's hit results and the companion's feedback events form a
// transcript that must equal the one kept beside this test, so a change in how the bosses
// and drones fight together shows here.

#include "VTBossWorld.h"
#include "VTDroneMaster.h"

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

uint8_t stateOf(const Combatant& p_Actor)
{
  return static_cast<const Vantrel::SkillBasedAIBehaviorData*>(AIWorld::ai(p_Actor).getAIBehaviorData())->m_CurrentState;
}
GameObject* targetOf(const Combatant& p_Actor)
{
  return static_cast<Vantrel::SkillBasedAIBehaviorData*>(AIWorld::ai(p_Actor).getAIBehaviorData())->getTargetGameObject();
}
// The companion aims its module at the target it took over from the player.
GameObject* moduleTargetOf(const Combatant& p_Actor)
{
  return Vantrel::asPlayerDroneData(AIWorld::ai(p_Actor).getAIBehaviorData())->getRequestTargetObject();
}

// One fighter of the arena as the transcript follows it.
struct ArenaFighter
{
  const char* name;
  Combatant actor;
  GameObject* (*targetOf)(const Combatant&) = &VTAITest::targetOf;
  uint8_t state = 0u;
  size_t activations = 0u;
  GameObject* target = nullptr;
  // The frame at which the running skill started (the harness ends it 45 frames later).
  int64_t skillStart = -1;
};

// Writes one of the companion's feedback events into the transcript as it goes out.
struct FeedbackLine
{
  bool onEvent(EventArgs&)
  {
    *transcript << *frame << " companion " << text << '\n';
    return false;
  }
  std::ostringstream* transcript;
  const uint32_t* frame;
  const char* text;
};

// The player's side of the ammunition: each round the companion announces leaves the
// player's inventory.
struct RoundSpender
{
  bool onAmmoUsed(EventArgs&)
  {
    auto* inventory = master->findComponent<InventoryComponent>();
    const Ptr<ItemInstance> rounds = inventory->getItem(Name32(VTDroneTest::kDroneAmmoItem));
    if (rounds.isValid() && rounds->getQuantity() > 1u)
      rounds->setQuantity(rounds->getQuantity() - 1u);
    else if (rounds.isValid())
      inventory->removeItem(rounds);
    return false;
  }
  GameObject* master;
};

// An order of the player to the companion drone at a frame, looking at a new target first
// when one is given.
struct CompanionOrder
{
  uint32_t frame;
  Name32 order;
  const char* text;
  const Combatant* lookAt;
};

// Holds the AI thread pool while it lives: the frame's path jobs wait until runHeldJobs.
class HeldAIJobs
{
public:
  HeldAIJobs() { Application::getAIThreadPool()->hold(); }
  ~HeldAIJobs() { Application::getAIThreadPool()->release(); }
  HeldAIJobs(const HeldAIJobs&) = delete;
  HeldAIJobs& operator=(const HeldAIJobs&) = delete;
  void runHeldJobs()
  {
    ThreadPool* pool = Application::getAIThreadPool();
    pool->release();
    pool->waitUntilIdle();
    pool->hold();
  }
};

void giveOrder(const Combatant& p_Drone, Name32 p_Order)
{
  p_Drone.object->fireEvent(p_Order, new EventArgs(nullptr, Name32::Blank, 0u));
}
} // namespace

TEST(BossArena, BossAndDronesAgainstAScriptedPlayerMatchTheKeptTranscript)
{
  BossWorld world;
  const VTDroneTest::DroneModuleItems moduleItems;
  PhysicsScene::getInstance()->clear();
  PhysicsScene::getInstance()->addPlane(glm::vec3(0.0f, 1.0f, 0.0f), 0.0f, Name32("floor"), 0xFFFFu);
  for (const char* skill : {"boss_claw", "boss_slam", "drone_stab", "drone_shot", "drone_counter"})
    world.addSkill(skill);
  for (const char* skill : VTDroneTest::kBurstSkills)
    world.addSkill(skill);

  // The player: seen by the drones' sensing, which walks the level's character controllers.
  Combatant player = world.makeCharacter("char_hero", glm::vec3(0.0f, 0.0f, 1500.0f), true);
  player.object->addComponent(Ptr<GameObjectComponent>(new CharacterControllerComponent()));
  LevelManager::getInstance()->getMainLevel()->addObject(player.object);
  world.main->m_Player = player.get();
  player.object->setVisibleLastFrame(true);
  // The player carries the companion's case and two rounds for its gun module.
  const Ptr<GameObject> droneCase = VTDroneTest::makeDroneMaster(player.get());
  Vantrel::ItemDataDroneModuleDesc gun;
  VTDroneTest::setBurstModule(gun);
  ASSERT_TRUE(VTDroneTest::addDroneModule("item_drone_gun", gun));
  VTDroneTest::giveDroneAmmo(player.get(), 2u);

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
  Vantrel::DroneAIBehaviorPlayerDesc companionDesc;
  companionDesc.setToDefault();
  companionDesc.setName(Name32("char_drone_player"));
  Vantrel::DroneAIBehaviorPlayer companion(&companionDesc);

  std::vector<ArenaFighter> fighters;
  fighters.push_back(ArenaFighter{"boss", world.makeBoss("nanomonster")});
  BossWorld::startBoss<Vantrel::BossAIBehaviorNanoMonsterData>(fighters.back().actor, boss);
  const struct
  {
    const char* name;
    Vantrel::BaseDroneAIBehavior* behavior;
    glm::vec3 position;
  } drones[] = {{"melee", &melee, glm::vec3(-300.0f, 300.0f, 0.0f)},
                {"ranged", &ranged, glm::vec3(300.0f, 300.0f, 0.0f)},
                {"companion", &companion, glm::vec3(0.0f, 100.0f, 1500.0f)}};
  for (const auto& drone : drones)
  {
    fighters.push_back(ArenaFighter{drone.name, world.makeAIActor(drone.name, drone.position)});
    Combatant& actor = fighters.back().actor;
    if (drone.behavior == &companion)
    {
      actor.object->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
      // On the player's side: the player keeps the default faction.
      actor.stats().setFaction(0u);
      fighters.back().targetOf = &moduleTargetOf;
    }
    auto* perception = new PerceptionComponent();
    perception->setPerceptionFlags(0x1u | 0x2u | 0x4u);
    perception->setVisualPerceptionRadius(3000.0f);
    perception->setVisualPerceptionDirRangeCos(-1.0f);
    actor.object->addComponent(Ptr<GameObjectComponent>(perception));
    AIWorld::ai(actor).startBehavior(drone.behavior);
    Ptr<AIBehaviorDataDesc> desc = drone.behavior->createAIBehaviorDataDesc();
    AIWorld::ai(actor).getAIBehaviorData()->initFromDescription(*desc);
  }
  const Combatant& companionDrone = fighters.back().actor;
  Vantrel::DroneAIBehaviorPlayerData& companionData =
      *Vantrel::asPlayerDroneData(AIWorld::ai(companionDrone).getAIBehaviorData());
  VTDroneTest::initCompanionData(companionData, player.get()->getName(), Name32("item_drone_gun"));
  for (ArenaFighter& fighter : fighters)
    fighter.state = stateOf(fighter.actor);

  std::ostringstream transcript;
  uint32_t frame = 0u;
  const char* const feedbackTexts[] = {"ammunition used", "out of ammunition", "target not engageable",
                                       "no line of fire", "docked"};
  std::vector<FeedbackLine> feedback;
  for (const char* text : feedbackTexts)
    feedback.push_back(FeedbackLine{&transcript, &frame, text});
  const auto feedbackEvents = VTDroneTest::feedbackEvents();
  for (size_t index = 0u; index < feedbackEvents.size(); ++index)
    companionData.connect(feedbackEvents[index], EventHandler::bind<&FeedbackLine::onEvent>(&feedback[index]));
  RoundSpender spender{player.get()};
  companionData.connect(Vantrel::PlayerDroneEvents::EventDroneAmmoUsed,
                        EventHandler::bind<&RoundSpender::onAmmoUsed>(&spender));
  const float seconds = 1.0f / 30.0f;
  // The player's orders to the companion: out and fire at the boss, turn the burst on the
  // ranged drone the player looks at now, and, with the rounds spent, out and fire again.
  namespace Orders = Vantrel::PlayerDroneEvents;
  const CompanionOrder orders[] = {{200u, Orders::EventDroneUseModule, "use", nullptr},
                                   {215u, Orders::EventDroneTrigger, "trigger", nullptr},
                                   {290u, Orders::EventTargetLimbSelected, "retarget", &fighters[2].actor},
                                   {500u, Orders::EventDroneUseModule, "use", &fighters[0].actor},
                                   {501u, Orders::EventDroneTrigger, "trigger", nullptr}};
  HeldAIJobs jobs;
  for (frame = 0u; frame < 600u; ++frame)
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
      player.actor().m_LookAtTarget = fighters[0].actor.get();
      transcript << frame << " player draws the boss\n";
    }
    for (const CompanionOrder& order : orders)
      if (order.frame == frame)
      {
        if (order.lookAt != nullptr)
          player.actor().m_LookAtTarget = order.lookAt->get();
        transcript << frame << " player orders " << order.text << '\n';
        giveOrder(companionDrone, order.order);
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
    // The drones' path jobs of this frame run on the workers after the AI updates and end
    // before the frame does, so every drone reads them at its next update.
    jobs.runHeldJobs();
    for (size_t index = 1u; index < fighters.size(); ++index)
      fighters[index].actor.object->findComponent<CharacterControllerComponent>()->endFrame(seconds);

    for (ArenaFighter& fighter : fighters)
    {
      const uint8_t state = stateOf(fighter.actor);
      if (state != fighter.state)
        transcript << frame << ' ' << fighter.name << " state " << int(fighter.state) << " -> " << int(state) << '\n';
      fighter.state = state;
      GameObject* target = fighter.targetOf(fighter.actor);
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
  world.main->m_Player = nullptr;
  PhysicsScene::getInstance()->clear();

  const std::string expected = readBossArenaTranscript();
  ASSERT_FALSE(expected.empty()) << "the kept transcript is missing; this run's:\n" << transcript.str();
  EXPECT_EQ(transcript.str(), expected) << "this run's transcript:\n" << transcript.str();
}
} // namespace VTAITest
