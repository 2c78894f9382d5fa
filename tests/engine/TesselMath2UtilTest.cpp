/*
 * Pins the random generators, Halton numbers, urn, linear scaler and reference-based sizes to
 * fixed expected values. The generator states outlive a single test, so the fixtures save them
 * before each test and put them back afterwards; otherwise results would depend on test order. The
 * urn draws from the integer generator, so its tests use the same fixture and seed. Misuse is
 * observed through an AssertionRecorder declared ahead of the calls it watches, and some checks
 * compare the reported source line as well as the message.
 */
#include "TesselEngineTestSupport.h"
#include "TesselMath2Util.h"
#include "TesselMathUSize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace Util = Tessel::Math2::Util;
using TesselEngineTest::AssertionRecorder;

namespace
{
// Every run starts both generators from 42; tests that check sequences start there too.
class RandomTest : public ::testing::Test
{
protected:
  // The state functions return references, so assigning to them reseeds the generators. Saving has
  // to come first, or 42 would be stored as the state to restore.
  void SetUp() override
  {
    m_SavedFloat = Util::Detail::randomFloatState();
    m_SavedInt = Util::Detail::randomIntState();
    Util::Detail::randomFloatState() = 42u;
    Util::Detail::randomIntState() = 42u;
  }
  void TearDown() override
  {
    Util::Detail::randomFloatState() = m_SavedFloat;
    Util::Detail::randomIntState() = m_SavedInt;
  }

private:
  uint32_t m_SavedFloat = 0u;
  uint32_t m_SavedInt = 0u;
};
} // namespace

// Golden values below were worked out by hand-written single-precision arithmetic, apart
// from the code under test.
TEST_F(RandomTest, IntegerRangesFromSeed42)
{
  struct Case
  {
    int32_t min;
    int32_t max;
    std::vector<int32_t> sequence;
  };
  // All rows see the same raw draws, scaled to the width of the range. From 42 the first raw value
  // is (42 * 214013 + 2531011) >> 16 = 175 and the second is 400; over the hundred values of 0..99
  // they give 0 and 1.
  const Case cases[] = {
      {0, 99, {0, 1, 54, 91, 49, 39, 24, 23, 48, 5}},
      {-5, 5, {-5, -5, 0, 5, 0, -1, -3, -3, 0, -5}},
      {1, 6, {1, 1, 4, 6, 3, 3, 2, 2, 3, 1}},
  };
  for (const Case& testCase : cases)
  {
    // Reseeding per row lets each range start from the same first draw, whatever the rows before
    // it consumed.
    Util::Detail::randomIntState() = 42u;
    std::vector<int32_t> drawn;
    for (size_t i = 0u; i < testCase.sequence.size(); ++i)
      drawn.push_back(Util::randomInt(testCase.min, testCase.max));
    EXPECT_EQ(drawn, testCase.sequence) << testCase.min << ".." << testCase.max;
  }
}

TEST_F(RandomTest, FloatRangesFromSeed42)
{
  struct Case
  {
    float min;
    float max;
    std::vector<float> sequence;
  };
  // A draw is its raw value over 32767: 175 / 32767 = 0.00534, which over -10..10 becomes 0.00534
  // * 20 - 10 = -9.893.
  const Case cases[] = {
      {0.0f, 1.0f, {0.005340739153325558f, 0.012207403779029846f, 0.5453352332115173f, 0.9172643423080444f,
                    0.490829199552536f}},
      {-10.0f, 10.0f, {-9.89318561553955f, -9.755851745605469f, 0.9067049026489258f, 8.345287322998047f,
                       -0.18341636657714844f}},
  };
  for (const Case& testCase : cases)
  {
    Util::Detail::randomFloatState() = 42u;
    // The comparison is exact, so even a reordering of the float operations that changes the last
    // bit fails here.
    for (float expected : testCase.sequence)
      EXPECT_EQ(Util::randomFloat(testCase.min, testCase.max), expected);
  }
}

TEST_F(RandomTest, GeneratorsAreSeparateAndDegenerateRangesStillAdvance)
{
  // An early return for equal ends would skip the draw, and the next integer over 0..99 would be 0
  // instead of 1.
  EXPECT_EQ(Util::randomInt(7, 7), 7);
  EXPECT_EQ(Util::randomFloat(2.0f, 2.0f), 2.0f);
  // One draw each so far: the next integer is the second of the sequence.
  EXPECT_EQ(Util::randomInt(0, 99), 1);
  // The second float of the sequence: the two integer draws above have not moved the float state.
  EXPECT_EQ(Util::randomFloat(0.0f, 1.0f), 0.012207403779029846f);
}

TEST_F(RandomTest, RangeEndsAreReachableAndNeverExceeded)
{
  // The state that gives the raw value 32767 next: the top of the 15-bit range.
  uint32_t state = 0u;
  // The loop needs no bound. Multiplying by an odd number and adding a constant, modulo 2^32,
  // reaches every 32-bit value, so some candidate must give 32767.
  for (uint32_t candidate = 0u;; ++candidate)
  {
    if ((((candidate * 214013u + 2531011u) >> 16u) & 0x7fffu) == 32767u)
    {
      state = candidate;
      break;
    }
  }
  Util::Detail::randomFloatState() = state;
  Util::Detail::randomIntState() = state;
  EXPECT_EQ(Util::randomFloat(0.0f, 1.0f), 1.0f);
  // Here the raw fraction is exactly 1, and 1 * 10 would land on 10, one past the range; the
  // result has to stay at 9.
  EXPECT_EQ(Util::randomInt(0, 9), 9);
}

namespace
{
// The sequences are checked from the generators' own start; the states drawn are put back
// so a later test (or a repeat) starts there again.
class XorShiftTest : public ::testing::Test
{
protected:
  // Unlike RandomTest this sets no seed, so the expected sequences hold only while nothing earlier
  // in the process has drawn from these generators without restoring them.
  void SetUp() override
  {
    std::copy(std::begin(Util::Detail::xorShift128State()), std::end(Util::Detail::xorShift128State()),
              m_Saved128);
    m_Saved32 = Util::Detail::xorShift32State();
  }
  void TearDown() override
  {
    std::copy(std::begin(m_Saved128), std::end(m_Saved128), Util::Detail::xorShift128State());
    Util::Detail::xorShift32State() = m_Saved32;
  }

private:
  // Must be as long as the generator's state array, because std::copy checks no bounds.
  uint32_t m_Saved128[4] = {};
  uint32_t m_Saved32 = 0u;
};
} // namespace

TEST_F(XorShiftTest, SequencesFromTheirSeeds)
{
  const uint32_t expected128[] = {3701687786u, 458299110u, 2500872618u, 3633119408u, 516391518u};
  for (uint32_t value : expected128)
    EXPECT_EQ(Util::xorShift128(), value);
  // Shifts 5, 13 and 6 from 2463534242.
  const uint32_t expected32[] = {3361173082u, 1838187279u, 1040295144u, 1921046529u, 2217341759u};
  for (uint32_t value : expected32)
    EXPECT_EQ(Util::xorShift32(), value);
}

TEST(HaltonTest, RadicalInverses)
{
  struct Case
  {
    uint32_t index;
    uint32_t base;
    float value;
  };
  // The index is counted from one internally: index 4 in base 2 is 5, binary 101, mirrored to
  // 0.101 = 0.625. That is why index 0 gives 1 / base and not 0.
  const Case cases[] = {{0u, 2u, 0.5f}, {1u, 2u, 0.25f}, {2u, 2u, 0.75f}, {0u, 3u, 1.0f / 3.0f}, {4u, 2u, 0.625f}};
  for (const Case& testCase : cases)
    EXPECT_FLOAT_EQ(Util::halton(testCase.index, testCase.base), testCase.value);
}

TEST(HaltonTest, BasesBelowTwoAreReportedAndGiveZero)
{
  AssertionRecorder recorder;
  EXPECT_EQ(Util::halton(3u, 0u), 0.0f);
  EXPECT_EQ(Util::halton(3u, 1u), 0.0f);
  EXPECT_EQ(recorder.count(), 2u);
  EXPECT_EQ(std::string(recorder.last().file), "include/TesselMath2Util.h");
}

TEST_F(RandomTest, UrnDrawsFollowTheIntegerSequence)
{
  Util::RandUrn<unsigned int> urn;
  for (unsigned int i = 0u; i < 10u; ++i)
    urn.add(i);
  std::vector<unsigned int> drawn;
  while (!urn.empty())
    drawn.push_back(urn.extract());
  // Each draw picks an index over what is left. The third raw fraction, 0.545, over the eight
  // values 2 to 9 gives index 4, which is 6; the fourth, 0.917, over the remaining seven gives
  // index 6, which is 9.
  EXPECT_EQ(drawn, (std::vector<unsigned int>{0u, 1u, 6u, 9u, 4u, 3u, 2u, 5u, 7u, 8u}));
}

TEST_F(RandomTest, UrnKeepsTheOrderOfTheRest)
{
  // From seed 42 the first index drawn over three values is 0, then 0 over two.
  Util::RandUrn<float> urn{10.0f, 20.0f, 30.0f};
  Util::Detail::randomIntState() = 42u;
  EXPECT_EQ(urn.extract(), 10.0f);
  // Filling the gap with the last value would leave 30, 20 and change every later draw.
  EXPECT_EQ(urn.getValues(), (std::vector<float>{20.0f, 30.0f}));

  Util::RandUrn<int> single{5};
  EXPECT_EQ(single.extract(), 5);
  EXPECT_TRUE(single.empty());

  AssertionRecorder recorder;
  // Extracting from an empty urn is reported and still returns a value, 0 for int.
  EXPECT_EQ(single.extract(), 0);
  ASSERT_EQ(recorder.count(), 1u);
  EXPECT_EQ(recorder.last().message, "The urn is empty!");
  EXPECT_EQ(recorder.last().function, "Tessel::Math2::Util::RandUrn<int>::extract");
  // This is the line of the assertion in the header, so moving that assertion means updating the
  // number here and in the Scaler test.
  EXPECT_EQ(recorder.last().line, 111);
}

TEST(ScalerTest, MapsLinearlyAndReportsDegeneratePoints)
{
  AssertionRecorder recorder;
  Util::Scaler blend(0.0f, 1.0f, 0.25f, 1.0f);
  EXPECT_FLOAT_EQ(blend.scale(0.0f), 0.25f);
  // Halfway along X is halfway along Y: 0.25 + 0.5 * 0.75 = 0.625.
  EXPECT_FLOAT_EQ(blend.scale(0.5f), 0.625f);
  EXPECT_FLOAT_EQ(blend.scale(1.0f), 1.0f);
  EXPECT_EQ(recorder.count(), 0u);

  // Only the Y span is zero, so scaling stays defined and every input maps to 5.
  Util::Scaler flatY(0.0f, 10.0f, 5.0f, 5.0f);
  ASSERT_EQ(recorder.count(), 1u);
  EXPECT_EQ(recorder.last().message, "The difference between Y0 and Y1 cannot be 0");
  EXPECT_EQ(recorder.last().line, 58);
  EXPECT_EQ(recorder.last().function, "Tessel::Math2::Util::Scaler::Scaler");
  EXPECT_FLOAT_EQ(flatY.scale(3.0f), 5.0f);

  Util::Scaler flatBoth(1.0f, 1.0f, 2.0f, 2.0f);
  // The recorder keeps the report from flatY, so the two from flatBoth follow it, X before Y.
  EXPECT_EQ(recorder.messages(), (std::vector<std::string>{"The difference between Y0 and Y1 cannot be 0",
                                                           "The difference between X0 and X1 cannot be 0",
                                                           "The difference between Y0 and Y1 cannot be 0"}));
  EXPECT_EQ(recorder.reports()[1].line, 55);
}

TEST(USizeTest, RelativeAbsoluteAndReference)
{
  AssertionRecorder recorder;
  Tessel::Math::USize size(1920, 1080);
  size.setRelative({0.5f, 0.5f});
  EXPECT_EQ(size.getAbsolute(), (Tessel::Math::XYPair<int32_t>{960, 540}));
  // A new reference keeps the absolute size but caps it: width 960 is cut to 800, while height 540
  // fits under 600. The relative size then follows as 800 / 800 = 1 and 540 / 600 = 0.9.
  size.setReference({800, 600});
  EXPECT_EQ(size.getAbsolute(), (Tessel::Math::XYPair<int32_t>{800, 540}));
  EXPECT_FLOAT_EQ(size.getRelative().x, 1.0f);
  EXPECT_FLOAT_EQ(size.getRelative().y, 0.9f);
  EXPECT_FLOAT_EQ(size.getReferenceAspect(), 800.0f / 600.0f);

  Tessel::Math::USize other(800, 600);
  other.setAbsolute({800, 540});
  EXPECT_EQ(other, size);
  EXPECT_EQ(recorder.count(), 0u);
}

TEST(USizeTest, ZeroReferenceIsReportedWithZeroRelativeSize)
{
  AssertionRecorder recorder;
  Tessel::Math::USize size(0, 100);
  size.setAbsolute({10, 50});
  // The axes are handled separately: the zero width gives 0 instead of a division by zero, while
  // the height still gives 50 / 100 = 0.5.
  EXPECT_EQ(size.getRelative().x, 0.0f);
  EXPECT_FLOAT_EQ(size.getRelative().y, 0.5f);
  EXPECT_EQ(size.getReferenceAspect(), 0.0f);
  Tessel::Math::USize flat(100, 0);
  EXPECT_EQ(flat.getReferenceAspect(), 0.0f);
  EXPECT_EQ(recorder.messages(),
            (std::vector<std::string>{"The reference size cannot be 0", "The reference size cannot be 0"}));
}
