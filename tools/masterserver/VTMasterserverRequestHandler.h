#pragma once
// The master server's answer to one request frame: the plain header (with the player id in
// its blob), the crypt header (request number, epoch, packet type) and the payload are read
// with the game's record code, the store is asked or changed by level, story phase and player,
// and the reply frame's body and the server's log line come back.
//
// A request that cannot be read (bad length, unknown type, a field missing or malformed, a
// count out of range) or that names what does not exist is refused: the reply's status is
// false, its text names the type, the request number and the field, and the store is left as
// it was. A change is accepted only once the store's file holds it.

#include "VTMasterserverStore.h"

#include <cstdint>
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
  // p_StorePath empty: the store lives in memory only.
  RequestHandler(Store& p_Store, std::string p_StorePath);

  HandledRequest handle(const std::vector<uint8_t>& p_Request);

private:
  Store& m_Store;
  std::string m_StorePath;
};
} // namespace Vantrel::Masterserver
