/*
 * Turns a JSON document of action records into a list of input bindings and answers whether an
 * action may be delivered right now. A binding set comes either from disk by name or from a
 * document in memory; both ways run through ActionBindingSet::parse and then activate, so a
 * malformed document is logged and leaves the active set as it was. The category and action
 * switches are stored apart from that set, in ActionBindingState. isActionDelivered joins the two:
 * it looks the action up in the active set and then asks the switches.
 */
#include "TesselCoreActionBindings.h"

#include "TesselCoreDataManagers.h"
#include "TesselCoreLog.h"
#include "TesselFoundationGlobals.h"
#include "TesselFoundationJsonParse.h"
#include "TesselFoundationJsonUtil.h"

#include <algorithm>

namespace Tessel::Core
{
namespace
{
// The caller passes its own __LINE__, because taken in here it would give the same line for each
// failure.
void reportBindingSet(int p_Line, const Foundation::String& p_Text)
{
  LogManager::getDefaultLog()->logMessage("src/core/TesselCoreActionBindings", "ActionBindingState::setActiveInputActionBindingSet",
                                          p_Line, 2, p_Text);
}

// False means the key is missing, is not a string, is empty or gives an invalid name. In the last
// case p_Name has already been overwritten, so a caller must not go on using it after a false.
bool readName(const rapidjson::Value& p_Record, const char* p_Key, Foundation::Name32& p_Name)
{
  const auto member = p_Record.FindMember(p_Key);
  if (member == p_Record.MemberEnd() || !member->value.IsString() || member->value.GetStringLength() == 0u)
    return false;
  p_Name = nameFromDataText(Foundation::String(member->value.GetString(), member->value.GetStringLength()).c_str());
  return p_Name.valid();
}
} // namespace

// Builds the bindings in a local list and hands them to p_Set only once the last record has
// passed, so one bad record rejects the whole document and leaves p_Set untouched. p_Error is
// written on failure only.
bool ActionBindingSet::parse(const rapidjson::Value& p_Document, ActionBindingSet& p_Set, Foundation::String& p_Error)
{
  if (!p_Document.IsObject())
  {
    p_Error = "the document is not an object";
    return false;
  }
  const auto actions = p_Document.FindMember("actions");
  if (actions == p_Document.MemberEnd() || !actions->value.IsArray())
  {
    p_Error = "no \"actions\" array";
    return false;
  }
  // Counts records, not distinct actions: symbolic records that are later joined to an earlier one
  // still use up the limit.
  if (actions->value.Size() > kMaxActions)
  {
    p_Error = "more than " + Foundation::String(std::to_string(kMaxActions).c_str()) + " actions";
    return false;
  }
  std::vector<ActionBinding> bindings;
  bindings.reserve(actions->value.Size());
  for (rapidjson::SizeType i = 0; i < actions->value.Size(); ++i)
  {
    const rapidjson::Value& record = actions->value[i];
    // The index counts from zero, so an error about "action 2" means the third record.
    const Foundation::String where = "action " + Foundation::String(std::to_string(i).c_str());
    if (!record.IsObject())
    {
      p_Error = where + " is not an object";
      return false;
    }
    ActionBinding binding;
    if (!readName(record, "action", binding.action) || !readName(record, "category", binding.category))
    {
      p_Error = where + " has no action or category name";
      return false;
    }
    const auto trigger = record.FindMember("trigger");
    if (trigger != record.MemberEnd())
    {
      // A trigger that is not a string becomes empty text here and so ends in the error branch
      // below. A record without the key keeps the default trigger of ActionBinding.
      const Foundation::String text = trigger->value.IsString() ? Foundation::String(trigger->value.GetString()) : "";
      if (text == "press")
        binding.trigger = ActionTrigger::kPress;
      else if (text == "release")
        binding.trigger = ActionTrigger::kRelease;
      else if (text == "hold")
        binding.trigger = ActionTrigger::kHold;
      else
      {
        p_Error = where + " has a \"trigger\" other than \"press\", \"release\" or \"hold\"";
        return false;
      }
    }
    // A hold's own time and the action that reports a hold let go before it completed.
    const auto holdTime = record.FindMember("holdTime");
    if (holdTime != record.MemberEnd())
    {
      // Written as a negated "greater than" so that a NaN, which fails every comparison, is
      // refused together with zero and negative times.
      if (!holdTime->value.IsNumber() || !(holdTime->value.GetDouble() > 0.0))
      {
        p_Error = where + " has a \"holdTime\" that is not a positive number of seconds";
        return false;
      }
      binding.holdSeconds = static_cast<float>(holdTime->value.GetDouble());
    }
    // The key may be left out, but once present it must hold a usable name: an empty string is an
    // error here, not a way to say "none".
    if (record.HasMember("canceled") && !readName(record, "canceled", binding.canceledAction))
    {
      p_Error = where + " has a \"canceled\" action that is not a name";
      return false;
    }
    const auto legend = record.FindMember("legend");
    if (legend != record.MemberEnd())
    {
      if (!legend->value.IsBool())
      {
        p_Error = where + " has a \"legend\" that is not true or false";
        return false;
      }
      binding.inLegend = legend->value.GetBool();
    }
    // The inputs: the fixed list, the one input the game's menu writes for a symbolic binding
    // and, on a four-key binding ("useExt"), its four keys.
    const auto inputs = record.FindMember("inputs");
    const auto input = record.FindMember("input");
    const auto useExt = record.FindMember("useExt");
    const auto inputExt = record.FindMember("inputExt");
    // A "useExt" that is not a boolean counts as false and raises no error; "inputExt" is then
    // ignored.
    const bool extended = useExt != record.MemberEnd() && useExt->value.IsBool() && useExt->value.GetBool();
    // Asks only whether a source of inputs is present. A record with an empty "inputs" list passes
    // and yields a binding without inputs.
    if (inputs == record.MemberEnd() && input == record.MemberEnd() && !extended)
    {
      p_Error = where + " has no \"inputs\" list, \"input\" or four-key inputs";
      return false;
    }
    if (inputs != record.MemberEnd())
    {
      if (!inputs->value.IsArray() || inputs->value.Size() > kMaxInputsPerAction)
      {
        p_Error = where + " has no \"inputs\" list of at most " + Foundation::String(std::to_string(kMaxInputsPerAction).c_str()) + " names";
        return false;
      }
      for (const rapidjson::Value& name : inputs->value.GetArray())
      {
        if (!name.IsString())
        {
          p_Error = where + " has an input that is not a name";
          return false;
        }
        binding.inputs.emplace_back(name.GetString(), name.GetStringLength());
      }
    }
    if (input != record.MemberEnd())
    {
      if (!input->value.IsString())
      {
        p_Error = where + " has an \"input\" that is not a name";
        return false;
      }
      // An empty "input" is accepted and adds nothing, so a symbolic binding may be present but
      // unassigned.
      if (input->value.GetStringLength() != 0u)
        binding.inputs.emplace_back(input->value.GetString(), input->value.GetStringLength());
    }
    if (extended)
    {
      // The limit of 4 also bounds way, the index into fourKeys in the loop below.
      if (inputExt == record.MemberEnd() || !inputExt->value.IsArray() || inputExt->value.Size() > 4u)
      {
        p_Error = where + " uses four-key inputs without an \"inputExt\" list of at most 4 names";
        return false;
      }
      size_t way = 0u;
      for (const rapidjson::Value& name : inputExt->value.GetArray())
      {
        if (!name.IsString())
        {
          p_Error = where + " has a four-key input that is not a name";
          return false;
        }
        // way moves on for empty names too, so each key keeps its place. With "W", "", "S", "D"
        // the second slot stays empty and S still lands in slot 2, while inputs gains just the
        // three named keys.
        binding.fourKeys[way++].assign(name.GetString(), name.GetStringLength());
        if (name.GetStringLength() != 0u)
          binding.inputs.emplace_back(name.GetString(), name.GetStringLength());
      }
    }
    const auto modifier = record.FindMember("modifier");
    if (modifier != record.MemberEnd())
    {
      if (!modifier->value.IsString())
      {
        p_Error = where + " has a \"modifier\" that is not a name";
        return false;
      }
      binding.modifier.assign(modifier->value.GetString(), modifier->value.GetStringLength());
    }
    // Each action has at most one entry in bindings, since a repeat is either joined to that entry
    // or refused, so the first match is the only one.
    const auto earlier = std::find_if(bindings.begin(), bindings.end(),
                                      [&binding](const ActionBinding& p_Other) { return p_Other.action == binding.action; });
    if (earlier != bindings.end())
    {
      // One record per device: a symbolic record adds its inputs to the action's first record.
      const bool joins = record.HasMember("symbolic") && earlier->category == binding.category && earlier->trigger == binding.trigger;
      if (!joins)
      {
        p_Error = where + " names an action listed before";
        return false;
      }
      // Inputs are added up, whereas hold time, canceled action and legend flag stay those of the
      // first record.
      earlier->inputs.insert(earlier->inputs.end(), binding.inputs.begin(), binding.inputs.end());
      if (earlier->inputs.size() > kMaxInputsPerAction)
      {
        p_Error = where + " gives its action more than " + Foundation::String(std::to_string(kMaxInputsPerAction).c_str()) + " inputs";
        return false;
      }
      // The first modifier that is not empty wins, and the four keys below follow the same rule.
      if (earlier->modifier.empty())
        earlier->modifier = binding.modifier;
      if (!earlier->hasFourKeys())
        earlier->fourKeys = binding.fourKeys;
      // The record now lives on in the earlier entry; pushing it as well would list the action
      // twice.
      continue;
    }
    // The earlier check covered the "inputs" list alone. A full list plus one "input" or a
    // four-key entry goes over the limit only here.
    if (binding.inputs.size() > kMaxInputsPerAction)
    {
      p_Error = where + " has more than " + Foundation::String(std::to_string(kMaxInputsPerAction).c_str()) + " inputs";
      return false;
    }
    bindings.push_back(std::move(binding));
  }
  p_Set.m_Bindings = std::move(bindings);
  return true;
}

// Parses raw text, in which the flag allows comments, and passes the result to the overload above.
// Syntax errors and bad records thus both come back through p_Error.
bool ActionBindingSet::parse(const char* p_Text, size_t p_Length, ActionBindingSet& p_Set, Foundation::String& p_Error)
{
  rapidjson::Document document;
  const Foundation::JsonParse::Result parsed =
      Foundation::JsonParse::parse<rapidjson::kParseCommentsFlag>(document, p_Text, p_Length);
  if (!parsed)
  {
    p_Error = "not a JSON document: " + Foundation::String(parsed.reason().c_str());
    return false;
  }
  return parse(document, p_Set, p_Error);
}

// The pointer leads into m_Bindings, so it must not be kept across a change of the set. An unknown
// action gives null.
const ActionBinding* ActionBindingSet::find(Foundation::Name32 p_Action) const
{
  for (const ActionBinding& binding : m_Bindings)
    if (binding.action == p_Action)
      return &binding;
  return nullptr;
}

bool ActionBindingSet::hasCategory(Foundation::Name32 p_Category) const
{
  return std::any_of(m_Bindings.begin(), m_Bindings.end(),
                     [p_Category](const ActionBinding& p_Binding) { return p_Binding.category == p_Category; });
}

// No separator is put between the parts, so the data root and the directory have to bring their
// own slashes. The name must be the bare set name, as the file ending is added here.
Foundation::String ActionBindingState::getBindingSetPath(Foundation::Name32 p_Name)
{
  return Foundation::Globals::getGlobalStringID(Foundation::Globals::kGlobalStringDataRoot) + ms_BindingSetDirectory +
         p_Name.toString() + ".input_bindings.json";
}

bool ActionBindingState::setActiveInputActionBindingSet(Foundation::Name32 p_Name, bool p_ResetInputs, bool p_KeepSwitches)
{
  const Foundation::String path = getBindingSetPath(p_Name);
  rapidjson::Document document;
  if (!Foundation::JsonUtil::loadFromFile(path.c_str(), document))
  {
    reportBindingSet(__LINE__, "Could not read the input binding set '" + path + "'.");
    return false;
  }
  ActionBindingSet set;
  Foundation::String error;
  if (!ActionBindingSet::parse(document, set, error))
  {
    reportBindingSet(__LINE__, "The input binding set '" + path + "' is malformed: " + error + ".");
    return false;
  }
  return activate(std::move(set), p_Name);
}

bool ActionBindingState::setActiveInputActionBindingSet(const rapidjson::Value& p_Document, Foundation::Name32 p_Name,
                                                        bool p_ResetInputs, bool p_KeepSwitches)
{
  ActionBindingSet set;
  Foundation::String error;
  if (!ActionBindingSet::parse(p_Document, set, error))
  {
    reportBindingSet(__LINE__, "The input binding set '" + p_Name.toString() + "' is malformed: " + error + ".");
    return false;
  }
  return activate(std::move(set), p_Name);
}

// The single place where the active set changes. m_Activations goes up even when the same name is
// set again, so a reload can be told apart from no change.
bool ActionBindingState::activate(ActionBindingSet&& p_Set, Foundation::Name32 p_Name)
{
  m_Active = std::move(p_Set);
  m_ActiveName = p_Name;
  ++m_Activations;
  return true;
}

void ActionBindingState::setActionIdCategoryEnabled(Foundation::Name32 p_Category, bool p_Enabled)
{
  m_Categories[p_Category] = p_Enabled;
}

// A category that was never switched has no entry and follows m_CategoryDefault.
bool ActionBindingState::isActionIdCategoryEnabled(Foundation::Name32 p_Category) const
{
  const auto found = m_Categories.find(p_Category);
  return found != m_Categories.end() ? found->second : m_CategoryDefault;
}

// Only disabled actions are stored, so an action nobody has switched counts as enabled.
void ActionBindingState::setActionIdEnabled(Foundation::Name32 p_Action, bool p_Enabled)
{
  if (p_Enabled)
    m_DisabledActions.erase(p_Action);
  else
    m_DisabledActions.insert(p_Action);
}

bool ActionBindingState::isActionIdEnabled(Foundation::Name32 p_Action) const
{
  return m_DisabledActions.count(p_Action) == 0u;
}

void ActionBindingState::setAllActionIdCategoriesEnabled(bool p_Enabled)
{
  // Both steps are needed: the default covers categories without an entry, and the loop overwrites
  // existing entries, which would otherwise win over the default. Actions disabled one by one stay
  // disabled.
  m_CategoryDefault = p_Enabled;
  for (auto& category : m_Categories)
    category.second = p_Enabled;
}

// An action missing from the active set is not delivered, whatever its own switch says. The null
// test has to come first because the category is read from the binding.
bool ActionBindingState::isActionDelivered(Foundation::Name32 p_Action) const
{
  const ActionBinding* binding = m_Active.find(p_Action);
  return binding != nullptr && isActionIdCategoryEnabled(binding->category) && isActionIdEnabled(p_Action);
}
} // namespace Tessel::Core
