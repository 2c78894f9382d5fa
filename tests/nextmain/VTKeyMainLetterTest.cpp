// The key-driven state's combat keys as the player uses them, on a skill library of the test's
// own: the pad block held over frames with the parry it allows, the keyboard block pose, two
// backstabs of one enemy with the cool-down between them, the follow-up attack after a hit
// reaction, the perfect combo's HUD flag, the evade's interrupt times and its end of the slow
// motion, the mash window, attacks buffered from held keys, the look-inversion keys and the
// walking player turning to the way it walks.

#include "TesselCoreAINavigation.h"
#include "TesselCoreAISkillSelector.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCursor.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreSkillLibrary.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreTimedActionSequenceData.h"
#include "TesselCoreTimer.h"
#include "TesselFoundationJsonUtil.h"
#include "VTActionStateWorld.h"
#include "VTHUD3D.h"
#include "VTHardCodedGameplay.h"
#include "VTMainGameState.h"
#include "VTSkillListener.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

// A named namespace: the unity build puts this file beside others with constants of these names.
namespace key_main_letter_test
{
using namespace ActionStateTest;
using Vantrel::MainGameState;

const Name32 kBlockPose(0x79C179DFu);
const Name32 kParryUp(0xC9FD4752u);
const Name32 kParryDown(0xA32FEFD9u);
const Name32 kHitFollowUp(0x8622C3A3u);
const Name32 kLightAttack(0xDEA407CBu);
const Name32 kEvadeStill(0xD2B9ABA5u);
const Name32 kSwing("letter_swing");
const Name32 kSwingNext("letter_swing_next");
const Name32 kSwingPerfect("letter_swing_perfect");
const Name32 kVictimSequence(0x88454CB9u);
const Name32 kPlayerSequence(0x5BB0EFE6u);
const Name32 kSelector("letter_player_skills");

// Virtual keys and the key codes the test binds them to.
constexpr uint32_t kVkLookUp = 70u;
constexpr uint32_t kVkAttackHorizontal = 86u;
constexpr uint32_t kVkAttackBlock = 88u;
constexpr uint32_t kVkToggleVertical = 128u;
constexpr uint32_t kVkToggleHorizontal = 129u;
constexpr uint32_t kCodeLookUp = 200u;
constexpr uint32_t kCodeAttack = 30u;
constexpr uint32_t kCodeBlock = 57u;
constexpr uint32_t kCodeToggleVertical = 60u;
constexpr uint32_t kCodeToggleHorizontal = 61u;

// The player's skills and its selector, as the game's data declares them.
const char* const kSkillLibrary = R"({
  "skills": [
    {"name": "0x79C179DF", "duration": 2.0},
    {"name": "0xC9FD4752", "duration": 0.8},
    {"name": "0xA32FEFD9", "duration": 0.8},
    {"name": "0x8622C3A3", "duration": 0.9},
    {"name": "0xDEA407CB", "duration": 0.9},
    {"name": "0xD2B9ABA5", "duration": 0.6},
    {"name": "letter_swing", "duration": 1.5, "messageTimes": [0.3], "messageEntries": [{"type": 1, "reach": 200}]},
    {"name": "letter_swing_next", "duration": 1.0},
    {"name": "letter_swing_perfect", "duration": 1.0}
  ],
  "skillSelectors": [{"name": "letter_player_skills", "entries": [
    {"name": "0x79C179DF", "skills": ["0x79C179DF"]},
    {"name": "0xC9FD4752", "skills": ["0xC9FD4752"]},
    {"name": "0xA32FEFD9", "skills": ["0xA32FEFD9"]},
    {"name": "0x8622C3A3", "skills": ["0x8622C3A3"]},
    {"name": "0xDEA407CB", "skills": ["0xDEA407CB"]},
    {"name": "0xD2B9ABA5", "skills": ["0xD2B9ABA5"]},
    {"name": "letter_swing", "skills": ["letter_swing"]},
    {"name": "letter_swing_next", "skills": ["letter_swing_next"]},
    {"name": "letter_swing_perfect", "skills": ["letter_swing_perfect"]}
  ]}]
})";

// A skill library the player's selector turns the state's requests into skills with, and the
// skills it gives for the block pose, the upward parry, the light attack and the follow-up.
struct PlayerSkills
{
  const char* label;
  const char* file; // nullptr: the test's own library
  Name32 selector;
  Name32 blockPose;
  Name32 parryUp;
  Name32 lightAttack;
  Name32 hitFollowUp;
};

const PlayerSkills kOwnSkills{"the test's skills", nullptr, kSelector, kBlockPose, kParryUp, kLightAttack, kHitFollowUp};
// The game's data: the hero's selector, whose entries name skills of their own; the upward parry
// of the first set is asked for by the forward blocking skill's name.
const PlayerSkills kShippedSkills{"the shipped skills", "bin/SkillManager.bin", Name32("player_skills"), Name32("player_block"),
                                  Name32("player_block_parry_thrust"), Name32("player_attack_light_1"),
                                  Name32("player_attack_light_2")};

// The player in a main level with the third-person camera and an enemy 150 units ahead that
// faces away, "Main" driving it from key events.
const Name32 kPlayerHudVariable(0xD774D9AAu);

struct LetterWorld
{
  // The library goes after the world: the player's skill instances point at its skills.
  struct SkillLibraryScope
  {
    ~SkillLibraryScope() { SkillLibrary::clear(); }
  } skillLibrary;
  World world;
  MainGameState& state = *MainGameState::getInstance();
  Ptr<GameObject> thirdPerson;
  Ptr<GameObject> enemy = world.makeCharacter("letter_enemy", glm::vec3(0.0f, 0.0f, 150.0f));
  std::vector<uint32_t> held;

  explicit LetterWorld(const PlayerSkills& p_Skills = kOwnSkills)
  {
    // The enemy is of another side than the player's: a blow strikes only foes.
    enemy->findComponent<CharacterStatsComponent>()->setFaction(1u);
    rapidjson::Document library;
    if (p_Skills.file != nullptr)
      EXPECT_TRUE(Tessel::Foundation::JsonUtil::loadFromFile(p_Skills.file, library));
    else
      library.Parse(kSkillLibrary);
    SkillLibrary::load(library, p_Skills.file != nullptr ? p_Skills.file : "letter_skills");
    world.actor().m_SkillSelector = SkillLibrary::getSkillSelector(p_Skills.selector);
    EXPECT_NE(world.actor().m_SkillSelector, nullptr) << p_Skills.label;
    thirdPerson = Ptr<GameObject>(new GameObject(Name32("thirdPersonCamera")));
    thirdPerson->addComponent(Ptr<GameObjectComponent>(new CameraComponent()));
    thirdPerson->addComponent(Ptr<GameObjectComponent>(new CameraControllerComponent()));
    Level* level = LevelManager::getInstance()->getMainLevel();
    level->addObject(thirdPerson);
    level->addObject(enemy);
    enemy->addComponent(Ptr<GameObjectComponent>(new AIComponent()));
    world.stats().setMaxStamina(100);
    world.stats().setStaminaAbsolute(100);
    world.stats().setHealth(1.0f);
    // The player's data shows the HUD, as the shipped player's does, and the dodge keeps a key
    // of its own; the activation reads both.
    world.data().setBoolVariable(kPlayerHudVariable, true);
    world.module->setDuckHopBoundToMoveKeys(false);
    state.refreshPlayerReferences();
    state.onActivate();
    state.m_BufferedKey = MainGameState::KeyEventArgs();
    TimedActionSequenceManager::getInstance()->clear();
    for (const auto& [vk, code] : {std::pair{kVkLookUp, kCodeLookUp}, std::pair{kVkAttackHorizontal, kCodeAttack},
                                   std::pair{kVkAttackBlock, kCodeBlock}, std::pair{kVkToggleVertical, kCodeToggleVertical},
                                   std::pair{kVkToggleHorizontal, kCodeToggleHorizontal}})
      InputSystem::setVirtualKey(vk, code, 0u, false, false, false);
  }
  ~LetterWorld()
  {
    for (const uint32_t code : std::vector<uint32_t>(held))
      release(code);
    InputSystem::resetVirtualKeyMapping();
    InputSystem::resetPressedKeyRegistry();
    world.input->setInputDeviceTypeUsedLast(1u);
    world.actor().finishCurrentSkillInstance();
    world.actor().m_SkillSelector = nullptr;
    state.m_FinisherTarget = nullptr;
    state.m_LastBackstabVictim = nullptr;
    state.m_BufferedKey = MainGameState::KeyEventArgs();
    state.setLockedTarget(nullptr);
    TimedActionSequenceManager::getInstance()->clear();
  }
  void press(uint32_t p_Code)
  {
    InputSystem::processKeyEvent(&state, p_Code, true);
    held.push_back(p_Code);
  }
  void release(uint32_t p_Code)
  {
    InputSystem::processKeyEvent(&state, p_Code, false);
    held.erase(std::remove(held.begin(), held.end(), p_Code), held.end());
  }
  void frames(int p_Count, float p_Seconds = 1.0f / 30.0f)
  {
    for (int i = 0; i < p_Count; ++i)
    {
      // The engine's frame: the timed sequences, held keys, the actors' skills, then the
      // state's update job.
      TimedActionSequenceManager::getInstance()->update(p_Seconds);
      InputSystem::updateHeldKeys(&state, p_Seconds);
      LevelManager::getInstance()->getMainLevel()->updateActors(p_Seconds);
      state.update(p_Seconds, nullptr);
    }
  }
  Name32 running() const
  {
    const SkillInstance* instance = world.actor().getCurrentSkillInstance();
    return instance != nullptr ? instance->getSkillName() : Name32();
  }
  size_t blockAnimationsPlayed() const
  {
    size_t count = 0u;
    for (const auto& request : world.skeleton().getAnimationSystem().getRequests())
      count += request.animation == Name32("block") ? 1u : 0u;
    return count;
  }
  size_t played(Name32 p_Sequence, const GameObject* p_Object) const
  {
    size_t count = 0u;
    for (const auto& entry : TimedActionSequenceManager::getInstance()->getPlayed())
      count += entry.name == p_Sequence && entry.object == p_Object ? 1u : 0u;
    return count;
  }
};

// The sequence below, on one library.
void playBlockParryBackstabsAndTheFollowUp(const PlayerSkills& p_Skills)
{
  LetterWorld w(p_Skills);
  w.world.input->setInputDeviceTypeUsedLast(2u);
  // The block key starts the pad block, and the held key keeps it without starting it anew.
  w.press(kCodeBlock);
  ASSERT_TRUE(w.state.isPlayerBlocking());
  const size_t blocks = w.blockAnimationsPlayed();
  EXPECT_EQ(blocks, 1u);
  w.frames(10);
  EXPECT_TRUE(w.state.isPlayerBlocking());
  EXPECT_EQ(w.blockAnimationsPlayed(), blocks) << "the held key does not start the block again every frame";
  // The stick pushed up while blocking with a locked target parries.
  w.state.setLockedTarget(w.enemy.get());
  ASSERT_EQ(w.state.getLockedTarget(), w.enemy.get());
  w.press(kCodeLookUp);
  EXPECT_EQ(w.running(), p_Skills.parryUp);
  EXPECT_FALSE(w.state.isPlayerBlocking()) << "the parry ends the pad block";
  w.release(kCodeLookUp);
  w.release(kCodeBlock);
  w.state.setLockedTarget(nullptr);
  w.world.actor().finishCurrentSkillInstance();

  // The enemy tracked from behind is backstabbed; the same enemy only once the cool-down ran out.
  w.world.actor().createMovementInstanceController();
  w.world.actor().getMovementInstanceController()->setTrackedObject(w.enemy.get());
  ASSERT_TRUE(w.state.performBackstab());
  EXPECT_EQ(w.played(kVictimSequence, w.enemy.get()), 1u);
  EXPECT_EQ(w.played(kPlayerSequence, w.world.player.get()), 1u);
  EXPECT_FALSE(w.state.canBackstab()) << "the cool-down protects the victim";
  w.frames(3, 1.0f);
  EXPECT_FALSE(w.state.canBackstab()) << "three of the four seconds";
  w.frames(2, 1.0f);
  ASSERT_TRUE(w.state.canBackstab()) << "the cool-down ran out";
  EXPECT_TRUE(w.state.performBackstab());
  EXPECT_EQ(w.played(kVictimSequence, w.enemy.get()) + w.played(kPlayerSequence, w.world.player.get()), 4u);
  w.world.actor().getMovementInstanceController()->setTrackedObject(nullptr);
  w.state.m_FinisherTarget = nullptr;

  // Long after any hit an attack is the plain light attack; right after a hit reaction it is
  // the follow-up.
  w.world.actor().setActorState(0u, Name32(), Name32());
  ASSERT_TRUE(w.state.tryActivateAttack(0u, false, false, false));
  EXPECT_EQ(w.running(), p_Skills.lightAttack);
  w.world.actor().finishCurrentSkillInstance();
  w.state.onPlayerHitReaction();
  w.frames(5);
  ASSERT_TRUE(w.state.tryActivateAttack(0u, false, false, false));
  EXPECT_EQ(w.running(), p_Skills.hitFollowUp);
  w.world.actor().finishCurrentSkillInstance();
  w.frames(35);
  ASSERT_TRUE(w.state.tryActivateAttack(0u, false, false, false));
  EXPECT_EQ(w.running(), p_Skills.lightAttack) << "more than a second after the reaction";
}


// Block, parry, two backstabs of one enemy with the cool-down between them, and the follow-up
// attack after a hit reaction, one after the other as a player on the pad plays them: with the
// test's skills and with the game's, whose hero selector must carry every skill the keys ask for.
TEST(KeyMainLetterSequence, BlockParryBackstabsAndTheFollowUpAfterAHit)
{
  for (const PlayerSkills* skills : {&kOwnSkills, &kShippedSkills})
  {
    SCOPED_TRACE(skills->label);
    playBlockParryBackstabsAndTheFollowUp(*skills);
  }
}

// The game's backstab sequences: the player's starts the backstab through the hero's selector
// and plays its animation, the victim's plays the stabbed animation; the stab's hit reaches the
// victim placed ahead of the player. A second backstab after the cool-down plays both again.
TEST(KeyMainLetterBackstab, TheShippedSequencesPlayTheStabAndTheVictimsReaction)
{
  LetterWorld w(kShippedSkills);
  rapidjson::Document sequences;
  ASSERT_TRUE(Tessel::Foundation::JsonUtil::loadFromFile("bin/TimedActionSequenceManager.bin", sequences));
  // Every sequence of the file is taken, the backstab's pair among them.
  ASSERT_EQ(TimedActionSequenceData::load(sequences, "bin/TimedActionSequenceManager.bin"), sequences["sequences"].Size());
  auto& victim = *w.enemy->findComponent<ActorControllerComponent>();
  w.world.actor().createMovementInstanceController();
  w.world.actor().getMovementInstanceController()->setTrackedObject(w.enemy.get());
  for (int stab = 1; stab <= 2; ++stab)
  {
    SCOPED_TRACE(stab);
    ASSERT_TRUE(w.state.performBackstab());
    EXPECT_EQ(w.running(), Name32("backstab"));
    SkillInstance* instance = w.world.actor().getCurrentSkillInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->m_ActivationName, Name32("attack_backstab"));
    EXPECT_EQ(w.world.actor().getLastPlayedAnimation(), Name32("backstab"));
    EXPECT_EQ(victim.getLastPlayedAnimation(), Name32("backstab_victim"));
    w.frames(30);
    EXPECT_EQ(victim.m_SkillLastAffectedBy, instance) << "the stab's hit reaches the victim ahead";
    w.world.actor().finishCurrentSkillInstance();
    // Between the stabs both actors play something else, so the second stab's animations are
    // its own.
    w.world.actor().playAnimation(Name32("idle"), 0.0f);
    victim.playAnimation(Name32("idle"), 0.0f);
    w.frames(4, 1.0f);
  }
}

// On the keyboard the block press starts the block pose, which blocks while the key is held,
// with the test's skills and with the game's.
TEST(KeyMainLetterBlock, TheKeyboardBlockPoseBlocksWhileItsKeyIsHeld)
{
  for (const PlayerSkills* skills : {&kOwnSkills, &kShippedSkills})
  {
    SCOPED_TRACE(skills->label);
    LetterWorld w(*skills);
    Cursor::setLocked(true, false);
    // More than a second into the game: the press is no follow-up of a hit reaction.
    w.frames(35);
    w.press(kCodeBlock);
    EXPECT_EQ(w.running(), skills->blockPose);
    EXPECT_TRUE(w.state.isPlayerBlocking());
    w.frames(3);
    EXPECT_TRUE(w.state.isPlayerBlocking());
    w.release(kCodeBlock);
    EXPECT_FALSE(w.state.isPlayerBlocking()) << "the pose alone, without the key, is no block";
    Cursor::setLocked(false, false);
  }
}

// A follow-up started in the perfect part of the combo window lights the HUD's perfect flag.
TEST(KeyMainLetterCombat, APerfectFollowUpSetsTheHudsPerfectFlag)
{
  for (const bool perfect : {false, true})
  {
    SCOPED_TRACE(perfect ? "perfect" : "in the window");
    LetterWorld w;
    Vantrel::HUD3D hud;
    Skill* swing = SkillLibrary::getSkill(kSwing);
    swing->m_ComboTimeWindow = glm::vec2(0.2f, 1.0f);
    swing->m_PerfectComboTimeWindow = glm::vec2(0.4f, 0.5f);
    swing->m_NextSkillInComboDefault = kSwingNext;
    swing->m_NextSkillInComboDefaultPerfect = kSwingPerfect;
    ASSERT_NE(w.state.activatePlayerSkill(kSwing, Name32(), 1.0f, 1.0f, 0u, false), nullptr);
    w.frames(perfect ? 14 : 20);
    ASSERT_TRUE(w.state.tryActivateAttack(0u, true, false, false));
    EXPECT_EQ(w.running(), perfect ? kSwingPerfect : kSwingNext);
    EXPECT_EQ(hud.m_PerfectComboFlag, perfect);
  }
}

// The evade cuts a late-damage swing short by the time its blow landed and its first
// message's time, which are two values of the running instance.
TEST(KeyMainLetterCombat, TheEvadeInterruptsByTheSwingsDamageAndFirstMessageTimes)
{
  const struct
  {
    const char* label;
    int frames;
    bool restart;
  } cases[] = {
      {"early in the swing", 6, true},   // 0.2 s: below 0.5
      {"just after the blow", 18, false}, // 0.6 s: the blow landed 0.3 s before
      {"a second after the blow", 40, true},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    LetterWorld w;
    Skill* swing = SkillLibrary::getSkill(kSwing);
    swing->m_Flags = 0x40u;
    // Its message strikes the enemy in front, so the instance records when it dealt damage.
    swing->m_MessageEntries[0].messageType = 0x80u;
    ASSERT_NE(w.state.activatePlayerSkill(kSwing, Name32(), 1.0f, 1.0f, 0u, false), nullptr);
    w.frames(c.frames);
    ASSERT_EQ(w.running(), kSwing);
    const size_t before = w.world.actor().getSkillActivations().size();
    w.state.tryDodge(true, -1);
    ASSERT_GT(w.world.actor().getSkillActivations().size(), before);
    EXPECT_EQ(w.world.actor().getSkillActivations().back().interrupt, c.restart);
  }
}

// A started evade ends the gameplay's slow motion; a clock someone else slowed stays slow.
TEST(KeyMainLetterCombat, AnEvadeEndsTheGameplaysSlowMotionOnly)
{
  for (const bool dilation : {false, true})
  {
    SCOPED_TRACE(dilation ? "a dilation runs" : "the clock was slowed by others");
    LetterWorld w;
    Vantrel::HardCodedGameplay& gameplay = w.world.module->getGameplay();
    Clock* clock = ClockManager::getInstance()->getClock(Name32(0x4DD18179u));
    if (clock == nullptr)
      clock = ClockManager::getInstance()->createClock(Name32(0x4DD18179u));
    ASSERT_NE(clock, nullptr);
    if (dilation)
    {
      // A scripted slow motion: a quarter speed for two seconds.
      const AnyEventArgs request(nullptr, Tessel::Foundation::NonRTTIAny(glm::vec3(0.25f, 2.0f, 1.0f), Name32("Vector3")));
      gameplay.onEventForcedTimeDilation(&request);
    }
    else
    {
      clock->setSpeedMultiplier(0.5f);
    }
    ASSERT_LT(clock->getSpeedMultiplier(), 1.0f);
    ASSERT_TRUE(w.state.tryDodge(true, -1));
    EXPECT_EQ(w.running(), kEvadeStill);
    EXPECT_FLOAT_EQ(clock->getSpeedMultiplier(), dilation ? 1.0f : 0.5f);
    EXPECT_FLOAT_EQ(gameplay.m_TimeDilationRemaining, 0.0f);
    clock->setSpeedMultiplier(1.0f);
  }
}
// The mash press in its window starts the mash skill only while the running skill's animation
// still plays.
TEST(KeyMainLetterCombat, TheMashSkillNeedsTheRunningAnimationToPlay)
{
  for (const bool ended : {false, true})
  {
    SCOPED_TRACE(ended ? "its animation ended" : "its animation plays");
    LetterWorld w;
    Skill* swing = SkillLibrary::getSkill(kSwing);
    swing->m_MashSkillName = kSwingNext;
    swing->m_MashSkillTimeWindow = glm::vec2(0.1f, 1.0f);
    SkillInstance* instance = w.state.activatePlayerSkill(kSwing, Name32(), 1.0f, 1.0f, 0u, false);
    ASSERT_NE(instance, nullptr);
    SkeletalAnimationInstance animation;
    instance->setAnimationInstance(&animation);
    w.frames(9);
    if (ended)
      animation.stop();
    EXPECT_EQ(w.state.tryMashSkill(static_cast<int32_t>(kVkAttackHorizontal)), !ended);
    EXPECT_EQ(w.running(), ended ? kSwing : kSwingNext);
    instance->setAnimationInstance(nullptr);
  }
}

// A refused attack press leaves its key held; the frame buffers it once the key is past half
// way, and lets go of the held mark.
TEST(KeyMainLetterUpdate, ARefusedAttackHeldIsBufferedByTheFrame)
{
  LetterWorld w;
  Cursor::setLocked(true, false);
  // The attack is refused (the actor state takes no skill) without being buffered.
  w.world.actor().setActorState(8u, Name32(), Name32());
  w.press(kCodeAttack);
  EXPECT_EQ(w.running(), Name32()) << "refused";
  ASSERT_EQ(w.state.m_BufferedKey.virtualKey, 0u);
  ASSERT_TRUE(w.state.m_AttackHorizontalHeld) << "the press marks the key held";
  w.frames(1);
  EXPECT_EQ(w.state.m_BufferedKey.virtualKey, kVkAttackHorizontal) << "the frame buffers the held attack";
  w.world.actor().setActorState(0u, Name32(), Name32());
  Cursor::setLocked(false, false);
}

// The development keys invert the look axis they name: the vertical one is the module's
// X-axis setting ("vertical_look_inverted", which the bindings read), the horizontal one its
// Y-axis setting; the Tovan mode toggles on the horizontal one.
TEST(KeyMainLetterKeys, TheLookInversionKeysFlipTheAxisTheyName)
{
  LetterWorld w;
  Vantrel::VantrelAppModule& module = *w.world.module;
  module.setVerticalLookInverted(false);
  module.setHorizontalLookInverted(false);
  w.press(kCodeToggleVertical);
  w.release(kCodeToggleVertical);
  EXPECT_TRUE(module.getCameraXAxisInverted());
  EXPECT_FALSE(module.getCameraYAxisInverted());
  w.press(kCodeToggleHorizontal);
  w.release(kCodeToggleHorizontal);
  EXPECT_TRUE(module.getCameraXAxisInverted());
  EXPECT_TRUE(module.getCameraYAxisInverted());
  // Tovan mode: enabled from a clear horizontal inversion, with the vertical one off.
  module.setHorizontalLookInverted(false);
  w.state.toggleTovanMode();
  EXPECT_FALSE(module.getCameraXAxisInverted());
  EXPECT_TRUE(module.getCameraYAxisInverted());
  EXPECT_FALSE(w.state.m_LimbTargetSyncedToCamHorz);
  w.state.toggleTovanMode();
  EXPECT_FALSE(module.getCameraYAxisInverted());
  EXPECT_TRUE(w.state.m_LimbTargetSyncedToCamHorz);
  module.setVerticalLookInverted(false);
}
// The locked cursor turns the orbit camera by the look sensitivity in radians per unit of
// movement, each axis inverted by the setting that names it.
TEST(KeyMainLetterCursor, TheCursorTurnsTheCameraByRadiansInvertedByTheSettingOfItsAxis)
{
  struct Case
  {
    const char* what;
    bool verticalInverted;
    bool horizontalInverted;
    float pitchSign;
    float yawSign;
  };
  const Case cases[] = {
      {"neither inverted", false, false, 1.0f, -1.0f},
      {"vertical look inverted", true, false, -1.0f, -1.0f},
      {"horizontal look inverted", false, true, 1.0f, 1.0f},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    LetterWorld w;
    Vantrel::VantrelAppModule& module = *w.world.module;
    module.setVerticalLookInverted(c.verticalInverted);
    module.setHorizontalLookInverted(c.horizontalInverted);
    w.frames(1);
    CameraControllerComponent& camera = *w.thirdPerson->findComponent<CameraControllerComponent>();
    Cursor::setLocked(true);
    // The state takes the motion as the share of the window it crossed: a tenth of the window
    // each way is 0.1 units.
    const Tessel::Core::CursorEventArgs pixel =
        Tessel::Core::Next::InputSystem::toStateCursorEvent(Tessel::Core::CursorEventArgs{0.0f, 0.0f, 1.0f, 1.0f});
    const float tenthX = 0.1f / pixel.deltaX;
    const float tenthY = 0.1f / pixel.deltaY;
    // The first movement turns the camera over to the player's orbit.
    w.world.input->queueCursorEvent(0.0f, 0.0f, tenthX, tenthY);
    w.world.input->deliverQueuedKeyEvents(&w.state);
    ASSERT_EQ(camera.getCameraControllerType(), 1u);
    const float pitch = camera.getDesiredPitch();
    const float yaw = camera.getDesiredYaw();
    w.world.input->queueCursorEvent(0.0f, 0.0f, tenthX, tenthY);
    w.world.input->deliverQueuedKeyEvents(&w.state);
    Cursor::setLocked(false);
    const float degrees = w.state.m_LookSensitivity * 0.1f * 0.66f * 57.29578f;
    EXPECT_NEAR(camera.getDesiredPitch() - pitch, c.pitchSign * degrees, 1e-3f);
    EXPECT_NEAR(camera.getDesiredYaw() - yaw, c.yawSign * degrees, 1e-3f);
    module.setVerticalLookInverted(false);
    module.setHorizontalLookInverted(false);
  }
}
// The state's deactivation stops the sounds the scripted gameplay plays for it.
TEST(KeyMainLetterDeactivation, TheStatesSoundsStopWithIt)
{
  LetterWorld w;
  Vantrel::HardCodedGameplay& gameplay = w.world.module->getGameplay();
  gameplay.m_ProgressSound = SoundSystem::playUISoundInstance(Name32(0x55287FE6u), true);
  gameplay.m_HeartbeatSound = SoundSystem::playUISoundInstance(Name32("heartbeat"), true);
  const Tessel::Foundation::Ref progress = gameplay.m_ProgressSound;
  const Tessel::Foundation::Ref heartbeat = gameplay.m_HeartbeatSound;
  ASSERT_TRUE(SoundEventInstance::isAlive(progress));
  ASSERT_TRUE(SoundEventInstance::isAlive(heartbeat));
  w.state.onDeactivate(nullptr);
  EXPECT_FALSE(SoundEventInstance::isAlive(progress));
  EXPECT_FALSE(SoundEventInstance::isAlive(heartbeat));
}

// The game pushes the key-driven state over the action-driven one; its activation locks the
// cursor in the middle and hides it, so mouse attacks are taken, and its leaving frees it.
TEST(KeyMainLetterCursor, TheStackedStateLocksTheCursorForItsAttacksAndFreesItWhenItGoes)
{
  LetterWorld w;
  GameStateManager& states = *GameStateManager::getInstance();
  Cursor::setLocked(false, false);
  Cursor::setVisible(true);
  Cursor::setPosition(0.1f, 0.9f);
  ASSERT_TRUE(states.pushGameState(Name32("NextMain")));
  ASSERT_TRUE(states.pushGameState(Name32("Main")));
  EXPECT_TRUE(Cursor::isLocked());
  EXPECT_FALSE(Cursor::isVisible());
  EXPECT_FLOAT_EQ(Cursor::getRelativePositionX(), 0.5f);
  EXPECT_FLOAT_EQ(Cursor::getRelativePositionY(), 0.5f);
  EXPECT_FLOAT_EQ(Cursor::getRelativeLockedPositionX(), 0.5f);
  EXPECT_FLOAT_EQ(Cursor::getRelativeLockedPositionY(), 0.5f);
  // The keyboard-and-mouse attack, past the follow-up window of the start.
  InputSystem::setVirtualKey(kVkAttackHorizontal, kCodeAttack, 0u, false, false, false);
  w.frames(35);
  w.press(kCodeAttack);
  EXPECT_EQ(w.running(), kLightAttack) << "the locked cursor lets the attack through";
  w.release(kCodeAttack);
  w.world.actor().finishCurrentSkillInstance();
  // The action-driven state below locks the cursor again as it comes back in front: the
  // cursor is read when the key-driven state has left, before that.
  struct LeaveProbe
  {
    bool heard = false;
    bool lockedAtLeave = true;
  } probe;
  GameState* keyDriven = states.getGameStateByName(Name32("Main"));
  const EventHandler onLeft(&probe, [](void* p_Probe, EventArgs&) {
    auto* heard = static_cast<LeaveProbe*>(p_Probe);
    heard->heard = true;
    heard->lockedAtLeave = Cursor::isLocked();
    return false;
  });
  keyDriven->connect(GameState::EventDeactivated, onLeft);
  states.popGameState(true);
  keyDriven->disconnect(GameState::EventDeactivated, onLeft);
  ASSERT_TRUE(probe.heard);
  EXPECT_FALSE(probe.lockedAtLeave) << "the state's leaving frees the cursor";
  states.popGameState(true);
}

// A forward step while blocking parries up or down: the step's direction turns over when the
// vertical look inversion (the module's X axis setting) agrees with the vertical limb-targeting
// camera sync; the horizontal inversion has no say in it.
TEST(KeyMainLetterBlock, TheForwardParryFollowsTheVerticalLookInversionAgainstTheCameraSync)
{
  constexpr uint32_t kVkMoveForward = 64u;
  constexpr uint32_t kCodeForward = 17u;
  const struct
  {
    const char* what;
    bool verticalInverted;
    bool horizontalInverted;
    bool syncedVertical;
    Name32 parry;
  } cases[] = {
      {"neither inverted, synced", false, false, true, kParryUp},
      {"vertical inverted, synced", true, false, true, kParryDown},
      {"horizontal inverted, synced", false, true, true, kParryUp},
      {"neither inverted, not synced", false, false, false, kParryUp},
      {"vertical inverted, not synced", true, false, false, kParryDown},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    LetterWorld w;
    Vantrel::VantrelAppModule& module = *w.world.module;
    module.setVerticalLookInverted(c.verticalInverted);
    module.setHorizontalLookInverted(c.horizontalInverted);
    module.setLimbTargetSyncedToCamVert(c.syncedVertical);
    GameStateManager& states = *GameStateManager::getInstance();
    ASSERT_TRUE(states.pushGameState(Name32("Main")));
    for (const auto& [vk, code] : {std::pair{kVkAttackBlock, kCodeBlock}, std::pair{kVkMoveForward, kCodeForward}})
      InputSystem::setVirtualKey(vk, code, 0u, false, false, false);
    w.frames(35);
    w.press(kCodeBlock);
    ASSERT_EQ(w.running(), kBlockPose);
    w.press(kCodeForward);
    EXPECT_EQ(w.running(), c.parry);
    w.release(kCodeForward);
    w.release(kCodeBlock);
    w.world.actor().finishCurrentSkillInstance();
    states.popGameState(true);
    module.setVerticalLookInverted(false);
    module.setHorizontalLookInverted(false);
    module.setLimbTargetSyncedToCamVert(true);
  }
}

// The player walks where its key sends it and turns to face that way; the walk keeps the way it
// began while it turns, and the next walk starts from the way the player now faces. The player
// starts facing +z, its move keys in its own frame (forward is -z there, right +x).
TEST(KeyMainLetterMovement, TheWalkingPlayerTurnsToTheWayItWalks)
{
  constexpr uint32_t kCodeForward = 17u;
  constexpr uint32_t kCodeBackward = 31u;
  constexpr uint32_t kCodeLeft = 32u;
  constexpr uint32_t kCodeRight = 34u;
  const struct
  {
    const char* what;
    uint32_t code;
    glm::vec3 walk;
    float yaw;
  } cases[] = {
      {"forward", kCodeForward, {0.0f, 0.0f, 1.0f}, 0.0f},
      {"right", kCodeRight, {-1.0f, 0.0f, 0.0f}, -90.0f},
      {"left", kCodeLeft, {1.0f, 0.0f, 0.0f}, 90.0f},
      {"backward", kCodeBackward, {0.0f, 0.0f, -1.0f}, 180.0f},
  };
  const auto sameYaw = [](float p_A, float p_B) { return std::fabs(std::remainder(p_A - p_B, 360.0f)) < 1.0f; };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    LetterWorld w;
    w.world.data().setFloatVariable(Name32("RunSpeed"), 300.0f);
    for (const auto& [vk, code] : {std::pair{64u, kCodeForward}, std::pair{65u, kCodeBackward}, std::pair{66u, kCodeLeft},
                                   std::pair{67u, kCodeRight}})
      InputSystem::setVirtualKey(vk, code, 0u, false, false, false);
    w.frames(35);
    ASSERT_TRUE(sameYaw(w.world.actor().getObjectYaw(), 0.0f));
    const glm::vec3 start = w.world.player->getWorldPosition();
    w.press(c.code);
    w.frames(30);
    w.release(c.code);
    w.frames(30);
    const glm::vec3 walked = w.world.player->getWorldPosition() - start;
    ASSERT_GT(glm::length(walked), 100.0f) << "the key moves the player";
    EXPECT_GT(glm::dot(glm::normalize(walked), c.walk), 0.99f) << "the walk keeps the way it began while the player turns";
    EXPECT_TRUE(sameYaw(w.world.actor().getObjectYaw(), c.yaw)) << "facing " << w.world.actor().getObjectYaw();
    // Forward now is the way the player faces.
    const glm::vec3 second = w.world.player->getWorldPosition();
    w.press(kCodeForward);
    w.frames(30);
    w.release(kCodeForward);
    w.frames(30);
    const glm::vec3 onward = w.world.player->getWorldPosition() - second;
    ASSERT_GT(glm::length(onward), 100.0f);
    EXPECT_GT(glm::dot(glm::normalize(onward), c.walk), 0.99f);
    EXPECT_TRUE(sameYaw(w.world.actor().getObjectYaw(), c.yaw));
  }
}
// The cursor's motion between two frames aims: the frame adds it, scaled by its time, to the
// cursor aim and clears it, so a frame without motion leaves the aim where it is.
TEST(LetterReadKeyMainUpdate, TheCursorsMotionOfAFrameMovesTheAimOnce)
{
  LetterWorld w;
  Cursor::setLocked(true, false);
  w.frames(1);
  const float start[2] = {w.state.m_ManualLookOffset[0], w.state.m_ManualLookOffset[1]};
  for (int event = 0; event < 2; ++event)
  {
    Tessel::Core::CursorEventArgs move;
    move.deltaX = 7.5f;
    move.deltaY = -3.0f;
    w.state.onEventCursorMoved(&move);
  }
  w.frames(1);
  EXPECT_NEAR(w.state.m_ManualLookOffset[0], std::clamp(start[0] + 0.5f, -1.0f, 1.0f), 1e-5f);
  EXPECT_NEAR(w.state.m_ManualLookOffset[1], std::clamp(start[1] - 0.2f, -1.0f, 1.0f), 1e-5f);
  const float aimed[2] = {w.state.m_ManualLookOffset[0], w.state.m_ManualLookOffset[1]};
  w.frames(1);
  EXPECT_FLOAT_EQ(w.state.m_ManualLookOffset[0], aimed[0]) << "the motion counts in one frame only";
  EXPECT_FLOAT_EQ(w.state.m_ManualLookOffset[1], aimed[1]);
  Cursor::setLocked(false, false);
}
// The heavy attack's key held over the frames with the game's skills: the device repeats the
// press every 0.1 s after a quarter second, and each repeat is an attack press again. The blow
// the first press started runs on through them (a restart each tenth of a second would never
// strike nor charge).
TEST(KeyMainLetterUpdate, AHeldHeavyAttackKeyStartsItsBlowOnceThroughTheRepeats)
{
  constexpr uint32_t kVkAttackVertical = 87u;
  constexpr uint32_t kCodeHeavy = 31u;
  const Name32 kHeavyBlow("player_attack_heavy_1");
  LetterWorld w(kShippedSkills);
  // Bound to repeat while held, as the game binds its attack keys.
  InputSystem::setVirtualKey(kVkAttackVertical, kCodeHeavy, 0u, true, false, false);
  Cursor::setLocked(true, false);
  std::vector<const SkillInstance*> blows;
  const auto watch = [&](int p_Frames) {
    for (int i = 0; i < p_Frames; ++i)
    {
      const SkillInstance* now = w.world.actor().getCurrentSkillInstance();
      if (now != nullptr && now->getSkillName() == kHeavyBlow && std::find(blows.begin(), blows.end(), now) == blows.end())
        blows.push_back(now);
      w.frames(1);
    }
  };
  // Long after any hit reaction, so that the press is the heavy attack and not the follow-up.
  w.frames(35);
  w.press(kCodeHeavy);
  // 0.6 s held: the first repeat at 0.25 s, then three more.
  watch(18);
  EXPECT_EQ(blows.size(), 1u) << "the repeats restarted the blow";
  w.release(kCodeHeavy);
  Cursor::setLocked(false, false);
}
// A blow on a foe whose limbs the lock aims at goes for the limb the look keys point to as it
// lands: the combat rules read the look input the state's frame leaves, with the key held and
// after it is let go.
TEST(KeyMainLetterUpdate, TheBlowOnAnAimedAtFoeGoesForTheLimbTheLookKeysHoldAsItLands)
{
  LetterWorld w;
  // The foe's limbs are aimed at through the lock (the zone the blow takes follows the aim, not
  // its bones), with a piece on its head and its upper body.
  w.enemy->findComponent<ActorControllerComponent>()->addActorFlags(0x10000u);
  for (const char* name : {"letter_helmet", "letter_chest"})
  {
    Ptr<GameObject> child(new GameObject(Name32(name)));
    auto* piece = new CombatGearPieceComponent();
    child->addComponent(Ptr<GameObjectComponent>(piece));
    piece->setWeakpointEnabled(true);
    piece->setWeakpointSlot(name == std::string("letter_helmet") ? 0u : 1u);
    piece->setHitZoneMask(0x3Fu);
    w.enemy->addChild(child);
  }
  w.state.setLockedTarget(w.enemy.get());
  Vantrel::VantrelSkillListener listener;
  const auto blowLandsOn = [&]() {
    Skill skill(Name32("letter_swing"));
    SkillInstance instance(&skill, w.world.player.get());
    GameMessage message;
    message.m_Source = w.world.player.get();
    SkillMessageReactionData reaction;
    GameMessageHitEntry entry;
    listener.onAffectedBySkill(w.enemy->findComponent<ActorControllerComponent>(), w.world.player.get(), &message, &entry, &instance,
                               reaction);
    return reaction.hitPartName;
  };
  struct Step
  {
    const char* label;
    bool lookHeld;
    bool limbStruck;
  };
  for (const Step& step : {Step{"look key held", true, true}, Step{"look key let go", false, false}})
  {
    SCOPED_TRACE(step.label);
    if (step.lookHeld)
      w.press(kCodeLookUp);
    else
      w.release(kCodeLookUp);
    w.frames(1);
    const Name32 struck = blowLandsOn();
    if (step.limbStruck)
      EXPECT_TRUE(struck == Name32("letter_helmet") || struck == Name32("letter_chest")) << struck.getString().c_str();
    else
      EXPECT_EQ(struck, Name32(0x2FE74FC1u)) << "with no aim the blow takes the body as a whole";
  }
  w.state.setLockedTarget(nullptr);
}
} // namespace key_main_letter_test
