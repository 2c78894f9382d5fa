// The scripting environment over real Lua 5.3: the binding layer's conversions, record
// types and error handling, and calls by name with their statistics and error reports.

#include "TesselCoreGameObject.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreScriptingEnvironment.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;

// The C++ side of the script type that the record test binds. `first` starts at a non-zero value
// so that a record made by a script proves that these initialisers ran and the memory was not just
// zeroed.
struct Record
{
  float first = 1.5f;
  float second = 0.0f;
  int count = 0;
};

// Collects the reports of the scripting environment for the length of a test.
class ScriptErrorRecorder
{
public:
  // The log is shared by the whole process, so the listener already there is kept for the
  // destructor. The new one captures `this`, so the recorder must stay at one address while it
  // listens.
  ScriptErrorRecorder()
  {
    m_Previous = LogManager::getDefaultLog()->setListener([this](const LogEntry& p_Entry) {
      // Other log entries are dropped here, which lets the tests compare exact report counts.
      if (p_Entry.function.find("handleFunctionError") != String::npos)
        m_Texts.emplace_back(p_Entry.text.c_str());
    });
  }
  // Without this the shared log would go on calling a lambda whose recorder is gone.
  ~ScriptErrorRecorder() { LogManager::getDefaultLog()->setListener(m_Previous); }

  const std::vector<std::string>& texts() const { return m_Texts; }

private:
  Log::Listener m_Previous;
  std::vector<std::string> m_Texts;
};

// Members are built in order, so the environment exists before the recorder listens, and the
// recorder stops listening before the environment is destroyed. Reports from the environment's own
// construction or destruction are therefore not collected.
class ScriptingTest : public testing::Test
{
protected:
  void SetUp() override
  {
    // The statistics are static and outlive each environment. The absolute counts that the tests
    // expect hold only from a fresh start.
    ScriptingEnvironment::Namespace::resetStatistics();
    // The main level's name decides whether calls are counted; under this one they are.
    setMainLevel(Name32("gameplay_level"));
  }
  // The level manager outlives the fixture, so the level is taken out again and does not reach the
  // next test.
  void TearDown() override { LevelManager::getInstance()->setMainLevel(Ptr<Level>()); }

  static void setMainLevel(Name32 p_Name) { LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(p_Name))); }

  ScriptingEnvironment m_Environment;
  ScriptErrorRecorder m_Errors;
};

TEST_F(ScriptingTest, BoundFunctionsConvertArgumentsAndResults)
{
  Lua::State& state = m_Environment.getState();
  state.setFunction("scale", [](float p_Value, int p_Factor) { return p_Value * static_cast<float>(p_Factor); });
  state.setFunction("hashOf", [](Name32 p_Name) { return p_Name; });
  // A pointer parameter takes both an explicit nil and a missing argument as null, unlike the
  // integer parameter of the next test, which refuses a missing one.
  state.setFunction("isNull", [](GameObject* p_Object) { return p_Object == nullptr; });
  state.setFunction("greet", [](const String& p_Name) { return String("hello ") + p_Name; });
  ASSERT_TRUE(state.runString("a = scale(2.5, 4); b = hashOf('Hero'); c = isNull(nil); d = isNull(); e = greet('you')", "t"));
  EXPECT_FLOAT_EQ(state.getGlobal<float>("a"), 10.0f);
  EXPECT_EQ(state.getGlobal<Name32>("b"), Name32("Hero"));
  EXPECT_TRUE(state.getGlobal<bool>("c"));
  EXPECT_TRUE(state.getGlobal<bool>("d"));
  EXPECT_EQ(state.getGlobal<String>("e"), "hello you");
}

TEST_F(ScriptingTest, BindingErrorsBecomeLuaErrors)
{
  Lua::State& state = m_Environment.getState();
  state.setFunction("needsInteger", [](int p_Value) { return p_Value; });
  state.setFunction("throws", []() { throw std::runtime_error("thrown inside"); });
  struct Case
  {
    const char* code;
    const char* expected;
  };
  // An integer parameter refuses a number with a fraction, and the message then names the Lua
  // type, "number". A C++ exception arrives with its own text, and an error raised by Lua itself
  // takes the same path.
  const Case cases[] = {
    {"needsInteger('x')", "bad argument #1 (integer expected, got string)"},
    {"needsInteger(1.5)", "bad argument #1 (integer expected, got number)"},
    {"needsInteger()", "bad argument #1 (integer expected, got no value)"},
    {"throws()", "thrown inside"},
    {"local r = Nothing.field", "attempt to index"},
  };
  for (const Case& c : cases)
  {
    String error;
    EXPECT_FALSE(state.runString(c.code, "case", &error)) << c.code;
    EXPECT_NE(error.find(c.expected), String::npos) << c.code << " gave " << error;
    // Neither the message nor a half-converted argument may stay behind, or the stack would grow
    // with each failed call.
    EXPECT_EQ(lua_gettop(state.get()), 0) << c.code;
  }
  // The state stays usable after the errors.
  EXPECT_TRUE(state.runString("ok = needsInteger(3.0)", "after"));
  // 3.0 is a float in Lua 5.3 but has an exact integer value, so it converts where 1.5 did not.
  EXPECT_EQ(state.getGlobal<int>("ok"), 3);
}

TEST_F(ScriptingTest, RecordTypeFieldsAndReferences)
{
  Lua::State& state = m_Environment.getState();
  state.newUsertype<Record>("Record").constructor().field("first", &Record::first).field("second", &Record::second).field("count", &Record::count).commit("Record");
  ASSERT_TRUE(state.runString("local r = Record.new(); made = r.first; r.second = 4; second = r.second\n"
                              "function update(rec) rec.second = rec.first * 2; rec.count = rec.count + 1 end",
                              "t"));
  EXPECT_FLOAT_EQ(state.getGlobal<float>("made"), 1.5f);
  EXPECT_FLOAT_EQ(state.getGlobal<float>("second"), 4.0f);

  // A record passed by pointer is shared: the script's writes reach the C++ object.
  m_Environment.getGameNamespace().registerFunctions();
  Record record;
  record.first = 3.0f;
  // `update` was defined through the state and not through `runScript`, so the namespace registers
  // its functions before this call by name. With `first` at 3, the script writes 3 * 2 = 6 to
  // `second` and raises `count` from 0 to 1.
  EXPECT_TRUE(m_Environment.getGameNamespace().callFunctionWithArguments(Name32("update"), 0, &record));
  EXPECT_FLOAT_EQ(record.second, 6.0f);
  EXPECT_EQ(record.count, 1);

  String error;
  // Writing an unknown field is an error and does not add a field, as it would on a plain Lua
  // table.
  EXPECT_FALSE(state.runString("local r = Record.new(); r.missing = 1", "t", &error));
  EXPECT_NE(error.find("no field 'missing'"), String::npos) << error;
  EXPECT_FALSE(state.runString("local r = Record.new(); r.count = 'many'", "t", &error));
  // The records that the scripts made are unreachable by now; a full collection releases them
  // while the test still runs.
  lua_gc(state.get(), LUA_GCCOLLECT, 0);
}

TEST_F(ScriptingTest, ExtensionsBindIntoEveryState)
{
  int runs = 0;
  // The extension runs at once for the present state and again for the one `resetState` makes. It
  // holds a reference to a local, so it must not run after the test body ends.
  m_Environment.addRegisterTypesExtension([&runs](Lua::State& p_State) {
    ++runs;
    p_State.setFunction("answer", []() { return 42; });
  });
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(m_Environment.getGameNamespace().callIntFunction(Name32("answer")), 42);
  m_Environment.resetState();
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(m_Environment.getGameNamespace().callIntFunction(Name32("answer")), 42);
}

TEST_F(ScriptingTest, CallsByNameKeepStatistics)
{
  ASSERT_TRUE(m_Environment.runScript("calls = 0\nfunction tick() calls = calls + 1 end", "t"));
  auto& game = m_Environment.getGameNamespace();
  const Name32 tick("tick");
  for (int i = 0; i < 3; ++i)
    game.callFunction(tick);
  EXPECT_EQ(m_Environment.getState().getGlobal<int>("calls"), 3);
  EXPECT_EQ(ScriptingEnvironment::Namespace::ms_FunctionCallCounter, 3u);
  EXPECT_EQ(ScriptingEnvironment::Namespace::ms_FunctionCallCounterMax, 3u);
  EXPECT_EQ(ScriptingEnvironment::Namespace::ms_FunctionNameMap[tick], 3);
  // Three such short calls may measure as zero, so only a negative time would be wrong.
  EXPECT_GE(ScriptingEnvironment::Namespace::ms_FunctionCallTime, 0.0f);

  // Levels without statistics still run the function.
  for (uint32_t level : {ScriptingEnvironment::Namespace::kUncountedLevel1, ScriptingEnvironment::Namespace::kUncountedLevel2})
  {
    // The level is built from the constant's hash, with no text name.
    setMainLevel(Name32(level));
    game.callFunction(tick);
  }
  // Three counted calls and one on each of the two uncounted levels make 5, while the counter and
  // the map stay at 3.
  EXPECT_EQ(m_Environment.getState().getGlobal<int>("calls"), 5);
  EXPECT_EQ(ScriptingEnvironment::Namespace::ms_FunctionCallCounter, 3u);
  EXPECT_EQ(ScriptingEnvironment::Namespace::ms_FunctionNameMap[tick], 3);
  EXPECT_TRUE(m_Errors.texts().empty());
}

TEST_F(ScriptingTest, MissingAndFailingFunctionsAreReported)
{
  ASSERT_TRUE(m_Environment.runScript("function broken() error('went wrong') end\n"
                                      "function half() return 2.5 end\n"
                                      "function text() return 'seven' end",
                                      "t"));
  auto& game = m_Environment.getGameNamespace();
  game.callFunction(Name32("notThere"));
  ASSERT_EQ(m_Errors.texts().size(), 1u);
  EXPECT_EQ(m_Errors.texts()[0], "Script function 'notThere' failed: Function not defined in the namespace");
  // A name that is not found is reported but leaves no trace in the statistics.
  EXPECT_EQ(ScriptingEnvironment::Namespace::ms_FunctionCallCounter, 0u);
  EXPECT_TRUE(ScriptingEnvironment::Namespace::ms_FunctionNameMap.empty());

  game.callFunction(Name32("broken"));
  ASSERT_EQ(m_Errors.texts().size(), 2u);
  // Lua puts the chunk position before the message, so the text is searched for and not compared
  // whole.
  EXPECT_NE(m_Errors.texts()[1].find("went wrong"), std::string::npos);
  EXPECT_EQ(lua_gettop(m_Environment.getLuaState()), 0);

  // The integer call rounds: 2.5 gives 3, where truncation would give 2.
  EXPECT_EQ(game.callIntFunction(Name32("half")), 3);
  EXPECT_FLOAT_EQ(game.callFloatFunction(Name32("half")), 2.5f);
  // A result that is no number gives 0 without a report.
  EXPECT_EQ(game.callIntFunction(Name32("text")), 0);
  EXPECT_EQ(game.callIntFunction(Name32("broken")), 0);
  // One report for `notThere` and two for `broken`; the calls to `half` and `text` added none.
  EXPECT_EQ(m_Errors.texts().size(), 3u);

  // The test compares against the count taken here, so earlier errors do not matter.
  const uint32_t errors = ScriptingEnvironment::getFunctionErrorCount();
  EXPECT_FALSE(m_Environment.runScript("function (", "bad_chunk"));
  EXPECT_EQ(ScriptingEnvironment::getFunctionErrorCount(), errors + 1u);
  EXPECT_NE(ScriptingEnvironment::getLastFunctionError().find("bad_chunk"), String::npos);
}

TEST_F(ScriptingTest, ObjectAndNameCallForm)
{
  ASSERT_TRUE(m_Environment.runScript("function onWeaponEquipped(owner, name) seenOwner = owner ~= nil; seenName = name end", "t"));
  GameObject owner(Name32("Hero"));
  // The script keeps only the result of comparing `owner` with nil, so no script global refers to
  // this stack object afterwards.
  m_Environment.getGameNamespace().callFunction(Name32("onWeaponEquipped"), &owner, Name32("Sword"));
  EXPECT_TRUE(m_Environment.getState().getGlobal<bool>("seenOwner"));
  EXPECT_EQ(m_Environment.getState().getGlobal<Name32>("seenName"), Name32("Sword"));
  EXPECT_EQ(ScriptingEnvironment::Namespace::ms_FunctionNameMap[Name32("onWeaponEquipped")], 1);
}

TEST_F(ScriptingTest, NamespacesAndGarbageSteps)
{
  ASSERT_TRUE(m_Environment.runScript("buff = {}\nfunction buff.refreshStats() refreshed = true end", "t"));
  auto& buff = m_Environment.createNamespace("buff");
  EXPECT_TRUE(buff.isFunctionDefined(Name32("refreshStats")));
  // The function lives inside the `buff` table, and the game namespace does not look into it.
  EXPECT_FALSE(m_Environment.getGameNamespace().isFunctionDefined(Name32("refreshStats")));
  buff.callFunction(Name32("refreshStats"));
  // `refreshed` is assigned without a table, so it lands in the globals even though the function
  // belongs to `buff`.
  EXPECT_TRUE(m_Environment.getState().getGlobal<bool>("refreshed"));
  // The addresses are compared: the lookup must give the very namespace that was created.
  EXPECT_EQ(m_Environment.findNamespace(Name32("buff")), &buff);
  for (int i = 0; i < 10; ++i)
    m_Environment.collectGarbageStep();
  EXPECT_TRUE(m_Errors.texts().empty());
}
} // namespace
