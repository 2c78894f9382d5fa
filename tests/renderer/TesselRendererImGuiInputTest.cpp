// The debug windows' input: what the host or the game queues reaches the ImGui context before
// its next frame, a press and its release at least a frame apart as ImGui needs to see a click,
// and the windows say when they take the mouse or the keyboard.

#include "TesselRendererImGuiInput.h"
#include "support/TesselRendererHeadlessImGui.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
namespace Input = Tessel::Renderer::ImGuiInput;

// One window with a button and a text field, drawn frame by frame as the renderer does: the
// queued input first, then the frame.
struct Window
{
  // The input queue lives outside this object, so it is reset on both ends to keep one test's
  // events from reaching the next. The context member is built before this body runs and destroyed
  // after the destructor's body, so both resets find a live ImGui context.
  Window() { Input::reset(); }
  ~Window() { Input::reset(); }

  // Input has to be applied before NewFrame, which is where ImGui turns it into the mouse and
  // keyboard state that the widgets of this frame see. Position and size are set again on each
  // call, so the widgets stay where the tests aim.
  void frame()
  {
    Input::applyQueued();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(10.0f, 10.0f));
    ImGui::SetNextWindowSize(ImVec2(300.0f, 200.0f));
    ImGui::Begin("Feed");
    if (ImGui::Button("Press", ImVec2(120.0f, 40.0f)))
      ++clicks;
    // centre() reads the rectangle of the item submitted last, so it must directly follow its
    // widget. Called after InputText, it would return the field's centre.
    button = centre();
    ImGui::InputText("Name", text, sizeof(text));
    field = centre();
    ImGui::End();
    ImGui::EndFrame();
  }
  static ImVec2 centre()
  {
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    return ImVec2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f);
  }

  Tessel::Renderer::Testing::HeadlessImGui context;
  int clicks = 0;
  // Both centres are only meaningful after a first frame(), so tests that aim the cursor draw one
  // before queueing input.
  ImVec2 button;
  ImVec2 field;
  char text[64] = "";
};

TEST(StandInImGuiInput, AClickReachesTheButtonWhereverItsPressAndReleaseFall)
{
  struct Case
  {
    const char* label;
    // Each frame's input, given the button's centre.
    std::vector<std::function<void(const ImVec2&)>> frames;
    int clicks;
  };
  // Shifts the cursor sideways from the button's centre. The button is 120 wide, so -200 ends up
  // 140 beyond its left edge.
  const auto at = [](float p_Dx) { return [p_Dx](const ImVec2& p_Button) { Input::queueCursor(p_Button.x + p_Dx, p_Button.y); }; };
  const auto press = [](const ImVec2&) { Input::queueMouseButton(0u, true); };
  const auto release = [](const ImVec2&) { Input::queueMouseButton(0u, false); };
  const auto clickQueued = [](const ImVec2& p_Button) {
    Input::queueCursor(p_Button.x, p_Button.y);
    Input::queueMouseButton(0u, true);
    Input::queueMouseButton(0u, false);
  };
  const auto twoClicksQueued = [](const ImVec2& p_Button) {
    Input::queueCursor(p_Button.x, p_Button.y);
    // The four events need a frame each to register as two clicks, which is why this case runs for
    // six frames.
    for (int click = 0; click < 2; ++click)
    {
      Input::queueMouseButton(0u, true);
      Input::queueMouseButton(0u, false);
    }
  };
  // Empty frames give events held back from earlier frames time to arrive before the clicks are
  // counted.
  const auto nothing = [](const ImVec2&) {};
  const Case cases[] = {
      {"press and release in frames of their own", {at(0.0f), press, release, nothing}, 1},
      {"place, press and release within one frame", {clickQueued, nothing, nothing, nothing}, 1},
      {"two clicks within one frame", {twoClicksQueued, nothing, nothing, nothing, nothing, nothing}, 2},
      {"a press beside the button", {at(-200.0f), press, release, nothing}, 0},
      {"the right button", {at(0.0f), [](const ImVec2&) { Input::queueMouseButton(1u, true); },
                            [](const ImVec2&) { Input::queueMouseButton(1u, false); }, nothing}, 0},
  };
  for (const Case& c : cases)
  {
    Window window;
    // Lays the window out once, so that the button's centre is known and ImGui has a window to
    // test the cursor against.
    window.frame();
    for (const auto& input : c.frames)
    {
      input(window.button);
      window.frame();
    }
    EXPECT_EQ(window.clicks, c.clicks) << c.label;
  }
}

TEST(StandInImGuiInput, TypedCharactersAndKeysEditTheFieldThatTakesTheKeyboard)
{
  Window window;
  window.frame();
  Input::queueCursor(window.field.x, window.field.y);
  window.frame();
  EXPECT_TRUE(Input::wantsMouse()) << "the cursor is over the window";
  EXPECT_FALSE(Input::wantsKeyboard()) << "no field is being typed into yet";
  Input::queueMouseButton(0u, true);
  Input::queueMouseButton(0u, false);
  // The press and the release take a frame each, and one more lets the field's new focus show.
  for (int frame = 0; frame < 3; ++frame)
    window.frame();
  EXPECT_TRUE(Input::wantsKeyboard()) << "the clicked field takes the keyboard";
  // The trailing zero is no character and must leave no trace in the text checked below.
  for (const uint32_t character : {uint32_t('a'), uint32_t('b'), 0u})
    Input::queueCharacter(character);
  window.frame();
  Input::queueKey(Input::Key::kBackspace, true);
  Input::queueKey(Input::Key::kBackspace, false);
  Input::queueCharacter(uint32_t('c'));
  for (int frame = 0; frame < 3; ++frame)
    window.frame();
  // "ab" loses its b to the backspace and then gains c. Had c overtaken the backspace, the text
  // would be "ab".
  EXPECT_EQ(std::string(window.text), "ac");
  // The window ends at (310, 210), so this point is well outside it.
  Input::queueCursor(1000.0f, 600.0f);
  Input::queueMouseButton(0u, true);
  Input::queueMouseButton(0u, false);
  for (int frame = 0; frame < 3; ++frame)
    window.frame();
  EXPECT_FALSE(Input::wantsMouse()) << "the cursor left the window";
  EXPECT_FALSE(Input::wantsKeyboard()) << "a click beside the window ends the typing";
}

TEST(StandInImGuiInput, AResetLetsGoOfHeldButtonsAndKeysAndDropsTheQueue)
{
  Window window;
  Input::queueMouseButton(0u, true);
  Input::queueKey(Input::Key::kShift, true);
  window.frame();
  EXPECT_TRUE(ImGui::GetIO().MouseDown[0]);
  EXPECT_TRUE(ImGui::GetIO().KeyShift);
  // No frame follows before the reset, so this character is still waiting in the queue when
  // reset() is called.
  Input::queueCharacter(uint32_t('x'));
  Input::reset();
  // Checked without another frame in between: reset() has to release the button and the key in
  // ImGui's own state at once.
  EXPECT_FALSE(ImGui::GetIO().MouseDown[0]);
  EXPECT_FALSE(ImGui::GetIO().KeyShift);
  Input::applyQueued();
  EXPECT_TRUE(ImGui::GetIO().InputQueueCharacters.empty());
}
} // namespace
