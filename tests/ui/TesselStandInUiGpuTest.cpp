// The stand-in's UI through the whole renderer on lavapipe with validation: the fixture sheet
// of data/ui (a panel, a text, an image and a button) loaded by the shape manager, driven by a
// replayed input script (the cursor onto the button and a click, which checks its box), drawn
// into the renderer's ImGui pass and read back from the frame: every shape's region differs
// from the frame without UI, the text's region has glyph pixels, the click adds the check mark,
// and an alpha animation to 0 over 10 frames leaves the frame without UI.

#include "TesselCoreInterpolator.h"
#include "TesselFoundationGlobals.h"
#include "TesselRendererImGuiContext.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemDebugUi.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemRenderProcess.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselUI3DShapeManager.h"
#include "TesselUIInputScript.h"
#include "TesselUIRendering.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererSystemImageReadback.h"
#include "support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <glm/geometric.hpp>
#include <glm/gtc/packing.hpp>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace R = Tessel::Renderer;
constexpr float kFrameTime = 1.0f / 60.0f;
constexpr uint32_t kWidth = 320u;
constexpr uint32_t kHeight = 180u;
const glm::vec2 kScreen{float(kWidth), float(kHeight)};
using Image = std::vector<glm::vec3>;

std::string g_FontDirectory;

void addFonts()
{
  Tessel::UI::Rendering::addFontsToAtlas(Tessel::Foundation::String(g_FontDirectory.c_str()));
}

class StandInUiGpuTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (R::System::ms_Initialized)
      GTEST_SKIP() << "the renderer starts once per process; run this test on its own";
    m_PreviousDirectory = std::filesystem::current_path();
    ASSERT_TRUE(std::filesystem::exists(m_PreviousDirectory / "ui/sheet_standin_fixture.sheet.json")) << "run from the data directory";
    ASSERT_TRUE(m_Directory.copyRendererDataOfWorkingDirectory());
    m_Directory.writeValidatedRendererSettings("simple");
    // The sheet, the texts and the fonts come from the data the test runs in.
    m_PreviousDataRoot = Tessel::Foundation::Globals::getGlobalStringID(Tessel::Foundation::Globals::kGlobalStringDataRoot);
    Tessel::Foundation::Globals::setGlobalString(Tessel::Foundation::Globals::kGlobalStringDataRoot,
                                                 Tessel::Foundation::String((m_PreviousDirectory.string() + "/").c_str()));
    g_FontDirectory = m_PreviousDirectory.string() + "/assets/fonts/";
    std::filesystem::current_path(m_Directory.path());
  }

  void TearDown() override
  {
    Tessel::UI::Rendering::clearFonts();
    Tessel::Core::InterpolatorManager::getInstance()->clear();
    Tessel::UI3D::TextComponent::clearLocalizedStrings();
    if (!m_PreviousDirectory.empty())
    {
      std::filesystem::current_path(m_PreviousDirectory);
      Tessel::Foundation::Globals::setGlobalString(Tessel::Foundation::Globals::kGlobalStringDataRoot, m_PreviousDataRoot);
    }
  }

  bool start()
  {
    R::setImGuiFontLoader(&addFonts);
    R::System::init(false, 2u);
    if (!R::System::ms_Initialized || !R::SystemVulkan::isInitialized())
      return false;
    if (!R::System::initRenderProcess())
      return false;
    R::System::ms_ShowRendererWindow = false;
    R::System::ms_DebugWindowFlags = R::System::DebugWindowFlags();
    R::System::ms_DebugWindowFlags.overview = false;
    R::System::ms_DebugWindowFlags.inspectors = false;
    return true;
  }

  // Frames as the program renders them: input, animations, then the UI into the frame's draw data.
  void renderFrames(uint32_t p_Count)
  {
    for (uint32_t i = 0u; i < p_Count; ++i)
    {
      ++m_Frame;
      m_Script.deliverFrame(m_Frame);
      Tessel::Core::InterpolatorManager::getInstance()->update(kFrameTime);
      R::System::beginImGuiFrame();
      Tessel::UI::Rendering::drawFrame(ImGui::GetBackgroundDrawList(), kScreen);
      R::System::renderFrame(kFrameTime, 1.0f);
    }
    R::SystemVulkan::waitForAllFrames();
  }

  static bool readSceneColor(Image& p_Image)
  {
    const R::Resources::Ref image = R::Resources::Image::findByName(R::Foundation::Name("SceneColor"));
    const std::vector<uint8_t> bytes =
        R::Testing::readSystemImageLayer(image, VK_IMAGE_ASPECT_COLOR_BIT, 0u, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 8u);
    if (bytes.size() != kWidth * kHeight * 8u)
      return false;
    p_Image.resize(kWidth * kHeight);
    for (size_t i = 0u; i < p_Image.size(); ++i)
    {
      uint16_t halves[4];
      memcpy(halves, bytes.data() + i * 8u, sizeof(halves));
      p_Image[i] = glm::vec3(glm::unpackHalf1x16(halves[0]), glm::unpackHalf1x16(halves[1]), glm::unpackHalf1x16(halves[2]));
    }
    return true;
  }

  // The share of the shape's pixels that differ from the frame without UI.
  static float differingShare(const Image& p_Plain, const Image& p_Ui, const Tessel::UI3D::ScreenRect& p_Rect)
  {
    size_t differing = 0u;
    size_t total = 0u;
    for (int y = int(p_Rect.min.y); y < int(p_Rect.max.y); ++y)
      for (int x = int(p_Rect.min.x); x < int(p_Rect.max.x); ++x)
      {
        if (x < 0 || y < 0 || x >= int(kWidth) || y >= int(kHeight))
          continue;
        const size_t i = size_t(y) * kWidth + size_t(x);
        ++total;
        differing += glm::length(p_Plain[i] - p_Ui[i]) > 0.05f ? 1u : 0u;
      }
    return total != 0u ? float(differing) / float(total) : 0.0f;
  }

  // Pixels of the region near the colour.
  static size_t pixelsNear(const Image& p_Image, const Tessel::UI3D::ScreenRect& p_Rect, const glm::vec3& p_Color, float p_Distance)
  {
    size_t count = 0u;
    for (int y = int(p_Rect.min.y); y < int(p_Rect.max.y); ++y)
      for (int x = int(p_Rect.min.x); x < int(p_Rect.max.x); ++x)
        count += glm::length(p_Image[size_t(y) * kWidth + size_t(x)] - p_Color) < p_Distance ? 1u : 0u;
    return count;
  }

  R::Testing::TemporaryDirectory m_Directory{"tessel-standin-ui"};
  std::filesystem::path m_PreviousDirectory;
  Tessel::Foundation::String m_PreviousDataRoot;
  Tessel::UI::InputScript m_Script;
  uint32_t m_Frame = 0u;
};
} // namespace

TEST_F(StandInUiGpuTest, StandInUiSheetDrawnDrivenByInputAndFadedOut)
{
  R::Testing::LogCapture log;
  if (!start())
    GTEST_SKIP() << "no Vulkan device";
  EXPECT_GT(Tessel::UI3D::TextComponent::loadStringTableForLanguage(Tessel::Foundation::String("english")), 0);
  renderFrames(3u);
  Image plain;
  ASSERT_TRUE(readSceneColor(plain));

  Tessel::UI3D::ShapeManager shapes;
  shapes.setScreenSize(kScreen);
  Tessel::UI3D::Shape* sheet = shapes.createShapeFromFile(Tessel::Foundation::Name32("sheet_standin_fixture"));
  ASSERT_NE(sheet, nullptr);
  Tessel::UI3D::Shape* button = sheet->getChildShapeByLogicalName(Tessel::Foundation::Name32("ok"));
  ASSERT_NE(button, nullptr);
  renderFrames(3u);
  Image drawn;
  ASSERT_TRUE(readSceneColor(drawn));
  for (const char* name : {"panel", "text", "image", "button"})
  {
    const Tessel::UI3D::Shape* shape = sheet->getChildByName(Tessel::Foundation::Name32(name));
    ASSERT_NE(shape, nullptr) << name;
    EXPECT_GT(differingShare(plain, drawn, shape->getScreenRect(kScreen)), 0.9f) << name;
  }
  // The title's yellow glyphs on the text's dark blue panel.
  const Tessel::UI3D::ScreenRect textRect = sheet->getChildByName(Tessel::Foundation::Name32("text"))->getScreenRect(kScreen);
  EXPECT_GT(pixelsNear(drawn, textRect, glm::vec3(1.0f, 1.0f, 0.2f), 0.5f), 20u);
  EXPECT_EQ(Tessel::UI::Rendering::getDrawnShapeCount(), 5u);

  // The script moves the cursor onto the button and clicks: its box gets the white mark.
  const glm::vec2 centre = button->getScreenPosition(kScreen);
  const std::string script = std::to_string(m_Frame + 1u) + " cursor " + std::to_string(int(centre.x)) + " " +
                             std::to_string(int(centre.y)) + "\n" + std::to_string(m_Frame + 2u) + " button down\n" +
                             std::to_string(m_Frame + 3u) + " button up\n";
  Tessel::Foundation::String error;
  ASSERT_TRUE(m_Script.parse(script.data(), script.size(), error)) << error.c_str();
  const size_t whiteBefore = pixelsNear(drawn, button->getScreenRect(kScreen), glm::vec3(1.0f), 0.1f);
  renderFrames(4u);
  EXPECT_EQ(shapes.getShapeCursorIsOver(), button);
  EXPECT_TRUE(button->getComponentByName<Tessel::UI3D::CheckboxComponent>()->getChecked());
  Image clicked;
  ASSERT_TRUE(readSceneColor(clicked));
  EXPECT_GT(pixelsNear(clicked, button->getScreenRect(kScreen), glm::vec3(1.0f), 0.1f), whiteBefore + 20u);

  // Faded to nothing over 10 frames: the frame without UI again.
  sheet->animateAlphaValue(0.0f, 10.0f * kFrameTime);
  renderFrames(11u);
  Image faded;
  ASSERT_TRUE(readSceneColor(faded));
  EXPECT_FLOAT_EQ(sheet->getAlphaValue(), 0.0f);
  EXPECT_EQ(differingShare(plain, faded, Tessel::UI3D::ScreenRect{glm::vec2(0.0f), kScreen}), 0.0f);

  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);
  R::System::shutdown();
  R::setImGuiFontLoader(nullptr);
}
