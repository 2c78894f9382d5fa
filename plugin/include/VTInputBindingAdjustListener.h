#pragma once
// The game's adjuster of the button prompts in the 3D UI's texts. Until the prompts follow
// the player's device and bindings it leaves every text and inline image as it is.

#include "TesselUI3DInputBindingAdjustListener.h"

namespace Vantrel
{
class VantrelInputBindingAdjustListener : public Tessel::UI3D::InputBindingAdjustListener
{
public:
  const char* adjustText(const Tessel::Core::ObjectID& p_TextId) override;
  void adjustInlineImage(Tessel::UI3D::ShapeComponent* p_Component, const Tessel::Foundation::Name32& p_TextId,
                         Tessel::UI3D::TextInlineImage& p_Image) override;
};
} // namespace Vantrel
