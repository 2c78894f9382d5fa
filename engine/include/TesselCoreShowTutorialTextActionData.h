#pragma once
// The record of a tutorial text: what the engine's tutorial-text action hands the application
// module to show (a sequence's action carries one), and what a save restores.

#include "TesselFoundationName32.h"

#include <cstdint>

namespace Tessel::Core
{
struct ShowTutorialTextActionData
{
  Foundation::Name32 textId;
  Foundation::Name32 titleId;
  Foundation::Name32 iconName;
  uint32_t options = 0u;
  float position[2] = {0.0f, 0.0f};
  // Minimum display time and self-hide time (negative: never), in seconds; a value the
  // text passes on.
  float duration = 0.0f;
  float secondValue = -1.0f;
  uint32_t value = 0u;

  void setTutorialStringID(Foundation::Name32 p_Id) { textId = p_Id; }
  void setTutorialTitleStringID(Foundation::Name32 p_Id) { titleId = p_Id; }
  void setTutorialIconName(Foundation::Name32 p_Name) { iconName = p_Name; }
};
} // namespace Tessel::Core
