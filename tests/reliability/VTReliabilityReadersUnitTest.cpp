// Every reader of a whole file, handed what a player's disk may hold in a file's place: a folder,
// a pipe, a device, a file past the reader's limit, an empty file, nothing. None blocks, reads
// without end or crashes; each refusal is one line that gives the reason. The JSON heap takes a
// document larger than itself, and the name table is written whole at any size.

#include "TesselCoreDataManagers.h"
#include "TesselCoreIniFile.h"
#include "TesselCoreLog.h"
#include "TesselCoreSettingsManager.h"
#include "TesselFoundationJsonUtil.h"
#include "TesselUI3DSheetReader.h"
#include "TesselUIInputScript.h"
#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererSettingsJson.h"
#include "TesselRendererShaderFiles.h"
#include "TesselRendererTextureFile.h"
#include "renderer/support/TesselRendererLogCapture.h"
#include "renderer/support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace reliability_readers_test
{
namespace fs = std::filesystem;
namespace RendererFoundation = Tessel::Renderer::Foundation;
using Tessel::Core::LogEntry;
using Tessel::Core::LogManager;
using Tessel::Foundation::String;
using Tessel::Renderer::Testing::LogCapture;
using Tessel::Renderer::Testing::TemporaryDirectory;

// What a reader said about a file: the lines of both logs at warning level and above, and the
// reason it handed back, if any.
struct Said
{
  bool read = false;
  std::vector<std::string> lines;
};

// Collects the engine log's warnings while it lives.
struct EngineWarnings
{
  EngineWarnings()
  {
    previous = LogManager::getDefaultLog()->setListener([this](const LogEntry& p_Entry) {
      if (p_Entry.level >= 2)
        lines.emplace_back(p_Entry.text.c_str());
    });
  }
  ~EngineWarnings() { LogManager::getDefaultLog()->setListener(previous); }
  std::vector<std::string> lines;
  Tessel::Core::Log::Listener previous;
};

struct Reader
{
  const char* name;
  uint64_t limit;
  // Whether the reader's own line names the file (a reader that only hands a reason back leaves
  // that to its caller).
  bool namesFile;
  std::function<Said(const std::string&)> read;
};

Said withReason(bool p_Read, const std::string& p_Reason)
{
  Said said;
  said.read = p_Read;
  if (!p_Reason.empty())
    said.lines.push_back(p_Reason);
  return said;
}

const std::vector<Reader>& readers()
{
  static const std::vector<Reader> list = {
      {"renderer JSON document", RendererFoundation::kJsonFileMaxSize, true,
       [](const std::string& p_Path) {
         RendererFoundation::JsonDocument document;
         return withReason(RendererFoundation::JSONHelper::parseFile(p_Path.c_str(), document), "");
       }},
      {"renderer settings file", RendererFoundation::kJsonFileMaxSize, true,
       [](const std::string& p_Path) {
         RendererFoundation::JsonDocument document;
         return withReason(Tessel::Renderer::Settings::Internal::loadJsonFile(p_Path.c_str(), true, document) ==
                               Tessel::Renderer::Settings::Internal::JsonFileResult::kOk,
                           "");
       }},
      {"shader cache index", 0x10000000u, true,
       [](const std::string& p_Path) {
         RendererFoundation::Vector<char> text;
         return withReason(Tessel::Renderer::ShaderFiles::readText(p_Path.c_str(), text), "");
       }},
      {"texture", 0xFFFFFFFFu, false,
       [](const std::string& p_Path) {
         std::string reason;
         const bool read = !Tessel::Renderer::Textures::loadFile(p_Path.c_str(), &reason).empty();
         return withReason(read, read ? "" : reason);
       }},
      {"packed file", RendererFoundation::kPackedFileMaxFileSize, true,
       [](const std::string& p_Path) {
         RendererFoundation::Vector<uint8_t> bytes;
         return withReason(RendererFoundation::readCompressedFile(p_Path.c_str(), bytes), "");
       }},
      {"player's settings", Tessel::Core::SettingsManager::kMaxFileSize, true,
       [](const std::string& p_Path) {
         Tessel::Core::SettingsManager settings;
         return withReason(settings.loadFile(p_Path.c_str(), true), "");
       }},
      {"key bindings", Tessel::Core::IniFile::kMaxFileSize, true,
       [](const std::string& p_Path) {
         Tessel::Core::IniFile::Entries entries;
         return withReason(Tessel::Core::IniFile::parse(p_Path.c_str(), nullptr, true, entries), "");
       }},
      {"engine JSON document", 0x10000000u, false,
       [](const std::string& p_Path) {
         rapidjson::Document document;
         std::string reason;
         const bool read = Tessel::Foundation::JsonUtil::loadFromFile(document, p_Path.c_str(), &reason);
         return withReason(read, reason);
       }},
      {"input script", 0x1000000u, true,
       [](const std::string& p_Path) {
         Tessel::UI::InputScript script;
         return withReason(script.load(p_Path.c_str()), "");
       }},
      {"UI sheet", 0x4000000u, true,
       [](const std::string& p_Path) {
         String error;
         // Only files that are no sheet come here: no shape is made.
         const bool read = Tessel::UI3D::SheetReader::readFile(p_Path.c_str(), error) != nullptr;
         return withReason(read, error.c_str());
       }},
      {"offline data", Tessel::Core::OfflineDataContainer::kMaxFileSize, true,
       [](const std::string& p_Path) {
         Tessel::Core::OfflineDataContainer container;
         return withReason(container.loadFromFile(p_Path.c_str()), "");
       }},
  };
  return list;
}

enum class Kind
{
  kDirectory,
  kPipe,
  kDevice,
  kPastLimit,
  kEmpty,
  kMissing,
};

struct FileKind
{
  const char* name;
  Kind kind;
  // The words of the refusal's reason; nullptr where the reader may take the file or stay silent.
  const char* reason;
};

// Makes the file of the kind at p_Path.
void make(Kind p_Kind, const std::string& p_Path, uint64_t p_Limit)
{
  switch (p_Kind)
  {
  case Kind::kDirectory:
    fs::create_directory(p_Path);
    break;
  case Kind::kPipe:
    ASSERT_EQ(mkfifo(p_Path.c_str(), 0600), 0);
    break;
  case Kind::kDevice:
    fs::create_symlink("/dev/zero", p_Path);
    break;
  case Kind::kPastLimit:
    // Sparse: the size is stated, the bytes are never written.
    std::ofstream(p_Path, std::ios::binary).put('{');
    ASSERT_EQ(truncate(p_Path.c_str(), off_t(p_Limit + 1u)), 0);
    break;
  case Kind::kEmpty:
    std::ofstream(p_Path, std::ios::binary).flush();
    break;
  case Kind::kMissing:
    break;
  }
}

size_t countHolding(const std::vector<std::string>& p_Lines, const std::string& p_Text)
{
  size_t count = 0u;
  for (const std::string& line : p_Lines)
    count += line.find(p_Text) != std::string::npos ? 1u : 0u;
  return count;
}

TEST(ReliabilityReaders, EveryReaderRefusesWhatIsNoFileOfItsSizeWithOneLineAndNeverBlocks)
{
  const FileKind kinds[] = {
      {"folder", Kind::kDirectory, "directory"},  {"pipe", Kind::kPipe, "pipe"},
      {"device", Kind::kDevice, "device"},        {"past the limit", Kind::kPastLimit, "larger than"},
      {"empty", Kind::kEmpty, nullptr},           {"missing", Kind::kMissing, nullptr},
  };
  TemporaryDirectory directory("reliability-readers");
  LogCapture rendererLog;
  uint32_t index = 0u;
  for (const Reader& reader : readers())
    for (const FileKind& kind : kinds)
    {
      SCOPED_TRACE(std::string(reader.name) + ", " + kind.name);
      const std::string path = directory.path(("file_" + std::to_string(index++) + ".in").c_str());
      make(kind.kind, path, reader.limit);
      rendererLog.clear();
      EngineWarnings engineLog;
      Said said = reader.read(path);
      for (const LogCapture::Line& line : rendererLog.lines())
        if (line.level >= Tessel::Renderer::Logging::kWarning)
          said.lines.push_back(line.text);
      said.lines.insert(said.lines.end(), engineLog.lines.begin(), engineLog.lines.end());
      if (kind.kind == Kind::kEmpty)
        continue;
      EXPECT_FALSE(said.read);
      if (kind.reason == nullptr)
        continue;
      std::string all;
      for (const std::string& line : said.lines)
        all += line + "\n";
      EXPECT_EQ(countHolding(said.lines, kind.reason), 1u) << all;
      if (reader.namesFile)
        EXPECT_EQ(countHolding(said.lines, path), 1u) << all;
    }
}

// A document larger than the JSON heap (32 MiB) is parsed whole: the heap borrows from the
// system heap instead of handing the parser a null block.
TEST(ReliabilityReaders, AJsonDocumentLargerThanTheJsonHeapIsParsedWhole)
{
  TemporaryDirectory directory("reliability-json-heap");
  const std::string path = directory.path("large.json");
  constexpr uint32_t kEntries = 400000u;
  {
    std::ofstream file(path, std::ios::binary);
    file << "{\"entries\": [";
    for (uint32_t i = 0u; i < kEntries; ++i)
      file << (i ? "," : "") << "{\"name\": \"entry_" << i << "\", \"values\": [1, 2, 3, 4]}";
    file << "]}";
  }
  RendererFoundation::JsonDocument document;
  ASSERT_TRUE(RendererFoundation::JSONHelper::parseFile(path.c_str(), document));
  ASSERT_TRUE(document.IsObject() && document["entries"].IsArray());
  EXPECT_EQ(document["entries"].Size(), kEntries);
  EXPECT_STREQ(document["entries"][kEntries - 1u]["name"].GetString(), ("entry_" + std::to_string(kEntries - 1u)).c_str());
}

// The name table of a large level and a large cache is written whole and reads back.
TEST(ReliabilityReaders, ANameTableOfTwoHundredThousandNamesIsWrittenWholeAndReadsBack)
{
  TemporaryDirectory directory("reliability-names");
  const std::string path = directory.path("names_table.json");
  RendererFoundation::NameTable::init();
  constexpr uint32_t kNames = 200000u;
  for (uint32_t i = 0u; i < kNames; ++i)
    RendererFoundation::Name(("reliability_name_" + std::to_string(i)).c_str());
  RendererFoundation::NameTable::writeToJson(path.c_str());
  RendererFoundation::JsonDocument document;
  ASSERT_TRUE(RendererFoundation::JSONHelper::parseFile(path.c_str(), document));
  ASSERT_TRUE(document.IsObject() && document["names"].IsArray());
  EXPECT_GE(document["names"].Size(), kNames);
  EXPECT_EQ(document["version"].GetUint(), 0u);
  uint32_t found = 0u;
  for (const RendererFoundation::JsonValue& entry : document["names"].GetArray())
    found += std::string(entry["string"].GetString()).rfind("reliability_name_", 0u) == 0u ? 1u : 0u;
  EXPECT_EQ(found, kNames);
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}
} // namespace reliability_readers_test
