// The engine stand-in's 2D UI (shapes by Ref, their components, the cursor, directional
// navigation, property animation by Ref) and the drawing of UI shapes into an ImGui draw
// list, which needs no GPU: an ImGui context with its own font atlas stands in for the
// renderer's.

#include "TesselCoreCameraComponent.h"
#include "TesselCoreCursor.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLevel.h"
#include "TesselCoreGameState.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInterpolator.h"
#include "TesselEngineImGuiFrame.h"
#include "TesselCoreLog.h"
#include "TesselCoreWin32InputDeviceHelper.h"
#include "TesselUI3DShapeManager.h"
#include "TesselUI3DSheetReader.h"
#include "TesselUIInputScript.h"
#include "TesselUIRendering.h"
#include "TesselUISystem.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <rapidjson/document.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
using Tessel::Foundation::Name32;
using Tessel::Foundation::Ref;
using Tessel::Foundation::String;
using Tessel::Foundation::Variant;
namespace UI = Tessel::UI;

const glm::vec2 kScreen2D(320.0f, 180.0f);

const char* const kMenu = R"({
  "name": "menu", "size": [1, 0, 1, 0],
  "children": [
    {"name": "title", "size": [0, 120, 0, 30], "position": [0, -80, 0.3, 0],
     "components": [{"type": "Text", "text": "Title", "alignment": 1}]},
    {"name": "left", "size": [0, 60, 0, 30], "position": [0, -80, 0, 0], "enabled": 2,
     "components": [{"type": "Panel", "color": [1, 0, 0, 1]}]},
    {"name": "right", "size": [0, 60, 0, 30], "position": [0, 80, 0, 0], "enabled": 2,
     "components": [{"type": "Panel", "color": [0, 1, 0, 1]}, {"type": "Image", "image": "textures/ui/none.dds"}]}
  ]})";

class StandInUi2D : public ::testing::Test
{
protected:
  void SetUp() override
  {
    UI::System::setScreenSize(kScreen2D);
    rapidjson::Document document;
    document.Parse(kMenu);
    String error;
    m_Menu = UI::System::createShape(document, Ref::Invalid, error);
    ASSERT_TRUE(m_Menu.valid()) << error.c_str();
  }
  void TearDown() override
  {
    UI::System::destroyAllShapes();
    Tessel::Core::InterpolatorManager::getInstance()->clear();
  }
  Ref child(const char* p_Name) const { return UI::Shape::findChildByName(m_Menu, Name32(p_Name)); }

  Ref m_Menu;
};

// The frame's draw list for the drawing tests, on the 2D UI's screen.
struct ImGuiFrame : TesselEngineTest::ImGuiFrame
{
  ImGuiFrame() : TesselEngineTest::ImGuiFrame(ImVec2(kScreen2D.x, kScreen2D.y)) {}
};
} // namespace

TEST_F(StandInUi2D, ShapesByRefAndCallsOnAGoneShapeDoNothing)
{
  const Ref left = child("left");
  ASSERT_TRUE(left.valid());
  EXPECT_EQ(UI::System::getShape(left)->getName(), Name32("left"));
  EXPECT_EQ(UI::System::findShapeByName(Name32("right")), child("right"));
  UI::Shape::setUserData(left, 42u);
  EXPECT_EQ(UI::Shape::getUserData(left), 42u);
  UI::Component::Text::setText(child("title"), String("Other"));
  EXPECT_EQ(UI::Component::Text::getText(child("title")), String("Other"));
  EXPECT_EQ(UI::Shape::getScreenPosition(left), glm::vec2(80.0f, 90.0f));

  UI::System::destroyShape(left);
  EXPECT_EQ(UI::System::getShape(left), nullptr);
  EXPECT_FALSE(child("left").valid());
  // Every call on the gone Ref is ignored, and its slot is not handed out again while fresh ones remain.
  UI::Shape::setVisible(left, false);
  UI::Shape::setUserData(left, 7u);
  EXPECT_EQ(UI::Shape::getUserData(left), 0u);
  EXPECT_FALSE(Tessel::Core::PropertyHelper::animate(left, Name32("AlphaValue"), Variant(0.0f), 1.0f, 0u, 0.0f, true).valid());
  rapidjson::Document document;
  document.Parse(R"({"name": "left"})");
  String error;
  const Ref again = UI::System::createShape(document, m_Menu, error);
  EXPECT_NE(again, left);
  EXPECT_EQ(UI::System::getShape(left), nullptr);
  // A bad description names its fault.
  document.Parse(R"({"name": "x", "alpha": "full"})");
  EXPECT_FALSE(UI::System::createShape(document, Ref::Invalid, error).valid());
  EXPECT_NE(std::string(error.c_str()).find("/alpha: must be a finite number"), std::string::npos) << error.c_str();
}

// A process that keeps making and destroying shapes (states made again, hints, markers) goes
// on getting them past the table's million slots: a destroyed shape's slot is taken again.
TEST_F(StandInUi2D, ShapesStillComeAfterAMillionHaveBeenMadeAndDestroyed)
{
  std::string text = R"({"name": "burst", "children": [)";
  for (int i = 0; i < 1023; ++i)
    text += std::string(i == 0 ? "" : ", ") + R"({"name": "burst_)" + std::to_string(i) + R"("})";
  rapidjson::Document document;
  document.Parse((text + "]}").c_str());
  ASSERT_FALSE(document.HasParseError());
  // 1,100 trees of 1,024 shapes: more than the table's fresh slots.
  for (int round = 0; round < 1100; ++round)
  {
    String error;
    const Ref burst = UI::System::createShape(document, Ref::Invalid, error);
    ASSERT_TRUE(burst.valid()) << "round " << round << ": " << error.c_str();
    const Ref last = UI::Shape::findChildByName(burst, Name32("burst_1022"));
    ASSERT_TRUE(last.valid()) << "round " << round;
    ASSERT_EQ(UI::System::getShape(last)->getName(), Name32("burst_1022"));
    UI::System::destroyShape(burst);
    ASSERT_EQ(UI::System::getShape(burst), nullptr);
  }
  // The shapes that lived through it keep their Refs.
  EXPECT_EQ(UI::System::getShape(child("left"))->getName(), Name32("left"));
  EXPECT_EQ(UI::System::findShapeByName(Name32("right")), child("right"));
}

TEST_F(StandInUi2D, CursorOverAndDirectionalMatchByRef)
{
  UI::System::setCursorPosition(glm::vec2(80.0f, 90.0f));
  EXPECT_EQ(UI::System::getShapeCursorIsOver(), child("left"));
  // Input reception mode 0 lets the cursor through; 1 and 2 take it again.
  UI::Shape::setInputReceptionMode(child("left"), 0u);
  UI::System::updateShapeCursorIsOver();
  EXPECT_FALSE(UI::System::getShapeCursorIsOver().valid());
  UI::Shape::setInputReceptionMode(child("left"), 1u);
  UI::System::updateShapeCursorIsOver();
  EXPECT_EQ(UI::System::getShapeCursorIsOver(), child("left"));
  UI::Shape::setInputReceptionMode(child("left"), 2u);
  UI::System::setCursorPosition(glm::vec2(5.0f, 5.0f));
  EXPECT_FALSE(UI::System::getShapeCursorIsOver().valid());

  float score = 0.0f;
  EXPECT_EQ(UI::Shape::findBestShapeMatchInCardinalDirection(child("left"), 1u, glm::vec2(0.0f), kScreen2D, 1.5707964f, true, 0.0f,
                                                             100.0f, m_Menu, &score),
            child("right"));
  EXPECT_EQ(UI::Shape::findBestShapeMatchInCardinalDirection(child("left"), 0u, glm::vec2(0.0f), kScreen2D, 1.5707964f, true, 0.0f,
                                                             100.0f, m_Menu, &score),
            child("title"));
  EXPECT_FALSE(UI::Shape::findBestShapeMatchInCardinalDirection(child("left"), 3u, glm::vec2(0.0f), kScreen2D, 1.5707964f, true,
                                                                0.0f, 100.0f, m_Menu, nullptr)
                   .valid());
  // Without a start shape the cursor is the start.
  EXPECT_EQ(UI::Shape::findBestShapeMatchInCardinalDirection(Ref::Invalid, 1u, glm::vec2(100.0f, 90.0f), kScreen2D, 1.5707964f,
                                                             true, 0.0f, 100.0f, m_Menu, nullptr),
            child("right"));
}

TEST_F(StandInUi2D, PropertyAnimationByRefWithDelayAndStop)
{
  using Tessel::Core::Interpolation;
  using Tessel::Core::InterpolatorManager;
  using Tessel::Core::PropertyHelper;
  const Ref left = child("left");
  Tessel::UI3D::Shape* shape = UI::System::getShape(left);
  const Ref fade = PropertyHelper::animate(left, Name32("AlphaValue"), Variant(0.0f), 1.0f, 0u, -0.5f, true);
  ASSERT_TRUE(fade.valid());
  EXPECT_TRUE(Interpolation::isAlive(fade));
  InterpolatorManager::getInstance()->update(0.25f);
  EXPECT_FLOAT_EQ(shape->getAlphaValue(), 1.0f);  // still delayed
  InterpolatorManager::getInstance()->update(0.75f);
  EXPECT_FLOAT_EQ(shape->getAlphaValue(), 0.5f);
  Interpolation::destroyRef(fade);
  EXPECT_FALSE(Interpolation::isAlive(fade));
  InterpolatorManager::getInstance()->update(1.0f);
  EXPECT_FLOAT_EQ(shape->getAlphaValue(), 0.5f);
  Interpolation::destroyRef(fade);  // twice: nothing

  // Visibility takes its target when the time is up; a position travels as four floats.
  const Ref hide = PropertyHelper::animate(left, Name32("Visible"), Variant(false), 0.5f, 14u, 0.0f, true);
  const Ref move = PropertyHelper::animate(left, Name32("Position"), Variant(glm::vec4(0.0f, 0.0f, 0.0f, 40.0f)), 1.0f, 0u, 0.0f, true);
  ASSERT_TRUE(hide.valid());
  ASSERT_TRUE(move.valid());
  InterpolatorManager::getInstance()->update(0.25f);
  EXPECT_TRUE(shape->isVisible());
  EXPECT_FLOAT_EQ(shape->getPosition().offsetX, -60.0f);
  InterpolatorManager::getInstance()->update(0.25f);
  EXPECT_FALSE(shape->isVisible());
  // Wrong value types and unknown properties give no animation.
  EXPECT_FALSE(PropertyHelper::animate(left, Name32("AlphaValue"), Variant(String("x")), 1.0f, 0u, 0.0f, true).valid());
  EXPECT_FALSE(PropertyHelper::animate(left, Name32("Nothing"), Variant(1.0f), 1.0f, 0u, 0.0f, true).valid());
  // A destroyed shape takes its animations with it.
  UI::System::destroyShape(left);
  EXPECT_FALSE(Interpolation::isAlive(move));
}

TEST_F(StandInUi2D, DrawsVisibleShapesBackToFrontWithTheirAlpha)
{
  ImGuiFrame frame;
  struct Resolver
  {
    static bool resolve(Name32, Name32 p_Image, UI::Rendering::ResolvedImage& p_Out)
    {
      p_Out.texture = reinterpret_cast<void*>(uintptr_t(0x1234u));
      p_Out.size = glm::vec2(16.0f, 8.0f);
      p_Out.missing = p_Image == Name32("textures/ui/none.dds");
      return true;
    }
  };
  UI::Rendering::setImageResolver(&Resolver::resolve);
  std::vector<std::string> warnings;
  auto previous = Tessel::Core::LogManager::getDefaultLog()->setListener([&warnings](const Tessel::Core::LogEntry& p_Entry) {
    if (p_Entry.level >= 2)
      warnings.push_back(p_Entry.text.c_str());
  });
  UI::Rendering::drawFrame(frame.list(), kScreen2D);
  EXPECT_EQ(UI::Rendering::getDrawnShapeCount(), 4u);
  const int vertices = frame.list()->VtxBuffer.Size;
  EXPECT_GT(vertices, 16);
  // The image went with its texture; the panels and text with the font atlas's.
  bool imageCommand = false;
  for (const ImDrawCmd& command : frame.list()->CmdBuffer)
    imageCommand = imageCommand || command.TextureId == reinterpret_cast<ImTextureID>(uintptr_t(0x1234u));
  EXPECT_TRUE(imageCommand);
  // The missing image is reported once over two frames.
  UI::Rendering::drawFrame(frame.list(), kScreen2D);
  EXPECT_EQ(warnings.size(), 1u);
  Tessel::Core::LogManager::getDefaultLog()->setListener(previous);
  // The image learnt its size from the resolver.
  Tessel::UI3D::Shape* right = UI::System::getShape(child("right"));
  EXPECT_EQ(right->getComponentByName<Tessel::UI3D::ImageComponent>()->getNativeImageSize(), glm::vec2(16.0f, 8.0f));

  // Hidden and fully transparent shapes are skipped; the switch stops all drawing.
  UI::Shape::setVisible(child("left"), false);
  right->setAlphaValue(0.0f);
  UI::Rendering::drawFrame(frame.list(), kScreen2D);
  EXPECT_EQ(UI::Rendering::getDrawnShapeCount(), 2u);
  UI::Rendering::setEnabled(false);
  UI::Rendering::drawFrame(frame.list(), kScreen2D);
  EXPECT_EQ(UI::Rendering::getDrawnShapeCount(), 0u);
  UI::Rendering::setEnabled(true);
  UI::Rendering::setImageResolver(nullptr);
}

// A video is drawn as its frame: "VideoFrameColor" animates the colour of the shape's panel.
TEST_F(StandInUi2D, TheVideoFrameColourAnimatesThePanel)
{
  using Tessel::Core::Interpolation;
  using Tessel::Core::PropertyHelper;
  const Ref left = child("left");
  const Ref fade = PropertyHelper::animate(left, Name32("VideoFrameColor"), Variant(glm::vec4(0.0f, 0.0f, 1.0f, 1.0f)), 0.5f, 0u,
                                           0.0f, true);
  ASSERT_TRUE(fade.valid());
  Tessel::Core::InterpolatorManager::getInstance()->update(0.5f);
  const auto* panel = UI::System::getShape(left)->getComponentByName<Tessel::UI3D::PanelComponent>();
  EXPECT_EQ(panel->getPanelColor(), glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
  EXPECT_FALSE(Interpolation::isAlive(fade));
}

// A plain image (flag 32) is a rectangle of its colour: no texture is looked up or reported.
TEST_F(StandInUi2D, APlainImageIsARectangleOfItsColour)
{
  ImGuiFrame frame;
  static int s_Asked = 0;
  struct Resolver
  {
    static bool resolve(Name32, Name32, UI::Rendering::ResolvedImage& p_Out)
    {
      ++s_Asked;
      p_Out.texture = reinterpret_cast<void*>(uintptr_t(0x1234u));
      p_Out.missing = true;
      return true;
    }
  };
  s_Asked = 0;
  UI::Rendering::setImageResolver(&Resolver::resolve);
  const Ref right = child("right");
  UI::Component::Image::setImageFlags(right, Tessel::UI3D::ImageComponent::kImageFlagPlain);
  UI::Component::Image::setImageColor(right, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
  UI::Rendering::drawFrame(frame.list(), kScreen2D);
  EXPECT_EQ(s_Asked, 0);
  bool imageCommand = false;
  for (const ImDrawCmd& command : frame.list()->CmdBuffer)
    imageCommand = imageCommand || command.TextureId == reinterpret_cast<ImTextureID>(uintptr_t(0x1234u));
  EXPECT_FALSE(imageCommand);
  bool red = false;
  for (const ImDrawVert& vertex : frame.list()->VtxBuffer)
    red = red || (vertex.col & 0x00FFFFFFu) == 0x000000FFu;
  EXPECT_TRUE(red);
  // Without the flag the image is looked up again.
  UI::Component::Image::setImageFlags(right, 0u);
  UI::Rendering::drawFrame(frame.list(), kScreen2D);
  EXPECT_GT(s_Asked, 0);
  UI::Rendering::setImageResolver(nullptr);
}

TEST_F(StandInUi2D, LeavesOutShapesWhoseRectangleIsNotFiniteOrInverted)
{
  ImGuiFrame frame;
  std::vector<std::string> warnings;
  auto previous = Tessel::Core::LogManager::getDefaultLog()->setListener([&warnings](const Tessel::Core::LogEntry& p_Entry) {
    if (p_Entry.level >= 2 && std::strstr(p_Entry.text.c_str(), "not finite or is inverted") != nullptr)
      warnings.push_back(p_Entry.text.c_str());
  });
  // Values set at run time, past what a sheet may hold: an overflowing and a NaN rectangle.
  UI::System::getShape(child("left"))->setSize(Tessel::Math2::UVector2{3e38f, 3e38f, 3e38f, 3e38f});
  UI::System::getShape(child("right"))->setPosition(Tessel::Math2::UVector2{std::nanf(""), 0.0f, 0.0f, 0.0f});
  UI::Rendering::drawFrame(frame.list(), kScreen2D);
  UI::Rendering::drawFrame(frame.list(), kScreen2D);
  EXPECT_EQ(UI::Rendering::getDrawnShapeCount(), 2u);
  for (const ImDrawCmd& command : frame.list()->CmdBuffer)
    EXPECT_TRUE(command.ClipRect.x <= command.ClipRect.z && command.ClipRect.y <= command.ClipRect.w);
  // One warning per shape, not per frame.
  ASSERT_EQ(warnings.size(), 2u);
  const std::string both = warnings[0] + warnings[1];
  EXPECT_NE(both.find("'left'"), std::string::npos) << both;
  EXPECT_NE(both.find("'right'"), std::string::npos) << both;
  Tessel::Core::LogManager::getDefaultLog()->setListener(previous);
}

// A board a sheet hangs into the world (a tutorial board) stands where the camera sees its 3D
// place, at the size its world units are seen at, and goes with that place when it moves (a board
// flying to its anchor); behind the camera it is out of view.
TEST_F(StandInUi2D, BoardsHungIntoTheWorldStandWhereTheCameraSeesThem)
{
  rapidjson::Document document;
  document.Parse(R"({"name": "boards", "size": [1, 0, 1, 0],
    "components": [{"type": "Sheet", "nativeResolution": [1920, 1080], "scaleType": 1, "scaleMode": 2}],
    "children": [{"name": "board", "size": [0, 300, 0, 100], "position3D": [100, 50, 800],
      "components": [{"type": "Panel", "color": [0, 0, 0, 1]}],
      "children": [{"name": "words", "size": [1, 0, 1, 0], "components": [{"type": "Text", "text": "Look"}]}]}]})");
  String error;
  const Ref sheet = UI::System::createShape(document, Ref::Invalid, error);
  ASSERT_TRUE(sheet.valid()) << error.c_str();
  const Ref board = UI::Shape::findChildByName(sheet, Name32("board"));
  Tessel::UI3D::Shape* shape = UI::System::getShape(board);
  ASSERT_NE(shape, nullptr);
  // A camera at the origin looking along +z.
  Tessel::Core::GameObject camera(Name32("camera"));
  auto* lens = new Tessel::Core::CameraComponent();
  camera.addComponent(Tessel::Core::Ptr<Tessel::Core::GameObjectComponent>(lens));
  const float tanHalf = std::tan(lens->getFOVy() * 0.5f);
  const struct
  {
    const char* label;
    glm::vec3 place;
    bool inView;
  } cases[] = {
      {"at its place", {100.0f, 50.0f, 800.0f}, true},
      {"flown halfway to the camera", {0.0f, 0.0f, 400.0f}, true},
      {"behind the camera", {0.0f, 0.0f, -400.0f}, false},
      {"back ahead", {-60.0f, -20.0f, 600.0f}, true},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    UI::Shape::setDerivedPosition3D(board, c.place);
    UI::System::placeWorldShapes(&camera);
    EXPECT_EQ(shape->isOutOfView(), !c.inView);
    if (!c.inView)
      continue;
    const glm::vec2 seen = Tessel::Core::CameraComponent::getTransformedPositionFor3DUI(c.place, &camera, nullptr) * kScreen2D;
    const Tessel::UI3D::ScreenRect rect = shape->getScreenRect(kScreen2D);
    EXPECT_NEAR(rect.center().x, seen.x, 0.5f);
    EXPECT_NEAR(rect.center().y, seen.y, 0.5f);
    // Its 300 by 100 units as the camera sees them at that depth.
    const float pixelsPerUnit = kScreen2D.y / (2.0f * c.place.z * tanHalf);
    EXPECT_NEAR(rect.size().x, 300.0f * pixelsPerUnit, 0.5f);
    EXPECT_NEAR(rect.size().y, 100.0f * pixelsPerUnit, 0.5f);
  }
}

// The frame draws the roots of the 3D UI and of the 2D UI by their depth offsets, the 3D UI's
// first at one depth: a HUD sheet with a larger depth shows over a menu, a menu with a larger
// one over the HUD.
TEST_F(StandInUi2D, RootsOfBothUisDrawByTheirDepths)
{
  Tessel::UI3D::ShapeManager manager;
  for (const char* json : {R"({"name": "hud"})", R"({"name": "notices", "depthOffset": 2})"})
  {
    String error;
    Tessel::UI3D::Shape* hud = Tessel::UI3D::SheetReader::readText(json, std::strlen(json), String("hud.sheet.json"), error);
    ASSERT_NE(hud, nullptr) << error.c_str();
    manager.addShape(Tessel::Core::Ptr<Tessel::UI3D::Shape>(hud));
  }
  rapidjson::Document document;
  document.Parse(R"({"name": "cover", "depthOffset": 5})");
  String error;
  ASSERT_TRUE(UI::System::createShape(document, Ref::Invalid, error).valid()) << error.c_str();
  std::vector<std::string> order;
  for (const Tessel::UI3D::Shape* root : UI::Rendering::getRootShapesInDrawOrder())
    order.push_back(root->getName().getString().c_str());
  EXPECT_EQ(order, (std::vector<std::string>{"hud", "menu", "notices", "cover"}));
}

TEST(StandInUiInputScript, DeliversInFrameOrderAndRefusesBadLines)
{
  UI::InputScript script;
  String error;
  const std::string text = "# replay\n3 cursor 30 1\n1 cursor 10 1\n\n2 cursor 20 1\n2 cursor 25 1\n9 action Jump 0.5\n";
  ASSERT_TRUE(script.parse(text.data(), text.size(), error)) << error.c_str();
  ASSERT_EQ(script.getEntries().size(), 5u);
  EXPECT_EQ(script.deliverFrame(1u), 1u);
  EXPECT_EQ(Tessel::Core::Cursor::getPositionX(), 10);
  // Entries of one frame in their file order.
  EXPECT_EQ(script.deliverFrame(2u), 2u);
  EXPECT_EQ(Tessel::Core::Cursor::getPositionX(), 25);
  EXPECT_EQ(script.deliverFrame(2u), 0u);
  // Frames skipped over are delivered with the next one.
  EXPECT_EQ(script.deliverFrame(5u), 1u);
  EXPECT_EQ(Tessel::Core::Cursor::getPositionX(), 30);
  EXPECT_EQ(script.getEntries().back().value, 0.5f);

  const struct
  {
    const char* text;
    const char* error;
  } cases[] = {
      {"0 cursor 1 1", "line 1: the line must start with a frame"},
      {"x cursor 1 1", "line 1: the line must start with a frame"},
      {"1", "line 1: a frame needs an entry"},
      {"1 cursor 1", "line 1: cursor needs two numbers"},
      {"1 cursor 1 nan", "line 1: cursor needs two numbers"},
      {"1 key Space sideways", "line 1: key needs an input and down or up"},
      {"1 button", "line 1: button needs down or up"},
      {"1 wheel 5000", "line 1: wheel needs"},
      {"1 action", "line 1: action needs a name"},
      {"1 event EventPing", "line 1: event needs an event name and an object name"},
      {"1 stick move 0", "line 1: stick needs an action name and two numbers"},
      {"1 stick move 1.5 0", "line 1: stick needs an action name and two numbers from -1 to 1"},
      {"1 focus away", "line 1: focus needs lost or gained"},
      {"1 pad out", "line 1: pad needs plugged or unplugged"},
      {"1 window 240", "line 1: window needs a size WxH"},
      {"1 window 240x", "line 1: window needs a size WxH"},
      {"1 window 0x180", "line 1: window needs a size WxH"},
      {"1 window 16385x180", "line 1: window needs a size WxH"},
      {"1 window -240x180", "line 1: window needs a size WxH"},
      {"1 window 240x180 now", "line 1: window needs a size WxH"},
      {"# ok\n1 cursor 1 1\n2 jump", "line 3: unknown entry"},
  };
  for (const auto& c : cases)
  {
    EXPECT_FALSE(script.parse(c.text, std::strlen(c.text), error)) << c.text;
    EXPECT_NE(std::string(error.c_str()).find(c.error), std::string::npos) << c.text << " -> " << error.c_str();
    EXPECT_TRUE(script.getEntries().empty());
  }
}

// A run that plays only a player's inputs ($TESSEL_INPUT_SCRIPT_REFUSE, as the shipped-run tests
// set it) refuses a script file with an entry of a kind it names, whatever else the script has;
// without the variable the same file loads.
TEST(StandInUiInputScript, APlayersRunRefusesTheKindsOfEntryItNames)
{
  char folder[] = "/tmp/tessel-input-script-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/run.input";
  const char* const before = std::getenv("TESSEL_INPUT_SCRIPT_REFUSE");
  const std::string kept = before != nullptr ? before : "";
  const struct
  {
    const char* script;
    const char* refuse;
    bool loads;
  } cases[] = {
      {"1 key key_e down\n2 key key_e up\n3 stick move 1 0\n", "action event", true},
      {"1 key key_e down\n5 action interact\n", "action event", false},
      {"1 key key_e down\n7 event EventPing trader\n", "action event", false},
      {"7 event EventPing trader\n", "action", true},
      {"5 action interact\n", nullptr, true},
  };
  for (const auto& c : cases)
  {
    {
      std::ofstream file(path, std::ios::trunc);
      file << c.script;
    }
    if (c.refuse != nullptr)
      setenv("TESSEL_INPUT_SCRIPT_REFUSE", c.refuse, 1);
    else
      unsetenv("TESSEL_INPUT_SCRIPT_REFUSE");
    UI::InputScript script;
    EXPECT_EQ(script.load(String(path.c_str())), c.loads) << c.script << " refusing " << (c.refuse ? c.refuse : "nothing");
    EXPECT_EQ(script.getEntries().empty(), !c.loads) << c.script;
  }
  if (before != nullptr)
    setenv("TESSEL_INPUT_SCRIPT_REFUSE", kept.c_str(), 1);
  else
    unsetenv("TESSEL_INPUT_SCRIPT_REFUSE");
  std::remove(path.c_str());
  rmdir(folder);
}

// Pad lines plug the first controller in and pull it out as the platform would report it; a
// script that pulled it out leaves it so when it ends.
TEST(StandInUiInputScript, PadLinesPlugTheFirstControllerInAndOut)
{
  using Tessel::Core::Win32InputDeviceHelper;
  Win32InputDeviceHelper::reset();
  {
    UI::InputScript script;
    String error;
    const std::string text = "1 pad plugged\n3 pad unplugged\n";
    ASSERT_TRUE(script.parse(text.data(), text.size(), error)) << error.c_str();
    EXPECT_EQ(Win32InputDeviceHelper::getPlatformConnectedCount(), 0u) << "no pad keys: nothing plugged in before the line";
    script.deliverFrame(1u);
    EXPECT_EQ(Win32InputDeviceHelper::getPlatformConnectedCount(), 1u);
    EXPECT_EQ(Win32InputDeviceHelper::takeUnpluggedControllers(), 0u);
    script.deliverFrame(3u);
    EXPECT_EQ(Win32InputDeviceHelper::getPlatformConnectedCount(), 0u);
    EXPECT_EQ(Win32InputDeviceHelper::takeUnpluggedControllers(), 1u) << "controller 0, once";
    EXPECT_EQ(Win32InputDeviceHelper::takeUnpluggedControllers(), 0u);
  }
  EXPECT_EQ(Win32InputDeviceHelper::takeUnpluggedControllers(), 0u) << "the script's end pulls out nothing more";
  Win32InputDeviceHelper::reset();
}

// An event line fires its event on the main level's object; the name may be a hash, and a value
// after the object reaches the handler as the event's value argument, typed by its kind.
TEST(StandInUiInputScript, EventLinesCarryAHashedNameAndAValue)
{
  struct Heard
  {
    bool onHashed(Tessel::Core::EventArgs& p_Args) { return heard(0x9B5BCE7Du, p_Args); }
    bool onPing(Tessel::Core::EventArgs& p_Args) { return heard(Name32("EventPing").getHash(), p_Args); }
    bool heard(uint32_t p_Event, Tessel::Core::EventArgs& p_Args)
    {
      names.push_back(p_Event);
      const auto* any = dynamic_cast<const Tessel::Core::ObjectAnyEventArgs*>(&p_Args);
      values.push_back(any != nullptr ? any->getValue() : Tessel::Foundation::NonRTTIAny());
      return false;
    }
    std::vector<uint32_t> names;
    std::vector<Tessel::Foundation::NonRTTIAny> values;
  };
  using Tessel::Core::LevelManager;
  LevelManager* levels = LevelManager::getInstance();
  Tessel::Core::Level* level = levels->createLevel(Name32("script_event_yard"));
  Tessel::Core::Ptr<Tessel::Core::GameObject> trader(new Tessel::Core::GameObject(Name32("trader")));
  level->addObject(trader);
  ASSERT_TRUE(levels->setMainLevelName(Name32("script_event_yard")));
  Heard heard;
  trader->connect(Name32(0x9B5BCE7Du), Tessel::Core::EventHandler::bind<&Heard::onHashed>(&heard));
  trader->connect(Name32("EventPing"), Tessel::Core::EventHandler::bind<&Heard::onPing>(&heard));

  const struct
  {
    const char* line;
    uint32_t event;
    const char* type;
  } cases[] = {
      {"1 event 0x9B5BCE7D trader", 0x9B5BCE7Du, nullptr},
      {"1 event 0x9b5bce7d trader vec2 1.5 -2", 0x9B5BCE7Du, "Vector2"},
      {"1 event EventPing trader vec3 1 2 3", Name32("EventPing").getHash(), "Vector3"},
      {"1 event EventPing trader string the   quick fox", Name32("EventPing").getHash(), "String"},
      {"1 event EventPing trader name 0x0000002A", Name32("EventPing").getHash(), "ObjectName"},
      {"1 event EventPing trader name merchant", Name32("EventPing").getHash(), "ObjectName"},
  };
  for (const auto& c : cases)
  {
    heard.names.clear();
    heard.values.clear();
    UI::InputScript script;
    String error;
    ASSERT_TRUE(script.parse(c.line, std::strlen(c.line), error)) << c.line << ": " << error.c_str();
    script.deliverFrame(1u);
    ASSERT_EQ(heard.names, std::vector<uint32_t>{c.event}) << c.line;
    const Tessel::Foundation::NonRTTIAny& value = heard.values[0];
    EXPECT_EQ(value.empty(), c.type == nullptr) << c.line;
    if (c.type != nullptr)
      EXPECT_EQ(value.getTypeName(), Name32(c.type)) << c.line;
  }
  // The values themselves, as the handler reads them.
  UI::InputScript script;
  String error;
  const std::string text = "1 event EventPing trader vec2 1.5 -2\n1 event EventPing trader vec3 1 2 3\n"
                           "1 event EventPing trader string the   quick fox\n1 event EventPing trader name 0x0000002A\n";
  ASSERT_TRUE(script.parse(text.data(), text.size(), error)) << error.c_str();
  heard.values.clear();
  script.deliverFrame(1u);
  ASSERT_EQ(heard.values.size(), 4u);
  EXPECT_EQ(heard.values[0].getValue<glm::vec2>(), glm::vec2(1.5f, -2.0f));
  EXPECT_EQ(heard.values[1].getValue<glm::vec3>(), glm::vec3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(heard.values[2].getValue<String>(), String("the quick fox")) << "words joined by single blanks";
  EXPECT_EQ(heard.values[3].getValue<Name32>(), Name32(0x2Au));

  const char* const refused[] = {
      "1 event 0x9B5BCE7 trader",        "1 event 0xZZ5BCE7D trader",       "1 event EventPing trader vec2 1",
      "1 event EventPing trader vec3 1 2", "1 event EventPing trader vec2 1 x", "1 event EventPing trader string",
      "1 event EventPing trader name",   "1 event EventPing trader name a b", "1 event EventPing trader colour 1 2",
  };
  for (const char* line : refused)
  {
    EXPECT_FALSE(script.parse(line, std::strlen(line), error)) << line;
    EXPECT_NE(std::string(error.c_str()).find("line 1: event"), std::string::npos) << line << " -> " << error.c_str();
  }
  levels->setMainLevel(Tessel::Core::Ptr<Tessel::Core::Level>());
  levels->destroyLevels();
}

// An event line may name a child of a level object by its path, as a line's grip hangs below
// its holder: the event is fired on that child, its sender; a path that leads to no object fires
// nothing.
TEST(StandInUiInputScript, AnEventLineReachesAChildByItsPath)
{
  struct Heard
  {
    bool onPing(Tessel::Core::EventArgs& p_Args)
    {
      senders.push_back(p_Args.getSender());
      return false;
    }
    std::vector<Tessel::Core::Object*> senders;
  };
  using Tessel::Core::GameObject;
  using Tessel::Core::LevelManager;
  using Tessel::Core::Ptr;
  LevelManager* levels = LevelManager::getInstance();
  Tessel::Core::Level* level = levels->createLevel(Name32("script_path_yard"));
  Ptr<GameObject> line(new GameObject(Name32("line")));
  Ptr<GameObject> holder(new GameObject(Name32(0x248F1001u)));
  Ptr<GameObject> grip(new GameObject(Name32("grip")));
  holder->addChild(grip);
  line->addChild(holder);
  level->addObject(line);
  ASSERT_TRUE(levels->setMainLevelName(Name32("script_path_yard")));
  Heard heard;
  for (GameObject* object : {line.get(), holder.get(), grip.get()})
    object->connect(Name32("EventPing"), Tessel::Core::EventHandler::bind<&Heard::onPing>(&heard));
  const struct
  {
    const char* line;
    GameObject* sender;
  } cases[] = {{"1 event EventPing line", line.get()},
               {"1 event EventPing line/0x248F1001", holder.get()},
               {"1 event EventPing line/0x248F1001/grip", grip.get()},
               {"1 event EventPing line/grip", nullptr},
               {"1 event EventPing line/0x248F1001/grip/deeper", nullptr},
               {"1 event EventPing nobody/grip", nullptr}};
  for (const auto& c : cases)
  {
    heard.senders.clear();
    UI::InputScript script;
    String error;
    ASSERT_TRUE(script.parse(c.line, std::strlen(c.line), error)) << c.line << ": " << error.c_str();
    script.deliverFrame(1u);
    const std::vector<Tessel::Core::Object*> expected =
        c.sender != nullptr ? std::vector<Tessel::Core::Object*>{c.sender} : std::vector<Tessel::Core::Object*>{};
    EXPECT_EQ(heard.senders, expected) << c.line;
  }
  levels->setMainLevel(Ptr<Tessel::Core::Level>());
  levels->destroyLevels();
}

// Key and button lines report the raw key as well as the bound actions: the top state hears
// each press and release by key code; an input that names no key reports none.
TEST(StandInUiInputScript, KeyLinesReachTheStateAsRawKeys)
{
  struct Heard : Tessel::Core::GameState
  {
    Heard() : Tessel::Core::GameState(nullptr) {}
    bool onKeyEvent(uint32_t p_KeyCode, bool p_Down) override
    {
      keys.emplace_back(p_KeyCode, p_Down);
      return true;
    }
    std::vector<std::pair<uint32_t, bool>> keys;
  };
  const struct
  {
    const char* input;
    uint32_t code;
  } names[] = {{"key_space", 57u}, {"key_1", 2u}, {"key_return", 28u}, {"pad_b", 245u},   {"pad_dpad_up", 252u},
               {"mouse_left", 238u}, {"MouseLeft", 238u}, {"PAD_X", 246u}, {"Space", 57u}, {"key_abort", 0u},
               {"jump", 0u}};
  for (const auto& name : names)
    EXPECT_EQ(Tessel::Core::Next::InputSystem::getInputKeyCode(name.input), name.code) << name.input;

  Tessel::Core::Next::InputSystem input;
  Tessel::Core::Globals::inputSystem = &input;
  UI::InputScript script;
  String error;
  const std::string text = "1 key key_space down\n1 key jump down\n2 key key_space up\n2 button down\n";
  ASSERT_TRUE(script.parse(text.data(), text.size(), error)) << error.c_str();
  Heard state;
  script.deliverFrame(1u);
  EXPECT_EQ(input.getQueuedKeyEventCount(), 1u);
  EXPECT_EQ(input.deliverQueuedKeyEvents(&state), 0u) << "no conversation plays";
  script.deliverFrame(2u);
  input.deliverQueuedKeyEvents(&state);
  EXPECT_EQ(state.keys, (std::vector<std::pair<uint32_t, bool>>{{57u, true}, {57u, false}, {238u, true}}));
  EXPECT_EQ(input.getQueuedKeyEventCount(), 0u);
  Tessel::Core::Globals::inputSystem = nullptr;
}

// A stick line holds a polled value: the action is polled every frame with it, also frames
// without entries, until a line sets it back to rest, which is polled once. The stick is the
// pad's: it makes the pad the device in use, and it drives only an action the active bindings
// put on one of the pad's sticks (not the mouse's look).
// The input system a script plays into, with its active binding set ("User") read from the
// text; it is the engine's for the life of the fixture.
struct ScriptedInput
{
  explicit ScriptedInput(const char* p_Set)
  {
    Tessel::Core::Globals::inputSystem = &input;
    rapidjson::Document set;
    set.Parse(p_Set);
    active = input.setActiveInputActionBindingSet(set, Name32("User"), true, true);
  }
  ~ScriptedInput() { Tessel::Core::Globals::inputSystem = nullptr; }
  ScriptedInput(const ScriptedInput&) = delete;
  ScriptedInput& operator=(const ScriptedInput&) = delete;

  Tessel::Core::Next::InputSystem input;
  bool active = false;
};

TEST(StandInUiInputScript, StickLinesHoldAPolledValueUntilAtRest)
{
  ScriptedInput scripted(R"({"actions": [{"action": "move", "category": "movement", "symbolic": "CT;move", "input": "Controller StickL"},
                                         {"action": "camera_mouse", "category": "camera", "inputs": ["mouse"]}]})");
  ASSERT_TRUE(scripted.active);
  Tessel::Core::Next::InputSystem& input = scripted.input;
  input.setInputDeviceTypeUsedLast(Tessel::Core::Next::InputSystem::kKeyboardAndMouseDevice);
  UI::InputScript script;
  String error;
  const std::string text = "2 stick move 0.5 1\n4 stick move 1 0\n6 stick move 0 0\n7 stick camera_mouse 1 0\n";
  ASSERT_TRUE(script.parse(text.data(), text.size(), error)) << error.c_str();
  std::vector<size_t> queued;
  for (uint32_t frame = 1u; frame <= 8u; ++frame)
  {
    if (frame == 2u)
      EXPECT_EQ(input.getInputDeviceTypeUsedLast(), Tessel::Core::Next::InputSystem::kKeyboardAndMouseDevice);
    script.deliverFrame(frame);
    queued.push_back(input.getQueuedPolledEventCount());
    if (frame == 3u || frame == 4u || frame == 6u)
    {
      glm::vec2 value(-1.0f);
      input.pollActionIDValue(Name32("move"), value);
      EXPECT_EQ(value, frame == 3u ? glm::vec2(0.5f, 1.0f) : frame == 4u ? glm::vec2(1.0f, 0.0f) : glm::vec2(0.0f)) << frame;
    }
    input.deliverPolledEvents(nullptr);
    if (frame == 2u)
      EXPECT_EQ(input.getInputDeviceTypeUsedLast(), Tessel::Core::Next::InputSystem::kControllerDevice) << "the stick is the pad's";
  }
  EXPECT_EQ(queued, (std::vector<size_t>{0u, 1u, 1u, 1u, 1u, 1u, 0u, 0u})) << "the mouse's look is on no stick";
}

TEST(StandInUiInputScript, NamesTheActiveBindingsDoNotKnowAreSaidOnceWithTheirLine)
{
  ScriptedInput scripted(R"({"actions": [{"action": "move", "category": "movement", "symbolic": "CT;move", "input": "Controller StickL"},
                                         {"action": "jump", "category": "movement", "inputs": ["pad_a"]},
                                         {"action": "block", "category": "combat", "inputs": ["pad_lshoulder"]},
                                         {"action": "wave", "category": "movement", "inputs": ["wave_hand"]}]})");
  ASSERT_TRUE(scripted.active);
  Tessel::Core::Next::InputSystem& input = scripted.input;
  struct Case
  {
    const char* label;
    const char* script;
    std::vector<std::string> said;
    size_t pressed; // actions the lines queue
  };
  const Case cases[] = {
    {"keys, buttons, a bound action and a stick's action",
     "2 key Space down\n3 key pad_a down\n4 key pad_lshoulder down\n5 action jump\n6 stick move 0 1\n7 stick move 0 0\n", {}, 3u},
    {"an input neither a key nor bound", "# a comment\n3 key dance_key down\n4 key dance_key up\n",
     {"Input script line 2 (frame 3): key 'dance_key' names no key: it presses nothing"}, 0u},
    // A binding set's word is no key a player could press, bound or not.
    {"a bound word that names no key", "3 key wave_hand down\n4 key wave_hand up\n",
     {"Input script line 1 (frame 3): key 'wave_hand' names no key: it presses nothing"}, 0u},
    {"an action the set lacks, said once for two lines", "3 action dance\n\n9 action dance\n",
     {"Input script line 1 (frame 3): the active bindings have no action 'dance'"}, 2u},
    {"a stick line of an action on no stick", "4 stick jump 1 0\n5 stick jump 0 0\n",
     {"Input script line 1 (frame 4): no stick of the pad drives 'jump'"}, 0u},
    {"each unknown name once, in play order", "8 action dance\n2 stick block 1 1\n",
     {"Input script line 2 (frame 2): no stick", "Input script line 1 (frame 8): the active bindings have no action"}, 1u},
  };
  for (const Case& test : cases)
  {
    std::vector<std::string> said;
    size_t pressed = 0u;
    auto previous = Tessel::Core::LogManager::getDefaultLog()->setListener([&said](const Tessel::Core::LogEntry& p_Entry) {
      if (p_Entry.level >= 2 && std::strstr(p_Entry.text.c_str(), "Input script line") != nullptr)
        said.push_back(p_Entry.text.c_str());
    });
    {
      UI::InputScript script;
      String error;
      const std::string text(test.script);
      ASSERT_TRUE(script.parse(text.data(), text.size(), error)) << test.label << ": " << error.c_str();
      for (uint32_t frame = 1u; frame <= 10u; ++frame)
      {
        script.deliverFrame(frame);
        input.deliverPolledEvents(nullptr);
        pressed += input.getQueuedActionCount();
        input.deliverQueuedActions(nullptr);
      }
    }
    Tessel::Core::LogManager::getDefaultLog()->setListener(previous);
    EXPECT_EQ(pressed, test.pressed) << test.label;
    ASSERT_EQ(said.size(), test.said.size()) << test.label << ": " << (said.empty() ? std::string() : said.front());
    for (size_t index = 0u; index < said.size(); ++index)
      EXPECT_EQ(said[index].rfind(test.said[index], 0u), 0u) << test.label << ": " << said[index];
  }
  // A keyboard key the key map lacks is known to press nothing when the script is read.
  UI::InputScript script;
  String error;
  const std::string text = "3 key key_dance down\n";
  EXPECT_FALSE(script.parse(text.data(), text.size(), error));
  EXPECT_NE(std::string(error.c_str()).find("line 1"), std::string::npos) << error.c_str();
}

TEST(StandInUiDrawing, ShapesBeyondADrawListsIndicesAreLeftOutNotCorrupted)
{
  ImGuiFrame frame;
  Tessel::UI3D::Shape root(Name32("many"));
  for (int i = 0; i < 6000; ++i)
  {
    auto* shape = new Tessel::UI3D::Shape(Name32("cell"));
    shape->setSize(Tessel::Math2::UVector2{0.0f, 4.0f, 0.0f, 4.0f});
    shape->addComponent(Tessel::UI3D::PanelComponent::getComponentTypeName());
    auto* text = static_cast<Tessel::UI3D::TextComponent*>(shape->addComponent(Tessel::UI3D::TextComponent::getComponentTypeName()));
    text->setText(String("Item"), true);
    root.addChild(shape);
  }
  std::vector<std::string> warnings;
  auto previous = Tessel::Core::LogManager::getDefaultLog()->setListener([&warnings](const Tessel::Core::LogEntry& p_Entry) {
    if (p_Entry.level >= 2)
      warnings.push_back(p_Entry.text.c_str());
  });
  UI::Rendering::drawShapeTree(frame.list(), root, kScreen2D);
  Tessel::Core::LogManager::getDefaultLog()->setListener(previous);
  EXPECT_LT(frame.list()->_VtxCurrentIdx, 1u << 16);
  EXPECT_LE(warnings.size(), 1u);
}

TEST(StandInUiDrawing, ClockworkImageIsCutToItsAngle)
{
  struct Resolver
  {
    static bool resolve(Name32 p_Set, Name32, UI::Rendering::ResolvedImage& p_Out)
    {
      // Only the ring's own set resolves: the cut must use the set of the shape's image.
      if (p_Set != Name32("hud_rings"))
        return false;
      p_Out.texture = reinterpret_cast<void*>(uintptr_t(0x5678u));
      p_Out.size = glm::vec2(64.0f, 64.0f);
      return true;
    }
  };
  UI::Rendering::setImageResolver(&Resolver::resolve);
  struct Case
  {
    const char* label;
    const char* imageSet;
    float fill;
    bool textured;
  };
  const Case cases[] = {{"a quarter of the ring image", "hud_rings", 0.25f, true},
                        {"the whole ring image", "hud_rings", 1.0f, true},
                        {"an image that does not resolve: a plain pie", "other_set", 0.25f, false}};
  for (const Case& c : cases)
  {
    ImGuiFrame frame;
    Tessel::UI3D::Shape ring(Name32("ring"));
    ring.setSize(Tessel::Math2::UVector2{0.0f, 40.0f, 0.0f, 40.0f});
    auto* image = static_cast<Tessel::UI3D::ImageComponent*>(ring.addComponent(Tessel::UI3D::ImageComponent::getComponentTypeName()));
    image->setImageSetName(Name32(c.imageSet));
    image->setImageEnabled(false);
    auto* clockwork =
        static_cast<Tessel::UI3D::ClockworkComponent*>(ring.addComponent(Tessel::UI3D::ClockworkComponent::getComponentTypeName()));
    clockwork->setImageName(Name32("ring_cooldown"));
    clockwork->setThickness(4.0f);
    clockwork->setClockworkAngle(6.2831855f * c.fill);
    UI::Rendering::drawShapeTree(frame.list(), ring, kScreen2D);
    ImDrawList* list = frame.list();
    bool textured = false;
    for (const ImDrawCmd& command : list->CmdBuffer)
      textured = textured || (command.TextureId == reinterpret_cast<ImTextureID>(uintptr_t(0x5678u)) && command.ElemCount > 0u);
    EXPECT_EQ(textured, c.textured) << c.label;
    if (!c.textured)
      continue;
    // Every vertex takes the texel under it; the slices reach no further than the filled angle.
    ASSERT_GT(list->VtxBuffer.Size, 0) << c.label;
    glm::vec2 low(1e9f), high(-1e9f), lowUv(1e9f), highUv(-1e9f);
    for (const ImDrawVert& vertex : list->VtxBuffer)
    {
      low = glm::min(low, glm::vec2(vertex.pos.x, vertex.pos.y));
      high = glm::max(high, glm::vec2(vertex.pos.x, vertex.pos.y));
      lowUv = glm::min(lowUv, glm::vec2(vertex.uv.x, vertex.uv.y));
      highUv = glm::max(highUv, glm::vec2(vertex.uv.x, vertex.uv.y));
    }
    EXPECT_GE(lowUv.x, -1e-4f) << c.label;
    EXPECT_LE(highUv.y, 1.0f + 1e-4f) << c.label;
    const glm::vec2 extent = high - low;
    if (c.fill < 0.5f) // a quarter from twelve o'clock: the upper right quarter of the square
      EXPECT_NEAR(extent.x, extent.y, 0.5f) << c.label;
    else
      EXPECT_NEAR(extent.x, 40.0f, 0.5f) << c.label;
    EXPECT_NEAR((highUv - lowUv).x * 40.0f, extent.x, 0.05f) << c.label;
  }
  UI::Rendering::setImageResolver(nullptr);
}

// A frame (a panel with a text) and a bar above its centre (a plain image), turned as the game
// turns HUD frames, wheels and placed messages: out of the sheet's plane the frame is drawn at
// the cosine of its lean, and what it holds goes with it; turned in its plane it draws as it
// always did.
TEST(StandInUiDrawing, AShapeTurnedOutOfThePlaneIsDrawnProjectedWithWhatItHolds)
{
  constexpr float kDegrees = 3.14159265f / 180.0f;
  constexpr uint32_t kFrameColour = 0x0000FFu; // red
  constexpr uint32_t kBarColour = 0x00FF00u;   // green
  struct Drawn
  {
    glm::vec2 low{1e9f};
    glm::vec2 high{-1e9f};
    glm::vec2 size() const { return high - low; }
    glm::vec2 centre() const { return (low + high) * 0.5f; }
  };
  struct Picture
  {
    Drawn frame;
    Drawn bar;
    int textHeight = 0;
    std::vector<ImDrawVert> vertices;
  };
  // p_InPlane: the frame's turn by the plane's own call, which knows no other axis.
  const auto draw = [](const glm::vec3& p_Frame, const glm::vec3& p_Bar, float p_InPlane) {
    ImGuiFrame frame;
    UI::Rendering::recordDrawnTexts(true);
    Tessel::UI3D::Shape root(Name32("frame"));
    root.setSize(Tessel::Math2::UVector2{0.0f, 100.0f, 0.0f, 60.0f});
    static_cast<Tessel::UI3D::PanelComponent*>(root.addComponent(Tessel::UI3D::PanelComponent::getComponentTypeName()))
        ->setPanelColor(glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    static_cast<Tessel::UI3D::TextComponent*>(root.addComponent(Tessel::UI3D::TextComponent::getComponentTypeName()))
        ->setText(String("Lean"), true);
    auto* bar = new Tessel::UI3D::Shape(Name32("bar"));
    bar->setSize(Tessel::Math2::UVector2{0.0f, 80.0f, 0.0f, 10.0f});
    bar->setPosition(Tessel::Math2::UVector2{0.0f, 0.0f, 0.0f, 20.0f});
    auto* image = static_cast<Tessel::UI3D::ImageComponent*>(bar->addComponent(Tessel::UI3D::ImageComponent::getComponentTypeName()));
    image->setImageFlags(Tessel::UI3D::ImageComponent::kImageFlagPlain);
    image->setImageColor(glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
    root.addChild(bar);
    if (p_InPlane != 0.0f)
      root.setRotation(p_InPlane);
    else
      root.setRotation(p_Frame);
    bar->setRotation(p_Bar);
    UI::Rendering::drawShapeTree(frame.list(), root, kScreen2D);
    Picture picture;
    for (const ImDrawVert& vertex : frame.list()->VtxBuffer)
    {
      picture.vertices.push_back(vertex);
      const uint32_t colour = vertex.col & 0x00FFFFFFu;
      Drawn* part = colour == kFrameColour ? &picture.frame : colour == kBarColour ? &picture.bar : nullptr;
      if (part == nullptr)
        continue;
      part->low = glm::min(part->low, glm::vec2(vertex.pos.x, vertex.pos.y));
      part->high = glm::max(part->high, glm::vec2(vertex.pos.x, vertex.pos.y));
    }
    UI::Rendering::DrawnText text;
    if (UI::Rendering::findDrawnText(&root, text))
      picture.textHeight = text.height;
    UI::Rendering::recordDrawnTexts(false);
    return picture;
  };
  const Picture level = draw(glm::vec3(0.0f), glm::vec3(0.0f), 0.0f);
  ASSERT_GT(level.textHeight, 8);
  // A filled quad's smoothed edge reaches half a pixel past each side.
  constexpr float kEdge = 1.0f;
  EXPECT_NEAR(level.frame.size().y, 60.0f + kEdge, 0.2f);

  struct Case
  {
    const char* label;
    glm::vec3 frame;
    glm::vec3 bar;
    glm::vec2 frameScale; // the drawn size over the upright one
    glm::vec2 barScale;
  };
  const float cos30 = std::cos(30.0f * kDegrees);
  const float cos40 = std::cos(40.0f * kDegrees);
  const float cos55 = std::cos(55.0f * kDegrees);
  const Case cases[] = {
      {"leaning back 30 degrees", {-30.0f * kDegrees, 0.0f, 0.0f}, {}, {1.0f, cos30}, {1.0f, cos30}},
      {"leaning back 55 degrees", {55.0f * kDegrees, 0.0f, 0.0f}, {}, {1.0f, cos55}, {1.0f, cos55}},
      {"turned 40 degrees about the second axis", {0.0f, 40.0f * kDegrees, 0.0f}, {}, {cos40, 1.0f}, {cos40, 1.0f}},
      {"the bar leaning back against its leaning frame", {40.0f * kDegrees, 0.0f, 0.0f}, {-40.0f * kDegrees, 0.0f, 0.0f},
       {1.0f, cos40}, {1.0f, 1.0f}},
  };
  for (const Case& c : cases)
  {
    const Picture turned = draw(c.frame, c.bar, 0.0f);
    // The smoothed edge turns with the quad it belongs to.
    EXPECT_NEAR(turned.frame.size().x, (100.0f + kEdge) * c.frameScale.x, 0.05f) << c.label;
    EXPECT_NEAR(turned.frame.size().y, (60.0f + kEdge) * c.frameScale.y, 0.05f) << c.label;
    EXPECT_NEAR(turned.bar.size().x, (80.0f + kEdge) * c.barScale.x, 0.05f) << c.label;
    EXPECT_NEAR(turned.bar.size().y, (10.0f + kEdge) * c.barScale.y, 0.05f) << c.label;
    // Turned about its pivot (its centre): the frame stays where it was placed, and the bar
    // above its centre comes nearer to it as the frame leans.
    EXPECT_NEAR(glm::distance(turned.frame.centre(), level.frame.centre()), 0.0f, 0.01f) << c.label;
    EXPECT_NEAR(turned.frame.centre().y - turned.bar.centre().y, 20.0f * c.frameScale.y, 0.05f) << c.label;
    // The text's glyphs lean with the frame (its drawn box in whole pixels).
    const float textHeight = float(level.textHeight) * c.frameScale.y;
    EXPECT_NEAR(float(turned.textHeight), textHeight, 1.5f) << c.label;
  }

  // In its plane, whichever call turned it, the frame draws exactly as the plane's own turn does.
  const Picture byAngles = draw(glm::vec3(0.0f, 0.0f, 0.4f), glm::vec3(0.0f), 0.0f);
  const Picture inPlane = draw(glm::vec3(0.0f), glm::vec3(0.0f), 0.4f);
  ASSERT_EQ(byAngles.vertices.size(), inPlane.vertices.size());
  for (size_t i = 0u; i < inPlane.vertices.size(); ++i)
  {
    EXPECT_EQ(byAngles.vertices[i].pos.x, inPlane.vertices[i].pos.x) << "vertex " << i;
    EXPECT_EQ(byAngles.vertices[i].pos.y, inPlane.vertices[i].pos.y) << "vertex " << i;
  }
  // The turned frame is no longer upright, its bar (not turned itself) still is.
  EXPECT_GT(inPlane.frame.size().y, 60.0f + kEdge + 10.0f);
  EXPECT_NEAR(inPlane.bar.size().y, 10.0f + kEdge, 0.2f);
}

// A menu sways by a few hundredths of a radian: its texts stay on whole pixels, so a label far
// from the turning point reports and draws the box it has upright, its glyphs not a fraction of
// a pixel across the next row.
TEST(StandInUiDrawing, ATextLeaningSlightlyKeepsItsWholePixelBox)
{
  const auto drawnBox = [](float p_Lean, float p_Above) {
    ImGuiFrame frame;
    UI::Rendering::recordDrawnTexts(true);
    Tessel::UI3D::Shape root(Name32("menu"));
    root.setSize(Tessel::Math2::UVector2{0.0f, 300.0f, 0.0f, 170.0f});
    auto* label = new Tessel::UI3D::Shape(Name32("label"));
    label->setSize(Tessel::Math2::UVector2{0.0f, 120.0f, 0.0f, 10.0f});
    label->setPosition(Tessel::Math2::UVector2{0.0f, 0.0f, 0.0f, p_Above});
    auto* text = static_cast<Tessel::UI3D::TextComponent*>(label->addComponent(Tessel::UI3D::TextComponent::getComponentTypeName()));
    text->setText(String("Camera follows turns"), true);
    text->setFontSize(13.0f); // the face's own size: its glyphs' edges lie on whole pixels
    root.addChild(label);
    root.setRotation(glm::vec3(p_Lean, 0.0f, 0.0f));
    UI::Rendering::drawShapeTree(frame.list(), root, kScreen2D);
    UI::Rendering::DrawnText drawn;
    const bool found = UI::Rendering::findDrawnText(label, drawn);
    UI::Rendering::recordDrawnTexts(false);
    EXPECT_TRUE(found);
    return drawn;
  };
  // Places a tenth of a pixel apart: some glyph edge of them lies just short of a whole pixel.
  for (int step = 0; step < 20; ++step)
  {
    const float above = (step % 2 == 0 ? 60.0f : -60.0f) + 0.1f * float(step);
    const UI::Rendering::DrawnText upright = drawnBox(0.0f, above);
    for (const float lean : {0.01f, -0.03f, 0.05f})
    {
      const UI::Rendering::DrawnText leaning = drawnBox(lean, above);
      EXPECT_EQ(leaning.x, upright.x) << above << " " << lean;
      EXPECT_EQ(leaning.width, upright.width) << above << " " << lean;
      EXPECT_EQ(leaning.height, upright.height) << above << " " << lean;
      // Where it stands moves by the lean's whole pixels only (cos 0.05 of 62 is 0.08 nearer).
      EXPECT_LE(std::abs(leaning.y - upright.y), 1) << above << " " << lean;
    }
  }
}
