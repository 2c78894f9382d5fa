#pragma once
// The interaction prompt's shapes of the sheet "sheet_hud", shared by the prompt itself and
// its key labels: the main and second prompt lines (key text, text, background) and the
// button effect, found by name among the 3D UI shapes.

#include "TesselFoundationName32.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"

namespace Vantrel::HudPromptShapes
{
inline const Tessel::Foundation::Name32 kMainKeyText(0x22de14cfu);
inline const Tessel::Foundation::Name32 kMainText(0xb9c8dfbbu);
inline const Tessel::Foundation::Name32 kMainBackground(0xf25c8066u);
inline const Tessel::Foundation::Name32 kSecondKeyText(0x5ca25799u);
inline const Tessel::Foundation::Name32 kSecondText(0xea6ab685u);
inline const Tessel::Foundation::Name32 kSecondBackground(0xca41cc30u);
inline const Tessel::Foundation::Name32 kButtonPromptEffect(0x7ca040f3u);

// The 3D UI shape of that name; null without a shape manager or such a shape.
inline Tessel::UI3D::Shape* promptShape(Tessel::Foundation::Name32 p_Name)
{
  Tessel::UI3D::ShapeManager* manager = Tessel::UI3D::ShapeManager::getInstancePtr();
  return manager != nullptr ? manager->getShapeByName(p_Name) : nullptr;
}
} // namespace Vantrel::HudPromptShapes
