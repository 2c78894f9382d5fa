// The host's input replay: the game's script format as far as the debug windows hear it, the
// game's other entries refused with their line, and the places scaled from the reference space
// into the window or taken as its pixels.

#include "TesselRendererHostInputScript.h"
#include "TesselRendererImGuiInput.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdint>
#include <string>

namespace
{
using Tessel::RendererHost::InputScript;

TEST(StandInImGuiHostScript, TheWindowsEntriesAreReadAndTheGamesRefused)
{
  struct Case
  {
    const char* text;
    bool accepted;
    const char* error;
  } const cases[] = {
      {"# a comment\n\n3 cursor 160 90\n4 button down\n5 button up\n6 wheel -2\n7 key key_tab down\n8 key MouseRight up\n",
       true, ""},
      {"1 cursor 200 100 pixels\n1 key key_a down\n1 key key_space up\n", true, ""},
      {"1 action open_menu\n", false, "line 1: the renderer host plays no action entries (key, cursor, wheel or button)"},
      {"2 key key_a down\n3 stick move 0 1\n", false, "line 2: the renderer host plays no stick entries (key, cursor, wheel or button)"},
      {"1 event EventPickUp crate\n", false, "line 1: the renderer host plays no event entries (key, cursor, wheel or button)"},
      {"1 window 240x180\n", false, "line 1: the renderer host plays no window entries (key, cursor, wheel or button)"},
      {"1 key pad_a down\n", false, "line 1: key pad_a names no key or mouse button the windows hear"},
      {"1 key key_f1 down\n", false, "line 1: key key_f1 names no key or mouse button the windows hear"},
      {"0 button down\n", false, "line 1: the line must start with a frame number from 1 to 999999999"},
      {"1 cursor 1 2 3\n", false, "line 1: cursor needs two numbers and, for a place in the window's pixels, pixels"},
      {"1 wheel 1001\n", false, "line 1: wheel needs a number of steps up to 1000 either way"},
      {"1 button pressed\n", false, "line 1: button needs down or up"},
      {"1 dance\n", false, "line 1: unknown entry (key, cursor, wheel or button)"},
  };
  for (const Case& c : cases)
  {
    InputScript script;
    std::string error;
    EXPECT_EQ(script.parse(c.text, error), c.accepted) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    if (!c.accepted)
      EXPECT_EQ(script.getEntryCount(), 0u) << c.text;
  }
}

// A line past one of the script's limits is refused with the limit named: the last frame a line
// can name, and the entries a script holds. The game reads its scripts' lines the same way.
TEST(ReliabilityRound6ScriptLines, ALinePastTheScriptsLimitsIsRefusedWithTheLimitNamed)
{
  std::string manyEntries;
  for (uint32_t i = 0u; i <= 100000u; ++i)
    manyEntries += "1 button down\n";
  struct Case
  {
    const char* label;
    std::string text;
    const char* error;
  } const cases[] = {
      {"the last frame", "999999999 button down\n", ""},
      {"a frame after the last", "2 button down\n1000000000 button up\n",
       "line 2: the line must start with a frame number from 1 to 999999999"},
      {"one entry more than a script holds", manyEntries, "line 100001: more entries than the 100000 a script holds"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    InputScript script;
    std::string error;
    EXPECT_EQ(script.parse(c.text, error), *c.error == '\0');
    EXPECT_EQ(error, c.error);
  }
}

TEST(StandInImGuiHostScript, PlacesLandOnTheWindowsPixelsInFrameOrder)
{
  ImGuiContext* context = ImGui::CreateContext();
  Tessel::Renderer::ImGuiInput::reset();
  InputScript script;
  std::string error;
  ASSERT_TRUE(script.parse("4 cursor 40 30 pixels\n2 cursor 160 90\n2 button down\n", error)) << error;
  EXPECT_EQ(script.deliverFrame(1u, 640.0f, 360.0f), 0u);
  EXPECT_EQ(script.deliverFrame(3u, 640.0f, 360.0f), 2u) << "a skipped frame's entries come with the next";
  Tessel::Renderer::ImGuiInput::applyQueued();
  EXPECT_EQ(ImGui::GetIO().MousePos.x, 320.0f);
  EXPECT_EQ(ImGui::GetIO().MousePos.y, 180.0f);
  EXPECT_TRUE(ImGui::GetIO().MouseDown[0]);
  EXPECT_EQ(script.deliverFrame(4u, 640.0f, 360.0f), 1u);
  Tessel::Renderer::ImGuiInput::applyQueued();
  EXPECT_EQ(ImGui::GetIO().MousePos.x, 40.0f);
  EXPECT_EQ(ImGui::GetIO().MousePos.y, 30.0f);
  Tessel::Renderer::ImGuiInput::reset();
  ImGui::DestroyContext(context);
}
} // namespace
