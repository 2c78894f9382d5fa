#pragma once
// The level action that sets the player up for the gameplay rules' test level (the game mode
// "GameplayRules"), and its registration with the level content.

#include "TesselFoundationJsonUtil.h"
#include "TesselFoundationMemory.h"

namespace Tessel::Core
{
class GameObject;
}

namespace Vantrel
{
// Runs the action "SetUpPlayerForRules" (members: VTGameplayRulesLevelSetup.cpp); false, with
// the reason, for an entry it refuses.
bool setUpPlayerForRules(Tessel::Core::GameObject& p_Object, const rapidjson::Value& p_Entry, Tessel::Foundation::String& p_Reason);
// Installs the action's runner; the module's start-up calls it.
void registerGameplayRulesLevelActions();
} // namespace Vantrel
