#pragma once
// Small helpers shared by the combat rules' sources: the objects behind a combatant's
// records, the player test, and the game's singletons that may be absent.

#include "VTAppModuleAccess.h"
#include "VTApplicationAccess.h"
#include "VTApplicationModule.h"
#include "VTCombatHelper.h"
#include "VTComponentObjects.h"
#include "VTGameStates.h"
#include "VTGameplay.h"

#include "TesselCoreApplication.h"

namespace Vantrel::CombatDetail
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

template <typename T>
T* live(const WeakPtr<T>& p_Pointer)
{
  return p_Pointer.getLive();
}

// An AI victim's behaviour may take over the wear of a struck piece (it stores the wear and
// applies it later): loss and multiplier come back as the piece should still take them.
void adjustGearWearForBehavior(GameObject* p_Victim, CombatGearPieceComponent* p_Piece, float& p_Loss,
                               float& p_Multiplier);

inline bool isPlayer(const GameObject* p_Object)
{
  return p_Object != nullptr && p_Object->_isPlayer();
}

inline HardCodedGameplay* gameplay()
{
  return HardCodedGameplay::hasInstance() ? HardCodedGameplay::getInstance() : nullptr;
}

inline MainGameState* mainState()
{
  return MainGameState::hasInstance() ? MainGameState::getInstance() : nullptr;
}

inline NextMainGameState* nextState()
{
  return NextMainGameState::hasInstance() ? NextMainGameState::getInstance() : nullptr;
}

// The process-wide implant totals that the player's implants and implant effects give.
inline const ImplantModifierTotals& implantTotals()
{
  return g_ImplantModifierTotals;
}

// A float variable of the gameplay data component, or the fallback.
inline float gameplayVariable(Name32 p_Name, float p_Fallback)
{
  VantrelAppModule* module = appModule();
  if (module == nullptr)
    return p_Fallback;
  WeakPtr<GenericDataComponent> data = module->getGameplayDataComponent();
  GenericDataComponent* component = data.getLive();
  return component != nullptr && component->hasVariable(p_Name) ? component->getFloatVariable(p_Name) : p_Fallback;
}

inline SkillInstance* currentSkillOf(const CombatHelper::CombatantComponents& p_Record)
{
  ActorControllerComponent* actor = p_Record.actorController.getLive();
  return actor != nullptr ? actor->getCurrentSkillInstance() : nullptr;
}

inline Name32 skillNameOf(const SkillInstance* p_Skill)
{
  return p_Skill != nullptr ? p_Skill->getSkillName() : Name32();
}

// The blocking skill a running skill is, by the name it was asked for or else its own; none
// for any other skill.
inline Name32 blockingNameOf(const SkillInstance* p_Skill)
{
  if (p_Skill == nullptr)
    return Name32();
  for (const Name32 name : {p_Skill->getActivationName(), p_Skill->getSkillName()})
  {
    const uint32_t hash = name.getHash();
    if (hash == 0x1268D69Eu || hash == 0xB0825AE5u || hash == 0xC9FD4752u || hash == 0xA32FEFD9u)
      return name;
  }
  return Name32();
}

// Whether a running skill is the one the rules know by p_Name: the name it was asked for
// counts as well as its own, since an actor's selector may answer a request with a skill of
// another name (the player's block, asked for as "block", is a skill of the player's own).
inline bool skillAnswersTo(const SkillInstance* p_Skill, Name32 p_Name)
{
  return p_Skill != nullptr && p_Name.valid() && (p_Skill->getSkillName() == p_Name || p_Skill->getActivationName() == p_Name);
}

inline bool hasSkillFlag(const SkillInstance* p_Skill, uint32_t p_Flag)
{
  return p_Skill != nullptr && p_Skill->getSkill() != nullptr && (p_Skill->getSkill()->m_Flags & p_Flag) != 0u;
}

inline bool hasSkillFlag2(const SkillInstance* p_Skill, uint32_t p_Flag)
{
  return p_Skill != nullptr && p_Skill->getSkill() != nullptr && (p_Skill->getSkill()->m_Flags2 & p_Flag) != 0u;
}

inline bool isSkillPassive(const SkillInstance* p_Skill)
{
  return p_Skill != nullptr && p_Skill->getSkill() != nullptr && p_Skill->getSkill()->getPassive();
}

inline uint32_t actorStateOf(const CombatHelper::CombatantComponents& p_Record)
{
  ActorControllerComponent* actor = p_Record.actorController.getLive();
  return actor != nullptr ? actor->getActorState() : 0u;
}

// Names of the reaction animations and hit sides.
inline const Name32 kHit("hit");
inline const Name32 kBack("back");
inline const Name32 kLeft("left");
inline const Name32 kRight("right");
inline constexpr Name32 kZoneLessBone{0x2FE74FC1u};
inline constexpr Name32 kDronePlayer{0x1D1947F1u};
inline constexpr Name32 kWeakStagger{0x5AC0F618u};
inline constexpr Name32 kStagger{0x76912640u};
inline constexpr Name32 kKnockBack{0xE4BC938Fu};
inline constexpr Name32 kGuardBreak{0xE4E050AEu};
inline constexpr Name32 kBlockedHit{0x93C20A00u};
inline constexpr Name32 kBlockSkill{0xD86840ADu};
inline constexpr Name32 kSpecialAttack{0xF32971DAu};
inline constexpr Name32 kSpecialDefence{0x6945C8ABu};
inline constexpr Name32 kStunAnimation{0xDFFA3AEEu};
inline constexpr Name32 kParryQuest{0x21C12F93u};
inline constexpr Name32 kParryQuestStep{0x1145B6E3u};

// The side name for a hit zone; blank for a frontal zone.
inline Name32 zoneName(uint32_t p_Zone)
{
  switch (p_Zone)
  {
  case 8u:
    return kBack;
  case 16u:
    return kLeft;
  case 32u:
    return kRight;
  default:
    return Name32();
  }
}
} // namespace Vantrel::CombatDetail

namespace Vantrel
{
// The reaction flag of a hit that may not kill.
constexpr uint32_t kReactionNoKill = 0x200u;

// The whole part of a combat value, as the rules count damage and points.
inline int32_t truncated(float p_Value)
{
  return static_cast<int32_t>(p_Value);
}
} // namespace Vantrel
