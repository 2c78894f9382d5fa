#include "TesselRendererScriptValues.h"

namespace Tessel::Renderer::ScriptValues
{
void raiseArgumentError(lua_State* p_L, int p_Argument, const char* p_Expected)
{
  luaL_error(p_L, "bad argument #%d (%s expected, got %s)", p_Argument, p_Expected, luaL_typename(p_L, p_Argument));
  // luaL_error does not return.
  std::terminate();
}

void checkArgumentCount(lua_State* p_L, int p_Count)
{
  const int given = lua_gettop(p_L);
  if (given != p_Count)
    luaL_error(p_L, "wrong number of arguments (%d expected, got %d)", p_Count, given);
}

float checkNumber(lua_State* p_L, int p_Argument)
{
  if (lua_type(p_L, p_Argument) != LUA_TNUMBER)
    raiseArgumentError(p_L, p_Argument, "number");
  return static_cast<float>(lua_tonumber(p_L, p_Argument));
}

int64_t checkInteger(lua_State* p_L, int p_Argument)
{
  // A text that reads as a number is still a text: counts are numbers, as the other numbers are.
  int isInteger = 0;
  const lua_Integer value = lua_type(p_L, p_Argument) == LUA_TNUMBER ? lua_tointegerx(p_L, p_Argument, &isInteger) : 0;
  if (isInteger == 0)
    raiseArgumentError(p_L, p_Argument, "integer");
  return static_cast<int64_t>(value);
}

const char* checkText(lua_State* p_L, int p_Argument)
{
  // Numbers convert, as Lua converts them.
  if (lua_isstring(p_L, p_Argument) == 0)
    raiseArgumentError(p_L, p_Argument, "string");
  return lua_tostring(p_L, p_Argument);
}

bool checkBoolean(lua_State* p_L, int p_Argument)
{
  if (lua_type(p_L, p_Argument) != LUA_TBOOLEAN)
    raiseArgumentError(p_L, p_Argument, "boolean");
  return lua_toboolean(p_L, p_Argument) != 0;
}

namespace Detail
{
namespace
{
int refuseFieldWrite(lua_State* p_L)
{
  return luaL_error(p_L, "no field '%s' to set", luaL_tolstring(p_L, 2, nullptr));
}
} // namespace

void registerType(lua_State* p_L, const char* p_Name, const luaL_Reg* p_Functions, lua_CFunction p_Destroy)
{
  luaL_newmetatable(p_L, p_Name);
  lua_newtable(p_L);
  luaL_setfuncs(p_L, p_Functions, 0);
  // The methods are read through the metatable; the global table is the same table.
  lua_pushvalue(p_L, -1);
  lua_setfield(p_L, -3, "__index");
  lua_setglobal(p_L, p_Name);
  lua_pushcfunction(p_L, &refuseFieldWrite);
  lua_setfield(p_L, -2, "__newindex");
  if (p_Destroy != nullptr)
  {
    lua_pushcfunction(p_L, p_Destroy);
    lua_setfield(p_L, -2, "__gc");
  }
  lua_pop(p_L, 1);
}
} // namespace Detail
} // namespace Tessel::Renderer::ScriptValues
