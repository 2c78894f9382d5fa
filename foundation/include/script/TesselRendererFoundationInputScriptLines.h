#pragma once
// The line format every input script shares (the game's and the renderer host's): one entry per
// line, its words split by blanks, '#' opening a comment line, each entry led by its frame from 1
// and then its kind. A reader adds the kinds it plays; the pointer's entries (cursor, wheel,
// button) read alike everywhere, so a line one program takes the other takes the same way.
//
// Plain standard-library types only: the engine's UI links this without the renderer.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace Tessel::Renderer::Foundation::InputScriptLines
{
// The last frame a line can name: nine digits stay below 2^32.
constexpr uint32_t kLastFrame = 999999999u;
// A frame number: digits only, from 1 to kLastFrame.
bool readFrame(const std::string& p_Word, uint32_t& p_Frame);
// A finite number written out whole ("1.5", "-2", "1e3").
bool readNumber(const std::string& p_Word, float& p_Value);
// "down" or "up".
bool readUpDown(const std::string& p_Word, bool& p_Down);

struct Line
{
  // Counted from 1 over every line of the text, comments and blank lines included.
  uint32_t number = 0u;
  uint32_t frame = 0u;
  // The frame's word, the kind, then the kind's own words.
  std::vector<std::string> words;

  const std::string& kind() const { return words[1]; }
};

// The text's entry lines one after another. A line that breaks the shared part of the format, or
// one entry more than p_MaxEntries, ends the reading with the reason ("line N: reason").
class LineReader
{
public:
  LineReader(const std::string& p_Text, size_t p_MaxEntries);

  // The next entry line: false at the end of the text (p_Error empty) or at a broken line.
  bool next(Line& p_Line, std::string& p_Error);
  // The reason given for the current line, as next() gives its own.
  std::string error(const std::string& p_Reason) const;

private:
  std::istringstream m_Lines;
  size_t m_MaxEntries;
  size_t m_Entries = 0u;
  uint32_t m_Number = 0u;
};

enum class PointerKind : uint8_t
{
  kNone,
  kCursor,
  kWheel,
  kButton
};

struct PointerEntry
{
  PointerKind kind = PointerKind::kNone;
  // The cursor's place: the 320 x 180 reference space, or the window's own pixels with "pixels".
  float x = 0.0f;
  float y = 0.0f;
  bool pixels = false;
  // The wheel's steps, positive away from the player, at most 1000 either way.
  float wheelSteps = 0.0f;
  // The left mouse button's state.
  bool down = false;
};

// A cursor, wheel or button entry. kNone, and true, for a line of another kind; false with the
// reason (without the line's number) for one that breaks its kind's form.
bool readPointerEntry(const Line& p_Line, PointerEntry& p_Entry, std::string& p_Reason);
} // namespace Tessel::Renderer::Foundation::InputScriptLines
