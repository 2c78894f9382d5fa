#pragma once
// Skills: the passive skill instances the skill manager keeps per owner. Kept for the
// process; tests clear it.

#include "TesselCoreGameObject.h"
#include "TesselFoundationName32.h"

#include <cstdint>
#include <vector>

namespace Tessel::Core
{
class SkillManager
{
public:
  static SkillManager* getInstance()
  {
    static SkillManager s_Manager;
    return &s_Manager;
  }

  void addPassiveSkillInstance(const GameObject* p_Owner, Foundation::Name32 p_Skill)
  {
    m_Passive.push_back(PassiveSkill{p_Owner, p_Skill});
  }
  // Deletes the owner's passive skill instances; those of other owners stay.
  void deletePassiveSkillInstances(const GameObject* p_Owner)
  {
    std::erase_if(m_Passive, [p_Owner](const PassiveSkill& p_Skill) { return p_Skill.owner == p_Owner; });
  }
  uint32_t getPassiveSkillInstanceCount(const GameObject* p_Owner) const
  {
    uint32_t count = 0u;
    for (const PassiveSkill& skill : m_Passive)
      count += skill.owner == p_Owner ? 1u : 0u;
    return count;
  }
  void clear() { m_Passive.clear(); }

private:
  struct PassiveSkill
  {
    const GameObject* owner;
    Foundation::Name32 skill;
  };
  std::vector<PassiveSkill> m_Passive;
};
} // namespace Tessel::Core
