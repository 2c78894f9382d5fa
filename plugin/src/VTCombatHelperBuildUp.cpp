// Elemental and stun build-up: the meters a hit fills on its target and what happens when
// one is full.

#include "VTCombatHelper.h"

#include "VTCombatHelperInternal.h"

#include <algorithm>

namespace Vantrel
{
using namespace Tessel::Core;
using namespace CombatDetail;

namespace
{
constexpr Name32 kEventMetersChanged{0x1E9BE587u};
constexpr Name32 kEventNanoBuildUp{0x9260F2D6u};
constexpr uint8_t kStunEntryId = 5u;

// Ids 1 to 4 are for elements and 5 is for stun, so all meters share one entry array without
// clashing. Types not listed here use id 1.
uint8_t elementIdOf(uint32_t p_Type)
{
  switch (p_Type)
  {
  case CombatHelper::Electric:
    return 2u;
  case CombatHelper::Poison:
    return 3u;
  case CombatHelper::Nano:
    return 4u;
  default:
    return 1u;
  }
}

Name32 cooldownAliasOf(uint32_t p_Type)
{
  switch (p_Type)
  {
  case CombatHelper::Fire:
    return Name32(0xEE0E5C7Du);
  case CombatHelper::Electric:
    return Name32(0x049E7AF6u);
  case CombatHelper::Poison:
    return Name32(0x7C0FB26Bu);
  default:
    return Name32();
  }
}

void fireNanoEvent(GameObject* p_Target)
{
  ObjectAnyEventArgs args(p_Target, p_Target, Tessel::Foundation::NonRTTIAny(), 0u);
  p_Target->fireAnimationEvent(kEventNanoBuildUp, args, 7u);
}

// Clears both stored amounts, so the same hit is not added to a meter a second time.
void clearType(uint32_t p_Type)
{
  CombatHelper::ms_DamagePerType[p_Type] = 0.0f;
  CombatHelper::ms_ModifiedDamagePerType[p_Type] = 0.0f;
}
} // namespace

// Moves the damage waiting in ms_DamagePerType for this type into the target's meter. It returns
// true only when this hit filled the meter.
bool CombatHelper::applyElementalBuildUp(GameObject* p_Target, GameObject* p_Attacker, uint32_t p_Type, float p_Reduction)
{
  if (p_Target == nullptr || p_Type >= DamageTypeCount)
    return false;
  ActorControllerComponent* actor = p_Target->findComponent<ActorControllerComponent>();
  if (actor != nullptr && actor->getActorState() == 22u)
    return false;
  CharacterStatsComponent* stats = p_Target->findComponent<CharacterStatsComponent>();
  if (stats == nullptr)
    return false;

  const uint8_t id = elementIdOf(p_Type);
  ElementalDmgEntryArray& entries = stats->getElementalDmgEntries();
  ElementalDmgEntry* entry = entries.getElementByID(id);
  const float current = entry != nullptr ? entry->value : 0.0f;
  CharacterStatsBlueprint* blueprint = stats->getCharacterStatsBlueprint();
  const Name32 sequenceName = blueprint != nullptr ? blueprint->getElementalSequenceName(id) : Name32();
  if (!sequenceName.valid())
  {
    ms_DamagePerType[p_Type] = 0.0f;
    return false;
  }

  // The element's effect already runs on the target.
  const TimedActionSequenceManager::Sequence* sequence = TimedActionSequenceManager::getInstance()->getByName(sequenceName);
  // While the effect's first skill is active, new damage of this type is dropped rather than saved
  // up for later.
  if (sequence != nullptr && sequence->firstEntrySkill.valid() && actor != nullptr &&
      actor->getSkillInstanceBySkillName(sequence->firstEntrySkill) != nullptr)
  {
    clearType(p_Type);
    return false;
  }

  bool full = false;
  const float amount = ms_DamagePerType[p_Type];
  // The reduction counts in thousandths: with 250, an amount of 40 adds 30, so a meter at 50 rises
  // to 80. From 1000 upwards the gain is held at 0, so a reduction never drains the meter.
  const float raised = current + std::max((1.0f - p_Reduction * 0.001f) * amount, 0.0f);
  if (amount > 0.0f && raised > current)
  {
    if (entry == nullptr)
    {
      // The cooldown only stops a new meter from starting; one that already exists goes on
      // filling.
      if (actor != nullptr && actor->getSkillInstanceByCooldownAlias(cooldownAliasOf(p_Type)) != nullptr)
      {
        ms_DamagePerType[p_Type] = 0.0f;
        return false;
      }
      entry = entries.addElement();
      entry->id = id;
      entry->setSequenceName(sequenceName);
      p_Target->queueEvent(kEventMetersChanged, nullptr, 0.0f);
      if (p_Type == Nano && isPlayer(p_Target))
        fireNanoEvent(p_Target);
    }
    // Each hit that raises the meter restarts its time.
    entry->time = 0.0f;
    entry->setDamageCurrentValue(raised);
    if (entry->value >= kMeterFull)
    {
      full = true;
      // Recorded before the sequence starts, so its actions can already find out who caused the
      // effect.
      stats->_setLastElementalAffector(p_Attacker);
      if (entry->sequenceName.valid())
        TimedActionSequenceManager::getInstance()->playActionSequence(entry->sequenceName, p_Target, 0u);
      // Comes after the last use of the entry, which must not be touched once removed. The next
      // build-up starts from zero.
      entries.removeElementByID(entry->id);
      p_Target->queueEvent(kEventMetersChanged, nullptr, 0.0f);
      if (p_Type == Nano && isPlayer(p_Target))
        fireNanoEvent(p_Target);
    }
  }
  clearType(p_Type);
  return full;
}

// Returns true when the stun meter is full, and starts no effect itself; acting on the result is
// left to the caller.
bool CombatHelper::applyStunBuildUp(GameObject* p_Cause, GameObject* p_Target, float p_Amount)
{
  if (p_Target == nullptr)
    return false;
  ActorControllerComponent* actor = p_Target->findComponent<ActorControllerComponent>();
  if (actor != nullptr && actor->m_StunFlag != 0u)
    return false;
  CharacterStatsComponent* stats = p_Target->findComponent<CharacterStatsComponent>();
  if (stats == nullptr)
    return false;

  ElementalDmgEntryArray& entries = stats->getElementalDmgEntries();
  ElementalDmgEntry* entry = entries.getElementByID(kStunEntryId);
  const float current = entry != nullptr ? entry->value : 0.0f;
  // Written as a negation so that NaN is refused along with zero and negative amounts.
  if (!(p_Amount > 0.0f))
    return false;
  const float stacks = stats->getStackCounter() + 1.0f;
  if (stacks > 5.0f)
    return false;
  // The gain shrinks with the stack counter: a counter of 0 adds 100, 1 adds 50 and 4 adds 20. At
  // 5, stacks is 6 and the check above has already refused the hit. p_Amount decides only whether
  // there is a gain, not its size.
  const float raised = current + 100.0f / stacks;
  if (!(raised > current))
    return false;

  // A first hit that fills the meter at once creates no entry and goes straight on to the full
  // case.
  if (entry == nullptr && raised < kMeterFull)
  {
    entry = entries.addElement();
    entry->id = kStunEntryId;
    p_Target->queueEvent(kEventMetersChanged, nullptr, 0.0f);
  }
  if (entry != nullptr)
  {
    entry->time = 0.0f;
    entry->setDamageCurrentValue(raised);
    if (raised < kMeterFull)
      return false;
  }
  stats->_setLastElementalAffector(p_Cause);
  // The event is queued only if an entry was really removed, so a meter that never existed reports
  // no change.
  if (entries.removeElementByID(kStunEntryId))
    p_Target->queueEvent(kEventMetersChanged, nullptr, 0.0f);
  return true;
}
} // namespace Vantrel
