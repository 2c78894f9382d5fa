// CPU cost of one UI frame of the engine stand-in: laying out and drawing 2,000 shapes (a grid
// of panels with texts) into an ImGui draw list, against a frame
// with no shape.

#include "TesselUI3DShapeManager.h"
#include "TesselUIRendering.h"

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <string>

namespace
{
using Tessel::Foundation::Name32;
const glm::vec2 kScreen(1920.0f, 1080.0f);

// An ImGui context with its default font for the frames.
struct Frame
{
  Frame()
  {
    context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(kScreen.x, kScreen.y);
    io.IniFilename = nullptr;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  }
  ~Frame() { ImGui::DestroyContext(context); }
  ImGuiContext* context = nullptr;
};

void fill(Tessel::UI3D::ShapeManager& p_Shapes, int p_Count)
{
  Tessel::UI3D::Shape* root = p_Shapes.createShape(Name32("bench_root"));
  for (int i = 0; i < p_Count; ++i)
  {
    auto* shape = new Tessel::UI3D::Shape(Name32(("bench_shape_" + std::to_string(i)).c_str()));
    shape->setSize(Tessel::Math2::UVector2{0.0f, 40.0f, 0.0f, 20.0f});
    shape->setPosition(Tessel::Math2::UVector2{0.0f, float(i % 40) * 45.0f - 900.0f, 0.0f, 500.0f - float(i / 40) * 20.0f});
    shape->addComponent(Tessel::UI3D::PanelComponent::getComponentTypeName());
    auto* text = static_cast<Tessel::UI3D::TextComponent*>(shape->addComponent(Tessel::UI3D::TextComponent::getComponentTypeName()));
    text->setText(Tessel::Foundation::String("Item"), true);
    root->addChild(shape);
  }
}

void BM_UiFrame(benchmark::State& p_State)
{
  Frame frame;
  Tessel::UI3D::ShapeManager shapes;
  fill(shapes, int(p_State.range(0)));
  for (auto _ : p_State)
  {
    ImGui::NewFrame();
    Tessel::UI::Rendering::drawFrame(ImGui::GetBackgroundDrawList(), kScreen);
    ImGui::Render();
    benchmark::DoNotOptimize(ImGui::GetDrawData());
  }
  p_State.counters["shapes"] = double(Tessel::UI::Rendering::getDrawnShapeCount());
}
BENCHMARK(BM_UiFrame)->Arg(0)->Arg(2000)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
