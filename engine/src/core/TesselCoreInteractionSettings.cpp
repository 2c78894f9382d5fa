/*
 * Turns a JSON block into interaction settings and copies them onto an interaction component.
 * read() goes through the small typed readers, which treat a missing member as success and a
 * malformed one as failure. The has... flags and the validity of the names carry over to apply()
 * which values the block gave. Call read() first and apply() only if it returned true, since a
 * failed read leaves the members parsed so far already written.
 */
#include "TesselCoreInteractionSettings.h"

#include "TesselCoreDataManagers.h"
#include "TesselCoreInteractionComponent.h"

namespace Tessel::Core
{
namespace
{
// Reports no presence: a missing member leaves p_Byte as it was, so the field's earlier value is
// what apply() later copies.
bool readByte(const rapidjson::Value& p_Block, const char* p_Member, uint8_t& p_Byte)
{
  if (!p_Block.HasMember(p_Member))
    return true;
  const rapidjson::Value& value = p_Block[p_Member];
  // The range is tested before the cast, which would otherwise turn 256 into 0. Negative numbers,
  // fractions and texts fail IsUint().
  if (!value.IsUint() || value.GetUint() > 255u)
    return false;
  p_Byte = static_cast<uint8_t>(value.GetUint());
  return true;
}

// A name of the block; an empty text is no name unless p_EmptyAllowed (which gives the blank name).
bool readName(const rapidjson::Value& p_Block, const char* p_Member, bool p_EmptyAllowed, bool& p_Present,
              Foundation::Name32& p_Name)
{
  p_Present = p_Block.HasMember(p_Member);
  if (!p_Present)
    return true;
  const rapidjson::Value& value = p_Block[p_Member];
  if (!value.IsString() || (value.GetStringLength() == 0u && !p_EmptyAllowed))
    return false;
  p_Name = nameFromDataText(value.GetString());
  return true;
}

// p_Value is written only on success, while p_Present is already true when the type is wrong.
bool readBool(const rapidjson::Value& p_Block, const char* p_Member, bool& p_Present, bool& p_Value)
{
  p_Present = p_Block.HasMember(p_Member);
  if (!p_Present)
    return true;
  if (!p_Block[p_Member].IsBool())
    return false;
  p_Value = p_Block[p_Member].GetBool();
  return true;
}

// A number of the block at least p_Least (above it when p_Strict).
bool readNumber(const rapidjson::Value& p_Block, const char* p_Member, double p_Least, bool p_Strict, bool& p_Present,
                float& p_Value)
{
  p_Present = p_Block.HasMember(p_Member);
  if (!p_Present)
    return true;
  const rapidjson::Value& value = p_Block[p_Member];
  // With a least of 0.0, a holdDuration of 0 passes, but a fillRate of 0 fails because it is read
  // as strict.
  if (!value.IsNumber() || value.GetDouble() < p_Least || (p_Strict && value.GetDouble() == p_Least))
    return false;
  p_Value = static_cast<float>(value.GetDouble());
  return true;
}
} // namespace

bool InteractionSettings::read(const rapidjson::Value& p_Block)
{
  if (!p_Block.IsObject())
    return false;
  if (p_Block.HasMember("hotspot") && !vectorFromData(p_Block["hotspot"], hotspot))
    return false;
  bool excludedGiven = false;
  bool actionGiven = false;
  bool eventGiven = false;
  // The chain stops at the first reader that fails, so later members stay untouched.
  if (!readByte(p_Block, "hintKind", hintKind) || !readByte(p_Block, "hintIconSet", hintIconSet) ||
      !readByte(p_Block, "hintFlags", hintFlags) || !readBool(p_Block, "hintExcluded", excludedGiven, hintExcluded) ||
      !readNumber(p_Block, "holdDuration", 0.0, false, hasHoldDuration, holdDuration) ||
      !readNumber(p_Block, "fillRate", 0.0, true, hasFillRate, fillRate) || !readName(p_Block, "resourceName", true, hasResourceName, resourceName) ||
      !readBool(p_Block, "moveToAttachPoint", hasMoveToAttachPoint, moveToAttachPoint) ||
      !readName(p_Block, "gameAction", false, actionGiven, gameAction) ||
      !readName(p_Block, "event", false, eventGiven, useEvent))
    return false;
  hasFlagWord = p_Block.HasMember("flags");
  if (hasFlagWord)
  {
    if (!p_Block["flags"].IsUint())
      return false;
    flagWord = p_Block["flags"].GetUint();
  }
  return true;
}

void InteractionSettings::apply(InteractionComponent& p_Interaction) const
{
  // The hotspot and the hint values are copied unconditionally, replacing the component's own even
  // when the block left them out.
  p_Interaction.setInteractorHotspotOffset(hotspot);
  p_Interaction.hintKind = hintKind;
  p_Interaction.hintIconSet = hintIconSet;
  p_Interaction.hintFlags = hintFlags;
  p_Interaction.hintExcluded = hintExcluded;
  if (hasHoldDuration)
    p_Interaction.holdDuration = holdDuration;
  if (hasFillRate)
    p_Interaction.fillRate = fillRate;
  if (hasResourceName)
    p_Interaction.resourceName = resourceName;
  if (hasMoveToAttachPoint)
    p_Interaction.moveToAttachPoint = moveToAttachPoint;
  // For these two names valid() decides instead of a presence flag, so an absent name keeps the
  // component's current one.
  if (gameAction.valid())
    p_Interaction.setDefaultGameAction(gameAction);
  if (useEvent.valid())
    p_Interaction.setUseEventName(useEvent);
  if (hasFlagWord)
    p_Interaction.m_FlagWord = flagWord;
}
} // namespace Tessel::Core
