#pragma once
// The hint and augmented-reality hint components that the component provider attaches to
// game objects by type name. Their display belongs to the HUD part of the game.

#include "TesselCoreGameObject.h"
#include "TesselCoreObjectDesc.h"

#include <glm/vec3.hpp>

namespace Vantrel
{
class HintComponentDesc : public Tessel::Core::ObjectDesc
{
public:
  Tessel::Foundation::Name32 textId;
  Tessel::Foundation::Name32 titleId;
};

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
};

class HintComponent : public Tessel::Core::GameObjectComponent
{
public:
  using DescriptionClass = HintComponentDesc;

  HintComponent(Tessel::Core::GameObject* p_Owner, const Tessel::Core::ObjectDesc* p_Desc) : m_Owner(p_Owner) {}

  static Tessel::Foundation::Name32 getComponentTypeName()
  {
    static const Tessel::Foundation::Name32 s_TypeName("Hint");
    return s_TypeName;
  }
  Tessel::Foundation::Name32 getTypeName() const override { return getComponentTypeName(); }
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
  const glm::vec3& getHintOffset() const { return hintOffset; }
  void setHintOffset(const glm::vec3& p_Offset) { hintOffset = p_Offset; }
  Tessel::Foundation::Name32 getHintTitle() const { return hintTitle; }
  void setHintTitle(Tessel::Foundation::Name32 p_Name) { hintTitle = p_Name; }
  Tessel::Foundation::Name32 getHintDescription() const { return hintDescription; }
  void setHintDescription(Tessel::Foundation::Name32 p_Name) { hintDescription = p_Name; }
  Tessel::Foundation::Name32 getHintIcon() const { return hintIcon; }
  void setHintIcon(Tessel::Foundation::Name32 p_Name) { hintIcon = p_Name; }
  Tessel::Foundation::Name32 getHintBackgroundIcon() const { return hintBackgroundIcon; }
  void setHintBackgroundIcon(Tessel::Foundation::Name32 p_Name) { hintBackgroundIcon = p_Name; }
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
  Tessel::Core::GameObject* m_Owner;
};

class ARHintComponentDesc : public HintComponentDesc
{
public:
  float range = 0.0f;
};

class ARHintComponent : public Tessel::Core::GameObjectComponent
{
public:
  using DescriptionClass = ARHintComponentDesc;

  ARHintComponent(Tessel::Core::GameObject* p_Owner, const Tessel::Core::ObjectDesc* p_Desc) : m_Owner(p_Owner) {}

  static Tessel::Foundation::Name32 getComponentTypeName()
  {
    static const Tessel::Foundation::Name32 s_TypeName("ARHint");
    return s_TypeName;
  }
  Tessel::Foundation::Name32 getTypeName() const override { return getComponentTypeName(); }
  Tessel::Core::GameObject* getOwner() const { return m_Owner; }

private:
  Tessel::Core::GameObject* m_Owner;
};
} // namespace Vantrel
