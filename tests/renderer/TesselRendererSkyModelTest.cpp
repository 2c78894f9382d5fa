// The sky model's state from coefficient tables whose entries encode their own indices, so that
// every blend has a closed form; the coefficient file reader on damaged files; and the shipped
// file's sky evaluated at a few directions.

#include "TesselRendererSkyModel.h"
#include "support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace
{
using namespace Tessel::Renderer;

constexpr double kHalfPi = Sky::kHalfPi;

// Entry (channel, albedo a, turbidity T, control point k, coefficient i) holds
// 10000 channel + 1000 a + 100 T + 10 k + i (radiances the same without i). The tables are
// affine in a, T and k, so a blend of them is the same expression in the blended values, and the
// Bernstein weights' mean control point is 5 x.
std::unique_ptr<Sky::CoefficientTables> makeIndexTables()
{
  std::unique_ptr<Sky::CoefficientTables> tables(new Sky::CoefficientTables());
  for (uint32_t c = 0u; c < 3u; ++c)
    for (uint32_t a = 0u; a < 2u; ++a)
      for (uint32_t t = 1u; t <= 10u; ++t)
        for (uint32_t k = 0u; k < 6u; ++k)
        {
          const double base = 10000.0 * c + 1000.0 * a + 100.0 * t + 10.0 * k;
          tables->radiances[c][60u * a + 6u * (t - 1u) + k] = base;
          for (uint32_t i = 0u; i < 9u; ++i)
            tables->configurations[c][540u * a + 54u * (t - 1u) + 9u * k + i] = base + i;
        }
  return tables;
}

double expectedValue(uint32_t p_Channel, double p_Albedo, double p_Turbidity, double p_X, uint32_t p_Coefficient)
{
  return 10000.0 * p_Channel + 1000.0 * p_Albedo + 100.0 * p_Turbidity + 50.0 * p_X + p_Coefficient;
}

TEST(SkyModelTest, StateBlendsTheTablesAndClampsItsInputs)
{
  const std::unique_ptr<Sky::CoefficientTables> tables = makeIndexTables();
  struct Case
  {
    const char* name;
    double turbidity, albedo, elevation;
    // What the blend amounts to: the effective albedo, turbidity and x = (elevation / (pi/2))^(1/3).
    double albedoUsed, turbidityUsed, x;
  };
  const Case cases[] = {
      {"elevation 0 reads control point 0", 3.0, 0.0, 0.0, 0.0, 3.0, 0.0},
      {"elevation pi/2 reads control point 5", 3.0, 0.0, kHalfPi, 0.0, 3.0, 1.0},
      {"elevation pi/16 is x = 1/2", 3.0, 0.0, kHalfPi / 8.0, 0.0, 3.0, 0.5},
      {"turbidity 10 reads only level 10", 10.0, 0.0, 0.0, 0.0, 10.0, 0.0},
      {"albedo 1 reads only its half", 4.0, 1.0, kHalfPi, 1.0, 4.0, 1.0},
      {"albedo 0 reads only its half", 4.0, 0.0, kHalfPi, 0.0, 4.0, 1.0},
      {"fractions blend both ways", 2.25, 0.75, kHalfPi / 8.0, 0.75, 2.25, 0.5},
      {"turbidity 9.5 blends 9 and 10", 9.5, 0.5, 0.0, 0.5, 9.5, 0.0},
      {"turbidity below 1 is 1", 0.2, 0.0, 0.0, 0.0, 1.0, 0.0},
      {"turbidity above 10 is 10", 14.0, 0.0, 0.0, 0.0, 10.0, 0.0},
      {"turbidity 11 is 10", 11.0, 0.0, 0.0, 0.0, 10.0, 0.0},
      {"albedo below 0 is 0", 2.0, -0.5, 0.0, 0.0, 2.0, 0.0},
      {"albedo above 1 is 1", 2.0, 3.0, 0.0, 1.0, 2.0, 0.0},
      {"elevation below 0 is 0", 2.0, 0.0, -1.0, 0.0, 2.0, 0.0},
      {"elevation above pi/2 is pi/2", 2.0, 0.0, 3.0, 0.0, 2.0, 1.0},
      {"a turbidity that is not a number is 1", std::nan(""), 0.0, 0.0, 0.0, 1.0, 0.0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Sky::HosekWilkieSkyState state;
    memset(&state, 0xCD, sizeof(state));
    ASSERT_EQ(Sky::initHosekWilkieSkyState(&state, *tables, c.turbidity, c.albedo, c.elevation), &state);
    for (uint32_t channel = 0u; channel < 3u; ++channel)
    {
      for (uint32_t i = 0u; i < 9u; ++i)
        EXPECT_NEAR(state.configs[channel][i], expectedValue(channel, c.albedoUsed, c.turbidityUsed, c.x, i), 1e-9)
            << "channel " << channel << ", coefficient " << i;
      EXPECT_NEAR(state.radiances[channel], expectedValue(channel, c.albedoUsed, c.turbidityUsed, c.x, 0u), 1e-9);
    }
    EXPECT_EQ(state.turbidity, c.turbidityUsed);
    EXPECT_EQ(state.albedo, c.albedoUsed);
    EXPECT_NEAR(state.elevation, std::pow(c.x, 3.0) * kHalfPi, 1e-12);
    EXPECT_EQ(state.solarRadius, 0.00445058959258554);
  }
}

// A turbidity of exactly 10 must not read level 11: for albedo 0 that is the albedo-1 half's
// level 1 (poisoned here), for albedo 1 it lies past the end of the tables.
TEST(SkyModelTest, TurbidityTenNeverReadsPastItsLevel)
{
  std::unique_ptr<Sky::CoefficientTables> tables = makeIndexTables();
  for (uint32_t c = 0u; c < 3u; ++c)
  {
    for (uint32_t n = 540u; n < 540u + 54u; ++n)
      tables->configurations[c][n] = std::nan("");
    for (uint32_t n = 60u; n < 60u + 6u; ++n)
      tables->radiances[c][n] = std::nan("");
  }
  Sky::HosekWilkieSkyState state;
  Sky::initHosekWilkieSkyState(&state, *tables, 10.0, 0.0, 0.5);
  for (uint32_t c = 0u; c < 3u; ++c)
  {
    EXPECT_TRUE(std::isfinite(state.radiances[c]));
    for (uint32_t i = 0u; i < 9u; ++i)
      EXPECT_TRUE(std::isfinite(state.configs[c][i]));
  }
}

TEST(SkyModelTest, SolarElevationKeepsTheSunAboveTheHorizon)
{
  EXPECT_NEAR(Sky::solarElevation(1.0f), kHalfPi, 1e-7);
  EXPECT_NEAR(Sky::solarElevation(0.5f), kHalfPi / 3.0, 1e-7);
  EXPECT_GT(Sky::solarElevation(0.0f), 0.0);
  EXPECT_GT(Sky::solarElevation(-1.0f), 0.0);
  EXPECT_LT(Sky::solarElevation(-1.0f), 1e-6);
}

class SkyModelFileTest : public ::testing::Test
{
protected:
  SkyModelFileTest() : m_Directory("tessel-sky-model") {}

  std::string write(const char* p_Name, const std::string& p_Text)
  {
    const std::filesystem::path path = m_Directory.path() / p_Name;
    std::ofstream(path, std::ios::binary) << p_Text;
    return path.string();
  }

  // Every value of the file format in order, i / 8 for the i-th.
  static std::string validText()
  {
    std::ostringstream text;
    text << "# a comment, 1 2 3\n";
    for (uint32_t i = 0u; i < Sky::kCoefficientFileValueCount; ++i)
      text << (i / 8.0) << ((i % 9u == 8u) ? ",\n" : ", ");
    return text.str();
  }

  Tessel::Renderer::Testing::TemporaryDirectory m_Directory;
};

TEST_F(SkyModelFileTest, ReadsTheChannelBlocksInOrder)
{
  std::unique_ptr<Sky::CoefficientTables> tables(new Sky::CoefficientTables());
  ASSERT_TRUE(Sky::loadCoefficientTables(write("valid.txt", validText()).c_str(), *tables));
  for (uint32_t c = 0u; c < 3u; ++c)
  {
    const double first = c * Sky::kChannelBlockSize / 8.0;
    EXPECT_EQ(tables->configurations[c][0], first);
    EXPECT_EQ(tables->configurations[c][1079], first + 1079 / 8.0);
    EXPECT_EQ(tables->radiances[c][0], first + 1080 / 8.0);
    EXPECT_EQ(tables->radiances[c][119], first + 1199 / 8.0);
  }
}

TEST_F(SkyModelFileTest, RefusesDamagedFilesAndKeepsTheTables)
{
  const std::string valid = validText();
  struct Case
  {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"one value short", valid.substr(0u, valid.rfind(',', valid.size() - 3u))},
      {"one value more", valid + "1.0\n"},
      {"a word", "# x\nred " + valid},
      {"a number glued to a word", valid + "2.5x\n"},
      {"infinity", "inf, " + valid.substr(valid.find('\n') + 1u)},
      {"not a number", valid.substr(0u, valid.rfind(',', valid.size() - 3u)) + ", nan\n"},
      {"out of range", valid.substr(0u, valid.rfind(',', valid.size() - 3u)) + ", 1e999\n"},
      {"a zero byte", std::string("1.0\0 2.0", 8u) + valid},
      {"empty", ""},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Sky::CoefficientTables> tables = makeIndexTables();
    const std::unique_ptr<Sky::CoefficientTables> before = makeIndexTables();
    EXPECT_FALSE(Sky::loadCoefficientTables(write("damaged.txt", c.text).c_str(), *tables));
    EXPECT_EQ(memcmp(tables.get(), before.get(), sizeof(Sky::CoefficientTables)), 0);
  }
  std::unique_ptr<Sky::CoefficientTables> tables = makeIndexTables();
  EXPECT_FALSE(Sky::loadCoefficientTables((m_Directory.path() / "missing.txt").c_str(), *tables));
  EXPECT_FALSE(Sky::loadCoefficientTables(m_Directory.path().c_str(), *tables)) << "a directory";
}

// The model's distribution for the angle from the zenith and the angle from the sun, as the sky
// shader evaluates it.
double skyRadiance(const Sky::HosekWilkieSkyState& p_State, uint32_t p_Channel, double p_CosTheta, double p_Gamma)
{
  const double* c = p_State.configs[p_Channel];
  const double cosGamma = std::cos(p_Gamma);
  const double mie = (1.0 + cosGamma * cosGamma) / std::pow(1.0 + c[8] * c[8] - 2.0 * c[8] * cosGamma, 1.5);
  return (1.0 + c[0] * std::exp(c[1] / (p_CosTheta + 0.01))) *
         (c[2] + c[3] * std::exp(c[4] * p_Gamma) + c[5] * cosGamma * cosGamma + c[6] * mie + c[7] * std::sqrt(p_CosTheta)) *
         p_State.radiances[p_Channel];
}

// Run from the data directory, as every unit test is.
TEST(SkyModelShippedFileTest, LoadsAndGivesAClearSky)
{
  std::unique_ptr<Sky::CoefficientTables> tables(new Sky::CoefficientTables());
  ASSERT_TRUE(Sky::loadCoefficientTables(Sky::kCoefficientFileName, *tables));
  for (const double turbidity : {1.0, 5.0, 10.0})
    for (const double albedo : {0.0, 1.0})
    {
      SCOPED_TRACE(::testing::Message() << "turbidity " << turbidity << ", albedo " << albedo);
      // The sun 35 degrees up; the zenith is 55 degrees from it, the horizon opposite 145.
      Sky::HosekWilkieSkyState state;
      const double elevation = 0.6155;
      Sky::initHosekWilkieSkyState(&state, *tables, turbidity, albedo, elevation);
      double zenith[3], horizon[3], nearSun[3];
      for (uint32_t c = 0u; c < 3u; ++c)
      {
        zenith[c] = skyRadiance(state, c, 1.0, kHalfPi - elevation);
        horizon[c] = skyRadiance(state, c, 0.0, kHalfPi + elevation);
        nearSun[c] = skyRadiance(state, c, std::sin(elevation), 0.02);
        EXPECT_GT(zenith[c], 0.0);
        EXPECT_GT(horizon[c], zenith[c]) << "a brighter horizon, channel " << c;
        EXPECT_GT(nearSun[c], 5.0 * horizon[c]) << "a glow around the sun, channel " << c;
      }
      EXPECT_GT(zenith[2], zenith[0]) << "a blue zenith";
      EXPECT_GT(zenith[2] / zenith[0], horizon[2] / horizon[0]) << "a whiter horizon";
    }
}
} // namespace
