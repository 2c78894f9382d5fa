#pragma once
// The shipped data describes the default game mode (data/gamemodes/Default.gamemode.json) until the
// game has its main menu; tests of the built-in default (the menu level, the "Menu" state on top)
// set that description aside in their data copy for their length.

#include <filesystem>
#include <system_error>

namespace VantrelTest
{
class BuiltInDefaultMode
{
public:
  BuiltInDefaultMode() { std::filesystem::rename(kDescription, kAside, m_Error); }
  ~BuiltInDefaultMode()
  {
    if (!m_Error)
      std::filesystem::rename(kAside, kDescription, m_Error);
  }
  BuiltInDefaultMode(const BuiltInDefaultMode&) = delete;
  BuiltInDefaultMode& operator=(const BuiltInDefaultMode&) = delete;

private:
  static constexpr const char* kDescription = "gamemodes/Default.gamemode.json";
  static constexpr const char* kAside = "gamemodes/Default.gamemode.json.aside";
  std::error_code m_Error;
};
} // namespace VantrelTest
