/*
 * Draws an ImGui window that compares two images, either blended over each other or split at a
 * movable vertical line. Mode and factor are globals, so they carry over from call to call
 * whichever images are passed. The images are drawn first with the current values and the controls
 * after them, so an edit takes effect on the next call.
 */
#include "TesselRendererImageComparison.h"

#include "TesselRendererResourcesImage.h"

#include <imgui.h>

namespace Tessel::Renderer::ImGuiSupport
{
int32_t ms_ImageComparisonMode = 0;
float ms_ImageComparisonBlendFactor = 0.0f;

namespace
{
// Room under the image for the mode combo and the factor slider.
constexpr float kControlsHeight = 60.0f;
// The order fixes the mode numbers: index 0 is the blend branch and 1 the split branch below.
constexpr const char* kComparisonModes[] = {"Blend", "Side By Side"};

ImTextureID toComparisonTextureId(Resources::Ref p_Ref)
{
  // The id carries the packed reference itself, not the address of a texture.
  return reinterpret_cast<ImTextureID>(p_Ref._raw);
}
} // namespace

void drawImageComparisonWindow(bool* p_Open, Resources::Ref p_ImageA, Resources::Ref p_ImageB)
{
  using Resources::Image;
  // Image A alone sets the window's proportions: 1024 by 512 gives aspect 0.5 and a 512 by 316
  // window. Zero width falls back to a square.
  const glm::uvec3 dimensions = SOA_RES(Image, descDimensions, p_ImageA);
  const float aspect = dimensions.x != 0u ? float(dimensions.y) / float(dimensions.x) : 1.0f;
  ImGui::SetNextWindowSize(ImVec2(512.0f, aspect * 512.0f + kControlsHeight), ImGuiCond_FirstUseEver);
  // ImGui derives a window's identity from its title, so another pair of names gets its own
  // position and size.
  const Foundation::String title = Foundation::String("[TSL] Image Comparison") + " | Comparing: '" +
                                   Resources::Internal::nameText(SOA_RES(Image, name, p_ImageA)) + "' vs. " + "'" +
                                   Resources::Internal::nameText(SOA_RES(Image, name, p_ImageB)) + "'";
  if (ImGui::Begin(title.c_str(), p_Open, ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse))
  {
    const ImVec2 available = ImGui::GetContentRegionAvail();
    const float w = available.x;
    const float h = available.y - kControlsHeight > 0.0f ? available.y - kControlsHeight : 0.0f;
    const float factor = ms_ImageComparisonBlendFactor;
    const ImVec4 white(1.0f, 1.0f, 1.0f, 1.0f);
    const ImVec4 noBorder(0.0f, 0.0f, 0.0f, 0.0f);
    if (ms_ImageComparisonMode == 0)
    {
      const ImVec2 cursor = ImGui::GetCursorPos();
      ImGui::Image(toComparisonTextureId(p_ImageB), ImVec2(w, h), ImVec2(0.0f, 0.0f), ImVec2(1.0f, 1.0f), white, noBorder);
      // Back to the same corner, so A covers B. A's alpha is 1 - factor: 0 shows A, 1 shows B.
      ImGui::SetCursorPos(cursor);
      ImGui::Image(toComparisonTextureId(p_ImageA), ImVec2(w, h), ImVec2(0.0f, 0.0f), ImVec2(1.0f, 1.0f),
                   ImVec4(1.0f, 1.0f, 1.0f, 1.0f - factor), noBorder);
    }
    else if (ms_ImageComparisonMode == 1)
    {
      const ImVec2 cursor = ImGui::GetCursorPos();
      const ImVec2 screen = ImGui::GetCursorScreenPos();
      ImGui::Image(toComparisonTextureId(p_ImageA), ImVec2(w, h), ImVec2(0.0f, 0.0f), ImVec2(1.0f, 1.0f), white, noBorder);
      // With w 512 and factor 0.25, B starts at 128, is 384 wide and samples from u 0.25, so both
      // halves stay aligned.
      ImGui::SetCursorPos(ImVec2(cursor.x + w * factor, cursor.y));
      ImGui::Image(toComparisonTextureId(p_ImageB), ImVec2(w - w * factor, h), ImVec2(factor, 0.0f), ImVec2(1.0f, 1.0f), white,
                   noBorder);
      const float lineX = screen.x + available.x * factor;
      ImGui::GetWindowDrawList()->AddLine(ImVec2(lineX, screen.y), ImVec2(lineX, screen.y + h),
                                          ImGui::GetColorU32(white), 1.0f);
    }
    ImGui::Combo("Comparison Mode", &ms_ImageComparisonMode, kComparisonModes, 2, -1);
    ImGui::PushItemWidth(-1.0f);
    ImGui::SliderFloat("##Compare", &ms_ImageComparisonBlendFactor, 0.0f, 1.0f, "%.3f", ImGuiSliderFlags_None);
    ImGui::PopItemWidth();
  }
  // ImGui needs End even when Begin returned false.
  ImGui::End();
}
} // namespace Tessel::Renderer::ImGuiSupport
