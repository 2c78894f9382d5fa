// A started skill runs on in the main level's frame: its message entries reach the actors they
// reach at the entries' times, its hits strike their victims, its root motion carries its owner
// and it ends at its duration.

#include "TesselCoreAIBehavior.h"
#include "TesselCoreCombat.h"
#include "TesselCoreAIComponent.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombatReport.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreGameMessageManager.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLevel.h"
#include "TesselCoreSkeletalAnimationComponent.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Tessel::Core;
using Tessel::Foundation::Name32;

namespace
{
constexpr float kSkillRunFrame = 0.1f;
constexpr uint32_t kWarningType = 0x40u;
constexpr uint32_t kHitType = 0x80u;

// What reaches an actor's AI, in order: the type values of the game messages, and the hits.
struct HeardByAI
{
  std::vector<uint32_t> messages;
  std::vector<GameObject*> hitsBy;
  float relativeDamage = 0.0f;
};

class ListeningBehavior : public AIBehavior
{
public:
  ListeningBehavior() : AIBehavior(nullptr) {}
  bool onGameMessage(AIComponent* p_Component, AIBehaviorData*, GameMessage* p_Message) override
  {
    heard(p_Component).messages.push_back(p_Message->getMessageType());
    return false;
  }
  bool onHitBySkill(AIComponent* p_Component, AIBehaviorData*, GameObject* p_Attacker, SkillInstance*, GameMessage*) override
  {
    heard(p_Component).hitsBy.push_back(p_Attacker);
    return false;
  }
  bool onHitReaction(ActorControllerComponent* p_Victim, GameObject*, GameMessage*, GameMessageHitEntry*, SkillInstance*,
                     SkillMessageReactionData& p_Reaction) override
  {
    p_Reaction.relativeHealthChange = -0.25f;
    return true;
  }
  HeardByAI& heard(AIComponent* p_Component) { return m_Heard[p_Component]; }
  void forget() { m_Heard.clear(); }

private:
  std::map<AIComponent*, HeardByAI> m_Heard;
};

// Hears the owner's skill ends.
class EndListener : public SkillInstance::Listener
{
public:
  bool onSkillInstanceFinished(SkillInstance* p_Instance) override
  {
    ended.push_back(p_Instance);
    return false;
  }
  std::vector<SkillInstance*> ended;
};

class EngineSkillRun : public ::testing::Test
{
protected:
  EngineSkillRun()
  {
    level = LevelManager::getInstance()->createLevel(Name32("skill_arena"));
    LevelManager::getInstance()->setMainLevelName(Name32("skill_arena"));
    GameMessageManager::getInstance()->clear();
  }
  ~EngineSkillRun() override
  {
    for (const Ptr<GameObject>& object : actors)
      if (auto* ai = object->findComponent<AIComponent>())
        ai->stopBehavior();
    GameMessageManager::getInstance()->clear();
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    LevelManager::getInstance()->destroyLevels();
  }

  // An actor of the level facing +z; with AI it listens through the behaviour. Strikers stand on
  // a side of their own, as a blow strikes only those its owner is hostile towards.
  GameObject& addActor(const char* p_Name, const glm::vec3& p_Position, bool p_AI, uint32_t p_Faction = 0u)
  {
    Ptr<GameObject> object(new GameObject(Name32(p_Name)));
    object->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
    object->addComponent(Ptr<GameObjectComponent>(new CharacterStatsComponent()));
    object->findComponent<CharacterStatsComponent>()->setHealth(1.0f);
    object->findComponent<CharacterStatsComponent>()->setFaction(p_Faction);
    object->setWorldPosition(p_Position);
    level->addObject(object);
    if (p_AI)
    {
      object->addComponent(Ptr<GameObjectComponent>(new AIComponent()));
      object->findComponent<AIComponent>()->startBehavior(&behavior);
    }
    actors.push_back(object);
    return *object;
  }
  HeardByAI& heard(GameObject& p_Actor) { return behavior.heard(p_Actor.findComponent<AIComponent>()); }
  void frames(uint32_t p_Count)
  {
    for (uint32_t i = 0u; i < p_Count; ++i)
      level->updateActors(kSkillRunFrame);
  }

  Level* level = nullptr;
  ListeningBehavior behavior;
  std::vector<Ptr<GameObject>> actors;
};

Skill::MessageEntry messageEntry(uint32_t p_Type, float p_Reach)
{
  Skill::MessageEntry message;
  message.messageType = p_Type;
  message.messageFlags = p_Type;
  message.reach = p_Reach;
  return message;
}

// Who hears a warning sent at the start: the actors with AI within the entry's reach (else the
// skill's target range) that the sender is hostile towards, never the sender nor its allies;
// with no reach at all only the instance's target.
TEST_F(EngineSkillRun, AWarningReachesTheActorsWithinItsReach)
{
  struct Case
  {
    const char* name;
    float entryReach;
    float targetRange;
    bool aimed;
    bool nearHears;
    bool farHears;
  };
  const Case cases[] = {
      {"the entry's reach", 300.0f, 0.0f, false, true, false},
      {"a wide reach takes in both", 900.0f, 0.0f, false, true, true},
      {"the skill's target range stands in", 0.0f, 300.0f, false, true, false},
      {"no reach: the target alone", 0.0f, 0.0f, true, false, true},
      {"no reach and no target: nobody", 0.0f, 0.0f, false, false, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    GameObject& attacker = addActor("attacker", glm::vec3(0.0f), true, 1u);
    GameObject& ally = addActor("ally", glm::vec3(0.0f, 0.0f, 200.0f), true, 1u);
    GameObject& nearActor = addActor("near", glm::vec3(0.0f, 0.0f, 250.0f), true);
    GameObject& farActor = addActor("far", glm::vec3(600.0f, 0.0f, 0.0f), true);
    addActor("near_without_ai", glm::vec3(0.0f, 0.0f, 100.0f), false);
    Skill swing(Name32("swing"));
    swing.m_TargetRange = c.targetRange;
    swing.m_MessageEntries.push_back(messageEntry(kWarningType, c.entryReach));
    attacker.findComponent<ActorControllerComponent>()->activateSkill(&swing, false, Name32(), 0u, Name32(), 1.0f, 1.0f,
                                                                      c.aimed ? &farActor : nullptr);
    frames(3u);
    EXPECT_TRUE(heard(attacker).messages.empty());
    EXPECT_TRUE(heard(ally).messages.empty()) << "the sender's ally takes no warning of the attack";
    EXPECT_EQ(heard(nearActor).messages, c.nearHears ? std::vector<uint32_t>{kWarningType} : std::vector<uint32_t>{});
    EXPECT_EQ(heard(farActor).messages, c.farHears ? std::vector<uint32_t>{kWarningType} : std::vector<uint32_t>{});
    EXPECT_EQ(GameMessageManager::getInstance()->getMessageCount(), 0u) << "delivered messages retire";
    for (const Ptr<GameObject>& object : actors)
    {
      if (auto* ai = object->findComponent<AIComponent>())
        ai->stopBehavior();
      level->removeObject(object.get());
    }
    actors.clear();
    behavior.forget();
  }
}

// Entries go out when the instance's time reaches theirs, each once; a travelling entry and an
// entry without a type value send nothing here.
TEST_F(EngineSkillRun, EntriesGoOutOnceAtTheirTimes)
{
  GameObject& attacker = addActor("attacker", glm::vec3(0.0f), false, 1u);
  GameObject& victim = addActor("victim", glm::vec3(0.0f, 0.0f, 200.0f), true);
  Skill combo(Name32("combo"));
  combo.m_MessageTimes = {0.0f, 0.25f, 0.25f, 0.45f, 0.45f};
  combo.m_MessageEntries = {messageEntry(kWarningType, 500.0f), messageEntry(kWarningType, 500.0f), messageEntry(0x2u, 500.0f),
                            messageEntry(0u, 500.0f), messageEntry(kWarningType, 500.0f)};
  combo.m_MessageEntries[4].flags = 0x1u;
  // The second entry's message plays its sequence on the attacker as it leaves; the untyped and
  // the travelling entries send nothing here, so their sequences do not play.
  TimedActionSequenceManager::getInstance()->clear();
  for (size_t entry : {1u, 3u, 4u})
    combo.m_MessageEntries[entry].actionSequenceName = Name32(entry == 1u ? "combo_spark" : "combo_unsent");
  attacker.findComponent<ActorControllerComponent>()->activateSkill(&combo, false, Name32(), 0u, Name32(), 1.0f, 1.0f,
                                                                    nullptr);
  const std::vector<std::vector<uint32_t>> expected = {
      {kWarningType},
      {kWarningType},
      {kWarningType, kWarningType, 0x2u},
      {kWarningType, kWarningType, 0x2u},
      {kWarningType, kWarningType, 0x2u},
      {kWarningType, kWarningType, 0x2u},
  };
  for (size_t frame = 0u; frame < expected.size(); ++frame)
  {
    frames(1u);
    EXPECT_EQ(heard(victim).messages, expected[frame]) << "frame " << frame + 1u;
  }
  const auto& played = TimedActionSequenceManager::getInstance()->getPlayed();
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played.front().name, Name32("combo_spark"));
  EXPECT_EQ(played.front().object, &attacker);
  TimedActionSequenceManager::getInstance()->clear();
}

// A hit strikes every actor it reaches, with AI or without: the victim's reaction record is
// filled by its AI, its health takes the change, "EventHitBySkill" fires and its AI hears of
// the hit with the attacker.
TEST_F(EngineSkillRun, AnAreaHitStrikesTheVictimsItReaches)
{
  GameObject& attacker = addActor("attacker", glm::vec3(0.0f), false, 1u);
  GameObject& victim = addActor("victim", glm::vec3(0.0f, 0.0f, 200.0f), true);
  GameObject& bystander = addActor("bystander", glm::vec3(0.0f, 0.0f, 200.0f), false);
  GameObject& outOfReach = addActor("out_of_reach", glm::vec3(0.0f, 0.0f, 500.0f), true);
  uint32_t struck = 0u;
  const EventHandler counter(&struck, [](void* p_Count, EventArgs&) {
    ++*static_cast<uint32_t*>(p_Count);
    return false;
  });
  for (GameObject* object : {&victim, &bystander, &outOfReach})
    object->connect(ActorControllerComponent::EventHitBySkill, counter);
  Skill slam(Name32("slam"));
  slam.m_MessageTimes = {0.15f};
  slam.m_MessageEntries = {messageEntry(kHitType, 300.0f)};
  SkillInstance* instance = attacker.findComponent<ActorControllerComponent>()->activateSkill(
      &slam, false, Name32(), 0u, Name32(), 1.0f, 1.0f, nullptr);
  frames(1u);
  EXPECT_EQ(struck, 0u) << "not before the entry's time";
  frames(2u);
  EXPECT_EQ(struck, 2u);
  EXPECT_EQ(heard(victim).hitsBy, std::vector<GameObject*>{&attacker});
  EXPECT_TRUE(heard(victim).messages.empty()) << "a hit is no plain message";
  EXPECT_TRUE(heard(outOfReach).hitsBy.empty());
  EXPECT_NEAR(victim.findComponent<CharacterStatsComponent>()->getHealth(), 0.75f, 1e-6f);
  EXPECT_NEAR(bystander.findComponent<CharacterStatsComponent>()->getHealth(), 1.0f, 1e-6f) << "no combat rules: no change";
  EXPECT_EQ(victim.findComponent<ActorControllerComponent>()->m_SkillLastAffectedBy, instance);
  EXPECT_EQ(bystander.findComponent<ActorControllerComponent>()->m_SkillLastAffectedBy, instance);
}

// The owner moves along the root motion in its own frame, evenly over the duration and no
// further, its walking held still meanwhile; at the duration the instance ends, the listener
// hears of it once and the walk goes on.
TEST_F(EngineSkillRun, RootMotionCarriesTheOwnerUntilTheSkillEnds)
{
  GameObject& dodger = addActor("dodger", glm::vec3(100.0f, 0.0f, 0.0f), false);
  // A quarter turn to the left: its own -z (backward) is the world's -x.
  dodger.setWorldOrientation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
  auto* controller = dodger.findComponent<ActorControllerComponent>();
  EndListener listener;
  controller->setSkillListener(&listener);
  Skill dodge(Name32("dodge_back"));
  dodge.m_Duration = 0.4f;
  dodge.m_RootMotion = glm::vec3(0.0f, 0.0f, -200.0f);
  SkillInstance* instance = controller->activateSkill(&dodge, false, Name32(), 0u, Name32(), 1.0f, 1.0f, nullptr);
  controller->setMoveDirection(glm::vec3(0.0f, 0.0f, 1.0f), 100.0f, 2);
  frames(2u);
  EXPECT_NEAR(glm::distance(dodger.getWorldPosition(), glm::vec3(0.0f, 0.0f, 0.0f)), 0.0f, 1e-3f) << "half way";
  EXPECT_EQ(controller->getCurrentSkillInstance(), instance);
  frames(3u);
  EXPECT_NEAR(dodger.getWorldPosition().x, -100.0f, 1e-3f);
  EXPECT_EQ(controller->getCurrentSkillInstance(), nullptr);
  EXPECT_EQ(listener.ended, std::vector<SkillInstance*>{instance});
  const float walked = dodger.getWorldPosition().z;
  frames(1u);
  EXPECT_NEAR(dodger.getWorldPosition().z - walked, 10.0f, 1e-3f) << "the walk goes on";
  EXPECT_NEAR(dodger.getWorldPosition().x, -100.0f, 1e-3f);
  controller->setSkillListener(nullptr);
}
// An animation whose displacement was adjusted carries its owner by the playback's factor within
// its section and as it is outside it; the report names the first scaled step once.
TEST_F(EngineSkillRun, AnAdjustedDisplacementScalesTheRootMotionInItsSection)
{
  const std::string report =
      (std::filesystem::temp_directory_path() / ("tessel_engine_skill_run_displace_" + std::to_string(getpid()) + ".txt")).string();
  ASSERT_TRUE(CombatReport::setFile(report));
  struct Case
  {
    const char* name;
    bool adjusted;
    float sectionStart;
    float sectionEnd;
    float factor;
    float travelled;
  };
  // A lunge of 400 units over 1 s: in frames of 0.1 s.
  const Case cases[] = {
      {"not adjusted: the whole motion", false, 0.0f, 1.0f, 0.5f, 400.0f},
      {"halved over the whole lunge", true, 0.0f, 1.0f, 0.5f, 200.0f},
      {"doubled over its second half", true, 0.5f, 1.0f, 2.0f, 600.0f},
      {"a section past the lunge's end", true, 2.0f, 3.0f, 0.5f, 400.0f},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    GameObject& lunger = addActor("lunger", glm::vec3(0.0f), false);
    lunger.addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
    Skill lunge(Name32("lunge"));
    lunge.m_Duration = 1.0f;
    lunge.m_RootMotion = glm::vec3(0.0f, 0.0f, 400.0f);
    lunge.m_AnimationName = Name32("lunge_animation");
    lunge.m_AnimationInfo.end = 1.0f;
    SkillInstance* instance =
        lunger.findComponent<ActorControllerComponent>()->activateSkill(&lunge, false, Name32(), 0u, Name32(), 1.0f, 1.0f, nullptr);
    ASSERT_NE(instance, nullptr);
    ASSERT_NE(instance->getAnimationInstance(), nullptr);
    if (c.adjusted)
    {
      SkeletalAnimationInstance::PlaybackInfo& playback = instance->getAnimationInstance()->m_Playback;
      playback.sectionStart = c.sectionStart;
      playback.sectionEnd = c.sectionEnd;
      playback.setRootMotionFactor(c.factor);
      playback.addAnimationFlags(ActorControllerComponent::kDisplacementAdjustedFlag);
    }
    frames(12u);
    EXPECT_NEAR(lunger.getWorldPosition().z, c.travelled, 1e-2f);
    level->removeObject(&lunger);
    actors.clear();
  }
  CombatReport::setFile("");
  std::ifstream in(report);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    lines.push_back(line.substr(0u, line.find(' ')) == "displace" ? line : "");
  std::erase(lines, std::string());
  EXPECT_EQ(lines, (std::vector<std::string>{"displace 0 lunger lunge 0.50", "displace 0 lunger lunge 2.00"}));
  std::remove(report.c_str());
}
} // namespace

namespace
{
size_t heapInUse() { return mallinfo2().uordblks; }

class StandInSkillInstances : public EngineSkillRun
{
};

// An actor that strikes every frame for a long run: each ended instance goes, so the heap
// holds far less than the instances started since.
TEST_F(StandInSkillInstances, EndedInstancesDoNotPileUpInALongRun)
{
  auto* controller = addActor("striker", glm::vec3(0.0f), false).findComponent<ActorControllerComponent>();
  addActor("target", glm::vec3(0.0f, 0.0f, 100.0f), true);
  Skill jab(Name32("jab"));
  jab.m_Duration = kSkillRunFrame * 0.5f;
  jab.m_MessageTimes = {0.0f};
  jab.m_MessageEntries = {messageEntry(kWarningType, 300.0f)};
  auto strike = [&](uint32_t p_Frames) {
    for (uint32_t i = 0u; i < p_Frames; ++i)
    {
      controller->activateSkill(&jab, false, Name32(), 0u, Name32(), 1.0f, 1.0f, nullptr);
      frames(1u);
    }
  };
  strike(1000u);
  const size_t before = heapInUse();
  constexpr uint32_t kStrikes = 8000u;
  strike(kStrikes);
  const size_t after = heapInUse();
  EXPECT_LT(after > before ? after - before : 0u, kStrikes * sizeof(SkillInstance) / 8u);
  EXPECT_EQ(controller->getSkillActivations().size(), ActorControllerComponent::kKeptSkillActivations);
  EXPECT_EQ(controller->getSkillActivations().back().skill, &jab);
}

// A long fight in which the actor's skills are ended early again and again, by name and all at
// once: the record of the names ended stays short and ends with the latest.
TEST_F(StandInSkillInstances, ALongFightKeepsOnlyTheLatestDeactivatedSkills)
{
  auto* controller = addActor("fighter", glm::vec3(0.0f), false).findComponent<ActorControllerComponent>();
  Skill jab(Name32("jab"));
  Skill hook(Name32("hook"));
  jab.m_Duration = 5.0f;
  hook.m_Duration = 5.0f;
  Name32 last;
  for (uint32_t i = 0u; i < 3000u; ++i)
  {
    Skill& skill = i % 2u == 0u ? jab : hook;
    controller->activateSkill(&skill, false, Name32(), 0u, Name32(), 1.0f, 1.0f, nullptr);
    if (i % 3u == 0u)
      controller->deactivateActiveSkills();
    else
      controller->deactivateSkill(skill.getName());
    last = skill.getName();
    frames(1u);
  }
  EXPECT_LE(controller->m_DeactivatedSkills.size(), 64u);
  ASSERT_GE(controller->m_DeactivatedSkills.size(), 2u);
  EXPECT_EQ(controller->m_DeactivatedSkills.back(), last);
  EXPECT_EQ(controller->getCurrentSkillInstance(), nullptr);
}

// An ended instance stays while a message it sent is still held (one its owner's AI sent on
// its way after the frame's delivery); once the delivery has taken that message it goes, and
// the victim it struck forgets it as the skill it was last affected by.
TEST_F(StandInSkillInstances, AnEndedInstanceGoesOnceNoMessageCarriesIt)
{
  GameObject& attacker = addActor("attacker", glm::vec3(0.0f), false, 1u);
  GameObject& victim = addActor("victim", glm::vec3(0.0f, 0.0f, 200.0f), true);
  auto* owner = attacker.findComponent<ActorControllerComponent>();
  auto* struck = victim.findComponent<ActorControllerComponent>();
  Skill slash(Name32("slash"));
  slash.m_Duration = 0.3f;
  slash.m_MessageTimes = {0.15f};
  slash.m_MessageEntries = {messageEntry(kHitType, 300.0f)};
  SkillInstance* instance = owner->activateSkill(&slash, false, Name32(), 0u, Name32(), 1.0f, 1.0f, nullptr);
  frames(3u);
  ASSERT_EQ(owner->getCurrentSkillInstance(), nullptr) << "ended";
  ASSERT_EQ(struck->m_SkillLastAffectedBy, instance);
  GameMessageDesc flying;
  flying.name = Name32("slash_flying");
  flying.creator = instance;
  flying.creatingInstance = instance;
  flying.skill = &slash;
  flying.owner = &attacker;
  flying.receiver = &victim;
  flying.typeBits = kWarningType;
  GameMessageManager::getInstance()->create(flying);
  frames(1u);
  EXPECT_EQ(struck->m_SkillLastAffectedBy, instance) << "carried by the message until its delivery";
  EXPECT_EQ(GameMessageManager::getInstance()->getMessageCount(), 0u);
  frames(1u);
  EXPECT_EQ(struck->m_SkillLastAffectedBy, nullptr);
}
} // namespace

namespace
{
// An actor runs its skill in the skill state (9): it enters it from standing or walking when the
// skill starts and leaves it when the skill ends, however it ends, back to standing or to its
// walk; a hit takes it out with the skill it cuts short, a skill taken up under a hit runs in the
// skill state once the hit is over, and the dead stay dead.
class StandInSkillState : public EngineSkillRun
{
};

TEST_F(StandInSkillState, AnActorRunsItsSkillInTheSkillStateAndLeavesItWhenTheSkillEnds)
{
  enum class Before
  {
    Standing,
    Walking,
    BeingHit,
    Dead
  };
  enum class End
  {
    ItsTime,
    ByName,
    AllAtOnce,
    AHit
  };
  struct Case
  {
    const char* name;
    Before before;
    End end;
    bool entersSkillState;
    uint32_t after;
  };
  constexpr uint32_t kHit = 0xFFFFu; // whatever state the hit reaction is
  const Case cases[] = {
      {"standing, to its end", Before::Standing, End::ItsTime, true, 0u},
      {"standing, ended by name", Before::Standing, End::ByName, true, 0u},
      {"standing, all ended", Before::Standing, End::AllAtOnce, true, 0u},
      {"walking, to its end", Before::Walking, End::ItsTime, true, ActorControllerComponent::kFollowingState},
      {"standing, hit", Before::Standing, End::AHit, true, kHit},
      {"under a hit, to its end", Before::BeingHit, End::ItsTime, false, 0u},
      {"dead", Before::Dead, End::ItsTime, false, ActorControllerComponent::kDeadActorState},
  };
  SkillMessageReactionData hit;
  hit.reactionType = 1;
  hit.reactionName = Name32("hit_front");
  hit.reactionDuration = 0.35f;
  int index = 0;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    ++index;
    GameObject& object = addActor(("actor_" + std::to_string(index - 1)).c_str(), glm::vec3(1000.0f * index, 0.0f, 0.0f), false);
    auto* actor = object.findComponent<ActorControllerComponent>();
    Skill lunge(Name32("lunge"));
    lunge.m_Duration = 0.5f;
    if (c.before == Before::Walking)
      actor->moveTo(object.getWorldPosition() + glm::vec3(0.0f, 0.0f, 5000.0f), 10.0f, false, 100.0f);
    else if (c.before == Before::BeingHit)
      actor->setStoredHitReactionData(hit);
    else if (c.before == Before::Dead)
      object.findComponent<CharacterStatsComponent>()->setHealth(0.0f);
    frames(1u);
    const uint32_t stateBefore = actor->getActorState();
    ASSERT_NE(actor->activateSkill(&lunge, true, Name32(), 0u, Name32(), 1.0f, 1.0f, nullptr), nullptr);
    frames(1u);
    if (c.entersSkillState)
      EXPECT_EQ(actor->getActorState(), 9u);
    else
      EXPECT_EQ(actor->getActorState(), stateBefore);
    switch (c.end)
    {
    case End::ItsTime:
      frames(static_cast<uint32_t>(std::ceil(1.0f / kSkillRunFrame)));
      break;
    case End::ByName:
      actor->deactivateSkill(lunge.getName());
      break;
    case End::AllAtOnce:
      actor->deactivateActiveSkills();
      break;
    case End::AHit:
      actor->setStoredHitReactionData(hit);
      frames(1u);
      break;
    }
    EXPECT_EQ(actor->getCurrentSkillInstance(), nullptr);
    if (c.after == kHit)
    {
      EXPECT_NE(actor->getActorState(), 9u);
      EXPECT_TRUE(actor->isBeingHit());
      frames(static_cast<uint32_t>(std::ceil(0.5f / kSkillRunFrame)));
      EXPECT_EQ(actor->getActorState(), 0u) << "the hit is over and no skill runs";
    }
    else
      EXPECT_EQ(actor->getActorState(), c.after);
  }
}

// A skill taken up while a hit reaction plays runs on in the skill state once the reaction is over.
TEST_F(StandInSkillState, ASkillTakenUpUnderAHitRunsInTheSkillStateOnceTheHitIsOver)
{
  GameObject& object = addActor("parrier", glm::vec3(0.0f), false);
  auto* actor = object.findComponent<ActorControllerComponent>();
  SkillMessageReactionData hit;
  hit.reactionType = 1;
  hit.reactionName = Name32("hit_front");
  hit.reactionDuration = 0.35f;
  actor->setStoredHitReactionData(hit);
  frames(1u);
  ASSERT_TRUE(actor->isBeingHit());
  const uint32_t hitState = actor->getActorState();
  Skill guard(Name32("guard"));
  guard.m_Duration = 2.0f;
  ASSERT_NE(actor->activateSkill(&guard, false, Name32(), 0u, Name32(), 1.0f, 1.0f, nullptr), nullptr);
  frames(1u);
  EXPECT_EQ(actor->getActorState(), hitState);
  frames(static_cast<uint32_t>(std::ceil(0.4f / kSkillRunFrame)));
  EXPECT_FALSE(actor->isBeingHit());
  ASSERT_NE(actor->getCurrentSkillInstance(), nullptr);
  EXPECT_EQ(actor->getActorState(), 9u);
}
} // namespace

namespace
{
// Parries every hit as the combat rules settle a parried hit: no health, no reaction of its
// own, the reaction marked parried.
class ParryingBehavior : public AIBehavior
{
public:
  ParryingBehavior() : AIBehavior(nullptr) {}
  bool onHitReaction(ActorControllerComponent*, GameObject*, GameMessage*, GameMessageHitEntry*, SkillInstance*,
                     SkillMessageReactionData& p_Reaction) override
  {
    p_Reaction.flags |= ActorControllerComponent::kParriedReactionFlag;
    return true;
  }
};

// A blow its victim parries throws its striker back: the striker's skill is cut short and it
// recoils in actor state 26 for the recoil's time, then stands again. A blow that lands does not,
// and a striker the parry stunned stays stunned.
class StandInParriedRecoil : public EngineSkillRun
{
protected:
  ParryingBehavior parrying;
};

TEST_F(StandInParriedRecoil, AParriedBlowThrowsItsStrikerBackForTheRecoilsTime)
{
  struct Case
  {
    const char* name;
    bool parried;
    bool stunned;
    bool recoils;
  };
  const Case cases[] = {
      {"parried", true, false, true},
      {"landed", false, false, false},
      {"parried, the striker stunned", true, true, false},
  };
  int index = 0;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const float x = 2000.0f * static_cast<float>(index++);
    GameObject& striker = addActor(("striker_" + std::to_string(index)).c_str(), glm::vec3(x, 0.0f, 0.0f), false, 1u);
    GameObject& victim = addActor(("victim_" + std::to_string(index)).c_str(), glm::vec3(x, 0.0f, 200.0f), !c.parried);
    if (c.parried)
    {
      victim.addComponent(Ptr<GameObjectComponent>(new AIComponent()));
      victim.findComponent<AIComponent>()->startBehavior(&parrying);
    }
    auto* actor = striker.findComponent<ActorControllerComponent>();
    Skill swing(Name32("swing"));
    swing.m_Duration = 1.0f;
    swing.m_MessageTimes = {0.2f};
    swing.m_MessageEntries.push_back(messageEntry(kHitType, 300.0f));
    ASSERT_NE(actor->activateSkill(&swing, false, Name32(), 0u, Name32(), 1.0f, 1.0f, &victim), nullptr);
    // The stun rule of a full parry puts the striker into 25 while its swing runs.
    if (c.stunned)
      actor->setActorState(25u, true, Name32("stagger"), nullptr, Name32());
    const uint32_t before = c.stunned ? 25u : 9u;
    frames(3u);
    if (!c.recoils)
    {
      EXPECT_EQ(actor->getActorState(), before);
      continue;
    }
    EXPECT_EQ(actor->getActorState(), ActorControllerComponent::kParriedActorState);
    EXPECT_EQ(actor->getCurrentSkillInstance(), nullptr) << "the parried swing is cut short";
    EXPECT_TRUE(actor->isBeingHit());
    EXPECT_EQ(victim.findComponent<CharacterStatsComponent>()->getHealth(), 1.0f);
    // The recoil holds for its time, counted from the frame of the parry.
    frames(static_cast<uint32_t>(ActorControllerComponent::kParriedRecoilSeconds / kSkillRunFrame) - 4u);
    EXPECT_EQ(actor->getActorState(), ActorControllerComponent::kParriedActorState);
    frames(5u);
    EXPECT_EQ(actor->getActorState(), 0u) << "the recoil is over";
    EXPECT_FALSE(actor->isBeingHit());
  }
}

// Notes whether each blow that strikes was the release of a held charge.
class ChargeNotingBehavior : public AIBehavior
{
public:
  ChargeNotingBehavior() : AIBehavior(nullptr) {}
  bool onHitReaction(ActorControllerComponent*, GameObject*, GameMessage*, GameMessageHitEntry*, SkillInstance* p_Instance,
                     SkillMessageReactionData&) override
  {
    charged.push_back(p_Instance != nullptr && p_Instance->isChargedAttack());
    return true;
  }
  std::vector<bool> charged;
};

class StandInChargedAttack : public EngineSkillRun
{
};

// The blow that strikes counts as a charged attack only when it is the release skill started
// out of the running chargeable skill whose release it is.
TEST_F(StandInChargedAttack, OnlyTheReleaseOfAHeldChargeStrikesAsACharge)
{
  struct Case
  {
    const char* name;
    bool chargeFirst;
    const char* releaseOfCharge;
    bool chargeable;
    bool charged;
  };
  const Case cases[] = {
      {"the release let go of a held charge", true, "release", true, true},
      {"the release skill with no charge held", false, "release", true, false},
      {"a charge that releases into another skill", true, "other_release", true, false},
      {"a skill naming the release that cannot be charged", true, "release", false, false},
  };
  float x = 0.0f;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    x += 10000.0f;
    auto* striker = addActor((std::string("striker ") + c.name).c_str(), glm::vec3(x, 0.0f, 0.0f), false, 1u)
                        .findComponent<ActorControllerComponent>();
    GameObject& victim = addActor((std::string("victim ") + c.name).c_str(), glm::vec3(x, 0.0f, 100.0f), false, 2u);
    ChargeNotingBehavior noting;
    victim.addComponent(Ptr<GameObjectComponent>(new AIComponent()));
    victim.findComponent<AIComponent>()->startBehavior(&noting);
    Skill charge(Name32("charge"));
    charge.m_Duration = 2.0f;
    charge.m_Chargeable = c.chargeable;
    charge.m_ReleaseSkillName = Name32(c.releaseOfCharge);
    Skill release(Name32("release"));
    release.m_Duration = 0.5f;
    release.m_MessageTimes = {0.1f};
    release.m_MessageEntries = {messageEntry(kHitType, 300.0f)};
    if (c.chargeFirst)
    {
      ASSERT_NE(striker->activateSkill(&charge, false, Name32(), 0u, Name32(), 1.0f, 1.0f, &victim), nullptr);
      frames(2u);
      EXPECT_FALSE(striker->getCurrentSkillInstance()->isChargedAttack()) << "the charge held is no blow yet";
    }
    SkillInstance* blow = striker->activateSkill(&release, true, Name32(), 0u, Name32(), 1.0f, 1.0f, &victim);
    ASSERT_NE(blow, nullptr);
    EXPECT_EQ(blow->isChargedAttack(), c.charged);
    frames(3u);
    ASSERT_EQ(noting.charged.size(), 1u) << "the blow strikes its victim once";
    EXPECT_EQ(noting.charged[0], c.charged);
    victim.findComponent<AIComponent>()->stopBehavior();
    frames(10u);
  }
}

// A charge held out keeps running through the held key's repeats: another skill asked without
// leave to interrupt does not start before the charge's minimum state duration, unless the charge
// was let go; a request with leave to interrupt (the release) always starts.
TEST_F(StandInChargedAttack, AHeldChargeIsNotCutShortByAnotherSkillAskedWithoutLeave)
{
  struct Case
  {
    const char* name;
    bool held;
    bool interrupt;
    uint32_t framesIn;
    bool starts;
  };
  const Case cases[] = {
      {"asked while the charge is held", true, false, 2u, false},
      {"asked with leave to interrupt", true, true, 2u, true},
      {"asked once the charge was let go", false, false, 2u, true},
      {"asked past the charge's minimum state duration", true, false, 7u, true},
  };
  float x = 0.0f;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    x += 10000.0f;
    auto* striker = addActor((std::string("charger ") + c.name).c_str(), glm::vec3(x, 0.0f, 0.0f), false, 1u)
                        .findComponent<ActorControllerComponent>();
    Skill charge(Name32("charge"));
    charge.m_Duration = 2.0f;
    charge.m_MinSkillStateDuration = 0.5f;
    charge.m_Chargeable = true;
    charge.m_ReleaseSkillName = Name32("release");
    Skill swing(Name32("swing"));
    swing.m_Duration = 1.0f;
    SkillInstance* charging = striker->activateSkill(&charge, false, Name32(), 0u, Name32(), 1.0f, 1.0f, nullptr);
    ASSERT_NE(charging, nullptr);
    // The attack key held or let go, as the game marks the charge.
    charging->setCharging(c.held);
    frames(c.framesIn);
    SkillInstance* asked = striker->activateSkill(&swing, c.interrupt, Name32(), 0u, Name32(), 1.0f, 1.0f, nullptr);
    EXPECT_EQ(asked != nullptr, c.starts);
    EXPECT_EQ(striker->getCurrentSkillInstance(), c.starts ? asked : charging);
    frames(25u);
  }
}
} // namespace
