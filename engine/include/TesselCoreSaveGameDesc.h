#pragma once
// The engine's save machinery: SaveGameDesc, the description of one save game that the game
// derives from, and the file format it is written in.
//
// File layout (all integers u32, little-endian):
//   compressed (isUsingZipCompression):  file id | compressed body size | body size | header | LZ4 block
//   uncompressed:                        file id | body size | header | body
// The prefix is 12 bytes compressed and 8 bytes uncompressed; the header (getHeaderSize()
// bytes, the game's) follows it; the body is what serialize writes (TesselCoreSerializer.h).
// The file id is getFileHeaderID(). A file whose header carriesChecksum() ends with a u32
// CRC-32 over the header and the stored body, after the body (the sizes count the body only).
//
// Writing goes to a temporary file of its own beside the path, flushed to disk and then renamed over it, so
// a failure or a crash during a save leaves the previous save as it was.
//
// Reading checks the prefix, reads the header, refuses a header whose version
// isVersionSupported() rejects, bounds every size by the file's length and by kMaxBodySize,
// compares the checksum where the header says there is one, and reads
// the body twice: first as a dry run that only checks it, then for real. A body that fails
// to read, or leaves bytes unread, is refused before anything of the running game changes;
// only a body that read whole is handed on (the engine then calls apply()).

#include "TesselCoreObjectDesc.h"
#include "TesselCoreQuest.h"
#include "TesselCoreSerializer.h"
#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Tessel::Core
{
using ByteBuffer = std::vector<uint8_t>;

// Reads files for the engine.
class ResourceLoader
{
public:
  virtual ~ResourceLoader() = default;
  // At most p_MaxBytes from the file's start; false when it cannot be opened.
  virtual bool readFile(const Foundation::String& p_Path, ByteBuffer& p_Data, size_t p_MaxBytes) = 0;
};

class DefaultResourceLoader : public ResourceLoader
{
public:
  bool readFile(const Foundation::String& p_Path, ByteBuffer& p_Data, size_t p_MaxBytes) override;
  // Whether a regular file is at the path.
  static bool fileExists(const Foundation::String& p_Path);
};

// Where saves are kept; the description asks it whether a path can hold a save.
class SaveGameStorage
{
public:
  virtual ~SaveGameStorage() = default;
  virtual bool isValidPath(const char* p_Path) const;
};

struct SaveGameLevelEntry
{
  Foundation::Name32 name;
  uint8_t navigationMeshIndex = 0u;
};

// One quest of the quest manager as the save keeps it.
struct SaveGameQuestRecord
{
  Foundation::Name32 name;
  QuestState state;
};

class SaveGameDesc : public ObjectDesc
{
public:
  static constexpr uint32_t kZipPrefixSize = 12u;
  static constexpr uint32_t kPlainPrefixSize = 8u;
  static constexpr uint32_t kMaxBodySize = 64u * 1024u * 1024u;
  // Set by default; the game clears it to load a save without its player.
  static bool ms_LoadPlayerFromSavegame;

  SaveGameDesc();

  // Virtual operations in the engine's slot order.
  void setToDefault() override;
  void serialize(Serializer& p_Serializer) override;
  virtual bool readHeaderFromFile(const Foundation::String& p_Path, ResourceLoader& p_Loader);
  virtual bool readHeaderFromFile(const Foundation::String& p_Path);
  virtual bool readHeader(const uint8_t* p_Data, uint32_t p_Size) { return false; }
  virtual bool writeHeader(uint8_t* p_Data, uint32_t& p_Size) { return false; }
  virtual uint32_t getHeaderSize() const { return 0u; }
  virtual uint32_t getFileHeaderID() const { return 0u; }
  virtual Foundation::String getIconName() const { return Foundation::String(); }
  virtual bool writeBinFile(const Foundation::String& p_Path);
  virtual bool writeBinFileZipped(const Foundation::String& p_Path);
  virtual void initFromGameState();
  virtual void apply();
  virtual bool isSaveGameLoadable(const Foundation::String& p_Path, SaveGameStorage& p_Storage) { return false; }
  virtual bool isVersionSupported() const { return true; }
  virtual Foundation::String getSlotDescription() const { return Foundation::String(); }
  virtual void getStorageDisplayNames(Foundation::String& p_Title, Foundation::String& p_Subtitle) const {}
  virtual void setNoFileHeader(bool p_On) {}
  // Whether the file of the header this description holds (read, or about to be written) ends
  // with a CRC-32 over its header and stored body; files of older versions have none.
  virtual bool carriesChecksum() const { return false; }
  // Marks the description's header as that of a slot whose file failed its checks, the way
  // the game's menu recognises a corrupted slot.
  virtual void markCorrupted() {}

  // The prefix size of this description's files.
  uint32_t getPrefixSize() const { return isUsingZipCompression() ? kZipPrefixSize : kPlainPrefixSize; }

  // The whole file: prefix, header and body; false when serialize failed.
  bool buildFileImage(ByteBuffer& p_File, bool p_Zipped);
  // Writes the file image through the temporary file; isUsingZipCompression() decides.
  bool writeToFile(const Foundation::String& p_Path);
  // Reads a whole file as described above; false, with getLoadError() saying why, when the
  // file is not a whole, readable save of a supported version.
  bool readFromMemory(const uint8_t* p_Data, size_t p_Size);
  bool readFromFile(const Foundation::String& p_Path);
  // Reads a whole file image as readFromMemory does, but only into the description: the body
  // is read as a dry run, so nothing of the running game changes and apply() is not due.
  bool initFromData(DataWrapper<uint8_t>& p_Data) override;
  // The file image the description was listed from (the save cache keeps it with the header),
  // empty when none was kept.
  const ByteBuffer& getStoredData() const { return m_StoredData; }
  ByteBuffer& getStoredData() { return m_StoredData; }
  void setStoredData(ByteBuffer p_Data) { m_StoredData = std::move(p_Data); }
  const Foundation::String& getLoadError() const { return m_LoadError; }

  // The base description's fields.
  const Foundation::String& getFileName() const { return m_FileName; }
  void setFileName(const Foundation::String& p_Name) { m_FileName = p_Name; }
  const Foundation::String& getSaveName() const { return m_SaveName; }
  void setSaveName(const Foundation::String& p_Name) { m_SaveName = p_Name; }
  const Foundation::String& getTypeText() const { return m_TypeText; }
  void setTypeText(const Foundation::String& p_Text) { m_TypeText = p_Text; }
  uint32_t getTypeValue() const { return m_TypeValue; }
  void setTypeValue(uint32_t p_Value) { m_TypeValue = p_Value; }
  Foundation::Name32 getCurrentLevelName() const { return m_CurrentLevelName; }
  void setCurrentLevelName(Foundation::Name32 p_Name) { m_CurrentLevelName = p_Name; }
  std::vector<SaveGameLevelEntry>& getLevels() { return m_Levels; }
  const std::vector<SaveGameLevelEntry>& getLevels() const { return m_Levels; }
  // The quests' states: captured by initFromGameState, put back into the quests of the same
  // name when the body is read for real (a dry run only fills the records). A file written
  // before the records were kept has none, and the quests keep their states.
  std::vector<SaveGameQuestRecord>& getQuestRecords() { return m_QuestRecords; }
  const std::vector<SaveGameQuestRecord>& getQuestRecords() const { return m_QuestRecords; }

protected:
  // Reads the body once; false when it failed or left bytes unread.
  bool readBody(const uint8_t* p_Data, size_t p_Size, bool p_DryRun);
  void setLoadError(const Foundation::String& p_Error) { m_LoadError = p_Error; }

private:
  bool writeFileAtomically(const Foundation::String& p_Path, const ByteBuffer& p_File);
  // readFromMemory's checks and dry run; the real read only when p_Live.
  bool readImage(const uint8_t* p_Data, size_t p_Size, bool p_Live);

  Foundation::String m_FileName;
  Foundation::String m_SaveName;
  Foundation::String m_TypeText;
  uint32_t m_TypeValue = 0u;
  Foundation::Name32 m_CurrentLevelName;
  std::vector<SaveGameLevelEntry> m_Levels;
  std::vector<SaveGameQuestRecord> m_QuestRecords;
  Foundation::String m_LoadError;
  ByteBuffer m_StoredData;
};
} // namespace Tessel::Core
