// The game and the renderer host on copies of the shipped data with one file, option or folder
// damaged: each run ends in time, with its documented status, a line naming what it could not
// use, no signal, and nothing changed outside its copy. The runs start from a copy whose shader
// cache one good run has filled, so that each costs a warm start.

#include "TesselProgramRun.h"
#include "renderer/support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{
using Tessel::Renderer::Testing::TemporaryDirectory;
using namespace Tessel::Testing;
namespace fs = std::filesystem;

struct Case
{
  const char* name;
  std::vector<std::string> arguments;
  // Damages the copy of the data the program runs on (given the copy and the scratch folder).
  std::function<void(const fs::path&, const fs::path&)> breakData;
  int status;
  // A text the output must hold (the file or option at fault, and for a renderer that did not
  // start the reason of its one line); empty where the run shows nothing.
  const char* message;
  // No deadline: no run is killed by the test itself, CTest's TIMEOUT bounds one that hangs.
  ProgramLimits limits{};
};

std::string nested(size_t p_Depth)
{
  return std::string(p_Depth, '[') + std::string(p_Depth, ']');
}

// Rewrites a JSON file of the copy through p_Edit.
void editJson(const fs::path& p_File, const std::function<void(rapidjson::Document&)>& p_Edit)
{
  rapidjson::Document document;
  document.Parse<rapidjson::kParseCommentsFlag>(readText(p_File).c_str());
  ASSERT_FALSE(document.HasParseError()) << p_File;
  p_Edit(document);
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> writer(text);
  document.Accept(writer);
  writeText(p_File, text.GetString());
}

std::function<void(const fs::path&, const fs::path&)> replaceWith(const char* p_File, std::string p_Text)
{
  return [p_File, p_Text](const fs::path& p_Data, const fs::path&) { writeText(p_Data / p_File, p_Text); };
}

std::function<void(const fs::path&, const fs::path&)> cutInHalf(const char* p_File)
{
  return [p_File](const fs::path& p_Data, const fs::path&) {
    const std::string text = readText(p_Data / p_File);
    writeText(p_Data / p_File, text.substr(0u, text.size() / 2u));
  };
}

// Sets a member of the hud sheet's first child.
std::function<void(const fs::path&, const fs::path&)> firstHudChild(const char* p_Member, const char* p_Json)
{
  return [p_Member, p_Json](const fs::path& p_Data, const fs::path&) {
    editJson(p_Data / "ui/sheet_hud.sheet.json", [&](rapidjson::Document& p_Sheet) {
      rapidjson::Value& child = p_Sheet["children"][0];
      rapidjson::Document value(&p_Sheet.GetAllocator());
      value.Parse(p_Json);
      child.RemoveMember(p_Member);
      child.AddMember(rapidjson::Value(p_Member, p_Sheet.GetAllocator()), rapidjson::Value(value, p_Sheet.GetAllocator()),
                      p_Sheet.GetAllocator());
    });
  };
}

void manyHudChildren(const fs::path& p_Data, const fs::path&)
{
  editJson(p_Data / "ui/sheet_hud.sheet.json", [](rapidjson::Document& p_Sheet) {
    rapidjson::Value& children = p_Sheet["children"];
    auto& allocator = p_Sheet.GetAllocator();
    for (uint32_t i = 0u; i < 100000u; ++i)
    {
      rapidjson::Value child(rapidjson::kObjectType);
      child.AddMember("name", rapidjson::Value(("extra_" + std::to_string(i)).c_str(), allocator), allocator);
      children.PushBack(child, allocator);
    }
  });
}

void manyUnknownSettings(const fs::path& p_Data, const fs::path&)
{
  std::string text = readText(p_Data / "settings.ini");
  for (uint32_t i = 0u; i < 100000u; ++i)
    text += "\nunknown_setting_" + std::to_string(i) + "=1";
  writeText(p_Data / "settings.ini", text + "\n");
}

void randomSettings(const fs::path& p_Data, const fs::path&)
{
  std::mt19937 random(77u);
  std::string text(2u << 20u, '\0');
  for (char& c : text)
    c = char(random());
  writeText(p_Data / "settings.ini", text);
}

void hugeString(const fs::path& p_Data, const fs::path&)
{
  editJson(p_Data / "strings/english/Interface.strings.json", [](rapidjson::Document& p_Table) {
    const std::string text(1u << 20u, 'x');
    p_Table.AddMember("ID_HUGE", rapidjson::Value(text.c_str(), p_Table.GetAllocator()), p_Table.GetAllocator());
  });
}

void manyLevelObjects(const fs::path& p_Data, const fs::path&)
{
  editJson(p_Data / "levels/empty_arena.level.json", [](rapidjson::Document& p_Level) {
    rapidjson::Value& objects = p_Level["objects"];
    auto& allocator = p_Level.GetAllocator();
    const rapidjson::Value first(objects[0], allocator);
    for (uint32_t i = 0u; i < 100000u; ++i)
    {
      rapidjson::Value object(first, allocator);
      object["name"].SetString(("object_" + std::to_string(i)).c_str(), allocator);
      objects.PushBack(object, allocator);
    }
  });
}

void longInputScriptLine(const fs::path&, const fs::path& p_Scratch)
{
  writeText(p_Scratch / "input.txt", "1 cursor 10 " + std::string(10u << 20u, '1') + "\n");
}

void inputScriptFolder(const fs::path&, const fs::path& p_Scratch)
{
  fs::create_directories(p_Scratch / "input.txt");
}

void logFolderIsAFile(const fs::path& p_Data, const fs::path&)
{
  fs::remove_all(p_Data / "logging");
  writeText(p_Data / "logging", "");
}

void windowDimensionsNotAPair(const fs::path& p_Data, const fs::path&)
{
  editJson(p_Data / "config/simple.renderer_config.json", [](rapidjson::Document& p_Config) {
    rapidjson::Value& dimensions = p_Config["renderWindows"][0]["dimensions"];
    dimensions.SetArray();
    dimensions.PushBack(1280, p_Config.GetAllocator());
  });
}

void qualitySettingsNumber(const fs::path& p_Data, const fs::path&)
{
  editJson(p_Data / "settings.vulkan.json", [](rapidjson::Document& p_Settings) { p_Settings["quality_settings"].SetInt(5); });
}

void gameModeWithMissingLevel(const fs::path& p_Data, const fs::path&)
{
  writeText(p_Data / "gamemodes/Broken.gamemode.json", R"({"startLevel": "no_such_level", "state": ""})");
}

// The runs of both programs pass on their status and message, which the back buffer's size does
// not change: they render at 160 x 90, but for the cases that damage the window's size or ask
// for a huge one.
const std::vector<std::string> kGameRunAtDefaultSize = {"--headless", "--frames", "5"};
const std::vector<std::string> kGameRun = {"--headless", "--frames", "5", "--size", "160x90"};
std::vector<std::string> gameRunWith(std::vector<std::string> p_More)
{
  std::vector<std::string> arguments = kGameRun;
  arguments.insert(arguments.end(), p_More.begin(), p_More.end());
  return arguments;
}
const std::vector<std::string> kHostRunAtDefaultSize = {"--headless", "--frames", "3", "--data", "."};
const std::vector<std::string> kHostRun = {"--headless", "--frames", "3", "--data", ".", "--size", "160x90"};

std::vector<Case> gameCases()
{
  const char* const config = "config/simple.renderer_config.json";
  return {
      {"DeepSheet", kGameRun, replaceWith("ui/sheet_hud.sheet.json", nested(100000u)), 0, "sheet_hud.sheet.json"},
      {"HugeSheetValues", gameRunWith({"--gamemode", "UIDemo"}),
       [](const fs::path& p_Data, const fs::path& p_Scratch) {
         firstHudChild("size", "[3e38, 3e38, 3e38, 3e38]")(p_Data, p_Scratch);
         firstHudChild("position", "[3e38, 3e38, 3e38, 3e38]")(p_Data, p_Scratch);
       },
       0, "sheet_hud.sheet.json"},
      {"SheetSizePastFloats", kGameRun, firstHudChild("size", "[1e39, 0, 0, 0]"), 0, "must be a finite number"},
      {"NegativeSheetScale", kGameRun, firstHudChild("scale", "-1"), 0, "sheet_hud.sheet.json"},
      {"SheetWithManyChildren", kGameRun, manyHudChildren, 0, ""},
      {"TruncatedSheet", kGameRun, cutInHalf("ui/sheet_hud.sheet.json"), 0, "sheet_hud.sheet.json"},
      {"ManyUnknownSettings", kGameRun, manyUnknownSettings, 0, ""},
      {"RandomSettingsFile", kGameRun, randomSettings, 0, "settings.ini"},
      {"HugeStringTableEntry", kGameRun, hugeString, 0, ""},
      {"DeepBindingSet", kGameRun, replaceWith("input_binding_sets/NextMain.input_bindings.json", nested(1000000u)), 0,
       "NextMain.input_bindings.json"},
      {"LongInputScriptLine", gameRunWith({"--input-script", "../input.txt"}), longInputScriptLine, 1, "input.txt"},
      {"InputScriptIsAFolder", gameRunWith({"--input-script", "../input.txt"}), inputScriptFolder, 1, "it is a directory"},
      {"UnknownGameMode", gameRunWith({"--gamemode", "NoSuchMode"}), nullptr, 0, "Unknown game mode 'NoSuchMode'"},
      {"GameModeWithMissingLevel", gameRunWith({"--gamemode", "Broken"}), gameModeWithMissingLevel, 0, "no_such_level"},
      {"LevelWithManyObjects", kGameRun, manyLevelObjects, 0, ""},
      {"LogFolderIsAFile", kGameRun, logFolderIsAFile, 0, "Cannot write the log file"},
      {"WindowDimensionsNotAPair", kGameRunAtDefaultSize, windowDimensionsNotAPair, 1, "simple.renderer_config.json': it has no render window"},
      {"TruncatedRenderSteps", kGameRun, cutInHalf("config/simple.render_steps.json"), 1,
       "simple.render_steps.json': it is not valid JSON"},
      {"TruncatedUniformBuffers", kGameRun, cutInHalf("config/default.uniform_buffers.json"), 1,
       "default.uniform_buffers.json': it is not valid JSON"},
      {"DeepRendererConfig", kGameRun, replaceWith(config, nested(100000u)), 1, "nests deeper than 256 levels"},
      {"DeepRendererSettings", kGameRun, replaceWith("settings.vulkan.json", nested(100000u)), 0, "settings.vulkan.json"},
      {"QualitySettingsNumber", kGameRun, qualitySettingsNumber, 0, "\"quality_settings\" should be a text"},
      {"DeepQualityPreset", kGameRun, replaceWith("config/high.quality_settings.json", nested(100000u)), 0,
       "high.quality_settings.json"},
      {"BackBufferPastMemory", {"--headless", "--frames", "5", "--size", "16384x16384"}, nullptr, 1, "could not be allocated",
       ProgramLimits::cappedAt(rlim_t(6500u) << 20u)},
  };
}

std::vector<Case> hostCases()
{
  return {
      {"DeepShaderCacheIndex", kHostRun, replaceWith("media/shaders/vulkan/shader_cache.json", nested(100000u)), 0,
       "shader_cache.json"},
      {"DeepResourcePoolConfig", kHostRun, replaceWith("config/default.resource_pool_config.json", nested(100000u)), 1,
       "default.resource_pool_config.json': it is not valid JSON (The document nests deeper than 256 levels.)"},
      {"DeepGpuProgramConfig", kHostRun, replaceWith("config/vulkan.gpu_program_config.json", nested(100000u)), 1,
       "vulkan.gpu_program_config.json': it is not valid JSON (The document nests deeper than 256 levels.)"},
      {"DeepMaterialPasses", kHostRun, replaceWith("config/simple.matpass_config.json", nested(100000u)), 1,
       "simple.matpass_config.json"},
      {"TruncatedRenderSteps", kHostRun, cutInHalf("config/simple.render_steps.json"), 1, "simple.render_steps.json'"},
      {"WindowDimensionsNotAPair", kHostRunAtDefaultSize, windowDimensionsNotAPair, 1, "it has no render window"},
      {"SettingNoFileHas", {"--headless", "--frames", "3", "--data", ".", "--size", "160x90", "--set", "nosuch.key=1"}, nullptr, 0,
       "--set nosuch.key: neither the settings file nor"},
  };
}

// Every file of the tree below p_Root with its text, to tell what a run changed.
std::vector<std::pair<std::string, std::string>> snapshot(const fs::path& p_Root)
{
  std::vector<std::pair<std::string, std::string>> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(p_Root))
    if (entry.is_regular_file())
      files.emplace_back(entry.path().lexically_relative(p_Root).string(), readText(entry.path()));
  std::sort(files.begin(), files.end());
  return files;
}

// Copies a data directory. The programs the build places in tools/ are only started, never
// written, and make up most of the data's size: the copy links to the original's.
void copyDataLinkingTools(const fs::path& p_Data, const fs::path& p_Copy)
{
  fs::create_directories(p_Copy);
  for (const fs::directory_entry& entry : fs::directory_iterator(p_Data))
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
}

// Runs each case on its own copy of a data copy that one good run of p_Program has warmed.
void runCases(const std::string& p_Program, const std::vector<std::string>& p_GoodRun, const std::vector<Case>& p_Cases)
{
  TemporaryDirectory scratch("tessel-bad-data");
  ASSERT_FALSE(scratch.path().empty());
  const fs::path warm = scratch.path() / "warm";
  fs::create_directories(warm);
  copyDataLinkingTools(TESSEL_SOURCE_DATA_DIR, warm / "data");
  removeRunOutputs(warm / "data");
  const ProgramRun good = runProgram(p_Program, p_GoodRun, warm / "data", warm);
  ASSERT_EQ(good.status, 0) << good.output;
  fs::remove_all(warm / "data/logging");
  fs::create_directories(warm / "data/logging");
  const auto source = snapshot(TESSEL_SOURCE_DATA_DIR);

  for (const Case& c : p_Cases)
  {
    SCOPED_TRACE(c.name);
    const fs::path run = scratch.path() / c.name;
    fs::create_directories(run);
    copyDataLinkingTools(warm / "data", run / "data");
    if (c.breakData)
      c.breakData(run / "data", run);
    const ProgramRun result = runProgram(p_Program, c.arguments, run / "data", run, c.limits);
    EXPECT_EQ(result.signal, 0) << outputEnd(result.output);
    ASSERT_NE(result.status, -1) << "did not exit:\n" << outputEnd(result.output);
    EXPECT_EQ(result.status, c.status) << outputEnd(result.output);
    if (c.message[0] != '\0')
      EXPECT_NE(result.output.find(c.message), std::string::npos) << outputEnd(result.output);
    // A run that ends early releases only what it made.
    EXPECT_EQ(result.output.find("Internal resources not created"), std::string::npos) << outputEnd(result.output);
    fs::remove_all(run);
  }
  EXPECT_TRUE(snapshot(TESSEL_SOURCE_DATA_DIR) == source) << "a run changed the shipped data";
}
} // namespace

TEST(BadDataGpuTest, GameEndsEachDamagedRunWithItsStatusAndMessage)
{
  runCases(VANTREL_EXECUTABLE, kGameRun, gameCases());
}

TEST(BadDataGpuTest, HostEndsEachDamagedRunWithItsStatusAndMessage)
{
  runCases(TESSEL_RENDERER_HOST_EXECUTABLE, kHostRun, hostCases());
}
