#pragma once
// One step of a main-menu script. Every visible change of the menu (pages, fades, dialogs,
// loading, saving, starting a game, leaving the menu) is queued as a list of these and run in
// order by the menu's per-frame job, waiting where a command asks for it.

#include "TesselCoreObjectID.h"
#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"

#include <cstdint>

namespace Vantrel
{
struct MenuCommand
{
  // The command kinds; kinds outside 2 to 46 do nothing, so Wait only holds the queue for its
  // duration.
  enum Kind : int32_t
  {
    Wait = 1,
    HidePage = 2,
    ShowPage = 3,
    BuildPage = 4,
    FadeOutPage = 5,
    FadeInPage = 6,
    FadeInOverlay = 7,
    FadeOutOverlay = 8,
    PushPage = 9,
    PopPage = 10,
    PopAllPages = 11,
    DisableSheet = 12,
    EnableSheet = 13,
    DisablePage = 14,
    EnablePage = 15,
    DisableDialog = 16,
    EnableDialog = 17,
    ShowWaitDialog = 18,
    ShowCancelDialog = 19,
    ShowOkDialog = 20,
    ShowYesNoDialog = 21,
    CloseDialog = 22,
    LoadSelectedSlot = 23,
    SaveToAutosave = 24,
    DeleteSelectedSlot = 25,
    MoveCursorToShape = 26,
    ActivateBlankItem = 27,
    RefreshSlotList = 28,
    LeaveMenu = 29,
    ReturnToFrontEnd = 30,
    PlayActionSequence = 31,
    TurnMenuScene = 32,
    SaveSettingsIfChanged = 33,
    RestorePageSettings = 34,
    ResetPageToDefaults = 35,
    FadeOutOptionsHeader = 36,
    StartNewGame = 37,
    QuitGame = 38,
    GoOffline = 40,
    AcceptOnlineTerms = 41,
    DeclineOnlineTerms = 42,
    ShowAcceptDeclineDialog = 43,
    DeleteUserBindings = 44,
    DeleteUserSettings = 46,
  };

  int32_t kind = 0;
  // An eMenuPage, or another small integer argument.
  int32_t page = 0;
  // A shape by name; the name also serves as a plain argument (an action sequence).
  Tessel::Core::ObjectID target;
  float delay = 0.0f;
  float duration = 0.0f;
  float elapsed = 0.0f;
  Tessel::Foundation::Name32 titleId;
  Tessel::Foundation::Name32 textId;
  // Replaces textId when not empty.
  Tessel::Foundation::String text;
  uint8_t started = 0u;
  // While this command is at the front of the queue the menu ignores every key.
  uint8_t blocksInput = 1u;
  // The queue waits for duration after running the command (never for duration 0).
  uint8_t waitForDuration = 1u;
};
} // namespace Vantrel
