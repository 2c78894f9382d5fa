// The renderer's Lua scripts without a GPU: the script configuration, the per-frame ticks, file
// changes, failing scripts, the "Lua" heap, the "Renderer" table and the two test scenes, over
// mesh-instance pools whose mesh has no sub-meshes (so no draw command is made).

#include "TesselRendererFoundationDirectoryWatcher.h"
#include "TesselRendererFoundationRandom.h"
#include "TesselRendererFrameParameters.h"
#include "TesselRendererMemory.h"
#include "TesselRendererResourceTypeRegistry.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererScriptManager.h"
#include "TesselRendererScriptManagerLuaApi.h"
#include "TesselRendererScriptManagerTestScenes.h"
#include "TesselRendererScriptValues.h"
#include "TesselRendererSettings.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererScopedSystemScheduler.h"
#include "support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <type_traits>
#include <vector>

using namespace Tessel::Renderer;
using Foundation::Name;
using Resources::Mesh;
using Resources::MeshInstance;
using Resources::Ref;
namespace fs = std::filesystem;
namespace ScriptValues = Tessel::Renderer::ScriptValues;

namespace
{
// The time fakeClock reports, in milliseconds. A test moves it forward by hand, so waiting for the
// directory watcher costs no real time.
uint64_t s_NowMs = 0u;
uint64_t fakeClock()
{
  return s_NowMs;
}

// A started script manager in a temporary data root with "config/" and "assets/scripts/", over
// small mesh-instance and mesh pools holding the mesh "octahedron".
class ScriptFixture : public ::testing::Test
{
protected:
  // Resets the global pools, lists and name table that tests share, then starts the manager. The
  // working directory is switched before init, so the script and configuration paths resolve
  // inside the temporary directory.
  void SetUp() override
  {
    Foundation::NameTable::init();
    Resources::ResourceManager::initRegistry();
    Resources::ResourceManager::ms_DestroyCallbacks.clear();
    MeshInstance::ms_Data.resize(0u);
    MeshInstance::initializeResourceType(kPoolSize, Resources::ResourceType::kMeshInstance);
    Mesh::initializeResourceType(4u, Resources::ResourceType::kMesh);
    Resources::DrawCommand::initializeResourceType(4u, Resources::ResourceType::kDrawCommand);
    Resources::Camera::initializeResourceType(2u, Resources::ResourceType::kCamera);
    Mesh::ms_DefaultResourceName = 0u;
    // The one mesh scripts can name. It lives in the pool already, so creating an instance of it
    // needs no mesh file.
    m_Mesh = Mesh::createResource(Name("octahedron"));
    MeshInstance::ms_TransformDirtyRefs.exchangeSize(0u);
    clearDestroyRequests();

    fs::create_directories(m_Directory.path() / "config");
    fs::create_directories(m_Directory.path() / "assets" / "scripts" / "scenes");
    // Kept as a copy, because the setting itself is overwritten on the next line and has to be
    // restored in TearDown.
    m_PreviousDirectory = Settings::ms_WorkingDirectory.c_str();
    Settings::setWorkingDirectory((m_Directory.path().string() + "/").c_str());
    ScriptManager::init();
    // Start-up messages are dropped; tests count log lines from zero.
    m_Log.clear();
  }

  void TearDown() override
  {
    // A state that is already gone is not shut down a second time.
    if (ScriptManager::Internal::g_LuaState != nullptr)
      ScriptManager::shutdown();
    // A closed state holds no Lua memory, but the count keeps whatever the heap refused (it is
    // raised before the heap answers and never corrected): the next test's state starts from
    // nothing counted, as a process's first state does.
    ScriptManager::Internal::g_LuaMemoryInUse = 0u;
    ScriptManager::Internal::g_Scripts.clear();
    Settings::setWorkingDirectory(m_PreviousDirectory.c_str());
    MeshInstance::ms_TransformDirtyRefs.exchangeSize(0u);
    // Emptied after the shutdown on purpose: closing a Lua state finalises its objects, and a
    // collected scene queues destroy requests for its instances.
    clearDestroyRequests();
  }

  static void clearDestroyRequests()
  {
    for (Resources::RefList& list : System::ms_PendingDestroyRefs)
      list.clear();
  }
  // The mesh-instance part of the deferred destroy lists. Nothing drains it during a test, so its
  // size is the number of requests made since it was last cleared.
  static const Resources::RefList& destroyRequests() { return System::ms_PendingDestroyRefs[Resources::ResourceType::kMeshInstance]; }

  // Written in binary mode so that control bytes and line ends reach the file unchanged. The
  // temporary stream closes at the end of the statement, so the file is complete when the call
  // returns. Subdirectories such as "scenes" have to exist already.
  void writeScript(const std::string& p_File, const std::string& p_Text) const
  {
    std::ofstream(m_Directory.path() / "assets" / "scripts" / p_File, std::ios::binary) << p_Text;
  }
  // Writes the configuration "test.script_config.json" listing the files, all active, and loads it.
  void loadScripts(const std::vector<std::string>& p_Files) const
  {
    // For two files the text becomes {"scripts": [{"fileName": "a.lua", "active": true},
    // {"fileName": "b.lua", "active": true}]}. File names are inserted without escaping, so they
    // must not hold quotes or backslashes.
    std::string text = R"({"scripts": [)";
    for (size_t i = 0u; i < p_Files.size(); ++i)
      text += std::string(i == 0u ? "" : ", ") + R"({"fileName": ")" + p_Files[i] + R"(", "active": true})";
    m_Directory.writeFile("config/test.script_config.json", text + "]}");
    ScriptManager::loadScriptConfig("test.script_config.json");
  }

  static lua_State* L() { return ScriptManager::Internal::g_LuaState; }
  // Runs a piece of Lua in the manager's state and returns false when it fails to compile or
  // raises an error. The message is handed out when p_Error is given.
  static bool run(const std::string& p_Code, std::string* p_Error = nullptr)
  {
    Foundation::String error;
    const bool ran = ScriptManager::Internal::runString(L(), p_Code, "test", &error);
    if (p_Error != nullptr)
      *p_Error = error.c_str();
    return ran;
  }
  // Reads a global that a script left behind. Tests choose a fallback that differs from the
  // expected value where a missing global must not pass unnoticed, as in global<bool>("valid",
  // true) with false expected.
  template <typename T>
  static T global(const char* p_Name, T p_Fallback = T())
  {
    // The global's value when it is one of T, else the fallback.
    lua_getglobal(L(), p_Name);
    T value = p_Fallback;
    if constexpr (std::is_same_v<T, bool>)
    {
      // Only nil counts as missing here; other values follow Lua's truth rule, under which 0 is
      // true.
      value = lua_isnil(L(), -1) ? p_Fallback : lua_toboolean(L(), -1) != 0;
    }
    else if constexpr (std::is_integral_v<T>)
    {
      int isInteger = 0;
      // A float with a whole value such as 2.0 converts as well, while 2.5 yields the fallback.
      const lua_Integer integer = lua_tointegerx(L(), -1, &isInteger);
      value = isInteger != 0 ? T(integer) : p_Fallback;
    }
    else if constexpr (std::is_floating_point_v<T>)
      value = lua_type(L(), -1) == LUA_TNUMBER ? T(lua_tonumber(L(), -1)) : p_Fallback;
    else
      value = lua_isstring(L(), -1) != 0 ? T(lua_tostring(L(), -1)) : p_Fallback;
    // Popped last: the string was copied into value first, because Lua may free it once nothing
    // refers to it.
    lua_pop(L(), 1);
    return value;
  }
  // A missing global or one of another type gives -12345 in each component, a value no test
  // expects, so the comparison fails visibly instead of dereferencing null.
  static glm::vec3 vec3Global(const char* p_Name)
  {
    lua_getglobal(L(), p_Name);
    const glm::vec3* value = ScriptValues::toValue<glm::vec3>(L(), -1);
    const glm::vec3 result = value != nullptr ? *value : glm::vec3(-12345.0f);
    lua_pop(L(), 1);
    return result;
  }
  // A global that holds no Ref gives an invalid Ref, so tests check isValid before they use the
  // result to index a pool.
  static Ref refGlobal(const char* p_Name)
  {
    lua_getglobal(L(), p_Name);
    const Ref* value = ScriptValues::toValue<Ref>(L(), -1);
    const Ref result = value != nullptr ? *value : Ref();
    lua_pop(L(), 1);
    return result;
  }
  // Searches the whole dirty list. It tells whether the Ref is present, not how often; dirtyCount
  // is what reveals duplicates.
  static bool isDirty(Ref p_Ref)
  {
    for (uint64_t i = 0u; i < MeshInstance::ms_TransformDirtyRefs.size(); ++i)
      if (MeshInstance::ms_TransformDirtyRefs[i] == p_Ref)
        return true;
    return false;
  }
  static size_t dirtyCount() { return size_t(MeshInstance::ms_TransformDirtyRefs.size()); }
  // The frame's transform update: world matrices rebuilt, dirty marks cleared.
  static void updateTransforms()
  {
    // Tests call this between steps so that later dirty marks can be traced to the step that made
    // them. The list is emptied after the update has read it.
    const uint64_t count = MeshInstance::ms_TransformDirtyRefs.size();
    MeshInstance::updateTransforms(MeshInstance::ms_TransformDirtyRefs.data(), count);
    MeshInstance::ms_TransformDirtyRefs.exchangeSize(0u);
  }

  // Small enough for a test to fill the instance pool, yet large enough for the 60 instances of
  // the scheduler test.
  static constexpr uint32_t kPoolSize = 64u;
  Testing::LogCapture m_Log;
  Testing::TemporaryDirectory m_Directory{"tessel-lua"};
  std::string m_PreviousDirectory;
  Ref m_Mesh;
};

void expectNear(const glm::vec3& p_Actual, const glm::vec3& p_Expected, float p_Tolerance = 1e-3f)
{
  EXPECT_NEAR(p_Actual.x, p_Expected.x, p_Tolerance);
  EXPECT_NEAR(p_Actual.y, p_Expected.y, p_Tolerance);
  EXPECT_NEAR(p_Actual.z, p_Expected.z, p_Tolerance);
}

// ---- Script manager ----------------------------------------------------------------------------

class ScriptManagerLuaTest : public ScriptFixture
{
};

// Scripts get a reduced set of globals; file, process and module access through the standard
// libraries must be missing. The second half checks that the base library's own loaders cannot be
// talked into running precompiled code.
TEST_F(ScriptManagerLuaTest, OpensOnlyTheBaseMathAndTableLibraries)
{
  // "require" is a function rather than a library, but it comes with the package library and has
  // to be missing along with it.
  for (const char* library : {"io", "os", "string", "package", "coroutine", "debug", "utf8", "require"})
  {
    SCOPED_TRACE(library);
    lua_getglobal(L(), library);
    EXPECT_TRUE(lua_isnil(L(), -1));
    lua_pop(L(), 1);
  }
  EXPECT_TRUE(run("assert(math.sqrt(16) == 4); assert(table.concat({1, 2}, ',') == '1,2'); assert(type(print) == 'function')"));
  // "functions.tick" is the table in which the manager keeps the scripts' ticks, and "Testing"
  // starts out as an empty table.
  EXPECT_TRUE(run("assert(type(functions.tick) == 'table') assert(next(Testing) == nil)"));
  // The base library's loaders take text only, whatever mode a script asks for.
  writeScript("binary.lua", std::string("\x1bLua\x53\x00 precompiled", 17u));
  writeScript("text.lua", "return 7");
  // No string library: the messages are read back here.
  EXPECT_TRUE(run("local f f, loadMessage = load('\\27Lua\\83\\0', 'chunk', 'b') assert(f == nil)"));
  // loadMessage was assigned without "local", which makes it a global that can be read from here.
  EXPECT_NE(global<std::string>("loadMessage").find("binary chunk"), std::string::npos);
  // Asking for both modes still accepts text, and the environment argument keeps working: x is
  // looked up in the given table and yields 4.
  EXPECT_TRUE(run("assert(load('return 3', 'chunk', 'bt')() == 3) assert(load('return x', 'c', 't', {x = 4})() == 4)"));
  const std::string scripts = m_Directory.path().string() + "/assets/scripts/";
  EXPECT_TRUE(run("local f f, fileMessage = loadfile('" + scripts + "binary.lua', 'b') assert(f == nil)"));
  EXPECT_NE(global<std::string>("fileMessage").find("binary chunk"), std::string::npos);
  EXPECT_TRUE(run("assert(loadfile('" + scripts + "text.lua')() == 7) assert(dofile('" + scripts + "text.lua') == 7)"));
  // dofile raises the refusal as an error instead of returning it, so the whole chunk fails.
  EXPECT_FALSE(run("dofile('" + scripts + "binary.lua')"));
}

TEST_F(ScriptManagerLuaTest, ConfigurationEntriesLoadOnlyWhenActiveIsTrue)
{
  struct Case
  {
    const char* description;
    const char* fileText; // null: no file
    std::vector<std::string> loaded;
    size_t failures;
    size_t parseErrors;
  };
  // The columns separate two kinds of failure. Each unusable file gives one configuration warning,
  // but only malformed text adds a parse error: [1, 2] is valid JSON that is not an object. In the
  // first case a missing "active" and the number 1 both count as not active.
  const Case cases[] = {
      {"active true only, in file order",
       R"({"scripts": [{"fileName": "a.lua", "active": false}, {"fileName": "b.lua", "active": true},
                       {"fileName": "c.lua"}, {"fileName": "d.lua", "active": 1}, {"fileName": "scenes/e.lua", "active": true}]})",
       {"b.lua", "scenes/e.lua"}, 0u, 0u},
      {"no scripts member", R"({})", {}, 0u, 0u},
      {"missing file", nullptr, {}, 1u, 0u},
      {"not JSON", R"({"scripts": [)", {}, 1u, 1u},
      {"not an object", R"([1, 2])", {}, 1u, 0u},
  };
  writeScript("b.lua", "loadedB = (loadedB or 0) + 1");
  writeScript("scenes/e.lua", "loadedE = (loadedE or 0) + 1");
  for (const Case& testCase : cases)
  {
    SCOPED_TRACE(testCase.description);
    // Without removing the previous case's file, the missing-file case would load that one.
    fs::remove(m_Directory.path() / "config" / "test.script_config.json");
    if (testCase.fileText != nullptr)
      m_Directory.writeFile("config/test.script_config.json", testCase.fileText);
    m_Log.clear();
    ScriptManager::loadScriptConfig("test.script_config.json");
    std::vector<std::string> loaded;
    for (const ScriptManager::ScriptEntry& entry : ScriptManager::Internal::g_Scripts)
      loaded.push_back(entry.fileName.c_str());
    EXPECT_EQ(loaded, testCase.loaded);
    EXPECT_EQ(m_Log.count("Failed to script config file 'test.script_config.json'!", Logging::kWarning), testCase.failures);
    EXPECT_EQ(m_Log.count("Failed parsing JSON document", Logging::kWarning), testCase.parseErrors);
    // The message may call front() on the log because a streamed message is evaluated only when
    // the check fails, which here means that there is at least one line.
    if (testCase.failures == 0u)
      EXPECT_EQ(m_Log.lines().size(), 0u) << m_Log.lines().front().text;
  }
  // The counters accumulate over the cases in one Lua state, so 1 means the scripts ran in the
  // first case and never again.
  EXPECT_EQ(global<int>("loadedB"), 1);
  EXPECT_EQ(global<int>("loadedE"), 1);
}

// After a script has run, whatever the global "tick" names at that moment is stored for it.
// Defining tick again in a later script therefore does not disturb the earlier one.
TEST_F(ScriptManagerLuaTest, EachScriptKeepsTheTickItLeftBehind)
{
  writeScript("a.lua", "countA = 0 function tick(dt) countA = countA + 1 lastStep = dt end");
  writeScript("b.lua", "countB = 0 function tick(dt) countB = countB + 1 end");
  writeScript("none.lua", "quiet = true");
  loadScripts({"a.lua", "b.lua", "none.lua"});
  for (int frame = 0; frame < 3; ++frame)
    ScriptManager::executeScripts(0.25f);
  // The script without a tick of its own stored b's, which therefore runs twice per frame.
  EXPECT_EQ(global<int>("countA"), 3);
  // Three frames times two entries, b.lua's own and the one none.lua inherited, make 6.
  EXPECT_EQ(global<int>("countB"), 6);
  EXPECT_FLOAT_EQ(global<float>("lastStep"), 0.25f);
  EXPECT_EQ(m_Log.count("Failed executing script"), 0u);

  // A reload without b forgets its tick.
  loadScripts({"a.lua"});
  // The counter is reset by hand since b.lua does not run again. The countA below starts from 0
  // because the reload ran a.lua once more.
  run("countB = 0");
  ScriptManager::executeScripts(0.25f);
  EXPECT_EQ(global<int>("countA"), 1);
  EXPECT_EQ(global<int>("countB"), 0);
}

// Covers the ways a script can fail: a syntax error, a missing file, a precompiled chunk and an
// error raised inside a tick. None of them may keep good.lua, listed last, from loading or
// ticking.
TEST_F(ScriptManagerLuaTest, FailingScriptsAndTicksAreReportedAndTheOthersRun)
{
  writeScript("broken.lua", "function tick(dt) this is not lua");
  writeScript("raising.lua", "function tick(dt) error('tick failed on purpose') end");
  writeScript("good.lua", "goodTicks = 0 function tick(dt) goodTicks = goodTicks + 1 end");
  // The length is passed explicitly because the zero byte inside would otherwise end the string
  // early.
  writeScript("binary.lua", std::string("\x1bLua\x53\x00 precompiled", 17u));
  loadScripts({"broken.lua", "missing.lua", "raising.lua", "binary.lua", "good.lua"});
  // broken.lua, missing.lua and binary.lua make the three. raising.lua loads without trouble and
  // fails only when ticked.
  EXPECT_EQ(m_Log.count("Exception occurred while executing script : ", Logging::kWarning), 3u);
  EXPECT_EQ(m_Log.count("binary chunk"), 1u) << "precompiled chunks are refused";
  // Entries that failed to load stay in the list in configuration order, marked as having no tick.
  EXPECT_FALSE(ScriptManager::Internal::g_Scripts[0].hasTick);
  EXPECT_FALSE(ScriptManager::Internal::g_Scripts[1].hasTick);
  EXPECT_TRUE(ScriptManager::Internal::g_Scripts[2].hasTick);
  m_Log.clear();
  for (int frame = 0; frame < 2; ++frame)
    ScriptManager::executeScripts(1.0f / 60.0f);
  // One report per frame for raising.lua. The entries that never loaded are skipped silently.
  EXPECT_EQ(m_Log.count("Failed executing script: ", Logging::kWarning), 2u);
  EXPECT_EQ(m_Log.count("tick failed on purpose"), 2u);
  EXPECT_EQ(global<int>("goodTicks"), 2);
  EXPECT_EQ(lua_gettop(L()), 0) << "the stack is left as it was";
}

// Unlike an entry that failed to load, a script that loaded without any tick being defined is
// still called each frame and fails each time: two scripts over two frames give 4 reports.
TEST_F(ScriptManagerLuaTest, WithoutAnyTickEveryFrameReportsEachScript)
{
  writeScript("one.lua", "x = 1");
  writeScript("two.lua", "y = 2");
  loadScripts({"one.lua", "two.lua"});
  EXPECT_EQ(m_Log.lines().size(), 0u);
  ScriptManager::executeScripts(0.1f);
  ScriptManager::executeScripts(0.1f);
  EXPECT_EQ(m_Log.count("Failed executing script: ", Logging::kWarning), 4u);
}

// A script may overwrite any global, including the table the manager set up. The ticks have to
// survive that, and so must the manager's own reads of globals.
TEST_F(ScriptManagerLuaTest, ReplacingTheFunctionsTableDoesNotLoseTheTicks)
{
  writeScript("a.lua", "ticks = 0 function tick(dt) ticks = ticks + 1 end");
  // The metatable raises an error for each global that does not exist, so a careless lookup by the
  // manager would throw outside a script.
  writeScript("b.lua", "functions = 5 setmetatable(_G, {__index = function() error('no such global') end})");
  loadScripts({"a.lua", "b.lua"});
  ScriptManager::executeScripts(0.1f);
  // One frame gives 2 because b.lua defines no tick and inherits the one from a.lua, which is then
  // called for both entries.
  EXPECT_EQ(global<int>("ticks"), 2);
}

TEST_F(ScriptManagerLuaTest, ChangedScriptFilesRunAgain)
{
  writeScript("scenes/ring.lua", "ringRuns = (ringRuns or 0) + 1 function tick(dt) ringTicks = (ringTicks or 0) + 1 end");
  writeScript("other.lua", "otherRuns = (otherRuns or 0) + 1 function tick(dt) end");
  writeScript("unlisted.lua", "unlistedRuns = (unlistedRuns or 0) + 1");
  loadScripts({"other.lua", "scenes/ring.lua"});
  struct Case
  {
    const char* reported;
    int ringRuns;
    int otherRuns;
  };
  // Counts are running totals, starting from the one run that loading caused. Both slash styles
  // match the configured "scenes/ring.lua", while a different extension, a file outside the
  // configuration and a bare name without its folder run nothing.
  const Case cases[] = {
      {"scenes\\ring.lua", 2, 1}, {"scenes/ring.lua", 3, 1}, {"other.lua", 3, 2},
      {"scenes\\ring.txt", 3, 2}, {"unlisted.lua", 3, 2},     {"ring.lua", 3, 2},
  };
  for (const Case& testCase : cases)
  {
    SCOPED_TRACE(testCase.reported);
    ScriptManager::onScriptFileChanged(Foundation::String(testCase.reported));
    EXPECT_EQ(global<int>("ringRuns"), testCase.ringRuns);
    EXPECT_EQ(global<int>("otherRuns"), testCase.otherRuns);
  }
  EXPECT_EQ(global<int>("unlistedRuns"), 0);
  // The re-run replaced the stored tick rather than adding one.
  ScriptManager::executeScripts(0.1f);
  // ring.lua ran three times by now; had each run added a tick, this would be 3.
  EXPECT_EQ(global<int>("ringTicks"), 1);
}

TEST_F(ScriptManagerLuaTest, EditingAWatchedScriptReRunsIt)
{
  s_NowMs = 1000000u;
  // Installed before the watch starts, so the watcher never mixes real and fake times.
  Foundation::DirectoryWatcher::setClock(&fakeClock);
  writeScript("scenes/edited.lua", "version = 1 function tick(dt) tickedVersion = 1 end");
  loadScripts({"scenes/edited.lua"});
  ScriptManager::watchScriptDirectory();
  EXPECT_EQ(m_Log.count("Invalid directory to watch provided!"), 0u);
  // The file has to change after the watch began, otherwise there would be no change to report.
  writeScript("scenes/edited.lua", "version = 2 function tick(dt) tickedVersion = 2 end");
  // The watcher reports a change once it has been quiet for more than 250 ms.
  for (int poll = 0; poll < 50 && global<int>("version") != 2; ++poll)
  {
    Foundation::DirectoryWatcher::update();
    s_NowMs += 100u;
  }
  EXPECT_EQ(global<int>("version"), 2);
  ScriptManager::executeScripts(0.1f);
  EXPECT_EQ(global<int>("tickedVersion"), 2);
  // Watch and clock are global and would outlive the test. "Scripts" is the name under which the
  // manager registered its watch.
  Foundation::DirectoryWatcher::unwatchDirectory(Name("Scripts"));
  Foundation::DirectoryWatcher::setClock(nullptr);
}

TEST_F(ScriptManagerLuaTest, AScriptDirectoryThatCannotBeWatchedIsReported)
{
  fs::remove_all(m_Directory.path() / "assets" / "scripts");
  ScriptManager::watchScriptDirectory();
  EXPECT_EQ(m_Log.count("Invalid directory to watch provided!", Logging::kWarning), 1u);
  // Updating and unwatching after the failed watch must both be harmless.
  Foundation::DirectoryWatcher::update();
  Foundation::DirectoryWatcher::unwatchDirectory(Name("Scripts"));
}

// Follows the heap through its three situations: normal use, garbage that the manager has to force
// out, and a request that does not fit.
TEST_F(ScriptManagerLuaTest, LuaMemoryComesFromTheLuaHeapAndIsCollectedPastHalf)
{
  Memory::TlsfAllocator* heap = Memory::getAllocator<Memory::LuaAllocator>();
  ASSERT_NE(heap, nullptr) << "the state's first allocation creates the heap";
  EXPECT_GT(ScriptManager::Internal::g_LuaMemoryInUse, 0u);
  // Collection stopped: the garbage stays until the manager forces it out.
  writeScript("garbage.lua", "collectgarbage('stop') local t = {} for i = 1, 30000 do t[i] = i * 0.5 end t = nil");
  loadScripts({"garbage.lua"});
  // Lua doubles a growing array, so 30000 entries occupy 32768 slots; at 16 bytes each that is
  // already 512 KiB, and the rest of the state pushes the count above it.
  EXPECT_GT(ScriptManager::Internal::g_LuaMemoryInUse, 512u * 1024u);
  ScriptManager::executeScripts(0.1f);
  // The frame's check has run a full collection although the script had stopped the collector.
  EXPECT_LT(ScriptManager::Internal::g_LuaMemoryInUse, 256u * 1024u);

  // The heap refuses what does not fit: Lua's memory error, reported, and the frame goes on.
  writeScript("greedy.lua", "collectgarbage('restart') local t = {} for i = 1, 200000 do t[i] = i end");
  loadScripts({"greedy.lua"});
  // At least one rather than exactly one: Lua may collect and try the same allocation again before
  // it gives up, and the heap reports each refusal.
  EXPECT_GE(m_Log.count("TLSF allocator 'Lua' failed to "), 1u);
  EXPECT_EQ(m_Log.count("Exception occurred while executing script : not enough memory"), 1u);
  // The state has to stay usable after the memory error.
  EXPECT_TRUE(run("collectgarbage() survivor = 1"));
}

// Calls the allocation function the way Lua does. For a new block the third argument is a type tag
// instead of an old size, so it must not enter the count; a new size of 0 means free.
TEST_F(ScriptManagerLuaTest, AllocationFunctionKeepsTheInUseCount)
{
  using ScriptManager::Internal::allocateLuaMemory;
  Memory::TlsfAllocator* heap = Memory::ensureAllocator<Memory::LuaAllocator>();
  // Differences are checked from here on, because the running state already holds memory.
  const uint32_t inUse = ScriptManager::Internal::g_LuaMemoryInUse;
  const uint32_t heapBytes = heap->m_AllocatedBytes[0];
  EXPECT_EQ(allocateLuaMemory(nullptr, nullptr, LUA_TTABLE, 0u), nullptr);
  void* block = allocateLuaMemory(nullptr, nullptr, LUA_TSTRING, 100u);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(ScriptManager::Internal::g_LuaMemoryInUse, inUse + 100u);
  block = allocateLuaMemory(nullptr, block, 100u, 300u);
  ASSERT_NE(block, nullptr);
  // Growing from 100 to 300 adds the difference of 200, so the count stands at 300 above the start
  // and not at 400.
  EXPECT_EQ(ScriptManager::Internal::g_LuaMemoryInUse, inUse + 300u);
  // The heap may round a block up, hence at least 300 bytes; after the free below its total has to
  // match the start exactly.
  EXPECT_GE(heap->m_AllocatedBytes[0], heapBytes + 300u);
  EXPECT_EQ(allocateLuaMemory(nullptr, block, 300u, 0u), nullptr);
  EXPECT_EQ(ScriptManager::Internal::g_LuaMemoryInUse, inUse);
  EXPECT_EQ(heap->m_AllocatedBytes[0], heapBytes);
  // A request the 32-bit heap cannot even express is refused, not wrapped to a small block.
  EXPECT_EQ(allocateLuaMemory(nullptr, nullptr, LUA_TSTRING, size_t(1) << 33u), nullptr);

  // The count follows what Lua asked for, before the heap answers: a refusal leaves it raised,
  // so the next frame's check collects. A refused growth keeps the old block for Lua.
  const uint32_t beforeRefusals = ScriptManager::Internal::g_LuaMemoryInUse;
  const size_t tooLarge = 2u * 1024u * 1024u;
  m_Log.clear();
  EXPECT_EQ(allocateLuaMemory(nullptr, nullptr, LUA_TSTRING, tooLarge), nullptr);
  EXPECT_EQ(m_Log.count("TLSF allocator 'Lua' failed to allocate memory...", Logging::kError), 1u);
  EXPECT_EQ(ScriptManager::Internal::g_LuaMemoryInUse, beforeRefusals + uint32_t(tooLarge));
  char* kept = static_cast<char*>(allocateLuaMemory(nullptr, nullptr, LUA_TSTRING, 64u));
  ASSERT_NE(kept, nullptr);
  memset(kept, 'k', 64u);
  EXPECT_EQ(allocateLuaMemory(nullptr, kept, 64u, tooLarge), nullptr);
  EXPECT_EQ(m_Log.count("TLSF allocator 'Lua' failed to re-allocate memory...", Logging::kError), 1u);
  // The first refusal added tooLarge, the small block 64, and the refused growth tooLarge - 64,
  // which sums to twice tooLarge.
  EXPECT_EQ(ScriptManager::Internal::g_LuaMemoryInUse, beforeRefusals + 2u * uint32_t(tooLarge));
  // The refused growth must leave the old block both allocated and unchanged.
  EXPECT_EQ(std::count(kept, kept + 64, 'k'), 64);
  EXPECT_EQ(allocateLuaMemory(nullptr, kept, 64u, 0u), nullptr);
}

// ---- Lua renderer API --------------------------------------------------------------------------

class LuaRendererTest : public ScriptFixture
{
};

// Checks the value types scripts work with and that wrong arguments raise a Lua error instead of
// reaching the renderer.
TEST_F(LuaRendererTest, ValueTypes)
{
  EXPECT_TRUE(run("v = Vec3.new(2)"));
  expectNear(vec3Global("v"), glm::vec3(2.0f));
  EXPECT_TRUE(run("r = Ref.new() valid = r:isValid()"));
  // The fallback is true, so the check fails when the script never set the global.
  EXPECT_FALSE(global<bool>("valid", true));
  const Ref invalid = refGlobal("r");
  EXPECT_EQ(invalid.d.id, 0xFFFFFFFFu);
  EXPECT_EQ(invalid.d.typeId, 0xFFFEu);
  // Bytes from 0x80 on count as negative values.
  EXPECT_TRUE(run("n = Name.new('a\\255')"));
  lua_getglobal(L(), "n");
  const Name* name = ScriptValues::toValue<Name>(L(), -1);
  // The pointer stays usable after the pop because the global "n" still holds the value.
  lua_pop(L(), 1);
  ASSERT_NE(name, nullptr);
  // The hash multiplies by 65599 and adds the next character. 'a' is 97 and byte 255 counts as -1,
  // giving 97 * 65599 - 1 = 6363102.
  EXPECT_EQ(name->m_Hash, uint32_t(97u * 65599u - 1u));
  EXPECT_STREQ(Foundation::NameTable::getString(name->m_Hash), "a\xff");

  // Arguments are checked strictly: a plain string does not stand in for a Name, the count must be
  // a whole number of at least 0, and '2' is not converted although Lua itself would do so.
  // Missing arguments and the assignment to v.x fail too.
  const char* refused[] = {"Vec3.new(1, 2, 3)", "Vec3.new('x')", "Name.new()", "Name.new({})", "Ref.isValid(nil)",
                           "Renderer.createMeshInstance('octahedron')", "Renderer.getMeshInstancePosition()",
                           "Renderer.setMeshInstancePosition(Ref.new(), 3)", "v.x = 1",
                           "RotatingMeshes.new():init(Name.new('octahedron'), 1, Vec3.new(0), Vec3.new(1), 1.0)",
                           "RotatingMeshes.new():init(Name.new('octahedron'), 1, Vec3.new(0), Vec3.new(1), 1.0, 'yes')",
                           "RotatingMeshes.new():init(Name.new('octahedron'), -1, Vec3.new(0), Vec3.new(1), 1.0, true)",
                           "Swarm.new():init(Name.new('octahedron'), 1.5, Vec3.new(0))",
                           "Swarm.new():init(Name.new('octahedron'), '2', Vec3.new(0))",
                           "Swarm.new():init(Name.new('octahedron'), 1)"};
  for (const char* code : refused)
  {
    SCOPED_TRACE(code);
    std::string error;
    EXPECT_FALSE(run(code, &error));
    EXPECT_FALSE(error.empty());
  }
  EXPECT_TRUE(MeshInstance::ms_ActiveRefs.empty()) << "a refused call creates nothing";
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
}

// Follows two instances from their creation in a script through several frames to the destroy
// request, comparing what the script sees with what the pool holds.
TEST_F(LuaRendererTest, ScriptCreatesMovesScalesAndDestroysMeshInstances)
{
  // first is moved twice with a scaling in between, which shows that one setter does not undo the
  // other. From then on the tick moves second alone.
  writeScript("scenes/instances.lua", R"(
    first = Renderer.createMeshInstance(Name.new('octahedron'))
    second = Renderer.createMeshInstance(Name.new('octahedron'))
    found = Renderer.findMeshInstance(Name.new('octahedron'))
    missing = Renderer.findMeshInstance(Name.new('nothing here'))
    Renderer.setMeshInstancePosition(first, Vec3.new(10))
    Renderer.setMeshInstanceScale(first, Vec3.new(3))
    Renderer.setMeshInstancePosition(first, Vec3.new(20))
    firstPosition = Renderer.getMeshInstancePosition(first)
    firstScale = Renderer.getMeshInstanceScale(first)
    camera = Renderer.getCameraPosition(Name.new('no such camera'))
    frames = 0
    function tick(dt)
      frames = frames + 1
      Renderer.setMeshInstancePosition(second, Vec3.new(frames * 100))
    end
  )");
  loadScripts({"scenes/instances.lua"});
  ASSERT_EQ(m_Log.count("Exception occurred"), 0u) << m_Log.lines().front().text;
  const Ref first = refGlobal("first");
  const Ref second = refGlobal("second");
  ASSERT_TRUE(first.isValid());
  ASSERT_TRUE(second.isValid());
  EXPECT_EQ(MeshInstance::ms_ActiveRefs.size(), 2u);
  EXPECT_EQ(refGlobal("found"), second) << "the name belongs to the instance created last";
  EXPECT_FALSE(refGlobal("missing").isValid());
  EXPECT_EQ(SOA_RES(MeshInstance, descMeshName, first), Name("octahedron").m_Hash);
  EXPECT_TRUE(MeshInstance::areInternalResourcesCreated(first));
  EXPECT_EQ(SOA_RES(MeshInstance, meshRef, first), m_Mesh);
  // The second of the two positions, 20, is the one that stays.
  expectNear(SOA_RES(MeshInstance, descPosition, first), glm::vec3(20.0f));
  expectNear(SOA_RES(MeshInstance, descScale, first), glm::vec3(3.0f));
  expectNear(vec3Global("firstPosition"), glm::vec3(20.0f));
  expectNear(vec3Global("firstScale"), glm::vec3(3.0f));
  // A name without a camera yields the zero vector and no error.
  expectNear(vec3Global("camera"), glm::vec3(0.0f));
  // Created instances wait on the dirty list once each, however often they were moved.
  EXPECT_EQ(dirtyCount(), 2u);
  // Clears the marks left by the creation, so the loop below sees only what the tick causes.
  updateTransforms();

  struct Frame
  {
    float expectedX;
    bool dirty;
  };
  // The script counts its frames from 1, so second stands at 100 and then at 200.
  for (const Frame frame : {Frame{100.0f, true}, Frame{200.0f, true}})
  {
    ScriptManager::executeScripts(1.0f / 60.0f);
    EXPECT_NEAR(SOA_RES(MeshInstance, descPosition, second).x, frame.expectedX, 1e-3f);
    EXPECT_EQ(isDirty(second), frame.dirty);
    EXPECT_FALSE(isDirty(first));
    updateTransforms();
    // Column 3 of the world matrix holds the translation; it follows the stored position once the
    // transforms are updated.
    EXPECT_NEAR(SOA_RES(MeshInstance, worldMatrix, second)[3].x, frame.expectedX, 1e-3f);
  }

  // The same position again: nothing stored or queued, but the previous world matrix follows.
  SOA_RES(MeshInstance, previousWorldMatrix, second) = glm::mat4(0.0f);
  ScriptManager::LuaApi::setMeshInstancePosition(second, SOA_RES(MeshInstance, descPosition, second));
  EXPECT_FALSE(isDirty(second));
  EXPECT_EQ(SOA_RES(MeshInstance, previousWorldMatrix, second), SOA_RES(MeshInstance, worldMatrix, second));

  // The invalid Ref is ignored without an error, so a single request is queued.
  ASSERT_TRUE(run("Renderer.destroyMeshInstance(first) Renderer.destroyMeshInstance(Ref.new())"));
  ASSERT_EQ(destroyRequests().size(), 1u);
  EXPECT_EQ(destroyRequests()[0], first);
  EXPECT_TRUE(MeshInstance::isAlive(first)) << "the frame destroys it, not the call";
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
}

TEST_F(LuaRendererTest, PlayerAndCameraPositions)
{
  // The frame parameters are global; the old position is put back at the end.
  const glm::vec3 previousPlayer = g_FrameParameters.playerWorldPosition;
  g_FrameParameters.playerWorldPosition = glm::vec3(1.0f, 2.0f, 3.0f);
  // A camera without frustum, as its creator made it; a reused slot would otherwise still name
  // its last holder's frustum, which the camera's destroy would then free.
  const Ref camera = Resources::Camera::createResource(Name("ScriptCamera"));
  SOA_RES(Resources::Camera, frustumRef, camera) = Ref();
  SOA_RES(Resources::Camera, descPosition, camera) = glm::vec3(-5.0f, 6.0f, 7.0f);
  ASSERT_TRUE(run("player = Renderer.getPlayerPosition() seen = Renderer.getCameraPosition(Name.new('ScriptCamera'))"));
  expectNear(vec3Global("player"), glm::vec3(1.0f, 2.0f, 3.0f));
  expectNear(vec3Global("seen"), glm::vec3(-5.0f, 6.0f, 7.0f));
  // A destroyed camera is no camera.
  Resources::Camera::destroyResource(camera);
  ASSERT_TRUE(run("gone = Renderer.getCameraPosition(Name.new('ScriptCamera'))"));
  expectNear(vec3Global("gone"), glm::vec3(0.0f));
  g_FrameParameters.playerWorldPosition = previousPlayer;
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
}

// Swapping the mesh rebuilds the instance's internal resources, and position, scale and
// orientation have to come through that unchanged.
TEST_F(LuaRendererTest, UpdateMeshInstanceKeepsThePlacementAndDrawsTheNewMesh)
{
  const Ref other = Mesh::createResource(Name("other_mesh"));
  const Ref instance = ScriptManager::LuaApi::createMeshInstance(Name("octahedron"));
  ScriptManager::Internal::updateMeshInstanceTransform(instance, glm::vec3(1.0f, 2.0f, 3.0f), glm::vec3(4.0f),
                                                       glm::angleAxis(0.5f, glm::vec3(0.0f, 1.0f, 0.0f)));
  ScriptManager::LuaApi::updateMeshInstance(instance, Name("other_mesh"));
  EXPECT_EQ(SOA_RES(MeshInstance, meshRef, instance), other);
  EXPECT_TRUE(MeshInstance::areInternalResourcesCreated(instance));
  expectNear(SOA_RES(MeshInstance, descPosition, instance), glm::vec3(1.0f, 2.0f, 3.0f));
  expectNear(SOA_RES(MeshInstance, descScale, instance), glm::vec3(4.0f));
  // A turn by 0.5 about Y has sin(0.5 / 2) as its quaternion's y component, about 0.247.
  EXPECT_NEAR(SOA_RES(MeshInstance, descOrientation, instance).y, std::sin(0.25f), 1e-6f);
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
}

// A script can keep a Ref after its instance is gone and the slot has a new holder. Calls with
// such a Ref must be reported and must not change the new holder.
TEST_F(LuaRendererTest, DeadOrForeignRefsAreReportedAndTouchNothing)
{
  const Ref dead = ScriptManager::LuaApi::createMeshInstance(Name("octahedron"));
  Resources::RefList deadList = {dead};
  // Internal resources go first, while the instance is still alive; the slot is given up after
  // that.
  MeshInstance::destroyInternalResources(deadList);
  MeshInstance::destroy(dead);
  const Ref reuser = ScriptManager::LuaApi::createMeshInstance(Name("octahedron"));
  // Both Refs now have the same id, so the id alone cannot tell them apart. This is the situation
  // the test needs.
  ASSERT_EQ(reuser.d.id, dead.d.id) << "the slot is reused";
  SOA_RES(MeshInstance, descPosition, reuser) = glm::vec3(7.0f);
  m_Log.clear();
  ScriptManager::LuaApi::setMeshInstancePosition(dead, glm::vec3(99.0f));
  ScriptManager::LuaApi::setMeshInstanceScale(dead, glm::vec3(99.0f));
  ScriptManager::LuaApi::updateMeshInstance(dead, Name("octahedron"));
  expectNear(ScriptManager::LuaApi::getMeshInstancePosition(dead), glm::vec3(0.0f));
  EXPECT_GT(m_Log.count("ASSERT HIT"), 0u);
  expectNear(SOA_RES(MeshInstance, descPosition, reuser), glm::vec3(7.0f));
  // A new instance has scale 1; 99 here would mean that the dead Ref wrote through to it.
  expectNear(SOA_RES(MeshInstance, descScale, reuser), glm::vec3(1.0f));
  // Neither a dead Ref nor one of another type reaches the mesh-instance destroy list.
  ScriptManager::LuaApi::destroyMeshInstance(dead);
  ScriptManager::LuaApi::destroyMeshInstance(m_Mesh);
  EXPECT_TRUE(destroyRequests().empty());
  // A scene holding an instance destroyed elsewhere releases only its live ones.
  Testing::RotatingMeshes scene;
  // The list is filled by hand, as if the first instance had been destroyed behind the scene's
  // back.
  scene.m_MeshInstances = {dead, reuser};
  scene.destroy();
  ASSERT_EQ(destroyRequests().size(), 1u);
  EXPECT_EQ(destroyRequests()[0], reuser);
}

// Each check of a placement that fails is one report; only an instance that is not alive keeps
// its old placement (its slot may belong to another instance by then).
TEST_F(LuaRendererTest, PassesLetterEachFailedCheckOfAPlacementIsReportedOnce)
{
  // One way of preparing an instance, with the number of reports each check should give and
  // whether the placement is stored.
  struct PlacementCase
  {
    const char* name;
    bool createInternalResources;
    bool destroyFirst;
    size_t aliveReports;
    size_t internalResourcesReports;
    bool placed;
  };
  // A destroyed instance fails two checks and gives two reports, one for being dead and one for
  // lacking internal resources. Lacking the resources alone is reported but does not stop the
  // placement.
  const PlacementCase cases[] = {
      {"a drawn instance", true, false, 0u, 0u, true},
      {"an instance without internal resources", false, false, 0u, 1u, true},
      {"a destroyed instance", true, true, 1u, 1u, false},
  };
  for (const PlacementCase& entry : cases)
  {
    SCOPED_TRACE(entry.name);
    // Creates the pool entry without internal resources, which the first and third case then add
    // themselves.
    const Ref instance = ScriptManager::Internal::createMeshInstanceResource(Name("Placed"), Name("octahedron"));
    ASSERT_TRUE(instance.isValid());
    Resources::RefList list = {instance};
    if (entry.createInternalResources)
      MeshInstance::createInternalResources(list);
    if (entry.destroyFirst)
    {
      MeshInstance::destroyInternalResources(list);
      MeshInstance::destroy(instance);
    }
    m_Log.clear();
    ScriptManager::Internal::updateMeshInstanceTransform(instance, glm::vec3(5.0f, 6.0f, 7.0f), glm::vec3(2.0f),
                                                         glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(m_Log.count("'p_MeshInstanceRef.isValid()'", Logging::kError), 0u);
    EXPECT_EQ(m_Log.count("'isAlive(p_MeshInstanceRef)'", Logging::kError), entry.aliveReports);
    EXPECT_EQ(m_Log.count("'areInternalResourcesCreated(p_MeshInstanceRef)'", Logging::kError),
              entry.internalResourcesReports);
    // The total equals the sum of the two, so no other assertion fired.
    EXPECT_EQ(m_Log.count("ASSERT HIT"), entry.aliveReports + entry.internalResourcesReports);
    // A stored placement also queues the instance for the transform update, and a rejected one
    // must not.
    EXPECT_EQ(isDirty(instance), entry.placed);
    if (entry.placed)
      expectNear(SOA_RES(MeshInstance, descPosition, instance), glm::vec3(5.0f, 6.0f, 7.0f));
  }
}

// ---- Lua test scenes ---------------------------------------------------------------------------

class LuaSceneTest : public ScriptFixture
{
};

// Steps through the scene's arithmetic: placement at init, spinning with a fixed offset, a step of
// zero, and orbiting.
TEST_F(LuaSceneTest, RotatingMeshesSpinAboutYAndOrbitTheirCentre)
{
  // A fixed seed makes the random offsets and angles the same in each run.
  Foundation::RendererRandom::seed(12345u);
  Testing::RotatingMeshes scene;
  scene.init(Name("octahedron"), 5u, glm::vec3(100.0f, 0.0f, 0.0f), glm::vec3(2.0f), 50.0f, false);
  ASSERT_EQ(scene.m_MeshInstances.size(), 5u);
  ASSERT_EQ(scene.m_Offsets.size(), 5u);
  ASSERT_EQ(scene.m_Angles.size(), 5u);
  for (size_t i = 0u; i < 5u; ++i)
  {
    const Ref instance = scene.m_MeshInstances[i];
    EXPECT_EQ(SOA_RES(MeshInstance, name, instance), Name("RotatingMeshes").m_Hash);
    // Right after init an instance stands at its raw offset.
    expectNear(SOA_RES(MeshInstance, descPosition, instance), scene.m_Offsets[i]);
    expectNear(SOA_RES(MeshInstance, descScale, instance), glm::vec3(2.0f));
    EXPECT_LE(std::abs(scene.m_Offsets[i].x), 50.0f);
    EXPECT_GE(scene.m_Angles[i].z, 0.0f);
    EXPECT_LE(scene.m_Angles[i].z, 6.2831855f);
    const glm::quat expected(scene.m_Angles[i]);
    const glm::quat stored = SOA_RES(MeshInstance, descOrientation, instance);
    // A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(expected, stored)), 1.0f, 1e-5f);
  }
  updateTransforms();
  const glm::quat before = SOA_RES(MeshInstance, descOrientation, scene.m_MeshInstances[0]);
  scene.update(1.0f);
  // The centre is added from the first update on, so the instances move from their raw offsets to
  // centre plus offset.
  for (size_t i = 0u; i < 5u; ++i)
    expectNear(SOA_RES(MeshInstance, descPosition, scene.m_MeshInstances[i]), glm::vec3(100.0f, 0.0f, 0.0f) + scene.m_Offsets[i]);
  // One second turns an instance by 10 degrees. The turn is multiplied from the left, which makes
  // it a turn about the world's Y axis and not the instance's own.
  const glm::quat turned = glm::angleAxis(glm::radians(10.0f), glm::vec3(0.0f, 1.0f, 0.0f)) * before;
  EXPECT_NEAR(std::abs(glm::dot(turned, SOA_RES(MeshInstance, descOrientation, scene.m_MeshInstances[0]))), 1.0f, 1e-6f);
  EXPECT_EQ(dirtyCount(), 5u);
  updateTransforms();
  // A step of 0 changes nothing and queues nothing.
  scene.update(0.0f);
  // Position and orientation come out unchanged, so no instance is marked dirty.
  EXPECT_EQ(dirtyCount(), 0u);

  // Orbiting turns each offset about its own axis and keeps its length.
  const glm::vec3 offset = scene.m_Offsets[0];
  scene.m_Orbit = true;
  scene.update(1.0f);
  EXPECT_NEAR(glm::length(scene.m_Offsets[0]), glm::length(offset), 1e-3f);
  // The offset must really have moved; equal lengths alone would also hold if nothing had
  // happened.
  EXPECT_GT(glm::length(scene.m_Offsets[0] - offset), 1e-3f);
  expectNear(SOA_RES(MeshInstance, descPosition, scene.m_MeshInstances[0]), glm::vec3(100.0f, 0.0f, 0.0f) + scene.m_Offsets[0]);
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
}

TEST_F(LuaSceneTest, RotatingMeshesUpdateEveryInstanceOnTheScheduler)
{
  // Has to outlive the update, so that the scene's work can be spread over its tasks.
  Testing::ScopedSystemScheduler scheduler(3u);
  Testing::RotatingMeshes scene;
  scene.init(Name("octahedron"), 60u, glm::vec3(0.0f, 500.0f, 0.0f), glm::vec3(1.0f), 300.0f, true);
  ASSERT_EQ(scene.m_MeshInstances.size(), 60u);
  updateTransforms();
  scene.update(0.5f);
  // Exactly 60 marks: none was lost and none was added twice while instances were updated in
  // parallel.
  EXPECT_EQ(dirtyCount(), 60u);
  for (size_t i = 0u; i < scene.m_MeshInstances.size(); ++i)
    expectNear(SOA_RES(MeshInstance, descPosition, scene.m_MeshInstances[i]), glm::vec3(0.0f, 500.0f, 0.0f) + scene.m_Offsets[i]);
}

TEST_F(LuaSceneTest, InitReleasesEarlierInstancesAndStopsAtAMissingMeshOrAFullPool)
{
  Testing::RotatingMeshes scene;
  scene.init(Name("octahedron"), 0u, glm::vec3(0.0f), glm::vec3(1.0f), 1.0f, false);
  EXPECT_TRUE(scene.m_MeshInstances.empty());
  // Updating an empty scene has to be harmless.
  scene.update(1.0f);
  scene.init(Name("octahedron"), 3u, glm::vec3(0.0f), glm::vec3(1.0f), 1.0f, false);
  // A copy, since the next init replaces the scene's own list.
  const Foundation::Vector<Ref> earlier = scene.m_MeshInstances;
  // No mesh and no "assets/meshes/no_such_mesh.obj": the old instances go, the scene stays empty.
  scene.init(Name("no_such_mesh"), 3u, glm::vec3(0.0f), glm::vec3(1.0f), 1.0f, false);
  EXPECT_EQ(m_Log.count("Error/warning occured while loading obj file"), 1u);
  EXPECT_TRUE(scene.m_MeshInstances.empty());
  // The three are merely queued for destruction and still occupy their slots, which matters for
  // the pool count further down.
  ASSERT_EQ(destroyRequests().size(), 3u);
  EXPECT_TRUE(std::equal(earlier.begin(), earlier.end(), destroyRequests().begin()));

  // More than the pool holds: the scene keeps what could be made, no invalid Ref anywhere.
  clearDestroyRequests();
  m_Log.clear();
  Testing::Swarm swarm;
  swarm.init(Name("octahedron"), 1000u, glm::vec3(0.0f));
  const size_t live = MeshInstance::ms_ActiveRefs.size();
  EXPECT_EQ(live, size_t(kPoolSize));
  // 64 slots less the 3 still held by the first scene leave 61, although 1000 were asked for.
  EXPECT_EQ(swarm.m_MeshInstances.size(), kPoolSize - 3u);
  // Agents and instances are matched by index, so a shortened list has to be shortened on both
  // sides.
  EXPECT_EQ(swarm.m_Agents.size(), swarm.m_MeshInstances.size());
  for (const Ref instance : swarm.m_MeshInstances)
    EXPECT_TRUE(instance.isValid());
  swarm.update(0.1f);
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
  // Only valid Refs reach the destroy list, even when the list holds an invalid one.
  swarm.m_MeshInstances.push_back(Ref());
  // A valid-looking Ref of another resource type, which must not end up in the mesh-instance list.
  swarm.m_MeshInstances.push_back(Ref(3u, 0u, Resources::ResourceType::kMesh));
  swarm.destroy();
  EXPECT_EQ(destroyRequests().size(), kPoolSize - 3u);
  EXPECT_TRUE(swarm.m_Agents.empty());
  EXPECT_EQ(swarm.m_MeshInstances.capacity(), 0u) << "the swarm releases its storage";
}

TEST_F(LuaSceneTest, SwarmSpawnsOnItsSphereAndSteersTowardsTheTarget)
{
  const glm::vec3 target(1000.0f, 0.0f, 0.0f);
  Testing::Swarm swarm;
  swarm.init(Name("octahedron"), 20u, target);
  ASSERT_EQ(swarm.m_Agents.size(), 20u);
  for (size_t i = 0u; i < 20u; ++i)
  {
    // Agents start at a distance of 200 from the target; the tolerance covers rounding at
    // coordinates around 1000.
    EXPECT_NEAR(glm::length(swarm.m_Agents[i].position - target), 200.0f, 0.05f);
    expectNear(SOA_RES(MeshInstance, descScale, swarm.m_MeshInstances[i]), glm::vec3(0.25f));
    // The agents have their start positions, but the instances stay at the origin until the first
    // update copies them over.
    expectNear(SOA_RES(MeshInstance, descPosition, swarm.m_MeshInstances[i]), glm::vec3(0.0f));
    EXPECT_EQ(SOA_RES(MeshInstance, name, swarm.m_MeshInstances[i]), Name("Swarm").m_Hash);
  }
  updateTransforms();
  swarm.update(0.1f);
  for (size_t i = 0u; i < 20u; ++i)
  {
    expectNear(SOA_RES(MeshInstance, descPosition, swarm.m_MeshInstances[i]), swarm.m_Agents[i].position);
    expectNear(SOA_RES(MeshInstance, descScale, swarm.m_MeshInstances[i]), glm::vec3(0.25f));
  }
  EXPECT_GT(glm::length(swarm.m_AverageVelocity), 0.0f);

  // One agent never separates and seeks a target beyond 200.
  Testing::Swarm single;
  single.init(Name("octahedron"), 1u, glm::vec3(0.0f));
  // The agent starts at most 200 from the origin, so the new target at 5000 is far outside that
  // range and it has to travel.
  single.setTarget(glm::vec3(0.0f, 0.0f, 5000.0f));
  EXPECT_EQ(single.getTarget(), glm::vec3(0.0f, 0.0f, 5000.0f));
  EXPECT_EQ(single.m_Centroid, glm::vec3(0.0f)) << "setTarget leaves the centroid";
  const float distanceBefore = glm::length(single.getTarget() - single.m_Agents[0].position);
  // Twenty steps of 0.1 simulate two seconds.
  for (int step = 0; step < 20; ++step)
    single.update(0.1f);
  EXPECT_LT(glm::length(single.getTarget() - single.m_Agents[0].position), distanceBefore);
  // Speed is limited to 3000; the small allowance is for rounding when the velocity is scaled
  // back.
  EXPECT_LE(glm::length(single.m_Agents[0].velocity), 3000.0f + 1e-2f);

  // Facing: from +Z to the heading by the shortest arc (no turn about the heading itself).
  struct Facing
  {
    glm::vec3 heading;
    glm::quat expected; // w, x, y, z
  };
  // Makes (1, 1, 1) a unit vector, as the headings have to be normalised.
  const float rootThird = 1.0f / std::sqrt(3.0f);
  // The heading straight back has no unique shortest arc; a half turn about the Y axis is
  // expected, whose w is the float rounding of cos(90 degrees). For the diagonal the axis is +Z
  // cross heading, (-1, 1, 0) normalised, and the angle is acos(0.577), about 54.7 degrees.
  const Facing facings[] = {
      {glm::vec3(0.0f, 0.0f, 1.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)},
      {glm::vec3(0.0f, 0.0f, -1.0f), glm::quat(-4.371139e-8f, 0.0f, -1.0f, 0.0f)},
      {glm::vec3(1.0f, 0.0f, 0.0f), glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f))},
      {glm::vec3(0.0f, 1.0f, 0.0f), glm::angleAxis(glm::radians(-90.0f), glm::vec3(1.0f, 0.0f, 0.0f))},
      {glm::vec3(rootThird), glm::angleAxis(std::acos(rootThird), glm::normalize(glm::vec3(-1.0f, 1.0f, 0.0f)))},
  };
  for (const Facing& facing : facings)
  {
    const glm::quat q = Testing::Internal::rotationFromForward(facing.heading);
    // Components are compared directly, so here the sign of the quaternion matters too, not just
    // the rotation it describes.
    EXPECT_NEAR(q.w, facing.expected.w, 1e-6f);
    EXPECT_NEAR(q.x, facing.expected.x, 1e-6f);
    EXPECT_NEAR(q.y, facing.expected.y, 1e-6f);
    EXPECT_NEAR(q.z, facing.expected.z, 1e-6f);
    expectNear(q * glm::vec3(0.0f, 0.0f, 1.0f), facing.heading, 1e-5f);
  }
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
}

// Runs both scenes from a script for several frames and then checks the two ways of releasing
// them: an explicit destroy and garbage collection.
TEST_F(LuaSceneTest, ScriptedScenesMoveTheirMeshesAndAreCollectedCleanly)
{
  writeScript("scenes/both.lua", R"(
    ring = RotatingMeshes.new()
    ring:init(Name.new('octahedron'), 4, Vec3.new(50), Vec3.new(1), 10.0, true)
    flock = Swarm.new()
    flock:init(Name.new('octahedron'), 6, Vec3.new(0))
    centre = ring:getCenter()
    target = flock:getTarget()
    function tick(dt) ring:update(dt) flock:update(dt) end
  )");
  loadScripts({"scenes/both.lua"});
  ASSERT_EQ(m_Log.count("Exception occurred"), 0u) << m_Log.lines().front().text;
  expectNear(vec3Global("centre"), glm::vec3(50.0f));
  expectNear(vec3Global("target"), glm::vec3(0.0f));
  // Four instances of the ring and six of the flock.
  EXPECT_EQ(MeshInstance::ms_ActiveRefs.size(), 10u);
  // Instances carry their scene's name, and a lookup by name yields the one created last, so each
  // path below follows a single instance.
  const Ref ringInstance = ScriptManager::LuaApi::findMeshInstance(Name("RotatingMeshes"));
  const Ref swarmInstance = ScriptManager::LuaApi::findMeshInstance(Name("Swarm"));
  ASSERT_TRUE(ringInstance.isValid());
  ASSERT_TRUE(swarmInstance.isValid());
  std::vector<glm::vec3> ringPath;
  std::vector<glm::vec3> swarmPath;
  for (int frame = 0; frame < 4; ++frame)
  {
    ScriptManager::executeScripts(0.5f);
    updateTransforms();
    ringPath.push_back(SOA_RES(MeshInstance, descPosition, ringInstance));
    swarmPath.push_back(SOA_RES(MeshInstance, descPosition, swarmInstance));
  }
  // Each step is compared with the one before, so a scene that moved once and then stood still
  // would be noticed.
  for (int frame = 1; frame < 4; ++frame)
  {
    EXPECT_GT(glm::length(ringPath[frame] - ringPath[frame - 1]), 1e-3f);
    EXPECT_GT(glm::length(swarmPath[frame] - swarmPath[frame - 1]), 1e-3f);
  }
  EXPECT_EQ(m_Log.count("Failed executing script"), 0u);

  // Destroy empties the scene; collecting it releases the rest.
  ASSERT_TRUE(run("ring:destroy() ring:update(0.1)"));
  EXPECT_EQ(destroyRequests().size(), 4u);
  // With the global cleared nothing refers to the swarm any more. Collecting it queues its six
  // instances, which brings the four from the ring to 10.
  ASSERT_TRUE(run("flock = nil collectgarbage() collectgarbage()"));
  EXPECT_EQ(destroyRequests().size(), 10u);
  ScriptManager::executeScripts(0.5f);
  // ring:update still works on the emptied scene; flock is nil now, so the tick fails at its
  // second call and is reported once.
  EXPECT_EQ(m_Log.count("Failed executing script"), 1u) << "the tick now names a collected swarm";
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
}
} // namespace
