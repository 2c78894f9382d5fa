#include "TesselCoreSaveGameDesc.h"

#include "TesselCoreDataWrapper.h"
#include "TesselCoreFileWriter.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"

#include <array>
#include <cstdio>
#include <lz4.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tessel::Core
{
namespace
{
constexpr uint32_t kMaxLevelEntries = 1024u;
// The level count's top bit says that the quest records follow the levels: files written
// before the records were kept have a plain count there (never above kMaxLevelEntries).
constexpr uint32_t kQuestRecordsFollow = 0x80000000u;
// Far above the game's quests and their items: a larger count is a broken file.
constexpr uint32_t kMaxQuestRecords = 4096u;
constexpr uint32_t kMaxQuestStateEntries = 1024u;

// Reads or writes a list of (name, value) pairs: a u32 count, then the pairs.
template <typename Value, typename Serialize>
void serializePairs(Serializer& p_Serializer, std::vector<std::pair<Foundation::Name32, Value>>& p_Pairs,
                    uint32_t p_PairBytes, Serialize p_Value)
{
  uint32_t count = static_cast<uint32_t>(p_Pairs.size());
  p_Serializer.serializeU32(count);
  if (p_Serializer.isReading())
  {
    if (count > kMaxQuestStateEntries)
    {
      p_Serializer.fail("Too many quest state entries");
      return;
    }
    if (!p_Serializer.isCountReadable(count, p_PairBytes))
      return;
    p_Pairs.assign(count, std::pair<Foundation::Name32, Value>());
  }
  for (auto& [name, value] : p_Pairs)
  {
    p_Serializer.serializeName32(name);
    p_Value(value);
  }
}

void serializeQuestRecord(Serializer& p_Serializer, SaveGameQuestRecord& p_Record)
{
  p_Serializer.serializeName32(p_Record.name);
  p_Serializer.serializeBool(p_Record.state.active);
  serializePairs(p_Serializer, p_Record.state.checklist, 5u, [&p_Serializer](bool& p_Done) { p_Serializer.serializeBool(p_Done); });
  serializePairs(p_Serializer, p_Record.state.variables, 8u, [&p_Serializer](int32_t& p_Value) { p_Serializer.serializeI32(p_Value); });
  serializePairs(p_Serializer, p_Record.state.boolVariables, 5u,
                 [&p_Serializer](bool& p_Value) { p_Serializer.serializeBool(p_Value); });
}
// LZ4 cannot expand a block by more than this factor.
constexpr uint64_t kMaxLz4Ratio = 255u;
// The check a file of a description that carries one ends with: a CRC-32 over the header and
// the stored body, which finds every flipped bit and every run of damage up to 32 bits long.
constexpr uint64_t kChecksumSize = 4u;

uint32_t crc32Of(const uint8_t* p_Data, size_t p_Size, uint32_t p_Crc = 0u)
{
  static const auto s_Table = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0u; i < 256u; ++i)
    {
      uint32_t value = i;
      for (int bit = 0; bit < 8; ++bit)
        value = (value & 1u) != 0u ? 0xEDB88320u ^ (value >> 1u) : value >> 1u;
      table[i] = value;
    }
    return table;
  }();
  uint32_t crc = ~p_Crc;
  for (size_t i = 0u; i < p_Size; ++i)
    crc = s_Table[(crc ^ p_Data[i]) & 0xFFu] ^ (crc >> 8u);
  return ~crc;
}

uint32_t readU32(const uint8_t* p_Data)
{
  return static_cast<uint32_t>(p_Data[0]) | static_cast<uint32_t>(p_Data[1]) << 8 |
         static_cast<uint32_t>(p_Data[2]) << 16 | static_cast<uint32_t>(p_Data[3]) << 24;
}

void appendU32(ByteBuffer& p_Data, uint32_t p_Value)
{
  for (int i = 0; i < 4; ++i)
    p_Data.push_back(static_cast<uint8_t>(p_Value >> (8 * i)));
}
} // namespace

bool SaveGameDesc::ms_LoadPlayerFromSavegame = true;

bool DefaultResourceLoader::fileExists(const Foundation::String& p_Path)
{
  struct stat info;
  return ::stat(p_Path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool DefaultResourceLoader::readFile(const Foundation::String& p_Path, ByteBuffer& p_Data, size_t p_MaxBytes)
{
  // The first p_MaxBytes bytes of a regular file: a pipe would block the open, a device would
  // never end.
  struct stat info{};
  if (::stat(p_Path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return false;
  FILE* file = std::fopen(p_Path.c_str(), "rb");
  if (file == nullptr)
    return false;
  p_Data.clear();
  uint8_t buffer[4096];
  while (p_Data.size() < p_MaxBytes)
  {
    size_t wanted = std::min(sizeof(buffer), p_MaxBytes - p_Data.size());
    size_t got = std::fread(buffer, 1u, wanted, file);
    p_Data.insert(p_Data.end(), buffer, buffer + got);
    if (got < wanted)
      break;
  }
  bool failed = std::ferror(file) != 0;
  std::fclose(file);
  return !failed;
}

bool SaveGameStorage::isValidPath(const char* p_Path) const
{
  struct stat info{};
  return p_Path != nullptr && ::stat(p_Path, &info) == 0 && S_ISREG(info.st_mode);
}

SaveGameDesc::SaveGameDesc()
{
}

void SaveGameDesc::setToDefault()
{
  m_CurrentLevelName = Foundation::Name32::Blank;
  m_Levels.clear();
  m_QuestRecords.clear();
}

void SaveGameDesc::serialize(Serializer& p_Serializer)
{
  p_Serializer.serializeName32(m_CurrentLevelName);
  uint32_t count = static_cast<uint32_t>(m_Levels.size()) | kQuestRecordsFollow;
  p_Serializer.serializeU32(count);
  const bool withQuests = (count & kQuestRecordsFollow) != 0u;
  count &= ~kQuestRecordsFollow;
  if (p_Serializer.isReading())
  {
    if (!withQuests)
      m_QuestRecords.clear();
    if (count > kMaxLevelEntries)
    {
      p_Serializer.fail("Too many level entries");
      return;
    }
    if (!p_Serializer.isCountReadable(count, 5u))
      return;
    m_Levels.resize(count);
  }
  for (SaveGameLevelEntry& entry : m_Levels)
  {
    p_Serializer.serializeName32(entry.name);
    p_Serializer.serializeU8(entry.navigationMeshIndex);
  }
  if (!withQuests)
    return;
  uint32_t quests = static_cast<uint32_t>(m_QuestRecords.size());
  p_Serializer.serializeU32(quests);
  if (p_Serializer.isReading())
  {
    if (quests > kMaxQuestRecords)
    {
      p_Serializer.fail("Too many quest records");
      return;
    }
    // A name, the active flag and three counts at least.
    if (!p_Serializer.isCountReadable(quests, 17u))
      return;
    m_QuestRecords.assign(quests, SaveGameQuestRecord());
  }
  for (SaveGameQuestRecord& record : m_QuestRecords)
  {
    serializeQuestRecord(p_Serializer, record);
    if (p_Serializer.hasFailed())
      return;
  }
  // The quests take their saved states only from a body read for real.
  if (!p_Serializer.isReading() || p_Serializer.isDryRun())
    return;
  for (const SaveGameQuestRecord& record : m_QuestRecords)
  {
    if (Quest* quest = QuestManager::getInstance()->getByName(record.name))
    {
      quest->restoreState(record.state);
      quest->setQuestActive(record.state.active);
    }
  }
}

bool SaveGameDesc::readHeaderFromFile(const Foundation::String& p_Path, ResourceLoader& p_Loader)
{
  ByteBuffer data;
  size_t wanted = static_cast<size_t>(getPrefixSize()) + getHeaderSize();
  if (!p_Loader.readFile(p_Path, data, wanted) || data.size() < wanted)
    return false;
  return readHeader(data.data() + getPrefixSize(), getHeaderSize());
}

bool SaveGameDesc::readHeaderFromFile(const Foundation::String& p_Path)
{
  DefaultResourceLoader loader;
  return readHeaderFromFile(p_Path, loader);
}

bool SaveGameDesc::writeBinFile(const Foundation::String& p_Path)
{
  ByteBuffer file;
  return buildFileImage(file, false) && writeFileAtomically(p_Path, file);
}

bool SaveGameDesc::writeBinFileZipped(const Foundation::String& p_Path)
{
  ByteBuffer file;
  return buildFileImage(file, true) && writeFileAtomically(p_Path, file);
}

bool SaveGameDesc::writeToFile(const Foundation::String& p_Path)
{
  return isUsingZipCompression() ? writeBinFileZipped(p_Path) : writeBinFile(p_Path);
}

void SaveGameDesc::initFromGameState()
{
  LevelManager* levels = LevelManager::getInstance();
  m_CurrentLevelName = levels->getMainLevelName();
  m_Levels.clear();
  m_QuestRecords.clear();
  for (const Ptr<Quest>& quest : QuestManager::getInstance()->getObjects())
    m_QuestRecords.push_back(SaveGameQuestRecord{quest->getName(), quest->captureState()});
  if (Level* main = levels->getMainLevel())
    m_Levels.push_back(SaveGameLevelEntry{main->getName(), main->getNavigationMeshActiveIndex()});
}

void SaveGameDesc::apply()
{
  Level* main = LevelManager::getInstance()->getMainLevel();
  if (main == nullptr)
    return;
  for (const SaveGameLevelEntry& entry : m_Levels)
  {
    if (entry.name == main->getName())
      main->setNavigationMeshActiveIndex(entry.navigationMeshIndex);
  }
}

bool SaveGameDesc::buildFileImage(ByteBuffer& p_File, bool p_Zipped)
{
  MemoryWriteSerializer writer;
  serialize(writer);
  if (writer.hasFailed() || writer.getData().size() > kMaxBodySize)
    return false;
  const ByteBuffer& body = writer.getData();

  ByteBuffer header(getHeaderSize());
  uint32_t headerSize = static_cast<uint32_t>(header.size());
  if (!header.empty() && !writeHeader(header.data(), headerSize))
    return false;
  header.resize(headerSize);

  p_File.clear();
  appendU32(p_File, getFileHeaderID());
  if (p_Zipped)
  {
    int bound = LZ4_compressBound(static_cast<int>(body.size()));
    ByteBuffer compressed(static_cast<size_t>(bound));
    int written = body.empty() ? 0
                               : LZ4_compress_default(reinterpret_cast<const char*>(body.data()),
                                                      reinterpret_cast<char*>(compressed.data()),
                                                      static_cast<int>(body.size()), bound);
    if (written < 0 || (written == 0 && !body.empty()))
      return false;
    compressed.resize(static_cast<size_t>(written));
    appendU32(p_File, static_cast<uint32_t>(compressed.size()));
    appendU32(p_File, static_cast<uint32_t>(body.size()));
    p_File.insert(p_File.end(), header.begin(), header.end());
    p_File.insert(p_File.end(), compressed.begin(), compressed.end());
  }
  else
  {
    appendU32(p_File, static_cast<uint32_t>(body.size()));
    p_File.insert(p_File.end(), header.begin(), header.end());
    p_File.insert(p_File.end(), body.begin(), body.end());
  }
  if (carriesChecksum())
  {
    const size_t prefix = p_Zipped ? kZipPrefixSize : kPlainPrefixSize;
    appendU32(p_File, crc32Of(p_File.data() + prefix, p_File.size() - prefix));
  }
  return true;
}

bool SaveGameDesc::writeFileAtomically(const Foundation::String& p_Path, const ByteBuffer& p_File)
{
  if (FileWriter::writeAtomically(p_Path, p_File.data(), p_File.size()))
    return true;
  LogManager::getDefaultLog()->logMessage("src/core/TesselCoreSaveGameDesc.cpp",
                                          "Tessel::Core::SaveGameDesc::writeFileAtomically", __LINE__, 2,
                                          "Could not write the save game '" + p_Path + "'");
  return false;
}

bool SaveGameDesc::readBody(const uint8_t* p_Data, size_t p_Size, bool p_DryRun)
{
  MemoryReadSerializer reader(p_Data, p_Size);
  reader.setDryRun(p_DryRun);
  serialize(reader);
  if (reader.hasFailed())
  {
    setLoadError("The save game's body cannot be read: " + reader.getFailure());
    return false;
  }
  if (reader.getBytesLeft() != 0u)
  {
    setLoadError("The save game's body has unread data at its end");
    return false;
  }
  return true;
}

bool SaveGameDesc::readFromMemory(const uint8_t* p_Data, size_t p_Size)
{
  return readImage(p_Data, p_Size, true);
}

bool SaveGameDesc::initFromData(DataWrapper<uint8_t>& p_Data)
{
  return readImage(p_Data.data, p_Data.data != nullptr ? p_Data.size : 0u, false);
}

bool SaveGameDesc::readImage(const uint8_t* p_Data, size_t p_Size, bool p_Live)
{
  m_LoadError.clear();
  const uint64_t prefixSize = getPrefixSize();
  const uint64_t headerSize = getHeaderSize();
  if (p_Data == nullptr || p_Size < prefixSize + headerSize)
  {
    setLoadError("The save game is too short for its header");
    return false;
  }
  if (readU32(p_Data) != getFileHeaderID())
  {
    setLoadError("The file is not a save game of this game");
    return false;
  }
  const bool zipped = isUsingZipCompression();
  const uint64_t storedSize = zipped ? readU32(p_Data + 4) : readU32(p_Data + 4);
  const uint64_t bodySize = zipped ? readU32(p_Data + 8) : storedSize;
  // The header says whether the file ends with its check (older versions have none).
  if (!readHeader(p_Data + prefixSize, static_cast<uint32_t>(headerSize)))
  {
    setLoadError("The save game's header cannot be read");
    return false;
  }
  if (!isVersionSupported())
  {
    setLoadError("The save game's version is not supported by this build");
    return false;
  }
  const uint64_t checkSize = carriesChecksum() ? kChecksumSize : 0u;
  if (prefixSize + headerSize + storedSize + checkSize != p_Size)
  {
    setLoadError("The save game is truncated or has data beyond its body");
    return false;
  }
  if (bodySize > kMaxBodySize || (zipped && bodySize > storedSize * kMaxLz4Ratio + 16u))
  {
    setLoadError("The save game's body size is out of range");
    return false;
  }
  if (checkSize != 0u &&
      crc32Of(p_Data + prefixSize, static_cast<size_t>(headerSize + storedSize)) != readU32(p_Data + p_Size - kChecksumSize))
  {
    setLoadError("The save game is damaged: its header and body do not match their check");
    return false;
  }

  const uint8_t* stored = p_Data + prefixSize + headerSize;
  ByteBuffer inflated;
  const uint8_t* body = stored;
  if (zipped)
  {
    inflated.resize(static_cast<size_t>(bodySize));
    int got = bodySize == 0u ? 0
                             : LZ4_decompress_safe(reinterpret_cast<const char*>(stored),
                                                   reinterpret_cast<char*>(inflated.data()),
                                                   static_cast<int>(storedSize), static_cast<int>(bodySize));
    if (got < 0 || static_cast<uint64_t>(got) != bodySize || (bodySize == 0u && storedSize != 0u))
    {
      setLoadError("The save game's body cannot be decompressed");
      return false;
    }
    body = inflated.data();
  }
  // Check the whole body before anything of the running game is touched.
  if (!readBody(body, static_cast<size_t>(bodySize), true))
    return false;
  return !p_Live || readBody(body, static_cast<size_t>(bodySize), false);
}

bool SaveGameDesc::readFromFile(const Foundation::String& p_Path)
{
  ByteBuffer data;
  DefaultResourceLoader loader;
  const size_t limit = static_cast<size_t>(getPrefixSize()) + getHeaderSize() + kMaxBodySize + 1u;
  if (!loader.readFile(p_Path, data, limit))
  {
    m_LoadError = "The save game '" + p_Path + "' cannot be opened";
    return false;
  }
  setFileName(p_Path);
  return readFromMemory(data.data(), data.size());
}
} // namespace Tessel::Core
