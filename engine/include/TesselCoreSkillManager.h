#pragma once
// Skills: the passive skill instances the skill manager keeps per owner. Kept for the
// process; tests clear it.

#include "TesselCoreCombat.h"
#include "TesselCoreGameObject.h"
#include "TesselFoundationName32.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace Tessel::Core
{
class Skill;
class SkillManager
{
public:
  static SkillManager* getInstance()
  {
    static SkillManager s_Manager;
    return &s_Manager;
  }

  // A passive instance of the skill (the registered skill of that name, when there is one)
  // running for its duration in seconds (0: as long as it is not deleted).
  void addPassiveSkillInstance(const GameObject* p_Owner, Foundation::Name32 p_Skill, float p_Duration = 0.0f)
  {
    auto instance = std::make_shared<SkillInstance>(getSkillByName(p_Skill), const_cast<GameObject*>(p_Owner));
    instance->m_TotalTime = p_Duration;
    m_Passive.push_back(PassiveSkill{p_Owner, p_Skill, std::move(instance)});
  }
  // The owner's first passive instance of the skill; null without one.
  SkillInstance* getPassiveSkillInstance(const GameObject* p_Owner, Foundation::Name32 p_Skill) const
  {
    for (const PassiveSkill& entry : m_Passive)
    {
      if (entry.owner == p_Owner && entry.skill == p_Skill)
        return entry.instance.get();
    }
    return nullptr;
  }
  // Deletes the owner's passive skill instances; those of other owners stay.
  void deleteAllPassiveSkillInstances() { m_Passive.clear(); }
  // Removes every cool-down of that actor.
  void removeCooldownEntries(Foundation::Name32 p_Actor)
  {
    std::erase_if(m_Cooldowns, [&](const auto& p_Entry) { return p_Entry.first == p_Actor; });
  }
  void deletePassiveSkillInstances(const GameObject* p_Owner)
  {
    std::erase_if(m_Passive, [p_Owner](const PassiveSkill& p_Skill) { return p_Skill.owner == p_Owner; });
  }
  // Whether the owner has a passive instance of the skill; deleting removes the first one.
  bool hasPassiveSkillInstance(const GameObject* p_Owner, Foundation::Name32 p_Skill) const
  {
    return std::any_of(m_Passive.begin(), m_Passive.end(), [&](const PassiveSkill& p_Entry) {
      return p_Entry.owner == p_Owner && p_Entry.skill == p_Skill;
    });
  }
  // Whether a passive instance running for the owner hurts it (poison, burning): its skill is a
  // registered one with damage of some type.
  bool isDamagingPassiveSkillRegistered(const GameObject* p_Owner) const
  {
    return std::any_of(m_Passive.begin(), m_Passive.end(), [&](const PassiveSkill& p_Entry) {
      const Skill* skill = p_Entry.owner == p_Owner ? getSkillByName(p_Entry.skill) : nullptr;
      return skill != nullptr && std::any_of(std::begin(skill->m_Damage), std::end(skill->m_Damage),
                                             [](int32_t p_Damage) { return p_Damage > 0; });
    });
  }
  void deletePassiveSkillInstance(const GameObject* p_Owner, Foundation::Name32 p_Skill)
  {
    auto found = std::find_if(m_Passive.begin(), m_Passive.end(), [&](const PassiveSkill& p_Entry) {
      return p_Entry.owner == p_Owner && p_Entry.skill == p_Skill;
    });
    if (found != m_Passive.end())
      m_Passive.erase(found);
  }
  // Advances every passive skill instance by the frame time.
  void tickPassiveSkills(float p_Seconds)
  {
    for (PassiveSkill& skill : m_Passive)
      skill.instance->m_CurrentTime += p_Seconds;
  }
  // Seconds the owner's first passive instance of the skill has run; -1 without one.
  float getPassiveSkillTime(const GameObject* p_Owner, Foundation::Name32 p_Skill) const
  {
    for (const PassiveSkill& entry : m_Passive)
    {
      if (entry.owner == p_Owner && entry.skill == p_Skill)
        return entry.instance->getCurrentTime();
    }
    return -1.0f;
  }
  uint32_t getPassiveSkillInstanceCount(const GameObject* p_Owner) const
  {
    uint32_t count = 0u;
    for (const PassiveSkill& skill : m_Passive)
      count += skill.owner == p_Owner ? 1u : 0u;
    return count;
  }
  // Skills by name; the manager does not own them.
  void addSkill(Skill* p_Skill) { m_Skills.push_back(p_Skill); }
  void removeSkill(const Skill* p_Skill) { std::erase(m_Skills, p_Skill); }
  Skill* getSkillByName(Foundation::Name32 p_Name) const
  {
    for (Skill* skill : m_Skills)
    {
      if (skill->getName() == p_Name)
        return skill;
    }
    return nullptr;
  }
  // A running cool-down as the listener sees it.
  struct CooldownEntry
  {
    Skill* skill = nullptr;
    Foundation::Name32 skillName;
    Foundation::Name32 ownerName;
    float remaining = 0.0f;
    float duration = 0.0f;
  };
  // The one object told about the life of every cool-down (null: none).
  class CooldownListener
  {
  public:
    virtual ~CooldownListener() = default;
    virtual void onCooldownEnded(const CooldownEntry& p_Entry) = 0;
    virtual void onCooldownStarted(const CooldownEntry& p_Entry) = 0;
    virtual void onCooldownChanged(const CooldownEntry& p_Entry) {}
    virtual void onCooldownUpdated(const CooldownEntry& p_Entry) = 0;
  };
  void setCooldownListener(CooldownListener* p_Listener) { m_CooldownListener = p_Listener; }
  CooldownListener* getCooldownListener() const { return m_CooldownListener; }
  // Whether a cool-down runs for the actor's skill.
  bool getCooldownEntry(Foundation::Name32 p_Actor, Foundation::Name32 p_Skill) const { return isOnCooldown(p_Actor, p_Skill, 0u); }
  // The running cool-down as last started or updated (remaining and duration); null when none
  // runs for the actor's skill.
  const CooldownEntry* getCooldownEntry(Foundation::Name32 p_Actor, Foundation::Name32 p_Skill, bool p_Full) const
  {
    for (const CooldownEntry& entry : m_Entries)
    {
      if (entry.ownerName == p_Actor && entry.skillName == p_Skill)
        return &entry;
    }
    return nullptr;
  }
  // Starts, advances and ends a cool-down; the listener hears of each.
  void startCooldown(const CooldownEntry& p_Entry)
  {
    setOnCooldown(p_Entry.ownerName, p_Entry.skillName, true);
    keepEntry(p_Entry);
    if (m_CooldownListener != nullptr)
      m_CooldownListener->onCooldownStarted(p_Entry);
  }
  void updateCooldown(const CooldownEntry& p_Entry)
  {
    keepEntry(p_Entry);
    if (m_CooldownListener != nullptr)
      m_CooldownListener->onCooldownUpdated(p_Entry);
  }
  void endCooldown(const CooldownEntry& p_Entry)
  {
    setOnCooldown(p_Entry.ownerName, p_Entry.skillName, false);
    std::erase_if(m_Entries, [&](const CooldownEntry& p_Kept) {
      return p_Kept.ownerName == p_Entry.ownerName && p_Kept.skillName == p_Entry.skillName;
    });
    if (m_CooldownListener != nullptr)
      m_CooldownListener->onCooldownEnded(p_Entry);
  }

  // Starts the cool-down of the skill its owner has just activated, under the skill's alias and
  // for its cool-down seconds; false (none started) for a skill without a cool-down.
  bool startSkillCooldown(const GameObject* p_Owner, Skill* p_Skill);
  // Counts every running cool-down down by the frame's seconds: each still running is updated,
  // each at 0 ends.
  void advanceCooldowns(float p_Seconds);

  // Cool-downs by (actor name, skill name); the stand-in keeps what callers set.
  void setOnCooldown(Foundation::Name32 p_Actor, Foundation::Name32 p_Skill, bool p_OnCooldown)
  {
    std::erase_if(m_Cooldowns, [&](const auto& p_Entry) { return p_Entry.first == p_Actor && p_Entry.second == p_Skill; });
    if (p_OnCooldown)
      m_Cooldowns.emplace_back(p_Actor, p_Skill);
  }
  bool isOnCooldown(Foundation::Name32 p_Actor, Foundation::Name32 p_Skill, uint32_t p_Flags) const
  {
    return std::any_of(m_Cooldowns.begin(), m_Cooldowns.end(),
                       [&](const auto& p_Entry) { return p_Entry.first == p_Actor && p_Entry.second == p_Skill; });
  }
  void clear()
  {
    m_Entries.clear();
    m_Passive.clear();
    m_Skills.clear();
    m_Cooldowns.clear();
  }

private:
  void keepEntry(const CooldownEntry& p_Entry)
  {
    for (CooldownEntry& entry : m_Entries)
    {
      if (entry.ownerName == p_Entry.ownerName && entry.skillName == p_Entry.skillName)
      {
        entry = p_Entry;
        return;
      }
    }
    m_Entries.push_back(p_Entry);
  }
  std::vector<CooldownEntry> m_Entries;
  struct PassiveSkill
  {
    const GameObject* owner;
    Foundation::Name32 skill;
    // Its current time is the seconds it has run (tickPassiveSkills advances it).
    std::shared_ptr<SkillInstance> instance;
  };
  std::vector<PassiveSkill> m_Passive;
  std::vector<Skill*> m_Skills;
  std::vector<std::pair<Foundation::Name32, Foundation::Name32>> m_Cooldowns;
  CooldownListener* m_CooldownListener = nullptr;
};

class ActorControllerComponent;

// Resolves skill names for an actor and judges a skill before the actor uses it.
class SkillValidator
{
public:
  virtual ~SkillValidator() = default;
  virtual Skill* getSkill(ActorControllerComponent* p_Controller, const Foundation::Name32& p_Name) = 0;
  // 0 allows the skill; other codes are the engine's refusals.
  virtual int validateSkill(ActorControllerComponent* p_Controller, Skill* p_Skill) = 0;
};
} // namespace Tessel::Core
