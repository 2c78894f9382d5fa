/*
 * Supplies building blocks for menu pages: focusable widgets, a progress bar for held input, and
 * free functions for the cursor, button images, particle effects, idle animations and shape trees.
 * A widget is configured, then activated with its page, and only then can it take focus;
 * deactivating it gives up page, visibility and focus. The progress tracker keeps one set of shape
 * refs and points them at the shape being handled, so its calls paint whichever shape was resolved
 * last. Shape lookups signal failure by returning an invalid ref, which callers must test.
 */
#include "VTNextUIHelper.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreAnimationPlaybackInfo.h"
#include "TesselCoreCursor.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreMorphMeshComponent.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreSoundSystem.h"
#include "TesselFoundationAssert.h"
#include "TesselUISystem.h"
#include "VTNextUIPage.h"

#include <cmath>
#include <vector>

#include <rapidjson/document.h>

namespace Vantrel::UINext
{
using Tessel::Core::SoundSystem;
namespace UI = Tessel::UI;

bool isPadInUse()
{
  return Tessel::Core::Globals::inputSystem != nullptr && Tessel::Core::Globals::inputSystem->isPadInUse();
}

// ---- ComplexWidget ----

void ComplexWidget::configure(MenuContext* p_Context, Name32 p_InputCategory, bool p_PointerInputOnFocus)
{
  context = p_Context;
  inputCategory = p_InputCategory;
  pointerInputOnFocus = p_PointerInputOnFocus;
}

// Must come before setFocus(true), which refuses to run without an owning page. The widget starts
// out visible but unfocused, with input reception at mode 0.
void ComplexWidget::activate(CustomPage* p_Page)
{
  if (!TESSEL_FATAL_ASSERT(p_Page != nullptr, "owing page is nullptr"))
    return;
  owningPage = p_Page;
  UI::Shape::setInputReceptionMode(shapeRoot, 0u);
  setVisible(true);
}

void ComplexWidget::deactivate()
{
  owningPage = nullptr;
  setVisible(false);
  // Works although owningPage is already cleared, because only gaining focus checks the page. This
  // call also switches the input category off, so a hidden widget does not keep it enabled.
  setFocus(false, false);
}

void ComplexWidget::setVisible(bool p_Show)
{
  if (!TESSEL_FATAL_ASSERT(shapeRoot.valid(), "shapeRoot not valid"))
    return;
  UI::Shape::setVisible(shapeRoot, p_Show);
  visible = p_Show;
  // Hiding leaves the root opaque too, so a later plain show is fully visible.
  if (resetAlphaOnShow)
    UI::Shape::setAlphaValue(shapeRoot, 1.0f);
}

// Gaining focus without an owning page returns early and leaves mode, category and the focused
// flag untouched. Losing focus resets the reception mode whether or not pointerInputOnFocus is
// set.
void ComplexWidget::setFocus(bool p_Focus, bool p_MoveCursor)
{
  if (p_Focus)
  {
    if (!TESSEL_FATAL_ASSERT(owningPage != nullptr, "currentOwningPage is null"))
      return;
    if (pointerInputOnFocus)
      UI::Shape::setInputReceptionMode(shapeRoot, 2u);
    if (p_MoveCursor && focusShape.valid())
      moveCursorToShape(focusShape);
  }
  else
    UI::Shape::setInputReceptionMode(shapeRoot, 0u);
  setInputCategoryEnabled(p_Focus);
  focused = p_Focus;
}

void ComplexWidget::setInputCategoryEnabled(bool p_Enable)
{
  if (inputCategory.valid() && Tessel::Core::Globals::inputSystem != nullptr)
    Tessel::Core::Globals::inputSystem->setActionIdCategoryEnabled(inputCategory, p_Enable);
}

// ---- ProgressTracker ----

void ProgressTracker::setUIRefsFromShape(Ref p_Shape)
{
  if (!TESSEL_FATAL_ASSERT(p_Shape.valid(), "invalid shape ref"))
    return;
  progressRoot = UI::Shape::findDeepChildByName(p_Shape, kProgressRoot);
  progressBar = UI::Shape::findDeepChildByName(p_Shape, kProgressBar);
  // The panel is optional: the check below covers only root and bar, and setUIProgress skips the
  // colour when there is no panel.
  progressPanel = UI::Component::Panel::findRefByShape(progressBar);
  TESSEL_FATAL_ASSERT(progressRoot.valid() && progressBar.valid(), "invalid shape ref");
}

// Shows the bar for values above 0.000001 and hides the whole root otherwise. Values above 1 are
// clamped, so 1.7 draws a full bar. Does nothing until setUIRefsFromShape has found a root.
void ProgressTracker::setUIProgress(const glm::vec4& p_Color, float p_Progress)
{
  if (!progressRoot.valid())
    return;
  if (!TESSEL_FATAL_ASSERT(progressBar.valid(), "invalid shape ref"))
    return;
  // Written as a negated comparison so that NaN, which fails every ordered comparison, is hidden
  // along with negative values.
  if (!(p_Progress >= 0.0f))
  {
    if (UI::Shape::isAlive(progressRoot))
      UI::Shape::setVisible(progressRoot, false);
    return;
  }
  if (p_Progress > 1.0f)
    p_Progress = 1.0f;
  else if (p_Progress <= 0.000001f)
  {
    if (UI::Shape::isAlive(progressRoot))
      UI::Shape::setVisible(progressRoot, false);
    return;
  }
  UI::Shape::setVisible(progressRoot, true);
  if (progressPanel.valid())
    UI::Component::Panel::setPanelColor(progressPanel, p_Color);
  glm::vec3 scale = UI::Shape::getScale(progressBar);
  // Only x changes, so 0.4 draws the bar at 0.4 of its unscaled width and keeps its height.
  scale.x = p_Progress;
  UI::Shape::setScale(progressBar, scale);
}

void ProgressTracker::stopHoldSound()
{
  stopSoundIfPlaying(soundInstance);
}

// Drives bar and sound together through three ranges: close to 0 the hold ends, close to 1 the bar
// stays full in silence, and in between the hold sound runs. Reaching the top does not clear
// trackedShape, so later events for the same hold are still taken.
void ProgressTracker::updateProgress(float p_Progress)
{
  if (!TESSEL_FATAL_ASSERT(p_Progress >= 0.0f, "p_Progress required to be positive"))
    return;
  setUIProgress(progressColor, p_Progress);
  if (p_Progress <= 0.000001f)
  {
    // A hold that falls back to nothing disarms the tracker.
    setUIProgress(progressColor, 0.0f);
    stopHoldSound();
    trackedShape = Ref::Invalid;
    return;
  }
  if (p_Progress >= 0.99999899f)
  {
    stopHoldSound();
    return;
  }
  // Asking first keeps repeated calls during one hold from stacking sounds, and starts the sound
  // again if it ends before the hold does.
  if (!SoundSystem::isPlaying(soundInstance))
    soundInstance = SoundSystem::playUISound(kSoundHoldProgress, false);
}

// Takes an event only while the cursor is over trackedShape, and returns true if it did. Once a
// hold has been disarmed, further events are ignored until trackedShape is set again.
bool ProgressTracker::handleInputPushed(const Tessel::Core::Next::PolledEventData& p_Event)
{
  const Ref shape = UI::System::getShapeCursorIsOver();
  // The validity test comes first because an invalid cursor shape could otherwise equal a cleared
  // trackedShape.
  if (!shape.valid() || !(shape == trackedShape))
    return false;
  setUIRefsFromShape(shape);
  // Negative input is raised to 0, which updateProgress treats as a release; passed on as it is,
  // it would fail the assertion there.
  updateProgress(std::max(p_Event.x, 0.0f));
  return true;
}

void ProgressTracker::onShapeCursorIsOverChanged(Ref p_New, Ref p_Old)
{
  if (p_Old.valid())
  {
    // The old shape has to be cleaned up first: the refs are shared, and once they point at the
    // new shape the old bar could no longer be hidden through them.
    setUIRefsFromShape(p_Old);
    setUIProgress(progressColor, 0.0f);
    stopHoldSound();
    trackedShape = Ref::Invalid;
  }
  if (p_New.valid())
    setUIRefsFromShape(p_New);
  else
    trackedShape = Ref::Invalid;
}

void ProgressTracker::reset()
{
  setUIProgress(progressColor, 0.0f);
  stopHoldSound();
  trackedShape = Ref::Invalid;
}

// Leaves a full bar in the warning colour. Clearing trackedShape keeps further hold events from
// repainting it, so it stays until a reset or until the cursor leaves the shape. showError works
// the same way with its own colour.
void ProgressTracker::showWarning()
{
  setUIProgress(warningColor, 1.0f);
  SoundSystem::playUISound(kSoundHoldRefused, false);
  trackedShape = Ref::Invalid;
}

void ProgressTracker::showError()
{
  setUIProgress(errorColor, 1.0f);
  SoundSystem::playUISound(kSoundHoldRefused, false);
  trackedShape = Ref::Invalid;
}

// ---- shared shape operations ----

glm::vec2 screenCentreOfShape(Ref p_Shape)
{
  // The 2D sheets are laid out in screen pixels with y down: the centre needs no projection.
  return UI::Shape::getScreenPosition(p_Shape);
}

// Does nothing unless a pad is in use, so a mouse pointer is never pulled away from the user's
// hand.
void moveCursorToShape(Ref p_Shape)
{
  if (!p_Shape.valid() || !isPadInUse())
    return;
  const glm::vec2 centre = screenCentreOfShape(p_Shape);
  // The core cursor takes whole pixels and the UI system the exact centre, so both must be set to
  // stay together. An x of 640.5 becomes 641 here and stays 640.5 there.
  Tessel::Core::Cursor::setPosition(int(std::lround(centre.x)), int(std::lround(centre.y)));
  UI::System::setCursorPosition(centre);
}

// Copies the slot's layout once and leaves the widget's parent alone, so a slot that moves later
// needs another call. Anchor and pivot go along with the position because the same position under
// another anchor or pivot would land elsewhere.
void placeWidgetOnSlot(CustomPage* p_Page, ComplexWidget* p_Widget, Ref p_Slot)
{
  if (p_Widget == nullptr || !p_Slot.valid())
    return;
  const Ref root = p_Widget->getShapeRoot();
  Tessel::UI3D::Shape* slot = UI::System::getShape(p_Slot);
  Tessel::UI3D::Shape* shape = UI::System::getShape(root);
  if (slot == nullptr || shape == nullptr)
    return;
  shape->setChildAnchor(slot->getChildAnchor());
  shape->setPivotAlignment(slot->getPivotAlignment());
  shape->setPosition(slot->getPosition());
  shape->setSize(slot->getSize());
  shape->setScale(slot->getScale());
  shape->setRotation(slot->getRotation());
  shape->setDepthOffset(slot->getDepthOffset());
}

// The result is the ref of the child shape itself, or an invalid ref if root or child is not
// found. The overload in Vantrel::Helper goes one step further, to a component on the shape.
Ref findComponentByShapeName(Name32 p_RootName, Name32 p_ShapeName)
{
  const Ref root = UI::System::findShapeByName(p_RootName);
  return root.valid() ? UI::Shape::findDeepChildByName(root, p_ShapeName) : Ref::Invalid;
}

void stopSoundIfPlaying(uint32_t p_Instance)
{
  if (SoundSystem::isPlaying(p_Instance))
    SoundSystem::stop(p_Instance);
}

void restartParticleEffect(Ref p_Shape)
{
  const Ref effect = UI::Component::ParticleEffect::findRefByShape(p_Shape);
  if (!UI::Component::ParticleEffect::isAlive(effect))
    return;
  // Hiding and showing again is what restarts the effect; setting it visible while it already is
  // would change nothing.
  UI::Component::ParticleEffect::setParticleEffectVisible(effect, false);
  UI::Component::ParticleEffect::setParticleEffectVisible(effect, true);
}

void setInputButtonImage(Ref p_Image, Name32 p_PadImage, Name32 p_OtherImage, Name32 p_OtherImageSet, float p_PadScale,
                         float p_OtherScale)
{
  static const Name32 kPadButtonImageSet(0x9f41909du);
  static const Name32 kDefaultButtonImageSet(0xbc875d0bu);
  const bool pad = isPadInUse();
  const Name32 image = pad ? p_PadImage : p_OtherImage;
  // p_OtherImageSet counts only without a pad, and a blank one falls back to the default set.
  UI::Component::Image::setImageSetName(p_Image, pad                       ? kPadButtonImageSet
                                                 : p_OtherImageSet.valid() ? p_OtherImageSet
                                                                           : kDefaultButtonImageSet);
  UI::Component::Image::setImageName(p_Image, image);
  // Must follow the set and the name, since the native size is that of the image now chosen. A
  // blank image name ends with the component disabled.
  UI::Component::Image::resizeToScaledNativeImageSize(p_Image, pad ? p_PadScale : p_OtherScale);
  UI::Component::Image::setImageEnabled(p_Image, image.valid());
}
} // namespace Vantrel::UINext

namespace Vantrel::Helper
{
namespace UI = Tessel::UI;
using Effect = Tessel::UI::Component::ParticleEffect;

namespace
{
// The steps both effect helpers share: the component (made when missing), the effect by name,
// the render priority and the first emitter's size.
Ref prepareFx(const FxParameters& p_Parameters, bool p_Once)
{
  // Reuses a live component and restarts it, by toggling the emitter for a single run or the
  // visibility for a loop. Otherwise a new one is created, so repeated calls do not pile up
  // components on a shape.
  Ref effect = Effect::findRefByShape(p_Parameters.shape);
  if (Effect::isAlive(effect))
  {
    if (p_Once)
    {
      Effect::setParticleEffectEmitterEnabled(effect, true);
      Effect::setParticleEffectEmitterEnabled(effect, false);
    }
    else
    {
      Effect::setParticleEffectVisible(effect, false);
      Effect::setParticleEffectVisible(effect, true);
    }
  }
  else
    effect = Effect::createRef(p_Parameters.shape);
  Effect::setParticleEffectRef(effect, p_Parameters.effectName);
  if (p_Once)
    Effect::setParticleEffectEmitterEnabled(effect, false);
  // Compared in full width but stored in 16 bits: a priority of 70000 is passed on as 4464 and, as
  // it never matches, is set again on each call.
  if (static_cast<uint32_t>(Effect::getRenderPriority(effect)) != p_Parameters.renderPriority)
    Effect::setRenderPriority(effect, static_cast<uint16_t>(p_Parameters.renderPriority & 0xFFFFu));
  const Tessel::Math2::UVector2 size{p_Parameters.size, 0.0f, p_Parameters.size, 0.0f};
  Effect::setInitialSize(effect, size, size);
  return effect;
}
} // namespace

void createFxLoop(const FxParameters& p_Parameters)
{
  if (!TESSEL_FATAL_ASSERT(!(p_Parameters.shape == Ref::Invalid), "parameters not initialized"))
    return;
  prepareFx(p_Parameters, false);
}

void createFxOnce(const FxParameters& p_Parameters)
{
  if (!TESSEL_FATAL_ASSERT(!(p_Parameters.shape == Ref::Invalid), "parameters not initialized"))
    return;
  prepareFx(p_Parameters, true);
}

// Destroys the component instead of hiding it, so the next createFxLoop or createFxOnce on this
// shape builds a new one.
void stopParticleEffectOnShape(Ref p_Shape)
{
  Effect::destroyRef(Effect::findRefByShape(p_Shape));
}

// Picks the target selector first and touches the animation only if it differs from the current
// one, so repeated calls do not restart the idle. Without p_MenuVariant the target is the selector
// for the body type, not the gameplay selector that a menu variant may have replaced.
void playIdleAnimation(Tessel::Core::GameObject* p_Character, bool p_MenuVariant, float p_Blend)
{
  using namespace Tessel::Core;
  static const Name32 kAltBodyMorphTemplate(0x98e28594u);
  static const Name32 kIdleSelectorAltBody(0x892ba106u);
  static const Name32 kIdleSelectorDefaultBody(0x4816e045u);
  static const Name32 kIdleAnimation(0x46f5c7b4u);
  // The gameplay selectors and their menu variants.
  static const std::pair<Name32, Name32> kMenuSelectors[] = {
      {Name32(0x4956d796u), Name32(0xfbc96fe8u)},     {Name32("hero_hand1"), Name32(0x0bd66bafu)},
      {Name32("hero_hand2"), Name32(0x4fc2cab0u)},    {Name32("hero_hand3"), Name32(0x93af29b1u)},
      {Name32("hero_hand4"), Name32(0xd79b88b2u)},    {Name32("hero_hand5"), Name32(0x1b87e7b3u)},
      {Name32("hero_hand6"), Name32(0x5f7446b4u)},    {Name32("hero_mounted1"), Name32(0xecd0a6f0u)},
      {Name32("hero_mounted2"), Name32(0x30bd05f1u)}, {Name32("hero_mounted3"), Name32(0x74a964f2u)},
      {Name32("hero_mounted4"), Name32(0xb895c3f3u)}};
  SkeletalAnimationComponent* animation = p_Character != nullptr ? p_Character->findComponent<SkeletalAnimationComponent>() : nullptr;
  if (!TESSEL_FATAL_ASSERT(animation != nullptr, "SkeletalAnimationComponent is null"))
    return;
  const GameObject* head = p_Character->getChildByName(Name32("head"));
  const MorphMeshComponent* morph = head != nullptr ? head->findComponent<MorphMeshComponent>() : nullptr;
  // Unlike the check above, this one does not return: without a morph component the default body
  // selector is used.
  TESSEL_FATAL_ASSERT(morph != nullptr, "nullptr");
  const Name32 bodySelector = morph != nullptr && morph->getBaseMorphConfigurationTemplateName() == kAltBodyMorphTemplate
                                  ? kIdleSelectorAltBody
                                  : kIdleSelectorDefaultBody;
  const Name32 current = animation->getAnimationSelectorName();
  Name32 target = bodySelector;
  if (p_MenuVariant)
  {
    // A selector that has no entry in the table, including one that is already a menu variant,
    // stays the target, and the comparison below then ends the call.
    target = current;
    for (const auto& [gameplay, menu] : kMenuSelectors)
    {
      if (gameplay == current)
        target = menu;
    }
  }
  if (target == current)
    return;
  animation->stopAllAnimations();
  animation->setAnimationSelectorName(target);
  AnimationPlaybackInfo playback;
  playback.addAnimationFlags(0x1000u);
  playback.startPosition = 0.0f;
  playback.blendTime = p_Blend;
  // Without an actor controller the selector is still switched, but no animation is started.
  if (ActorControllerComponent* actor = p_Character->findComponent<ActorControllerComponent>())
    actor->playAnimation(kIdleAnimation, playback);
}

// Goes down one level per name through direct children, so the path must list each level in
// between. An empty path returns p_Root, and the first missing name ends the walk with an invalid
// ref.
Ref getShapeFromHierachy(Ref p_Root, std::initializer_list<Name32> p_Path)
{
  Ref shape = p_Root;
  for (const Name32 name : p_Path)
  {
    shape = UI::Shape::findChildByName(shape, name);
    if (!TESSEL_FATAL_ASSERT(shape.valid(), "Shape could not be retrieved from hierarchy"))
      return Ref::Invalid;
  }
  return shape;
}

// A missing shape and a missing component both end in the same assertion and an invalid ref.
Ref findComponentByShapeName(Ref p_Root, Name32 p_ComponentType, Name32 p_ShapeName)
{
  Ref result = Ref::Invalid;
  const Ref shape = UI::Shape::findDeepChildByName(p_Root, p_ShapeName);
  if (shape.valid())
    result = UI::Shape::findComponentRefByShape(shape, p_ComponentType);
  TESSEL_FATAL_ASSERT(result.valid(), "Not able to retrieve component.");
  return result;
}

// Copies depth first: for a template holding A with child B, then C, it makes A, puts B under it,
// then makes C. Children already in the target are kept, so a second call adds a second set.
void copyShapeChildren(Ref p_Template, Ref p_Target)
{
  // The child count is read anew after each child; the target lies outside the template (a
  // target inside it would grow it without end).
  for (uint32_t i = 0u; i < UI::Shape::getChildCount(p_Template); ++i)
  {
    const Ref child = UI::Shape::getChildByIndex(p_Template, i);
    rapidjson::Document description;
    UI::Shape::writeRefsToDescription({child}, description, 431u);
    const std::vector<Ref> created = UI::Shape::createRefsFromDescription(description, 144u);
    // A child that cannot be recreated is skipped with everything below it, and its siblings are
    // still copied.
    if (created.empty())
      continue;
    // Only the first created ref is attached and used as the target for the next level, so each
    // description is expected to yield one top shape.
    UI::Shape::setParent(created.front(), p_Target);
    if (UI::Shape::getChildCount(child) > 0u)
      copyShapeChildren(child, created.front());
  }
}
} // namespace Vantrel::Helper
