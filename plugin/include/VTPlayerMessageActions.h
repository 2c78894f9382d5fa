#pragma once
// The two game actions of the player messages: "WritePlayerMessage" opens the writing panel,
// "RatePlayerMessage" opens a placed message in the reading panel, from which the player rates
// it. Game data names them (the rating object's default interaction runs "RatePlayerMessage"
// with the focused slot in its data); each action is one static instance registered under its
// type name at start-up.

#include "TesselCoreGameAction.h"
#include "TesselCorePtr.h"
#include "TesselFoundationJsonUtil.h"
#include "TesselFoundationName32.h"

#include <cstdint>

namespace Vantrel
{
class WritePlayerMessageActionDataDesc : public Tessel::Core::GameActionDataDesc
{
public:
  WritePlayerMessageActionDataDesc();
  ~WritePlayerMessageActionDataDesc() override = default;
};

class WritePlayerMessageActionData : public Tessel::Core::GameActionData
{
public:
  static Tessel::Foundation::Name32 getDataTypeName() { return Tessel::Foundation::Name32(0x24e70107u); }
  WritePlayerMessageActionData();
  ~WritePlayerMessageActionData() override = default;
  Tessel::Foundation::Name32 getTypeName() const override { return getDataTypeName(); }
  Tessel::Core::Ptr<Tessel::Core::GameActionDataDesc> createDescriptionObject() const override;
};

class WritePlayerMessageAction : public Tessel::Core::GameAction
{
public:
  WritePlayerMessageAction();
  ~WritePlayerMessageAction() override = default;
  static WritePlayerMessageAction& getInstance();
  // Opens the writing panel; the data is not read.
  void run(Tessel::Core::GameObject* p_Object, Tessel::Core::GameActionData* p_Data, void* p_Argument1 = nullptr,
           void* p_Argument2 = nullptr) override;
  Tessel::Core::Ptr<Tessel::Core::GameActionData> createData() override;
};

class RatePlayerMessageActionDataDesc : public Tessel::Core::GameActionDataDesc
{
public:
  RatePlayerMessageActionDataDesc();
  ~RatePlayerMessageActionDataDesc() override = default;
};

class RatePlayerMessageActionData : public Tessel::Core::GameActionData
{
public:
  static Tessel::Foundation::Name32 getDataTypeName() { return Tessel::Foundation::Name32(0xa18ef186u); }
  // The reflected name of the slot the run opens.
  static Tessel::Foundation::Name32 getMessageIndexName() { return Tessel::Foundation::Name32(0x2c92724bu); }
  RatePlayerMessageActionData();
  ~RatePlayerMessageActionData() override = default;
  Tessel::Foundation::Name32 getTypeName() const override { return getDataTypeName(); }
  // "MessageIndex" alone: the base's properties are not offered.
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  Tessel::Core::Ptr<Tessel::Core::GameActionDataDesc> createDescriptionObject() const override;

  void setMessageIndex(int32_t p_Slot) { m_MessageIndex = p_Slot; }
  int32_t getMessageIndex() const { return m_MessageIndex; }

private:
  int32_t m_MessageIndex = 0;
};

class RatePlayerMessageAction : public Tessel::Core::GameAction
{
public:
  RatePlayerMessageAction();
  ~RatePlayerMessageAction() override = default;
  static RatePlayerMessageAction& getInstance();
  // Opens the data's message slot for reading; data of another type, or none, does nothing,
  // and a slot outside the message table is refused with a warning.
  void run(Tessel::Core::GameObject* p_Object, Tessel::Core::GameActionData* p_Data, void* p_Argument1 = nullptr,
           void* p_Argument2 = nullptr) override;
  Tessel::Core::Ptr<Tessel::Core::GameActionData> createData() override;
};

namespace PlayerMessageActions
{
// Makes sure both actions are registered and lets level descriptions name them: a
// "WritePlayerMessage" entry, and a "RatePlayerMessage" entry with an optional whole-number
// "MessageIndex".
void registerActions();
bool runWriteFromLevel(Tessel::Core::GameObject& p_Object, const rapidjson::Value& p_Entry, Tessel::Foundation::String& p_Reason);
bool runRateFromLevel(Tessel::Core::GameObject& p_Object, const rapidjson::Value& p_Entry, Tessel::Foundation::String& p_Reason);
} // namespace PlayerMessageActions
} // namespace Vantrel
