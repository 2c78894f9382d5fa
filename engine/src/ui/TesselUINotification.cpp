/*
 * Builds the notification box, hidden at first, from an embedded JSON sheet and keeps references
 * to it and its text line in the NotificationManager.
 */
#include "TesselUINotification.h"

#include "TesselCoreCallTranscript.h"
#include "TesselUISystem.h"

#include <rapidjson/document.h>

namespace Tessel::UI
{
namespace
{
// A dark box with one line of text, 360 by 56 pixels, 24 pixels in from the top right corner.
const char* const kNotificationSheet = R"({
 "name": "ui_notification",
 "size": [0, 360, 0, 56],
 "position": [0.5, -204, 0.5, -52],
 "visible": false,
 "components": [{"type": "Panel", "color": [0.05, 0.06, 0.08, 0.85]}],
 "children": [
  {
   "name": "ui_notification_text",
   "size": [1, -24, 1, -12],
   "components": [{"type": "Text", "text": "", "fontSize": 18.0, "alignment": 0}]
  }
 ]
})";
} // namespace

void Notification::initializeShapes()
{
  NotificationManager* manager = NotificationManager::getInstancePtr();
  // A box that still resolves is kept, so repeated calls build nothing; one that no longer does is
  // built anew.
  if (manager == nullptr || System::getShape(manager->m_Shape) != nullptr)
    return;
  Core::CallTranscript::record("UI::Notification::initializeShapes");
  rapidjson::Document description;
  // The sheet's offsets place the box's centre: 204 is the 24 pixel margin plus half of 360, 52 is
  // 24 plus half of 56.
  description.Parse(kNotificationSheet);
  Foundation::String error;
  manager->m_Shape = System::createShape(description, Foundation::Ref::Invalid, error);
  // This name must match the child's in the sheet.
  manager->m_Text = Shape::findChildByName(manager->m_Shape, Foundation::Name32("ui_notification_text"));
}
} // namespace Tessel::UI
