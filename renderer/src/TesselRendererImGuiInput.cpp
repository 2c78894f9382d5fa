/*
 * Collects mouse, keyboard and text input in a queue and hands it to ImGui once per frame. The
 * queue functions may run on another thread; they check their arguments and append under a mutex.
 * applyQueued then writes events to ImGui's IO in arrival order and stops at the first one that
 * has to wait for the next frame. It needs a current ImGui context, without which the events stay
 * queued.
 */
#include "TesselRendererImGuiInput.h"

#include <imgui.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace Tessel::Renderer::ImGuiInput
{
namespace
{
struct NamedKey
{
  const char* name;
  Key key;
};
// Left and right modifiers share one Key, so downstream code cannot tell LCONTROL from RCONTROL.
constexpr NamedKey kKeyMapKeys[] = {
    {"TAB", Key::kTab},       {"LEFT", Key::kLeft},     {"RIGHT", Key::kRight}, {"UP", Key::kUp},
    {"DOWN", Key::kDown},     {"BACK", Key::kBackspace}, {"SPACE", Key::kSpace}, {"RETURN", Key::kEnter},
    {"ESCAPE", Key::kEscape}, {"A", Key::kA},           {"C", Key::kC},         {"V", Key::kV},
    {"X", Key::kX},           {"Y", Key::kY},           {"Z", Key::kZ},         {"LCONTROL", Key::kControl},
    {"RCONTROL", Key::kControl}, {"LSHIFT", Key::kShift}, {"RSHIFT", Key::kShift}, {"LMENU", Key::kAlt},
    {"RMENU", Key::kAlt},
};

struct Event
{
  enum Kind : uint8_t
  {
    kCursor,
    kButton,
    kWheel,
    kKey,
    kCharacter
  };
  // The kind decides which fields count: a cursor uses x and y, a wheel only y, and index holds a
  // button, a Key or a codepoint.
  Kind kind = kCursor;
  bool down = false;
  uint32_t index = 0u;
  float x = 0.0f;
  float y = 0.0f;
};

// The game's input may come from the window's thread as well as the frame's.
std::mutex g_Mutex;
std::vector<Event> g_Queue;

// The keys of the engine's key map that the windows use, in the order of Key.
constexpr int kImGuiKeys[] = {ImGuiKey_Tab,       ImGuiKey_LeftArrow, ImGuiKey_RightArrow, ImGuiKey_UpArrow, ImGuiKey_DownArrow,
                              ImGuiKey_Backspace, ImGuiKey_Space,     ImGuiKey_Enter,      ImGuiKey_Escape,  ImGuiKey_A,
                              ImGuiKey_C,         ImGuiKey_V,         ImGuiKey_X,          ImGuiKey_Y,       ImGuiKey_Z};
constexpr uint32_t kMappedKeys = sizeof(kImGuiKeys) / sizeof(kImGuiKeys[0]);
// Keys below kControl index KeysDown directly, and modifiers start right behind them. A key added
// to only one of the two lists stops the build here.
static_assert(kMappedKeys == uint32_t(Key::kControl), "every mapped key has its ImGui key");

void push(const Event& p_Event)
{
  const std::lock_guard<std::mutex> lock(g_Mutex);
  // A run that never opens a window must not grow the queue without end.
  constexpr size_t kMaxQueued = 4096u;
  // Once 4096 events wait, new ones are dropped and the older ones keep their order.
  if (g_Queue.size() < kMaxQueued)
    g_Queue.push_back(p_Event);
}

// The context's own key table: our key's index is its place in KeysDown.
void mapKeys(ImGuiIO& p_Io)
{
  for (uint32_t key = 0u; key < kMappedKeys; ++key)
    p_Io.KeyMap[kImGuiKeys[key]] = int(key);
}

// Modifiers go to ImGui's separate flags and have no place in KeysDown; the rest use their own
// index.
void setKey(ImGuiIO& p_Io, uint32_t p_Key, bool p_Down)
{
  switch (Key(p_Key))
  {
  case Key::kControl:
    p_Io.KeyCtrl = p_Down;
    break;
  case Key::kShift:
    p_Io.KeyShift = p_Down;
    break;
  case Key::kAlt:
    p_Io.KeyAlt = p_Down;
    break;
  default:
    if (p_Key < kMappedKeys)
      p_Io.KeysDown[p_Key] = p_Down;
    break;
  }
}
} // namespace

void queueCursor(float p_X, float p_Y)
{
  Event event;
  event.kind = Event::kCursor;
  event.x = p_X;
  event.y = p_Y;
  push(event);
}

void queueMouseButton(uint32_t p_Button, bool p_Down)
{
  // applyQueued indexes its three-element array with this value unchecked, so the range must hold
  // from here on.
  if (p_Button >= 3u)
    return;
  Event event;
  event.kind = Event::kButton;
  event.index = p_Button;
  event.down = p_Down;
  push(event);
}

void queueWheel(float p_Steps)
{
  Event event;
  event.kind = Event::kWheel;
  event.y = p_Steps;
  push(event);
}

void queueKey(Key p_Key, bool p_Down)
{
  if (p_Key >= Key::kCount)
    return;
  Event event;
  event.kind = Event::kKey;
  event.index = uint32_t(p_Key);
  event.down = p_Down;
  push(event);
}

void queueCharacter(uint32_t p_Codepoint)
{
  if (p_Codepoint == 0u)
    return;
  Event event;
  event.kind = Event::kCharacter;
  event.index = p_Codepoint;
  push(event);
}

// Example: a press and release of the left button queued in one frame are split. The press is
// applied now and the release stays at the front of the queue, along with whatever followed it,
// even characters and wheel steps that never wait themselves.
void applyQueued()
{
  if (ImGui::GetCurrentContext() == nullptr)
    return;
  ImGuiIO& io = ImGui::GetIO();
  // Repeated on each call, so a newly created context gets its key table without a separate setup
  // step.
  mapKeys(io);
  const std::lock_guard<std::mutex> lock(g_Mutex);
  // What changed this frame: a button or key that changes again, or a cursor that moves after a
  // button changed, waits for the next frame (ImGui would not see the click where it happened).
  bool buttonChanged[3] = {false, false, false};
  std::vector<bool> keyChanged(size_t(Key::kCount), false);
  bool anyButtonChanged = false;
  size_t used = 0u;
  for (; used < g_Queue.size(); ++used)
  {
    const Event& event = g_Queue[used];
    bool wait = false;
    switch (event.kind)
    {
    case Event::kCursor:
      wait = anyButtonChanged;
      if (!wait)
        io.MousePos = ImVec2(event.x, event.y);
      break;
    case Event::kButton:
      wait = buttonChanged[event.index];
      if (!wait)
      {
        io.MouseDown[event.index] = event.down;
        buttonChanged[event.index] = anyButtonChanged = true;
      }
      break;
    case Event::kWheel:
      // Added up, because several wheel events can fall into one frame.
      io.MouseWheel += event.y;
      break;
    case Event::kKey:
      wait = keyChanged[event.index];
      if (!wait)
      {
        setKey(io, event.index, event.down);
        keyChanged[event.index] = true;
      }
      break;
    case Event::kCharacter:
      io.AddInputCharacter(event.index);
      break;
    }
    // Leaving the loop before the increment keeps this event out of the count erased below.
    if (wait)
      break;
  }
  g_Queue.erase(g_Queue.begin(), g_Queue.begin() + ptrdiff_t(used));
}

void reset()
{
  {
    // The lock covers only the queue; the IO fields below are written after it is released.
    const std::lock_guard<std::mutex> lock(g_Mutex);
    g_Queue.clear();
  }
  if (ImGui::GetCurrentContext() == nullptr)
    return;
  ImGuiIO& io = ImGui::GetIO();
  // Releases whatever was held, as the matching release events may just have been discarded.
  for (bool& down : io.MouseDown)
    down = false;
  for (bool& down : io.KeysDown)
    down = false;
  io.KeyCtrl = io.KeyShift = io.KeyAlt = false;
}

bool wantsMouse()
{
  // ImGui refreshes this flag in NewFrame, so the answer reflects the latest frame begun.
  return ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().WantCaptureMouse;
}

bool wantsKeyboard()
{
  return ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().WantCaptureKeyboard;
}
// The comparison is exact and case-sensitive. An unknown name returns false and leaves p_Key
// untouched.
bool keyOfKeyMapName(const char* p_Name, Key& p_Key)
{
  for (const NamedKey& named : kKeyMapKeys)
  {
    if (std::strcmp(p_Name, named.name) == 0)
    {
      p_Key = named.key;
      return true;
    }
  }
  return false;
}
} // namespace Tessel::Renderer::ImGuiInput
