// The HUD as the skill manager's cool-down listener: the injectable slots' cool-down marks and
// the running buffs and debuffs of the player.

#include "VTHUD3D.h"

#include "TesselCoreCombat.h"
#include "TesselCoreSoundSystem.h"
#include "TesselUI3DShapeManager.h"

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::UI3D::ClockworkComponent;
using Tessel::UI3D::PanelComponent;

namespace
{
// Cool-downs of other owners are ignored by the callbacks below.
const Name32 kPlayerCharacter(0x35d6a643u);
const Name32 kBuffEndedSound(0xe9e7dbb7u);
} // namespace

// p_Fraction is the part still to run, 1 at the start and 0 at the end. A skill may sit in several
// slots, so the loop goes on after a match.
void HUD3D::showCooldownMark(Name32 p_Skill, float p_Fraction)
{
  for (uint32_t i = 0u; i < kSlotCount; ++i)
  {
    if (actionSlotSkillNames[i] != p_Skill)
      continue;
    Shape* mark = shape(actionSlotCooldownShapes[i]);
    if (mark == nullptr)
      continue;
    mark->setVisible(true);
    auto* clockwork = mark->getComponentByName<ClockworkComponent>();
    // A quarter left gives an angle of about 1.57 radians on a clockwork mark; a panel mark
    // instead grows as time passes, to 0.75 of its height at that point.
    if (clockwork != nullptr && clockwork->isClockworkEnabled())
      clockwork->setClockworkAngle(p_Fraction * 6.2831855f);
    else if (mark->getComponentByName<PanelComponent>() != nullptr)
      mark->setScale(glm::vec3(1.0f, 1.0f - p_Fraction, 1.0f));
  }
}

void HUD3D::onCooldownStarted(const SkillManager::CooldownEntry& p_Entry)
{
  if (p_Entry.ownerName != kPlayerCharacter)
    return;
  showCooldownMark(p_Entry.skillName, 1.0f);
  // Only skills with an icon enter the list that updateBuffDebuffIcons draws. When the list is
  // full the new one is left out, though its slot mark still shows.
  if (p_Entry.skill != nullptr && p_Entry.skill->getIconName().valid() && !buffDebuffEntries.full())
    buffDebuffEntries.push_back(BuffDebuffEntry{p_Entry.skill, p_Entry.skillName});
}

void HUD3D::onCooldownUpdated(const SkillManager::CooldownEntry& p_Entry)
{
  if (p_Entry.ownerName != kPlayerCharacter)
    return;
  // A cool-down without a duration has nothing left to run.
  const float fraction = p_Entry.duration > 0.0f ? p_Entry.remaining / p_Entry.duration : 0.0f;
  showCooldownMark(p_Entry.skillName, fraction);
}

// Nothing to do here: onCooldownUpdated works from the entry it is handed, so no stored fraction
// can go stale.
void HUD3D::onCooldownChanged(const SkillManager::CooldownEntry& p_Entry) {}

void HUD3D::onCooldownEnded(const SkillManager::CooldownEntry& p_Entry)
{
  if (p_Entry.ownerName != kPlayerCharacter)
    return;
  // Starting and updating only ever show marks, so this is where they are hidden again.
  for (uint32_t i = 0u; i < kSlotCount; ++i)
  {
    if (actionSlotSkillNames[i] != p_Entry.skillName)
      continue;
    if (Shape* mark = shape(actionSlotCooldownShapes[i]))
      mark->setVisible(false);
  }
  // The same icon condition as at the start; a skill that fails it has no list entry to remove.
  if (p_Entry.skill == nullptr || !p_Entry.skill->getIconName().valid())
    return;
  for (uint8_t i = 0u; i < buffDebuffEntries.size(); ++i)
  {
    if (buffDebuffEntries[i].skill != p_Entry.skill)
      continue;
    // Later entries move down one place, which keeps their order on screen: A, B, C without A
    // becomes B, C, C, and dropping the last leaves B, C.
    for (uint8_t j = i; j + 1u < buffDebuffEntries.size(); ++j)
      buffDebuffEntries[j] = buffDebuffEntries[j + 1u];
    buffDebuffEntries.pop_back();
    // Reached only when an entry was removed, so a skill that never made it into the list ends
    // silently.
    SoundSystem::playUISound(kBuffEndedSound, false);
    return;
  }
}
} // namespace Vantrel
