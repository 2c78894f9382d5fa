#pragma once
// Drawing of the HUD item banner: the banner panel and its copy panel filled for an entry's
// kind (colours, icons, titles and bodies), the hint and the comparison with the equipped
// gear for found items, and the sequence that animates it. The queue rules that decide when
// an entry is shown live in VTAppBanners.h. Game thread only.

#include "TesselCoreObjectID.h"
#include "TesselFoundationName32.h"
#include "VTAppBanners.h"

namespace Tessel::Core
{
class GameObject;
}

namespace Vantrel
{
class NextMainGameState;

namespace ItemBanner
{
// What the banner reads of the game besides the entry.
struct World
{
  Tessel::Core::ObjectID bannerId;
  Tessel::Core::ObjectID copyPanelId;
  // The hero (inventory, character stats, combat gear), may be null.
  Tessel::Core::GameObject* hero = nullptr;
  // The action-driven main game state (banner item, implant check, equipped armour), may be null.
  NextMainGameState* nextMain = nullptr;
  bool enhancedLootPlateEnabled = false;
  Tessel::Foundation::Name32 mainLevelName;
  // The online reward values of the last reward rule and the online player's name.
  float onlineRewardTechScrap = 0.0f;
  float onlineFoundFraction = 0.0f;
  Tessel::Foundation::String onlinePlayerName;
};

// Declares the three banner sequences: the standard banner and the enhanced loot plate bring
// the banner up and take it away again (the plate with its comparison with the equipped gear),
// the short banner shows the copy panel's single line. Called once the HUD's sheet is loaded.
void declareSequences();
// Fades the story panels out before a banner comes up (every frame one of them is still shown).
void pushStoryPanelsAside();
// Fills the banner and its copy panel for the entry and plays its sequence; answers the
// sequence played (blank when none of the sequences could start).
Tessel::Foundation::Name32 showBanner(const ItemBannerEntry& p_Entry, const World& p_World);
// The text id of a kind-19 entry's notification and its prefix: the item type's short
// description, the prefix telling a level-4 item from the others.
Tessel::Foundation::Name32 getShortDescriptionPrefix(const ItemBannerEntry& p_Entry, const World& p_World);
} // namespace ItemBanner
} // namespace Vantrel
