#pragma once
// The scripting environment: one Lua 5.3 state, the extensions that bind the game's types
// and functions into every state the environment builds, and the game namespace through
// which code calls script functions by Name32.
//
// The game namespace is the global table: after a script runs, every global function is
// registered in the namespace's function map under the Name32 of its global name. Further
// namespaces (a table each) are made by name with createNamespace.
//
// Calls by name (Namespace::callFunction and the typed forms) share one rule set:
//   - a name that is not in the map is reported through handleFunctionError with
//     "Function not defined in the namespace" and nothing is called;
//   - the call statistics (ms_FunctionCallCounter, ms_FunctionCallCounterMax,
//     ms_FunctionNameMap, ms_FunctionCallTime in milliseconds) count every call made while
//     the main level is neither 0x6A5B2565 nor 0x687AA501; nobody resets them but tests
//     and tools (resetStatistics);
//   - a Lua error is reported through handleFunctionError with the error text; the call
//     never throws.
// Arguments go to Lua as Lua::Stack converts them: a GameObject* as a tagged userdata, a Name32
// as its hash (an integer).
//
// Reports of handleFunctionError go to the default log at level 2 as
// "Script function '<name>' failed: <message>" and are counted.

#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"
#include "TesselLuaBinding.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace Tessel::Core
{
class GameObject;

class ScriptingEnvironment
{
public:
  using RegisterTypesExtension = std::function<void(Lua::State& p_State)>;

  class Namespace
  {
  public:
    static uint32_t ms_FunctionCallCounter;
    static uint32_t ms_FunctionCallCounterMax;
    static float ms_FunctionCallTime;
    static std::map<Foundation::Name32, int> ms_FunctionNameMap;

    // Main levels whose calls are not counted.
    static constexpr uint32_t kUncountedLevel1 = 0x6A5B2565u;
    static constexpr uint32_t kUncountedLevel2 = 0x687AA501u;

    // Binds the namespace to the table at p_TableIndex of the environment's state.
    Namespace(ScriptingEnvironment& p_Environment, Foundation::Name32 p_Name, int p_TableIndex);
    ~Namespace();
    Namespace(const Namespace&) = delete;
    Namespace& operator=(const Namespace&) = delete;

    Foundation::Name32 getName() const { return m_Name; }

    // Registers every function-valued entry with a text key of the namespace's table,
    // replacing what was registered before; returns how many there are.
    uint32_t registerFunctions();
    bool isFunctionDefined(Foundation::Name32 p_Function) const;
    uint32_t getFunctionCount() const { return static_cast<uint32_t>(m_Functions.size()); }

    // No arguments.
    void callFunction(Foundation::Name32 p_Function);
    // Two arguments: an object and a name ("onWeaponEquipped" with the owner and the
    // weapon's name).
    void callFunction(Foundation::Name32 p_Function, GameObject* p_Object, Foundation::Name32 p_Name);

    // Calls with any arguments Lua::Stack converts; true when the function ran without a
    // Lua error. p_ResultCount results are left on the state's stack for the caller to
    // read and pop (none on failure).
    template <typename... A>
    bool callFunctionWithArguments(Foundation::Name32 p_Function, int p_ResultCount, const A&... p_Arguments)
    {
      if (!pushFunction(p_Function))
        return false;
      Lua::pushAll(state(), p_Arguments...);
      return finishCall(p_Function, static_cast<int>(sizeof...(A)), p_ResultCount);
    }

    // The first result as an integer (a non-integral number rounded to the nearest, halves
    // away from zero); 0 for a missing function, an error or a result that is no number.
    template <typename... A>
    int callIntFunction(Foundation::Name32 p_Function, const A&... p_Arguments)
    {
      if (!callFunctionWithArguments(p_Function, 1, p_Arguments...))
        return 0;
      return static_cast<int>(popNumberResult(true));
    }

    // The first result as a float; 0 for a missing function, an error or no number.
    template <typename... A>
    float callFloatFunction(Foundation::Name32 p_Function, const A&... p_Arguments)
    {
      if (!callFunctionWithArguments(p_Function, 1, p_Arguments...))
        return 0.0f;
      return static_cast<float>(popNumberResult(false));
    }

    // Pushes the namespace's table onto the state's stack.
    void pushTable() const;
    // The state the namespace lives in (to read its table's fields).
    lua_State* getLuaState() const { return state(); }

    static void resetStatistics();

  private:
    lua_State* state() const;
    // Pushes the function; reports and returns false when it is not registered.
    bool pushFunction(Foundation::Name32 p_Function);
    bool finishCall(Foundation::Name32 p_Function, int p_ArgumentCount, int p_ResultCount);
    double popNumberResult(bool p_Round);
    void releaseFunctions();

    ScriptingEnvironment& m_Environment;
    Foundation::Name32 m_Name;
    int m_TableRef = LUA_NOREF;
    // Name32 -> registry reference of the Lua function.
    std::map<Foundation::Name32, int> m_Functions;
  };

  // Builds the first state; extensions added later are applied to it at once.
  ScriptingEnvironment();
  ~ScriptingEnvironment();
  ScriptingEnvironment(const ScriptingEnvironment&) = delete;
  ScriptingEnvironment& operator=(const ScriptingEnvironment&) = delete;

  // The extension runs for the current state and for every state built later.
  void addRegisterTypesExtension(const RegisterTypesExtension& p_Extension);

  // Throws the state away and builds a fresh one with all extensions; the namespaces
  // start empty.
  void resetState();

  // Runs a script in the state and registers the functions of the game namespace; false
  // (with the error reported through handleFunctionError) when it does not load or run.
  bool runScript(std::string_view p_Code, const char* p_ChunkName);
  bool runScriptFile(const Foundation::String& p_Path);

  Lua::State& getState() { return *m_State; }
  lua_State* getLuaState() const { return m_State->get(); }

  Namespace& getGameNamespace() { return *m_GameNamespace; }
  // The namespace of a global table of that name, made (table included) when missing.
  Namespace& createNamespace(const char* p_Name);
  Namespace* findNamespace(Foundation::Name32 p_Name);

  // One incremental step of the garbage collector.
  void collectGarbageStep();

  static void handleFunctionError(const char* p_Function, const char* p_Message);
  static uint32_t getFunctionErrorCount() { return ms_FunctionErrorCount; }
  static const Foundation::String& getLastFunctionError() { return ms_LastFunctionError; }

private:
  void buildState();

  static uint32_t ms_FunctionErrorCount;
  static Foundation::String ms_LastFunctionError;

  std::unique_ptr<Lua::State> m_State;
  std::vector<RegisterTypesExtension> m_Extensions;
  std::unique_ptr<Namespace> m_GameNamespace;
  std::vector<std::unique_ptr<Namespace>> m_Namespaces;
};
} // namespace Tessel::Core
