#pragma once
// Rotation mathematics and small conversions of the engine math library. Angles are in
// radians and single precision; quaternions are glm quaternions (x, y, z, w), identity
// (0, 0, 0, 1), Hamilton products.

#include "TesselMath2Types.h"
#include "TesselMathMatrix.h"

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <glm/gtc/type_precision.hpp>

namespace Tessel::Math2
{
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;

// Clamped inverse trigonometry: acos gives π for x <= -1 (and NaN), 0 for x >= 1;
// asin gives -π/2 for x <= -1 (and NaN), π/2 for x >= 1.
Radian acos(float p_X);
Radian asin(float p_X);
bool realEqual(float p_A, float p_B, float p_Tolerance);
int32_t sign(int32_t p_Value);
// -1, 0 or 1; -1 for NaN.
float sign(float p_Value);
// atan2(y, x) in [0, 2π); π/2 when both magnitudes are below 0.00001.
Radian angleOf2D(float p_X, float p_Y);
Radian angleBetweenPoints2D(float p_X1, float p_Y1, float p_X2, float p_Y2);
// The heading on the XZ plane in [π/2, 5π/2); π for (nearly) equal points.
Radian headingTo(const glm::vec3& p_From, const glm::vec3& p_To);

glm::quat fromAxes(const glm::vec3& p_XAxis, const glm::vec3& p_YAxis, const glm::vec3& p_ZAxis);
// Nine floats row by row.
glm::quat fromRotationMatrix(const float p_Matrix[3][3]);
Math::Matrix3 toRotationMatrix(const glm::quat& p_Rotation);
Math::Matrix4 toRotationMatrix4(const glm::quat& p_Rotation);
glm::vec3 xAxis(const glm::quat& p_Rotation);
glm::vec3 yAxis(const glm::quat& p_Rotation);
glm::vec3 zAxis(const glm::quat& p_Rotation);
void toAngleAxis(const glm::quat& p_Rotation, Radian& p_Angle, glm::vec3& p_Axis);
// The shortest arc from one unit vector onto another; identity for (anti)parallel vectors.
glm::quat getRotationTo(const glm::vec3& p_From, const glm::vec3& p_To);
// The rotation whose Z axis is the direction.
glm::quat lookRotation(const glm::vec3& p_Direction, const glm::vec3& p_Up);
Radian getPitch(const glm::quat& p_Rotation, bool p_ReprojectAxis = true);
Radian getRoll(const glm::quat& p_Rotation, bool p_ReprojectAxis = true);
Radian getYaw(const glm::quat& p_Rotation, bool p_ReprojectAxis = true);
glm::quat nlerp(const glm::quat& p_From, const glm::quat& p_To, float p_T, bool p_ShortestPath = false);
glm::quat slerp(const glm::quat& p_From, const glm::quat& p_To, float p_T, bool p_ShortestPath = false);
// The rotations agree within the tolerance (a quaternion and its negation included).
bool equals(const glm::quat& p_A, const glm::quat& p_B, Radian p_Tolerance);
bool positionEquals(const glm::vec2& p_A, const glm::vec2& p_B, float p_Tolerance = 0.001f);
bool positionEquals(const glm::vec3& p_A, const glm::vec3& p_B, float p_Tolerance = 0.001f);
bool positionEquals(const glm::vec4& p_A, const glm::vec4& p_B, float p_Tolerance = 0.001f);

// Every float differs by less than 0.00001 (the vec3 form by at most 0.00001), every byte equal.
bool nearlyEqual(float p_A, float p_B);
bool nearlyEqual(const glm::vec2& p_A, const glm::vec2& p_B);
bool nearlyEqual(const glm::vec3& p_A, const glm::vec3& p_B);
bool nearlyEqual(const glm::vec4& p_A, const glm::vec4& p_B);
bool nearlyEqual(const glm::quat& p_A, const glm::quat& p_B);
bool nearlyEqual(const glm::u8vec3& p_A, const glm::u8vec3& p_B);
bool nearlyEqual(const glm::u8vec4& p_A, const glm::u8vec4& p_B);

// Three or four bytes followed by a float.
struct ByteRecord3
{
  glm::u8vec3 bytes{0u};
  float value = 0.0f;
};
struct ByteRecord4
{
  glm::u8vec4 bytes{0u};
  float value = 0.0f;
};
bool nearlyEqual(const ByteRecord3& p_A, const ByteRecord3& p_B);
bool nearlyEqual(const ByteRecord4& p_A, const ByteRecord4& p_B);

// Replaces t by the value of easing curve p_Kind (0 to 14; others are linear).
void applyEasing(uint32_t p_Kind, float& p_T);

// IEEE binary16, except that exponent 31 reads as an ordinary exponent (no infinities).
uint16_t floatToHalf(float p_Value);
float halfToFloat(uint16_t p_Half);
// trunc(x × 32767), not clamped.
int floatToSnorm16(float p_Value);
float snorm16ToFloat(int16_t p_Value);

float gammaToLinear(float p_Value);
glm::vec3 gammaToLinear(const glm::vec3& p_Value);
glm::vec4 gammaToLinear(const glm::vec4& p_Value);
// Keeps the alpha.
Color gammaToLinear(const Color& p_Value);
float linearToGamma(float p_Value);
glm::vec3 linearToGamma(const glm::vec3& p_Value);
glm::vec4 linearToGamma(const glm::vec4& p_Value);
Color linearToGamma(const Color& p_Value);

// Packed colours: alpha in bits 24 to 31, the other channels in bytes 2, 1 and 0.
uint32_t lerpColor32(uint32_t p_A, uint32_t p_B, float p_T);
uint32_t multiplyColor32(uint32_t p_A, uint32_t p_B);
uint32_t multiplyAlpha32(uint32_t p_A, uint32_t p_B);
uint32_t scaleAlpha32(uint32_t p_A, float p_Factor);

void multiply(glm::vec3& p_A, const glm::vec3& p_B);
void setZero(glm::vec2& p_Vector);
void setZero(glm::vec3& p_Vector);
glm::vec3 copy(const glm::vec3& p_Vector);
} // namespace Tessel::Math2
