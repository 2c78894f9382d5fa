/*
 * Writes the interaction prompt's two lines and turns the charge meter beside them.
 * updateInteractionDisplay settles the meter first and then calls showInteractionPrompt, which
 * fills in the localized texts, colors them by the player's stock and fits their backgrounds. The
 * prompt records its choice in alternativePromptShown, and updateChargeMeter ignores calls for the
 * other choice; within one display update it therefore compares with the previous prompt.
 * Interactions with a counter take the meter from their counter values, the others from elapsed
 * time.
 */
#include "VTHUD3D.h"
#include "VTHUD3DPromptShapes.h"
#include "VTShapeAccess.h"
#include "VTWorldFrame.h"

#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreInteractionComponent.h"
#include "TesselCoreInterpolator.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"

#include <cmath>
#include <cstdio>

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::UI3D::ClockworkComponent;
using Tessel::UI3D::ParticleEffectComponent;
using Tessel::UI3D::TextComponent;

using namespace HudPromptShapes;

namespace
{
const Tessel::Foundation::Name32 kDefaultPromptText(0x88546d4du);
const Tessel::Foundation::Name32 kSecondDecoration(0x380e2671u);
const Tessel::Foundation::Name32 kClockworkAngle(0xa5a92834u);
const Tessel::Foundation::Name32 kEmittersToPlay(0x6d4275f3u);
const glm::vec4 kNormalText(1.0f, 1.0f, 1.0f, 1.0f);
const glm::vec4 kShortageText(0.6f, 0.3f, 0.3f, 1.0f);

// Accepts null, so a getLive result can be passed directly. Targets of zero or below do not count,
// which lets updateChargeMeter divide by the target.
bool hasCounter(const InteractionComponent* p_Interaction)
{
  return p_Interaction != nullptr && p_Interaction->counterTarget > 0.000001f;
}

} // namespace

// Call it after the texts are set, since it measures them as they are now. If the background or
// either text component is missing, nothing changes.
void HUD3D::fitPromptBackground(Shape* p_Key, Shape* p_Text, Shape* p_Background)
{
  const TextComponent* keyText = textOf(p_Key);
  const TextComponent* text = textOf(p_Text);
  if (p_Background == nullptr || keyText == nullptr || text == nullptr)
    return;
  const float textOffset = p_Text->getPosition().offsetX;
  // The key ends at its offset and the text starts at its own, with 5 units of margin on each
  // side. Key width 20 at -30 and text width 100 at 0 give a width of 160 centred on 25, so the
  // background spans -55 to 105.
  const float width = keyText->getTextWidth() + std::fabs(p_Key->getPosition().offsetX - textOffset) +
                      text->getTextWidth() + 10.0f;
  // Read, changed and written back, so that the other parts of the size and position keep their
  // values.
  Tessel::Math2::UVector2 size = p_Background->getSize();
  size.offsetX = width;
  p_Background->setSize(size);
  Tessel::Math2::UVector2 position = p_Background->getPosition();
  position.offsetX = textOffset + text->getTextWidth() - width * 0.5f + 5.0f;
  p_Background->setPosition(position);
}

// "Fill", 2, 5 and 3 give three lines: Fill, 2 / 5 and (3). A null text counts as empty. The
// result is cut at 127 bytes, so a long text loses the numbers first.
std::string HUD3D::formatCounterPrompt(const char* p_Text, float p_Value, float p_Target, float p_Stock)
{
  char buffer[128];
  std::snprintf(buffer, sizeof(buffer), "%s\n%.0f / %.0f\n(%.0f)", p_Text != nullptr ? p_Text : "", p_Value, p_Target,
                p_Stock);
  return buffer;
}

void HUD3D::updateInteractionDisplay(InteractionRef p_Interaction, float p_Elapsed, float p_Total,
                                     bool p_PreferAlternative)
{
  // A counter keeps its meter between updates; without one the meter goes to zero at once, not by
  // animation.
  if (hasCounter(p_Interaction.getLive()))
    updateChargeMeter(p_Interaction, p_Elapsed, p_Total, p_PreferAlternative);
  else
    resetChargeMeter(p_Interaction, false);
  showInteractionPrompt(p_Interaction, p_PreferAlternative);
}

void HUD3D::showInteractionPrompt(InteractionRef p_Interaction, bool p_PreferAlternative)
{
  const InteractionComponent* interaction = p_Interaction.getLive();
  // Without a live interaction the default text is shown and alternativePromptShown keeps its last
  // value.
  Name32 textId = kDefaultPromptText;
  if (interaction != nullptr)
  {
    // Preferring the alternative has an effect only if the interaction has action data for it.
    const bool alternative = p_PreferAlternative && interaction->getAlternativeGameActionData() != nullptr;
    textId = alternative ? interaction->getAlternativeInteractionName() : interaction->getDefaultInteractionName();
    alternativePromptShown = alternative;
  }
  Tessel::Foundation::String text = TextComponent::getLocalizedStringFromName(textId);

  bool supplied = true;
  if (hasCounter(interaction))
  {
    // Stays zero when there is no player or when the property holds no float.
    float stock = 0.0f;
    const GameObject* player = playerStats.isValid() ? playerStats->getGameObject() : nullptr;
    if (player != nullptr)
    {
      const Tessel::Foundation::NonRTTIAny value = player->getAny(interaction->counterPropertyName);
      if (const float* held = value.getPointer<float>())
        stock = *held;
    }
    text = formatCounterPrompt(text.c_str(), interaction->counterValue, interaction->counterTarget, stock).c_str();
    // Short only if the stock is empty and the counter is off its target: with no stock, 2 of 5
    // gets the shortage color and 5 of 5 the normal one.
    supplied = !(stock <= 0.000001f && std::fabs(interaction->counterValue - interaction->counterTarget) >= 0.000001f);
  }
  const glm::vec4& color = supplied ? kNormalText : kShortageText;

  Shape* mainText = promptShape(kMainText);
  if (TextComponent* component = textOf(mainText))
  {
    component->setText(text, true);
    component->setColorTextPass0(color);
    fitPromptBackground(promptShape(kMainKeyText), mainText, promptShape(kMainBackground));
  }

  Shape* secondText = promptShape(kSecondText);
  // Without an interaction the second line stays as it was, even though the main line has been
  // rewritten.
  if (interaction == nullptr || secondText == nullptr)
    return;
  // The second line offers whichever action the main line does not. Without alternative action
  // data the name stays unset, and the line is hidden.
  Name32 secondId;
  if (interaction->getAlternativeGameActionData() != nullptr)
    secondId = p_PreferAlternative ? interaction->getDefaultInteractionName() : interaction->getAlternativeInteractionName();
  if (secondId.valid())
  {
    if (TextComponent* component = textOf(secondText))
    {
      component->setText(TextComponent::getLocalizedStringFromName(secondId), true);
      component->setColorTextPass0(color);
    }
    secondText->setVisible(true);
  }
  else
  {
    secondText->setVisible(false);
  }
  Shape* secondKey = promptShape(kSecondKeyText);
  if (secondKey != nullptr)
  {
    secondKey->setAlphaValue(p_PreferAlternative ? 0.75f : 1.0f);
    // The key and the decoration copy the text's visibility, so the second line appears and
    // disappears as a whole.
    secondKey->setVisible(secondText->isVisible());
  }
  fitPromptBackground(secondKey, secondText, promptShape(kSecondBackground));
  if (Shape* decoration = promptShape(kSecondDecoration))
    decoration->setVisible(secondText->isVisible());
}

void HUD3D::updateChargeMeter(InteractionRef p_Interaction, float p_Elapsed, float p_Total, bool p_Alternative)
{
  // The meter follows the interaction that the prompt names.
  if (p_Alternative != alternativePromptShown)
    return;
  const InteractionComponent* interaction = p_Interaction.getLive();
  // A counter fills the meter and a timer drains it: 2 of 5 gives 0.4, and 1 second of 4 elapsed
  // gives 0.75. A total of zero leaves it empty. Negative values are raised to zero; values above
  // one pass through.
  float fraction = 0.0f;
  if (hasCounter(interaction))
    fraction = interaction->counterValue / interaction->counterTarget;
  else if (p_Total != 0.0f)
    fraction = (p_Total - p_Elapsed) / p_Total;
  fraction = std::max(fraction, 0.0f);
  Shape* meter = shape(chargeMeterShape);
  if (ClockworkComponent* clockwork = meter != nullptr ? meter->getComponentByName<ClockworkComponent>() : nullptr)
    clockwork->setClockworkAngle(fraction * kFullTurn);
}

void HUD3D::resetChargeMeter(InteractionRef p_Interaction, bool p_Animate)
{
  // A counter's meter shows stored progress, so it is not reset.
  if (hasCounter(p_Interaction.getLive()))
    return;
  Shape* meter = shape(chargeMeterShape);
  if (meter == nullptr)
    return;
  if (p_Animate)
  {
    // The duration grows with the meter's scale: half a second at scale 1, a full second at 2.
    const Tessel::Foundation::NonRTTIAny target(Tessel::Math2::Radian(0.0f), Name32("Radian"));
    // On the game's clock: a paused game holds the meter.
    meter->animate(kClockworkAngle, target, 0.5f * meter->getScale().x, 0u);
  }
  else if (ClockworkComponent* clockwork = meter->getComponentByName<ClockworkComponent>())
  {
    clockwork->setClockworkAngle(0.0f);
  }
}

// Ends the animation that resetChargeMeter starts on the same property.
void HUD3D::stopChargeMeterAnimation(bool p_ResetAngle)
{
  Shape* meter = shape(chargeMeterShape);
  if (meter == nullptr)
    return;
  if (p_ResetAngle)
    meter->setPropertyValue(kClockworkAngle, "0.0");
  meter->stopAnimatingProperty(kClockworkAngle);
}

void HUD3D::playButtonPromptEffect()
{
  if (Shape* effect = promptShape(kButtonPromptEffect))
  {
    if (effect->getComponentByName<ParticleEffectComponent>() != nullptr)
    {
      // Passing through false makes the following true a change even if the effect is already
      // enabled.
      effect->setPropertyValue(Name32("ParticleEffectEnabled"), "false");
      effect->setPropertyValue(Name32("ParticleEffectEnabled"), "true");
      const char* emitters = isGamepad() ? "Emitter1|Emitter2" : "Emitter1";
      const Tessel::Foundation::NonRTTIAny value(Tessel::Foundation::String(emitters), Name32("String"));
      // The effect's first prompt gives it the value; asking for a value it lacks would be
      // reported as a missing property.
      if (effect->hasProperty(kEmittersToPlay) || effect->hasDynamicValue(kEmittersToPlay))
        effect->setAny(kEmittersToPlay, value);
      else
        effect->addDynamicValue(kEmittersToPlay, value);
    }
    effect->setVisible(true);
  }
  // The meter is emptied even when the prompt has no effect shape.
  if (Shape* meter = shape(chargeMeterShape))
    meter->setPropertyValue(kClockworkAngle, "0.0");
}
} // namespace Vantrel
