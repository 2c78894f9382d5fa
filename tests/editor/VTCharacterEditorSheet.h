#pragma once
// The editor's UI sheet as the game ships it, made from its file in a running game
// (VTCharacterEditorWorld.h) and bound to the editor's widget instances, with the editor's
// input bindings active; for the widget and page tests.

#include "TesselCoreInputSystem.h"
#include "TesselFoundationJsonUtil.h"
#include "TesselUISystem.h"
#include "VTCharacterEditorContext.h"
#include "VTCharacterEditorPages.h"
#include "VTCharacterEditorWidgets.h"
#include "VTCharacterEditorWorld.h"

#include <rapidjson/document.h>

#include <string>

namespace VTCharacterEditorTest
{
// The actions the prompt line names, bound to a key and a pad button each.
inline const char* const kPromptBindings = R"({"actions": [
  {"action": "ce_select", "category": "page", "inputs": ["key_enter", "pad_a"]},
  {"action": "ce_move_west", "category": "page", "inputs": ["key_a", "pad_left"]},
  {"action": "ce_move_east", "category": "page", "inputs": ["key_d", "pad_right"]},
  {"action": "ce_previous_category", "category": "page", "inputs": ["key_q", "pad_lb"]},
  {"action": "ce_next_category", "category": "page", "inputs": ["key_e", "pad_rb"]},
  {"action": "ce_adjust_up", "category": "slider", "inputs": ["key_right", "pad_dpad_right"]},
  {"action": "0x3C927A59", "category": "page", "inputs": ["key_z", "pad_y"]}]})";

class EditorSheet
{
public:
  explicit EditorSheet(CharacterEditorWorld& p_World)
  {
    rapidjson::Document document;
    std::string reason;
    const bool read = Tessel::Foundation::JsonUtil::loadFromFile(document, "media-next/ui/sheet_character_editor_ui.json", &reason);
    EXPECT_TRUE(read) << reason;
    for (Ref root : UI::Shape::createRefsFromDescription(document, 144u))
    {
      if (UI::Shape::getName(root) == Name32("sheet_character_editor_ui"))
        ui = root;
    }
    UI::Shape::setVisible(ui, true);
    rapidjson::Document bindings;
    bindings.Parse(kPromptBindings);
    p_World.input().setActiveInputActionBindingSet(bindings, Name32("CharacterEditor"), true, false);
  }
  ~EditorSheet() { UI::System::destroyShape(ui); }
  EditorSheet(const EditorSheet&) = delete;
  EditorSheet& operator=(const EditorSheet&) = delete;

  // The widgets in the order the editor's activation binds them.
  void bindWidgets()
  {
    using namespace Vantrel;
    navigation.initShapes(ui);
    descriptionBox.initShapes(ui, Name32("_carousell_1"));
    genderButtons.initShapes(ui, Name32("_gender_button"));
    stepperButton.initShapes(ui, Name32("_button_1"));
    randomizeButton.initShapes(ui, Name32("_button_2"));
    mainGrid.initShapes(ui, Name32("_grid_presets_1"));
    secondGrid.initShapes(ui, Name32("_grid_presets_2"));
    thirdGrid.initShapes(ui, Name32("_grid_presets_3"));
    colorGrid.initShapes(ui, Name32("_grid_colors"));
    faceGrid.initShapes(ui, Name32("_grid_presets_big"));
  }

  // All pages hidden, as the editor's activation leaves them.
  void hideAllPages()
  {
    for (uint32_t i = 0u; i <= 10u; ++i)
      Vantrel::switchPage(ui, Vantrel::kEditorPageNames[i], Vantrel::kEditorPageNames[Vantrel::kNoEditorPage]);
  }

  Ref shape(Name32 p_Name) const { return UI::Shape::findDeepChildByName(ui, p_Name); }
  Ref child(Ref p_Parent, const char* p_Name) const { return UI::Shape::findChildByName(p_Parent, Name32(p_Name)); }

  // The shape's Text component's text.
  static std::string text(Ref p_Text) { return UI::Component::Text::getText(p_Text).c_str(); }

  Ref ui;
};
// The running editor's own sheet, with the look-ups of EditorSheet.
struct EditorSheetView
{
  Ref shape(Name32 p_Name) const { return UI::Shape::findDeepChildByName(ui, p_Name); }
  Ref child(Ref p_Parent, const char* p_Name) const { return UI::Shape::findChildByName(p_Parent, Name32(p_Name)); }

  Ref ui;
};
} // namespace VTCharacterEditorTest
