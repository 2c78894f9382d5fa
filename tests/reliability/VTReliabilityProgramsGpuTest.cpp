// The programs as a player or a peer meets them, in a temporary copy of the shipped data: a
// headless run with damaged player files keeps every one of them; a character editor sheet that
// cannot be used ends the run with one line and a non-zero status; the renderer host survives a
// damaged default image; idle connections do not lock players out of the master server.

#include "TesselProgramRun.h"
#include "VTMasterserverProcess.h"
#include "VTMasterserverStore.h"
#include "VTMasterserverTestRequests.h"
#include "renderer/support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <poll.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
using Tessel::Renderer::Testing::TemporaryDirectory;
using namespace Tessel::Testing;
namespace fs = std::filesystem;

const std::vector<std::string> kGameRun = {"--headless", "--frames", "5", "--size", "160x90"};
const std::vector<std::string> kHostRun = {"--headless", "--frames", "3", "--data", ".", "--size", "160x90"};

// A copy of the shipped data whose programs in tools/ link to the originals, with the shader
// cache the test run's warm-up filled (a cold copy where there is none).
void copyData(const fs::path& p_Copy)
{
  const fs::path source = TESSEL_SOURCE_DATA_DIR;
  fs::create_directories(p_Copy);
  for (const fs::directory_entry& entry : fs::directory_iterator(source))
  {
    const fs::path target = p_Copy / entry.path().filename();
    if (entry.path().filename() != "tools" || !entry.is_directory())
    {
      fs::copy(entry.path(), target, fs::copy_options::recursive);
      continue;
    }
    fs::create_directories(target);
    for (const fs::directory_entry& program : fs::directory_iterator(entry.path()))
      fs::create_symlink(program.path(), target / program.path().filename());
  }
  removeRunOutputs(p_Copy);
  const fs::path warm = TESSEL_WARM_SHADER_CACHE;
  std::error_code ignored;
  if (fs::is_directory(warm / "shaders/vulkan"))
    for (const char* folder : {"shaders", "pipeline_caches"})
      fs::copy(warm / folder, p_Copy / "media" / folder,
               fs::copy_options::recursive | fs::copy_options::overwrite_existing, ignored);
}

// Every file and folder a player owns in a data copy and its scratch folder: all but the logs and
// the caches under media/, each with its bytes (folders with none).
std::map<std::string, std::string> playerFiles(const fs::path& p_Data, const fs::path& p_Scratch)
{
  std::map<std::string, std::string> files;
  const auto add = [&files](const fs::path& p_Root, const std::string& p_Prefix) {
    std::error_code ignored;
    for (auto entry = fs::recursive_directory_iterator(p_Root, ignored); entry != fs::recursive_directory_iterator();
         entry.increment(ignored))
    {
      const std::string name = p_Prefix + entry->path().lexically_relative(p_Root).string();
      if (name.rfind("data/logging", 0u) == 0u || name.rfind("data/media", 0u) == 0u || name.rfind("data/tools", 0u) == 0u)
      {
        if (entry->is_directory())
          entry.disable_recursion_pending();
        continue;
      }
      files[name] = entry->is_regular_file() ? readText(entry->path()) : std::string("<folder>");
    }
  };
  add(p_Data, "data/");
  for (const char* folder : {"saves", "cloud"})
    add(p_Scratch / folder, std::string(folder) + "/");
  return files;
}

void expectSameFiles(const std::map<std::string, std::string>& p_Before, const std::map<std::string, std::string>& p_After)
{
  for (const auto& [name, bytes] : p_Before)
  {
    const auto found = p_After.find(name);
    if (found == p_After.end())
      ADD_FAILURE() << "the run removed " << name;
    else if (found->second != bytes)
      ADD_FAILURE() << "the run changed " << name;
  }
  for (const auto& [name, bytes] : p_After)
    if (p_Before.count(name) == 0u)
      ADD_FAILURE() << "the run added " << name;
}

// No run is killed by the test itself (the limits name no deadline): CTest's TIMEOUT bounds one
// that hangs, and a busy machine may take many times as long as a quiet one.
struct DataRun
{
  TemporaryDirectory scratch{"reliability-run"};
  fs::path data = scratch.path() / "data";
  DataRun() { copyData(data); }
  ProgramRun start(const std::string& p_Program, const std::vector<std::string>& p_Arguments,
                   const ProgramLimits& p_Limits = {}, const std::string& p_TerminateOn = std::string())
  {
    return runProgram(p_Program, p_Arguments, data, scratch.path(), p_Limits, p_TerminateOn);
  }
};

size_t countOf(const std::string& p_Text, const std::string& p_Part)
{
  size_t count = 0u;
  for (size_t at = p_Text.find(p_Part); at != std::string::npos; at = p_Text.find(p_Part, at + p_Part.size()))
    ++count;
  return count;
}
// A shipped level with p_Count more copies of one of the object lines of p_Source (by default
// the level itself), each under a name of its own and a little apart, ahead of its own objects.
void addCopies(const fs::path& p_Level, const std::string& p_Name, uint32_t p_Count, const fs::path& p_Source = fs::path())
{
  const std::string source = readText(p_Source.empty() ? p_Level : p_Source);
  const size_t from = source.rfind('\n', source.find("{\"name\": \"" + p_Name + "\"")) + 1u;
  const std::string line = source.substr(from, source.find('\n', from) + 1u - from);
  const std::string text = readText(p_Level);
  const size_t start = p_Source.empty() ? from : text.find('\n', text.find("\"objects\": [")) + 1u;
  std::string copies;
  for (uint32_t i = 0u; i < p_Count; ++i)
  {
    std::string copy = line;
    copy.replace(copy.find(p_Name), p_Name.size(), p_Name + "_copy_" + std::to_string(i));
    const size_t position = copy.find("\"position\": [") + 13u;
    copy.replace(position, copy.find(']', position) - position,
                 std::to_string(int(i % 100u) * 40 - 2000) + ".0, 0.0, " + std::to_string(int(i / 100u) * 40 + 2000) + ".0");
    copies += copy;
  }
  writeText(p_Level, text.substr(0u, start) + copies + text.substr(start));
}

// A name cache of two hundred thousand names, as many runs of a large game leave behind.
void writeLargeNameCache(const fs::path& p_Data)
{
  std::string names = "{\"names\": [";
  for (uint32_t i = 0u; i < 200000u; ++i)
    names += std::string(i ? "," : "") + "{\"hash\": 0, \"string\": \"cached_name_" + std::to_string(i) + "\"}";
  writeText(p_Data / "media/names_table.json", names + "], \"version\": 0}");
}

void expectWholeLargeNameCache(const fs::path& p_Data)
{
  const std::string cache = readText(p_Data / "media/names_table.json");
  EXPECT_NE(cache.find("\"cached_name_199999\""), std::string::npos);
  EXPECT_EQ(cache.empty() ? cache : cache.substr(cache.find_last_not_of(" \n")), "}");
}
} // namespace

TEST(ReliabilityPlayerFiles, AHeadlessRunWithDamagedPlayerFilesKeepsEveryOne)
{
  DataRun run;
  // A keyboard file past the size limit, a pad file that cannot be read, one bad value among
  // the player's settings.
  writeText(run.data / "bindings_mkb_custom.ini", "KC_J=VK_JUMP\n" + std::string(17u << 20u, ';'));
  fs::create_directory(run.data / "bindingsPadCustom.ini");
  writeText(run.data / "usersettings.ini", "# mine\nhud_scale = large\nmaster_volume = 0.25\n");
  const auto before = playerFiles(run.data, run.scratch.path());
  const ProgramRun result = run.start(VANTREL_EXECUTABLE, kGameRun);
  ASSERT_EQ(result.signal, 0) << result.output.substr(0u, 20000u);
  EXPECT_EQ(result.status, 0) << result.output.substr(0u, 20000u);
  expectSameFiles(before, playerFiles(run.data, run.scratch.path()));
  // The questions the run answered by itself name themselves and kept the files.
  EXPECT_EQ(countOf(result.output, "(headless; the player's file is kept)"), 2u) << result.output.substr(0u, 20000u);
  EXPECT_NE(result.output.find("Invalid value 'large' for setting 'hud_scale'"), std::string::npos);
  EXPECT_EQ(result.output.find("The user settings are unusable"), std::string::npos);
}

TEST(ReliabilityStart, ACharacterEditorSheetThatCannotBeUsedEndsTheRunWithOneLine)
{
  struct Case
  {
    const char* name;
    const char* file;
    std::function<void(const fs::path&)> damage;
  };
  const Case cases[] = {
      {"missing", "sheet_character_editor_ui.json", [](const fs::path& p_File) { fs::remove(p_File); }},
      {"cut", "sheet_character_editor_bg.json",
       [](const fs::path& p_File) {
         const std::string text = readText(p_File);
         writeText(p_File, text.substr(0u, text.size() / 2u));
       }},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    DataRun run;
    c.damage(run.data / "media-next/ui" / c.file);
    const ProgramRun result = run.start(VANTREL_EXECUTABLE, kGameRun);
    EXPECT_EQ(result.signal, 0) << result.output.substr(0u, 20000u);
    EXPECT_EQ(result.status, 1) << result.output.substr(0u, 20000u);
    EXPECT_EQ(countOf(result.output, "vantrel: the character editor's sheet"), 1u) << result.output.substr(0u, 20000u);
    EXPECT_NE(result.output.find(c.file), std::string::npos);
  }
}

TEST(ReliabilityStart, AFirstStartWithoutTheMemoryItNeedsEndsWithOneLine)
{
  struct Case
  {
    const char* size;
    rlim_t megabytes;
  };
  // At 6144 x 6144 under 6500 MB the images fit and the CPU rasterizer's own descriptor sets and
  // pipelines would not.
  const Case cases[] = {{"4096x4096", 3000u}, {"6144x6144", 6500u}, {"8192x8192", 6500u}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.size);
    DataRun run;
    const ProgramRun result =
        run.start(VANTREL_EXECUTABLE, {"--headless", "--frames", "3", "--size", c.size}, ProgramLimits::cappedAt(c.megabytes << 20u));
    EXPECT_EQ(result.signal, 0) << result.output.substr(result.output.size() > 20000u ? result.output.size() - 20000u : 0u);
    EXPECT_EQ(result.status, 1) << result.output.substr(result.output.size() > 20000u ? result.output.size() - 20000u : 0u);
    EXPECT_NE(result.output.find("could not be allocated"), std::string::npos);
  }
}

TEST(ReliabilityHost, ADamagedDefaultImageDoesNotCrashTheRendererHost)
{
  struct Case
  {
    const char* name;
    std::function<void(const fs::path&)> damage;
  };
  const Case cases[] = {
      {"cut",
       [](const fs::path& p_File) {
         const std::string text = readText(p_File);
         writeText(p_File, text.substr(0u, text.size() / 2u));
       }},
      {"random",
       [](const fs::path& p_File) {
         std::mt19937 random(5u);
         std::string text(4096u, '\0');
         for (char& c : text)
           c = char(random());
         writeText(p_File, text);
       }},
      {"missing", [](const fs::path& p_File) { fs::remove(p_File); }},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    DataRun run;
    c.damage(run.data / "assets/textures/pc/renderer_default.dds");
    const ProgramRun result = run.start(TESSEL_RENDERER_HOST_EXECUTABLE, kHostRun);
    EXPECT_EQ(result.signal, 0) << result.output.substr(0u, 20000u);
    EXPECT_TRUE(result.status == 0 || result.status == 1) << result.output.substr(0u, 20000u);
    EXPECT_NE(result.output.find("renderer_default.dds"), std::string::npos) << result.output.substr(0u, 20000u);
  }
}

TEST(ReliabilityHost, ADefaultParticleEffectThatCannotBePlacedNamesItsReason)
{
  DataRun run;
  fs::remove(run.data / "particle_effects/default_sparks.effect.json");
  const ProgramRun result = run.start(TESSEL_RENDERER_HOST_EXECUTABLE, kHostRun);
  EXPECT_EQ(result.status, 0) << result.output.substr(0u, 20000u);
  EXPECT_NE(result.output.find("the default particle effect could not be placed: no particle effect 'default_sparks' is loaded"),
            std::string::npos)
      << result.output.substr(0u, 20000u);
}

// The overrides' copy goes to the user's temporary folder: one that is no folder refuses the run
// with a line naming it instead of writing elsewhere.
TEST(ReliabilityHost, TheOverridesCopyGoesToTheUsersTemporaryFolder)
{
  struct Case
  {
    const char* label;
    bool folder;
    int status;
  };
  const Case cases[] = {
      {"a folder", true, 0},
      {"a file in place of the folder", false, 2},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    DataRun run;
    const fs::path temporary = run.scratch.path() / "user_tmp";
    if (c.folder)
      fs::create_directories(temporary);
    else
      writeText(temporary, "not a folder");
    std::vector<std::string> arguments = kHostRun;
    arguments.insert(arguments.end(), {"--set", "lighting.feature_flags=0"});
    const char* previous = getenv("TMPDIR");
    const std::string kept = previous != nullptr ? previous : "";
    setenv("TMPDIR", temporary.c_str(), 1);
    const ProgramRun result = run.start(TESSEL_RENDERER_HOST_EXECUTABLE, arguments);
    previous != nullptr ? setenv("TMPDIR", kept.c_str(), 1) : unsetenv("TMPDIR");
    EXPECT_EQ(result.status, c.status) << result.output.substr(0u, 20000u);
    const bool refused = result.output.find("--set: cannot write the overrides: the temporary folder '" + temporary.string() +
                                            "' is no folder") != std::string::npos;
    EXPECT_EQ(refused, !c.folder) << result.output.substr(0u, 20000u);
    if (c.folder)
      EXPECT_TRUE(fs::is_empty(temporary));
  }
}

TEST(ReliabilityHost, AnOverrideOfAnUnknownKeyKeepsTheQualityPreset)
{
  DataRun run;
  std::vector<std::string> arguments = kHostRun;
  arguments.insert(arguments.end(), {"--set", "nosuch.key=1"});
  const ProgramRun result = run.start(TESSEL_RENDERER_HOST_EXECUTABLE, arguments);
  EXPECT_EQ(result.status, 0) << result.output.substr(0u, 20000u);
  EXPECT_EQ(countOf(result.output, "--set nosuch.key: neither the settings file nor"), 1u) << result.output.substr(0u, 20000u);
  EXPECT_EQ(result.output.find("No quality settings file specified"), std::string::npos) << result.output.substr(0u, 20000u);
}

namespace
{
// A connection to the master server from a loopback address of its own choosing.
class Peer
{
public:
  explicit Peer(uint16_t p_Port, const char* p_From = "127.0.0.1")
  {
    m_Socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, p_From, &from.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(p_Port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    m_Connected = m_Socket >= 0 && bind(m_Socket, reinterpret_cast<const sockaddr*>(&from), sizeof from) == 0 &&
                  connect(m_Socket, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
  }
  ~Peer()
  {
    if (m_Socket >= 0)
      close(m_Socket);
  }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;
  bool connected() const { return m_Connected; }
  bool send(const std::vector<uint8_t>& p_Bytes) { return ::send(m_Socket, p_Bytes.data(), p_Bytes.size(), MSG_NOSIGNAL) == ssize_t(p_Bytes.size()); }
  // A whole reply frame before the server closes the connection, however long it takes (CTest's
  // TIMEOUT bounds a server that does neither).
  bool replied()
  {
    std::vector<uint8_t> bytes;
    for (;;)
    {
      pollfd polled{m_Socket, POLLIN, 0};
      if (poll(&polled, 1, -1) <= 0)
        return false;
      uint8_t chunk[4096];
      const ssize_t count = recv(m_Socket, chunk, sizeof chunk, 0);
      if (count <= 0)
        return false;
      bytes.insert(bytes.end(), chunk, chunk + count);
      if (bytes.size() >= 4u && bytes.size() >= 4u + (size_t(bytes[0]) | size_t(bytes[1]) << 8u | size_t(bytes[2]) << 16u))
        return true;
    }
  }
  // Whether the server closed it: by now (p_Seconds 0) or, by default, once it does.
  bool closed(double p_Seconds = Vantrel::MasterserverTest::kUntilItComes)
  {
    pollfd polled{m_Socket, POLLIN, 0};
    uint8_t byte = 0u;
    return poll(&polled, 1, Vantrel::MasterserverTest::pollMilliseconds(p_Seconds)) > 0 && recv(m_Socket, &byte, 1u, 0) <= 0;
  }

private:
  int m_Socket = -1;
  bool m_Connected = false;
};

std::vector<uint8_t> frameOf(const std::vector<uint8_t>& p_Body)
{
  std::vector<uint8_t> bytes;
  for (uint32_t i = 0u; i < 4u; ++i)
    bytes.push_back(uint8_t(uint32_t(p_Body.size()) >> (8u * i)));
  bytes.insert(bytes.end(), p_Body.begin(), p_Body.end());
  return bytes;
}
} // namespace

TEST(ReliabilityMasterserver, IdleConnectionsDoNotLockPlayersOut)
{
  using namespace Vantrel::MasterserverTest;
  MasterserverProcess server;
  ASSERT_TRUE(server.start(VANTREL_MASTERSERVER_PROGRAM, {"--port", "0", "--idle-seconds", "2"}));
  std::vector<std::unique_ptr<Peer>> idle;
  for (int i = 0; i < 64; ++i)
    idle.push_back(std::make_unique<Peer>(server.port()));
  // One byte at a time is no frame: it holds no slot past the limit either.
  Peer trickle(server.port(), "127.0.0.3");
  ASSERT_TRUE(trickle.connected());
  const std::vector<uint8_t> request = frameOf(Vantrel::MasterserverTest::request(Vantrel::kPacketGameplayData, 1u, 5u, 1u));

  // Another address is served while the first one's connections wait.
  Peer other(server.port(), "127.0.0.2");
  ASSERT_TRUE(other.connected());
  ASSERT_TRUE(other.send(request));
  EXPECT_TRUE(other.replied());

  // A player from the idle peers' address is turned away (closed) until the idle limit has given
  // their slots up; the idle peers keep theirs for good where it does not, and CTest's TIMEOUT
  // ends the wait.
  bool served = false;
  bool trickleClosed = false;
  for (size_t sent = 0u; !served; ++sent)
  {
    if (!trickleClosed && sent < request.size())
      trickleClosed = !trickle.send({request[sent]});
    Peer player(server.port());
    served = player.connected() && player.send(request) && player.replied();
    if (!served)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(trickleClosed || trickle.closed());
  EXPECT_EQ(server.stop(), 0);
}

// A level of ten thousand objects and a name cache of two hundred thousand names: the run ends
// in order, the cache is written again whole, and the player's files are as they were.
TEST(ReliabilityShutdown, ALargeLevelAndALargeNameCacheEndTheRunInOrder)
{
  DataRun run;
  addCopies(run.data / "levels/ui_demo.level.json", "demo_hinted_crate", 10000u);
  writeLargeNameCache(run.data);
  const auto before = playerFiles(run.data, run.scratch.path());
  std::vector<std::string> arguments = kGameRun;
  arguments.insert(arguments.end(), {"--gamemode", "UIDemo"});
  const ProgramRun result = run.start(VANTREL_EXECUTABLE, arguments);
  ASSERT_EQ(result.signal, 0) << result.output.substr(0u, 20000u);
  EXPECT_EQ(result.status, 0) << result.output.substr(0u, 20000u);
  expectSameFiles(before, playerFiles(run.data, run.scratch.path()));
  expectWholeLargeNameCache(run.data);
}

// The same shutdown with an option the player changed in the front end's gameplay options and
// left there, the menu still open when the run ends: the change is pending until the shutdown,
// which writes it to the player's file before anything is torn down, so that it is kept even
// when the process is ended in the renderer's teardown (a quit signal there is no longer the
// game's to take); the shipped values and every other player file stay as they were. The ten
// thousand crates stand in the level the front end shows; drawn, their cubes would outgrow the
// draw command pool and take over half a second a frame, so the run draws no models: their
// objects and names are all there.
TEST(ReliabilityShutdown, AnOptionChangedInTheMenuOfALargeLevelIsKeptAtTheEnd)
{
  struct Case
  {
    const char* name;
    const char* terminateOn;
  };
  const Case cases[] = {
      {"the run ends in order", ""},
      {"the process is ended in the renderer's teardown", "Shutting down Particle System..."},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    DataRun run;
    addCopies(run.data / "levels/0x6A5B2565.level.json", "demo_hinted_crate", 10000u, run.data / "levels/ui_demo.level.json");
    writeLargeNameCache(run.data);
    auto before = playerFiles(run.data, run.scratch.path());
    const fs::path script = run.scratch.path() / "change_option.input";
    // The gameplay options take keys from about frame 258; there the pad comes into use (the
    // menu's focus moves to the page's first row), the cursor goes back to the controller
    // sensitivity and the pad's cross raises it by two steps.
    writeText(script, readText(VANTREL_MENU_OPTIONS_SCRIPT) +
                          "258 key pad_guide down\n259 key pad_guide up\n260 cursor 60 91\n"
                          "262 key pad_dpad_right down\n263 key pad_dpad_right up\n"
                          "268 key pad_dpad_right down\n269 key pad_dpad_right up\n");
    const ProgramRun result = run.start(VANTREL_EXECUTABLE,
                                        {"--headless", "--frames", "270", "--size", "320x180", "--no-models", "--input-script",
                                         script.string()},
                                        {}, c.terminateOn);
    if (*c.terminateOn == '\0')
    {
      ASSERT_EQ(result.signal, 0) << outputEnd(result.output);
      EXPECT_EQ(result.status, 0) << outputEnd(result.output);
    }
    else
    {
      ASSERT_NE(result.output.find(c.terminateOn), std::string::npos) << outputEnd(result.output);
      EXPECT_TRUE(result.status == 0 || result.signal == SIGTERM) << outputEnd(result.output);
    }
    const std::string user = readText(run.data / "usersettings.ini");
    EXPECT_NE(user.find("\ncontroller_sensitivity = 0.7"), std::string::npos) << user;
    // The player's file keeps what it held ahead of the change.
    EXPECT_EQ(user.rfind(before.at("data/usersettings.ini"), 0u), 0u) << user;
    before.erase("data/usersettings.ini");
    auto after = playerFiles(run.data, run.scratch.path());
    after.erase("data/usersettings.ini");
    expectSameFiles(before, after);
    expectWholeLargeNameCache(run.data);
  }
}

// A hundred copies of the sparks effect ask the compute command pool for more than it holds: the
// instances it refused are left unplaced, nothing dispatches or draws a command that was never
// made, and the refusal is said once.
TEST(ReliabilityParticles, EffectsTheComputeCommandPoolRefusesAreLeftUnplacedWithoutAssertions)
{
  DataRun run;
  addCopies(run.data / "levels/ui_demo.level.json", "default_sparks_orbiter", 100u);
  std::vector<std::string> arguments = kGameRun;
  arguments.insert(arguments.end(), {"--gamemode", "UIDemo"});
  const ProgramRun result = run.start(VANTREL_EXECUTABLE, arguments);
  ASSERT_EQ(result.signal, 0) << outputEnd(result.output);
  EXPECT_EQ(result.status, 0) << outputEnd(result.output);
  EXPECT_EQ(countOf(result.output, "ASSERT HIT"), 0u) << outputEnd(result.output);
  EXPECT_EQ(countOf(result.output, "'ComputeCommand' resource pool exhausted"), 1u) << outputEnd(result.output);
  EXPECT_LE(countOf(result.output, "'ComputeCommand' resource pool refused"), 1u) << outputEnd(result.output);
}

// An effect file of a hundred thousand emitters, more than the particle system holds: the file is
// refused whole with one line, before any emitter is asked of a full pool, and the shipped effect
// keeps its emitters.
TEST(ReliabilityParticles, AnEffectFileOfMoreEmittersThanThePoolHoldsIsRefusedWithOneLine)
{
  DataRun run;
  std::string emitters;
  for (uint32_t i = 0u; i < 100000u; ++i)
    emitters += std::string(i ? ", " : "") + "{\"Name\": \"crowd_" + std::to_string(i) + "\"}";
  writeText(run.data / "particle_effects/crowded.effect.json", "{\"ParticleFX\": {\"Emitters\": [" + emitters + "]}}");
  const ProgramRun result = run.start(VANTREL_EXECUTABLE, kGameRun);
  ASSERT_EQ(result.signal, 0) << outputEnd(result.output);
  EXPECT_EQ(result.status, 0) << outputEnd(result.output);
  EXPECT_EQ(countOf(result.output, "ASSERT HIT"), 0u) << outputEnd(result.output);
  EXPECT_EQ(countOf(result.output, "Loading of particle effect 'crowded.effect.json' failed: \n it lists 100000 Emitters"), 1u)
      << outputEnd(result.output);
  EXPECT_EQ(countOf(result.output, "Particle definitions loaded: 18 emitters, 2 particle effects"), 1u) << outputEnd(result.output);
}

// The first renderer lines of the shutdown and its last, in the order an orderly end says them.
const char* const kShutdownLines[] = {"Shutting down Particle System...", "Destroying swapchain...",
                                      "Destroying Vulkan States..."};

// The first quit signal ends the run, wherever it comes: during the start (the level, the
// renderer's data) or among the frames; the player's files are as they were. Before the frames
// the signal ends the process as it would any other; once they run, the run ends after the frame
// that runs and shuts down in order, and a frame that outlasts the program's grace ends the
// process as the signal would. The run asks for 100000 frames: one the signal did not end is
// ended by CTest's TIMEOUT.
TEST(ReliabilityQuit, TheFirstQuitSignalEndsTheRunAtOnceAndKeepsThePlayersFiles)
{
  struct Case
  {
    const char* name;
    const char* when;
  };
  const Case cases[] = {
      {"during the start", "Parsing settings file"},
      {"among the frames", "frame 60: mean frame time"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    DataRun run;
    const auto before = playerFiles(run.data, run.scratch.path());
    const ProgramRun result = run.start(VANTREL_EXECUTABLE,
                                        {"--headless", "--frames", "100000", "--size", "160x90", "--gamemode", "UIDemo"},
                                        {}, c.when);
    ASSERT_TRUE(result.terminated) << "never printed: " << outputEnd(result.output);
    ASSERT_TRUE(result.status == 0 || result.signal == SIGTERM) << outputEnd(result.output);
    if (result.status == 0)
    {
      size_t at = result.output.find(c.when);
      for (const char* line : kShutdownLines)
      {
        at = result.output.find(line, at);
        ASSERT_NE(at, std::string::npos) << "no '" << line << "' in its place: " << outputEnd(result.output);
      }
    }
    expectSameFiles(before, playerFiles(run.data, run.scratch.path()));
  }
}

// A picture goes to a regular file or a new one; a frame the run never reaches is refused before
// the run starts. Neither writes anything.
TEST(ReliabilityScreenshot, APictureThatCannotBeTakenAsAskedFailsTheRun)
{
  struct Case
  {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    const char* said;
  };
  const Case cases[] = {
      {"onto a device", {"--screenshot", "/dev/null"}, 1, "cannot write the screenshot '/dev/null': it is not a regular file"},
      {"onto a folder", {"--screenshot", "shots"}, 1, "it is not a regular file"},
      {"a frame after the last", {"--screenshot-at", "6:late.png"}, 2, "asks for a frame after the last one (--frames 5)"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    DataRun run;
    fs::create_directory(run.data / "shots");
    const auto before = playerFiles(run.data, run.scratch.path());
    std::vector<std::string> arguments = kGameRun;
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProgramRun result = run.start(VANTREL_EXECUTABLE, arguments);
    EXPECT_EQ(result.signal, 0) << outputEnd(result.output);
    EXPECT_EQ(result.status, c.status) << outputEnd(result.output);
    EXPECT_NE(result.output.find(c.said), std::string::npos) << outputEnd(result.output);
    EXPECT_EQ(result.output.find("screenshot: "), std::string::npos) << outputEnd(result.output);
    expectSameFiles(before, playerFiles(run.data, run.scratch.path()));
  }
}

namespace
{
// A game mode of the shipped arena ("empty_arena") damaged one way per case.
struct DamagedModeCase
{
  const char* label;
  const char* description;
  std::function<void(const fs::path& p_Data)> damage;
  const char* said;
};
} // namespace

// What is wrong with a mode or its start level is said once, and the run goes on.
TEST(ReliabilityGameMode, WhatIsWrongWithADescribedModeIsSaidInOneLine)
{
  const DamagedModeCase cases[] = {
      {"a state the game does not have", R"({"startLevel": "empty_arena", "state": "Nosuch"})", [](const fs::path&) {},
       "The game mode 'Damaged' starts in the state 'Nosuch', which the game does not have; the mode starts without it"},
      {"a folder in place of the start level's file", R"({"startLevel": "empty_arena"})",
       [](const fs::path& p_Data) {
         fs::remove(p_Data / "levels/empty_arena.level.json");
         fs::create_directory(p_Data / "levels/empty_arena.level.json");
       },
       "Cannot read the level content file './levels/empty_arena.level.json': it is a directory; the level is empty"},
      {"a wrongly typed value", R"({"startLevel": "empty_arena", "cheats": "yes"})", [](const fs::path&) {},
       "gamemodes/Damaged.gamemode.json' is not valid: its \"cheats\" is not true or false; the mode is not described"},
  };
  for (const DamagedModeCase& c : cases)
  {
    SCOPED_TRACE(c.label);
    DataRun run;
    writeText(run.data / "gamemodes/Damaged.gamemode.json", c.description);
    c.damage(run.data);
    std::vector<std::string> arguments = kGameRun;
    arguments.insert(arguments.end(), {"--gamemode", "Damaged"});
    const ProgramRun result = run.start(VANTREL_EXECUTABLE, arguments);
    EXPECT_EQ(result.status, 0) << outputEnd(result.output);
    EXPECT_EQ(countOf(result.output, c.said), 1u) << outputEnd(result.output);
    EXPECT_EQ(result.output.find("Unknown game mode 'Damaged'"), std::string::npos) << outputEnd(result.output);
  }
}

namespace
{
// The renderer host's run with the default effect's first emitter ("default_sparks_sprite")
// changed by p_Edit, which is given the emitter's text from its name to its last setting.
ProgramRun runHostWithFirstDefaultEmitter(DataRun& p_Run, const std::function<std::string(const std::string&)>& p_Edit)
{
  const fs::path effect = p_Run.data / "particle_effects/default_sparks.effect.json";
  const std::string text = readText(effect);
  const std::string name = R"("Name": "default_sparks_sprite")";
  const std::string last = R"("ForceFieldCollisionMask": 1)";
  const size_t from = text.find(name);
  const size_t to = text.find(last, from);
  EXPECT_NE(from, std::string::npos);
  EXPECT_NE(to, std::string::npos);
  if (from == std::string::npos || to == std::string::npos)
    return ProgramRun();
  writeText(effect, text.substr(0u, from) + p_Edit(text.substr(from, to + last.size() - from)) + text.substr(to + last.size()));
  return p_Run.start(TESSEL_RENDERER_HOST_EXECUTABLE, kHostRun);
}

// The run went on with the effect's other emitters: the one left out is named once, with p_Said.
void expectOneEmitterLeftOut(const ProgramRun& p_Result, const std::string& p_Said)
{
  EXPECT_EQ(p_Result.status, 0) << outputEnd(p_Result.output);
  EXPECT_EQ(countOf(p_Result.output, p_Said), 1u) << outputEnd(p_Result.output);
  EXPECT_EQ(countOf(p_Result.output, "could not be placed"), 1u) << outputEnd(p_Result.output);
}
} // namespace

// An emitter of the default effect that cannot be placed is named with the reason, the others
// still placed.
TEST(ReliabilityHost, EachDefaultEmitterLeftOutIsNamedWithItsReason)
{
  struct Case
  {
    const char* label;
    // The value given to the effect's first emitter, after its others.
    const char* value;
    const char* said;
  };
  const Case cases[] = {
      {"a disabled emitter", R"("EmitterEnabled": false)",
       "the default particle effect could not be placed: emitter 'default_sparks_sprite': it is disabled\n"},
      {"more particles than the particle buffer holds", R"("PoolSize": 400000000)",
       "the default particle effect could not be placed: emitter 'default_sparks_sprite': its 400000000 particles would "
       "exceed the 1000000 the particle system allows\n"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    DataRun run;
    expectOneEmitterLeftOut(
        runHostWithFirstDefaultEmitter(run, [&c](const std::string& p_Emitter) { return p_Emitter + ", " + c.value; }), c.said);
  }
}

// An emitter whose emission asks for more particles than any pool holds is named with the count
// it asks for, however large (a rate of 10^12 gave "no room left for its 0 particles"), or with
// its settings giving none; the effect's other emitters are still placed.
TEST(ReliabilityRound6Emitters, AnEmitterNoPoolHoldsIsNamedWithTheParticlesItAsksFor)
{
  // The emitter's rate, in place of its 40 a second, and what the line says of it.
  const std::pair<const char*, const char*> rates[] = {
      {"1e12", "its 1.5e+12 particles alive at once are more than the largest particle pool's 262144\n"},
      {"-5.0", "its emission settings give no particle count\n"},
  };
  for (const auto& [rate, said] : rates)
  {
    SCOPED_TRACE(rate);
    DataRun run;
    const ProgramRun result = runHostWithFirstDefaultEmitter(run, [rate = rate](std::string p_Emitter) {
      const std::string shipped = R"("EmissionRate": 40.0)";
      const size_t at = p_Emitter.find(shipped);
      EXPECT_NE(at, std::string::npos);
      return at == std::string::npos ? p_Emitter : p_Emitter.replace(at, shipped.size(), std::string(R"("EmissionRate": )") + rate);
    });
    expectOneEmitterLeftOut(result, std::string("the default particle effect could not be placed: emitter 'default_sparks_sprite': ") + said);
  }
}

namespace
{
// A store folder whose journal holds three changes of one player (three messages), the server
// stopped after them; the offsets of the journal's records, in order.
std::vector<size_t> journalOfThreeChanges(const fs::path& p_Store)
{
  using namespace Vantrel::MasterserverTest;
  MasterserverProcess server;
  EXPECT_TRUE(server.start(VANTREL_MASTERSERVER_PROGRAM, {"--port", "0", "--store", p_Store.string()}));
  FrameConnection connection;
  EXPECT_TRUE(connection.connect(server.port()));
  for (uint16_t number = 1u; number <= 3u; ++number)
  {
    Bytes reply;
    EXPECT_TRUE(connection.sendFrame(messageRequest(number, 1u, 0x77u, newMessage(0x2468ace0u, 1u, 0x40u + number))));
    EXPECT_TRUE(connection.receiveFrame(reply));
  }
  EXPECT_EQ(server.stop(), 0);
  const std::string journal = readText(p_Store / "masterserver.json.journal");
  std::vector<size_t> offsets;
  for (size_t at = 0u; at + 20u <= journal.size();)
  {
    offsets.push_back(at);
    at += 20u + (size_t(uint8_t(journal[at])) | size_t(uint8_t(journal[at + 1u])) << 8u | size_t(uint8_t(journal[at + 2u])) << 16u);
  }
  return offsets;
}
} // namespace

// Damage in the master server's journal: a record that fails its check with intact records after
// it stops the start with one line naming its offset, and so does a store whose journalSequence
// was raised past the records; only a torn last record is cut, with the bytes dropped said.
// Neither loses an intact record.
TEST(ReliabilityRound5Journal, ADamagedJournalStopsTheStartAndOnlyATornEndIsCut)
{
  struct Case
  {
    const char* label;
    std::function<void(const fs::path&, const std::vector<size_t>&)> damage;
    int status;
    // What the one line says; "%" stands for the damaged record's offset, "#" for the bytes dropped.
    std::string said;
    bool journalKept;
  };
  const auto journalOf = [](const fs::path& p_Store) { return p_Store / "masterserver.json.journal"; };
  const Case cases[] = {
      {"one bit flipped in the first record",
       [&](const fs::path& p_Store, const std::vector<size_t>&) {
         std::string bytes = readText(journalOf(p_Store));
         bytes[40] = char(bytes[40] ^ 8);
         writeText(journalOf(p_Store), bytes);
       },
       2, "the record at offset 0 fails its check and intact records follow it", true},
      {"one bit flipped in the second record's length",
       [&](const fs::path& p_Store, const std::vector<size_t>& p_Offsets) {
         std::string bytes = readText(journalOf(p_Store));
         bytes[p_Offsets[1]] = char(bytes[p_Offsets[1]] ^ 2);
         writeText(journalOf(p_Store), bytes);
       },
       2, "the record at offset % fails its check and intact records follow it", true},
      {"a raised journalSequence",
       [&](const fs::path& p_Store, const std::vector<size_t>&) {
         Vantrel::Masterserver::Store store;
         store.journalSequence = 1000u;
         writeText(p_Store / "masterserver.json", store.toJsonText());
       },
       2, "its records 1 to 3 do not follow the store's journalSequence 1000", true},
      {"the last record torn",
       [&](const fs::path& p_Store, const std::vector<size_t>&) {
         std::string bytes = readText(journalOf(p_Store));
         bytes.resize(bytes.size() - 7u);
         writeText(journalOf(p_Store), bytes);
       },
       0, "its torn last record at offset % was cut off: # bytes dropped", false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    TemporaryDirectory scratch("reliability-journal");
    const fs::path store = scratch.path() / "store";
    fs::create_directories(store);
    const std::vector<size_t> offsets = journalOfThreeChanges(store);
    ASSERT_EQ(offsets.size(), 3u);
    c.damage(store, offsets);
    const std::string damaged = readText(journalOf(store));
    const size_t damagedAt = c.status == 0 ? offsets[2] : offsets[1];
    std::string said = c.said;
    if (said.find('%') != std::string::npos)
      said.replace(said.find('%'), 1u, std::to_string(damagedAt));
    if (said.find('#') != std::string::npos)
      said.replace(said.find('#'), 1u, std::to_string(damaged.size() - offsets[2]));
    const ProgramRun result = runProgram(VANTREL_MASTERSERVER_PROGRAM, {"--port", "0", "--store", store.string()}, store,
                                         scratch.path(), {}, "listening on");
    EXPECT_EQ(result.status, c.status) << result.output;
    EXPECT_EQ(countOf(result.output, said), 1u) << result.output;
    EXPECT_EQ(countOf(result.output, "vantrel_masterserver: the journal"), 1u) << result.output;
    if (c.journalKept)
      EXPECT_EQ(readText(journalOf(store)), damaged);
    else
      EXPECT_EQ(readText(journalOf(store)), damaged.substr(0u, offsets[2]));
  }
}

// Two outputs onto one file, an output onto the script a run plays, and one onto a file of the
// data it reads are refused before anything starts: one line naming the options, exit status 2,
// and no file written or changed. Written, the last output would leave the other's success line
// over a file that holds something else, or destroy what the next run reads.
TEST(ReliabilityRound6Outputs, AnOutputOntoAnotherOutputTheScriptOrTheDataIsRefusedAtTheStart)
{
  struct Case
  {
    const char* program;
    std::vector<std::string> arguments;
    std::string said;
  };
  const std::string host = TESSEL_RENDERER_HOST_EXECUTABLE;
  const Case cases[] = {
      {VANTREL_EXECUTABLE, {"--screenshot", "F", "--shape-report", "F"}, "--screenshot F and --shape-report F write one file"},
      {VANTREL_EXECUTABLE, {"--shape-report-at", "2:r.txt", "--pick-report", "../data/r.txt"},
       "--shape-report-at 2:r.txt and --pick-report ../data/r.txt write one file"},
      {VANTREL_EXECUTABLE, {"--screenshot", "shot", "--screenshot-at", "2:shot.png"},
       "--screenshot shot and --screenshot-at 2:shot.png write one file"},
      {VANTREL_EXECUTABLE, {"--input-script", "walk.input", "--combat-report", "walk.input"},
       "--combat-report walk.input would write over the file --input-script walk.input reads"},
      {VANTREL_EXECUTABLE, {"--screenshot", "settings.ini"}, "--screenshot settings.ini would write over 'settings.ini' of the data"},
      {VANTREL_EXECUTABLE, {"--shape-report", "ui/../config/../settings.vulkan.json"},
       "would write over 'settings.vulkan.json' of the data"},
      {TESSEL_RENDERER_HOST_EXECUTABLE, {"--screenshot", "F", "--screenshot-at", "1:F"}, "--screenshot F and --screenshot-at 1:F write one file"},
      {TESSEL_RENDERER_HOST_EXECUTABLE, {"--input-script", "walk.input", "--screenshot", "walk.input"},
       "--screenshot walk.input would write over the file --input-script walk.input reads"},
      {TESSEL_RENDERER_HOST_EXECUTABLE, {"--screenshot-at", "1:settings.ini"}, "--screenshot-at 1:settings.ini would write over 'settings.ini'"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.said);
    DataRun run;
    writeText(run.data / "walk.input", "# nothing pressed\n");
    const std::map<std::string, std::string> before = playerFiles(run.data, run.scratch.path());
    std::vector<std::string> arguments = c.program == host ? kHostRun : kGameRun;
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProgramRun result = run.start(c.program, arguments);
    EXPECT_EQ(result.status, 2) << outputEnd(result.output);
    EXPECT_EQ(countOf(result.output, c.said), 1u) << outputEnd(result.output);
    expectSameFiles(before, playerFiles(run.data, run.scratch.path()));
  }
}

// Half frames and drips from a few addresses, each within its connection limit, fill every slot;
// a player who sends whole frames is still served, the crowd's connections giving up theirs.
TEST(ReliabilityRound5Crowd, HalfFrameConnectionsGiveTheirSlotsToPlayers)
{
  using namespace Vantrel::MasterserverTest;
  MasterserverProcess server;
  ASSERT_TRUE(server.start(VANTREL_MASTERSERVER_PROGRAM, {"--port", "0", "--max-per-address", "8"}, kUntilItComes, true));
  const std::vector<uint8_t> request = frameOf(Vantrel::MasterserverTest::request(Vantrel::kPacketGameplayData, 1u, 5u, 1u));
  // Eight addresses of eight connections each: every slot, each holding the first half of a frame.
  std::vector<std::unique_ptr<Peer>> crowd;
  const auto fill = [&]() {
    for (size_t i = 0u; i < 64u; ++i)
    {
      if (i < crowd.size() && crowd[i] && !crowd[i]->closed(0.0))
        continue;
      const std::string from = "127.0.1." + std::to_string(1u + i / 8u);
      auto peer = std::make_unique<Peer>(server.port(), from.c_str());
      if (peer->connected())
        peer->send(std::vector<uint8_t>(request.begin(), request.begin() + long(request.size() / 2u)));
      if (i < crowd.size())
        crowd[i] = std::move(peer);
      else
        crowd.push_back(std::move(peer));
    }
  };
  fill();
  // Past the grace of a newcomer, the crowd comes back at once whenever a slot is given up.
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  size_t answered = 0u;
  constexpr size_t kRequests = 6u;
  for (size_t attempt = 0u; attempt < kRequests; ++attempt)
  {
    fill();
    Peer player(server.port(), "127.0.2.1");
    if (player.connected() && player.send(request) && player.replied())
      ++answered;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  EXPECT_EQ(answered, kRequests) << "a player's well-formed requests were turned away by half-frame connections";
  // What was refused and given up is counted, not said a line each.
  std::string said;
  EXPECT_EQ(server.stop(&said), 0);
  EXPECT_EQ(countOf(said, "refusing a connection"), 0u) << said;
  EXPECT_GE(countOf(said, " without a complete frame closed for newcomers"), 1u) << said;
  EXPECT_LE(countOf(said, "connections refused with all 64 slots taken"), 2u) << said;
}

// The signals a terminal or a stray tool sends do not end the master server: only SIGTERM and
// SIGINT do. A store with lists longer than the server ever keeps, or one that does not fit the
// memory the server was given, is refused at the start, left as it is.
TEST(ReliabilityRound5Smaller, TheMasterServerIgnoresStraySignalsAndRefusesAStoreBeyondItsCaps)
{
  // The server and the text of the 6 MB store fit; the store's document beside them does not.
  constexpr rlim_t kStoreAddressSpace = 20u * 1000u * 1000u;
  using namespace Vantrel::MasterserverTest;
  {
    MasterserverProcess server;
    ASSERT_TRUE(server.start(VANTREL_MASTERSERVER_PROGRAM, {"--port", "0"}));
    for (const int stray : {SIGHUP, SIGUSR1, SIGUSR2})
      ASSERT_TRUE(server.sendSignal(stray));
    // The signals are pending before the request comes: the server takes them before it can
    // answer, so a reply shows it lived through them.
    Peer player(server.port());
    const std::vector<uint8_t> request = frameOf(Vantrel::MasterserverTest::request(Vantrel::kPacketGameplayData, 1u, 5u, 1u));
    EXPECT_TRUE(player.connected() && player.send(request) && player.replied());
    EXPECT_EQ(server.stop(), 0);
  }
  // Stores no run of the server wrote: each is refused with one line and exit status 2, and is
  // left as it is.
  struct Case
  {
    const char* label;
    std::function<void(const fs::path&)> write;
    rlim_t addressSpace;
    std::string said;
  };
  const Case cases[] = {
      {"a list beyond its cap",
       [](const fs::path& p_File) {
         Vantrel::Masterserver::Store store;
         store.milestones.resize(Vantrel::Masterserver::kMaxStoredEntries + 1u);
         writeText(p_File, store.toJsonText());
       },
       0u, "\"milestones\" holds 10001 entries, more than the 10000 the server keeps"},
      // Sparse: no disk is taken, and nothing of it is read.
      {"a file longer than the fullest store",
       [](const fs::path& p_File) {
         writeText(p_File, "{");
         fs::resize_file(p_File, Vantrel::Masterserver::kMaxStoreFileBytes + 1u);
       },
       0u, "bytes of the fullest store the server keeps"},
      // Within every cap, but its document takes more than the server's address space holds
      // beside the text: refused, where a null block from the parser's allocator crashed it.
      {"a store that does not fit the memory the server was given",
       [](const fs::path& p_File) {
         Vantrel::Masterserver::Store store;
         for (int32_t id = 0; id < 20; ++id)
         {
           Vantrel::Masterserver::StoredMessage& message = store.messages.emplace_back();
           message.id = id;
           for (uint64_t player = 0u; player < Vantrel::Masterserver::kMaxStoredEntries; ++player)
             message.ratings.push_back({player + 2u, true});
         }
         store.nextMessageId = 20;
         writeText(p_File, store.toJsonText());
       },
       kStoreAddressSpace, "bytes do not fit in the memory the server was given"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    TemporaryDirectory scratch("reliability-store");
    const fs::path file = scratch.path() / "masterserver.json";
    c.write(file);
    const uintmax_t size = fs::file_size(file);
    const auto written = fs::last_write_time(file);
    const ProgramRun result = runProgram(VANTREL_MASTERSERVER_PROGRAM, {"--port", "0", "--store", scratch.path().string()},
                                         scratch.path(), scratch.path(), ProgramLimits::cappedAt(c.addressSpace), "listening on");
    EXPECT_EQ(result.signal, 0) << result.output;
    EXPECT_EQ(result.status, 2) << result.output;
    EXPECT_EQ(countOf(result.output, "vantrel_masterserver: the store '"), 1u) << result.output;
    EXPECT_EQ(countOf(result.output, c.said), 1u) << result.output;
    EXPECT_EQ(fs::file_size(file), size);
    EXPECT_EQ(fs::last_write_time(file), written);
  }
}

// Every report and picture option checks its path before the run starts, as the screenshot does:
// a device, a folder, or a folder that is not there ends the run at once with one line naming
// the output, and nothing is written.
TEST(ReliabilityRound5Outputs, AnOutputThatCannotBeWrittenIsRefusedAtTheStart)
{
  struct Case
  {
    const char* label;
    std::vector<std::string> arguments;
    const char* said;
  };
  const Case cases[] = {
      {"a pick report onto a device", {"--screenshot", "shot.png", "--pick-report", "/dev/null"},
       "vantrel: cannot write the pick report '/dev/null': it is not a regular file"},
      {"a shape report onto a device", {"--shape-report", "/dev/null"},
       "vantrel: cannot write the shape report '/dev/null': it is not a regular file"},
      {"a shape report onto a folder", {"--shape-report", "shots"}, "vantrel: cannot write the shape report 'shots': it is not a regular file"},
      {"a shape report of a frame into a missing folder", {"--shape-report-at", "2:missing/shapes.txt"},
       "/missing' does not exist"},
      {"a combat report into a missing folder", {"--combat-report", "missing/combat.txt"}, "/missing' does not exist"},
      {"a pick report into a file's place as a folder", {"--screenshot", "shot.png", "--pick-report", "settings.ini/picks.txt"},
       "/settings.ini' is not a folder"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    DataRun run;
    fs::create_directory(run.data / "shots");
    const auto before = playerFiles(run.data, run.scratch.path());
    std::vector<std::string> arguments = kGameRun;
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProgramRun result = run.start(VANTREL_EXECUTABLE, arguments);
    EXPECT_EQ(result.signal, 0) << outputEnd(result.output);
    EXPECT_EQ(result.status, 1) << outputEnd(result.output);
    EXPECT_EQ(countOf(result.output, c.said), 1u) << outputEnd(result.output);
    EXPECT_EQ(countOf(result.output, "vantrel: "), 1u) << outputEnd(result.output);
    // Refused before the renderer starts.
    EXPECT_EQ(result.output.find("Initializing Render Process"), std::string::npos) << outputEnd(result.output);
    expectSameFiles(before, playerFiles(run.data, run.scratch.path()));
  }
}

// A disk that fills up under the outputs' folder after the start's checks passed: every report and
// picture the run writes there is named in one line and the run ends with exit status 1, also
// where the write that fails is the last one of the run (the reports at its end).
TEST(ReliabilityRound5Outputs, AWriteThatFailsInTheMiddleOfTheRunIsNamedAndFailsTheRun)
{
  // "{out}" stands for the full disk's folder: the shim compares the whole paths the programs open.
  struct Case
  {
    const char* label;
    const char* program;
    std::vector<std::string> arguments;
    std::string said;
  };
  const Case cases[] = {
      {"the shape report", VANTREL_EXECUTABLE, {"--shape-report", "{out}/shapes.txt"},
       "vantrel: the shape report '{out}/shapes.txt' could not be written whole"},
      {"the combat report", VANTREL_EXECUTABLE, {"--gamemode", "Arenas", "--combat-report", "{out}/combat.txt"},
       "vantrel: the combat report '{out}/combat.txt' could not be written whole"},
      {"the pick report", VANTREL_EXECUTABLE, {"--gamemode", "Arenas", "--screenshot", "shot.png", "--pick-report", "{out}/picks.txt"},
       "vantrel: the pick report '{out}/picks.txt' could not be written whole"},
      {"the game's screenshot", VANTREL_EXECUTABLE, {"--screenshot", "{out}/shot.png"}, "vantrel: no screenshot was written to '{out}/shot.png'"},
      {"the host's screenshot", TESSEL_RENDERER_HOST_EXECUTABLE, {"--screenshot", "{out}/shot.png"},
       "no screenshot was written to '{out}/shot.png'"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    DataRun run;
    const std::string out = (run.data / "out").string();
    fs::create_directory(out);
    const auto placed = [&out](std::string p_Text) {
      const size_t at = p_Text.find("{out}");
      return at == std::string::npos ? p_Text : p_Text.replace(at, 5u, out);
    };
    std::vector<std::string> arguments = c.program == std::string(VANTREL_EXECUTABLE) ? kGameRun : kHostRun;
    for (const std::string& argument : c.arguments)
      arguments.push_back(placed(argument));
    ProgramLimits limits;
    limits.environment = {std::string("LD_PRELOAD=") + TESSEL_FULL_DISK_SHIM, "TESSEL_TEST_FULL_DISK_FOLDER=" + out};
    const ProgramRun result = run.start(c.program, arguments, limits);
    EXPECT_EQ(result.signal, 0) << outputEnd(result.output);
    EXPECT_EQ(result.status, 1) << outputEnd(result.output);
    EXPECT_EQ(countOf(result.output, placed(c.said)), 1u) << outputEnd(result.output);
    EXPECT_EQ(countOf(result.output, "screenshot: " + out), 0u) << outputEnd(result.output);
  }
}

// A custom key binding file whose lines name nothing the game knows keeps the default keyboard
// bindings, said once with the lines: the position key still prints where the player stands.
TEST(ReliabilityRound5Bindings, ACustomBindingFileOfUnknownLinesKeepsTheDefaults)
{
  DataRun run;
  std::string settings = readText(run.data / "settings.ini");
  const std::string scheme = "control_scheme = Default";
  ASSERT_NE(settings.find(scheme), std::string::npos);
  settings.replace(settings.find(scheme), scheme.size(), "control_scheme = Custom");
  writeText(run.data / "settings.ini", settings);
  writeText(run.data / "bindings_mkb_custom.ini", "KC_NOSUCH1=VK_NOSUCH1\nKC_NOSUCH2=VK_NOSUCH2\n");
  writeText(run.scratch.path() / "position.input", "20 key key_f1 down\n22 key key_f1 up\n");
  const ProgramRun result = run.start(VANTREL_EXECUTABLE, {"--headless", "--frames", "30", "--size", "160x90", "--gamemode",
                                                           "KeyDriven", "--input-script",
                                                           (run.scratch.path() / "position.input").string()});
  EXPECT_EQ(result.status, 0) << outputEnd(result.output);
  EXPECT_EQ(countOf(result.output, "hold no binding the game knows (2 unknown lines: 'KC_NOSUCH1=VK_NOSUCH1', "
                                   "'KC_NOSUCH2=VK_NOSUCH2'): the defaults stay"),
            1u)
      << outputEnd(result.output);
  EXPECT_GE(countOf(result.output, "Player Position: ("), 1u) << outputEnd(result.output);
}

// GPU memory that runs out after the start's own check: under address-space caps a little apart,
// from one the particle buffers do not fit in to ones where the screenshot's read-back (a
// dedicated allocation at this size) used to fail after the start, every run either passes
// without a failed allocation or ends at its start with one line and exit status 1. None crashes
// (the read-back into a buffer without memory did), passes with buffers that got no memory (the
// particle buffers did), or fails a request after a start that succeeded: the start keeps what
// the run takes later.
TEST(ReliabilityRound5ReadBack, AnAllocationThatFailsAfterTheStartEndsTheRunWithOneLine)
{
  size_t failed = 0u;
  for (rlim_t megabytes = 4300u; megabytes <= 4800u; megabytes += 100u)
  {
    SCOPED_TRACE(megabytes);
    DataRun run;
    const ProgramRun result = run.start(VANTREL_EXECUTABLE, {"--headless", "--frames", "1", "--size", "2900x2900", "--screenshot", "shot.png"},
                                        ProgramLimits::cappedAt(megabytes * 1000000u));
    EXPECT_EQ(result.signal, 0) << outputEnd(result.output);
    if (result.status == 0)
    {
      EXPECT_EQ(result.output.find("Failed to allocate GPU memory"), std::string::npos) << outputEnd(result.output);
      EXPECT_EQ(countOf(result.output, "screenshot: "), 1u) << outputEnd(result.output);
      continue;
    }
    ++failed;
    EXPECT_EQ(result.status, 1) << outputEnd(result.output);
    ASSERT_EQ(countOf(result.output, "vantrel: "), 1u) << outputEnd(result.output);
    const size_t at = result.output.find("vantrel: ");
    const std::string line = result.output.substr(at, result.output.find('\n', at) - at);
    EXPECT_TRUE(line.find("could not be allocated") != std::string::npos ||
                line.find("the run takes after its start are not left under the address-space limit") != std::string::npos)
        << line;
    EXPECT_EQ(result.output.find("screenshot: "), std::string::npos) << outputEnd(result.output);
  }
  EXPECT_GE(failed, 1u) << "no cap was low enough to refuse the run";
}

// A device whose memory runs out after the first frame (the shim stands in front of the Vulkan
// loader): the screenshot's read-back buffer gets none, and the read-back says so instead of
// copying into it; the run ends with one line naming the picture and the memory, and exit status
// 1. The picture is large enough for its read-back to need memory of its own; a picture an
// earlier run left under its name is kept and not taken for this run's.
TEST(ReliabilityRound5ReadBack, ADeviceOutOfMemoryAfterTheStartEndsTheRunWithOneLine)
{
  struct Case
  {
    const char* program;
    std::vector<std::string> arguments;
    const char* prefix;
  };
  const Case cases[] = {
      {TESSEL_RENDERER_HOST_EXECUTABLE,
       {"--headless", "--frames", "1", "--data", ".", "--scene", "empty", "--size", "2900x2900", "--screenshot", "shot.png"}, ""},
      {VANTREL_EXECUTABLE, {"--headless", "--frames", "1", "--size", "2900x2900", "--screenshot", "shot.png"}, "vantrel: "},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.program);
    DataRun run;
    writeText(run.data / "shot.png", "an earlier run's picture");
    ProgramLimits limits;
    limits.environment = {std::string("LD_PRELOAD=") + TESSEL_GPU_MEMORY_GONE_SHIM, "TESSEL_TEST_GPU_MEMORY_GONE_AFTER_FRAMES=1"};
    const ProgramRun result = run.start(c.program, c.arguments, limits);
    EXPECT_EQ(result.signal, 0) << outputEnd(result.output);
    EXPECT_EQ(result.status, 1) << outputEnd(result.output);
    EXPECT_EQ(countOf(result.output, "Cannot read back image 'SceneScreenshots' (2900x2900): the GPU memory of its 33640000 bytes "
                                     "could not be allocated"),
              1u)
        << outputEnd(result.output);
    const std::string said = std::string(c.prefix) + "no screenshot was written to '" + (run.data / "shot.png").string() +
                             "': the GPU memory for its picture could not be allocated";
    EXPECT_EQ(countOf(result.output, said), 1u) << outputEnd(result.output);
    EXPECT_EQ(countOf(result.output, "GPU memory allocations failed during the run"), 0u) << outputEnd(result.output);
    EXPECT_EQ(countOf(result.output, "screenshot: "), 0u) << outputEnd(result.output);
    if (*c.prefix != '\0')
      EXPECT_EQ(countOf(result.output, c.prefix), 1u) << outputEnd(result.output);
    EXPECT_EQ(readText(run.data / "shot.png"), "an earlier run's picture");
  }
}

// The renderer host's --set of a configuration's name is the configuration it loads, and a name
// that is no plain name of config/ is refused in one short line before anything starts.
TEST(ReliabilityRound5Smaller, TheHostLoadsTheConfigurationItsOverrideNames)
{
  struct Case
  {
    const char* label;
    std::string value;
    int status;
    const char* said;
  };
  const Case cases[] = {
      {"a configuration that is not there", "nosuch", 1, "nosuch.renderer_config.json"},
      {"a path", "../settings", 2, "--set renderer_config needs the name of a configuration in config/"},
      {"a name longer than any", std::string(120055u, 'a'), 2, "--set renderer_config needs the name of a configuration in config/"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    DataRun run;
    std::vector<std::string> arguments = kHostRun;
    arguments.insert(arguments.end(), {"--set", "renderer_config=" + c.value});
    const ProgramRun result = run.start(TESSEL_RENDERER_HOST_EXECUTABLE, arguments);
    EXPECT_EQ(result.signal, 0) << outputEnd(result.output);
    EXPECT_EQ(result.status, c.status) << outputEnd(result.output);
    EXPECT_NE(result.output.find(c.said), std::string::npos) << outputEnd(result.output);
    // No line echoes a long value whole.
    EXPECT_LT(result.output.size(), c.status == 2 ? 20000u : std::string::npos) << outputEnd(result.output);
  }
}


// Without a Vulkan driver the renderer stops where its instance would be made: the game and the
// renderer host end with their start-failure line naming it and exit status 1, and nothing of the
// start after it (the GPU memory manager, the render process) runs on the missing device.
TEST(ReliabilityRound6Start, WithoutAVulkanDriverBothProgramsEndWithTheirLine)
{
  struct Case
  {
    const char* program;
    std::vector<std::string> arguments;
    const char* said;
  };
  const Case cases[] = {
      {VANTREL_EXECUTABLE, kGameRun, "vantrel: the renderer did not start: no Vulkan instance could be created\n"},
      {TESSEL_RENDERER_HOST_EXECUTABLE, kHostRun, "the renderer did not start: no Vulkan instance could be created\n"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.program);
    DataRun run;
    ProgramLimits limits;
    limits.environment = {"VK_ICD_FILENAMES=" + (run.scratch.path() / "no_such_driver.json").string()};
    const ProgramRun result = run.start(c.program, c.arguments, limits);
    EXPECT_EQ(result.signal, 0) << outputEnd(result.output);
    EXPECT_EQ(result.status, 1) << outputEnd(result.output);
    EXPECT_EQ(countOf(result.output, c.said), 1u) << outputEnd(result.output);
    EXPECT_EQ(countOf(result.output, "the renderer did not start: "), 1u) << outputEnd(result.output);
    EXPECT_EQ(countOf(result.output, "Initializing GPU Memory Manager"), 0u) << outputEnd(result.output);
    EXPECT_EQ(countOf(result.output, "Initializing Render Process"), 0u) << outputEnd(result.output);
  }
}

// Under an address-space cap each program either runs, or ends at its start with its one
// start-failure line and exit status 1: never a signal (the GPU memory manager asked the missing
// device for its memory types, and crashed, when the capped driver could not start; a heap that
// static construction made threw where nothing caught it under the smallest cap). The renderer
// host runs its small picture under 4 GB: the memory it keeps for its run no longer asks the
// driver's start headroom again, nor do the C library's heap arenas of its threads reserve their
// share of the limit.
TEST(ReliabilityRound6Start, UnderAnAddressSpaceCapEachProgramRunsOrEndsWithItsLine)
{
  {
    DataRun run;
    const ProgramRun result = run.start(TESSEL_RENDERER_HOST_EXECUTABLE, {"--headless", "--frames", "3", "--data", ".", "--size", "320x180"},
                                        ProgramLimits::cappedAt(4000u * 1000u * 1000u));
    EXPECT_EQ(result.signal, 0) << outputEnd(result.output);
    EXPECT_EQ(result.status, 0) << outputEnd(result.output);
  }
  const rlim_t caps[] = {500u * 1000u * 1000u, 1000u * 1000u * 1000u, 2000u * 1000u * 1000u, 3000u * 1000u * 1000u};
  for (const rlim_t cap : caps)
    for (const char* size : {"320x180", "1280x720"})
      for (const bool game : {true, false})
      {
        SCOPED_TRACE(std::to_string(cap / 1000000u) + " MB, " + size + (game ? ", the game" : ", the host"));
        DataRun run;
        const ProgramRun result =
            game ? run.start(VANTREL_EXECUTABLE, {"--headless", "--frames", "3", "--size", size}, ProgramLimits::cappedAt(cap))
                 : run.start(TESSEL_RENDERER_HOST_EXECUTABLE, {"--headless", "--frames", "3", "--data", ".", "--size", size},
                             ProgramLimits::cappedAt(cap));
        EXPECT_EQ(result.signal, 0) << outputEnd(result.output);
        if (result.status == 0)
          continue;
        EXPECT_EQ(result.status, 1) << outputEnd(result.output);
        const std::string prefix = game ? "\nvantrel: the " : "\nthe ";
        const std::string lines = "\n" + result.output;
        EXPECT_EQ(countOf(lines, prefix + "renderer did not start: ") + countOf(lines, prefix + "particle system did not start: "), 1u)
            << outputEnd(result.output);
        if (game)
          EXPECT_EQ(countOf(result.output, "vantrel: "), 1u) << outputEnd(result.output);
      }
}
