/*
 * Keeps one shared, fixed-size list of coloured highlights on mesh instances and drives the
 * renderer from it. highlightObject turns flags into objects, addObject lets through what is
 * shown, and addMeshEntry stores or refreshes an entry. update then fades the timed entries and
 * erases the finished ones, while entries with a time of -1 or less stay until they are removed or
 * their mesh dies.
 */
#include "VTLimbHighlighting.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreItem.h"
#include "TesselCoreLog.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreMorphMeshComponent.h"

#include <algorithm>

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Math2::Color;
using MeshRef = Tessel::Renderer::Resources::Ref;

LimbHighlighting::EntryList LimbHighlighting::highlightEntries;

namespace
{
const Name32 kExoChild(0x32343BDCu);
const Name32 kWeaponArm(0xAAA4A62Fu);
const Name32 kOtherArm(0xAAA4A629u);
const Name32 kNoWeaponHighlight(0x0CB625DFu);
constexpr uint32_t kTwoHandedItemFlag = 0x80000u;

bool sameColor(const Color& p_A, const Color& p_B)
{
  // Exact comparison is enough here, as the same packed value converts to the same floats each
  // time.
  return p_A.r == p_B.r && p_A.g == p_B.g && p_A.b == p_B.b && p_A.a == p_B.a;
}
} // namespace

Color LimbHighlighting::colorFromRgba(uint32_t p_Rgba)
{
  // Red sits in the top byte and alpha in the lowest: 0xFF8000FF gives r 1.0, g 128/255 or about
  // 0.502, b 0.0 and a 1.0.
  return Color{static_cast<float>((p_Rgba >> 24u) & 0xFFu) / 255.0f, static_cast<float>((p_Rgba >> 16u) & 0xFFu) / 255.0f,
               static_cast<float>((p_Rgba >> 8u) & 0xFFu) / 255.0f, static_cast<float>(p_Rgba & 0xFFu) / 255.0f};
}

void LimbHighlighting::highlightObject(int32_t p_GroupId, int32_t p_Key, uint32_t p_Flags, float p_Duration,
                                       const Color& p_Color, GameObject* p_Object, const Name32& p_ChildName)
{
  if (p_Object == nullptr)
    return;
  const LimbHighlightRequest request{p_GroupId, p_Key, p_Duration, p_Color};
  // The flags are tested independently, so one call can highlight several objects. A child that is
  // not found is harmless, since addObject returns on null.
  if ((p_Flags & HighlightSelf) != 0u)
    request.addObject(p_Object);
  if ((p_Flags & HighlightExoChild) != 0u)
    request.addObject(p_Object->getChildByName(kExoChild));
  if ((p_Flags & HighlightNamedChild) != 0u)
    request.addObject(p_Object->getChildByName(p_ChildName));
  // For the weapon p_ChildName is not looked up as a child; it tells which arm is meant, and the
  // weapon itself is found through the parent.
  if ((p_Flags & HighlightWeapon) == 0u || (p_ChildName != kWeaponArm && p_ChildName != kOtherArm))
    return;
  GameObject* parent = p_Object->getParent();
  if (parent == nullptr)
    return;
  const GenericDataComponent* data = parent->findComponent<GenericDataComponent>();
  // A non-zero variable on the parent turns the weapon highlight off; a missing component or
  // variable leaves it on.
  if (data != nullptr && data->hasVariable(kNoWeaponHighlight) && data->getIntVariable(kNoWeaponHighlight) != 0)
    return;
  const ActorControllerComponent* actor = parent->findComponent<ActorControllerComponent>();
  const CombatGearComponent* gear = parent->findComponent<CombatGearComponent>();
  if (actor == nullptr || gear == nullptr)
    return;
  const ItemType* weapon = gear->getEquippedWeaponItemType(0u);
  if (weapon == nullptr)
    return;
  // The weapon arm always brings the weapon along, the other arm only when the item is flagged as
  // two-handed.
  if (p_ChildName == kWeaponArm || (weapon->getItemFlags() & kTwoHandedItemFlag) != 0u)
    request.addObject(actor->m_WeaponObjects[0]);
}

void LimbHighlighting::LimbHighlightRequest::addObject(GameObject* p_Object) const
{
  if (p_Object == nullptr || !p_Object->getDerivedActive())
    return;
  const ModelComponent* model = p_Object->findComponent<ModelComponent>();
  const MorphMeshComponent* morph = p_Object->findComponent<MorphMeshComponent>();
  const bool modelShown = model != nullptr && model->getModelVisible() && model->getModelName().valid();
  const bool morphShown = morph != nullptr && morph->getMorphMeshVisible() && morph->getBaseMorphMeshConfigurationName().valid();
  // Either mesh kind being shown with a valid name is enough to pass the object on.
  if (modelShown || morphShown)
    addMeshEntry(groupId, key, duration, color, p_Object);
}

void LimbHighlighting::addMeshEntry(int32_t p_GroupId, int32_t p_Key, float p_Duration, const Color& p_Color,
                                    GameObject* p_Object)
{
  if (highlightEntries.full())
  {
    LogManager::getDefaultLog()->logMessage(__FILE__, "Vantrel::LimbHighlighting::addMeshEntry", __LINE__, 3,
                                            "Limb highlighting holds 32 entries; request refused");
    return;
  }
  const ModelComponent* model = p_Object->findComponent<ModelComponent>();
  const MorphMeshComponent* morph = p_Object->findComponent<MorphMeshComponent>();
  if (model == nullptr && morph == nullptr)
    return;
  // The model takes precedence when an object has both components, for the visibility here and for
  // the instance below.
  const bool visible = model != nullptr ? model->getModelVisible() : morph->getMorphMeshVisible();
  // A hidden mesh is accepted only for more than half a second: 0.6 passes, while 0.4 and the
  // negative permanent durations are refused.
  if (!visible && !(p_Duration > 0.5f))
    return;
  const MeshRef instance = MeshRef::fromBits(model != nullptr ? model->getMeshInstanceRef() : morph->getMeshInstanceRef());
  if (!instance.isValid())
    return;
  for (LimbHighlightingEntry& entry : highlightEntries)
  {
    // The same mesh in the same colour is restarted instead of stored twice, and it keeps the
    // group and key of the first request. Another colour gets its own entry.
    if (entry.meshInstance == instance && sameColor(entry.color, p_Color))
    {
      entry.intensity = 1.0f;
      entry.timeLeft = p_Duration;
      return;
    }
  }
  highlightEntries.push_back(LimbHighlightingEntry{p_GroupId, p_Duration, p_Key, 1.0f, instance, p_Color});
  // update skips entries at -1 or below, so a permanent highlight has to be drawn here. Timed ones
  // are first drawn by the next update.
  if (p_Duration < 0.0f)
  {
    RendererInterface::setBitNToRenderPassGroupMask(instance, kRenderPassGroupBit);
    RendererInterface::setPerInstanceMaterialDataForLimbHighlighting(instance, 1.0f, p_Color);
  }
}

void LimbHighlighting::update(float p_Seconds)
{
  LimbHighlightingEntry* entry = highlightEntries.begin();
  while (entry != highlightEntries.end())
  {
    // Checked before everything else, so permanent entries of dead meshes go too, and without a
    // renderer call on the dead instance.
    if (!RendererInterface::meshInstanceIsAlive(entry->meshInstance))
    {
      entry = erase(entry);
      continue;
    }
    if (!entry->meshInstance.isValid() || entry->timeLeft <= -1.0f)
    {
      ++entry;
      continue;
    }
    if (entry->timeLeft <= 0.0f)
    {
      RendererInterface::unsetBitNToRenderPassGroupMask(entry->meshInstance, kRenderPassGroupBit);
      entry = erase(entry);
      continue;
    }
    entry->timeLeft -= p_Seconds;
    const float divisor = entry->timeLeft > 0.0f ? entry->timeLeft : 1.0f;
    // The step is divided by the time still left, so the fade speeds up. With 1 second and steps
    // of 0.25 the intensity runs 0.67, 0.17, 0, reaching zero before the time is up.
    entry->intensity = std::clamp(entry->intensity - p_Seconds / divisor, 0.0f, 1.0f);
    RendererInterface::setBitNToRenderPassGroupMask(entry->meshInstance, kRenderPassGroupBit);
    RendererInterface::setPerInstanceMaterialDataForLimbHighlighting(entry->meshInstance, entry->intensity, entry->color);
    ++entry;
  }
}

void LimbHighlighting::removeHighlights(int32_t p_GroupId, int32_t p_Key)
{
  LimbHighlightingEntry* entry = highlightEntries.begin();
  while (entry != highlightEntries.end())
  {
    // The key must match in every case; kAnyGroup only widens the search over the groups.
    if (entry->key == p_Key && (p_GroupId == kAnyGroup || entry->groupId == p_GroupId))
    {
      RendererInterface::unsetBitNToRenderPassGroupMask(entry->meshInstance, kRenderPassGroupBit);
      entry = erase(entry);
    }
    else
      ++entry;
  }
}

void LimbHighlighting::clearAll()
{
  while (!highlightEntries.empty())
  {
    RendererInterface::unsetBitNToRenderPassGroupMask(highlightEntries.begin()->meshInstance, kRenderPassGroupBit);
    erase(highlightEntries.begin());
  }
}

// Closes the gap by moving later entries down, which keeps their order. The returned pointer then
// names the entry that followed, so callers must not advance after an erase and must read end()
// afresh.
LimbHighlightingEntry* LimbHighlighting::erase(LimbHighlightingEntry* p_Entry)
{
  if (highlightEntries.empty())
    return highlightEntries.end();
  LimbHighlightingEntry* first = highlightEntries.begin();
  LimbHighlightingEntry* last = highlightEntries.end();
  if (p_Entry < first || p_Entry >= last)
    return highlightEntries.end();
  for (LimbHighlightingEntry* next = p_Entry + 1; next != last; ++next)
    next[-1] = *next;
  highlightEntries.pop_back();
  return p_Entry;
}
} // namespace Vantrel
