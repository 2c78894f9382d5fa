#pragma once
// The description of a game object, as data that carries one (an armour piece's attached
// object) holds and serialises it.
//
// The stand-in describes a game object by its name and its type name only; serialize writes
// and reads the two as Name32 values in that order.

#include "TesselCoreObjectDesc.h"
#include "TesselCoreSerializer.h"

namespace Tessel::Core
{
class GameObjectDesc : public ObjectDesc
{
public:
  GameObjectDesc() = default;

  void setToDefault() override
  {
    setName(Foundation::Name32::Blank);
    m_TypeName = Foundation::Name32::Blank;
  }

  Foundation::Name32 getObjectTypeName() const { return m_TypeName; }
  void setObjectTypeName(Foundation::Name32 p_TypeName) { m_TypeName = p_TypeName; }

  void serialize(Serializer& p_Serializer) override
  {
    Foundation::Name32 name = getName();
    p_Serializer.serialize(name);
    p_Serializer.serialize(m_TypeName);
    if (p_Serializer.isReading() && !p_Serializer.hasFailed())
      setName(name);
  }

private:
  Foundation::Name32 m_TypeName;
};
} // namespace Tessel::Core
