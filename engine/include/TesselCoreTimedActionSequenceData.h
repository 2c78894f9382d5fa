#pragma once
// The timed action sequences the game's data declares ("bin/TimedActionSequenceManager.bin"):
//   {"sequences": [{"name": n, "length": s, "clock": n,
//                   "actions": [{"time": s, "event": n, "shape": n, "property": n, "value": v,
//                                "duration": s, "level": n, "animation": n, "skill": n,
//                                "vulnerable": 0|1, "modelVisible": 0|1, "child": n, "saveGame": s,
//                                "loadGame": s}, ...]}, ...]}
// Every member but the name is optional (a length of 0, the default clock, no actions); a name
// may be a "0x" hash. The first action that names a skill gives the sequence its first entry
// skill. A sequence joins the TimedActionSequenceManager; a name declared before keeps its
// first declaration. A malformed entry is reported in the default log and skipped.

#include "TesselFoundationStringUtil.h"

#include <rapidjson/document.h>

#include <cstdint>

namespace Tessel::Core::TimedActionSequenceData
{
// Takes the document's sequences; p_Source names the file in reports. The count taken.
uint32_t load(const rapidjson::Value& p_Document, const Foundation::String& p_Source);
} // namespace Tessel::Core::TimedActionSequenceData
