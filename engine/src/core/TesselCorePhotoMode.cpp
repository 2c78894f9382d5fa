/*
 * Keeps the photo mode's state in one function-local static: availability, a copy of the
 * configuration, the user controls and whether a session runs. A session starts only when the mode
 * is available and a start callback is set, and that callback has the last word. The state has no
 * lock, so calls must not overlap between threads.
 */
#include "TesselCorePhotoMode.h"

#include <algorithm>
#include <memory>

namespace Tessel::Core::PhotoModeSdk
{
namespace
{
struct SdkState
{
  bool available = false;
  bool sessionActive = false;
  std::unique_ptr<Configuration> configuration;
  std::vector<UserControlDesc> controls;
};

SdkState& sdk()
{
  static SdkState s_State;
  return s_State;
}
} // namespace

bool isAnselAvailable()
{
  return sdk().available;
}

void setAvailable(bool p_Available)
{
  sdk().available = p_Available;
}

void setConfiguration(const Configuration& p_Configuration)
{
  sdk().configuration = std::make_unique<Configuration>(p_Configuration);
}

const Configuration* getConfiguration()
{
  // Null until setConfiguration() has run; the pointer lasts until the next setConfiguration() or
  // reset().
  return sdk().configuration.get();
}

void addUserControl(const UserControlDesc& p_Control)
{
  // Drops an older control of the same id, so ids stay unique and changeUserControl() may stop at
  // its first match.
  removeUserControl(p_Control.id);
  sdk().controls.push_back(p_Control);
}

void removeUserControl(uint32_t p_Id)
{
  std::erase_if(sdk().controls, [p_Id](const UserControlDesc& p_Control) { return p_Control.id == p_Id; });
}

const std::vector<UserControlDesc>& getUserControls()
{
  return sdk().controls;
}

bool startSession()
{
  const Configuration* configuration = getConfiguration();
  if (!sdk().available || sdk().sessionActive || configuration == nullptr || !configuration->startSessionCallback)
    return false;
  SessionConfiguration session;
  sdk().sessionActive = configuration->startSessionCallback(session);
  return sdk().sessionActive;
}

void stopSession()
{
  const Configuration* configuration = getConfiguration();
  if (!sdk().sessionActive)
    return;
  // Cleared before the callback, so a stopSession() from within it returns at once.
  sdk().sessionActive = false;
  if (configuration != nullptr && configuration->stopSessionCallback)
    configuration->stopSessionCallback();
}

bool isSessionActive()
{
  return sdk().sessionActive;
}

void changeUserControl(uint32_t p_Id, const void* p_Value)
{
  for (const UserControlDesc& control : sdk().controls)
  {
    if (control.id != p_Id)
      continue;
    if (control.value != nullptr)
    {
      // p_Value must point to a bool for a Boolean control and to a float otherwise.
      if (control.type == UserControlDesc::Type::Boolean)
        *static_cast<bool*>(control.value) = *static_cast<const bool*>(p_Value);
      else
        *static_cast<float*>(control.value) = *static_cast<const float*>(p_Value);
    }
    if (control.callback)
      control.callback(p_Value);
    return;
  }
}

void reset()
{
  sdk() = SdkState();
}
} // namespace Tessel::Core::PhotoModeSdk
