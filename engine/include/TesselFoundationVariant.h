#pragma once
// A variant value passed to and from the engine: one value of a small set of types with
// its type tag. Reflected properties exchange their values as variants; a variant set to a
// type (`_setTypeId`) holds that type's zero value until it is assigned.

#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"
#include "TesselMath2Types.h"

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <type_traits>
#include <variant>

namespace Tessel::Math2
{
constexpr bool operator==(const Color& p_Left, const Color& p_Right)
{
  return p_Left.r == p_Right.r && p_Left.g == p_Right.g && p_Left.b == p_Right.b && p_Left.a == p_Right.a;
}
} // namespace Tessel::Math2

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
  Quaternion,
  UChar,
  UShort,
  UInt64,
  Color,
  Count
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
  Variant(uint8_t p_Value) : m_Value(p_Value) {}
  Variant(uint16_t p_Value) : m_Value(p_Value) {}
  Variant(uint64_t p_Value) : m_Value(p_Value) {}
  Variant(const Math2::Color& p_Value) : m_Value(p_Value) {}

  VariantType getType() const { return static_cast<VariantType>(m_Value.index()); }
  VariantType getTypeId() const { return getType(); }

  // Back to no value.
  void clear() { m_Value = std::monostate{}; }
  // The zero value of the type: a reader presets the type it wants before converting.
  void _setTypeId(VariantType p_Type);

  // The value as T; T's default value when the variant holds another type.
  template <typename T>
  T get() const
  {
    const T* value = std::get_if<T>(&m_Value);
    return value != nullptr ? *value : T{};
  }

  // The value as the arithmetic type T, converted from any numeric or bool value; 0 for
  // other values.
  template <typename T>
  T getNumeric() const
  {
    static_assert(std::is_arithmetic_v<T>);
    return std::visit(
        [](const auto& p_Value) -> T
        {
          using V = std::decay_t<decltype(p_Value)>;
          if constexpr (std::is_arithmetic_v<V>)
            return static_cast<T>(p_Value);
          else
            return T{};
        },
        m_Value);
  }

  bool isEqual(const Variant& p_Other) const { return *this == p_Other; }
  bool operator==(const Variant& p_Other) const { return m_Value == p_Other.m_Value; }
  bool operator!=(const Variant& p_Other) const { return !(*this == p_Other); }

private:
  // In the order of VariantType.
  std::variant<std::monostate, bool, int32_t, uint32_t, float, Name32, String, glm::vec2, glm::vec3, glm::vec4,
               glm::quat, uint8_t, uint16_t, uint64_t, Math2::Color>
      m_Value;
};

inline void Variant::_setTypeId(VariantType p_Type)
{
  switch (p_Type)
  {
  case VariantType::Bool: m_Value = false; break;
  case VariantType::Int: m_Value = int32_t{0}; break;
  case VariantType::UInt: m_Value = uint32_t{0u}; break;
  case VariantType::Float: m_Value = 0.0f; break;
  case VariantType::Name: m_Value = Name32(); break;
  case VariantType::String: m_Value = String(); break;
  case VariantType::Vector2: m_Value = glm::vec2(0.0f); break;
  case VariantType::Vector3: m_Value = glm::vec3(0.0f); break;
  case VariantType::Vector4: m_Value = glm::vec4(0.0f); break;
  case VariantType::Quaternion: m_Value = glm::quat(1.0f, 0.0f, 0.0f, 0.0f); break;
  case VariantType::UChar: m_Value = uint8_t{0u}; break;
  case VariantType::UShort: m_Value = uint16_t{0u}; break;
  case VariantType::UInt64: m_Value = uint64_t{0u}; break;
  case VariantType::Color: m_Value = Math2::Color{}; break;
  default: m_Value = std::monostate{}; break;
  }
}
} // namespace Tessel::Foundation
