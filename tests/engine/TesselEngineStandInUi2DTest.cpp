// The engine stand-in's 2D UI (shapes by Ref, their components, the cursor, directional
// navigation, property animation by Ref) and the drawing of UI shapes into an ImGui draw
// list, which needs no GPU: an ImGui context with its own font atlas stands in for the
// renderer's.

#include "TesselCoreInterpolator.h"
#include "TesselCoreLog.h"
#include "TesselUIRendering.h"
#include "TesselUISystem.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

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

// An ImGui context with the default font: the frame's draw list for the drawing tests.
class ImGuiFrame
{
public:
  ImGuiFrame()
  {
    m_Context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(kScreen2D.x, kScreen2D.y);
    io.IniFilename = nullptr;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    ImGui::NewFrame();
  }
  ~ImGuiFrame()
  {
    ImGui::EndFrame();
    ImGui::DestroyContext(m_Context);
  }
  ImDrawList* list() const { return ImGui::GetBackgroundDrawList(); }

private:
  ImGuiContext* m_Context = nullptr;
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
  // Every call on the gone Ref is ignored, and its slot is never handed out again.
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

TEST_F(StandInUi2D, CursorOverAndDirectionalMatchByRef)
{
  UI::System::setCursorPosition(glm::vec2(80.0f, 90.0f));
  EXPECT_EQ(UI::System::getShapeCursorIsOver(), child("left"));
  // Input reception mode 2 lets the cursor through.
  UI::Shape::setInputReceptionMode(child("left"), 2u);
  UI::System::updateShapeCursorIsOver();
  EXPECT_FALSE(UI::System::getShapeCursorIsOver().valid());
  UI::Shape::setInputReceptionMode(child("left"), 0u);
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
