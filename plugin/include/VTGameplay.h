#pragma once
// The game-wide services that the settings and the save game reach: HUD, tutorial hints,
// conversations, scripted gameplay, online values and statistics, offline messages and the
// gameplay constant tables. Each holds what start-up and save games rely on.

#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreFixedArray.h"
#include "TesselCoreInteractionComponent.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreObject.h"
#include "TesselCoreObjectDesc.h"
#include "TesselCoreSerializer.h"
#include "TesselCoreSingleton.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselFoundationName32.h"
#include "TesselUI3DShape.h"
#include "VTUI3DHealthBar.h"
#include "VTUIEnemyMarker.h"

#include <algorithm>
#include <array>
#include <list>
#include <map>
#include <vector>

#include "VTCombatHelper.h"
#include "VTConversationInstanceListenerNext.h"
#include "VTHUD3D.h"
#include "VTImplantItemData.h"
#include "VTHardCodedGameplay.h"
#include "VTImplantModifierTotals.h"
#include "VTTutorialHints.h"
#include "VTOnlinePlayerBanners.h"
#include "VTOnlinePlayerCorpses.h"
#include "VTOnlinePlayerMessages.h"
#include "VTOnlineStatistics.h"

namespace Vantrel
{
using Tessel::Foundation::Name32;

// The online layer's prompt texts, labelled for the device in use; the refreshes are counted.
class OnlinePrompts
{
public:
  static void refreshOnlinePromptTexts() { ++ms_Refreshes; }
  static inline uint32_t ms_Refreshes = 0u;
};

// "PlaythroughNumber" of the quest "GLBL_new_game_plus"; 0 when either is missing.
int32_t getPlaythroughNumber();
} // namespace Vantrel
