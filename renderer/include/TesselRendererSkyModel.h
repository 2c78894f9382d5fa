#pragma once
// The analytic sky (Hosek-Wilkie, RGB form): per frame the model's nine distribution coefficients
// and its radiance scale per colour channel, blended from the coefficient tables for the frame's
// turbidity, ground albedo and solar elevation. The sky shader evaluates the radiance per view
// direction from them.

#include <cstdint>

namespace Tessel::Renderer::Sky
{
constexpr uint32_t kChannelCount = 3u;
constexpr uint32_t kConfigurationCount = 9u;
constexpr uint32_t kAlbedoCount = 2u;
constexpr uint32_t kTurbidityCount = 10u;
constexpr uint32_t kElevationControlPointCount = 6u;
// Per channel: 2 albedos x 10 turbidities x 6 control points x 9 coefficients, then 2 x 10 x 6
// radiances.
constexpr uint32_t kConfigurationTableSize = kAlbedoCount * kTurbidityCount * kElevationControlPointCount * kConfigurationCount;
constexpr uint32_t kRadianceTableSize = kAlbedoCount * kTurbidityCount * kElevationControlPointCount;
constexpr uint32_t kChannelBlockSize = kConfigurationTableSize + kRadianceTableSize;
constexpr uint32_t kCoefficientFileValueCount = kChannelCount * kChannelBlockSize;

constexpr double kSolarRadius = 0.00445058959258554;
constexpr double kMinTurbidity = 1.0;
constexpr double kMaxTurbidity = 10.0;
constexpr double kHalfPi = 1.5707963267948966;

// The coefficient file under the renderer's working directory.
constexpr const char* kCoefficientFileName = "assets/sky/sky_model_rgb.txt";

// Red, green and blue in this order.
struct CoefficientTables
{
  double configurations[kChannelCount][kConfigurationTableSize];
  double radiances[kChannelCount][kRadianceTableSize];
};

struct HosekWilkieSkyState
{
  double configs[kChannelCount][kConfigurationCount];
  double radiances[kChannelCount];
  double turbidity;
  double solarRadius;
  // Correction factors of the spectral model; the RGB form leaves them alone.
  double emissionCorrectionFactorSky[kChannelCount];
  double emissionCorrectionFactorSun[kChannelCount];
  double albedo;
  double elevation;
};

// Fills p_State from p_Tables. Turbidity is clamped to [1, 10], albedo to [0, 1] and elevation
// to [0, pi/2] (a value that is not a number counts as the lower end), and the clamped values
// are stored. Returns p_State.
HosekWilkieSkyState* initHosekWilkieSkyState(HosekWilkieSkyState* p_State, const CoefficientTables& p_Tables,
                                             double p_Turbidity, double p_Albedo, double p_Elevation);
// The same from the loaded tables; all coefficients and radiances are 0 while none are loaded.
HosekWilkieSkyState* initHosekWilkieSkyState(HosekWilkieSkyState* p_State, double p_Turbidity, double p_Albedo,
                                             double p_Elevation);

// The solar elevation for the up component of a normalised direction towards the sun, with the
// sun kept just above the horizon.
double solarElevation(float p_SunDirectionUp);

// Reads a coefficient file: kCoefficientFileValueCount decimal numbers separated by white space
// or commas, "#" starting a comment to the end of its line; per channel (red, green, blue) the
// configuration table followed by the radiance table. Returns false with a warning naming the
// file and leaves p_Tables unchanged when the file cannot be read, holds something other than a
// number, a value that is not finite, or another count of values.
bool loadCoefficientTables(const char* p_Path, CoefficientTables& p_Tables);
// Loads working directory + kCoefficientFileName into the module's tables; on failure the tables
// loaded before stay.
bool loadCoefficients();
bool hasCoefficients();

namespace Internal
{
extern CoefficientTables g_Coefficients;
extern bool g_CoefficientsLoaded;
} // namespace Internal
} // namespace Tessel::Renderer::Sky
