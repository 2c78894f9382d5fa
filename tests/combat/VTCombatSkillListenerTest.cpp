// The player's skill-instance events: attack speed and power at the start, implant effects
// while a skill runs, the aim input and its camera, lost targets, the rewrite of outgoing
// messages and the skill-target queries.

#include "VTCombatTestWorld.h"
#include "VTSkillListener.h"

#include "TesselCoreAnalogInput.h"
#include "TesselCoreInterpolator.h"
#include "VTImplantModifierTotals.h"
#include "TesselCoreSoundSystem.h"
#include "TesselFoundationAssert.h"

namespace
{
using namespace VTCombatTest;
using Vantrel::VantrelSkillListener;

// The test framework builds a new fixture object for each test, so the world, the listener and
// both combatants start fresh. Within a test they are shared by the rows of its table, so a row
// that depends on a setting has to write it itself.
class CombatSkillListener : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The analog values are static state that outlives the fixture. A stick value left over from
    // another test would otherwise feed the aim and dash tests, hence the clearing both before and
    // after.
    AnalogInput::clear();
    player = world.makePlayer();
    enemy = world.makeEnemy();
  }
  void TearDown() override { AnalogInput::clear(); }

  // A camera object of the main level with a controller at the pitch.
  CameraControllerComponent& addThirdPersonCamera(float p_Pitch)
  {
    Ptr<GameObject> camera(new GameObject(Name32("thirdPersonCamera")));
    auto* controller = new CameraControllerComponent();
    controller->setDesiredPitch(p_Pitch);
    camera->addComponent(Ptr<GameObjectComponent>(controller));
    // The local Ptr ends with this function, so the returned reference relies on the level holding
    // the camera object. Tests keep changing the pitch through it after the call.
    LevelManager::getInstance()->getMainLevel()->addObject(camera);
    return *controller;
  }

  // The world is declared before the listener and the combatants, so it is constructed first and
  // destroyed last.
  CombatWorld world;
  VantrelSkillListener listener;
  Combatant player;
  Combatant enemy;
};

// The start computes the speed from the gear, the skill, the weapon and the buff together. With a
// weapon of 1.3 a gear factor of 1.5 comes out as 1.3, while a debuff of 0.5 on a factor of 1.0 is
// lifted back to 1.0 by a weapon of 2.0 but stays 0.5 with an empty hand.
TEST_F(CombatSkillListener, StartSetsAttackSpeedAndPower)
{
  struct Case
  {
    const char* label;
    float gearSpeed;
    uint32_t skillFlags;
    uint32_t alias;
    float weaponMax;   // 0: no weapon in the main hand
    float buffFactor;  // applied by the attack-speed buff
    float expected;
  };
  const Case cases[] = {
      {"gear factor", 1.5f, 0u, 0u, 0.0f, 1.0f, 1.5f},
      {"skill ignores the gear", 1.5f, 0x80u, 0u, 0.0f, 1.0f, 1.0f},
      {"dash alias starts at 1", 1.5f, 0u, 0xEF1DC8FDu, 0.0f, 1.0f, 1.0f},
      {"weapon caps the speed", 1.5f, 0u, 0u, 1.3f, 1.0f, 1.3f},
      {"weapon lifts a debuff to 1", 1.0f, 0u, 0u, 2.0f, 0.5f, 1.0f},
      {"debuff without weapon stays", 1.0f, 0u, 0u, 0.0f, 0.5f, 0.5f},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    player.gear().m_AttackSpeed = c.gearSpeed;
    // The slot is emptied first because the rows share the player. Without this, the 2.0 weapon of
    // the fifth row would still be in hand in the last one and lift its 0.5 to 1.0.
    player.gear().setCombatGearSlotItemType(0u, nullptr);
    if (c.weaponMax > 0.0f)
    {
      Vantrel::ItemDataWeaponDesc desc;
      desc.AttackSpeedMax = c.weaponMax;
      // The label goes into the name so that the two armed rows create differently named weapons
      // with their own speed limits.
      const std::string name = std::string("blade_") + c.label;
      player.gear().setCombatGearSlotItemType(0u, world.makeWeapon(Name32(name.c_str()), desc, 0x2u));
    }
    const float buff = c.buffFactor;
    // The hook is a static member and outlasts this pass of the loop, so the lambda takes the
    // factor by value and holds no reference to a local variable.
    BuffManager::ms_AttackSpeed = [buff](GameObject*, float& p_Value, uint32_t, GameObject*) { p_Value *= buff; };
    Hit hit(player.get());
    hit.skill.m_Flags = c.skillFlags;
    hit.skill.m_CooldownAlias = Name32(c.alias);
    // No power buff is set in this test, so the expected 8 is the instance's own 4 plus the 4 that
    // comes back from the buffs.
    hit.instance.m_AttackPowerBonus = 4.0f;
    EXPECT_TRUE(listener.onSkillInstanceStarted(&hit.instance));
    EXPECT_FLOAT_EQ(hit.instance.m_SpeedFactor, c.expected);
    // The power the buffs leave is added on top of the instance's own.
    EXPECT_FLOAT_EQ(hit.instance.m_AttackPowerBonus, 8.0f);
  }
}

TEST_F(CombatSkillListener, AttackSpeedMultiplierIsWeightedBySkill)
{
  // The multiplier is a named variable on the owner's generic data component. The lookup is used
  // without a check, so the player made by the world must have that component.
  player.object->findComponent<GenericDataComponent>()->setFloatVariable(Name32("AttackSpeedMultiplier"), 0.8f);
  struct Case
  {
    uint32_t rawAlias;
    float expected;
  };
  // The weight halves the multiplier's effect; the dash skill's own alias skips it.
  for (const Case& c : {Case{0u, 0.9f}, Case{0xEF1DC8FDu, 1.0f}})
  {
    Hit hit(player.get());
    // The weight scales the distance of the multiplier from 1: 1 + (0.8 - 1) x 0.5 = 0.9. A weight
    // applied to the multiplier itself would give 0.4 instead.
    hit.skill.m_AttackSpeedWeight = 0.5f;
    hit.skill.m_CooldownAlias = Name32(c.rawAlias);
    listener.onSkillInstanceStarted(&hit.instance);
    EXPECT_FLOAT_EQ(hit.instance.m_SpeedFactor, c.expected) << std::hex << c.rawAlias;
  }
}

// Activation adds the effects and may play one interface sound; the finish takes the effects away
// again. The list is compared as a whole, so an additional effect fails the row just as a missing
// one does.
TEST_F(CombatSkillListener, ImplantEffectsLastAsLongAsTheSkill)
{
  struct Case
  {
    uint32_t skill;
    std::vector<Name32> effects;
    // 0 stands for no sound, in which case the sound count must not move at all.
    uint32_t sound;
  };
  const Case cases[] = {{0xCFB9C193u, {Name32(0xC6B4B7A6u)}, 0u},
                        {0x1240F7BEu, {Name32(0x804DCA97u)}, 0x20348330u},
                        {0x62B9723Fu, {Name32(0x508D5926u)}, 0xC760DC2Eu},
                        {0x12345678u, {}, 0u}};
  // The effects are item types; a skill whose implant is no item type adds nothing.
  for (const Case& c : cases)
  {
    // The types are registered for all rows before any skill runs. The effect of a wrong row could
    // then really be added, and the comparison of the names would show it.
    for (Name32 effect : c.effects)
      ItemTypeManager::getInstance()->addItemType(effect, 0x200u);
  }
  for (const Case& c : cases)
  {
    // The sound count keeps running from row to row, so the row looks at the increase and not at
    // the total.
    const uint32_t sounds = SoundSystem::getUISoundCount();
    Hit hit(player.get(), Name32(c.skill));
    listener.onSkillInstanceActivated(&hit.instance);
    EXPECT_EQ(world.gameplay.getImplantEffectNames(), c.effects) << std::hex << c.skill;
    EXPECT_EQ(SoundSystem::getUISoundCount(), sounds + (c.sound != 0u ? 1u : 0u)) << std::hex << c.skill;
    if (c.sound != 0u)
    {
      EXPECT_EQ(SoundSystem::getLastUISound(), Name32(c.sound));
    }
    listener.onSkillInstanceFinished(&hit.instance);
    // An empty list here is also what the next row needs, as it compares the whole list after its
    // own activation.
    EXPECT_TRUE(world.gameplay.m_ImplantEffects.empty()) << std::hex << c.skill;
  }
}

TEST_F(CombatSkillListener, EnergySkillsForceTheDecayCooldown)
{
  // The cooldown starts above the expected value, so activation has to bring it down from 5 to 2.
  // A start below 2 is not covered here.
  world.gameplay.m_EnergyDecayCooldown = 5.0f;
  Hit hit(player.get(), Name32(0x0C2D3393u));
  listener.onSkillInstanceActivated(&hit.instance);
  EXPECT_FLOAT_EQ(world.gameplay.m_EnergyDecayCooldown, 2.0f);
}

TEST_F(CombatSkillListener, EnemySkillEndLeavesThePlayersImplantEffects)
{
  ItemTypeManager::getInstance()->addItemType(Name32(0xC6B4B7A6u), 0x200u);
  Hit playerHit(player.get(), Name32(0xCFB9C193u));
  listener.onSkillInstanceActivated(&playerHit.instance);
  // This is an assertion that ends the test: if the effect had not been added, the last check
  // could not tell whether the enemy's skill removed it.
  ASSERT_EQ(world.gameplay.getImplantEffectNames(), std::vector<Name32>{Name32(0xC6B4B7A6u)});
  // The enemy's instance has the same skill name as the player's, so the owner is the one
  // difference that can keep the effect in place.
  Hit hit(enemy.get(), Name32(0xCFB9C193u));
  listener.onSkillInstanceFinished(&hit.instance);
  EXPECT_EQ(world.gameplay.getImplantEffectNames(), std::vector<Name32>{Name32(0xC6B4B7A6u)});
}

// The end of a player's skill writes the implant totals into the player's stats and eases the
// turn smoothing back to the stick's response (0.1 s without input tweakables) over 0.05 s; the
// end of an enemy's skill does neither.
TEST_F(CombatSkillListener, GameCoreLetterAPlayerSkillsEndAppliesTheImplantTotalsAndEasesTheTurn)
{
  for (const bool ownedByPlayer : {true, false})
  {
    SCOPED_TRACE(ownedByPlayer ? "player's skill" : "enemy's skill");
    Combatant& owner = ownedByPlayer ? player : enemy;
    // Health and smoothing start at values that differ from what the player's row expects (0
    // against 25, 0.3 against 0.1). The enemy's row checks that these same starting values
    // survive.
    owner.stats().setAdditionalHealth(0);
    owner.actor().setTurnSpringSmoothTime(0.3f);
    Vantrel::g_ImplantModifierTotals.AdditionalHealth = 25.0f;
    Hit hit(owner.get(), Name32("slash"));
    listener.onSkillInstanceFinished(&hit.instance);
    // The finish only starts the easing; the interpolator manager moves the value. One update of
    // 0.05 covers the whole duration, so the smoothing has arrived at its end value when it is
    // read.
    InterpolatorManager::getInstance()->update(0.05f);
    EXPECT_EQ(owner.stats().getAdditionalHealth(), ownedByPlayer ? 25 : 0);
    EXPECT_FLOAT_EQ(owner.actor().getTurnSpringSmoothTime(), ownedByPlayer ? 0.1f : 0.3f);
    // The totals are a global shared with the other tests, so the bonus is taken out again. The
    // checks above do not end the test on failure, so this line is still reached.
    Vantrel::g_ImplantModifierTotals.AdditionalHealth = 0.0f;
  }
}

TEST_F(CombatSkillListener, AimInputFromTheCameraPitch)
{
  struct Case
  {
    float pitch;
    float offset;
    // Pitch 30 gives 20 x -0.0261799 = -0.523598. Pitch 80 gives about -1.83 and is clamped to -1;
    // pitch -40 with offset -20 gives about 1.83 and is clamped to 0.9, so the two limits are not
    // symmetric.
    float aimY;
  };
  CameraControllerComponent& camera = addThirdPersonCamera(0.0f);
  // (pitch - 10 + offset) x -0.0261799, clamped to [-1, 0.9].
  for (const Case& c : {Case{10.0f, 0.0f, 0.0f}, Case{30.0f, 0.0f, -0.523598f}, Case{80.0f, 0.0f, -1.0f},
                        Case{-40.0f, -20.0f, 0.9f}})
  {
    camera.setDesiredPitch(c.pitch);
    // The rows share one camera, so the offset is written every time along with the pitch.
    camera.m_PitchOffset = c.offset;
    Hit hit(player.get());
    listener.onSkillInstanceUpdate(&hit.instance, 0.016f);
    EXPECT_FLOAT_EQ(hit.instance.m_AimInput[0], 0.0f);
    EXPECT_NEAR(hit.instance.m_AimInput[1], c.aimY, 1e-5f) << c.pitch;
  }
}

// With a locked target the aim comes from the analog values, and the test adds no camera. Input 69
// becomes the first component and input 71 the second.
TEST_F(CombatSkillListener, AimInputFromTheSticksWhileLockedOn)
{
  world.main->setLockedTarget(enemy.get());
  AnalogInput::setValue(69u, 0.75f);
  // Input 70 gets a value of its own, 0.5, so that it would be noticed if it ended up in either
  // aim component.
  AnalogInput::setValue(70u, 0.5f);
  AnalogInput::setValue(71u, 0.25f);
  Hit hit(player.get());
  listener.onSkillInstanceUpdate(&hit.instance, 0.016f);
  EXPECT_FLOAT_EQ(hit.instance.m_AimInput[0], 0.75f);
  EXPECT_FLOAT_EQ(hit.instance.m_AimInput[1], 0.25f);

  // A locked target that allows the simplified targeting keeps the aim as it was.
  player.actor().m_LockedTargetAllowsSimplifiedTargetting = true;
  // A new instance starts with an aim of 0.3, which differs from the 0.75 still on the stick, so a
  // write by the update would show.
  Hit kept(player.get());
  kept.instance.m_AimInput[0] = 0.3f;
  listener.onSkillInstanceUpdate(&kept.instance, 0.016f);
  EXPECT_FLOAT_EQ(kept.instance.m_AimInput[0], 0.3f);
}

TEST_F(CombatSkillListener, MissingCameraIsReportedAndTheAimLeftAsItIs)
{
  // The assertion count is a running total, so the test compares it with the value taken here.
  const uint64_t reports = Tessel::Foundation::Assert::getFatalAssertionCount();
  Hit hit(player.get());
  hit.instance.m_AimInput[1] = 0.4f;
  // The update reports the missing camera but still returns true, and the aim of 0.4 set above
  // must come through unchanged.
  EXPECT_TRUE(listener.onSkillInstanceUpdate(&hit.instance, 0.016f));
  EXPECT_EQ(Tessel::Foundation::Assert::getFatalAssertionCount(), reports + 1u);
  EXPECT_FLOAT_EQ(hit.instance.m_AimInput[1], 0.4f);

  // Once the level has the camera, the next update finds it.
  addThirdPersonCamera(30.0f);
  listener.onSkillInstanceUpdate(&hit.instance, 0.016f);
  // The count stays one above the start: the second update adds no report. The failed lookup is
  // therefore not remembered, and the old 0.4 gives way to the aim computed from pitch 30.
  EXPECT_EQ(Tessel::Foundation::Assert::getFatalAssertionCount(), reports + 1u);
  EXPECT_NEAR(hit.instance.m_AimInput[1], -0.523598f, 1e-5f);
}

// During the update a target is kept if it is lockable or if its stats carry the flag 0x200.
// Otherwise it is dropped in two places, on the skill instance and as the actor's closest target.
TEST_F(CombatSkillListener, TargetThatCannotBeLockedIsLetGo)
{
  addThirdPersonCamera(10.0f);
  struct Case
  {
    bool lockable;
    uint32_t statsFlags;
    bool kept;
  };
  for (const Case& c : {Case{true, 0u, true}, Case{false, 0u, false}, Case{false, 0x200u, true}})
  {
    enemy.stats().m_Lockable = c.lockable;
    enemy.stats().m_StatsFlags = c.statsFlags;
    // The second row makes the actor lose its closest target, so it is set anew for each row; the
    // third row could not keep it otherwise.
    player.actor().setClosestTarget(enemy.get());
    Hit hit(player.get());
    hit.instance.setTarget(enemy.get());
    listener.onSkillInstanceUpdate(&hit.instance, 0.016f);
    EXPECT_EQ(hit.instance.getTarget() == enemy.get(), c.kept) << c.lockable << " " << c.statsFlags;
    EXPECT_EQ(player.actor().getClosestTarget() == enemy.get(), c.kept);
  }
}

TEST_F(CombatSkillListener, TimedSkillGivesItsCueOnce)
{
  addThirdPersonCamera(10.0f);
  Hit hit(player.get());
  hit.skill.m_CooldownAlias = Name32(0xBDB65B11u);
  hit.skill.m_CueTime = 0.5f;
  uint32_t cues = 0u;
  // The times run up to the cue time of 0.5, hit it exactly and pass it. The step of 0.1 is longer
  // than the gap from 0.45 to 0.5, so the steps overlap around the cue, and a check that counted
  // both ends of a step could play it twice.
  for (float time : {0.3f, 0.45f, 0.5f, 0.6f})
  {
    const uint32_t before = SoundSystem::getUISoundCount();
    hit.instance.m_CurrentTime = time;
    listener.onSkillInstanceUpdate(&hit.instance, 0.1f);
    // Adding up the increases checks that there is one cue over the four updates, without fixing
    // which of them plays it.
    cues += SoundSystem::getUISoundCount() - before;
  }
  EXPECT_EQ(cues, 1u);
  EXPECT_EQ(SoundSystem::getLastUISound(), Name32(0xB3A8DA72u));
}

TEST_F(CombatSkillListener, OutgoingKindFiveMessagesAreRewritten)
{
  struct Case
  {
    glm::vec3 direction;
    float a, b;
  };
  // Sideways beyond the second value or more along z than up: the second value becomes 100;
  // otherwise any vertical part sets the first.
  const Case cases[] = {{{1.0f, 0.0f, 0.0f}, 2.0f, 100.0f},
                        {{0.25f, 0.0f, 0.0f}, 2.0f, 0.5f},
                        {{0.0f, 0.2f, 1.0f}, 2.0f, 100.0f},
                        {{0.0f, 1.0f, 0.2f}, 100.0f, 0.5f},
                        {{0.0f, 0.0f, 0.0f}, 2.0f, 0.5f}};
  for (const Case& c : cases)
  {
    Hit hit(player.get());
    hit.message.m_TypeByte = 5u;
    hit.message.m_Direction = c.direction;
    // The handler changes the message in place, so the values are set again for each row. Against
    // a second value of 0.5, a sideways part of 1 is beyond it and 0.25 is not. In the third row z
    // = 1 outweighs y = 0.2, so the first value stays 2 despite the vertical part.
    hit.message.m_ValuePair[0] = 2.0f;
    hit.message.m_ValuePair[1] = 0.5f;
    // The return value is false for every row, whether or not the message was rewritten, so it
    // does not tell a caller that the values changed.
    EXPECT_FALSE(listener.onSkillInstanceMessage(&hit.instance, &hit.message));
    EXPECT_FLOAT_EQ(hit.message.m_ValuePair[0], c.a) << c.direction.x << c.direction.y << c.direction.z;
    EXPECT_FLOAT_EQ(hit.message.m_ValuePair[1], c.b) << c.direction.x << c.direction.y << c.direction.z;
  }
  Hit other(enemy.get());
  other.message.m_TypeByte = 5u;
  // The same sideways direction would turn a player's second value into 100. Here the pair is left
  // at its initial values, and the second must still be 0.
  other.message.m_Direction = glm::vec3(1.0f, 0.0f, 0.0f);
  listener.onSkillInstanceMessage(&other.instance, &other.message);
  EXPECT_FLOAT_EQ(other.message.m_ValuePair[1], 0.0f) << "enemy messages stay";
}

TEST_F(CombatSkillListener, TargetQueries)
{
  Hit hit(player.get());
  Hit enemyHit(enemy.get());
  EXPECT_TRUE(listener.isPlayerInstance(&hit.instance));
  EXPECT_FALSE(listener.isPlayerInstance(&enemyHit.instance));

  EXPECT_FALSE(listener.acceptsSkillTarget(nullptr));
  EXPECT_FALSE(listener.acceptsSkillTarget(enemy.get()));
  // The finisher target is stored as the enemy's stats component, while the query is given the
  // game object, so the listener has to match the two.
  world.next->setFinisherTarget(enemy.record.characterStats);
  EXPECT_TRUE(listener.acceptsSkillTarget(enemy.get()));

  // The last argument is both input and output. It starts as the player, so the first call shows
  // that a failed pick leaves it alone, and the second that a successful one replaces it with the
  // actor's skill target.
  GameObject* target = player.get();
  EXPECT_FALSE(listener.pickSkillTarget(&player.actor(), nullptr, nullptr, target));
  EXPECT_EQ(target, player.get());
  player.actor().setSkillTarget(enemy.get());
  EXPECT_TRUE(listener.pickSkillTarget(&player.actor(), nullptr, nullptr, target));
  EXPECT_EQ(target, enemy.get());

  glm::vec3 position(0.0f);
  // Without an actor the query fails even though a target is given; with the actor it returns the
  // target's world position.
  EXPECT_FALSE(listener.getSkillTargetPosition(&hit.instance, nullptr, enemy.get(), position));
  EXPECT_TRUE(listener.getSkillTargetPosition(&hit.instance, &player.actor(), enemy.get(), position));
  EXPECT_EQ(position, enemy.get()->getWorldPosition());
}

TEST_F(CombatSkillListener, AimGoesForTheLookAtTargetsBone)
{
  Hit hit(player.get());
  enemy.object->setWorldPosition(glm::vec3(0.0f, 0.0f, 300.0f));
  auto* skeleton = new SkeletalAnimationComponent();
  enemy.object->addComponent(Ptr<GameObjectComponent>(skeleton));
  // The skeleton gets just this one bone, so asking for "hand" falls back to the position of the
  // object. The head is 170 above the enemy, which stands at z = 300, so the expected point is (0,
  // 170, 300).
  skeleton->setBoneLocalPosition(Name32("head"), glm::vec3(0.0f, 170.0f, 0.0f));
  struct Case
  {
    const char* label;
    bool lookAt;
    const char* bone;
    glm::vec3 expected;
  };
  const Case cases[] = {{"not the look-at target", false, "head", {0.0f, 0.0f, 300.0f}},
                        {"look-at target without a bone", true, "", {0.0f, 0.0f, 300.0f}},
                        {"bone the skeleton lacks", true, "hand", {0.0f, 0.0f, 300.0f}},
                        {"bone of the skeleton", true, "head", {0.0f, 170.0f, 300.0f}}};
  for (const Case& c : cases)
  {
    player.actor().m_LookAtTarget = c.lookAt ? enemy.get() : nullptr;
    player.actor().setLookAtBoneName(c.bone[0] != '\0' ? Name32(c.bone) : Name32::Blank);
    // No row expects -1 in any component, so a call that returned true without writing the
    // position would be caught.
    glm::vec3 position(-1.0f);
    EXPECT_TRUE(listener.getSkillTargetPosition(&hit.instance, &player.actor(), enemy.get(), position)) << c.label;
    EXPECT_EQ(position, c.expected) << c.label;
  }
}

TEST_F(CombatSkillListener, GuardAgainstFlaggedTargets)
{
  CharacterStatsBlueprint flagged{Name32("flagged")};
  flagged.m_Flags = 0x1u;
  enemy.stats().setCharacterStatsBlueprint(&flagged);
  Hit guard(player.get(), Name32(0x1268D69Eu));
  EXPECT_FALSE(listener.isGuardAgainstFlaggedTarget(&guard.instance)) << "no target";
  guard.instance.setTarget(enemy.get());
  EXPECT_TRUE(listener.isGuardAgainstFlaggedTarget(&guard.instance));
  // The stats hold a pointer to this blueprint, and the flag is changed through the blueprint
  // alone. The next query has to see it, so the result must not be kept from the call before.
  flagged.m_Flags = 0u;
  EXPECT_FALSE(listener.isGuardAgainstFlaggedTarget(&guard.instance));
  Hit attack(player.get());
  attack.instance.setTarget(enemy.get());
  EXPECT_FALSE(listener.isGuardAgainstFlaggedTarget(&attack.instance));
  EXPECT_FALSE(listener.isGuardAgainstFlaggedTarget(nullptr));
}
} // namespace

namespace
{
// A skill whose 2-second animation travels 100 units a second.
struct AnimatedSkill
{
  // The constructor links the members by address: the instance points to the animation and the
  // animation to the info. A copy would still point into the object it was copied from, so build
  // each one in place. The travel is (2 - 0) x 100 = 200 units, and the target range of 1000 is
  // well beyond it.
  explicit AnimatedSkill(GameObject* p_Owner) : hit(p_Owner)
  {
    info.start = 0.0f;
    info.end = 2.0f;
    info.movementPerSecond = 100.0f;
    animation.m_Info = &info;
    hit.instance.m_AnimationInstance = &animation;
    hit.skill.m_TargetRange = 1000.0f;
  }
  // The order matters for destruction: the hit goes first, then the animation it points to, then
  // the info the animation points to.
  AnimationInfo info;
  SkeletalAnimationInstance animation;
  Hit hit;
};

TEST_F(CombatSkillListener, ActivationRootMotionBySkillKind)
{
  struct Case
  {
    const char* label;
    uint32_t alias;
    uint32_t state;
    float velocityX;
    float factor;
    // Every row contains the bit 0x2000, the one the distance tests below use as the mark of
    // scaled root motion. The roll jump adds 0x8000 to it and the velocity-scaled skills add
    // 0x200000.
    uint32_t flags;
    float playSpeed;
  };
  const Case cases[] = {{"roll jump", 0u, 0u, 0.0f, 2.53f, 0xA000u, 1.0f},
                        {"velocity scaled", 0xE752645Fu, 0u, 0.05f, 0.5f, 0x202000u, 1.0f},
                        {"velocity scaled, fast", 0xAEB77E99u, 0u, 1.0f, 1.0f, 0x202000u, 1.0f},
                        {"dash", 0xEF1DC8FDu, 0u, 0.0f, 0.75f, 0x2000u, 1.2f},
                        {"dash turning in place", 0xEF1DC8FDu, 0xD2B9ABA5u, 0.0f, 0.55f, 0x2000u, 1.2f}};
  // The component is added once, and each row then writes its velocity into it. The table pairs a
  // velocity of 0.05 with half the motion and a velocity of 1 with the full motion.
  player.object->addComponent(Ptr<GameObjectComponent>(new CharacterControllerComponent()));
  for (const Case& c : cases)
  {
    AnimatedSkill skill(player.get());
    skill.hit.skill.m_CooldownAlias = Name32(c.alias);
    // The roll jump is recognised by the name of its state, as its alias is 0. For the dash the
    // alias decides, and the state only lowers the factor from 0.75 to 0.55.
    skill.hit.instance.m_CurrentStateName = c.alias == 0u ? Name32("roll_jump") : Name32(c.state);
    player.object->findComponent<CharacterControllerComponent>()->m_Velocity = glm::vec3(c.velocityX, 0.0f, 0.0f);
    listener.onSkillInstanceActivated(&skill.hit.instance);
    EXPECT_FLOAT_EQ(skill.animation.m_Playback.rootMotionFactor[0], c.factor) << c.label;
    EXPECT_EQ(skill.animation.m_Playback.flags, c.flags) << c.label;
    EXPECT_FLOAT_EQ(skill.animation.m_PlaySpeed, c.playSpeed) << c.label;
  }
}

TEST_F(CombatSkillListener, ActivationScalesRootMotionToTheTargetDistance)
{
  struct Case
  {
    const char* label;
    // At 20 units the ratio is 20 / 200 = 0.1 and is raised to 0.2, at 100 it is 0.5, and at 300
    // it is cut to 1. At 2000 the target is outside the range of 1000 and the scaling flag stays
    // off.
    float targetDistance;  // < 0: no target
    float factor;
    bool scaled;
  };
  // Travel 200, reach 200: a fifth at least, the full motion at most.
  const Case cases[] = {{"closer than a fifth", 20.0f, 0.2f, true},
                        {"half way", 100.0f, 0.5f, true},
                        {"beyond the reach", 300.0f, 1.0f, true},
                        {"beyond the range", 2000.0f, 1.0f, false},
                        {"no target", -1.0f, 1.0f, true}};
  for (const Case& c : cases)
  {
    AnimatedSkill skill(player.get());
    skill.hit.skill.m_Flags = 0x100u;
    enemy.object->setWorldPosition(glm::vec3(c.targetDistance, 0.0f, 0.0f));
    // Activation takes its target from the actor. The row without one clears it, since the enemy
    // of the row before would otherwise still be set.
    player.actor().setSkillTarget(c.targetDistance < 0.0f ? nullptr : enemy.get());
    // A row with a target in range leaves the player turned to 90 degrees, so the yaw goes back to
    // 0 before the next activation.
    player.actor().m_DesiredYaw = 0.0f;
    listener.onSkillInstanceActivated(&skill.hit.instance);
    EXPECT_FLOAT_EQ(skill.animation.m_Playback.rootMotionFactor[0], c.factor) << c.label;
    // The flag tells apart two cases with the same factor of 1: without a target it is still set,
    // beyond the range it is not.
    EXPECT_EQ(skill.animation.m_Playback.hasAnimationFlag(0x2000u), c.scaled) << c.label;
    // A target in reach to the player's left (+x) turns the player towards it.
    const bool turns = c.targetDistance >= 0.0f && c.targetDistance < 1000.0f;
    EXPECT_NEAR(player.actor().getDesiredYaw(), turns ? 90.0f : 0.0f, 1e-3f) << c.label;
  }
}

TEST_F(CombatSkillListener, UpdateFollowsTheTargetDistance)
{
  struct Case
  {
    const char* label;
    float targetDistance;
    // The start differs from the expected factor in each row, so an update that left the factor
    // alone would fail all three.
    float startFactor;
    float factor;
  };
  // Closer than the minimum scaling distance stops the root motion; beyond the range the
  // full motion comes back.
  const Case cases[] = {{"inside the minimum", 10.0f, 0.5f, 0.0f},
                        {"half way", 100.0f, 1.0f, 0.5f},
                        {"beyond the range", 2000.0f, 0.5f, 1.0f}};
  addThirdPersonCamera(10.0f);
  for (const Case& c : cases)
  {
    AnimatedSkill skill(player.get());
    skill.hit.skill.m_MinScalingDistance = 15.0f;
    // The update measures to the target of the instance, unlike the activation test above, where
    // the target is set on the actor.
    skill.hit.instance.setTarget(enemy.get());
    // Activation is not run here, so the test sets the scaling flag itself before the update.
    skill.animation.m_Playback.flags = 0x2000u;
    skill.animation.m_Playback.setRootMotionFactor(c.startFactor);
    enemy.object->setWorldPosition(glm::vec3(0.0f, 0.0f, c.targetDistance));
    listener.onSkillInstanceUpdate(&skill.hit.instance, 0.016f);
    EXPECT_FLOAT_EQ(skill.animation.m_Playback.rootMotionFactor[0], c.factor) << c.label;
  }
}

TEST_F(CombatSkillListener, UpdateMeasuresToTheLockedBoneAtTheOwnersScale)
{
  struct Case
  {
    const char* label;
    float scale;
    const char* lockBone;
    // Plain is 100 / 200 = 0.5. The locked bone is 50 away, so 50 / 200 = 0.25. At twice the size
    // the travel is 400, so 100 / 400 = 0.25. A missing bone falls back to the object's position
    // and the plain result.
    float factor;
  };
  // The target stands 100 away; its "spine" bone 50 closer. The travel of 200 grows with
  // the owner's scale.
  const Case cases[] = {{"plain", 1.0f, "", 0.5f},
                        {"locked bone", 1.0f, "spine", 0.25f},
                        {"twice the size", 2.0f, "", 0.25f},
                        {"bone the skeleton lacks", 1.0f, "tail", 0.5f}};
  addThirdPersonCamera(10.0f);
  auto* skeleton = new SkeletalAnimationComponent();
  enemy.object->addComponent(Ptr<GameObjectComponent>(skeleton));
  skeleton->setBoneLocalPosition(Name32("spine"), glm::vec3(0.0f, 0.0f, -50.0f));
  for (const Case& c : cases)
  {
    AnimatedSkill skill(player.get());
    skill.hit.instance.setTarget(enemy.get());
    skill.animation.m_Playback.flags = 0x2000u;
    enemy.object->setWorldPosition(glm::vec3(0.0f, 0.0f, 100.0f));
    // With the identity rotation the bone's local offset of -50 along z is also -50 in the world,
    // which puts the bone at z = 50, between the target and the player.
    enemy.object->setWorldOrientation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    player.get()->setScale(glm::vec3(c.scale));
    player.actor().setLockingReferenceBoneName(c.lockBone[0] != '\0' ? Name32(c.lockBone) : Name32::Blank);
    listener.onSkillInstanceUpdate(&skill.hit.instance, 0.016f);
    EXPECT_FLOAT_EQ(skill.animation.m_Playback.rootMotionFactor[0], c.factor) << c.label;
  }
  player.get()->setScale(glm::vec3(1.0f));
  player.actor().setLockingReferenceBoneName(Name32::Blank);
}

// While a target is locked, activating the dash enables the orientation override if both stick
// axes are deflected. Input 67 is read as right and input 65 as forward; one of them alone leaves
// the override off.
TEST_F(CombatSkillListener, DashSteersOnlyForDiagonalStickInput)
{
  world.main->setLockedTarget(enemy.get());
  struct Case
  {
    float right;
    float forward;
    bool steers;
  };
  for (const Case& c : {Case{1.0f, 1.0f, true}, Case{1.0f, 0.0f, false}, Case{0.0f, 1.0f, false}})
  {
    AnalogInput::setValue(67u, c.right);
    AnalogInput::setValue(65u, c.forward);
    AnimatedSkill skill(player.get());
    skill.hit.skill.m_CooldownAlias = Name32(0xEF1DC8FDu);
    listener.onSkillInstanceActivated(&skill.hit.instance);
    EXPECT_EQ(skill.animation.m_OrientationOverrideEnabled, c.steers ? 1u : 0u) << c.right << " " << c.forward;
  }
}
} // namespace

namespace
{
// This bit belongs to the second flag word of the skill. The two axis bits below are flags of the
// running instance, so they must not be mixed in one word.
constexpr uint32_t kChargedHints = 1u << 25;
constexpr uint32_t kHorizontalAxis = 1u << 9;
constexpr uint32_t kVerticalAxis = 1u << 10;
const Name32 kChargeSequence("charge_sequence");

// The sums show where the hint switches: 0.4 + 0.2 = 0.6 gives "right" and 0.3 + 0.1 = 0.4 is
// still neutral. Vertically, 0.4 - (-0.2) = 0.6 gives "top" and -0.2 - 0.4 = -0.6 gives "bottom".
// The limit thus lies somewhere from 0.4 to 0.6.
TEST_F(CombatSkillListener, ChargedAttackHintFollowsTheStickOnTheInstancesAxis)
{
  addThirdPersonCamera(10.0f);
  world.main->m_PlayerActorController = player.object->getComponent<ActorControllerComponent>();
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  // Two elements are needed to show that the last one is run: the expected list holds "release"
  // and not "wind_up".
  sequences->addSequence(kChargeSequence, Name32(), {Name32("wind_up"), Name32("release")});
  struct Case
  {
    const char* label;
    uint32_t axis;
    float look[2];
    float limbAim[2];
    bool stored;
    const char* hint;  // nullptr: the neutral hint
  };
  // The look input adds to the horizontal limb aim and the vertical limb aim is taken off it.
  const Case cases[] = {{"right", kHorizontalAxis, {0.4f, 0.0f}, {0.2f, 0.0f}, false, "right"},
                        {"left", kHorizontalAxis, {-0.6f, 0.0f}, {0.0f, 0.0f}, false, "left"},
                        {"horizontal rest", kHorizontalAxis, {0.3f, 0.9f}, {0.1f, 0.0f}, false, nullptr},
                        {"top", kVerticalAxis, {0.0f, 0.4f}, {0.0f, -0.2f}, false, "top"},
                        {"bottom", kVerticalAxis, {0.0f, -0.2f}, {0.0f, 0.4f}, false, "bottom"},
                        {"vertical rest", kVerticalAxis, {0.9f, 0.2f}, {0.0f, 0.0f}, false, nullptr},
                        {"horizontal axis wins", kHorizontalAxis | kVerticalAxis, {-0.9f, 0.9f}, {0.0f, 0.0f}, false, "left"},
                        {"stored look input", kHorizontalAxis, {0.9f, 0.0f}, {0.0f, 0.0f}, true, "left"}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    // The hint stays on the actor from row to row, so it is cleared; two rows in a row expecting
    // "left" could otherwise pass on an old value.
    player.actor().setSkillSelectorHint(Name32());
    const uint32_t neutralBefore = world.main->m_NeutralSkillSelectorHints;
    world.main->m_LookInput[0] = c.look[0];
    world.main->m_LookInput[1] = c.look[1];
    world.main->m_AimInput[0] = c.limbAim[0];
    world.main->m_AimInput[1] = c.limbAim[1];
    world.main->m_HasStoredLookInput = c.stored;
    // The stored input is present in every row but counts only when the flag above is set. In the
    // last row it replaces the live 0.9 with -0.9, which turns "right" into "left".
    world.main->m_StoredLookInput[0] = -0.9f;
    Hit hit(player.get());
    hit.skill.m_Flags2 = kChargedHints;
    hit.skill.m_TimedActionSequenceName = kChargeSequence;
    hit.instance.m_Charging = 1u;
    hit.instance.m_Flags = c.axis;
    EXPECT_TRUE(listener.onSkillInstanceUpdate(&hit.instance, 0.016f));
    // The neutral hint is the damage kind of the main-hand weapon: "none" without one.
    EXPECT_EQ(player.actor().getSkillSelectorHint(), c.hint != nullptr ? Name32(c.hint) : Name32("none"));
    EXPECT_EQ(world.main->m_NeutralSkillSelectorHints, neutralBefore + (c.hint == nullptr ? 1u : 0u));
    // Every hint runs the sequence's last element once on the owner and cancels the run.
    const TimedActionSequenceInstance& run = sequences->getInstances().back();
    // The newest entry is the run this update started. Cancelled runs stay in the list, so it can
    // be examined after the update has returned.
    EXPECT_EQ(run.getObject(), player.get());
    EXPECT_EQ(run.getExecutedElements(), std::vector<Name32>{Name32("release")});
    EXPECT_TRUE(run.isCancelled());
  }
  // Each row has started and cancelled a run of its own, so none may be left playing after the
  // loop.
  EXPECT_FALSE(sequences->isActionSequencePlaying(kChargeSequence));
}

// The run needs a charging instance outside the charge window, a skill with the hint flag and a
// sequence that has at least one element. Each blocked row breaks one of these and leaves the
// others in place.
TEST_F(CombatSkillListener, ChargedAttackHintNeedsAChargeOutsideTheWindowAndASequence)
{
  addThirdPersonCamera(10.0f);
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  sequences->addSequence(kChargeSequence, Name32(), {Name32("release")});
  // This sequence is registered without elements, so its row takes a different path from the one
  // whose sequence name is unknown to the manager.
  sequences->addSequence(Name32("empty_sequence"), Name32());
  struct Case
  {
    const char* label;
    uint8_t charging;
    bool insideWindow;
    uint32_t skillFlags2;
    const char* sequence;
    // The axis decides about the hint and not about the run: with no axis bit the sequence still
    // runs once, but no neutral hint is asked for.
    uint32_t axis;
    uint32_t runs;
  };
  const Case cases[] = {{"charging", 1u, false, kChargedHints, "charge_sequence", kHorizontalAxis, 1u},
                        {"no axis: no hint, still run", 1u, false, kChargedHints, "charge_sequence", 0u, 1u},
                        {"not charging", 0u, false, kChargedHints, "charge_sequence", kHorizontalAxis, 0u},
                        {"inside the charge window", 1u, true, kChargedHints, "charge_sequence", kHorizontalAxis, 0u},
                        {"skill without hints", 1u, false, 0u, "charge_sequence", kHorizontalAxis, 0u},
                        {"missing sequence", 1u, false, kChargedHints, "no_sequence", kHorizontalAxis, 0u},
                        {"sequence without elements", 1u, false, kChargedHints, "empty_sequence", kHorizontalAxis, 0u}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    // Earlier runs remain in the list, so the row counts the entries added by its own update.
    const size_t runsBefore = sequences->getInstances().size();
    const uint32_t neutralBefore = world.main->m_NeutralSkillSelectorHints;
    Hit hit(player.get());
    hit.skill.m_Flags2 = c.skillFlags2;
    hit.skill.m_TimedActionSequenceName = Name32(c.sequence);
    hit.instance.m_Charging = c.charging;
    hit.instance.m_InsideChargeWindow = c.insideWindow;
    hit.instance.m_Flags = c.axis;
    // The update returns true in the blocked rows as well, so the result does not say whether a
    // hint was given.
    EXPECT_TRUE(listener.onSkillInstanceUpdate(&hit.instance, 0.016f));
    EXPECT_EQ(sequences->getInstances().size() - runsBefore, c.runs);
    // The look input rests, so only a hint axis asks for the neutral hint.
    EXPECT_EQ(world.main->m_NeutralSkillSelectorHints - neutralBefore, c.runs == 1u && c.axis != 0u ? 1u : 0u);
  }
}
} // namespace
