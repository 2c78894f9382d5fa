#pragma once
// Photo mode: the render task's switches the game flips during a photo session, and a
// stand-in for the photo-mode SDK (availability, configuration, user controls, sessions).
//
// The SDK is absent here. The stand-in is unavailable until a caller (a tool or a test)
// makes it available; startSession and stopSession play the player opening and closing a
// session, and changeUserControl the player moving a control.

#include "TesselFoundationMemory.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <vector>

namespace Tessel::Core
{
class RenderTask
{
public:
  static inline bool ms_IsAnselSessionActive = false;
  static inline glm::vec3 ms_AnselOriginalCameraPosition{0.0f};
  static void enableUIRenderPasses(bool p_Enabled) { ms_UIRenderPassesEnabled = p_Enabled; }
  static void enableTAARenderPasses(bool p_Enabled) { ms_TAARenderPassesEnabled = p_Enabled; }
  static inline bool ms_UIRenderPassesEnabled = true;
  static inline bool ms_TAARenderPassesEnabled = true;
};

namespace PhotoModeSdk
{
// Flags of a session the SDK asks the game about; the game may change them.
struct SessionConfiguration
{
  bool flags[8] = {false, false, false, false, false, false, false, false};
};

struct Configuration
{
  glm::vec3 right{1.0f, 0.0f, 0.0f};
  glm::vec3 up{0.0f, 1.0f, 0.0f};
  glm::vec3 forward{0.0f, 0.0f, 1.0f};
  float translationalSpeedInWorldUnitsPerSecond = 1.0f;
  float rotationalSpeedInDegreesPerSecond = 45.0f;
  uint32_t captureLatency = 0u;
  uint32_t captureSettleLatency = 0u;
  float metersInWorldUnit = 1.0f;
  bool isCameraOffcenteredProjectionSupported = false;
  bool isCameraTranslationSupported = false;
  bool isCameraRotationSupported = false;
  bool isCameraFovSupported = false;
  Foundation::String titleNameUtf8;
  uint32_t fovType = 0u;
  void* userPointer = nullptr;
  uint64_t gameWindowHandle = 0u;
  std::function<bool(SessionConfiguration& p_Session)> startSessionCallback;
  std::function<void()> stopSessionCallback;
  std::function<void()> startCaptureCallback;
  std::function<void()> stopCaptureCallback;
};

struct UserControlDesc
{
  enum class Type
  {
    Boolean,
    Slider
  };
  const char* label = "";
  std::function<void(const void* p_Value)> callback;
  uint32_t id = 0u;
  Type type = Type::Boolean;
  // A bool for a boolean control, a float for a slider.
  void* value = nullptr;
};

bool isAnselAvailable();
void setAvailable(bool p_Available);
void setConfiguration(const Configuration& p_Configuration);
// Null before any configuration.
const Configuration* getConfiguration();
void addUserControl(const UserControlDesc& p_Control);
void removeUserControl(uint32_t p_Id);
const std::vector<UserControlDesc>& getUserControls();

// The player opens a session: true when the game allowed it.
bool startSession();
void stopSession();
bool isSessionActive();
// The player sets a control to a value (bool or float as the control's type).
void changeUserControl(uint32_t p_Id, const void* p_Value);
// Forgets everything (tests).
void reset();
} // namespace PhotoModeSdk
} // namespace Tessel::Core
