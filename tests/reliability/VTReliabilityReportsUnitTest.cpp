// Bad input named for what is wrong with it: an input script's key the keyboard lacks refuses the
// script with its line, and a message box answered without a display is logged by the text the
// player would have read.

#include "TesselCoreGameState.h"
#include "TesselCoreLog.h"
#include "TesselCoreStringTable.h"
#include "TesselUIInputScript.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace reliability_reports_test
{
using Tessel::Core::LogEntry;
using Tessel::Core::LogManager;
using Tessel::Foundation::Name32;

struct Warnings
{
  Warnings()
  {
    previous = LogManager::getDefaultLog()->setListener([this](const LogEntry& p_Entry) {
      if (p_Entry.level >= 2)
        lines.emplace_back(p_Entry.text.c_str());
    });
  }
  ~Warnings() { LogManager::getDefaultLog()->setListener(previous); }
  std::vector<std::string> lines;
  Tessel::Core::Log::Listener previous;
};

TEST(ReliabilityInputScript, AKeyTheKeyboardLacksRefusesTheWholeScriptWithItsLine)
{
  struct Case
  {
    const char* text;
    const char* error; // null: the script is taken
  };
  const Case cases[] = {
      {"1 key key_space down\n2 key key_space up", nullptr},
      {"1 key KEY_Return down", nullptr},
      // An input of the binding sets names no key of its own and is pressed by name.
      {"1 key Space down", nullptr},
      {"1 key key_nosuch down", "line 1: key key_nosuch names no key of the keyboard"},
      {"1 key key_space down\n# the next one is wrong\n3 key KEY_NOSUCH up", "line 3: key KEY_NOSUCH names no key of the keyboard"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.text);
    Tessel::UI::InputScript script;
    Tessel::Foundation::String error;
    const bool taken = script.parse(c.text, std::strlen(c.text), error);
    if (c.error == nullptr)
    {
      EXPECT_TRUE(taken) << error.c_str();
      EXPECT_FALSE(script.getEntries().empty());
      continue;
    }
    EXPECT_FALSE(taken);
    EXPECT_EQ(std::string(error.c_str()), c.error);
    EXPECT_TRUE(script.getEntries().empty());
  }
}

TEST(ReliabilityMessageBox, AHeadlessAnswerNamesTheBoxByTheTextThePlayerWouldRead)
{
  using Tessel::Core::StringMultiTable;
  using Tessel::UI3D::MessageBoxDesc;
  using Tessel::UI3D::MessageBoxGameState;
  const Name32 title(0x7e51a001u);
  const Name32 message(0x7e51a002u);
  StringMultiTable::obtain().addStringTable(StringMultiTable::kInterfaceTable)->setString(title, "Overwrite the save?");
  StringMultiTable::obtain().addStringTable(StringMultiTable::kInterfaceTable)->setString(message, "The slot holds a save.");
  struct Case
  {
    const char* label;
    Name32 title;
    Name32 message;
    const char* shown;
  };
  const Case cases[] = {
      {"a title the tables hold", title, message, "Message box 'Overwrite the save?'"},
      {"no title", Name32::Blank, message, "Message box 'The slot holds a save.'"},
      {"a title no table holds, with a message one holds", Name32(0x7e51a003u), message, "Message box 'The slot holds a save.'"},
      {"neither a title nor a message any table holds", Name32(0x7e51a003u), Name32(0x7e51a004u), "Message box '0x7E51A003'"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    Warnings warnings;
    MessageBoxDesc box;
    box.titleTextId = c.title;
    box.messageTextId = c.message;
    box.optionMode = 1u;
    MessageBoxGameState::show(box);
    ASSERT_EQ(warnings.lines.size(), 1u);
    EXPECT_NE(warnings.lines[0].find(c.shown), std::string::npos) << warnings.lines[0];
  }
}
} // namespace reliability_reports_test
