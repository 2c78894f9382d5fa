#pragma once
// The type name every engine component answers with: its class name without "Component"
// ("ActorController"), by which the game looks components up.

#include "TesselCoreGameObject.h"

#define TESSEL_CORE_COMPONENT_TYPE(p_TypeText)                                          \
  static Foundation::Name32 getComponentTypeName()                                     \
  {                                                                                    \
    static const Foundation::Name32 s_TypeName(p_TypeText);                            \
    return s_TypeName;                                                                 \
  }                                                                                    \
  Foundation::Name32 getTypeName() const override { return getComponentTypeName(); }

#define TESSEL_CORE_DECLARE_COMPONENT(p_Class, p_TypeText) \
  class p_Class : public GameObjectComponent               \
  {                                                        \
  public:                                                  \
    TESSEL_CORE_COMPONENT_TYPE(p_TypeText)                 \
  }
