// The offline message data: the developers' tutorial and level messages as one byte buffer.
// Format version 2 is written; versions 0 and 1 are read too (their extra fields are skipped).
// The data comes from a file, so every count and field is checked before it is used.
#include "VTOnlinePlayerMessages.h"

#include <algorithm>

namespace Vantrel
{
namespace
{
using Tessel::Foundation::NetUtils::LinearBuffer;
using Tessel::Foundation::NetUtils::readNext;
using Tessel::Foundation::NetUtils::ReadSerializer;
using Tessel::Foundation::NetUtils::skipNext;
using Tessel::Foundation::NetUtils::writeNext;

bool readEntry(ReadSerializer& p_Reader, uint8_t p_Version, OfflineMessage& p_Entry)
{
  uint8_t identifier[kOfflineMessageIdentifierSize] = {};
  readNext(p_Reader, identifier, static_cast<uint32_t>(kOfflineMessageIdentifierSize));
  std::copy(identifier, identifier + kOfflineMessageIdentifierSize, reinterpret_cast<uint8_t*>(p_Entry.identifier));
  // The identifier is edited in place as a C string: the last byte always ends it.
  p_Entry.identifier[kOfflineMessageIdentifierSize - 1u] = '\0';
  readNext(p_Reader, p_Entry.tutorial);
  readNext(p_Reader, p_Entry.shownDefault);
  readNext(p_Reader, p_Entry.shownPostChange);
  readNext(p_Reader, p_Entry.shownProphetPath);
  OnlinePlayerMessageSlot& record = p_Entry.record;
  record.valid = true;
  record.textId = 0u;
  record.flagLocal = true;
  record.flag1 = false;
  record.rated = false;
  record.ratingPositive = false;
  record.tag = 0u;
  record.rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  readNext(p_Reader, record.levelName);
  readNext(p_Reader, record.position);
  readNext(p_Reader, record.rotation);
  if (p_Version < 2u)
    for (int group = 0; group < 6; ++group)
    {
      uint8_t first = 0u;
      bool flag = false;
      uint8_t second = 0u;
      readNext(p_Reader, first);
      readNext(p_Reader, flag);
      readNext(p_Reader, second);
    }
  uint8_t colours[3] = {};
  for (int i = 0; i < 3; ++i)
  {
    readNext(p_Reader, record.words[i]);
    if (p_Version < 2u)
    {
      bool ignored = false;
      readNext(p_Reader, ignored);
    }
    readNext(p_Reader, colours[i]);
  }
  record.partA = colours[0];
  record.partB = colours[1];
  record.partC = colours[2];
  record.flag0 = false;
  if (p_Version >= 1u)
    readNext(p_Reader, record.flag0);
  return !p_Reader.failed;
}
} // namespace

bool PlayerMessages::readOfflineData(const uint8_t* p_Data, size_t p_Size, std::list<OfflineMessage>& p_List)
{
  LinearBuffer buffer(p_Data, p_Size);
  ReadSerializer reader(buffer);
  uint8_t version = 0u;
  readNext(reader, version);
  p_List.clear();
  int32_t count = 0;
  readNext(reader, count);
  // Data of a later format cannot be read as this one, nor a negative count.
  if (!reader.failed && (version > kOfflineDataVersion || count < 0))
    reader.failed = true;
  // Data that ends before its count keeps the entries read up to its end: each entry is read
  // from the bytes that are there, and the first one cut short ends the read.
  for (int32_t i = 0; i < count && !reader.failed; ++i)
  {
    OfflineMessage entry;
    if (!readEntry(reader, version, entry))
      break;
    entry.collider = buildMessageCollider(entry.record.position, entry.record.rotation, entry.record.flag0);
    p_List.push_back(entry);
  }
  return !reader.failed;
}

bool PlayerMessages::writeOfflineData(const std::list<OfflineMessage>& p_List, std::vector<uint8_t>& p_Buffer)
{
  LinearBuffer buffer(static_cast<uint32_t>(p_List.size() * kOfflineEntrySize + 5u));
  const bool written = writeOfflineData(p_List, buffer);
  p_Buffer.assign(buffer.data(), buffer.data() + buffer.size());
  return written;
}

bool PlayerMessages::writeOfflineData(const std::list<OfflineMessage>& p_List, LinearBuffer& p_Buffer)
{
  writeNext(p_Buffer, kOfflineDataVersion);
  writeNext(p_Buffer, static_cast<int32_t>(p_List.size()));
  for (const OfflineMessage& entry : p_List)
  {
    uint8_t identifier[kOfflineMessageIdentifierSize] = {};
    std::copy(entry.identifier, entry.identifier + kOfflineMessageIdentifierSize - 1u, identifier);
    writeNext(p_Buffer, identifier, static_cast<uint32_t>(kOfflineMessageIdentifierSize));
    writeNext(p_Buffer, entry.tutorial);
    writeNext(p_Buffer, entry.shownDefault);
    writeNext(p_Buffer, entry.shownPostChange);
    writeNext(p_Buffer, entry.shownProphetPath);
    writeNext(p_Buffer, entry.record.levelName);
    writeNext(p_Buffer, entry.record.position);
    writeNext(p_Buffer, entry.record.rotation);
    const uint8_t colours[3] = {entry.record.partA, entry.record.partB, entry.record.partC};
    for (int i = 0; i < 3; ++i)
    {
      writeNext(p_Buffer, entry.record.words[i]);
      writeNext(p_Buffer, colours[i]);
    }
    writeNext(p_Buffer, entry.record.flag0);
  }
  return !p_Buffer.overflow;
}
} // namespace Vantrel
