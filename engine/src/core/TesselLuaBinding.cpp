/*
 * Owns a Lua state and runs code in it so that script errors come back as a status and text.
 * openLibrary, runString and runFile push a function, run it through protectedCall and put the
 * stack back to its former height. The Detail functions serve reads and writes on bound records,
 * finding a getter or setter by key in a table kept as an upvalue.
 */
#include "TesselLuaBinding.h"

#include <cstdio>

namespace Tessel::Core::Lua
{
namespace
{
Foundation::String popErrorText(lua_State* p_L)
{
  Foundation::String text;
  // The text is copied before the pop, as Lua may free the string once it is off the stack. Error
  // values that are neither strings nor numbers give null here; a table yields "(error object is a
  // table value)".
  if (const char* message = lua_tostring(p_L, -1))
    text = message;
  else
    text = Foundation::String("(error object is a ") + luaL_typename(p_L, -1) + " value)";
  lua_pop(p_L, 1);
  return text;
}
} // namespace

// The function and its arguments must already be on the stack, and the call consumes them. Success
// leaves the results there, failure leaves nothing.
CallResult protectedCall(lua_State* p_L, int p_ArgumentCount, int p_ResultCount)
{
  CallResult result;
  result.status = lua_pcall(p_L, p_ArgumentCount, p_ResultCount, 0);
  if (!result.succeeded())
    result.error = popErrorText(p_L);
  return result;
}

namespace Detail
{
// Upvalues: 1 the getter table, 2 the record's table. Arguments: the record, the key.
int usertypeIndex(lua_State* p_L)
{
  // The lookup replaces the key it uses, so a copy is pushed and the argument stays for the
  // fallback below.
  lua_pushvalue(p_L, 2);
  if (lua_rawget(p_L, lua_upvalueindex(1)) != LUA_TNIL)
  {
    lua_pushvalue(p_L, 1);
    lua_call(p_L, 1, 1);
    return 1;
  }
  // The nil of the failed lookup goes first. lua_gettable then honours metamethods, so a table
  // behind the record's own can still answer; otherwise the result is nil.
  lua_pop(p_L, 1);
  lua_pushvalue(p_L, 2);
  lua_gettable(p_L, lua_upvalueindex(2));
  return 1;
}

// Upvalue: 1 the setter table. Arguments: the record, the key, the value.
int usertypeNewIndex(lua_State* p_L)
{
  lua_pushvalue(p_L, 2);
  // Writing an unknown key is an error, unlike reading one. luaL_tolstring gives text for keys of
  // any type.
  if (lua_rawget(p_L, lua_upvalueindex(1)) == LUA_TNIL)
    return luaL_error(p_L, "no field '%s' to set", luaL_tolstring(p_L, 2, nullptr));
  lua_pushvalue(p_L, 1);
  lua_pushvalue(p_L, 3);
  lua_call(p_L, 2, 0);
  return 0;
}
} // namespace Detail

State::State() : m_L(luaL_newstate())
{
  luaL_openlibs(m_L);
}

namespace
{
// Reached only by an error outside any protected call; Lua aborts once this returns.
int reportPanic(lua_State* p_L)
{
  const char* message = lua_tostring(p_L, -1);
  fprintf(stderr, "Lua panic: %s\n", message != nullptr ? message : "(error object is not a string)");
  return 0;
}

// Runs luaL_requiref inside a protected call: upvalue 1 the name, 2 the opening function.
int requireLibrary(lua_State* p_L)
{
  const char* name = lua_tostring(p_L, lua_upvalueindex(1));
  const lua_CFunction open = lua_tocfunction(p_L, lua_upvalueindex(2));
  // The final 1 also stores the library as a global of that name.
  luaL_requiref(p_L, name, open, 1);
  return 0;
}
} // namespace

State::State(lua_Alloc p_Allocator, void* p_UserData) : m_L(lua_newstate(p_Allocator, p_UserData))
{
  // lua_newstate installs no panic handler, and returns null when the allocator can't supply
  // memory. This constructor opens no libraries; they are added through openLibrary.
  if (m_L != nullptr)
    lua_atpanic(m_L, &reportPanic);
}

State::~State()
{
  if (m_L != nullptr)
    lua_close(m_L);
}

bool State::openLibrary(const char* p_Name, lua_CFunction p_Open, Foundation::String* p_Error)
{
  const int top = lua_gettop(m_L);
  lua_pushstring(m_L, p_Name);
  lua_pushcfunction(m_L, p_Open);
  // The closure takes the two pushed values off the stack as its upvalues.
  lua_pushcclosure(m_L, &requireLibrary, 2);
  const CallResult result = protectedCall(m_L, 0, 0);
  lua_settop(m_L, top);
  if (!result.succeeded() && p_Error != nullptr)
    *p_Error = result.error;
  return result.succeeded();
}

bool State::runString(std::string_view p_Code, const char* p_ChunkName, Foundation::String* p_Error)
{
  const int top = lua_gettop(m_L);
  // This only compiles. On failure just the message is pushed, and popErrorText removes it, so the
  // stack needs no further reset.
  if (luaL_loadbuffer(m_L, p_Code.data(), p_Code.size(), p_ChunkName) != LUA_OK)
  {
    const Foundation::String error = popErrorText(m_L);
    if (p_Error != nullptr)
      *p_Error = error;
    return false;
  }
  const CallResult result = protectedCall(m_L, 0, 0);
  lua_settop(m_L, top);
  if (!result.succeeded() && p_Error != nullptr)
    *p_Error = result.error;
  return result.succeeded();
}

bool State::runFile(const char* p_Path, Foundation::String* p_Error, const char* p_Mode)
{
  const int top = lua_gettop(m_L);
  // A file that can't be opened fails here too, with its message on the stack like a syntax error.
  if (luaL_loadfilex(m_L, p_Path, p_Mode) != LUA_OK)
  {
    const Foundation::String error = popErrorText(m_L);
    if (p_Error != nullptr)
      *p_Error = error;
    return false;
  }
  const CallResult result = protectedCall(m_L, 0, 0);
  lua_settop(m_L, top);
  if (!result.succeeded() && p_Error != nullptr)
    *p_Error = result.error;
  return result.succeeded();
}
} // namespace Tessel::Core::Lua
