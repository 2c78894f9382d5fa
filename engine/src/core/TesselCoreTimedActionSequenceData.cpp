/*
 * Turns the "sequences" list of a JSON document into sequences held by the manager. load builds
 * one sequence per entry, readSequence fills in its length, clock and actions, and readAction
 * checks a single action. The readers return false at the first malformed member, and that result
 * travels up to load, which drops the whole sequence and goes on with the next entry. The manager
 * is therefore handed only sequences that were read to their end.
 */
#include "TesselCoreTimedActionSequenceData.h"

#include "TesselCoreCombat.h"
#include "TesselCoreDataManagers.h"
#include "TesselCoreDataMembers.h"
#include "TesselCoreLog.h"

#include <cctype>
#include <string>

namespace Tessel::Core::TimedActionSequenceData
{
namespace
{
void report(int p_Line, const Foundation::String& p_Text)
{
  LogManager::getDefaultLog()->logMessage("TesselCoreTimedActionSequenceData", "Tessel::Core::TimedActionSequenceData::load",
                                          p_Line, 2, p_Text);
}

using DataMembers::readInteger;
using DataMembers::readName;
using DataMembers::readNumber;
using DataMembers::readUnsigned;

// The tutorial text an action shows: its text, title and icon, the time it stays at least and
// the time after which it goes by itself (negative: it stays until dismissed), its flags.
bool readTutorialText(const rapidjson::Value& p_Entry, ShowTutorialTextActionData& p_Text)
{
  // The chain stops at the first member that fails and may leave p_Text partly filled; the
  // sequence it belongs to is then dropped.
  return readName(p_Entry, "tutorialText", p_Text.textId) && readName(p_Entry, "tutorialTitle", p_Text.titleId) &&
         readName(p_Entry, "tutorialIcon", p_Text.iconName) && readNumber(p_Entry, "tutorialDuration", p_Text.duration) &&
         readNumber(p_Entry, "tutorialHideAfter", p_Text.secondValue) && readUnsigned(p_Entry, "tutorialFlags", p_Text.options);
}

// The AI data an action writes: {"<property>": "<text>", ...}.
bool readAIData(const rapidjson::Value& p_Entry, TimedActionSequenceManager::Action& p_Action)
{
  // Leaving "aiData" out is fine and keeps the list empty, so nothing is written when the action
  // runs. An empty table, by contrast, counts as malformed.
  if (!p_Entry.HasMember("aiData"))
    return true;
  const rapidjson::Value& values = p_Entry["aiData"];
  if (!values.IsObject() || values.MemberCount() == 0u)
    return false;
  for (auto value = values.MemberBegin(); value != values.MemberEnd(); ++value)
  {
    if (!value->value.IsString())
      return false;
    // Values stay text until the action runs, when the AI data's own property takes them, so a
    // number has to be given as "2.5" and not as 2.5. A property named twice gives two pairs,
    // written in document order.
    p_Action.aiData.emplace_back(nameFromDataText(value->name.GetString()), Foundation::String(value->value.GetString()));
  }
  return true;
}

// The exo line ride an action starts: "forward" or "backward".
bool readExoLineRide(const rapidjson::Value& p_Entry, TimedActionSequenceManager::Action& p_Action)
{
  using Action = TimedActionSequenceManager::Action;
  if (!p_Entry.HasMember("exoLineRide"))
    return true;
  const rapidjson::Value& ride = p_Entry["exoLineRide"];
  if (!ride.IsString())
    return false;
  const std::string way = ride.GetString();
  // Any other text, "Forward" included, becomes kNoRide and so fails on the next line, which keeps
  // a misspelt direction from passing as an action without a ride.
  p_Action.exoLineRide = way == "forward" ? Action::kRideForward : way == "backward" ? Action::kRideBackward : Action::kNoRide;
  return p_Action.exoLineRide != Action::kNoRide;
}

// A save the action writes or loads: a plain name of the save folder ("autosave", "quicksave"),
// never a path, so that the data cannot steer the game's files elsewhere.
bool readSaveName(const rapidjson::Value& p_Entry, const char* p_Member, Foundation::String& p_Name)
{
  if (!p_Entry.HasMember(p_Member))
    return true;
  const rapidjson::Value& name = p_Entry[p_Member];
  if (!name.IsString() || name.GetStringLength() == 0u || name.GetStringLength() > 64u)
    return false;
  // Letters, digits and the underscore pass, while "../autosave" fails at its first dot. The cast
  // is needed because isalnum is undefined for negative char values.
  for (const char* c = name.GetString(); *c != '\0'; ++c)
  {
    if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '_')
      return false;
  }
  p_Name = name.GetString();
  return true;
}

// Reads the members in an order its cross-checks depend on: "modelVisible" comes before the test
// that a child needs it, and "camera" before the test that a controller type needs a camera. For
// example, a "child" with "modelVisible" at -1 is refused, while with 0 it passes and hides that
// child. In the three ranged integers -1 stands for leaving things as they are.
bool readAction(const rapidjson::Value& p_Entry, TimedActionSequenceManager::Action& p_Action)
{
  // A time before the start would never come: the sequence's clock starts at 0.
  return p_Entry.IsObject() && readNumber(p_Entry, "time", p_Action.time) && p_Action.time >= 0.0f &&
         readName(p_Entry, "event", p_Action.event) && readName(p_Entry, "shape", p_Action.shape) &&
         readName(p_Entry, "property", p_Action.property) && readNumber(p_Entry, "value", p_Action.value) &&
         readNumber(p_Entry, "duration", p_Action.duration) && readName(p_Entry, "level", p_Action.level) &&
         readName(p_Entry, "animation", p_Action.animation) && readName(p_Entry, "skill", p_Action.skill) &&
         readTutorialText(p_Entry, p_Action.tutorialText) && readName(p_Entry, "tutorialSequence", p_Action.tutorialSequence.textId) &&
         readInteger(p_Entry, "vulnerable", p_Action.vulnerable) &&
         p_Action.vulnerable >= -1 && p_Action.vulnerable <= 1 && readInteger(p_Entry, "modelVisible", p_Action.modelVisible) &&
         p_Action.modelVisible >= -1 && p_Action.modelVisible <= 1 && readName(p_Entry, "child", p_Action.modelChild) &&
         (!p_Action.modelChild.valid() || p_Action.modelVisible >= 0) && readName(p_Entry, "camera", p_Action.camera) &&
         readInteger(p_Entry, "cameraControllerType", p_Action.cameraControllerType) && p_Action.cameraControllerType >= -1 &&
         p_Action.cameraControllerType <= 255 && (p_Action.cameraControllerType < 0 || p_Action.camera.valid()) &&
         readAIData(p_Entry, p_Action) && readExoLineRide(p_Entry, p_Action) && readSaveName(p_Entry, "saveGame", p_Action.saveGame) &&
         readSaveName(p_Entry, "loadGame", p_Action.loadGame);
}

bool readSequence(const rapidjson::Value& p_Entry, TimedActionSequenceManager::Sequence& p_Sequence)
{
  if (!readNumber(p_Entry, "length", p_Sequence.length) || p_Sequence.length < 0.0f ||
      !readName(p_Entry, "clock", p_Sequence.clockName))
    return false;
  // A sequence without actions is valid and just lasts its length; an "actions" member that is not
  // a list makes it malformed.
  if (!p_Entry.HasMember("actions"))
    return true;
  if (!p_Entry["actions"].IsArray())
    return false;
  for (const rapidjson::Value& entry : p_Entry["actions"].GetArray())
  {
    TimedActionSequenceManager::Action action;
    if (!readAction(entry, action))
      return false;
    // This is the first skill in document order, taken before addSequence sorts by time. With
    // skill A at time 2 listed ahead of skill B at time 1, firstEntrySkill is A although B starts
    // earlier.
    if (!p_Sequence.firstEntrySkill.valid() && action.skill.valid())
      p_Sequence.firstEntrySkill = action.skill;
    p_Sequence.actions.push_back(action);
  }
  return true;
}
} // namespace

uint32_t load(const rapidjson::Value& p_Document, const Foundation::String& p_Source)
{
  // A document without sequences is no error, so it gives 0 without a message.
  if (!p_Document.IsObject() || !p_Document.HasMember("sequences"))
    return 0u;
  if (!p_Document["sequences"].IsArray())
  {
    report(__LINE__, "The sequences of '" + p_Source + "' are not a list; none is taken");
    return 0u;
  }
  uint32_t taken = 0u;
  for (const rapidjson::Value& entry : p_Document["sequences"].GetArray())
  {
    if (!entry.IsObject() || !entry.HasMember("name") || !entry["name"].IsString())
    {
      report(__LINE__, "A sequence without a name in '" + p_Source + "' is skipped");
      continue;
    }
    // A fresh sequence for each entry keeps the members of a failed one out of the next.
    TimedActionSequenceManager::Sequence sequence;
    sequence.name = nameFromDataText(entry["name"].GetString());
    if (!readSequence(entry, sequence))
    {
      report(__LINE__, "The sequence '" + Foundation::String(entry["name"].GetString()) + "' in '" + p_Source +
                           "' has a malformed member; it is skipped");
      continue;
    }
    // The count covers what the manager accepted: an entry whose name is already declared is
    // refused there, leaves the earlier sequence in place and is not counted.
    if (TimedActionSequenceManager::getInstance()->addSequence(std::move(sequence)))
      ++taken;
  }
  return taken;
}
} // namespace Tessel::Core::TimedActionSequenceData
