#pragma once
// The renderer's settings as far as its base services use them.

#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererFoundationContainers.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>

namespace Tessel::Renderer::Settings
{
enum Flags : uint8_t
{
  kValidationEnabled = 1u << 0,
  kGpuProgramHotReloadingDisabled = 1u << 1,
  kConfigHotReloadingDisabled = 1u << 2,
  kRenderdocLayerEnabled = 1u << 3,
  kFinalBuild = 1u << 4,
  kEventPollingDisabled = 1u << 5,
  kSlackMessagesDisabled = 1u << 6,
};

uint8_t getFlags();
void setFlags(uint8_t p_Flags);

// Builds the working directory from the current directory and the "working_dir" and
// "renderer_dir" files; clears extendedChecksEnabled.
void init();
// Reads the renderer settings file (log level, flags, error-report settings). false when
// the file cannot be read or parsed; the settings then stay as they were.
bool load(const char* p_Path);

// The renderer's working directory, ending in "/"; empty before init.
extern Foundation::String workingDirectory;
// Sets the working directory; taken as given (callers pass a path ending in "/").
void setWorkingDirectory(const char* p_Path);
// Copies the working directory for threads other than the one that sets it (the log writer).
void copyWorkingDirectory(char* p_Buffer, size_t p_Capacity);

// Enables the resource model's generation checks and the posting of error reports.
extern bool extendedChecksEnabled;

// Error reports: the chat webhook address (empty: never posted, never logged) and the
// transfer tool, relative to the working directory unless absolute.
extern Foundation::String errorReportWebhook;
extern Foundation::String errorReportTool;

// Defaults that hold until the settings file says otherwise.
extern Foundation::String rendererConfig;
extern Foundation::String materialPassConfig;
extern Foundation::String gpuProgramConfig;
extern glm::uvec2 backbufferSize;
extern glm::uvec2 minBackbufferSize;
extern glm::uvec3 volumeResolution;
extern glm::uvec2 cubeMapProcessingResolution;
extern Foundation::Vector<Foundation::String> qualityFeatureNames;

using SettingsDocument = rapidjson::GenericDocument<rapidjson::UTF8<>,
                                                    rapidjson::MemoryPoolAllocator<Foundation::RapidJsonBaseAllocator>,
                                                    Foundation::RapidJsonBaseAllocator>;
// The last settings file read; empty before.
extern SettingsDocument settingsDocument;
} // namespace Tessel::Renderer::Settings
