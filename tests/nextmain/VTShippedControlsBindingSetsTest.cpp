// The shipped binding sets of the in-game menu ("NextUI"), the character editor and the
// conversations bind every action their states and pages dispatch on, by the names the code
// compares, in the category the code switches and with the trigger a press, a hold or a release
// needs: an action a set lacks is a key that does nothing on its page, a hold bound as a press
// buys or sells at once. A click, the keyboard and the pad take a conversation's choice.

#include "TesselCoreActionBindings.h"
#include "TesselCoreGameState.h"
#include "TesselCoreInputSystem.h"
#include "TesselFoundationJsonUtil.h"
#include "support/VTHeardActionsState.h"
#include "VTNextUICraftingPage.h"
#include "VTNextUIGameState.h"
#include "VTNextUIItemComparisonActions.h"
#include "VTNextUIItemGrid.h"
#include "VTNextUIPageBuyItem.h"
#include "VTNextUIPageConstructItem.h"
#include "VTNextUIPageCoreModule.h"
#include "VTNextUIPageGear.h"
#include "VTNextUIPageInventory.h"
#include "VTNextUIPageQuestLog.h"
#include "VTNextUIPageSellItem.h"
#include "VTNextUIPageUpgradeItem.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <vector>

namespace ShippedBindingSetsTest
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

// Loads shipped JSON binding sets, parses them and compares them with tables of the actions the
// code dispatches on. A table row gives an action, a category and a trigger, and expectBound looks
// each row up in the parsed set. The last test goes further and sends device inputs through an
// input system to see which action a state hears. The paths are relative, so the tests need a
// working directory or file lookup that finds input_binding_sets. This helper turns text into a
// name through nameFromDataText, the conversion used for names written in data.
Name32 name(const char* p_Text) { return nameFromDataText(p_Text); }

// What a state dispatches on: the action, the category it is bound in (blank: any) and its trigger.
struct Dispatched
{
  Name32 action;
  Name32 category;
  ActionTrigger trigger;
};

// Checks one way only: each row must be in the set, but bindings the table does not mention go
// unnoticed. The fatal checks leave just this function, so a missing action skips the remaining
// rows of its table while the calling test carries on.
void expectBound(const char* p_File, const std::vector<Dispatched>& p_Actions)
{
  rapidjson::Document document;
  ASSERT_TRUE(Tessel::Foundation::JsonUtil::loadFromFile(p_File, document)) << p_File;
  ActionBindingSet set;
  Tessel::Foundation::String error;
  ASSERT_TRUE(ActionBindingSet::parse(document, set, error)) << error.c_str();
  for (const Dispatched& dispatched : p_Actions)
  {
    // The trace prints the hash in hexadecimal, so a failing row can be matched with the hashed
    // names in the tables.
    SCOPED_TRACE(testing::Message() << p_File << ": action 0x" << std::hex << dispatched.action.getHash());
    const ActionBinding* binding = set.find(dispatched.action);
    // Fatal because the checks below dereference the binding.
    ASSERT_NE(binding, nullptr) << "the code dispatches on an action the shipped set does not bind";
    // A binding can exist by name and still list no inputs, in which case no key or button would
    // reach it.
    EXPECT_FALSE(binding->inputs.empty());
    // A blank category in the row means that any category will do, so only rows that name one are
    // compared.
    if (dispatched.category != Name32::Blank)
      EXPECT_EQ(binding->category, dispatched.category);
    EXPECT_EQ(binding->trigger, dispatched.trigger);
  }
}

constexpr ActionTrigger kOnPress = ActionTrigger::kPress;
constexpr ActionTrigger kOnHold = ActionTrigger::kHold;
constexpr ActionTrigger kOnRelease = ActionTrigger::kRelease;

// Most rows use the constants the menu state and its pages define, so a changed constant is looked
// up under its new value and fails here until the shipped set follows. The rows with bare hashes
// have no such link and must be kept in step by hand.
TEST(ShippedControlsBindings, TheInGameMenuSetBindsEveryActionItsPagesDispatch)
{
  using Vantrel::NextUIGameState;
  namespace UI = Vantrel::UINext;
  // Blank turns off the category check in expectBound; such rows test only the name, the inputs
  // and the trigger.
  const Name32 any = Name32::Blank;
  // The material conversion panel's and the implant page's actions are names of their own
  // sources: convert pressed, held and released, the material cell left and right; an implant
  // toggled, the next and the previous implant set.
  const Name32 materialPanel(0xcefb85ceu);
  // Unlike the blank category, this one and the material panel's are compared, so an action bound
  // under another category fails even when its name and trigger are right.
  const Name32 implants(0xa7da38c5u);
  // Buying, selling, constructing, upgrading, consuming and levelling up each take three rows:
  // press, hold and release. They are separate actions, so a hold row bound as a press is found by
  // name and then fails on its trigger. Actions such as confirming, reverting or resetting points
  // have a hold row only.
  expectBound("input_binding_sets/NextUI.input_bindings.json",
              {
                  {NextUIGameState::kActionToggleHelp, any, kOnPress},
                  {NextUIGameState::kActionCloseHelp, any, kOnPress},
                  {NextUIGameState::kActionPreviousPage, any, kOnPress},
                  {NextUIGameState::kActionNextPage, any, kOnPress},
                  {NextUIGameState::kActionShowCharacterPages, any, kOnPress},
                  {NextUIGameState::kActionShowCraftingPages, any, kOnPress},
                  {NextUIGameState::kActionCloseMenu, any, kOnPress},
                  {NextUIGameState::kActionBack, any, kOnPress},
                  {UI::kActionSelect, any, kOnPress},
                  {UI::kActionGridUp, any, kOnPress},
                  {UI::kActionGridDown, any, kOnPress},
                  {UI::kActionGridLeft, any, kOnPress},
                  {UI::kActionGridRight, any, kOnPress},
                  {UI::kActionGridScrollUp, any, kOnPress},
                  {UI::kActionGridScrollDown, any, kOnPress},
                  {UI::kActionPreviousFilter, any, kOnPress},
                  {UI::kActionNextFilter, any, kOnPress},
                  {UI::kActionNextSortMode, any, kOnPress},
                  {UI::kActionPreviousItem, any, kOnPress},
                  {UI::kActionNextItem, any, kOnPress},
                  {UI::kActionPreviewLevelDown, any, kOnPress},
                  {UI::kActionPreviewLevelUp, any, kOnPress},
                  {UI::kActionToggleComparison, any, kOnPress},
                  {UI::kActionBuyPress, any, kOnPress},
                  {UI::kActionBuyHold, any, kOnHold},
                  {UI::kActionBuyCancel, any, kOnRelease},
                  {UI::kActionSellPress, any, kOnPress},
                  {UI::kActionSellHold, any, kOnHold},
                  {UI::kActionSellCancel, any, kOnRelease},
                  {UI::kActionConstructPressed, any, kOnPress},
                  {UI::kActionConstructHold, any, kOnHold},
                  {UI::kActionConstructReleased, any, kOnRelease},
                  {UI::kActionUpgradePressed, any, kOnPress},
                  {UI::kActionUpgradeHold, any, kOnHold},
                  {UI::kActionUpgradeReleased, any, kOnRelease},
                  {UI::kActionConsumePress, any, kOnPress},
                  {UI::kActionConsumeHold, any, kOnHold},
                  {UI::kActionConsumeCancel, any, kOnRelease},
                  {UI::kActionOpenMaterialPanel, any, kOnPress},
                  {UI::kActionCloseMaterialPanel, materialPanel, kOnPress},
                  {Name32(0xf13cddddu), materialPanel, kOnPress},
                  {Name32(0x716d155bu), materialPanel, kOnHold},
                  {Name32(0x94815afdu), materialPanel, kOnRelease},
                  {Name32(0xd09090a5u), materialPanel, kOnPress},
                  {Name32(0x891da533u), materialPanel, kOnPress},
                  {UI::kActionLevelUpPressed, any, kOnPress},
                  {UI::kActionLevelUpHold, any, kOnHold},
                  {UI::kActionLevelUpReleased, any, kOnRelease},
                  {UI::kActionTransferTechScrap, any, kOnHold},
                  {UI::kActionConvertScrapPacks, any, kOnHold},
                  {UI::kActionEnterCorePoints, any, kOnPress},
                  {UI::kActionLeaveCorePoints, any, kOnPress},
                  {UI::kActionAddPoint, any, kOnPress},
                  {UI::kActionRemovePoint, any, kOnPress},
                  {UI::kActionCoreClick, any, kOnPress},
                  {UI::kActionCoreNavigateUp, any, kOnPress},
                  {UI::kActionCoreNavigateDown, any, kOnPress},
                  {UI::kActionConfirmPoints, any, kOnHold},
                  {UI::kActionRevertPoints, any, kOnHold},
                  {UI::kActionResetCorePoints, any, kOnHold},
                  {UI::kActionEquipItem, any, kOnPress},
                  {UI::kActionEquipItemSet, any, kOnPress},
                  {UI::kActionToggleFavourite, any, kOnPress},
                  {UI::kActionPreviousEquipmentSet, any, kOnPress},
                  {UI::kActionNextEquipmentSet, any, kOnPress},
                  {UI::kActionPaperdollUp, any, kOnPress},
                  {UI::kActionPaperdollRight, any, kOnPress},
                  {UI::kActionPaperdollDown, any, kOnPress},
                  {UI::kActionPaperdollLeft, any, kOnPress},
                  {UI::kActionGearSlotSelect, any, kOnPress},
                  // The pad's right stick turns the menu character on the gear page, in its grid
                  // (whose category then replaces the page's) as over the paper doll.
                  {UI::kActionRotateCharacter, any, kOnPress},
                  {UI::kActionQuestLogPlay, any, kOnPress},
                  {Name32(0x101692f8u), implants, kOnPress},
                  {Name32(0x576071b4u), implants, kOnPress},
                  {Name32(0x241d1814u), implants, kOnPress},
              });
}

// The rows spell the action names out as text, so a rename in the editor's code has to be repeated
// here. Each row names its category, which means the category comparison runs for the whole table:
// the two adjust actions belong to the slider, two to the navigation and the rest to the page.
TEST(ShippedControlsBindings, TheCharacterEditorSetBindsEveryActionTheEditorDispatches)
{
  const Name32 page = name("page");
  const Name32 navigation = name("nav");
  const Name32 slider = name("slider");
  expectBound("input_binding_sets/CharacterEditor.input_bindings.json",
              {
                  {name("ce_select"), page, kOnPress},
                  {name("ce_undo"), page, kOnPress},
                  {name("ce_previous_category"), page, kOnPress},
                  {name("ce_next_category"), page, kOnPress},
                  {name("ce_move_north"), page, kOnPress},
                  {name("ce_move_south"), page, kOnPress},
                  {name("ce_move_west"), page, kOnPress},
                  {name("ce_move_east"), page, kOnPress},
                  {name("ce_adjust_down"), slider, kOnPress},
                  {name("ce_adjust_up"), slider, kOnPress},
                  {name("nav_select_confirm"), page, kOnHold},
                  {name("mouse_drag"), page, kOnHold},
                  {name("move_camera"), page, kOnPress},
                  {name("nav_switch_to_page"), navigation, kOnPress},
                  {name("nav_update_page"), navigation, kOnPress},
              });
  // The confirmation's hold, let go early, queues its cancel, which the editor hears too.
  rapidjson::Document document;
  // Loaded a second time because expectBound keeps its document and its parsed set to itself and
  // does not return them.
  ASSERT_TRUE(Tessel::Foundation::JsonUtil::loadFromFile("input_binding_sets/CharacterEditor.input_bindings.json", document));
  ActionBindingSet set;
  Tessel::Foundation::String error;
  ASSERT_TRUE(ActionBindingSet::parse(document, set, error));
  // Guards the dereference on the next line, since find gives null for an action that is not
  // bound. The failure in expectBound would not have stopped this test.
  ASSERT_NE(set.find(name("nav_select_confirm")), nullptr);
  // The cancel action is not a binding of its own in the table above; it is a field of the hold's
  // binding, which is why it needs a separate check.
  EXPECT_EQ(set.find(name("nav_select_confirm"))->canceledAction, name("nav_select_confirm_canceled"));
}

// The five choice actions are expected as presses in one category. This test covers names,
// category and trigger only; which key leads to which action is left to the next test.
TEST(ShippedControlsBindings, TheConversationSetBindsEveryActionTheChoiceListHears)
{
  const Name32 conversation = name("conversation");
  expectBound("input_binding_sets/Conversation.input_bindings.json",
              {
                  {name("choice_move_up"), conversation, kOnPress},
                  {name("choice_move_down"), conversation, kOnPress},
                  {name("choice_activate"), conversation, kOnPress},
                  {name("choice_activate_bye"), conversation, kOnPress},
                  {name("sentence_skip"), conversation, kOnPress},
              });
}

// Follows the whole path from a device input to an action: the set is made active, a press and a
// release are reported, the queue is delivered and the state's record is compared. A set with
// correct action names but a misspelt input name passes the table test and fails here.
TEST(ShippedControlsBindings, AClickTheKeyboardAndThePadTakeAConversationsChoice)
{
  rapidjson::Document document;
  // The document is read once and shared by the rows below; a failed load ends the test before any
  // input system is made.
  ASSERT_TRUE(Tessel::Foundation::JsonUtil::loadFromFile("input_binding_sets/Conversation.input_bindings.json", document));
  // The inputs as the devices name them: the mouse's left button is "MouseLeft".
  const std::pair<const char*, const char*> presses[] = {
      {"MouseLeft", "choice_activate"},  {"key_return", "choice_activate"}, {"pad_a", "choice_activate"},
      {"key_escape", "choice_activate_bye"}, {"key_up", "choice_move_up"},    {"key_down", "choice_move_down"},
  };
  // Three of the six inputs, one each from mouse, keyboard and pad, must arrive at the same
  // choice_activate; the other three are keyboard keys with actions of their own.
  for (const auto& [input, action] : presses)
  {
    SCOPED_TRACE(input);
    // Each row gets its own input system and recording state, so nothing queued, held or heard for
    // one input can carry over into the next.
    Next::InputSystem system;
    ASSERT_TRUE(system.setActiveInputActionBindingSet(document, Name32("Conversation"), false, true));
    HeardActionsState state;
    system.reportInput(input, true);
    // The release is reported before delivery as well, so the check below also proves that letting
    // go adds no second action.
    system.reportInput(input, false);
    // The record is filled by this delivery, so the comparison has to come after it.
    system.deliverQueuedActions(&state);
    // Compares the whole list: no action, a wrong one, or the right one heard twice all fail.
    EXPECT_EQ(state.heard, std::vector<Name32>{name(action)});
  }
}
} // namespace ShippedBindingSetsTest
