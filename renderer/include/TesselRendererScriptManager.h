#pragma once
// The renderer's Lua scripts: one Lua 5.3 state on the 1 MiB "Lua" heap, the scripts named by
// the script configuration, each run once when the configuration loads and again when its file
// changes, and the "tick" function each script leaves behind, called once per frame. Everything
// runs on the render thread.

#include "TesselRendererFoundationContainers.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

struct lua_State;

namespace Tessel::Renderer::ScriptManager
{
struct ScriptEntry
{
  // Below "assets/scripts/", with "/" between directories, as the configuration writes it.
  Foundation::String fileName;
  // The script ran and its tick is stored under its index.
  bool hasTick = false;
};

// Creates the Lua state (base, math and table libraries only) and registers the script API.
void init();
// Closes the Lua state; the script list stays.
void shutdown();
// Watches "assets/scripts/" below the data root, subdirectories included, as "Scripts".
void watchScriptDirectory();
// Forgets every stored tick, reads "config/" + p_ConfigName below the data root and runs each
// script whose "active" is true, in file order.
void loadScriptConfig(const char* p_ConfigName);
// Calls every stored tick with the time step; a failing tick is reported and the rest still run.
void executeScripts(float p_DeltaTime);
// Runs the script of list index p_Index and stores the tick it leaves in the global "tick".
void executeScriptFile(uint32_t p_Index);
// The "Scripts" watch's callback: re-runs the listed script whose file changed.
void onScriptFileChanged(const Foundation::String& p_FileName);

namespace Internal
{
// Owned: made by init, deleted by shutdown. Not a smart pointer, so that a process that never
// shuts the manager down does not close the state during exit, after the lists its objects'
// collection reaches are gone.
inline lua_State* g_LuaState = nullptr;
inline Foundation::Vector<ScriptEntry> g_Scripts;
// Bytes the Lua state holds on the "Lua" heap.
inline uint32_t g_LuaMemoryInUse = 0u;
// The registry reference of the table functions.tick, so that a script replacing the global
// "functions" cannot take the stored ticks away from the manager.
inline int g_TickTableReference = -1;

// The Lua state's allocation function (lua_Alloc): every block on the "Lua" heap.
void* allocateLuaMemory(void* p_UserData, void* p_Block, size_t p_OldSize, size_t p_NewSize);
// Runs a chunk of text in protected mode; false with the error text when it did not load or run.
bool runString(lua_State* p_L, std::string_view p_Code, const char* p_ChunkName, Foundation::String* p_Error = nullptr);
} // namespace Internal
} // namespace Tessel::Renderer::ScriptManager
