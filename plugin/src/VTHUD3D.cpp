/*
 * Keeps the HUD's shapes in step with the player, the level and the hints. Most shapes are held as
 * ids and looked up on each use, so a shape that is not loaded is skipped. The constructor fills
 * the ids, then registers for skill cooldowns and for level and hint events; the destructor undoes
 * the registrations. Hints sit in two lists: hintComponents holds those known in the level,
 * hintMarkers those with a marker, whose shape comes from a small pool and must go back to it when
 * the entry is dropped.
 */
#include "VTHUD3D.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselFoundationGlobals.h"
#include "TesselUI3DShapeManager.h"
#include "VTAppModuleAccess.h"
#include "VTApplicationModule.h"
#include "VTGameplay.h"
#include "VTHintComponents.h"
#include "VTNextMainGameState.h"
#include "VTPropertyNames.h"

#include <algorithm>
#include <string>

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::Foundation::String;
using Tessel::UI3D::ShapeManager;

namespace
{
const Name32 kHintComponentType(0x4a0d2d27u);
const Name32 kMarkerParent(0x57e5ffe9u);

// The game object an event is about: the object argument, else the sender.
GameObject* eventGameObject(EventArgs& p_Args)
{
  if (p_Args.getType() == EventArgs::kTypeObject)
  {
    // An object argument that is not a game object does not end the search; the sender is tried
    // next.
    if (auto* object = dynamic_cast<GameObject*>(static_cast<ObjectEventArgs&>(p_Args).getObject()))
      return object;
  }
  return dynamic_cast<GameObject*>(p_Args.getSender());
}

// Gives an empty weak reference for a null object, so callers need only test whether the result is
// live.
WeakPtr<HintComponent> hintComponentOf(const GameObject* p_Object)
{
  return p_Object != nullptr ? p_Object->getComponent<HintComponent>() : WeakPtr<HintComponent>();
}
} // namespace

// Slot 0 of both rows gets its ids by name here, while the other slots are read from their groups
// by readSlotGroups. The connections come last, when the ids are in place.
HUD3D::HUD3D()
{
  statusBackgroundShape = ObjectID(Name32(0xacc4e3b0u));
  bloodVignetteSheet = ObjectID("sheet_blood_vignette");
  hudSheet = ObjectID("sheet_hud");
  opacityShape = ObjectID(Name32(0x2ac69dffu));
  statusFrameShape = ObjectID(Name32(0x835fd92du));
  statusGlowShape = ObjectID(Name32(0xb85bc7e0u));
  questIndicatorShape = ObjectID(Name32(0x33034a0cu));
  healthBarShape = ObjectID(Name32(0x1a96f7b6u));
  healthBarExtraShape = ObjectID(Name32(0x2e128a5eu));
  staminaBarExtraShape = ObjectID(Name32(0x421bf616u));
  staminaBarShape = ObjectID(Name32(0x5574dd87u));
  energyBarExtraShape = ObjectID(Name32(0x34ae49cdu));
  energyBarShape = ObjectID(Name32(0xde92088au));
  statusExtraShape = ObjectID(Name32(0x410f0519u));
  const uint32_t gauges[4] = {0xeed5cff3u, 0x9686d9d3u, 0x195f4b48u, 0x99c0393eu};
  for (uint32_t i = 0u; i < 4u; ++i)
    radialGaugeShapes[i] = ObjectID(Name32(gauges[i]));
  actionSlotShapes[0] = ObjectID(Name32(0x5b57f91eu));
  actionSlotImageShapes[0] = ObjectID(Name32(0xb064a6bau));
  actionSlotCooldownShapes[0] = ObjectID(Name32(0x99ea1702u));
  actionSlotInnerShapes[0] = ObjectID(Name32(0xa93af42eu));
  actionSlotFrameShapes[0] = ObjectID(Name32(0x6c9f67b6u));
  actionSlotBurstShapes[0] = ObjectID(Name32(0x89fdef98u));
  actionSlotGroupShape = ObjectID(Name32(0x44deab1au));
  quickSlotShapes[0] = ObjectID(Name32(0xa373fdbdu));
  quickSlotKeyShapes[0] = ObjectID(Name32(0x437b4876u));
  quickSlotIconShapes[0] = ObjectID(Name32(0x825e08dbu));
  quickSlotFlashShapes[0] = ObjectID(Name32(0x8496a3fau));
  quickSlotClockShapes[0] = ObjectID(Name32(0xf827f6c6u));
  quickSlotCountTextShapes[0] = ObjectID(Name32(0xb7bb1a4du));
  quickSlotContentShapes[0] = ObjectID(Name32(0x3af26c69u));
  quickSlotCountShapes[0] = ObjectID(Name32(0xe36f08d7u));
  quickSlotGroupShape = ObjectID(Name32(0x0a480bd5u));
  hintPanelShape = ObjectID(Name32(0xfd55286au));
  const uint32_t panel[5] = {0x25af166eu, 0x1098f576u, 0x3e0d22a6u, 0x215b82cbu, 0x6149cc03u};
  for (uint32_t i = 0u; i < 5u; ++i)
    hintPanelShapes[i] = ObjectID(Name32(panel[i]));
  hintPanelPointerShape = ObjectID(Name32(0x2963d93fu));
  const uint32_t proficiency[3] = {0xbe58bf27u, 0xc74cdbe4u, 0x743ccfd0u};
  for (uint32_t i = 0u; i < 3u; ++i)
    proficiencyShapes[i] = ObjectID(Name32(proficiency[i]));
  weaponTypeIconShape = ObjectID(Name32(0xdda6de85u));
  buffDebuffListShape = ObjectID(Name32(0xdfe952bdu));
  guiStackShape = ObjectID(Name32(0xc9fec398u));
  chargeMeterShape = ObjectID(Name32(0xba1e9024u));
  energySegmentsFillShape = ObjectID(Name32(0x5a73a2ccu));
  energyDecayMarkerShape = ObjectID(Name32(0xb5d98ab5u));
  energyPartialSegmentShape = ObjectID(Name32(0x81bd182fu));
  energyGainPreviewShape = ObjectID(Name32(0x4b4e704du));
  const uint32_t fronts[3] = {0x82d6f4c2u, 0xe5438331u, 0xce7418eeu};
  const uint32_t backs[3] = {0x6df41622u, 0x90c68af3u, 0x5c9dd2f6u};
  for (uint32_t i = 0u; i < 3u; ++i)
  {
    barFrontShapes[i] = ObjectID(Name32(fronts[i]));
    barBackShapes[i] = ObjectID(Name32(backs[i]));
  }
  barLossColors[0] = glm::vec4(1.0f, 0.5f, 0.15f, 1.0f);
  // Channels written as 0 to 255 are divided down to the range 0 to 1; 185 becomes about 0.73.
  barLossColors[1] = glm::vec4(185.0f, 211.0f, 140.0f, 255.0f) / 255.0f;
  barLossColors[2] = glm::vec4(129.0f, 203.0f, 205.0f, 255.0f) / 255.0f;
  barBackColors[0] = glm::vec4(0.0f, 1.0f, 0.0f, 1.0f);
  barBackColors[1] = glm::vec4(174.0f, 243.0f, 142.0f, 255.0f) / 255.0f;
  barBackColors[2] = glm::vec4(129.0f, 203.0f, 205.0f, 255.0f) / 255.0f;
  for (Name32& skill : actionSlotSkillNames)
    skill = Name32(0xbdb65b11u);
  // The same id as statusExtraShape, so both members address one shape and a change made through
  // either shows in the other.
  elementalStatusShape = ObjectID(Name32(0x410f0519u));
  pendingBurstShape = ObjectID(Name32(0x16567672u));

  // Needs the ids of the two slot groups, so it cannot move above their assignments.
  readSlotGroups();

  // The manager is handed this object's address, which is why the destructor has to withdraw it.
  SkillManager::getInstance()->setCooldownListener(this);

  Object::Connect(LevelManager::EventMainLevelAboutToChange, EventHandler::bind<&HUD3D::onMainLevelAboutToChange>(this),
                  0u, false, false, nullptr);
  Object::Connect(kEventHintAdded, EventHandler::bind<&HUD3D::onHintComponentLoaded>(this), 0u, false, false, nullptr);
  Object::Connect(kEventHintRemoved, EventHandler::bind<&HUD3D::onHintComponentUnloaded>(this), 0u, false, false,
                  nullptr);
}

// Disconnects the handlers before emptying the lists, so that no event can reach an object being
// torn down. Each connection made in the constructor needs its counterpart here.
HUD3D::~HUD3D()
{
  Object::Disconnect(LevelManager::EventMainLevelAboutToChange, EventHandler::bind<&HUD3D::onMainLevelAboutToChange>(this));
  Object::Disconnect(kEventHintAdded, EventHandler::bind<&HUD3D::onHintComponentLoaded>(this));
  Object::Disconnect(kEventHintRemoved, EventHandler::bind<&HUD3D::onHintComponentUnloaded>(this));
  // Withdraws the listener only if it is still this object; another one registered in the meantime
  // keeps its place.
  if (SkillManager::getInstance()->getCooldownListener() == this)
    SkillManager::getInstance()->setCooldownListener(nullptr);
  hintComponents.clear();
  hintComponents.shrink_to_fit();
  focusedHintMarker = nullptr;
  hintMarkers.clear();
  freeHintMarkerShapes.clear();
  buffDebuffEntries.clear();
  playerActorController.reset();
  playerStats.reset();
}

void HUD3D::readSlotGroups()
{
  // Slots 1 to 4 of both rows are the children of their group, in the sheet's order; the
  // sheets are loaded before the HUD is made, so a missing child is a broken sheet.
  auto childName = [](Shape* p_Shape, std::initializer_list<uint32_t> p_Path) {
    // Follows child indices downwards from the slot: {5, 1} is the second child of the slot's
    // sixth child, and an empty path is the slot itself. Once a step finds nothing the shape stays
    // null, and the result is an empty id.
    for (uint32_t index : p_Path)
      p_Shape = p_Shape != nullptr ? p_Shape->getChildShapeByIndex(index) : nullptr;
    return p_Shape != nullptr ? ObjectID(p_Shape->getName()) : ObjectID();
  };
  Shape* actionGroup = shape(actionSlotGroupShape);
  Shape* quickGroup = shape(quickSlotGroupShape);
  // An incomplete sheet is logged and the loops below still run; a missing group simply leaves its
  // slots with empty ids.
  if (actionGroup == nullptr || quickGroup == nullptr || actionGroup->getChildShapeCount() < 4u ||
      quickGroup->getChildShapeCount() < 4u)
    LogManager::getDefaultLog()->logMessage(__FILE__, "Vantrel::HUD3D::HUD3D", __LINE__, 3,
                                            "The HUD's slot groups are missing or hold fewer than four slots; "
                                            "the missing slots are not shown");
  // Slot i is child i - 1 of the group, because slot 0 lies outside it and already has its ids.
  for (uint32_t i = 1u; i < kSlotCount; ++i)
  {
    Shape* slot = actionGroup != nullptr ? actionGroup->getChildShapeByIndex(i - 1u) : nullptr;
    actionSlotShapes[i] = childName(slot, {});
    actionSlotImageShapes[i] = childName(slot, {2u});
    actionSlotCooldownShapes[i] = childName(slot, {1u});
    actionSlotInnerShapes[i] = childName(slot, {5u, 1u});
    actionSlotFrameShapes[i] = childName(slot, {5u});
    actionSlotBurstShapes[i] = childName(slot, {4u, 0u});
  }
  for (uint32_t i = 1u; i < kSlotCount; ++i)
  {
    Shape* slot = quickGroup != nullptr ? quickGroup->getChildShapeByIndex(i - 1u) : nullptr;
    quickSlotShapes[i] = childName(slot, {});
    quickSlotKeyShapes[i] = childName(slot, {0u});
    quickSlotIconShapes[i] = childName(slot, {2u});
    quickSlotFlashShapes[i] = childName(slot, {5u});
    quickSlotClockShapes[i] = childName(slot, {2u, 0u});
    quickSlotCountTextShapes[i] = childName(slot, {6u, 1u});
    quickSlotContentShapes[i] = childName(slot, {7u, 0u});
    quickSlotCountShapes[i] = childName(slot, {6u});
  }
}

// The lookup behind nearly every method here. It gives null without a shape manager, so the result
// has to be tested before use.
HUD3D::Shape* HUD3D::shape(const ObjectID& p_Id) const
{
  ShapeManager* manager = ShapeManager::getInstancePtr();
  return manager != nullptr ? manager->getObjectByID(p_Id) : nullptr;
}

// Replaces only the references that have gone dead and returns at once when both are live, which
// keeps repeated calls cheap. Without a player the references stay as they are until a later call.
void HUD3D::refetchPlayerComponents()
{
  if (playerStats.isValid() && playerActorController.isValid())
    return;
  const Application* application = Application::getInstancePtr();
  const GameObject* player = application != nullptr ? application->getPlayer(0u) : nullptr;
  if (player == nullptr)
    return;
  if (!playerStats.isValid())
    playerStats = player->getComponent<CharacterStatsComponent>();
  if (!playerActorController.isValid())
    playerActorController = player->getComponent<ActorControllerComponent>();
}

// Follows the device used last, so the answer can change while the game runs. Without an input
// system it is false.
bool HUD3D::isGamepad() const
{
  return Tessel::Core::Globals::inputSystem != nullptr &&
         Tessel::Core::Globals::inputSystem->getInputDeviceTypeUsedLast() == 2u;
}

void HUD3D::fadeInShape(const ObjectID& p_Id)
{
  Shape* target = shape(p_Id);
  // Leaves a shape that is already opaque alone, so repeated calls do not start a new animation
  // each time.
  if (target == nullptr || !(target->getAlphaValue() < 1.0f))
    return;
  // Without a clock the animation runs on real time, so slow motion or a pause does not hold it
  // back.
  if (Interpolator* animation = target->animate(kAlphaValue, 1.0f, 0.01f, 0u))
    animation->setClock(nullptr);
}

// Takes a full second, while fadeInShape is done in a hundredth, and starts whatever the current
// alpha is.
void HUD3D::fadeOutShape(const ObjectID& p_Id)
{
  if (Shape* target = shape(p_Id))
  {
    if (Interpolator* animation = target->animate(kAlphaValue, 0.0f, 1.0f, 0u))
      animation->setClock(nullptr);
  }
}

// Turns window size, HUD scale and aspect setting into a native resolution and a scale mode for
// the sheets. It returns false without writing either output when there is no usable layout. In
// every computed case a larger scale gives a smaller resolution.
bool HUD3D::computeHudLayout(uint32_t p_Width, uint32_t p_Height, float p_Scale, uint32_t p_AspectRatio,
                             glm::vec2& p_Resolution, uint8_t& p_ScaleMode)
{
  // Settings above 4 get a fixed layout. The test precedes the window check, so they succeed even
  // for a window without area.
  if (p_AspectRatio > 4u)
  {
    p_Resolution = glm::vec2(1920.0f, 1080.0f);
    p_ScaleMode = 1u;
    return true;
  }
  // A window without area or a scale of 0 has no layout to give; the sheets keep theirs.
  if (p_Width == 0u || p_Height == 0u || !(p_Scale > 0.0f))
    return false;
  const float w = static_cast<float>(p_Width);
  const float h = static_cast<float>(p_Height);
  switch (p_AspectRatio)
  {
  case 0u:
  {
    // The smaller ratio decides, so the layout covers at least 1920 by 1080 at scale 1 and grows
    // along the longer side. A 3440 by 1440 window has ratios of about 1.79 and 1.33 and gets 2580
    // by 1080.
    const float m = std::min(w / 1920.0f, h / 1080.0f);
    p_Resolution = glm::vec2(w / p_Scale / m, h / p_Scale / m);
    p_ScaleMode = 1u;
    break;
  }
  case 1u:
  {
    // The largest 16:9 area that fits the window, in window pixels: 3440 by 1440 gives 2560 by
    // 1440 at scale 1.
    const float m = std::min(h / 1080.0f, w / 1920.0f);
    p_Resolution = glm::vec2(1920.0f * m / p_Scale, 1080.0f * m / p_Scale);
    p_ScaleMode = 2u;
    break;
  }
  case 2u:
    // This and the cases below use the window's height alone and derive the width from a fixed
    // ratio. Here a height of 1440 gives a width of 2304 at scale 1.
    p_Resolution = glm::vec2(1.6f * h / p_Scale, h / p_Scale);
    p_ScaleMode = 2u;
    break;
  case 3u:
    // The factor is 64/27: a height of 1080 gives a width of 2560.
    p_Resolution = glm::vec2(2.3703704f * h / p_Scale, h / p_Scale);
    p_ScaleMode = 2u;
    break;
  default:
    // Reached only by setting 4, as larger ones have returned above. The factor is 32/15, so a
    // height of 1080 gives a width of 2304.
    p_Resolution = glm::vec2(2.1333334f * h / p_Scale, h / p_Scale);
    p_ScaleMode = 2u;
    break;
  }
  return true;
}

// Computes one layout and gives it to all the listed sheets. Without the application module it
// falls back to scale 1 and aspect setting 0.
void HUD3D::applyHudLayout()
{
  const Application* application = Application::getInstancePtr();
  const Rect2D window = application != nullptr ? application->getWindowSize() : Rect2D{};
  const VantrelAppModule* module = appModule();
  const float scale = module != nullptr ? module->getHUDScale() : 1.0f;
  const uint32_t aspect = module != nullptr ? module->getHUDAspectRatio() : 0u;
  glm::vec2 resolution(0.0f);
  uint8_t mode = 1u;
  if (!computeHudLayout(window.width, window.height, scale, aspect, resolution, mode))
  {
    LogManager::getDefaultLog()->logMessage(__FILE__, "Vantrel::HUD3D::applyHudLayout", __LINE__, 2,
                                            String(("No HUD layout for a " + std::to_string(window.width) + "x" +
                                                    std::to_string(window.height) + " window at scale " +
                                                    std::to_string(scale) + "; the last layout stays")
                                                       .c_str()));
    return;
  }
  const ObjectID sheets[7] = {hudSheet,
                              ObjectID("sheet_conversation"),
                              ObjectID("sheet_popup"),
                              ObjectID("sheet_trc_xr"),
                              ObjectID("sheet_skip_hint"),
                              ObjectID("sheet_enemy_marker"),
                              ObjectID("sheet_notifications")};
  for (const ObjectID& id : sheets)
  {
    Shape* sheetShape = shape(id);
    auto* sheet = sheetShape != nullptr ? sheetShape->getComponentByName<Tessel::UI3D::SheetComponent>() : nullptr;
    // One missing sheet is logged and passed over, and the remaining ones are still laid out.
    if (sheet == nullptr)
    {
      LogManager::getDefaultLog()->logMessage(__FILE__, "Vantrel::HUD3D::applyHudLayout", __LINE__, 2,
                                              "The sheet '" + id.getName().getString() +
                                                  "' is not loaded or has no sheet component; it is not laid out");
      continue;
    }
    sheet->setNativeResolution(resolution);
    sheet->setScaleMode(mode);
    sheet->setScaleType(1u);
  }
}

// A sheet that is not loaded reads as fully transparent, in line with isHudVisible, which then
// answers false.
float HUD3D::getHudAlpha() const
{
  const Shape* sheet = shape(hudSheet);
  return sheet != nullptr ? sheet->getAlphaValue() : 0.0f;
}

void HUD3D::setHudAlpha(float p_Alpha)
{
  if (Shape* sheet = shape(hudSheet))
    sheet->setAlphaValue(p_Alpha);
}

bool HUD3D::isHudVisible() const
{
  const Shape* sheet = shape(hudSheet);
  return sheet != nullptr && sheet->isVisible();
}

// Gathers the main level's hints afresh, refreshes the HUD, hides the hint panel and only then
// marks the HUD active. Hints added later arrive through onHintComponentLoaded.
void HUD3D::onGameStateActivated(const InjectableTable* p_Injectables, const DroneSlotTable* p_DroneSlots,
                                 bool p_SlotsHidden, float /*p_FinisherCost*/)
{
  if (const Level* level = LevelManager::getInstance()->getMainLevel())
  {
    const GameObjectManager::ComponentArray found = GameObjectManager(*level).getComponentArray(kHintComponentType);
    // At most 6144 hints are taken over; further ones found in the level are left out.
    const size_t count = std::min<size_t>(found.size(), 6144u);
    hintComponents.clear();
    for (size_t i = 0u; i < count; ++i)
    {
      WeakPtr<HintComponent> hint;
      if (found[i] != nullptr && found[i]->getGameObject() != nullptr)
        hint = hintComponentOf(found[i]->getGameObject());
      // An entry is added even when no hint was found for it. Such an empty reference is harmless
      // to the searches here, which compare against a live hint.
      hintComponents.push_back(hint);
    }
  }
  refreshHud(true, false, p_SlotsHidden, p_Injectables, p_DroneSlots);
  hideHintPanel();
  hudActive = true;
}

// Counterpart of onGameStateActivated. Marker shapes go back to the pool, but hintComponents is
// kept; the next activation in a level gathers it again.
void HUD3D::resetOnGameStateDeactivated()
{
  hudActive = false;
  fadeOutHintPanel();
  refreshHud(false, false, true, nullptr, nullptr);
  for (HintMarkerEntry& entry : hintMarkers)
    releaseHintMarker(entry.markerShape);
  hintMarkers.clear();
}

// Lets go of the old level's hints and markers first, whatever the next level is, then shows the
// three player bars unless the next level is one of two exceptions.
bool HUD3D::onMainLevelAboutToChange(EventArgs& p_Args)
{
  releaseAllHintMarkers();
  const auto* change = dynamic_cast<MainLevelChangeEventArgs*>(&p_Args);
  const Level* next = change != nullptr ? change->getNewLevel() : nullptr;
  if (next == nullptr)
    return false;
  // The level's own name counts if it is valid; otherwise the object's name is used.
  const Name32 name = next->getLevelName().valid() ? next->getLevelName() : next->getName();
  // For these two levels the bars are not hidden, just left as they are.
  if (name == Name32("intro_plane") || name == Name32(0x687aa501u))
    return false;
  for (const ObjectID& bar : {healthBarShape, staminaBarShape, energyBarShape})
  {
    if (Shape* target = shape(bar))
      target->setVisible(true);
  }
  return false;
}

bool HUD3D::onHintComponentLoaded(EventArgs& p_Args)
{
  WeakPtr<HintComponent> hint = hintComponentOf(eventGameObject(p_Args));
  HintComponent* live = hint.getLive();
  if (live == nullptr)
    return false;
  // A hint announced again (already gathered on activation) is listed once.
  const bool listed = std::any_of(hintComponents.begin(), hintComponents.end(),
                                  [live](const WeakPtr<HintComponent>& p_Entry) { return p_Entry.getLive() == live; });
  if (!listed)
    hintComponents.push_back(hint);
  return false;
}

// Removes a departing hint from the panel, the marker list and the known hints, in that order.
// When the hint can no longer be resolved, nothing is changed.
bool HUD3D::onHintComponentUnloaded(EventArgs& p_Args)
{
  WeakPtr<HintComponent> hint = hintComponentOf(eventGameObject(p_Args));
  HintComponent* live = hint.getLive();
  // Focus is dropped before the marker's shape returns to the pool, so the panel does not go on
  // showing a hint that is leaving.
  if (focusedHintMarker != nullptr && live != nullptr && focusedHintMarker->hint.getLive() == live)
  {
    fadeOutHintPanel();
    focusedHintMarker = nullptr;
  }
  if (live == nullptr)
    return false;
  // The index has 8 bits, so the list must stay below 256 entries for the loop to reach its end.
  for (uint8_t i = 0u; i < hintMarkers.size(); ++i)
  {
    if (hintMarkers[i].hint.getLive() != live)
      continue;
    releaseHintMarker(hintMarkers[i].markerShape);
    // Entries after it move down one place, in order.
    for (uint8_t j = i; j + 1u < hintMarkers.size(); ++j)
      hintMarkers[j] = hintMarkers[j + 1u];
    // After the shift the last place is a leftover: removing B from A, B, C, D leaves A, C, D, D,
    // and this drops the second D.
    hintMarkers.pop_back();
    break;
  }
  auto found = std::find_if(hintComponents.begin(), hintComponents.end(),
                            [live](const WeakPtr<HintComponent>& p_Entry) { return p_Entry.getLive() == live; });
  if (found != hintComponents.end())
    hintComponents.erase(found);
  return false;
}

void HUD3D::tickStatusRevealTimer(float p_Seconds)
{
  statusRevealTimer -= p_Seconds;
  if (statusRevealTimer > 0.0f)
    return;
  statusRevealTimer = 0.1f;
  if (Shape* indicator = shape(questIndicatorShape))
    indicator->setVisible(true);
}

// Fades the status shapes over the time left on the reveal timer, so they arrive as
// tickStatusRevealTimer brings back the indicator hidden here. The opacity setting applies to one
// shape; the other two go to full alpha.
void HUD3D::fadeInStatusShapes()
{
  const VantrelAppModule* module = appModule();
  const float opacity = module != nullptr ? module->getHUDOpacity() : 0.5f;
  const std::pair<ObjectID, float> targets[3] = {{opacityShape, opacity}, {statusFrameShape, 1.0f}, {statusGlowShape, 1.0f}};
  for (const auto& [id, alpha] : targets)
  {
    if (Shape* target = shape(id))
    {
      if (Interpolator* animation = target->animate(kAlphaValue, alpha, statusRevealTimer, 0u))
        animation->setClock(nullptr);
    }
  }
  if (Shape* indicator = shape(questIndicatorShape))
    indicator->setVisible(false);
}

void HUD3D::onOutOfStamina()
{
  LogManager::getDefaultLog()->logMessage(__FILE__, "Vantrel::HUD3D::onOutOfStamina", __LINE__, 1, "out of stamina.");
}

// Collects the shapes marker1 to marker8 under their parent, hidden, as stock for the hint
// markers. It does not look for shapes already in the pool, so it expects to start with an empty
// one.
void HUD3D::fillHintMarkerPool()
{
  // While this is set, releaseHintMarker resets a shape but does not put it in the pool, so a
  // shape cannot enter twice during the fill.
  fillingMarkerPool = true;
  Shape* parent = shape(ObjectID(kMarkerParent));
  for (uint32_t i = 1u; i <= 8u && parent != nullptr; ++i)
  {
    Shape* marker = parent->getChildShapeByLogicalName(Name32(String(("marker" + std::to_string(i)).c_str())));
    // Goes on to the next number instead of stopping, so a gap in the sheet does not cost the
    // markers after it.
    if (marker == nullptr || freeHintMarkerShapes.full())
      continue;
    marker->setVisible(false);
    freeHintMarkerShapes.push_back(marker);
  }
  fillingMarkerPool = false;
}

// Hides the shape and restores its rotation, scale and alpha, so that the next hint to use it does
// not inherit the last one's look. It does not touch hintMarkers; the caller has to remove the
// entry, or the shape would be in use and free at once.
void HUD3D::releaseHintMarker(Shape* p_Shape)
{
  if (p_Shape == nullptr)
    return;
  p_Shape->setVisible(false);
  p_Shape->setRotation(0.0f);
  p_Shape->setScale(glm::vec3(1.0f));
  p_Shape->setAlphaValue(0.65f);
  if (!freeHintMarkerShapes.full() && !fillingMarkerPool)
    freeHintMarkerShapes.push_back(p_Shape);
}

// Goes further than the cleanup on deactivation: it also forgets the focused marker and the list
// of known hints, as a level change needs.
void HUD3D::releaseAllHintMarkers()
{
  for (HintMarkerEntry& entry : hintMarkers)
    releaseHintMarker(entry.markerShape);
  hintMarkers.clear();
  if (focusedHintMarker != nullptr)
    fadeOutHintPanel();
  focusedHintMarker = nullptr;
  hintComponents.clear();
}

// Fades the panel over 0.15 seconds. hintPanelHidden is set at once, even if the panel is not
// loaded, so it tells the intended state and not whether the fade has finished.
void HUD3D::fadeOutHintPanel()
{
  hintPanelHidden = true;
  if (Shape* panel = shape(hintPanelShape))
  {
    panel->animate(kAlphaValue, 0.0f, 0.15f, 9u);
  }
}

void HUD3D::hideHintPanel()
{
  hintPanelHidden = true;
  if (Shape* panel = shape(hintPanelShape))
  {
    // Sets the alpha directly, so the panel is gone at once instead of fading as in
    // fadeOutHintPanel.
    panel->setAlphaValue(0.0f);
    panel->animate(kAlphaValue, 0.0f, 0.01f, 9u);
  }
}

// Drops the focus only if p_Hint is the focused hint, so a caller finished with some other hint
// does not close the panel.
void HUD3D::clearCurrentHint(const HintComponent* p_Hint)
{
  if (focusedHintMarker != nullptr && p_Hint != nullptr && focusedHintMarker->hint.getLive() == p_Hint)
    dropFocusedHint();
}

void HUD3D::dropFocusedHint()
{
  // Without a focused marker the panel is left alone, so calling this twice starts no second fade.
  if (focusedHintMarker != nullptr)
    fadeOutHintPanel();
  focusedHintMarker = nullptr;
}

void HUD3D::flashBloodVignette()
{
  Shape* sheet = shape(bloodVignetteSheet);
  Shape* overlay = sheet != nullptr ? sheet->getChildShapeByIndex(0u) : nullptr;
  if (overlay == nullptr)
    return;
  // Jumps to full strength and then eases back to 0.875, not to 0, so the overlay remains visible
  // after the flash.
  overlay->setAlphaValue(1.0f);
  // On the game's clock: a paused game holds the flash.
  overlay->animate(kAlphaValue, 0.875f, 0.35f, 0u);
}

// Shows the icon for p_ItemType or, when that is null, for the weapon equipped in slot 0. It does
// nothing until playerStats is live, even if a type is passed, because the player is reached
// through that component.
void HUD3D::updateWeaponCategoryIcon(const ItemType* p_ItemType)
{
  if (!playerStats.isValid())
    return;
  const ItemType* type = p_ItemType;
  if (type == nullptr)
  {
    const GameObject* player = playerStats->getGameObject();
    const CombatGearComponent* gear = player != nullptr ? player->findComponent<CombatGearComponent>() : nullptr;
    type = gear != nullptr ? gear->getEquippedWeaponItemType(0u) : nullptr;
  }
  equippedWeaponTypeName = type != nullptr ? ObjectID(type->getName()) : ObjectID();
  // The icon used when there is no weapon or none of the five flags matches.
  Name32 icon(0x2f1ba199u);
  const uint32_t flags = type != nullptr ? type->getItemFlags() : 0u;
  const struct
  {
    uint32_t flag;
    int32_t category;
    uint32_t icon;
  } kinds[5] = {{0x8000u, 0, 0x1faca41eu},
                {0x10000u, 1, 0x772ef524u},
                {0x20000u, 2, 0xc31e08d8u},
                {0x40000u, 3, 0x4ae05908u},
                {0x80000u, 4, 0xd87f36e6u}};
  // There is no early exit, so with several flags set the last match wins: 0x18000 contains the
  // first two flags and gives category 1.
  for (const auto& kind : kinds)
  {
    if ((flags & kind.flag) != 0u)
    {
      equippedWeaponCategory = kind.category;
      icon = Name32(kind.icon);
    }
  }
  if (Shape* iconShape = shape(weaponTypeIconShape))
  {
    if (auto* image = iconShape->getComponentByName<Tessel::UI3D::ImageComponent>())
      image->setImageName(icon);
  }
  if (HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr())
    gameplay->scheduleDeathHudEffect();
}

void HUD3D::fadeQuickSlotFlashes()
{
  for (const ObjectID& id : quickSlotFlashShapes)
  {
    Shape* flash = shape(id);
    // Only a flash at full alpha starts to fade. One already fading is below 1 and is skipped, so
    // frequent calls do not restart its animation.
    if (flash == nullptr || std::abs(flash->getAlphaValue() - 1.0f) >= 0.000001f)
      continue;
    // On the game's clock: a paused game holds the fade.
    flash->animate(kAlphaValue, 0.0f, 0.25f, 0u);
  }
}

void HUD3D::restartQuickSlotIconEffect(int32_t p_Slot)
{
  // Checked while still signed, so a negative slot is refused before it can serve as an index.
  if (p_Slot < 0 || p_Slot >= static_cast<int32_t>(kSlotCount))
    return;
  if (Shape* icon = shape(quickSlotIconShapes[p_Slot]))
  {
    // Switching the effect off and on again restarts it even when it was already enabled.
    icon->setPropertyValue(Name32("ParticleEffectEnabled"), "false");
    icon->setPropertyValue(Name32("ParticleEffectEnabled"), "true");
  }
}

// Stretches the preview bar to the gain's share of the player's maximum, which is read through the
// gameplay object's reference and not through playerStats.
void HUD3D::showEnergyGainPreview(int32_t p_Amount)
{
  const HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr();
  const CharacterStatsComponent* stats = gameplay != nullptr ? gameplay->m_Player.characterStats.getLive() : nullptr;
  if (stats == nullptr)
    return;
  Shape* preview = shape(energyGainPreviewShape);
  if (preview == nullptr)
    return;
  const float maximum = static_cast<float>(stats->_getExternalCombinedMana());
  // Without an energy maximum there is nothing to preview against.
  const float fill = maximum > 0.0f ? static_cast<float>(p_Amount) * 100.0f / maximum : 0.0f;
  // The horizontal scale counts in percent: a gain of 50 with a maximum of 200 gives 25. The
  // amount is not clamped, so a gain above the maximum goes past 100.
  preview->setScale(glm::vec3(fill, 1.0f, 1.0f));
}

// Sets both shapes to scale 1, which for the gain preview is the width of one percent and not a
// full bar.
void HUD3D::resetPreviewScales()
{
  for (const ObjectID& id : {energySegmentsFillShape, energyGainPreviewShape})
  {
    if (Shape* target = shape(id))
      target->setScale(glm::vec3(1.0f));
  }
}
} // namespace Vantrel
