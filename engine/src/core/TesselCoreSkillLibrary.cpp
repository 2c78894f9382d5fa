#include "TesselCoreSkillLibrary.h"

#include "TesselCoreAISkillSelector.h"
#include "TesselCoreCombat.h"
#include "TesselCoreDataManagers.h"
#include "TesselCoreDataMembers.h"
#include "TesselCoreLog.h"
#include "TesselCoreSkillManager.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace Tessel::Core
{
namespace
{
struct Library
{
  std::vector<std::unique_ptr<Skill>> skills;
  std::vector<std::pair<Foundation::Name32, std::unique_ptr<SkillSelector>>> selectors;
};

Library& library()
{
  static Library s_Library;
  return s_Library;
}

void reportSkillData(int p_Line, const Foundation::String& p_Text)
{
  LogManager::getDefaultLog()->logMessage("TesselCoreSkillLibrary", "Tessel::Core::SkillLibrary::load", p_Line, 2, p_Text);
}

bool hasName(const rapidjson::Value& p_Entry)
{
  return p_Entry.IsObject() && p_Entry.HasMember("name") && p_Entry["name"].IsString();
}

Foundation::Name32 nameOf(const rapidjson::Value& p_Text) { return nameFromDataText(p_Text.GetString()); }

using DataMembers::readInteger;
using DataMembers::readName;
using DataMembers::readNumber;
using DataMembers::readUnsigned;

// A share of something: a number of 0 or more (a negative share of a blow would heal).
bool readShare(const rapidjson::Value& p_Entry, const char* p_Member, float& p_Value)
{
  float share = p_Value;
  if (!readNumber(p_Entry, p_Member, share) || share < 0.0f)
    return false;
  p_Value = share;
  return true;
}

bool readVector(const rapidjson::Value& p_Entry, const char* p_Member, glm::vec3& p_Value)
{
  return !p_Entry.HasMember(p_Member) || vectorFromData(p_Entry[p_Member], p_Value);
}

// A window is two numbers, its start and end; an end before its start is no window.
bool readWindow(const rapidjson::Value& p_Entry, const char* p_Member, glm::vec2& p_Value)
{
  if (!p_Entry.HasMember(p_Member))
    return true;
  const rapidjson::Value& window = p_Entry[p_Member];
  if (!window.IsArray() || window.Size() != 2u || !window[0].IsNumber() || !window[1].IsNumber() ||
      window[1].GetFloat() < window[0].GetFloat())
    return false;
  p_Value = glm::vec2(window[0].GetFloat(), window[1].GetFloat());
  return true;
}

// The follow-ups of an attack: its combo chains of either hand, plain and heavy, with their
// perfectly timed variants, and the list the AI tries in order.
bool readCombo(const rapidjson::Value& p_Entry, Skill& p_Skill)
{
  if (!readWindow(p_Entry, "comboTimeWindow", p_Skill.m_ComboTimeWindow) ||
      !readWindow(p_Entry, "perfectComboTimeWindow", p_Skill.m_PerfectComboTimeWindow) ||
      !readName(p_Entry, "nextSkillInComboDefault", p_Skill.m_NextSkillInComboDefault) ||
      !readName(p_Entry, "nextSkillInComboDefaultPerfectTimeWindow", p_Skill.m_NextSkillInComboDefaultPerfect) ||
      !readName(p_Entry, "nextSkillInComboHeavy", p_Skill.m_NextSkillInComboHeavy) ||
      !readName(p_Entry, "nextSkillInComboHeavyPerfectTimeWindow", p_Skill.m_NextSkillInComboHeavyPerfect) ||
      !readName(p_Entry, "nextSkillInComboOffHandDefault", p_Skill.m_NextSkillInComboOffHandDefault) ||
      !readName(p_Entry, "nextSkillInComboOffHandDefaultPerfectTimeWindow", p_Skill.m_NextSkillInComboOffHandDefaultPerfect) ||
      !readName(p_Entry, "nextSkillInComboOffHandHeavy", p_Skill.m_NextSkillInComboOffHandHeavy) ||
      !readName(p_Entry, "nextSkillInComboOffHandHeavyPerfectTimeWindow", p_Skill.m_NextSkillInComboOffHandHeavyPerfect))
    return false;
  if (p_Entry.HasMember("nextSkillsInCombo"))
  {
    const rapidjson::Value& names = p_Entry["nextSkillsInCombo"];
    if (!names.IsArray() || names.Size() > Skill::kNextSkillInComboCount)
      return false;
    for (rapidjson::SizeType i = 0u; i < names.Size(); ++i)
    {
      if (!names[i].IsString())
        return false;
      p_Skill.m_NextSkillsInCombo[i] = nameOf(names[i]);
    }
  }
  return true;
}

// The windows of the owner's own moves out of the skill: the dodge, the cut by another skill, the
// parry of a blocking skill and the mash follow-up.
bool readOwnerWindows(const rapidjson::Value& p_Entry, Skill& p_Skill)
{
  if (!readWindow(p_Entry, "dodgeTimeWindow", p_Skill.m_DodgeTimeWindow) ||
      !readWindow(p_Entry, "cancelTimeWindow", p_Skill.m_CancelTimeWindow) ||
      !readWindow(p_Entry, "parryTimeWindow", p_Skill.m_ParryTimeWindow) ||
      !readWindow(p_Entry, "evasionTimeWindow", p_Skill.m_EvasionTimeWindow) ||
      !readName(p_Entry, "mashSkillName", p_Skill.m_MashSkillName) ||
      !readWindow(p_Entry, "mashSkillTimeWindow", p_Skill.m_MashSkillTimeWindow) ||
      !readNumber(p_Entry, "mashSkillTimeOffset", p_Skill.m_MashSkillTimeOffset))
    return false;
  if (p_Entry.HasMember("dodgeTimeWindow"))
    p_Skill.m_DodgeWindowStart = p_Skill.m_DodgeTimeWindow.x;
  return true;
}

// A member that is true or false.
bool readFlag(const rapidjson::Value& p_Entry, const char* p_Member, bool& p_Value)
{
  if (!p_Entry.HasMember(p_Member))
    return true;
  if (!p_Entry[p_Member].IsBool())
    return false;
  p_Value = p_Entry[p_Member].GetBool();
  return true;
}

// The animation's event track: each event at a time within the animation, named, with a
// "vector" or an "object" name as its value or none; kept in the order of their times.
bool readAnimationEvents(const rapidjson::Value& p_Animation, float p_Length, AnimationInfo& p_Info)
{
  if (!p_Animation.HasMember("events"))
    return true;
  const rapidjson::Value& events = p_Animation["events"];
  if (!events.IsArray())
    return false;
  std::vector<AnimationInfo::Event> read;
  for (const rapidjson::Value& entry : events.GetArray())
  {
    AnimationInfo::Event event;
    if (!hasName(entry) || !entry.HasMember("time") || !readNumber(entry, "time", event.time) || event.time < 0.0f ||
        event.time > p_Length || (entry.HasMember("vector") && entry.HasMember("object")) ||
        !readVector(entry, "vector", event.vector) || !readName(entry, "object", event.objectName))
      return false;
    event.name = nameOf(entry["name"]);
    if (entry.HasMember("vector"))
      event.value = AnimationInfo::Event::Value::Vector3;
    else if (entry.HasMember("object"))
      event.value = AnimationInfo::Event::Value::ObjectName;
    read.push_back(event);
  }
  std::stable_sort(read.begin(), read.end(),
                   [](const AnimationInfo::Event& p_A, const AnimationInfo::Event& p_B) { return p_A.time < p_B.time; });
  p_Info.events = std::move(read);
  return true;
}

// A charged attack: held, it waits for its release; released up to its release timeout it
// starts its release skill at the time it was held, at most at the clamp. And the animation the
// skill plays, with its length and the point up to which a late release plays it on.
bool readCharge(const rapidjson::Value& p_Entry, Skill& p_Skill)
{
  if (!readFlag(p_Entry, "chargeable", p_Skill.m_Chargeable) || !readName(p_Entry, "releaseSkillName", p_Skill.m_ReleaseSkillName) ||
      !readNumber(p_Entry, "releaseSkillTimeout", p_Skill.m_ChargeReleaseTimeout) ||
      !readNumber(p_Entry, "releaseSkillTimeClamp", p_Skill.m_ReleaseSkillTimeClamp))
    return false;
  if (!p_Entry.HasMember("animation"))
    return true;
  const rapidjson::Value& animation = p_Entry["animation"];
  AnimationInfo& info = p_Skill.m_AnimationInfo;
  float length = 0.0f;
  if (!animation.IsObject() || !animation.HasMember("name") || !animation["name"].IsString() ||
      !readNumber(animation, "length", length) || !readNumber(animation, "releasePoint", info.releasePoint) || length < 0.0f ||
      info.releasePoint < 0.0f || info.releasePoint > length || !readAnimationEvents(animation, length, info))
    return false;
  p_Skill.m_AnimationName = nameOf(animation["name"]);
  info.start = 0.0f;
  info.end = length;
  return true;
}

// What the skill costs and is: its flag words, energy and stamina costs, the energy its blows
// win the player, cool-down group, the
// least time it runs before another skill may follow, how much more its victims think of
// evading the next one (the evade gain), and the share of its damage that its own side takes.
bool readCostsAndFlags(const rapidjson::Value& p_Entry, Skill& p_Skill)
{
  return readUnsigned(p_Entry, "flags", p_Skill.m_Flags) && readUnsigned(p_Entry, "flags2", p_Skill.m_Flags2) &&
         readUnsigned(p_Entry, "playerFlags", p_Skill.m_PlayerFlags) && readUnsigned(p_Entry, "engineFlags", p_Skill.m_EngineFlags) &&
         readInteger(p_Entry, "energyCost", p_Skill.m_EnergyCost) && readInteger(p_Entry, "energyGain", p_Skill.m_EnergyGain) &&
         readInteger(p_Entry, "staminaCost", p_Skill.m_StaminaCost) &&
         readName(p_Entry, "cooldownAlias", p_Skill.m_CooldownAlias) &&
         readNumber(p_Entry, "minSkillStateDuration", p_Skill.m_MinSkillStateDuration) &&
         readNumber(p_Entry, "targetBlockedDuration", p_Skill.m_TargetBlockedDuration) &&
         readNumber(p_Entry, "targetDistanceDesired", p_Skill.m_TargetDistanceDesired) &&
         readNumber(p_Entry, "evadeGain", p_Skill.m_EvadeGain) &&
         readShare(p_Entry, "friendlyFirePowerModifier", p_Skill.m_FriendlyFirePowerModifier);
}

// How the AI tests the ground a skill moves over before it picks it: the probe's distance, the
// mode (0 obstacles and floor, 1 the floor after the start, 2 obstacles only; any other byte
// no test) and the direction (0 toward the target, 1 forward, 2 backward, 3 and 4 the actor's
// +X and -X), and the bone its line of sight to the target leaves from. A mode beyond a byte
// or a direction beyond the five is a fault of the data, not a skill without a test.
bool readMovementCheck(const rapidjson::Value& p_Entry, Skill& p_Skill)
{
  uint32_t mode = p_Skill.m_MovementCheckMode;
  uint32_t direction = p_Skill.m_MovementDirection;
  if (!readNumber(p_Entry, "movementCheckDistance", p_Skill.m_MovementCheckDistance) ||
      !readUnsigned(p_Entry, "movementCheckMode", mode) || !readUnsigned(p_Entry, "movementDirection", direction) ||
      !readName(p_Entry, "aimBone", p_Skill.m_AimBoneName) || mode > 0xFFu || direction > 4u)
    return false;
  p_Skill.m_MovementCheckMode = static_cast<uint8_t>(mode);
  p_Skill.m_MovementDirection = static_cast<uint8_t>(direction);
  return true;
}

constexpr float kRadiansPerDegree = 3.14159265f / 180.0f;

// A blow's volume: its reach, arc (degrees in the data) and height are not negative.
bool readVolume(const rapidjson::Value& p_Value, Skill::MessageEntry& p_Entry)
{
  float arcDegrees = p_Entry.arc / kRadiansPerDegree;
  if (!readNumber(p_Value, "reach", p_Entry.reach) || !readNumber(p_Value, "arc", arcDegrees) ||
      !readNumber(p_Value, "height", p_Entry.height) || !readUnsigned(p_Value, "zones", p_Entry.zones))
    return false;
  p_Entry.arc = arcDegrees * kRadiansPerDegree;
  return p_Entry.reach >= 0.0f && p_Entry.arc >= 0.0f && p_Entry.height >= 0.0f;
}

// A travelling entry's flight: its speed ahead and upward (units per second), how far it may
// travel and how long it lives (0: no limit), from the offset it leaves at.
bool readFlight(const rapidjson::Value& p_Value, Skill::MessageEntry& p_Entry)
{
  bool travelling = false;
  if (!readFlag(p_Value, "travelling", travelling) || !readNumber(p_Value, "speed", p_Entry.speed) ||
      !readNumber(p_Value, "verticalSpeed", p_Entry.verticalSpeed) ||
      !readNumber(p_Value, "maxTravelDistance", p_Entry.maxTravelDistance) ||
      !readNumber(p_Value, "endTime", p_Entry.endTime) || !readNumber(p_Value, "offsetSideways", p_Entry.offsetSideways) ||
      !readNumber(p_Value, "offsetUp", p_Entry.offsetUp) || !readNumber(p_Value, "offsetForward", p_Entry.offsetForward))
    return false;
  if (travelling)
    p_Entry.flags |= 0x1u;
  return p_Entry.maxTravelDistance >= 0.0f && p_Entry.endTime >= 0.0f;
}

// The entry's impact bytes: a list of one or two bytes, the first byte first.
bool readImpactBits(const rapidjson::Value& p_Value, Skill::MessageEntry& p_Entry)
{
  if (!p_Value.HasMember("impactBits"))
    return true;
  const rapidjson::Value& bytes = p_Value["impactBits"];
  if (!bytes.IsArray() || bytes.Empty() || bytes.Size() > 2u)
    return false;
  for (rapidjson::SizeType i = 0u; i < bytes.Size(); ++i)
  {
    if (!bytes[i].IsUint() || bytes[i].GetUint() > 0xFFu)
      return false;
    p_Entry.impactBits[i] = static_cast<uint8_t>(bytes[i].GetUint());
  }
  return true;
}

bool readMessageEntry(const rapidjson::Value& p_Value, Skill::MessageEntry& p_Entry)
{
  if (!p_Value.IsObject() || !readUnsigned(p_Value, "type", p_Entry.messageType) ||
      !readUnsigned(p_Value, "flags", p_Entry.messageFlags) || !readVolume(p_Value, p_Entry) || !readFlight(p_Value, p_Entry) ||
      !readImpactBits(p_Value, p_Entry))
    return false;
  if (p_Value.HasMember("actionSequence"))
  {
    if (!p_Value["actionSequence"].IsString())
      return false;
    p_Entry.actionSequenceName = nameOf(p_Value["actionSequence"]);
  }
  return true;
}

// A list member of objects, each read by p_Read into a new element; at most p_Max of them.
template <typename Element, typename Read>
bool readList(const rapidjson::Value& p_Entry, const char* p_Member, uint32_t p_Max, std::vector<Element>& p_List, Read p_Read)
{
  if (!p_Entry.HasMember(p_Member))
    return true;
  const rapidjson::Value& list = p_Entry[p_Member];
  if (!list.IsArray() || list.Size() > p_Max)
    return false;
  for (const rapidjson::Value& value : list.GetArray())
  {
    Element element;
    if (!value.IsObject() || !p_Read(value, element))
      return false;
    p_List.push_back(element);
  }
  return true;
}

// The attack's timing: its marks, its hit windows with the hit definitions they name (an index
// into the skill's list) and the start offset of an instance that continues it part-way. A
// moment is not negative.
bool readTiming(const rapidjson::Value& p_Entry, Skill& p_Skill)
{
  const bool read =
      readNumber(p_Entry, "startOffset", p_Skill.m_StartOffset) &&
      readList(p_Entry, "timingMarks", Skill::kMaxTimingMarks, p_Skill.m_TimingMarks,
               [](const rapidjson::Value& p_Value, Skill::TimingMark& p_Mark) {
                 return readNumber(p_Value, "time", p_Mark.time) && p_Value.HasMember("name") &&
                        readName(p_Value, "name", p_Mark.name) && p_Mark.time >= 0.0f;
               }) &&
      readList(p_Entry, "hitDefinitions", 0xFFFFu, p_Skill.m_HitDefinitions,
               [](const rapidjson::Value& p_Value, Skill::HitDefinition& p_Hit) {
                 uint32_t kind = p_Hit.hitKind;
                 glm::vec3 direction(0.0f);
                 if (p_Value.HasMember("direction"))
                 {
                   const rapidjson::Value& pair = p_Value["direction"];
                   if (!pair.IsArray() || pair.Size() != 2u || !pair[0].IsNumber() || !pair[1].IsNumber())
                     return false;
                   direction = glm::vec3(pair[0].GetFloat(), pair[1].GetFloat(), 0.0f);
                 }
                 p_Hit.direction = glm::vec2(direction);
                 if (!readUnsigned(p_Value, "flags", p_Hit.flags) || !readUnsigned(p_Value, "messageFlags", p_Hit.messageFlags) ||
                     !readNumber(p_Value, "maxWindowLength", p_Hit.maxWindowLength) || !readUnsigned(p_Value, "hitKind", kind) ||
                     kind > 0xFFu || p_Hit.maxWindowLength < 0.0f)
                   return false;
                 p_Hit.hitKind = static_cast<uint8_t>(kind);
                 return true;
               }) &&
      readList(p_Entry, "hitWindows", Skill::kMaxHitWindows, p_Skill.m_HitWindows,
               [](const rapidjson::Value& p_Value, Skill::HitWindow& p_Window) {
                 return readNumber(p_Value, "time", p_Window.time) &&
                        readUnsigned(p_Value, "hitDefinition", p_Window.hitDefinition) && p_Window.time >= 0.0f;
               });
  if (!read || p_Skill.m_StartOffset < 0.0f)
    return false;
  // A window names a definition the skill has.
  return std::all_of(p_Skill.m_HitWindows.begin(), p_Skill.m_HitWindows.end(), [&](const Skill::HitWindow& p_Window) {
    return p_Window.hitDefinition < p_Skill.m_HitDefinitions.size();
  });
}

// The skill's members; false, with the skill as far as it was read, for the first malformed one.
bool readSkill(const rapidjson::Value& p_Entry, Skill& p_Skill)
{
  if (!readNumber(p_Entry, "duration", p_Skill.m_Duration) || !readNumber(p_Entry, "cooldown", p_Skill.m_CooldownTime) ||
      !readName(p_Entry, "icon", p_Skill.m_IconName) ||
      !readNumber(p_Entry, "targetDistanceMin", p_Skill.m_TargetDistanceMin) ||
      !readNumber(p_Entry, "targetDistanceMax", p_Skill.m_TargetDistanceMax) ||
      !readNumber(p_Entry, "targetRange", p_Skill.m_TargetRange) || !readNumber(p_Entry, "angleLimit", p_Skill.m_AngleLimit) ||
      !readNumber(p_Entry, "aimConeAngle", p_Skill.m_AimConeAngle) || !readNumber(p_Entry, "aimOffsetAngle", p_Skill.m_AimOffsetAngle) ||
      !readVector(p_Entry, "rootMotion", p_Skill.m_RootMotion) || !readCombo(p_Entry, p_Skill) ||
      !readOwnerWindows(p_Entry, p_Skill) || !readCostsAndFlags(p_Entry, p_Skill) || !readTiming(p_Entry, p_Skill) ||
      !readCharge(p_Entry, p_Skill) || !readMovementCheck(p_Entry, p_Skill) ||
      !readNumber(p_Entry, "pushRange", p_Skill.m_PushRange) || p_Skill.m_PushRange < 0.0f ||
      !readWindow(p_Entry, "minMaxDisplacementAdjustment", p_Skill.m_MinMaxDisplacementAdjustment) ||
      !readNumber(p_Entry, "keepDistanceToTargetMinDistance", p_Skill.m_KeepDistanceToTargetMinDistance) ||
      p_Skill.m_KeepDistanceToTargetMinDistance < 0.0f)
    return false;
  // The skill's animation moves its owner by the skill's root motion, evenly over the skill.
  if (p_Skill.m_AnimationName.valid() && p_Skill.m_Duration > 0.0f)
    p_Skill.m_AnimationInfo.movementPerSecond =
        std::sqrt(p_Skill.m_RootMotion.x * p_Skill.m_RootMotion.x + p_Skill.m_RootMotion.z * p_Skill.m_RootMotion.z) /
        p_Skill.m_Duration;
  if (p_Entry.HasMember("damage"))
  {
    const rapidjson::Value& damage = p_Entry["damage"];
    if (!damage.IsArray() || damage.Size() > kDamageTypeCount)
      return false;
    for (rapidjson::SizeType type = 0u; type < damage.Size(); ++type)
    {
      if (!damage[type].IsInt())
        return false;
      p_Skill.m_Damage[type] = damage[type].GetInt();
    }
  }
  if (p_Entry.HasMember("messageTimes"))
  {
    const rapidjson::Value& times = p_Entry["messageTimes"];
    if (!times.IsArray() || times.Size() > Skill::kMaxMessageEntries)
      return false;
    for (const rapidjson::Value& time : times.GetArray())
    {
      if (!time.IsNumber())
        return false;
      p_Skill.m_MessageTimes.push_back(time.GetFloat());
    }
  }
  if (p_Entry.HasMember("messageEntries"))
  {
    const rapidjson::Value& entries = p_Entry["messageEntries"];
    if (!entries.IsArray() || entries.Size() > Skill::kMaxMessageEntries)
      return false;
    for (const rapidjson::Value& value : entries.GetArray())
    {
      Skill::MessageEntry entry;
      if (!readMessageEntry(value, entry))
        return false;
      p_Skill.m_MessageEntries.push_back(entry);
    }
  }
  return true;
}

bool readSelectorEntry(const rapidjson::Value& p_Value, SkillSelector::Entry& p_Entry)
{
  if (!hasName(p_Value) || !p_Value.HasMember("skills") || !p_Value["skills"].IsArray() ||
      (p_Value.HasMember("hint") && !p_Value["hint"].IsString()))
    return false;
  p_Entry.name = nameOf(p_Value["name"]);
  if (p_Value.HasMember("hint"))
    p_Entry.hint = nameOf(p_Value["hint"]);
  for (const rapidjson::Value& skill : p_Value["skills"].GetArray())
  {
    if (!skill.IsString() || p_Entry.skills.size() >= SkillSelector::kMaxCandidates)
      return false;
    p_Entry.skills.push_back(nameOf(skill));
  }
  return true;
}

bool readSelector(const rapidjson::Value& p_Value, SkillSelector& p_Selector)
{
  if (!p_Value.HasMember("entries") || !p_Value["entries"].IsArray())
    return false;
  for (const rapidjson::Value& value : p_Value["entries"].GetArray())
  {
    SkillSelector::Entry entry;
    if (!readSelectorEntry(value, entry))
      return false;
    p_Selector.m_Entries.push_back(std::move(entry));
  }
  return true;
}

// The document's list of that member; null (reported when it is there but no list) without one.
const rapidjson::Value* listOf(const rapidjson::Value& p_Document, const char* p_Member, const Foundation::String& p_Source)
{
  if (!p_Document.IsObject() || !p_Document.HasMember(p_Member))
    return nullptr;
  if (!p_Document[p_Member].IsArray())
  {
    reportSkillData(__LINE__, Foundation::String("The ") + p_Member + " of '" + p_Source + "' are not a list; none is taken");
    return nullptr;
  }
  return &p_Document[p_Member];
}
} // namespace

namespace SkillLibrary
{
uint32_t load(const rapidjson::Value& p_Document, const Foundation::String& p_Source)
{
  Library& kept = library();
  uint32_t taken = 0u;
  if (const rapidjson::Value* skills = listOf(p_Document, "skills", p_Source))
  {
    for (const rapidjson::Value& entry : skills->GetArray())
    {
      if (!hasName(entry))
      {
        reportSkillData(__LINE__, "A skill without a name in '" + p_Source + "' is skipped");
        continue;
      }
      auto skill = std::make_unique<Skill>(nameOf(entry["name"]));
      if (Skill* known = getSkill(skill->getName()))
      {
        // The library keeps what it read; a skill manager emptied since gets the kept skill back.
        if (SkillManager::getInstance()->getSkillByName(known->getName()) == nullptr)
          SkillManager::getInstance()->addSkill(known);
        continue;
      }
      if (!readSkill(entry, *skill))
      {
        reportSkillData(__LINE__, "The skill '" + skill->getName().getString() + "' in '" + p_Source +
                             "' has a malformed member; it is skipped");
        continue;
      }
      SkillManager::getInstance()->addSkill(skill.get());
      kept.skills.push_back(std::move(skill));
      ++taken;
    }
  }
  if (const rapidjson::Value* selectors = listOf(p_Document, "skillSelectors", p_Source))
  {
    for (const rapidjson::Value& entry : selectors->GetArray())
    {
      if (!hasName(entry))
      {
        reportSkillData(__LINE__, "A skill selector without a name in '" + p_Source + "' is skipped");
        continue;
      }
      const Foundation::Name32 name = nameOf(entry["name"]);
      if (getSkillSelector(name) != nullptr)
        continue;
      auto selector = std::make_unique<SkillSelector>();
      if (!readSelector(entry, *selector))
      {
        reportSkillData(__LINE__, "The skill selector '" + name.getString() + "' in '" + p_Source +
                             "' has a malformed entry; it is skipped");
        continue;
      }
      kept.selectors.emplace_back(name, std::move(selector));
      ++taken;
    }
  }
  return taken;
}

Skill* getSkill(Foundation::Name32 p_Name)
{
  for (const std::unique_ptr<Skill>& skill : library().skills)
  {
    if (skill->getName() == p_Name)
      return skill.get();
  }
  return nullptr;
}

SkillSelector* getSkillSelector(Foundation::Name32 p_Name)
{
  for (const auto& [name, selector] : library().selectors)
  {
    if (name == p_Name)
      return selector.get();
  }
  return nullptr;
}

void clear()
{
  Library& kept = library();
  for (const std::unique_ptr<Skill>& skill : kept.skills)
    SkillManager::getInstance()->removeSkill(skill.get());
  kept.skills.clear();
  kept.selectors.clear();
}
} // namespace SkillLibrary
} // namespace Tessel::Core
