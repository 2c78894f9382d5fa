#pragma once
// The stand-in's combat report (vantrel --combat-report FILE): one line per skill an actor
// starts and one per hit a skill's message strikes,
//   skill <frame> <actor> <activation name> <skill>
//   hit <frame> <attacker> <victim> <skill> <outcome> <health change> <distance> <reach>
// followed, for a hit on a named part of the victim, by the part and the reaction's flag word as
// the combat rules left it (hexadecimal),
//   part <frame> <attacker> <victim> <part> <flags>
// and, for a blow a guard met (a blocked or parried hit), by the side of the victim its attacker
// stood at as it struck (as the hit zones tell the sides: "front", "behind", "left", "right"),
//   guard <frame> <attacker> <victim> <side>
// and, for a parried hit after that, whether the parry was full (the combat rules answered the
// blow with its striker's stun) or partial (no reaction: the striker stands), and how full the
// striker's stun build-up (its elemental damage entry 5) stands after it, to a tenth (0.0 for none),
//   parry <frame> <attacker> <victim> <full or partial> <stun build-up>
// one per foe within a blow's reach that the blow leaves unstruck (it stands outside the blow's
// arc or sides, or evades it), and per blow that leaves its skill instance's target unstruck,
//   miss <frame> <attacker> <target> <skill> <reason> <distance> <reach>
// (the reason "out-of-reach", "outside-arc" or "evaded": the target's running skill was in its
// evasion window),
// one each time an AI actor's behaviour enters another state (its state machine's name for it:
// an enemy's "Attack", "ReturnToBase", "Route", a boss's "Stunned", a drone's "Strike"; the game
// leaves out the states of a drone that follows a master, which run on real time),
//   state <frame> <actor> <state>
// one each time an AI actor picks how it moves about its target between strikes (a strafe
// "front", "back", "left", "right", "front-left", "front-right", or "stand"; a drone's circle
// "circle-left", "circle-right" and its end "circle-end"), with where it stands about the target
// then: its bearing from the target in whole degrees (0 along +z, 90 along +x) and its distance
// over the ground, to a tenth,
//   move <frame> <actor> <movement> <bearing> <distance>
// one each time a boss's child skeleton first takes the boss's pose and each time the share of it
// the child takes settles at its target weight, with the widest gap between a bone of the child
// and the same bone of the boss (in their skeletons' own frames, to a tenth) before that pose and
// after it,
//   sync <frame> <boss> <child> <weight> <gap before> <gap after>
// one each time an actor's movement starts to track another object (as a lock-on does):
//   track <frame> <actor> <tracked object>
// one each time an actor's movement stops or starts turning the actor with the stick (its
// movement instance controller's turn flag, as a sprint's turn change clears it), with the
// actor's turn smoothing time as the frame's movement leaves it, in seconds to a hundredth,
//   turn <frame> <actor> <on or off> <turn smoothing>
// and one per tutorial prompt window an attack's start makes, and one when the tutorial shows one,
//   prompt <frame> <attacker> <skill> <kind> <opens in> <closes in>
//   prompt-shown <frame> <attacker> <skill> <kind>
// (the kind 0 to 5 of the prompt, the times in seconds from the attack's start, to a hundredth),
// and one per item type a gear piece or a gear slot of an actor in play takes on by name (as a
// character is dressed: the piece's child object, or "slot<N>" for gear slot N),
//   gear <frame> <actor> <piece or slot> <item type>
// and one each time a gear piece of an actor wears (a hit takes of its durability), with the
// durability the piece is left with (1 new) and its state bits as they stand (hexadecimal),
//   wear <frame> <actor> <piece> <durability> <state flags>
// and one each time an actor leaves the ground and one when it comes down again,
//   airborne <frame> <actor> <jump or fall> <height>
//   landed <frame> <actor> <highest height> <height> <jump phase> <health>
// and one per collision event the engine plays (a weapon's impact), with the surface material
// and the sound the collision event table gave it ("-" for none),
//   impact <frame> <event> <material> <sound>
// and one per sound event an object's sound component asks for that its group of the loaded
// sound data declares (an impact's sound on the struck character, say), with what became of it
// ("playing"; "muted": it plays unheard on a muted component; "held": as many as the event's cap
// allow play already), how many instances of it play then, and its cap ("-" for none, 0 for no
// cap),
//   sound <frame> <object> <group> <event> <state> <playing> <cap>
// (heights the world's y of the actor, to a tenth; the phase as the jump listener left it; the
// share of its health the actor has after the landing, to a thousandth, "-" for one without
// stats),
// and one per sound the UI plays (a menu's move, a refusal's "denied" sound), by its name,
//   ui-sound <frame> <sound>
// and one each time an object is hung on a bone of a character (a bone the skeleton lacks: the
// character's own node), with how far the object then is from the character, to a tenth,
//   attach <frame> <character> <object> <bone> <distance>
// and one each time an animation of a character's controller position (a scripted move: a
// finisher lining up its attacker and victim) brings it to its goal, with where it set out from
// and where it stands now, to a tenth,
//   placed <frame> <character> <from x> <from y> <from z> <x> <y> <z>
// and one each time a dead character's body comes to lie on the ground (BodyFall), with how it
// fell ("ragdoll", or "die": its death animation) and where it lies, to a tenth,
//   down <frame> <character> <ragdoll or die> <x> <y> <z>
// and one each time a solid box of the level (its file's "collision") stops a character that
// walks into it, once per contact, with where the character is held, to a tenth,
//   stopped <frame> <character> <x> <y> <z>
// <frame> is the application's frame count, names are text or "0x" hashes, the health change is
// the share of the victim's health the hit took (the reaction's relative change, 0 for none), the
// distance is the horizontal one in world units from where the blow was when it struck (its
// owner's place as it left) to the victim, and the reach the blow's.
// The outcome: "parried" when the hit left no reaction, or the stun of its striker (type 14)
// without a health change, while the victim's running skill was in its parry window, "blocked"
// for a blocked reaction (types 7, 9 and 10), "backstab" for a hit of a skill a timed action
// sequence started (a stab played out by its sequence), "hit" for any other reaction and "none"
// for none. The file is started anew when it is named; the lines go
// out as they happen.

#include "TesselFoundationName32.h"

#include <cstdint>
#include <glm/vec3.hpp>
#include <string>

namespace Tessel::Core
{
class GameObject;
class SkillInstance;
struct SkillMessageReactionData;

namespace CombatReport
{
// Starts the report in the file (emptied); an empty name ends it. False when the file cannot be
// written (the report stays off).
bool setFile(const std::string& p_File);
bool isEnabled();
// Whether a line since the last setFile could not be written (the report is then incomplete).
bool writeFailed();
// A start under a requested name (blank: the skill's own name).
void skillStarted(const GameObject* p_Actor, const SkillInstance& p_Instance, Foundation::Name32 p_Requested);
// The outcome word of a hit on the victim by the instance with the reaction the combat rules
// filled.
const char* outcomeOf(const GameObject& p_Victim, const SkillInstance* p_Instance, const SkillMessageReactionData& p_Reaction);
// The hit line: the outcome by the reaction, and the share of its health the victim lost by the
// hit (as its stats show it after the hit), the distance and the reach.
void hitStruck(const GameObject* p_Attacker, const GameObject& p_Victim, const SkillInstance* p_Instance,
               const SkillMessageReactionData& p_Reaction, float p_HealthChange, float p_Distance, float p_Reach);
void blowMissed(const GameObject* p_Attacker, const GameObject& p_Target, const SkillInstance* p_Instance, const char* p_Reason,
                float p_Distance, float p_Reach);
void objectTracked(const GameObject* p_Actor, const GameObject& p_Tracked);
// The actor's movement turns it with the stick again (p_Turns) or no longer.
void turnChanged(const GameObject* p_Actor, bool p_Turns, float p_TurnSmoothing);
// The actor's AI behaviour entered the state of that name.
void aiStateChanged(const GameObject* p_Actor, const std::string& p_State);
// The actor's AI behaviour chose that movement about its target (none: the bearing and distance
// are "-").
void aiMovementChosen(const GameObject* p_Actor, const char* p_Movement, const GameObject* p_Target);
// The boss's child skeleton took the boss's pose at that weight (0 to 1).
void skeletonSynced(const GameObject* p_Boss, const GameObject* p_Child, float p_Weight, float p_GapBefore, float p_GapAfter);
// A tutorial prompt window the attacker's skill made, and one the tutorial brings on screen.
void promptWindowMade(const GameObject* p_Attacker, Foundation::Name32 p_Skill, int32_t p_Kind, float p_OpensIn, float p_ClosesIn);
void promptWindowShown(const GameObject* p_Attacker, Foundation::Name32 p_Skill, int32_t p_Kind);
// The actor left the ground (p_Kind "jump" or "fall") at the height, and came down at the
// height after rising to the highest one.
void airborne(const GameObject* p_Actor, const char* p_Kind, float p_Height);
void landed(const GameObject* p_Actor, float p_HighestHeight, float p_Height, int32_t p_JumpPhase);
// The object hangs on the character's bone, the distance away from the character.
void objectAttached(const GameObject* p_Character, const GameObject& p_Object, Foundation::Name32 p_Bone, float p_Distance);
// The character's controller position, animated from where it set out, reached its goal.
void characterPlaced(const GameObject& p_Character, const glm::vec3& p_From);
void bodyDown(const GameObject& p_Character, const char* p_How);
void stoppedBySolid(const GameObject& p_Character);
// An item type the wearer's piece or slot (p_Place) takes on by name (blank for none); said only
// for a wearer among the main level's objects, not for one being made.
void gearWorn(const GameObject* p_Wearer, const std::string& p_Place, Foundation::Name32 p_ItemType);
// A gear piece (the child object of its wearer that carries it) wore down to the durability;
// its state bits. Said for a piece on a wearer only.
void pieceWorn(const GameObject& p_Piece, float p_Durability, uint32_t p_StateFlags);
// A collision event played for the material with the sound (blank for none).
void collisionPlayed(Foundation::Name32 p_Event, Foundation::Name32 p_Material, Foundation::Name32 p_Sound);
// An object's sound event of its group (p_State "playing", "muted" or "held"), the instances of
// it playing and its cap (-1 for none).
void soundEventAsked(const GameObject* p_Object, Foundation::Name32 p_Group, Foundation::Name32 p_Event, const char* p_State,
                     uint32_t p_Playing, int32_t p_Cap);
// A sound the UI played.
void uiSoundPlayed(Foundation::Name32 p_Sound);
} // namespace CombatReport
} // namespace Tessel::Core
