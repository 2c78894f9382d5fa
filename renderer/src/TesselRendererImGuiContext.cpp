#include "TesselRendererImGuiContext.h"

#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererLogging.h"
#include "TesselRendererMemoryGpuMemoryManagerVulkan.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererSettings.h"
#include "TesselRendererTextureFile.h"

#include <imgui.h>
#include <vulkan/vulkan.h>

#include <cstring>
#include <filesystem>
#include <vector>

namespace Tessel::Renderer
{
Resources::Ref g_ImGuiFontImage;

namespace
{
ImGuiContext* g_ImGuiContext = nullptr;
ImGuiFontLoader g_ImGuiFontLoader = nullptr;
// ImGui keeps the pointer, not a copy.
Foundation::String g_ImGuiIniPath;
// The atlas as a texture file; the image reads it when its GPU objects are made.
std::vector<uint8_t> g_ImGuiFontImageData;

bool addFontIfPresent(const Foundation::String& p_RelativePath, float p_SizeInPixels, bool p_Merge,
                      const ImWchar* p_GlyphRanges = nullptr)
{
  const Foundation::String path = Settings::ms_WorkingDirectory + p_RelativePath.c_str();
  // ImGui asserts on a font file it cannot open.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path.c_str(), error))
    return false;
  ImFontConfig config;
  config.MergeMode = p_Merge;
  config.GlyphRanges = p_GlyphRanges;
  return ImGui::GetIO().Fonts->AddFontFromFileTTF(path.c_str(), p_SizeInPixels, &config) != nullptr;
}

void loadFonts()
{
  // Debian's fonts (tools/setup.sh places them): DejaVu Sans for text, Font Awesome 4.7's icon
  // glyphs merged into it, DejaVu Sans Mono for the fixed-width views.
  Foundation::String mainFont("assets/fonts/DejaVuSans.ttf");
  const auto& settings = Settings::ms_SettingsDocument;
  if (settings.IsObject() && settings.HasMember("imgui_font") && settings["imgui_font"].IsString())
    mainFont = Foundation::String("assets/fonts/") + settings["imgui_font"].GetString() + ".ttf";
  const bool mainLoaded = addFontIfPresent(mainFont, 15.0f, false);
  if (!mainLoaded)
    ImGui::GetIO().Fonts->AddFontDefault();
  // The icon glyphs the debug windows print (light bulb, cloud, image, ...) join the text font.
  static const ImWchar kIconGlyphRanges[] = {0xF000, 0xF2E0, 0};
  addFontIfPresent(Foundation::String("assets/fonts/fontawesome-webfont.ttf"), 15.0f, true, kIconGlyphRanges);
  addFontIfPresent(Foundation::String("assets/fonts/DejaVuSansMono.ttf"), 14.0f, false);
  // The host's fonts (its UI's) join the same atlas.
  if (g_ImGuiFontLoader != nullptr)
    g_ImGuiFontLoader();
}

void createFontImage()
{
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  Textures::Texture texture(Textures::Target::k2D, VK_FORMAT_R8G8B8A8_UNORM, glm::uvec3(uint32_t(width), uint32_t(height), 1u),
                            1u, 1u, 1u);
  if (texture.empty())
    return;
  memcpy(texture.data(), pixels, texture.size());
  g_ImGuiFontImageData = Textures::saveDds(texture);

  g_ImGuiFontImage = Resources::Image::createResource(Foundation::Name("ImGui"));
  if (!g_ImGuiFontImage.isValid())
    return;
  using Resources::Image;
  SOA_RES(Image, descSource, g_ImGuiFontImage) = uint8_t(Resources::ImageSourceType::kMemory);
  SOA_RES(Image, descData, g_ImGuiFontImage) = g_ImGuiFontImageData.data();
  SOA_RES(Image, descDataSizeInBytes, g_ImGuiFontImage) = uint32_t(g_ImGuiFontImageData.size());
  SOA_RES(Image, descFlags, g_ImGuiFontImage) = Resources::ImageFlags::kSampled;
  // Destroyed again with the context: not a static allocation.
  SOA_RES(Image, descMemoryPoolTag, g_ImGuiFontImage) = uint8_t(Memory::GpuMemoryLifetime::kDynamic);
  Resources::RefList images = {g_ImGuiFontImage};
  Image::createInternalResources(images);
}

ImVec4 readThemeColor(const Foundation::JsonValue& p_Value, const ImVec4& p_Fallback)
{
  if (!p_Value.IsArray() || p_Value.Size() < 3u)
    return p_Fallback;
  float components[4] = {p_Fallback.x, p_Fallback.y, p_Fallback.z, p_Fallback.w};
  for (rapidjson::SizeType i = 0u; i < p_Value.Size() && i < 4u; ++i)
    if (p_Value[i].IsNumber())
      components[i] = p_Value[i].GetFloat();
  return ImVec4(components[0], components[1], components[2], components[3]);
}
} // namespace

void loadImGuiTheme(const char* p_ThemeName)
{
  const Foundation::String path = Settings::ms_WorkingDirectory + "imgui_themes/" + p_ThemeName + ".json";
  Foundation::JsonDocument document;
  Foundation::JSONHelper::parseFile(path.c_str(), document);
  if (!document.IsObject() || ImGui::GetCurrentContext() == nullptr)
  {
    Logging::logMessage(Logging::kWarning, "Failed to load ImGui theme from '%s', keeping current settings...", path.c_str());
    return;
  }
  ImGuiStyle& style = ImGui::GetStyle();
  if (document.HasMember("theme") && document["theme"].IsString())
  {
    const char* base = document["theme"].GetString();
    if (strcmp(base, "light") == 0)
      ImGui::StyleColorsLight(&style);
    else if (strcmp(base, "classic") == 0)
      ImGui::StyleColorsClassic(&style);
    else
      ImGui::StyleColorsDark(&style);
  }
  struct ColorKey
  {
    const char* key;
    ImGuiCol_ targets[3];
  };
  constexpr ColorKey kColorKeys[] = {
      {"color_text", {ImGuiCol_Text, ImGuiCol_Text, ImGuiCol_Text}},
      {"color_base", {ImGuiCol_WindowBg, ImGuiCol_PopupBg, ImGuiCol_MenuBarBg}},
      {"color_base_alternative", {ImGuiCol_ChildBg, ImGuiCol_FrameBg, ImGuiCol_TitleBg}},
      {"color_highlight", {ImGuiCol_Header, ImGuiCol_ButtonHovered, ImGuiCol_TitleBgActive}},
      {"color_label_property_category_border", {ImGuiCol_Border, ImGuiCol_Border, ImGuiCol_Border}},
  };
  for (const ColorKey& entry : kColorKeys)
  {
    if (!document.HasMember(entry.key))
      continue;
    for (const ImGuiCol_ target : entry.targets)
      style.Colors[target] = readThemeColor(document[entry.key], style.Colors[target]);
  }
}

void setImGuiFontLoader(ImGuiFontLoader p_Loader)
{
  g_ImGuiFontLoader = p_Loader;
}

void initImGuiContext()
{
  g_ImGuiContext = ImGui::CreateContext();
  ImGui::SetCurrentContext(g_ImGuiContext);
  ImGui::StyleColorsDark();
  const auto& settings = Settings::ms_SettingsDocument;
  if (settings.IsObject() && settings.HasMember("imgui_theme") && settings["imgui_theme"].IsString())
    loadImGuiTheme(settings["imgui_theme"].GetString());

  g_ImGuiIniPath = Settings::ms_WorkingDirectory + "media/imgui.ini";
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = g_ImGuiIniPath.c_str();
  const glm::uvec2 backbufferSize = Settings::getBackbufferSize();
  io.DisplaySize = ImVec2(float(backbufferSize.x), float(backbufferSize.y));

  loadFonts();
  createFontImage();
}

void shutdownImGuiContext()
{
  // A renderer shutdown may have swept the image away already.
  if (g_ImGuiFontImage.isValid() && Resources::Image::isAlive(g_ImGuiFontImage))
  {
    Resources::RefList images = {g_ImGuiFontImage};
    if (Resources::Image::areInternalResourcesCreated(g_ImGuiFontImage))
      Resources::Image::destroyInternalResources(images);
    Resources::Image::destroyResource(g_ImGuiFontImage);
  }
  g_ImGuiFontImage = Resources::Ref();
  std::vector<uint8_t>().swap(g_ImGuiFontImageData);
  if (g_ImGuiContext == nullptr)
    return;
  ImGui::DestroyContext(g_ImGuiContext);
  g_ImGuiContext = nullptr;
}
} // namespace Tessel::Renderer
