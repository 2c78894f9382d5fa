#pragma once
// The skills and skill selectors the game's data declares ("bin/SkillManager.bin"):
//   {"skills": [{"name": n, "duration": s, "cooldown": s, "targetDistanceMin": d,
//                "targetDistanceMax": d, "targetRange": d, "angleLimit": radians,
//                "rootMotion": [x, y, z], "messageTimes": [s, ...],
//                "messageEntries": [{"type": t, "flags": f, "reach": d, "arc": degrees, "height": d,
//                                    "zones": mask, "actionSequence": n}, ...],
//                "timingMarks": [{"time": s, "name": n}, ...] (at most 8),
//                "hitDefinitions": [{"flags": w, "messageFlags": w, "maxWindowLength": s,
//                                    "direction": [x, y], "hitKind": k}, ...],
//                "hitWindows": [{"time": s, "hitDefinition": index}, ...] (at most 16),
//                "startOffset": s, "evasionTimeWindow": [s, e],
//                "flags": w, "flags2": w, "playerFlags": w, "engineFlags": w, "energyCost": i,
//                "staminaCost": i, "cooldownAlias": n, "minSkillStateDuration": s,
//                "targetBlockedDuration": s, "targetDistanceDesired": d, "evadeGain": g,
//                "minMaxDisplacementAdjustment": [low, high], "keepDistanceToTargetMinDistance": d,
//                "friendlyFirePowerModifier": share (0 or more), "damage": [i, ...],
//                "comboTimeWindow": [s, e], "perfectComboTimeWindow": [s, e],
//                "nextSkillInComboDefault": n (and "...DefaultPerfectTimeWindow", "...Heavy",
//                "...HeavyPerfectTimeWindow", the same four with "OffHand" after "Combo"),
//                "nextSkillsInCombo": [n, ...], "dodgeTimeWindow": [s, e], "cancelTimeWindow": [s, e],
//                "parryTimeWindow": [s, e], //                "mashSkillName": n, "mashSkillTimeWindow": [s, e], "mashSkillTimeOffset": s}, ...],
//    "skillSelectors": [{"name": n, "entries": [{"name": n, "hint": h, "skills": [n, ...]}, ...]}, ...]}
// Every member but the names is optional and keeps the Skill's default (TesselCoreCombat.h); a
// name may be a "0x" hash; the movement of a skill's animation is its root motion over the ground
// spread over its duration; a window is seconds into the skill, its end not before its start (a
// dodge window's start is also where the skill's dodge window starts); the energy cost is
// negative for a skill that costs energy; the friendly-fire share is the part of the skill's
// damage that characters of its owner's side take (1 by default); a hit window names one of the
// skill's hit definitions; a message entry's volume (reach, arc, height) is not negative, its arc
// 180 degrees in front of the owner unless it names one; "damage" is per damage type, at most seven. The library owns what it read for the rest of the run and each skill
// joins the SkillManager by name; a name declared before keeps its first declaration. A
// malformed entry is reported in the default log and skipped.

#include "TesselFoundationName32.h"
#include "TesselFoundationStringUtil.h"

#include <rapidjson/document.h>

#include <cstdint>

namespace Tessel::Core
{
class Skill;
class SkillSelector;

namespace SkillLibrary
{
// Takes the document's skills and selectors; p_Source names the file in reports. The count of
// skills and selectors taken.
uint32_t load(const rapidjson::Value& p_Document, const Foundation::String& p_Source);
// Null for a name the data did not declare.
Skill* getSkill(Foundation::Name32 p_Name);
SkillSelector* getSkillSelector(Foundation::Name32 p_Name);
// Forgets everything read (its skills leave the SkillManager).
void clear();
} // namespace SkillLibrary
} // namespace Tessel::Core
