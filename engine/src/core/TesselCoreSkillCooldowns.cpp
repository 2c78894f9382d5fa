// The life of skill cool-downs: started when their skill is activated, counted down with the
// main level's actor frame, ended at 0.

#include "TesselCoreSkillManager.h"

namespace Tessel::Core
{
bool SkillManager::startSkillCooldown(const GameObject* p_Owner, Skill* p_Skill)
{
  if (p_Owner == nullptr || p_Skill == nullptr || !(p_Skill->m_CooldownTime > 0.0f))
    return false;
  // Skills sharing an alias share the one cool-down.
  startCooldown(CooldownEntry{p_Skill, p_Skill->_getCooldownAlias(), p_Owner->getName(), p_Skill->m_CooldownTime,
                              p_Skill->m_CooldownTime});
  return true;
}

void SkillManager::advanceCooldowns(float p_Seconds)
{
  // A listener may start or end cool-downs while it hears of one: walk them as they were.
  const std::vector<CooldownEntry> running = m_Entries;
  for (CooldownEntry entry : running)
  {
    entry.remaining -= p_Seconds;
    if (entry.remaining > 0.0f)
    {
      updateCooldown(entry);
      continue;
    }
    entry.remaining = 0.0f;
    endCooldown(entry);
  }
}
} // namespace Tessel::Core
