#pragma once
// Four-component vectors (colours) as property and animation values: their type name
// "Vector4" and their text "x y z w" (TesselFoundationProperty.h). Included where a vec4
// property is declared or blended, after the property templates.

#include "TesselCoreProperty.h"
#include "TesselFoundationNonRTTIAny.h"
#include "TesselFoundationProperty.h"

#include <glm/vec4.hpp>

namespace Tessel::Foundation
{
template <>
struct NonRTTIAnyTraits<glm::vec4>
{
  static constexpr const char* kTypeName = "Vector4";
  static bool isEqual(const glm::vec4& p_A, const glm::vec4& p_B)
  {
    return Detail::bitEqual(p_A.x, p_B.x) && Detail::bitEqual(p_A.y, p_B.y) && Detail::bitEqual(p_A.z, p_B.z) &&
           Detail::bitEqual(p_A.w, p_B.w);
  }
  static void clear(glm::vec4& p_Value) { p_Value = glm::vec4(0.0f); }
};
} // namespace Tessel::Foundation

namespace Tessel::Core
{
template <>
inline bool isValidText<glm::vec4>(const String& p_Text)
{
  Foundation::StringStream stream;
  Foundation::operator&(static_cast<std::ostream&>(stream), p_Text);
  glm::vec4 value(0.0f);
  Foundation::operator&(static_cast<std::istream&>(stream), value);
  return !stream.fail();
}

// A text that does not parse gives the zero vector, as for the other vectors.
template <>
struct PropertyText<glm::vec4>
{
  static glm::vec4 parse(const String& p_Text)
  {
    Foundation::StringStream stream;
    Foundation::operator&(static_cast<std::ostream&>(stream), p_Text);
    glm::vec4 value(0.0f);
    Foundation::operator&(static_cast<std::istream&>(stream), value);
    return stream.fail() ? glm::vec4(0.0f) : value;
  }
  static String format(const glm::vec4& p_Value)
  {
    Foundation::StringStream stream;
    Foundation::operator&(static_cast<std::ostream&>(stream), p_Value);
    return stream.str();
  }
};
} // namespace Tessel::Core
