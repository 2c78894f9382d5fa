#pragma once
// A variant value passed to and from the engine: one value of a small set of types with
// its type tag.

#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <variant>

namespace Tessel::Foundation
{
enum class VariantType : uint8_t
{
  None,
  Bool,
  Int,
  UInt,
  Float,
  Name,
  String,
  Vector2,
  Vector3,
  Vector4,
  Quaternion
};

class Variant
{
public:
  Variant() = default;
  Variant(bool p_Value) : m_Value(p_Value) {}
  Variant(int32_t p_Value) : m_Value(p_Value) {}
  Variant(uint32_t p_Value) : m_Value(p_Value) {}
  Variant(float p_Value) : m_Value(p_Value) {}
  Variant(Name32 p_Value) : m_Value(p_Value) {}
  Variant(const String& p_Value) : m_Value(p_Value) {}
  Variant(const glm::vec2& p_Value) : m_Value(p_Value) {}
  Variant(const glm::vec3& p_Value) : m_Value(p_Value) {}
  Variant(const glm::vec4& p_Value) : m_Value(p_Value) {}
  Variant(const glm::quat& p_Value) : m_Value(p_Value) {}

  VariantType getType() const { return static_cast<VariantType>(m_Value.index()); }

  // The value as T; T's default value when the variant holds another type.
  template <typename T>
  T get() const
  {
    const T* value = std::get_if<T>(&m_Value);
    return value != nullptr ? *value : T{};
  }

  bool operator==(const Variant& p_Other) const { return m_Value == p_Other.m_Value; }
  bool operator!=(const Variant& p_Other) const { return !(*this == p_Other); }

private:
  // In the order of VariantType.
  std::variant<std::monostate, bool, int32_t, uint32_t, float, Name32, String, glm::vec2, glm::vec3, glm::vec4,
               glm::quat>
      m_Value;
};
} // namespace Tessel::Foundation
