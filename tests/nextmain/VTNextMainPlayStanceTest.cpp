// The combat stance: the player's and the weapon's selector hints, the weapon's stance
// animation (also on its secondary part), and its "idle" and "active" effect groups, found as
// children or on the weapon's bones, of which the one switched on lights a second later.

#include "TesselCoreAttachToBoneComponent.h"
#include "TesselCoreParticleGpuEffectComponent.h"
#include "VTActionStateWorld.h"

#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;

const Name32 kIdle(0x46F5C7B4u);
const Name32 kActive("active");
const Name32 kCombat("combat");
const Name32 kSecondaryPart(0xCD626609u);

// An effect object: a game object with a particle effect.
Ptr<GameObject> effectObject(Name32 p_Name)
{
  Ptr<GameObject> object(new GameObject(p_Name));
  object->addComponent(Ptr<GameObjectComponent>(new ParticleGpuEffectComponent()));
  return object;
}

ParticleGpuEffectComponent& effectOf(const Ptr<GameObject>& p_Object) { return *p_Object->findComponent<ParticleGpuEffectComponent>(); }

// The player holds a weapon object of the given item-type flags with an animation, a secondary
// part and its two effect groups: as children, or attached to its bones.
struct StanceWorld
{
  explicit StanceWorld(uint32_t p_Flags, bool p_EffectsOnBones = false)
  {
    ItemType* type = ItemTypeManager::getInstance()->addItemType(Name32("stance_weapon"), p_Flags);
    world.gear().setCombatGearSlotItemType(0u, type);
    weapon = Ptr<GameObject>(new GameObject(Name32("weapon")));
    weapon->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
    part = Ptr<GameObject>(new GameObject(kSecondaryPart));
    part->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
    weapon->addChild(part);
    idle = effectObject(kIdle);
    active = effectObject(kActive);
    if (p_EffectsOnBones)
    {
      auto* bones = new AttachToBoneComponent();
      weapon->addComponent(Ptr<GameObjectComponent>(bones));
      bones->attachObject(idle.get());
      bones->attachObject(active.get());
    }
    else
    {
      weapon->addChild(idle);
      weapon->addChild(active);
    }
    world.gear().m_MainWeaponObject = weapon.get();
  }
  ~StanceWorld() { world.gear().m_MainWeaponObject = nullptr; }
  StanceWorld(const StanceWorld&) = delete;
  StanceWorld& operator=(const StanceWorld&) = delete;

  SkeletalAnimationComponent& weaponAnimation() const { return *weapon->findComponent<SkeletalAnimationComponent>(); }
  SkeletalAnimationComponent& partAnimation() const { return *part->findComponent<SkeletalAnimationComponent>(); }
  size_t weaponPlays() const { return weaponAnimation().getAnimationSystem().getRequests().size(); }

  World world;
  Ptr<GameObject> weapon;
  Ptr<GameObject> part;
  Ptr<GameObject> idle;
  Ptr<GameObject> active;
};

TEST(NextMainPlayStance, WeaponFlagsChooseWhereTheEffectGroupsAreAndWhetherThePartAnimates)
{
  struct Case
  {
    const char* label;
    uint32_t flags;
    bool onBones;
    bool effectsSwitch;
    bool partAnimates;
  };
  const Case cases[] = {
      {"children by flag 0x8000", 0x8000u, false, true, false},
      {"children by flag 0x1", 0x1u, false, true, false},
      {"children by flag 0x40000 with a secondary part", 0x40000u | 0x800000u, false, true, true},
      {"bones by flag 0x80", 0x80u, true, true, false},
      {"children flags win over 0x80 (bones not walked)", 0x80u | 0x4u, true, false, false},
      {"no effect flags", 0x0u, false, false, false},
      {"secondary part by flag 0x80000", 0x80000u, false, false, true},
  };
  for (const Case& c : cases)
  {
    StanceWorld stance(c.flags, c.onBones);
    // The weapon comes out of its holster with the idle group lit and the active one dark.
    effectOf(stance.idle).setGpuEmitterActive(true);
    effectOf(stance.active).setGpuEmitterActive(false);
    stance.world.state->setCombatStance(true);
    EXPECT_EQ(stance.world.skeleton().getAnimationSelectorActionHint(), kCombat) << c.label;
    EXPECT_EQ(stance.weaponAnimation().getAnimationSelectorActionHint(), kCombat) << c.label;
    ASSERT_EQ(stance.weaponPlays(), 1u) << c.label;
    EXPECT_EQ(stance.weaponAnimation().getAnimationSystem().getRequests().front().animation, kCombat) << c.label;
    EXPECT_TRUE(stance.weaponAnimation().getAnimationSystem().getRequests().front().flag) << c.label;
    EXPECT_EQ(stance.partAnimation().getAnimationSelectorActionHint() == kCombat, c.partAnimates) << c.label;
    EXPECT_EQ(stance.world.state->m_WeaponEffectActivations.size(), c.effectsSwitch ? 1u : 0u) << c.label;

    // The idle group goes out at once, the active one lights a second later; holstering
    // turns both round.
    stance.world.state->updateWeaponEffectActivations(1.0f);
    EXPECT_EQ(effectOf(stance.active).getGpuEmitterActive(), c.effectsSwitch) << c.label;
    EXPECT_EQ(effectOf(stance.idle).getGpuEmitterActive(), !c.effectsSwitch) << c.label;
    stance.world.state->setCombatStance(false);
    EXPECT_EQ(stance.world.skeleton().getAnimationSelectorActionHint(), Name32("none")) << c.label;
    EXPECT_EQ(stance.weaponAnimation().getAnimationSelectorActionHint(), kIdle) << c.label;
    EXPECT_FALSE(effectOf(stance.active).getGpuEmitterActive()) << c.label;
    stance.world.state->updateWeaponEffectActivations(1.0f);
    EXPECT_EQ(effectOf(stance.idle).getGpuEmitterActive(), true) << c.label;
    EXPECT_FLOAT_EQ(stance.world.state->m_CombatStanceTimer, 0.0f) << c.label;
  }
}

TEST(NextMainPlayStance, DrawingTwiceRestartsTheTimeoutWithoutReplayingTheWeapon)
{
  StanceWorld stance(0x8000u);
  auto& state = *stance.world.state;
  state.setCombatStance(true);
  state.m_CombatStanceTimer = 2.0f;
  state.setCombatStance(true);
  EXPECT_FLOAT_EQ(state.m_CombatStanceTimer, 5.0f);
  EXPECT_EQ(stance.weaponPlays(), 1u);
  ASSERT_EQ(state.m_WeaponEffectActivations.size(), 1u) << "one entry per effect";
  EXPECT_FLOAT_EQ(state.m_WeaponEffectActivations.front().delay, 1.0f) << "the delay starts again";
}

TEST(NextMainPlayStance, AnEffectSwitchedOffDuringItsDelayNeverLightsAndABusyOrLostEffectIsLeftAlone)
{
  StanceWorld stance(0x8000u);
  auto& state = *stance.world.state;
  auto waiting = [&state](const Ptr<GameObject>& p_Effect) {
    size_t count = 0u;
    for (const Vantrel::WeaponEffectActivationEntry& entry : state.m_WeaponEffectActivations)
      count += entry.effect.getLive() == p_Effect->findComponent<ParticleGpuEffectComponent>() ? 1u : 0u;
    return count;
  };
  state.setCombatStance(true);
  state.updateWeaponEffectActivations(0.5f);
  state.setCombatStance(false);
  EXPECT_EQ(waiting(stance.active), 0u);
  EXPECT_EQ(waiting(stance.idle), 1u);
  state.updateWeaponEffectActivations(1.0f);
  EXPECT_FALSE(effectOf(stance.active).getGpuEmitterActive());
  EXPECT_TRUE(state.m_WeaponEffectActivations.empty());

  // The engine busy with the effect: switching it on is left for later.
  effectOf(stance.active).setBusy(true);
  state.setCombatStance(true);
  EXPECT_EQ(waiting(stance.active), 0u);
  effectOf(stance.active).setBusy(false);

  // An effect destroyed while it waits is dropped without lighting anything.
  state.setCombatStance(false);
  state.setCombatStance(true);
  ASSERT_EQ(waiting(stance.active), 1u);
  stance.weapon->removeChild(stance.active.get(), true);
  stance.active = Ptr<GameObject>();
  state.updateWeaponEffectActivations(2.0f);
  EXPECT_TRUE(state.m_WeaponEffectActivations.empty());

  // A null effect object does nothing.
  state.setWeaponEffectActive(nullptr, true);
  EXPECT_TRUE(state.m_WeaponEffectActivations.empty());
}

TEST(NextMainPlayStance, ABlockingPlayerKeepsItsHintButTheWeaponStillChanges)
{
  StanceWorld stance(0x8000u);
  auto& state = *stance.world.state;
  stance.world.actor().addActorFlags(0x80000000u);
  for (const bool on : {true, false})
  {
    state.setCombatStance(on);
    EXPECT_EQ(stance.world.skeleton().getAnimationSelectorActionHint(), Name32("blocking")) << on;
    EXPECT_EQ(stance.weaponAnimation().getAnimationSelectorActionHint(), on ? kCombat : kIdle) << on;
  }

  // The introduction level has no stance at all.
  stance.world.setMainLevel(Name32("intro_plane"));
  stance.world.actor().removeActorFlags(0x80000000u);
  state.setCombatStance(true);
  EXPECT_EQ(stance.world.skeleton().getAnimationSelectorActionHint(), Name32("blocking"));
  EXPECT_FLOAT_EQ(state.m_CombatStanceTimer, 0.0f);
}
} // namespace
