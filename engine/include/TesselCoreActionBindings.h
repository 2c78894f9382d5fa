#pragma once
// The action input system's binding sets and the switches of its action ids and categories.
//
// A binding set maps device inputs to named actions, each action belonging to one category.
// The sets ship as JSON files, `<data root><directory><set name>.input_bindings.json` (data
// root: global string 2; directory "input_binding_sets/" unless changed):
//
//   {"actions": [{"action": "attack_light", "category": "combat", "inputs": ["mouse_left", "pad_x"]}, ...]}
//
// "action" and "category" are names (text, or "0x" and eight hexadecimal digits for a hash),
// "inputs" a list of input names (texts, at most kMaxInputsPerAction). An action appears once,
// except in the records the game's menu keeps up to date: such a record names its input
// symbolically ("symbolic": "KB;" or "CT;" and an action of the menu) and carries the bound
// input in "input" (empty: none), or with "useExt" true the four keys of a four-key binding in
// "inputExt"; "symbo_modifier" and "modifier" do the same for a held modifier input. A second
// record of an action with "symbolic", the same category and trigger adds its inputs to the
// first (one record per device). "inputs" may be left out when "input" or four keys are given.
// The optional "trigger" says when the action fires: "press" (the default) as an input goes
// down, "release" as it goes up, "hold" once it has been held for the action's hold time
// (Next::InputSystem::setUserInputActionEventBindingTimeout; 1 s when none is set), reporting
// its progress 0..1 as a polled event every frame until then. A hold record may give its own
// hold time in seconds ("holdTime", above 0) and an action queued when its input goes up before
// the hold completed ("canceled", a name; it may be the hold's own action).
// A document that is not an object with an "actions" array of such records is refused
// whole: the active set stays as it was.
//
// Switches: every category and every action id is enabled until switched off; switching a
// name that no set lists is kept for when a set lists it. An action is delivered when the
// active set lists it, its category is enabled and the action id itself is enabled.

#include "TesselFoundationName32.h"
#include "TesselFoundationMemory.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include <rapidjson/document.h>

namespace Tessel::Core
{
enum class ActionTrigger : uint8_t
{
  kPress,
  kRelease,
  kHold,
};

struct ActionBinding
{
  Foundation::Name32 action;
  ActionTrigger trigger = ActionTrigger::kPress;
  Foundation::Name32 category;
  std::vector<Foundation::String> inputs;
  // The input that must be held with one of the inputs; empty for none.
  Foundation::String modifier;
  // A hold's own hold time in seconds ("holdTime"); 0: the input system's timeout decides.
  float holdSeconds = 0.0f;
  // Queued when the hold's input goes up before the hold completed ("canceled"); blank: none.
  Foundation::Name32 canceledAction;
  // Listed in the legend of what can be pressed ("legend", true unless false): a screen that
  // prompts an action beside its own control keeps it out of its legend.
  bool inLegend = true;
  // A four-key binding's keys in capture order: up, left, down, right (empty: that way has no
  // key). Held together they give the action a direction, as a stick would.
  std::array<Foundation::String, 4> fourKeys;
  bool hasFourKeys() const
  {
    return std::any_of(fourKeys.begin(), fourKeys.end(), [](const Foundation::String& p_Key) { return !p_Key.empty(); });
  }
};

class ActionBindingSet
{
public:
  static constexpr size_t kMaxActions = 1024u;
  static constexpr size_t kMaxInputsPerAction = 16u;

  // Reads a set from its document; false (the set untouched) with the reason on a malformed
  // one.
  static bool parse(const rapidjson::Value& p_Document, ActionBindingSet& p_Set, Foundation::String& p_Error);
  // The same from text (a JSON document).
  static bool parse(const char* p_Text, size_t p_Length, ActionBindingSet& p_Set, Foundation::String& p_Error);

  const std::vector<ActionBinding>& getBindings() const { return m_Bindings; }
  const ActionBinding* find(Foundation::Name32 p_Action) const;
  bool hasCategory(Foundation::Name32 p_Category) const;

private:
  std::vector<ActionBinding> m_Bindings;
};

// The switches and the active set of one input system.
class ActionBindingState
{
public:
  // Where the named sets are read from (with a trailing separator).
  static inline Foundation::String ms_BindingSetDirectory = "input_binding_sets/";
  static Foundation::String getBindingSetPath(Foundation::Name32 p_Name);

  // Activates the named set from its file; false (reported in the default log, level 2) when
  // the file cannot be read or is malformed. The two flags are the engine's (reset the held
  // inputs, keep the switches); the stand-in records them.
  bool setActiveInputActionBindingSet(Foundation::Name32 p_Name, bool p_ResetInputs, bool p_KeepSwitches);
  // Activates a set from a document under the given name.
  bool setActiveInputActionBindingSet(const rapidjson::Value& p_Document, Foundation::Name32 p_Name, bool p_ResetInputs,
                                      bool p_KeepSwitches);
  Foundation::Name32 getActiveBindingSetName() const { return m_ActiveName; }
  const ActionBindingSet& getActiveBindingSet() const { return m_Active; }
  uint32_t getBindingSetActivationCount() const { return m_Activations; }

  void setActionIdCategoryEnabled(Foundation::Name32 p_Category, bool p_Enabled);
  bool isActionIdCategoryEnabled(Foundation::Name32 p_Category) const;
  void setActionIdEnabled(Foundation::Name32 p_Action, bool p_Enabled);
  bool isActionIdEnabled(Foundation::Name32 p_Action) const;
  // Switches every category (those switched before and those of the active set) at once;
  // categories named later start in that state.
  void setAllActionIdCategoriesEnabled(bool p_Enabled);
  // Listed by the active set, category and action enabled.
  bool isActionDelivered(Foundation::Name32 p_Action) const;

private:
  bool activate(ActionBindingSet&& p_Set, Foundation::Name32 p_Name);

  ActionBindingSet m_Active;
  Foundation::Name32 m_ActiveName;
  uint32_t m_Activations = 0u;
  std::map<Foundation::Name32, bool> m_Categories;
  std::set<Foundation::Name32> m_DisabledActions;
  bool m_CategoryDefault = true;
};
} // namespace Tessel::Core
