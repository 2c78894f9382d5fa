/*
 * Connects the hard-coded gameplay rules to the engine for as long as one HardCodedGameplay object
 * lives. A table pairs each event name with a forwarding function made for its handler; the
 * constructor walks it to connect and the destructor walks it again to disconnect, with the object
 * itself as the context. The constructor also fills in the names of the UI shapes the rules use
 * and registers the object, or functions working for it, in static places, which the destructor
 * must withdraw because they outlive it. The rest keeps a list, free of duplicates, of additional
 * properties to save.
 */
#include "VTHardCodedGameplay.h"

#include "VTImplantModifierTotals.h"
#include "VTItemDataCommon.h"
#include "VTTutorialHintShapeIds.h"

#include "TesselCoreFunctor.h"
#include "TesselCoreLevel.h"
#include "TesselCoreSetPropertyToSaveAction.h"
#include "TesselFoundationStringUtil.h"
#include "TesselUI3DShape.h"

#include <algorithm>
#include <type_traits>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
// The engine hands every handler the event's arguments; the rules take them as a pointer to
// constant arguments. The few older rules that take them otherwise are reached the same way.
template <auto Handler>
bool forwardGameplayEvent(void* p_Gameplay, EventArgs& p_Args)
{
  using HandlerType = decltype(Handler);
  // The pointer arrives untyped and the cast back adjusts nothing, so it must have been connected
  // as a HardCodedGameplay pointer. The constructor does this by passing its own this.
  auto* gameplay = static_cast<HardCodedGameplay*>(p_Gameplay);
  // The handler's signature picks the call at compile time: a member taking a pointer to constant
  // arguments, a member taking a mutable reference, or otherwise a function that takes only the
  // arguments and needs no object. The branches not chosen are discarded, so a handler has to
  // compile only with its own form. In the first two forms the result must convert to bool.
  if constexpr (std::is_invocable_r_v<bool, HandlerType, HardCodedGameplay*, const EventArgs*>)
    return invokeMember(gameplay, Handler, static_cast<const EventArgs*>(&p_Args));
  else if constexpr (std::is_invocable_r_v<bool, HandlerType, HardCodedGameplay*, EventArgs&>)
    return invokeMember(gameplay, Handler, p_Args);
  else
    return Handler(static_cast<const EventArgs*>(&p_Args));
}

// One row of the event table. It names no object; the object is added when the row is connected,
// so the same constant table can serve every HardCodedGameplay that is created.
struct GameplayEventConnection
{
  Name32 event;
  // Each handler has its own instantiation of the forwarding template. Two rows with the same
  // handler therefore hold the same function and differ only in the event.
  EventHandler::Function forward;
};

// The events the rules answer, in the order they are connected. Four handlers serve two
// events each.
const GameplayEventConnection kGameplayEventConnections[] = {
    {Name32(0x40C9B7CDu), &forwardGameplayEvent<&HardCodedGameplay::onEventRaiseSaveStateFlag>},
    {Name32(0x90278DD5u), &forwardGameplayEvent<&HardCodedGameplay::onEventRaiseEnergyDecayCooldown>},
    {Name32(0xE580610Bu), &forwardGameplayEvent<&HardCodedGameplay::onEventShowGenericNotification>},
    {Name32(0x473F9645u), &forwardGameplayEvent<&HardCodedGameplay::onEventHideShapeGroup>},
    {Name32(0xE6807EE1u), &forwardGameplayEvent<&HardCodedGameplay::onEventShowShapeGroupFirst>},
    {Name32(0x15C627ADu), &forwardGameplayEvent<&HardCodedGameplay::onEventShowShapeGroupSecond>},
    {Name32(0xD27B338Cu), &forwardGameplayEvent<&HardCodedGameplay::onEventShowShape>},
    {Name32(0x374E41C7u), &forwardGameplayEvent<&HardCodedGameplay::onEventHideShape>},
    {Name32(0x50A6DB05u), &forwardGameplayEvent<&HardCodedGameplay::onEventSkillStartedHintWindows>},
    {Name32(0xD36F0B4Bu), &forwardGameplayEvent<&HardCodedGameplay::onEventSkillEndedHintWindows>},
    {Name32(0xA5BAF8FCu), &forwardGameplayEvent<&HardCodedGameplay::onEventPlayFallSequence>},
    {Name32(0xD7E22810u), &forwardGameplayEvent<&HardCodedGameplay::onEventReturnPlayerToSavedPosition>},
    {Name32(0xD7E6D7B0u), &forwardGameplayEvent<&HardCodedGameplay::onEventResetEnergyDecayCooldown>},
    {Name32(0xA74A36A3u), &forwardGameplayEvent<&HardCodedGameplay::onEventNotifyItemReceived>},
    {Name32(0xFA62C7E1u), &forwardGameplayEvent<&HardCodedGameplay::onEventStoreFlaggedItemCount>},
    {Name32(0x268B13E3u), &forwardGameplayEvent<&HardCodedGameplay::onEventMuteSounds>},
    {Name32(0x26A18BCAu), &forwardGameplayEvent<&HardCodedGameplay::onEventActivateInfluenceNode>},
    {Name32(0x6E4D7EA8u), &forwardGameplayEvent<&HardCodedGameplay::onEventMarkItemFavorite>},
    {Name32(0xEE65B34Fu), &forwardGameplayEvent<&HardCodedGameplay::onEventForceHardLanding>},
    {Name32(0xD34D2509u), &forwardGameplayEvent<&HardCodedGameplay::onEventDeactivateInfluenceNode>},
    {Name32(0x5130198Du), &forwardGameplayEvent<&HardCodedGameplay::onEventTimeDilation>},
    {Name32(0xAE5D33FEu), &forwardGameplayEvent<&HardCodedGameplay::onEventForcedTimeDilation>},
    {Name32(0x4EAE27FFu), &forwardGameplayEvent<&HardCodedGameplay::onEventCameraTimeDilation>},
    {Name32(0x7FE3EB76u), &forwardGameplayEvent<&HardCodedGameplay::onEventTimeDilation>},
    {Name32(0xAAA9F09Cu), &forwardGameplayEvent<&HardCodedGameplay::onEventAlignToFinisherTarget>},
    {Name32(0x8B3A409Bu), &forwardGameplayEvent<&HardCodedGameplay::onEventAlignFinisherTargetToAttacker>},
    {Name32(0x6B478465u), &forwardGameplayEvent<&HardCodedGameplay::onEventSuspendTargetPhysicsValue>},
    {Name32(0xB3207D71u), &forwardGameplayEvent<&HardCodedGameplay::onEventRestoreTargetPhysicsValue>},
    {Name32(0x5F69E346u), &forwardGameplayEvent<&HardCodedGameplay::onEventTrackTargetBone>},
    {Name32(0x95C2C7C6u), &forwardGameplayEvent<&HardCodedGameplay::onActivateBodyPartInteractor>},
    {Name32(0x8A54114Fu), &forwardGameplayEvent<&HardCodedGameplay::onEventCountFinisherKill>},
    {Name32(0x407BA636u), &forwardGameplayEvent<&HardCodedGameplay::onEventCountFinisherKill>},
    {Name32(0x2F6984B0u), &forwardGameplayEvent<&HardCodedGameplay::onEventFadeOutWeaponEffects>},
    {Name32("EventSpawnedObjectAboutToBeLoaded"),
     &forwardGameplayEvent<&HardCodedGameplay::onSpawnedObjectAboutToBeLoaded>},
    {Name32(0x5FE519A1u), &forwardGameplayEvent<&HardCodedGameplay::onEventCharacterCreated>},
    {Name32(0x47853EE0u), &forwardGameplayEvent<&HardCodedGameplay::onEventReleaseBuffedEnemy>},
    {Name32("EventDied"), &forwardGameplayEvent<&HardCodedGameplay::onEventDied>},
    {Name32(0x484252E3u), &forwardGameplayEvent<&HardCodedGameplay::onEventDied>},
    {Name32(0x0B586DD9u), &forwardGameplayEvent<&HardCodedGameplay::onEventShowEnemyArchetype>},
    {Name32(0x8732886Fu), &forwardGameplayEvent<&HardCodedGameplay::onEventShowLocationTitle>},
    {Name32(0xFC96B7F2u), &forwardGameplayEvent<&HardCodedGameplay::onEventPlayOrQueuePartnerSequence>},
    {Name32(0xFCCB2A30u), &forwardGameplayEvent<&HardCodedGameplay::onEventPlayOrQueueSequence>},
    {Name32("EventItemAddedToInventory"), &forwardGameplayEvent<&HardCodedGameplay::onEventItemAddedToInventory>},
    {Name32(0xBC785BA2u), &forwardGameplayEvent<&HardCodedGameplay::onEventBeginPlatformRide>},
    {Name32(0xA450F49Bu), &forwardGameplayEvent<&HardCodedGameplay::onEventEndPlatformRide>},
    {Name32(0x17D16DCFu), &forwardGameplayEvent<&HardCodedGameplay::onEventSyncPlatformRide>},
    {Name32(0x3FB361DBu), &forwardGameplayEvent<&HardCodedGameplay::onEventAttachObjectToHead>},
    {Name32(0x301F15F0u), &forwardGameplayEvent<&HardCodedGameplay::onEventAttachObjectToLeftHand>},
    {Name32(0x7A117DD8u), &forwardGameplayEvent<&HardCodedGameplay::onEventDetachAttachedObject>},
    {Name32(0x40A9A745u), &forwardGameplayEvent<&HardCodedGameplay::onEventAttachObjectToNamedBone>},
    {Name32(0x21A5E042u), &forwardGameplayEvent<&HardCodedGameplay::onEventDetachAttachedObject>},
    {Name32(0xF721E757u), &forwardGameplayEvent<&HardCodedGameplay::onEventPrepareLevelResources>},
    {Name32(0x5EA5EEF7u), &forwardGameplayEvent<&HardCodedGameplay::onEventPreloadLevelResources>},
    {Name32(0x3E41FC45u), &forwardGameplayEvent<&HardCodedGameplay::onEventAddGroupDefinitionsToPartiallyLoadedSets>},
    {Name32(0xF228F9ACu), &forwardGameplayEvent<&HardCodedGameplay::onEventEnableLoadingLevel>},
    {Name32(0x0FC6F3EBu), &forwardGameplayEvent<&HardCodedGameplay::onEventDisableLoadingLevel>},
    {Name32(0x646A0C89u), &forwardGameplayEvent<&HardCodedGameplay::onEventUnequipAndRemoveItem>},
    {Name32(0x38A0ABF6u), &forwardGameplayEvent<&HardCodedGameplay::onEventSpawnDressedCharacter>},
    {Name32(0x45BEE278u), &forwardGameplayEvent<&HardCodedGameplay::onEventPlayHeightSequences>},
    {Name32(0xE8EDBCD0u), &forwardGameplayEvent<&HardCodedGameplay::onEventHighlightLimbs>},
    {Name32(0x40E93768u), &forwardGameplayEvent<&HardCodedGameplay::onEventStoreStaminaRegeneration>},
    {Name32("EventSetPlayerOutfitIndex"), &forwardGameplayEvent<&HardCodedGameplay::onEventSetPlayerOutfitIndex>},
    {Name32(0xB86FC1E2u), &forwardGameplayEvent<&HardCodedGameplay::onEventUseExoLineAlternate>},
    {Name32(0x341F1D69u), &forwardGameplayEvent<&HardCodedGameplay::onEventUseExoLine>},
    {Name32(0x7D56278Fu), &forwardGameplayEvent<&HardCodedGameplay::onEventCharacterUseExoLineAlternate>},
    {Name32(0xBE2286C8u), &forwardGameplayEvent<&HardCodedGameplay::onEventCharacterUseExoLine>},
    {Name32(0x944E057Fu), &forwardGameplayEvent<&HardCodedGameplay::onEventReaddItem>},
    {Name32(0xA4A1C9B4u), &forwardGameplayEvent<&HardCodedGameplay::onEventReapplyEquipmentSet>},
    {Name32(0x786A808Au), &forwardGameplayEvent<&HardCodedGameplay::onEventStripImplants>},
    {Name32(0x58970BC4u), &forwardGameplayEvent<&HardCodedGameplay::onEventClearCharacterControllerFlag>},
};
// Adding or removing a row stops the build until this number is changed too, so a row cannot get
// lost unnoticed. The 70 rows lead to 66 different handlers, as four of them appear twice.
static_assert(std::size(kGameplayEventConnections) == 70u, "the rules answer 70 events");

// Copied by position into m_ExperienceHudShapes. The copying loop is bounded by the member array,
// so that array must not grow beyond these five names without new entries here.
const uint32_t kExperienceHudShapeNames[5] = {0xCF8691AFu, 0xE54886DDu, 0x57891E00u, 0x3F1ABC01u, 0x768541C0u};
// Also copied by position, into g_TutorialHintSkillShapes, whose size bounds the loop. The order
// here decides which index gets which shape.
const uint32_t kTutorialHintSkillShapeNames[6] = {0x980D0057u, 0x3167AAE1u, 0xFC037BE8u,
                                                  0x6B3C62ADu, 0x18A0D296u, 0x6F4886DBu};

// The name of hint panel i: the prefix followed by the slot index in decimal.
ObjectID hintPanelName(const char* p_Prefix, int p_Slot)
{
  Tessel::Foundation::String name = Tessel::Foundation::StringUtil::toString(p_Slot);
  // The digits come first and the prefix is put in front of them, with no separator or padding:
  // "panel_ar_hint_parent" and slot 3 give "panel_ar_hint_parent3". The panels in the UI data must
  // be named in exactly this way to be found.
  name.insert(0u, p_Prefix);
  return ObjectID(Name32(name.c_str()));
}
} // namespace

// Whatever is registered here outside the object needs its counterpart in the destructor. The
// listener pointers are static and hold one address each, so they serve the object that was
// registered last.
HardCodedGameplay::HardCodedGameplay()
{
  // The listener is a member of this object, so the address is valid only until the destructor has
  // run.
  Tessel::UI3D::TextComponent::ms_InputBindingAdjustListener = &m_InputBindingAdjustListener;
  // A new game object starts with no drone target for its hints.
  resetInteractorHintDroneTarget();
  for (size_t i = 0u; i < std::size(m_ExperienceHudShapes); ++i)
    m_ExperienceHudShapes[i] = ObjectID(Name32(kExperienceHudShapeNames[i]));
  std::fill(std::begin(m_PendingWeaponProficiency), std::end(m_PendingWeaponProficiency), 0.0f);
  for (int i = 0; i < kHintSlotCount; ++i)
  {
    InteractorHintSlot& slot = m_InteractorHintSlots[i];
    slot.fadeOutTimer = 0.0f;
    slot.spinTime = 0.0f;
    // Interactor hints and AR hints use different prefixes, so slots with the same index still own
    // separate panels.
    slot.panel = hintPanelName("panel_iactor_ar_hint_parent", i);
  }
  for (int i = 0; i < kHintSlotCount; ++i)
  {
    ARHintSlot& slot = m_ARHintSlots[i];
    // Zero means that no fade-out is running. updateARHints takes a value above zero as a panel on
    // its way out and fades it back in if its hint is wanted again.
    slot.fadeOutTimer = 0.0f;
    // Only the name is stored. updateARHints looks the shape up each time it needs it and skips
    // the slot while there is none, so the panels need not exist yet.
    slot.panel = hintPanelName("panel_ar_hint_parent", i);
  }
  // This shape and the skill shapes below are globals, not members. Each new object writes the
  // same names again, and the destructor leaves them in place.
  g_TutorialHintShape = ObjectID(Name32(0xC587ED7Bu));
  for (size_t i = 0u; i < std::size(g_TutorialHintSkillShapes); ++i)
    g_TutorialHintSkillShapes[i] = ObjectID(Name32(kTutorialHintSkillShapeNames[i]));
  // The handler is made of this object and the row's function. The destructor builds it again from
  // the same two parts to disconnect, so both loops must use the same table.
  for (const GameplayEventConnection& connection : kGameplayEventConnections)
    Object::Connect(connection.event, EventHandler(this, connection.forward), 0u, false, false, nullptr);
  m_LevelTitleShape = ObjectID(Name32(0xD275345Fu));
  m_ProficiencyShape = ObjectID(Name32(0xDDA6DE85u));
  SetPropertyToSaveAction::ms_Listener = this;

  // No game's implants outlive the object: the totals start from their reset values, and the
  // weapons ask the implants for the player's proficiency bonus while the rules run.
  resetImplantModifierTotals();
  setPlayerWeaponProficiencyBonusFunction(&getImplantWeaponProficiencyBonus);
}

// Takes back what the constructor registered, so that no event, text or weapon reaches into the
// object after it is gone.
HardCodedGameplay::~HardCodedGameplay()
{
  SetPropertyToSaveAction::ms_Listener = nullptr;
  for (const GameplayEventConnection& connection : kGameplayEventConnections)
    Object::Disconnect(connection.event, EventHandler(this, connection.forward));
  // These connections are not part of the event table, so the loop above does not cover them and
  // each has to be cut through its own handle.
  for (const Ptr<Object::Connection>& connection : m_TimeDilationResetConnections)
    connection->disconnect();
  // The texts must not call an adjuster that is gone.
  if (Tessel::UI3D::TextComponent::ms_InputBindingAdjustListener == &m_InputBindingAdjustListener)
    Tessel::UI3D::TextComponent::ms_InputBindingAdjustListener = nullptr;
  // The bonus function is withdrawn before the totals are reset, the reverse of the constructor's
  // order, so the weapons have it only while the totals are in use.
  setPlayerWeaponProficiencyBonusFunction(nullptr);
  // The totals live outside this object and would otherwise keep the finished game's values.
  resetImplantModifierTotals();
}

// Reads nothing from the arguments, so they may be null, and a repeated event changes nothing
// more.
bool HardCodedGameplay::onEventRaiseSaveStateFlag(const EventArgs* p_Args)
{
  m_SaveStateFlag = true;
  return false;
}

// Records the property by the names of its level and object instead of by pointers, so a record
// stays usable after either has been destroyed. A null level or object is recorded as a blank
// name.
void HardCodedGameplay::onPropertyToSaveAdded(Level* p_Level, GameObject* p_Object, Name32 p_Property)
{
  const AdditionalPropertyToSave record{p_Level != nullptr ? p_Level->getName() : Name32::Blank,
                                        p_Object != nullptr ? p_Object->getName() : Name32::Blank, p_Property};
  // A record that matches in level, object and property is kept once. Additions are not counted:
  // after adding the same property twice, a single removal takes it off the list.
  if (std::find(m_AdditionalPropertiesToSave.begin(), m_AdditionalPropertiesToSave.end(), record) ==
      m_AdditionalPropertiesToSave.end())
    m_AdditionalPropertiesToSave.push_back(record);
}

void HardCodedGameplay::onPropertyToSaveRemoved(Level* p_Level, GameObject* p_Object, Name32 p_Property)
{
  // Has to be built exactly as in onPropertyToSaveAdded, with blank names for null, or the search
  // would miss the record. A property added with a null level is found only if the level is null
  // or blank here too.
  const AdditionalPropertyToSave record{p_Level != nullptr ? p_Level->getName() : Name32::Blank,
                                        p_Object != nullptr ? p_Object->getName() : Name32::Blank, p_Property};
  const auto found = std::find(m_AdditionalPropertiesToSave.begin(), m_AdditionalPropertiesToSave.end(), record);
  // Removing a property that was never added does nothing. Erasing one record is enough because
  // additions leave no duplicates, and the remaining records keep their order.
  if (found != m_AdditionalPropertiesToSave.end())
    m_AdditionalPropertiesToSave.erase(found);
}

// Drops the records of all levels and objects at once; properties added later start a new list.
void HardCodedGameplay::clearAdditionalPropertiesToSave()
{
  m_AdditionalPropertiesToSave.clear();
}
} // namespace Vantrel
