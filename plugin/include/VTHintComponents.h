#pragma once
// The hint and augmented-reality hint components that the component provider attaches to
// game objects by type name. Their display belongs to the HUD part of the game.

#include "TesselCoreGameObject.h"
#include "TesselCoreObjectDesc.h"

namespace Vantrel
{
class HintComponentDesc : public Tessel::Core::ObjectDesc
{
public:
  Tessel::Foundation::Name32 textId;
  Tessel::Foundation::Name32 titleId;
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

private:
  Tessel::Core::GameObject* m_Owner;
  Tessel::Foundation::Name32 m_Names[5];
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
