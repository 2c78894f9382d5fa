#pragma once
// Input replay: a script of input at given frames, fed through the stand-in's input system as
// the window's events would arrive (vantrel --input-script FILE). One entry per line; blank
// lines and lines starting with '#' are skipped; frames count from 1:
//
//   <frame> key <input> down|up     an input of the active binding set ("Space", "MouseLeft")
//   <frame> cursor <x> <y>          the cursor to a place of the window, given in the fixed
//                                   reference space of kReferenceWidth x kReferenceHeight (320 x
//                                   180) whatever the window's size: a script plays the same at
//                                   every --size (setScreenSize scales it to the window's pixels)
//   <frame> cursor <x> <y> pixels   the same place given in the window's pixels, as the debug
//                                   windows are laid out (they keep their pixel size)
//   <frame> wheel <steps>           the wheel: inputs "MouseWheelUp" / "MouseWheelDown" per step
//   <frame> button down|up          the default (left) button: input "MouseLeft" and the UI's
//                                   default button
//   <frame> action <name> [value]   a named input action queued as it stands (value 1)
//   <frame> stick <name> <x> <y>    a polled action's analogue value (a stick, the movement
//                                   keys) held from that frame: pushed as the action's polled
//                                   event every frame, and once more at 0 0 when it comes to rest
//   <frame> event <name> <object> [value]
//                                   the named event fired on the main level's object (or on
//                                   a child of it, "<object>/<child>/...", as a line's
//                                   trigger hangs below it), with object arguments naming
//                                   it; a value after the object
//                                   (vec2 x y, vec3 x y z, string text..., name n) comes with
//                                   them as the event's value argument (ObjectAnyEventArgs)
//   <frame> focus lost|gained       the window loses or regains the input focus
//   <frame> pad plugged|unplugged   the platform reports the first controller plugged in or
//                                   out (a script that presses pad keys has it plugged in
//                                   from the start)
//   <frame> window <W>x<H>          the platform reports the window resized to W x H pixels
//                                   (each 1 to 16384): the application takes the size at that
//                                   frame (Core::Application::onWindowResized)
//   <frame> photo start|stop        the player opens or closes a session in the photo-mode
//                                   SDK's own overlay (Core::PhotoModeSdk); the log says whether
//                                   the game allowed it and which controls it offers, at which
//                                   values
//   <frame> photo control <id> <value>
//                                   the player sets the session's control to the value (a
//                                   boolean control: 0 off, anything else on)
//
// A script that has photo lines plays a player whose machine has the photo-mode SDK: the SDK
// is available from the script's reading, before the game looks for it.
//
// Action, event, object and value names are texts or "0x" and eight hexadecimal digits for a
// hash; an event name that starts with "0x" and is no such hash is refused.
//
// A key going down or up reaches every action whose binding lists the input by the binding's
// trigger (Next::InputSystem::reportInput) and holds its value at 1 until the key goes up. A key or button line whose input names a key
// (Next::InputSystem::getInputKeyCode: "key_space", "pad_b", "MouseLeft") also reports that
// raw key going down or up. Entries of one frame are delivered in their file order;
// the script is delivered in frame order whatever the file's order. A script that breaks the
// format is refused whole with the line and the reason.
//
// A name that means nothing where it is played is said once, with its line and frame (level 2):
// a "key_" input the keyboard lacks refuses the script when it is read; any other key input
// that names no key of a device is said when the line is played, and so are an action the active
// set does not bind and a stick line whose action no stick of the active set drives, as only
// then is it known which state's bindings hear them. The entry then does nothing (an action the
// active set lacks is not delivered by the input system either).
//
// A run that plays only what a player does refuses the debugging entries that stand in for the
// game: the words of $TESSEL_INPUT_SCRIPT_REFUSE ("action event" in the shipped-run tests) name
// the kinds of entry a script read by load() may not have ("line N: ...").

#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"
#include "TesselFoundationNonRTTIAny.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tessel::UI
{
class InputScript
{
public:
  enum class Kind : uint8_t
  {
    kKey,
    kCursor,
    kWheel,
    kButton,
    kAction,
    kEvent,
    kStick,
    kFocus,
    kPad,
    kPhoto,
    kWindow,
  };
  struct Entry
  {
    uint32_t frame = 0u;
    // The script's line it was read from (1 for the first), for what is said about it.
    uint32_t line = 0u;
    Kind kind = Kind::kKey;
    Foundation::String name;
    Foundation::String object;
    bool down = false;
    // A cursor place in the window's pixels, not the reference space.
    bool pixels = false;
    float x = 0.0f;
    float y = 0.0f;
    float value = 1.0f;
    // An event's value argument; empty when the line gives none.
    Foundation::NonRTTIAny argument;
  };

  static constexpr size_t kMaxEntries = 100000u;
  static constexpr float kReferenceWidth = 320.0f;
  static constexpr float kReferenceHeight = 180.0f;

  // The window's size in pixels that cursor places are scaled to (the reference size until it
  // is set; a size without area is refused).
  void setScreenSize(float p_Width, float p_Height);

  // False with p_Error ("line N: reason") when the text breaks the format; the script is then
  // empty.
  bool parse(const char* p_Text, size_t p_Length, Foundation::String& p_Error);
  // The kinds of entry ("action", "event", ...; blank-separated words) the next parse refuses.
  void setRefusedKinds(const std::string& p_Kinds);
  // Reads the file; a failure is reported in the default log at level 3.
  bool load(const Foundation::String& p_Path);
  const std::vector<Entry>& getEntries() const { return m_Entries; }

  // Delivers the entries of one frame (each once; frames before it that were skipped too).
  // Answers how many it delivered.
  uint32_t deliverFrame(uint32_t p_Frame);

  // A pad the script plugged in for its pad keys is unplugged with it.
  ~InputScript();

private:
  void deliver(const Entry& p_Entry);
  // The player's use of the photo-mode SDK's overlay: a session opened or closed, a control set.
  void deliverPhoto(const Entry& p_Entry);
  // A pad's key ("pad_..." or "KC_X360_PAD_...") makes the pad the device in use, as the
  // window's controller events do; the next other key gives the keyboard and mouse back. A
  // script with pad keys plugs in pad 0 when it is read, unless a pad is plugged in already.
  void noteDevice(const std::string& p_Input);
  // Says once per name (level 2, with the entry's line and frame) that the entry's name means
  // nothing to the active bindings, so the entry does nothing.
  void reportUnknownName(const Entry& p_Entry, const std::string& p_Reason);

  struct HeldStick
  {
    Foundation::Name32 action;
    float x = 0.0f;
    float y = 0.0f;
  };

  std::vector<Entry> m_Entries;
  std::vector<HeldStick> m_HeldSticks;
  size_t m_Next = 0u;
  float m_ScaleX = 1.0f;
  float m_ScaleY = 1.0f;
  bool m_PadPluggedIn = false;
  std::vector<std::string> m_RefusedKinds;
  // The kinds and names already reported as unknown ("key E", "action jump").
  std::vector<std::string> m_ReportedNames;
};
} // namespace Tessel::UI
