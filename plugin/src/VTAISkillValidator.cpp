/*
 * Looks up skills for the AI and decides whether a controller's actor gets a special verdict on
 * one restricted skill. validateSkill answers 2 only when the skill is kRestrictedSkill and the
 * actor's stats blueprint is in the table below, and 0 in every other case, so both conditions
 * must hold. The class code here keeps no state between calls.
 */
#include "VTAISkillValidator.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"

#include <algorithm>

namespace Vantrel
{
using Tessel::Foundation::Name32;

// The search is linear, so the order is free. Keep kBlueprintCount equal to the number of entries:
// a larger count would fill the rest with default names, which an actor with a blank blueprint
// name would match.
const Name32 VantrelAISkillValidator::kSkillValidatorBlueprintNames[kBlueprintCount] = {
    Name32(0x646B1695u), Name32(0x6BC37C24u), Name32(0x05E0F5D8u), Name32(0xFCB93F0Du), Name32(0x3CCFA04Fu),
    Name32(0x3CCFA050u), Name32(0x1B498DA5u), Name32(0x67A7538Fu), Name32(0xE61B70B4u), Name32(0x08656E76u),
    Name32(0x08656E77u), Name32(0x08656E78u), Name32(0x6D99977Fu), Name32(0x4D2E9583u), Name32(0x20B5F2EAu),
    Name32(0x7535D00Eu), Name32(0x0EA3428Fu), Name32(0xBEFB15B1u), Name32(0xC281CEFEu), Name32(0xC281CEFFu),
    Name32(0xC281CF00u), Name32(0x0AE36709u), Name32(0x62A39797u), Name32(0x0AADBAE5u), Name32(0x3526FBDFu),
    Name32(0x16294021u), Name32(0x26DA6F12u), Name32(0x542B425Du), Name32(0x25247108u), Name32(0x4B9AD924u),
    Name32(0x8C46B389u), Name32(0xADE23D20u), Name32(0x2647E374u), Name32(0x53526FF5u), Name32(0x1148A773u),
    Name32(0x013651B7u), Name32(0xB0C21FF6u), Name32(0x70C5DEB2u), Name32(0xF77FD761u), Name32(0x74C94E3Fu),
    Name32(0x27EB6AEEu), Name32(0x43DB0F54u)};

Tessel::Core::Skill* VantrelAISkillValidator::getSkill(Tessel::Core::ActorControllerComponent* p_Controller,
                                                       const Name32& p_Name)
{
  return Tessel::Core::SkillManager::getInstance()->getSkillByName(p_Name);
}

int VantrelAISkillValidator::validateSkill(Tessel::Core::ActorControllerComponent* p_Controller, Tessel::Core::Skill* p_Skill)
{
  // The cheap tests come first and guard the dereferences below; a null skill, controller or game
  // object ends in 0.
  if (p_Skill == nullptr || p_Skill->getName() != kRestrictedSkill || p_Controller == nullptr ||
      p_Controller->getGameObject() == nullptr)
    return 0;
  auto* stats = p_Controller->getGameObject()->findComponent<Tessel::Core::CharacterStatsComponent>();
  if (stats == nullptr)
    return 0;
  const Name32 blueprint = stats->getCharacterStatsBlueprintName();
  const Name32* end = std::end(kSkillValidatorBlueprintNames);
  return std::find(std::begin(kSkillValidatorBlueprintNames), end, blueprint) != end ? 2 : 0;
}
} // namespace Vantrel
