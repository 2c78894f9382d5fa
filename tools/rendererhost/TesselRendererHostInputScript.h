#pragma once
// The host's input replay, in the game's input-script format (vantrel --input-script): one entry
// per line, '#' comments, frames from 1, delivered in frame order into the debug and tool windows.
// The host plays what reaches its windows:
//
//   <frame> key <input> down|up     a key of the keyboard ("key_tab", "key_a", "key_return") or a
//                                   mouse button ("MouseLeft", "MouseRight", "MouseMiddle"); a
//                                   letter, digit or space key going down types its character
//   <frame> cursor <x> <y> [pixels] the cursor in the 320 x 180 reference space, or with
//                                   "pixels" in the window's pixels
//   <frame> wheel <steps>           the wheel's steps, positive away from the player
//   <frame> button down|up          the left mouse button
//
// The game's other entries (action, stick, event, focus, pad, photo) have nothing to reach in the
// host and are refused, as a malformed line is: the whole script with "line N: reason".

#include <cstdint>
#include <string>
#include <vector>

namespace Tessel::RendererHost
{
class InputScript
{
public:
  static constexpr float kReferenceWidth = 320.0f;
  static constexpr float kReferenceHeight = 180.0f;

  // False with the reason ("line N: ...") when the text breaks the format; the script is then
  // empty.
  bool parse(const std::string& p_Text, std::string& p_Error);
  // False with the reason when the file cannot be read or breaks the format.
  bool load(const std::string& p_Path, std::string& p_Error);
  // Delivers the entries of the frame (and of skipped frames before it) for a window of that
  // size in pixels; the number delivered.
  uint32_t deliverFrame(uint32_t p_Frame, float p_Width, float p_Height);
  size_t getEntryCount() const { return m_Entries.size(); }

private:
  enum class Kind : uint8_t
  {
    kKey,
    kMouseButton,
    kCursor,
    kWheel
  };
  struct Entry
  {
    uint32_t frame = 0u;
    Kind kind = Kind::kKey;
    // The key (the renderer's ImGuiInput::Key) or the mouse button.
    uint32_t index = 0u;
    // The character a key types; 0 for none.
    uint32_t character = 0u;
    bool down = false;
    bool pixels = false;
    float x = 0.0f;
    float y = 0.0f;
  };
  std::vector<Entry> m_Entries;
  size_t m_Next = 0u;
};
} // namespace Tessel::RendererHost
