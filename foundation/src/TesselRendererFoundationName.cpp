#include "TesselRendererFoundationName.h"

#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererFoundationContainers.h"
#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererFoundationThreading.h"
#include "TesselRendererLogging.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>

#include <rapidjson/filewritestream.h>
#include <rapidjson/prettywriter.h>

namespace Tessel::Renderer::Foundation
{
namespace
{
constexpr uint32_t kNameTextBufferSize = 0x800000u;
constexpr uint32_t kNameTableNodeCount = 128000u;
constexpr uint32_t kNameTableBucketCount = 128001u;

// Everything of the table in one heap block, created at its first use and never destroyed.
struct NameTableStorage
{
  ReadWriteLock lock;
  FixedHashMap<uint32_t, kNameTableNodeCount, kNameTableBucketCount> map;
  uint8_t* textBuffer = nullptr;
  Memory::LinearAllocator nameAllocator;
};

NameTableStorage* g_NameTableStorage = nullptr;
std::once_flag g_NameTableOnceFlag;

void createNameTableStorage()
{
  NameTableStorage* storage = new NameTableStorage();
  storage->textBuffer = static_cast<uint8_t*>(malloc(kNameTextBufferSize));
  Memory::LinearAllocator& allocator = storage->nameAllocator;
  allocator.m_Name = "Name Allocator";
  // Without its buffer the table stores no text at all.
  allocator.m_Capacity = storage->textBuffer != nullptr ? kNameTextBufferSize : 0u;
  allocator.m_Offset = 0u;
  allocator.m_StartOffset = 0u;
  g_NameTableStorage = storage;
}

NameTableStorage& getNameTableStorage()
{
  NameTable::init();
  return *g_NameTableStorage;
}

bool isNameRegistered(NameTableStorage& p_Storage, uint32_t p_Hash)
{
  ReadLockGuard guard(&p_Storage.lock);
  return p_Storage.map.find(p_Hash) != nullptr;
}

// Copies the text into the buffer and points the hash at it, resetting the whole table
// when the buffer is full. Messages go out after the write lock is released, so that
// a log listener that looks names up cannot deadlock on it.
void storeNameText(NameTableStorage& p_Storage, uint32_t p_Hash, const char* p_Text)
{
  const size_t length = strlen(p_Text) + 1u;
  const uint32_t size = length > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(length);
  bool exhausted = false;
  bool stored = false;
  {
    WriteLockGuard guard(&p_Storage.lock);
    Memory::LinearAllocator& allocator = p_Storage.nameAllocator;
    uint32_t offset = allocator.tryAllocate(size, 1u);
    if (offset == Memory::LinearAllocator::kInvalidOffset)
    {
      exhausted = true;
      allocator.reset();
      p_Storage.map.clear();
      offset = allocator.tryAllocate(size, 1u);
    }
    if (offset != Memory::LinearAllocator::kInvalidOffset)
    {
      memcpy(p_Storage.textBuffer + offset, p_Text, size);
      if (uint32_t* slot = p_Storage.map.findOrInsert(p_Hash))
        *slot = offset;
      stored = true;
    }
  }
  if (exhausted)
    Logging::logMessage(Logging::kWarning, "%s", "Name table exhausted. Resetting...");
  if (!stored)
    Logging::logMessage(Logging::kError, "Linear allocator '%s' failed to allocate memory...",
                        p_Storage.nameAllocator.m_Name);
}

bool isVersionZero(const JsonValue& p_Root)
{
  const JsonValue::ConstMemberIterator version = p_Root.FindMember("version");
  return version != p_Root.MemberEnd() && version->value.IsNumber() && version->value.GetDouble() == 0.0;
}
} // namespace

Name::Name(const char* p_Text) : m_Hash(hashName(p_Text))
{
  NameTable::registerName(m_Hash, p_Text);
}

const char* Name::c_str() const
{
  return NameTable::getString(m_Hash);
}

void NameTable::init()
{
  std::call_once(g_NameTableOnceFlag, &createNameTableStorage);
}

void NameTable::registerName(uint32_t p_Hash, const char* p_Text)
{
  if (p_Text == nullptr)
    return;
  NameTableStorage& storage = getNameTableStorage();
  // The first text registered for a hash wins.
  if (isNameRegistered(storage, p_Hash))
    return;
  storeNameText(storage, p_Hash, p_Text);
}

const char* NameTable::getString(uint32_t p_Hash)
{
  NameTableStorage& storage = getNameTableStorage();
  ReadLockGuard guard(&storage.lock);
  const uint32_t* offset = storage.map.find(p_Hash);
  return offset != nullptr ? reinterpret_cast<const char*>(storage.textBuffer + *offset) : kUnknownName;
}

String NameTable::copyString(uint32_t p_Hash)
{
  NameTableStorage& storage = getNameTableStorage();
  ReadLockGuard guard(&storage.lock);
  const uint32_t* offset = storage.map.find(p_Hash);
  return String(offset != nullptr ? reinterpret_cast<const char*>(storage.textBuffer + *offset) : kUnknownName);
}

void NameTable::readFromJson(const char* p_Path)
{
  JsonDocument document;
  JSONHelper::parseFile(p_Path, document);
  if (!document.IsObject() || !isVersionZero(document))
    return;
  const JsonValue::ConstMemberIterator names = document.FindMember("names");
  if (names == document.MemberEnd() || !names->value.IsArray() || names->value.Empty())
    return;
  for (const JsonValue& element : names->value.GetArray())
  {
    if (!element.IsObject())
      continue;
    const JsonValue::ConstMemberIterator text = element.FindMember("string");
    if (text == element.MemberEnd() || !text->value.IsString())
      continue;
    // The stored "hash" is only for readers of the file; the text decides.
    const char* string = text->value.GetString();
    registerName(hashName(string), string);
  }
}

void NameTable::writeToJson(const char* p_Path)
{
  // Streamed name by name: a table of any size is written without a document of it on the JSON
  // heap. The text goes to a file beside the target that replaces it once whole.
  const std::string temporaryPath = std::string(p_Path) + ".tmp";
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kJsonFileBufferSize]);
  FILE* file = buffer != nullptr ? fopen(temporaryPath.c_str(), "wb") : nullptr;
  if (file == nullptr)
  {
    Logging::logMessage(Logging::kWarning, "Failed writing the name table '%s': the file cannot be opened", p_Path);
    return;
  }
  NameTableStorage& storage = getNameTableStorage();
  rapidjson::FileWriteStream stream(file, buffer.get(), kJsonFileBufferSize);
  rapidjson::PrettyWriter<rapidjson::FileWriteStream, rapidjson::UTF8<>, rapidjson::UTF8<>, rapidjson::CrtAllocator> writer(
      stream);
  writer.StartObject();
  writer.Key("names");
  writer.StartArray();
  {
    // The texts are written while the lock is held: once it is released a reset by another
    // thread may reuse the buffer.
    ReadLockGuard guard(&storage.lock);
    storage.map.forEach(
        [&](uint32_t p_Hash, uint32_t p_Offset)
        {
          writer.StartObject();
          writer.Key("hash");
          writer.Uint(p_Hash);
          writer.Key("string");
          writer.String(reinterpret_cast<const char*>(storage.textBuffer + p_Offset));
          writer.EndObject();
        });
  }
  writer.EndArray();
  writer.Key("version");
  writer.Uint(0u);
  writer.EndObject();
  stream.Flush();
  const bool written = ferror(file) == 0;
  // The close flushes the last buffered bytes: a full disk may show only here.
  const bool closed = fclose(file) == 0;
  if (!written || !closed || std::rename(temporaryPath.c_str(), p_Path) != 0)
  {
    std::remove(temporaryPath.c_str());
    Logging::logMessage(Logging::kWarning, "Failed writing the name table '%s': the file cannot be written", p_Path);
  }
}

ReadWriteLock& NameTable::getLock()
{
  return getNameTableStorage().lock;
}
} // namespace Tessel::Renderer::Foundation
