#pragma once
// The stand-in's combat report (vantrel --combat-report FILE): one line per event of the run, as
// it happens, each "<kind> <frame> ..." with the frame it happens in, counted from 1 as an input
// script counts them; names are text or "0x" hashes, lengths world units to a tenth. The README lists every kind with its fields. The
// lines come in these families, declared below in the same order:
// - skills and blows: skill, hit (then part, guard and parry for the hit's part and guard), miss;
//   a hit's outcome is "parried" when it left no reaction, or its striker's stun (type 14)
//   without a health change, while the victim's running skill was in its parry window,
//   "blocked" for a blocked reaction (types 7, 9 and 10), "backstab" or "finisher" for a swing a
//   timed action sequence started, "hit" for any other reaction and "none" for none; its health
//   change is the share of the victim's health the hit took in all, its distance the horizontal
//   one from where the blow left to the victim;
// - the AI and movement: state (an AI behaviour's state by its state machine's name; not a drone
//   that follows a master, whose states run on real time), move (a movement about the target
//   between strikes), sync (a boss's child skeleton taking the boss's pose), track (a movement
//   tracking an object, as a lock-on does), turn (a movement's stick turning off or on);
// - the tutorial: prompt (a window an attack's start makes), prompt-shown, prompt-marked (the
//   colour the shown prompt's arrows took from the exchange's outcome), prompt-hidden;
// - gear: gear (an item type a piece or slot of a character in play takes on), wear;
// - bodies in the world: airborne and landed, attach (an object hung on a bone), placed (a
//   controller position's animation reaching its goal), down (a dead body lying, BodyFall),
//   stopped (a solid box of the level holding a walker, once per contact);
// - sounds: impact (a collision event played), sound (an object's sound event and what became
//   of it), ui-sound;
// - input: hold-reset (a held action's hold started over while under way).
// The file is started anew when it is named.

#include "TesselFoundationName32.h"

#include <cstdint>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>

namespace Tessel::Core
{
class GameObject;
class SkillInstance;
struct SkillMessageReactionData;

namespace CombatReport
{
// The file.
// Starts the report in the file (emptied); an empty name ends it. False when the file cannot be
// written (the report stays off).
bool setFile(const std::string& p_File);
bool isEnabled();
// Whether a line since the last setFile could not be written (the report is then incomplete).
bool writeFailed();

// Skills and blows.
// A start under a requested name (blank: the skill's own name).
void skillStarted(const GameObject* p_Actor, const SkillInstance& p_Instance, Foundation::Name32 p_Requested);
// The actor's skill validator refused the skill with that code: it did not start.
void skillRefused(const GameObject* p_Actor, Foundation::Name32 p_Skill, int p_Code);
// The game moved the actor's running skill to a time into it (a charged attack let go late plays
// on from its release point; a release skill starts where the charge was let go).
void skillMoved(const GameObject* p_Actor, Foundation::Name32 p_Skill, float p_Seconds);
// The skill's root motion carries the actor by that factor of its animation's displacement.
void displacementScaled(const GameObject* p_Actor, Foundation::Name32 p_Skill, float p_Factor);
// The skill's root motion would carry the actor past an edge (no floor where the step ends)
// while its animation keeps to the floor: the step is not taken.
void edgeHeld(const GameObject* p_Actor, Foundation::Name32 p_Skill);
// The distance to its target that the actor's running instance holds (said as it is activated
// and as it ends) and the distance at which the actor stands from it now; nothing for an
// instance that holds none or has no target.
void distanceKept(const GameObject* p_Actor, const SkillInstance& p_Instance);
// The outcome word of a hit on the victim by the instance with the reaction the combat rules
// filled.
const char* outcomeOf(const GameObject& p_Victim, const SkillInstance* p_Instance, const SkillMessageReactionData& p_Reaction);
// The hit line: the outcome by the reaction, and the share of its health the victim lost by the
// hit (as its stats show it after the hit), the distance and the reach.
void hitStruck(const GameObject* p_Attacker, const GameObject& p_Victim, const SkillInstance* p_Instance,
               const SkillMessageReactionData& p_Reaction, float p_HealthChange, float p_Distance, float p_Reach);
void blowMissed(const GameObject* p_Attacker, const GameObject& p_Target, const SkillInstance* p_Instance, const char* p_Reason,
                float p_Distance, float p_Reach);
// The victim's behaviour was asked whether the attacker may aim its blow at the victim's limb on
// that bone, and answered.
void limbAimAsked(const GameObject* p_Attacker, const GameObject& p_Victim, Foundation::Name32 p_Bone, bool p_Allowed);

// The AI and movement.
// The actor's AI behaviour entered the state of that name.
void aiStateChanged(const GameObject* p_Actor, const std::string& p_State);
// The actor's AI behaviour chose that movement about its target: where it stands about it and how
// far it faces away from it (none: the bearing, distance and facing are "-").
void aiMovementChosen(const GameObject* p_Actor, const char* p_Movement, const GameObject* p_Target);
// The boss's child skeleton took the boss's pose at that weight (0 to 1). A pair is named as the
// child first takes the pose and again each time its weight settles at its target at another
// weight than the last line gave (isSkeletonSyncDue); forgetSkeletonSync starts the pair over, as
// a sync set up anew poses the child for the first time again.
bool isSkeletonSyncDue(const GameObject* p_Boss, const GameObject* p_Child, float p_Weight, float p_TargetWeight);
void forgetSkeletonSync(const GameObject* p_Boss, const GameObject* p_Child);
void skeletonSynced(const GameObject* p_Boss, const GameObject* p_Child, float p_Weight, float p_GapBefore, float p_GapAfter);
void objectTracked(const GameObject* p_Actor, const GameObject& p_Tracked);
// Whether the actor's movement turns it with the stick this frame: a line when that changed
// since the report last said it (a movement turns until it is told otherwise).
void turnSeen(const GameObject* p_Actor, bool p_Turns, float p_TurnSmoothing);

// The tutorial.
// A tutorial prompt window the attacker's skill made, and one the tutorial brings on screen.
void promptWindowMade(const GameObject* p_Attacker, Foundation::Name32 p_Skill, int32_t p_Kind, float p_OpensIn, float p_ClosesIn);
void promptWindowShown(const GameObject* p_Attacker, Foundation::Name32 p_Skill, int32_t p_Kind);
// The colour the shown prompt's arrow took (red, green and blue, 0 to 1), and the prompt going
// off the screen.
void promptMarked(const GameObject* p_Attacker, Foundation::Name32 p_Skill, const glm::vec4& p_Colour);
void promptHidden(const GameObject* p_Attacker, Foundation::Name32 p_Skill);

// Gear.
// An item type the wearer's piece or slot (p_Place) takes on by name (blank for none); said only
// for a wearer among the main level's objects, not for one being made.
void gearWorn(const GameObject* p_Wearer, const std::string& p_Place, Foundation::Name32 p_ItemType);
// A gear piece (the child object of its wearer that carries it) wore down to the durability;
// its state bits. Said for a piece on a wearer only.
void pieceWorn(const GameObject& p_Piece, float p_Durability, uint32_t p_StateFlags);
// What a gear piece holds (a shield on its arm) wore down to the durability, 1 whole and 0
// broken (said as 0 when it is below). Said for a piece on a wearer only.
void attachmentWorn(const GameObject& p_Piece, float p_Durability);

// Bodies in the world.
// The actor left the ground (p_Kind "jump" or "fall") at the height, and came down at the
// height after rising to the highest one.
void airborne(const GameObject* p_Actor, const char* p_Kind, float p_Height);
void landed(const GameObject* p_Actor, float p_HighestHeight, float p_Height, int32_t p_JumpPhase);
// The actor hangs on the exo line's cable at the point (p_Phase "on", its first frame there) or
// lets go of it where the ride ended ("off").
void exoLineRide(const GameObject* p_Actor, Foundation::Name32 p_Line, const char* p_Phase, const glm::vec3& p_Point);
// The object hangs on the character's bone, the distance away from the character.
void objectAttached(const GameObject* p_Character, const GameObject& p_Object, Foundation::Name32 p_Bone, float p_Distance);
// The character (null: one no longer among the level's objects) lets go of the object it held.
void objectReleased(const GameObject* p_Character, const GameObject& p_Object);
// The character's controller position, animated from where it set out, reached its goal.
void characterPlaced(const GameObject& p_Character, const glm::vec3& p_From);
void bodyDown(const GameObject& p_Character, const char* p_How);
void stoppedBySolid(const GameObject& p_Character);

// Sounds.
// A collision event played for the material with the sound (blank for none).
void collisionPlayed(Foundation::Name32 p_Event, Foundation::Name32 p_Material, Foundation::Name32 p_Sound);
// An object's sound event of its group (p_State "playing", "muted" or "held"), the instances of
// it playing and its cap (-1 for none).
void soundEventAsked(const GameObject* p_Object, Foundation::Name32 p_Group, Foundation::Name32 p_Event, const char* p_State,
                     uint32_t p_Playing, int32_t p_Cap);
// A sound the UI played.
void uiSoundPlayed(Foundation::Name32 p_Sound);

// Input.
// A held input action's hold started over before it completed, at that share of its hold time.
void holdReset(Foundation::Name32 p_Action, float p_Progress);
} // namespace CombatReport
} // namespace Tessel::Core
