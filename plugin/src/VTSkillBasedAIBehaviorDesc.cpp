// The skill-based behaviour's reflected description: its properties, the five property
// arrays with their element classes, and the copies between behaviour and description.

#include "VTSkillBasedAIBehavior.h"

#include "TesselCoreProperty.h"
#include "TesselCoreSerializer.h"

#include <memory>
#include <vector>

namespace Vantrel
{
using Tessel::Core::GenericBitMaskProperty;
using Tessel::Core::GenericEnumProperty;
using Tessel::Core::GenericProperty;
using Tessel::Core::GenericPropertyConstRef;
using Tessel::Core::Property;
using Tessel::Core::PropertyEntry;
using Tessel::Core::PropertyList;
using Tessel::Core::Serializer;
using Tessel::Foundation::Name32;

// The names are separated by colons and carry no numbers, so a name is known by its position
// alone. The DummyFlag entries hold their places: removing one would shift every name after it.
// The compiler joins the literals, so each piece but the last must end in a colon, or two names
// would merge into one.
const char* const kBehaviorFlagNames =
    "None:TrackTargetDuringStrikeInterval:CanSkipAttacks:FollowTarget:Ranged:KillableByDestructible:RoamWhileIdle:"
    "RoamAfterEachAttack:AllowDefensiveSkillAfterRecoil:DummyFlag_1:DummyFlag_2:DefensiveSkillsIncreaseOnlyInStagger:"
    "CanTeamUpOtherEnemies:TrackDirectionLocked:CanBlockAttacks:DontReturnToBaseOnMaxDistance:CanBackstab:"
    "CanParryAndRiposte:IgnoreTargetDistanceY:NotBackstabable:CanJoinGroups:TransferDamagePerHitBone:"
    "ReactWhenReturningToBase:LineOfSightCheckWhenChoosingSkill:MovementCustomHandled:"
    "RandomSkillSelectionThroughSelector";
// Used for the behaviour's own mask of tracking directions and for the override in the per-actor
// data, which are of different widths; four directions fit into both.
const char* const kTrackingDirectionNames = "None:Front:Back:Left:Right";
// Shared by the blocking and the full-cover mask of the shield, so a change here affects both
// properties.
const char* const kAttackDirectionNames = "none:Left:Right:Up:Down:Thrust";
const char* const kWeakpointDirectionNames =
    "None:Undirected:WeakpointUp:WeakpointDown:WeakpointLeft:WeakpointRight:WeakpointUpLeft:WeakpointUpRight:"
    "WeakpointDownLeft:WeakpointDownRight";
// None and 32 slots: a 32-bit mask has one bit for each slot and none to spare, so None can only
// be the empty mask and no further slot fits. The group names below are built the same way.
const char* const kSkillSlotNames =
    "None:Skill00:Skill01:Skill02:Skill03:Skill04:Skill05:Skill06:Skill07:Skill08:Skill09:Skill10:Skill11:Skill12:"
    "Skill13:Skill14:Skill15:Skill16:Skill17:Skill18:Skill19:Skill20:Skill21:Skill22:Skill23:Skill24:Skill25:Skill26:"
    "Skill27:Skill28:Skill29:Skill30:Skill31";
const char* const kGroupSlotNames =
    "None:Group00:Group01:Group02:Group03:Group04:Group05:Group06:Group07:Group08:Group09:Group10:Group11:Group12:"
    "Group13:Group14:Group15:Group16:Group17:Group18:Group19:Group20:Group21:Group22:Group23:Group24:Group25:Group26:"
    "Group27:Group28:Group29:Group30:Group31";
// Index i names the character child of hit zone i (0 none, 1 head, 2 upper body, 3 and 5
// right arm, 4 and 6 left arm, 7 right leg, 8 left leg).
const char* const kHitZoneNames = "None:Head:UpperBody:RightArm:LeftArm:RightArm2:LeftArm2:RightLeg:LeftLeg";
// The same text as kHitZoneNames. This one serves the damage transfer enum and the shield's zone
// mask, the other the zone mask of special hits, so a change to the zones has to be made in both.
const char* const kHitZoneEnumNames = "None:Head:UpperBody:RightArm:LeftArm:RightArm2:LeftArm2:RightLeg:LeftLeg";

// The same call reads or writes, depending on the serializer, which is why the value is a
// non-const reference. The per-actor description uses it as well, so swapping x and y would change
// the layout of both.
void serializeVec2(Serializer& p_Serializer, glm::vec2& p_Value)
{
  p_Serializer.serialize(p_Value.x);
  p_Serializer.serialize(p_Value.y);
}

namespace
{
// A value of a camera setting: its type name, then the value for the types a camera
// property holds (float, unsigned, integer, bool, name); other types carry the name only.
void serializeAny(Serializer& p_Serializer, Tessel::Foundation::NonRTTIAny& p_Value)
{
  using Tessel::Foundation::NonRTTIAny;
  // Each name here needs a branch in the writing part and one in the reading part. A type handled
  // in only one of them would put the reader out of step with the stream.
  static const Name32 kFloat("Float"), kUInt("UInt32"), kInt("Int"), kBool("Bool"), kName("Name32");
  // When writing, this is the type of the present value; when reading, the serialize call below
  // replaces it with the type found in the stream.
  Name32 typeName = p_Value.getTypeName();
  // The type name goes first because the reader has to know which kind of value follows, and
  // whether one follows at all.
  p_Serializer.serialize(typeName);
  if (p_Serializer.isWriting())
  {
    // The const_cast is needed because serialize takes a mutable reference for both directions; in
    // this branch the value is only read.
    if (typeName == kFloat)
      p_Serializer.serialize(*const_cast<float*>(p_Value.getPointer<float>()));
    else if (typeName == kUInt)
      p_Serializer.serialize(*const_cast<unsigned int*>(p_Value.getPointer<unsigned int>()));
    else if (typeName == kInt)
      p_Serializer.serialize(*const_cast<int*>(p_Value.getPointer<int>()));
    else if (typeName == kBool)
      p_Serializer.serialize(*const_cast<bool*>(p_Value.getPointer<bool>()));
    else if (typeName == kName)
      p_Serializer.serialize(*const_cast<Name32*>(p_Value.getPointer<Name32>()));
    // For any other type nothing follows the name. The reader takes nothing more in that case
    // either, so the next field is found in the right place.
    return;
  }
  // The argument's type picks the serialize overload and the type put into the value, so the
  // literals matter: 0u reads an unsigned int, 0 an int and 0.0f a float. If the read fails,
  // p_Value keeps what it held before.
  auto readInto = [&](auto p_Zero) {
    auto value = p_Zero;
    p_Serializer.serialize(value);
    if (!p_Serializer.hasFailed())
      p_Value = NonRTTIAny(value, typeName);
  };
  // An unknown type name ends in the last branch, which empties the value, so no old value remains
  // under a type that was not read.
  if (typeName == kFloat)
    readInto(0.0f);
  else if (typeName == kUInt)
    readInto(0u);
  else if (typeName == kInt)
    readInto(0);
  else if (typeName == kBool)
    readInto(false);
  else if (typeName == kName)
    readInto(Name32());
  else
    p_Value.reset();
}

// The entry holds the plain address of the object as an integer and does not keep it alive, so the
// list must not outlast the object. The const_cast is needed because an entry stores a non-const
// property.
template <typename C>
void append(PropertyList& p_List, const Property* p_Property, const C* p_Object)
{
  p_List.push_back(PropertyEntry{const_cast<Property*>(p_Property), reinterpret_cast<uintptr_t>(p_Object)});
}

template <typename C>
using Properties = std::vector<std::unique_ptr<Property>>;

// Returns a new object that the caller owns; the tables below hand it straight to a unique_ptr.
// The same holds for nameProperty and maskProperty.
template <typename C>
Property* floatProperty(uint32_t p_Key, void (C::*p_Set)(float), float (C::*p_Get)() const)
{
  return new GenericProperty<C, float>(Name32(p_Key), p_Set, p_Get);
}
// Names pass by const reference, so this uses the ConstRef class; an accessor that takes or
// returns a Name32 by value does not match these member pointers.
template <typename C>
Property* nameProperty(uint32_t p_Key, void (C::*p_Set)(const Name32&), const Name32& (C::*p_Get)() const)
{
  return new GenericPropertyConstRef<C, Name32>(Name32(p_Key), p_Set, p_Get);
}
// The accessors have to use uint32_t exactly. A mask of another width needs its own property
// object, as the unsigned char mask in the per-actor data has.
template <typename C>
Property* maskProperty(uint32_t p_Key, const char* p_Names, void (C::*p_Set)(uint32_t), uint32_t (C::*p_Get)() const)
{
  return new GenericBitMaskProperty<C, unsigned int>(Name32(p_Key), p_Names, p_Set, p_Get);
}

// Built once and shared by all behaviours. The order matters: addPropertiesToList passes on either
// the whole table or only its first 16 entries.
const std::vector<std::unique_ptr<Property>>& behaviorProperties()
{
  using B = SkillBasedAIBehavior;
  static const std::vector<std::unique_ptr<Property>> s_Properties = [] {
    std::vector<std::unique_ptr<Property>> list;
    list.emplace_back(floatProperty<B>(0x90B8FD66u, &B::setFollowDistance, &B::getFollowDistance));
    list.emplace_back(floatProperty<B>(0x8AB785D6u, &B::setFollowSpeed, &B::getFollowSpeed));
    list.emplace_back(floatProperty<B>(0x038E162Du, &B::setStrikeIntervalMax, &B::getStrikeIntervalMax));
    list.emplace_back(floatProperty<B>(0x0396181Bu, &B::setStrikeIntervalMin, &B::getStrikeIntervalMin));
    list.emplace_back(nameProperty<B>(0x22C9F702u, &B::setDieActionSequenceName, &B::getDieActionSequenceName));
    // The flags stand among the first 16 entries, so they are always listed, and the flag that
    // reveals the tracking entries can always be reached.
    list.emplace_back(maskProperty<B>(0x1718AE35u, kBehaviorFlagNames, &B::setBehaviorFlags, &B::getBehaviorFlags));
    list.emplace_back(floatProperty<B>(0xF2A2DF4Du, &B::setDefensiveSkillThreshold, &B::getDefensiveSkillThreshold));
    list.emplace_back(floatProperty<B>(0x31F97B93u, &B::setDefensiveSkillProbabilityIncrease,
                                       &B::getDefensiveSkillProbabilityIncrease));
    list.emplace_back(floatProperty<B>(0x229DC75Du, &B::setDefensiveSkillProbabilityMultiplier,
                                       &B::getDefensiveSkillProbabilityMultiplier));
    list.emplace_back(floatProperty<B>(0x73208025u, &B::setDefensiveSkillComboProbability,
                                       &B::getDefensiveSkillComboProbability));
    list.emplace_back(floatProperty<B>(0xD345FEC4u, &B::setSkillLineOfSightSideOffset, &B::getSkillLineOfSightSideOffset));
    list.emplace_back(nameProperty<B>(0x417F1D5Eu, &B::setFallbackBuffName, &B::getFallbackBuffName));
    list.emplace_back(floatProperty<B>(0x5655FDBAu, &B::setEvadeDecayDelay, &B::getEvadeDecayDelay));
    list.emplace_back(floatProperty<B>(0xE8BA54EAu, &B::setEvadeDecayMultiplier, &B::getEvadeDecayMultiplier));
    list.emplace_back(floatProperty<B>(0xB5A25DD1u, &B::setEvadeGainMultiplier, &B::getEvadeGainMultiplier));
    list.emplace_back(floatProperty<B>(0x15ADA600u, &B::setTargetVisibilitySideOffset, &B::getTargetVisibilitySideOffset));
    // From here on come entries 17 to 19, which are listed only while the behaviour tracks its
    // target during the strike interval. A property that should always show belongs above this
    // line, and both counts in addPropertiesToList then go up by one.
    list.emplace_back(floatProperty<B>(0x5CE3878Cu, &B::setTrackingDistance, &B::getTrackingDistance));
    list.emplace_back(maskProperty<B>(0x48FBE493u, kTrackingDirectionNames, &B::setAllowedTrackingDirections,
                                      &B::getAllowedTrackingDirectionsValue));
    list.emplace_back(floatProperty<B>(0x0A751F30u, &B::setTrackingSpeed, &B::getTrackingSpeed));
    return list;
  }();
  return s_Properties;
}

// The four entries match the count of 4 that AIBehaviorSkillEntry::addPropertiesToList passes; a
// fifth would stay hidden until that number is raised.
const std::vector<std::unique_ptr<Property>>& skillEntryProperties()
{
  using E = AIBehaviorSkillEntry;
  static const std::vector<std::unique_ptr<Property>> s_Properties = [] {
    std::vector<std::unique_ptr<Property>> list;
    list.emplace_back(nameProperty<E>(0xD10F685Cu, &E::setSkillName, &E::getSkillName));
    list.emplace_back(floatProperty<E>(0xC8F27A84u, &E::setSkillProbability, &E::getSkillProbability));
    list.emplace_back(floatProperty<E>(0x25CC13C7u, &E::setComboProbability, &E::getComboProbability));
    // The count is an unsigned char, so it ranges from 0 to 255. It needs its own line because
    // none of the helpers above covers that type.
    list.emplace_back(new GenericProperty<E, unsigned char>(Name32(0x9C4C1CFDu), &E::setMaxRepetitions, &E::getMaxRepetitions));
    return list;
  }();
  return s_Properties;
}

const std::vector<std::unique_ptr<Property>>& damageTransferProperties()
{
  using E = AIBehaviorDamageTransferEntry;
  static const std::vector<std::unique_ptr<Property>> s_Properties = [] {
    std::vector<std::unique_ptr<Property>> list;
    // An enum and not a mask: one entry stands for exactly one zone, so several zones need several
    // entries. Special hits use a mask and can name several zones at once.
    list.emplace_back(new GenericEnumProperty<E>(Name32(0xADDE3B1Fu), kHitZoneEnumNames, &E::setHitZone, &E::getHitZone));
    list.emplace_back(nameProperty<E>(0xC2BB24D1u, &E::setTransferTargetName, &E::getTransferTargetName));
    list.emplace_back(floatProperty<E>(0xC54481ECu, &E::setDamageMultiplierHealth, &E::getDamageMultiplierHealth));
    list.emplace_back(floatProperty<E>(0x51768D39u, &E::setDamageMultiplierDurability, &E::getDamageMultiplierDurability));
    list.emplace_back(floatProperty<E>(0x7167711Cu, &E::setDamageMultiplierDurabilityAttachment,
                                       &E::getDamageMultiplierDurabilityAttachment));
    return list;
  }();
  return s_Properties;
}

// Both masks come first, then the two event names. The count of 4 in
// AIBehaviorSpecialHitEntry::addPropertiesToList has to follow the length of this table.
const std::vector<std::unique_ptr<Property>>& specialHitProperties()
{
  using E = AIBehaviorSpecialHitEntry;
  static const std::vector<std::unique_ptr<Property>> s_Properties = [] {
    std::vector<std::unique_ptr<Property>> list;
    list.emplace_back(maskProperty<E>(0xB1F09BEEu, kWeakpointDirectionNames, &E::setHitWeakpoints, &E::getHitWeakpoints));
    list.emplace_back(maskProperty<E>(0x04CF8D14u, kHitZoneNames, &E::setHitZones, &E::getHitZones));
    list.emplace_back(nameProperty<E>(0x7B80EFFAu, &E::setEventNameAttacker, &E::getEventNameAttacker));
    list.emplace_back(nameProperty<E>(0x3E9A83D6u, &E::setEventNameTarget, &E::getEventNameTarget));
    return list;
  }();
  return s_Properties;
}

// Value has no property here, because its type differs from entry to entry. It travels only
// through the description, by way of serializeAny and the two copy methods.
const std::vector<std::unique_ptr<Property>>& cameraEntryProperties()
{
  using E = CustomCameraSettingEntry;
  static const std::vector<std::unique_ptr<Property>> s_Properties = [] {
    std::vector<std::unique_ptr<Property>> list;
    list.emplace_back(nameProperty<E>(0xBCFDD315u, &E::setLockedNameAsChild, &E::getLockedNameAsChild));
    // The same key as SkillName in the skill entries. The two tables belong to different classes
    // and are never merged here, so the keys do not meet.
    list.emplace_back(nameProperty<E>(0xD10F685Cu, &E::setSkillName, &E::getSkillName));
    list.emplace_back(new GenericPropertyConstRef<E, glm::vec2>(Name32(0xB62D3767u), &E::setSkillTimePosition,
                                                                &E::getSkillTimePosition));
    list.emplace_back(nameProperty<E>(0x8A4D3B85u, &E::setCameraPropertyName, &E::getCameraPropertyName));
    list.emplace_back(floatProperty<E>(0x559AA491u, &E::setInterpolationTime, &E::getInterpolationTime));
    return list;
  }();
  return s_Properties;
}

// Appends the first p_Count properties of a table, bound to p_Object. A count above the table's
// size stops at its end, so 19 on a table of 4 gives 4; a count that is too small silently leaves
// out the last entries.
template <typename C>
void appendAll(PropertyList& p_List, const std::vector<std::unique_ptr<Property>>& p_Properties, const C* p_Object,
               size_t p_Count)
{
  for (size_t i = 0; i < p_Count && i < p_Properties.size(); ++i)
    append(p_List, p_Properties[i].get(), p_Object);
}

// Built before the game starts, like the engine's static property objects.
const bool s_PropertiesBuilt = (behaviorProperties(), skillEntryProperties(), damageTransferProperties(),
                                specialHitProperties(), cameraEntryProperties(), true);
} // namespace

// ---------------------------------------------------------------------------------------
// Skill entries.

void AIBehaviorSkillEntryDesc::setToDefault()
{
  SkillName = Name32::Blank;
  SkillProbability = 0.0f;
  ComboProbability = 0.0f;
  MaxRepetitions = 0u;
}

void AIBehaviorSkillEntryDesc::serialize(Serializer& p_Serializer)
{
  // The order of these calls is the stored layout of an entry; setToDefault and the copy methods
  // may use any order, this one may not.
  p_Serializer.serialize(SkillName);
  p_Serializer.serialize(SkillProbability);
  p_Serializer.serialize(ComboProbability);
  p_Serializer.serialize(MaxRepetitions);
}

// The entry keeps the skill found for its name in skill. A new name makes that pointer wrong, so
// it is cleared; setting the same name again keeps it and saves a new lookup.
void AIBehaviorSkillEntry::setSkillName(const Name32& p_Name)
{
  if (p_Name == SkillName)
    return;
  SkillName = p_Name;
  skill = nullptr;
}

void AIBehaviorSkillEntry::addPropertiesToList(PropertyList& p_List) const
{
  appendAll(p_List, skillEntryProperties(), this, 4u);
}

// A null description or one of another type leaves the entry unchanged, since dynamic_cast gives
// null in both cases. The other entry classes below behave the same way.
void AIBehaviorSkillEntry::initFromDescription(const Tessel::Core::PropertyArrayElementDesc* p_Desc)
{
  const auto* desc = dynamic_cast<const AIBehaviorSkillEntryDesc*>(p_Desc);
  if (desc == nullptr)
    return;
  // The setter is used and not the field, so that loading a different name also drops the cached
  // skill.
  setSkillName(desc->SkillName);
  SkillProbability = desc->SkillProbability;
  ComboProbability = desc->ComboProbability;
  MaxRepetitions = desc->MaxRepetitions;
}

void AIBehaviorSkillEntry::saveToDescription(Tessel::Core::PropertyArrayElementDesc* p_Desc) const
{
  auto* desc = dynamic_cast<AIBehaviorSkillEntryDesc*>(p_Desc);
  if (desc == nullptr)
    return;
  // Only the name is saved; the cached skill pointer has meaning only while the game runs.
  desc->SkillName = SkillName;
  desc->SkillProbability = SkillProbability;
  desc->ComboProbability = ComboProbability;
  desc->MaxRepetitions = MaxRepetitions;
}

// Damage transfer entries.

void AIBehaviorDamageTransferEntryDesc::setToDefault()
{
  HitZone = 0u;
  TransferTargetName = Name32::Blank;
  // The health factor starts at 1, while both durability factors start at 0 and have to be raised
  // by the entry to have any weight.
  DamageMultiplierHealth = 1.0f;
  DamageMultiplierDurability = 0.0f;
  DamageMultiplierDurabilityAttachment = 0.0f;
}

void AIBehaviorDamageTransferEntryDesc::serialize(Serializer& p_Serializer)
{
  // The zone is stored as its number, so changing the order of the names in kHitZoneEnumNames
  // would give stored entries a different zone.
  p_Serializer.serialize(HitZone);
  p_Serializer.serialize(TransferTargetName);
  p_Serializer.serialize(DamageMultiplierHealth);
  p_Serializer.serialize(DamageMultiplierDurability);
  p_Serializer.serialize(DamageMultiplierDurabilityAttachment);
}

void AIBehaviorDamageTransferEntry::addPropertiesToList(PropertyList& p_List) const
{
  // All five entries of the table; the number has to grow with it.
  appendAll(p_List, damageTransferProperties(), this, 5u);
}

void AIBehaviorDamageTransferEntry::initFromDescription(const Tessel::Core::PropertyArrayElementDesc* p_Desc)
{
  const auto* desc = dynamic_cast<const AIBehaviorDamageTransferEntryDesc*>(p_Desc);
  if (desc == nullptr)
    return;
  // The zone number is taken as it is, without a check that it lies within the named zones.
  HitZone = desc->HitZone;
  TransferTargetName = desc->TransferTargetName;
  DamageMultiplierHealth = desc->DamageMultiplierHealth;
  DamageMultiplierDurability = desc->DamageMultiplierDurability;
  DamageMultiplierDurabilityAttachment = desc->DamageMultiplierDurabilityAttachment;
}

void AIBehaviorDamageTransferEntry::saveToDescription(Tessel::Core::PropertyArrayElementDesc* p_Desc) const
{
  auto* desc = dynamic_cast<AIBehaviorDamageTransferEntryDesc*>(p_Desc);
  if (desc == nullptr)
    return;
  // The same five fields as in initFromDescription. One that is missing here would keep the value
  // the description already had.
  desc->HitZone = HitZone;
  desc->TransferTargetName = TransferTargetName;
  desc->DamageMultiplierHealth = DamageMultiplierHealth;
  desc->DamageMultiplierDurability = DamageMultiplierDurability;
  desc->DamageMultiplierDurabilityAttachment = DamageMultiplierDurabilityAttachment;
}

// Special hit entries.

void AIBehaviorSpecialHitEntryDesc::setToDefault()
{
  // Empty masks: a new entry names no weakpoint and no zone until they are set.
  HitWeakpoints = 0u;
  HitZones = 0u;
  EventNameAttacker = Name32::Blank;
  EventNameTarget = Name32::Blank;
}

void AIBehaviorSpecialHitEntryDesc::serialize(Serializer& p_Serializer)
{
  // Both masks are stored as plain bits, so the meaning of saved data hangs on the positions in
  // the two name lists.
  p_Serializer.serialize(HitWeakpoints);
  p_Serializer.serialize(HitZones);
  p_Serializer.serialize(EventNameAttacker);
  p_Serializer.serialize(EventNameTarget);
}

void AIBehaviorSpecialHitEntry::addPropertiesToList(PropertyList& p_List) const
{
  // The count covers the whole table of special hit properties.
  appendAll(p_List, specialHitProperties(), this, 4u);
}

void AIBehaviorSpecialHitEntry::initFromDescription(const Tessel::Core::PropertyArrayElementDesc* p_Desc)
{
  const auto* desc = dynamic_cast<const AIBehaviorSpecialHitEntryDesc*>(p_Desc);
  if (desc == nullptr)
    return;
  // Both masks and both names are copied directly; unlike the skill entry, no pointer depends on
  // them here.
  HitWeakpoints = desc->HitWeakpoints;
  HitZones = desc->HitZones;
  EventNameAttacker = desc->EventNameAttacker;
  EventNameTarget = desc->EventNameTarget;
}

void AIBehaviorSpecialHitEntry::saveToDescription(Tessel::Core::PropertyArrayElementDesc* p_Desc) const
{
  auto* desc = dynamic_cast<AIBehaviorSpecialHitEntryDesc*>(p_Desc);
  if (desc == nullptr)
    return;
  desc->HitWeakpoints = HitWeakpoints;
  desc->HitZones = HitZones;
  desc->EventNameAttacker = EventNameAttacker;
  desc->EventNameTarget = EventNameTarget;
}

// Camera setting entries.

void CustomCameraSettingEntryDesc::setToDefault()
{
  LockedNameAsChild = Name32::Blank;
  SkillName = Name32::Blank;
  SkillTimePosition = glm::vec2(-1.0f, -1.0f);
  CameraPropertyName = Name32::Blank;
  // Emptied and not set to zero, because the value has no fixed type of its own; the type comes
  // with the value assigned to it.
  Value.reset();
  InterpolationTime = 1.0f;
}

void CustomCameraSettingEntryDesc::serialize(Serializer& p_Serializer)
{
  p_Serializer.serialize(LockedNameAsChild);
  p_Serializer.serialize(SkillName);
  serializeVec2(p_Serializer, SkillTimePosition);
  p_Serializer.serialize(CameraPropertyName);
  // The length of this field depends on the type of the value, so InterpolationTime can be found
  // only by reading Value in full first.
  serializeAny(p_Serializer, Value);
  p_Serializer.serialize(InterpolationTime);
}

void CustomCameraSettingEntry::addPropertiesToList(PropertyList& p_List) const
{
  // Five entries for six fields: Value is the one that is not listed as a property.
  appendAll(p_List, cameraEntryProperties(), this, 5u);
}

void CustomCameraSettingEntry::initFromDescription(const Tessel::Core::PropertyArrayElementDesc* p_Desc)
{
  const auto* desc = dynamic_cast<const CustomCameraSettingEntryDesc*>(p_Desc);
  if (desc == nullptr)
    return;
  LockedNameAsChild = desc->LockedNameAsChild;
  SkillName = desc->SkillName;
  SkillTimePosition = desc->SkillTimePosition;
  CameraPropertyName = desc->CameraPropertyName;
  // The value is copied together with its type, so no case per type is needed here.
  Value = desc->Value;
  InterpolationTime = desc->InterpolationTime;
}

void CustomCameraSettingEntry::saveToDescription(Tessel::Core::PropertyArrayElementDesc* p_Desc) const
{
  auto* desc = dynamic_cast<CustomCameraSettingEntryDesc*>(p_Desc);
  if (desc == nullptr)
    return;
  desc->LockedNameAsChild = LockedNameAsChild;
  desc->SkillName = SkillName;
  desc->SkillTimePosition = SkillTimePosition;
  desc->CameraPropertyName = CameraPropertyName;
  desc->Value = Value;
  desc->InterpolationTime = InterpolationTime;
}

// ---------------------------------------------------------------------------------------
// Behaviour description.

SkillBasedAIBehaviorDesc::SkillBasedAIBehaviorDesc()
    : SkillEntry(Name32(0xD82F6181u)), DamageTransferEntry(Name32(0x821257D8u)), DefensiveSkillEntry(Name32(0x79984174u)),
      SpecialHitEntry(Name32(0xA877E858u)), CustomCameraSettingEntry(Name32(0xB5F97238u))
{
  // The arrays were made with their names in the initialiser list and are ready when the body
  // calls into them. This sets only this class's fields; setToDefault would run the base class's
  // defaults too.
  setOwnDefaults();
}

// Shared by the constructor and setToDefault, so a new description and one that has been reset
// hold the same values. A new field needs its default here.
void SkillBasedAIBehaviorDesc::setOwnDefaults()
{
  FollowDistance = 200.0f;
  FollowSpeed = 350.0f;
  StrikeIntervalMax = 1.0f;
  StrikeIntervalMin = -1.0f;
  DieActionSequenceName = Name32::Blank;
  // The default distance has no effect by itself: the tracking flag is not among the default flags
  // below, and without it getTrackingDistance returns 0.
  TrackingDistance = 800.0f;
  TrackingSpeed = 0.0f;
  AllowedTrackingDirections = TrackingDirection::kAll;
  // An assignment, so follow-target is the only flag set and all others are cleared.
  BehaviorFlags = SkillBasedFlags::kFollowTarget;
  DefensiveSkillThreshold = 0.0f;
  DefensiveSkillProbabilityIncrease = 0.0f;
  DefensiveSkillProbabilityMultiplier = 1.0f;
  DefensiveSkillComboProbability = 0.0f;
  SkillLineOfSightSideOffset = 0.0f;
  FallbackBuffName = Name32::Blank;
  EvadeDecayDelay = 0.0f;
  EvadeDecayMultiplier = 1.0f;
  EvadeGainMultiplier = 1.0f;
  TargetVisibilitySideOffset = 0.0f;
  // The five arrays are reset as well, so that nothing from an earlier use of the description
  // remains.
  SkillEntry.setToDefault();
  DefensiveSkillEntry.setToDefault();
  DamageTransferEntry.setToDefault();
  SpecialHitEntry.setToDefault();
  CustomCameraSettingEntry.setToDefault();
}

void SkillBasedAIBehaviorDesc::setToDefault()
{
  // The base class goes first, so this class has the last word on the values.
  Tessel::Core::AIBehaviorDesc::setToDefault();
  setOwnDefaults();
}

void SkillBasedAIBehaviorDesc::serialize(Serializer& p_Serializer)
{
  // The base part leads, then the single values, then the five arrays. Nothing here marks a field
  // or a version, so the sequence itself is the format and has to stay the same for existing data
  // to load.
  Tessel::Core::AIBehaviorDesc::serialize(p_Serializer);
  p_Serializer.serialize(FollowDistance);
  p_Serializer.serialize(FollowSpeed);
  p_Serializer.serialize(StrikeIntervalMax);
  p_Serializer.serialize(StrikeIntervalMin);
  p_Serializer.serialize(DieActionSequenceName);
  p_Serializer.serialize(TrackingDistance);
  // The directions stand between distance and speed, which is not the order used in
  // setOwnDefaults; for stored data only the order here counts.
  p_Serializer.serialize(AllowedTrackingDirections);
  p_Serializer.serialize(TrackingSpeed);
  p_Serializer.serialize(BehaviorFlags);
  p_Serializer.serialize(DefensiveSkillThreshold);
  p_Serializer.serialize(DefensiveSkillProbabilityIncrease);
  p_Serializer.serialize(DefensiveSkillProbabilityMultiplier);
  p_Serializer.serialize(DefensiveSkillComboProbability);
  p_Serializer.serialize(SkillLineOfSightSideOffset);
  p_Serializer.serialize(FallbackBuffName);
  p_Serializer.serialize(EvadeDecayDelay);
  p_Serializer.serialize(EvadeDecayMultiplier);
  p_Serializer.serialize(EvadeGainMultiplier);
  p_Serializer.serialize(TargetVisibilitySideOffset);
  // The order of the arrays matters too: the defensive skills come before the damage transfers,
  // although the constructor names them the other way round.
  SkillEntry.serialize(p_Serializer);
  DefensiveSkillEntry.serialize(p_Serializer);
  DamageTransferEntry.serialize(p_Serializer);
  SpecialHitEntry.serialize(p_Serializer);
  CustomCameraSettingEntry.serialize(p_Serializer);
}

// ---------------------------------------------------------------------------------------
// Behaviour <-> description.

void SkillBasedAIBehavior::addPropertiesToList(PropertyList& p_List) const
{
  // The three tracking properties are at the end of the table, so 16 leaves out just those and 19
  // gives all. The choice is made at the time of the call: after the flag changes, the list has to
  // be collected again.
  appendAll(p_List, behaviorProperties(), this, hasFlag(SkillBasedFlags::kTrackTargetDuringStrikeInterval) ? 19u : 16u);
}

void SkillBasedAIBehavior::addPropertyArraysToList(Tessel::Core::PropertyArrayList& p_List) const
{
  using Tessel::Core::PropertyArray;
  using Tessel::Core::PropertyArrayEntry;
  // This method is const, but the entries store non-const pointers. They point at the behaviour's
  // own arrays, so edits made through the list change this object, and the list must not outlive
  // it.
  auto array = [](const PropertyArray& p_Array) { return const_cast<PropertyArray*>(&p_Array); };
  p_List.push_back(PropertyArrayEntry{array(SkillEntry), 0u});
  p_List.push_back(PropertyArrayEntry{array(DefensiveSkillEntry), 0u});
  p_List.push_back(PropertyArrayEntry{array(DamageTransferEntry), 0u});
  p_List.push_back(PropertyArrayEntry{array(SpecialHitEntry), 0u});
  // Only this entry carries the behaviour's address; the four above carry 0.
  p_List.push_back(PropertyArrayEntry{array(CustomCameraSettingEntry), reinterpret_cast<uintptr_t>(this)});
}

// True is returned for a description of another type too. By then the base class has had its turn,
// but the fields of this class are unchanged.
bool SkillBasedAIBehavior::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  Tessel::Core::AIBehavior::initFromDescription(p_Desc);
  const auto* desc = dynamic_cast<const SkillBasedAIBehaviorDesc*>(&p_Desc);
  if (desc == nullptr)
    return true;
  FollowDistance = desc->FollowDistance;
  // FollowSpeed from the description lives in m_FollowSpeedFactor here, and saveToDescription maps
  // it back; the two names have to be kept paired.
  m_FollowSpeedFactor = desc->FollowSpeed;
  StrikeIntervalMax = desc->StrikeIntervalMax;
  StrikeIntervalMin = desc->StrikeIntervalMin;
  DieActionSequenceName = desc->DieActionSequenceName;
  // The tracking values are stored whether or not the flag is set; the getters decide later
  // whether they count.
  TrackingDistance = desc->TrackingDistance;
  AllowedTrackingDirections = desc->AllowedTrackingDirections;
  TrackingSpeed = desc->TrackingSpeed;
  BehaviorFlags = desc->BehaviorFlags;
  DefensiveSkillThreshold = desc->DefensiveSkillThreshold;
  DefensiveSkillProbabilityIncrease = desc->DefensiveSkillProbabilityIncrease;
  DefensiveSkillProbabilityMultiplier = desc->DefensiveSkillProbabilityMultiplier;
  DefensiveSkillComboProbability = desc->DefensiveSkillComboProbability;
  SkillLineOfSightSideOffset = desc->SkillLineOfSightSideOffset;
  FallbackBuffName = desc->FallbackBuffName;
  EvadeDecayDelay = desc->EvadeDecayDelay;
  EvadeDecayMultiplier = desc->EvadeDecayMultiplier;
  EvadeGainMultiplier = desc->EvadeGainMultiplier;
  TargetVisibilitySideOffset = desc->TargetVisibilitySideOffset;
  // Each array fills its elements from the matching array of the description. Mixing up two of
  // them would not give the elements the type they cast to.
  SkillEntry.initFromDescription(desc->SkillEntry);
  DefensiveSkillEntry.initFromDescription(desc->DefensiveSkillEntry);
  DamageTransferEntry.initFromDescription(desc->DamageTransferEntry);
  SpecialHitEntry.initFromDescription(desc->SpecialHitEntry);
  CustomCameraSettingEntry.initFromDescription(desc->CustomCameraSettingEntry);
  return true;
}

bool SkillBasedAIBehavior::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  // The base class writes its part first, also when the cast below then finds a foreign type.
  Tessel::Core::AIBehavior::saveToDescription(p_Desc);
  auto* desc = dynamic_cast<SkillBasedAIBehaviorDesc*>(&p_Desc);
  if (desc == nullptr)
    return true;
  desc->FollowDistance = FollowDistance;
  desc->FollowSpeed = m_FollowSpeedFactor;
  desc->StrikeIntervalMax = StrikeIntervalMax;
  desc->StrikeIntervalMin = StrikeIntervalMin;
  desc->DieActionSequenceName = DieActionSequenceName;
  // This goes through the getter, so without the tracking flag 0 is saved in place of the stored
  // distance: 800 is written as 0, and setting the flag after loading does not bring the 800 back.
  // TrackingSpeed is handled alike, while the directions are saved as stored.
  desc->TrackingDistance = getTrackingDistance();
  desc->AllowedTrackingDirections = AllowedTrackingDirections;
  desc->TrackingSpeed = getTrackingSpeed();
  desc->BehaviorFlags = BehaviorFlags;
  desc->DefensiveSkillThreshold = DefensiveSkillThreshold;
  desc->DefensiveSkillProbabilityIncrease = DefensiveSkillProbabilityIncrease;
  desc->DefensiveSkillProbabilityMultiplier = DefensiveSkillProbabilityMultiplier;
  desc->DefensiveSkillComboProbability = DefensiveSkillComboProbability;
  desc->SkillLineOfSightSideOffset = SkillLineOfSightSideOffset;
  desc->FallbackBuffName = FallbackBuffName;
  desc->EvadeDecayDelay = EvadeDecayDelay;
  desc->EvadeDecayMultiplier = EvadeDecayMultiplier;
  desc->EvadeGainMultiplier = EvadeGainMultiplier;
  desc->TargetVisibilitySideOffset = TargetVisibilitySideOffset;
  SkillEntry.saveToDescription(desc->SkillEntry);
  DefensiveSkillEntry.saveToDescription(desc->DefensiveSkillEntry);
  DamageTransferEntry.saveToDescription(desc->DamageTransferEntry);
  SpecialHitEntry.saveToDescription(desc->SpecialHitEntry);
  CustomCameraSettingEntry.saveToDescription(desc->CustomCameraSettingEntry);
  return true;
}

// The flag acts as a switch: the field keeps its value while the flag is off, so setting the flag
// on the same object brings the distance back.
float SkillBasedAIBehavior::getTrackingDistance() const
{
  return hasFlag(SkillBasedFlags::kTrackTargetDuringStrikeInterval) ? TrackingDistance : 0.0f;
}

float SkillBasedAIBehavior::getTrackingSpeed() const
{
  // The same switch as for the distance, so both read as 0 together and never one without the
  // other being switched off.
  return hasFlag(SkillBasedFlags::kTrackTargetDuringStrikeInterval) ? TrackingSpeed : 0.0f;
}
} // namespace Vantrel
