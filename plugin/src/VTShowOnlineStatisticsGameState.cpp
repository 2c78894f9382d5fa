// The online statistics screen and the game action that opens it.
#include "VTShowOnlineStatisticsGameState.h"

#include "TesselCoreApplication.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSettingsManager.h"
#include "TesselCoreSoundSystem.h"
#include "TesselFoundationStringUtil.h"
#include "TesselNetworkingMasterserverConnection.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTApplicationAccess.h"
#include "VTOnlineStatistics.h"
#include "VTOnlineStatisticsTables.h"
#include "VTTutorialHints.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::Foundation::String;
using Tessel::Foundation::StringUtil;
using Tessel::UI3D::Shape;
using Tessel::UI3D::ShapeManager;
using Tessel::UI3D::TextComponent;
using Tessel::UI3D::TextListComponent;

namespace
{
// Names are written either as text or as a ready 32-bit number. A wrong digit in a number still
// compiles and simply names something else, so copy the numbers exactly.
const Name32 kSheetName("sheet_online_statistics");
const Name32 kListShapeName("statistics_list");
const Name32 kClosePromptShape(0x3216DA65u);
const Name32 kClosePromptSound(0x944B41D6u);
const Name32 kClosePromptPadText(0xB601E822u);
const Name32 kClosePromptOtherText(0x44697EC4u);
const Name32 kRequestTimeoutSetting("masterserver_request_timeout");

// Text ids of the list.
const Name32 kGeneralTitle(0x7913EA37u);
// Shared by the general, level and boss sections, as is the deaths label, so a changed text shows
// up in all three.
const Name32 kTimeLabel(0x49F856F5u);
const Name32 kDeathsLabel(0xA3BD19D3u);
const Name32 kQuestLabel(0xA3689B3Bu);
const Name32 kTopKillerTitle(0x485CA2DBu);
// Matched by index with the three killers of the server's reply, so the order here is the order of
// the ranks.
const Name32 kTopKillerLabels[3] = {Name32(0xA8F108E8u), Name32(0xF0E42ADCu), Name32(0x2CE7DE5Fu)};
const Name32 kLevelTitle(0x896CEAB7u);
const Name32 kBossTitle(0x7BC03DBAu);
// This template has to contain $average$ and the two below $percentage$, because the helper
// functions fill in the value by replacing exactly that text.
const Name32 kAverageTemplate(0x3564F49Bu);
const Name32 kShareTemplate(0x467967F9u);
const Name32 kTopKillerShareTemplate(0x919CFA4Eu);

// The level and boss sections in screen order; levels marked time only have no deaths row.
struct SectionEntry
{
  // The key into the play time and death tables. For a boss it is also the id of the displayed
  // name, while a level's title id is looked up with levelTitleId.
  Name32 name;
  bool boss;
  // Read for levels only; the boss path ignores it.
  bool timeOnly;
};
// The list follows this order, with bosses placed among the levels. A new level also needs an
// entry in kStatisticLevelNames, or its title gets a blank name.
const SectionEntry kSections[] = {
    {Name32(0x2D101D29u), false, false}, {Name32("detention_center"), false, false}, {Name32(0x877C3C22u), true, false},
    {Name32("city_center"), false, false}, {Name32(0x158CF9DCu), true, false},     {Name32(0x1061CF06u), false, true},
    {Name32("harbor"), false, false},      {Name32(0xD51469F1u), true, false},     {Name32(0x2DB2E938u), true, false},
    {Name32(0x48CE9C2Du), false, true},    {Name32("park"), false, false},         {Name32(0xEFC886CEu), true, false},
    {Name32(0x9A797E38u), true, false},    {Name32(0x753F2D0Eu), false, false},    {Name32(0x2DB2E939u), true, false},
    {Name32(0x93DB67F3u), true, false},    {Name32(0x68304B1Du), false, true},     {Name32("government"), false, false},
    {Name32(0x9CA5B4BAu), true, false},    {Name32(0x5B1AD30Du), true, false},     {Name32("underground"), false, false},
    {Name32(0x158CF9DBu), true, false},    {Name32(0x158CF9DAu), true, false},     {Name32(0x607C7CD1u), false, false},
    {Name32(0xF192D691u), true, false},    {Name32("wall"), false, false},         {Name32(0x3BB3E0F3u), true, false}};

// Seconds below which a time counts as none, which avoids comparing a float with exact zero.
constexpr float kShownTime = 1e-6f;

String localizedName(Name32 p_Id)
{
  return TextComponent::getLocalizedStringFromName(p_Id);
}

// The localizedName template with its "$key$" replaced by the value.
String fillTemplate(Name32 p_Template, const String& p_Key, const String& p_Value)
{
  // A local copy is changed, so the same template can be filled again with another value.
  String text = localizedName(p_Template);
  StringUtil::replace(text, p_Key, p_Value);
  return text;
}

String averageText(const String& p_Value)
{
  return fillTemplate(kAverageTemplate, "$average$", p_Value);
}

String shareText(Name32 p_Template, float p_Share)
{
  // Shares are fractions and are shown as percentages: 0.25 is passed on as 25.
  return fillTemplate(p_Template, "$percentage$", StringUtil::toString(p_Share * 100.0f));
}

String count(uint32_t p_Value)
{
  return StringUtil::toString(static_cast<unsigned int>(p_Value));
}

String number(float p_Value)
{
  return StringUtil::toString(p_Value);
}

// The title text id of a tracked level (blank for another name).
Name32 levelTitleId(Name32 p_Level)
{
  // The table is flat, with a level name at each even index and its title id right after it, and
  // the count is in pairs. The level with i = 3 is read from entries 6 and 7.
  for (uint32_t i = 0u; i < kStatisticLevelCount; ++i)
  {
    if (kStatisticLevelNames[2u * i] == p_Level)
      return kStatisticLevelNames[2u * i + 1u];
  }
  return Name32::Blank;
}

// The request time-out the connection works with, in seconds.
float requestTimeout()
{
  const SettingsManager* settings = SettingsManager::getInstancePtr();
  // Without a settings manager the text stays empty and the default below applies.
  const String text = settings != nullptr ? settings->getValue(kRequestTimeoutSetting) : String();
  char* end = nullptr;
  const float seconds = text.empty() ? 0.0f : std::strtof(text.c_str(), &end);
  // Text without a leading number leaves end at the start of the text, so "abc" gives the default,
  // as do zero, negative, infinite and NaN values. Trailing text is tolerated: "5s" gives 5. The
  // empty test comes first because strtof has not set end in that case.
  return text.empty() || end == text.c_str() || !std::isfinite(seconds) || seconds <= 0.0f
             ? ShowOnlineStatisticsGameState::kDefaultRequestTimeout
             : seconds;
}

const char* fontFor(const String& p_Language)
{
  if (p_Language == "chinese")
    return "Arial_Unicode_CHN_SDF";
  if (p_Language == "traditionalchinese")
    return "Arial_Unicode_TCHN_SDF";
  if (p_Language == "japanese")
    return "Arial_Unicode_JP_SDF";
  if (p_Language == "korean")
    return "Arial_Unicode_KOR_SDF";
  // Also used when no application exists to ask for the language, since the text is then empty.
  return "Exo_2_SDF";
}
} // namespace

// ---- the screen -----------------------------------------------------------------------------

ShowOnlineStatisticsGameState::ShowOnlineStatisticsGameState(const TaskDesc* p_Desc) : GameState(p_Desc)
{
  // The job captures this, so it must not run after the screen is destroyed.
  setUpdateJob([this](float p_Seconds) { update(p_Seconds); });
  m_SceneVisibilityMask = 4u;
  ShapeManager* shapes = ShapeManager::getInstancePtr();
  // Stays null without a shape manager. The other methods test sheet and statisticsList before
  // use, so the state can still be opened and closed without its shapes.
  sheet = shapes != nullptr ? shapes->createShapeFromFile(kSheetName) : nullptr;
  if (sheet != nullptr)
  {
    // Hidden until update has filled the list, so no empty sheet appears while the reply is
    // awaited.
    sheet->setVisible(false);
    // The list may sit on the sheet itself or on a child, so the sheet's own name is compared
    // before its children are searched.
    Shape* listShape = sheet->getName() == kListShapeName ? sheet : sheet->findChildByName(kListShapeName);
    statisticsList = listShape != nullptr ? listShape->getComponentByName<TextListComponent>() : nullptr;
  }
  if (statisticsList != nullptr)
  {
    statisticsList->setListEnabled(false);
    statisticsList->setDoFade(false);
    const String language = Application::hasInstance() ? Application::getInstance()->getGameLanguageText() : String();
    statisticsList->setFontOverride(Name32(fontFor(language)));
    // Bound to this object, so the destructor has to disconnect the same handler.
    statisticsList->connect(TextListComponent::EventListFinished,
                              EventHandler::bind<&ShowOnlineStatisticsGameState::onListFinished>(this));
  }
}

ShowOnlineStatisticsGameState::~ShowOnlineStatisticsGameState()
{
  // The handler is removed while the shape still exists, because the list component belongs to the
  // sheet that is removed next.
  if (statisticsList != nullptr)
    statisticsList->disconnect(TextListComponent::EventListFinished,
                                 EventHandler::bind<&ShowOnlineStatisticsGameState::onListFinished>(this));
  // The shape manager may already be gone at shutdown, in which case there is nothing left to
  // remove the sheet from.
  if (sheet != nullptr && ShapeManager::hasInstance())
    ShapeManager::getInstance()->removeShape(sheet);
  sheet = nullptr;
  statisticsList = nullptr;
  // Only cleared, not removed separately, since the prompt is the sheet or one of its children.
  closePrompt = nullptr;
}

void ShowOnlineStatisticsGameState::onActivate()
{
  // Set on each activation, so a reopened screen builds its list again from current numbers. The
  // building itself happens in update, once the reply has arrived or the wait is over.
  buildPending = true;
  m_WaitTime = 0.0f;
  if (OnlineStatistics* statistics = OnlineStatistics::getInstancePtr())
    statistics->requestStatistics();
  GameState::onActivate();
  if (GameStateManager* manager = GameStateManager::getInstancePtr())
    manager->setBackgroundPlateVisible(true);
}

void ShowOnlineStatisticsGameState::onDeactivate()
{
  GameState::onDeactivate();
  // Covers the cases where the state is left by some other way than close, which hides the sheet
  // itself.
  if (sheet != nullptr)
    sheet->setVisible(false);
}

void ShowOnlineStatisticsGameState::initInputBindings()
{
  if (Next::InputSystem* input = inputSystem())
  {
    input->setActiveInputActionBindingSet(Name32("Video"), true, true);
    input->setAllActionIdCategoriesEnabled(true);
  }
}

// Closing takes two presses: the first shows the prompt, and a second one while it is visible
// leaves the screen. If the prompt has timed out in between, the next press counts as a first one
// again. Other actions have no effect here but return true as well.
bool ShowOnlineStatisticsGameState::onInputAction(Name32 p_Action, uint32_t, float)
{
  if (p_Action != kCloseAction)
    return true;
  if (promptVisible)
  {
    SoundSystem::stopAllSounds();
    close();
  }
  else
  {
    SoundSystem::playUISound(kClosePromptSound, false);
    showClosePrompt();
  }
  return true;
}

// Reached from the second close press and from the end of the list, so it must work whether or not
// the prompt is showing.
void ShowOnlineStatisticsGameState::close()
{
  if (closePrompt != nullptr)
    closePrompt->setVisible(false);
  // Without this a reopened screen could take its first close press for the second.
  promptVisible = false;
  if (sheet != nullptr)
    sheet->setVisible(false);
  GameStateManager* manager = GameStateManager::getInstancePtr();
  // Popping removes whichever state is on top, so this is done only when that is this screen.
  // Otherwise a state opened above it would be closed instead.
  if (manager != nullptr && manager->getTopGameState() == this)
    manager->popGameState(true);
}

void ShowOnlineStatisticsGameState::showClosePrompt()
{
  // Looked up on first use and then kept, as the prompt lives as long as the sheet.
  if (closePrompt == nullptr && sheet != nullptr)
    closePrompt = sheet->getName() == kClosePromptShape ? sheet : sheet->findChildByName(kClosePromptShape);
  if (closePrompt != nullptr)
  {
    closePrompt->setVisible(true);
    const Next::InputSystem* input = inputSystem();
    // Decided each time the prompt is shown. Changing the device while it is visible does not
    // change its text.
    const bool pad = input != nullptr && input->getInputDeviceTypeUsedLast() == Next::InputSystem::kControllerDevice;
    if (TextComponent* text = closePrompt->getComponentByName<TextComponent>())
      text->setLocalizedStringID(pad ? kClosePromptPadText : kClosePromptOtherText);
  }
  // Set even if the prompt shape is missing, so that a second press still closes the screen.
  promptVisible = true;
  // A new prompt gets its full display time, whatever was left over from the last one.
  promptTime = 0.0f;
}

bool ShowOnlineStatisticsGameState::onListFinished(EventArgs&)
{
  close();
  return false;
}

// Works in two phases. While buildPending is set it waits for the server's reply and then fills
// and shows the list once; after that it moves the list and times the prompt.
void ShowOnlineStatisticsGameState::update(float p_Seconds)
{
  if (buildPending)
  {
    const OnlineStatistics* statistics = OnlineStatistics::getInstancePtr();
    // A reply counts only when no request is pending. During a new request an older reply may
    // still be marked as received, and its averages are not shown.
    const bool pending = statistics != nullptr && statistics->isRequestPending();
    const bool received = statistics != nullptr && statistics->isReplyReceived();
    if (!pending && received)
      buildList(true);
    else if ((pending || received) && Tessel::Networking::MasterserverConnection::getState() != 0u && m_WaitTime < requestTimeout())
    {
      // The reply may still come while the connection is up, but not for longer than the
      // connection itself waits for a reply.
      m_WaitTime += p_Seconds;
      // With a time-out of 2 seconds and steps of 0.5, four calls end here and bring the wait to
      // 2.0; the fifth builds the list without averages. A lost connection or a request that ended
      // without a reply skips the wait.
      return;
    }
    else
      buildList(false);
    if (statisticsList != nullptr)
    {
      // Comes after the elements are added and before the list is enabled, so the list starts with
      // its new content.
      statisticsList->reset();
      statisticsList->setListEnabled(true);
    }
    if (sheet != nullptr)
      sheet->setVisible(true);
    buildPending = false;
    // The time of this step is not spent on scrolling; the list first moves on the next call.
    return;
  }
  if (Next::InputSystem* input = inputSystem(); input != nullptr && statisticsList != nullptr)
  {
    // Starts at zero, so a poll that leaves it alone gives the normal speed.
    glm::vec2 value(0.0f);
    input->pollActionIDValue(kScrollAction, value);
    // Neutral input gives factor 1, full positive input 5 and full negative input -3. The list
    // stands still at -0.25 and runs backwards below that.
    statisticsList->setScrollSpeedFactor(1.0f + 4.0f * std::clamp(value.y, -1.0f, 1.0f));
  }
  if (statisticsList != nullptr)
    statisticsList->update(p_Seconds);
  if (promptVisible)
  {
    promptTime += p_Seconds;
    // Once the time is up the prompt goes away and closing again takes two presses.
    if (promptTime > kClosePromptSeconds)
    {
      if (closePrompt != nullptr)
        closePrompt->setVisible(false);
      promptVisible = false;
    }
  }
}

String ShowOnlineStatisticsGameState::formatTime(float p_Seconds)
{
  // Times come from save games: a damaged one may hold any float, which must not overflow the
  // whole seconds.
  constexpr float kLongestShown = 1.0e12f;
  // The comparison is false for NaN as well as for negative values, so both are shown as zero.
  // Infinity is cut to the upper limit.
  const float seconds = p_Seconds > 0.0f ? std::min(p_Seconds, kLongestShown) : 0.0f;
  const long long total = static_cast<long long>(seconds);
  char text[48];
  // Fractions are dropped and hours are not wrapped into days: 3725.9 seconds becomes 1:02:05, and
  // 100 hours becomes 100:00:00.
  std::snprintf(text, sizeof(text), "%lld:%02lld:%02lld", total / 3600ll, (total / 60ll) % 60ll, total % 60ll);
  return text;
}

// ---- the list -------------------------------------------------------------------------------

void ShowOnlineStatisticsGameState::addSpacer()
{
  // The third value tells the kinds of element apart: 3 for a spacer, 0 for a header and 1 for a
  // row.
  if (statisticsList != nullptr)
    statisticsList->addElement({Name32::Blank, String(), 3, 1});
}

void ShowOnlineStatisticsGameState::addHeader(const String& p_Text)
{
  if (statisticsList != nullptr)
    statisticsList->addElement({Name32::Blank, p_Text, 0, 1});
}

void ShowOnlineStatisticsGameState::addSection(const String& p_Title)
{
  addSpacer();
  addHeader(p_Title);
}

bool ShowOnlineStatisticsGameState::addRow(Name32 p_Label, const String& p_Own, const String& p_Average, bool p_WithAverages)
{
  // A label without a localized text drops the whole row, so no bare id reaches the screen. The
  // result says whether a row was added, though the section methods here don't use it.
  if (statisticsList == nullptr || !hasLocalizedString(p_Label))
    return false;
  // An own value of 12 reads as the label, a colon, three spaces and 12; the average follows after
  // three more spaces.
  String text = localizedName(p_Label) + ":   " + p_Own;
  if (p_WithAverages)
    text += "   " + p_Average;
  statisticsList->addElement({Name32::Blank, text, 1, 1});
  return true;
}

void ShowOnlineStatisticsGameState::buildList(bool p_WithAverages)
{
  OnlineStatistics* statistics = OnlineStatistics::getInstancePtr();
  // Leaves the list as it was if either side is missing.
  if (statisticsList == nullptr || statistics == nullptr)
    return;
  // Emptied first, since the same list component is filled again each time the screen is opened.
  statisticsList->clearElementList();
  const OnlineStatisticsDesc& desc = statistics->getUpdatedDesc();
  const OnlineStatisticsExDesc& exDesc = statistics->getExDesc();
  addGeneralSection(desc, exDesc, *statistics, p_WithAverages);
  const Name32 questText = statistics->getQuestStatusTextId();
  // Without a valid quest text the row is left out. It gets no header of its own and so continues
  // the general section.
  if (questText.valid())
  {
    const String share = p_WithAverages ? shareText(kShareTemplate, statistics->getReply().questStateShare) : String();
    addRow(kQuestLabel, localizedName(questText), share, p_WithAverages);
  }
  addTopKillerSection(desc, *statistics, p_WithAverages);
  // Runs through the whole table; the two section methods themselves leave out what the player has
  // not reached.
  for (const SectionEntry& section : kSections)
  {
    if (section.boss)
      addBossSection(section.name, desc, *statistics, p_WithAverages);
    else
      addLevelSection(section.name, section.timeOnly, desc, *statistics, p_WithAverages);
  }
}

void ShowOnlineStatisticsGameState::addGeneralSection(const OnlineStatisticsDesc& p_Desc, const OnlineStatisticsExDesc& p_ExDesc,
                                                      const OnlineStatistics& p_Statistics, bool p_WithAverages)
{
  // Read even when no averages are wanted. The average texts are then built from it but addRow
  // leaves them out.
  const OnlineStatisticsReply& reply = p_Statistics.getReply();
  addSection(localizedName(kGeneralTitle));
  struct Row
  {
    Name32 label;
    String own;
    String average;
  };
  // Each row pairs the player's own value with the average from the reply. Total deaths add those
  // booked under kScriptedDefeatBoss to the player's deaths, so 10 and 1 show as 11. Finishers are
  // likewise a sum of two counters, and gained experience is cut to a whole number.
  const Row rows[] = {
      {kTimeLabel, formatTime(p_Desc.totalPlayTime), formatTime(reply.averagePlayTime)},
      {kDeathsLabel, count(p_Desc.playerDeaths + p_Desc.bossDeaths.get(kScriptedDefeatBoss)), number(reply.averageDeaths)},
      {Name32(0x19BA1AABu), count(p_ExDesc.playerValueLoss), number(reply.averagePlayerValueLoss)},
      {Name32(0x4E048396u), StringUtil::toString(static_cast<int>(p_Desc.xpGained)), number(reply.averageXpGained)},
      {Name32(0x1849C510u), count(p_ExDesc.characterFinishers + p_ExDesc.gearFinishers), number(reply.averageFinishers)},
      {Name32(0x649D5B14u), count(p_ExDesc.primaryItemUses), number(reply.averagePrimaryItemUses)},
      {Name32(0xA6CEEB0Cu), count(p_ExDesc.trackedActions), number(reply.averageTrackedActions)},
      {Name32(0xFFCE99D6u), count(p_ExDesc.eventFrames), number(reply.averageEventFrames)},
      {Name32(0xC8295D71u), count(p_Statistics.getTier3ItemCount()), number(reply.averageTier3Items)},
      {Name32(0x2F109297u), count(p_Statistics.getTier4ItemCount()), number(reply.averageTier4Items)}};
  for (const Row& row : rows)
    addRow(row.label, row.own, averageText(row.average), p_WithAverages);
}

void ShowOnlineStatisticsGameState::addTopKillerSection(const OnlineStatisticsDesc& p_Desc, const OnlineStatistics& p_Statistics,
                                                        bool p_WithAverages)
{
  Name32 kind;
  uint32_t deaths = 0u;
  // Without a recorded killer the whole section is dropped, including the reply's top three.
  if (!p_Desc.findTopKiller(kind, deaths))
    return;
  const OnlineStatisticsReply& reply = p_Statistics.getReply();
  addSection(localizedName(kTopKillerTitle));
  // The killer's name serves as the row label here, so a killer without a localized text gets no
  // row.
  addRow(kind, count(deaths), shareText(kShareTemplate, reply.topKillerShare), p_WithAverages);
  if (!p_WithAverages)
    return;
  for (uint32_t i = 0u; i < 3u; ++i)
  {
    const OnlineTopKillerShare& killer = reply.topKillers[i];
    // A zero name marks an empty place. Skipping it rather than stopping lets later places appear,
    // and these keep the label of their own index.
    if (killer.name == 0u)
      continue;
    addRow(kTopKillerLabels[i], localizedName(Name32(killer.name)), shareText(kTopKillerShareTemplate, killer.share), true);
  }
}

void ShowOnlineStatisticsGameState::addLevelSection(Name32 p_Level, bool p_TimeOnly, const OnlineStatisticsDesc& p_Desc,
                                                    const OnlineStatistics& p_Statistics, bool p_WithAverages)
{
  const float time = p_Desc.levelPlayTime.get(p_Level);
  const uint32_t deaths = p_Desc.levelDeaths.get(p_Level);
  // Either value is enough: no time but two deaths still shows the section, while a level with
  // neither does not reveal its name.
  if (time < kShownTime && deaths == 0u)
    return;
  addSection(fillTemplate(kLevelTitle, "$levelName$", localizedName(levelTitleId(p_Level))));
  addRow(kTimeLabel, formatTime(time), averageText(formatTime(p_Statistics.getLevelAverageTime().get(p_Level))), p_WithAverages);
  if (!p_TimeOnly)
    addRow(kDeathsLabel, count(deaths), averageText(number(p_Statistics.getLevelAverageDeaths().get(p_Level))), p_WithAverages);
}

void ShowOnlineStatisticsGameState::addBossSection(Name32 p_Boss, const OnlineStatisticsDesc& p_Desc,
                                                   const OnlineStatistics& p_Statistics, bool p_WithAverages)
{
  const float time = p_Desc.bossKillTime.get(p_Boss);
  const uint32_t deaths = p_Desc.bossDeaths.get(p_Boss);
  // The same rule as for levels, so bosses not yet met stay off the list.
  if (time < kShownTime && deaths == 0u)
    return;
  // The boss name is its own text id, so no title table is needed as for levels.
  addSection(fillTemplate(kBossTitle, "$bossName$", localizedName(p_Boss)));
  addRow(kTimeLabel, formatTime(time), averageText(formatTime(p_Statistics.getBossAverageTime().get(p_Boss))), p_WithAverages);
  addRow(kDeathsLabel, count(deaths), averageText(number(p_Statistics.getBossAverageDeaths().get(p_Boss))), p_WithAverages);
}

// ---- the action -----------------------------------------------------------------------------

void ShowOnlineStatisticsActionDataDesc::setToDefault()
{
  requestOnly = false;
  // Has to equal getDataTypeName of the action data, or loading and saving the description both
  // fail.
  typeName = Name32(0xB560F9B3u);
}

void ShowOnlineStatisticsActionDataDesc::serialize(Serializer& p_Serializer)
{
  // The base fields come first in the stream. Changing this order, or adding a field before the
  // bool, makes existing data unreadable.
  GameActionDataDesc::serialize(p_Serializer);
  p_Serializer.serializeBool(requestOnly);
}

ShowOnlineStatisticsActionData::ShowOnlineStatisticsActionData(ShowOnlineStatisticsAction* p_Action) : GameActionData(p_Action) {}

void ShowOnlineStatisticsActionData::addPropertiesToList(PropertyList& p_List) const
{
  GameActionData::addPropertiesToList(p_List);
  using D = ShowOnlineStatisticsActionData;
  // Static because the list receives a pointer to it, which has to stay valid after this method
  // returns. One property object serves all instances.
  static GenericProperty<D, bool> s_RequestOnly(Name32(0xC6C16CDCu), &D::setRequestOnly, &D::getRequestOnly);
  p_List.push_back(PropertyEntry{&s_RequestOnly, 0u});
}

bool ShowOnlineStatisticsActionData::initFromDescription(const GameActionDataDesc& p_Desc)
{
  const auto* desc = dynamic_cast<const ShowOnlineStatisticsActionDataDesc*>(&p_Desc);
  // Both the type name and the C++ type must match. On a mismatch the object keeps its current
  // value and the caller gets false.
  if (p_Desc.typeName != getDataTypeName() || desc == nullptr)
    return false;
  requestOnly = desc->requestOnly;
  return true;
}

bool ShowOnlineStatisticsActionData::saveToDescription(GameActionDataDesc& p_Desc) const
{
  auto* desc = dynamic_cast<ShowOnlineStatisticsActionDataDesc*>(&p_Desc);
  // The same double check as when loading; a description of another type is left unchanged.
  if (p_Desc.typeName != getDataTypeName() || desc == nullptr)
    return false;
  desc->requestOnly = requestOnly;
  return true;
}

ShowOnlineStatisticsAction& ShowOnlineStatisticsAction::getInstance()
{
  // Created on the first call and kept until the program ends.
  static ShowOnlineStatisticsAction s_Action;
  return s_Action;
}

Ptr<ShowOnlineStatisticsActionData> ShowOnlineStatisticsAction::createStatisticsData()
{
  return Ptr<ShowOnlineStatisticsActionData>(new ShowOnlineStatisticsActionData(this));
}

// Either requests the statistics alone or opens the screen. The two untyped pointers are cast
// without a check: p_Handler must point to an EventHandler and p_Connection to a
// Ptr<Object::Connection>. Both may be null.
void ShowOnlineStatisticsAction::run(GameObject*, GameActionData* p_Data, void* p_Handler, void* p_Connection)
{
  // Data that is null or of another type counts as not request only, so the screen is opened.
  const auto* data = dynamic_cast<const ShowOnlineStatisticsActionData*>(p_Data);
  if (data != nullptr && data->requestOnly)
  {
    if (OnlineStatistics* statistics = OnlineStatistics::getInstancePtr())
      statistics->requestStatistics();
    // Returns before the handler is connected, so in this mode the caller gets no deactivation
    // event and its connection slot stays as it was.
    return;
  }
  ShowOnlineStatisticsGameState* screen = ShowOnlineStatisticsGameState::getInstancePtr();
  GameStateManager* manager = GameStateManager::getInstancePtr();
  if (screen == nullptr || manager == nullptr)
    return;
  // Opening the screen also sends a request, from onActivate, so none is needed here.
  manager->pushGameState(screen->getName());
  if (p_Handler == nullptr)
    return;
  // The handler is called when the screen is deactivated, which lets the caller continue after it
  // closes. Without a slot the connection is not handed back.
  Ptr<Object::Connection> connection =
      screen->connect(GameState::EventDeactivated, *static_cast<const EventHandler*>(p_Handler), 0u);
  // The caller's slot lets go of the connection it held before.
  if (auto* slot = static_cast<Ptr<Object::Connection>*>(p_Connection))
    *slot = connection;
}
} // namespace Vantrel
