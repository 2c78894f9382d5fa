// The device the player uses, a changed binding file and a new window size: every on-screen
// input prompt is labelled again for the device now in use (with the texts, pictures and
// arrows of one tutorial hint), and the HUD is laid out again.

#include "TesselCoreInputSystem.h"
#include "TesselCoreLog.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "TesselUISystem.h"
#include "VTHUD3D.h"
#include "VTGameplay.h"
#include "VTInputDeviceKinds.h"
#include "VTNextMainGameState.h"
#include "VTTutorialHints.h"
#include "VTUIEnemyMarker.h"

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
const Name32 kKeyboardHintText("ID_CIT_HINT_TUTORIAL_03_MK");
const Name32 kPadHintText("ID_CIT_HINT_TUTORIAL_03");
const Name32 kHintSheets[2] = {Name32(0x7680783Bu), Name32(0x7680783Du)};
const Name32 kHintTextChild("hint_tutorial_text");
const Name32 kHintImages[2] = {Name32(0x3A040CFDu), Name32(0x054A63F8u)};
const Name32 kPadImageSet("gui_buttons");
const Name32 kPadImage("thumb_r_64");
const Name32 kKeyboardImageSet(0xC4027812u);
const Name32 kKeyboardImage(0x7ACB6138u);
const Name32 kPromptLeftArrow(0x835FD92Du);
const Name32 kPromptRightArrow(0x410F0519u);
constexpr float kPadArrowAngle = 0.9599311f;
constexpr float kKeyboardArrowAngle = 0.5235988f;

void logDevice(int p_Line, int p_Level, const char* p_Function, const char* p_Text)
{
  if (Log* log = LogManager::getDefaultLog())
    log->logMessage(__FILE__, p_Function, p_Line, p_Level, p_Text);
}
} // namespace

bool NextMainGameState::onInputDeviceChanged(uint32_t p_DeviceType)
{
  m_InputDeviceValue = static_cast<int32_t>(p_DeviceType);
  updateInputDeviceUi();
  return false;
}

void NextMainGameState::onInputBindingsFileChanged(const Tessel::Foundation::String& p_BindingsName)
{
  GameState::onInputBindingsFileChanged(p_BindingsName);
  // The message panel's prompts spell out the bindings.
  PlayerMessages::updatePrompts();
}

void NextMainGameState::onWindowSizeChanged(const Rect2D& p_Rect)
{
  closeItemPickupPreview();
  if (HUD3D* hud = HUD3D::getInstancePtr())
    hud->applyHudLayout();
  else
    logDevice(__LINE__, 2, "NextMainGameState::onWindowSizeChanged", "No HUD to lay out for the new window size");
}

void NextMainGameState::updateInputDeviceUi()
{
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  if (shapes != nullptr)
    shapes->onInputBindingsChanged();
  const bool pad = Globals::inputSystem != nullptr && Globals::inputSystem->getInputDeviceTypeUsedLast() == kGamepadDevice;
  if (HUD3D* hud = HUD3D::getInstancePtr())
  {
    // The labels follow the shapes' new bindings, before the slots' prompts.
    hud->updateInputPromptLabels(pad);
    hud->updateQuickSlotPrompts(&m_DroneSlots, areHudSlotsHidden());
  }
  else
    logDevice(__LINE__, 2, "NextMainGameState::updateInputDeviceUi", "No HUD for the input prompts");
  if (UIEnemyMarker* marker = UIEnemyMarker::getInstancePtr())
    marker->refreshPromptBinding();
  else
    logDevice(__LINE__, 2, "NextMainGameState::updateInputDeviceUi", "No enemy marker for the input prompts");
  OnlinePrompts::refreshOnlinePromptTexts();
  Tessel::UI::Component::Text::reapplyStringIds(true);
  // The hint's keyboard text is the sign that the hint is translated for both devices.
  if (!hasLocalizedString(kKeyboardHintText))
    return;
  for (const Name32 sheetName : kHintSheets)
  {
    const Tessel::Foundation::Ref sheet = Tessel::UI::System::findShapeByName(sheetName);
    const Tessel::Foundation::Ref child =
        sheet.valid() ? Tessel::UI::Shape::findDeepChildByName(sheet, kHintTextChild) : Tessel::Foundation::Ref::Invalid;
    const Tessel::Foundation::Ref text =
        child.valid() ? Tessel::UI::Component::Text::findRefByShape(child) : Tessel::Foundation::Ref::Invalid;
    if (text.valid())
      Tessel::UI::Component::Text::setStringId(text, pad ? kPadHintText : kKeyboardHintText);
  }
  if (shapes == nullptr)
    return;
  for (const Name32 imageName : kHintImages)
  {
    Tessel::UI3D::Shape* shape = shapes->getShapeByName(imageName);
    auto* image = shape != nullptr ? shape->getComponentByName<Tessel::UI3D::ImageComponent>() : nullptr;
    if (image == nullptr)
      continue;
    image->setImageSetName(pad ? kPadImageSet : kKeyboardImageSet);
    image->setImageName(pad ? kPadImage : kKeyboardImage);
  }
  // The arrows lean back about their first axis, steeper for the stick than for the mouse; the
  // turn in their plane is left at rest.
  const float angle = pad ? kPadArrowAngle : kKeyboardArrowAngle;
  if (Tessel::UI3D::Shape* left = shapes->getShapeByName(kPromptLeftArrow))
    left->setRotation(glm::vec3(-angle, 0.0f, 0.0f));
  if (Tessel::UI3D::Shape* right = shapes->getShapeByName(kPromptRightArrow))
    right->setRotation(glm::vec3(angle, 0.0f, 0.0f));
}
} // namespace Vantrel
