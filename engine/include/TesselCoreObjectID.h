#pragma once
// The identity of an engine object: its name, hashed like every Name32.

#include "TesselFoundationName32.h"

#include <cstdint>

namespace Tessel::Core
{
class ObjectID
{
public:
  ObjectID() = default;
  // A null text gives the blank identity.
  explicit ObjectID(const char* p_Text) : m_Name(p_Text != nullptr ? Foundation::Name32(p_Text) : Foundation::Name32()) {}
  explicit ObjectID(Foundation::Name32 p_Name) : m_Name(p_Name) {}

  Foundation::Name32 getName() const { return m_Name; }
  void setName(Foundation::Name32 p_Name) { m_Name = p_Name; }
  bool valid() const { return m_Name.valid(); }
  // The slot of the object in its manager's table, kInvalidIndex until one is given; the
  // identity is the name alone.
  static constexpr uint16_t kInvalidIndex = 0xFFFFu;
  uint16_t getIndex() const { return m_Index; }
  void setIndex(uint16_t p_Index) { m_Index = p_Index; }

  bool operator==(const ObjectID& p_Other) const { return m_Name == p_Other.m_Name; }
  bool operator!=(const ObjectID& p_Other) const { return m_Name != p_Other.m_Name; }

private:
  Foundation::Name32 m_Name;
  uint16_t m_Index = kInvalidIndex;
};
} // namespace Tessel::Core
