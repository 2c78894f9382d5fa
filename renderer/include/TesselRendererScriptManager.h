#pragma once
// Start-up scripts named by the script configuration. The renderer library carries no script
// interpreter yet: scripts are listed and tracked, their "tick" is not run.

#include "TesselRendererFoundationContainers.h"

namespace Tessel::Renderer
{
class ScriptManager
{
public:
  static void init();
  static void shutdown();
  // Calls each loaded script's "tick"; nothing while no interpreter is built in.
  static void executeScripts(float p_DeltaTime);
  // Forgets the scripts loaded before, then reads "config/" + p_FileName below the working
  // directory ("scripts": {"fileName", "active"}) and loads every active one in file order.
  // "Failed to script config file '%s'!" (WARN) when it cannot be read or parsed.
  static void loadScriptConfig(const char* p_FileName);
  // Registers the subtree watch "Scripts" on "assets/scripts/" below the working directory.
  static void watchScriptDirectory();

  // The file names of the loaded scripts, in load order.
  static inline Foundation::Vector<Foundation::String> ms_LoadedScripts;
  static inline bool ms_Initialized = false;
};
} // namespace Tessel::Renderer
