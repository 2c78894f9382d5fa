#pragma once
// Engine values as text, for logs and notices: a vector as its components separated by ", ".

#include "TesselFoundationStringUtil.h"

#include <glm/vec3.hpp>

namespace Tessel::Core
{
template <typename T>
Foundation::String toString(const T& p_Value);

template <>
inline Foundation::String toString<glm::vec3>(const glm::vec3& p_Value)
{
  using Foundation::StringUtil;
  return StringUtil::toString(p_Value.x) + ", " + StringUtil::toString(p_Value.y) + ", " + StringUtil::toString(p_Value.z);
}
} // namespace Tessel::Core
