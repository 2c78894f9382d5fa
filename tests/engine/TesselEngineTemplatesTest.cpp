/*
 * Provokes misuse of the engine's small templates on purpose and checks that each call reports and
 * then carries on with its state intact. Tests that expect reports create an AssertionRecorder
 * before the misuse, then compare messages in the order they were raised. Ownership is checked by
 * reading a live allocation counter before a scope and again after it, so everything allocated in
 * between must be given back by then.
 */
#include "TesselCoreDataWrapper.h"
#include "TesselCoreFixedArray.h"
#include "TesselCoreFunctor.h"
#include "TesselCorePtr.h"
#include "TesselCoreRingBuffer.h"
#include "TesselCoreSingleton.h"
#include "TesselEngineTestSupport.h"
#include "TesselMath2Util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Tessel::Core;
using TesselEngineTest::AssertionRecorder;

namespace Vantrel
{
// Gives Singleton a concrete type with a qualified name, which the reported function name must
// spell out in full.
class HardCodedGameplay : public Tessel::Core::Singleton<HardCodedGameplay>
{
};
} // namespace Vantrel

TEST(FatalAssertionTest, WritesTwoLinesWithHeaderLineAndFunction)
{
  AssertionRecorder recorder;
  // A new urn holds nothing, so the first extract already fails.
  Tessel::Math2::Util::RandUrn<unsigned int> urn;
  ::testing::internal::CaptureStderr();
  urn.extract();
  std::string output = ::testing::internal::GetCapturedStderr();
  // The expected text holds the header's own line number, so adding or removing lines above that
  // assertion in the header breaks this check and the one on the recorded line.
  EXPECT_EQ(output,
            "ASSERTION FAILED!: include/TesselMath2Util.h, 111, Tessel::Math2::Util::RandUrn<unsigned int>::extract\n"
            "The urn is empty!\n");
  ASSERT_EQ(recorder.count(), 1u);
  EXPECT_EQ(recorder.last().line, 111);
}

TEST(FatalAssertionTest, NamesFunctionsAsWritten)
{
  struct Case
  {
    const char* pretty;
    const char* expected;
  };
  // The return type and the parameter list go, and the values in the trailing brackets replace the
  // template parameters. In the FixedArray case "S N = 4" binds N, the word before the equals
  // sign, so the arguments become int, unsigned int, 4. A binding the name does not use, such as U
  // = unsigned char, leaves no trace. Parentheses that belong to the name must survive, as in
  // operator() and the anonymous namespace.
  const Case cases[] = {
      {"T Tessel::Math2::Util::RandUrn<T>::extract() [with T = float]", "Tessel::Math2::Util::RandUrn<float>::extract"},
      {"static T* Tessel::Core::Singleton<T>::getInstance() [with T = Vantrel::HardCodedGameplay]",
       "Tessel::Core::Singleton<Vantrel::HardCodedGameplay>::getInstance"},
      {"void Tessel::Core::FixedArray<T, S, N>::push_back(const T&) [with T = int; S = unsigned int; S N = 4]",
       "Tessel::Core::FixedArray<int, unsigned int, 4>::push_back"},
      {"Tessel::Math2::Util::Scaler::Scaler(float, float, float, float)", "Tessel::Math2::Util::Scaler::Scaler"},
      {"void f()", "f"},
      // clang's form: the names already carry their arguments, marks stand against the name
      {"static T *Tessel::Core::Singleton<Vantrel::HardCodedGameplay>::getInstance() [T = Vantrel::HardCodedGameplay]",
       "Tessel::Core::Singleton<Vantrel::HardCodedGameplay>::getInstance"},
      {"int &Ns::counter()", "Ns::counter"},
      {"void (anonymous namespace)::local()", "(anonymous namespace)::local"},
      {"void {anonymous}::local()", "{anonymous}::local"},
      {"void E<(anonymous namespace)::Settings>::set(const T &) [T = (anonymous namespace)::Settings, U = unsigned char]",
       "E<(anonymous namespace)::Settings>::set"},
      {"bool Ns::Functor::operator()(int) const", "Ns::Functor::operator()"},
  };
  for (const Case& testCase : cases)
    EXPECT_EQ(Tessel::Foundation::Assert::qualifiedFunctionName(testCase.pretty), testCase.expected);
}

TEST(SingletonTest, ReportsItsThreeMisuses)
{
  AssertionRecorder recorder;
  EXPECT_EQ(Vantrel::HardCodedGameplay::getInstance(), nullptr);
  ASSERT_EQ(recorder.count(), 1u);
  EXPECT_EQ(recorder.last().message, "Accessing a non-initialized Singleton object!");
  EXPECT_EQ(recorder.last().function, "Tessel::Core::Singleton<Vantrel::HardCodedGameplay>::getInstance");
  EXPECT_EQ(std::string(recorder.last().file), "include/TesselCoreSingleton.h");

  {
    Vantrel::HardCodedGameplay first;
    EXPECT_EQ(Vantrel::HardCodedGameplay::getInstance(), &first);
    EXPECT_EQ(recorder.count(), 1u);
    Vantrel::HardCodedGameplay second;
    EXPECT_EQ(recorder.last().message, "Tried to create already existing Singleton object");
    // The newer object takes over the pointer in spite of the report.
    EXPECT_EQ(Vantrel::HardCodedGameplay::getInstance(), &second);
  }
  // The second instance cleared the pointer, so destroying the first found none.
  EXPECT_EQ(recorder.last().message, "Tried to delete 0 Singleton");
  EXPECT_FALSE(Vantrel::HardCodedGameplay::hasInstance());
}

TEST(FixedArrayTest, KeepsItsLimitsAndReportsMisuse)
{
  AssertionRecorder recorder;
  FixedArray<int, unsigned int, 5> array;
  // Each of these three calls reports on the empty array, and the test goes on with it afterwards.
  array.pop_back();
  array.back();
  array.front();
  // Six pushes meet room for five: 0 to 40 are kept and 50 is refused, so the last element stays
  // 40.
  for (int i = 0; i < 6; ++i)
    array.push_back(i * 10);
  EXPECT_EQ(array.size(), 5u);
  EXPECT_EQ(array.back(), 40);
  array.resize(5);
  // A resize to the full capacity is accepted; one past it is refused and leaves the size at 5.
  array.resize(6);
  EXPECT_EQ(array.size(), 5u);
  array.resize(2);
  EXPECT_EQ(array.back(), 10);
  EXPECT_EQ(array.end() - array.begin(), 2);

  // The copy has a size and storage of its own: its third element does not show in the source.
  FixedArray<int, unsigned int, 5> copy = array;
  copy.push_back(99);
  EXPECT_EQ(copy.end() - copy.begin(), 3);
  EXPECT_EQ(array.size(), 2u);

  EXPECT_EQ(recorder.messages(), (std::vector<std::string>{"Array is empty", "Array is empty", "Array is empty",
                                                           "Array is full", "Size too big!"}));
}

TEST(HeapArrayTest, FreesOnlyTheBlockItOwns)
{
  AssertionRecorder recorder;
  // The array's block is counted under category 0, so that counter shows both its allocation and
  // its release.
  uint64_t before = getCategoryLiveAllocationCount(0u);
  {
    HeapArray<int, uint8_t, 2> owned;
    EXPECT_EQ(getCategoryLiveAllocationCount(0u), before + 1u);
    owned.push_back(1);
    owned.push_back(2);
    owned.push_back(3);
    EXPECT_EQ(owned.size(), 2u);
  }
  EXPECT_EQ(getCategoryLiveAllocationCount(0u), before);
  int buffer[2] = {};
  {
    // This buffer lies on the stack, so an array that freed it here would corrupt memory; the 7
    // must still be there afterwards.
    HeapArray<int, uint8_t, 2> borrowed(buffer, 2u);
    borrowed.push_back(7);
  }
  EXPECT_EQ(buffer[0], 7);
  EXPECT_EQ(recorder.messages(), (std::vector<std::string>{"Array is full"}));
}

TEST(RingBufferTest, WrapsResetsAndRefusesWhenFull)
{
  AssertionRecorder recorder;
  RingBuffer<int, 8> ring;
  ring.pop_front();
  for (int i = 0; i < 7; ++i)
    ring.push_back(i);
  ring.pop_front();
  EXPECT_EQ(ring.size(), 6);
  EXPECT_EQ(ring.front(), 1);
  while (!ring.empty())
    ring.pop_front();
  // Draining resets both indices to -1, so 42 goes into slot 0 instead of following on after the
  // earlier elements.
  EXPECT_EQ(ring.head(), -1);
  EXPECT_EQ(ring.tail(), -1);
  ring.push_back(42);
  EXPECT_EQ(ring.head(), 0);
  EXPECT_EQ(ring.tail(), 0);

  // Seven more pushes after 42 fill slots 1 to 7, which makes eight in all.
  for (int i = 1; i < 8; ++i)
    ring.push_back(i);
  EXPECT_TRUE(ring.full());
  ring.push_back(100);
  // The refused push leaves the ring intact.
  EXPECT_EQ(ring.size(), 8);
  EXPECT_EQ(ring.tail(), 7);
  EXPECT_EQ(ring.back(), 7);
  EXPECT_EQ(ring.front(), 42);
  EXPECT_EQ(recorder.messages(), (std::vector<std::string>{"RingBuffer is empty!", "RingBuffer is full!"}));
}

namespace
{
struct Tracked
{
  // Shared by the tests that use this type, and compared with absolute values, so each test must
  // let all its objects die.
  static inline int s_Alive = 0;
  Tracked() { ++s_Alive; }
  virtual ~Tracked() { --s_Alive; }
};

struct Counts
{
  // Strong and weak references together; the block lives until this reaches zero, the object only
  // until strong does.
  int64_t total;
  int64_t strong;
};

Counts countsOf(RefCounts* p_Counts)
{
  return Counts{p_Counts->getTotal(), p_Counts->getStrong()};
}
} // namespace

TEST(PtrTest, CountTransitionsOfStrongAndWeakReferences)
{
  uint64_t blocksBefore = DefaultMemoryAllocator::getLiveAllocationCount();
  WeakPtr<Tracked> weak;
  {
    Ptr<Tracked> first(new Tracked());
    // A raw pointer reads the counts without adding a reference of its own.
    RefCounts* counts = first.counts;
    EXPECT_EQ(countsOf(counts).total, 1);
    EXPECT_EQ(countsOf(counts).strong, 1);
    {
      Ptr<Tracked> second = first;
      EXPECT_EQ(countsOf(counts).total, 2);
      EXPECT_EQ(countsOf(counts).strong, 2);
      // A weak reference raises the total to 3 and leaves strong at 2.
      weak = second;
      EXPECT_EQ(countsOf(counts).total, 3);
      EXPECT_EQ(countsOf(counts).strong, 2);
      // Both already share one block, so the assignment must come out even.
      second = first;
      EXPECT_EQ(countsOf(counts).total, 3);
    }
    EXPECT_EQ(countsOf(counts).total, 2);
    EXPECT_EQ(countsOf(counts).strong, 1);
    EXPECT_EQ(Tracked::s_Alive, 1);
    Ptr<Tracked> locked = weak.lock();
    EXPECT_EQ(countsOf(counts).strong, 2);
  }
  // The object died with its last strong reference; the weak pointer keeps the block.
  EXPECT_EQ(Tracked::s_Alive, 0);
  EXPECT_EQ(weak.counts->getStrong(), 0);
  EXPECT_EQ(weak.counts->getTotal(), 1);
  EXPECT_EQ(weak.getLive(), nullptr);
  EXPECT_FALSE(weak.lock());
  weak = nullptr;
  EXPECT_EQ(weak.counts, nullptr);
  EXPECT_EQ(DefaultMemoryAllocator::getLiveAllocationCount(), blocksBefore);
}

TEST(PtrTest, ExpiredWeakAssignmentChangesNothing)
{
  WeakPtr<Tracked> a;
  WeakPtr<Tracked> b;
  {
    Ptr<Tracked> x(new Tracked());
    Ptr<Tracked> y(new Tracked());
    // The weak pointers have to be set while the objects live, since assigning from an expired one
    // has no effect.
    a = WeakPtr<Tracked>(x);
    b = WeakPtr<Tracked>(y);
  }
  RefCounts* blockOfA = a.counts;
  // The source has expired, so the target keeps its own block and that block's count stays at 1.
  a = b;
  EXPECT_EQ(a.counts, blockOfA);
  EXPECT_EQ(a.counts->getTotal(), 1);

  // Unlike getLive, get reports when the object is gone, so the recorder has to be in place first.
  AssertionRecorder recorder;
  EXPECT_EQ(a.get(), nullptr);
  EXPECT_EQ(recorder.count(), 1u);
}

TEST(DataWrapperTest, FreesItsBufferOnlyWhenItOwnsIt)
{
  AssertionRecorder recorder;
  uint64_t before = DefaultMemoryAllocator::getLiveAllocationCount();
  {
    // A wrapper owns its data by default, and destroying one without data must not report.
    DataWrapper<unsigned char> empty;
    EXPECT_TRUE(empty.getReleaseDataOnDestruction());
  }
  {
    DataWrapper<unsigned char> owning;
    // The memory comes from the allocator whose counter is read below, which shows that the
    // destructor gave it back.
    owning.data = static_cast<unsigned char*>(DefaultMemoryAllocator::allocate(16u));
    owning.size = 16u;
  }
  EXPECT_EQ(DefaultMemoryAllocator::getLiveAllocationCount(), before);

  unsigned char* buffer = static_cast<unsigned char*>(DefaultMemoryAllocator::allocate(8u));
  {
    DataWrapper<unsigned char> borrowed;
    borrowed.data = buffer;
    borrowed.setReleaseDataOnDestruction(false);
    // Refused with a report: the pointer stays and the buffer is not freed.
    borrowed.release();
    EXPECT_EQ(borrowed.data, buffer);
  }
  // Neither the refused release nor the destructor freed the buffer, so the test does it itself.
  EXPECT_EQ(DefaultMemoryAllocator::getLiveAllocationCount(), before + 1u);
  DefaultMemoryAllocator::deallocate(buffer);
  ASSERT_EQ(recorder.count(), 1u);
  EXPECT_EQ(recorder.last().message, "Release should not be called if getReleaseDataOnDestruction is set to false "
                                     "(because then the data was probably not allocated by us");
  EXPECT_EQ(recorder.last().function, "Tessel::Core::DataWrapper<unsigned char>::release");
}

namespace
{
// Takes up room at the front of Module, so that SettingsBase starts at another address than the
// whole object.
struct FirstBase
{
  virtual ~FirstBase() = default;
  int padding = 1;
};
struct SettingsBase
{
  virtual ~SettingsBase() = default;
  void setVolume(float p_Volume) { volume = p_Volume; }
  float getVolume() const { return volume; }
  float volume = 0.0f;
};
struct Module : FirstBase, SettingsBase
{
};
} // namespace

TEST(FunctorTest, CallsMembersOfASecondBaseThroughTheAdjustedObject)
{
  Module module;
  uint64_t before = getCategoryLiveAllocationCount(0u);
  // setVolume belongs to SettingsBase, so the call must shift the object pointer to that base;
  // without the shift the write would miss volume.
  FunctorBase* setter = new MemberFunctor<Module, void, float>(&module, &Module::setVolume);
  FunctorBase* getter = new VoidMemberFunctor<Module, float>(&module, &Module::getVolume);
  EXPECT_EQ(getCategoryLiveAllocationCount(0u), before + 2u);
  // The base has to be cast back to the exact signature the functor was built with.
  static_cast<Functor<void, float>*>(setter)->call(0.75f);
  EXPECT_EQ(module.volume, 0.75f);
  EXPECT_EQ(static_cast<VoidFunctor<float>*>(getter)->call(), 0.75f);
  // Deleted through the base pointer, and both allocations must still be returned to the category.
  delete setter;
  delete getter;
  EXPECT_EQ(getCategoryLiveAllocationCount(0u), before);
}
