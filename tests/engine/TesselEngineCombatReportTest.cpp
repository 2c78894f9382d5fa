// The combat report: a line for each skill an actor starts, under the name it was asked for,
// and one for each hit its messages strike, with the outcome the victim's reaction and running
// skill make of it and the share of health the hit took; a blow a guard met names the side of
// its victim it came from, and a parried one whether the parry stunned its striker.

#include "TesselCoreAIBehavior.h"
#include "TesselCoreAIComponent.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreCombatReport.h"
#include "TesselCoreGameMessageManager.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLevel.h"
#include "TesselCorePhysicsSimulationComponent.h"
#include "TesselCoreSkillManager.h"
#include "TesselCoreSoundSystem.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace Tessel::Core;
using Tessel::Foundation::Name32;

namespace
{
// The game's rules as the victim's AI answers a hit: the reaction type and health change the case
// gives.
class ReactingBehavior : public AIBehavior
{
public:
  ReactingBehavior() : AIBehavior(nullptr) {}
  bool onHitReaction(ActorControllerComponent* p_Victim, GameObject*, GameMessage*, GameMessageHitEntry*, SkillInstance*,
                     SkillMessageReactionData& p_Reaction) override
  {
    p_Reaction.reactionType = reactionType;
    // A boss's rules take its health themselves and leave the engine no change to apply.
    if (takesHealthItself)
      p_Victim->getGameObject()->findComponent<CharacterStatsComponent>()->changeHealthRelative(healthChange, nullptr);
    else
      p_Reaction.relativeHealthChange = healthChange;
    p_Reaction.hitPartName = part;
    p_Reaction.flags = flags;
    return true;
  }
  int32_t reactionType = 0;
  float healthChange = 0.0f;
  bool takesHealthItself = false;
  Name32 part;
  uint32_t flags = 0u;
};

std::vector<std::string> linesOf(const std::string& p_File)
{
  std::ifstream in(p_File);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

Ptr<GameObject> actor(Level& p_Level, const char* p_Name, const glm::vec3& p_Position)
{
  Ptr<GameObject> object(new GameObject(Name32(p_Name)));
  object->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
  object->addComponent(Ptr<GameObjectComponent>(new CharacterStatsComponent()));
  object->findComponent<CharacterStatsComponent>()->setHealth(1.0f);
  object->setWorldPosition(p_Position);
  p_Level.addObject(object);
  return object;
}
} // namespace

TEST(EngineCombatReport, EachStartAndEachHitHasItsLineWithTheHitsOutcome)
{
  struct Case
  {
    const char* name;
    int32_t reactionType;
    float healthChange;
    bool victimParries; // the victim runs a skill inside its parry window
    bool bySequence;    // a timed action sequence starts the swing
    const char* outcome;
    // The part the rules say the hit struck, with the reaction's flags; none without a part.
    const char* part = nullptr;
    uint32_t flags = 0u;
    // The rules take the victim's health themselves: the line shows what the hit took.
    bool takesHealthItself = false;
    // The victim's actor flags (0x4000: a finisher's victim).
    uint32_t victimFlags = 0u;
    // The victim stands with its back to the attacker (else it faces it): a guarded blow's side.
    bool victimTurnedAway = false;
    // How full the rules left the attacker's stun build-up (no meter at 0): a parry's line shows it.
    float attackerStunBuildUp = 0.0f;
  };
  const Case cases[] = {
      {"a plain reaction", 1, -0.25f, false, false, "hit"},
      {"a reaction on a named part", 1, -0.25f, false, false, "hit", "head", 0x1830u},
      {"a blocked reaction", 7, -0.25f, false, false, "blocked"},
      {"a guard break", 10, -0.25f, false, false, "blocked"},
      {"no reaction in the parry window", 0, 0.0f, true, false, "parried"},
      // A full parry stuns the striker and answers the blow with that stun.
      {"the striker's stun in the parry window", 14, 0.0f, true, false, "parried"},
      {"a stun that takes health in the parry window", 14, -0.25f, true, false, "hit"},
      {"a stun outside a parry window", 14, 0.0f, false, false, "hit"},
      {"a blocked reaction in the parry window", 7, -0.25f, true, false, "blocked"},
      {"no reaction otherwise", 0, 0.0f, false, false, "none"},
      {"no reaction, the rules taking the health", 0, -0.25f, false, false, "none", nullptr, 0u, true},
      {"the swing of a sequence", 1, -0.25f, false, true, "backstab"},
      {"a sequence's swing on a finisher's victim", 1, -0.25f, false, true, "finisher", nullptr, 0u, false, 0x4000u},
      {"a plain swing on a finisher's victim", 1, -0.25f, false, false, "hit", nullptr, 0u, false, 0x4000u},
      {"a blocked reaction from behind", 7, -0.25f, false, false, "blocked", nullptr, 0u, false, 0u, true},
      {"a parry from behind", 0, 0.0f, true, false, "parried", nullptr, 0u, false, 0u, true},
      // A partial parry leaves the striker unstunned with its build-up standing.
      {"a partial parry, the striker's build-up at half", 0, 0.0f, true, false, "parried", nullptr, 0u, false, 0u, false, 50.0f},
      {"a plain reaction from behind", 1, -0.25f, false, false, "hit", nullptr, 0u, false, 0u, true},
  };
  // In the process's own working directory, not the shared temporary one: the program's suite
  // and its shuffled runs may write the same file name at the same time.
  const std::string file = "tessel_engine_combat_report.txt";
  Skill swing(Name32("report_swing"));
  swing.m_MessageTimes = {0.0f};
  Skill::MessageEntry hit;
  hit.messageType = 0x80u;
  hit.messageFlags = 0x80u;
  hit.reach = 300.0f;
  swing.m_MessageEntries = {hit};
  Skill parry(Name32("report_parry"));
  parry.m_ParryTimeWindow = glm::vec2(0.0f, 1.0f);
  parry.m_Duration = 2.0f;
  SkillManager::getInstance()->addSkill(&swing);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Level* level = LevelManager::getInstance()->createLevel(Name32("report_arena"));
    LevelManager::getInstance()->setMainLevelName(Name32("report_arena"));
    GameMessageManager::getInstance()->clear();
    TimedActionSequenceManager::getInstance()->clear();
    ASSERT_TRUE(CombatReport::setFile(file));
    Ptr<GameObject> attacker = actor(*level, "report_attacker", glm::vec3(0.0f));
    Ptr<GameObject> victim = actor(*level, "report_victim", glm::vec3(0.0f, 0.0f, 200.0f));
    victim->findComponent<CharacterStatsComponent>()->setFaction(1u);
    victim->findComponent<ActorControllerComponent>()->addActorFlags(c.victimFlags);
    if (c.attackerStunBuildUp > 0.0f)
    {
      ElementalDmgEntry* meter = attacker->findComponent<CharacterStatsComponent>()->getElementalDmgEntries().addElement();
      meter->id = 5u;
      meter->setDamageCurrentValue(c.attackerStunBuildUp);
    }
    // Facing the attacker, the victim looks down -z.
    if (!c.victimTurnedAway)
      victim->setWorldOrientation(glm::angleAxis(3.14159265f, glm::vec3(0.0f, 1.0f, 0.0f)));
    ReactingBehavior behavior;
    behavior.reactionType = c.reactionType;
    behavior.healthChange = c.healthChange;
    behavior.takesHealthItself = c.takesHealthItself;
    behavior.part = c.part != nullptr ? Name32(c.part) : Name32();
    behavior.flags = c.flags;
    victim->addComponent(Ptr<GameObjectComponent>(new AIComponent()));
    victim->findComponent<AIComponent>()->startBehavior(&behavior);
    if (c.victimParries)
    {
      victim->findComponent<ActorControllerComponent>()->activateSkill(&parry, false, Name32(), 0u, Name32(), 1.0f, 1.0f,
                                                                       nullptr);
      level->updateActors(0.1f);
    }
    if (c.bySequence)
    {
      TimedActionSequenceManager::Sequence stab;
      stab.name = Name32("report_stab");
      stab.length = 1.0f;
      stab.actions.push_back({});
      stab.actions.back().skill = Name32("report_swing");
      TimedActionSequenceManager::getInstance()->addSequence(stab);
      TimedActionSequenceManager::getInstance()->playActionSequence(Name32("report_stab"), attacker.get(), 0u);
    }
    else
    {
      attacker->findComponent<ActorControllerComponent>()->activateSkill(Name32("report_swing"), false, Name32(), 0u, Name32(),
                                                                         1.0f, 1.0f, nullptr);
    }
    level->updateActors(0.1f);
    CombatReport::setFile("");
    const std::vector<std::string> lines = linesOf(file);
    const size_t first = c.victimParries ? 1u : 0u;
    // A blow a guard met names the side of the victim it came from.
    const bool parried = std::string(c.outcome) == "parried";
    const bool guarded = std::string(c.outcome) == "blocked" || parried;
    ASSERT_EQ(lines.size(), first + (c.part != nullptr ? 3u : 2u) + (guarded ? 1u : 0u) + (parried ? 1u : 0u));
    if (c.victimParries)
      EXPECT_EQ(lines[0], "skill 0 report_victim report_parry report_parry");
    EXPECT_EQ(lines[first], "skill 0 report_attacker report_swing report_swing");
    std::ostringstream expected;
    expected << "hit 0 report_attacker report_victim report_swing " << c.outcome << " "
             << (c.healthChange != 0.0f ? "-0.250" : "0.000") << " 200.0 300.0";
    EXPECT_EQ(lines[first + 1u], expected.str());
    if (c.part != nullptr)
      EXPECT_EQ(lines[first + 2u], "part 0 report_attacker report_victim head 0x1830");
    if (guarded)
      EXPECT_EQ(lines[lines.size() - (parried ? 2u : 1u)],
                std::string("guard 0 report_attacker report_victim ") + (c.victimTurnedAway ? "behind" : "front"));
    // A parry that answers the blow with its striker's stun is a full one, else a partial one.
    if (parried)
      EXPECT_EQ(lines.back(), std::string("parry 0 report_attacker report_victim ") + (c.reactionType == 14 ? "full" : "partial") +
                                  (c.attackerStunBuildUp > 0.0f ? " 50.0" : " 0.0"));
    victim->findComponent<AIComponent>()->stopBehavior();
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    LevelManager::getInstance()->destroyLevels();
    GameMessageManager::getInstance()->clear();
    TimedActionSequenceManager::getInstance()->clear();
  }
  SkillManager::getInstance()->removeSkill(&swing);
  EXPECT_FALSE(CombatReport::isEnabled());
  EXPECT_FALSE(CombatReport::setFile("/nonexistent_directory/report.txt")) << "an unwritable file is refused";
  EXPECT_FALSE(CombatReport::isEnabled());
}


// A lock-on turns the actor's movement to the target: the report names what the actor starts to
// track, once per new object, and nothing for the same object again or for letting go.
TEST(EngineCombatReport, EachObjectAnActorStartsToTrackHasItsLine)
{
  const std::string file = "tessel_engine_combat_report_track.txt";
  Level* level = LevelManager::getInstance()->createLevel(Name32("report_track_field"));
  LevelManager::getInstance()->setMainLevelName(Name32("report_track_field"));
  Ptr<GameObject> tracker = actor(*level, "report_tracker", glm::vec3(0.0f));
  Ptr<GameObject> first = actor(*level, "report_first", glm::vec3(0.0f, 0.0f, 300.0f));
  Ptr<GameObject> second = actor(*level, "report_second", glm::vec3(300.0f, 0.0f, 0.0f));
  auto* controller = tracker->findComponent<ActorControllerComponent>();
  controller->createMovementInstanceController();
  ActorControllerComponent::MovementInstanceController* movement = controller->getMovementInstanceController();
  ASSERT_NE(movement, nullptr);
  ASSERT_TRUE(CombatReport::setFile(file));
  for (GameObject* tracked : {first.get(), first.get(), static_cast<GameObject*>(nullptr), second.get(), first.get()})
    movement->setTrackedObject(tracked);
  CombatReport::setFile("");
  EXPECT_EQ(linesOf(file), (std::vector<std::string>{"track 0 report_tracker report_first", "track 0 report_tracker report_second",
                                                     "track 0 report_tracker report_first"}));
  EXPECT_EQ(movement->m_TrackedObject, first.get());
  LevelManager::getInstance()->setMainLevel(Ptr<Level>());
  LevelManager::getInstance()->destroyLevels();
}

// A movement an AI actor picks about its target: its line gives where the actor stands about the
// target then, its bearing from it in whole degrees round from +z through +x (0 to 359) and its
// distance over the ground; without a target the place is "-".
TEST(EngineCombatReport, EachMovementAnAIActorPicksHasItsLineWithItsPlaceAboutTheTarget)
{
  const std::string file = "tessel_engine_combat_report_move.txt";
  Level* level = LevelManager::getInstance()->createLevel(Name32("report_move_field"));
  LevelManager::getInstance()->setMainLevelName(Name32("report_move_field"));
  Ptr<GameObject> target = actor(*level, "report_move_target", glm::vec3(100.0f, 0.0f, 100.0f));
  Ptr<GameObject> mover = actor(*level, "report_mover", glm::vec3(0.0f));
  ASSERT_TRUE(CombatReport::setFile(file));
  const struct
  {
    glm::vec3 offset;
    const char* movement;
  } cases[] = {{glm::vec3(0.0f, 0.0f, 200.0f), "front"},
               {glm::vec3(300.0f, 50.0f, 0.0f), "left"},
               {glm::vec3(0.0f, 0.0f, -150.0f), "circle-right"},
               {glm::vec3(-100.0f, 0.0f, 100.0f), "circle-end"},
               {glm::vec3(-0.5f, 0.0f, 100.0f), "stand"}};
  for (const auto& c : cases)
  {
    mover->setWorldPosition(target->getWorldPosition() + c.offset);
    CombatReport::aiMovementChosen(mover.get(), c.movement, target.get());
  }
  // Turned a quarter to face +x, west of the target: it faces the target.
  mover->setWorldOrientation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
  mover->setWorldPosition(target->getWorldPosition() + glm::vec3(-200.0f, 0.0f, 0.0f));
  CombatReport::aiMovementChosen(mover.get(), "right", target.get());
  CombatReport::aiMovementChosen(mover.get(), "back", nullptr);
  CombatReport::setFile("");
  // The mover faces +z but for the last but one line: the facing is how far that is turned from
  // the way to the target.
  EXPECT_EQ(linesOf(file), (std::vector<std::string>{"move 0 report_mover front 0 200.0 180", "move 0 report_mover left 90 300.0 90",
                                                     "move 0 report_mover circle-right 180 150.0 0",
                                                     "move 0 report_mover circle-end 315 141.4 135",
                                                     "move 0 report_mover stand 0 100.0 180",
                                                     "move 0 report_mover right 270 200.0 0", "move 0 report_mover back - - -"}));
  LevelManager::getInstance()->setMainLevel(Ptr<Level>());
  LevelManager::getInstance()->destroyLevels();
}

// A boss's child skeleton is named as it first takes the boss's pose and as its weight settles at
// its target at a new weight; a sync set up anew is named again at its first pose.
TEST(EngineCombatReport, EachChildSkeletonIsNamedAtItsFirstPoseAndAsItsWeightSettles)
{
  const std::string file = "tessel_engine_combat_report_sync.txt";
  Level* level = LevelManager::getInstance()->createLevel(Name32("report_sync_field"));
  LevelManager::getInstance()->setMainLevelName(Name32("report_sync_field"));
  Ptr<GameObject> boss = actor(*level, "report_sync_boss", glm::vec3(0.0f));
  Ptr<GameObject> tail = actor(*level, "report_sync_tail", glm::vec3(0.0f));
  Ptr<GameObject> arm = actor(*level, "report_sync_arm", glm::vec3(0.0f));
  EXPECT_FALSE(CombatReport::isSkeletonSyncDue(boss.get(), tail.get(), 1.0f, 1.0f)) << "no report, no line";
  ASSERT_TRUE(CombatReport::setFile(file));
  const struct
  {
    const char* what;
    GameObject* child;
    float weight;
    float target;
    bool forget;
    bool due;
  } steps[] = {
      {"the first pose, still blending", tail.get(), 0.25f, 1.0f, false, true},
      {"blending on", tail.get(), 0.5f, 1.0f, false, false},
      {"settled", tail.get(), 1.0f, 1.0f, false, true},
      {"settled still", tail.get(), 1.0f, 1.0f, false, false},
      {"another child's first pose", arm.get(), 1.0f, 1.0f, false, true},
      {"settled at a new target", tail.get(), 0.0f, 0.0f, false, true},
      {"set up anew", tail.get(), 0.0f, 0.0f, true, true},
  };
  for (const auto& step : steps)
  {
    SCOPED_TRACE(step.what);
    if (step.forget)
      CombatReport::forgetSkeletonSync(boss.get(), step.child);
    const bool due = CombatReport::isSkeletonSyncDue(boss.get(), step.child, step.weight, step.target);
    EXPECT_EQ(due, step.due);
    if (due)
      CombatReport::skeletonSynced(boss.get(), step.child, step.weight, 20.0f, 1.0f);
  }
  CombatReport::setFile("");
  EXPECT_EQ(linesOf(file), (std::vector<std::string>{"sync 0 report_sync_boss report_sync_tail 0.25 20.0 1.0",
                                                     "sync 0 report_sync_boss report_sync_tail 1.00 20.0 1.0",
                                                     "sync 0 report_sync_boss report_sync_arm 1.00 20.0 1.0",
                                                     "sync 0 report_sync_boss report_sync_tail 0.00 20.0 1.0",
                                                     "sync 0 report_sync_boss report_sync_tail 0.00 20.0 1.0"}));
  // A new report starts every pair over.
  ASSERT_TRUE(CombatReport::setFile(file));
  EXPECT_TRUE(CombatReport::isSkeletonSyncDue(boss.get(), arm.get(), 1.0f, 1.0f));
  CombatReport::setFile("");
  LevelManager::getInstance()->setMainLevel(Ptr<Level>());
  LevelManager::getInstance()->destroyLevels();
}

// A character in play dressed by name: each item type its gear pieces and slots take on has its
// line; the pieces of a character still being made (not yet among the main level's objects) have
// none.
TEST(EngineCombatReport, EachItemTypeAWearerInPlayTakesOnHasItsLine)
{
  const std::string file = "tessel_engine_combat_report_gear.txt";
  Level* level = LevelManager::getInstance()->createLevel(Name32("report_gear_field"));
  LevelManager::getInstance()->setMainLevelName(Name32("report_gear_field"));
  auto dressable = [](const char* p_Name) {
    Ptr<GameObject> wearer(new GameObject(Name32(p_Name)));
    wearer->addComponent(Ptr<GameObjectComponent>(new CombatGearComponent()));
    Ptr<GameObject> head(new GameObject(Name32("head")));
    head->addComponent(Ptr<GameObjectComponent>(new CombatGearPieceComponent()));
    wearer->addChild(head);
    return wearer;
  };
  Ptr<GameObject> dressed = dressable("report_dressed");
  level->addObject(dressed);
  Ptr<GameObject> unplaced = dressable("report_unplaced");
  ASSERT_TRUE(CombatReport::setFile(file));
  for (GameObject* wearer : {unplaced.get(), dressed.get()})
  {
    wearer->getChildByName(Name32("head"))->findComponent<CombatGearPieceComponent>()->setItemTypeName(Name32("report_helmet"));
    wearer->findComponent<CombatGearComponent>()->setCombatGearSlotItemTypeName(0u, Name32("report_blade"));
  }
  dressed->findComponent<CombatGearComponent>()->setCombatGearSlotItemTypeName(1u, Name32::Blank);
  CombatReport::setFile("");
  EXPECT_EQ(linesOf(file), (std::vector<std::string>{"gear 0 report_dressed head report_helmet", "gear 0 report_dressed slot0 report_blade",
                                                     "gear 0 report_dressed slot1 -"}));
  LevelManager::getInstance()->setMainLevel(Ptr<Level>());
  LevelManager::getInstance()->destroyLevels();
}

// A gear piece on an arm of a wearer.
struct WornArm
{
  WornArm()
  {
    arm->addComponent(Ptr<GameObjectComponent>(piece));
    wearer->addChild(arm);
  }
  Ptr<GameObject> wearer{new GameObject(Name32("report_wearer"))};
  Ptr<GameObject> arm{new GameObject(Name32("report_arm"))};
  CombatGearPieceComponent* piece = new CombatGearPieceComponent();
};

// Each wear of a worn gear piece has its line with the durability left (scaled by the loss's
// multiplier, never below 0) and the piece's state bits; a piece on no wearer has none.
TEST(EngineCombatReport, EachWearOfAWornPieceHasItsLine)
{
  const std::string file = "tessel_engine_combat_report_wear.txt";
  WornArm worn;
  GameObject loose(Name32("report_loose"));
  loose.addComponent(Ptr<GameObjectComponent>(new CombatGearPieceComponent()));
  CombatGearPieceComponent* piece = worn.piece;
  piece->setStateFlags(0x4u);
  ASSERT_TRUE(CombatReport::setFile(file));
  struct Wear
  {
    float loss;
    float multiplier;
  };
  for (const Wear& wear : {Wear{-0.25f, 0.0f}, Wear{-0.1f, 2.0f}, Wear{-0.9f, 1.0f}})
  {
    piece->changeDurability(wear.loss, wear.multiplier);
    loose.findComponent<CombatGearPieceComponent>()->changeDurability(wear.loss, wear.multiplier);
  }
  CombatReport::setFile("");
  EXPECT_EQ(linesOf(file), (std::vector<std::string>{"wear 0 report_wearer report_arm 0.750 0x4",
                                                     "wear 0 report_wearer report_arm 0.550 0x4",
                                                     "wear 0 report_wearer report_arm 0.000 0x4"}));
}

// What a worn piece holds (a shield on the arm) has a line each time what is left of it changes,
// not when it is set to what it was (the holder's behaviour sets it every frame); below nothing
// there is as little left as at 0.
TEST(EngineCombatReport, EachChangeOfAHeldShieldsDurabilityHasItsLine)
{
  const std::string file = "tessel_engine_combat_report_shield.txt";
  WornArm worn;
  CombatGearPieceComponent* piece = worn.piece;
  ASSERT_TRUE(CombatReport::setFile(file));
  for (float value : {1.0f, 0.5f, 0.5f, -1.0f})
    piece->setDurabilityAttachment(value);
  piece->changeDurabilityAttachment(-0.25f);
  CombatReport::setFile("");
  EXPECT_FLOAT_EQ(piece->getDurabilityAttachment(), 0.0f);
  EXPECT_EQ(linesOf(file), (std::vector<std::string>{"shield 0 report_wearer report_arm 0.50", "shield 0 report_wearer report_arm 0.00"}));
}

// A character moved by an animation of its controller position has its line when it arrives, with
// where it set out from; a move stopped on the way and an animation of its plain position have
// none.
TEST(EngineCombatReport, EachCharacterAControllerMoveBringsToItsGoalHasItsLine)
{
  struct Case
  {
    const char* what;
    const char* property;
    bool stoppedOnTheWay;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"the controller's move arrives", "CharacterControllerPosition", false,
       {"placed 0 report_mover 10.0 0.0 -20.0 10.0 0.0 100.0"}},
      {"the controller's move is stopped on the way", "CharacterControllerPosition", true, {}},
      {"the plain position is animated", "Position", false, {}},
  };
  const std::string file = "tessel_engine_combat_report_placed.txt";
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    InterpolatorManager* interpolators = InterpolatorManager::getInstance();
    interpolators->clear();
    GameObject mover(Name32("report_mover"));
    mover.setWorldPosition(glm::vec3(10.0f, 0.0f, -20.0f));
    ASSERT_TRUE(CombatReport::setFile(file));
    Interpolator* move = mover.animate(Name32(c.property), Tessel::Foundation::NonRTTIAny(glm::vec3(10.0f, 0.0f, 100.0f), Name32("Vector3")),
                                       0.25f, 0u);
    ASSERT_NE(move, nullptr);
    move->setClock(nullptr);
    for (int frame = 0; frame < 30; ++frame)
    {
      if (c.stoppedOnTheWay && frame == 5)
        mover.stopAnimatingProperty(Name32(c.property));
      interpolators->update(1.0f / 60.0f);
    }
    CombatReport::setFile("");
    EXPECT_EQ(linesOf(file), c.expected);
    EXPECT_EQ(mover.getWorldPosition().z == 100.0f, !c.stoppedOnTheWay);
    interpolators->clear();
  }
}

// Each sound the UI plays has its line, by its name (a refusal's denied sound is known by its
// hash only); a sound played in the world is not the UI's.
TEST(EngineCombatReport, EachSoundTheUIPlaysHasItsLine)
{
  const std::string file = "tessel_engine_combat_report_ui_sound.txt";
  ASSERT_TRUE(CombatReport::setFile(file));
  SoundSystem::playUISound(Name32("ui_menu_move"), false);
  SoundSystem::play3DSound(Name32("world_thud"), glm::vec3(0.0f));
  SoundSystem::playUISound(Name32(0xC152C7A5u), false);
  CombatReport::setFile("");
  SoundSystem::playUISound(Name32("ui_menu_move"), false);
  EXPECT_EQ(linesOf(file), (std::vector<std::string>{"ui-sound 0 ui_menu_move", "ui-sound 0 0xC152C7A5"}));
  std::filesystem::remove(file);
}

// A hold started over while under way has its line, with the share of its hold time it had run;
// one started over again at once, a completed one and an action never held say nothing.
TEST(EngineCombatReport, AHoldStartedOverUnderWayHasItsLine)
{
  Next::InputSystem input;
  rapidjson::Document set;
  set.Parse(R"({"actions": [{"action": "finish", "category": "combat", "inputs": ["key_e"], "trigger": "hold", "holdTime": 0.5},
                            {"action": "charge", "category": "combat", "inputs": ["key_q"], "trigger": "hold", "holdTime": 0.5},
                            {"action": "dodge", "category": "combat", "inputs": ["key_r"]}]})");
  ASSERT_TRUE(input.setActiveInputActionBindingSet(set, Name32("User"), true, true));
  const std::string file = "tessel_engine_combat_report_hold_reset.txt";
  ASSERT_TRUE(CombatReport::setFile(file));
  input.reportInput("key_e", true);
  input.reportInput("key_q", true);
  input.advanceHeldActions(0.2f);
  input.resetActionIdProgress(Name32("finish"));
  input.resetActionIdProgress(Name32("finish"));
  input.advanceHeldActions(0.4f);
  input.resetActionIdProgress(Name32("charge"));
  input.resetActionIdProgress(Name32("dodge"));
  CombatReport::setFile("");
  EXPECT_EQ(linesOf(file), (std::vector<std::string>{"hold-reset 0 finish 0.40"}));
  std::filesystem::remove(file);
}

namespace
{
// A swing a hit's reaction cuts short before its blow leaves its target unstruck: the report
// says so as a miss of the target, the reason "cut-short", with the distance and the blow's
// reach. A swing whose blow has gone, and one with no target and no lock, say nothing more.
TEST(EngineCombatReport, ASwingCutShortBeforeItsBlowIsAMissOfItsTarget)
{
  const struct
  {
    const char* name;
    float blowTime;
    bool targeted;
    bool reported;
  } cases[] = {
      {"cut before its blow", 0.5f, true, true},
      {"cut after its blow", 0.0f, true, false},
      {"cut with nothing targeted", 0.5f, false, false},
  };
  const std::string file = "tessel_engine_combat_report_cut.txt";
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    Level* level = LevelManager::getInstance()->createLevel(Name32("report_cut_arena"));
    LevelManager::getInstance()->setMainLevelName(Name32("report_cut_arena"));
    GameMessageManager::getInstance()->clear();
    Skill swing(Name32("report_cut_swing"));
    swing.m_Duration = 2.0f;
    swing.m_MessageTimes = {c.blowTime};
    Skill::MessageEntry hit;
    hit.messageType = 0x80u;
    hit.reach = 300.0f;
    swing.m_MessageEntries = {hit};
    Ptr<GameObject> attacker = actor(*level, "report_cutter", glm::vec3(0.0f));
    Ptr<GameObject> victim = actor(*level, "report_cut_victim", glm::vec3(0.0f, 0.0f, 200.0f));
    ActorControllerComponent& controller = *attacker->findComponent<ActorControllerComponent>();
    ASSERT_TRUE(CombatReport::setFile(file));
    ASSERT_NE(controller.activateSkill(&swing, false, Name32(), 0u, Name32(), 1.0f, 1.0f, c.targeted ? victim.get() : nullptr),
              nullptr);
    level->updateActors(0.1f);
    // Struck, the swinger reacts: the reaction takes the running skill.
    SkillMessageReactionData reaction;
    reaction.reactionType = 1;
    reaction.reactionName = Name32("hit_front");
    reaction.reactionDuration = 0.5f;
    controller.setStoredHitReactionData(reaction);
    controller.updateHitReaction(0.0f);
    CombatReport::setFile("");
    std::vector<std::string> lines = linesOf(file);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "skill 0 report_cutter report_cut_swing report_cut_swing");
    const std::string miss = "miss 0 report_cutter report_cut_victim report_cut_swing cut-short 200.0 300.0";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), miss), c.reported ? 1 : 0) << lines.back();
    EXPECT_EQ(controller.getCurrentSkillInstance(), nullptr) << "the reaction did not cut the swing";
    level->removeObject(attacker.get());
    level->removeObject(victim.get());
  }
}
} // namespace

// An installation whose physics builds its chains with the hand-hold bits is held in the left
// hand of the character its left-hand attachment point names: the hold has its line once, and
// its end (the bits cleared, or the point blanked) its release; without the bits, or for a
// character the level does not hold, nothing is held.
TEST(EngineCombatReport, AStationsHoldInACharactersLeftHandAndItsReleaseHaveTheirLines)
{
  const std::string file = "tessel_engine_combat_report_hold.txt";
  Level* level = LevelManager::getInstance()->createLevel(Name32("report_hold_field"));
  LevelManager::getInstance()->setMainLevelName(Name32("report_hold_field"));
  Ptr<GameObject> worker = actor(*level, "report_holder", glm::vec3(0.0f));
  Ptr<GameObject> station(new GameObject(Name32("report_station")));
  station->addComponent(Ptr<GameObjectComponent>(new PhysicsSimulationComponent()));
  station->setWorldPosition(glm::vec3(30.0f, 0.0f, 40.0f));
  level->addObject(station);
  auto* physics = station->findComponent<PhysicsSimulationComponent>();
  ASSERT_TRUE(CombatReport::setFile(file));
  // Without the hand-hold bits the point alone holds nothing.
  physics->setLeftHandAttachmentPoint(Name32("report_holder"));
  physics->initIKChains();
  EXPECT_FALSE(physics->getHeldBy().valid());
  // With the bits the named character holds it; building the chains again changes nothing.
  physics->setFlags(PhysicsSimulationComponent::kHandHoldFlags);
  physics->initIKChains();
  physics->initIKChains();
  EXPECT_EQ(physics->getHeldBy(), Name32("report_holder"));
  // The bits cleared let go; a character the level lacks holds nothing.
  physics->setFlags(0u);
  physics->initIKChains();
  physics->setFlags(PhysicsSimulationComponent::kHandHoldFlags);
  physics->setLeftHandAttachmentPoint(Name32("report_stranger"));
  physics->initIKChains();
  EXPECT_FALSE(physics->getHeldBy().valid());
  // Held again, then the point blanked with the bits still set: let go.
  physics->setLeftHandAttachmentPoint(Name32("report_holder"));
  physics->setLeftHandAttachmentPoint(Name32::Blank);
  CombatReport::setFile("");
  EXPECT_EQ(linesOf(file), (std::vector<std::string>{"attach 0 report_holder report_station LeftHand 50.0",
                                                     "release 0 report_holder report_station",
                                                     "attach 0 report_holder report_station LeftHand 50.0",
                                                     "release 0 report_holder report_station"}));
  LevelManager::getInstance()->setMainLevel(Ptr<Level>());
  LevelManager::getInstance()->destroyLevels();
}
