#pragma once
// The journal beside the store's file: every accepted change is appended to it as the request
// that made it, so that a change costs the same however large the store has grown. A record is
// its length, its sequence number, a checksum over both and the request's bytes; each append is
// flushed to the disk before the change counts. A last record cut off by a crash fails its
// checksum and is cut off the file: it is the start of one record, no longer than the largest
// one (a request frame and the header). Anything else failing its check (intact records after
// it, a longer tail, a header naming another record) is damage to acknowledged changes, and the
// journal is then not read at all. The store's file notes the last sequence
// number it holds, so that records it already holds are passed over when the journal is read.

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::Masterserver
{
struct JournalRecord
{
  uint64_t sequence = 0u;
  std::vector<uint8_t> request;
};

class Journal
{
public:
  explicit Journal(std::string p_Path) : m_Path(std::move(p_Path)) {}
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;
  ~Journal();

  // The records after p_After, in order; a torn last record is cut off the file (cutNotice()
  // says so). false (p_Reason naming the offset, no records, the file untouched) when the journal
  // exists and cannot be read, a record fails its check and what follows it is more than one
  // torn append leaves, the sequence numbers do not follow one another, or they neither follow
  // p_After nor end at it.
  bool read(uint64_t p_After, std::vector<JournalRecord>& p_Records, std::string& p_Reason);
  // What the last read cut off, with the bytes dropped; empty when it cut nothing.
  const std::string& cutNotice() const { return m_Cut; }
  // Appends and flushes one record; false (the file as it was) when it could not be written.
  bool append(uint64_t p_Sequence, const std::vector<uint8_t>& p_Request);
  // Empties the journal once the store's file holds what it held.
  bool clear();
  // Records in the file since it was last emptied.
  size_t size() const { return m_Records; }
  const std::string& path() const { return m_Path; }

private:
  bool open();

  std::string m_Path;
  int m_File = -1;
  size_t m_Records = 0u;
  uint64_t m_First = 0u;
  std::string m_Cut;
};
} // namespace Vantrel::Masterserver
