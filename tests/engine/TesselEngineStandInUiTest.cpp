// The engine stand-in's UI shapes: sheets read and written in their JSON format and refused
// with the place of the fault, the tree's queries, derived visibility and alpha, the cursor
// and the default button, directional navigation over a grid of buttons, world-anchored
// sheets, eased property animation on a fixed clock and the string tables.

#include "TesselCoreCameraComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreFrustum.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreStringTable.h"
#include "TesselCoreTimer.h"
#include "TesselFoundationGlobals.h"
#include "TesselUI3DShapeManager.h"
#include "TesselUI3DSheetReader.h"

#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Tessel::UI3D;
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;
using Tessel::Math2::UVector2;
namespace fs = std::filesystem;

const glm::vec2 kScreen(320.0f, 180.0f);

std::string writeJson(const Shape& p_Shape)
{
  rapidjson::Document document;
  SheetReader::write(p_Shape, document, document.GetAllocator());
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  document.Accept(writer);
  return buffer.GetString();
}

std::unique_ptr<Shape> readJson(const std::string& p_Text, String& p_Error)
{
  return std::unique_ptr<Shape>(SheetReader::readText(p_Text.data(), p_Text.size(), String("test.sheet.json"), p_Error));
}

// A directory below the system's temporary one, removed with the fixture.
class TemporaryDataRoot
{
public:
  TemporaryDataRoot()
  {
    std::string pattern = (fs::temp_directory_path() / "tessel-ui-XXXXXX").string();
    m_Path = mkdtemp(pattern.data()) != nullptr ? fs::path(pattern) : fs::path();
    m_Previous = Tessel::Foundation::Globals::getGlobalStringID(Tessel::Foundation::Globals::kGlobalStringDataRoot);
    Tessel::Foundation::Globals::setGlobalString(Tessel::Foundation::Globals::kGlobalStringDataRoot,
                                                 String((m_Path.string() + "/").c_str()));
  }
  ~TemporaryDataRoot()
  {
    Tessel::Foundation::Globals::setGlobalString(Tessel::Foundation::Globals::kGlobalStringDataRoot, m_Previous);
    std::error_code error;
    fs::remove_all(m_Path, error);
  }
  void write(const std::string& p_Relative, const std::string& p_Text) const
  {
    fs::create_directories((m_Path / p_Relative).parent_path());
    std::ofstream(m_Path / p_Relative) << p_Text;
  }

private:
  fs::path m_Path;
  String m_Previous;
};

// Log lines of one level and above for the length of a test.
class LogRecorder
{
public:
  explicit LogRecorder(int p_MinLevel)
  {
    m_Previous = Tessel::Core::LogManager::getDefaultLog()->setListener([this, p_MinLevel](const Tessel::Core::LogEntry& p_Entry) {
      if (p_Entry.level >= p_MinLevel)
        lines.push_back(std::string(p_Entry.text.c_str()));
    });
  }
  ~LogRecorder() { Tessel::Core::LogManager::getDefaultLog()->setListener(m_Previous); }
  std::vector<std::string> lines;

private:
  Tessel::Core::Log::Listener m_Previous;
};

const char* const kFixtureSheet = R"({
  "name": "sheet_fixture", "size": [1, 0, 1, 0],
  "components": [{"type": "Sheet"}],
  "children": [
    {"name": "panel", "logicalName": "row0", "size": [0.5, 0, 0.5, 0], "position": [-0.25, 0, 0.25, 0], "alpha": 0.5,
     "alphaInherited": false, "childAnchor": [0, 1], "pivot": [1, 0.25],
     "components": [{"type": "Panel", "color": [0.2, 0.4, 0.6, 1]}]},
    {"name": "0x12345678", "size": [0, 100, 0, 20], "enabled": 2, "depthOffset": 1,
     "components": [{"type": "Text", "textId": "txt_fixture", "fontSize": 14, "alignment": 1, "autoFit": 1},
                    {"type": "Clockwork", "fill": 0.25, "thickness": 3},
                    {"type": "LineConnection", "start": "panel", "end": "icon", "thickness": 2}]},
    {"name": "icon", "visible": false, "scale": [0.5, 1, 1], "rotation": 0.5, "internal": true,
     "components": [{"type": "Image", "image": "textures/ui/icon.dds", "color": [1, 0, 0, 1]},
                    {"type": "Slider", "min": 0, "max": 10, "step": 1, "thumb": 0.5},
                    {"type": "Checkbox", "checked": true},
                    {"type": "TextList", "lines": ["a", "b"]},
                    {"type": "ParticleEffect", "effect": "default_sparks"}]}
  ]})";
} // namespace

TEST(StandInUiSheet, ReadsWhatItWritesWithEveryComponent)
{
  String error;
  std::unique_ptr<Shape> sheet = readJson(kFixtureSheet, error);
  ASSERT_NE(sheet, nullptr) << error;
  ASSERT_EQ(sheet->getChildCount(), 3u);
  const Shape* hashed = sheet->getChildByIndex(1u);
  EXPECT_EQ(hashed->getName(), Name32(0x12345678u));
  EXPECT_EQ(hashed->getEnabledState(), 2u);
  const auto* text = hashed->getComponentByName<TextComponent>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->getTextID(), Name32("txt_fixture"));
  EXPECT_EQ(text->getHorzTextAlignment(), 1u);
  EXPECT_FLOAT_EQ(hashed->getComponentByName<ClockworkComponent>()->getFillFraction(), 0.25f);
  const auto* line = hashed->getComponentByName<LineConnectionComponent>();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->getStartName(), Name32("panel"));
  EXPECT_EQ(line->getEndName(), Name32("icon"));
  EXPECT_FLOAT_EQ(line->getThickness(), 2.0f);
  const Shape* panel = sheet->getChildByName(Name32("panel"));
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->isAlphaInherited());
  EXPECT_EQ(panel->getChildAnchor(), glm::vec2(0.0f, 1.0f));
  EXPECT_EQ(panel->getPivotAlignment(), glm::vec2(1.0f, 0.25f));
  EXPECT_TRUE(hashed->isAlphaInherited());
  EXPECT_EQ(hashed->getPivotAlignment(), glm::vec2(0.5f));
  const Shape* icon = sheet->getChildByName(Name32("icon"));
  ASSERT_NE(icon, nullptr);
  EXPECT_FALSE(icon->isVisible());
  EXPECT_TRUE(icon->isInternal());
  EXPECT_FLOAT_EQ(icon->getComponentByName<SliderComponent>()->getCurrentValue(), 5.0f);
  EXPECT_TRUE(icon->getComponentByName<CheckboxComponent>()->getChecked());
  EXPECT_EQ(icon->getComponentByName<TextListComponent>()->getLines().size(), 2u);
  EXPECT_EQ(icon->getComponentByName<ImageComponent>()->getImageName(), Name32("textures/ui/icon.dds"));

  const std::string written = writeJson(*sheet);
  std::unique_ptr<Shape> again = readJson(written, error);
  ASSERT_NE(again, nullptr) << error << "\n" << written;
  EXPECT_EQ(writeJson(*again), written);
}

TEST(StandInUiSheet, RefusesBadFilesWithTheFileAndThePathOfTheFault)
{
  const struct
  {
    const char* json;
    const char* message;
  } cases[] = {
      {"{", "test.sheet.json: /: not valid JSON"},
      {"[]", "test.sheet.json: /: a shape must be an object"},
      {"{}", "/name: a shape needs a name"},
      {R"({"name": ""})", "/name: a name must be"},
      {R"({"name": "0x123"})", "/name: a name must be"},
      {R"({"name": "a", "size": [1, 0, 1]})", "/size: must be an array of 4 numbers"},
      {R"({"name": "a", "position": [1, 0, "x", 0]})", "/position/2: must be a finite number"},
      {R"({"name": "a", "alpha": 2})", "/alpha: must lie in [0, 1]"},
      // Beyond float range a value would be stored as infinity; beyond the stated ranges a
      // rectangle overflows on screen.
      {R"({"name": "a", "size": [1e39, 0, 0, 0]})", "/size/0: must be a finite number"},
      {R"({"name": "a", "rotation": -1e39})", "/rotation: must be a finite number"},
      {R"({"name": "a", "size": [3e38, 0, 1, 0]})", "/size/0: must lie in [-100000, 100000]"},
      {R"({"name": "a", "position": [0, 0, 0, -100001]})", "/position/3: must lie in [-100000, 100000]"},
      {R"({"name": "a", "scale": [1, -1, 1]})", "/scale/1: must lie in [0, 1000]"},
      {R"({"name": "a", "depthOffset": 1e6})", "/depthOffset: must lie in [-100000, 100000]"},
      {R"({"name": "a", "components": [{"type": "Clockwork", "fill": 1e300}]})", "/components/0/fill: must be a finite"},
      {R"({"name": "a", "enabled": 3})", "/enabled: must be a whole number from 0 to 2"},
      {R"({"name": "a", "visible": 1})", "/visible: must be true or false"},
      {R"({"name": "a", "alphaInherited": 0})", "/alphaInherited: must be true or false"},
      {R"({"name": "a", "pivot": [0.5, 1.5]})", "/pivot/1: must lie in [0, 1]"},
      {R"({"name": "a", "childAnchor": [0.5]})", "/childAnchor: must be an array of 2 numbers"},
      {R"({"name": "a", "components": {}})", "/components: must be an array of components"},
      {R"({"name": "a", "components": [{"type": "Foo"}]})", "/components/0/type: unknown component type 'Foo'"},
      {R"({"name": "a", "components": [{"color": [1, 1, 1, 1]}]})", "/components/0/type: a component needs a type"},
      {R"({"name": "a", "components": [{"type": "Panel"}, {"type": "Panel"}]})", "/components/1/type: the shape has a component"},
      {R"({"name": "a", "components": [{"type": "Text", "fontSize": 0}]})", "/components/0/fontSize: must lie in"},
      {R"({"name": "a", "components": [{"type": "TextList", "lines": ["x", 2]}]})", "/components/0/lines/1: must be a text"},
      {R"({"name": "a", "children": [{"name": "b", "children": [{"name": 5}]}]})", "/children/0/children/0/name: a name must be"},
  };
  for (const auto& c : cases)
  {
    String error;
    EXPECT_EQ(readJson(c.json, error), nullptr) << c.json;
    EXPECT_NE(std::string(error.c_str()).find(c.message), std::string::npos) << c.json << " -> " << error.c_str();
  }
  // Nesting beyond the limit is refused rather than recursed through.
  std::string deep;
  for (int i = 0; i < 100; ++i)
    deep += R"({"name": "n", "children": [)";
  deep += R"({"name": "leaf"})";
  for (int i = 0; i < 100; ++i)
    deep += "]}";
  String error;
  EXPECT_EQ(readJson(deep, error), nullptr);
  EXPECT_NE(std::string(error.c_str()).find("nest deeper"), std::string::npos) << error.c_str();
  // A member nested past the JSON depth bound is refused while parsing, whatever it holds.
  const std::string deepValue = R"({"name": "a", "x": )" + std::string(300u, '[') + std::string(300u, ']') + "}";
  EXPECT_EQ(readJson(deepValue, error), nullptr);
  EXPECT_NE(std::string(error.c_str()).find("/: not valid JSON: nested deeper than 256 levels"), std::string::npos)
      << error.c_str();
}

TEST(StandInUiTree, FindsChildrenByIndexNameAndLogicalName)
{
  String error;
  std::unique_ptr<Shape> sheet = readJson(kFixtureSheet, error);
  ASSERT_NE(sheet, nullptr) << error;
  Shape* panel = sheet->getChildShapeByLogicalName(Name32("row0"));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel, sheet->getChildShapeByIndex(0u));
  EXPECT_EQ(panel->getParentShape(), sheet.get());
  EXPECT_EQ(sheet->getChildShapeByIndex(3u), nullptr);
  EXPECT_EQ(sheet->getChildShapeByLogicalName(Name32("row9")), nullptr);
  EXPECT_EQ(sheet->getChildShapeCount(), 3u);

  // A child moved to another parent leaves the first one.
  Shape* icon = sheet->getChildByName(Name32("icon"));
  panel->addChildShape(icon);
  EXPECT_EQ(sheet->getChildShapeCount(), 2u);
  EXPECT_EQ(sheet->findChildByName(Name32("icon")), icon);
  EXPECT_EQ(icon->getParentShape(), panel);
  // Components by type: a second request gives the present one; unknown types give null.
  ShapeComponent* image = icon->addComponent(ImageComponent::getComponentTypeName());
  EXPECT_EQ(image, icon->getComponentByName<ImageComponent>());
  EXPECT_EQ(icon->addComponent(Name32("Video")), nullptr);
}

// A clone is a second, independent copy of a shape's subtree in the same tree: every setting
// the sheet format knows, the components and the children come along; the copies are numbered
// for the shape data once it is sorted again; a root's copy is in no tree until it is added.
TEST(StandInUiTree, AClonedShapeCopiesItsSubtreeIntoTheOriginalsParent)
{
  ShapeManager shapes;
  String error;
  Shape* sheet = readJson(kFixtureSheet, error).release();
  ASSERT_NE(sheet, nullptr) << error;
  shapes.addShape(Tessel::Core::Ptr<Shape>(sheet));
  Shape* panel = sheet->getChildByName(Name32("panel"));
  Shape* icon = sheet->getChildByName(Name32("icon"));
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(icon, nullptr);
  panel->addChildShape(icon);
  shapes.fixupShapeManagerIndices();
  EXPECT_FALSE(Shape::ms_ShapeDataSortingDirty);
  const std::string original = writeJson(*panel);

  Shape* copy = panel->clone(Name32::Blank);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, panel);
  EXPECT_EQ(copy->getParentShape(), sheet);
  EXPECT_EQ(sheet->getChildByIndex(sheet->getChildCount() - 1u), copy) << "the copy is the parent's last child";
  EXPECT_FALSE(copy->getName().valid());
  EXPECT_EQ(sheet->getChildShapeByLogicalName(Name32("row0")), panel) << "the original comes first by logical name";
  EXPECT_EQ(copy->getLogicalName(), Name32("row0"));
  Shape* iconCopy = copy->getChildByName(Name32("icon"));
  ASSERT_NE(iconCopy, nullptr);
  EXPECT_NE(iconCopy, icon);
  EXPECT_EQ(iconCopy->getParentShape(), copy);
  EXPECT_EQ(shapes.getShapeByName(Name32("icon")), icon) << "by name the original is found first";
  copy->setName(panel->getName());
  EXPECT_EQ(writeJson(*copy), original) << "every setting of the subtree is copied";
  copy->setName(Name32::Blank);

  // The copy's components are its own.
  auto* copiedPanel = copy->getComponentByName<PanelComponent>();
  ASSERT_NE(copiedPanel, nullptr);
  EXPECT_EQ(copiedPanel->getShape(), copy);
  copiedPanel->setPanelColor(glm::vec4(0.0f));
  iconCopy->getComponentByName<SliderComponent>()->setSliderThumbPosition(1.0f);
  EXPECT_EQ(panel->getComponentByName<PanelComponent>()->getPanelColor(), glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));
  EXPECT_FLOAT_EQ(icon->getComponentByName<SliderComponent>()->getCurrentValue(), 5.0f);
  iconCopy->setVisible(true);
  EXPECT_FALSE(icon->isVisible());

  // Shape data: the copies have none until it is sorted again.
  EXPECT_TRUE(Shape::ms_ShapeDataSortingDirty);
  EXPECT_EQ(iconCopy->getShapeDataID(), Shape::kNoShapeIndex);
  Shape::resortShapeData();
  EXPECT_FALSE(Shape::ms_ShapeDataSortingDirty);
  Name32 dataName;
  ASSERT_TRUE(shapes.getShapeDataName(iconCopy->getShapeDataID(), dataName));
  EXPECT_EQ(dataName, Name32("icon"));
  EXPECT_NE(iconCopy->getShapeDataID(), icon->getShapeDataID());

  // A root shape's copy is the caller's.
  std::unique_ptr<Shape> rootCopy(sheet->clone(Name32("sheet_fixture_copy")));
  ASSERT_NE(rootCopy, nullptr);
  EXPECT_EQ(rootCopy->getParentShape(), nullptr);
  EXPECT_EQ(shapes.getShapeByName(Name32("sheet_fixture_copy")), nullptr);
  EXPECT_EQ(rootCopy->getChildCount(), sheet->getChildCount());
  EXPECT_NE(rootCopy->getComponentByName<SheetComponent>(), nullptr);
}

// Look-ups by name from worker threads while the game thread adds and removes root shapes:
// the shape that stays is always found (the sanitizer runs show any race).
TEST(StandInUiTree, LookupsFromWorkersWhileShapesComeAndGo)
{
  ShapeManager shapes;
  Shape* kept = shapes.createShape(Name32("kept_shape"));
  const Tessel::Core::ObjectID keptId(Name32("kept_shape"));
  const Name32 passingName("passing_shape");
  std::atomic<bool> done{false};
  std::atomic<uint32_t> misses{0u};
  std::vector<std::thread> readers;
  for (int i = 0; i < 2; ++i)
  {
    readers.emplace_back([&]() {
      while (!done.load())
      {
        if (shapes.getObjectByID(keptId) != kept)
          misses.fetch_add(1u);
      }
    });
  }
  for (int round = 0; round < 200; ++round)
  {
    Shape* passing = shapes.createShape(passingName);
    shapes.removeShape(passing);
  }
  done.store(true);
  for (std::thread& reader : readers)
    reader.join();
  EXPECT_EQ(misses.load(), 0u);
}

TEST(StandInUiState, DerivedVisibilityEnabledAndAlpha)
{
  const struct
  {
    bool parentVisible;
    bool childVisible;
    uint8_t parentEnabled;
    uint8_t childEnabled;
    float parentAlpha;
    float childAlpha;
    float drawAlpha;
    bool alphaInherited = true;
  } cases[] = {
      {true, true, 1u, 1u, 1.0f, 1.0f, 1.0f},   {true, true, 1u, 1u, 0.5f, 0.5f, 0.25f},
      {false, true, 1u, 1u, 1.0f, 1.0f, 0.0f},  {true, false, 1u, 1u, 1.0f, 1.0f, 0.0f},
      {true, true, 0u, 2u, 1.0f, 0.8f, 0.4f},   {true, true, 2u, 0u, 1.0f, 1.0f, 0.5f},
      // Out of the parent's alpha, not out of its visibility or enabled state.
      {true, true, 1u, 1u, 0.2f, 0.8f, 0.8f, false}, {false, true, 1u, 1u, 0.2f, 1.0f, 0.0f, false},
      {true, true, 0u, 1u, 0.2f, 1.0f, 0.5f, false},
  };
  for (const auto& c : cases)
  {
    Shape parent(Name32("parent"));
    Shape* child = new Shape(Name32("child"));
    parent.addChild(child);
    parent.setVisible(c.parentVisible);
    child->setVisible(c.childVisible);
    parent.setEnabledState(c.parentEnabled);
    child->setEnabledState(c.childEnabled);
    parent.setAlphaValue(c.parentAlpha);
    child->setAlphaValue(c.childAlpha);
    child->setAlphaInherited(c.alphaInherited);
    EXPECT_EQ(child->getDerivedVisible(), c.parentVisible && c.childVisible);
    EXPECT_EQ(child->getDerivedEnabled(), c.parentEnabled != 0u && c.childEnabled != 0u);
    EXPECT_FLOAT_EQ(child->getDerivedAlphaValue(), c.alphaInherited ? c.parentAlpha * c.childAlpha : c.childAlpha);
    EXPECT_FLOAT_EQ(child->getDrawAlpha(), c.drawAlpha);
  }
}

TEST(StandInUiState, LayoutPlacesCentresRelativeToTheParentYUpward)
{
  Shape root(Name32("root"));
  Shape* half = new Shape(Name32("half"));
  root.addChild(half);
  half->setSize(UVector2{0.5f, 0.0f, 0.5f, 0.0f});
  half->setPosition(UVector2{-0.25f, 0.0f, 0.25f, 0.0f});
  Shape* bar = new Shape(Name32("bar"));
  half->addChild(bar);
  bar->setSize(UVector2{0.0f, 40.0f, 0.0f, 10.0f});
  bar->setPosition(UVector2{0.0f, 0.0f, -0.5f, 5.0f});
  bar->setScale(glm::vec3(0.5f, 1.0f, 1.0f));
  const ScreenRect top = half->getScreenRect(kScreen);
  EXPECT_EQ(top.min, glm::vec2(0.0f, 0.0f));
  EXPECT_EQ(top.max, glm::vec2(160.0f, 90.0f));
  // The bar sits on the bottom edge of its parent, cut to half its width from the left by
  // its x scale.
  const ScreenRect rect = bar->getScreenRect(kScreen);
  EXPECT_EQ(rect.min, glm::vec2(60.0f, 80.0f));
  EXPECT_EQ(rect.max, glm::vec2(80.0f, 90.0f));
}

TEST(StandInUiState, PositionsCountFromTheParentsChildAnchorAndPlaceTheShapesPivot)
{
  // A 100 x 60 parent at (100, 60) .. (200, 120); the child is 20 x 10, moved 10 right and 5 up.
  const struct
  {
    glm::vec2 anchor;
    glm::vec2 pivot;
    glm::vec2 min;
  } cases[] = {
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {150.0f, 80.0f}},  // centre on centre
      {{0.0f, 0.0f}, {0.0f, 0.0f}, {110.0f, 55.0f}},  // top left on top left
      {{1.0f, 1.0f}, {1.0f, 1.0f}, {190.0f, 105.0f}}, // bottom right on bottom right
      {{0.0f, 1.0f}, {0.0f, 1.0f}, {110.0f, 105.0f}}, // bottom left on bottom left
      {{0.5f, 0.5f}, {0.0f, 0.0f}, {160.0f, 85.0f}},  // top left on centre
  };
  for (const auto& c : cases)
  {
    Shape root(Name32("root"));
    Shape* parent = new Shape(Name32("parent"));
    root.addChild(parent);
    parent->setSize(UVector2{0.0f, 100.0f, 0.0f, 60.0f});
    parent->setPosition(UVector2{0.0f, -10.0f, 0.0f, 0.0f});
    parent->setChildAnchor(c.anchor);
    Shape* child = new Shape(Name32("child"));
    parent->addChild(child);
    child->setSize(UVector2{0.0f, 20.0f, 0.0f, 10.0f});
    child->setPosition(UVector2{0.0f, 10.0f, 0.0f, 5.0f});
    child->setPivotAlignment(c.pivot);
    // The parent's own place does not depend on the anchor it gives its children.
    EXPECT_EQ(parent->getScreenRect(kScreen).min, glm::vec2(100.0f, 60.0f));
    const ScreenRect rect = child->getScreenRect(kScreen);
    EXPECT_EQ(rect.min, c.min) << c.anchor.x << "," << c.anchor.y << " " << c.pivot.x << "," << c.pivot.y;
    EXPECT_EQ(rect.max, c.min + glm::vec2(20.0f, 10.0f));
  }
}

namespace
{
// A 3 x 3 grid of 40 x 20 buttons, 80 pixels apart, centred on the screen; the centre one is
// disabled.
struct ButtonGrid
{
  ShapeManager manager;
  Shape* root = nullptr;
  Shape* buttons[3][3] = {};

  ButtonGrid()
  {
    manager.setScreenSize(kScreen);
    root = manager.createShape(Name32("grid"));
    for (int row = 0; row < 3; ++row)
      for (int column = 0; column < 3; ++column)
      {
        Shape* button = new Shape(Name32(("button" + std::to_string(row) + std::to_string(column)).c_str()));
        button->setSize(UVector2{0.0f, 40.0f, 0.0f, 20.0f});
        button->setPosition(UVector2{0.0f, float(column - 1) * 80.0f, 0.0f, float(1 - row) * 50.0f});
        button->addComponent(PanelComponent::getComponentTypeName());
        root->addChild(button);
        buttons[row][column] = button;
      }
    buttons[1][1]->setEnabledState(0u);
  }
  glm::vec2 centre(int p_Row, int p_Column) const { return buttons[p_Row][p_Column]->getScreenPosition(kScreen); }
};

template <int Tag>
bool recordEvent(void* p_Log, Tessel::Core::EventArgs&)
{
  static_cast<std::vector<int>*>(p_Log)->push_back(Tag);
  return false;
}
} // namespace

TEST(StandInUiQueries, CursorOverFindsTheFrontMostEnabledShape)
{
  ButtonGrid grid;
  const struct
  {
    glm::vec2 point;
    Shape* expected;
  } cases[] = {
      {grid.centre(0, 0), grid.buttons[0][0]},
      {grid.centre(2, 2) + glm::vec2(19.0f, 9.0f), grid.buttons[2][2]},
      {grid.centre(2, 2) + glm::vec2(21.0f, 0.0f), nullptr},
      // Disabled: the cursor goes through it to the layout root, which takes no input.
      {grid.centre(1, 1), nullptr},
  };
  for (const auto& c : cases)
  {
    grid.manager.onCursorMoved(c.point);
    EXPECT_EQ(grid.manager.getShapeCursorIsOver(), c.expected) << c.point.x << "," << c.point.y;
  }
  // An overlapping later sibling is in front; a larger depth offset brings the first forward.
  Shape* cover = new Shape(Name32("cover"));
  cover->setSize(UVector2{0.0f, 40.0f, 0.0f, 20.0f});
  cover->setPosition(grid.buttons[0][0]->getPosition());
  cover->addComponent(PanelComponent::getComponentTypeName());
  grid.root->addChild(cover);
  grid.manager.onCursorMoved(grid.centre(0, 0));
  EXPECT_EQ(grid.manager.getShapeCursorIsOver(), cover);
  grid.buttons[0][0]->setDepthOffset(1.0f);
  grid.manager.onCursorMoved(grid.centre(0, 0));
  EXPECT_EQ(grid.manager.getShapeCursorIsOver(), grid.buttons[0][0]);
  // A text in front whose panel has faded out is not drawn, and lets the cursor through.
  Shape* faded = new Shape(Name32("faded"));
  faded->setSize(UVector2{1.0f, 0.0f, 1.0f, 0.0f});
  faded->setDepthOffset(2.0f);
  faded->addComponent(PanelComponent::getComponentTypeName());
  Shape* title = new Shape(Name32("faded_title"));
  title->setSize(UVector2{1.0f, 0.0f, 1.0f, 0.0f});
  title->addComponent(TextComponent::getComponentTypeName());
  faded->addChild(title);
  grid.root->addChild(faded);
  grid.manager.onCursorMoved(grid.centre(0, 1));
  EXPECT_EQ(grid.manager.getShapeCursorIsOver(), title);
  faded->setAlphaValue(0.0f);
  grid.manager.onCursorMoved(grid.centre(0, 0));
  EXPECT_EQ(grid.manager.getShapeCursorIsOver(), grid.buttons[0][0]);
  // Another sheet's root drawn over the grid covers the screen with only its layout: the
  // cursor reaches the grid's buttons through it (as the menu's entries under the HUD's sheets).
  Shape* sheet = grid.manager.createShape(Name32("later_sheet"));
  sheet->setDepthOffset(5.0f);
  sheet->addComponent(SheetComponent::getComponentTypeName());
  grid.manager.onCursorMoved(grid.centre(0, 0));
  EXPECT_EQ(grid.manager.getShapeCursorIsOver(), grid.buttons[0][0]);
}

TEST(StandInUiQueries, BestMatchInADirectionOnAGridOfButtons)
{
  ButtonGrid grid;
  using D = Shape::Direction;
  const struct
  {
    int row;
    int column;
    D direction;
    int expectedRow;
    int expectedColumn;
  } cases[] = {
      {0, 0, D::kRight, 0, 1}, {0, 0, D::kDown, 1, 0}, {0, 1, D::kLeft, 0, 0},
      // The disabled centre is skipped: down from the top middle lands on the bottom middle.
      {0, 1, D::kDown, 2, 1}, {2, 2, D::kUp, 1, 2}, {0, 0, D::kUp, -1, -1}, {2, 0, D::kLeft, -1, -1},
  };
  for (const auto& c : cases)
  {
    Shape* from = grid.buttons[c.row][c.column];
    float score = -1.0f;
    Shape* found = Shape::findBestShapeMatchInCardinalDirection(from, c.direction, glm::vec2(0.0f), kScreen, 1.5707964f, true,
                                                                0.0f, 100.0f, grid.root, &score);
    Shape* expected = c.expectedRow < 0 ? nullptr : grid.buttons[c.expectedRow][c.expectedColumn];
    EXPECT_EQ(found, expected) << c.row << c.column << " dir " << int(c.direction);
    if (expected != nullptr)
    {
      EXPECT_GT(score, 0.0f);
    }
  }
  // The manager moves the cursor onto the match.
  grid.manager.onCursorMoved(grid.centre(2, 0));
  EXPECT_EQ(grid.manager.findBestShapeMatch(D::kRight), grid.buttons[2][1]);
  EXPECT_EQ(grid.manager.getShapeCursorIsOver(), grid.buttons[2][1]);
  EXPECT_EQ(grid.manager.getCursorPosition(), grid.centre(2, 1));
}

TEST(StandInUiEvents, DefaultButtonPressReleaseAndClick)
{
  ButtonGrid grid;
  Shape* button = grid.buttons[0][2];
  CheckboxComponent* checkbox = static_cast<CheckboxComponent*>(button->addComponent(CheckboxComponent::getComponentTypeName()));
  std::vector<int> events;
  using Tessel::Core::EventHandler;
  button->connect(ShapeManager::kEventCursorEnter, EventHandler(&events, &recordEvent<1>));
  button->connect(ShapeManager::kEventCursorLeave, EventHandler(&events, &recordEvent<2>));
  button->connect(ShapeManager::kEventDefaultButtonPressed, EventHandler(&events, &recordEvent<3>));
  button->connect(ShapeManager::kEventDefaultButtonReleased, EventHandler(&events, &recordEvent<4>));
  button->connect(ShapeManager::kEventClicked, EventHandler(&events, &recordEvent<5>));

  grid.manager.onCursorMoved(grid.centre(0, 2));
  grid.manager.onDefaultButtonPressed();
  grid.manager.onDefaultButtonReleased();
  EXPECT_EQ(events, (std::vector<int>{1, 3, 4, 5}));
  EXPECT_TRUE(checkbox->getChecked());
  // Released elsewhere: no click, the checkbox keeps its state.
  events.clear();
  grid.manager.onDefaultButtonPressed();
  grid.manager.onCursorMoved(grid.centre(2, 2));
  grid.manager.onDefaultButtonReleased();
  EXPECT_EQ(events, (std::vector<int>{3, 2, 4}));
  EXPECT_TRUE(checkbox->getChecked());
  // A pressed shape removed before the release hears nothing more.
  events.clear();
  grid.manager.onCursorMoved(grid.centre(0, 2));
  grid.manager.onDefaultButtonPressed();
  grid.manager.removeShape(grid.root);
  grid.manager.onDefaultButtonReleased();
  EXPECT_EQ(events, (std::vector<int>{1, 3}));
}

TEST(StandInUiManager, LoadsSheetsFromTheDataRootAndReportsBadOnes)
{
  TemporaryDataRoot root;
  root.write("ui/sheet_fixture.sheet.json", kFixtureSheet);
  root.write("ui/0x0000BEEF.sheet.json", R"({"name": "x", "components": [{"type": "Nope"}]})");
  ShapeManager manager;
  LogRecorder log(3);
  Shape* sheet = manager.createShapeFromFile(Name32("sheet_fixture"));
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(manager.getShapeByName(Name32("sheet_fixture")), sheet);
  EXPECT_EQ(manager.getByName(Name32("panel")), sheet->getChildByIndex(0u));
  // Loaded below a parent: the tree grows, the roots do not.
  Shape* again = manager.createShapeFromFile(Name32("sheet_fixture"), sheet->getChildByIndex(0u));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->getParentShape(), sheet->getChildByIndex(0u));
  EXPECT_EQ(manager.getShapeCount(), 1u);
  EXPECT_TRUE(log.lines.empty());

  EXPECT_EQ(manager.createShapeFromFile(Name32(0x0000BEEFu)), nullptr);
  EXPECT_EQ(manager.createShapeFromFile(Name32("sheet_missing")), nullptr);
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_NE(log.lines[0].find("ui/0x0000BEEF.sheet.json: /components/0/type: unknown component type 'Nope'"), std::string::npos)
      << log.lines[0];
  EXPECT_NE(log.lines[1].find("ui/sheet_missing.sheet.json: /: the file cannot be read"), std::string::npos) << log.lines[1];
  EXPECT_EQ(manager.createShape(Name32("x"), Name32("Video")), nullptr);
}

// A sheet is described once per process and built again from that description: a file rewritten
// between two loads must be read anew even when its size and modification time are the ones of
// the text read before, and every load builds its own shapes and logs its own line.
TEST(StandInUiManager, ASheetRewrittenBetweenTwoLoadsIsReadAnew)
{
  TemporaryDataRoot root;
  const std::string first = kFixtureSheet;
  std::string second = first;
  // The same length, another alpha of the panel and another text id.
  second.replace(second.find("\"alpha\": 0.5"), 12u, "\"alpha\": 0.7");
  second.replace(second.find("txt_fixture"), 11u, "txt_changed");
  ASSERT_EQ(first.size(), second.size());
  root.write("ui/sheet_fixture.sheet.json", first);
  const fs::path file = fs::path(Tessel::Foundation::Globals::getGlobalStringID(
                                     Tessel::Foundation::Globals::kGlobalStringDataRoot)
                                     .c_str()) /
                        "ui/sheet_fixture.sheet.json";
  const fs::file_time_type written = fs::last_write_time(file);

  ShapeManager manager;
  LogRecorder log(0);
  Shape* before = manager.createShapeFromFile(Name32("sheet_fixture"));
  Shape* unchanged = manager.createShapeFromFile(Name32("sheet_fixture"));
  ASSERT_NE(before, nullptr);
  ASSERT_NE(unchanged, nullptr);
  // The second load builds a tree of its own, the same as the one a fresh read gives.
  EXPECT_NE(unchanged, before);
  EXPECT_NE(unchanged->getChildByIndex(0u), before->getChildByIndex(0u));
  String error;
  std::unique_ptr<Shape> fresh = readJson(first, error);
  ASSERT_NE(fresh, nullptr) << error;
  fresh->setName(Name32("sheet_fixture"));
  EXPECT_EQ(writeJson(*unchanged), writeJson(*fresh));
  before->getChildByName(Name32("panel"))->setAlphaValue(0.25f);
  EXPECT_FLOAT_EQ(unchanged->getChildByName(Name32("panel"))->getAlphaValue(), 0.5f);

  root.write("ui/sheet_fixture.sheet.json", second);
  fs::last_write_time(file, written);
  ASSERT_EQ(fs::file_size(file), first.size());
  Shape* after = manager.createShapeFromFile(Name32("sheet_fixture"));
  ASSERT_NE(after, nullptr);
  EXPECT_FLOAT_EQ(after->getChildByName(Name32("panel"))->getAlphaValue(), 0.7f);
  EXPECT_EQ(after->getChildByIndex(1u)->getComponentByName<TextComponent>()->getTextID(), Name32("txt_changed"));

  size_t loadedLines = 0u;
  for (const std::string& line : log.lines)
    loadedLines += line.find("Loaded the sheet '") != std::string::npos ? 1u : 0u;
  EXPECT_EQ(loadedLines, 3u);
}

// A damaged sheet is refused, with the same report, on every load, also after a sound version
// of the same file was loaded; mended, it loads again.
TEST(StandInUiManager, ADamagedSheetIsRefusedOnEveryLoad)
{
  const struct
  {
    const char* name;
    const char* text;
    const char* report;
  } cases[] = {
      {"truncated JSON", R"({"name": "sheet_fixture", "children": [)", "ui/sheet_fixture.sheet.json: /: not valid JSON"},
      {"unknown component", R"({"name": "sheet_fixture", "components": [{"type": "Nope"}]})",
       "ui/sheet_fixture.sheet.json: /components/0/type: unknown component type 'Nope'"},
      {"value out of range", R"({"name": "sheet_fixture", "children": [{"name": "a", "scale": [1, 2000, 1]}]})",
       "ui/sheet_fixture.sheet.json: /children/0/scale/1: must lie in [0, 1000]"},
      {"empty file", "", "ui/sheet_fixture.sheet.json: /: not valid JSON"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    TemporaryDataRoot root;
    ShapeManager manager;
    root.write("ui/sheet_fixture.sheet.json", kFixtureSheet);
    ASSERT_NE(manager.createShapeFromFile(Name32("sheet_fixture")), nullptr);
    root.write("ui/sheet_fixture.sheet.json", c.text);
    LogRecorder log(3);
    EXPECT_EQ(manager.createShapeFromFile(Name32("sheet_fixture")), nullptr);
    EXPECT_EQ(manager.createShapeFromFile(Name32("sheet_fixture")), nullptr);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[0].find(c.report), std::string::npos) << log.lines[0];
    EXPECT_EQ(log.lines[1], log.lines[0]);
    root.write("ui/sheet_fixture.sheet.json", kFixtureSheet);
    EXPECT_NE(manager.createShapeFromFile(Name32("sheet_fixture")), nullptr);
    EXPECT_EQ(log.lines.size(), 2u);
  }
  // A removed sheet is refused with its read error: what the reader kept of it builds nothing.
  TemporaryDataRoot root;
  ShapeManager manager;
  root.write("ui/sheet_fixture.sheet.json", kFixtureSheet);
  ASSERT_NE(manager.createShapeFromFile(Name32("sheet_fixture")), nullptr);
  fs::remove(fs::path(Tessel::Foundation::Globals::getGlobalStringID(Tessel::Foundation::Globals::kGlobalStringDataRoot).c_str()) /
             "ui/sheet_fixture.sheet.json");
  LogRecorder log(3);
  EXPECT_EQ(manager.createShapeFromFile(Name32("sheet_fixture")), nullptr);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("ui/sheet_fixture.sheet.json: /: the file cannot be read"), std::string::npos) << log.lines[0];
}

TEST(StandInUiManager, WorldAnchoredSheetsFollowTheirPointThroughTheCamera)
{
  ShapeManager manager;
  manager.setScreenSize(kScreen);
  Tessel::Core::GameObject camera(Name32("camera"));
  camera.addComponent(Tessel::Core::Ptr<Tessel::Core::GameObjectComponent>(new Tessel::Core::CameraComponent()));
  Shape* marker = manager.createShape(Name32("marker"));
  marker->setSize(UVector2{0.0f, 10.0f, 0.0f, 10.0f});
  auto* sheet = static_cast<SheetComponent*>(marker->addComponent(SheetComponent::getComponentTypeName()));
  sheet->setWorldAnchored(true);

  // Behind the camera or beyond the 3D UI's far plane the sheet is held at the centre, neither
  // drawn nor hit.
  const struct
  {
    glm::vec3 world;
    bool right;
    bool centred;
    bool inView;
  } cases[] = {{{0.0f, 0.0f, 10.0f}, false, true, true},
               {{-2.0f, 0.0f, 10.0f}, true, false, true},
               {{0.0f, 0.0f, -10.0f}, false, true, false},
               {{0.0f, 0.0f, 2000.0f}, false, true, false}};
  for (const auto& c : cases)
  {
    sheet->setPosition3D(c.world);
    manager.update(&camera);
    EXPECT_EQ(marker->isOutOfView(), !c.inView) << c.world.z;
    manager.onCursorMoved(marker->getScreenPosition(kScreen));
    EXPECT_EQ(manager.getShapeCursorIsOver(), c.inView ? marker : nullptr) << c.world.z;
    const glm::vec2 at = marker->getScreenPosition(kScreen);
    if (c.centred)
    {
      EXPECT_EQ(at, kScreen * 0.5f);
    }
    if (c.right)
    {
      EXPECT_GT(at.x, kScreen.x * 0.5f);
    }
  }
  // While the scene is not rendered (a paused game behind its menu) nothing stands at a world
  // point: the sheet in front of the camera is not seen until the scene is rendered again.
  sheet->setPosition3D(glm::vec3(0.0f, 0.0f, 10.0f));
  Tessel::Core::Level::deactivateSceneRendering();
  manager.update(&camera);
  EXPECT_TRUE(marker->isOutOfView());
  Tessel::Core::Level::reactivateSceneRendering();
  manager.update(&camera);
  EXPECT_FALSE(marker->isOutOfView());
  float depth = 0.0f;
  Tessel::Core::CameraComponent::getTransformedPositionFor3DUI(glm::vec3(0.0f, 0.0f, 1.0f), &camera, &depth);
  EXPECT_NEAR(depth, 0.9f, 0.001f);
  Tessel::Core::CameraComponent::getTransformedPositionFor3DUI(glm::vec3(0.0f, 0.0f, -1.0f), &camera, &depth);
  EXPECT_LT(depth, 0.0f);
}

// A panel of a screen sheet that the game places at a world point (a player message) is drawn
// where the camera sees that point, not at its layout place; detached from the world it goes
// back to its layout place.
TEST(StandInUiManager, ShapesPlacedInTheWorldAreDrawnWhereTheCameraSeesTheirPoint)
{
  ShapeManager manager;
  manager.setScreenSize(kScreen);
  Tessel::Core::GameObject camera(Name32("camera"));
  camera.addComponent(Tessel::Core::Ptr<Tessel::Core::GameObjectComponent>(new Tessel::Core::CameraComponent()));
  Shape* sheet = manager.createShape(Name32("sheet"));
  sheet->addComponent(SheetComponent::getComponentTypeName());
  Shape* panel = manager.createShape(Name32("panel"), Name32("Shape"), sheet);
  panel->setSize(UVector2{0.0f, 20.0f, 0.0f, 10.0f});
  Shape* word = manager.createShape(Name32("word"), Name32("Shape"), panel);
  word->setSize(UVector2{0.0f, 6.0f, 0.0f, 4.0f});
  word->setPosition(UVector2{0.0f, 5.0f, 0.0f, 0.0f});

  // Never placed, the panel stands at its layout place whatever the camera sees.
  manager.update(&camera);
  EXPECT_EQ(panel->getScreenPosition(kScreen), kScreen * 0.5f);
  EXPECT_FALSE(panel->isOutOfView());
  const ScreenRect never = panel->getScreenRect(kScreen);

  const struct
  {
    glm::vec3 world;
    int side; // -1 left of the centre, 0 at it, 1 right of it
    bool inView;
  } cases[] = {{{0.0f, 0.0f, 800.0f}, 0, true},
               {{300.0f, 0.0f, 800.0f}, -1, true},
               {{-300.0f, 0.0f, 800.0f}, 1, true},
               // Far off, a world panel is still seen.
               {{-300.0f, 0.0f, 50000.0f}, 1, true},
               {{0.0f, 0.0f, -800.0f}, 0, false}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.world.x);
    SCOPED_TRACE(c.world.z);
    panel->setPosition3D(c.world);
    manager.update(&camera);
    EXPECT_EQ(panel->isOutOfView(), !c.inView);
    if (!c.inView)
      continue;
    float depth = 0.0f;
    const glm::vec2 seen = Tessel::Core::CameraComponent::getTransformedPositionFor3DUI(c.world, &camera, &depth) * kScreen;
    const glm::vec2 at = panel->getScreenPosition(kScreen);
    EXPECT_NEAR(at.x, seen.x, 0.01f);
    EXPECT_NEAR(at.y, seen.y, 0.01f);
    if (c.side < 0)
      EXPECT_LT(at.x, kScreen.x * 0.5f - 1.0f);
    if (c.side > 0)
      EXPECT_GT(at.x, kScreen.x * 0.5f + 1.0f);
    // Its sizes and its children's offsets are world units, seen at the distance of its point.
    const glm::vec2 above = Tessel::Core::CameraComponent::getTransformedPositionFor3DUI(c.world + glm::vec3(0.0f, 10.0f, 0.0f), &camera, nullptr) * kScreen;
    const glm::vec2 beside = Tessel::Core::CameraComponent::getTransformedPositionFor3DUI(c.world + glm::vec3(5.0f, 0.0f, 0.0f), &camera, nullptr) * kScreen;
    const ScreenRect rect = panel->getScreenRect(kScreen);
    EXPECT_NEAR(rect.size().y, seen.y - above.y, 0.01f);
    EXPECT_NEAR(rect.size().x, 2.0f * (seen.y - above.y), 0.01f);
    EXPECT_NEAR(word->getScreenPosition(kScreen).x - at.x, seen.x - beside.x, 0.01f);
  }

  panel->setParentGameObjectName(Name32::Blank);
  manager.update(&camera);
  EXPECT_FALSE(panel->isOutOfView());
  EXPECT_EQ(panel->getScreenPosition(kScreen), kScreen * 0.5f);
  EXPECT_EQ(panel->getScreenRect(kScreen).size(), never.size());
}

TEST(StandInUiAnimation, EasedModesAtTheirEndsAndMidpointOnAFixedClock)
{
  using Tessel::Core::ClockManager;
  using Tessel::Core::InterpolatorManager;
  const struct
  {
    uint32_t mode;
    float midpoint;
  } cases[] = {{0u, 0.5f}, {1u, 0.5f}, {5u, 0.25f}, {6u, 0.125f}, {9u, 0.75f}, {10u, 0.875f}};
  for (const auto& c : cases)
  {
    Shape shape(Name32("fading"));
    shape.setAlphaValue(0.0f);
    ASSERT_NE(shape.animate(Name32("AlphaValue"), 1.0f, 1.0f, c.mode), nullptr);
    InterpolatorManager::getInstance()->update(0.0f);
    EXPECT_FLOAT_EQ(shape.getAlphaValue(), 0.0f) << c.mode;
    InterpolatorManager::getInstance()->update(0.5f);
    EXPECT_NEAR(shape.getAlphaValue(), c.midpoint, 1e-5f) << c.mode;
    InterpolatorManager::getInstance()->update(0.5f);
    EXPECT_FLOAT_EQ(shape.getAlphaValue(), 1.0f) << c.mode;
  }
  // A stopped game clock holds an animation; one without a clock runs on real time.
  Tessel::Core::Clock* clock = ClockManager::getInstance()->getClock(Name32("DefaultClock"));
  ASSERT_NE(clock, nullptr);
  clock->stop();
  Shape held(Name32("held"));
  Shape free(Name32("free"));
  held.animateAlphaValue(0.0f, 1.0f);
  free.animate(Name32("AlphaValue"), 0.0f, 1.0f, 0u)->setClock(nullptr);
  InterpolatorManager::getInstance()->update(0.5f);
  EXPECT_FLOAT_EQ(held.getAlphaValue(), 1.0f);
  EXPECT_FLOAT_EQ(free.getAlphaValue(), 0.5f);
  EXPECT_TRUE(held.getAlphaAnimation().running);
  clock->start();
  // Setting the alpha ends its animation.
  held.setAlphaValue(0.3f);
  EXPECT_FALSE(held.getAlphaAnimation().running);
  InterpolatorManager::getInstance()->update(1.0f);
  EXPECT_FLOAT_EQ(held.getAlphaValue(), 0.3f);
  // Position and scale move too.
  held.animate(Name32("Position"), Tessel::Foundation::NonRTTIAny(UVector2{0.0f, 10.0f, 0.0f, 20.0f}, Name32("UVector2")), 1.0f,
               0u);
  InterpolatorManager::getInstance()->update(0.5f);
  EXPECT_FLOAT_EQ(held.getPosition().offsetX, 5.0f);
  EXPECT_FLOAT_EQ(held.getPosition().offsetY, 10.0f);
  InterpolatorManager::getInstance()->clear();
}

TEST(StandInUiStrings, StringTablesOfALanguage)
{
  TemporaryDataRoot root;
  root.write("strings/english.strings.json", R"({"txt_hello": "Hello", "0x0000CAFE": "Hashed"})");
  root.write("strings/broken.strings.json", R"({"txt_hello": "Hallo", "txt_count": 3})");
  root.write("strings/garbage.strings.json", "[");
  TextComponent::clearLocalizedStrings();
  LogRecorder log(2);
  EXPECT_EQ(TextComponent::loadStringTableForLanguage(String("english")), 2);
  bool found = false;
  EXPECT_EQ(TextComponent::getLocalizedStringFromName(Name32("txt_hello"), found), String("Hello"));
  EXPECT_TRUE(found);
  EXPECT_EQ(TextComponent::getLocalizedStringFromName(Name32(0x0000CAFEu)), String("Hashed"));
  TextComponent::getLocalizedStringFromName(Name32("txt_absent"), found);
  EXPECT_FALSE(found);
  EXPECT_TRUE(log.lines.empty());
  // A refused table leaves every text as it was.
  for (const char* language : {"broken", "garbage", "missing"})
  {
    EXPECT_EQ(TextComponent::loadStringTableForLanguage(String(language)), -1) << language;
    EXPECT_EQ(TextComponent::getLocalizedStringFromName(Name32("txt_hello")), String("Hello")) << language;
  }
  EXPECT_EQ(log.lines.size(), 3u);
  // A text component shows its own text before its id's.
  TextComponent text;
  text.setTextID(Name32("txt_hello"));
  EXPECT_EQ(text.getDisplayedText(), String("Hello"));
  text.setText(String("Own"), true);
  EXPECT_EQ(text.getDisplayedText(), String("Own"));
  TextComponent::clearLocalizedStrings();
}

TEST(StandInUiStrings, NamedTablesOfALanguage)
{
  TemporaryDataRoot root;
  root.write("strings/english.strings.json", R"({"txt_hello": "Hello"})");
  root.write("strings/english/Interface.strings.json", R"({"txt_menu": "Menu", "txt_hello": "Hi"})");
  root.write("strings/english/Items.strings.json", R"({"txt_sword": "Sword", "txt_menu": "Item menu"})");
  root.write("strings/english/Broken.strings.json", R"({"txt_shield": 3})");
  root.write("strings/english/notes.txt", "not a table");
  delete Tessel::Core::StringMultiTable::getInstancePtr();
  Tessel::Core::StringMultiTable& tables = Tessel::Core::StringMultiTable::obtain();
  LogRecorder log(2);
  EXPECT_EQ(tables.loadStringTablesForLanguage(String("english")), 3u);
  EXPECT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(tables.getStringTable(Name32("Broken")), nullptr);
  ASSERT_NE(tables.getStringTable(Name32("Items")), nullptr);
  EXPECT_EQ(tables.getStringTable(Tessel::Core::StringMultiTable::kInterfaceTable)->getStringCount(), 2u);
  // The named table answers first, then the others; the id's own text when none holds it.
  struct Case
  {
    const char* table;
    const char* id;
    const char* text;
    bool found;
  };
  const Case cases[] = {{"Interface", "txt_menu", "Menu", true},       {"Items", "txt_menu", "Item menu", true},
                        {"Interface", "txt_sword", "Sword", true},     {"Interface", "txt_hello", "Hi", true},
                        {"Unknown", "txt_sword", "Sword", true},       {"Interface", "txt_absent", "txt_absent", false}};
  for (const Case& c : cases)
  {
    bool found = false;
    EXPECT_EQ(tables.getString(Name32(c.table), Name32(c.id), found), String(c.text)) << c.table << " " << c.id;
    EXPECT_EQ(found, c.found) << c.table << " " << c.id;
  }
  // The UI's lookup reads "Interface" first.
  EXPECT_EQ(TextComponent::getLocalizedStringFromName(Name32("txt_menu")), String("Menu"));
  EXPECT_TRUE(TextComponent::hasLocalizedString(Name32("txt_sword")));
  TextComponent::clearLocalizedStrings();
  EXPECT_FALSE(TextComponent::hasLocalizedString(Name32("txt_sword")));
}

TEST(StandInUiWorldShapes, DerivedTransformsWorldRectangleAndFrustum)
{
  Shape parent(Name32("parent"));
  Shape* child = new Shape(Name32("child"));
  parent.addChild(child);
  parent.setPosition3D(glm::vec3(100.0f, 0.0f, 0.0f));
  parent.setOrientation(glm::angleAxis(glm::half_pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f)));
  parent.setScale(glm::vec3(2.0f));
  child->setPosition3D(glm::vec3(0.0f, 0.0f, 10.0f));
  // The parent turns the child's +z onto +x and doubles it.
  EXPECT_NEAR(glm::length(child->getDerivedPosition3D() - glm::vec3(120.0f, 0.0f, 0.0f)), 0.0f, 1e-4f);
  EXPECT_EQ(child->getDerivedScale(), glm::vec3(2.0f));
  child->setDerivedPosition3D(glm::vec3(100.0f, 0.0f, -30.0f));
  EXPECT_NEAR(glm::length(child->getPosition3D() - glm::vec3(15.0f, 0.0f, 0.0f)), 0.0f, 1e-4f);
  child->setDerivedScale(glm::vec3(1.0f));
  EXPECT_EQ(child->getScale(), glm::vec3(0.5f));
  child->setDerivedOrientation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_NEAR(glm::length(glm::vec3(child->getDerivedOrientation() * glm::vec3(0.0f, 0.0f, 1.0f)) - glm::vec3(0.0f, 0.0f, 1.0f)),
              0.0f, 1e-5f);
  // The world rectangle follows the last world-matrix update of the subtree.
  child->setSize(Tessel::Math2::UVector2{0.0f, 40.0f, 0.0f, 20.0f});
  parent.updateWorldMatrixAndUpdateChildTransforms();
  EXPECT_EQ(child->getWorldMatrixUpdateCount(), 1u);
  const Shape::WorldRectangle rectangle = child->getRectangleWorldSpace();
  EXPECT_NEAR(glm::length(rectangle.first - glm::vec3(80.0f, -10.0f, -30.0f)), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::length(rectangle.second - glm::vec3(120.0f, 10.0f, -30.0f)), 0.0f, 1e-3f);
  std::vector<Shape*> below;
  parent.collectDescendants(below);
  EXPECT_EQ(below, std::vector<Shape*>{child});

  // A camera at the origin looking along +z, 90 degrees both ways.
  const Tessel::Core::Frustum frustum(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::half_pi<float>(), 1.0f);
  struct Case
  {
    glm::vec3 centre;
    float radius;
    bool visible;
  };
  const Case cases[] = {{{0.0f, 0.0f, 10.0f}, 0.0f, true},  {{0.0f, 0.0f, -10.0f}, 1.0f, false},
                        {{0.0f, 0.0f, -10.0f}, 11.0f, true}, {{20.0f, 0.0f, 10.0f}, 1.0f, false},
                        {{20.0f, 0.0f, 10.0f}, 8.0f, true},  {{0.0f, 12.0f, 10.0f}, 2.0f, true}, {{0.0f, 12.0f, 10.0f}, 1.0f, false}};
  for (const Case& c : cases)
    EXPECT_EQ(frustum.isVisible(c.centre, c.radius), c.visible) << c.centre.x << " " << c.centre.y << " " << c.centre.z;
  EXPECT_FALSE(frustum.isVisible(glm::vec3(0.0f, 12.0f, 10.0f)));
  const glm::vec4 view = Tessel::Core::Frustum(glm::vec3(5.0f, 0.0f, 0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), 1.0f, 1.0f)
                             .getViewMatrix() * glm::vec4(5.0f, 0.0f, 7.0f, 1.0f);
  EXPECT_NEAR(glm::length(glm::vec3(view) - glm::vec3(0.0f, 0.0f, 7.0f)), 0.0f, 1e-5f);
}

namespace stand_in_ui_slider_test
{
struct SliderMoves
{
  bool onMoved(Tessel::Core::EventArgs& p_Args)
  {
    if (auto* moved = dynamic_cast<SliderValueChangedEventArgs*>(&p_Args))
      values.push_back(moved->value);
    return false;
  }
  std::vector<float> values;
};
} // namespace stand_in_ui_slider_test

// A slider made under a parent follows the pointer while the button pressed on it is held,
// and its steps move it too; every move is announced with the new value.
TEST(EngineStandInUi, SlidersFollowThePointerAndAnnounceTheirMoves)
{
  ShapeManager manager;
  manager.setScreenSize(glm::vec2(1000.0f, 500.0f));
  Shape* root = manager.createShape(Name32("slider_root"));
  root->setSize(UVector2{1.0f, 0.0f, 1.0f, 0.0f});
  Shape* shape = manager.createShape(Name32("volume_slider"), Name32("Shape"), root);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->getParentShape(), root);
  EXPECT_EQ(manager.getShapeByName(Name32("volume_slider")), shape);
  EXPECT_EQ(manager.getShapeCount(), 1u);
  shape->setSize(UVector2{0.0f, 400.0f, 0.0f, 40.0f});
  auto* slider = static_cast<SliderComponent*>(shape->addComponent(SliderComponent::getComponentTypeName()));
  slider->setMinValue(0.0f);
  slider->setMaxValue(2.0f);
  slider->setSliderWidth(400.0f);
  EXPECT_FLOAT_EQ(slider->getSliderStepSize(), 0.0f);

  stand_in_ui_slider_test::SliderMoves moves;
  const auto handler = Tessel::Core::EventHandler::bind<&stand_in_ui_slider_test::SliderMoves::onMoved>(&moves);
  Tessel::Core::Object::Connect(ShapeManager::kEventSliderValueChanged, handler, 0u, false, false, nullptr);
  // The track runs from x 300 to 700 on the 1000-pixel screen.
  manager.onCursorMoved(glm::vec2(400.0f, 250.0f));
  manager.onDefaultButtonPressed();
  manager.onCursorMoved(glm::vec2(600.0f, 250.0f));
  manager.onCursorMoved(glm::vec2(900.0f, 250.0f));
  manager.onDefaultButtonReleased();
  manager.onCursorMoved(glm::vec2(300.0f, 250.0f));
  ASSERT_EQ(moves.values.size(), 3u);
  EXPECT_FLOAT_EQ(moves.values[0], 0.5f);
  EXPECT_FLOAT_EQ(moves.values[1], 1.5f);
  EXPECT_FLOAT_EQ(moves.values[2], 2.0f);
  // A continuous slider steps by a twentieth of its track; a stepped one by its step.
  slider->decrementCurrentValue();
  EXPECT_FLOAT_EQ(slider->getSliderThumbPosition(), 0.95f);
  slider->setSliderStepSize(0.5f);
  slider->decrementCurrentValue();
  EXPECT_FLOAT_EQ(slider->getCurrentValue(), 1.5f);
  ASSERT_EQ(moves.values.size(), 5u);
  EXPECT_FLOAT_EQ(moves.values[4], 1.5f);
  Tessel::Core::Object::Disconnect(ShapeManager::kEventSliderValueChanged, handler);
}

// A sheet's layout in its file: a sheet laid out for 1920 x 1080 at scale type 1 and mode 2
// shows its pixel parts at the screen's share of that size, so that a screen of another size of
// the same aspect shows it alike; the values survive a write, and bad ones are refused.
TEST(ShippedScreensSheetLayout, ASheetsLayoutInItsFileScalesItsPixelPartsWithTheScreen)
{
  const std::string scaled = R"({"name": "layout_sheet", "components": [{"type": "Sheet", "nativeResolution": [1920, 1080],
    "scaleType": 1, "scaleMode": 2}], "children": [{"name": "layout_box", "size": [0, 600, 0, 300]}]})";
  const std::string plain = R"({"name": "layout_sheet", "components": [{"type": "Sheet"}],
    "children": [{"name": "layout_box", "size": [0, 600, 0, 300]}]})";
  struct Case
  {
    const char* label;
    const std::string* json;
    glm::vec2 screen;
    glm::vec2 size;
  };
  const Case cases[] = {
      {"scaled at 320 x 180", &scaled, {320.0f, 180.0f}, {100.0f, 50.0f}},
      {"scaled at 640 x 360", &scaled, {640.0f, 360.0f}, {200.0f, 100.0f}},
      {"scaled on a wider screen: the height decides", &scaled, {960.0f, 360.0f}, {200.0f, 100.0f}},
      {"screen pixels without a layout", &plain, {640.0f, 360.0f}, {600.0f, 300.0f}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    String error;
    std::unique_ptr<Shape> sheet = readJson(*c.json, error);
    ASSERT_NE(sheet, nullptr) << error.c_str();
    // Written and read again, the sheet lays out alike.
    std::unique_ptr<Shape> again = readJson(writeJson(*sheet), error);
    ASSERT_NE(again, nullptr) << error.c_str();
    for (const Shape* shape : {sheet.get(), again.get()})
    {
      const Tessel::UI3D::ScreenRect rect = shape->getChildShapeByIndex(0)->getScreenRect(c.screen);
      EXPECT_NEAR(rect.size().x, c.size.x, 1e-3f);
      EXPECT_NEAR(rect.size().y, c.size.y, 1e-3f);
    }
  }
  const struct
  {
    const char* json;
    const char* message;
  } refused[] = {
      {R"({"name": "a", "components": [{"type": "Sheet", "scaleMode": 3}]})", "/scaleMode: must be a whole number from 0 to 2"},
      {R"({"name": "a", "components": [{"type": "Sheet", "scaleType": 2}]})", "/scaleType: must be a whole number from 0 to 1"},
      {R"({"name": "a", "components": [{"type": "Sheet", "nativeResolution": [0, 1080]}]})", "/nativeResolution/0: must lie in"},
      {R"({"name": "a", "components": [{"type": "Sheet", "nativeResolution": [1920]}]})", "/nativeResolution: must be an array of 2"},
  };
  for (const auto& c : refused)
  {
    String error;
    EXPECT_EQ(readJson(c.json, error), nullptr) << c.json;
    EXPECT_NE(std::string(error.c_str()).find(c.message), std::string::npos) << c.json << " -> " << error.c_str();
  }
}
