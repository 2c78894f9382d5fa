/*
 * Drives single steps of the frame on the CPU: render sizes, frame counter and scaled time,
 * immediate tasks, deferred create and destroy lists, and resource preparation jobs. The tests
 * write System's static state directly, call one step and read that state back. Where order
 * matters, small callbacks append to global vectors, which a test or fixture clears first and then
 * compares with the expected sequence. System's state is shared by the whole process, so the
 * fixtures save it in SetUp and put it back in TearDown.
 */
#include "TesselRendererResourcePreparation.h"
#include "TesselRendererResourceTypeRegistry.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererTaskScheduler.h"
#include "TesselRendererSystemFrame.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

using namespace Tessel::Renderer;
using Resources::Ref;
using Resources::RefList;
using Testing::LogCapture;
namespace Tasks = Tessel::Renderer::Tasks;

// ---- Render sizes ------------------------------------------------------------------------------

TEST(SystemFrameRenderSize, EachSizeClassResolvesAgainstTheSettings)
{
  // The settings are static and other tests in the process see them. The checks in the loop are
  // EXPECTs, which do not leave the function, so the restore at the end is reached even when a
  // size is wrong.
  const glm::uvec2 savedBackbuffer = Settings::ms_GeneralSettings.backbufferSize;
  const glm::uvec2 savedCubeMap = Settings::ms_QualitySettings.cubeMapProcessingResolution;
  Settings::ms_GeneralSettings.backbufferSize = glm::uvec2(1921u, 1081u);
  Settings::ms_QualitySettings.cubeMapProcessingResolution = glm::uvec2(256u, 256u);

  struct Case
  {
    // Class 2 halves the backbuffer and class 3 quarters it: 1921 >> 1 is 960 and 1081 >> 2 is
    // 270. Class 4 takes the cube map resolution instead, which is why that setting is given a
    // value unlike any backbuffer fraction.
    uint8_t sizeClass;
    uint32_t width;
    uint32_t height;
  };
  // Odd sizes show that the shifts truncate; unknown classes fall back to the backbuffer.
  const Case cases[] = {{1u, 1921u, 1081u}, {2u, 960u, 540u},   {3u, 480u, 270u},   {4u, 256u, 256u},
                        {5u, 1920u, 1080u}, {0u, 1921u, 1081u}, {6u, 1921u, 1081u}, {255u, 1921u, 1081u}};
  for (const Case& c : cases)
  {
    // No case expects 7 x 7, so a size class that left the extent unwritten would fail.
    VkExtent2D extent = {7u, 7u};
    System::getRenderSizeExtent(extent, c.sizeClass);
    EXPECT_EQ(extent.width, c.width) << "class " << int(c.sizeClass);
    EXPECT_EQ(extent.height, c.height) << "class " << int(c.sizeClass);
  }

  Settings::ms_GeneralSettings.backbufferSize = savedBackbuffer;
  Settings::ms_QualitySettings.cubeMapProcessingResolution = savedCubeMap;
}

// ---- Frame bookkeeping -------------------------------------------------------------------------

class SystemFrameStateTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_SavedCounter = System::ms_FrameCounter;
    m_SavedBufferIndex = System::ms_FrameBufferIndex;
    m_SavedScaledTime = System::ms_ScaledTime;
    m_SavedTimeScale = System::ms_TimeScale;
    // advanceFrameState rewinds the per-frame allocator, so the allocator has to exist before a
    // test in this fixture calls it. TearDown leaves it initialised.
    Memory::initFrameAllocator();
  }
  void TearDown() override
  {
    System::ms_FrameCounter = m_SavedCounter;
    System::ms_FrameBufferIndex = m_SavedBufferIndex;
    System::ms_ScaledTime = m_SavedScaledTime;
    System::ms_TimeScale = m_SavedTimeScale;
  }

  uint32_t m_SavedCounter = 0u;
  uint32_t m_SavedBufferIndex = 0u;
  float m_SavedScaledTime = 0.0f;
  float m_SavedTimeScale = 1.0f;
};

// The four steps start from counter 41 and time 10. The time goes 10, 10.5, 11, 11, because the
// first step has a scale of 0 and the last a delta of 0, while the counter still climbs from 42 to
// 45.
TEST_F(SystemFrameStateTest, TheCounterAlwaysAdvancesWhileScaledTimeFollowsTheTimeScale)
{
  struct Case
  {
    float deltaTime;
    float timeScale;
    float scaledTimeAdded;
  };
  const Case cases[] = {{0.033f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.5f}, {0.25f, 2.0f, 0.5f}, {0.0f, 1.0f, 0.0f}};
  System::ms_FrameCounter = 41u;
  System::ms_ScaledTime = 10.0f;
  uint32_t expectedCounter = 41u;
  float expectedTime = 10.0f;
  for (const Case& c : cases)
  {
    System::ms_TimeScale = c.timeScale;
    System::advanceFrameState(c.deltaTime);
    ++expectedCounter;
    // The expectation is a running sum and not a value per case, so an error in one step also
    // shows in the steps after it.
    expectedTime += c.scaledTimeAdded;
    EXPECT_EQ(System::ms_FrameCounter, expectedCounter);
    // The buffer index is the lowest bit of the new counter, which alternates between two buffers:
    // counters 42, 43, 44 and 45 give 0, 1, 0 and 1.
    EXPECT_EQ(System::ms_FrameBufferIndex, expectedCounter & 1u);
    EXPECT_FLOAT_EQ(System::ms_ScaledTime, expectedTime) << "delta " << c.deltaTime << " scale " << c.timeScale;
  }
}

TEST_F(SystemFrameStateTest, ThePerFrameAllocatorStartsEveryFrameEmpty)
{
  // The allocation has to move the offset first. Without these two ASSERTs the final comparison
  // would also hold for an allocator that was never used.
  ASSERT_NE(Memory::frameAllocate(1024u, 16u), nullptr);
  ASSERT_GT(Memory::Internal::g_FrameAllocator.m_Offset, Memory::Internal::g_FrameAllocator.m_StartOffset);
  System::advanceFrameState(0.0f);
  EXPECT_EQ(Memory::Internal::g_FrameAllocator.m_Offset, Memory::Internal::g_FrameAllocator.m_StartOffset);
}

// ---- Immediate tasks ---------------------------------------------------------------------------

namespace
{
// Calls are appended without a lock, so this relies on runImmediateTasks running its tasks one
// after another.
std::vector<std::string> g_TaskCalls;

void lateTask(float, uint8_t p_FrustumSetIndex)
{
  g_TaskCalls.push_back("late:" + std::to_string(p_FrustumSetIndex));
}

// Logs the delta in whole milliseconds. The float 0.02f is slightly below 0.02, but the float
// product with 1000 rounds to 20 before the cast truncates it. The size check makes the task
// register lateTask once; without it the list would grow in each run. The push_back can move the
// list's storage while runImmediateTasks is walking it, so that loop must not keep references
// across the call.
void registeringTask(float p_DeltaTime, uint8_t)
{
  g_TaskCalls.push_back("registering:" + std::to_string(int(p_DeltaTime * 1000.0f)));
  // Registered from inside a frame's task run: runs from the next run on.
  if (System::ms_ImmediateTasks.size() == 1u)
    System::ms_ImmediateTasks.push_back({Foundation::Name("LateTask").m_Hash, &lateTask});
}
} // namespace

TEST(SystemFrameImmediateTasks, ATaskRegisteredLateRunsFromTheNextFrameOnAndTheListIsKept)
{
  LogCapture logCapture;
  const Foundation::Vector<TaskEntry> saved = System::ms_ImmediateTasks;
  System::ms_ImmediateTasks.clear();
  g_TaskCalls.clear();
  System::ms_ImmediateTasks.push_back({Foundation::Name("RegisteringTask").m_Hash, &registeringTask});

  // The list grows from one entry to two during this run, yet the new task stays silent: the run
  // covers the entries present when it began.
  System::runImmediateTasks(0.016f);
  EXPECT_EQ(g_TaskCalls, (std::vector<std::string>{"registering:16"}));
  ASSERT_EQ(System::ms_ImmediateTasks.size(), 2u);

  // Both entries now run in the order they were registered. The late task logs 0 because immediate
  // tasks are handed frustum set 0.
  System::runImmediateTasks(0.02f);
  System::runImmediateTasks(0.02f);
  EXPECT_EQ(g_TaskCalls, (std::vector<std::string>{"registering:16", "registering:20", "late:0", "registering:20", "late:0"}));
  EXPECT_EQ(System::ms_ImmediateTasks.size(), 2u);
  // Each task is timed under its own name.
  EXPECT_NE(Statistics::ms_CpuTimings.find(Foundation::Name("Immediate Task: LateTask").m_Hash),
            Statistics::ms_CpuTimings.end());

  System::ms_ImmediateTasks = saved;
}

// ---- Deferred resource lists -------------------------------------------------------------------

namespace
{
// One log for all recorders, so the order across types and across create and destroy calls can be
// compared as a single sequence.
std::vector<std::string> g_DeferredCalls;

// The registry stores plain function pointers that carry no data of their own. Making the type id
// a template parameter gives each type its own function, which can then log the type it was called
// for.
template <uint16_t TypeId>
void recordCreateInternal(RefList& p_Refs)
{
  g_DeferredCalls.push_back("create " + std::to_string(TypeId) + " x" + std::to_string(p_Refs.size()));
}
template <uint16_t TypeId>
void recordDestroyInternal(RefList& p_Refs)
{
  g_DeferredCalls.push_back("destroyInternal " + std::to_string(TypeId) + " x" + std::to_string(p_Refs.size()));
}
// Takes a single Ref where the two recorders above take a whole list, so a list of two gives one
// "destroyInternal" entry but two "destroy" entries.
template <uint16_t TypeId>
void recordDestroy(Ref p_Ref)
{
  g_DeferredCalls.push_back("destroy " + std::to_string(TypeId) + " #" + std::to_string(p_Ref.d.id));
}
template <uint16_t TypeId>
void registerRecordingType()
{
  Resources::ResourceManager::registerResourceType(TypeId, &recordCreateInternal<TypeId>, &recordDestroyInternal<TypeId>,
                                                   &recordDestroy<TypeId>);
}

// A create function that queues one more resource of its own type while it runs.
void createAndQueueAnother(RefList& p_Refs)
{
  // The list must not be empty, since front() is read at once. Only id 1 queues a follow-up; if id
  // 2 did so too, the pending list would never run dry.
  g_DeferredCalls.push_back("create 7 #" + std::to_string(p_Refs.front().d.id));
  if (p_Refs.front().d.id == 1u)
    System::queueCreate(Ref(2u, 0u, 7u));
}

class SystemFrameDeferredListsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_SavedRegistry = System::ms_ResourceTypeRegistry;
    Resources::ResourceManager::initRegistry();
    // The queue functions pick a list by the Ref's type, so each table needs one list per type
    // before anything is queued. Assigning empty lists also drops whatever an earlier test left
    // behind.
    for (Foundation::Vector<RefList>* lists :
         {&System::ms_PendingCreateRefs, &System::ms_PendingRecreateRefs, &System::ms_PendingDestroyRefs})
      lists->assign(Resources::ResourceType::kCount, RefList());
    // The ids are spread out so that the direction in which the types are walked shows in the log.
    // Other types have no recorder unless a test registers one.
    registerRecordingType<3u>();
    registerRecordingType<12u>();
    registerRecordingType<30u>();
    g_DeferredCalls.clear();
  }
  void TearDown() override
  {
    for (Foundation::Vector<RefList>* lists :
         {&System::ms_PendingCreateRefs, &System::ms_PendingRecreateRefs, &System::ms_PendingDestroyRefs})
      lists->assign(Resources::ResourceType::kCount, RefList());
    // Puts the real functions back, so that later tests do not call the recorders.
    System::ms_ResourceTypeRegistry = m_SavedRegistry;
  }

  Foundation::Vector<Resources::ResourceTypeRegistryEntry> m_SavedRegistry;
};
} // namespace

TEST_F(SystemFrameDeferredListsTest, EveryDestroyListIsHandledFromTheTopTypeDownBeforeAnyCreateList)
{
  // Queued in an order that differs from the processing order on purpose.
  System::queueCreate(Ref(1u, 0u, 3u));
  // In a Ref the first argument is the id that the recorders print and the third is the type that
  // selects the list.
  System::queueCreate(Ref(2u, 0u, 30u));
  System::queueDestruction(Ref(5u, 0u, 3u));
  System::queueDestruction(Ref(6u, 0u, 3u));
  System::queueRecreate(Ref(7u, 0u, 12u));
  System::queueDestruction(Ref(8u, 0u, 30u));
  System::queueCreate(Ref(9u, 0u, 12u));

  System::processDeferredResources();

  // Destroy work runs through types 30, 12, 3 and create work through 3, 12, 30. The recreated
  // resource of type 12 gets "destroyInternal" without "destroy", because its Ref lives on. Type
  // 12 is created twice, once from the recreate list and once from the create list, as the two are
  // not merged.
  const std::vector<std::string> expected = {
      "destroyInternal 30 x1", "destroy 30 #8", "destroyInternal 12 x1", "destroyInternal 3 x2", "destroy 3 #5",
      "destroy 3 #6",          "create 3 x1",   "create 12 x1",          "create 12 x1",         "create 30 x1"};
  EXPECT_EQ(g_DeferredCalls, expected);
  for (size_t i = 0u; i < Resources::ResourceType::kCount; ++i)
  {
    EXPECT_TRUE(System::ms_PendingCreateRefs[i].empty()) << i;
    EXPECT_TRUE(System::ms_PendingRecreateRefs[i].empty()) << i;
    EXPECT_TRUE(System::ms_PendingDestroyRefs[i].empty()) << i;
  }

  g_DeferredCalls.clear();
  System::processDeferredResources();
  EXPECT_TRUE(g_DeferredCalls.empty()) << "emptied lists are not processed again";
}

TEST_F(SystemFrameDeferredListsTest, WhatACreateFunctionQueuesWaitsForTheNextFrame)
{
  Resources::ResourceManager::registerResourceType(7u, &createAndQueueAnother, &recordDestroyInternal<7u>, &recordDestroy<7u>);
  System::queueCreate(Ref(1u, 0u, 7u));
  // While this runs, the create function adds resource 2 to the pending list of its own type.
  // Clearing that list after the call would lose resource 2, and walking it live would create
  // resource 2 in the same frame; the next two checks rule out both.
  System::processDeferredResources();
  EXPECT_EQ(g_DeferredCalls, (std::vector<std::string>{"create 7 #1"}));
  ASSERT_EQ(System::ms_PendingCreateRefs[7].size(), 1u);
  System::processDeferredResources();
  EXPECT_EQ(g_DeferredCalls, (std::vector<std::string>{"create 7 #1", "create 7 #2"}));
  EXPECT_TRUE(System::ms_PendingCreateRefs[7].empty());
}

TEST_F(SystemFrameDeferredListsTest, AResourceReleasedTwiceInAFrameIsDestroyedOnce)
{
  System::queueDestruction(Ref(4u, 0u, 12u));
  System::queueDestruction(Ref(4u, 0u, 12u));
  System::processDeferredResources();
  // The "x1" shows that the duplicate is gone before the internal destroy function sees the list,
  // not just before the final destroy.
  EXPECT_EQ(g_DeferredCalls, (std::vector<std::string>{"destroyInternal 12 x1", "destroy 12 #4"}));
}

TEST_F(SystemFrameDeferredListsTest, AQueuedTypeWithoutCreateFunctionIsReportedAndItsListEmptied)
{
  LogCapture logCapture;
  // Type 20 is registered neither by the fixture nor here, so its function pointers are unset.
  System::queueCreate(Ref(1u, 0u, 20u));
  System::queueRecreate(Ref(2u, 0u, 20u));
  System::processDeferredResources();
  // The log is searched for the text of the checked expression, so renaming the registry or its
  // fields breaks this test. The count is a lower bound because the create and the recreate list
  // both need the create function.
  EXPECT_GE(logCapture.count("ms_ResourceTypeRegistry[i].createInternalResourcesFunction"), 1u);
  EXPECT_GE(logCapture.count("ms_ResourceTypeRegistry[i].destroyInternalResourcesFunction"), 1u);
  EXPECT_TRUE(System::ms_PendingCreateRefs[20].empty());
  EXPECT_TRUE(System::ms_PendingRecreateRefs[20].empty());
}

// ---- Resource preparation jobs -----------------------------------------------------------------

namespace
{
// Filled without a lock and compared in order, so the jobs of this test must run one at a time,
// unlike those that fill g_Ranges further down.
std::vector<uint32_t> g_PreparedIds;

// The range is half open and indexes the whole list: p_End is one past the last Ref to read.
void collectPrepared(const Ref* p_Refs, uint32_t p_First, uint32_t p_End)
{
  for (uint32_t i = p_First; i < p_End; ++i)
    g_PreparedIds.push_back(p_Refs[i].d.id);
}
} // namespace

TEST(SystemFrameResourcePreparation, TaskObjectsAreKeptBetweenRunsAndJobsSeeTheListAsItIsWhenTheyRun)
{
  g_PreparedIds.clear();
  System::runResourcePreparation();
  EXPECT_TRUE(System::ms_ResourcePreparationTasks.empty()) << "no job, no task";

  // The jobs refer to these vectors, so both must outlive the run that consumes them.
  Foundation::Vector<Ref> first = {Ref(1u, 0u, 17u)};
  Foundation::Vector<Ref> second = {Ref(2u, 0u, 17u), Ref(3u, 0u, 17u)};
  System::queueResourcePreparation(&collectPrepared, first);
  System::queueResourcePreparation(&collectPrepared, second);
  ASSERT_EQ(System::ms_ResourcePreparationJobs.size(), 2u);
  // Grown after queueing: the job reads the vector itself, not a copy.
  second.push_back(Ref(4u, 0u, 17u));
  System::runResourcePreparation();
  EXPECT_EQ(g_PreparedIds, (std::vector<uint32_t>{1u, 2u, 3u, 4u}));
  EXPECT_TRUE(System::ms_ResourcePreparationJobs.empty());
  ASSERT_EQ(System::ms_ResourcePreparationTasks.size(), 2u);
  // Kept to compare identity later. With one job instead of two, the task list is cut to one entry
  // and the first object stays at the same address.
  const Tessel::Renderer::Internal::ResourcePreparationTask* firstTask = System::ms_ResourcePreparationTasks[0].get();

  System::queueResourcePreparation(&collectPrepared, first);
  System::runResourcePreparation();
  ASSERT_EQ(System::ms_ResourcePreparationTasks.size(), 1u);
  EXPECT_EQ(System::ms_ResourcePreparationTasks[0].get(), firstTask) << "the first task object is reused";
  EXPECT_EQ(System::ms_ResourcePreparationTasks[0]->m_RunningSubTaskCount.load(), 0u);

  // A run without jobs cuts the task list to nothing, so task objects last only as long as
  // consecutive runs have work for them.
  System::runResourcePreparation();
  EXPECT_TRUE(System::ms_ResourcePreparationTasks.empty());
}

TEST(SystemFrameScenePreparation, TheSwitchSkipsTheSceneBatchButNeverTheFrustumMatrices)
{
  using namespace Resources;
  Foundation::NameTable::init();
  Camera::initializeResourceType(2u, ResourceType::kCamera);
  Frustum::initializeResourceType(4u, ResourceType::kFrustum);
  Light::initializeResourceType(2u, ResourceType::kLight);
  Decal::initializeResourceType(2u, ResourceType::kDecal);
  FogVolume::initializeResourceType(2u, ResourceType::kFogVolume);
  IrradianceProbe::initializeResourceType(2u, ResourceType::kIrradianceProbe);
  SpecularProbe::initializeResourceType(2u, ResourceType::kSpecularProbe);

  const Ref light = Light::createResource(Foundation::Name("PointLight"));
  SOA_RES(Light, descLightType, light) = 0u;
  SOA_RES(Light, descPosition, light) = glm::vec3(1.0f, 2.0f, 3.0f);
  SOA_RES(Light, descRange, light) = 4.0f;
  const Ref frustum = Frustum::createResource(Foundation::Name("Frustum"));
  // A translation and a scale do not commute, so a swapped product is caught: projection * view
  // moves z by 0.5 * -5 = -2.5, view * projection by -5. These values are exact in floating point,
  // which allows the plain comparison below.
  const glm::mat4 view = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, -5.0f));
  const glm::mat4 projection = glm::scale(glm::mat4(1.0f), glm::vec3(2.0f, 3.0f, 0.5f));
  SOA_RES(Frustum, descViewMatrix, frustum) = view;
  SOA_RES(Frustum, descProjectionMatrix, frustum) = projection;

  struct Case
  {
    bool scenePreparation;
    glm::vec4 boundingSphere;
  };
  // A value the preparation would not produce for this light. With the switch off it must survive;
  // with it on, the sphere becomes the light's position with its range as radius, (1, 2, 3, 4).
  const glm::vec4 untouched(9.0f);
  const Case cases[] = {{false, untouched}, {true, glm::vec4(1.0f, 2.0f, 3.0f, 4.0f)}};
  for (const Case& c : cases)
  {
    // Both outputs are reset for each case, so a result left by the previous case cannot pass for
    // a new one.
    SOA_RES(Light, boundingSphere, light) = untouched;
    SOA_RES(Frustum, viewProjectionMatrix, frustum) = glm::mat4(0.0f);
    System::ms_ScenePreparationEnabled = c.scenePreparation;
    System::prepareSceneResources();
    EXPECT_EQ(SOA_RES(Light, boundingSphere, light), c.boundingSphere) << "scene preparation " << c.scenePreparation;
    EXPECT_EQ(SOA_RES(Frustum, viewProjectionMatrix, frustum), projection * view) << "scene preparation " << c.scenePreparation;
  }
  System::ms_ScenePreparationEnabled = true;
  EXPECT_TRUE(System::ms_ResourcePreparationJobs.empty());
  Light::initializeResourceType(2u, ResourceType::kLight);
  Frustum::initializeResourceType(4u, ResourceType::kFrustum);
}

namespace
{
// Workers can report ranges at the same time, so the vector needs this lock. Their order is
// arbitrary, which is why the test sorts before comparing.
std::mutex g_RangeMutex;
std::vector<std::pair<uint32_t, uint32_t>> g_Ranges;

void collectRange(const Ref*, uint32_t p_First, uint32_t p_End)
{
  std::lock_guard<std::mutex> lock(g_RangeMutex);
  g_Ranges.emplace_back(p_First, p_End);
}
} // namespace

TEST(SystemFrameResourcePreparation, AJobIsSplitIntoFourRangesPerThreadAndRunsWhole)
{
  // Three workers whatever the machine has: the split follows the worker count, and the
  // workers share the hardware threads there are.
  Foundation::setHardwareThreadCountFunction([]() { return 4u; });
  Tasks::Scheduler scheduler;
  Tasks::SchedulerSettings settings = Tasks::SchedulerSettings::forInstance("System");
  settings.workerCount = 3u;
  scheduler.init(settings);
  Foundation::setHardwareThreadCountFunction(nullptr);
  // The expected ranges hold for three workers plus the calling thread, so another count must stop
  // the test here.
  ASSERT_EQ(scheduler.getWorkerCount(), 3u);
  System::ms_SystemScheduler = &scheduler;

  struct Case
  {
    uint32_t refCount;
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
  };
  // 100 Refs over (3 + 1) threads x 4: ranges of ceil(100 / 16) = 7, the last one shorter.
  std::vector<std::pair<uint32_t, uint32_t>> hundred;
  // Steps of 7 give 15 ranges, not 16: the fourteenth ends at 98 and the last is 98 to 100. A
  // single Ref gives one range of one, and an empty list must not reach the callback at all.
  for (uint32_t first = 0u; first < 100u; first += 7u)
    hundred.emplace_back(first, std::min(first + 7u, 100u));
  const Case cases[] = {{1u, {{0u, 1u}}}, {100u, hundred}, {0u, {}}};
  for (const Case& c : cases)
  {
    Foundation::Vector<Ref> refs(c.refCount, Ref(0u, 0u, 17u));
    g_Ranges.clear();
    System::queueResourcePreparation(&collectRange, refs);
    System::runResourcePreparation();
    std::sort(g_Ranges.begin(), g_Ranges.end());
    EXPECT_EQ(g_Ranges, c.ranges) << c.refCount << " refs";
  }

  // The scheduler is a local object, so the static pointer has to be cleared before it goes out of
  // scope.
  System::ms_SystemScheduler = nullptr;
  scheduler.shutdown();
}
