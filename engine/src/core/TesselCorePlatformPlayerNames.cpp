// The platform context's player ids and display names: the player's own id from the
// environment, other players' names from the name table file in the user directory.

#include "TesselCoreApplication.h"
#include "TesselCoreLog.h"
#include "TesselCorePlatformContext.h"
#include "TesselFoundationJsonUtil.h"

#include <cerrno>
#include <cstdlib>
#include <map>
#include <string>

namespace Tessel::Core
{
namespace
{
// Built on first use and shared by the three name functions below; entries stay until
// resetPlayerNameLUT() or until a later retrieval overwrites them.
std::map<uint64_t, Foundation::String>& nameTable()
{
  static std::map<uint64_t, Foundation::String> s_Names;
  return s_Names;
}

// Digits only, within 64 bits.
bool parsePlayerId(const char* p_Text, uint64_t& p_Id)
{
  if (p_Text == nullptr || *p_Text == '\0')
    return false;
  // Needed because strtoull itself accepts leading blanks and signs: "-1" would become
  // 18446744073709551615.
  for (const char* c = p_Text; *c != '\0'; ++c)
  {
    if (*c < '0' || *c > '9')
      return false;
  }
  // strtoull sets errno on overflow but does not clear it on success, so an older error would
  // otherwise reject a good id.
  errno = 0;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(p_Text, &end, 10);
  if (errno != 0 || *end != '\0')
    return false;
  p_Id = static_cast<uint64_t>(value);
  return true;
}

// The line number comes from the caller, so the log points at the place of the message and not at
// this helper.
void logNames(int p_Line, int p_Level, const Foundation::String& p_Text)
{
  if (Log* log = LogManager::getDefaultLog())
    log->logMessage("engine/src/core/TesselCorePlatformPlayerNames.cpp", "Tessel::Core::PlatformContext::retrievePlayerNames",
                    p_Line, p_Level, p_Text);
}
} // namespace

uint64_t PlatformContext::getPlayerID()
{
  // Unset, empty or malformed text all give player 1; "42" gives 42.
  uint64_t id = 1u;
  const char* text = std::getenv("VANTREL_PLAYER_ID");
  if (text != nullptr && !parsePlayerId(text, id))
    id = 1u;
  return id;
}

// Reads the file anew on each call and runs the completion before returning. It receives true only
// if every requested id had a name; an empty request or null p_Ids also gives true.
void PlatformContext::retrievePlayerNames(const uint64_t* p_Ids, uint32_t p_Count, PlayerNamesCompletion p_Completion)
{
  std::string path(Application::getUserDirectory().c_str());
  if (!path.empty() && path.back() != '/')
    path += '/';
  path += kPlayerNameFile;
  rapidjson::Document document;
  std::string reason;
  const bool read = Foundation::JsonUtil::loadFromFile(document, path.c_str(), &reason);
  const rapidjson::Value* names = nullptr;
  if (read && document.IsObject())
  {
    const auto found = document.FindMember("names");
    if (found != document.MemberEnd() && found->value.IsObject())
      names = &found->value;
  }
  if (read && names == nullptr)
    logNames(__LINE__, 2, Foundation::String("The player name table '") + path.c_str() + "' has no \"names\" object");
  bool all = true;
  for (uint32_t i = 0u; p_Ids != nullptr && i < p_Count; ++i)
  {
    bool found = false;
    if (names != nullptr)
    {
      // JSON member names are strings, so id 42 is looked up as "42"; a key written "042" would
      // not match.
      const std::string key = std::to_string(p_Ids[i]);
      const auto entry = names->FindMember(key.c_str());
      if (entry != names->MemberEnd() && entry->value.IsString() && entry->value.GetStringLength() > 0u)
      {
        std::string name(entry->value.GetString(), entry->value.GetStringLength());
        if (name.size() > kMaxPlayerNameLength)
        {
          // Cut before the character that would straddle the limit.
          size_t cut = kMaxPlayerNameLength;
          // Bytes of the form 10xxxxxx continue a UTF-8 character. With a limit of 4, "abcé" has 5
          // bytes and name[4] is the second byte of "é", so cut moves back to 3 and "abc" remains.
          while (cut > 0u && (static_cast<unsigned char>(name[cut]) & 0xC0u) == 0x80u)
            --cut;
          name.resize(cut);
        }
        nameTable()[p_Ids[i]] = Foundation::String(name.c_str());
        found = true;
      }
    }
    // A missing name turns the result false, but the remaining ids are still looked up.
    all = all && found;
  }
  if (p_Completion != nullptr)
    p_Completion(all);
}

// Does not read the file: an id that has not been retrieved gives an empty string.
Foundation::String PlatformContext::getPlayerNameFromLUT(uint64_t p_Id)
{
  const auto found = nameTable().find(p_Id);
  return found != nameTable().end() ? found->second : Foundation::String();
}

void PlatformContext::resetPlayerNameLUT()
{
  nameTable().clear();
}
} // namespace Tessel::Core
