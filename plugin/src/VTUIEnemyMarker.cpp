/*
 * Drives the on-screen marker for a targeted enemy by steering the shapes of a single UI sheet.
 * The constructor looks up the sheet and its named children once; later calls work through those
 * kept pointers and test them, since a lookup can come back null. World positions are projected to
 * sheet fractions and then converted to centre-based shape positions. Indicators are fetched per
 * hit zone with getIndicatorShape and handed back to the methods that place, fade or colour them.
 * The root's alpha is shared by showMarker, hideMarker, fadeOutMarker and resetMarkerAlpha, so
 * whichever ran last decides whether the marker can be seen.
 */
#include "VTUIEnemyMarker.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCameraComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreQuest.h"
#include "TesselFoundationGlobals.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTApplicationModule.h"
#include "VTLevelNames.h"
#include "VTPropertyNames.h"
#include "VTWorldFrame.h"

#include <cmath>

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::UI3D::ClockworkComponent;
using Tessel::UI3D::ImageComponent;
using Tessel::UI3D::ParticleEffectComponent;
using Tessel::UI3D::TextComponent;

namespace
{
// Stopped on the prompt ring by resetRing and setRingProgress, and on the prompt itself by
// updatePromptPulse.
const Name32 kRingProperty(0xa7e33179u);
// The sequence that updatePromptPulse both starts and polls; while it plays, the prompt is not
// hidden there.
const Name32 kPromptPulse(0xda6f0aceu);
const Name32 kLimbNameSequence(0x327a0c8cu);
const Name32 kPromptAction(0x1b238c0au);
// In this level updateHitZoneMarker keeps the lock overlay and the bracket hidden, even when asked
// to show the marker.
const Name32 kSpecialLevel(0x2d101d29u);
const Name32 kDetentionQuest("DET");
const Name32 kDetentionItem(0x1145b6e3u);
const glm::vec4 kHighlighted(1.0f, 0.0f, 0.0f, 1.0f);
const glm::vec4 kWhite(1.0f);

// Images and colours an indicator takes for one gear state. showTargetedIndicator applies them;
// the bar's colours are not here because they depend on the item state instead, see kBarColors.
struct GearLook
{
  // Used twice on the ring: for its plain image and for the clockwork drawn with it, each with its
  // own colour below.
  uint32_t ringImage;
  uint32_t barImage;
  // Also colours the limb name text, so the name matches the ring.
  glm::vec4 ringImageColor;
  glm::vec4 ringClockColor;
};
// Indexed through gearLook only. Entries 1 and 2 share both images and differ just in their
// colours.
const GearLook kGearLooks[3] = {
    {0xed1cb637u, 0x391e92ebu, {0.345098f, 0.521569f, 0.713726f, 1.0f}, {0.0666667f, 0.188235f, 0.321569f, 1.0f}},
    {0x4ea7c8b0u, 0x7f23f7b2u, {0.87451f, 0.733333f, 0.25098f, 1.0f}, {0.309804f, 0.211765f, 0.0f, 1.0f}},
    {0x4ea7c8b0u, 0x7f23f7b2u, {0.631373f, 0.333333f, 0.968627f, 1.0f}, {0.239216f, 0.0862745f, 0.254902f, 1.0f}}};
// The first index is 1 for item state 1 and 0 otherwise; the second is 0 for the bar itself and 1
// for the fill inside it. Item state 2 therefore shows the bar in the first row's colours.
const glm::vec4 kBarColors[2][2] = {{{0.929412f, 0.0784314f, 0.356863f, 1.0f}, {0.34902f, 0.0f, 0.105882f, 1.0f}},
                                    {{0.87451f, 0.733333f, 0.25098f, 1.0f}, {0.309804f, 0.211765f, 0.0f, 1.0f}}};

// Keeps the table index in range for whatever state comes in: 1 and 2 pick their own entry, while
// 0, 5 or -1 all give entry 0.
const GearLook& gearLook(int32_t p_GearState)
{
  return kGearLooks[p_GearState == 1 ? 1 : (p_GearState == 2 ? 2 : 0)];
}

// Animates alpha only and leaves the visible flag alone, so a shape faded to 0 still counts as
// visible and one that is hidden does not appear by fading in.
void fade(Tessel::UI3D::Shape* p_Shape, float p_Alpha, float p_Seconds, uint32_t p_Mode)
{
  if (p_Shape == nullptr)
    return;
  // The interpolator is tested because animate may return none; only a returned one has its clock
  // cleared.
  if (Interpolator* animation = p_Shape->animate(kAlphaValue, p_Alpha, p_Seconds, p_Mode))
    animation->setClock(nullptr);
}

void setVisible(Tessel::UI3D::Shape* p_Shape, bool p_Visible)
{
  if (p_Shape != nullptr)
    p_Shape->setVisible(p_Visible);
}

void stopAlpha(Tessel::UI3D::Shape* p_Shape)
{
  if (p_Shape != nullptr)
    p_Shape->stopAnimatingProperty(kAlphaValue);
}

void setEffectEnabled(Tessel::UI3D::Shape* p_Shape, bool p_Enabled)
{
  // The component is optional: a null shape or a shape without a particle effect is passed over
  // silently, which lets callers hand in child lookups unchecked.
  ParticleEffectComponent* effect = p_Shape != nullptr ? p_Shape->getComponentByName<ParticleEffectComponent>() : nullptr;
  if (effect != nullptr)
    effect->setParticleEffectEnabled(p_Enabled);
}

// Whether the indicators show progress: everywhere but in the detention centre before its
// quest's check-list item is done.
bool progressShown()
{
  // With no main level loaded, progress counts as shown.
  const Level* level = LevelManager::getInstance()->getMainLevel();
  if (level == nullptr || level->getName() != kDetentionCenter)
    return true;
  // Inside that level a missing quest or a missing check-list item counts as not done. The item's
  // existence is tested first, so isDone is only asked about an item the quest has.
  const Quest* quest = QuestManager::getInstance()->getByName(kDetentionQuest);
  return quest != nullptr && quest->hasChecklistItem(kDetentionItem) && quest->isDone(kDetentionItem);
}

// Reads the module's setting anew on each call, so a change takes effect at the next targeted
// indicator. No application, a module of another type or a value that yields no bool pointer all
// mean off.
bool limbNamesEnabled()
{
  const Application* application = Application::getInstancePtr();
  const auto* module =
      application != nullptr ? dynamic_cast<const VantrelAppModule*>(application->getApplicationModule()) : nullptr;
  if (module == nullptr)
    return false;
  // Held in a local so that the value outlives the pointer taken from it on the next line.
  const Tessel::Foundation::NonRTTIAny value = module->getAny(Name32("LimbNameDisplayEnabled"));
  const bool* enabled = value.getPointer<bool>();
  return enabled != nullptr && *enabled;
}
} // namespace

UIEnemyMarker::UIEnemyMarker()
{
  initGUI();
}

UIEnemyMarker::~UIEnemyMarker() = default;

// Finds or loads the sheet and keeps pointers to its parts. Without a shape manager or a sheet it
// returns early, and the root tests in the other methods then turn most calls into no-ops.
void UIEnemyMarker::initGUI()
{
  LogManager::getDefaultLog()->logMessage("VTUIEnemyMarker", "Vantrel::UIEnemyMarker::initGUI", __LINE__, 8,
                                          "Initializing EnemyMarker...");
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  if (shapes == nullptr)
    return;
  // The GUI set-up may have read the sheet with the other HUD sheets already.
  rootShape = shapes->getShapeByName(Name32("sheet_enemy_marker"));
  if (rootShape == nullptr)
    rootShape = shapes->createShapeFromFile(Name32("sheet_enemy_marker"));
  if (rootShape == nullptr)
    return;
  // Stays hidden until updateHitZoneMarker or setMarkerShapeVisible shows it; showMarker restores
  // the alpha but does not touch this flag.
  rootShape->setVisible(false);
  lockFrameShape = rootShape->getChildShapeByLogicalName(Name32(0xeda8979eu));
  lockOverlayShape = rootShape->getChildShapeByLogicalName(Name32(0x3012eaa6u));
  bracketShape = rootShape->getChildShapeByLogicalName(Name32(0x32ee62bdu));
  indicatorGroupShape = rootShape->getChildShapeByLogicalName(Name32(0x48f08402u));
  secondaryMarkerAnchorShape = rootShape->getChildShapeByLogicalName(Name32(0x8e351af5u));
  secondaryMarkerShape = rootShape->getChildShapeByLogicalName(Name32(0x807e413bu));
  // The secondary marker sits inside its anchor, which moves it.
  if (secondaryMarkerShape == nullptr && secondaryMarkerAnchorShape != nullptr)
    secondaryMarkerShape = secondaryMarkerAnchorShape->getChildShapeByLogicalName(Name32(0x807e413bu));
  promptShape = rootShape->getChildShapeByLogicalName(Name32(0x93ef73feu));
  // The ring and the button are searched for below the prompt, not below the root, so both stay
  // null when the prompt is not found.
  promptRingShape = promptShape != nullptr ? promptShape->getChildShapeByLogicalName(Name32(0xdbd686ceu)) : nullptr;
  promptButtonShape = promptShape != nullptr ? promptShape->getChildShapeByLogicalName(Name32(0xdbd9878cu)) : nullptr;
  finishingHintShape = rootShape->getChildShapeByLogicalName(Name32(0x4e5d4b0eu));
  // Each part is hidden on its own, as the root's flag is switched separately and showing the root
  // should not bring them all up. The prompt and the finishing hint are not in the list and keep
  // the state the sheet gives them.
  for (Shape* hidden : {lockFrameShape, lockOverlayShape, bracketShape, indicatorGroupShape, secondaryMarkerAnchorShape,
                        secondaryMarkerShape})
    setVisible(hidden, false);
}

glm::vec2 UIEnemyMarker::projectToMarkerSheet(const glm::vec3& p_Position) const
{
  return CameraComponent::getTransformedPositionFor3DUI(p_Position, nullptr, nullptr);
}

// Converts the projected point, measured from the top left, to an offset from the parent's centre.
// A point at (0.75, 0.25) becomes (0.25, 0.25), right of and above the centre, and (0.5, 0.5)
// becomes (0, 0).
void UIEnemyMarker::placeCentred(Shape* p_Shape, const glm::vec3& p_Position) const
{
  if (p_Shape == nullptr)
    return;
  const glm::vec2 at = projectToMarkerSheet(p_Position);
  // Sheet positions run downwards; shape positions upwards from the parent's centre.
  p_Shape->setPosition(Tessel::Math2::UVector2{at.x - 0.5f, 0.0f, 0.5f - at.y, 0.0f});
}

// Puts the prompt ring back to angle 0 and hides it. The animation is stopped first so that it is
// not left running on a hidden ring.
void UIEnemyMarker::resetRing()
{
  if (promptRingShape == nullptr)
    return;
  promptRingShape->stopAnimatingProperty(kRingProperty);
  if (auto* clockwork = promptRingShape->getComponentByName<ClockworkComponent>())
    clockwork->setClockworkAngle(0.0f);
  promptRingShape->setVisible(false);
}

// Makes the marker opaque again after a fade and clears what the previous target left behind. The
// target is only tested for null; positions arrive later through updateHitZoneMarker.
void UIEnemyMarker::showMarker(const GameObject* p_Target)
{
  if (p_Target == nullptr || rootShape == nullptr)
    return;
  // Ends a fade that hideMarker or fadeOutMarker may have left running, which would otherwise work
  // against the alpha set next.
  rootShape->stopAnimatingProperty(kAlphaValue);
  rootShape->setAlphaValue(1.0f);
  setVisible(secondaryMarkerShape, false);
  for (Shape* frame : {lockFrameShape, lockOverlayShape})
  {
    if (frame != nullptr)
      frame->setScale(glm::vec3(0.75f));
  }
  resetRing();
}

// Fades the whole sheet over a quarter of a second but hides the prompt and its ring at once. The
// root keeps its visible flag at alpha 0, so showMarker or resetMarkerAlpha is needed before
// anything can be seen again.
void UIEnemyMarker::hideMarker()
{
  fade(rootShape, 0.0f, 0.25f, 10u);
  setVisible(promptShape, false);
  resetRing();
}

void UIEnemyMarker::setMarkerShapeVisible(bool p_Visible)
{
  setVisible(rootShape, p_Visible);
}

void UIEnemyMarker::fadeOutMarker(float p_Seconds)
{
  fade(rootShape, 0.0f, p_Seconds, 0u);
}

void UIEnemyMarker::resetMarkerAlpha()
{
  if (rootShape == nullptr)
    return;
  rootShape->stopAnimatingProperty(kAlphaValue);
  rootShape->setAlphaValue(1.0f);
}

// Places and sizes the marker for the current target positions and sets which parts are visible.
// The root is made visible even when p_Show is false; p_Show governs the parts below it, while the
// prompt is moved but its visibility is left alone.
void UIEnemyMarker::updateHitZoneMarker(bool p_Show, const glm::vec3& p_Anchor, bool p_Unused, const glm::vec3& p_Top,
                                        const glm::vec3& p_Bottom, bool p_HasHitZonePoint, const glm::vec3& p_HitZonePoint)
{
  (void)p_Unused;
  if (rootShape == nullptr)
    return;
  const glm::vec2 anchor = projectToMarkerSheet(p_Anchor);
  // Same conversion as placeCentred, with 110 added as a fixed vertical offset that sets the
  // prompt apart from the anchor. setPromptPosition places it without that offset.
  if (promptShape != nullptr)
    promptShape->setPosition(Tessel::Math2::UVector2{anchor.x - 0.5f, 0.0f, 0.5f - anchor.y, 110.0f});
  placeCentred(lockFrameShape, p_Anchor);
  placeCentred(lockOverlayShape, p_Anchor);

  rootShape->setVisible(true);
  // A first pass for all parts; the three calls at the end of the method override it for the lock
  // frame, the overlay and the bracket. It also sets the secondary marker, so a setSecondaryMarker
  // call meant to differ from p_Show has to come afterwards.
  for (Shape* shown : {bracketShape, lockFrameShape, lockOverlayShape, secondaryMarkerAnchorShape, secondaryMarkerShape,
                       indicatorGroupShape})
    setVisible(shown, p_Show);

  const Level* level = LevelManager::getInstance()->getMainLevel();
  const bool inSpecialLevel = level != nullptr && level->getName() == kSpecialLevel;
  const glm::vec2 top = projectToMarkerSheet(p_Top);
  const glm::vec2 bottom = projectToMarkerSheet(p_Bottom);
  // Height of the target as a fraction of the sheet, taken from the projected points, so the
  // bracket shrinks as the enemy moves away.
  const float height = std::fabs(top.y - bottom.y);
  if (bracketShape != nullptr)
  {
    // Width is a third of the height, near enough: a height of 0.4 gives a width of 0.132.
    bracketShape->setSize(Tessel::Math2::UVector2{0.33f * height, 0.0f, height, 0.0f});
    if (p_HasHitZonePoint)
      placeCentred(bracketShape, p_HitZonePoint);
    else
      bracketShape->setPosition(Tessel::Math2::UVector2{top.x - 0.5f, 0.0f, 0.5f - top.y - 0.5f * height, 0.0f});
  }
  // The lock frame ends up hidden on every call, whatever p_Show says.
  setVisible(lockFrameShape, false);
  setVisible(lockOverlayShape, p_Show && !inSpecialLevel);
  setVisible(bracketShape, p_Show && !inSpecialLevel);
}

// Colours the lock frame and switches the bracket's corners. The highlight wins over the alternate
// colour, and white is used when neither applies.
void UIEnemyMarker::setMarkerLockState(bool p_Highlighted, bool p_UseAlternateColour,
                                       const Tessel::Math2::Color& p_AlternateColour, bool p_SecondaryEffects)
{
  if (ImageComponent* image = lockFrameShape != nullptr ? lockFrameShape->getComponentByName<ImageComponent>() : nullptr)
  {
    const glm::vec4 alternate(p_AlternateColour.r, p_AlternateColour.g, p_AlternateColour.b, p_AlternateColour.a);
    image->setImageColor(p_Highlighted ? kHighlighted : (p_UseAlternateColour ? alternate : kWhite));
  }
  if (bracketShape == nullptr)
    return;
  for (uint32_t i = 0u; i < bracketShape->getChildShapeCount(); ++i)
  {
    Shape* corner = bracketShape->getChildShapeByIndex(i);
    // Each corner holds two variants, and at most one is on: child 0 when highlighted, child 1
    // when not highlighted but with secondary effects. If both flags are set, only child 0 shows.
    Shape* first = corner->getChildShapeByIndex(0u);
    Shape* second = corner->getChildShapeByIndex(1u);
    setVisible(first, p_Highlighted);
    setEffectEnabled(first, p_Highlighted);
    setVisible(second, !p_Highlighted && p_SecondaryEffects);
    setEffectEnabled(second, !p_Highlighted && p_SecondaryEffects);
  }
}

void UIEnemyMarker::setOverlayDetailVisible(bool p_Visible)
{
  setVisible(lockOverlayShape != nullptr ? lockOverlayShape->getChildShapeByIndex(0u) : nullptr, p_Visible);
}

void UIEnemyMarker::setSecondaryMarker(bool p_Show, const glm::vec3& p_Position)
{
  setVisible(secondaryMarkerShape, p_Show);
  // When hiding, the anchor keeps its last position; the marker follows the anchor because it sits
  // inside it.
  if (p_Show)
    placeCentred(secondaryMarkerAnchorShape, p_Position);
}

// Maps a hit zone to a child of the indicator group, using one table for a viewer in front and
// another for one behind. Zones from 10 upwards give null, which also keeps the table access in
// range; the indicator methods accept that null.
UIEnemyMarker::Shape* UIEnemyMarker::getIndicatorShape(uint16_t p_HitZone, bool p_ViewerInFront) const
{
  if (indicatorGroupShape == nullptr || p_HitZone >= 10u)
    return nullptr;
  const uint8_t child = p_ViewerInFront ? kIndicatorChildFront[p_HitZone] : kIndicatorChildBack[p_HitZone];
  return indicatorGroupShape->getChildShapeByIndex(child);
}

void UIEnemyMarker::setIndicatorsVisible(bool p_Visible)
{
  setVisible(indicatorGroupShape, p_Visible);
}

void UIEnemyMarker::placeIndicator(Shape* p_Indicator, const glm::vec3& p_Position)
{
  placeCentred(p_Indicator, p_Position);
}

// Leaves the indicator itself visible but with nothing to see: children 1 (bar) and 2 (ring) go to
// alpha 0, children 0 and 3 are hidden. showIndicatorSelected can then fade the first two in.
void UIEnemyMarker::resetIndicator(Shape* p_Indicator)
{
  if (p_Indicator == nullptr)
    return;
  p_Indicator->setVisible(true);
  for (uint32_t i : {1u, 2u})
  {
    if (Shape* part = p_Indicator->getChildShapeByIndex(i))
      part->setAlphaValue(0.0f); // setting the alpha stops its animation
  }
  setVisible(p_Indicator->getChildShapeByIndex(0u), false);
  setVisible(p_Indicator->getChildShapeByIndex(3u), false);
}

// Fades the bar and the ring in over half a second. Only their alpha changes, so a bar hidden by
// showTargetedIndicator or setIndicatorProgress stays hidden.
void UIEnemyMarker::showIndicatorSelected(Shape* p_Indicator)
{
  if (p_Indicator == nullptr)
    return;
  p_Indicator->setVisible(true);
  fade(p_Indicator->getChildShapeByIndex(1u), 1.0f, 0.5f, 0u);
  fade(p_Indicator->getChildShapeByIndex(2u), 1.0f, 0.5f, 0u);
  setVisible(p_Indicator->getChildShapeByIndex(0u), false);
  setVisible(p_Indicator->getChildShapeByIndex(3u), false);
}

void UIEnemyMarker::showIndicatorIdle(Shape* p_Indicator)
{
  resetIndicator(p_Indicator);
}

// Fades the bar and ring out but leaves the indicator visible, since hiding it here would cut the
// fade short.
void UIEnemyMarker::fadeOutIndicator(Shape* p_Indicator)
{
  if (p_Indicator == nullptr)
    return;
  p_Indicator->setVisible(true);
  fade(p_Indicator->getChildShapeByIndex(1u), 0.0f, 0.5f, 0u);
  fade(p_Indicator->getChildShapeByIndex(2u), 0.0f, 0.5f, 0u);
  setVisible(p_Indicator->getChildShapeByIndex(0u), false);
  setVisible(p_Indicator->getChildShapeByIndex(3u), false);
}

// Hides at once. Running fades are stopped where they are, so the bar and ring keep their current
// alpha until another method sets it.
void UIEnemyMarker::hideIndicator(Shape* p_Indicator)
{
  if (p_Indicator == nullptr)
    return;
  stopAlpha(p_Indicator->getChildShapeByIndex(1u));
  stopAlpha(p_Indicator->getChildShapeByIndex(2u));
  setVisible(p_Indicator->getChildShapeByIndex(0u), false);
  setVisible(p_Indicator->getChildShapeByIndex(3u), false);
  p_Indicator->setVisible(false);
}

// Dresses the indicator for the aimed-at limb: images and ring colours from the gear state, bar
// colours and bar visibility from the item state. Ring and fill get starting values here, so
// setIndicatorProgress has to follow for them to show real progress.
void UIEnemyMarker::showTargetedIndicator(Shape* p_Indicator, const ObjectID& p_LimbName, int32_t p_GearState,
                                          int32_t p_ItemState)
{
  if (p_Indicator == nullptr)
    return;
  const GearLook& look = gearLook(p_GearState);
  const glm::vec4* bar = kBarColors[p_ItemState == 1 ? 1 : 0];
  const bool barVisible = p_ItemState == 1 || p_ItemState == 2;
  Shape* ring = p_Indicator->getChildShapeByIndex(2u);
  if (ring != nullptr)
  {
    if (auto* image = ring->getComponentByName<ImageComponent>())
    {
      image->setImageName(Name32(look.ringImage));
      image->setImageColor(look.ringImageColor);
    }
    if (auto* clockwork = ring->getComponentByName<ClockworkComponent>())
    {
      clockwork->setImageName(Name32(look.ringImage));
      clockwork->setColor(look.ringClockColor);
      // Angle 0 is what setIndicatorProgress gives for a fraction of 1.
      clockwork->setClockworkAngle(0.0f);
    }
  }
  Shape* barShape = p_Indicator->getChildShapeByIndex(1u);
  if (barShape != nullptr)
  {
    if (auto* image = barShape->getComponentByName<ImageComponent>())
    {
      image->setImageName(Name32(look.barImage));
      image->setImageColor(bar[0]);
    }
    if (Shape* fill = barShape->getChildShapeByIndex(0u))
    {
      if (auto* image = fill->getComponentByName<ImageComponent>())
      {
        image->setImageName(Name32(look.barImage));
        image->setImageColor(bar[1]);
      }
      // Height 12 is the fill's height at fraction 1 for gear state 0, matching the lower limit in
      // setIndicatorProgress.
      fill->setSize(Tessel::Math2::UVector2{0.0f, 44.0f, 0.0f, 12.0f});
    }
  }
  p_Indicator->setVisible(true);
  if (ring != nullptr)
    ring->setAlphaValue(1.0f);
  if (barShape != nullptr)
  {
    barShape->setVisible(barVisible);
    barShape->setAlphaValue(1.0f);
  }
  setVisible(p_Indicator->getChildShapeByIndex(0u), true);
  setVisible(p_Indicator->getChildShapeByIndex(3u), true);

  Shape* name = p_Indicator->getChildShapeByLogicalName(Name32("name"));
  // With limb names off the name shape is left as it is, neither filled nor animated.
  if (name != nullptr && limbNamesEnabled())
  {
    if (auto* text = name->getComponentByName<TextComponent>())
    {
      text->setColorTextPass0(look.ringImageColor);
      text->setTextEnabled(true);
      text->setLocalizedStringID(p_LimbName.getName());
    }
    TimedActionSequenceManager::getInstance()->playActionSequenceOn(kLimbNameSequence, name, 0u);
  }
}

// Turns the two fractions into a ring angle and a fill height, both of which shrink as progress
// grows. Where progressShown is false, both fractions are taken as 1.
void UIEnemyMarker::setIndicatorProgress(Shape* p_Indicator, int32_t p_GearState, float p_RingFraction,
                                         int32_t p_ItemState, float p_BarFraction)
{
  if (p_Indicator == nullptr)
    return;
  // Limits of the fill's height, which differ because gear state 0 uses another bar image than
  // states 1 and 2.
  const float lowest = p_GearState == 0 ? 12.0f : 7.0f;
  const float highest = p_GearState == 0 ? 38.0f : 43.0f;
  const bool shown = progressShown();
  Shape* bar = p_Indicator->getChildShapeByIndex(1u);
  Shape* ring = p_Indicator->getChildShapeByIndex(2u);
  setVisible(bar, true);
  setVisible(ring, true);
  // The angle covers the part still to go: a fraction of 0.25 gives three quarters of a full turn,
  // and 1 gives 0. setRingProgress counts the other way round.
  if (auto* clockwork = ring != nullptr ? ring->getComponentByName<ClockworkComponent>() : nullptr)
    clockwork->setClockworkAngle((1.0f - (shown ? p_RingFraction : 1.0f)) * kFullTurn);
  if (Shape* fill = bar != nullptr ? bar->getChildShapeByIndex(0u) : nullptr)
  {
    const float g = shown ? p_BarFraction : 1.0f;
    // For gear state 0 a fraction of 0.25 gives 12 + 26 * 0.75 = 31.5; 0 gives the full 38 and 1
    // gives 12.
    fill->setSize(Tessel::Math2::UVector2{0.0f, 44.0f, 0.0f, lowest + (highest - lowest) * (1.0f - g)});
  }
  // This has the last word over the earlier call that showed the bar: item states other than 1 and
  // 2 have no bar.
  setVisible(bar, p_ItemState == 1 || p_ItemState == 2);
}

void UIEnemyMarker::setPromptPosition(const glm::vec3& p_Position)
{
  placeCentred(promptShape, p_Position);
}

void UIEnemyMarker::setPromptVisible(bool p_Visible)
{
  setVisible(promptShape, p_Visible);
}

bool UIEnemyMarker::isPromptVisible() const
{
  return promptShape != nullptr && promptShape->isVisible();
}

float UIEnemyMarker::getPromptAlpha() const
{
  return promptShape != nullptr ? promptShape->getAlphaValue() : 0.0f;
}

// Shows the ring at p_Fraction of a full turn, so 0.25 is a quarter turn, or resets and hides it.
// updatePromptPulse resets the ring on every call, so a ring meant to stay visible must be set
// after it.
void UIEnemyMarker::setRingProgress(bool p_Show, float p_Fraction)
{
  if (promptRingShape == nullptr)
    return;
  auto* clockwork = promptRingShape->getComponentByName<ClockworkComponent>();
  if (p_Show)
  {
    if (clockwork != nullptr)
      clockwork->setClockworkAngle(p_Fraction * kFullTurn);
  }
  else
  {
    promptRingShape->stopAnimatingProperty(kRingProperty);
    if (clockwork != nullptr)
      clockwork->setClockworkAngle(0.0f);
  }
  promptRingShape->setVisible(p_Show);
}

// Brings the prompt's text, ring colour and button effect in line with the current binding and the
// device used last. It has to run again when either changes, as nothing here watches for that.
void UIEnemyMarker::refreshPromptBinding()
{
  Next::InputSystem* input = Tessel::Core::Globals::inputSystem;
  if (input == nullptr)
    return;
  const bool gamepad = input->getInputDeviceTypeUsedLast() == 2u;
  if (TextComponent* text = promptShape != nullptr ? promptShape->getComponentByName<TextComponent>() : nullptr)
  {
    Tessel::Foundation::String binding;
    // Without a binding string the old text stays in the component but is disabled, so a stale key
    // is not shown.
    const bool found = input->generateBindingString(kPromptAction, binding, 0u, 2.5f, false, 1);
    if (found)
      text->setText(binding, true);
    text->setTextEnabled(found);
    if (auto* image = promptShape->getComponentByName<ImageComponent>())
      image->setImageEnabled(false);
  }
  if (auto* clockwork = promptRingShape != nullptr ? promptRingShape->getComponentByName<ClockworkComponent>() : nullptr)
  {
    // Has no usable value until the query succeeds, hence the test before it is applied.
    glm::vec4 color;
    if (input->generateBindingPlatformColor(kPromptAction, color))
      clockwork->setColor(color);
  }
  auto* effect = promptButtonShape != nullptr ? promptButtonShape->getComponentByName<ParticleEffectComponent>() : nullptr;
  if (effect == nullptr)
    return;
  effect->setParticleEffectEnabled(gamepad);
  // Looked up by effect name, so the edits below go to the manager's entry and not to this
  // component.
  Tessel::UI3D::ParticleEffectData* data = Tessel::UI3D::ParticleEffectManager::getInstance()->getByName(effect->getEffectName());
  Name32 imageSet;
  Name32 image;
  if (data == nullptr || !input->queryBindingImagery(kPromptAction, imageSet, image, 0u, false))
    return;
  uint32_t count = 0u;
  for (Tessel::UI3D::ParticleEmitterData& emitter : data->emitters)
  {
    // Counts every emitter visited, including those skipped below, so no more than kMaxEmitters
    // are examined.
    if (count++ >= Tessel::UI3D::ParticleEffectData::kMaxEmitters)
      break;
    // Only emitters that draw button images are changed. The second test lets an emitter already
    // switched to this image set match again on a later refresh.
    if (emitter.imageSetName != Name32("gui_buttons") && emitter.imageSetName != imageSet)
      continue;
    emitter.imageSetName = imageSet;
    emitter.imageName = image;
    emitter.initialColorMin.a = gamepad ? 1.0f : 0.0f;
    emitter.initialColorMax.a = gamepad ? 1.0f : 0.0f;
  }
}

// Starts the pulse once the prompt is visible and fully opaque. Otherwise the prompt is hidden,
// but only when no pulse is playing, so a running one can finish first. A visible prompt at alpha
// 0.6 with no pulse is therefore hidden.
void UIEnemyMarker::updatePromptPulse()
{
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  if (promptShape != nullptr && promptShape->isVisible() && promptShape->getAlphaValue() >= 1.0f)
  {
    if (!sequences->isActionSequencePlaying(kPromptPulse))
      sequences->playActionSequenceOn(kPromptPulse, promptShape, 0u);
  }
  else if (!sequences->isActionSequencePlaying(kPromptPulse))
  {
    if (promptShape != nullptr)
    {
      promptShape->stopAnimatingProperty(kRingProperty);
      promptShape->setVisible(false);
    }
  }
  resetRing();
}

// Returns the first child of the hint, not the hint itself, and null when the hint was not found.
UIEnemyMarker::Shape* UIEnemyMarker::getFinishingHintShape() const
{
  return finishingHintShape != nullptr ? finishingHintShape->getChildShapeByIndex(0u) : nullptr;
}
} // namespace Vantrel
