/*
 * Defines two game actions: one starts the writing of a player message, the other opens the
 * message in a given table slot. Both can be run with a data object through run(), or from a
 * level's JSON entry through the runners at the end, which build that data object and call the
 * same run(). registerActions() has to be called before level content can find the runners. The
 * slot index is checked in run() itself, so both ways in pass the same range test.
 */
#include "VTPlayerMessageActions.h"

#include "TesselCoreLevelContent.h"
#include "TesselCoreLog.h"
#include "TesselCoreProperty.h"
#include "TesselFoundationStringUtil.h"
#include "VTOnlinePlayerMessages.h"

namespace Vantrel
{
using Tessel::Core::GameActionData;
using Tessel::Core::GameActionDataDesc;
using Tessel::Core::GameObject;
using Tessel::Core::Ptr;
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;

namespace
{
// The two actions live for the whole run, registered under their type names from start-up on.
WritePlayerMessageAction s_WriteAction;
RatePlayerMessageAction s_RateAction;

void warn(int p_Line, const String& p_Text)
{
  // Without a default log the warning is dropped, and the caller carries on as if it had been
  // written.
  if (Tessel::Core::Log* log = Tessel::Core::LogManager::getDefaultLog())
    log->logMessage(__FILE__, "Vantrel::RatePlayerMessageAction::run", p_Line, 2, p_Text);
}

// The description of an action's data: of the type, at its defaults, named as the type.
template <typename Desc>
Ptr<GameActionDataDesc> makeDescription(Name32 p_TypeName)
{
  // The name is set after setToDefault(), so the defaults cannot replace it. The template gives
  // both data types the same sequence.
  Ptr<GameActionDataDesc> desc(new Desc());
  desc->setToDefault();
  desc->setName(p_TypeName);
  return desc;
}
} // namespace

// ---- writing ----

WritePlayerMessageActionDataDesc::WritePlayerMessageActionDataDesc() : GameActionDataDesc(WritePlayerMessageActionData::getDataTypeName()) {}

WritePlayerMessageActionData::WritePlayerMessageActionData() : GameActionData(getDataTypeName()) {}

Ptr<GameActionDataDesc> WritePlayerMessageActionData::createDescriptionObject() const
{
  return makeDescription<WritePlayerMessageActionDataDesc>(getDataTypeName());
}

WritePlayerMessageAction::WritePlayerMessageAction() : GameAction(WritePlayerMessageActionData::getDataTypeName()) {}

WritePlayerMessageAction& WritePlayerMessageAction::getInstance() { return s_WriteAction; }

void WritePlayerMessageAction::run(GameObject* p_Object, GameActionData* p_Data, void* p_Argument1, void* p_Argument2)
{
  // Writing needs no input: the object, the data and both arguments are left unread, so a null for
  // any of them does no harm here.
  PlayerMessages::beginWriting();
}

Ptr<GameActionData> WritePlayerMessageAction::createData() { return Ptr<GameActionData>(new WritePlayerMessageActionData()); }

// ---- rating ----

RatePlayerMessageActionDataDesc::RatePlayerMessageActionDataDesc() : GameActionDataDesc(RatePlayerMessageActionData::getDataTypeName()) {}

RatePlayerMessageActionData::RatePlayerMessageActionData() : GameActionData(getDataTypeName()) {}

void RatePlayerMessageActionData::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  using D = RatePlayerMessageActionData;
  // One static descriptor serves every data object of this type. The entry pairs it with this
  // object's address, so the list must not be used after the object is gone.
  static Tessel::Core::GenericProperty<D, int32_t> s_MessageIndex(getMessageIndexName(), &D::setMessageIndex, &D::getMessageIndex);
  p_List.push_back(Tessel::Core::PropertyEntry{&s_MessageIndex, reinterpret_cast<uintptr_t>(this)});
}

Ptr<GameActionDataDesc> RatePlayerMessageActionData::createDescriptionObject() const
{
  return makeDescription<RatePlayerMessageActionDataDesc>(getDataTypeName());
}

RatePlayerMessageAction::RatePlayerMessageAction() : GameAction(RatePlayerMessageActionData::getDataTypeName()) {}

RatePlayerMessageAction& RatePlayerMessageAction::getInstance() { return s_RateAction; }

void RatePlayerMessageAction::run(GameObject* p_Object, GameActionData* p_Data, void* p_Argument1, void* p_Argument2)
{
  // Null data and data of another action both end the call quietly. The dynamic_cast below then
  // confirms the class itself, since a type name is only a value the object reports.
  if (p_Data == nullptr || p_Data->getTypeName() != RatePlayerMessageActionData::getDataTypeName())
    return;
  const auto* data = dynamic_cast<const RatePlayerMessageActionData*>(p_Data);
  if (data == nullptr)
    return;
  const int32_t slot = data->getMessageIndex();
  // The index comes from game data: a slot outside the table would read past it.
  if (slot < 0 || slot >= PlayerMessages::kMessageSlotCount)
  {
    warn(__LINE__, "Message slot " + Tessel::Foundation::StringUtil::toString(slot) + " lies outside the message table; nothing is opened.");
    return;
  }
  PlayerMessages::openMessage(slot);
}

Ptr<GameActionData> RatePlayerMessageAction::createData() { return Ptr<GameActionData>(new RatePlayerMessageActionData()); }

// ---- registration ----

namespace PlayerMessageActions
{
void registerActions()
{
  // The runners are filed under the data type names, the same names the actions and their data
  // objects are constructed with.
  Tessel::Core::LevelContent::setActionRunner(WritePlayerMessageActionData::getDataTypeName(), &runWriteFromLevel);
  Tessel::Core::LevelContent::setActionRunner(RatePlayerMessageActionData::getDataTypeName(), &runRateFromLevel);
}

bool runWriteFromLevel(GameObject& p_Object, const rapidjson::Value& p_Entry, String& p_Reason)
{
  // The entry is not read, as this action has no settings. The local Ptr holds the data object
  // until run() has returned.
  Ptr<GameActionData> data = WritePlayerMessageAction::getInstance().createData();
  WritePlayerMessageAction::getInstance().run(&p_Object, data.get());
  return true;
}

bool runRateFromLevel(GameObject& p_Object, const rapidjson::Value& p_Entry, String& p_Reason)
{
  Ptr<GameActionData> data = RatePlayerMessageAction::getInstance().createData();
  // The static_cast is valid because this action's createData() makes exactly a
  // RatePlayerMessageActionData.
  auto* rate = static_cast<RatePlayerMessageActionData*>(data.get());
  // An entry without "MessageIndex" keeps the index the data object was constructed with. A value
  // such as 2.5 or "3" is refused with a reason, and the action does not run.
  if (p_Entry.IsObject() && p_Entry.HasMember("MessageIndex"))
  {
    if (!p_Entry["MessageIndex"].IsInt())
    {
      p_Reason = "\"MessageIndex\" is not a whole number";
      return false;
    }
    rate->setMessageIndex(p_Entry["MessageIndex"].GetInt());
  }
  // A whole number outside the table, such as -1, still returns true: run() logs the warning and
  // opens nothing.
  RatePlayerMessageAction::getInstance().run(&p_Object, rate);
  return true;
}
} // namespace PlayerMessageActions
} // namespace Vantrel
