// The writing panel of the player messages: up to three words picked from eight categories,
// each with a colour, laid out across or down the panel; confirming moves to the placing step,
// and a second confirm on a good spot places the message in one of the player's own slots,
// draws it and sends it to the master server. Reading panel input (rating, closing) ends here
// too. Game thread only.
#include "VTOnlinePlayerMessages.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreAIComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInteractionComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCorePlatformContext.h"
#include "TesselCoreSoundSystem.h"
#include "TesselNetworkingMasterserverConnection.h"
#include "TesselUI3DShape.h"
#include "VTApplicationModule.h"
#include "VTBaseDroneAIBehavior.h"
#include "VTHardCodedGameplay.h"
#include "VTMasterserverConnection.h"
#include "VTNextMainGameState.h"
#include "VTOnlinePlayerState.h"

#include <glm/geometric.hpp>


namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::Application;
using Tessel::Core::GameObject;
using Tessel::Core::LevelManager;
using Tessel::Core::NodeComponent;
using Tessel::Core::SoundSystem;
using Tessel::Foundation::String;
using Tessel::Math2::UVector2;
using Tessel::UI3D::ImageComponent;
using Tessel::UI3D::Shape;
using Tessel::UI3D::TextComponent;

namespace
{
// UI sounds of the panel.
const Name32 kSoundAccept(0x072e6d71u);
const Name32 kSoundBack(0xcfec276cu);
const Name32 kSoundDenied(0x349ee6fcu);
const Name32 kSoundMove(0x7d615da6u);

// The item whose charge shows that a message may be written.
const Name32 kMessageItem(0x276313a1u);
// Texts of the panel's notifications.
const Name32 kTextBusy(0xab77ca5du);
const Name32 kTextOffline(0xd75f3a7fu);
const Name32 kTextNoWord(0xaceec749u);

// The quest whose checklist unlocks further words, and which item unlocks which word.
const Name32 kWordQuest(0x0bc67103u);
// The item is the hash of a checklist entry in kWordQuest; beginWriting passes each pair to
// unlockWordByQuest.
struct QuestWord
{
  int32_t word;
  uint32_t item;
};
// Each word listed here has a default unlock flag of 0, so without its checklist item it stays out
// of the carousel. Several words of one category can be listed, in any order.
constexpr QuestWord kQuestWords[] = {
  {66, 0xdc596fa4u}, {13, 0xdc596fa5u}, {14, 0xdc596fa6u}, {15, 0xdc596fa7u}, {16, 0xdc596fa8u}, {69, 0xdc596fa9u},
  {73, 0xdc596faau}, {89, 0xdc596fabu}, {79, 0xdc596facu}, {43, 0xdc5a6fe2u}, {50, 0xdc5a6fe3u}, {81, 0xdc5a6fe4u},
  {77, 0xdc5a6fe5u}, {52, 0xdc5a6fe6u}, {54, 0xdc5a6fe7u}, {57, 0xdc5a6fe8u}, {62, 0xdc5a6fe9u}, {82, 0xdc5a6feau},
  {59, 0xdc5a6febu}, {74, 0xdc5b7021u}, {93, 0x42cef14fu}, {94, 0x42cef150u}, {95, 0x87afa69eu}, {96, 0x87afa69fu},
  {97, 0x87afa6a0u}, {98, 0x87afa6a1u}, {99, 0x87afa6a2u}};

// Inputs of the panel and the texts their prompts carry.
const Name32 kInputConfirm(0xf29ed074u);
const Name32 kInputBack(0x18014178u);
const Name32 kInputLike(0x23570f6du);
const Name32 kInputDislike(0x2250ede9u);
const Name32 kInputColourBack(0x3de5b187u);
const Name32 kInputColourNext(0xda844b27u);
const Name32 kInputRotate(0xf5fd7153u);
const Name32 kInputCategoryBack(0x7d894cbcu);
const Name32 kInputCategoryNext(0x1a27e65cu);

// The player's drone, the name of its writing item and the event that plays the drone's
// writing effect at a placed message.
const Name32 kDroneObject(0x1d1947f1u);
const Name32 kDroneWritingItem(0x867f4229u);
const Name32 kEventDroneWrites(0x26e1f534u);

// The panel's author box sits above the words: further up when the words run downwards.
const UVector2 kAuthorBoxVertical{0.0f, 0.0f, 0.0f, 153.0f};
const UVector2 kAuthorBoxHorizontal{0.0f, 0.0f, 0.0f, 85.0f};

constexpr float kPromptScale = 3.5f;
// The limit applies per level: a sixth message in the same level replaces the oldest one there,
// even when other slots are free.
constexpr int32_t kOwnMessagesPerLevel = 5;

void playSound(Name32 p_Sound) { SoundSystem::playUISound(p_Sound, false); }

void notify(Name32 p_TextId, float p_Seconds)
{
  // Without an application, or with a module of another type, the notification is dropped
  // silently.
  Application* application = Application::getInstancePtr();
  if (auto* module = application != nullptr ? dynamic_cast<VantrelAppModule*>(application->getApplicationModule()) : nullptr)
    module->addGenericNotificationById(p_TextId, Name32::Blank, p_Seconds, true, Name32::Blank, true, 0u, Name32::Blank,
                                       Name32::Blank);
}

GameObject* player()
{
  // The instance is tested first, and callers must be ready for a null player.
  return Application::hasInstance() ? Application::getInstance()->getPlayer(0u) : nullptr;
}

NextMainGameState* mainGameState() { return NextMainGameState::getInstancePtr(); }

void setItemCharge(Name32 p_Item, float p_Fraction)
{
  if (NextMainGameState* state = mainGameState())
    state->setItemCharge(p_Item, p_Fraction);
}

void setShown(Shape* p_Shape, bool p_Shown)
{
  if (p_Shape != nullptr)
    p_Shape->setVisible(p_Shown);
}

void setImage(Shape* p_Shape, Name32 p_Image)
{
  if (auto* image = p_Shape != nullptr ? p_Shape->getComponentByName<ImageComponent>() : nullptr)
    image->setImageName(p_Image);
}

void setImageRgb(Shape* p_Shape, const glm::vec3& p_Rgb, float p_Alpha)
{
  if (auto* image = p_Shape != nullptr ? p_Shape->getComponentByName<ImageComponent>() : nullptr)
    image->setImageColor(glm::vec4(p_Rgb, p_Alpha));
}

// A word's image: blank for ids beyond the vocabulary.
Name32 wordImage(int32_t p_Word)
{
  const std::vector<MessageWord>& words = PlayerMessages::getWords();
  return p_Word >= 0 && p_Word < static_cast<int32_t>(words.size()) ? words[static_cast<size_t>(p_Word)].image : Name32::Blank;
}

bool isWordNew(int32_t p_Word)
{
  const std::vector<MessageWord>& words = PlayerMessages::getWords();
  return p_Word >= 0 && p_Word < static_cast<int32_t>(words.size()) && words[static_cast<size_t>(p_Word)].isNew != 0u;
}

// A new word sparkles: the image's first child shows, its particle effect stays off.
void showSparkle(Shape* p_Image, bool p_New)
{
  // Child 0 of an image shape is its sparkle; a shape without children is left as it is.
  Shape* sparkle = p_Image != nullptr ? p_Image->getChildByIndex(0u) : nullptr;
  if (sparkle == nullptr)
    return;
  sparkle->setVisible(p_New);
  if (auto* effect = sparkle->getComponentByName<Tessel::UI3D::ParticleEffectComponent>())
    effect->setParticleEffectEnabled(false);
}

void setCursorsShown(bool p_Shown)
{
  WritingPanelShapes& panel = PlayerMessages::ms_WritingPanel;
  setShown(panel.slotCursor, p_Shown);
  setShown(panel.wordCursor, p_Shown);
  setShown(panel.previousPicker, p_Shown);
  setShown(panel.nextPicker, p_Shown);
}

void placeAuthorBox()
{
  WritingPanelShapes& panel = PlayerMessages::ms_WritingPanel;
  if (panel.authorBox == nullptr)
    return;
  // The box is only positioned here, according to the layout direction, and stays hidden.
  panel.authorBox->setPosition(PlayerMessages::ms_Vertical ? kAuthorBoxVertical : kAuthorBoxHorizontal);
  panel.authorBox->setVisible(false);
}

String bindingOf(Name32 p_Action)
{
  // Without an input system the binding stays empty, which showPrompt takes as a reason to leave
  // the text shape untouched.
  String binding;
  if (const auto* input = Tessel::Core::Globals::inputSystem)
    input->generateBindingString(p_Action, binding, 0u, kPromptScale, false, 1);
  return binding;
}

// One prompt of the panel: the binding and its text when both can be shown; the icon in any
// case.
void showPrompt(PromptSlot& p_Prompt, Name32 p_Action, Name32 p_TextId)
{
  TextComponent* text = p_Prompt.text != nullptr ? p_Prompt.text->getComponentByName<TextComponent>() : nullptr;
  const String binding = bindingOf(p_Action);
  if (text != nullptr && !binding.empty())
  {
    text->setText(binding + " " + TextComponent::getLocalizedStringFromName(p_TextId), true);
    p_Prompt.text->setVisible(true);
  }
  setShown(p_Prompt.icon, true);
}

void hidePrompt(PromptSlot& p_Prompt)
{
  setShown(p_Prompt.text, false);
  setShown(p_Prompt.icon, false);
}

void setPickerBinding(Shape* p_Picker, Name32 p_Action)
{
  // A picker's children are addressed by index: 1 is the category label, 2 the icon and 3 the text
  // of the key binding. Reordering them in the layout breaks this method and showPicker.
  Shape* label = p_Picker != nullptr ? p_Picker->getChildByIndex(3u) : nullptr;
  if (auto* text = label != nullptr ? label->getComponentByName<TextComponent>() : nullptr)
    text->setText(bindingOf(p_Action), true);
}

// A neighbour category's picker: its label, icon and sparkle, the label and icon centred on
// each other on the picker's side.
void showPicker(Shape* p_Picker, const PlayerMessages::MessageCategory& p_Category, bool p_Left)
{
  if (p_Picker == nullptr)
    return;
  Shape* label = p_Picker->getChildByIndex(1u);
  Shape* image = p_Picker->getChildByIndex(2u);
  float labelWidth = 0.0f;
  if (auto* text = label != nullptr ? label->getComponentByName<TextComponent>() : nullptr)
  {
    // The text has to be set before its width is measured, since the label's size and the offset
    // below depend on it.
    text->setLocalizedStringID(p_Category.name);
    labelWidth = text->getTextWidth();
    label->setSize(UVector2{0.0f, labelWidth, 0.0f, label->getSize().offsetY});
  }
  bool anyNew = false;
  // One new word among the category's ids is enough to make the icon sparkle.
  for (int32_t word : p_Category.wordIds)
    anyNew = anyNew || isWordNew(word);
  setImage(image, p_Category.image);
  showSparkle(image, anyNew);
  const float imageWidth = image != nullptr ? image->getSize().offsetX : 0.0f;
  // Label and icon share one position, shifted by half the difference of their widths, with the
  // sign mirrored between the sides. A label 120 wide and an icon 40 wide give +40 on the left and
  // -40 on the right.
  const float offset = p_Left ? (labelWidth - imageWidth) * 0.5f : (imageWidth - labelWidth) * 0.5f;
  const UVector2 place{0.0f, offset, 0.0f, 16.0f};
  if (label != nullptr)
    label->setPosition(place);
  if (image != nullptr)
    image->setPosition(place);
}

// In C++ the remainder of a negative number is negative, hence the second addition: -1 of 8 gives
// -1, then 7, so stepping back from the first entry reaches the last. A count of zero gives 0
// instead of dividing by it.
int32_t wrap(int32_t p_Value, int32_t p_Count) { return p_Count > 0 ? ((p_Value % p_Count) + p_Count) % p_Count : 0; }

// The composing inputs test this first, so the words, colours and layout cannot change while a
// message is read or being placed.
bool readingOrConfirming() { return PlayerMessages::ms_ReadIndex >= 0 || PlayerMessages::ms_ConfirmStep; }
} // namespace

// ---- the category table ----

const std::vector<PlayerMessages::MessageCategory>& PlayerMessages::getCategories()
{
  // Built once on the first call and kept; the byte ids of the definitions are widened to int32_t
  // for the index checks of the panel code.
  static const std::vector<MessageCategory> s_Categories = [] {
    std::vector<MessageCategory> categories;
    for (const MessageCategoryDefinition& definition : getCategoryDefinitions())
    {
      MessageCategory category{definition.name, definition.image, {}};
      for (uint8_t word : definition.wordIds)
        category.wordIds.push_back(word);
      categories.push_back(std::move(category));
    }
    return categories;
  }();
  return s_Categories;
}

// ---- opening the panel ----

bool PlayerMessages::beginWriting()
{
  // The charge is emptied before the checks, so it is also zero after a refused start;
  // placeMessage fills it again.
  setItemCharge(kMessageItem, 0.0f);
  NextMainGameState* state = mainGameState();
  GameObject* hero = player();
  const ActorControllerComponent* controller = hero != nullptr ? hero->findComponent<ActorControllerComponent>() : nullptr;
  // A locked target or an actor state other than 0 refuses the start. A missing game state or
  // controller does not count as busy.
  if ((state != nullptr && state->getLockedTarget() != nullptr) || (controller != nullptr && controller->getActorState() != 0u))
  {
    notify(kTextBusy, 2.0f);
    playSound(kSoundDenied);
    return false;
  }
  if (Tessel::Networking::MasterserverConnection::getState() == Tessel::Networking::MasterserverConnection::StateOnline)
    playSound(kSoundAccept);
  else
  {
    // Writing goes on: the connection deals with the message it cannot send.
    notify(kTextOffline, 4.0f);
    playSound(kSoundBack);
  }
  // The unlock flags are refreshed before selectSlot below, because selectCategory builds the word
  // list from them. A word unlocked since the last time is marked new here and so sparkles in this
  // session.
  for (const QuestWord& gated : kQuestWords)
    unlockWordByQuest(gated.word, kWordQuest, Name32(gated.item));
  // updateLayoutRotation reads this flag, so it is reset first; each new message starts out
  // horizontal.
  ms_Vertical = false;
  updateLayoutRotation();
  // The slots are drawn as they stand. placeMessage empties them, closePanel does not, so words
  // from a panel closed early can appear again.
  for (int32_t slot = 0; slot < ms_WritingSlots.size(); ++slot)
    showSlotWord(slot);
  // Selecting slot 0 also fills the category pickers, the word list and the carousel.
  selectSlot(0);
  ms_PlacementValid = false;
  ms_PanelActive = true;
  ms_ConfirmStep = false;
  setCursorsShown(true);
  setShown(ms_WritingPanel.authorBox, false);
  // The prompts depend on ms_ConfirmStep, so they are updated after it has been cleared.
  updatePrompts();
  return true;
}

// ---- composing ----

void PlayerMessages::selectCategory(int32_t p_Index)
{
  const std::vector<MessageCategory>& categories = getCategories();
  const int32_t n = static_cast<int32_t>(categories.size());
  if (n == 0)
    return;
  // The current category is wrapped into range, while the slot keeps the raw index, which may be
  // -1 or 8. That works because selectSlot passes it back through this method, which wraps it
  // again.
  ms_CurrentCategory = wrap(p_Index, n);
  if (ms_CurrentSlot >= 0 && ms_CurrentSlot < ms_WritingSlots.size())
    ms_WritingSlots[ms_CurrentSlot].category = p_Index;
  const MessageCategory& current = categories[static_cast<size_t>(ms_CurrentCategory)];
  const std::vector<MessageWord>& words = getWords();
  // The list starts with word 0, so position 0 means "no word" in each category and the list is
  // never empty. With the default flags the first category gives 0, 2, 4, 6, 8, 5. Positions count
  // in this filtered list, not in the category's full list.
  ms_CurrentWordList.assign(1u, 0);
  for (int32_t word : current.wordIds)
  {
    if (word >= 0 && word < static_cast<int32_t>(words.size()) && words[static_cast<size_t>(word)].unlocked != 0u)
      ms_CurrentWordList.push_back(word);
  }
  // The pickers show the neighbours with wrap-around: at category 0 the previous one is category
  // 7.
  showPicker(ms_WritingPanel.previousPicker, categories[static_cast<size_t>(wrap(ms_CurrentCategory - 1, n))], true);
  showPicker(ms_WritingPanel.nextPicker, categories[static_cast<size_t>(wrap(ms_CurrentCategory + 1, n))], false);
}

void PlayerMessages::selectWord(int32_t p_Position)
{
  // The list belongs to the current category, so selectCategory has to run before this method when
  // slot or category changes.
  const int32_t n = static_cast<int32_t>(ms_CurrentWordList.size());
  if (n == 0 || ms_CurrentSlot < 0 || ms_CurrentSlot >= ms_WritingSlots.size())
    return;
  ms_CurrentWordPosition = wrap(p_Position, n);
  WritingSlot& slot = ms_WritingSlots[ms_CurrentSlot];
  const int32_t word = ms_CurrentWordList[static_cast<size_t>(ms_CurrentWordPosition)];
  // Both are kept: the position lets selectSlot restore the carousel, while the id is what confirm
  // checks and placeMessage sends.
  slot.wordPosition = ms_CurrentWordPosition;
  slot.wordId = word;
  // The sparkle is decided before clearWordNew below; the other way round the chosen word would
  // never sparkle.
  showSparkle(ms_WritingPanel.cursorIcon, isWordNew(word));
  // Seen once, a word is no longer new.
  clearWordNew(word);
  const Name32 image = wordImage(word);
  setImage(slot.wordImage, image);
  setImage(slot.wordShadow, image);
  setImage(ms_WritingPanel.cursorIcon, image);
  setImage(ms_WritingPanel.cursorShadow, image);
  // Carousel shapes 0 to 3 show the words two before, one before, one after and two after the
  // chosen one. With the list 0, 2, 4, 6, 8, 5 and position 0 they show 8, 5, 2 and 4. In a
  // shorter list the same word can appear more than once.
  const int32_t offsets[4] = {-2, -1, 1, 2};
  for (int32_t i = 0; i < 4; ++i)
  {
    const int32_t neighbour = ms_CurrentWordList[static_cast<size_t>(wrap(ms_CurrentWordPosition + offsets[i], n))];
    setImage(ms_WritingPanel.carousel[i], wordImage(neighbour));
    showSparkle(ms_WritingPanel.carousel[i], isWordNew(neighbour));
  }
}

void PlayerMessages::selectSlot(int32_t p_Slot)
{
  const int32_t last = ms_WritingSlots.size() - 1;
  if (last < 0)
    return;
  // The old slot is noted before ms_CurrentSlot changes, because an empty slot takes over its
  // category below. An index out of range counts as slot 0.
  const int32_t previous = ms_CurrentSlot >= 0 && ms_CurrentSlot <= last ? ms_CurrentSlot : 0;
  // Slots are clamped, not wrapped like words: moving past either end stays on the end slot, which
  // navigate answers with the back sound.
  const int32_t slot = p_Slot < 0 ? 0 : (p_Slot > last ? last : p_Slot);
  ms_CurrentSlot = slot;
  WritingSlot& current = ms_WritingSlots[slot];
  // Both cursors move to the place of the slot's word image; without that image they stay where
  // they are.
  if (current.wordImage != nullptr)
  {
    if (ms_WritingPanel.slotCursor != nullptr)
      ms_WritingPanel.slotCursor->setPosition(current.wordImage->getPosition());
    if (ms_WritingPanel.wordCursor != nullptr)
      ms_WritingPanel.wordCursor->setPosition(current.wordImage->getPosition());
  }
  // A position other than 0 means that the slot holds a word, so its own category and word come
  // back.
  if (current.wordPosition != 0)
  {
    const int32_t position = current.wordPosition;
    selectCategory(current.category);
    selectWord(position);
  }
  else
  {
    // An empty slot opens in the category of the slot just left. selectCategory stores it in the
    // new slot, as ms_CurrentSlot has already changed.
    selectCategory(ms_WritingSlots[previous].category);
    selectWord(0);
  }
  // The cursor icon and the carousel are shared by the slots, so they must be recoloured for the
  // slot now selected.
  updateSlotColour();
}

void PlayerMessages::updateSlotColour()
{
  if (ms_CurrentSlot < 0 || ms_CurrentSlot >= ms_WritingSlots.size())
    return;
  const WritingSlot& slot = ms_WritingSlots[ms_CurrentSlot];
  const glm::vec3 rgb(getColour(static_cast<uint32_t>(slot.colourId)).colour);
  for (Shape* shape : {slot.wordImage, ms_WritingPanel.cursorIcon})
  {
    // The word and the cursor icon keep their current alpha; only the colour is replaced.
    if (auto* image = shape != nullptr ? shape->getComponentByName<ImageComponent>() : nullptr)
      image->setImageColor(glm::vec4(rgb, image->getImageColor().a));
  }
  // The neighbours are dimmed to 60 percent of the slot's colour; the two outer ones are also half
  // transparent. A red of 204 / 255 = 0.8 becomes 0.48.
  setImageRgb(ms_WritingPanel.carousel[1], rgb * 0.6f, 1.0f);
  setImageRgb(ms_WritingPanel.carousel[2], rgb * 0.6f, 1.0f);
  setImageRgb(ms_WritingPanel.carousel[0], rgb * 0.6f, 0.5f);
  setImageRgb(ms_WritingPanel.carousel[3], rgb * 0.6f, 0.5f);
}

void PlayerMessages::updateLayoutRotation()
{
  // The angle is in radians: a quarter turn for the vertical layout.
  const float angle = ms_Vertical ? 1.5707964f : 0.0f;
  if (ms_WritingPanel.background != nullptr)
    ms_WritingPanel.background->setRotation(glm::vec3(0.0f, 0.0f, angle));
  // The words stay upright on a rolled panel.
  const glm::vec3 upright(0.0f, 0.0f, -angle);
  for (Shape* shape : {ms_WritingPanel.cursorIcon, ms_WritingPanel.cursorShadow, ms_WritingPanel.carousel[0],
                       ms_WritingPanel.carousel[1], ms_WritingPanel.carousel[2], ms_WritingPanel.carousel[3]})
  {
    if (shape != nullptr)
      shape->setRotation(upright);
  }
  for (int32_t i = 0; i < ms_WritingSlots.size(); ++i)
  {
    for (Shape* shape : {ms_WritingSlots[i].wordImage, ms_WritingSlots[i].wordShadow})
    {
      if (shape != nullptr)
        shape->setRotation(upright);
    }
  }
}

void PlayerMessages::showSlotWord(int32_t p_Slot)
{
  if (p_Slot < 0 || p_Slot >= ms_WritingSlots.size())
    return;
  const WritingSlot& slot = ms_WritingSlots[p_Slot];
  // Word 0 and ids out of range give the blank image, so an empty slot shows nothing.
  const Name32 image = wordImage(slot.wordId);
  setImage(slot.wordImage, image);
  setImageRgb(slot.wordImage, glm::vec3(getColour(static_cast<uint32_t>(slot.colourId)).colour), 1.0f);
  setImage(slot.wordShadow, image);
}

void PlayerMessages::changeCategory(int32_t p_Delta)
{
  if (readingOrConfirming())
    return;
  // The slot's word is dropped with the change: position 0 of the new list is the blank word. The
  // slot's colour stays.
  selectCategory(ms_CurrentCategory + p_Delta);
  selectWord(0);
  playSound(kSoundMove);
}

void PlayerMessages::changeColour(int32_t p_Delta)
{
  if (readingOrConfirming() || ms_CurrentSlot < 0 || ms_CurrentSlot >= ms_WritingSlots.size())
    return;
  WritingSlot& slot = ms_WritingSlots[ms_CurrentSlot];
  // The palette has enabled entries; 16 steps come round to the start in any case.
  for (int32_t step = 0; step < kMessageColourCount; ++step)
  {
    // Masking with 15 wraps in both directions: 0 - 1 is -1, which becomes 15. Stepping back from
    // colour 0 therefore passes the disabled entries 15 to 9 and stops at 8; stepping forward from
    // 8 passes them and stops at 0.
    slot.colourId = (slot.colourId + p_Delta) & 15;
    if (getColour(static_cast<uint32_t>(slot.colourId)).enabled)
      break;
  }
  updateSlotColour();
  playSound(kSoundMove);
}

void PlayerMessages::toggleVertical()
{
  if (readingOrConfirming())
    return;
  // Only the layout turns; the words, their colours and the selected slot stay the same.
  ms_Vertical = !ms_Vertical;
  updateLayoutRotation();
  playSound(kSoundMove);
}

void PlayerMessages::navigate(int32_t p_Direction)
{
  if (readingOrConfirming())
    return;
  // What each pad direction moves across the panel and down it: the word of the carousel or
  // the slot, forwards or back.
  struct Move
  {
    bool word;
    int32_t step;
  };
  struct Row
  {
    int32_t direction;
    Move horizontal;
    Move vertical;
  };
  // onStickInput sends 0 for up, 2 for right, 4 for down and 6 for left, taking positive values as
  // right and up. Right goes to the next slot in the horizontal layout, but to the next word in
  // the vertical one, as the rows of slots and words change roles with the rotation.
  static constexpr Row kMoves[] = {{0, {true, -1}, {false, 1}},
                                   {2, {false, 1}, {true, 1}},
                                   {4, {true, 1}, {false, -1}},
                                   {6, {false, -1}, {true, -1}}};
  // selectWord and selectSlot change the members, so the old values are copied for the step and
  // for the comparison at the end.
  const int32_t slot = ms_CurrentSlot;
  const int32_t position = ms_CurrentWordPosition;
  for (const Row& row : kMoves)
  {
    if (row.direction != p_Direction)
      continue;
    const Move& move = ms_Vertical ? row.vertical : row.horizontal;
    if (move.word)
      selectWord(position + move.step);
    else
      selectSlot(slot + move.step);
  }
  // Nothing moved when a slot step was clamped at an end, when the list holds only the blank word,
  // or when the direction has no row; the back sound then tells the player so.
  playSound(slot != ms_CurrentSlot || position != ms_CurrentWordPosition ? kSoundMove : kSoundBack);
}

void PlayerMessages::onStickInput(float p_X, float p_Y)
{
  constexpr float kThreshold = 0.5f;
  constexpr float kRepeatSeconds = 0.15f;
  const float values[2] = {p_X, p_Y};
  for (int32_t axis = 0; axis < 2; ++axis)
  {
    const float value = values[axis];
    // A value of exactly 0.5 still counts as rest. Coming back to rest clears the timer, so a
    // quick second flick acts at once.
    if (value <= kThreshold && value >= -kThreshold)
    {
      ms_StickRepeatTimers[axis] = 0.0f;
      continue;
    }
    // A held axis acts again only after its timer has run down, at the earliest 0.15 seconds
    // later. Each axis has its own timer, so a diagonal can move a word and a slot in one call.
    if (ms_StickRepeatTimers[axis] > 0.0f)
      continue;
    ms_StickRepeatTimers[axis] = kRepeatSeconds;
    if (axis == 0)
      navigate(value > 0.0f ? 2 : 6);
    else
      navigate(value > 0.0f ? 0 : 4);
  }
}

void PlayerMessages::updatePrompts()
{
  setPickerBinding(ms_WritingPanel.previousPicker, kInputCategoryBack);
  setPickerBinding(ms_WritingPanel.nextPicker, kInputCategoryNext);
  PromptSlot* prompts = ms_WritingPanel.prompts;
  // Reading takes precedence over the confirm step; the remaining two cases belong to writing.
  if (ms_ReadIndex >= 0)
  {
    showPrompt(prompts[0], kInputLike, Name32(0x2703bd75u));
    showPrompt(prompts[1], kInputDislike, Name32(0x25fd9bf1u));
    showPrompt(prompts[2], kInputBack, Name32(0x28f3f59au));
    hidePrompt(prompts[3]);
  }
  else if (!ms_ConfirmStep)
  {
    showPrompt(prompts[0], kInputConfirm, Name32(0xe798d8e7u));
    // The colour prompt names two bindings, back and next, so its text is put together here
    // instead of in showPrompt, which handles one.
    if (auto* text = prompts[1].text != nullptr ? prompts[1].text->getComponentByName<TextComponent>() : nullptr)
      text->setText(bindingOf(kInputColourBack) + "/" + bindingOf(kInputColourNext) + " " +
                      TextComponent::getLocalizedStringFromName(Name32(0x05a325a3u)),
                    true);
    setShown(prompts[1].text, true);
    setShown(prompts[1].icon, true);
    showPrompt(prompts[2], kInputRotate, Name32(0x42b6a37bu));
    showPrompt(prompts[3], kInputBack, Name32(0x28f3f59au));
  }
  else
  {
    // The placing step needs only two prompts, so the first and last, left over from composing,
    // are hidden.
    hidePrompt(prompts[0]);
    showPrompt(prompts[1], kInputConfirm, Name32(0x1cbbabbdu));
    showPrompt(prompts[2], kInputBack, Name32(0x28f3f59au));
    hidePrompt(prompts[3]);
  }
}

// ---- confirming and placing ----

bool PlayerMessages::confirm()
{
  // True means that the message was placed or authored. False does not always mean refusal: the
  // first successful confirm, which only moves on to placing, returns it too.
  if (ms_ReadIndex >= 0)
    return false;
  // One filled slot is enough; the others may stay empty.
  bool hasWord = false;
  for (int32_t i = 0; i < ms_WritingSlots.size(); ++i)
    hasWord = hasWord || ms_WritingSlots[i].wordId != 0;
  if (!ms_ConfirmStep)
  {
    if (!hasWord)
    {
      notify(kTextNoWord, 2.0f);
      playSound(kSoundDenied);
      return false;
    }
    // The flag is set before updatePrompts, which chooses the prompts by it.
    ms_ConfirmStep = true;
    setCursorsShown(false);
    placeAuthorBox();
    if (auto* text = ms_WritingPanel.authorText != nullptr ? ms_WritingPanel.authorText->getComponentByName<TextComponent>() : nullptr)
      text->setText(Tessel::Core::PlatformContext::getPlatformPlayerName(), true);
    updatePrompts();
    playSound(kSoundAccept);
    return false;
  }
  // beginWriting clears ms_PlacementValid, so a spot has to be found valid during the current
  // session before a second confirm can place anything.
  if (ms_PlacementValid && hasWord)
  {
    // Developers author offline messages where the panel stands instead of sending one.
    if (ms_PlayerMessageDeveloperMode)
      return authorOfflineMessage(ms_PlacementOverlapsOffline);
    // Only messages that are sent are held back by a blocked spot; the developer branch above
    // returns before this test.
    if (!ms_PlacementBlocked)
    {
      placeMessage();
      return true;
    }
  }
  playSound(kSoundDenied);
  return false;
}

// Picks the slot for a new message of p_Level: at the level's limit its oldest message, else the
// first free slot, else the oldest message of all. p_MaxId gives placeMessage the number to
// continue from.
int32_t PlayerMessages::chooseOwnSlot(Name32 p_Level, int32_t& p_MaxId)
{
  constexpr int32_t kFirst = kOwnSlotFirst;
  constexpr int32_t kEnd = kOwnSlotFirst + kOwnSlotCount;
  int32_t countHere = 0;
  int32_t oldestHere = -1;
  for (int32_t slot = kFirst; slot < kEnd; ++slot)
  {
    const OnlinePlayerMessageSlot& record = ms_Records[static_cast<size_t>(slot)];
    if (!record.valid || record.levelName != p_Level.getHash())
      continue;
    ++countHere;
    // The lowest id counts as the oldest, since new messages get higher numbers. With ids 3, 8, 9,
    // 12 and 15 in this level, the slot with 3 is reused.
    if (oldestHere < 0 || record.messageId < ms_Records[static_cast<size_t>(oldestHere)].messageId)
      oldestHere = slot;
  }
  int32_t firstFree = -1;
  int32_t oldestAll = kFirst;
  // The first slot only supplies starting values for the comparison; its validity is tested in the
  // loop.
  p_MaxId = ms_Records[static_cast<size_t>(kFirst)].messageId;
  for (int32_t slot = kFirst; slot < kEnd; ++slot)
  {
    const OnlinePlayerMessageSlot& record = ms_Records[static_cast<size_t>(slot)];
    if (!record.valid)
    {
      firstFree = slot;
      break;
    }
    if (record.messageId < ms_Records[static_cast<size_t>(oldestAll)].messageId)
      oldestAll = slot;
    if (record.messageId > p_MaxId)
      p_MaxId = record.messageId;
  }
  // The level's limit is tested before free slots, so one level cannot fill all of the player's
  // own slots.
  if (countHere >= kOwnMessagesPerLevel)
    return oldestHere;
  return firstFree >= 0 ? firstFree : oldestAll;
}

int32_t PlayerMessages::placeMessage()
{
  const Name32 level = LevelManager::getInstance()->getMainLevelName();
  int32_t maxId = 0;
  const int32_t target = chooseOwnSlot(level, maxId);
  // The record is completed before anything is stored or sent: the server, the local table, the
  // collider and the drawn shape all work from the same values.
  OnlinePlayerMessageSlot record;
  record.valid = true;
  record.messageId = maxId + 1;
  record.levelName = level.getHash();
  record.storyPhase = static_cast<uint8_t>(HardCodedGameplay::getStoryPhase());
  if (ms_WritingPanel.root != nullptr)
  {
    record.position = ms_WritingPanel.root->getPosition3D();
    const glm::quat orientation = ms_WritingPanel.root->getOrientation();
    // A quaternion of length zero has no direction to normalise, so it is replaced by the identity
    // rotation.
    const float length = glm::length(glm::vec4(orientation.x, orientation.y, orientation.z, orientation.w));
    record.rotation = length > 0.0f ? glm::normalize(orientation) : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  }
  record.textId = ms_AttachName.getHash();
  // The vocabulary has 100 words, so an id fits into a byte.
  for (int32_t i = 0; i < 3 && i < ms_WritingSlots.size(); ++i)
    record.words[i] = static_cast<uint8_t>(ms_WritingSlots[i].wordId);
  // The three parts carry the colours of slots 0, 1 and 2, in the order of the words.
  record.partA = static_cast<uint8_t>(ms_WritingSlots[0].colourId & 15);
  record.partB = static_cast<uint8_t>(ms_WritingSlots[1].colourId & 15);
  record.partC = static_cast<uint8_t>(ms_WritingSlots[2].colourId & 15);
  record.flag0 = ms_Vertical;
  record.flagLocal = false;
  record.flag1 = true;
  record.rated = false;
  record.ratingPositive = false;
  setItemCharge(kMessageItem, 1.0f);
  VTMasterserverConnection::sendPlayerMessage(record);
  // A message with at least one marker word also completes the message item of its level.
  if (countMarkerWords(record) != 0)
    completeLevelMessageItem(Name32(record.levelName));

  for (int32_t i = 0; i < ms_WritingSlots.size(); ++i)
  {
    WritingSlot& slot = ms_WritingSlots[i];
    // The slots are emptied only after the record has taken its words and colours. Position 0
    // makes selectSlot treat them as empty next time, and colour 0 is white.
    slot.category = slot.wordPosition = slot.wordId = slot.colourId = 0;
  }
  const size_t index = static_cast<size_t>(target);
  // The records, visibility flags, author kinds, colliders and read shapes share one index. When a
  // slot is reused, all of them must be overwritten, or the old message would remain in part.
  ms_Records[index] = record;
  ms_Visible[index] = true;
  ms_AuthorKinds[index] = kAuthorOwn;
  // The colliders and shapes have sizes of their own, so each is checked before use.
  if (target < ms_Colliders.size())
    ms_Colliders[target] = buildMessageCollider(record.position, record.rotation, record.flag0);
  if (target < ms_ReadShapes.size())
    showMessage(record, true, kAuthorOwn, ms_ReadShapes[target]);

  // The drone writes the message where it now stands: the placing object marks the spot and
  // the drone plays its writing effect with its writing item for a moment.
  Tessel::Core::Level* main = LevelManager::getInstance()->getMainLevel();
  // A missing level, drone or AI component skips only the effect; the message is already stored
  // and sent.
  GameObject* drone = main != nullptr ? main->getByName(kDroneObject) : nullptr;
  AIComponent* ai = drone != nullptr ? drone->findComponent<AIComponent>() : nullptr;
  if (ai != nullptr)
  {
    if (NodeComponent* node = getPlacingObject().getLive())
    {
      if (GameObject* marker = node->getGameObject())
      {
        marker->setActive(true);
        marker->setWorldPosition(record.position);
        marker->setWorldOrientation(record.rotation);
        if (auto* interaction = marker->findComponent<Tessel::Core::InteractionComponent>())
          interaction->setInteractorIgnored(true);
      }
    }
    if (auto* data = dynamic_cast<BaseDroneAIBehaviorData*>(ai->getAIBehaviorData()))
    {
      // The drone's own item is remembered here and put back straight after the event, so the
      // writing item is set only while fireEvent runs.
      const Name32 item = data->getDroneItemName();
      data->setDroneItem(kDroneWritingItem);
      // The event takes its arguments over and frees them.
      drone->fireEvent(kEventDroneWrites, new Tessel::Core::ObjectEventArgs(drone, drone, 0u));
      data->setDroneItem(item);
    }
  }
  playSound(kSoundAccept);
  ms_PanelActive = false;
  return target;
}

// ---- reading ----

void PlayerMessages::rateMessage(bool p_Liked)
{
  if (!ms_PanelActive || ms_ReadIndex < 0 || ms_ReadIndex >= kMessageSlotCount)
    return;
  const size_t slot = static_cast<size_t>(ms_ReadIndex);
  OnlinePlayerMessageSlot& record = ms_Records[slot];
  // This is worked out before the record is overwritten. Liking a message already liked gives
  // false and sends nothing, while changing from like to dislike gives true.
  const bool changed = !(record.rated && record.ratingPositive == p_Liked);
  record.rated = true;
  record.ratingPositive = p_Liked;
  // A dislike hides the message at once.
  ms_Visible[slot] = p_Liked;
  // Local messages keep their rating in the record and are not reported to the server.
  if (!record.flagLocal && changed)
    VTMasterserverConnection::sendPlayerMessageRating(record.messageId, p_Liked, record.tag);
  // The shape is redrawn even when the rating is unchanged, because the visibility has been set
  // again above.
  if (ms_ReadIndex < ms_ReadShapes.size())
    showMessage(record, ms_Visible[slot], ms_AuthorKinds[slot], ms_ReadShapes[ms_ReadIndex]);
  playSound(kSoundAccept);
  // Rating ends the reading: a second call is turned away by the check at the top.
  ms_PanelActive = false;
}

void PlayerMessages::closePanel(bool p_Force)
{
  // The sound is chosen before the flags change, and a panel that is already closed stays silent.
  if (ms_PanelActive || ms_ConfirmStep)
    playSound(kSoundBack);
  // Without force, backing out of the placing step only returns to composing; a second call then
  // closes the panel.
  if (p_Force || !ms_ConfirmStep)
  {
    // The next update closes reading or writing.
    ms_PanelActive = false;
    return;
  }
  // Cleared before updatePrompts, so that the composing prompts return. The slots still hold their
  // words and colours and are drawn again below.
  ms_ConfirmStep = false;
  setCursorsShown(true);
  setShown(ms_WritingPanel.authorBox, false);
  updatePrompts();
  for (int32_t slot = 0; slot < ms_WritingSlots.size(); ++slot)
    showSlotWord(slot);
}

bool PlayerMessages::isPanelActive() { return ms_PanelActive; }

// Only the confirm step is excluded, so this is also true while a message is being read.
bool PlayerMessages::isPanelEditing() { return ms_PanelActive && !ms_ConfirmStep; }

void PlayerMessages::resetPanelFlags()
{
  // Clears both flags without a sound and without redrawing shapes or prompts, unlike closePanel.
  ms_PanelActive = false;
  ms_ConfirmStep = false;
}
} // namespace Vantrel
