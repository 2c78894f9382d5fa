/*
 * Saves the aggressive behaviour's description and then sets its own type name last, so this name
 * stands.
 */
#include "VTEnemyAIBehaviorScavenger.h"

namespace Vantrel
{
bool EnemyAIBehaviorScavenger::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  EnemyAIBehaviorAggressive::saveToDescription(p_Desc);
  if (auto* desc = dynamic_cast<Tessel::Core::AIBehaviorDesc*>(&p_Desc))
    desc->setTypeName(getTypeName());
  return true;
}
} // namespace Vantrel
