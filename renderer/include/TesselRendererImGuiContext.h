#pragma once
// The renderer's Dear ImGui context: theme, settings file, fonts and the font atlas image.

#include "TesselRendererResources.h"

namespace Tessel::Renderer
{
namespace ImGuiSupport
{
// Once, by render-process initialisation after the default images: creates the context, applies
// the built-in colours and then the theme of the settings key "imgui_theme" when present, makes
// the working directory's "media/imgui.ini" the settings file, loads the fonts (the UI font of
// "imgui_font" or DejaVu Sans at 15 and 12 px with the icons merged, DejaVu Sans Mono at 13 px;
// ImGui's own font for any that does not load) and uploads the atlas as the memory Image "ImGui".
void init();
// The built-in colour scheme, written into the current context's style.
void applyDefaultColors();
// Reads "imgui_themes/" + p_ThemeName + ".json" below the working directory and applies it;
// a file that cannot be read or parsed keeps the current style after a warning.
void loadTheme(const char* p_ThemeName);
} // namespace ImGuiSupport

// A host function that adds its own fonts to the current context's atlas; ImGuiSupport::init
// calls it after the renderer's fonts, before the atlas image is built. Null: none.
using ImGuiFontLoader = void (*)();
void setImGuiFontLoader(ImGuiFontLoader p_Loader);
// Destroys the atlas image and the context ImGuiSupport::init made; nothing when there is none.
void shutdownImGuiContext();

// The atlas image; invalid before ImGuiSupport::init and after shutdownImGuiContext.
extern Resources::Ref g_ImGuiFontImage;
} // namespace Tessel::Renderer
