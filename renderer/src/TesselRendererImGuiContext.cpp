#include "TesselRendererImGuiContext.h"
#include "TesselFoundationWholeFile.h"

#include "TesselRendererFoundationJsonParse.h"
#include "TesselRendererImGuiInput.h"
#include "TesselRendererImGuiTheme.h"

#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererLogging.h"
#include "TesselRendererMemoryGpuMemoryManagerVulkan.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererSettings.h"
#include "TesselRendererTextureFile.h"

#include <imgui.h>
#include <vulkan/vulkan.h>

#include <cstring>
#include <fstream>
#include <filesystem>
#include <string>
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

// ImGui asserts on a font file it cannot open, so a missing file is checked first; a file it
// cannot read yields no font.
// A data copy without its fonts folder (one made by git archive) reads the font from its
// Debian package's file.
ImFont* addFont(const Foundation::String& p_Path, float p_SizeInPixels, const ImFontConfig& p_Config, const ImWchar* p_GlyphRanges)
{
  std::error_code error;
  ImFont* font = nullptr;
  Foundation::String path = p_Path;
  if (!std::filesystem::is_regular_file(path.c_str(), error))
  {
    const std::string file = std::filesystem::path(p_Path.c_str()).filename().string();
    for (const char* packaged : {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/truetype/font-awesome/"})
    {
      if (std::filesystem::is_regular_file(std::string(packaged) + file, error))
      {
        path = Foundation::String(packaged) + file.c_str();
        break;
      }
    }
  }
  if (std::filesystem::is_regular_file(path.c_str(), error))
    font = ImGui::GetIO().Fonts->AddFontFromFileTTF(path.c_str(), p_SizeInPixels, &p_Config, p_GlyphRanges);
  if (font == nullptr)
    Logging::logMessage(Logging::kWarning, "Failed to load ImGui font '%s', using ImGui's default font instead", p_Path.c_str());
  return font;
}

// Index 0 is ImGui's default font: the UI font at 15 px, then at 12 px, both with the icons
// merged, then the monospace font at 13 px. A text font that does not load is replaced by
// ImGui's built-in one so that the indices stay the same.
void loadFonts()
{
  // Debian's fonts (tools/setup.sh places them): DejaVu Sans for text, Font Awesome 4.7's icon
  // glyphs merged into it, DejaVu Sans Mono for the fixed-width views.
  Foundation::String uiFont = Settings::ms_WorkingDirectory + "assets/fonts/DejaVuSans.ttf";
  const auto& settings = Settings::ms_SettingsDocument;
  if (settings.IsObject() && settings.HasMember("imgui_font") && settings["imgui_font"].IsString())
    uiFont = Settings::ms_WorkingDirectory + "assets/fonts/" + settings["imgui_font"].GetString() + ".ttf";
  const Foundation::String iconFont = Settings::ms_WorkingDirectory + "assets/fonts/fontawesome-webfont.ttf";
  const Foundation::String monospaceFont = Settings::ms_WorkingDirectory + "assets/fonts/DejaVuSansMono.ttf";
  static const ImWchar kIconGlyphRanges[] = {0xF000, 0xF4E3, 0};

  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  const ImFontConfig textConfig;
  ImFontConfig iconConfig;
  iconConfig.MergeMode = true;
  iconConfig.GlyphOffset = ImVec2(0.0f, 1.0f);
  for (const float size : {15.0f, 12.0f})
  {
    ImFont* font = addFont(uiFont, size, textConfig, nullptr);
    if (font == nullptr)
    {
      ImFontConfig fallback;
      fallback.SizePixels = size;
      font = atlas->AddFontDefault(&fallback);
    }
    iconConfig.GlyphMinAdvanceX = size;
    addFont(iconFont, size, iconConfig, kIconGlyphRanges);
  }
  if (addFont(monospaceFont, 13.0f, textConfig, nullptr) == nullptr)
  {
    ImFontConfig fallback;
    fallback.SizePixels = 13.0f;
    atlas->AddFontDefault(&fallback);
  }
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
  SOA_RES(Image, descDirectory, g_ImGuiFontImage) = "media/textures/";
  // Destroyed again with the context: not a static allocation.
  SOA_RES(Image, descMemoryPoolTag, g_ImGuiFontImage) = uint8_t(Memory::GpuMemoryLifetime::kDynamic);
  Resources::RefList images = {g_ImGuiFontImage};
  Image::createInternalResources(images);
}

// Theme files are small.
constexpr uint64_t kMaxThemeFileSize = 0x100000u;

// The whole file as bytes; false when it is missing or refused (said in one warning naming it).
bool readWholeFile(const char* p_Path, std::vector<char>& p_Bytes)
{
  const ::Tessel::Foundation::WholeFile file = ::Tessel::Foundation::readWholeFile(p_Path, kMaxThemeFileSize, p_Bytes);
  if (file.refused())
    Logging::logMessage(Logging::kWarning, "Failed reading '%s': %s", p_Path, file.reason.c_str());
  return file.read();
}
} // namespace

namespace ImGuiSupport
{
void applyDefaultColors()
{
  applyDefaultColors(ImGui::GetStyle());
}

void loadTheme(const char* p_ThemeName)
{
  // A theme is named, not placed: a name with a folder in it would reach outside the themes.
  if (p_ThemeName[0] == '\0' || strchr(p_ThemeName, '/') != nullptr || strchr(p_ThemeName, '\\') != nullptr ||
      strcmp(p_ThemeName, "..") == 0 || strcmp(p_ThemeName, ".") == 0)
  {
    Logging::logMessage(Logging::kWarning, "ImGui theme '%s' is no theme name, keeping current settings...", p_ThemeName);
    return;
  }
  const Foundation::String path = Settings::ms_WorkingDirectory + "imgui_themes/" + p_ThemeName + ".json";
  std::vector<char> bytes;
  Foundation::JsonDocument document;
  bool loaded = readWholeFile(path.c_str(), bytes);
  if (loaded)
  {
    loaded = Foundation::JsonParse::parseFileText(path.c_str(), bytes.data(), bytes.size(), document,
                                                  Foundation::JsonParse::Comments::kAllowed);
    std::vector<char>().swap(bytes);
  }
  ThemeColors colors;
  if (loaded)
    loaded = readThemeColors(document, path.c_str(), colors);
  if (!loaded || ImGui::GetCurrentContext() == nullptr)
  {
    Logging::logMessage(Logging::kWarning, "Failed to load ImGui theme from '%s', keeping current settings...", path.c_str());
    return;
  }
  applyThemeColors(colors, ImGui::GetStyle());
}

void init()
{
  g_ImGuiContext = ImGui::CreateContext();
  ImGui::SetCurrentContext(g_ImGuiContext);
  applyDefaultColors();
  const auto& settings = Settings::ms_SettingsDocument;
  if (settings.IsObject() && settings.HasMember("imgui_theme") && settings["imgui_theme"].IsString())
    loadTheme(settings["imgui_theme"].GetString());

  ImGuiIO& io = ImGui::GetIO();
  io.ConfigFlags = ImGuiConfigFlags_NavEnableGamepad;
  // Vertex offsets per command: a draw list past 65,536 vertices (16-bit indices) goes on in a
  // command of its own instead of overflowing.
  io.BackendFlags = ImGuiBackendFlags_HasGamepad | ImGuiBackendFlags_RendererHasVtxOffset;
  g_ImGuiIniPath = Settings::ms_WorkingDirectory + "media/imgui.ini";
  io.IniFilename = g_ImGuiIniPath.c_str();

  loadFonts();
  createFontImage();
  // Until the first frame tells the real ones.
  io.DisplaySize = ImVec2(1920.0f, 1080.0f);
  io.DeltaTime = 0.016f;
}
} // namespace ImGuiSupport

void setImGuiFontLoader(ImGuiFontLoader p_Loader)
{
  g_ImGuiFontLoader = p_Loader;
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
  // Input queued for this context is not the next one's.
  ImGuiInput::reset();
  ImGui::DestroyContext(g_ImGuiContext);
  g_ImGuiContext = nullptr;
}
} // namespace Tessel::Renderer
