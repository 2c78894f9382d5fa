/*
 * Moves the settings of two kinds of hint between stored descriptions, live components and
 * property lists. A description gets defaults from setToDefault and passes through serialize in a
 * fixed field order; initFromDescription and saveToDescription copy between it and the component.
 * HintComponent holds its settings as separate members, finds its override object by name in the
 * main level, and fires an added event on load and a removed event on unload or destruction.
 * ARHintComponent holds one whole description and fires no events here.
 */
#include "VTHintComponents.h"

#include "TesselCoreEventArgs.h"
#include "TesselCoreLevel.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSerializer.h"
#include "VTPropertyLists.h"

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

namespace
{

// The main level can be absent, so callers test the result before looking up a name in it.
Level* hintLevel()
{
  return LevelManager::getInstance()->getMainLevel();
}

// Writes the members by name in the order x, y, z, w, which keeps the stored order independent of
// how glm lays out a quaternion in memory. The glm constructor used further down takes w first.
void serializeQuaternion(Serializer& p_Serializer, glm::quat& p_Value)
{
  p_Serializer.serialize(p_Value.x);
  p_Serializer.serialize(p_Value.y);
  p_Serializer.serialize(p_Value.z);
  p_Serializer.serialize(p_Value.w);
}
} // namespace

void HintComponentDesc::setToDefault()
{
  ObjectDesc::setToDefault();
  // Set after the base defaults so that those cannot overwrite it.
  typeName = Name32("Hint");
  flags = HintFlags::Visible | HintFlags::LineOfSightCheckEnabled;
  hintObjectOverride = Name32();
  displayDistanceOverride = 0.0f;
  hintOffset = glm::vec3(0.0f);
  hintTitle = Name32();
  hintDescription = Name32();
  hintIcon = Name32();
  hintBackgroundIcon = Name32();
}

void HintComponentDesc::serialize(Serializer& p_Serializer)
{
  // The stored order puts the distance before the override name.
  p_Serializer.serialize(flags);
  // Fields carry no names in the stream, so their position is all that identifies them; moving or
  // inserting one shifts the meaning of the values behind it in data already stored.
  p_Serializer.serialize(displayDistanceOverride);
  p_Serializer.serialize(hintObjectOverride);
  p_Serializer.serialize(hintOffset);
  p_Serializer.serialize(hintTitle);
  p_Serializer.serialize(hintDescription);
  p_Serializer.serialize(hintIcon);
}

HintComponent::HintComponent(GameObject* p_Owner, const ObjectDesc* p_Desc) : m_Owner(p_Owner)
{
  // The base version is called by its qualified name, so the component starts out unloaded without
  // going through HintComponent::unload and its removed event.
  GameObjectComponent::unload();
  // A null description or one of another type fails the cast, and the members then keep their
  // initial values.
  if (const auto* desc = dynamic_cast<const HintComponentDesc*>(p_Desc))
    initFromDescription(*desc);
}

HintComponent::~HintComponent()
{
  // An unloaded component has either announced its removal in unload or never announced itself, so
  // there is nothing to tell.
  if (!isLoaded())
    return;
  // A component that goes with its object (the object has let go of it) is told gone without
  // that object: its other components are being destroyed, so no listener may look into it.
  if (getGameObject() != nullptr)
    fireHintEvent(kEventHintRemoved);
  else
    fireEvent(kEventHintRemoved, new EventArgs(nullptr, Name32::Blank, 0u));
}

void HintComponent::resolveOverrideObject()
{
  // Without a main level the pointer is left unchanged; load calls this again, which gives the
  // name another chance to be found.
  if (const Level* level = hintLevel())
    overrideObject = level->getByName(hintObjectOverride);
}

bool HintComponent::initFromDescription(const HintComponentDesc& p_Desc)
{
  // The finder's mark lives only at run time.
  hintFlags = static_cast<uint8_t>(p_Desc.flags & ~HintFlags::MarkedByFinder);
  displayDistanceOverride = p_Desc.displayDistanceOverride;
  hintObjectOverride = p_Desc.hintObjectOverride;
  // Has to follow the assignment above, since the lookup reads hintObjectOverride.
  resolveOverrideObject();
  hintOffset = p_Desc.hintOffset;
  hintTitle = p_Desc.hintTitle;
  hintDescription = p_Desc.hintDescription;
  hintIcon = p_Desc.hintIcon;
  hintBackgroundIcon = p_Desc.hintBackgroundIcon;
  return true;
}

bool HintComponent::saveToDescription(HintComponentDesc& p_Desc) const
{
  // The finder's mark is copied along if it is set at this moment; initFromDescription strips it
  // when the description is used again.
  p_Desc.flags = hintFlags;
  p_Desc.hintObjectOverride = hintObjectOverride;
  p_Desc.displayDistanceOverride = displayDistanceOverride;
  p_Desc.hintOffset = hintOffset;
  p_Desc.hintTitle = hintTitle;
  p_Desc.hintDescription = hintDescription;
  p_Desc.hintIcon = hintIcon;
  p_Desc.hintBackgroundIcon = hintBackgroundIcon;
  return true;
}

void HintComponent::setHintObjectOverride(const Name32& p_Name)
{
  // The name is stored even when there is no level to search, so that load can resolve it later.
  if (const Level* level = hintLevel())
    overrideObject = level->getByName(p_Name);
  hintObjectOverride = p_Name;
}

void HintComponent::fireHintEvent(Name32 p_Event)
{
  // Falls back to the owner given at construction while the component is not attached to an
  // object. This is why the destructor tests getGameObject itself: with that object gone, the
  // fallback would reach for an owner that is being destroyed.
  GameObject* owner = getGameObject() != nullptr ? getGameObject() : m_Owner;
  if (owner != nullptr)
    owner->fireEvent(p_Event, new EventArgs(owner, Name32::Blank, 0u));
}

void HintComponent::load()
{
  if (isLoaded())
    return;
  // The override object is resolved again before the event, so listeners already see the current
  // one. The guard above keeps a repeated load from announcing the hint twice.
  resolveOverrideObject();
  fireHintEvent(kEventHintAdded);
  GameObjectComponent::load();
}

void HintComponent::unload()
{
  if (!isLoaded())
    return;
  // The mirror image of load: the event goes out first, while the component still counts as
  // loaded, and only then does the base class unload it.
  fireHintEvent(kEventHintRemoved);
  GameObjectComponent::unload();
}

void HintComponent::addPropertiesToList(PropertyList& p_List) const
{
  GameObjectComponent::addPropertiesToList(p_List);
  using H = HintComponent;
  // The properties are static: they are built on the first call and shared by all components,
  // which works because they hold member function pointers and no instance.
  static GenericProperty<H, bool> s_Visible(Name32("HintVisible"), &H::setHintVisible, &H::getHintVisible);
  static GenericBitMaskProperty<H, unsigned char> s_Flags(Name32("HintFlags"), HintFlags::kNames, &H::setHintFlags,
                                                          &H::getHintFlags);
  static GenericProperty<H, float> s_Distance(Name32("DisplayDistanceOverride"), &H::setDisplayDistanceOverride,
                                              &H::getDisplayDistanceOverride);
  static GenericPropertyConstRef<H, Name32> s_Override(Name32("HintObjectOverride"), &H::setHintObjectOverride,
                                                       &H::getHintObjectOverride);
  static GenericPropertyConstRef<H, glm::vec3> s_Offset(Name32("HintOffset"), &H::setHintOffset, &H::getHintOffset);
  static GenericPropertyConstRef<H, Name32> s_Title(Name32("HintTitle"), &H::setHintTitle, &H::getHintTitle);
  static GenericPropertyConstRef<H, Name32> s_Description(Name32("HintDescription"), &H::setHintDescription,
                                                          &H::getHintDescription);
  static GenericPropertyConstRef<H, Name32> s_Icon(Name32("HintIcon"), &H::setHintIcon, &H::getHintIcon);
  static GenericPropertyConstRef<H, Name32> s_Background(Name32("HintBackgroundIcon"), &H::setHintBackgroundIcon,
                                                         &H::getHintBackgroundIcon);
  // The order of these calls sets the order in which the properties are appended, after those of
  // the base class. A new property needs both its static object above and a call here.
  pushProperty(p_List, s_Visible);
  pushProperty(p_List, s_Flags);
  pushProperty(p_List, s_Distance);
  pushProperty(p_List, s_Override);
  pushProperty(p_List, s_Offset);
  pushProperty(p_List, s_Title);
  pushProperty(p_List, s_Description);
  pushProperty(p_List, s_Icon);
  pushProperty(p_List, s_Background);
}

void ARHintComponentDesc::setToDefault()
{
  ObjectDesc::setToDefault();
  typeName = Name32("ARHint");
  shapeNameBase = imageNameMain = imageNameBlocked = presetName = Name32();
  // A fresh description has a display distance of 1000 but is disabled, so a hint has to be
  // enabled explicitly.
  distanceDisplayMax = 1000.0f;
  sequenceNameAppear = sequenceNameDisappear = Name32();
  enabled = false;
  offsetPosition = glm::vec3(0.0f);
  // The arguments are w, x, y, z, so this is the identity rotation: no turn relative to the
  // offset's base.
  offsetRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void ARHintComponentDesc::serialize(Serializer& p_Serializer)
{
  // As with the plain hint, the sequence of calls is the storage format. The rotation goes last,
  // as four separate numbers through serializeQuaternion.
  p_Serializer.serialize(shapeNameBase);
  p_Serializer.serialize(imageNameMain);
  p_Serializer.serialize(imageNameBlocked);
  p_Serializer.serialize(presetName);
  p_Serializer.serialize(distanceDisplayMax);
  p_Serializer.serialize(sequenceNameAppear);
  p_Serializer.serialize(sequenceNameDisappear);
  p_Serializer.serialize(enabled);
  p_Serializer.serialize(offsetPosition);
  serializeQuaternion(p_Serializer, offsetRotation);
}

ARHintComponent::ARHintComponent(GameObject* p_Owner, const ObjectDesc* p_Desc) : m_Owner(p_Owner)
{
  if (const auto* given = dynamic_cast<const ARHintComponentDesc*>(p_Desc))
    initFromDescription(*given);
}

bool ARHintComponent::initFromDescription(const ARHintComponentDesc& p_Desc)
{
  // The assignment replaces the whole description, including the type name, so the component's own
  // name is saved first and put back. A field added to the description is therefore copied without
  // a change here, unlike in HintComponent, where each field is listed.
  const Name32 type = desc.typeName;
  desc = p_Desc;
  desc.typeName = type;
  return true;
}

bool ARHintComponent::saveToDescription(ARHintComponentDesc& p_Desc) const
{
  // The same in the other direction: the receiving description keeps its own type name and takes
  // over everything else.
  const Name32 type = p_Desc.typeName;
  p_Desc = desc;
  p_Desc.typeName = type;
  return true;
}

void ARHintComponent::addPropertiesToList(PropertyList& p_List) const
{
  GameObjectComponent::addPropertiesToList(p_List);
  using A = ARHintComponent;
  static GenericPropertyConstRef<A, Name32> s_ShapeNameBase(Name32("ShapeNameBase"), &A::setShapeNameBase,
                                                            &A::getShapeNameBase);
  static GenericPropertyConstRef<A, Name32> s_ImageMain(Name32("ImageNameMain"), &A::setImageNameMain, &A::getImageNameMain);
  static GenericPropertyConstRef<A, Name32> s_ImageBlocked(Name32("ImageNameBlocked"), &A::setImageNameBlocked,
                                                           &A::getImageNameBlocked);
  static GenericPropertyConstRef<A, Name32> s_Preset(Name32("ARHintPresetName"), &A::setARHintPresetName,
                                                     &A::getARHintPresetName);
  static GenericProperty<A, float> s_Distance(Name32("DistanceDisplayMax"), &A::setDistanceDisplayMax,
                                              &A::getDistanceDisplayMax);
  static GenericPropertyConstRef<A, Name32> s_Appear(Name32("SequenceNameAppear"), &A::setSequenceNameAppear,
                                                     &A::getSequenceNameAppear);
  static GenericPropertyConstRef<A, Name32> s_Disappear(Name32("SequenceNameDisappear"), &A::setSequenceNameDisappear,
                                                        &A::getSequenceNameDisappear);
  static GenericProperty<A, bool> s_Enabled(Name32("ARHintEnabled"), &A::setARHintEnabled, &A::getARHintEnabled);
  static GenericPropertyConstRef<A, glm::vec3> s_Position(Name32("ARHintOffsetPosition"), &A::setARHintOffsetPosition,
                                                          &A::getARHintOffsetPosition);
  static GenericPropertyConstRef<A, glm::quat> s_Rotation(Name32("ARHintOffsetRotation"), &A::setARHintOffsetRotation,
                                                          &A::getARHintOffsetRotation);
  // Each list entry stores the address of a property, so the objects above must outlive this call,
  // which their static lifetime ensures. A property left out of this list is built but does not
  // appear.
  for (Property* property : std::initializer_list<Property*>{&s_ShapeNameBase, &s_ImageMain, &s_ImageBlocked, &s_Preset,
                                                              &s_Distance, &s_Appear, &s_Disappear, &s_Enabled,
                                                              &s_Position, &s_Rotation})
    p_List.push_back(PropertyEntry{property, 0u});
}
} // namespace Vantrel
