/*
 * Shows short texts in a panel of the menu, newest on top, and lets them age, fade and disappear.
 * A new text is shown at once or, during a 0.1 second cooldown or while the list is full, put in a
 * waiting list. The regular update ages the entries, redraws the rows and, once the cooldown is
 * over, offers the first waiting text through the same path as a new one. A dirty flag, set when
 * an entry is added or removed, makes that update hide old rows and animate the panel.
 */
#include "TesselCoreInterpolator.h"
#include "TesselCoreSoundSystem.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTUIMenu.h"

namespace Vantrel
{
using Tessel::Foundation::String;
using Tessel::UI3D::Shape;
using Tessel::UI3D::ShapeManager;

namespace VTUIMenuNotifications
{
constexpr float kCooldownSeconds = 0.1f;
constexpr float kRowOpaqueSeconds = 0.3f;
constexpr float kRowFadeSeconds = 0.5f;
constexpr uint32_t kRowCount = 5u;
const Name32 kNotificationSound(0x944b41d6u);
const Name32 kAlpha("Alpha");
const Name32 kAlphaValue("AlphaValue");

// One counter for the whole program: ids stay unique across the menu's activations.
uint32_t s_LastNotificationId = 0u;

Shape* panelOf(const Tessel::Core::ObjectID& p_Id)
{
  ShapeManager* shapes = ShapeManager::getInstancePtr();
  return shapes != nullptr ? shapes->getObjectByID(p_Id) : nullptr;
}

float rowAlpha(const GenericNotificationEntry& p_Entry)
{
  const float left = p_Entry.duration - p_Entry.elapsed;
  if (p_Entry.elapsed >= kRowOpaqueSeconds && left < kRowFadeSeconds && p_Entry.duration > 0.0f)
    return 2.0f * left;
  return 1.0f;
}
} // namespace VTUIMenuNotifications

using namespace VTUIMenuNotifications;

uint32_t UIMenu::queueMenuNotification(const String& p_Text, float p_Seconds, bool p_PlaySound)
{
  return offerMenuNotification(p_Text, p_Seconds, p_PlaySound, false);
}

// Returns the id of the entry on show, or 0 when the text was refused or has to wait. A text that
// waits has already used up an id and gets a new one when it is offered again, so ids grow but can
// have gaps.
uint32_t UIMenu::offerMenuNotification(const String& p_Text, float p_Seconds, bool p_PlaySound, bool p_Waiting)
{
  // An id without a translation is no text for the player.
  if (p_Text.compare(0u, 2u, "0x") == 0 || !isActive())
    return 0u;
  GenericNotificationEntry entry;
  entry.duration = p_Seconds;
  entry.text = p_Text;
  entry.id = static_cast<int32_t>(++s_LastNotificationId);

  if (notificationCooldown <= 0.0f)
  {
    notificationCooldown = kCooldownSeconds;
    // A text equal to the newest one is not added twice; the caller gets the existing id, and that
    // entry keeps its age.
    if (!notifications.empty() && notifications.back().text == p_Text)
      return static_cast<uint32_t>(notifications.back().id);
    if (!notifications.full())
    {
      notifications.push_back(entry);
      notificationsDirty = 1u;
      if (Shape* panel = panelOf(notificationPanelId))
        panel->setVisible(true);
      if (p_PlaySound)
        Tessel::Core::SoundSystem::playUISound(kNotificationSound, false);
      return static_cast<uint32_t>(entry.id);
    }
    // A waiting text offered again keeps its one place in the list instead of a second copy.
    if (!p_Waiting)
      pendingNotifications.push_back(entry);
    return 0u;
  }
  const bool repeat = !pendingNotifications.empty() && pendingNotifications.front().text == p_Text &&
                      pendingNotifications.front().duration == p_Seconds;
  if (!repeat)
    pendingNotifications.push_back(entry);
  return 0u;
}

void UIMenu::clearMenuNotifications()
{
  // Only the shown entries go; texts in pendingNotifications stay and are offered later.
  notifications.clear();
  notificationsDirty = 1u;
  Shape* panel = panelOf(notificationPanelId);
  if (panel == nullptr)
    return;
  for (uint32_t row = 0u; row < kRowCount; ++row)
  {
    if (Shape* shape = panel->getChildShapeByIndex(row))
    {
      shape->setVisible(false);
      shape->setAlphaValue(0.0f);
      shape->stopAnimatingProperty(kAlpha);
    }
  }
}

void UIMenu::restartMenuNotification(uint32_t p_Id)
{
  for (GenericNotificationEntry& entry : notifications)
  {
    if (static_cast<uint32_t>(entry.id) == p_Id)
    {
      // The entry gets one more second whatever its duration was, fading over the last half of it.
      // This also gives an end to an entry that had none.
      entry.elapsed = 0.0f;
      entry.duration = 1.0f;
    }
  }
}

void UIMenu::updateNotificationDisplay(float p_Seconds)
{
  Shape* panel = panelOf(notificationPanelId);
  if (panel == nullptr)
    return;

  // Ageing: a removed entry's successors move up, so the same place is looked at again.
  for (unsigned char index = 0u; index < notifications.size();)
  {
    GenericNotificationEntry& entry = notifications[index];
    entry.elapsed += p_Seconds;
    // An entry with a duration of 0 does not expire; it stays until the list is cleared or the
    // entry is restarted.
    if (entry.elapsed > entry.duration && entry.duration > 0.0f)
    {
      for (unsigned char next = static_cast<unsigned char>(index + 1u); next < notifications.size(); ++next)
        notifications[static_cast<unsigned char>(next - 1u)] = notifications[next];
      notifications.pop_back();
      notificationsDirty = 1u;
      continue;
    }
    ++index;
  }

  if (notificationsDirty != 0u)
  {
    for (uint32_t child = 0u; child < panel->getChildShapeCount(); ++child)
    {
      if (Shape* row = panel->getChildShapeByIndex(child))
        row->setVisible(false);
    }
    notificationsDirty = 0u;
    const bool remaining = !notifications.empty();
    if (Tessel::Core::Interpolator* interpolator =
            panel->animate(kAlphaValue, remaining ? 1.0f : 0.0f, remaining ? 0.2f : 1.0f, 10u))
      interpolator->setClock(nullptr);
  }

  // The newest entry is on the top row.
  const unsigned char count = notifications.size();
  for (unsigned char row = 0u; row < count; ++row)
  {
    Shape* shape = panel->getChildShapeByIndex(row);
    if (shape == nullptr)
      continue;
    // New entries are added at the end of the list, so with 3 entries row 0 shows index 2.
    const GenericNotificationEntry& entry = notifications[static_cast<unsigned char>(count - 1u - row)];
    shape->setVisible(true);
    shape->stopAnimatingProperty(kAlpha);
    if (auto* text = shape->getComponentByName<Tessel::UI3D::TextComponent>())
      text->setText(entry.text, true);
    shape->setAlphaValue(rowAlpha(entry));
  }

  notificationCooldown -= p_Seconds;
  if (notificationCooldown <= 0.0f && !pendingNotifications.empty())
  {
    // The text leaves the waiting list only when the offer returns an id, meaning it is now shown
    // or already the newest entry. With a full list it keeps its place and is tried again after
    // the next cooldown.
    const GenericNotificationEntry waiting = pendingNotifications.front();
    if (offerMenuNotification(waiting.text, waiting.duration, true, true) != 0u)
      pendingNotifications.pop_front();
  }
}
} // namespace Vantrel
