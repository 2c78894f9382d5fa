#include "VTNextUIStatusBar.h"

#include "TesselFoundationAssert.h"
#include "TesselUISystem.h"
#include "VTNextUIMenuContext.h"
#include "VTNextUITextFormat.h"

#include <algorithm>

namespace Vantrel::UINext
{
namespace UI = Tessel::UI;

namespace
{
const Name32 kStatusBarRoot(0xdc01b88cu);
const Name32 kTechscrapCostRoot(0xdefb871du);
const Name32 kTechscrapCostFraction(0x1dffb990u);
const Name32 kTechScrapTitle(0xc5125959u);
const Name32 kTechScrapCarried(0xfa95521cu);
const Name32 kTechScrapBanked(0x6188a07eu);
const Name32 kTextTechScrapTitle(0x58a4d933u);
} // namespace

void StatusBar::initShapes(Ref p_Root, Name32)
{
  if (!TESSEL_FATAL_ASSERT(p_Root.valid(), "Uninitialized Ref"))
    return;
  shapeRoot = UI::Shape::findDeepChildByName(p_Root, kStatusBarRoot);
  focusShape = Ref::Invalid;
  const Ref techScrap = UI::Shape::findDeepChildByName(shapeRoot, kTechscrapCostRoot);
  techScrapClockwork = UI::Shape::findDeepChildByName(techScrap, kTechscrapCostFraction);
  techScrapTitleText = UI::Shape::findDeepChildByName(techScrap, kTechScrapTitle);
  carriedText = UI::Shape::findDeepChildByName(techScrap, kTechScrapCarried);
  bankedText = UI::Shape::findDeepChildByName(techScrap, kTechScrapBanked);
}

void StatusBar::activate(CustomPage* p_Page)
{
  ComplexWidget::activate(p_Page);
  updateTechScrap();
}

void StatusBar::deactivate()
{
  owningPage = nullptr;
  setFocus(false, false);
}

void StatusBar::updateTechScrap()
{
  const Tessel::Core::CharacterStatsComponent* stats = context != nullptr ? context->playerStats.getLive() : nullptr;
  const int32_t carried = stats != nullptr ? static_cast<int32_t>(stats->getCurrentExperience()) : 0;
  const int32_t banked = stats != nullptr ? static_cast<int32_t>(stats->getBankedExperience()) : 0;
  UI::Component::Text::setText(carriedText, Helper::formatThousands(carried));
  UI::Component::Text::setText(bankedText, Helper::formatThousands(banked));
  const float degrees = carried + banked != 0 ? std::max(float(carried) * 360.0f / float(carried + banked), 0.0f) : 0.0f;
  UI::Component::Clockwork::setClockworkAngle(techScrapClockwork, degrees * 0.017453292f);
  UI::Component::Text::setText(techScrapTitleText, Helper::makeImageTag("icon_char_techscrap", 2.0f) + "  " +
                                                      Helper::getLocalizedString(kTextTechScrapTitle, Helper::kInterfaceTable));
}
} // namespace Vantrel::UINext
