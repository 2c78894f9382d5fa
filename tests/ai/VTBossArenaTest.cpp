// The boss arena: the nanotech boss and two hostile drones, a melee and a ranged one, against
// a scripted player and the player's companion drone for 600 frames with fixed random seeds,
// in one level over the ray-cast world (a floor). The player walks in from afar, strikes the
// boss to draw it, then circles it, striking it every 120 frames and the ranged drone with a
// quick series of three hits twice, and fells the boss at frame 570 while the drones fight on.
// The companion rides in its case on the player's bone and takes over the player's target when
// ordered out: with two rounds of ammunition it fires a burst at the boss until the rounds are
// spent, flies back, and is later sent out with none left, which it refuses. Every skill ends
// 1.5 s after it started, as the engine would end it. The run keeps a log of the actors' state
// changes, skill activations, targets and the companion's feedback events, and the checks read
// in it what each of them must do and when.

#include "VTArenaLog.h"
#include "VTBossWorld.h"
#include "VTDroneMaster.h"

#include "VTBossAIBehaviorNanoMonster.h"
#include "VTDroneAIBehaviorMelee.h"
#include "VTDroneAIBehaviorRanged.h"

#include "TesselCoreApplication.h"
#include "TesselCorePerceptionComponent.h"
#include "TesselCorePhysics.h"
#include "TesselCoreThreadPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace VTAITest
{
namespace
{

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

// One fighter of the arena as the log follows it.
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

// Logs one of the companion's feedback events as it goes out.
struct FeedbackLine
{
  bool onEvent(EventArgs&)
  {
    log->add(*frame, "companion", text);
    return false;
  }
  ArenaLog* log;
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

TEST(AiStepsBossArena, BossAndDronesFightAScriptedPlayerAsTheirRulesSay)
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

  ArenaLog log;
  uint32_t frame = 0u;
  const char* const feedbackTexts[] = {"ammunition used", "out of ammunition", "target not engageable",
                                       "no line of fire", "docked"};
  std::vector<FeedbackLine> feedback;
  for (const char* text : feedbackTexts)
    feedback.push_back(FeedbackLine{&log, &frame, text});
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
    }
    for (const CompanionOrder& order : orders)
      if (order.frame == frame)
      {
        if (order.lookAt != nullptr)
          player.actor().m_LookAtTarget = order.lookAt->get();
        giveOrder(companionDrone, order.order);
      }
    if (frame % 120u == 60u && frame > 90u)
    {
      VTCombatTest::Hit hit(player.get(), Name32("player_slash"));
      hit.reaction.healthChange = -5;
      hit.reaction.reactionType = 5;
      boss.handleHitMessage(&fighters[0].actor.actor(), player.get(), &hit.message, nullptr, &hit.instance, hit.reaction);
      log.add(frame, "boss", "hit health", static_cast<uint32_t>(-hit.reaction.healthChange));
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
    LevelManager::getInstance()->getMainLevel()->endCharacterFrames(seconds);

    for (ArenaFighter& fighter : fighters)
    {
      const uint8_t state = stateOf(fighter.actor);
      if (state != fighter.state)
        log.add(frame, fighter.name, "state", state);
      fighter.state = state;
      GameObject* target = fighter.targetOf(fighter.actor);
      if (target != fighter.target)
        log.add(frame, fighter.name, "target", target != nullptr ? target->getName().getHash() : 0u);
      fighter.target = target;
      ActorControllerComponent& actor = fighter.actor.actor();
      const auto& list = actor.getSkillActivations();
      for (size_t skill = fighter.activations; skill < list.size(); ++skill)
      {
        log.add(frame, fighter.name, "skill", list[skill].skill != nullptr ? list[skill].skill->getName().getHash() : 0u);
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

  const uint32_t hero = hashOf("char_hero");
  const uint32_t bossName = fighters[0].actor.get()->getName().getHash();
  const uint32_t rangedName = fighters[2].actor.get()->getName().getHash();
  const auto bossState = [](Vantrel::eBossState p_State) { return static_cast<uint32_t>(p_State); };
  SCOPED_TRACE("the run's log:\n" + log.text());

  // The boss: the player's attack message (flag 0x02) makes the player its target and sends it
  // into Attack in that frame; there it strikes again and again with its two skills, a hit
  // on it costs health (every hit zone is vulnerable), and at 0 health it is Dead in that frame
  // and strikes no more.
  EXPECT_EQ(log.first("boss", "target", hero), 90);
  EXPECT_EQ(log.first("boss", "state", bossState(Vantrel::eBossState::Attack)), 90);
  EXPECT_TRUE(log.of("boss", "skill", 0u, 89u).empty());
  const std::vector<LogLine> bossSkills = log.of("boss", "skill", 90u, 570u);
  EXPECT_GE(bossSkills.size(), 4u);
  for (const LogLine& line : bossSkills)
    EXPECT_TRUE(line.value == hashOf("boss_claw") || line.value == hashOf("boss_slam")) << line.frame;
  for (const LogLine& line : log.of("boss", "hit health"))
    EXPECT_EQ(line.value, 5u) << line.frame;
  EXPECT_EQ(log.of("boss", "hit health").size(), 4u);
  EXPECT_EQ(log.first("boss", "state", bossState(Vantrel::eBossState::Dead)), 570);
  EXPECT_TRUE(log.of("boss", "skill", 571u).empty());

  // The hostile drones hear the player (every 20 frames) once it comes within their hearing
  // and take it as their target in Attack before the walk-in ends; in Attack they strike,
  // and after each strike (the skill ended) they pause in Strike and come back to Attack.
  const uint32_t droneAttack = static_cast<uint32_t>(Vantrel::DroneState::Attack);
  const uint32_t droneStrike = static_cast<uint32_t>(Vantrel::DroneState::Strike);
  for (const char* drone : {"melee", "ranged"})
  {
    SCOPED_TRACE(drone);
    const int64_t engaged = log.first(drone, "target", hero);
    ASSERT_GE(engaged, 0);
    EXPECT_LT(engaged, 150);
    EXPECT_EQ(engaged % 20, 0);
    EXPECT_EQ(log.first(drone, "state", droneAttack), engaged);
    EXPECT_EQ(log.of(drone, "target").size(), 1u) << "the player stays the target";
    EXPECT_TRUE(log.of(drone, "skill", 0u, static_cast<uint32_t>(engaged) - 1u).empty());
    const std::vector<LogLine> strikes = log.of(drone, "skill", static_cast<uint32_t>(engaged));
    EXPECT_GE(strikes.size(), 3u);
    for (const LogLine& pause : log.of(drone, "state"))
    {
      if (pause.value != droneStrike)
        continue;
      // A strike pause follows a skill of the Attack state, and ends in Attack again.
      EXPECT_GE(log.of(drone, "skill", 0u, pause.frame).size(), 1u) << pause.frame;
      const int64_t back = log.first(drone, "state", droneAttack, pause.frame + 1u);
      if (back >= 0)
      {
        EXPECT_EQ(log.stateAt(drone, static_cast<uint32_t>(back) - 1u, 0u), droneStrike) << pause.frame;
      }
    }
  }
  for (const LogLine& line : log.of("melee", "skill"))
    EXPECT_EQ(line.value, hashOf("drone_stab")) << line.frame;
  // The ranged drone: three hits of a fifth of its health each, within the hit series' window,
  // qualify (count 3, damage 0.6 over the 0.5 threshold, chance 1), so the third hit of each
  // series starts the counter skill in that frame; its other skills are its shot.
  EXPECT_EQ(log.first("ranged", "skill", hashOf("drone_counter")), 304);
  EXPECT_EQ(log.first("ranged", "skill", hashOf("drone_counter"), 305u), 504);
  for (const LogLine& line : log.of("ranged", "skill"))
    EXPECT_TRUE(line.value == hashOf("drone_shot") || ((line.frame == 304u || line.frame == 504u) &&
                                                       line.value == hashOf("drone_counter")))
        << line.frame;

  // The companion: docked (Idle) until the use order, which deploys it to wait in its firing
  // state for the trigger; the trigger takes over the player's target (the boss) and fires the
  // module's first skill at once, then its repeat skill once per round, each round announced;
  // with the rounds spent the burst stops (out of ammunition) with the finish skill, the drone
  // flies back to its case (return flight, settling) and docks. The retarget order turns the
  // module on the ranged drone the player looks at. Sent out again with no rounds, its trigger
  // is refused as out of ammunition and nothing fires.
  // The companion's own states: 15 module firing, 13 return flight, 12 settling into the case.
  const uint32_t firing = static_cast<uint32_t>(Vantrel::DroneState::Custom0) + 3u;
  const uint32_t returning = static_cast<uint32_t>(Vantrel::DroneState::Custom1);
  const uint32_t settling = static_cast<uint32_t>(Vantrel::DroneState::Custom0);
  const uint32_t idle = static_cast<uint32_t>(Vantrel::DroneState::Idle);
  EXPECT_TRUE(log.of("companion", "state", 0u, 199u).empty());
  EXPECT_EQ(log.first("companion", "state", firing), 200);
  EXPECT_EQ(log.first("companion", "target", bossName), 215);
  const std::vector<LogLine> shots = log.of("companion", "skill", 0u, 499u);
  ASSERT_EQ(shots.size(), 4u);
  EXPECT_EQ(shots[0].frame, 215u);
  EXPECT_EQ(shots[0].value, hashOf("gun_first"));
  EXPECT_EQ(shots[1].value, hashOf("gun_repeat"));
  EXPECT_EQ(shots[2].value, hashOf("gun_repeat"));
  EXPECT_EQ(shots[3].value, hashOf("gun_finish"));
  // Each shot waits for the one before to end (1.5 s, 45 frames).
  for (size_t shot = 1u; shot < shots.size(); ++shot)
    EXPECT_GE(shots[shot].frame, shots[shot - 1u].frame + 45u) << shot;
  const std::vector<LogLine> rounds = log.of("companion", "ammunition used");
  ASSERT_EQ(rounds.size(), 2u);
  EXPECT_GE(rounds[0].frame, shots[1].frame);
  EXPECT_LT(rounds[0].frame, shots[2].frame);
  EXPECT_GE(rounds[1].frame, shots[2].frame);
  EXPECT_EQ(log.first("companion", "target", rangedName), 290);
  const int64_t spent = log.first("companion", "out of ammunition", 0u);
  EXPECT_GE(spent, static_cast<int64_t>(rounds[1].frame));
  EXPECT_LT(spent, 500);
  const int64_t flight = log.first("companion", "state", returning, shots[3].frame);
  const int64_t settle = log.first("companion", "state", settling, shots[3].frame);
  const int64_t docked = log.first("companion", "state", idle, shots[3].frame);
  ASSERT_GE(flight, 0);
  EXPECT_GT(settle, flight);
  EXPECT_EQ(docked, settle + 1);
  EXPECT_EQ(log.of("companion", "docked", 0u, 499u).size(), 1u);
  EXPECT_EQ(log.first("companion", "state", firing, 500u), 500);
  EXPECT_EQ(log.first("companion", "out of ammunition", 0u, 501u), 501);
  EXPECT_TRUE(log.of("companion", "skill", 500u).empty());
  EXPECT_TRUE(log.of("companion", "ammunition used", 500u).empty());
}
} // namespace VTAITest
