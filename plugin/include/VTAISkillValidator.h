#pragma once
// The skill validator of AI actors: one skill is refused (code 2) for a fixed list of
// character kinds; every other skill, and that skill for other kinds, is allowed (0).

#include "TesselCoreSkillManager.h"

namespace Vantrel
{
class VantrelAISkillValidator : public Tessel::Core::SkillValidator
{
public:
  static constexpr Tessel::Foundation::Name32 kRestrictedSkill{0x4C6FC5A2u};
  static constexpr uint32_t kBlueprintCount = 42u;
  static const Tessel::Foundation::Name32 kSkillValidatorBlueprintNames[kBlueprintCount];

  Tessel::Core::Skill* getSkill(Tessel::Core::ActorControllerComponent* p_Controller,
                                const Tessel::Foundation::Name32& p_Name) override;
  int validateSkill(Tessel::Core::ActorControllerComponent* p_Controller, Tessel::Core::Skill* p_Skill) override;
};
} // namespace Vantrel
