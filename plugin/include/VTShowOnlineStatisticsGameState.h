#pragma once
// The online statistics screen: a scrolling list of the player's own statistics and, when the
// master server answered, the players' averages beside them; and the game action that opens
// it from an action sequence.

#include "TesselCoreGameAction.h"
#include "TesselCoreGameState.h"
#include "TesselCoreSingleton.h"
#include "TesselFoundationName32.h"
#include "TesselFoundationMemory.h"

#include <vector>

namespace Tessel::UI3D
{
class Shape;
class TextListComponent;
} // namespace Tessel::UI3D

namespace Vantrel
{
class OnlineStatisticsDesc;
class OnlineStatisticsExDesc;
class OnlineStatistics;

class ShowOnlineStatisticsGameState : public Tessel::Core::GameState,
                                      public Tessel::Core::Singleton<ShowOnlineStatisticsGameState>
{
public:
  static constexpr float kClosePromptSeconds = 2.0f;
  // How long the screen waits for a pending reply while the connection is up, when the
  // request time-out setting cannot be read.
  static constexpr float kDefaultRequestTimeout = 10.0f;
  static inline const Tessel::Foundation::Name32 kCloseAction{0x1BA95AFFu};
  static inline const Tessel::Foundation::Name32 kScrollAction{0x297635ADu};

  explicit ShowOnlineStatisticsGameState(const Tessel::Core::TaskDesc* p_Desc);
  ~ShowOnlineStatisticsGameState() override;

  void onActivate() override;
  void onDeactivate() override;
  // The screen leaves only through close.
  bool isReadyForDeactivation() override { return false; }
  void initInputBindings() override;
  bool onInputAction(Tessel::Foundation::Name32 p_Action, uint32_t p_Flags, float p_Value) override;

  // Hides the hint and the sheet and leaves the stack when on top.
  void close();
  void showClosePrompt();
  // One frame: builds the list once the reply is in (or will not come), else scrolls and
  // runs the hint's clock.
  void update(float p_Seconds);
  // Fills the list with the own values and, with averages, the reply's beside them.
  void buildList(bool p_WithAverages);

  bool isBuildPending() const { return buildPending; }
  bool isPromptVisible() const { return promptVisible; }
  Tessel::UI3D::Shape* getSheet() const { return sheet; }
  Tessel::UI3D::TextListComponent* getStatisticsList() const { return statisticsList; }

  // Whole seconds as hours, two-digit minutes and two-digit seconds ("1:02:05").
  static Tessel::Foundation::String formatTime(float p_Seconds);

private:
  bool onListFinished(Tessel::Core::EventArgs& p_Args);
  void addSpacer();
  void addHeader(const Tessel::Foundation::String& p_Text);
  void addSection(const Tessel::Foundation::String& p_Title);
  // A row "label:   own" (and "   average" with averages); none when the label has no text.
  bool addRow(Tessel::Foundation::Name32 p_Label, const Tessel::Foundation::String& p_Own,
              const Tessel::Foundation::String& p_Average, bool p_WithAverages);
  void addGeneralSection(const OnlineStatisticsDesc& p_Desc, const OnlineStatisticsExDesc& p_ExDesc,
                         const OnlineStatistics& p_Statistics, bool p_WithAverages);
  void addTopKillerSection(const OnlineStatisticsDesc& p_Desc, const OnlineStatistics& p_Statistics, bool p_WithAverages);
  void addLevelSection(Tessel::Foundation::Name32 p_Level, bool p_TimeOnly, const OnlineStatisticsDesc& p_Desc,
                       const OnlineStatistics& p_Statistics, bool p_WithAverages);
  void addBossSection(Tessel::Foundation::Name32 p_Boss, const OnlineStatisticsDesc& p_Desc,
                      const OnlineStatistics& p_Statistics, bool p_WithAverages);

  bool buildPending = false;
  Tessel::UI3D::Shape* sheet = nullptr;
  Tessel::UI3D::TextListComponent* statisticsList = nullptr;
  Tessel::UI3D::Shape* closePrompt = nullptr;
  bool promptVisible = false;
  float promptTime = 0.0f;
  // Seconds the screen has waited for the pending reply.
  float m_WaitTime = 0.0f;
};

// The data of one run of the action: whether it only sends the statistics request.
class ShowOnlineStatisticsActionDataDesc : public Tessel::Core::GameActionDataDesc
{
public:
  ShowOnlineStatisticsActionDataDesc() : GameActionDataDesc(Tessel::Foundation::Name32(0xB560F9B3u)) {}
  void setToDefault() override;
  // The type name, then the flag.
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  bool requestOnly = false;
};

class ShowOnlineStatisticsAction;

class ShowOnlineStatisticsActionData : public Tessel::Core::GameActionData
{
public:
  explicit ShowOnlineStatisticsActionData(ShowOnlineStatisticsAction* p_Action);
  static Tessel::Foundation::Name32 getDataTypeName() { return Tessel::Foundation::Name32(0xB560F9B3u); }
  Tessel::Foundation::Name32 getTypeName() const override { return getDataTypeName(); }
  // The flag under the property name 0xC6C16CDC, after the base's.
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  bool initFromDescription(const Tessel::Core::GameActionDataDesc& p_Desc) override;
  bool saveToDescription(Tessel::Core::GameActionDataDesc& p_Desc) const override;

  void setRequestOnly(bool p_RequestOnly) { requestOnly = p_RequestOnly; }
  bool getRequestOnly() const { return requestOnly; }

  bool requestOnly = false;
};

// Opens the statistics screen from an action sequence, which hears when it closes; or only
// sends the statistics request.
class ShowOnlineStatisticsAction : public Tessel::Core::GameAction
{
public:
  static ShowOnlineStatisticsAction& getInstance();
  static Tessel::Foundation::Name32 getName() { return Tessel::Foundation::Name32("ShowOnlineStatistics"); }

  Tessel::Core::Ptr<Tessel::Core::GameActionData> createData() override { return createStatisticsData(); }
  Tessel::Core::Ptr<ShowOnlineStatisticsActionData> createStatisticsData();
  // p_Handler: the caller's EventHandler (may be null); p_Connection: its
  // Ptr<Object::Connection> slot, which takes the screen's deactivation connection.
  void run(Tessel::Core::GameObject* p_Object, Tessel::Core::GameActionData* p_Data, void* p_Handler,
           void* p_Connection) override;
};
} // namespace Vantrel
