#pragma once
// The sound data of the game objects (bin/SoundEventGroups.bin): a tree of sound event groups,
// each with its events and their lengths,
//   {"root": "<name>", "groups": [{"name": "<group>", "events": [{"name": "<event>", "seconds": <length>}],
//                                  "groups": [<child groups, the same>]}]}
// (names text or "0x" hashes, a length of 0 or none for an event that plays until stopped). A
// level names the groups it needs ("soundEventGroups" of its content file); loading the level
// loads those groups, with their child groups and events, under the root
// (SoundSystem::getGameObjectsSoundEventGroup) and reports the groups loaded
// (SoundSystem::reportSoundEventGroupsLoaded).

#include "TesselFoundationName32.h"
#include "TesselFoundationMemory.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <vector>

namespace Tessel::Core::SoundData
{
// Loads the named top-level groups of the sound data (those loaded already stay as they are)
// and, when the data holds any of them, reports the groups loaded once. A group the data lacks
// is logged with the name of what asked for it (p_For). Returns how many of the names the data
// holds.
uint32_t loadGroups(const std::vector<Foundation::Name32>& p_Groups, const Foundation::String& p_For);
// The sound data from a document instead of the data set's file, until unload.
void initFromDocument(const rapidjson::Value& p_Document);
// Forgets the data read (the next load reads the file again); the loaded groups stay.
void unload();
} // namespace Tessel::Core::SoundData
