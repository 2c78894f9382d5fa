// The menu's prompts. A prompt only writes command scripts: the commands that disable the page
// and show the dialog go into the queue at once, and the two answer lists say what "yes" and
// "no" do. Nothing a prompt prepares happens before the player (or, for the waiting boxes,
// the update job) answers.

#include "VTUIMenu.h"

#include "TesselCoreSoundSystem.h"
#include "TesselUI3DShapeManager.h"

#include <initializer_list>

namespace Vantrel
{
namespace VTUIMenuDialogs
{
using Tessel::Core::ObjectID;
using Tessel::UI3D::Shape;
using Tessel::UI3D::ShapeManager;

const Name32 kSoundSelect(0x072E6D71u);
const Name32 kSoundRestartNotice(0xCFEC276Cu);
// The GUI string table.
const Name32 kGuiStringTable(0x080871D9u);
// The dialog's buttons, by object name.
const Name32 kButtonNo(0x6B118356u);
const Name32 kButtonOk(0x6B128391u);
const Name32 kButtonAccept(0x610FFCDDu);
const Name32 kButtonCancel(0x0453D7CFu);
// The extra line of the plain notice; confirming any dialog hides it again.
const Name32 kPlainNoticeShape(0xEE91A27Bu);

// How a prompt is built besides its texts and lists.
enum PromptMarks : uint32_t
{
  kMarkNone = 0u,
  // The element under the cursor is remembered as the page's focus.
  kRemembers = 1u,
  // No select sound.
  kSilent = 2u,
  // The prompt's sound plays once everything is queued.
  kSoundLast = 4u,
  // The answer lists are left as they were.
  kListsKept = 8u,
};

struct Prompt
{
  int32_t kind;
  Name32 titleId;
  Name32 textId;
  Name32 focus;
  uint32_t marks;
  uint8_t waitMask;
};

MenuCommand command(int32_t p_Kind) { return UIMenu::makeMenuCommand(p_Kind, Name32(), 0.0f); }

MenuCommand pageCommand(int32_t p_Kind, int32_t p_Page, float p_Duration = 0.0f)
{
  return UIMenu::makeMenuCommand(p_Kind, p_Page, 0.0f, p_Duration);
}

MenuCommand targetCommand(int32_t p_Kind, Name32 p_Target)
{
  return UIMenu::makeMenuCommand(p_Kind, p_Target, 0.0f);
}

int32_t currentPage(const UIMenu& p_Menu) { return p_Menu.getCurrentMenuPage(); }

bool isPageIndex(int32_t p_Page) { return p_Page >= 0 && static_cast<uint32_t>(p_Page) < UIMenu::kPageCount; }

Shape* hoveredShape()
{
  return ShapeManager::hasInstance() ? ShapeManager::getInstance()->getShapeCursorIsOver() : nullptr;
}

void playSelectSound() { Tessel::Core::SoundSystem::playUISound(kSoundSelect, false); }

// The element the cursor goes back to when the dialog closes: the remembered one, else the
// page's default element.
Name32 returnFocus(const UIMenu& p_Menu, int32_t p_Page)
{
  if (!isPageIndex(p_Page))
    return Name32();
  const ObjectID& last = p_Menu.pageLastFocusIds[static_cast<uint32_t>(p_Page)];
  return last.valid() ? last.getName() : p_Menu.pageDefaultFocusIds[static_cast<uint32_t>(p_Page)].getName();
}

void appendHead(UIMenu::CommandList& p_List)
{
  p_List.push_back(command(MenuCommand::DisableDialog));
  p_List.push_back(pageCommand(MenuCommand::CloseDialog, 0, 0.3f));
}

void appendTail(UIMenu::CommandList& p_List, int32_t p_Page, Name32 p_Focus)
{
  p_List.push_back(pageCommand(MenuCommand::EnablePage, p_Page));
  p_List.push_back(targetCommand(MenuCommand::MoveCursorToShape, p_Focus));
}

void appendAll(UIMenu::CommandList& p_List, std::initializer_list<MenuCommand> p_Commands)
{
  for (const MenuCommand& entry : p_Commands)
    p_List.push_back(entry);
}

void queueOpening(UIMenu& p_Menu, const Prompt& p_Prompt, int32_t p_Page)
{
  p_Menu.queueMenuCommand(pageCommand(MenuCommand::DisablePage, p_Page));
  p_Menu.queueMenuCommand(command(MenuCommand::DisableDialog));
  MenuCommand show = pageCommand(p_Prompt.kind, 0, 0.3f);
  show.titleId = p_Prompt.titleId;
  show.textId = p_Prompt.textId;
  p_Menu.queueMenuCommand(show);
  p_Menu.queueMenuCommand(command(MenuCommand::EnableDialog));
  p_Menu.queueMenuCommand(targetCommand(MenuCommand::MoveCursorToShape, p_Prompt.focus));
}

// The first steps every prompt takes: its sound, the remembered focus, the emptied lists and
// the opening sequence. Answers the focus the page gets back.
Name32 beginPrompt(UIMenu& p_Menu, const Prompt& p_Prompt)
{
  const int32_t page = currentPage(p_Menu);
  if ((p_Prompt.marks & (kSilent | kSoundLast)) == 0u)
    playSelectSound();
  if ((p_Prompt.marks & kRemembers) != 0u && isPageIndex(page))
  {
    Shape* hovered = hoveredShape();
    p_Menu.pageLastFocusIds[static_cast<uint32_t>(page)] = ObjectID(hovered != nullptr ? hovered->getName() : Name32());
  }
  return returnFocus(p_Menu, page);
}

void clearLists(UIMenu& p_Menu, const Prompt& p_Prompt)
{
  if ((p_Prompt.marks & kListsKept) != 0u)
    return;
  p_Menu.dialogConfirmCommands.clear();
  p_Menu.dialogCancelCommands.clear();
}

void endPrompt(UIMenu& p_Menu, const Prompt& p_Prompt, Name32 p_Sound)
{
  if (p_Prompt.kind == MenuCommand::ShowWaitDialog || p_Prompt.kind == MenuCommand::ShowCancelDialog)
    p_Menu.waitConditions = p_Prompt.waitMask;
  if ((p_Prompt.marks & kSoundLast) != 0u)
    Tessel::Core::SoundSystem::playUISound(p_Sound, false);
}

// The common form: head, the prompt's actions and, where the page comes back, the tail.
struct Answer
{
  std::initializer_list<MenuCommand> actions;
  bool tail;
};

void buildPrompt(UIMenu& p_Menu, const Prompt& p_Prompt, const Answer& p_Confirm, const Answer* p_Cancel,
                 Name32 p_Sound = kSoundSelect)
{
  const int32_t page = currentPage(p_Menu);
  const Name32 focus = beginPrompt(p_Menu, p_Prompt);
  clearLists(p_Menu, p_Prompt);
  queueOpening(p_Menu, p_Prompt, page);
  appendHead(p_Menu.dialogConfirmCommands);
  appendAll(p_Menu.dialogConfirmCommands, p_Confirm.actions);
  if (p_Confirm.tail)
    appendTail(p_Menu.dialogConfirmCommands, page, focus);
  if (p_Cancel != nullptr)
  {
    appendHead(p_Menu.dialogCancelCommands);
    appendAll(p_Menu.dialogCancelCommands, p_Cancel->actions);
    if (p_Cancel->tail)
      appendTail(p_Menu.dialogCancelCommands, page, focus);
  }
  endPrompt(p_Menu, p_Prompt, p_Sound);
}

// A notice with an ok button only: its confirm list gives the page back.
void buildNotice(UIMenu& p_Menu, const Prompt& p_Prompt)
{
  const Answer back{{}, true};
  buildPrompt(p_Menu, p_Prompt, back, nullptr);
}

// The yes/no form whose "no" only gives the page back.
void buildQuestion(UIMenu& p_Menu, const Prompt& p_Prompt, const Answer& p_Confirm)
{
  const Answer back{{}, true};
  buildPrompt(p_Menu, p_Prompt, p_Confirm, &back);
}

// A box that waits; "cancel" (or back) gives the page back.
void buildWaitBox(UIMenu& p_Menu, const Prompt& p_Prompt, const Answer& p_Confirm, const Answer& p_Cancel)
{
  buildPrompt(p_Menu, p_Prompt, p_Confirm, &p_Cancel);
}
} // namespace VTUIMenuDialogs

using namespace VTUIMenuDialogs;

void UIMenu::askAcceptOnlineTerms()
{
  const Prompt prompt{MenuCommand::ShowAcceptDeclineDialog, Name32(0xED100A0Du), Name32(0x77FBB594u), kButtonAccept,
                      kMarkNone, 0u};
  const Answer decline{{command(MenuCommand::DeclineOnlineTerms)}, true};
  buildPrompt(*this, prompt, Answer{{command(MenuCommand::AcceptOnlineTerms)}, true}, &decline);
}

void UIMenu::askExitGame()
{
  const int32_t page = currentPage(*this);
  const Prompt prompt{MenuCommand::ShowYesNoDialog, Name32(0x509502A4u), Name32(0x42BD958Cu), kButtonNo, kRemembers, 0u};
  buildQuestion(*this, prompt,
                Answer{{pageCommand(MenuCommand::FadeOutPage, page, 0.3f), command(MenuCommand::QuitGame)}, false});
}

void UIMenu::askQuitToFrontEnd()
{
  const int32_t page = currentPage(*this);
  const Prompt prompt{MenuCommand::ShowYesNoDialog, Name32(0x73807297u), Name32(0xE027803Cu), kButtonNo, kRemembers, 0u};
  buildQuestion(*this, prompt,
                Answer{{pageCommand(MenuCommand::FadeOutPage, page, 0.3f), pageCommand(MenuCommand::FadeInOverlay, 0, 0.2f),
                        command(MenuCommand::ReturnToFrontEnd)},
                       false});
}

void UIMenu::askDeleteSave()
{
  const Prompt prompt{MenuCommand::ShowYesNoDialog, Name32(0x3A3807DEu), Name32(0x1DBD9DC6u), kButtonNo, kRemembers, 0u};
  const int32_t page = currentPage(*this);
  const Name32 focus = beginPrompt(*this, prompt);
  // The slot shown in the hovered row, whatever the list's scroll.
  if (Shape* hovered = hoveredShape())
  {
    static const Name32 kRows[kSlotRowCount] = {Name32("slot1"), Name32("slot2"), Name32("slot3"), Name32("slot4")};
    for (uint32_t row = 0u; row < kSlotRowCount; ++row)
    {
      // A scroll beyond the list never chooses a slot that does not exist.
      if (hovered->getLogicalName() == kRows[row] && slotScrollOffset + row < kSlotCount)
        selectedSlot = slotScrollOffset + row;
    }
  }
  clearLists(*this, prompt);
  queueOpening(*this, prompt, page);
  appendHead(dialogConfirmCommands);
  dialogConfirmCommands.push_back(command(MenuCommand::DeleteSelectedSlot));
  appendTail(dialogConfirmCommands, page, focus);
  appendHead(dialogCancelCommands);
  appendTail(dialogCancelCommands, page, focus);
  endPrompt(*this, prompt, kSoundSelect);
}

void UIMenu::askOverwriteSave()
{
  const int32_t page = currentPage(*this);
  Prompt prompt{MenuCommand::ShowYesNoDialog, Name32(0xCD8A71AAu), Name32(0x40DFE192u), kButtonNo, kRemembers, 0u};
  const Name32 focus = beginPrompt(*this, prompt);
  clearLists(*this, prompt);
  // Builds whose string data explain why no new game starts over a used slot show that
  // explanation instead of the question.
  bool found = false;
  const Tessel::Foundation::String refusal =
      Tessel::UI3D::TextComponent::getLocalizedString(Name32(0x523F6527u), kGuiStringTable, found);
  if (found && refusal.compare(0u, 3u, "ID_") != 0)
  {
    prompt = Prompt{MenuCommand::ShowOkDialog, Name32(0x86842D20u), Name32(0x523F6527u), kButtonOk, kRemembers, 0u};
    queueOpening(*this, prompt, page);
    appendHead(dialogConfirmCommands);
    appendTail(dialogConfirmCommands, page, focus);
    endPrompt(*this, prompt, kSoundSelect);
    return;
  }
  queueOpening(*this, prompt, page);
  appendHead(dialogConfirmCommands);
  appendAll(dialogConfirmCommands, {pageCommand(MenuCommand::DisablePage, page), pageCommand(MenuCommand::FadeOutPage, page, 0.3f),
                                    pageCommand(MenuCommand::HidePage, page), pageCommand(MenuCommand::FadeInOverlay, 0, 0.3f),
                                    targetCommand(MenuCommand::StartNewGame, firstLevelName(false))});
  appendHead(dialogCancelCommands);
  appendTail(dialogCancelCommands, page, focus);
  endPrompt(*this, prompt, kSoundSelect);
}

void UIMenu::askResetToDefaults()
{
  const Prompt prompt{MenuCommand::ShowYesNoDialog, Name32(0x14A39663u), Name32(0xBE91FB44u), kButtonNo, kMarkNone, 0u};
  buildQuestion(*this, prompt, Answer{{command(MenuCommand::ResetPageToDefaults)}, true});
}

void UIMenu::askUndoChanges()
{
  const Prompt prompt{MenuCommand::ShowYesNoDialog, Name32(0x578372A1u), Name32(0xC2F5DB82u), kButtonNo, kMarkNone, 0u};
  buildQuestion(*this, prompt, Answer{{command(MenuCommand::RestorePageSettings)}, true});
}

void UIMenu::askCorruptedBindings()
{
  // The question asks whether to keep the bindings: "no" throws the player's file away.
  const Prompt prompt{MenuCommand::ShowYesNoDialog, Name32(0x55455B22u), Name32(0xE91EA28Bu), kButtonOk, kMarkNone, 0u};
  const Answer discard{{command(MenuCommand::DeleteUserBindings)}, true};
  buildPrompt(*this, prompt, Answer{{}, true}, &discard);
}

void UIMenu::askCorruptedSettings()
{
  const Prompt prompt{MenuCommand::ShowYesNoDialog, Name32(0x55455B22u), Name32(0xA9285CAEu), kButtonOk, kMarkNone, 0u};
  buildQuestion(*this, prompt, Answer{{command(MenuCommand::DeleteUserSettings)}, true});
}

void UIMenu::showLoadingWaitBox()
{
  const Prompt prompt{MenuCommand::ShowCancelDialog, Name32(0xC5F0A08Bu), Name32(0xCB776912u), kButtonOk,
                      kRemembers | kSilent, 0x01u};
  // Once the loading is over, the slot the player chose is activated again.
  buildWaitBox(*this, prompt, Answer{{}, true}, Answer{{}, true});
  dialogConfirmCommands.push_back(makeMenuCommand(MenuCommand::ActivateBlankItem, Name32(), 0.1f));
}

void UIMenu::showWriteWaitBox()
{
  // Bit 4 is never reported as met: only "cancel" or back close this box.
  const Prompt prompt{MenuCommand::ShowCancelDialog, Name32(0xC5F0A08Bu), Name32(0xCB776912u), kButtonOk,
                      kRemembers | kSilent, 0x10u};
  buildWaitBox(*this, prompt, Answer{{}, true}, Answer{{}, true});
  dialogConfirmCommands.push_back(makeMenuCommand(MenuCommand::ActivateBlankItem, Name32(), 0.1f));
}

void UIMenu::showControllerWaitBox()
{
  if (bindingCaptureActive != 0u)
    setBindingCaptureActive(false, 0u);
  const Prompt prompt{MenuCommand::ShowCancelDialog, Name32(0x2FB638FAu), Name32(0xD8ED5801u), kButtonOk,
                      kRemembers | kSilent, 0x04u};
  buildWaitBox(*this, prompt, Answer{{}, true}, Answer{{}, true});
}

void UIMenu::showConnectingWaitBox()
{
  const Prompt prompt{MenuCommand::ShowCancelDialog, Name32(0xE63ED7F3u), Name32(0xC5413C7Au), kButtonCancel,
                      kRemembers | kSilent, 0x08u};
  const int32_t page = currentPage(*this);
  const Name32 focus = beginPrompt(*this, prompt);
  clearLists(*this, prompt);
  queueOpening(*this, prompt, page);
  appendHead(dialogConfirmCommands);
  appendTail(dialogConfirmCommands, page, focus);
  // Cancelling drops the connection before the box closes.
  dialogCancelCommands.push_back(command(MenuCommand::GoOffline));
  appendHead(dialogCancelCommands);
  appendTail(dialogCancelCommands, page, focus);
  endPrompt(*this, prompt, kSoundSelect);
}

void UIMenu::showCorruptedSlotLoad()
{
  buildNotice(*this, Prompt{MenuCommand::ShowOkDialog, Name32(0xDDA9CED5u), Name32(0x5E9C2E18u), kButtonOk, kListsKept, 0u});
}

void UIMenu::showCorruptedSlotNewGame()
{
  buildNotice(*this, Prompt{MenuCommand::ShowOkDialog, Name32(0xDDA9CED5u), Name32(0x88BF2932u), kButtonOk, kListsKept, 0u});
}

void UIMenu::showRestartNotice()
{
  const Prompt prompt{MenuCommand::ShowOkDialog, Name32(0xA89DFA27u), Name32(0x67EFECAEu), kButtonOk, kSoundLast, 0u};
  const int32_t page = currentPage(*this);
  const Name32 focus = beginPrompt(*this, prompt);
  clearLists(*this, prompt);
  queueMenuCommand(pageCommand(MenuCommand::DisablePage, page));
  queueMenuCommand(command(MenuCommand::DisableDialog));
  restartPending = true;
  MenuCommand show = pageCommand(prompt.kind, 0, 0.3f);
  show.titleId = prompt.titleId;
  show.textId = prompt.textId;
  queueMenuCommand(show);
  queueMenuCommand(command(MenuCommand::EnableDialog));
  queueMenuCommand(targetCommand(MenuCommand::MoveCursorToShape, prompt.focus));
  if (isPageIndex(page))
    pageLastFocusIds[static_cast<uint32_t>(page)] = ObjectID();
  appendHead(dialogConfirmCommands);
  const uint8_t depth = pageStack.size();
  if (depth < 2u)
  {
    // No page to fall back to: the page stays and gets its input back.
    appendTail(dialogConfirmCommands, page, focus);
  }
  else
  {
    const int32_t previous = pageStack[static_cast<unsigned char>(depth - 2u)];
    MenuCommand turn = pageCommand(MenuCommand::TurnMenuScene, previous, 0.75f);
    turn.waitForDuration = 0u;
    MenuCommand header = command(MenuCommand::FadeOutOptionsHeader);
    header.waitForDuration = 0u;
    appendAll(dialogConfirmCommands,
              {turn, header, command(MenuCommand::DisableSheet), pageCommand(MenuCommand::FadeOutPage, page, 0.2f),
               pageCommand(MenuCommand::HidePage, page, 0.2f), command(MenuCommand::PopPage),
               pageCommand(MenuCommand::BuildPage, previous), pageCommand(MenuCommand::FadeInPage, previous, 0.2f),
               command(MenuCommand::EnableSheet)});
  }
  endPrompt(*this, prompt, kSoundRestartNotice);
}

void UIMenu::showSaveDeleteNotice()
{
  buildNotice(*this, Prompt{MenuCommand::ShowOkDialog, Name32(0x3A3807DEu), Name32(0x20F4310Fu), kButtonOk, kListsKept, 0u});
}

void UIMenu::showServerErrorNotice(Name32 p_TextId)
{
  buildNotice(*this, Prompt{MenuCommand::ShowOkDialog, Name32(0x3032905Bu), p_TextId, kButtonOk, kRemembers | kSoundLast, 0u});
}

void UIMenu::showContentRestrictedNotice()
{
  buildNotice(*this, Prompt{MenuCommand::ShowOkDialog, Name32(0x8F73C5A1u), Name32(0x87230F28u), kButtonOk,
                            kRemembers | kSoundLast, 0u});
}

void UIMenu::showDeferredInfoNotice()
{
  buildNotice(*this, Prompt{MenuCommand::ShowOkDialog, Name32(0x38F94B39u), Name32(0x4AD878C0u), kButtonOk,
                            kRemembers | kSoundLast, 0u});
}

void UIMenu::showPlainNotice()
{
  buildNotice(*this, Prompt{MenuCommand::ShowOkDialog, Name32(), Name32(0x2A48CD1Au), kButtonOk, kRemembers | kSoundLast, 0u});
  if (ShapeManager::hasInstance())
  {
    if (Shape* line = ShapeManager::getInstance()->getShapeByName(kPlainNoticeShape))
      line->setVisible(true);
  }
}
} // namespace Vantrel
