#pragma once
// The actors' weapon objects. Every frame (Application, after the actors moved and before what
// hangs on bones follows them) the engine looks at each actor of the main level: the weapon each
// hand names (the actor controller's weapon name of that hand; without one, for a combat gear
// that manages its objects, the item type in the gear's weapon slot of that hand) gets an object
// of its own, named after its owner and hand ("<owner>_weapon_r" / "_weapon_l"), with a node, a
// "Weapon" component naming the item type and a model drawing the item type's model (the off
// hand takes the type's left model when it has one). The object joins the owner's level, hangs
// on the hand's bone ("hand_r" / "hand_l"; the owner's node when its skeleton lacks the bone),
// the actor controller (m_WeaponObjects) and the combat gear (its main and off-hand weapon
// objects) point at it, and the actor's weapon-attach listener hears of it.
// A hand whose name changes gets the new weapon in place of the old; a hand whose name is
// cleared, a type without a model and an unknown type hold no object. When the owner leaves the
// level or goes, its weapons leave the level with it. Levels own the objects while they hold
// them; the service keeps weak pointers only.

#include "TesselFoundationName32.h"

#include <cstdint>

namespace Tessel::Core
{
class GameObject;
class Level;

namespace WeaponObjects
{
// The bones the hands hold their weapons with (0 main hand, 1 off hand).
Foundation::Name32 handBone(uint32_t p_Hand);
// Brings the weapons of the level's actors in line with their names.
void update(Level& p_Level);
// The same for one actor at once, in the level whose weapons it holds (the main level before
// any); false when the object is no actor of that level.
bool updateOwner(GameObject& p_Owner);
// The object the service made for the owner's hand; null when it holds none.
GameObject* find(const GameObject* p_Owner, uint32_t p_Hand);
// The hand (0 main, 1 off) the object is a weapon of; -1 for an object the service did not make.
int32_t handOf(const GameObject* p_Weapon);
// How many weapon objects the service made that still exist.
uint32_t getCount();
// Forgets every weapon (the levels keep what they hold).
void clear();
} // namespace WeaponObjects
} // namespace Tessel::Core
