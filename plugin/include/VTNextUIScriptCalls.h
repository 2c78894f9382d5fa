#pragma once
// Reading array globals of a script namespace: the menu's lists of names and texts that the
// game scripts export (integer functions are called through Namespace::callIntFunction).

#include "TesselCoreScriptingEnvironment.h"
#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"

#include <cstdint>

namespace Vantrel::Helper
{
// Copies elements 1..n of the table global into the output (at most p_MaxCount of them; 0
// reads all, so the output must hold the table's length) and returns how many; 0, with the
// output untouched, when the global is missing or not a table. Names are a script-side
// Name32 (its hash) or a text (hashed).
uint32_t readScriptNameArray(Tessel::Core::ScriptingEnvironment::Namespace& p_Namespace, const char* p_Global,
                             Tessel::Foundation::Name32* p_Out, uint32_t p_MaxCount);
uint32_t readScriptStringArray(Tessel::Core::ScriptingEnvironment::Namespace& p_Namespace, const char* p_Global,
                               Tessel::Foundation::String* p_Out, uint32_t p_MaxCount);
} // namespace Vantrel::Helper
