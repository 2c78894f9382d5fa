// libFuzzer target: input binding set documents ("<name>.input_bindings.json") read by the
// action input system. A document is either refused whole, leaving the active set as it
// was, or accepted with every action named once in a named category with a bounded input
// list; an accepted set becomes active and its actions are delivered while their category is.

#include "TesselCoreActionBindings.h"
#include "TesselFoundationAssert.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>

#include <iostream>
#include <rapidjson/document.h>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

void onFatalAssertion(const Tessel::Foundation::Assert::FatalAssertionReport& p_Report)
{
  std::fprintf(stderr, "fatal assertion while reading a binding set: %s (%s:%d, %s)\n", p_Report.message.c_str(),
               p_Report.file, p_Report.line, p_Report.function.c_str());
  std::abort();
}

void check(bool p_Condition, const char* p_What)
{
  if (!p_Condition)
  {
    std::fprintf(stderr, "binding set: %s\n", p_What);
    std::abort();
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_Data, size_t p_Size)
{
  // The engine's log writes each refused input's lines to the standard error stream: under
  // fuzzing the stream is quiet (a failed check still reports through its own writes).
  static std::ostream* const s_Quiet = (std::cerr.rdbuf(nullptr), &std::cerr);
  (void)s_Quiet;
  static const bool s_Installed = (Tessel::Foundation::Assert::setFatalAssertionHandler(&onFatalAssertion), true);
  (void)s_Installed;

  ActionBindingSet set;
  Tessel::Foundation::String error;
  const bool accepted = ActionBindingSet::parse(reinterpret_cast<const char*>(p_Data), p_Size, set, error);
  check(accepted == error.empty(), "a refusal gives its reason, an acceptance none");
  if (!accepted)
  {
    check(set.getBindings().empty(), "a refused document leaves the set untouched");
    return 0;
  }
  check(set.getBindings().size() <= ActionBindingSet::kMaxActions, "too many actions");
  std::set<Name32> actions;
  for (const ActionBinding& binding : set.getBindings())
  {
    check(binding.action.valid() && binding.category.valid(), "an unnamed action or category");
    check(binding.inputs.size() <= ActionBindingSet::kMaxInputsPerAction, "too many inputs");
    check(actions.insert(binding.action).second, "an action listed twice");
    check(set.find(binding.action) != nullptr && set.hasCategory(binding.category), "a listed action is not found");
  }

  // The same document through the input system's state: active under its name, delivered
  // exactly while the category is on.
  rapidjson::Document document;
  document.Parse<rapidjson::kParseCommentsFlag>(reinterpret_cast<const char*>(p_Data), p_Size);
  ActionBindingState state;
  check(state.setActiveInputActionBindingSet(document, Name32("User"), true, true), "an accepted set is refused");
  check(state.getActiveBindingSet().getBindings().size() == set.getBindings().size(), "the active set differs");
  for (const ActionBinding& binding : set.getBindings())
  {
    check(state.isActionDelivered(binding.action), "an action of an enabled category is not delivered");
    state.setActionIdCategoryEnabled(binding.category, false);
    check(!state.isActionDelivered(binding.action), "an action of a disabled category is delivered");
    state.setActionIdCategoryEnabled(binding.category, true);
  }
  return 0;
}
