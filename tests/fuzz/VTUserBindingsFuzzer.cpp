// libFuzzer target: the menu's binding files. The input is read as the player's stored
// bindings ("userbindings.json") over the shipped symbolic defaults, then as the symbolic
// defaults themselves, then as a binding document whose symbolic entries are refreshed.
// Whatever is read, the menu label keeps its two fixed inputs, every label of a map is a
// binding row's label, a stored text that does not parse applies nothing of itself, and only a
// file the platform reports as damaged asks about a reset.

#include "TesselCoreLog.h"
#include "TesselCorePlatformSaveFileSystem.h"
#include "TesselFoundationAssert.h"
#include "TesselFoundationJsonUtil.h"
#include "VTUIMenu.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace
{
using Tessel::Core::PlatformSaveFileSystem;
using Tessel::Foundation::Name32;
using Vantrel::UIMenu;

void onFatalAssertion(const Tessel::Foundation::Assert::FatalAssertionReport& p_Report)
{
  std::fprintf(stderr, "fatal assertion while reading key bindings: %s (%s:%d, %s)\n", p_Report.message.c_str(),
               p_Report.file, p_Report.line, p_Report.function.c_str());
  std::abort();
}

void check(bool p_Condition, const char* p_What)
{
  if (!p_Condition)
  {
    std::fprintf(stderr, "user bindings: %s\n", p_What);
    std::abort();
  }
}

const Name32 kMenuLabel("ID_GUI_INPUT_MAPPING_MENU");

void checkMap(const UIMenu::InputsByLabel& p_Inputs, const std::map<Name32, Name32>& p_Actions, const char* p_Menu)
{
  check(p_Inputs.count(kMenuLabel) == 1u && p_Inputs.at(kMenuLabel) == p_Menu, "the menu label lost its input");
  for (const auto& [label, text] : p_Inputs)
  {
    bool known = label == kMenuLabel;
    for (const auto& [action, actionLabel] : p_Actions)
      known = known || actionLabel == label;
    check(known, "a label without a binding row");
  }
}

void checkMaps()
{
  checkMap(UIMenu::keyboardInputsByLabel, UIMenu::keyboardActionLabels, "Escape");
  checkMap(UIMenu::controllerInputsByLabel, UIMenu::controllerActionLabels, "Controller Start");
}

struct Defaults
{
  rapidjson::Document document;
  UIMenu::InputsByLabel keyboard;
  UIMenu::InputsByLabel controller;
  Defaults()
  {
    Tessel::Foundation::Assert::setFatalAssertionHandler(&onFatalAssertion);
    Tessel::Core::LogManager::getDefaultLog()->setListener([](const Tessel::Core::LogEntry&) {});
    if (!UIMenu::loadSymbolicInputs(document))
      document.SetObject();
    rapidjson::Document copy;
    copy.CopyFrom(document, copy.GetAllocator());
    UIMenu::keyboardInputsByLabel.clear();
    UIMenu::controllerInputsByLabel.clear();
    UIMenu::readUserBindings(PlatformSaveFileSystem::kLoadResultNotFound, nullptr, 0u, copy, 0u, 0u);
    keyboard = UIMenu::keyboardInputsByLabel;
    controller = UIMenu::controllerInputsByLabel;
  }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_Data, size_t p_Size)
{
  // The engine's log writes each refused input's lines to the standard error stream whatever
  // its listener: under fuzzing the stream is quiet (a failed check still reports through its
  // own writes).
  static std::ostream* const s_Quiet = (std::cerr.rdbuf(nullptr), &std::cerr);
  (void)s_Quiet;
  static Defaults s_Defaults;

  // The player's file over the shipped defaults; a reset of one device reads it the same way.
  for (const uint8_t resetOnly : {uint8_t(0u), uint8_t(1u)})
  {
    rapidjson::Document defaults;
    defaults.CopyFrom(s_Defaults.document, defaults.GetAllocator());
    UIMenu::keyboardInputsByLabel.clear();
    UIMenu::controllerInputsByLabel.clear();
    const uint32_t device = p_Size != 0u ? 1u + (p_Data[0] & 1u) : 1u;
    const bool damaged =
        UIMenu::readUserBindings(PlatformSaveFileSystem::kLoadResultLoaded, p_Data, p_Size, defaults, device, resetOnly);
    checkMaps();
    check(!damaged, "a delivered file asked about a reset");
    rapidjson::Document parsed;
    if (p_Size != 0u && !Tessel::Foundation::JsonUtil::loadFromMemory(reinterpret_cast<const char*>(p_Data), p_Size, parsed))
    {
      check(UIMenu::keyboardInputsByLabel == s_Defaults.keyboard && UIMenu::controllerInputsByLabel == s_Defaults.controller,
            "a text that does not parse applied part of itself");
    }
    else if (resetOnly != 0u)
    {
      check((device == 1u ? UIMenu::keyboardInputsByLabel == s_Defaults.keyboard
                          : UIMenu::controllerInputsByLabel == s_Defaults.controller),
            "a reset device did not return to its defaults");
    }
  }

  // The same text as the symbolic defaults, with no stored file.
  rapidjson::Document symbolic;
  if (!Tessel::Foundation::JsonUtil::loadFromMemory(reinterpret_cast<const char*>(p_Data), p_Size, symbolic))
    symbolic.SetObject();
  UIMenu::keyboardInputsByLabel.clear();
  UIMenu::controllerInputsByLabel.clear();
  check(!UIMenu::readUserBindings(PlatformSaveFileSystem::kLoadResultNotFound, nullptr, 0u, symbolic, 0u, 0u),
        "a missing stored file counts as damaged");
  checkMaps();

  // As a binding document: its symbolic entries take the inputs of the maps.
  rapidjson::Document document;
  if (Tessel::Foundation::JsonUtil::loadFromMemory(reinterpret_cast<const char*>(p_Data), p_Size, document) &&
      document.IsObject())
  {
    for (const char* group : {"polling", "actions"})
    {
      const auto found = document.FindMember(group);
      if (found == document.MemberEnd())
        continue;
      if (found->value.IsObject())
      {
        for (auto& member : found->value.GetObject())
          UIMenu::refreshBindingEntryInputs(member.value, document);
      }
      else if (found->value.IsArray())
      {
        for (auto& entry : found->value.GetArray())
          UIMenu::refreshBindingEntryInputs(entry, document);
      }
    }
  }
  return 0;
}
