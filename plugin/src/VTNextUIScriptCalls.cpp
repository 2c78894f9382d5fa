/*
 * Copies a Lua array, found by name in a script namespace, into a caller's buffer, either as names
 * or as strings. Both readers let openArray leave the table on the Lua stack along with a count,
 * walk the indices from 1 to that count, and pop the table at the end. A count of 0 means that
 * openArray has already popped it, so the readers return at once.
 */
#include "VTNextUIScriptCalls.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::Helper
{
namespace
{
// Pushes the global's value; the element count to read (0 when it is not a table, which is
// popped again then).
uint32_t openArray(Tessel::Core::ScriptingEnvironment::Namespace& p_Namespace, const char* p_Global, uint32_t p_MaxCount)
{
  lua_State* L = p_Namespace.getLuaState();
  p_Namespace.pushTable();
  lua_getfield(L, -1, p_Global);
  // Takes the namespace table out from under the value, so that a single entry is left for the
  // caller to pop.
  lua_remove(L, -2);
  if (!lua_istable(L, -1))
  {
    lua_pop(L, 1);
    return 0u;
  }
  lua_len(L, -1);
  const lua_Number length = lua_tonumber(L, -1);
  lua_pop(L, 1);
  const lua_Number rounded = std::round(length);
  // The test for above zero comes before the cast, because converting a negative float to an
  // unsigned type is undefined. A p_MaxCount of 0 means no limit: a length of 5 gives 5 with a
  // maximum of 0, and 3 with a maximum of 3. Without a limit the buffer must have room for the
  // whole table.
  const uint32_t n = rounded > 0.0 ? static_cast<uint32_t>(rounded) : 0u;
  const uint32_t count = p_MaxCount == 0u ? n : std::min(n, p_MaxCount);
  if (count == 0u)
    lua_pop(L, 1);
  return count;
}
} // namespace

uint32_t readScriptNameArray(Tessel::Core::ScriptingEnvironment::Namespace& p_Namespace, const char* p_Global,
                             Tessel::Foundation::Name32* p_Out, uint32_t p_MaxCount)
{
  const uint32_t count = openArray(p_Namespace, p_Global, p_MaxCount);
  if (count == 0u)
    return 0u;
  lua_State* L = p_Namespace.getLuaState();
  for (uint32_t i = 1u; i <= count; ++i)
  {
    lua_rawgeti(L, -1, static_cast<lua_Integer>(i));
    p_Out[i - 1u] = Tessel::Core::Lua::Stack<Tessel::Foundation::Name32>::get(L, -1);
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  return count;
}

uint32_t readScriptStringArray(Tessel::Core::ScriptingEnvironment::Namespace& p_Namespace, const char* p_Global,
                               Tessel::Foundation::String* p_Out, uint32_t p_MaxCount)
{
  const uint32_t count = openArray(p_Namespace, p_Global, p_MaxCount);
  if (count == 0u)
    return 0u;
  lua_State* L = p_Namespace.getLuaState();
  for (uint32_t i = 1u; i <= count; ++i)
  {
    lua_rawgeti(L, -1, static_cast<lua_Integer>(i));
    size_t length = 0u;
    const char* text = lua_tolstring(L, -1, &length);
    // A hole or a value that is neither string nor number gives null and becomes an empty string,
    // so later entries keep their positions. The string is built before the pop, since Lua may
    // free the text afterwards.
    p_Out[i - 1u] = text != nullptr ? Tessel::Foundation::String(text, length) : Tessel::Foundation::String();
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  return count;
}
} // namespace Vantrel::Helper
