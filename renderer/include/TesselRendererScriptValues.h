#pragma once
// How the renderer's C++ values travel through its Lua scripts, on Lua 5.3's own interface: a
// value type (Ref, Name, Vec3, a test scene) is a full userdata holding the C++ object, with the
// metatable registered under the type's script name; its global table of the same name holds
// its constructors and methods, which "object:method(...)" reaches through the metatable.
//
// Lua runs as C code: its errors unwind with longjmp and run no destructor. A C function of the
// script API therefore reads and checks all its arguments first (the checks raise the error
// themselves, with nothing but plain values alive), then calls the C++ side through
// callGuarded, which turns a C++ exception into a Lua error only after the call's scope closed.

#include <lua.hpp>

#include <cstdint>
#include <exception>
#include <new>
#include <type_traits>
#include <utility>

namespace Tessel::Renderer::ScriptValues
{
// The script name of a registered value type; null until registerValueType.
template <typename T>
struct TypeName
{
  static inline const char* ms_Name = nullptr;
};

// The T the userdata at p_Index holds, or null when it holds none (or is no userdata).
template <typename T>
T* toValue(lua_State* p_L, int p_Index)
{
  const char* name = TypeName<T>::ms_Name;
  return name != nullptr ? static_cast<T*>(luaL_testudata(p_L, p_Index, name)) : nullptr;
}

// Pushes a new userdata owning a T made from the arguments.
template <typename T, typename... A>
void pushValue(lua_State* p_L, A&&... p_Arguments)
{
  void* memory = lua_newuserdata(p_L, sizeof(T));
  new (memory) T(std::forward<A>(p_Arguments)...);
  luaL_setmetatable(p_L, TypeName<T>::ms_Name);
}

// Raises "bad argument #n (<what> expected, got <type>)".
[[noreturn]] void raiseArgumentError(lua_State* p_L, int p_Argument, const char* p_Expected);
// Raises "wrong number of arguments (<n> expected, got <m>)" unless exactly p_Count were given.
void checkArgumentCount(lua_State* p_L, int p_Count);

template <typename T>
T& checkValue(lua_State* p_L, int p_Argument)
{
  T* value = toValue<T>(p_L, p_Argument);
  if (value == nullptr)
    raiseArgumentError(p_L, p_Argument, TypeName<T>::ms_Name != nullptr ? TypeName<T>::ms_Name : "value");
  return *value;
}
// The object a method is called on (argument 1).
template <typename T>
T& checkSelf(lua_State* p_L)
{
  T* value = toValue<T>(p_L, 1);
  if (value == nullptr)
    luaL_error(p_L, "method called without its %s", TypeName<T>::ms_Name);
  return *value;
}
float checkNumber(lua_State* p_L, int p_Argument);
int64_t checkInteger(lua_State* p_L, int p_Argument);
const char* checkText(lua_State* p_L, int p_Argument);
// Only true or false: a missing flag is an error like any other missing argument.
bool checkBoolean(lua_State* p_L, int p_Argument);

// Runs p_Call (returning its number of results); a C++ exception becomes a Lua error raised
// after the call's scope has closed.
template <typename F>
int callGuarded(lua_State* p_L, F&& p_Call)
{
  int results = -1;
  try
  {
    results = p_Call();
  }
  catch (const std::exception& p_Exception)
  {
    lua_pushstring(p_L, p_Exception.what());
  }
  catch (...)
  {
    lua_pushstring(p_L, "unknown C++ exception");
  }
  if (results < 0)
    return lua_error(p_L);
  return results;
}

namespace Detail
{
template <typename T>
int destroyValue(lua_State* p_L)
{
  static_cast<T*>(lua_touserdata(p_L, 1))->~T();
  return 0;
}
// Registers the metatable and the global table; p_Destroy is the __gc function or null.
void registerType(lua_State* p_L, const char* p_Name, const luaL_Reg* p_Functions, lua_CFunction p_Destroy);
} // namespace Detail

// Registers T under p_Name: the metatable, and the global table with the functions (ended by
// {nullptr, nullptr}). Reading a name the table lacks gives nil; writing any field is an error.
template <typename T>
void registerValueType(lua_State* p_L, const char* p_Name, const luaL_Reg* p_Functions)
{
  TypeName<T>::ms_Name = p_Name;
  Detail::registerType(p_L, p_Name, p_Functions,
                       std::is_trivially_destructible_v<T> ? nullptr : &Detail::destroyValue<T>);
}
} // namespace Tessel::Renderer::ScriptValues
