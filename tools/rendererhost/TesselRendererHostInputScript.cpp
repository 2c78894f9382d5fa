#include "TesselRendererHostInputScript.h"

#include "TesselRendererImGuiInput.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace Tessel::RendererHost
{
namespace
{
using Renderer::ImGuiInput::Key;

// Scripts are small; a larger file is no script.
constexpr std::streamoff kMaxScriptBytes = 16 * 1024 * 1024;
constexpr size_t kMaxEntries = 100000u;


std::string upper(std::string p_Text)
{
  std::transform(p_Text.begin(), p_Text.end(), p_Text.begin(), [](unsigned char p_Char) { return char(std::toupper(p_Char)); });
  return p_Text;
}

bool readFrame(const std::string& p_Text, uint32_t& p_Frame)
{
  if (p_Text.empty() || p_Text[0] < '0' || p_Text[0] > '9')
    return false;
  errno = 0;
  char* end = nullptr;
  const unsigned long long value = strtoull(p_Text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value == 0u || value > 0xFFFFFFFFull)
    return false;
  p_Frame = uint32_t(value);
  return true;
}

bool readNumber(const std::string& p_Text, float& p_Value)
{
  errno = 0;
  char* end = nullptr;
  const float value = strtof(p_Text.c_str(), &end);
  if (p_Text.empty() || errno != 0 || *end != '\0' || !std::isfinite(value))
    return false;
  p_Value = value;
  return true;
}

bool readUpDown(const std::string& p_Text, bool& p_Down)
{
  p_Down = p_Text == "down";
  return p_Down || p_Text == "up";
}

// A "key_" input as the window's key and the character it types; a mouse button's input as the
// button. False for an input the windows do not hear.
bool readInput(const std::string& p_Input, uint32_t& p_Index, uint32_t& p_Character, bool& p_MouseButton)
{
  const std::string name = upper(p_Input);
  static const char* const kButtons[] = {"MOUSELEFT", "MOUSERIGHT", "MOUSEMIDDLE"};
  for (uint32_t button = 0u; button < 3u; ++button)
  {
    if (name == kButtons[button])
    {
      p_Index = button;
      p_MouseButton = true;
      return true;
    }
  }
  p_MouseButton = false;
  if (name.rfind("KEY_", 0u) != 0u || name.size() == 4u)
    return false;
  const std::string key = name.substr(4u);
  p_Index = uint32_t(Key::kCount);
  p_Character = 0u;
  Key windowKey = Key::kCount;
  if (Renderer::ImGuiInput::keyOfKeyMapName(key.c_str(), windowKey))
    p_Index = uint32_t(windowKey);
  if (key.size() == 1u && std::isalnum(static_cast<unsigned char>(key[0])) != 0)
    p_Character = uint32_t(std::tolower(static_cast<unsigned char>(key[0])));
  else if (key == "SPACE")
    p_Character = uint32_t(' ');
  return p_Index != uint32_t(Key::kCount) || p_Character != 0u;
}
} // namespace

bool InputScript::parse(const std::string& p_Text, std::string& p_Error)
{
  m_Entries.clear();
  m_Next = 0u;
  std::vector<Entry> entries;
  std::istringstream lines(p_Text);
  std::string line;
  uint32_t number = 0u;
  auto fail = [&](const std::string& p_Reason) {
    p_Error = "line " + std::to_string(number) + ": " + p_Reason;
    return false;
  };
  while (std::getline(lines, line))
  {
    ++number;
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
      words.push_back(word);
    if (words.empty() || words[0][0] == '#')
      continue;
    if (entries.size() >= kMaxEntries)
      return fail("more entries than a script holds");
    Entry entry;
    if (!readFrame(words[0], entry.frame))
      return fail("the line must start with a frame number from 1");
    if (words.size() < 2u)
      return fail("a frame needs an entry");
    const std::string& kind = words[1];
    const size_t count = words.size();
    if (kind == "key")
    {
      bool mouseButton = false;
      if (count != 4u || !readUpDown(words[3], entry.down))
        return fail("key needs an input and down or up");
      if (!readInput(words[2], entry.index, entry.character, mouseButton))
        return fail("key " + words[2] + " names no key or mouse button the windows hear");
      entry.kind = mouseButton ? Kind::kMouseButton : Kind::kKey;
    }
    else if (kind == "cursor")
    {
      entry.kind = Kind::kCursor;
      entry.pixels = count == 5u && words[4] == "pixels";
      if ((count != 4u && !entry.pixels) || !readNumber(words[2], entry.x) || !readNumber(words[3], entry.y))
        return fail("cursor needs two numbers and, for a place in the window's pixels, pixels");
    }
    else if (kind == "wheel")
    {
      entry.kind = Kind::kWheel;
      if (count != 3u || !readNumber(words[2], entry.x) || std::fabs(entry.x) > 1000.0f)
        return fail("wheel needs a number of steps up to 1000 either way");
    }
    else if (kind == "button")
    {
      entry.kind = Kind::kMouseButton;
      if (count != 3u || !readUpDown(words[2], entry.down))
        return fail("button needs down or up");
    }
    else if (kind == "action" || kind == "stick" || kind == "event" || kind == "focus" || kind == "pad" || kind == "photo")
      return fail("the renderer host plays no " + kind + " entries (key, cursor, wheel or button)");
    else
      return fail("unknown entry (key, cursor, wheel or button)");
    entries.push_back(entry);
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& p_A, const Entry& p_B) { return p_A.frame < p_B.frame; });
  m_Entries.swap(entries);
  p_Error.clear();
  return true;
}

bool InputScript::load(const std::string& p_Path, std::string& p_Error)
{
  std::ifstream file(p_Path, std::ios::binary);
  if (!file)
  {
    p_Error = "cannot be opened";
    return false;
  }
  file.seekg(0, std::ios::end);
  const std::streamoff size = file.tellg();
  if (size < 0 || size > kMaxScriptBytes)
  {
    p_Error = size < 0 ? "cannot be read" : "is larger than a script may be";
    return false;
  }
  file.seekg(0, std::ios::beg);
  std::string text(size_t(size), '\0');
  if (size > 0 && !file.read(text.data(), size))
  {
    p_Error = "cannot be read";
    return false;
  }
  return parse(text, p_Error);
}

uint32_t InputScript::deliverFrame(uint32_t p_Frame, float p_Width, float p_Height)
{
  uint32_t delivered = 0u;
  for (; m_Next < m_Entries.size() && m_Entries[m_Next].frame <= p_Frame; ++m_Next, ++delivered)
  {
    const Entry& entry = m_Entries[m_Next];
    switch (entry.kind)
    {
    case Kind::kKey:
      if (entry.index < uint32_t(Key::kCount))
        Renderer::ImGuiInput::queueKey(Key(entry.index), entry.down);
      if (entry.down)
        Renderer::ImGuiInput::queueCharacter(entry.character);
      break;
    case Kind::kMouseButton:
      Renderer::ImGuiInput::queueMouseButton(entry.index, entry.down);
      break;
    case Kind::kCursor:
      // A reference place lands on the window's pixel under it, as in the game.
      Renderer::ImGuiInput::queueCursor(entry.pixels ? entry.x : std::floor(entry.x * p_Width / kReferenceWidth),
                                        entry.pixels ? entry.y : std::floor(entry.y * p_Height / kReferenceHeight));
      break;
    case Kind::kWheel:
      Renderer::ImGuiInput::queueWheel(entry.x);
      break;
    }
  }
  return delivered;
}
} // namespace Tessel::RendererHost
