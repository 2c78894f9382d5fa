// The stand-in UI draws all it is given: a shape tree of more vertices than 16-bit indices reach
// goes on in further draw commands (a draw list whose renderer draws vertex offsets), the
// colours of images and panels animate to their end values, and an image given the undefined
// name shows nothing.

#include "TesselCoreInterpolator.h"
#include "TesselEngineImGuiFrame.h"
#include "TesselCoreLog.h"
#include "TesselUIRendering.h"
#include "TesselUISystem.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using Tessel::Foundation::Name32;
using Tessel::Foundation::Ref;
using Tessel::Foundation::String;
using Tessel::Foundation::Variant;
namespace UI = Tessel::UI;

const glm::vec2 kDrawScreen(320.0f, 180.0f);

// A frame whose renderer, like the renderer's ImGui pass, draws commands at vertex offsets.
struct VertexOffsetFrame : TesselEngineTest::ImGuiFrame
{
  VertexOffsetFrame() : ImGuiFrame(ImVec2(kDrawScreen.x, kDrawScreen.y), true) {}
};

Tessel::UI3D::Shape* makeCell()
{
  auto* shape = new Tessel::UI3D::Shape(Name32("cell"));
  shape->setSize(Tessel::Math2::UVector2{0.0f, 2.0f, 0.0f, 2.0f});
  shape->addComponent(Tessel::UI3D::PanelComponent::getComponentTypeName());
  return shape;
}

TEST(StandInUiDrawsAll, StandInUiDrawsAllOfAShapeTreePastTheIndexRange)
{
  // What one panel takes (its quad and ImGui's anti-aliased fringe).
  uint32_t cellIndices = 0u;
  {
    VertexOffsetFrame single;
    Tessel::UI3D::Shape one(Name32("one"));
    one.addChild(makeCell());
    UI::Rendering::drawShapeTree(single.list(), one, kDrawScreen);
    cellIndices = uint32_t(single.list()->IdxBuffer.Size);
  }
  ASSERT_GE(cellIndices, 6u);
  VertexOffsetFrame frame;
  // 17,500 panels of at least four vertices: 70,000 vertices or more.
  constexpr int kCells = 17500;
  Tessel::UI3D::Shape root(Name32("many"));
  for (int i = 0; i < kCells; ++i)
    root.addChild(makeCell());
  std::vector<std::string> warnings;
  auto previous = Tessel::Core::LogManager::getDefaultLog()->setListener([&warnings](const Tessel::Core::LogEntry& p_Entry) {
    if (p_Entry.level >= 2)
      warnings.push_back(p_Entry.text.c_str());
  });
  UI::Rendering::drawShapeTree(frame.list(), root, kDrawScreen);
  Tessel::Core::LogManager::getDefaultLog()->setListener(previous);
  EXPECT_TRUE(warnings.empty()) << (warnings.empty() ? "" : warnings.front());

  const ImDrawList* list = frame.list();
  ASSERT_GE(list->VtxBuffer.Size, kCells * 4);
  // Every command's indices, from its vertex offset on, stay inside the list's vertices; the
  // commands together draw every panel.
  uint32_t indices = 0u;
  bool offsetUsed = false;
  for (const ImDrawCmd& command : list->CmdBuffer)
  {
    offsetUsed = offsetUsed || command.VtxOffset > 0u;
    for (uint32_t i = 0u; i < command.ElemCount; ++i)
    {
      const uint32_t vertex = command.VtxOffset + list->IdxBuffer[int(command.IdxOffset + i)];
      ASSERT_LT(vertex, uint32_t(list->VtxBuffer.Size)) << "index " << command.IdxOffset + i;
    }
    indices += command.ElemCount;
  }
  EXPECT_TRUE(offsetUsed);
  EXPECT_EQ(indices, uint32_t(kCells) * cellIndices);
}

TEST(StandInUiDrawsAll, StandInUiDrawsAllColourAnimationsToTheirEndValue)
{
  using Tessel::Core::InterpolatorManager;
  using Tessel::Core::PropertyHelper;
  UI::System::setScreenSize(kDrawScreen);
  rapidjson::Document document;
  document.Parse(R"({"name": "tile", "size": [0, 40, 0, 40],
    "components": [{"type": "Panel", "color": [1, 1, 1, 1]}, {"type": "Image", "image": "textures/ui/none.dds"}]})");
  String error;
  const Ref tile = UI::System::createShape(document, Ref::Invalid, error);
  ASSERT_TRUE(tile.valid()) << error.c_str();
  Tessel::UI3D::Shape* shape = UI::System::getShape(tile);
  struct Case
  {
    const char* property;
    glm::vec4 target;
  };
  const Case cases[] = {{"ImageColor", glm::vec4(0.2f, 0.4f, 0.6f, 0.8f)}, {"PanelColor", glm::vec4(0.9f, 0.1f, 0.3f, 0.5f)}};
  for (const Case& c : cases)
  {
    const Ref animation = PropertyHelper::animate(tile, Name32(c.property), Variant(c.target), 1.0f, 0u, 0.0f, true);
    ASSERT_TRUE(animation.valid()) << c.property;
    InterpolatorManager::getInstance()->update(0.5f);
    const auto* image = shape->getComponentByName<Tessel::UI3D::ImageComponent>();
    const auto* panel = shape->getComponentByName<Tessel::UI3D::PanelComponent>();
    ASSERT_NE(image, nullptr);
    ASSERT_NE(panel, nullptr);
    const glm::vec4 halfway = std::string(c.property) == "ImageColor" ? image->getImageColor() : panel->getPanelColor();
    EXPECT_NEAR(halfway.r, (1.0f + c.target.r) * 0.5f, 1e-4f) << c.property;
    InterpolatorManager::getInstance()->update(0.75f);
    const glm::vec4 end = std::string(c.property) == "ImageColor" ? image->getImageColor() : panel->getPanelColor();
    for (int i = 0; i < 4; ++i)
      EXPECT_FLOAT_EQ(end[i], c.target[i]) << c.property << " channel " << i;
  }
  // The panel's quad is drawn in its end colour.
  {
    VertexOffsetFrame frame;
    UI::Rendering::drawShapeTree(frame.list(), *shape, kDrawScreen);
    ASSERT_GE(frame.list()->VtxBuffer.Size, 4);
    const ImU32 expected = ImGui::ColorConvertFloat4ToU32(ImVec4(0.9f, 0.1f, 0.3f, 0.5f));
    EXPECT_EQ(frame.list()->VtxBuffer[0].col, expected);
  }
  UI::System::destroyAllShapes();
  InterpolatorManager::getInstance()->clear();
}

// An image names its picture by a set and a name in it; one of a set without a name (a player
// message's empty word) is no picture: nothing is drawn and nothing is reported missing. A
// named image, or an image without a set, is drawn.
TEST(StandInUiDrawsAll, AnImageOfASetThatNamesNoImageDrawsNothing)
{
  const struct
  {
    const char* what;
    const char* set;
    const char* image;
    bool drawn;
  } cases[] = {{"a named image of a set", "draws_set", "word_a", true},
               {"a set without an image name", "draws_set", nullptr, false},
               {"no set and no name: the default image", nullptr, nullptr, true}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    Tessel::UI3D::Shape root(Name32("image_root"));
    auto* shape = new Tessel::UI3D::Shape(Name32("image"));
    shape->setSize(Tessel::Math2::UVector2{0.0f, 20.0f, 0.0f, 10.0f});
    auto* image = new Tessel::UI3D::ImageComponent();
    image->setImageSetName(c.set != nullptr ? Name32(c.set) : Name32::Blank);
    image->setImageName(c.image != nullptr ? Name32(c.image) : Name32::Blank);
    shape->addComponent(image);
    root.addChild(shape);
    std::vector<std::string> warnings;
    auto previous = Tessel::Core::LogManager::getDefaultLog()->setListener([&warnings](const Tessel::Core::LogEntry& p_Entry) {
      if (p_Entry.level >= 2)
        warnings.push_back(p_Entry.text.c_str());
    });
    VertexOffsetFrame frame;
    UI::Rendering::drawShapeTree(frame.list(), root, kDrawScreen);
    Tessel::Core::LogManager::getDefaultLog()->setListener(previous);
    EXPECT_EQ(frame.list()->VtxBuffer.Size > 0, c.drawn);
    if (!c.drawn)
      EXPECT_TRUE(warnings.empty()) << warnings.front();
  }
}
} // namespace

namespace
{
// An image named with the undefined name shows nothing and reports nothing; a name its set lacks
// shows the default image and is reported, and a plain image shows its colour whatever its name.
TEST(StandInUiDrawsAll, AnImageGivenTheUndefinedNameShowsNothing)
{
  struct Case
  {
    const char* label;
    Name32 image;
    uint32_t flags;
    bool drawn;
    bool reported;
  };
  const Case cases[] = {{"undefined", Name32::UNDEFINED, 0u, false, false},
                        {"unknown", Name32("draws_all_no_such_image"), 0u, true, true},
                        {"plain, undefined", Name32::UNDEFINED, Tessel::UI3D::ImageComponent::kImageFlagPlain, true, false}};
  // Image sets that hold no image: every name is missing from them.
  UI::Rendering::setImageResolver([](Name32, Name32, UI::Rendering::ResolvedImage& p_Out) {
    p_Out.missing = true;
    return false;
  });
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    VertexOffsetFrame frame;
    Tessel::UI3D::Shape shape(Name32("draws_all_image"));
    shape.setSize(Tessel::Math2::UVector2{0.0f, 20.0f, 0.0f, 20.0f});
    auto* image = static_cast<Tessel::UI3D::ImageComponent*>(shape.addComponent(Tessel::UI3D::ImageComponent::getComponentTypeName()));
    image->setImageSetName(Name32("draws_all_set"));
    image->setImageName(c.image);
    image->setImageFlags(c.flags);
    std::vector<std::string> reports;
    auto previous = Tessel::Core::LogManager::getDefaultLog()->setListener([&reports](const Tessel::Core::LogEntry& p_Entry) {
      if (p_Entry.level >= 2)
        reports.push_back(p_Entry.text.c_str());
    });
    UI::Rendering::drawShapeTree(frame.list(), shape, kDrawScreen);
    Tessel::Core::LogManager::getDefaultLog()->setListener(previous);
    EXPECT_EQ(frame.list()->VtxBuffer.Size > 0, c.drawn);
    EXPECT_EQ(!reports.empty(), c.reported) << (reports.empty() ? "" : reports.front());
  }
  UI::Rendering::setImageResolver(nullptr);
}
} // namespace
