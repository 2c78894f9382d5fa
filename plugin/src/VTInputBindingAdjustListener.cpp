#include "VTInputBindingAdjustListener.h"

namespace Vantrel
{
const char* VantrelInputBindingAdjustListener::adjustText(const Tessel::Core::ObjectID& p_TextId)
{
  // The text is shown as written.
  return nullptr;
}

void VantrelInputBindingAdjustListener::adjustInlineImage(Tessel::UI3D::ShapeComponent* p_Component,
                                                          const Tessel::Foundation::Name32& p_TextId,
                                                          Tessel::UI3D::TextInlineImage& p_Image)
{
  // The image stays the one the text names.
}
} // namespace Vantrel
