/*
 * Computes the coefficients of the Hosek-Wilkie sky model for a given turbidity, ground albedo and
 * sun elevation. loadCoefficients parses a text file of numbers into global tables, and
 * initHosekWilkieSkyState blends those tables into a state with one set of configuration values
 * and one radiance per channel. Until a load has succeeded the global tables are all zero and so
 * are the blended results, which is why hasCoefficients exists. The globals are plain variables,
 * so a load must not overlap with their use on another thread.
 */
#include "TesselRendererSkyModel.h"
#include "TesselFoundationWholeFile.h"

#include "TesselRendererLogging.h"
#include "TesselRendererSettings.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace Tessel::Renderer::Sky
{
namespace Internal
{
CoefficientTables g_Coefficients = {};
bool g_CoefficientsLoaded = false;
} // namespace Internal

namespace
{
// A coefficient file is a few hundred kilobytes at most; anything far larger is not one.
constexpr std::streamoff kMaxCoefficientFileSize = 4 * 1024 * 1024;

// The negated comparison also catches NaN, which fails every ordered comparison and so becomes the
// low bound.
double clampOrLow(double p_Value, double p_Low, double p_High)
{
  if (!(p_Value >= p_Low))
    return p_Low;
  return p_Value > p_High ? p_High : p_Value;
}

// Turbidity counts from 1 here, the other indices from 0; a turbidity of 0 would wrap around.
// Albedo 1, turbidity 3, control point 2 and coefficient 4 give 540 + 108 + 18 + 4 = 670.
uint32_t configurationIndex(uint32_t p_Albedo, uint32_t p_Turbidity, uint32_t p_ControlPoint, uint32_t p_Coefficient)
{
  return 540u * p_Albedo + 54u * (p_Turbidity - 1u) + 9u * p_ControlPoint + p_Coefficient;
}

// Same layout with one value per control point: albedo 1, turbidity 3 and control point 2 give 60
// + 12 + 2 = 74.
uint32_t radianceIndex(uint32_t p_Albedo, uint32_t p_Turbidity, uint32_t p_ControlPoint)
{
  return 60u * p_Albedo + 6u * (p_Turbidity - 1u) + p_ControlPoint;
}

// The four corner weights of the albedo and turbidity blend; the turbidity step above 10 is
// left out.
struct Blend
{
  uint32_t turbidity;
  double weights[2][2]; // [albedo][0 = this turbidity level, 1 = the next one]
  bool hasNext;
};

// The four weights add up to 1. Turbidity 2.25 with albedo 0.5 selects level 2 with t = 0.25,
// giving 0.375 for each albedo at level 2 and 0.125 for each at level 3.
Blend makeBlend(double p_Turbidity, double p_Albedo)
{
  Blend blend = {};
  blend.turbidity = uint32_t(p_Turbidity);
  const double t = p_Turbidity - double(blend.turbidity);
  // At the top level there is no next row, and reading one would run past that albedo's part of
  // the table.
  blend.hasNext = blend.turbidity < kTurbidityCount;
  blend.weights[0][0] = (1.0 - p_Albedo) * (1.0 - t);
  blend.weights[1][0] = p_Albedo * (1.0 - t);
  blend.weights[0][1] = (1.0 - p_Albedo) * t;
  blend.weights[1][1] = p_Albedo * t;
  return blend;
}

bool isSeparator(char p_Character)
{
  return p_Character == ' ' || p_Character == '\t' || p_Character == '\n' || p_Character == '\r' || p_Character == ',';
}
} // namespace

HosekWilkieSkyState* initHosekWilkieSkyState(HosekWilkieSkyState* p_State, const CoefficientTables& p_Tables,
                                             double p_Turbidity, double p_Albedo, double p_Elevation)
{
  // The state keeps the clamped inputs, not the ones passed in. The clamp also protects the table
  // indices and keeps the base of the power below from going negative.
  const double turbidity = clampOrLow(p_Turbidity, kMinTurbidity, kMaxTurbidity);
  const double albedo = clampOrLow(p_Albedo, 0.0, 1.0);
  const double elevation = clampOrLow(p_Elevation, 0.0, kHalfPi);
  p_State->turbidity = turbidity;
  p_State->albedo = albedo;
  p_State->elevation = elevation;
  p_State->solarRadius = kSolarRadius;

  // Elevation is scaled from 0..pi/2 to 0..1 and its cube root taken, which spends more of the
  // curve near the horizon. An eighth of the range, pi/16, already gives x = 0.5.
  const double x = std::pow(elevation * 0.6366197723675814, 0.3333333333333333);
  const double y = 1.0 - x;
  // Weights of a quintic Bezier curve over the six control points; they add up to 1. For x = 0.5
  // they are 1, 5, 10, 10, 5 and 1, each divided by 32.
  const double bernstein[kElevationControlPointCount] = {
      y * y * y * y * y,       5.0 * y * y * y * y * x, 10.0 * y * y * y * x * x,
      10.0 * y * y * x * x * x, 5.0 * y * x * x * x * x, x * x * x * x * x};
  const Blend blend = makeBlend(turbidity, albedo);
  const uint32_t levels = blend.hasNext ? 2u : 1u;

  for (uint32_t channel = 0u; channel < kChannelCount; ++channel)
  {
    const double* configurations = p_Tables.configurations[channel];
    for (uint32_t i = 0u; i < kConfigurationCount; ++i)
    {
      double value = 0.0;
      for (uint32_t level = 0u; level < levels; ++level)
        for (uint32_t a = 0u; a < kAlbedoCount; ++a)
        {
          // Evaluates the elevation curve for one corner of the albedo and turbidity blend; the
          // corner's weight is applied to the finished sum.
          double sum = 0.0;
          for (uint32_t k = 0u; k < kElevationControlPointCount; ++k)
            sum += bernstein[k] * configurations[configurationIndex(a, blend.turbidity + level, k, i)];
          value += blend.weights[a][level] * sum;
        }
      p_State->configs[channel][i] = value;
    }

    const double* radiances = p_Tables.radiances[channel];
    double radiance = 0.0;
    for (uint32_t level = 0u; level < levels; ++level)
      for (uint32_t a = 0u; a < kAlbedoCount; ++a)
      {
        double sum = 0.0;
        for (uint32_t k = 0u; k < kElevationControlPointCount; ++k)
          sum += bernstein[k] * radiances[radianceIndex(a, blend.turbidity + level, k)];
        radiance += blend.weights[a][level] * sum;
      }
    p_State->radiances[channel] = radiance;
  }
  return p_State;
}

HosekWilkieSkyState* initHosekWilkieSkyState(HosekWilkieSkyState* p_State, double p_Turbidity, double p_Albedo,
                                             double p_Elevation)
{
  return initHosekWilkieSkyState(p_State, Internal::g_Coefficients, p_Turbidity, p_Albedo, p_Elevation);
}

// Takes the upward component of a unit vector towards the sun, which must not exceed 1. A value of
// 0.5 gives 30 degrees, in radians. A sun at or below the horizon is lifted to a tiny positive
// elevation.
double solarElevation(float p_SunDirectionUp)
{
  return kHalfPi - std::acos(double(std::max(p_SunDirectionUp, 1.1920929e-7f)));
}

// All values are parsed and counted before p_Tables is touched, so a false return leaves it
// unchanged. Numbers may be separated by blanks, line breaks or commas, and '#' starts a remark
// that runs to the end of the line.
bool loadCoefficientTables(const char* p_Path, CoefficientTables& p_Tables)
{
  std::string text;
  const ::Tessel::Foundation::WholeFile file =
      ::Tessel::Foundation::readWholeFile(p_Path, uint64_t(kMaxCoefficientFileSize), text);
  if (!file.read())
  {
    Logging::logMessage(Logging::kWarning, "Failed to read sky model coefficient file '%s': %s", p_Path, file.reason.c_str());
    return false;
  }

  std::unique_ptr<double[]> values(new double[kCoefficientFileValueCount]);
  uint32_t count = 0u;
  const char* at = text.c_str();
  const char* const end = at + text.size();
  while (at < end)
  {
    if (isSeparator(*at))
    {
      ++at;
      continue;
    }
    if (*at == '#')
    {
      while (at < end && *at != '\n')
        ++at;
      continue;
    }
    if (*at == '\0')
    {
      Logging::logMessage(Logging::kWarning, "Sky model coefficient file '%s' holds a zero byte", p_Path);
      return false;
    }
    char* numberEnd = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old value would
    // reject a good number.
    errno = 0;
    const double value = std::strtod(at, &numberEnd);
    // A number has to be followed by a separator, a remark or the end of the text: "1.5#a" passes,
    // "1.5a" does not.
    if (numberEnd == at || (numberEnd < end && !isSeparator(*numberEnd) && *numberEnd != '#'))
    {
      Logging::logMessage(Logging::kWarning, "Sky model coefficient file '%s' holds something other than a number at byte %u",
                          p_Path, uint32_t(at - text.c_str()));
      return false;
    }
    // strtod accepts words such as "nan" and "inf", which are turned away here.
    if (!std::isfinite(value) || errno == ERANGE)
    {
      Logging::logMessage(Logging::kWarning, "Sky model coefficient file '%s' holds a value out of range at byte %u", p_Path,
                          uint32_t(at - text.c_str()));
      return false;
    }
    // Checked before storing, so that a surplus number cannot be written past the end of the
    // array.
    if (count == kCoefficientFileValueCount)
    {
      Logging::logMessage(Logging::kWarning, "Sky model coefficient file '%s' holds more than %u values", p_Path,
                          kCoefficientFileValueCount);
      return false;
    }
    values[count++] = value;
    at = numberEnd;
  }
  if (count != kCoefficientFileValueCount)
  {
    Logging::logMessage(Logging::kWarning, "Sky model coefficient file '%s' holds %u values instead of %u", p_Path, count,
                        kCoefficientFileValueCount);
    return false;
  }

  // The file holds one block per channel, with the configurations first and the radiances after
  // them.
  for (uint32_t channel = 0u; channel < kChannelCount; ++channel)
  {
    const double* block = values.get() + channel * kChannelBlockSize;
    memcpy(p_Tables.configurations[channel], block, sizeof(p_Tables.configurations[channel]));
    memcpy(p_Tables.radiances[channel], block + kConfigurationTableSize, sizeof(p_Tables.radiances[channel]));
  }
  return true;
}

bool loadCoefficients()
{
  const Foundation::String path = Settings::ms_WorkingDirectory + kCoefficientFileName;
  // Read into a copy, so that a damaged file leaves the tables in use.
  std::unique_ptr<CoefficientTables> tables(new CoefficientTables());
  if (!loadCoefficientTables(path.c_str(), *tables))
    return false;
  Internal::g_Coefficients = *tables;
  Internal::g_CoefficientsLoaded = true;
  Logging::logMessage(Logging::kInfo, "Loaded sky model coefficients from '%s'", path.c_str());
  return true;
}

// Stays true once a load has succeeded, even if a later one fails, because the earlier tables are
// still in place.
bool hasCoefficients()
{
  return Internal::g_CoefficientsLoaded;
}
} // namespace Tessel::Renderer::Sky
