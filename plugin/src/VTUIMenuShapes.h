#pragma once
// Small shape operations the menu's page code repeats: finding shapes by id or by logical
// name, setting text properties and firing off property animations on the real-time clock.

#include "TesselCoreInterpolator.h"
#include "TesselCoreObjectID.h"
#include "TesselCoreVector4Property.h"
#include "TesselFoundationNonRTTIAny.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace Vantrel::MenuShapes
{
using Tessel::Foundation::Name32;
using Tessel::UI3D::Shape;

inline Shape* byId(const Tessel::Core::ObjectID& p_Id)
{
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  return shapes != nullptr ? shapes->getObjectByID(p_Id) : nullptr;
}

// A shape by name or by id, for callers that hold either.
inline Shape* find(Name32 p_Name)
{
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  return shapes != nullptr && p_Name.valid() ? shapes->getByName(p_Name) : nullptr;
}
inline Shape* find(const Tessel::Core::ObjectID& p_Id) { return byId(p_Id); }

inline Shape* child(Shape* p_Parent, Name32 p_LogicalName)
{
  return p_Parent != nullptr ? p_Parent->getChildShapeByLogicalName(p_LogicalName) : nullptr;
}

inline Shape* firstChild(Shape* p_Parent)
{
  return p_Parent != nullptr ? p_Parent->getChildShapeByIndex(0u) : nullptr;
}

inline Tessel::UI3D::TextComponent* text(Shape* p_Shape)
{
  return p_Shape != nullptr ? p_Shape->getComponentByName<Tessel::UI3D::TextComponent>() : nullptr;
}

inline void setVisible(Shape* p_Shape, bool p_Visible)
{
  if (p_Shape != nullptr)
    p_Shape->setVisible(p_Visible);
}

// Object::set by property name with the property's text.
inline void set(Shape* p_Shape, const char* p_Property, const char* p_Text)
{
  if (p_Shape != nullptr)
    p_Shape->setPropertyValue(Name32(p_Property), p_Text);
}

inline void setPreset(Shape* p_Shape, Name32 p_Preset)
{
  if (p_Shape != nullptr)
    p_Shape->setPropertyValue(Name32("TextDataPresetName"), Tessel::Foundation::StringUtil::toString(p_Preset));
}

// Fire and forget: the interpolator runs on real time.
inline void animate(Shape* p_Shape, const char* p_Property, const Tessel::Foundation::NonRTTIAny& p_Target,
                    float p_Seconds, uint32_t p_Mode = 10u)
{
  if (p_Shape == nullptr)
    return;
  if (Tessel::Core::Interpolator* interpolator = p_Shape->animate(Name32(p_Property), p_Target, p_Seconds, p_Mode))
    interpolator->setClock(nullptr);
}

inline void animate(Tessel::Core::Object* p_Object, Name32 p_Property, const Tessel::Foundation::NonRTTIAny& p_Target,
                    float p_Seconds, uint32_t p_Mode = 10u)
{
  if (p_Object == nullptr)
    return;
  if (Tessel::Core::Interpolator* interpolator = p_Object->animate(p_Property, p_Target, p_Seconds, p_Mode))
    interpolator->setClock(nullptr);
}

inline void animateAlpha(Shape* p_Shape, float p_Target, float p_Seconds, uint32_t p_Mode = 10u)
{
  animate(p_Shape, "AlphaValue", Tessel::Foundation::NonRTTIAny(p_Target, Name32("Float")), p_Seconds, p_Mode);
}

inline void animateFloat(Shape* p_Shape, const char* p_Property, float p_Target, float p_Seconds, uint32_t p_Mode = 10u)
{
  animate(p_Shape, p_Property, Tessel::Foundation::NonRTTIAny(p_Target, Name32("Float")), p_Seconds, p_Mode);
}

inline void animateScale(Shape* p_Shape, const glm::vec3& p_Scale, float p_Seconds)
{
  animate(p_Shape, "Scale", Tessel::Foundation::NonRTTIAny(p_Scale, Name32("Vector3")), p_Seconds);
}

inline void animateColor(Shape* p_Shape, const char* p_Property, const glm::vec4& p_Color, float p_Seconds,
                         uint32_t p_Mode = 10u)
{
  animate(p_Shape, p_Property, Tessel::Foundation::NonRTTIAny(p_Color, Name32("Vector4")), p_Seconds, p_Mode);
}
} // namespace Vantrel::MenuShapes

namespace Vantrel
{
// The OK button of the menu's dialogs.
constexpr Tessel::Foundation::Name32 kDialogOkButton{0x6b128391u};
// The interpolation mode of the menu's fades.
constexpr uint32_t kFadeMode = 10u;
// The text preset of the menu's rows.
const Tessel::Foundation::Name32 kPresetDefault("preset_game_menu_default");
} // namespace Vantrel
