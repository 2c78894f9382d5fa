#include "TesselCoreCharacterStatsComponent.h"

#include "TesselCoreSerializer.h"

namespace Tessel::Core
{
void CharacterStatsComponent::serialize(Serializer& p_Serializer)
{
  float health = m_Health;
  float mana = m_Mana;
  float stamina = m_Stamina;
  uint32_t level = m_CharacterLevel;
  float experience = m_Experience;
  float modifier = m_XPGainModifier;
  p_Serializer.serializeF32(health);
  p_Serializer.serializeF32(mana);
  p_Serializer.serializeF32(stamina);
  p_Serializer.serializeU32(level);
  p_Serializer.serializeF32(experience);
  p_Serializer.serializeF32(modifier);
  if (!p_Serializer.isReading() || !mayAssign(p_Serializer))
    return;
  m_Health = health;
  m_Mana = mana;
  m_Stamina = stamina;
  m_CharacterLevel = level;
  m_Experience = experience;
  m_XPGainModifier = modifier;
}

uint32_t CharacterStatsComponent::getCharacterKind() const
{
  const CharacterStatsBlueprint* blueprint = getCharacterStatsBlueprint();
  return blueprint != nullptr ? blueprint->getCharacterKind() : 0u;
}
} // namespace Tessel::Core
