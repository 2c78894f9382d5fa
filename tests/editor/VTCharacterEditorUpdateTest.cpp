// The character editor's frame: the frames the fading loading screen takes, the screen
// following the input device, the hover texts, and the glides of the camera and of the page
// entries' colours on their critically damped spring.

#include "TesselCoreNodeComponent.h"
#include "VTCharacterEditorPages.h"
#include "VTCharacterEditorWidgets.h"
#include "VTCharacterEditorWorld.h"
#include "VTCharacterLookTables.h"
#include "VTLevelLoadingGameState.h"

#include <cmath>

namespace VTCharacterEditorTest
{
namespace
{
using Vantrel::navigation;

const Name32 kBackground("_bg");
const glm::vec4 kMouseColor = glm::vec4(77.0f, 40.0f, 72.0f, 99.0f) / 255.0f;
const glm::vec4 kGamepadColor = glm::vec4(35.0f, 20.0f, 36.0f, 99.0f) / 255.0f;

glm::vec3 cameraPosition(CharacterEditorWorld& p_World) { return p_World.editorCamera()->getNode()->getPosition(); }
glm::vec4 entryColor(uint32_t p_Entry)
{
  return UI::Component::Panel::getPanelColor(UI::Shape::findChildByName(navigation.entries[p_Entry].button, kBackground));
}

// The glide from rest: it moves toward the target every step, never past it, and is within a
// hundredth of the distance after three seconds; a step of 0 changes nothing.
TEST(CharacterEditorSpring, GlidesWithoutOvershootAndHoldsStillAtZeroTime)
{
  struct Case
  {
    float start;
    float target;
    float seconds;
  };
  for (const Case& testCase : {Case{0.0f, 100.0f, 1.0f / 60.0f}, Case{177.0f, 7.0f, 1.0f / 30.0f}, Case{-5.0f, -5.0f, 0.1f},
                               Case{0.2f, 0.9f, 0.25f}})
  {
    float value = testCase.start;
    float velocity = 0.0f;
    float distance = std::fabs(testCase.target - value);
    for (float time = 0.0f; time < 3.0f; time += testCase.seconds)
    {
      Vantrel::smoothCriticallyDamped(value, testCase.target, velocity, testCase.seconds);
      const float now = std::fabs(testCase.target - value);
      EXPECT_LE(now, distance + 1e-4f) << testCase.start << " -> " << testCase.target;
      EXPECT_TRUE(testCase.target == testCase.start || (value - testCase.target) * (testCase.start - testCase.target) >= -1e-4f)
          << "overshoot from " << testCase.start << " to " << testCase.target << " at " << time;
      distance = now;
    }
    EXPECT_LE(distance, 0.01f * std::fabs(testCase.target - testCase.start) + 1e-4f) << testCase.start;
    const float held = value;
    const float heldVelocity = velocity;
    Vantrel::smoothCriticallyDamped(value, testCase.target + 50.0f, velocity, 0.0f);
    EXPECT_EQ(value, held);
    EXPECT_EQ(velocity, heldVelocity);
  }
  // A moving value keeps its velocity toward a new target: it still moves the old way at first.
  float value = 0.0f;
  float velocity = 0.0f;
  for (int step = 0; step < 10; ++step)
    Vantrel::smoothCriticallyDamped(value, 100.0f, velocity, 1.0f / 60.0f);
  const float before = value;
  Vantrel::smoothCriticallyDamped(value, before, velocity, 1.0f / 60.0f);
  EXPECT_GT(value, before);
}

// The camera glides to the page's target; it neither moves nor do the colours change while the
// loading screen takes the frames, nor in a frame of no time.
TEST(CharacterEditorUpdate, GlidesCameraAndColoursUnlessTheLoadingScreenTakesTheFrame)
{
  CharacterEditorWorld world;
  world.useDevice(kMouseDevice);
  ASSERT_TRUE(world.pushEditor());
  ASSERT_NE(world.editorCamera(), nullptr);
  ASSERT_TRUE(navigation.entries[0].button.valid());

  world.frames(240u);
  EXPECT_NEAR(glm::distance(cameraPosition(world), Vantrel::cameraTarget), 0.0f, 0.5f);
  for (int channel = 0; channel < 4; ++channel)
    EXPECT_NEAR(entryColor(0)[channel], kMouseColor[channel], 0.005f) << channel;

  Vantrel::cameraTarget = glm::vec3(40.0f, 150.0f, 120.0f);
  const glm::vec3 held = cameraPosition(world);
  const glm::vec4 heldColor = entryColor(1);
  world.useDevice(kGamepadDevice);
  Vantrel::LevelLoadingGameState* loading = Tessel::Core::Singleton<Vantrel::LevelLoadingGameState>::getInstance();
  ASSERT_NE(loading, nullptr);
  loading->m_FramesToFinish = Vantrel::LevelLoadingGameState::kFinishFrames;
  ASSERT_TRUE(loading->handleUpdateFromDifferentGameState(kEditorFrame)) << "the screen still needs frames";
  world.editor()->updateJob(kEditorFrame, nullptr);
  EXPECT_EQ(cameraPosition(world), held);
  EXPECT_EQ(entryColor(1), heldColor);
  loading->m_FramesToFinish = 0;

  world.editor()->updateJob(0.0f, nullptr);
  EXPECT_EQ(cameraPosition(world), held) << "a frame of no time";
  EXPECT_EQ(entryColor(1), heldColor);

  world.frames(240u);
  EXPECT_NEAR(glm::distance(cameraPosition(world), Vantrel::cameraTarget), 0.0f, 0.5f);
  for (int channel = 0; channel < 4; ++channel)
    EXPECT_NEAR(entryColor(1)[channel], kGamepadColor[channel], 0.005f) << channel;
}

// Switching to the gamepad hides the character's drag area and the cursor, lets the pages take
// the input and enters the first page when none was; back on the mouse both show again.
TEST(CharacterEditorUpdate, FollowsTheInputDevice)
{
  CharacterEditorWorld world;
  world.useDevice(kMouseDevice);
  ASSERT_TRUE(world.pushEditor());
  world.frames(1u);
  const Ref area = world.uiShape(Name32("shape_char_movement"));
  const Ref pages = world.uiShape(Name32("shape_pages"));
  EXPECT_TRUE(UI::Shape::getVisible(area));
  EXPECT_TRUE(Cursor::isVisible());
  EXPECT_TRUE(world.editor()->isCursorShown());
  EXPECT_EQ(UI::Shape::getInputReceptionMode(navigation.root), 2u);

  Vantrel::pageFocus = Vantrel::kPageFocusNavigation;
  world.useDevice(kGamepadDevice);
  world.frames(1u);
  EXPECT_FALSE(UI::Shape::getVisible(area));
  EXPECT_FALSE(Cursor::isVisible());
  EXPECT_FALSE(world.editor()->isCursorShown());
  EXPECT_EQ(Vantrel::pageFocus, 0) << "the gamepad enters the first page";
  EXPECT_EQ(UI::Shape::getInputReceptionMode(navigation.root), 0u);
  EXPECT_EQ(UI::Shape::getInputReceptionMode(pages), 2u);
  EXPECT_FALSE(Cursor::isLocked());

  world.useDevice(kMouseDevice);
  world.frames(1u);
  EXPECT_TRUE(UI::Shape::getVisible(area));
  EXPECT_TRUE(Cursor::isVisible());
  EXPECT_EQ(UI::Shape::getInputReceptionMode(navigation.root), 2u);
}

// Hovering a head preset shows its origin story; off the grids the chosen story shows again.
TEST(CharacterEditorUpdate, ShowsTheHoveredOriginStory)
{
  CharacterEditorWorld world;
  world.useDevice(kMouseDevice);
  ASSERT_TRUE(world.pushEditor());
  world.frames(1u);
  Vantrel::characterEditorContext.currentLook().originStory = 1u;
  const Ref heading = Vantrel::descriptionBox.headingText;
  ASSERT_TRUE(heading.valid());

  const Vantrel::PresetGridBigCell& cell = Vantrel::faceGrid.cells[4];
  ASSERT_EQ(cell.feature, Vantrel::CharacterEditorFeature::kFace);
  CharacterEditorWorld::pointAt(cell.cellShape);
  Ref hovered = UI::System::getShapeCursorIsOver();
  ASSERT_TRUE(Vantrel::isPresetGridBigCell(hovered)) << "the cell itself is under the cursor";
  world.frames(1u);
  EXPECT_EQ(UI::Component::Text::getStringId(heading), Vantrel::kOriginStoryHeadings[cell.optionIndex]);
  EXPECT_EQ(UI::Component::Text::getStringId(Vantrel::descriptionBox.descriptionText),
            Vantrel::kOriginStoryDescriptions[cell.optionIndex]);

  UI::System::setCursorPosition(glm::vec2(-1.0f));
  world.frames(1u);
  EXPECT_EQ(UI::Component::Text::getStringId(heading), Vantrel::kOriginStoryHeadings[1]);
}
} // namespace
} // namespace VTCharacterEditorTest
