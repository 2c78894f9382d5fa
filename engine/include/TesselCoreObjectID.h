#pragma once
// The identity of an engine object: its name, hashed like every Name32.

#include "TesselFoundationName32.h"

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

  bool operator==(const ObjectID& p_Other) const { return m_Name == p_Other.m_Name; }
  bool operator!=(const ObjectID& p_Other) const { return m_Name != p_Other.m_Name; }

private:
  Foundation::Name32 m_Name;
};
} // namespace Tessel::Core
