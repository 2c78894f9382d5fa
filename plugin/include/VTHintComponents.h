#pragma once
// The hint and augmented-reality hint components that the component provider attaches to
// game objects by type name. A hint carries the data of a world marker and its panel and
// announces itself to the HUD when it loads and unloads; an AR hint carries a shape preset
// that the scripted gameplay places near its owner. Their display belongs to the HUD.

#include "TesselCoreGameObject.h"
#include "TesselCoreObjectDesc.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace Tessel::Core
{
class Serializer;
}

namespace Vantrel
{
// The bits of a hint's flags.
struct HintFlags
{
  static constexpr uint8_t Visible = 0x01u;
  static constexpr uint8_t LineOfSightCheckEnabled = 0x02u;
  static constexpr uint8_t TutorialHint = 0x04u;
  static constexpr uint8_t FlavorHint = 0x08u;
  static constexpr uint8_t SquareDisabled = 0x10u;
  static constexpr uint8_t AlwaysUseWorldPosition = 0x20u;
  static constexpr uint8_t MarkedByFinder = 0x40u;
  // The names of the "HintFlags" property, "None" (0) first, then one per bit.
  static constexpr const char* kNames =
      "None:Visible:LineOfSightCheckEnabled:TutorialHint:FlavorHint:SquareDisabled:AlwaysUseWorldPosition:MarkedByFinder";
};

class HintComponentDesc : public Tessel::Core::ObjectDesc
{
public:
  HintComponentDesc() { HintComponentDesc::setToDefault(); }
  void setToDefault() override;
  // The stored fields: the background icon is not among them.
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  // The component type these descriptions make.
  Tessel::Foundation::Name32 typeName;
  uint8_t flags = HintFlags::Visible | HintFlags::LineOfSightCheckEnabled;
  Tessel::Foundation::Name32 hintObjectOverride;
  float displayDistanceOverride = 0.0f;
  glm::vec3 hintOffset{0.0f};
  Tessel::Foundation::Name32 hintTitle;
  Tessel::Foundation::Name32 hintDescription;
  Tessel::Foundation::Name32 hintIcon;
  Tessel::Foundation::Name32 hintBackgroundIcon;
};

class HintComponent : public Tessel::Core::GameObjectComponent
{
public:
  using DescriptionClass = HintComponentDesc;

  // Without a description the defaults hold. The component starts unloaded: load announces it.
  HintComponent(Tessel::Core::GameObject* p_Owner, const Tessel::Core::ObjectDesc* p_Desc);
  // A loaded component announces its removal before it goes.
  ~HintComponent() override;

  static Tessel::Foundation::Name32 getComponentTypeName()
  {
    static const Tessel::Foundation::Name32 s_TypeName("Hint");
    return s_TypeName;
  }
  Tessel::Foundation::Name32 getTypeName() const override { return getComponentTypeName(); }
  // HintVisible, HintFlags, DisplayDistanceOverride, HintObjectOverride, HintOffset,
  // HintTitle, HintDescription, HintIcon, HintBackgroundIcon.
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;

  bool initFromDescription(const HintComponentDesc& p_Desc);
  bool saveToDescription(HintComponentDesc& p_Desc) const;
  // Fires EventHintAdded on the owner (once until unloaded); the override object is looked
  // up again in the main level first.
  void load() override;
  // Fires EventHintRemoved on the owner when loaded.
  void unload() override;

  // The game object it was made for (also before it is added to one).
  Tessel::Core::GameObject* getOwner() const { return m_Owner; }

  uint8_t getHintFlags() const { return hintFlags; }
  void setHintFlags(uint8_t p_Flags) { hintFlags = p_Flags; }
  bool getHintVisible() const { return (hintFlags & HintFlags::Visible) != 0u; }
  void setHintVisible(bool p_Visible)
  {
    hintFlags = static_cast<uint8_t>(p_Visible ? (hintFlags | HintFlags::Visible) : (hintFlags & ~HintFlags::Visible));
  }
  float getDisplayDistanceOverride() const { return displayDistanceOverride; }
  void setDisplayDistanceOverride(float p_Distance) { displayDistanceOverride = p_Distance; }
  const Tessel::Foundation::Name32& getHintObjectOverride() const { return hintObjectOverride; }
  // Resolves the object in the main level (when there is one), then keeps the name.
  void setHintObjectOverride(const Tessel::Foundation::Name32& p_Name);
  const glm::vec3& getHintOffset() const { return hintOffset; }
  void setHintOffset(const glm::vec3& p_Offset) { hintOffset = p_Offset; }
  const Tessel::Foundation::Name32& getHintTitle() const { return hintTitle; }
  void setHintTitle(const Tessel::Foundation::Name32& p_Name) { hintTitle = p_Name; }
  const Tessel::Foundation::Name32& getHintDescription() const { return hintDescription; }
  void setHintDescription(const Tessel::Foundation::Name32& p_Name) { hintDescription = p_Name; }
  const Tessel::Foundation::Name32& getHintIcon() const { return hintIcon; }
  void setHintIcon(const Tessel::Foundation::Name32& p_Name) { hintIcon = p_Name; }
  const Tessel::Foundation::Name32& getHintBackgroundIcon() const { return hintBackgroundIcon; }
  void setHintBackgroundIcon(const Tessel::Foundation::Name32& p_Name) { hintBackgroundIcon = p_Name; }
  // The object the hint is placed on: the named override object, else the owner.
  Tessel::Core::GameObject* getHintObject() const { return overrideObject != nullptr ? overrideObject : m_Owner; }
  void setOverrideObject(Tessel::Core::GameObject* p_Object) { overrideObject = p_Object; }

  uint8_t hintFlags = HintFlags::Visible | HintFlags::LineOfSightCheckEnabled;
  Tessel::Foundation::Name32 hintObjectOverride;
  float displayDistanceOverride = 0.0f;
  Tessel::Core::GameObject* overrideObject = nullptr;
  glm::vec3 hintOffset{0.0f};
  Tessel::Foundation::Name32 hintTitle;
  Tessel::Foundation::Name32 hintDescription;
  Tessel::Foundation::Name32 hintIcon;
  Tessel::Foundation::Name32 hintBackgroundIcon;

private:
  // The object of that name in the main level; the current one without a main level.
  void resolveOverrideObject();
  void fireHintEvent(Tessel::Foundation::Name32 p_Event);

  Tessel::Core::GameObject* m_Owner;
};

class ARHintComponentDesc : public Tessel::Core::ObjectDesc
{
public:
  ARHintComponentDesc() { ARHintComponentDesc::setToDefault(); }
  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  Tessel::Foundation::Name32 typeName;
  Tessel::Foundation::Name32 shapeNameBase;
  Tessel::Foundation::Name32 imageNameMain;
  Tessel::Foundation::Name32 imageNameBlocked;
  Tessel::Foundation::Name32 presetName;
  float distanceDisplayMax = 1000.0f;
  Tessel::Foundation::Name32 sequenceNameAppear;
  Tessel::Foundation::Name32 sequenceNameDisappear;
  bool enabled = false;
  glm::vec3 offsetPosition{0.0f};
  glm::quat offsetRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

class ARHintComponent : public Tessel::Core::GameObjectComponent
{
public:
  using DescriptionClass = ARHintComponentDesc;

  ARHintComponent(Tessel::Core::GameObject* p_Owner, const Tessel::Core::ObjectDesc* p_Desc);

  static Tessel::Foundation::Name32 getComponentTypeName()
  {
    static const Tessel::Foundation::Name32 s_TypeName("ARHint");
    return s_TypeName;
  }
  Tessel::Foundation::Name32 getTypeName() const override { return getComponentTypeName(); }
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  bool initFromDescription(const ARHintComponentDesc& p_Desc);
  bool saveToDescription(ARHintComponentDesc& p_Desc) const;
  // The scripted gameplay places the shapes; the component ticks without work of its own.
  bool getTicking() const { return true; }
  Tessel::Core::GameObject* getOwner() const { return m_Owner; }

  const Tessel::Foundation::Name32& getShapeNameBase() const { return desc.shapeNameBase; }
  void setShapeNameBase(const Tessel::Foundation::Name32& p_Name) { desc.shapeNameBase = p_Name; }
  const Tessel::Foundation::Name32& getImageNameMain() const { return desc.imageNameMain; }
  void setImageNameMain(const Tessel::Foundation::Name32& p_Name) { desc.imageNameMain = p_Name; }
  const Tessel::Foundation::Name32& getImageNameBlocked() const { return desc.imageNameBlocked; }
  void setImageNameBlocked(const Tessel::Foundation::Name32& p_Name) { desc.imageNameBlocked = p_Name; }
  const Tessel::Foundation::Name32& getARHintPresetName() const { return desc.presetName; }
  void setARHintPresetName(const Tessel::Foundation::Name32& p_Name) { desc.presetName = p_Name; }
  float getDistanceDisplayMax() const { return desc.distanceDisplayMax; }
  void setDistanceDisplayMax(float p_Distance) { desc.distanceDisplayMax = p_Distance; }
  const Tessel::Foundation::Name32& getSequenceNameAppear() const { return desc.sequenceNameAppear; }
  void setSequenceNameAppear(const Tessel::Foundation::Name32& p_Name) { desc.sequenceNameAppear = p_Name; }
  const Tessel::Foundation::Name32& getSequenceNameDisappear() const { return desc.sequenceNameDisappear; }
  void setSequenceNameDisappear(const Tessel::Foundation::Name32& p_Name) { desc.sequenceNameDisappear = p_Name; }
  bool getARHintEnabled() const { return desc.enabled; }
  void setARHintEnabled(bool p_Enabled) { desc.enabled = p_Enabled; }
  const glm::vec3& getARHintOffsetPosition() const { return desc.offsetPosition; }
  void setARHintOffsetPosition(const glm::vec3& p_Offset) { desc.offsetPosition = p_Offset; }
  const glm::quat& getARHintOffsetRotation() const { return desc.offsetRotation; }
  void setARHintOffsetRotation(const glm::quat& p_Rotation) { desc.offsetRotation = p_Rotation; }

  // What the scripted gameplay's AR hint panels read: the look of the panel (the logical
  // name of the panel shape), the distance up to which the hint stays shown, the offset in
  // the object's frame and the rotation of the panel's content. The flag the level data keep
  // as "ARHintEnabled" keeps the panel away while it is set.
  Tessel::Foundation::Name32 getHintShapeName() const { return desc.presetName; }
  float getRange() const { return desc.distanceDisplayMax; }
  bool isHidden() const { return desc.enabled; }
  const glm::vec3& getOffset() const { return desc.offsetPosition; }
  const glm::quat& getRotation() const { return desc.offsetRotation; }

  ARHintComponentDesc desc;

private:
  Tessel::Core::GameObject* m_Owner;
};
// The events of a hint owner as its hint joins and leaves the HUD; the HUD listens for them on
// every hint owner.
const Tessel::Foundation::Name32 kEventHintAdded("EventHintAdded");
const Tessel::Foundation::Name32 kEventHintRemoved("EventHintRemoved");
// The sides a hint points to.
const Tessel::Foundation::Name32 kHintLeft("left");
const Tessel::Foundation::Name32 kHintRight("right");
} // namespace Vantrel
