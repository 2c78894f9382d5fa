#pragma once
// How the stand-in runs a started skill instance, frame by frame, where the engine would play
// the skill's states and animations:
// - its time runs on at its speed factor, and the owner's skill listener hears every update;
// - its windows open and close with its time: dodge, cancel, parry and the perfect part of the
//   combo window (start and end included);
// - its owner moves along the skill's root motion, evenly over the skill's duration;
// - each message entry sends its message when the instance reaches the entry's time (an entry
//   due at time 0 at the start), through the main level's GameMessageManager, which hands it on
//   with the frame's delivery, and plays the entry's action sequence on the owner; a travelling
//   entry instead launches a projectile from the owner's RangedCombatComponent (its speed,
//   vertical speed, range and life from the entry), which the main level then flies;
// - the events of the animation the skill plays go out once each as the instance reaches their
//   time (an event at time 0 at the start), fired by the owner with the owner as sender and the
//   event's value ("Vector3" or "ObjectName") as AnyEventArgs, a plain EventArgs without one; a
//   skill whose animation does not play (its owner has no skeleton) fires none, and an instance
//   that stops being the current one fires none of its later events;
// - a skill with a duration ends there: the instance stops being the current one and the
//   listener hears of the end (end state 0).
// ActorControllerComponent::activateSkill sends the entries due at the start;
// ActorControllerComponent::updateSkill is the per-frame run.

#include <cstdint>

namespace Tessel::Core
{
class SkillInstance;

namespace SkillRun
{
// Sends the messages of the instance's entries due after p_From, up to and with p_To (seconds
// into the skill); a negative p_From takes in the entries due at the start. The count sent.
unsigned int sendDueMessages(SkillInstance& p_Instance, float p_From, float p_To);
// Fires the events of the instance's playing animation due after p_From, up to and with p_To,
// the same way; the count fired.
unsigned int fireDueAnimationEvents(SkillInstance& p_Instance, float p_From, float p_To);
// Launches the projectile of the instance's travelling entry; false when its owner has no
// RangedCombatComponent to fly it.
bool launchProjectile(SkillInstance& p_Instance, uint32_t p_Entry);
} // namespace SkillRun
} // namespace Tessel::Core
