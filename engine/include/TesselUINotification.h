#pragma once
// The UI library's notifications: one message box at the top right of the screen, made of 2D
// UI shapes. The manager exists while the program's UI runs; the game asks for the shapes once
// its window exists.

#include "TesselCoreSingleton.h"
#include "TesselFoundationRef.h"

namespace Tessel::UI
{
class NotificationManager : public Core::Singleton<NotificationManager>
{
public:
  NotificationManager() = default;
  // The shapes of the notification box (invalid until Notification::initializeShapes).
  Foundation::Ref getShape() const { return m_Shape; }
  Foundation::Ref getText() const { return m_Text; }

private:
  friend class Notification;
  Foundation::Ref m_Shape;
  Foundation::Ref m_Text;
};

class Notification
{
public:
  // Makes the notification box (hidden, empty) as a root shape of the 2D UI, once: a second
  // call keeps the shapes made, unless they were destroyed since. Nothing without a manager.
  static void initializeShapes();
};
} // namespace Tessel::UI
