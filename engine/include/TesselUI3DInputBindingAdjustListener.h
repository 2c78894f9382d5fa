#pragma once
// The game's hook into the texts of the 3D UI: before a localised text is shown the listener
// may hand back an adjusted text, and it may change the image of each inline image of a text
// (button prompts that follow the player's device and bindings).

#include "TesselCoreObjectID.h"
#include "TesselFoundationName32.h"

namespace Tessel::UI3D
{
class ShapeComponent;

// One inline image of a text: the image it shows and its scale.
struct TextInlineImage
{
  Core::ObjectID image;
  float scale = 1.0f;
};

class InputBindingAdjustListener
{
public:
  virtual ~InputBindingAdjustListener() = default;
  // Null keeps the text as it is; otherwise the adjusted text, valid until the next call.
  virtual const char* adjustText(const Core::ObjectID& p_TextId) = 0;
  // May rename the inline image of the text that the component shows.
  virtual void adjustInlineImage(ShapeComponent* p_Component, const Foundation::Name32& p_TextId,
                                 TextInlineImage& p_Image) = 0;
};
} // namespace Tessel::UI3D
