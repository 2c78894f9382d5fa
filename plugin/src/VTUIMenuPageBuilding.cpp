// Bringing a page up to date as it fades in (the BuildPage command), and the small switches of
// the menu state that other menu code flips: the continue entry, the gameplay clock, the sheet
// and dialog enable states and the binding-capture mode.

#include "TesselCoreApplication.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreSettingsManager.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreTimer.h"
#include "TesselFoundationGlobals.h"
#include "TesselFoundationStringUtil.h"
#include "VTApplicationModule.h"
#include "VTInputDeviceKinds.h"
#include "VTMasterserverConnection.h"
#include "VTMenuSoundNames.h"
#include "VTUIMenu.h"
#include "VTUIMenuShapes.h"

namespace Vantrel
{
using Tessel::Foundation::String;
using Tessel::Foundation::StringUtil;
using Tessel::UI3D::Shape;
using namespace MenuShapes;

namespace
{
// Works in two ways: it changes shapes found by ID straight away, and it queues menu commands for
// work that has to run in sequence, such as the intro and the cursor move. buildPage takes each
// page through the same numbered steps and branches only where a page differs. The switches
// further down share state with it: setContinueEntryEnabled rewrites the focus IDs that buildPage
// later reads to place the cursor. A shape that cannot be found generally makes its step do
// nothing, so the rest of the page is still built.
const Name32 kLogo("logo");
const Name32 kVersionText(0x18B64F75u);
const Name32 kHeaderMarker(0xDA26884Cu);
const Name32 kExitGame("exit_game");
const Name32 kContinueGame("continue_game");
const Name32 kContinueFallbackFocus(0xB53EDD56u);
const Name32 kIntroRoot(0x44A700DFu);
const Name32 kIntroBackdrop(0x4C0E0D62u);
const Name32 kGameplayClock(0xE95D30FCu);
// The front-end and the pause music both play in this group. Pages other than press start, main
// start and the in-game main page request no track, so opening them leaves the music alone.
constexpr int kMenuMusicGroup = 9;
const Name32 kParticleEffectType("ParticleEffect");
const Name32 kPresetHeaderDefault("preset_game_menu_header_default");
const Name32 kPresetActive("preset_game_menu_default_active");

bool isGamepadActive()
{
  // Goes by the device used last, not by what is connected. Without an input system the answer is
  // false, which hides the gamepad hints.
  return Tessel::Core::Globals::inputSystem != nullptr &&
         Tessel::Core::Globals::inputSystem->getInputDeviceTypeUsedLast() == kGamepadDevice;
}

// The tab header or tab shown as inactive.
void resetTab(Shape* p_Shape, bool p_IsHeader)
{
  if (p_Shape == nullptr)
    return;
  if (p_IsHeader)
    set(p_Shape, "PanelEnabled", "false");
  set(p_Shape, "ImageEnabled", "false");
  setPreset(p_Shape, kPresetHeaderDefault);
  if (p_IsHeader)
    setVisible(child(p_Shape, kHeaderMarker), false);
  p_Shape->setEnabledState(1u);
}

// Counterpart of resetTab, which leaves state 1. The caller picks the state: buildPage passes 2
// for headers and for the controls tabs, 0 for the two video tabs.
void markTabActive(Shape* p_Shape, uint8_t p_EnabledState, bool p_IsHeader)
{
  if (p_Shape == nullptr)
    return;
  setPreset(p_Shape, kPresetActive);
  set(p_Shape, "ImageEnabled", "true");
  p_Shape->setEnabledState(p_EnabledState);
  if (p_IsHeader)
    setVisible(child(p_Shape, kHeaderMarker), true);
}

// The options header of a page: 0 gameplay, 1 video, 2 audio, 3 controls; -1 for none.
int32_t headerOfOptionsPage(int32_t p_Page)
{
  // The result indexes optionsTabHeaderIds. Subpages share their header: PageOptionsVideo and
  // PageOptionsVideoAdvanced both give 1, so the same header stays marked when moving between
  // them.
  switch (p_Page)
  {
  case UIMenu::PageOptionsGameplay:
    return 0;
  case UIMenu::PageOptionsVideo:
  case UIMenu::PageOptionsVideoAdvanced:
    return 1;
  case UIMenu::PageOptionsAudio:
    return 2;
  case UIMenu::PageOptionsControls:
  case UIMenu::PageOptionsControlsMouse:
    return 3;
  default:
    return -1;
  }
}
} // namespace

// openMenuPage queues BuildPage ahead of PushPage, so the page need not be on the page stack yet.
// Rely on p_Page here, not on getCurrentMenuPage().
void UIMenu::buildPage(int32_t p_Page)
{
  // p_Page indexes the root, default focus and last focus arrays below, so a value outside 0 to
  // kPageCount - 1 has to stop here.
  if (p_Page < 0 || static_cast<uint32_t>(p_Page) >= kPageCount)
    return;
  const bool optionsPage = isOptionsPage(p_Page);
  const bool gamepad = isGamepadActive();
  Shape* root = byId(pageRootIds[p_Page]);

  // 1
  if (optionsPage)
  {
    updateFrameRateRowState();
    updateDynamicResolutionRowState();
    // Other pages do not overwrite this, so it still names the options page built last while they
    // are shown.
    lastOptionsPage = static_cast<uint32_t>(p_Page);
  }
  // 2
  if (p_Page >= PageLoadGame && p_Page <= PageNewGame)
  {
    // Refresh first, so that the list is not filled from slot data gathered for an earlier visit.
    refreshSlotCache();
    fillSlotList(p_Page, true);
  }
  // 3
  if (p_Page == PageMainStart)
    VTMasterserverConnection::resetHiddenContentNotice();
  // 4
  if (Shape* background = byId(sheetBackgroundId))
  {
    Shape* lit = background->getChildShapeByIndex(2u);
    setVisible(lit, true);
    setVisible(background->getChildShapeByIndex(1u), false);
    // Full white on the press start page, 75 percent grey behind the others, blended over half a
    // second.
    const glm::vec4 color = p_Page == PagePressStart ? glm::vec4(1.0f) : glm::vec4(0.75f, 0.75f, 0.75f, 1.0f);
    animateColor(lit, "ImageColor", color, 0.5f);
  }
  // 5: "Exo.<revision>.<port>"
  if (Tessel::UI3D::TextComponent* version = text(child(child(root, kLogo), kVersionText)))
  {
    // Without a module both numbers fall back to 0 and the text reads "Exo.0.0"; revision 12 with
    // port 7000 would give "Exo.12.7000".
    VantrelAppModule* module = appModule();
    const uint32_t revision = module != nullptr ? module->getBuildInfoValue(0u) : 0u;
    const uint32_t port = module != nullptr ? module->getMasterserverPortToUse() : 0u;
    version->setText("Exo." + StringUtil::toString(revision) + "." + StringUtil::toString(port), true);
  }
  // 6
  if (p_Page == PageIntro)
  {
    MenuCommand sequence;
    sequence.kind = MenuCommand::PlayActionSequence;
    sequence.target = Tessel::Core::ObjectID(introSequenceName);
    queueMenuCommand(sequence);
    setVisible(byId(backgroundGridId), false);
    for (const Name32 name : {kIntroRoot, kIntroBackdrop})
    {
      if (Shape* shape = byId(Tessel::Core::ObjectID(name)))
      {
        // Visibility alone is not enough: a shape whose alpha was left at 0 would still not be
        // seen.
        shape->setVisible(true);
        shape->setAlphaValue(1.0f);
      }
    }
  }
  else if (p_Page == PagePressStart)
  {
    setVisible(byId(backgroundGridId), false);
    if (Shape* prompt = byId(pageDefaultFocusIds[PagePressStart]))
    {
      set(prompt, "ParticleEffectEnabled", "false");
      set(prompt, "TextEnabled", "true");
      setVisible(firstChild(prompt), gamepad);
      animateScale(prompt, glm::vec3(1.0f), 0.1f);
      animateFloat(prompt, "AlphaValue", 1.0f, 0.1f);
    }
  }
  else if (p_Page >= PageMainStart && p_Page <= PageOptionsConsole)
    setVisible(byId(backgroundGridId), false);
  // 7
  refreshOptionPage(p_Page);
  updateInputHints();
  // 8
  Shape* optionsHeader = byId(optionsHeaderId);
  // Hidden for every page first; step 9 shows it again for options pages, so the other pages need
  // no branch of their own.
  setVisible(optionsHeader, false);
  // 9
  if (p_Page == PageMainStart || p_Page == PageMainIngame)
    setVisible(child(firstChild(root), kExitGame), true);
  else if (p_Page == PageBindingsController)
    refreshControllerBindingTexts();
  else if (optionsPage)
  {
    const bool videoPage = p_Page == PageOptionsVideo || p_Page == PageOptionsVideoAdvanced;
    const bool controlsPage = p_Page == PageOptionsControls || p_Page == PageOptionsControlsMouse;
    // Hints 0 and 1 belong to the video pages, 2 and 3 to the controls pages. Gameplay and audio
    // hide all four, as does any options page when a gamepad was not the last device used.
    setVisible(byId(padHintIds[0]), gamepad && videoPage);
    setVisible(byId(padHintIds[1]), gamepad && videoPage);
    setVisible(byId(padHintIds[2]), gamepad && controlsPage);
    setVisible(byId(padHintIds[3]), gamepad && controlsPage);
    if (p_Page == PageOptionsControlsMouse)
      refreshKeyboardBindingTexts();
    if (optionsHeader != nullptr)
    {
      optionsHeader->setVisible(true);
      animateFloat(optionsHeader, "AlphaValue", 1.0f, 0.35f);
    }
    // All four headers and tabs are reset before one is marked, otherwise the mark of the
    // previously built options page would remain beside the new one.
    for (uint32_t tab = 0u; tab < 4u; ++tab)
    {
      Shape* header = byId(optionsTabHeaderIds[tab]);
      resetTab(header, true);
      if (tab == 3u && header != nullptr)
        header->setAlphaValue(1.0f);
      resetTab(byId(optionsTabIds[tab]), false);
    }
    const int32_t header = headerOfOptionsPage(p_Page);
    // -1 means no header fits the page; it must not reach the array index, and all headers then
    // stay inactive.
    if (header >= 0)
      markTabActive(byId(optionsTabHeaderIds[header]), 2u, true);
    if (p_Page == PageOptionsVideo)
      markTabActive(byId(optionsTabIds[0]), 0u, false);
    else if (p_Page == PageOptionsVideoAdvanced)
      markTabActive(byId(optionsTabIds[1]), 0u, false);
    else if (p_Page == PageOptionsControls)
    {
      refreshControllerPicture();
      markTabActive(byId(optionsTabIds[2]), 2u, false);
    }
    else if (p_Page == PageOptionsControlsMouse)
      markTabActive(byId(optionsTabIds[3]), 2u, false);
    // The texts a cancel of the page's changes writes back.
    const auto rows = settingEntries.find(static_cast<eMenuPage>(p_Page));
    // Taken anew on each build, so building the page again replaces the values a cancel returns
    // to. A row whose key matches no setting alias keeps its earlier storedValue.
    const Tessel::Core::SettingsManager* settings = Tessel::Core::SettingsManager::getInstancePtr();
    if (rows != settingEntries.end() && settings != nullptr)
    {
      for (SettingEntry& row : rows->second)
      {
        if (const Tessel::Core::Setting* setting = settings->getSettingByAlias(Name32(row.key.c_str())))
          row.storedValue = setting->get();
      }
    }
  }
  // 10
  setVisible(byId(onlineStatusId), false);
  // 11
  const Tessel::Core::ObjectID& focusId =
      pageLastFocusIds[p_Page].valid() ? pageLastFocusIds[p_Page] : pageDefaultFocusIds[p_Page];
  Name32 shapeDataName;
  // The last focus wins over the default one. The command is addressed by the shape's data name,
  // so a missing shape or one without such a name queues no cursor move.
  if (Shape* focus = byId(focusId))
  {
    Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
    if (shapes != nullptr && shapes->getShapeDataName(focus->getShapeDataID(), shapeDataName))
    {
      MenuCommand move;
      move.kind = MenuCommand::MoveCursorToShape;
      move.target = Tessel::Core::ObjectID(shapeDataName);
      queueMenuCommand(move);
    }
  }
  // 12
  if (p_Page == PagePressStart || p_Page == PageMainStart)
    Tessel::Core::SoundSystem::playExclusive(kMenuMusicGroup, kMenuSoundNames[kFrontEndMusic]);
  else if (p_Page == PageMainIngame)
    Tessel::Core::SoundSystem::playExclusive(kMenuMusicGroup, kMenuSoundNames[kPauseMusic]);
  // 13
  updateFrameRateRowState();
  updateDynamicResolutionRowState();
}

void UIMenu::setContinueEntryEnabled(bool p_Enabled)
{
  // The entry is looked up below the first child of the main start page. If it is missing, the
  // focus IDs stay unchanged too.
  Shape* entry = child(firstChild(byId(pageRootIds[PageMainStart])), kContinueGame);
  if (entry == nullptr)
    return;
  entry->setEnabledState(p_Enabled ? 1u : 0u);
  // A disabled entry stays faintly visible instead of disappearing, so the layout keeps its place
  // for it.
  entry->setAlphaValue(p_Enabled ? 1.0f : 0.1f);
  if (p_Enabled)
  {
    pageDefaultFocusIds[PageMainStart] = Tessel::Core::ObjectID(entry->getName());
    // An empty last focus lets buildPage fall through to the default set just above, which puts
    // the cursor on the continue entry.
    pageLastFocusIds[PageMainStart] = Tessel::Core::ObjectID();
  }
  else
  {
    // Both IDs must change. The last focus may still name the continue entry, and since it takes
    // precedence, changing only the default would send the cursor to a disabled entry.
    pageDefaultFocusIds[PageMainStart] = Tessel::Core::ObjectID(kContinueFallbackFocus);
    pageLastFocusIds[PageMainStart] = Tessel::Core::ObjectID(kContinueFallbackFocus);
  }
  if (Tessel::UI3D::TextComponent* label = text(firstChild(entry)))
    label->setTextDataPresetName(kPresetDefault);
}

void UIMenu::setGameClockPaused(bool p_Paused)
{
  // Only this one clock is stopped or started, and nothing happens if it does not exist.
  if (Tessel::Core::Clock* clock = Tessel::Core::Application::getClockManager()->getClock(kGameplayClock))
    clock->setRunning(!p_Paused);
}

void UIMenu::setSheetEnabled(bool p_Enabled)
{
  // Enabling uses state 2 here and for the dialog, whereas the continue entry uses 1.
  if (Shape* sheet = byId(sheetId))
    sheet->setEnabledState(p_Enabled ? 2u : 0u);
}

void UIMenu::setDialogEnabled(bool p_Enabled)
{
  if (Shape* dialog = byId(dialogId))
    dialog->setEnabledState(p_Enabled ? 2u : 0u);
}

void UIMenu::setBindingCaptureActive(bool p_Active, uint32_t p_Action)
{
  bindingCaptureActive = p_Active ? 1u : 0u;
  // The action only has meaning during a capture; on ending, p_Action is ignored and 0 is stored.
  bindingCaptureAction = p_Active ? p_Action : 0u;
  if (p_Active)
  {
    Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
    // The shape under the cursor is remembered because the cursor may be elsewhere when the
    // capture ends, and the effect must go off on the same shape. A shape without a particle
    // effect component is forgotten at once, so ending the capture leaves it alone. The capture
    // itself is active either way.
    bindingCaptureShape = shapes != nullptr ? shapes->getShapeCursorIsOver() : nullptr;
    if (bindingCaptureShape != nullptr && bindingCaptureShape->getComponentByName(kParticleEffectType) != nullptr)
      set(bindingCaptureShape, "ParticleEffectEnabled", "true");
    else
      bindingCaptureShape = nullptr;
  }
  else if (bindingCaptureShape != nullptr)
  {
    set(bindingCaptureShape, "ParticleEffectEnabled", "false");
    bindingCaptureShape = nullptr;
  }
  // Comes last so that the hints are updated with the new capture state already in place.
  updateInputHints();
}
} // namespace Vantrel
