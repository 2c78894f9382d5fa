#pragma once
// The skills and skill selectors the game's data declares ("bin/SkillManager.bin"):
//   {"skills": [{"name": n, "duration": s, "cooldown": s, "targetDistanceMin": d,
//                "targetDistanceMax": d, "targetRange": d, "angleLimit": radians,
//                "rootMotion": [x, y, z], "messageTimes": [s, ...],
//                "messageEntries": [{"type": t, "flags": f, "reach": d, "actionSequence": n}, ...]}, ...],
//    "skillSelectors": [{"name": n, "entries": [{"name": n, "hint": h, "skills": [n, ...]}, ...]}, ...]}
// Every member but the names is optional and keeps the Skill's default (TesselCoreCombat.h); a
// name may be a "0x" hash. The library owns what it read for the rest of the run and each skill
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
