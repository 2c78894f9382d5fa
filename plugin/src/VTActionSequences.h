#pragma once
// Starting the level's timed action sequences from the game's rules.

#include "TesselCoreCombat.h"
#include "TesselCoreGameObject.h"

namespace Vantrel
{
// Plays the sequence on the object; nothing plays without a sequence or an object.
inline void playSequenceOn(Tessel::Foundation::Name32 p_Sequence, Tessel::Core::GameObject* p_Object)
{
  if (p_Sequence.valid() && p_Object != nullptr)
    Tessel::Core::TimedActionSequenceManager::getInstance()->playActionSequence(p_Sequence, p_Object, 0u);
}
} // namespace Vantrel
