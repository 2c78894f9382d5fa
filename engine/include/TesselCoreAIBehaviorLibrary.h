#pragma once
// The AI behaviours the game's data declares ("bin/AIBehaviorManager.bin"), one shared
// behaviour per entry for every actor that names it:
//   {"behaviors": [{"name": n, "type": <the key of a registered behaviour factory>,
//                   "properties": {"<property>": "<text>", ...},
//                   "arrays": {"<property array>": [{"<property>": "<text>", ...,
//                                                    "description": [<value>, ...]}, ...]}}, ...]}
// Each is made through the factory registered for its type (AIBehaviorManager): a fresh
// description of that type, the behaviour from it, then the listed reflected properties set
// from their text form and the listed elements added to the behaviour's property arrays (a
// name may be a "0x" hash). The library owns the behaviours for the rest of the run and gives
// them to the AIBehaviorManager by name (making the manager when there is none). A name
// declared before keeps its first behaviour. An entry without a name or with an unknown type
// is skipped; a property or array the behaviour lacks is left as the description made it, and a
// text its property refuses leaves what the property makes of it. Each is reported in the
// default log.

#include "TesselFoundationName32.h"
#include "TesselFoundationStringUtil.h"

#include <rapidjson/document.h>

#include <cstdint>

namespace Tessel::Core
{
class AIBehavior;
class Object;

namespace AIBehaviorLibrary
{
// Takes the document's behaviours; p_Source names the file in reports. The count made.
uint32_t load(const rapidjson::Value& p_Document, const Foundation::String& p_Source);
// Null for a name the data did not declare.
AIBehavior* get(Foundation::Name32 p_Name);
// Sets the properties of an object of the data ({"<property>": "<text>"}); the names that
// did not take are reported (p_What and p_Source say whose and from where). The count set.
uint32_t setProperties(Object& p_Object, const rapidjson::Value& p_Properties, const Foundation::String& p_What,
                       const Foundation::String& p_Source);
// Adds the listed elements to the object's property arrays of those names, in order
// ({"<property array>": [{"<property>": "<text>", ...}, ...]}), each element's properties set as
// setProperties sets them; an array the object lacks, or a list that is none, is reported and
// left out. An element may be given by its description, as a list of the description's values
// in the order it serialises them ("description": [...], JsonListReadSerializer), for values no
// reflected property holds (a camera setting's value): the element takes the description, then
// its listed properties; an element whose description does not read whole, or whose kind names
// no description, is reported and left out. The count of elements added.
uint32_t addArrayElements(Object& p_Object, const rapidjson::Value& p_Arrays, const Foundation::String& p_What,
                          const Foundation::String& p_Source);
// Forgets every behaviour read (they leave the AIBehaviorManager).
void clear();
} // namespace AIBehaviorLibrary
} // namespace Tessel::Core
