#include "VTMasterserverJournal.h"

#include "VTMasterserverFrames.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vantrel::Masterserver
{
namespace
{
constexpr size_t kRecordHeaderSize = 4u + 8u + 8u;
// A record holds one request frame's body, so no append writes more than one frame and a header.
constexpr uint32_t kMaxRecordLength = kMaxFrameLength;
constexpr size_t kLargestRecord = kRecordHeaderSize + kMaxRecordLength;

uint64_t checksum(uint64_t p_Sequence, const uint8_t* p_Bytes, size_t p_Size)
{
  uint64_t hash = 14695981039346656037ull;
  const auto add = [&hash](uint8_t p_Byte) {
    hash ^= p_Byte;
    hash *= 1099511628211ull;
  };
  for (int i = 0; i < 8; ++i)
    add(uint8_t(p_Sequence >> (8 * i)));
  for (size_t i = 0u; i < p_Size; ++i)
    add(p_Bytes[i]);
  return hash;
}

void putLittleEndian(uint8_t* p_Out, uint64_t p_Value, int p_Bytes)
{
  for (int i = 0; i < p_Bytes; ++i)
    p_Out[i] = uint8_t(p_Value >> (8 * i));
}

uint64_t getLittleEndian(const uint8_t* p_In, int p_Bytes)
{
  uint64_t value = 0u;
  for (int i = 0; i < p_Bytes; ++i)
    value |= uint64_t(p_In[i]) << (8 * i);
  return value;
}

bool writeAll(int p_File, const uint8_t* p_Bytes, size_t p_Size)
{
  while (p_Size > 0u)
  {
    const ssize_t written = ::write(p_File, p_Bytes, p_Size);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return false;
    p_Bytes += written;
    p_Size -= size_t(written);
  }
  return true;
}

constexpr size_t kNotFound = ~size_t(0);

// Whether a whole record that passes its check starts at p_At.
bool intactAt(const std::vector<uint8_t>& p_Bytes, size_t p_At)
{
  if (p_Bytes.size() - p_At < kRecordHeaderSize)
    return false;
  const uint32_t length = uint32_t(getLittleEndian(p_Bytes.data() + p_At, 4));
  const uint64_t sequence = getLittleEndian(p_Bytes.data() + p_At + 4u, 8);
  const uint64_t sum = getLittleEndian(p_Bytes.data() + p_At + 12u, 8);
  return length <= kMaxRecordLength && p_Bytes.size() - p_At - kRecordHeaderSize >= length &&
         checksum(sequence, p_Bytes.data() + p_At + kRecordHeaderSize, length) == sum;
}

// The offset of the first intact record from p_From on whose sequence could follow p_Previous
// (it is later, and no more records lie between than the bytes could hold), kNotFound if none.
size_t findIntactRecord(const std::vector<uint8_t>& p_Bytes, size_t p_From, uint64_t p_Previous)
{
  for (size_t at = p_From; at + kRecordHeaderSize <= p_Bytes.size(); ++at)
  {
    const uint64_t sequence = getLittleEndian(p_Bytes.data() + at + 4u, 8);
    if (sequence <= p_Previous || sequence - p_Previous > p_Bytes.size() / kRecordHeaderSize + 1u)
      continue;
    if (intactAt(p_Bytes, at))
      return at;
  }
  return kNotFound;
}

// Whether the p_Bytes from p_At to the end can be what one append cut short by a crash leaves:
// the start of the one record it was writing, p_Expected in sequence. The file system may leave
// what it had not yet written as zeros, so a header of zeros is a torn one too; a header that
// names another sequence, or a tail longer than the record its header announces (a later
// append went on after it, so this one was acknowledged), is no torn append but damage.
bool tornAppendAt(const std::vector<uint8_t>& p_Bytes, size_t p_At, uint64_t p_Expected)
{
  const size_t tail = p_Bytes.size() - p_At;
  if (tail > kLargestRecord)
    return false;
  if (tail < kRecordHeaderSize)
    return true;
  const uint8_t* header = p_Bytes.data() + p_At;
  if (std::all_of(header, header + kRecordHeaderSize, [](uint8_t p_Byte) { return p_Byte == 0u; }))
    return true;
  const uint64_t length = getLittleEndian(header, 4);
  return length <= kMaxRecordLength && tail <= kRecordHeaderSize + length && getLittleEndian(header + 4u, 8) == p_Expected;
}
} // namespace

Journal::~Journal()
{
  if (m_File >= 0)
    ::close(m_File);
}

bool Journal::open()
{
  if (m_File < 0)
    m_File = ::open(m_Path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  return m_File >= 0;
}

bool Journal::read(uint64_t p_After, std::vector<JournalRecord>& p_Records, std::string& p_Reason)
{
  p_Records.clear();
  struct stat status{};
  if (::stat(m_Path.c_str(), &status) != 0)
  {
    if (errno == ENOENT)
      return true;
    p_Reason = std::strerror(errno);
    return false;
  }
  if (!S_ISREG(status.st_mode))
  {
    p_Reason = "it is not a file";
    return false;
  }
  if (!open())
  {
    p_Reason = std::strerror(errno);
    return false;
  }
  std::vector<uint8_t> bytes(size_t(status.st_size));
  size_t got = 0u;
  while (got < bytes.size())
  {
    const ssize_t count = ::pread(m_File, bytes.data() + got, bytes.size() - got, off_t(got));
    if (count < 0 && errno == EINTR)
      continue;
    if (count <= 0)
    {
      p_Reason = count < 0 ? std::strerror(errno) : "it ended while it was read";
      return false;
    }
    got += size_t(count);
  }
  size_t at = 0u;
  m_Records = 0u;
  m_Cut.clear();
  uint64_t previous = 0u;
  while (at < bytes.size())
  {
    if (!intactAt(bytes, at))
    {
      // Only the last record may fail its check: a crash tore it. One with intact records after
      // it is damage, and cutting there would delete every change after it.
      const size_t next = findIntactRecord(bytes, at + 1u, previous);
      if (next != kNotFound)
      {
        p_Records.clear();
        p_Reason = "the record at offset " + std::to_string(at) + " fails its check and intact records follow it (the next at offset " +
                   std::to_string(next) + "); nothing of it was replayed or removed";
        return false;
      }
      // A crash tears at most the one append it interrupts: more than that failing its check is
      // damage to records that were acknowledged, which a cut would delete.
      const uint64_t expected = (m_Records != 0u ? previous : p_After) + 1u;
      if (!tornAppendAt(bytes, at, expected))
      {
        p_Records.clear();
        p_Reason = "the record at offset " + std::to_string(at) + " fails its check, and the " + std::to_string(bytes.size() - at) +
                   " bytes from it to the end are not what one interrupted append of record " + std::to_string(expected) +
                   " leaves (at most " + std::to_string(kLargestRecord) + " bytes of it); nothing of it was replayed or removed";
        return false;
      }
      break;
    }
    const uint32_t length = uint32_t(getLittleEndian(bytes.data() + at, 4));
    const uint64_t sequence = getLittleEndian(bytes.data() + at + 4u, 8);
    // The records follow one another; a gap or a step back is damage the checks do not see.
    if (m_Records != 0u && sequence != previous + 1u)
    {
      p_Records.clear();
      p_Reason = "the record at offset " + std::to_string(at) + " has sequence " + std::to_string(sequence) + " after " +
                 std::to_string(previous) + "; nothing of it was replayed or removed";
      return false;
    }
    if (m_Records == 0u)
      m_First = sequence;
    if (sequence > p_After)
      p_Records.push_back({sequence, std::vector<uint8_t>(bytes.begin() + long(at + kRecordHeaderSize),
                                                          bytes.begin() + long(at + kRecordHeaderSize + length))});
    previous = sequence;
    at += kRecordHeaderSize + length;
    ++m_Records;
  }
  // The store's file names the last change it holds: the journal's records either follow it or
  // (the file written, the journal not yet emptied) end at it. Any other number would pass over
  // changes the file does not hold, or replay changes onto a file that misses those before them.
  if (m_Records != 0u && p_After + 1u != m_First && p_After != previous)
  {
    p_Records.clear();
    p_Reason = "its records " + std::to_string(m_First) + " to " + std::to_string(previous) +
               " do not follow the store's journalSequence " + std::to_string(p_After) + "; nothing of it was replayed or removed";
    return false;
  }
  // What a crash cut off is no change: later records must follow the last whole one.
  if (at != bytes.size())
  {
    if (::ftruncate(m_File, off_t(at)) != 0 || ::fsync(m_File) != 0)
    {
      p_Reason = std::string("its torn last record cannot be removed: ") + std::strerror(errno);
      return false;
    }
    m_Cut = "its torn last record at offset " + std::to_string(at) + " was cut off: " + std::to_string(bytes.size() - at) +
            " bytes dropped";
  }
  return true;
}

bool Journal::append(uint64_t p_Sequence, const std::vector<uint8_t>& p_Request)
{
  if (p_Request.size() > kMaxRecordLength || !open())
    return false;
  const off_t end = ::lseek(m_File, 0, SEEK_END);
  if (end < 0)
    return false;
  std::vector<uint8_t> record(kRecordHeaderSize + p_Request.size());
  putLittleEndian(record.data(), p_Request.size(), 4);
  putLittleEndian(record.data() + 4u, p_Sequence, 8);
  putLittleEndian(record.data() + 12u, checksum(p_Sequence, p_Request.data(), p_Request.size()), 8);
  std::memcpy(record.data() + kRecordHeaderSize, p_Request.data(), p_Request.size());
  if (!writeAll(m_File, record.data(), record.size()) || ::fdatasync(m_File) != 0)
  {
    // Half a record would end the journal before the records after it.
    if (::ftruncate(m_File, end) != 0)
      return false;
    return false;
  }
  ++m_Records;
  return true;
}

bool Journal::clear()
{
  if (!open() || ::ftruncate(m_File, 0) != 0 || ::fsync(m_File) != 0)
    return false;
  m_Records = 0u;
  return true;
}
} // namespace Vantrel::Masterserver
