#pragma once
// A player's look and gear as other players see them: captured from the local player's
// character into the two small records the master server carries, and applied from received
// records to a character of the level (another player's corpse, the figure on a banner).
// Head parts travel as positions in the gender's look tables, colours packed into 32 bits.

#include "VTCharacterLookTables.h"
#include "VTMasterserverRecords.h"

#include "TesselFoundationName32.h"

#include <glm/vec4.hpp>

#include <cstdint>

namespace Tessel::Core
{
class GameObject;
} // namespace Tessel::Core

namespace Vantrel
{
using Tessel::Foundation::Name32;

// Fills the look from the character's gender flag and its head; a character without a live
// data component or a "head" child with a live morph mesh leaves the record untouched.
void capturePlayerLook(Tessel::Core::GameObject* p_Character, OnlinePlayerLookRecord& p_Look);
// Fills the gear from the character's weapon slot, its drone's drone item (none without a
// drone), the seven armour pieces and its exo level.
void capturePlayerGear(Tessel::Core::GameObject* p_Character, Tessel::Core::GameObject* p_Drone,
                       OnlinePlayerGearRecord& p_Gear);
// Dresses the character's head and outfit in the look. A head configuration outside the
// gender's presets applies nothing; a face, hair or attachment outside its table skips only
// its own step.
void applyPlayerLook(Tessel::Core::GameObject* p_Character, const OnlinePlayerLookRecord& p_Look);
// Arms the character with the weapon (and its skill selector) and puts on the armour pieces;
// the lower body, the drone item and the exo level are carried but not applied.
void applyPlayerGear(Tessel::Core::GameObject* p_Character, const OnlinePlayerGearRecord& p_Gear);
// The position of the first entry equal to the name; 0 for a name the table lacks.
uint8_t findNameIndex(const LookTable<Name32>& p_Names, Name32 p_Name);
// Sets the item type of the armour piece on one child, when the child has a live piece.
void equipArmorPiece(Tessel::Core::GameObject* p_Character, Name32 p_Child, Name32 p_ItemType);

// Colours on the wire: red in the top byte, then green, blue and the fourth component, each
// component times 255 truncated.
uint32_t packLookColour(const glm::vec4& p_Colour);
glm::vec4 unpackLookColour(uint32_t p_Packed);
// The skill selector a weapon's class bits choose (the first listed bit set wins); blank when
// none is set.
Name32 getWeaponSkillSelectorName(uint32_t p_WeaponFlags);
} // namespace Vantrel
