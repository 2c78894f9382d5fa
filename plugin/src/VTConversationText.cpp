/*
 * Looks up display text in the string tables, picks between two variants of a conversation line by
 * a variable on the first player, and falls back to a substitute string when a table or id is
 * missing.
 */
#include "VTConversationText.h"

#include "TesselCoreApplication.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreLog.h"
#include "TesselCoreStringTable.h"

namespace Vantrel::ConversationText
{
namespace
{
const Name32 kGenderFlag(0x914FC236u);
} // namespace

// A missing link anywhere, from the application down to the variable itself, gives false, so
// getTextToDisplay then takes the part before the bar.
bool getPlayerGenderFlag()
{
  Tessel::Core::Application* application = Tessel::Core::Application::getInstancePtr();
  Tessel::Core::GameObject* player = application != nullptr ? application->getPlayer(0u) : nullptr;
  auto* data = player != nullptr ? player->findComponent<Tessel::Core::GenericDataComponent>() : nullptr;
  return data != nullptr && data->hasVariable(kGenderFlag) && data->getIntVariable(kGenderFlag) != 0;
}

bool getTextToDisplay(String& p_Out, Name32 p_Table, Name32 p_TextId)
{
  const Tessel::Core::StringMultiTable* tables = Tessel::Core::StringMultiTable::getInstancePtr();
  const Tessel::Core::StringTable* table = tables != nullptr ? tables->getStringTable(p_Table) : nullptr;
  bool found = false;
  const String text = table != nullptr ? table->getString(p_TextId, found) : String();
  if (!found)
  {
    Tessel::Core::LogManager::getDefaultLog()->logMessage(__FILE__, "Vantrel::ConversationText::getTextToDisplay", __LINE__, 2,
                                                          "StringID missing: " + p_TextId.getString());
    p_Out = "...";
    return false;
  }
  p_Out = text;
  // For "one|two" the bar is at 3: a false flag yields "one", a true flag "two". Only the first
  // bar splits; later ones stay in the second part.
  const size_t bar = p_Out.find('|');
  if (bar != String::npos)
    p_Out = getPlayerGenderFlag() ? p_Out.substr(bar + 1u) : p_Out.substr(0u, bar);
  return true;
}

// A miss returns the key's own string without a log entry, and bars in the text are kept.
String getInterfaceText(Name32 p_Key)
{
  const Tessel::Core::StringMultiTable* tables = Tessel::Core::StringMultiTable::getInstancePtr();
  const Tessel::Core::StringTable* table =
      tables != nullptr ? tables->getStringTable(Tessel::Core::StringMultiTable::kInterfaceTable) : nullptr;
  bool found = false;
  const String text = table != nullptr ? table->getString(p_Key, found) : String();
  return found ? text : p_Key.getString();
}
} // namespace Vantrel::ConversationText
