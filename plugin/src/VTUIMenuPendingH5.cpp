// Bodies of menu operations that the option rows call and other parts of the menu define.
#include "VTUIMenu.h"

#include "TesselUI3DShape.h"

namespace Vantrel
{
// pending: defined by H1
Tessel::UI3D::CheckboxComponent* UIMenu::getCheckboxComponent(Tessel::UI3D::Shape* p_Shape)
{
  return p_Shape != nullptr ? p_Shape->getComponentByName<Tessel::UI3D::CheckboxComponent>() : nullptr;
}
// pending: defined by H1
Tessel::UI3D::SliderComponent* UIMenu::getSliderComponent(Tessel::UI3D::Shape* p_Shape)
{
  return p_Shape != nullptr ? p_Shape->getComponentByName<Tessel::UI3D::SliderComponent>() : nullptr;
}
// pending: defined by H2
uint32_t UIMenu::queueMenuNotification(const Tessel::Foundation::String&, float, bool) { return 0u; }
// pending: defined by H3
void UIMenu::updateInputHints() {}
// pending: defined by H4
void UIMenu::setEntryHighlight(Tessel::UI3D::Shape*, bool) {}
// pending: defined by H6
void UIMenu::refreshControllerPicture() {}
// pending: defined by H6
void UIMenu::refreshBindings(UIMenu*, bool) {}
// pending: defined by H6
void UIMenu::requestUserBindingsLoad(UIMenu*, uint32_t, uint8_t) {}
} // namespace Vantrel
