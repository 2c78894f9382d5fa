// The generic notification rows of the HUD panel and the instant-message line: the list ages
// and the rows are laid out every frame, newest on top, each fading out at the end of its
// time; the panel fades in while entries exist and out after the last.

#include "VTApplicationModule.h"

#include "TesselCoreCombat.h"
#include "TesselCoreInterpolator.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"

namespace Vantrel
{
namespace
{
using Tessel::UI3D::ImageComponent;
using Tessel::UI3D::PanelComponent;
using Tessel::UI3D::Shape;
using Tessel::UI3D::TextComponent;

const Name32 kDefaultImageSet("vt_ui_items");
const Name32 kDefaultIconImage(0xDD15BD91u);
const Name32 kDefaultIconImageSet(0x2326DA33u);
const Name32 kAlphaProperty("Alpha");
const Name32 kAlphaValueProperty("AlphaValue");
const Name32 kScaleProperty("Scale");
const glm::vec3 kIconScale(0.5f, 0.5f, 1.0f);
// Compared with the width in resizeToNative: 200 keeps its size, anything wider is halved.
constexpr float kWidestNativeImage = 200.0f;
constexpr float kPanelFadeInSeconds = 0.2f;
constexpr float kPanelFadeOutSeconds = 1.0f;
constexpr unsigned char kRowCount = GenericNotificationList::kCapacity;

const Name32 kInstantMessageShape(0x2CE22E7Fu);
const Name32 kInstantMessageSequence(0xE810BC52u);
const Name32 kInterfaceTable("Interface");
const Name32 kPrefixWithColon(0x19720BC7u);
const Tessel::Math2::UVector2 kInstantMessagePosition{0.0f, 0.0f, 0.5f, -340.0f};
// Differs from the normal position only in the last component, by 80.
const Tessel::Math2::UVector2 kInstantMessagePositionBlocked{0.0f, 0.0f, 0.5f, -420.0f};

ImageComponent* imageOf(Shape* p_Shape)
{
  // Null for a missing shape as well as for one without an image, so setImage and setImageSet
  // accept both and then do nothing.
  return p_Shape != nullptr ? p_Shape->getComponentByName<ImageComponent>() : nullptr;
}

void setImage(Shape* p_Shape, Name32 p_ImageSet, Name32 p_Image)
{
  if (ImageComponent* image = imageOf(p_Shape))
  {
    image->setImageSetName(p_ImageSet);
    image->setImageName(p_Image);
  }
}

void setImageSet(Shape* p_Shape, Name32 p_ImageSet)
{
  if (ImageComponent* image = imageOf(p_Shape))
    image->setImageSetName(p_ImageSet);
}

// The image at its native size, at half width and height when it is wider than the panel keeps.
void resizeToNative(Shape* p_Shape)
{
  ImageComponent* image = imageOf(p_Shape);
  if (image == nullptr)
    return;
  image->resizeToNativeImageSize();
  // Read after the resize, so this is the native size: 300 by 100 becomes 150 by 50. It is halved
  // once only, so 500 ends at 250, still above the limit.
  Tessel::Math2::UVector2 size = p_Shape->getSize();
  if (size.offsetX > kWidestNativeImage)
  {
    size.offsetX *= 0.5f;
    size.offsetY *= 0.5f;
    p_Shape->setSize(size);
  }
}

void showDefaultIcon(Shape* p_Icon, Shape* p_Background)
{
  // Undoes what an earlier entry left on the shared row shape: its scale of 0.5, a running scale
  // animation and its size. The icon must not be null, while the background may be and is hidden
  // if present.
  setImage(p_Icon, kDefaultIconImageSet, kDefaultIconImage);
  p_Icon->setScale(glm::vec3(1.0f));
  p_Icon->stopAnimatingProperty(kScaleProperty);
  p_Icon->setSize(Tessel::Math2::UVector2{0.0f, 24.0f, 0.0f, 24.0f});
  if (p_Background != nullptr)
    p_Background->setVisible(false);
}

void setRowText(Shape* p_Row, const Tessel::Foundation::String& p_Text)
{
  if (TextComponent* text = p_Row->getComponentByName<TextComponent>())
    text->setText(p_Text, true);
}

Name32 imageSetOf(const GenericNotificationEntry& p_Entry)
{
  // Background and icon share this set, so an entry without a valid one takes both from the
  // default set.
  return p_Entry.imageSet.valid() ? p_Entry.imageSet : kDefaultImageSet;
}

void fadePanel(Shape* p_Panel, float p_Target, float p_Seconds)
{
  if (Tessel::Core::Interpolator* fade = p_Panel->animate(kAlphaValueProperty, p_Target, p_Seconds, 0u))
    fade->setClock(nullptr);
}
} // namespace

void VantrelAppModule::updateNotificationDisplay(float p_Seconds)
{
  // Aging comes before the panel check, so entries run out on time even while there is no panel.
  // The count below is read after it and leaves out what has expired.
  m_VisibleNotifications.age(p_Seconds);
  Shape* panel = m_NotificationPanel;
  if (panel == nullptr)
  {
    m_VisibleNotifications.clearChanged();
    return;
  }
  const uint32_t rows = panel->getChildShapeCount();
  const unsigned char count = m_VisibleNotifications.size();
  // Runs once per change: it resets the rows and starts the panel's fade. The loop further down
  // runs on every call and has the last word on text, images and alpha.
  if (m_VisibleNotifications.isChanged())
  {
    // Hiding all rows first clears those no longer used: with two entries and five rows, the last
    // three stay hidden.
    for (uint32_t i = 0u; i < rows; ++i)
      panel->getChildShapeByIndex(i)->setVisible(false);
    for (unsigned char i = 0u; i < count && i < rows; ++i)
    {
      // Taken in storage order here, whereas the loop below asks for the entry by row and
      // overwrites the text set here.
      const GenericNotificationEntry& entry = m_VisibleNotifications.getEntries()[i];
      Shape* row = panel->getChildShapeByIndex(i);
      row->setVisible(true);
      // Lasts only until the loop below sets the alpha from the entry's age in the same call.
      row->setAlphaValue(0.0f);
      row->stopAnimatingProperty(kAlphaProperty);
      setRowText(row, entry.text);
      // Child 0 of a row is its background and child 1 its icon; a row lacking either is still
      // shown with the rest.
      Shape* background = row->getChildShapeByIndex(0u);
      Shape* icon = row->getChildShapeByIndex(1u);
      if (background != nullptr)
      {
        background->setVisible(true);
        setImageSet(background, imageSetOf(entry));
        if (entry.backgroundImage.valid())
        {
          setImage(background, imageSetOf(entry), entry.backgroundImage);
          background->setScale(kIconScale);
        }
      }
      if (icon != nullptr)
      {
        icon->setVisible(true);
        setImageSet(icon, imageSetOf(entry));
        if (entry.iconImage.valid())
        {
          setImage(icon, imageSetOf(entry), entry.iconImage);
          icon->setScale(kIconScale);
        }
        else
          showDefaultIcon(icon, background);
      }
    }
    // Cleared so that the next call doesn't restart the fade, which would keep beginning anew on
    // every update.
    m_VisibleNotifications.clearChanged();
    if (count > 0u)
      fadePanel(panel, 1.0f, kPanelFadeInSeconds);
    else
      fadePanel(panel, 0.0f, kPanelFadeOutSeconds);
  }
  // The newest entry in the top row.
  for (unsigned char r = 0u; r < count && r < rows; ++r)
  {
    const GenericNotificationEntry& entry = m_VisibleNotifications.getRowEntry(r);
    Shape* row = panel->getChildShapeByIndex(r);
    row->setVisible(true);
    // Set on each call so that the alpha follows the entry's age. Stopping the animation keeps a
    // second source from working against it.
    row->setAlphaValue(GenericNotificationList::getRowAlpha(entry));
    row->stopAnimatingProperty(kAlphaProperty);
    setRowText(row, entry.text);
    Shape* background = row->getChildShapeByIndex(0u);
    Shape* icon = row->getChildShapeByIndex(1u);
    if (background != nullptr)
    {
      setImageSet(background, imageSetOf(entry));
      if (entry.backgroundImage.valid())
      {
        setImage(background, imageSetOf(entry), entry.backgroundImage);
        // Starts from the native size each time, so the halving of wide images doesn't add up over
        // repeated calls.
        resizeToNative(background);
      }
      // Has to come before the icon is handled: showDefaultIcon hides the background again for
      // entries without an icon of their own.
      background->setVisible(true);
    }
    if (icon != nullptr)
    {
      setImageSet(icon, imageSetOf(entry));
      if (entry.iconImage.valid())
      {
        setImage(icon, imageSetOf(entry), entry.iconImage);
        resizeToNative(icon);
        // Applies on top of the size from resizeToNative: an icon 240 wide gets a width of 120 and
        // a scale of 0.5.
        icon->setScale(kIconScale);
      }
      else
        showDefaultIcon(icon, background);
    }
  }
}

void VantrelAppModule::clearNotifications()
{
  m_VisibleNotifications.clear();
  if (m_NotificationPanel != nullptr)
  {
    // Bounded by the list's capacity and by the children the panel really has. Rows are hidden at
    // once instead of waiting for the next update, and the panel's own alpha is left alone.
    for (uint32_t i = 0u; i < kRowCount && i < m_NotificationPanel->getChildShapeCount(); ++i)
    {
      Shape* row = m_NotificationPanel->getChildShapeByIndex(i);
      row->setVisible(false);
      row->setAlphaValue(0.0f);
      row->stopAnimatingProperty(kAlphaProperty);
    }
  }
}

void VantrelAppModule::showInstantMessage(Name32 p_TextId, Name32 p_PrefixTextId, const Tessel::Math2::Color& p_Color,
                                          bool p_Blocked)
{
  // Null without a shape manager. Position, text and colour are then skipped, but the sequence at
  // the end still plays.
  Shape* message = Tessel::UI3D::ShapeManager::hasInstance()
                       ? Tessel::UI3D::ShapeManager::getInstance()->getShapeByName(kInstantMessageShape)
                       : nullptr;
  if (message != nullptr)
  {
    Shape* parent = message->getParentShape();
    if (parent != nullptr)
      parent->setPosition(p_Blocked ? kInstantMessagePositionBlocked : kInstantMessagePosition);
    if (TextComponent* text = message->getComponentByName<TextComponent>())
    {
      if (p_PrefixTextId.valid())
      {
        bool found = false;
        // Prefix and text are joined by a space: "Zone" and "North" give "Zone North", or "Zone:
        // North" for the one prefix that takes a colon.
        Tessel::Foundation::String line = TextComponent::getLocalizedString(p_PrefixTextId, kInterfaceTable, found);
        if (p_PrefixTextId == kPrefixWithColon)
          line += ":";
        line += " ";
        line += TextComponent::getLocalizedString(p_TextId, kInterfaceTable, found);
        text->setText(line, true);
      }
      else
        // The id's text replaces what the line said before (a prefixed text included).
        text->setLocalizedStringID(p_TextId);
    }
    if (parent != nullptr)
    {
      const glm::vec4 color(p_Color.r, p_Color.g, p_Color.b, p_Color.a);
      // Children 1 and 2 of the parent take the colour; a missing child or one without a panel is
      // passed over.
      for (uint32_t child : {1u, 2u})
      {
        Shape* part = parent->getChildShapeByIndex(child);
        if (PanelComponent* panel = part != nullptr ? part->getComponentByName<PanelComponent>() : nullptr)
          panel->setPanelColor(color);
      }
    }
  }
  Tessel::Core::TimedActionSequenceManager* sequences = Tessel::Core::TimedActionSequenceManager::getInstance();
  // A message still running is cancelled first, so that the new one plays from its start and the
  // two don't overlap.
  if (Tessel::Core::TimedActionSequenceInstance* running = sequences->getActionSequenceInstance(kInstantMessageSequence))
    sequences->cancelActionSequence(running);
  if (message != nullptr)
    sequences->playActionSequenceOn(kInstantMessageSequence, message, 0u);
  else
    sequences->playActionSequence(kInstantMessageSequence, nullptr, 0u);
}
} // namespace Vantrel
