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

class ImageComponent : public ShapeComponent
{
public:
  static Foundation::Name32 getComponentTypeName()
  {
    static const Foundation::Name32 s_TypeName("Image");
    return s_TypeName;
  }
  Foundation::Name32 getComponentType() const override { return getComponentTypeName(); }

  // The name of the image shown.
  void setImageName(Foundation::Name32 p_Name) { m_ImageName = p_Name; }
  Foundation::Name32 getImageName() const { return m_ImageName; }

private:
  Foundation::Name32 m_ImageName;
};
TESSEL_UI3D_DECLARE_COMPONENT(PanelComponent, "Panel");
class TextComponent : public ShapeComponent
{
public:
  static Foundation::Name32 getComponentTypeName()
  {
    static const Foundation::Name32 s_TypeName("Text");
    return s_TypeName;
  }
  Foundation::Name32 getComponentType() const override { return getComponentTypeName(); }

  // The id of the localised text shown.
  void setTextID(Foundation::Name32 p_Id) { m_TextID = p_Id; }
  Foundation::Name32 getTextID() const { return m_TextID; }

  // The localised text of a text id: the text registered for it, else the id's own text.
  static Foundation::String getLocalizedStringFromName(Foundation::Name32 p_Id);
  static void setLocalizedString(Foundation::Name32 p_Id, const Foundation::String& p_Text);
  static bool hasLocalizedString(Foundation::Name32 p_Id);
  static void clearLocalizedStrings();

private:
  Foundation::Name32 m_TextID;
};

class Shape : public Core::Object
{
public:
  Shape() = default;
  explicit Shape(Foundation::Name32 p_Name) : Core::Object(p_Name) {}
  // Destroys its components.
  ~Shape() override;

  // Takes ownership of the component.
  void addComponent(ShapeComponent* p_Component);

  void setVisible(bool p_Visible) { m_Visible = p_Visible; }
  bool isVisible() const { return m_Visible; }

  // The component of that type, or null.
  ShapeComponent* getComponentByName(Foundation::Name32 p_TypeName) const;
  template <typename T>
  T* getComponentByName() const
  {
    return static_cast<T*>(getComponentByName(T::getComponentTypeName()));
  }

private:
  std::vector<ShapeComponent*, Core::STLMemoryAllocator<ShapeComponent*>> m_Components;
  bool m_Visible = true;
};
} // namespace Tessel::UI3D
