// vantrel_masterserver: the project's master server for the game's online features.
//   vantrel_masterserver [--bind ADDR] [--port N] [--store DIR] [--idle-seconds S] [--max-per-address N]
// It listens on ADDR (default 127.0.0.1) and port N (default 0: a free port), closes a connection
// that sends no complete frame in S seconds (default 30), lets one address hold at most N
// connections (default 8), prints
// "listening on ADDR:PORT" as its first line, then one line per request. With --store the
// players' data is kept in DIR/masterserver.json and its journal DIR/masterserver.json.journal,
// which takes every accepted change and is folded into the file once it is as long as the store;
// a store file or journal that cannot be read stops the server (exit 2) and is left as it is.
// SIGTERM or SIGINT stops it (exit 0); SIGHUP, SIGUSR1 and SIGUSR2 are ignored.

#include "VTMasterserverRequestHandler.h"
#include "VTMasterserverSocketServer.h"

#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>

namespace
{
volatile std::sig_atomic_t s_Stop = 0;

void onStopSignal(int) { s_Stop = 1; }

// The usage goes with a complaint to the error output (exit status 2), asked for to the
// standard output (exit status 0).
int usage(const char* p_Complaint)
{
  std::FILE* out = p_Complaint != nullptr ? stderr : stdout;
  if (p_Complaint != nullptr)
    std::fprintf(stderr, "vantrel_masterserver: %s\n", p_Complaint);
  std::fprintf(out, "usage: vantrel_masterserver [--bind ADDR] [--port N] [--store DIR] [--idle-seconds S] "
                    "[--max-per-address N]\n"
                    "  --bind ADDR          the address to listen on (default 127.0.0.1)\n"
                    "  --port N             the port to listen on, 0 for a free one (default 0)\n"
                    "  --store DIR          keep the players' data in DIR (default: in memory only)\n"
                    "  --idle-seconds S     close a connection that sends no complete frame in S seconds (default 30)\n"
                    "  --max-per-address N  connections one address may hold, 1 to 64 (default 8)\n"
                    "  -h, --help           print this and exit\n");
  return p_Complaint != nullptr ? 2 : 0;
}

bool parsePort(const char* p_Text, uint16_t& p_Port)
{
  char* end = nullptr;
  errno = 0;
  const unsigned long value = std::strtoul(p_Text, &end, 10);
  if (errno != 0 || end == p_Text || *end != '\0' || value > 65535ul || p_Text[0] == '-' || p_Text[0] == '+')
    return false;
  p_Port = static_cast<uint16_t>(value);
  return true;
}
// A whole number from p_Least to p_Most.
bool parseCount(const char* p_Text, unsigned long p_Least, unsigned long p_Most, unsigned long& p_Value)
{
  char* end = nullptr;
  errno = 0;
  const unsigned long value = std::strtoul(p_Text, &end, 10);
  if (errno != 0 || end == p_Text || *end != '\0' || p_Text[0] == '-' || p_Text[0] == '+' || value < p_Least || value > p_Most)
    return false;
  p_Value = value;
  return true;
}
} // namespace

int main(int p_Argc, char** p_Argv)
{
  using namespace Vantrel::Masterserver;
  std::string address = "127.0.0.1";
  std::string storeDirectory;
  uint16_t port = 0u;
  ServeLimits limits;
  for (int i = 1; i < p_Argc; ++i)
  {
    const std::string option = p_Argv[i];
    if (option == "--help" || option == "-h")
      return usage(nullptr);
    if (i + 1 >= p_Argc)
      return usage(("option '" + option + "' needs a value or is unknown").c_str());
    const char* value = p_Argv[++i];
    if (option == "--bind")
      address = value;
    else if (option == "--port")
    {
      if (!parsePort(value, port))
        return usage("--port takes a number from 0 to 65535");
    }
    else if (option == "--store")
      storeDirectory = value;
    else if (option == "--idle-seconds")
    {
      unsigned long seconds = 0u;
      if (!parseCount(value, 1u, 86400u, seconds))
        return usage("--idle-seconds takes a number from 1 to 86400");
      limits.idleSeconds = unsigned(seconds);
    }
    else if (option == "--max-per-address")
    {
      unsigned long count = 0u;
      if (!parseCount(value, 1u, kMaxConnections, count))
        return usage("--max-per-address takes a number from 1 to 64");
      limits.connectionsPerAddress = size_t(count);
    }
    else
      return usage(("unknown option '" + option + "'").c_str());
  }

  Store store;
  std::string storePath;
  if (!storeDirectory.empty())
  {
    std::error_code error;
    std::filesystem::create_directories(storeDirectory, error);
    storePath = (std::filesystem::path(storeDirectory) / "masterserver.json").string();
    // A replacement an earlier run did not finish is no store: the file it was to replace is.
    std::error_code ignored;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(storeDirectory, ignored))
    {
      if (entry.path().filename().string().rfind("masterserver.json.tmp", 0u) == 0u && entry.is_regular_file(ignored))
        std::filesystem::remove(entry.path(), ignored);
    }
    std::string reason;
    if (error || store.load(storePath, reason) == Store::eLoad::Unreadable)
    {
      std::fprintf(stderr, "vantrel_masterserver: the store '%s' cannot be read: %s\n", storePath.c_str(),
                   error ? error.message().c_str() : reason.c_str());
      return 2;
    }
  }

  RequestHandler handler(store, storePath);
  std::string journalReason;
  bool replayed = true;
  try
  {
    replayed = storePath.empty() || handler.replayJournal(journalReason);
  }
  catch (const std::bad_alloc&)
  {
    replayed = false;
    journalReason = "the store and its changes do not fit in the memory the server was given";
  }
  if (!replayed)
  {
    std::fprintf(stderr, "vantrel_masterserver: the journal '%s.journal' cannot be read: %s\n", storePath.c_str(),
                 journalReason.c_str());
    return 2;
  }
  if (!handler.journalCutNotice().empty())
    std::fprintf(stderr, "vantrel_masterserver: the journal '%s.journal': %s\n", storePath.c_str(),
                 handler.journalCutNotice().c_str());

  SocketServer server;
  std::string error;
  if (!server.listen(address, port, error))
  {
    std::fprintf(stderr, "vantrel_masterserver: cannot listen on %s:%u: %s\n", address.c_str(), port, error.c_str());
    return 1;
  }
  std::signal(SIGTERM, onStopSignal);
  std::signal(SIGINT, onStopSignal);
  std::signal(SIGPIPE, SIG_IGN);
  // Only the two stop signals end it: a closed terminal or a stray user signal would otherwise
  // drop every player's connection.
  for (const int ignored : {SIGHUP, SIGUSR1, SIGUSR2})
    std::signal(ignored, SIG_IGN);
  std::printf("listening on %s:%u\n", address.c_str(), server.port());
  std::fflush(stdout);

  server.serve(
      [&handler](const std::vector<uint8_t>& p_Request) {
        HandledRequest handled = handler.handle(p_Request);
        std::printf("%s\n", handled.logLine.c_str());
        std::fflush(stdout);
        return handled.reply;
      },
      s_Stop, limits);
  return 0;
}
