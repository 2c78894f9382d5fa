// Hits on the security boss: its own health never takes a hit directly. Standing, only its
// legs count (their damage adds up until a leg knocks the boss into the stunned state);
// stunned, only its stun parts can be hit, each from its own sides, and their loss is
// passed on to the boss. The engine is left nothing of its own to apply.

#include "VTBossAIBehaviorSecurity.h"

#include "TesselCoreAIComponent.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreProperty.h"
#include "TesselCoreStateMachine.h"
#include "TesselFoundationStringUtil.h"
#include "TesselMath2Util.h"
#include "VTCombatHelper.h"

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;
using Tessel::Foundation::Name32;

namespace
{
// A leg's mark: hit directly through a hit object, or chosen for a message-only hit.
constexpr uint8_t kMarkDirect = 1u;
constexpr uint8_t kMarkMessage = 2u;

// The AI component of the object that reported the hit, else that of its parent found by
// name in the main level.
AIComponent* reportingAI(ActorControllerComponent* p_Victim)
{
  GameObject* object = p_Victim != nullptr ? p_Victim->getGameObject() : nullptr;
  if (object == nullptr)
    return nullptr;
  if (auto* ai = object->findComponent<AIComponent>())
    return ai;
  GameObject* parent = object->getParent();
  Tessel::Core::Level* level = Tessel::Core::LevelManager::getInstance()->getMainLevel();
  // The level's object of that name replaces the parent pointer; without a main level the pointer
  // is used as it stands.
  if (parent != nullptr && level != nullptr)
    parent = level->getByName(parent->getName());
  return parent != nullptr ? parent->findComponent<AIComponent>() : nullptr;
}

bool entryHolds(const Tessel::Core::GameMessageHitEntry& p_Entry, Name32 p_Name)
{
  // The second bound keeps the loop inside the array when the reported count is larger than the
  // entry can hold.
  for (uint32_t i = 0u; i < p_Entry.hitBoneCount && i < Tessel::Core::GameMessageHitEntry::kMaxHitBones; ++i)
  {
    const GameObject* object = p_Entry.hitBones[i].object;
    if (object != nullptr && object->getName() == p_Name)
      return true;
  }
  return false;
}
} // namespace

// Returns true on every path. p_Reaction doubles as working storage: processHitMessage fills it
// for each part hit, its healthChange is read from there, and it is cleared at the end. The two
// early returns leave it as it came in.
bool BossAIBehaviorSecurity::handleHitMessage(ActorControllerComponent* p_Victim, GameObject* p_Attacker,
                                              Tessel::Core::GameMessage* p_Message, Tessel::Core::GameMessageHitEntry* p_Entry,
                                              Tessel::Core::SkillInstance* p_Skill,
                                              Tessel::Core::SkillMessageReactionData& p_Reaction)
{
  AIComponent* ai = reportingAI(p_Victim);
  SecurityData* data = ai != nullptr ? securityData(ai->getAIBehaviorData()) : nullptr;
  if (data == nullptr)
  {
    // Only a boss's own AI reports hits here; anything else is left to the engine as it is.
    Tessel::Core::LogManager::getDefaultLog()->logMessage(__FILE__, "BossAIBehaviorSecurity::handleHitMessage", __LINE__, 2,
                                                          "Hit reported without security boss data; ignored");
    return true;
  }
  if (data->hasSecurityFlag(SecurityFlags::kIgnoreHits))
    return true;
  GameObject* boss = ai->getGameObject();
  // Past the data check the reporter is not null, since reportingAI finds nothing without a victim
  // and its object.
  GameObject* reporter = p_Victim != nullptr ? p_Victim->getGameObject() : nullptr;
  CombatHelper::CombatantComponents attacker = CombatHelper::CombatantComponents::of(p_Attacker);

  if (!data->isInState(eBossState::Stunned))
  {
    uint8_t marks[SecurityNames::kLegCount] = {0u, 0u};
    if (p_Entry != nullptr)
    {
      for (uint32_t leg = 0u; leg < SecurityNames::kLegCount; ++leg)
      {
        // A negative legDamage keeps a leg out of direct hits; message-only hits do not look at
        // it. One entry can hold the bones of both legs, and then both are marked and handled in
        // turn.
        if (data->legDamage[leg] >= 0.0f && data->legStats[leg].getLive() != nullptr &&
            entryHolds(*p_Entry, SecurityNames::legBoneNames[leg]))
          marks[leg] = kMarkDirect;
      }
    }
    else if (p_Message != nullptr && p_Message->m_HitCount != 0u)
    {
      if (reporter == boss)
      {
        // When the boss itself reports, nothing says which leg was meant, so the index is drawn
        // from 0 and 1. The bounds are fixed for two legs and must change together with kLegCount.
        marks[Tessel::Math2::Util::randomInt(0, 1)] = kMarkMessage;
      }
      else
      {
        for (uint32_t leg = 0u; leg < SecurityNames::kLegCount; ++leg)
        {
          Tessel::Core::CharacterStatsComponent* stats = data->legStats[leg].getLive();
          if (stats != nullptr && stats->getGameObject() == reporter)
          {
            marks[leg] = kMarkMessage;
            break;
          }
        }
      }
    }
    for (uint32_t leg = 0u; leg < SecurityNames::kLegCount; ++leg)
    {
      // The drawn leg was not checked for live stats, so it can drop out here, and then no leg
      // takes the hit.
      Tessel::Core::CharacterStatsComponent* legStats = data->legStats[leg].getLive();
      if (marks[leg] == 0u || legStats == nullptr)
        continue;
      GameObject* legObject = legStats->getGameObject();
      CombatHelper::CombatantComponents victim = CombatHelper::CombatantComponents::of(legObject);
      CombatHelper::processHitMessage(p_Message, p_Entry, p_Skill, attacker, victim, p_Reaction);
      const int32_t change = p_Reaction.healthChange;
      // Damage is kept in one of two places. Message hits, and direct hits under the flag, add to
      // legDamage; other direct hits change the leg's own health and the counter property on the
      // boss's state machine, and leave legDamage alone.
      if (marks[leg] == kMarkMessage || data->hasSecurityFlag(SecurityFlags::kLegsDamagedByHit))
      {
        // Damage is a negative change, so subtracting it raises the total: at 70, a change of -30
        // gives 100, which reaches a threshold of 100 below.
        data->legDamage[leg] -= static_cast<float>(change);
      }
      else
      {
        // Vulnerability decides about the leg's health alone; the counter further down moves
        // either way.
        if (legStats->getVulnerable())
          legStats->changeHealthAbsolute(change, 0, nullptr, true);
        legStats->update(nullptr);
        if (auto* machine = boss != nullptr ? boss->findComponent<Tessel::Core::StateMachineComponent>() : nullptr)
        {
          // The property is held as text, so it is parsed, adjusted and written back: "12.5" with
          // a change of -40 becomes 52.5.
          const float counter = Tessel::Core::stringToValue<float>(machine->getPropertyValue(SecurityNames::kLegDamageCounter));
          machine->setPropertyValue(SecurityNames::kLegDamageCounter,
                                    Tessel::Foundation::StringUtil::toString(counter - static_cast<float>(change)));
        }
      }
      // The skill is noted before the event is queued, so whoever handles the event later can
      // already find it on the leg.
      if (auto* legController = legObject->findComponent<ActorControllerComponent>())
        legController->setSkillLastAffectedBy(p_Skill, false);
      legObject->queueEvent(ActorControllerComponent::EventHitBySkill,
                            new Tessel::Core::ObjectEventArgs(legObject, p_Message != nullptr ? p_Message->m_Source : nullptr, 0u),
                            0.0f);
      p_Reaction.hitPartName = SecurityNames::legSpeedBoneNames[leg];
      if (boss != nullptr)
        boss->fireEvent(SecurityNames::kLegHitEvent,
                        new Tessel::Core::AnyEventArgs(boss, Tessel::Foundation::NonRTTIAny(change, Name32("Int"))));
      legObject->fireEvent(SecurityNames::kPartHitEvent, nullptr);
      if (data->legDamage[leg] >= data->settings.legDamageThreshold)
        playStunReaction(ai, 0u);
    }
  }
  else if (p_Entry != nullptr)
  {
    // Stunned, a hit without an entry reaches no part, yet p_Reaction is still cleared below.
    const uint32_t zone = ActorControllerComponent::getHitZone(p_Attacker, boss, false, nullptr);
    for (uint32_t part = 0u; part < SecurityNames::kStunPartCount; ++part)
    {
      Tessel::Core::CharacterStatsComponent* partStats = data->stunPartStats[part].getLive();
      // A part with no health left is passed over, so a later part in the table can still take the
      // hit. The first part that has health, a bone in the entry and a fitting side takes it
      // alone, as the loop then breaks.
      if (partStats == nullptr || partStats->getHealthAbsolute() == 0 ||
          !entryHolds(*p_Entry, SecurityNames::stunPartBoneNames[part]))
        continue;
      const uint32_t* zones = SecurityNames::stunPartHitZones[part];
      if (zone != zones[0] && zone != zones[1] && zone != zones[2])
        continue;
      GameObject* partObject = partStats->getGameObject();
      CombatHelper::CombatantComponents victim = CombatHelper::CombatantComponents::of(partObject);
      CombatHelper::processHitMessage(p_Message, p_Entry, p_Skill, attacker, victim, p_Reaction);
      // The health is read before the change so that the boss loses what the part really lost, not
      // what the hit asked for: if a part at 20 stops at 0 under a change of -50, the boss gets
      // -20.
      const int32_t before = partStats->getHealthAbsolute();
      partStats->changeHealthAbsolute(p_Reaction.healthChange, 0, p_Attacker, true);
      partStats->update(nullptr);
      // Lockable is read after the update, so it reflects the new health if the update changes it;
      // a part that can no longer be locked is switched off.
      if (!partStats->getLockable())
        setStunPartActive(data, part, false);
      if (Tessel::Core::CharacterStatsComponent* own = data->ownStats.getLive())
        own->changeHealthAbsolute(partStats->getHealthAbsolute() - before, 0, nullptr, true);
      partObject->fireEvent(SecurityNames::kPartHitEvent, nullptr);
      break;
    }
  }
  // Every field to zero: the engine applies nothing of this hit itself.
  p_Reaction = Tessel::Core::SkillMessageReactionData();
  // These two follow the assignment, which would otherwise put their default values back.
  p_Reaction.finalFactor = 0.0f;
  p_Reaction.unarmoredFactor = 0.0f;
  return true;
}
} // namespace Vantrel
