#pragma once
// The master server's answer to one request frame: the plain header (with the player id in
// its blob), the crypt header (request number, epoch, packet type) and the payload are read
// with the game's record code, the store is asked or changed by level, story phase and player,
// and the reply frame's body and the server's log line come back.
//
// What each request does, by level, story phase and player:
// - 30 stores a message of the sender; 31 rates another player's message (once per player,
//   changed by rating again); 50, 51 and 52 hand out the newest 19, the next 17 and the next 14
//   messages other players left in the level and phase (unused slots have id -1), each marked
//   with the sender's own rating.
// - 50 with a death report stores the sender's corpse for the level and phase (replacing his
//   earlier one there) and, when the killer counts and was spawned by something, a revenge
//   enemy named after its spawner; 51 gives another player's newest corpse (gear value -1:
//   none), 51 and 53 another player's revenge enemy still at large (-1: none), 35 retires it.
// - 36 stores the sender's banner (his earlier one retires); 52 and 53 show one banner of
//   another player that the sender has not found, 37 counts a find (once per player); a
//   banner retires once shown or found often enough.
// - The counters (50, 53, 54) hold the likes of the sender's messages, those of earlier
//   playthroughs (epochs) as the baseline, the events that reached him (likes, finds, kills of
//   his revenge enemies) and his banner of the playthrough; 55 gives that banner and his
//   messages of the playthrough.
// - 48 is stored; 49 stores the sender's latest statistics and answers with the averages of
//   every player's latest.
//
// A request that cannot be read (bad length, unknown type, a field missing or malformed, a
// count out of range) or that names what does not exist is refused: the reply's status is
// false, its text names the type, the request number and the field, and the store is left as
// it was. A change is accepted only once the store's journal holds it (VTMasterserverJournal.h):
// the file is rewritten only when the journal has grown past the store's size, so that a change
// costs the same however large the store is.

#include "VTMasterserverJournal.h"
#include "VTMasterserverStore.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::Masterserver
{
// Another player's banner retires once this many players were shown it or found it.
constexpr uint16_t kBannerShowsToRetire = 10u;
constexpr uint16_t kBannerFindsToRetire = 3u;

struct HandledRequest
{
  // The reply frame's body.
  std::vector<uint8_t> reply;
  // "request <type> #<n> player <id>: ok" or "...: refused: <reason>".
  std::string logLine;
  bool accepted = false;
};

class RequestHandler
{
public:
  // p_StorePath empty: the store lives in memory only. Its journal is p_StorePath + ".journal".
  RequestHandler(Store& p_Store, std::string p_StorePath);

  // The changes the journal holds beyond the loaded store's file, applied again; false (with
  // the reason) when the journal cannot be read.
  bool replayJournal(std::string& p_Reason);
  // What the last replay cut off the journal's end, with the bytes dropped; empty for nothing.
  std::string journalCutNotice() const { return m_Journal ? m_Journal->cutNotice() : std::string(); }
  HandledRequest handle(const std::vector<uint8_t>& p_Request);

private:
  // The change is in the journal (and, from time to time, in a rewritten file); false when it
  // could not be written.
  bool keep(const std::vector<uint8_t>& p_Request);
  // Back to what the disk holds, after a change that could not be kept.
  void restore();

  Store& m_Store;
  std::string m_StorePath;
  std::unique_ptr<Journal> m_Journal;
  uint64_t m_Sequence = 0u;
  // The journal is folded into the file once it holds this many records: at least as many as
  // the store had entries when it was last counted, so that a rewrite's cost is spread over as
  // many changes as it writes entries.
  static constexpr size_t kLeastRecordsBeforeRewrite = 1024u;
  size_t m_RewriteAfter = kLeastRecordsBeforeRewrite;
  bool m_Replaying = false;
};
} // namespace Vantrel::Masterserver
