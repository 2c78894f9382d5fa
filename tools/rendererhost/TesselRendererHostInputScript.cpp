/*
 * Turns a text script of timed key, mouse button, cursor and wheel entries into queued ImGui
 * input. load reads a file whole and hands it to parse, which checks the lines one by one and
 * keeps the entries sorted by frame. deliverFrame then walks that list with a cursor it shares
 * with parse, so frames should be asked for in rising order, and parsing again starts the replay
 * over.
 */
#include "TesselRendererHostInputScript.h"

#include "TesselRendererFoundationInputScriptLines.h"
#include "TesselRendererImGuiInput.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>

namespace Tessel::RendererHost
{
namespace
{
using Renderer::ImGuiInput::Key;
namespace ScriptLines = Renderer::Foundation::InputScriptLines;

// Scripts are small; a larger file is no script.
constexpr std::streamoff kMaxScriptBytes = 16 * 1024 * 1024;
constexpr size_t kMaxEntries = 100000u;


std::string upper(std::string p_Text)
{
  // The unsigned char parameter matters: std::toupper is undefined for a negative char, which a
  // byte above 127 can be.
  std::transform(p_Text.begin(), p_Text.end(), p_Text.begin(), [](unsigned char p_Char) { return char(std::toupper(p_Char)); });
  return p_Text;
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
  // A bare "key_" has nothing after its prefix and is refused here.
  if (name.rfind("KEY_", 0u) != 0u || name.size() == 4u)
    return false;
  const std::string key = name.substr(4u);
  // kCount stands for "no window key"; deliverFrame tests for it before queueing a key.
  p_Index = uint32_t(Key::kCount);
  p_Character = 0u;
  Key windowKey = Key::kCount;
  if (Renderer::ImGuiInput::keyOfKeyMapName(key.c_str(), windowKey))
    p_Index = uint32_t(windowKey);
  // The name was upper-cased for matching, so the letter is lowered again: "key_a" becomes "A" and
  // types 'a'.
  if (key.size() == 1u && std::isalnum(static_cast<unsigned char>(key[0])) != 0)
    p_Character = uint32_t(std::tolower(static_cast<unsigned char>(key[0])));
  else if (key == "SPACE")
    p_Character = uint32_t(' ');
  // Either one is enough: tab has a key but no character, while a digit without a window key would
  // still type.
  return p_Index != uint32_t(Key::kCount) || p_Character != 0u;
}
} // namespace

bool InputScript::parse(const std::string& p_Text, std::string& p_Error)
{
  m_Entries.clear();
  m_Next = 0u;
  // Entries gather in a local list, so a refused line leaves the already cleared script empty.
  std::vector<Entry> entries;
  ScriptLines::LineReader reader(p_Text, kMaxEntries);
  ScriptLines::Line line;
  auto fail = [&](const std::string& p_Reason) {
    p_Error = reader.error(p_Reason);
    return false;
  };
  while (reader.next(line, p_Error))
  {
    Entry entry;
    entry.frame = line.frame;
    const std::vector<std::string>& words = line.words;
    const std::string& kind = line.kind();
    ScriptLines::PointerEntry pointer;
    std::string reason;
    // Lines that are no pointer entry pass too and are sorted out by their kind below.
    if (!ScriptLines::readPointerEntry(line, pointer, reason))
      return fail(reason);
    if (pointer.kind == ScriptLines::PointerKind::kCursor)
    {
      entry.kind = Kind::kCursor;
      entry.pixels = pointer.pixels;
      entry.x = pointer.x;
      entry.y = pointer.y;
    }
    else if (pointer.kind == ScriptLines::PointerKind::kWheel)
    {
      entry.kind = Kind::kWheel;
      entry.x = pointer.wheelSteps;
    }
    else if (pointer.kind == ScriptLines::PointerKind::kButton)
    {
      // The index stays 0, the left button in readInput's order.
      entry.kind = Kind::kMouseButton;
      entry.down = pointer.down;
    }
    else if (kind == "key")
    {
      bool mouseButton = false;
      // The four words are frame, "key", input and down or up.
      if (words.size() != 4u || !ScriptLines::readUpDown(words[3], entry.down))
        return fail("key needs an input and down or up");
      if (!readInput(words[2], entry.index, entry.character, mouseButton))
        return fail("key " + words[2] + " names no key or mouse button the windows hear");
      entry.kind = mouseButton ? Kind::kMouseButton : Kind::kKey;
    }
    else if (kind == "action" || kind == "stick" || kind == "event" || kind == "focus" || kind == "pad" || kind == "photo" ||
             kind == "window")
      return fail("the renderer host plays no " + kind + " entries (key, cursor, wheel or button)");
    else
      return fail("unknown entry (key, cursor, wheel or button)");
    entries.push_back(entry);
  }
  // The loop ends both at the end of the text and at a line the reader refuses; the error text
  // tells them apart.
  if (!p_Error.empty())
    return false;
  // Stability keeps script order within a frame, so a cursor move written before a click still
  // comes before it.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& p_A, const Entry& p_B) { return p_A.frame < p_B.frame; });
  m_Entries.swap(entries);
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
  // tellg gives -1 on failure, hence the signed size and the check before it becomes a string
  // length.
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
  // Entries at frames 2, 2 and 4 asked for with 1, 3 and 4 deliver 0, 2 and 1.
  for (; m_Next < m_Entries.size() && m_Entries[m_Next].frame <= p_Frame; ++m_Next, ++delivered)
  {
    const Entry& entry = m_Entries[m_Next];
    switch (entry.kind)
    {
    case Kind::kKey:
      if (entry.index < uint32_t(Key::kCount))
        Renderer::ImGuiInput::queueKey(Key(entry.index), entry.down);
      // Only the press types, so a down and up pair gives one character.
      if (entry.down)
        Renderer::ImGuiInput::queueCharacter(entry.character);
      break;
    case Kind::kMouseButton:
      Renderer::ImGuiInput::queueMouseButton(entry.index, entry.down);
      break;
    // In a window 640 wide, x 160 becomes 320; at 500 wide, x 1 gives 1.5625 and lands on pixel 1.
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
