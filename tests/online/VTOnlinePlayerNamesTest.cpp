// The platform's player ids and display names: the player's own id from the environment, other
// players' names from the name table file in the user directory.
#include "VTMasterserverTestSupport.h"

#include "TesselCoreApplication.h"
#include "TesselCorePlatformContext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace
{
using Tessel::Core::Application;
using Tessel::Core::PlatformContext;

// Feeds name table files and environment values to PlatformContext and checks what it reports. The
// first test points the user directory at a scratch directory, writes one file per case and asks
// for ids 2 and 3. The result arrives through onNames, which leaves it in these two file-level
// flags for the test to read. The second test walks VANTREL_PLAYER_ID through its edge values.
// Both put the changed process-wide setting back when they end.
bool g_Completed = false;
bool g_Success = false;
void onNames(bool p_Success)
{
  g_Completed = true;
  g_Success = p_Success;
}

TEST(OnlinePlayerNames, TheNameTableFileGivesTheNamesItHolds)
{
  Vantrel::Testing::ScratchDirectory directory("online_player_names");
  const Tessel::Foundation::String previous = Application::getUserDirectory();
  Application::setUserDirectory(directory.path.string().c_str());
  const std::string longName(70u, 'n');
  // 63 one-byte characters, then a two-byte one that would straddle the 64-byte limit.
  const std::string straddling = std::string(63u, 'a') + "\xc3\xa9" + "z";
  // Success needs a non-empty text name for both ids, yet a failed request still keeps the names
  // it did find: with id 3 missing, id 2 still gives "Ada".
  const struct
  {
    const char* label;
    std::optional<std::string> file;
    bool success;
    const char* name2;
    std::string name3;
  } cases[] = {
      {"no file", std::nullopt, false, "", ""},
      {"not JSON", std::string("{\"names\": "), false, "", ""},
      {"no names object", std::string(R"({"players": {"2": "Ada"}})"), false, "", ""},
      {"both names", std::string(R"({"names": {"2": "Ada", "3": "Bert", "9": "Cleo"}})"), true, "Ada", "Bert"},
      {"one name missing", std::string(R"({"names": {"2": "Ada"}})"), false, "Ada", ""},
      {"a name that is no text", std::string(R"({"names": {"2": "Ada", "3": 17}})"), false, "Ada", ""},
      {"an empty name", std::string(R"({"names": {"2": "Ada", "3": ""}})"), false, "Ada", ""},
      {"a long name is cut", std::string("{\"names\": {\"2\": \"Ada\", \"3\": \"" + longName + "\"}}"), true, "Ada",
       std::string(64u, 'n')},
      {"a cut never splits a character", std::string("{\"names\": {\"2\": \"Ada\", \"3\": \"" + straddling + "\"}}"), true,
       "Ada", std::string(63u, 'a')},
  };
  const uint64_t ids[] = {2u, 3u};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    const std::string path = (directory.path / PlatformContext::kPlayerNameFile).string();
    std::remove(path.c_str());
    if (c.file)
      std::ofstream(path) << *c.file;
    // Names found in the previous case would otherwise still be in the table and hide a failed
    // lookup.
    PlatformContext::resetPlayerNameLUT();
    g_Completed = false;
    PlatformContext::retrievePlayerNames(ids, 2u, &onNames);
    // Checked right after the call, so the callback must have run before retrievePlayerNames
    // returns.
    EXPECT_TRUE(g_Completed);
    EXPECT_EQ(g_Success, c.success);
    EXPECT_EQ(PlatformContext::getPlayerNameFromLUT(2u), c.name2);
    EXPECT_EQ(PlatformContext::getPlayerNameFromLUT(3u), c.name3.c_str());
    EXPECT_TRUE(PlatformContext::getPlayerNameFromLUT(9u).empty()) << "only the ids asked for";
  }
  PlatformContext::resetPlayerNameLUT();
  EXPECT_TRUE(PlatformContext::getPlayerNameFromLUT(2u).empty());
  Application::setUserDirectory(previous);
}

TEST(OnlinePlayerNames, ThePlayersOwnIdComesFromTheEnvironment)
{
  const char* previous = std::getenv("VANTREL_PLAYER_ID");
  // Copied because the setenv and unsetenv calls below may invalidate the string getenv points to;
  // afterwards the old pointer serves only to tell unset from set.
  const std::string kept = previous != nullptr ? previous : "";
  // An id counts only if the whole text is an unsigned 64-bit decimal number. The largest value
  // passes, while one more, trailing letters, a sign or an empty text fall back to 1.
  const struct
  {
    const char* value;
    uint64_t id;
  } cases[] = {
      {nullptr, 1u},
      {"7", 7u},
      {"18446744073709551615", 18446744073709551615ull},
      {"18446744073709551616", 1u},
      {"12abc", 1u},
      {"-3", 1u},
      {"", 1u},
  };
  for (const auto& c : cases)
  {
    if (c.value == nullptr)
      ::unsetenv("VANTREL_PLAYER_ID");
    else
      ::setenv("VANTREL_PLAYER_ID", c.value, 1);
    EXPECT_EQ(PlatformContext::getPlayerID(), c.id) << (c.value != nullptr ? c.value : "unset");
  }
  if (previous != nullptr)
    ::setenv("VANTREL_PLAYER_ID", kept.c_str(), 1);
  else
    ::unsetenv("VANTREL_PLAYER_ID");
}
} // namespace
