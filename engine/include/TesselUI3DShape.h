#pragma once
// 3D UI shapes of the engine core with their components, found by component type name.

#include "TesselCoreObject.h"
#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"

#include <vector>

namespace Tessel::UI3D
{
class Shape;

class ShapeComponent : public Core::Object
{
public:
  virtual Foundation::Name32 getComponentType() const = 0;
  Shape* getShape() const { return m_Shape; }

private:
  friend class Shape;
  Shape* m_Shape = nullptr;
};

#define TESSEL_UI3D_DECLARE_COMPONENT(p_Class, p_TypeText)                                   \
  class p_Class : public ShapeComponent                                                      \
  {                                                                                          \
  public:                                                                                    \
    static Foundation::Name32 getComponentTypeName()                                         \
    {                                                                                        \
      static const Foundation::Name32 s_TypeName(p_TypeText);                                \
      return s_TypeName;                                                                     \
    }                                                                                        \
    Foundation::Name32 getComponentType() const override { return getComponentTypeName(); } \
  }

TESSEL_UI3D_DECLARE_COMPONENT(ImageComponent, "Image");
TESSEL_UI3D_DECLARE_COMPONENT(PanelComponent, "Panel");
TESSEL_UI3D_DECLARE_COMPONENT(TextComponent, "Text");

class Shape : public Core::Object
{
public:
  Shape() = default;
  explicit Shape(Foundation::Name32 p_Name) : Core::Object(p_Name) {}
  // Destroys its components.
  ~Shape() override;

  // Takes ownership of the component.
  void addComponent(ShapeComponent* p_Component);

  // The component of that type, or null.
  ShapeComponent* getComponentByName(Foundation::Name32 p_TypeName) const;
  template <typename T>
  T* getComponentByName() const
  {
    return static_cast<T*>(getComponentByName(T::getComponentTypeName()));
  }

private:
  std::vector<ShapeComponent*, Core::STLMemoryAllocator<ShapeComponent*>> m_Components;
};
} // namespace Tessel::UI3D
