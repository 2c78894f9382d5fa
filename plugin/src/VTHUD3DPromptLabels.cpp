// The key and button labels of the HUD, written again from the current bindings whenever the
// player changes the device or the bindings.

#include "VTHUD3D.h"
#include "VTHUD3DPromptShapes.h"

#include "TesselCoreApplication.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLog.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::UI3D::ClockworkComponent;
using Tessel::UI3D::ParticleEffectComponent;
using Tessel::UI3D::TextComponent;

using namespace HudPromptShapes;

namespace
{
const Tessel::Foundation::Name32 kInteract(0xa941dc76u);
const Tessel::Foundation::Name32 kButtonLabelOwner(0x636ed721u);
const Tessel::Foundation::Name32 kButtonLabel(0x30b60c5cu);
// Slots are counted from 1, so slot n uses entry n - 1, here and in kDroneActions.
const uint32_t kInjectableActions[4] = {0x897947e1u, 0x897947e2u, 0x897947e3u, 0x897947e4u};
const uint32_t kDroneActions[4] = {0xed1e735eu, 0xed1e735fu, 0xed1e7360u, 0xed1e7361u};

// What writeLabel sets besides the text: a background color, nothing, or the horizontal alignment.
enum class LabelStyle
{
  kBoxed,
  kPlain,
  kAligned,
};


// The logged file and line are those of this function for every caller, so p_What is what tells
// the reports apart.
void reportMissing(const char* p_What)
{
  LogManager::getDefaultLog()->logMessage(__FILE__, "Vantrel::HUD3D::updateInputPromptLabels", __LINE__, 2,
                                          Tessel::Foundation::String("The HUD has no ") + p_What +
                                              "; its key label is left as it is");
}

// Writes one label: the binding text of the action, or the text component switched off when
// the action cannot be spelled out (its old text stays).
void writeLabel(Tessel::UI3D::Shape* p_Shape, uint32_t p_Action, uint32_t p_ImagerySize, float p_Scale,
                LabelStyle p_Style, bool p_Gamepad, float p_KeyboardBackgroundAlpha = 0.5f)
{
  // A missing shape or text component is passed over silently; the callers report the shapes they
  // want logged.
  TextComponent* text = p_Shape != nullptr ? p_Shape->getComponentByName<TextComponent>() : nullptr;
  if (text == nullptr)
    return;
  const Next::InputSystem* input = Globals::inputSystem;
  Tessel::Foundation::String binding;
  if (input == nullptr || !input->generateBindingString(Tessel::Foundation::Name32(p_Action), binding, p_ImagerySize,
                                                        p_Scale, false, 1))
  {
    text->setTextEnabled(false);
    return;
  }
  text->setText(binding, true);
  // An earlier call may have switched the component off for want of a binding, so it is switched
  // on again each time.
  text->setTextEnabled(true);
  // With a gamepad the background is fully transparent; with a keyboard it is black at the given
  // alpha.
  if (p_Style == LabelStyle::kBoxed)
    text->setTextBackgroundColor(glm::vec4(0.0f, 0.0f, 0.0f, p_Gamepad ? 0.0f : p_KeyboardBackgroundAlpha));
  else if (p_Style == LabelStyle::kAligned)
    text->setHorzTextAlignment(p_Gamepad ? 1u : 2u);
}
} // namespace

void HUD3D::updateInputPromptLabels(bool p_Gamepad)
{
  // Comes to 2 divided by the modifier: 2.0 for a modifier of 1, 1.0 for a modifier of 2.
  const float standard = 0.8f / TextComponent::ms_EmbeddedImageScaleModifier * 2.5f;
  writeLabel(promptShape(Name32(0xf72f9e5bu)), 0x264f27cfu, 0u, standard, LabelStyle::kBoxed, p_Gamepad);

  for (uint32_t slot = 1u; slot <= 4u; ++slot)
  {
    // A missing slot is reported and passed over, so the remaining slots still get their labels.
    Shape* slotShape = shape(actionSlotShapes[slot]);
    if (slotShape == nullptr)
    {
      reportMissing("injectable slot");
      continue;
    }
    // The label is found by its place among the slot's children, so reordering them would send the
    // text to another shape. The drone slots below use index 5 instead.
    writeLabel(slotShape->getChildShapeByIndex(4u), kInjectableActions[slot - 1u], 0u, standard, LabelStyle::kBoxed,
               p_Gamepad);
  }
  // The group is shown for the keyboard only, yet its labels are written in both modes.
  if (Shape* group = shape(actionSlotGroupShape))
    group->setVisible(!p_Gamepad);

  writeLabel(shape(quickSlotFlashShapes[0]), 0x4ffb81ccu, 0u, standard, LabelStyle::kBoxed, p_Gamepad);
  for (uint32_t slot = 1u; slot <= 4u; ++slot)
  {
    Shape* slotShape = shape(quickSlotShapes[slot]);
    if (slotShape == nullptr)
    {
      reportMissing("drone slot");
      continue;
    }
    writeLabel(slotShape->getChildShapeByIndex(5u), kDroneActions[slot - 1u], 0u, standard, LabelStyle::kBoxed, p_Gamepad);
  }
  if (Shape* group = shape(quickSlotGroupShape))
    group->setVisible(!p_Gamepad);

  writeLabel(promptShape(Name32(0xa9b10790u)), 0x4ffb81ccu, 0u, standard, LabelStyle::kPlain, p_Gamepad);
  writeLabel(promptShape(Name32(0x24295430u)), 0x35f3de93u, 0u, standard, LabelStyle::kPlain, p_Gamepad);

  // The button image the interaction prompt's effect emits.
  Shape* effectShape = promptShape(kButtonPromptEffect);
  const ParticleEffectComponent* effect =
      effectShape != nullptr ? effectShape->getComponentByName<ParticleEffectComponent>() : nullptr;
  if (effect != nullptr)
  {
    // The image goes into the data that the manager holds under the effect's name, not into this
    // shape's component.
    Tessel::UI3D::ParticleEffectData* data = Tessel::UI3D::ParticleEffectManager::getInstance()->getByName(effect->getEffectName());
    Name32 imageSet;
    Name32 image;
    // The second emitter is the one changed, hence the size check. If the query fails, the image
    // set before stays.
    if (data != nullptr && data->emitters.size() > 1u && Globals::inputSystem != nullptr &&
        Globals::inputSystem->queryBindingImagery(kInteract, imageSet, image, 2u, false))
      data->emitters[1].imageName = image;
  }

  Shape* mainKey = promptShape(kMainKeyText);
  writeLabel(mainKey, kInteract.getHash(), 2u, 1.5f, LabelStyle::kAligned, p_Gamepad);
  // The binding text has just changed and may differ in width, so the background is fitted again
  // after the label is written.
  fitPromptBackground(mainKey, promptShape(kMainText), promptShape(kMainBackground));

  Shape* meter = shape(chargeMeterShape);
  glm::vec4 color(1.0f);
  // The meter takes the color of the interact binding. If none can be generated it keeps its
  // present color; the white above is only a starting value.
  if (meter != nullptr && Globals::inputSystem != nullptr && Globals::inputSystem->generateBindingPlatformColor(kInteract, color))
  {
    if (ClockworkComponent* clockwork = meter->getComponentByName<ClockworkComponent>())
      clockwork->setColor(color);
  }

  Shape* secondKey = promptShape(kSecondKeyText);
  writeLabel(secondKey, 0x01967c32u, 0u, 2.5f, LabelStyle::kAligned, p_Gamepad);
  // Fitted whether or not the second line is visible at the moment.
  fitPromptBackground(secondKey, promptShape(kSecondText), promptShape(kSecondBackground));

  Shape* owner = promptShape(kButtonLabelOwner);
  // This block stands last because its return skips only the button label and the effect on it.
  if (owner == nullptr)
  {
    reportMissing("button label panel");
    return;
  }
  Shape* button = owner->getChildShapeByLogicalName(kButtonLabel);
  // The one label that passes its own keyboard background alpha, 0.75 in place of 0.5.
  writeLabel(button, 0x911acd6eu, 2u, 1.75f, LabelStyle::kBoxed, p_Gamepad, 0.75f);
  // The effect follows the device alone: it runs with a gamepad even if the label found no
  // binding.
  if (ParticleEffectComponent* buttonEffect =
          button != nullptr ? button->getComponentByName<ParticleEffectComponent>() : nullptr)
    buttonEffect->setParticleEffectEnabled(p_Gamepad);
}
} // namespace Vantrel
