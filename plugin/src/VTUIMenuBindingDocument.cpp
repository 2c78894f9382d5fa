/*
 * Keeps the JSON document of input bindings in step with the inputs the player has chosen. An
 * entry carries a symbolic name, which leads through the action tables to a label and from there
 * to the input text in the static per-device maps. Loading the document marks it and starts a
 * refresh; the refresh rewrites the entries and, if the mark is set, has the main state apply
 * them. The maps are shared with the code that reads the user's file, so a refresh writes whatever
 * they hold at that moment.
 */
#include "VTUIMenu.h"

#include "TesselFoundationJsonUtil.h"
#include "VTNextMainGameState.h"

namespace Vantrel
{
using Tessel::Foundation::String;

namespace
{
// The input text a symbolic name ("KB;" or "CT;" and an action) stands for; false for another
// prefix or an action the device's table does not list.
bool resolveSymbolic(const rapidjson::Value& p_Symbolic, bool& p_Keyboard, Name32& p_Label)
{
  if (!p_Symbolic.IsString() || p_Symbolic.GetStringLength() < 3u)
    return false;
  const String text(p_Symbolic.GetString(), p_Symbolic.GetStringLength());
  // "KB;evade" splits into the device "KB;" and the action "evade", giving the label
  // ID_GUI_INPUT_MAPPING_EVADE_KB; "CT;evade" gives the one ending in EVADE_CT.
  const String device = text.substr(0u, 3u);
  if (device != "KB;" && device != "CT;")
    return false;
  p_Keyboard = device == "KB;";
  const std::map<Name32, Name32>& actions = p_Keyboard ? UIMenu::keyboardActionLabels : UIMenu::controllerActionLabels;
  const auto action = actions.find(Name32(text.substr(3u)));
  if (action == actions.end())
    return false;
  p_Label = action->second;
  return true;
}

const String& inputOf(bool p_Keyboard, Name32 p_Label)
{
  // A label without an input gains an empty entry in the shared map, so the text returned is then
  // empty.
  return (p_Keyboard ? UIMenu::keyboardInputsByLabel : UIMenu::controllerInputsByLabel)[p_Label];
}

void setText(rapidjson::Value& p_Value, const String& p_Text, rapidjson::Document& p_Document)
{
  // Passing the allocator makes RapidJSON copy the text, so later changes to the maps do not reach
  // into the document.
  p_Value.SetString(p_Text.c_str(), static_cast<rapidjson::SizeType>(p_Text.size()), p_Document.GetAllocator());
}

// The entries of a group, whether it lists them as members of an object or as an array.
template <typename Visit>
void forEachEntry(rapidjson::Document& p_Document, const char* p_Group, Visit p_Visit)
{
  if (!p_Document.IsObject())
    return;
  const auto group = p_Document.FindMember(p_Group);
  if (group == p_Document.MemberEnd())
    return;
  if (group->value.IsObject())
  {
    for (auto& member : group->value.GetObject())
      p_Visit(member.value);
  }
  else if (group->value.IsArray())
  {
    for (auto& entry : group->value.GetArray())
      p_Visit(entry);
  }
}
} // namespace

void UIMenu::loadBindingsDocument()
{
  // A failed load leaves an empty object, in which the refresh finds no groups to visit.
  if (!Tessel::Foundation::JsonUtil::loadFromFile(getDataBindingSetPath("NextMain.input_bindings.json").c_str(),
                                                  bindingsDocument))
    bindingsDocument.SetObject();
  // Must be set before the refresh, which passes the bindings to the main state only while this is
  // nonzero.
  bindingsSaved = 1u;
  refreshBindings(this, false);
}

void UIMenu::refreshBindingEntryInputs(rapidjson::Value& p_Entry, rapidjson::Document& p_Document)
{
  if (!p_Entry.IsObject())
    return;
  bool keyboard = false;
  Name32 labelId;
  const auto modifierSymbol = p_Entry.FindMember("symbo_modifier");
  if (modifierSymbol != p_Entry.MemberEnd() && resolveSymbolic(modifierSymbol->value, keyboard, labelId))
  {
    const auto modifier = p_Entry.FindMember("modifier");
    if (modifier != p_Entry.MemberEnd())
      setText(modifier->value, inputOf(keyboard, labelId), p_Document);
  }
  const auto symbolic = p_Entry.FindMember("symbolic");
  const auto input = p_Entry.FindMember("input");
  // The entry needs an "input" member even when the result goes to "inputExt". resolveSymbolic
  // comes last because it overwrites the device and label of the modifier step.
  if (symbolic == p_Entry.MemberEnd() || input == p_Entry.MemberEnd() || !resolveSymbolic(symbolic->value, keyboard, labelId))
    return;
  const auto useExt = p_Entry.FindMember("useExt");
  // A keyboard text "W@S@A@D" becomes the array "W", "S", "A", "D" in "inputExt", and "input"
  // keeps its old text.
  if (keyboard && useExt != p_Entry.MemberEnd() && useExt->value.IsBool() && useExt->value.GetBool())
  {
    std::array<String, 4> parts;
    splitBindingText(labelId, parts);
    rapidjson::Value inputs(rapidjson::kArrayType);
    for (const String& part : parts)
    {
      rapidjson::Value text;
      setText(text, part, p_Document);
      inputs.PushBack(text, p_Document.GetAllocator());
    }
    const auto inputExt = p_Entry.FindMember("inputExt");
    // RapidJSON moves the array in both branches. AddMember may also relocate the members, so
    // iterators found earlier must not be used after it.
    if (inputExt != p_Entry.MemberEnd())
      inputExt->value = inputs;
    else
      p_Entry.AddMember("inputExt", inputs, p_Document.GetAllocator());
    return;
  }
  setText(input->value, inputOf(keyboard, labelId), p_Document);
}

void UIMenu::refreshBindingsDocument()
{
  for (const char* group : {"polling", "actions"})
    forEachEntry(bindingsDocument, group,
                 [this](rapidjson::Value& p_Entry) { refreshBindingEntryInputs(p_Entry, bindingsDocument); });
  // The texts are rewritten on each refresh, but the main state is called only after the document
  // has been marked.
  if (bindingsSaved == 0u)
    return;
  if (NextMainGameState* state = NextMainGameState::getInstancePtr())
    state->applyUserBindings();
  bindingsSaved = 0u;
}
} // namespace Vantrel
