/*
 * Writes a text report of what happens in combat, one line per event: a keyword, the frame number,
 * then names and values parted by spaces. The event functions write nothing while no file is set;
 * otherwise they build the line and pass it to write, which appends and flushes it under the lock
 * of one shared Report. setFile starts or ends a report and clears what turnSeen and the skeleton
 * functions remember in order to leave out repeated lines. The lock is not recursive, so it must
 * be released before isEnabled or write is called.
 */
#include "TesselCoreCombatReport.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLevel.h"

#include <algorithm>
#include <cmath>

#include <cstdio>
#include <mutex>
#include <unordered_map>

namespace Tessel::Core::CombatReport
{
namespace
{
// The one state behind the report. The lock guards every other field, and a null file means that
// reporting is off.
struct Report
{
  std::mutex lock;
  FILE* file = nullptr;
  // A line the file did not take since it was set: the report is incomplete.
  bool failed = false;
  // Whether each actor's movement turned it with the stick when the report last said so, by
  // the actor's name: a movement turns until it is told otherwise.
  std::unordered_map<uint32_t, bool> turning;
  // The weight each boss's child skeleton was last said to take the boss's pose at, by the
  // pair of names (boss, child).
  std::unordered_map<uint64_t, float> syncedWeights;
};

// The boss's hash fills the high half and the child's the low half, so the order counts: hashes 1
// and 2 give 0x100000002, swapped they give 0x200000001. The cast must come before the shift to
// make room for the high half.
uint64_t pairKey(const GameObject& p_Boss, const GameObject& p_Child)
{
  return (static_cast<uint64_t>(p_Boss.getName().getHash()) << 32u) | p_Child.getName().getHash();
}

// The report is built on the first call, which C++ makes safe to run from several threads at once.
Report& report()
{
  static Report s_Report;
  return s_Report;
}

// Without an application the frame is told as 0, so the column is still there.
unsigned long long frame()
{
  return Application::hasInstance() ? static_cast<unsigned long long>(Application::getInstance()->getFrameNumber()) : 0ull;
}

// A blank name becomes a dash, so that the columns after it keep their places.
std::string nameOf(Foundation::Name32 p_Name) { return p_Name.valid() ? std::string(p_Name.getString().c_str()) : "-"; }

std::string nameOf(const GameObject* p_Object) { return p_Object != nullptr ? nameOf(p_Object->getName()) : "-"; }

void write(const std::string& p_Line)
{
  Report& kept = report();
  std::lock_guard<std::mutex> guard(kept.lock);
  // Checked again under the lock, since the file may have been closed after the caller asked
  // isEnabled.
  if (kept.file == nullptr)
    return;
  // The newline is not tried when the text itself failed.
  const bool written = std::fputs(p_Line.c_str(), kept.file) >= 0 && std::fputc('\n', kept.file) != EOF;
  // The flush stands first in the condition so that it runs even after a failed write. It also
  // brings each line out at once, so a crash later on doesn't lose it. The failure mark stays
  // until setFile is called again.
  if (std::fflush(kept.file) != 0 || !written)
    kept.failed = true;
}

// A length in world units, to a tenth.
std::string lengthOf(float p_Length)
{
  char text[32];
  // A length that rounds to nothing is 0.0, whichever side of the floor it came from.
  const double length = std::fabs(p_Length) < 0.05f ? 0.0 : static_cast<double>(p_Length);
  // Without the step above, -0.04 would print as -0.0; -0.06 still prints as -0.1.
  std::snprintf(text, sizeof(text), "%.1f", length);
  return text;
}

// A time, factor or weight, to a hundredth.
std::string hundredthsOf(float p_Value)
{
  char text[32];
  std::snprintf(text, sizeof(text), "%.2f", static_cast<double>(p_Value));
  return text;
}

// A place in world units, to a tenth: "<x> <y> <z>".
std::string positionText(const glm::vec3& p_Position)
{
  return lengthOf(p_Position.x) + " " + lengthOf(p_Position.y) + " " + lengthOf(p_Position.z);
}

// The reaction types that outcomeOf reports as a blocked blow.
constexpr int32_t kBlockedReactions[] = {7, 9, 10};
constexpr int32_t kStunReaction = 14;
// The meter of a character's stun build-up among its elemental damage entries.
constexpr uint8_t kStunBuildUpEntry = 5u;

// How full the character's stun build-up stands, to a tenth (0.0 without one).
std::string stunBuildUpOf(const GameObject& p_Character)
{
  const auto* stats = p_Character.findComponent<CharacterStatsComponent>();
  const ElementalDmgEntry* meter = stats != nullptr ? stats->getElementalDmgEntries().getElementByID(kStunBuildUpEntry) : nullptr;
  return lengthOf(meter != nullptr ? meter->value : 0.0f);
}

// The side of the victim the attacker stands at, as the hit zones name it.
const char* sideOf(const GameObject& p_Attacker, const GameObject& p_Victim)
{
  // Any zone other than behind, left and right is told as front.
  switch (ActorControllerComponent::getHitZone(&p_Attacker, &p_Victim, false, nullptr))
  {
  case ActorControllerComponent::kHitZoneBehind:
    return "behind";
  case ActorControllerComponent::kHitZoneLeft:
    return "left";
  case ActorControllerComponent::kHitZoneRight:
    return "right";
  default:
    return "front";
  }
}
} // namespace

// Closes the current report and opens a new one, emptying a file that already exists. An empty
// path just turns reporting off and counts as success; a file that can't be opened also leaves it
// off, but returns false.
bool setFile(const std::string& p_File)
{
  Report& kept = report();
  std::lock_guard<std::mutex> guard(kept.lock);
  if (kept.file != nullptr)
    std::fclose(kept.file);
  kept.failed = false;
  // A new report knows nothing of the old one, so the states must be said again in it.
  kept.turning.clear();
  kept.syncedWeights.clear();
  kept.file = p_File.empty() ? nullptr : std::fopen(p_File.c_str(), "w");
  return p_File.empty() || kept.file != nullptr;
}

// Tells of the current report or, after a failed opening, of none: setFile resets the mark and a
// failed opening does not set it.
bool writeFailed()
{
  Report& kept = report();
  std::lock_guard<std::mutex> guard(kept.lock);
  return kept.failed;
}

// The answer may be out of date as soon as the lock is released. It spares callers the work of
// building a line; write makes the check that counts.
bool isEnabled()
{
  Report& kept = report();
  std::lock_guard<std::mutex> guard(kept.lock);
  return kept.file != nullptr;
}

// Tells two skills, the one asked for and the one that started. When no request is given, the
// started skill stands in both columns.
void skillStarted(const GameObject* p_Actor, const SkillInstance& p_Instance, Foundation::Name32 p_Requested)
{
  if (!isEnabled())
    return;
  write("skill " + std::to_string(frame()) + " " + nameOf(p_Actor) + " " +
        nameOf(p_Requested.valid() ? p_Requested : p_Instance.getSkillName()) + " " +
        nameOf(p_Instance.getSkillName()));
}

void skillMoved(const GameObject* p_Actor, Foundation::Name32 p_Skill, float p_Seconds)
{
  if (!isEnabled())
    return;
  write("skill-time " + std::to_string(frame()) + " " + nameOf(p_Actor) + " " + nameOf(p_Skill) + " " + hundredthsOf(p_Seconds));
}

void skillRefused(const GameObject* p_Actor, Foundation::Name32 p_Skill, int p_Code)
{
  if (!isEnabled())
    return;
  write("refused " + std::to_string(frame()) + " " + nameOf(p_Actor) + " " + nameOf(p_Skill) + " " + std::to_string(p_Code));
}

void displacementScaled(const GameObject* p_Actor, Foundation::Name32 p_Skill, float p_Factor)
{
  if (!isEnabled())
    return;
  write("displace " + std::to_string(frame()) + " " + nameOf(p_Actor) + " " + nameOf(p_Skill) + " " + hundredthsOf(p_Factor));
}

void edgeHeld(const GameObject* p_Actor, Foundation::Name32 p_Skill)
{
  if (!isEnabled())
    return;
  write("edge " + std::to_string(frame()) + " " + nameOf(p_Actor) + " " + nameOf(p_Skill));
}

// Tells the distance the skill wants to keep and the one there is, measured between the two
// positions with height included: an offset of (3, 4, 0) is told as 5.0. A skill without a target
// or a positive distance writes nothing.
void distanceKept(const GameObject* p_Actor, const SkillInstance& p_Instance)
{
  const GameObject* target = p_Instance.getTarget();
  if (!isEnabled() || p_Actor == nullptr || target == nullptr || p_Instance.m_KeepDistance <= 0.0f)
    return;
  write("keep " + std::to_string(frame()) + " " + nameOf(p_Actor) + " " + nameOf(p_Instance.getSkillName()) + " " +
        lengthOf(p_Instance.m_KeepDistance) + " " + lengthOf(glm::length(target->getWorldPosition() - p_Actor->getWorldPosition())));
}

constexpr uint32_t kFinisherVictimFlag = 0x4000u;

// The order of the tests decides. A parry is looked for first, then a block, then a sequence's
// swing, and what is left is told by whether there was a reaction. Reaction 9 inside the parry
// window is still blocked, since a parry needs reaction 0 or 14; reaction 14 that changes health
// is no parry and is told as a hit outside a sequence.
const char* outcomeOf(const GameObject& p_Victim, const SkillInstance* p_Instance, const SkillMessageReactionData& p_Reaction)
{
  const auto* controller = p_Victim.findComponent<ActorControllerComponent>();
  // This is the victim's own skill, whose parry window counts; p_Instance is the skill that
  // struck.
  const SkillInstance* running = controller != nullptr ? controller->getCurrentSkillInstance() : nullptr;
  // A full parry answers the blow with the stun it deals its striker (reaction 14) and takes no
  // health, a partial one with no reaction at all.
  const bool parryAnswer =
      p_Reaction.reactionType == 0 || (p_Reaction.reactionType == kStunReaction && p_Reaction.relativeHealthChange == 0.0f);
  if (parryAnswer && running != nullptr && running->isInsideParryTimeWindow())
    return "parried";
  for (const int32_t blocked : kBlockedReactions)
  {
    if (p_Reaction.reactionType == blocked)
      return "blocked";
  }
  // A sequence's swing is a backstab's stab, or a finisher's blow when it meets the finisher's
  // victim (actor flag 0x4000, which the finishers give it).
  if (p_Instance != nullptr && p_Instance->m_StartingSequence.valid())
    return controller != nullptr && (controller->getActorFlags() & kFinisherVictimFlag) != 0u ? "finisher" : "backstab";
  // No reaction outside a parry window and outside a sequence is told as none.
  return p_Reaction.reactionType != 0 ? "hit" : "none";
}

// One blow writes up to four lines, in this order: the hit, the part struck if it has a name, the
// side guarded for a block or parry, and the parry's strength. The last two need an attacker.
void hitStruck(const GameObject* p_Attacker, const GameObject& p_Victim, const SkillInstance* p_Instance,
               const SkillMessageReactionData& p_Reaction, float p_HealthChange, float p_Distance, float p_Reach)
{
  if (!isEnabled())
    return;
  char change[32];
  std::snprintf(change, sizeof(change), "%.3f", static_cast<double>(p_HealthChange));
  // Kept as a string so that the comparisons below compare the text and not the addresses of two
  // literals.
  const std::string outcome = outcomeOf(p_Victim, p_Instance, p_Reaction);
  write("hit " + std::to_string(frame()) + " " + nameOf(p_Attacker) + " " + nameOf(&p_Victim) + " " +
        nameOf(p_Instance != nullptr ? p_Instance->getSkillName() : Foundation::Name32()) + " " + outcome + " " + change +
        " " + lengthOf(p_Distance) + " " + lengthOf(p_Reach));
  if (p_Reaction.hitPartName.valid())
  {
    char flags[16];
    // Flags are told in hexadecimal with capital letters: 26 becomes 0x1A.
    std::snprintf(flags, sizeof(flags), "0x%X", p_Reaction.flags);
    write("part " + std::to_string(frame()) + " " + nameOf(p_Attacker) + " " + nameOf(&p_Victim) + " " +
          nameOf(p_Reaction.hitPartName) + " " + flags);
  }
  if (p_Attacker != nullptr && (outcome == "blocked" || outcome == "parried"))
    write("guard " + std::to_string(frame()) + " " + nameOf(p_Attacker) + " " + nameOf(&p_Victim) + " " +
          sideOf(*p_Attacker, p_Victim));
  // A full parry stuns the striker (the blow's answer is that stun), a partial one only fills its
  // stun build-up.
  if (p_Attacker != nullptr && outcome == "parried")
    write("parry " + std::to_string(frame()) + " " + nameOf(p_Attacker) + " " + nameOf(&p_Victim) + " " +
          (p_Reaction.reactionType == kStunReaction ? "full" : "partial") + " " + stunBuildUpOf(*p_Attacker));
}

void limbAimAsked(const GameObject* p_Attacker, const GameObject& p_Victim, Foundation::Name32 p_Bone, bool p_Allowed)
{
  if (!isEnabled())
    return;
  write("aim " + std::to_string(frame()) + " " + nameOf(p_Attacker) + " " + nameOf(&p_Victim) + " " + nameOf(p_Bone) + " " +
        (p_Allowed ? "yes" : "no"));
}

// p_Reason is joined to the line as it is, so it must not be null, and a space within it would
// shift the columns after it.
void blowMissed(const GameObject* p_Attacker, const GameObject& p_Target, const SkillInstance* p_Instance, const char* p_Reason,
                float p_Distance, float p_Reach)
{
  if (!isEnabled())
    return;
  write("miss " + std::to_string(frame()) + " " + nameOf(p_Attacker) + " " + nameOf(&p_Target) + " " +
        nameOf(p_Instance != nullptr ? p_Instance->getSkillName() : Foundation::Name32()) + " " + p_Reason + " " +
        lengthOf(p_Distance) + " " + lengthOf(p_Reach));
}

void objectTracked(const GameObject* p_Actor, const GameObject& p_Tracked)
{
  if (!isEnabled())
    return;
  write("track " + std::to_string(frame()) + " " + nameOf(p_Actor) + " " + nameOf(&p_Tracked));
}

// Writes a line only when the actor's state differs from the last one told. An actor first seen
// turning writes nothing, as that is assumed; one first seen not turning writes off, and then on
// once it turns again. The smoothing alone never causes a line.
void turnSeen(const GameObject* p_Actor, bool p_Turns, float p_TurnSmoothing)
{
  if (!isEnabled() || p_Actor == nullptr)
    return;
  {
    // The block ends the lock before write is called, which takes the same mutex and would
    // otherwise block forever.
    Report& kept = report();
    std::lock_guard<std::mutex> guard(kept.lock);
    // The key is the hash of the name, so two actors of one name share one state.
    const auto said = kept.turning.try_emplace(p_Actor->getName().getHash(), true).first;
    if (said->second == p_Turns)
      return;
    said->second = p_Turns;
  }
  write("turn " + std::to_string(frame()) + " " + nameOf(p_Actor) + " " + (p_Turns ? "on" : "off") + " " + hundredthsOf(p_TurnSmoothing));
}

void aiStateChanged(const GameObject* p_Actor, const std::string& p_State)
{
  if (!isEnabled())
    return;
  write("state " + std::to_string(frame()) + " " + nameOf(p_Actor) + " " + p_State);
}

// Tells where the actor stands around its target, how far off over the ground, and how far it
// faces away from it. Without a target three dashes hold the places of these values.
void aiMovementChosen(const GameObject* p_Actor, const char* p_Movement, const GameObject* p_Target)
{
  if (!isEnabled() || p_Actor == nullptr)
    return;
  std::string where = " - - -";
  if (p_Target != nullptr)
  {
    const glm::vec3 offset = p_Actor->getWorldPosition() - p_Target->getWorldPosition();
    // The angle runs from the target to the actor, with 0 along +z and 90 along +x.
    const double bearing = std::atan2(static_cast<double>(offset.x), static_cast<double>(offset.z)) * 180.0 / 3.14159265358979;
    // Brings the angle to 0 to 359: an offset along -x gives -90 and is told as 270. The last step
    // is needed because 359.7 rounds to 360, which is told as 0.
    const long degrees = std::lround(bearing < 0.0 ? bearing + 360.0 : bearing) % 360;
    where = " " + std::to_string(degrees) + " " + lengthOf(std::sqrt(offset.x * offset.x + offset.z * offset.z));
    // How far the way it faces is turned from its target, over the ground.
    const glm::vec3 forward = p_Actor->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f);
    const double facing = std::atan2(static_cast<double>(forward.x), static_cast<double>(forward.z));
    const double toTarget = std::atan2(static_cast<double>(-offset.x), static_cast<double>(-offset.z));
    // The remainder takes the short way round: facing 170 degrees with the target at -170 differs
    // by 340, which wraps to -20 and is told as 20.
    const double turned = std::fabs(std::remainder(facing - toTarget, 2.0 * 3.14159265358979)) * 180.0 / 3.14159265358979;
    where += " " + std::to_string(std::lround(turned));
  }
  write("move " + std::to_string(frame()) + " " + nameOf(p_Actor) + " " + (p_Movement != nullptr ? p_Movement : "-") + where);
}

// Tells whether skeletonSynced is worth calling now. A pair not yet told is due at any weight;
// afterwards it is due once the weight has reached its target and differs from the one last told.
// With a target of 1, weights of 0.2, 0.6 and 1 are due at 0.2 and at 1, but not at 0.6. The
// comparison is exact, so a weight that only comes close to its target is not due. Nothing is
// recorded here.
bool isSkeletonSyncDue(const GameObject* p_Boss, const GameObject* p_Child, float p_Weight, float p_TargetWeight)
{
  if (!isEnabled() || p_Boss == nullptr || p_Child == nullptr)
    return false;
  Report& kept = report();
  std::lock_guard<std::mutex> guard(kept.lock);
  const auto said = kept.syncedWeights.find(pairKey(*p_Boss, *p_Child));
  return said == kept.syncedWeights.end() || (p_Weight == p_TargetWeight && p_Weight != said->second);
}

// After this the pair counts as not yet told, so its next sync is due at whatever weight it has.
// It works without a file too.
void forgetSkeletonSync(const GameObject* p_Boss, const GameObject* p_Child)
{
  if (p_Boss == nullptr || p_Child == nullptr)
    return;
  Report& kept = report();
  std::lock_guard<std::mutex> guard(kept.lock);
  kept.syncedWeights.erase(pairKey(*p_Boss, *p_Child));
}

void skeletonSynced(const GameObject* p_Boss, const GameObject* p_Child, float p_Weight, float p_GapBefore, float p_GapAfter)
{
  if (!isEnabled())
    return;
  // Remembers the weight that isSkeletonSyncDue compares with. A line with a missing object is
  // still written, with a dash, but there is no pair to remember it by.
  if (p_Boss != nullptr && p_Child != nullptr)
  {
    Report& kept = report();
    std::lock_guard<std::mutex> guard(kept.lock);
    kept.syncedWeights[pairKey(*p_Boss, *p_Child)] = p_Weight;
  }
  write("sync " + std::to_string(frame()) + " " + nameOf(p_Boss) + " " + nameOf(p_Child) + " " + hundredthsOf(p_Weight) + " " + lengthOf(p_GapBefore) +
        " " + lengthOf(p_GapAfter));
}

// Reports gear only for a wearer that is itself in the main level's list of objects.
void gearWorn(const GameObject* p_Wearer, const std::string& p_Place, Foundation::Name32 p_ItemType)
{
  const Level* level = LevelManager::getInstance()->getMainLevel();
  if (!isEnabled() || p_Wearer == nullptr || level == nullptr)
    return;
  const auto& objects = level->getObjects();
  // The search goes through the whole list in the worst case, so the cheaper checks come first.
  // The wearer is compared by address alone and its name is read only once it is found.
  if (std::none_of(objects.begin(), objects.end(), [p_Wearer](const Ptr<GameObject>& p_Object) { return p_Object.get() == p_Wearer; }))
    return;
  write("gear " + std::to_string(frame()) + " " + nameOf(p_Wearer) + " " + p_Place + " " + nameOf(p_ItemType));
}

// The wearer is the piece's parent object, so a piece that hangs on nothing is not reported.
void pieceWorn(const GameObject& p_Piece, float p_Durability, uint32_t p_StateFlags)
{
  const GameObject* wearer = p_Piece.getParent();
  if (!isEnabled() || wearer == nullptr)
    return;
  char values[48];
  // A durability of 0.5 with flags 3 is told as 0.500 0x3.
  std::snprintf(values, sizeof(values), "%.3f 0x%X", static_cast<double>(p_Durability), p_StateFlags);
  write("wear " + std::to_string(frame()) + " " + nameOf(wearer) + " " + nameOf(p_Piece.getName()) + " " + values);
}

void attachmentWorn(const GameObject& p_Piece, float p_Durability)
{
  const GameObject* wearer = p_Piece.getParent();
  if (!isEnabled() || wearer == nullptr)
    return;
  // A durability below zero is told as 0.00.
  write("shield " + std::to_string(frame()) + " " + nameOf(wearer) + " " + nameOf(p_Piece.getName()) + " " + hundredthsOf(std::max(0.0f, p_Durability)));
}

void collisionPlayed(Foundation::Name32 p_Event, Foundation::Name32 p_Material, Foundation::Name32 p_Sound)
{
  if (!isEnabled())
    return;
  write("impact " + std::to_string(frame()) + " " + nameOf(p_Event) + " " + nameOf(p_Material) +  " " + nameOf(p_Sound));
}

// A negative cap is told as a dash, while 0 is told as a number. p_State must not be null.
void soundEventAsked(const GameObject* p_Object, Foundation::Name32 p_Group, Foundation::Name32 p_Event, const char* p_State,
                     uint32_t p_Playing, int32_t p_Cap)
{
  if (!isEnabled())
    return;
  write("sound " + std::to_string(frame()) + " " + nameOf(p_Object) + " " + nameOf(p_Group) + " " + nameOf(p_Event) + " " +
        p_State + " " + std::to_string(p_Playing) + " " + (p_Cap < 0 ? std::string("-") : std::to_string(p_Cap)));
}

void uiSoundPlayed(Foundation::Name32 p_Sound)
{
  if (!isEnabled())
    return;
  write("ui-sound " + std::to_string(frame()) + " " + nameOf(p_Sound));
}

void holdReset(Foundation::Name32 p_Action, float p_Progress)
{
  if (!isEnabled())
    return;
  write("hold-reset " + std::to_string(frame()) + " " + nameOf(p_Action) + " " + hundredthsOf(p_Progress));
}

// The prompt lines share the attacker and the skill as their first columns after the frame, so the
// making, showing, marking and hiding of one prompt can be matched by them.
void promptWindowMade(const GameObject* p_Attacker, Foundation::Name32 p_Skill, int32_t p_Kind, float p_OpensIn, float p_ClosesIn)
{
  if (!isEnabled())
    return;
  char times[64];
  std::snprintf(times, sizeof(times), "%.2f %.2f", static_cast<double>(p_OpensIn), static_cast<double>(p_ClosesIn));
  write("prompt " + std::to_string(frame()) + " " + nameOf(p_Attacker) + " " + nameOf(p_Skill) + " " + std::to_string(p_Kind) + " " +
        times);
}

void promptWindowShown(const GameObject* p_Attacker, Foundation::Name32 p_Skill, int32_t p_Kind)
{
  if (!isEnabled())
    return;
  write("prompt-shown " + std::to_string(frame()) + " " + nameOf(p_Attacker) + " " + nameOf(p_Skill) + " " + std::to_string(p_Kind));
}

void promptMarked(const GameObject* p_Attacker, Foundation::Name32 p_Skill, const glm::vec4& p_Colour)
{
  if (!isEnabled())
    return;
  char colour[64];
  // The alpha value is left out of the line.
  std::snprintf(colour, sizeof(colour), "%.2f %.2f %.2f", static_cast<double>(p_Colour.r), static_cast<double>(p_Colour.g),
                static_cast<double>(p_Colour.b));
  write("prompt-marked " + std::to_string(frame()) + " " + nameOf(p_Attacker) + " " + nameOf(p_Skill) + " " + colour);
}

void promptHidden(const GameObject* p_Attacker, Foundation::Name32 p_Skill)
{
  if (!isEnabled())
    return;
  write("prompt-hidden " + std::to_string(frame()) + " " + nameOf(p_Attacker) + " " + nameOf(p_Skill));
}

void airborne(const GameObject* p_Actor, const char* p_Kind, float p_Height)
{
  if (!isEnabled())
    return;
  write("airborne " + std::to_string(frame()) + " " + nameOf(p_Actor) + " " + p_Kind + " " + lengthOf(p_Height));
}

void exoLineRide(const GameObject* p_Actor, Foundation::Name32 p_Line, const char* p_Phase, const glm::vec3& p_Point)
{
  if (!isEnabled())
    return;
  write("ride " + std::to_string(frame()) + " " + nameOf(p_Actor) + " " + nameOf(p_Line) + " " + p_Phase + " " + positionText(p_Point));
}

// Health is read at the time of the call, so damage from the fall shows here only if it was dealt
// before. An actor without stats, or no actor at all, gives a dash.
void landed(const GameObject* p_Actor, float p_HighestHeight, float p_Height, int32_t p_JumpPhase)
{
  if (!isEnabled())
    return;
  // What the landing left of the actor's health: a fall from high enough hurts.
  std::string health = "-";
  if (const CharacterStatsComponent* stats = p_Actor != nullptr ? p_Actor->findComponent<CharacterStatsComponent>() : nullptr)
  {
    char share[32];
    std::snprintf(share, sizeof(share), "%.3f", static_cast<double>(stats->getHealth()));
    health = share;
  }
  write("landed " + std::to_string(frame()) + " " + nameOf(p_Actor) + " " + lengthOf(p_HighestHeight) + " " + lengthOf(p_Height) +
        " " + std::to_string(p_JumpPhase) + " " + health);
}

void objectAttached(const GameObject* p_Character, const GameObject& p_Object, Foundation::Name32 p_Bone, float p_Distance)
{
  if (!isEnabled())
    return;
  write("attach " + std::to_string(frame()) + " " + nameOf(p_Character) + " " + nameOf(&p_Object) + " " + nameOf(p_Bone) + " " +
        lengthOf(p_Distance));
}

void objectReleased(const GameObject* p_Character, const GameObject& p_Object)
{
  if (!isEnabled())
    return;
  write("release " + std::to_string(frame()) + " " + nameOf(p_Character) + " " + nameOf(&p_Object));
}

// p_From is the place before the move; the new place is read from the character itself, so the
// call belongs after the move.
void characterPlaced(const GameObject& p_Character, const glm::vec3& p_From)
{
  if (!isEnabled())
    return;
  write("placed " + std::to_string(frame()) + " " + nameOf(&p_Character) + " " + positionText(p_From) + " " +
        positionText(p_Character.getWorldPosition()));
}

void stoppedBySolid(const GameObject& p_Character)
{
  if (!isEnabled())
    return;
  write("stopped " + std::to_string(frame()) + " " + nameOf(&p_Character) + " " + positionText(p_Character.getWorldPosition()));
}

// p_How goes into the line unchanged, so it must not be null; a single word keeps the columns in
// place.
void bodyDown(const GameObject& p_Character, const char* p_How)
{
  if (!isEnabled())
    return;
  write("down " + std::to_string(frame()) + " " + nameOf(&p_Character) + " " + p_How + " " + positionText(p_Character.getWorldPosition()));
}
} // namespace Tessel::Core::CombatReport
