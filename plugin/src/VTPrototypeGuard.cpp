/*
 * Resets and serializes a guard's block settings and switches its current block mode, with the
 * matching animation hint.
 */
#include "VTPrototypeGuard.h"

#include "TesselCoreSkeletalAnimationComponent.h"
#include "VTSkillBasedAIBehavior.h"

namespace Vantrel
{
const char* const kGuardBlockModeNames = "DoNotBlock:BlockVerticalAttacks:BlockHorizontalAttacks";
const Tessel::Foundation::Name32 PrototypeGuard::kCombatActionHint("combat");

void PrototypeGuardSettings::setGuardDefaults()
{
  *this = PrototypeGuardSettings();
}

void PrototypeGuardSettings::serializeGuardSettings(Tessel::Core::Serializer& p_Serializer)
{
  // The order of these calls is the stored layout; reading and writing both follow it.
  p_Serializer.serialize(m_BlockChance);
  p_Serializer.serialize(m_HorizontalBlockChance);
  serializeVec2(p_Serializer, m_BlockModeInterval);
  p_Serializer.serialize(m_BlockRaiseTime);
  p_Serializer.serialize(m_HorizontalBlockActionHint);
  p_Serializer.serialize(m_VerticalBlockActionHint);
  p_Serializer.serialize(m_SwitchChanceFirstHit);
  p_Serializer.serialize(m_SwitchChanceSecondHit);
  p_Serializer.serialize(m_SwitchChanceLaterHits);
}

bool PrototypeGuardState::applyBlockMode(Tessel::Core::ActorControllerComponent* p_Controller, unsigned char p_Mode)
{
  // Only a real change returns true and restarts the mode timer. The mode is recorded even without
  // a controller or skeleton.
  if (p_Mode == m_BlockMode)
    return false;
  m_BlockMode = p_Mode;
  if (auto* skeleton = p_Controller != nullptr ? p_Controller->getSkeletalAnimationComponent() : nullptr)
  {
    if (p_Mode == PrototypeGuard::kModeNone)
    {
      skeleton->setAnimationSelectorActionHint(PrototypeGuard::kCombatActionHint);
      m_ActionHint = PrototypeGuard::kCombatActionHint;
    }
    else
    {
      // The hint already in m_ActionHint is used, so it must be chosen before this call; leaving a
      // block puts the combat hint there.
      skeleton->setAnimationSelectorActionHint(m_ActionHint);
      m_GuardRaiseTimer = 0.0f;
    }
  }
  m_BlockModeTimer = 0.0f;
  return true;
}
} // namespace Vantrel
