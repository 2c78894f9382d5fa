// The combat stance: the selector hints of the player and the weapon, the weapon's stance
// animation, and its two particle effect groups ("idle" and "active"), of which the one that
// lights up waits a second while the other goes out at once.

#include "TesselCoreAttachToBoneComponent.h"
#include "TesselCoreItem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreParticleGpuEffectComponent.h"
#include "VTNextMainGameState.h"

#include <algorithm>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
const Name32 kNoStanceLevel(0x2D101D29u);
const Name32 kCombatName("combat");
const Name32 kIdleName(0x46F5C7B4u);
const Name32 kActiveName("active");
const Name32 kBlockingHint("blocking");
const Name32 kNoneHint("none");
const Name32 kSecondaryPart(0xCD626609u);
constexpr uint32_t kActorFlagBlocking = 0x80000000u;
// Either of two bits is enough, since the flags are tested for any overlap.
constexpr uint32_t kFlagsSecondaryPart = 0x880000u;
constexpr uint32_t kFlagsEffectChildren = 0x1u | 0x4u | 0x8000u | 0x10000u | 0x20000u | 0x40000u;
constexpr uint32_t kFlagEffectsOnBones = 0x80u;
constexpr float kCombatStanceSeconds = 5.0f;

// Plays the stance animation on one animated part and makes it the part's selector hint.
void playStanceAnimation(SkeletalAnimationComponent& p_Animation, Name32 p_Name)
{
  p_Animation.playAnimation(p_Name, Name32(), SkeletalAnimationInstance::PlaybackInfo(), true);
  p_Animation.setAnimationSelectorActionHint(p_Name);
}
} // namespace

// Brings the player's hint, the weapon's animation and its effects into line with p_Drawn. It can
// be called again while the weapon is drawn, which mainly renews the timer.
void NextMainGameState::setCombatStance(bool p_Drawn)
{
  if (LevelManager::getInstance()->getMainLevelName() == kNoStanceLevel)
    return;
  CombatGearComponent* gear = m_CombatGear.getLive();
  if (gear == nullptr)
    return;
  GameObject* weapon = gear->getWeapon(0u);
  SkeletalAnimationComponent* weaponAnimation = weapon != nullptr ? weapon->findComponent<SkeletalAnimationComponent>() : nullptr;
  // The weapon's own hint serves as the memory of the former stance. A weapon without a skeleton
  // has no such memory and counts as not in combat.
  const bool wasCombat = weaponAnimation != nullptr && weaponAnimation->getAnimationSelectorActionHint() == kCombatName;

  if (SkeletalAnimationComponent* animation = skeleton())
  {
    const ActorControllerComponent* controller = actor();
    // Blocking outranks the stance, so drawing or sheathing during a block does not replace the
    // blocking hint.
    if (controller != nullptr && (controller->getActorFlags() & kActorFlagBlocking) != 0u)
      animation->setAnimationSelectorActionHint(kBlockingHint);
    else
      animation->setAnimationSelectorActionHint(p_Drawn ? kCombatName : kNoneHint);
  }

  const ItemType* weaponType = gear->getEquippedWeaponItemType(0u);
  if (weapon != nullptr && weaponType != nullptr)
  {
    const uint32_t flags = weaponType->getItemFlags();
    const Name32 stanceAnimation = p_Drawn ? kCombatName : kIdleName;
    // The animation plays on a change of stance only. Without this test a repeated call would
    // restart it in the middle of the pose.
    if (p_Drawn != wasCombat)
    {
      if (weaponAnimation != nullptr)
        playStanceAnimation(*weaponAnimation, stanceAnimation);
      // Some weapons have a second animated part that must follow the same stance, or the two
      // halves would show different poses.
      if ((flags & kFlagsSecondaryPart) != 0u && weapon->getChildCount() != 0u)
      {
        GameObject* part = weapon->getChildByName(kSecondaryPart);
        if (SkeletalAnimationComponent* partAnimation = part != nullptr ? part->findComponent<SkeletalAnimationComponent>() : nullptr)
          playStanceAnimation(*partAnimation, stanceAnimation);
      }
    }
    // The flags say where the two effects hang: as named children of the weapon, or as objects
    // attached to its bones. The children take precedence when both kinds of flag are set.
    if ((flags & kFlagsEffectChildren) != 0u)
    {
      setWeaponEffectActive(weapon->getChildByName(kIdleName), !p_Drawn);
      setWeaponEffectActive(weapon->getChildByName(kActiveName), p_Drawn);
    }
    else if ((flags & kFlagEffectsOnBones) != 0u)
    {
      if (const AttachToBoneComponent* attached = weapon->findComponent<AttachToBoneComponent>())
      {
        // Empty attachment entries are skipped, and objects with other names are left alone
        // because bones may carry more than effects.
        for (uint32_t i = 0u; i < attached->getAttachEntryCount(); ++i)
        {
          GameObject* object = attached->getAttachedObject(i);
          if (object == nullptr)
            continue;
          if (object->getName() == kIdleName)
            setWeaponEffectActive(object, !p_Drawn);
          else if (object->getName() == kActiveName)
            setWeaponEffectActive(object, p_Drawn);
        }
      }
    }
  }
  // Five seconds start afresh with each drawn call and sheathing ends them at once. The timer is
  // set even when no weapon was found, but not after the early returns above.
  m_CombatStanceTimer = p_Drawn ? kCombatStanceSeconds : 0.0f;
}

// Switching on merely schedules the effect for updateWeaponEffectActivations, while switching off
// takes hold here.
void NextMainGameState::setWeaponEffectActive(GameObject* p_Effect, bool p_On)
{
  if (p_Effect == nullptr)
    return;
  WeakPtr<ParticleGpuEffectComponent> effect = p_Effect->getComponent<ParticleGpuEffectComponent>();
  ParticleGpuEffectComponent* component = effect.getLive();
  if (component == nullptr)
    return;
  // Entries are matched by their live component. An expired entry reads as null and cannot match,
  // because the component was tested before.
  const auto entry = std::find_if(m_WeaponEffectActivations.begin(), m_WeaponEffectActivations.end(),
                                  [component](const WeaponEffectActivationEntry& p_Entry) { return p_Entry.effect.getLive() == component; });
  if (p_On)
  {
    // The engine is tearing the effect's instances down or building them; it stays as it is.
    if (component->isBusy())
      return;
    // A second request restarts the wait of the existing entry, so an effect has no more than one
    // entry in the list.
    if (entry != m_WeaponEffectActivations.end())
      entry->delay = kWeaponEffectDelay;
    else
      m_WeaponEffectActivations.push_back(WeaponEffectActivationEntry{effect, kWeaponEffectDelay});
    return;
  }
  // The pending activation has to go too, or an effect switched off during its wait would light up
  // afterwards.
  if (entry != m_WeaponEffectActivations.end())
    m_WeaponEffectActivations.erase(entry);
  component->setGpuEmitterActive(false);
}

void NextMainGameState::updateWeaponEffectActivations(float p_Seconds)
{
  // The iterator moves on by hand: erase returns the next entry, and a waiting entry is stepped
  // over with ++. Entries whose effect has gone are removed without further action.
  for (auto entry = m_WeaponEffectActivations.begin(); entry != m_WeaponEffectActivations.end();)
  {
    ParticleGpuEffectComponent* component = entry->effect.getLive();
    if (component != nullptr)
    {
      entry->delay -= p_Seconds;
      // Zero counts as expired. With 0.02 seconds left and a frame of 0.03 the rest is -0.01, and
      // the emitter starts in this frame.
      if (entry->delay > 0.0f)
      {
        ++entry;
        continue;
      }
      component->setGpuEmitterActive(true);
    }
    entry = m_WeaponEffectActivations.erase(entry);
  }
}
} // namespace Vantrel
