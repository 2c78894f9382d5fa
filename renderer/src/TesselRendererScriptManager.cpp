#include "TesselRendererScriptManager.h"

#include "TesselRendererFoundationDirectoryWatcher.h"
#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererLogging.h"
#include "TesselRendererMemory.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererScriptManagerLuaApi.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatistics.h"

#include <lua.hpp>

#include <cstdio>
#include <exception>

namespace Tessel::Renderer::ScriptManager
{
namespace
{
constexpr uint32_t kScriptProfileColor = 0x80ff00ffu;
// Beyond half of the heap the ticks wait for two full collections.
constexpr float kCollectionThreshold = 0.5f;

// load, loadfile and dofile with the mode forced to text; an environment argument is passed on
// only when one was given (an explicit nil is a different call).
constexpr const char* kTextOnlyLoaders = R"(do
  local rawLoad, rawLoadFile, select = load, loadfile, select
  load = function(chunk, name, mode, ...)
    if select('#', ...) > 0 then return rawLoad(chunk, name, 't', ...) end
    return rawLoad(chunk, name, 't')
  end
  loadfile = function(file, mode, ...)
    if select('#', ...) > 0 then return rawLoadFile(file, 't', ...) end
    return rawLoadFile(file, 't')
  end
  dofile = function(file)
    local chunk, message = rawLoadFile(file, 't')
    if chunk == nil then error(message, 2) end
    return chunk()
  end
end)";

lua_State* luaState()
{
  return Internal::g_LuaState;
}

// The error value on top, popped: its text, or what kind of value it is.
Foundation::String popErrorText(lua_State* p_L)
{
  const char* message = lua_tostring(p_L, -1);
  Foundation::String text = message != nullptr ? Foundation::String(message)
                                               : Foundation::String("(error object is a ") + luaL_typename(p_L, -1) + " value)";
  lua_pop(p_L, 1);
  return text;
}

// Calls the loaded chunk (or the function below its arguments) in protected mode; the stack is
// back at p_Top afterwards.
bool callProtected(lua_State* p_L, int p_Top, int p_ArgumentCount, Foundation::String* p_Error)
{
  const int status = lua_pcall(p_L, p_ArgumentCount, 0, 0);
  Foundation::String error;
  if (status != LUA_OK)
    error = popErrorText(p_L);
  lua_settop(p_L, p_Top);
  if (status != LUA_OK && p_Error != nullptr)
    *p_Error = error;
  return status == LUA_OK;
}

// Text only: a precompiled chunk is not checked by the loader and could break the state.
bool runFile(lua_State* p_L, const char* p_Path, Foundation::String* p_Error)
{
  const int top = lua_gettop(p_L);
  if (luaL_loadfilex(p_L, p_Path, "t") != LUA_OK)
  {
    const Foundation::String error = popErrorText(p_L);
    if (p_Error != nullptr)
      *p_Error = error;
    return false;
  }
  return callProtected(p_L, top, 0, p_Error);
}

// Reached only by an error outside any protected call; Lua aborts once this returns.
int reportPanic(lua_State* p_L)
{
  const char* message = lua_tostring(p_L, -1);
  fprintf(stderr, "Lua panic: %s\n", message != nullptr ? message : "(error object is not a string)");
  return 0;
}

// Opens one standard library as require would (upvalue 1 its name, 2 its opening function),
// called in protected mode.
int requireLibrary(lua_State* p_L)
{
  luaL_requiref(p_L, lua_tostring(p_L, lua_upvalueindex(1)), lua_tocfunction(p_L, lua_upvalueindex(2)), 1);
  return 0;
}

bool openLibrary(lua_State* p_L, const char* p_Name, lua_CFunction p_Open, Foundation::String* p_Error)
{
  const int top = lua_gettop(p_L);
  lua_pushstring(p_L, p_Name);
  lua_pushcfunction(p_L, p_Open);
  lua_pushcclosure(p_L, &requireLibrary, 2);
  return callProtected(p_L, top, 0, p_Error);
}

// Pushes the table functions.tick from the registry.
void pushTickTable(lua_State* p_L)
{
  lua_rawgeti(p_L, LUA_REGISTRYINDEX, Internal::g_TickTableReference);
}

void clearTick(lua_State* p_L, uint32_t p_Index)
{
  pushTickTable(p_L);
  if (lua_istable(p_L, -1))
  {
    lua_pushnil(p_L);
    lua_rawseti(p_L, -2, lua_Integer(p_Index));
  }
  lua_pop(p_L, 1);
}

// The configured scripts of the file; false when it cannot be read or is not valid JSON.
bool readScriptConfig(const char* p_ConfigName, Foundation::Vector<ScriptEntry>& p_Scripts)
{
  const Foundation::String path = Settings::ms_WorkingDirectory + "config/" + p_ConfigName;
  FILE* file = fopen(path.c_str(), "rb");
  if (file == nullptr)
    return false;
  fclose(file);
  Foundation::JsonDocument document;
  // Reports the parser's error itself.
  if (!Foundation::JSONHelper::parseFile(path.c_str(), document))
    return false;
  if (!document.IsObject())
  {
    Logging::logMessage(Logging::kWarning, "Script config file '%s' is not a JSON object", p_ConfigName);
    return false;
  }
  const auto scripts = document.FindMember("scripts");
  if (scripts == document.MemberEnd())
    return true;
  if (!scripts->value.IsArray())
  {
    Logging::logMessage(Logging::kWarning, "Script config file '%s': \"scripts\" is not an array, no script loaded",
                        p_ConfigName);
    return true;
  }
  uint32_t entryIndex = 0u;
  for (const Foundation::JsonValue& entry : scripts->value.GetArray())
  {
    const uint32_t position = entryIndex++;
    if (!entry.IsObject())
      continue;
    const auto active = entry.FindMember("active");
    if (active == entry.MemberEnd() || !active->value.IsTrue())
      continue;
    const auto fileName = entry.FindMember("fileName");
    if (fileName == entry.MemberEnd() || !fileName->value.IsString())
    {
      Logging::logMessage(Logging::kWarning, "Script config file '%s': active entry %u has no \"fileName\" text, skipped",
                          p_ConfigName, position);
      continue;
    }
    p_Scripts.push_back(ScriptEntry{Foundation::String(fileName->value.GetString()), false});
  }
  return true;
}
} // namespace

void init()
{
  TESSELR_ASSERT(nullptr == Internal::g_LuaState);
  if (Internal::g_LuaState != nullptr)
    return;
  lua_State* L = lua_newstate(&Internal::allocateLuaMemory, nullptr);
  if (L == nullptr)
  {
    Logging::logMessage(Logging::kError, "Failed to create the Lua state: the 'Lua' heap refused it");
    return;
  }
  lua_atpanic(L, &reportPanic);
  Internal::g_LuaState = L;
  // No io, os, string, package, coroutine, debug or utf8: scripts reach the renderer only through
  // the API registered below.
  struct Library
  {
    const char* name;
    lua_CFunction open;
  };
  const Library libraries[] = {{"_G", &luaopen_base}, {LUA_MATHLIBNAME, &luaopen_math}, {LUA_TABLIBNAME, &luaopen_table}};
  for (const Library& library : libraries)
  {
    Foundation::String error;
    if (!openLibrary(L, library.name, library.open, &error))
      Logging::logMessage(Logging::kError, "Failed to open the Lua library '%s': %s", library.name, error.c_str());
  }

  // The base library's loaders could bring in precompiled chunks, which Lua does not check.
  Foundation::String error;
  if (!Internal::runString(L, kTextOnlyLoaders, "text-only loaders", &error))
    Logging::logMessage(Logging::kError, "Failed to restrict the Lua loaders to text: %s", error.c_str());

  lua_createtable(L, 0, 1);
  lua_newtable(L);
  lua_pushvalue(L, -1);
  Internal::g_TickTableReference = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_setfield(L, -2, "tick");
  lua_setglobal(L, "functions");

  registerScriptApi(L);
}

void shutdown()
{
  TESSELR_ASSERT(nullptr != Internal::g_LuaState);
  if (Internal::g_LuaState == nullptr)
    return;
  // Closing collects every scene object, which queues its instances for destruction.
  lua_close(Internal::g_LuaState);
  Internal::g_LuaState = nullptr;
  Internal::g_TickTableReference = -1;
}

void watchScriptDirectory()
{
  const Foundation::String directory = Settings::ms_WorkingDirectory + "assets/scripts/";
  Foundation::DirectoryWatcher::watchDirectory(Foundation::Name("Scripts"), directory.c_str(), true, &onScriptFileChanged);
}

void loadScriptConfig(const char* p_ConfigName)
{
  TESSELR_ASSERT(nullptr != Internal::g_LuaState);
  lua_State* L = luaState();
  if (L == nullptr)
    return;
  for (uint32_t index = 0u; index < uint32_t(Internal::g_Scripts.size()); ++index)
    clearTick(L, index);
  Internal::g_Scripts.clear();

  Foundation::Vector<ScriptEntry> scripts;
  if (!readScriptConfig(p_ConfigName, scripts))
  {
    Logging::logMessage(Logging::kWarning, "Failed to script config file '%s'!", p_ConfigName);
    return;
  }
  Internal::g_Scripts = std::move(scripts);
  for (uint32_t index = 0u; index < uint32_t(Internal::g_Scripts.size()); ++index)
    executeScriptFile(index);
}

void executeScriptFile(uint32_t p_Index)
{
  TESSELR_ASSERT(nullptr != Internal::g_LuaState);
  lua_State* L = luaState();
  if (L == nullptr || p_Index >= Internal::g_Scripts.size())
    return;
  ScriptEntry& entry = Internal::g_Scripts[p_Index];
  const Foundation::String path = Settings::ms_WorkingDirectory + "assets/scripts/" + entry.fileName;
  clearTick(L, p_Index);
  entry.hasTick = false;

  Foundation::String error;
  if (!runFile(L, path.c_str(), &error))
  {
    Logging::logMessage(Logging::kWarning, "Exception occurred while executing script : %s", error.c_str());
    return;
  }
  // Raw reads and writes: a metatable a script put on the globals cannot raise an error here,
  // outside any protected call.
  const int top = lua_gettop(L);
  pushTickTable(L);
  if (lua_istable(L, -1))
  {
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushliteral(L, "tick");
    lua_rawget(L, -2);
    lua_rawseti(L, top + 1, lua_Integer(p_Index));
    entry.hasTick = true;
  }
  lua_settop(L, top);
}

void executeScripts(float p_DeltaTime)
{
  Statistics::ScopedCpuTiming timing("Execute Scripts");
  TESSELR_PROFILE_SCOPE("Renderer", "Execute Scripts", kScriptProfileColor);
  TESSELR_ASSERT(nullptr != Internal::g_LuaState);
  lua_State* L = luaState();
  if (L == nullptr)
    return;

  if (float(Internal::g_LuaMemoryInUse) / float(Memory::LuaAllocator::kPoolSize) > kCollectionThreshold)
  {
    lua_gc(L, LUA_GCCOLLECT, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
  }

  const int top = lua_gettop(L);
  for (uint32_t index = 0u; index < uint32_t(Internal::g_Scripts.size()); ++index)
  {
    if (!Internal::g_Scripts[index].hasTick)
      continue;
    pushTickTable(L);
    if (!lua_istable(L, -1))
    {
      lua_settop(L, top);
      continue;
    }
    lua_rawgeti(L, -1, lua_Integer(index));
    lua_pushnumber(L, lua_Number(p_DeltaTime));
    try
    {
      Foundation::String error;
      if (!callProtected(L, top, 1, &error))
        Logging::logMessage(Logging::kWarning, "Failed executing script: %s", error.c_str());
    }
    catch (const std::exception& p_Exception)
    {
      const char* text = lua_tostring(L, -1);
      Logging::logMessage(Logging::kWarning, "Exception occurred while executing script : %s",
                          text != nullptr ? text : p_Exception.what());
    }
    lua_settop(L, top);
  }
}

void onScriptFileChanged(const Foundation::String& p_FileName)
{
  if (!p_FileName.contains(".lua"))
    return;
  Foundation::String fileName = p_FileName;
  for (size_t i = 0u; i < fileName.size(); ++i)
    if (fileName[i] == '\\')
      fileName[i] = '/';
  for (uint32_t index = 0u; index < uint32_t(Internal::g_Scripts.size()); ++index)
  {
    if (Internal::g_Scripts[index].fileName == fileName)
    {
      executeScriptFile(index);
      return;
    }
  }
}
namespace Internal
{
bool runString(lua_State* p_L, std::string_view p_Code, const char* p_ChunkName, Foundation::String* p_Error)
{
  const int top = lua_gettop(p_L);
  if (luaL_loadbuffer(p_L, p_Code.data(), p_Code.size(), p_ChunkName) != LUA_OK)
  {
    const Foundation::String error = popErrorText(p_L);
    if (p_Error != nullptr)
      *p_Error = error;
    return false;
  }
  return callProtected(p_L, top, 0, p_Error);
}
} // namespace Internal
} // namespace Tessel::Renderer::ScriptManager
