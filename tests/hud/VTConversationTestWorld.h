#pragma once
// What the tests of both conversation screens share: the HUD world with the input system, the
// texts of the test conversations in their string table "npc_mara" (each id shows "T:" and the
// id) with the speaker's name "T:npc_mara" in the "Interface" table, starting a conversation
// from its description, and the default log's lines.

#include "TesselCoreConversation.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLog.h"
#include "TesselCoreStringTable.h"
#include "VTHudWorld.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace HudTest
{
// Collects the default log's entries while it lives.
class LogCapture
{
public:
  LogCapture()
  {
    m_Previous = LogManager::getDefaultLog()->setListener([this](const LogEntry& p_Entry) { lines.emplace_back(p_Entry.text.c_str()); });
  }
  ~LogCapture() { LogManager::getDefaultLog()->setListener(m_Previous); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  bool contains(const std::string& p_Part) const
  {
    for (const std::string& line : lines)
    {
      if (line.find(p_Part) != std::string::npos)
        return true;
    }
    return false;
  }
  std::vector<std::string> lines;

private:
  Log::Listener m_Previous;
};

class ConversationTestWorld : public ::testing::Test
{
protected:
  static constexpr const char* kTable = "npc_mara";

  void SetUp() override
  {
    Globals::inputSystem = &m_Input;
    m_Input.setInputDeviceTypeUsedLast(1u);
    setInterfaceText("npc_mara", "T:npc_mara");
  }
  // The derived fixture drops its listener first.
  void TearDown() override
  {
    ConversationInstance::setListener(nullptr);
    ConversationManager::stopAllConversations();
    ConversationManager::getInstance()->clear();
    Tessel::UI3D::TextComponent::clearLocalizedStrings();
    Globals::inputSystem = nullptr;
  }

  // A text of the conversations' table, and one of the "Interface" table.
  static void setText(const char* p_Id, const Tessel::Foundation::String& p_Text, const char* p_Table = kTable)
  {
    StringMultiTable::obtain().addStringTable(Name32(p_Table))->setString(Name32(p_Id), p_Text);
  }
  static void setInterfaceText(const char* p_Id, const Tessel::Foundation::String& p_Text)
  {
    setText(p_Id, p_Text, "Interface");
  }
  // Each id shows "T:" and the id.
  static void setTexts(std::initializer_list<const char*> p_Ids)
  {
    for (const char* id : p_Ids)
      setText(id, Tessel::Foundation::String("T:") + id);
  }

  // Starts the conversation "talk" of the description and speaks its first line.
  ConversationInstance* start(const Tessel::Foundation::String& p_Json)
  {
    rapidjson::Document document;
    document.Parse(p_Json.c_str());
    EXPECT_TRUE(ConversationManager::getInstance()->createFrom(document));
    ConversationInstance* instance = ConversationManager::getInstance()->startConversation(Name32("talk"));
    EXPECT_NE(instance, nullptr);
    ConversationManager::getInstance()->update(1.0f);
    return instance;
  }

  World world;
  Next::InputSystem m_Input;
};
} // namespace HudTest
