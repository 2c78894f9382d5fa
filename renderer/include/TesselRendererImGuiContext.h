#pragma once
// The renderer's Dear ImGui context: theme, settings file, fonts and the font atlas image.

#include "TesselRendererResources.h"

namespace Tessel::Renderer
{
// Once, by render-process initialisation after the default images: creates the context, applies
// the theme of the settings key "imgui_theme" when present, makes the working directory's
// "media/imgui.ini" the settings file, loads the fonts that exist below the working directory
// and uploads the atlas as the memory Image "ImGui" with its GPU objects.
void initImGuiContext();
// Reads "imgui_themes/" + p_ThemeName + ".json" below the working directory and applies it;
// a file that cannot be read keeps the current style after a warning.
void loadImGuiTheme(const char* p_ThemeName);
// A host function that adds its own fonts to the current context's atlas; initImGuiContext
// calls it after the renderer's fonts, before the atlas image is built. Null: none.
using ImGuiFontLoader = void (*)();
void setImGuiFontLoader(ImGuiFontLoader p_Loader);
// Destroys the atlas image and the context initImGuiContext made; nothing when there is none.
void shutdownImGuiContext();

// The atlas image; invalid before initImGuiContext and after shutdownImGuiContext.
extern Resources::Ref g_ImGuiFontImage;
} // namespace Tessel::Renderer
