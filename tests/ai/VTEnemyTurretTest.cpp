// The turret: its rig sweep (full speed, the slow-down near the ends, the floor of 10 degrees
// a second, the reversal), detection in its volume or by the barrel sweeping across a target,
// the first shot half a second after engaging, the firing cone (wider on the player's side),
// giving up on an unseen target after five seconds, attack without a target ending idle,
// reactions to attackers, the weighted skill choice (the first candidate as fallback, the
// first 32 usable skills only, reported once), the scan for the nearest eligible hostile, a
// rig without its bone, and the debug view.

#include "VTEnemyFamilyWorld.h"

#include "VTEnemyAIBehaviorTurret.h"

#include "TesselCoreDebugGeometry.h"
#include "TesselCoreLog.h"
#include "TesselCoreModelComponent.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace VTAITest
{
namespace
{
using Vantrel::eEnemyState;
using Vantrel::EnemyAIBehaviorDataTurret;
using Vantrel::EnemyAIBehaviorTurret;

// The aim origin outside attack: the rig bone (100 above the turret) plus the default offset.
const glm::vec3 kIdleOrigin(0.0f, 130.5f, -28.0f);

// A point at the distance from the idle aim origin, turned by yaw and pitch (degrees) from
// the barrel, which points along -z.
glm::vec3 besideBarrel(float p_Yaw, float p_Pitch, float p_Distance)
{
  // The direction has unit length, so p_Distance is the true distance from the origin. Positive
  // yaw turns towards +x and positive pitch upwards: (0, 0, 800) gives (0, 130.5, -828), straight
  // ahead of the barrel.
  const float yaw = glm::radians(p_Yaw);
  const float pitch = glm::radians(p_Pitch);
  return kIdleOrigin + p_Distance * glm::vec3(std::sin(yaw) * std::cos(pitch), std::sin(pitch),
                                              -std::cos(yaw) * std::cos(pitch));
}

// Fixture with a started turret at rest and a player 800 straight ahead of its barrel. The player
// is not yet the turret's target; tests that need one call setTarget themselves.
class EnemyTurret : public ::testing::Test
{
protected:
  EnemyTurret()
  {
    // The listener goes in before anything else is set up, so messages logged while the turret
    // starts are counted too. setListener hands back the previous listener, which the destructor
    // restores.
    m_PreviousListener = LogManager::getDefaultLog()->setListener(
        [this](const LogEntry& p_Entry) { log.push_back(std::string(p_Entry.text.c_str())); });
    auto* model = new ModelComponent();
    turret.object->addComponent(Ptr<GameObjectComponent>(model));
    turret.object->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
    turret.object->addComponent(Ptr<GameObjectComponent>(new PerceptionComponent()));
    // The bone has to be there before the behaviour starts on this actor: a rig without it ends
    // with kNoBone as its bone index and detects nothing, as the bare turret test shows.
    model->getSkeleton()->addBone(EnemyAIBehaviorTurret::kRigBone, glm::vec3(0.0f, 100.0f, 0.0f));
    // The scan for targets passes over objects that were not visible in the last frame, so the
    // flag is set by hand here.
    player.object->setVisibleLastFrame(true);
    behavior = std::make_unique<EnemyAIBehaviorTurret>(&desc);
    EnemyFamilyWorld::startEnemy(turret, *behavior);
    // A step of zero seconds moves the sweep by speed times 0, which is nothing, so tests start
    // from an unturned rig.
    behavior->updateNavigation(&AIWorld::ai(turret), &data(), 0.0f);
  }
  // The order matters: behavior is declared after turret and is destroyed before it, so the AI
  // component has to stop running it here, while both still exist.
  ~EnemyTurret() override
  {
    AIWorld::ai(turret).stopBehavior();
    DebugGeometry::getInstance()->clear();
    // The installed listener captures this fixture and appends to its log, so it must not outlive
    // them.
    LogManager::getDefaultLog()->setListener(m_PreviousListener);
    // The manager was given raw pointers to skills that m_Skills owns; they are taken out before
    // the member destructors free them.
    for (Skill* skill : m_Registered)
      SkillManager::getInstance()->removeSkill(skill);
  }

  EnemyAIBehaviorDataTurret& data() { return EnemyFamilyWorld::dataOf<EnemyAIBehaviorDataTurret>(turret); }
  AIComponent* component() { return &AIWorld::ai(turret); }
  // Creates a skill, registers it with the manager and lists it among the behaviour's skills with
  // its weight. The order of calls is the order of the candidates, so the first gun is the
  // fallback. The returned reference stays valid when m_Skills grows, since only the owning
  // pointers move.
  Skill& gun(const std::string& p_Name, float p_Weight)
  {
    m_Skills.push_back(std::make_unique<Skill>(Name32(p_Name.c_str())));
    SkillManager::getInstance()->addSkill(m_Skills.back().get());
    m_Registered.push_back(m_Skills.back().get());
    addEntry(behavior->SkillEntry, p_Name.c_str(), p_Weight);
    return *m_Skills.back();
  }
  // An actor that meets the scan's conditions: another faction than the turret's, and visible.
  // Tests then take away one condition at a time.
  Combatant hostile(const char* p_Name, const glm::vec3& p_Position)
  {
    Combatant other = world.makeAIActor(p_Name, p_Position);
    other.stats().setFaction(5u);
    other.object->setVisibleLastFrame(true);
    return other;
  }
  // Counts the lines containing the text, a line with several matches once, over everything logged
  // since the fixture was built.
  size_t logged(const std::string& p_Text) const
  {
    size_t count = 0u;
    for (const std::string& line : log)
      count += line.find(p_Text) != std::string::npos ? 1u : 0u;
    return count;
  }

  // Declared before behavior, which is constructed with its address and so must be destroyed
  // first.
  Vantrel::EnemyAIBehaviorDescTurret desc;
  // Declared before player and turret, whose initialisers call it.
  EnemyFamilyWorld world;
  Combatant player = world.makeTarget(besideBarrel(0.0f, 0.0f, 800.0f));
  Combatant turret = world.makeAIActor("turret");
  std::unique_ptr<EnemyAIBehaviorTurret> behavior;
  std::vector<std::string> log;
  Log::Listener m_PreviousListener;
  std::vector<std::unique_ptr<Skill>> m_Skills;
  std::vector<Skill*> m_Registered;
};
} // namespace

TEST_F(EnemyTurret, TheRigSweepsSlowsNearTheEndsAndTurnsBack)
{
  // Idle: the arc is the perception's direction range, 60 degrees by default.
  const struct
  {
    const char* name;
    float angle;
    float direction;
    float after;
    // The direction the next step will use; the step that passes the end still moves the old way.
    float directionAfter;
  } cases[] = {
      {"far from the end: 50 a second", 0.0f, 1.0f, 5.0f, 1.0f},
      {"20 before the end: two thirds of the speed", 40.0f, 1.0f, 40.0f + 20.0f * 50.0f / 30.0f * 0.1f, 1.0f},
      {"almost there: never below 10 a second", 59.9f, 1.0f, 60.9f, -1.0f},
      {"the other way", -59.5f, -1.0f, -60.5f, 1.0f},
  };
  // The speed falls within the last 30 degrees: 20 before the end it is 50 * 20 / 30 = 33.3 a
  // second, so 0.1 s leads from 40 to 43.33. At 59.9 the formula would give 0.17 a second, the
  // floor makes it 10, and the step ends at 60.9. The overshoot is kept, not clamped to 60, and
  // turns the direction round.
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    data().m_SweepAngle = c.angle;
    data().m_SweepDirection = c.direction;
    behavior->updateNavigation(component(), &data(), 0.1f);
    EXPECT_NEAR(data().m_SweepAngle, c.after, 1e-3f);
    EXPECT_EQ(data().m_SweepDirection, c.directionAfter);
    // A turn about the y axis stores the sine and cosine of half the angle: 5 degrees give y =
    // sin(2.5) = 0.0436 and w = cos(2.5) = 0.999, with x at 0.
    const float half = glm::radians(c.after) * 0.5f;
    const glm::quat rotation = data().m_SeekingEntry->m_Rotation;
    EXPECT_NEAR(rotation.y, std::sin(half), 1e-5f);
    EXPECT_NEAR(rotation.w, std::cos(half), 1e-5f);
    EXPECT_EQ(rotation.x, 0.0f);
  }
  // The rig got its two post entries once.
  auto* animation = turret.object->findComponent<SkeletalAnimationComponent>();
  // Five updates have run by now, the constructor's included, so entries added anew on each would
  // show as a higher count.
  EXPECT_EQ(animation->getPostEntryCount(), 2u);
  ASSERT_NE(animation->findPostEntry(EnemyAIBehaviorTurret::kTrackingEntry), nullptr);
  EXPECT_EQ(animation->findPostEntry(EnemyAIBehaviorTurret::kTrackingEntry)->getBoneName(), EnemyAIBehaviorTurret::kRigBone);
  // While the target is unreachable the arc is the search angle.
  data().m_CurrentState = static_cast<uint8_t>(eEnemyState::TargetUnreachable);
  // The floor speed makes this step at least 1 degree, to 10.95 or beyond. Under the idle arc of
  // 60 the direction would stay 1, so the reversal shows that the narrower arc is in use.
  data().m_SweepAngle = 9.95f;
  data().m_SweepDirection = 1.0f;
  behavior->updateNavigation(component(), &data(), 0.1f);
  EXPECT_EQ(data().m_SweepDirection, -1.0f);
}

TEST_F(EnemyTurret, IdleEngagesInItsVolumeOrWhenTheBarrelCrossesTheTarget)
{
  const struct
  {
    const char* name;
    glm::vec3 first;
    glm::vec3 second;
    eEnemyState afterFirst;
    eEnemyState afterSecond;
  } cases[] = {
      {"2 degrees beside: at once", besideBarrel(2.0f, 0.0f, 800.0f), besideBarrel(2.0f, 0.0f, 800.0f),
       eEnemyState::Attack, eEnemyState::Attack},
      {"12 degrees above, straight ahead: never", besideBarrel(0.0f, 12.0f, 800.0f), besideBarrel(0.0f, 12.0f, 800.0f),
       eEnemyState::Idle, eEnemyState::Idle},
      {"10 degrees beside, then across the barrel", besideBarrel(10.0f, 0.0f, 800.0f),
       besideBarrel(-10.0f, 0.0f, 800.0f), eEnemyState::Idle, eEnemyState::Attack},
      {"10 degrees beside on one side only", besideBarrel(10.0f, 0.0f, 800.0f), besideBarrel(9.0f, 0.0f, 800.0f),
       eEnemyState::Idle, eEnemyState::Idle},
      {"25 degrees beside: not close to the line", besideBarrel(25.0f, 0.0f, 800.0f),
       besideBarrel(-25.0f, 0.0f, 800.0f), eEnemyState::Idle, eEnemyState::Idle},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Each case starts idle and with no remembered side; a side left over from the case before
    // could pass for a crossing.
    behavior->changeState(&data(), eEnemyState::Idle, component());
    data().m_CrossingSide = 0u;
    data().setTarget(player.get(), true);
    player.object->setWorldPosition(c.first);
    // A crossing takes two updates: the first sees the target on one side of the barrel, the
    // second on the other. Ten degrees either way is near enough to count, 25 is not.
    behavior->updateIdle(component(), &data());
    EXPECT_EQ(data().getState(), c.afterFirst);
    player.object->setWorldPosition(c.second);
    // updateIdle is the handler of the idle state, so it is not run again once the first position
    // has led to attack.
    if (data().getState() == eEnemyState::Idle)
      behavior->updateIdle(component(), &data());
    EXPECT_EQ(data().getState(), c.afterSecond);
  }
}

TEST_F(EnemyTurret, TheFirstShotFollowsHalfASecondAfterEngaging)
{
  gun("turret_burst", 1.0f);
  player.object->setWorldPosition(besideBarrel(2.0f, 0.0f, 800.0f));
  data().setTarget(player.get(), true);
  behavior->updateIdle(component(), &data());
  ASSERT_EQ(data().getState(), eEnemyState::Attack);
  EXPECT_FLOAT_EQ(data().m_TimeToNextStrike, 0.5f);
  // The entry that turns the rig bone towards the target, which it holds by name. The same entry
  // is read again after the shot.
  auto* lookAt = turret.object->findComponent<SkeletalAnimationComponent>()->getLookAtEntry(0u);
  ASSERT_NE(lookAt, nullptr);
  EXPECT_EQ(lookAt->getTargetName(), player.get()->getName());
  EXPECT_EQ(lookAt->getBoneName(), EnemyAIBehaviorTurret::kRigBone);
  EXPECT_EQ(lookAt->m_Mode, 3u);
  EXPECT_TRUE(lookAt->m_Switches[0]);
  // Four frames use up 0.4 of the 0.5 seconds. Two more reach 0.6 rather than exactly 0.5, so
  // rounding in the sum of 0.1 steps cannot decide the result.
  for (int frame = 0; frame < 4; ++frame)
    behavior->update(component(), &data(), 0.1f);
  EXPECT_TRUE(turret.actor().getSkillActivations().empty()) << "0.4 s";
  for (int frame = 0; frame < 2; ++frame)
    behavior->update(component(), &data(), 0.1f);
  ASSERT_EQ(turret.actor().getSkillActivations().size(), 1u) << "0.6 s";
  EXPECT_EQ(turret.actor().getSkillActivations()[0].skill->getName(), Name32("turret_burst"));
  EXPECT_FLOAT_EQ(lookAt->m_Speed, 10.0f);
  EXPECT_EQ(data().getState(), eEnemyState::Attack);
}

TEST_F(EnemyTurret, TheFiringConeIsWiderOnThePlayersSide)
{
  Combatant bandit = hostile("bandit", besideBarrel(0.0f, 0.0f, 500.0f));
  const struct
  {
    const char* name;
    uint32_t faction;
    float degrees;
  } cases[] = {{"hostile to the player", 1u, 3.0f}, {"on the player's side", 0u, 6.0f}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Only the turret's faction changes between the cases; the player stays in faction 0, so the
    // second case puts both on one side.
    turret.stats().setFaction(c.faction);
    player.stats().setFaction(0u);
    data().setTarget(bandit.get(), true);
    // The state is written directly, so the view is drawn for attack without the side effects of
    // changeState.
    data().m_CurrentState = static_cast<uint8_t>(eEnemyState::Attack);
    // Primitives pile up in the shared instance, and the count below has to cover this case alone.
    DebugGeometry::getInstance()->clear();
    behavior->drawDebugGeometry(component(), &data());
    const auto& primitives = DebugGeometry::getInstance()->getPrimitives();
    ASSERT_EQ(primitives.size(), 2u);
    EXPECT_EQ(primitives[0].kind, DebugGeometry::Kind::Cone);
    // The cone's size is an angle in radians: 3 degrees are 0.0524, 6 degrees 0.1047.
    EXPECT_NEAR(primitives[0].size, glm::radians(c.degrees), 1e-6f);
    EXPECT_EQ(primitives[0].colour, DebugGeometry::RED);
    EXPECT_EQ(primitives[1].colour, DebugGeometry::GREEN);
  }
}

TEST_F(EnemyTurret, AnUnseenTargetIsSearchedForFiveSecondsThenGivenUp)
{
  bool visible = false;
  // The lambda holds visible by reference, so changing the variable later changes what the turret
  // sees.
  GameObject::ms_LineOfSightTest = [&visible](const glm::vec3&, const glm::vec3&, GameObject**) { return visible; };
  data().setTarget(player.get(), true);
  data().m_CurrentState = static_cast<uint8_t>(eEnemyState::TargetUnreachable);
  // Steps of 1.25 add up to exactly 5.0 in floating point. At that value the search still goes on;
  // giving up takes more than five seconds, which the fifth step reaches.
  for (int step = 0; step < 4; ++step)
    behavior->handleStateTargetUnreachable(component(), &data(), 1.25f);
  EXPECT_EQ(data().getState(), eEnemyState::TargetUnreachable) << "5.0 s";
  behavior->handleStateTargetUnreachable(component(), &data(), 1.25f);
  EXPECT_EQ(data().getState(), eEnemyState::Idle) << "6.25 s";
  EXPECT_FALSE(data().hasLiveTarget());
  EXPECT_EQ(data().m_UnreachableTime, 0.0f);

  // Seen again in the detection volume: back to attack.
  visible = true;
  data().setTarget(player.get(), true);
  data().m_CurrentState = static_cast<uint8_t>(eEnemyState::TargetUnreachable);
  // A search already under way, so that the zero below shows the sighting clearing the time.
  data().m_UnreachableTime = 3.0f;
  behavior->handleStateTargetUnreachable(component(), &data(), 0.1f);
  EXPECT_EQ(data().getState(), eEnemyState::Attack);
  EXPECT_EQ(data().m_UnreachableTime, 0.0f);
}

TEST_F(EnemyTurret, AttackWithoutALiveTargetEndsIdleAndTheTurretNeverFollows)
{
  data().m_CurrentState = static_cast<uint8_t>(eEnemyState::TargetUnreachable);
  data().m_SweepAngle = 25.0f;
  // The result is true although the turret ends idle: it tells that the state changed, not that
  // the requested one was reached.
  EXPECT_TRUE(behavior->changeState(&data(), eEnemyState::Attack, component()));
  EXPECT_EQ(data().getState(), eEnemyState::Idle);
  EXPECT_EQ(data().m_SweepAngle, 0.0f);
  EXPECT_EQ(behavior->getFollowSpeed(component(), &data()), 0.0f);
}

TEST_F(EnemyTurret, AttackersNeverChangeTheStateNorReplaceALiveTarget)
{
  Combatant bandit = hostile("bandit", glm::vec3(0.0f, 0.0f, -300.0f));
  data().setTarget(player.get(), true);
  data().targetAcquiredTime = Vantrel::BaseEnemyAIBehavior::getEngineSeconds();
  EXPECT_FALSE(behavior->reactToAttacker(component(), &data(), bandit.get()));
  EXPECT_EQ(data().getTargetGameObject(), player.get());
  EXPECT_EQ(data().getState(), eEnemyState::Idle);
  // Without a target the attacker becomes it; the idle handler engages later.
  data().setTargetByName(Name32::Blank);
  // The result is false here too, even though the attacker is taken as target; it does not tell
  // whether the target changed.
  EXPECT_FALSE(behavior->reactToAttacker(component(), &data(), bandit.get()));
  EXPECT_EQ(data().getTargetGameObject(), bandit.get());
  EXPECT_EQ(data().getState(), eEnemyState::Idle);
}

TEST_F(EnemyTurret, WeightedChoiceFallsBackToTheFirstCandidate)
{
  Skill& first = gun("turret_light", 0.2f);
  Skill& second = gun("turret_heavy", 0.3f);
  uint32_t counts[2] = {0u, 0u};
  // With weights 0.2 and 0.3, a draw below 0.2 takes the first skill, one from there to 0.5 the
  // second, and one above 0.5 falls back to the first. That makes about 140 to 60 in 200 draws.
  for (int draw = 0; draw < 200; ++draw)
  {
    Skill* chosen = behavior->selectSkill(component(), &data(), 100.0f);
    ASSERT_TRUE(chosen == &first || chosen == &second);
    ++counts[chosen == &first ? 0 : 1];
    EXPECT_TRUE(data().chosenSkillFlag);
  }
  // The draw runs up to 1: above the total of 0.5 the first one is taken.
  EXPECT_GT(counts[0], counts[1]);
  EXPECT_GT(counts[1], 0u);
  // Skills out of reach, disabled or on cooldown are no candidates.
  second.m_TargetDistanceMax = 5.0f;
  // Bit i allows entry i, so this bars the first skill, while the second reaches only 5 of the 100
  // asked for.
  data().AllowedSkills = ~1u;
  EXPECT_EQ(behavior->selectSkill(component(), &data(), 100.0f), nullptr);
  EXPECT_FALSE(data().chosenSkillFlag);
}

TEST_F(EnemyTurret, OnlyTheFirst32UsableSkillsAreChosenAndTheRestReportedOnce)
{
  std::vector<Skill*> guns;
  for (int i = 0; i < 40; ++i)
    guns.push_back(&gun("turret_gun_" + std::to_string(i), 1.0f));
  for (int draw = 0; draw < 300; ++draw)
  {
    Skill* chosen = behavior->selectSkill(component(), &data(), 100.0f);
    // A null or unknown skill gives the end of the list, index 40, and so fails the check below as
    // well.
    const auto index = std::find(guns.begin(), guns.end(), chosen) - guns.begin();
    ASSERT_LT(index, 32) << "draw " << draw;
  }
  EXPECT_EQ(logged("has more than 32 usable skills"), 1u);
}

TEST_F(EnemyTurret, TheScanPicksTheNearestEligibleHostileInView)
{
  // Behind the turret and beyond its perception radius, so the player does not compete with the
  // hostiles.
  player.object->setWorldPosition(glm::vec3(0.0f, 0.0f, 5000.0f));
  Combatant hidden = hostile("hidden", besideBarrel(1.0f, 0.0f, 300.0f));
  hidden.object->setVisibleLastFrame(false);
  Combatant unlockable = hostile("unlockable", besideBarrel(-1.0f, 0.0f, 350.0f));
  unlockable.stats().setLockable(false);
  Combatant friendly = hostile("friendly", besideBarrel(0.5f, 0.0f, 380.0f));
  friendly.stats().setFaction(1u);
  // The three ineligible actors are all nearer than the two eligible ones, so a condition the scan
  // ignored would change its choice. The farther eligible one is created first, so taking the
  // first match would not pass either.
  Combatant far = hostile("far", besideBarrel(1.0f, 0.0f, 900.0f));
  Combatant near = hostile("near", besideBarrel(-1.0f, 0.0f, 600.0f));
  // The first update only takes the target, together with its stats; engaging is left to the idle
  // handler of the following one.
  behavior->update(component(), &data(), 0.1f);
  EXPECT_EQ(data().getTargetGameObject(), near.get());
  EXPECT_EQ(data().targetStats.getLive(), &near.stats());
  EXPECT_EQ(data().getState(), eEnemyState::Idle) << "the next idle update engages";
  behavior->update(component(), &data(), 0.1f);
  EXPECT_EQ(data().getState(), eEnemyState::Attack);
}

TEST_F(EnemyTurret, ARigWithoutItsBoneCannotDetectAndIsReportedOnce)
{
  Combatant bare = world.makeAIActor("bare_turret");
  bare.object->addComponent(Ptr<GameObjectComponent>(new ModelComponent()));
  bare.object->addComponent(Ptr<GameObjectComponent>(new PerceptionComponent()));
  // One behaviour object now drives two actors; what belongs to each, such as the bone index,
  // lives in its own data.
  EnemyFamilyWorld::startEnemy(bare, *behavior);
  auto& bareData = EnemyFamilyWorld::dataOf<EnemyAIBehaviorDataTurret>(bare);
  for (int pass = 0; pass < 2; ++pass)
  {
    behavior->init(&AIWorld::ai(bare), &bareData);
    behavior->updateNavigation(&AIWorld::ai(bare), &bareData, 0.1f);
  }
  EXPECT_EQ(bareData.m_RigBoneIndex, Skeleton::kNoBone);
  EXPECT_EQ(logged("has no bone RigRootExtension"), 1u);
  player.object->setWorldPosition(glm::vec3(0.0f, 100.0f, -500.0f));
  // The target is well within 5000 and the cone is as wide as it gets, so only the absent bone can
  // refuse it.
  EXPECT_FALSE(behavior->isTargetInCone(&bareData, player.get(), 5000.0f, 180.0f, 0.0f));
  DebugGeometry::getInstance()->clear();
  behavior->drawDebugGeometry(&AIWorld::ai(bare), &bareData);
  EXPECT_TRUE(DebugGeometry::getInstance()->getPrimitives().empty());
  // The fixture's destructor stops only its own turret, so this actor has to be stopped before the
  // shared behaviour goes.
  AIWorld::ai(bare).stopBehavior();
}

TEST_F(EnemyTurret, ATargetWithoutItsAimBoneIsAimedAtByItsPosition)
{
  Combatant bandit = hostile("bandit", besideBarrel(0.0f, 0.0f, 500.0f));
  auto* model = new ModelComponent();
  bandit.object->addComponent(Ptr<GameObjectComponent>(model));
  model->getSkeleton()->addBone(Name32("spine"), glm::vec3(0.0f, 90.0f, 0.0f));
  for (int pass = 0; pass < 2; ++pass)
  {
    glm::vec3 toTarget(0.0f);
    glm::vec3 aim(0.0f);
    behavior->computeAimVectors(&data(), bandit.get(), toTarget, aim);
    // The bandit stands at (0, 130.5, -528), so the vector from the aim origin is (0, 0, -500),
    // while aim is the barrel's own unit direction.
    EXPECT_NEAR(glm::length(toTarget - (bandit.get()->getWorldPosition() - kIdleOrigin)), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(aim - glm::vec3(0.0f, 0.0f, -1.0f)), 0.0f, 1e-6f);
  }
  EXPECT_EQ(logged("aims at a target without its aim bone"), 1u);
  // With the bone it aims at the bone.
  model->getSkeleton()->addBone(EnemyAIBehaviorTurret::kPreferredTargetBone, glm::vec3(0.0f, 150.0f, 0.0f));
  glm::vec3 toTarget(0.0f);
  glm::vec3 aim(0.0f);
  behavior->computeAimVectors(&data(), bandit.get(), toTarget, aim);
  // The bone is 150 above the bandit, whose position has the height of the aim origin, 130.5, so
  // the difference is 150. Finding it now also shows that the earlier failed lookups were not
  // remembered.
  EXPECT_NEAR(toTarget.y, 150.0f, 1e-3f);
}

TEST_F(EnemyTurret, TheIdleDebugViewIsAPyramidOfTheDetectionVolume)
{
  DebugGeometry::getInstance()->clear();
  behavior->drawDebugGeometry(component(), &data());
  const auto& primitives = DebugGeometry::getInstance()->getPrimitives();
  // The loop further down relies on the order: the four edges from the origin come first among the
  // eight lines.
  ASSERT_EQ(primitives.size(), 8u);
  for (const auto& line : primitives)
  {
    EXPECT_EQ(line.kind, DebugGeometry::Kind::Line);
    EXPECT_EQ(line.colour, DebugGeometry::GREEN);
  }
  // Four edges from the aim origin, each as long as the perception radius.
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_NEAR(glm::length(primitives[i].from - kIdleOrigin), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(primitives[i].to - primitives[i].from), 2000.0f, 0.1f);
  }
}
} // namespace VTAITest
