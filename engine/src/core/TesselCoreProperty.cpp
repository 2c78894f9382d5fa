/*
 * Logs at level 2 that a text could not be parsed as the named type; it stores nothing itself.
 */
#include "TesselCoreProperty.h"

namespace Tessel::Core::Detail
{
void reportUnparsedText(const String& p_Text, Name32 p_TypeName)
{
  String text("Text '");
  text += p_Text;
  text += "' is no valid ";
  text += p_TypeName.getString();
  text += " value; stored the zero value instead";
  LogManager::getDefaultLog()->logMessage(__FILE__, __func__, __LINE__, 2, text);
}
} // namespace Tessel::Core::Detail
