#pragma once
// A small binding layer over the Lua 5.3 C API, used by the scripting environment and by
// the game's script registrations.
//
//   Lua::State            owns one Lua state: with the standard libraries open, or with an
//                         allocation function of the owner's and only the libraries it opens.
//   State::setFunction    binds a C++ callable (function pointer, lambda, std::function)
//                         into the global table; arguments are converted and checked, a
//                         mismatch raises a Lua error naming the argument.
//   State::newUsertype<T> binds one record type: a global table with "new" (a default
//                         instance, or one the owner's factory makes), fields that Lua reads
//                         and writes by name and methods called with the colon syntax.
//   Lua::protectedCall    calls the function on the stack in protected mode; errors come
//                         back as status and text, never as a C++ exception.
//
// Conversions (Stack<T>):
//   bool                  boolean (reading accepts any value: nil and false are false)
//   integers              Lua integers (reading accepts numbers with an integral value)
//   float, double         Lua numbers (reading accepts integers)
//   Name32                the hash as a Lua integer (reading also accepts a text, hashed)
//   String, std::string   Lua strings (reading accepts numbers, as Lua converts them)
//   T* of a bound record  a reference userdata sharing the C++ object; nil is null
//   other T*              a userdata tagged with the C++ type; nil is null
//   a bound record T      a copy owned by Lua
// Lua runs as C code here: a Lua error unwinds with longjmp, so the thunks build every C++
// object inside an inner scope and raise the error only after that scope has closed, and
// they turn C++ exceptions of the bound callable into Lua errors.

#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"

#include <lua.hpp>

#include <cstdint>
#include <exception>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace Tessel::Core::Lua
{
// The metatable name of a bound record type; null until the type is bound in some state.
template <typename T>
struct UsertypeName
{
  static inline const char* ms_Name = nullptr;
};

// The userdata block of a bound record: the object it refers to and, for copies owned by
// Lua, the storage of that object.
template <typename T>
struct UsertypeBox
{
  T* object = nullptr;
  bool owned = false;
  alignas(T) unsigned char storage[sizeof(T)];
};

template <typename T>
T* toUsertype(lua_State* p_L, int p_Index)
{
  const char* name = UsertypeName<T>::ms_Name;
  if (name == nullptr)
    return nullptr;
  auto* box = static_cast<UsertypeBox<T>*>(luaL_testudata(p_L, p_Index, name));
  return box != nullptr ? box->object : nullptr;
}

template <typename T>
void pushUsertypeReference(lua_State* p_L, T* p_Object)
{
  auto* box = static_cast<UsertypeBox<T>*>(lua_newuserdata(p_L, sizeof(UsertypeBox<T>)));
  box->object = p_Object;
  box->owned = false;
  luaL_setmetatable(p_L, UsertypeName<T>::ms_Name);
}

template <typename T>
void pushUsertypeCopy(lua_State* p_L, const T& p_Value)
{
  auto* box = static_cast<UsertypeBox<T>*>(lua_newuserdata(p_L, sizeof(UsertypeBox<T>)));
  box->object = new (box->storage) T(p_Value);
  box->owned = true;
  luaL_setmetatable(p_L, UsertypeName<T>::ms_Name);
}

// Records that own resources move into Lua instead of being copied.
template <typename T>
void pushUsertypeMoved(lua_State* p_L, T&& p_Value)
{
  auto* box = static_cast<UsertypeBox<T>*>(lua_newuserdata(p_L, sizeof(UsertypeBox<T>)));
  box->object = new (box->storage) T(std::move(p_Value));
  box->owned = true;
  luaL_setmetatable(p_L, UsertypeName<T>::ms_Name);
}

template <typename T, typename Enable = void>
struct Stack
{
  // A bound record type, by value.
  static void push(lua_State* p_L, const T& p_Value) { pushUsertypeCopy<T>(p_L, p_Value); }
  static void push(lua_State* p_L, T&& p_Value) { pushUsertypeMoved<T>(p_L, std::move(p_Value)); }
  static bool check(lua_State* p_L, int p_Index) { return toUsertype<T>(p_L, p_Index) != nullptr; }
  static T get(lua_State* p_L, int p_Index) { return *toUsertype<T>(p_L, p_Index); }
  static const char* expected() { return UsertypeName<T>::ms_Name != nullptr ? UsertypeName<T>::ms_Name : "record"; }
};

template <>
struct Stack<bool>
{
  static void push(lua_State* p_L, bool p_Value) { lua_pushboolean(p_L, p_Value ? 1 : 0); }
  static bool check(lua_State*, int) { return true; }
  static bool get(lua_State* p_L, int p_Index) { return lua_toboolean(p_L, p_Index) != 0; }
  static const char* expected() { return "boolean"; }
};

template <typename T>
struct Stack<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
{
  static void push(lua_State* p_L, T p_Value) { lua_pushinteger(p_L, static_cast<lua_Integer>(p_Value)); }
  static bool check(lua_State* p_L, int p_Index)
  {
    int isInteger = 0;
    lua_tointegerx(p_L, p_Index, &isInteger);
    return isInteger != 0;
  }
  static T get(lua_State* p_L, int p_Index) { return static_cast<T>(lua_tointeger(p_L, p_Index)); }
  static const char* expected() { return "integer"; }
};

template <typename T>
struct Stack<T, std::enable_if_t<std::is_enum_v<T>>>
{
  using Underlying = std::underlying_type_t<T>;
  static void push(lua_State* p_L, T p_Value) { Stack<Underlying>::push(p_L, static_cast<Underlying>(p_Value)); }
  static bool check(lua_State* p_L, int p_Index) { return Stack<Underlying>::check(p_L, p_Index); }
  static T get(lua_State* p_L, int p_Index) { return static_cast<T>(Stack<Underlying>::get(p_L, p_Index)); }
  static const char* expected() { return "integer"; }
};

template <typename T>
struct Stack<T, std::enable_if_t<std::is_floating_point_v<T>>>
{
  static void push(lua_State* p_L, T p_Value) { lua_pushnumber(p_L, static_cast<lua_Number>(p_Value)); }
  static bool check(lua_State* p_L, int p_Index) { return lua_type(p_L, p_Index) == LUA_TNUMBER; }
  static T get(lua_State* p_L, int p_Index) { return static_cast<T>(lua_tonumber(p_L, p_Index)); }
  static const char* expected() { return "number"; }
};

template <>
struct Stack<Foundation::Name32>
{
  static void push(lua_State* p_L, Foundation::Name32 p_Value) { lua_pushinteger(p_L, static_cast<lua_Integer>(p_Value.getHash())); }
  static bool check(lua_State* p_L, int p_Index) { return lua_type(p_L, p_Index) == LUA_TSTRING || Stack<uint32_t>::check(p_L, p_Index); }
  static Foundation::Name32 get(lua_State* p_L, int p_Index)
  {
    if (lua_type(p_L, p_Index) == LUA_TSTRING)
    {
      size_t length = 0u;
      const char* text = lua_tolstring(p_L, p_Index, &length);
      return Foundation::Name32(std::string_view(text, length));
    }
    return Foundation::Name32(static_cast<uint32_t>(lua_tointeger(p_L, p_Index)));
  }
  static const char* expected() { return "name"; }
};

template <typename S>
struct StringStack
{
  static void push(lua_State* p_L, const S& p_Value) { lua_pushlstring(p_L, p_Value.data(), p_Value.size()); }
  static bool check(lua_State* p_L, int p_Index) { return lua_isstring(p_L, p_Index) != 0; }
  static S get(lua_State* p_L, int p_Index)
  {
    size_t length = 0u;
    const char* text = lua_tolstring(p_L, p_Index, &length);
    return S(text, length);
  }
  static const char* expected() { return "string"; }
};

template <>
struct Stack<Foundation::String> : StringStack<Foundation::String>
{
};

template <>
struct Stack<std::string> : StringStack<std::string>
{
};

template <>
struct Stack<const char*>
{
  static void push(lua_State* p_L, const char* p_Value) { lua_pushstring(p_L, p_Value); }
  static bool check(lua_State* p_L, int p_Index) { return lua_isstring(p_L, p_Index) != 0; }
  // Valid while the value stays on the stack.
  static const char* get(lua_State* p_L, int p_Index) { return lua_tostring(p_L, p_Index); }
  static const char* expected() { return "string"; }
};

// A pointer to a type that is not a bound record travels as a full userdata tagged with
// the C++ type, so a script cannot hand one kind of object to a function expecting another.
template <typename T>
struct PointerTag
{
  static const char* name() { return typeid(T).name(); }
};

template <typename T>
struct Stack<T*>
{
  using Plain = std::remove_cv_t<T>;

  static void push(lua_State* p_L, T* p_Value)
  {
    if (p_Value == nullptr)
    {
      lua_pushnil(p_L);
    }
    else if (UsertypeName<Plain>::ms_Name != nullptr)
    {
      pushUsertypeReference<Plain>(p_L, const_cast<Plain*>(p_Value));
    }
    else
    {
      *static_cast<Plain**>(lua_newuserdata(p_L, sizeof(Plain*))) = const_cast<Plain*>(p_Value);
      luaL_newmetatable(p_L, PointerTag<Plain>::name());
      lua_setmetatable(p_L, -2);
    }
  }
  static bool check(lua_State* p_L, int p_Index)
  {
    if (lua_isnoneornil(p_L, p_Index))
      return true;
    if (luaL_testudata(p_L, p_Index, PointerTag<Plain>::name()) != nullptr)
      return true;
    return toUsertype<Plain>(p_L, p_Index) != nullptr;
  }
  static T* get(lua_State* p_L, int p_Index)
  {
    if (auto* box = static_cast<Plain**>(luaL_testudata(p_L, p_Index, PointerTag<Plain>::name())))
      return *box;
    return toUsertype<Plain>(p_L, p_Index);
  }
  static const char* expected() { return "object"; }
};

template <typename T>
using StackOf = Stack<std::remove_cv_t<std::remove_reference_t<T>>>;

template <typename... A>
void pushAll([[maybe_unused]] lua_State* p_L, const A&... p_Values)
{
  (StackOf<A>::push(p_L, p_Values), ...);
}

struct CallResult
{
  // The status of lua_pcall: LUA_OK (0) and LUA_YIELD (1) are success.
  int status = LUA_OK;
  // The error text of a failed call.
  Foundation::String error;

  bool succeeded() const { return status == LUA_OK || status == LUA_YIELD; }
};

// Calls the function below p_ArgumentCount arguments on the stack in protected mode and
// leaves p_ResultCount results (LUA_MULTRET for all) on success; on failure the error value
// is popped and its text returned.
CallResult protectedCall(lua_State* p_L, int p_ArgumentCount, int p_ResultCount);

namespace Detail
{
// Index of the first argument that does not convert, or 0.
template <typename... A, size_t... I>
int firstBadArgument([[maybe_unused]] lua_State* p_L, std::index_sequence<I...>)
{
  int bad = 0;
  ((bad == 0 && !StackOf<A>::check(p_L, static_cast<int>(I) + 1) ? (bad = static_cast<int>(I) + 1) : 0), ...);
  return bad;
}

template <typename... A, size_t... I>
const char* expectedName(int p_Argument, std::index_sequence<I...>)
{
  const char* name = "value";
  ((p_Argument == static_cast<int>(I) + 1 ? (name = StackOf<A>::expected()) : nullptr), ...);
  return name;
}

template <typename R, typename... A, size_t... I>
int invoke([[maybe_unused]] lua_State* p_L, const std::function<R(A...)>& p_Function, std::index_sequence<I...>)
{
  std::tuple<std::remove_cv_t<std::remove_reference_t<A>>...> arguments{StackOf<A>::get(p_L, static_cast<int>(I) + 1)...};
  if constexpr (std::is_void_v<R>)
  {
    std::apply(p_Function, arguments);
    return 0;
  }
  else
  {
    StackOf<R>::push(p_L, std::apply(p_Function, arguments));
    return 1;
  }
}

template <typename R, typename... A>
int functionThunk(lua_State* p_L)
{
  int results = -1;
  {
    using Function = std::function<R(A...)>;
    const auto* function = static_cast<const Function*>(lua_touserdata(p_L, lua_upvalueindex(1)));
    const int bad = firstBadArgument<A...>(p_L, std::index_sequence_for<A...>{});
    if (bad != 0)
    {
      lua_pushfstring(p_L, "bad argument #%d (%s expected, got %s)", bad, expectedName<A...>(bad, std::index_sequence_for<A...>{}),
                      luaL_typename(p_L, bad));
    }
    else
    {
      try
      {
        results = invoke(p_L, *function, std::index_sequence_for<A...>{});
      }
      catch (const std::exception& p_Exception)
      {
        lua_pushstring(p_L, p_Exception.what());
      }
      catch (...)
      {
        lua_pushstring(p_L, "unknown C++ exception");
      }
    }
  }
  if (results < 0)
    return lua_error(p_L);
  return results;
}

// The same call for a function that takes exactly its arguments: a constructor whose other
// overload was replaced must refuse that overload's argument list.
template <typename R, typename... A>
int exactFunctionThunk(lua_State* p_L)
{
  const int given = lua_gettop(p_L);
  if (given != static_cast<int>(sizeof...(A)))
    return luaL_error(p_L, "wrong number of arguments (%d expected, got %d)", static_cast<int>(sizeof...(A)), given);
  return functionThunk<R, A...>(p_L);
}

template <typename Function>
int destroyFunction(lua_State* p_L)
{
  static_cast<Function*>(lua_touserdata(p_L, 1))->~Function();
  return 0;
}

template <typename T>
int destroyUsertype(lua_State* p_L)
{
  auto* box = static_cast<UsertypeBox<T>*>(lua_touserdata(p_L, 1));
  if (box->owned)
    box->object->~T();
  return 0;
}

// Field access of a bound record: __index and __newindex with the getter and setter tables
// and the record's global table as upvalues.
int usertypeIndex(lua_State* p_L);
int usertypeNewIndex(lua_State* p_L);
} // namespace Detail

// Pushes the callable as a C closure that owns it; with p_ExactArguments a call with another
// number of arguments than the callable takes raises a Lua error (extra ones are not ignored).
template <typename R, typename... A>
void pushFunction(lua_State* p_L, std::function<R(A...)> p_Function, bool p_ExactArguments = false)
{
  using Function = std::function<R(A...)>;
  void* memory = lua_newuserdata(p_L, sizeof(Function));
  new (memory) Function(std::move(p_Function));
  lua_createtable(p_L, 0, 1);
  lua_pushcfunction(p_L, &Detail::destroyFunction<Function>);
  lua_setfield(p_L, -2, "__gc");
  lua_setmetatable(p_L, -2);
  lua_pushcclosure(p_L, p_ExactArguments ? &Detail::exactFunctionThunk<R, A...> : &Detail::functionThunk<R, A...>, 1);
}

template <typename T>
class UsertypeBuilder
{
public:
  explicit UsertypeBuilder(lua_State* p_L, const char* p_Name) : m_L(p_L)
  {
    UsertypeName<T>::ms_Name = p_Name;
    luaL_newmetatable(p_L, p_Name);
    m_Metatable = lua_gettop(p_L);
    lua_newtable(p_L);
    m_Getters = lua_gettop(p_L);
    lua_newtable(p_L);
    m_Setters = lua_gettop(p_L);
    lua_newtable(p_L);
    m_Table = lua_gettop(p_L);
  }
  UsertypeBuilder(const UsertypeBuilder&) = delete;
  UsertypeBuilder& operator=(const UsertypeBuilder&) = delete;

  // "new" in the record's table: a default instance owned by Lua.
  UsertypeBuilder& constructor(const char* p_Name = "new")
  {
    pushFunction(m_L, std::function<T()>([]() { return T(); }));
    lua_setfield(m_L, m_Table, p_Name);
    return *this;
  }

  // "new" (or p_Name) in the record's table: the instance p_Make returns from exactly its
  // arguments. A second constructor of the same name replaces the first.
  template <typename F>
  UsertypeBuilder& constructor(const char* p_Name, F&& p_Make)
  {
    pushFunction(m_L, std::function(std::forward<F>(p_Make)), true);
    lua_setfield(m_L, m_Table, p_Name);
    return *this;
  }

  // A function in the record's table taking the record as its first argument (T*), so that
  // "object:name(...)" calls it; called without a record it raises a Lua error.
  template <typename F>
  UsertypeBuilder& method(const char* p_Name, F&& p_Function)
  {
    pushMethod(std::function(std::forward<F>(p_Function)));
    lua_setfield(m_L, m_Table, p_Name);
    return *this;
  }

  template <typename M>
  UsertypeBuilder& field(const char* p_Name, M T::*p_Member)
  {
    pushFunction(m_L, std::function<M(T*)>([p_Member](T* p_Object) { return p_Object->*p_Member; }));
    lua_setfield(m_L, m_Getters, p_Name);
    pushFunction(m_L, std::function<void(T*, M)>([p_Member](T* p_Object, M p_Value) { p_Object->*p_Member = p_Value; }));
    lua_setfield(m_L, m_Setters, p_Name);
    return *this;
  }

  // Finishes the metatable and sets the record's table in the global table under its name.
  void commit(const char* p_GlobalName)
  {
    lua_pushvalue(m_L, m_Getters);
    lua_pushvalue(m_L, m_Table);
    lua_pushcclosure(m_L, &Detail::usertypeIndex, 2);
    lua_setfield(m_L, m_Metatable, "__index");
    lua_pushvalue(m_L, m_Setters);
    lua_pushcclosure(m_L, &Detail::usertypeNewIndex, 1);
    lua_setfield(m_L, m_Metatable, "__newindex");
    lua_pushcfunction(m_L, &Detail::destroyUsertype<T>);
    lua_setfield(m_L, m_Metatable, "__gc");
    lua_pushvalue(m_L, m_Table);
    lua_setglobal(m_L, p_GlobalName);
    lua_settop(m_L, m_Metatable - 1);
  }

private:
  template <typename R, typename... A>
  void pushMethod(std::function<R(T*, A...)> p_Function)
  {
    pushFunction(m_L, std::function<R(T*, A...)>([function = std::move(p_Function)](T* p_Object, A... p_Arguments) -> R {
                   if (p_Object == nullptr)
                     throw std::invalid_argument(std::string("method called without its ") + UsertypeName<T>::ms_Name);
                   return function(p_Object, std::forward<A>(p_Arguments)...);
                 }));
  }

  lua_State* m_L;
  int m_Metatable = 0;
  int m_Getters = 0;
  int m_Setters = 0;
  int m_Table = 0;
};

class State
{
public:
  // A fresh state with the standard libraries open.
  State();
  // A state whose every allocation goes through p_Allocator, with no library open; get() is
  // null when the allocator refused the state itself.
  State(lua_Alloc p_Allocator, void* p_UserData);
  ~State();
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  lua_State* get() const { return m_L; }

  // Binds the callable into the global table under the name.
  template <typename F>
  void setFunction(const char* p_Name, F&& p_Function)
  {
    pushFunction(m_L, std::function(std::forward<F>(p_Function)));
    lua_setglobal(m_L, p_Name);
  }

  // Binds the record type T under the name; finish with commit(name).
  template <typename T>
  UsertypeBuilder<T> newUsertype(const char* p_Name)
  {
    return UsertypeBuilder<T>(m_L, p_Name);
  }

  // Opens one standard library (luaopen_base under "_G", luaopen_math under "math", ...) as
  // require would, in protected mode; false with the error text when it failed.
  bool openLibrary(const char* p_Name, lua_CFunction p_Open, Foundation::String* p_Error = nullptr);

  // Runs a chunk in protected mode; on failure the error text goes to p_Error when given.
  bool runString(std::string_view p_Code, const char* p_ChunkName, Foundation::String* p_Error = nullptr);
  // p_Mode as for load: "t" text chunks only, "b" precompiled only, null both.
  bool runFile(const char* p_Path, Foundation::String* p_Error = nullptr, const char* p_Mode = nullptr);

  template <typename T>
  void setGlobal(const char* p_Name, const T& p_Value)
  {
    StackOf<T>::push(m_L, p_Value);
    lua_setglobal(m_L, p_Name);
  }

  // The global's value when it converts to T, else the fallback.
  template <typename T>
  T getGlobal(const char* p_Name, T p_Fallback = T()) const
  {
    lua_getglobal(m_L, p_Name);
    T value = StackOf<T>::check(m_L, -1) && !lua_isnil(m_L, -1) ? StackOf<T>::get(m_L, -1) : p_Fallback;
    lua_pop(m_L, 1);
    return value;
  }

private:
  lua_State* m_L = nullptr;
};
} // namespace Tessel::Core::Lua
