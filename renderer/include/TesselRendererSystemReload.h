#pragma once
// Configuration watching and hot reload: the two configuration watches, their callback and the
// reload that releases everything built from the configuration, reads the three files again and
// rebuilds it. Everything runs on the render thread.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererUniformManager.h"
#include "TesselRendererVulkanState.h"

namespace Tessel::Renderer::System
{
using ReloadFinishedCallback = void (*)();

// ms_ConfigurationReloadPending (the back end's frame state) and ms_ReloadFinishedCallbacks
// (declared beside the uniform manager, which registers into it) are this module's request flag
// and callback list.

// Registers "ConfigFiles" (working directory + "config/") and "SettingsFile" (the working
// directory), both without subtree, in that order.
void watchConfigurationDirectories();
// The watches' callback: a path containing ".json" reloads the settings and the configuration.
void onConfigFileChanged(const Foundation::String& p_Path);
// Complete when it returns: the next frame renders with the files as they are now.
void reloadConfiguration();
// The same reload; false when one of the three configuration files could not be used (what
// could be read is rebuilt all the same).
bool tryReloadConfiguration();
void addReloadFinishedCallback(ReloadFinishedCallback p_Callback);
} // namespace Tessel::Renderer::System
