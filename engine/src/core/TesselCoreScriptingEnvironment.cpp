/*
 * Runs Lua scripts and calls the functions they define by hashed name. Building a state applies
 * the type extensions and wraps the global table as a namespace; each Namespace pins one Lua table
 * in the registry and caches references to its functions, and a script run refreshes these caches.
 * For a call, pushFunction puts the function on the stack and finishCall runs it with the
 * arguments above it. Errors and call statistics are static, so environments share them.
 */
#include "TesselCoreScriptingEnvironment.h"

#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreStopwatch.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace Tessel::Core
{
uint32_t ScriptingEnvironment::Namespace::ms_FunctionCallCounter = 0u;
uint32_t ScriptingEnvironment::Namespace::ms_FunctionCallCounterMax = 0u;
float ScriptingEnvironment::Namespace::ms_FunctionCallTime = 0.0f;
std::map<Foundation::Name32, int> ScriptingEnvironment::Namespace::ms_FunctionNameMap;

uint32_t ScriptingEnvironment::ms_FunctionErrorCount = 0u;
Foundation::String ScriptingEnvironment::ms_LastFunctionError;

namespace
{
bool isCountedLevel()
{
  const uint32_t level = LevelManager::getInstance()->getMainLevelName().getHash();
  return level != ScriptingEnvironment::Namespace::kUncountedLevel1 && level != ScriptingEnvironment::Namespace::kUncountedLevel2;
}

// A name without registered text reads as its hexadecimal hash.
Foundation::String nameText(Foundation::Name32 p_Name)
{
  return p_Name.getString();
}
} // namespace

// luaL_ref pops what it stores, so a copy of the table is pushed first: the caller's stack entry
// stays and the caller pops it, as buildState and createNamespace do.
ScriptingEnvironment::Namespace::Namespace(ScriptingEnvironment& p_Environment, Foundation::Name32 p_Name, int p_TableIndex)
  : m_Environment(p_Environment), m_Name(p_Name)
{
  lua_State* L = state();
  lua_pushvalue(L, p_TableIndex);
  m_TableRef = luaL_ref(L, LUA_REGISTRYINDEX);
}

ScriptingEnvironment::Namespace::~Namespace()
{
  releaseFunctions();
  luaL_unref(state(), LUA_REGISTRYINDEX, m_TableRef);
}

lua_State* ScriptingEnvironment::Namespace::state() const
{
  return m_Environment.getLuaState();
}

void ScriptingEnvironment::Namespace::pushTable() const
{
  lua_rawgeti(state(), LUA_REGISTRYINDEX, m_TableRef);
}

void ScriptingEnvironment::Namespace::releaseFunctions()
{
  for (const auto& entry : m_Functions)
    luaL_unref(state(), LUA_REGISTRYINDEX, entry.second);
  m_Functions.clear();
}

// Rebuilds the cache from nothing, so that a function a script has removed or redefined does not
// linger under an old reference. The traversal is raw: functions reachable only through a
// metatable are not found.
uint32_t ScriptingEnvironment::Namespace::registerFunctions()
{
  releaseFunctions();
  lua_State* L = state();
  pushTable();
  const int table = lua_gettop(L);
  lua_pushnil(L);
  while (lua_next(L, table) != 0)
  {
    // lua_tolstring would turn a number key into a text and break the traversal.
    if (lua_type(L, -2) == LUA_TSTRING && lua_isfunction(L, -1))
    {
      size_t length = 0u;
      const char* key = lua_tolstring(L, -2, &length);
      // A key written as a hash ("0x" and eight hexadecimal digits) names the function of that
      // hash, as names in the game's other data files do.
      const Foundation::Name32 name =
          length == std::strlen(key) ? Foundation::Name32::fromText(key) : Foundation::Name32(std::string_view(key, length));
      // luaL_ref takes this copy; the value itself must stay for the pop below, which leaves the
      // key that lua_next goes on from.
      lua_pushvalue(L, -1);
      const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
      auto [entry, inserted] = m_Functions.emplace(name, ref);
      // Two keys can give one name, such as a function's name and its hash written as text. The
      // one met later wins, and the earlier reference is released so that the registry does not
      // hold it on.
      if (!inserted)
      {
        luaL_unref(L, LUA_REGISTRYINDEX, entry->second);
        entry->second = ref;
      }
    }
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  return getFunctionCount();
}

bool ScriptingEnvironment::Namespace::isFunctionDefined(Foundation::Name32 p_Function) const
{
  return m_Functions.find(p_Function) != m_Functions.end();
}

// On false nothing has been pushed, so no arguments or finishCall may follow. Calls are counted
// before they run, so one that fails in the script counts too.
bool ScriptingEnvironment::Namespace::pushFunction(Foundation::Name32 p_Function)
{
  const auto found = m_Functions.find(p_Function);
  if (found == m_Functions.end())
  {
    handleFunctionError(nameText(p_Function).c_str(), "Function not defined in the namespace");
    return false;
  }
  if (isCountedLevel())
  {
    ++ms_FunctionCallCounter;
    if (ms_FunctionCallCounter > ms_FunctionCallCounterMax)
      ms_FunctionCallCounterMax = ms_FunctionCallCounter;
    ++ms_FunctionNameMap[p_Function];
  }
  lua_rawgeti(state(), LUA_REGISTRYINDEX, found->second);
  return true;
}

bool ScriptingEnvironment::Namespace::finishCall(Foundation::Name32 p_Function, int p_ArgumentCount, int p_ResultCount)
{
  const bool counted = isCountedLevel();
  const Stopwatch stopwatch;
  const Lua::CallResult result = Lua::protectedCall(state(), p_ArgumentCount, p_ResultCount);
  if (counted)
    ms_FunctionCallTime += stopwatch.getElapsedTimeInSeconds() * 1000.0f;
  if (!result.succeeded())
  {
    handleFunctionError(nameText(p_Function).c_str(), result.error.c_str());
    return false;
  }
  return true;
}

// Takes exactly one value off the stack whatever its type. A value Lua converts to an integer
// comes first, so the text "7" gives 7; other numbers pass as they are or rounded half away from
// zero (2.5 gives 3, -2.5 gives -3), and the rest, such as nil or the text "7.5", gives 0.
double ScriptingEnvironment::Namespace::popNumberResult(bool p_Round)
{
  lua_State* L = state();
  double value = 0.0;
  int isInteger = 0;
  const lua_Integer integer = lua_tointegerx(L, -1, &isInteger);
  if (isInteger != 0)
    value = static_cast<double>(integer);
  else if (lua_type(L, -1) == LUA_TNUMBER)
    value = p_Round ? std::round(lua_tonumber(L, -1)) : lua_tonumber(L, -1);
  lua_pop(L, 1);
  return value;
}

void ScriptingEnvironment::Namespace::callFunction(Foundation::Name32 p_Function)
{
  callFunctionWithArguments(p_Function, 0);
}

void ScriptingEnvironment::Namespace::callFunction(Foundation::Name32 p_Function, GameObject* p_Object, Foundation::Name32 p_Name)
{
  callFunctionWithArguments(p_Function, 0, p_Object, p_Name);
}

void ScriptingEnvironment::Namespace::resetStatistics()
{
  ms_FunctionCallCounter = 0u;
  ms_FunctionCallCounterMax = 0u;
  ms_FunctionCallTime = 0.0f;
  ms_FunctionNameMap.clear();
}

ScriptingEnvironment::ScriptingEnvironment()
{
  buildState();
}

ScriptingEnvironment::~ScriptingEnvironment()
{
  // The namespaces hold references into the state.
  m_Namespaces.clear();
  m_GameNamespace.reset();
  m_State.reset();
}

// Namespaces go first because their destructors release references in the old state. Extensions
// run before the global table is registered, so global functions they add are in the cache.
// Namespaces made by createNamespace are not rebuilt: references to them end here.
void ScriptingEnvironment::buildState()
{
  m_Namespaces.clear();
  m_GameNamespace.reset();
  m_State = std::make_unique<Lua::State>();
  lua_State* L = m_State->get();
  for (const auto& extension : m_Extensions)
    extension(*m_State);
  lua_pushglobaltable(L);
  m_GameNamespace = std::make_unique<Namespace>(*this, Foundation::Name32("game"), lua_gettop(L));
  lua_pop(L, 1);
  m_GameNamespace->registerFunctions();
}

void ScriptingEnvironment::addRegisterTypesExtension(const RegisterTypesExtension& p_Extension)
{
  m_Extensions.push_back(p_Extension);
  p_Extension(*m_State);
  m_GameNamespace->registerFunctions();
}

void ScriptingEnvironment::resetState()
{
  buildState();
}

// The caches are refreshed after a failed run too, since a chunk may have defined functions before
// the line that raised the error.
bool ScriptingEnvironment::runScript(std::string_view p_Code, const char* p_ChunkName)
{
  Foundation::String error;
  const bool ran = m_State->runString(p_Code, p_ChunkName, &error);
  if (!ran)
    handleFunctionError(p_ChunkName, error.c_str());
  m_GameNamespace->registerFunctions();
  for (const auto& space : m_Namespaces)
    space->registerFunctions();
  return ran;
}

bool ScriptingEnvironment::runScriptFile(const Foundation::String& p_Path)
{
  std::ifstream file(std::string(p_Path.c_str()), std::ios::binary);
  if (!file)
  {
    handleFunctionError(p_Path.c_str(), "cannot open the script file");
    return false;
  }
  std::ostringstream text;
  text << file.rdbuf();
  // The leading '@' tells Lua that the chunk name is a file name, so its messages show the path.
  const Foundation::String chunk = "@" + p_Path;
  return runScript(text.str(), chunk.c_str());
}

// Returns the namespace already made under this name, if there is one. Otherwise a global table of
// that name is taken over with its functions, while a global of another type is replaced by a new
// table.
ScriptingEnvironment::Namespace& ScriptingEnvironment::createNamespace(const char* p_Name)
{
  const Foundation::Name32 name(p_Name);
  if (Namespace* existing = findNamespace(name))
    return *existing;
  lua_State* L = m_State->get();
  if (lua_getglobal(L, p_Name) != LUA_TTABLE)
  {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setglobal(L, p_Name);
  }
  m_Namespaces.push_back(std::make_unique<Namespace>(*this, name, lua_gettop(L)));
  lua_pop(L, 1);
  m_Namespaces.back()->registerFunctions();
  return *m_Namespaces.back();
}

ScriptingEnvironment::Namespace* ScriptingEnvironment::findNamespace(Foundation::Name32 p_Name)
{
  if (m_GameNamespace && m_GameNamespace->getName() == p_Name)
    return m_GameNamespace.get();
  for (const auto& space : m_Namespaces)
  {
    if (space->getName() == p_Name)
      return space.get();
  }
  return nullptr;
}

void ScriptingEnvironment::collectGarbageStep()
{
  lua_gc(m_State->get(), LUA_GCSTEP, 0);
}

void ScriptingEnvironment::handleFunctionError(const char* p_Function, const char* p_Message)
{
  ++ms_FunctionErrorCount;
  ms_LastFunctionError = Foundation::String("Script function '") + (p_Function != nullptr ? p_Function : "") + "' failed: " +
                         (p_Message != nullptr ? p_Message : "");
  LogManager::getDefaultLog()->logMessage(__FILE__, "Tessel::Core::ScriptingEnvironment::handleFunctionError", __LINE__, 2,
                                          ms_LastFunctionError);
}
} // namespace Tessel::Core
