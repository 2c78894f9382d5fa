/*
 * Stateless maths helpers: angles, conversions between quaternions and matrices, blending,
 * tolerant comparison, easing, compact number formats and packed colours. Matrices are indexed row
 * first and the columns of a rotation are its axes. glm::quat is constructed with w first. Most
 * rotation functions take unit quaternions on trust and do not normalise them.
 */
#include "TesselMath2.h"

#include "VTMathUtil.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tessel::Math2
{
namespace
{
constexpr float kSmall = 0.00001f;

// Adds one turn at most, which is enough for the range of atan2: -pi/2 becomes 3pi/2.
float wrapPositive(float p_Angle)
{
  return p_Angle < 0.0f ? p_Angle + kTwoPi : p_Angle;
}

glm::quat normalisedOrIdentity(const glm::quat& p_Rotation)
{
  float length = std::sqrt(p_Rotation.x * p_Rotation.x + p_Rotation.y * p_Rotation.y + p_Rotation.z * p_Rotation.z +
                           p_Rotation.w * p_Rotation.w);
  // Only an exact zero length gives the identity; very small ones are still scaled up.
  if (length == 0.0f)
    return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  float inverse = 1.0f / length;
  return glm::quat(p_Rotation.w * inverse, p_Rotation.x * inverse, p_Rotation.y * inverse, p_Rotation.z * inverse);
}

float dot(const glm::quat& p_A, const glm::quat& p_B)
{
  return p_A.x * p_B.x + p_A.y * p_B.y + p_A.z * p_B.z + p_A.w * p_B.w;
}

// Strict, so a difference of exactly kSmall counts as unequal.
bool componentNear(float p_A, float p_B)
{
  return std::fabs(p_A - p_B) < kSmall;
}

// Index 0 is the lowest byte and 3 the highest, which the alpha functions use: channel(0x80402010,
// 3) is 0x80.
uint32_t channel(uint32_t p_Color, int p_Index)
{
  return (p_Color >> (8 * p_Index)) & 0xFFu;
}
} // namespace

Radian acos(float p_X)
{
  // Rounding can push a cosine just past 1, where std::acos would return NaN. The negated test
  // also catches a NaN input, which gives pi.
  if (!(p_X > -1.0f))
    return Radian(kPi);
  if (p_X >= 1.0f)
    return Radian(0.0f);
  return Radian(std::acos(p_X));
}

Radian asin(float p_X)
{
  // Written as in acos, so NaN gives -pi/2.
  if (!(p_X > -1.0f))
    return Radian(-kHalfPi);
  if (p_X >= 1.0f)
    return Radian(kHalfPi);
  return Radian(std::asin(p_X));
}

bool realEqual(float p_A, float p_B, float p_Tolerance)
{
  return std::fabs(p_B - p_A) <= p_Tolerance;
}

int32_t sign(int32_t p_Value)
{
  return p_Value > 0 ? 1 : (p_Value < 0 ? -1 : 0);
}

float sign(float p_Value)
{
  if (p_Value > 0.0f)
    return 1.0f;
  if (p_Value == 0.0f)
    return 0.0f;
  // NaN fails both tests above and ends up here as -1.
  return -1.0f;
}

Radian angleOf2D(float p_X, float p_Y)
{
  // A vector too short to have a direction gives a quarter turn, not the 0 that atan2 returns for
  // two zeros.
  if (std::fabs(p_X) < kSmall && std::fabs(p_Y) < kSmall)
    return Radian(kHalfPi);
  return Radian(wrapPositive(std::atan2(p_Y, p_X)));
}

Radian angleBetweenPoints2D(float p_X1, float p_Y1, float p_X2, float p_Y2)
{
  // The direction runs from the second point to the first.
  return angleOf2D(p_X1 - p_X2, p_Y1 - p_Y2);
}

Radian headingTo(const glm::vec3& p_From, const glm::vec3& p_To)
{
  // Height is ignored, and z is subtracted the opposite way round to x. A target along +x gives
  // pi/2, along -z pi and along +z 2pi, so results run from pi/2 up to 5pi/2 and are not wrapped
  // again.
  float dz = p_From.z - p_To.z;
  float dx = p_To.x - p_From.x;
  if (std::fabs(dx) < kSmall && std::fabs(dz) < kSmall)
    return Radian(kPi);
  return Radian(wrapPositive(std::atan2(dz, dx)) + kHalfPi);
}

glm::quat fromRotationMatrix(const float p_M[3][3])
{
  float q[3] = {0.0f, 0.0f, 0.0f};
  float w = 1.0f;
  // For a rotation the trace is 4w² - 1, so a positive one means r is above 1 and the division is
  // stable. The identity has trace 3, which gives r = 2 and w = 1.
  float trace = p_M[0][0] + p_M[1][1] + p_M[2][2];
  if (trace > 0.0f)
  {
    float r = std::sqrt(trace + 1.0f);
    w = 0.5f * r;
    float s = 0.5f / r;
    q[0] = (p_M[2][1] - p_M[1][2]) * s;
    q[1] = (p_M[0][2] - p_M[2][0]) * s;
    q[2] = (p_M[1][0] - p_M[0][1]) * s;
  }
  else
  {
    // With a small w the largest diagonal element picks the largest of x, y and z to divide by. A
    // half turn about y has the diagonal (-1, 1, -1), so i = 1, r = 2, q[1] = 1 and w = 0.
    static const int kNext[3] = {1, 2, 0};
    int i = 0;
    if (p_M[1][1] > p_M[0][0])
      i = 1;
    if (p_M[2][2] > p_M[i][i])
      i = 2;
    int j = kNext[i];
    int k = kNext[j];
    float r = std::sqrt(p_M[i][i] - p_M[j][j] - p_M[k][k] + 1.0f);
    q[i] = 0.5f * r;
    float s = 0.5f / r;
    w = (p_M[k][j] - p_M[j][k]) * s;
    q[j] = (p_M[j][i] + p_M[i][j]) * s;
    q[k] = (p_M[k][i] + p_M[i][k]) * s;
  }
  return glm::quat(w, q[0], q[1], q[2]);
}

// The axes must have unit length and stand at right angles, since the conversion does not remove
// scale or skew.
glm::quat fromAxes(const glm::vec3& p_XAxis, const glm::vec3& p_YAxis, const glm::vec3& p_ZAxis)
{
  Math::Matrix3 matrix;
  matrix.fromAxes(p_XAxis, p_YAxis, p_ZAxis);
  return fromRotationMatrix(matrix.m);
}

// Needs a unit quaternion. A quarter turn about z (w = z = 0.7071) gives the first column (0, 1,
// 0), which is where the x axis lands.
Math::Matrix3 toRotationMatrix(const glm::quat& p_Q)
{
  float x = p_Q.x;
  float y = p_Q.y;
  float z = p_Q.z;
  float w = p_Q.w;
  return Math::Matrix3(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y - w * z), 2.0f * (x * z + w * y),
                       2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z - w * x),
                       2.0f * (x * z - w * y), 2.0f * (y * z + w * x), 1.0f - 2.0f * (x * x + y * y));
}

Math::Matrix4 toRotationMatrix4(const glm::quat& p_Rotation)
{
  return Math::Matrix4(toRotationMatrix(p_Rotation));
}

glm::vec3 xAxis(const glm::quat& p_Rotation)
{
  return toRotationMatrix(p_Rotation).getColumn(0);
}

glm::vec3 yAxis(const glm::quat& p_Rotation)
{
  return toRotationMatrix(p_Rotation).getColumn(1);
}

glm::vec3 zAxis(const glm::quat& p_Rotation)
{
  return toRotationMatrix(p_Rotation).getColumn(2);
}

void toAngleAxis(const glm::quat& p_Q, Radian& p_Angle, glm::vec3& p_Axis)
{
  // For a unit quaternion this is the squared sine of half the angle; zero means no rotation, and
  // x then serves as a stand-by axis of unit length.
  float s = p_Q.x * p_Q.x + p_Q.y * p_Q.y + p_Q.z * p_Q.z;
  if (s > 0.0f)
  {
    // This acos is the clamped one above, so a w slightly over 1 is harmless. A negative w gives
    // more than half a turn: -0.5 gives 4pi/3.
    p_Angle = Radian(2.0f * acos(p_Q.w).valueRadians());
    float inverse = 1.0f / std::sqrt(s);
    p_Axis = glm::vec3(p_Q.x * inverse, p_Q.y * inverse, p_Q.z * inverse);
  }
  else
  {
    p_Angle = Radian(0.0f);
    p_Axis = glm::vec3(1.0f, 0.0f, 0.0f);
  }
}

glm::quat getRotationTo(const glm::vec3& p_From, const glm::vec3& p_To)
{
  float d = p_From.x * p_To.x + p_From.y * p_To.y + p_From.z * p_To.z;
  if (std::fabs(d) > 0.999999f)
    return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  glm::vec3 c(p_From.y * p_To.z - p_From.z * p_To.y, p_From.z * p_To.x - p_From.x * p_To.z,
              p_From.x * p_To.y - p_From.y * p_To.x);
  // For unit vectors, 1 + cosine and the cross product form the half-angle quaternion up to scale,
  // so normalising replaces any trigonometry. From x to y, d is 0 and c is (0, 0, 1), which gives
  // a quarter turn about z.
  return normalisedOrIdentity(glm::quat(1.0f + d, c.x, c.y, c.z));
}

glm::quat lookRotation(const glm::vec3& p_Direction, const glm::vec3& p_Up)
{
  // x is up cross direction, and y below is direction cross x, so p_Up need not be at right angles
  // to the direction but must not be parallel to it. The direction is used unchanged as the z axis
  // and must have unit length. Direction z with up y gives the identity.
  glm::vec3 x(p_Up.y * p_Direction.z - p_Up.z * p_Direction.y, p_Up.z * p_Direction.x - p_Up.x * p_Direction.z,
              p_Up.x * p_Direction.y - p_Up.y * p_Direction.x);
  Vantrel::vec3Normalize(x);
  Vantrel::vec3Normalize(x);
  glm::vec3 y(p_Direction.y * x.z - p_Direction.z * x.y, p_Direction.z * x.x - p_Direction.x * x.z,
              p_Direction.x * x.y - p_Direction.y * x.x);
  return fromAxes(x, y, p_Direction);
}

Radian getPitch(const glm::quat& p_Q, bool p_ReprojectAxis)
{
  float x = p_Q.x;
  float y = p_Q.y;
  float z = p_Q.z;
  float w = p_Q.w;
  // Takes the angle from where the y axis lands; the other form uses the last row of the matrix.
  if (p_ReprojectAxis)
    return Radian(std::atan2(2.0f * (y * z + w * x), 1.0f - 2.0f * (x * x + z * z)));
  float a = 2.0f * (w * x + y * z);
  float b = w * w - x * x - y * y + z * z;
  bool positiveZero = [](float p_Value) {
    return p_Value == 0.0f && !std::signbit(p_Value);
  }(a) && b == 0.0f && !std::signbit(b);
  // With both terms at zero atan2 has no angle to give, so the pitch comes from x and w alone. The
  // test accepts only +0; a negative zero goes on to atan2.
  if (positiveZero)
    return Radian(2.0f * std::atan2(x, w));
  return Radian(std::atan2(a, b));
}

Radian getRoll(const glm::quat& p_Q, bool p_ReprojectAxis)
{
  float x = p_Q.x;
  float y = p_Q.y;
  float z = p_Q.z;
  float w = p_Q.w;
  // Both forms agree for a unit quaternion. The second is unaffected by length, since both its
  // terms scale alike.
  if (p_ReprojectAxis)
    return Radian(std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (y * y + z * z)));
  return Radian(std::atan2(2.0f * (x * y + w * z), w * w + x * x - y * y - z * z));
}

Radian getYaw(const glm::quat& p_Q, bool p_ReprojectAxis)
{
  float x = p_Q.x;
  float y = p_Q.y;
  float z = p_Q.z;
  float w = p_Q.w;
  // This form covers the full circle, while the asin below stays within a quarter turn either way:
  // 120 degrees about y gives 120 here and 60 there. The clamp keeps rounding from taking asin out
  // of its domain.
  if (p_ReprojectAxis)
    return Radian(std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)));
  return Radian(std::asin(std::clamp(-2.0f * (x * z - w * y), -1.0f, 1.0f)));
}

glm::quat nlerp(const glm::quat& p_From, const glm::quat& p_To, float p_T, bool p_ShortestPath)
{
  glm::quat r;
  // q and -q are the same rotation. A negative dot product means that p_To is the farther of the
  // two, so the other branch blends towards -p_To.
  if (dot(p_From, p_To) >= 0.0f || !p_ShortestPath)
  {
    r.x = p_From.x + p_T * (p_To.x - p_From.x);
    r.y = p_From.y + p_T * (p_To.y - p_From.y);
    r.z = p_From.z + p_T * (p_To.z - p_From.z);
    r.w = p_From.w + p_T * (p_To.w - p_From.w);
  }
  else
  {
    r.x = p_From.x - p_T * (p_From.x + p_To.x);
    r.y = p_From.y - p_T * (p_From.y + p_To.y);
    r.z = p_From.z - p_T * (p_From.z + p_To.z);
    r.w = p_From.w - p_T * (p_From.w + p_To.w);
  }
  return normalisedOrIdentity(r);
}

glm::quat slerp(const glm::quat& p_From, const glm::quat& p_To, float p_T, bool p_ShortestPath)
{
  float c = dot(p_From, p_To);
  glm::quat to = p_To;
  if (c < 0.0f && p_ShortestPath)
  {
    c = -c;
    to = glm::quat(-to.w, -to.x, -to.y, -to.z);
  }
  // Near 1 or -1 the sine used as divisor below approaches zero, so a normalised straight blend
  // takes over. The value -1 can only turn up with p_ShortestPath off.
  if (std::fabs(c) >= 0.999f)
  {
    glm::quat r((1.0f - p_T) * p_From.w + p_T * to.w, (1.0f - p_T) * p_From.x + p_T * to.x,
                (1.0f - p_T) * p_From.y + p_T * to.y, (1.0f - p_T) * p_From.z + p_T * to.z);
    return normalisedOrIdentity(r);
  }
  // Relies on unit inputs. At p_T = 0 the weights are 1 and 0; with c = 0 and p_T = 0.5 both are
  // 0.7071.
  float s = std::sqrt(1.0f - c * c);
  float angle = std::atan2(s, c);
  float a = std::sin((1.0f - p_T) * angle) / s;
  float b = std::sin(p_T * angle) / s;
  return glm::quat(a * p_From.w + b * to.w, a * p_From.x + b * to.x, a * p_From.y + b * to.y, a * p_From.z + b * to.z);
}

bool equals(const glm::quat& p_A, const glm::quat& p_B, Radian p_Tolerance)
{
  // This is half the angle between the rotations, so a 5 degree tolerance accepts turns 10 degrees
  // apart. The test against pi accepts q and -q as equal.
  float angle = acos(dot(p_A, p_B)).valueRadians();
  float tolerance = p_Tolerance.valueRadians();
  return std::fabs(angle) <= tolerance || std::fabs(kPi - angle) <= tolerance;
}

bool positionEquals(const glm::vec2& p_A, const glm::vec2& p_B, float p_Tolerance)
{
  // The tolerance holds per axis, not for the distance: points 3 and 4 apart pass with tolerance 4
  // although they are 5 apart.
  return realEqual(p_A.x, p_B.x, p_Tolerance) && realEqual(p_A.y, p_B.y, p_Tolerance);
}

bool positionEquals(const glm::vec3& p_A, const glm::vec3& p_B, float p_Tolerance)
{
  return realEqual(p_A.x, p_B.x, p_Tolerance) && realEqual(p_A.y, p_B.y, p_Tolerance) &&
         realEqual(p_A.z, p_B.z, p_Tolerance);
}

bool positionEquals(const glm::vec4& p_A, const glm::vec4& p_B, float p_Tolerance)
{
  return realEqual(p_A.x, p_B.x, p_Tolerance) && realEqual(p_A.y, p_B.y, p_Tolerance) &&
         realEqual(p_A.z, p_B.z, p_Tolerance) && realEqual(p_A.w, p_B.w, p_Tolerance);
}

bool nearlyEqual(float p_A, float p_B)
{
  return componentNear(p_A, p_B);
}

bool nearlyEqual(const glm::vec2& p_A, const glm::vec2& p_B)
{
  return componentNear(p_A.x, p_B.x) && componentNear(p_A.y, p_B.y);
}

bool nearlyEqual(const glm::vec3& p_A, const glm::vec3& p_B)
{
  // A difference of exactly kSmall passes here, while componentNear rejects it.
  return std::fabs(p_A.x - p_B.x) <= kSmall && std::fabs(p_A.y - p_B.y) <= kSmall && std::fabs(p_A.z - p_B.z) <= kSmall;
}

bool nearlyEqual(const glm::vec4& p_A, const glm::vec4& p_B)
{
  return componentNear(p_A.x, p_B.x) && componentNear(p_A.y, p_B.y) && componentNear(p_A.z, p_B.z) &&
         componentNear(p_A.w, p_B.w);
}

bool nearlyEqual(const glm::quat& p_A, const glm::quat& p_B)
{
  return componentNear(p_A.x, p_B.x) && componentNear(p_A.y, p_B.y) && componentNear(p_A.z, p_B.z) &&
         componentNear(p_A.w, p_B.w);
}

bool nearlyEqual(const glm::u8vec3& p_A, const glm::u8vec3& p_B)
{
  return p_A == p_B;
}

bool nearlyEqual(const glm::u8vec4& p_A, const glm::u8vec4& p_B)
{
  return p_A == p_B;
}

bool nearlyEqual(const ByteRecord3& p_A, const ByteRecord3& p_B)
{
  // The bytes must match exactly; only the float has a tolerance.
  return p_A.bytes == p_B.bytes && componentNear(p_A.value, p_B.value);
}

bool nearlyEqual(const ByteRecord4& p_A, const ByteRecord4& p_B)
{
  return p_A.bytes == p_B.bytes && componentNear(p_A.value, p_B.value);
}

// Reshapes p_T in place and expects it within 0 to 1. Kinds without a case, such as 0 and 13,
// leave it linear.
void applyEasing(uint32_t p_Kind, float& p_T)
{
  float t = p_T;
  float c = 1.0f - t;
  switch (p_Kind)
  {
  case 1:
    // Flat at both ends: 0.25 becomes 0.15625.
    p_T = 3.0f * t * t - 2.0f * t * t * t;
    break;
  case 2:
    // Like kind 1, but the second derivative is zero at both ends too: 0.25 becomes about 0.1035.
    p_T = 6.0f * t * t * t * t * t - 15.0f * t * t * t * t + 10.0f * t * t * t;
    break;
  case 3:
    // Overshoots before settling at 1: 0.9 becomes about 1.21, so users must cope with values
    // above 1.
    p_T = 6.0f * t * t * t * t * t - 18.0f * t * t * t * t + 13.0f * t * t * t;
    break;
  case 4:
    // Kind 3 mirrored, so it dips below 0 first: 0.1 becomes about -0.21.
    p_T = 1.0f - (6.0f * c * c * c * c * c - 18.0f * c * c * c * c + 13.0f * c * c * c);
    break;
  case 5:
    // Kinds 5 to 8 are the powers 2 to 5, with a slow start.
    p_T = t * t;
    break;
  case 6:
    p_T = t * t * t;
    break;
  case 7:
    p_T = t * t * t * t;
    break;
  case 8:
    p_T = t * t * t * t * t;
    break;
  case 9:
    // Kinds 9 to 12 mirror those powers for a slow end: 0.5 becomes 0.75 here.
    p_T = 1.0f - c * c;
    break;
  case 10:
    p_T = 1.0f - c * c * c;
    break;
  case 11:
    p_T = 1.0f - c * c * c * c;
    break;
  case 12:
    p_T = 1.0f - c * c * c * c * c;
    break;
  case 14:
    // A step that holds 0 until t reaches 1.
    if (t < 1.0f)
      p_T = 0.0f;
    break;
  default:
    break;
  }
}

uint16_t floatToHalf(float p_Value)
{
  // NaN fails both comparisons and becomes -65504.
  float clamped = p_Value <= 65504.0f ? (p_Value >= -65504.0f ? p_Value : -65504.0f) : 65504.0f;
  // NaN picks up +65504 in the line above; this is what turns it negative.
  if (!(p_Value == p_Value))
    clamped = -65504.0f;
  uint32_t bits = 0u;
  std::memcpy(&bits, &clamped, sizeof(bits));
  uint32_t sign = (bits >> 16u) & 0x8000u;
  uint32_t magnitude = bits & 0x7FFFFFFFu;
  // 0x38800000 is 2^-14, the smallest normal half. Subtracting 112 changes the exponent bias from
  // 127 to 15: 1.0 goes from 0x3F800000 to 0x07800000 and ends as 0x3C00.
  if (magnitude >= 0x38800000u)
  {
    magnitude -= 112u << 23u;
  }
  else
  {
    // Smaller values become subnormal: the implied top bit is put back and the mantissa shifted
    // down. 2^-24 has exponent 103, so it shifts by 10 and ends as 1. Shifts of 32 or more are
    // undefined in C++ and give 0 here, which also covers zero itself.
    uint32_t shift = 113u - (magnitude >> 23u);
    magnitude = shift < 32u ? (0x800000u | (magnitude & 0x7FFFFFu)) >> shift : 0u;
  }
  // Rounds to nearest, with ties to even: an exact half (0x1000) carries only when the lowest kept
  // bit is 1. A carry out of the mantissa correctly raises the exponent.
  uint32_t half = ((magnitude + 0x0FFFu + ((magnitude >> 13u) & 1u)) >> 13u) & 0x7FFFu;
  return static_cast<uint16_t>(half | sign);
}

float halfToFloat(uint16_t p_Half)
{
  uint32_t sign = static_cast<uint32_t>(p_Half & 0x8000u) << 16u;
  uint32_t exponent = (p_Half >> 10u) & 0x1Fu;
  uint32_t mantissa = p_Half & 0x3FFu;
  uint32_t bits = sign;
  if (exponent != 0u)
  {
    // Exponent 31 is treated like any other, so 0x7C00 reads as 65536 and not as infinity.
    // floatToHalf stops at 0x7BFF and does not produce it.
    bits |= ((exponent + 112u) << 23u) | (mantissa << 13u);
  }
  else if (mantissa != 0u)
  {
    // Shifts a subnormal up until its top bit reaches the implied place. The half 1 takes ten
    // shifts, so e is -9 and the float exponent 103, which is 2^-24.
    int32_t e = 1;
    while ((mantissa & 0x400u) == 0u)
    {
      mantissa <<= 1u;
      --e;
    }
    mantissa &= 0x3FFu;
    bits |= (static_cast<uint32_t>(e + 112) << 23u) | (mantissa << 13u);
  }
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

int floatToSnorm16(float p_Value)
{
  // Cuts towards zero and doesn't clamp: 0.5 gives 16383, and 2.0 gives 65534, which no longer
  // fits 16 bits.
  return static_cast<int>(p_Value * 32767.0f);
}

float snorm16ToFloat(int16_t p_Value)
{
  // -32768 comes out slightly below -1.
  return static_cast<float>(p_Value) * (1.0f / 32767.0f);
}

float gammaToLinear(float p_Value)
{
  // A plain power curve, so 0 and 1 stay put and 0.5 becomes about 0.218. Negative input gives
  // NaN.
  return std::pow(p_Value, 2.2f);
}

glm::vec3 gammaToLinear(const glm::vec3& p_Value)
{
  return glm::vec3(gammaToLinear(p_Value.x), gammaToLinear(p_Value.y), gammaToLinear(p_Value.z));
}

glm::vec4 gammaToLinear(const glm::vec4& p_Value)
{
  // Converts w as well, while the Color overload passes alpha through.
  return glm::vec4(gammaToLinear(p_Value.x), gammaToLinear(p_Value.y), gammaToLinear(p_Value.z),
                   gammaToLinear(p_Value.w));
}

Color gammaToLinear(const Color& p_Value)
{
  return Color{gammaToLinear(p_Value.r), gammaToLinear(p_Value.g), gammaToLinear(p_Value.b), p_Value.a};
}

float linearToGamma(float p_Value)
{
  // The exponent is 1 / 2.2, which undoes gammaToLinear up to rounding.
  return std::pow(p_Value, 0.45454544f);
}

glm::vec3 linearToGamma(const glm::vec3& p_Value)
{
  return glm::vec3(linearToGamma(p_Value.x), linearToGamma(p_Value.y), linearToGamma(p_Value.z));
}

glm::vec4 linearToGamma(const glm::vec4& p_Value)
{
  return glm::vec4(linearToGamma(p_Value.x), linearToGamma(p_Value.y), linearToGamma(p_Value.z),
                   linearToGamma(p_Value.w));
}

Color linearToGamma(const Color& p_Value)
{
  return Color{linearToGamma(p_Value.r), linearToGamma(p_Value.g), linearToGamma(p_Value.b), p_Value.a};
}

uint32_t lerpColor32(uint32_t p_A, uint32_t p_B, float p_T)
{
  if (p_A == p_B)
    return p_A;
  uint32_t result = 0u;
  for (int i = 0; i < 4; ++i)
  {
    // Blends each byte alone and rounds to nearest: 0 and 255 at 0.5 give 127.5, stored as 128.
    // p_T must stay within 0 to 1, as the mask cuts bits off and does not clamp.
    float value = static_cast<float>(channel(p_A, i)) * (1.0f - p_T) + static_cast<float>(channel(p_B, i)) * p_T;
    result |= (static_cast<uint32_t>(std::floor(value + 0.5f)) & 0xFFu) << (8 * i);
  }
  return result;
}

uint32_t multiplyColor32(uint32_t p_A, uint32_t p_B)
{
  uint32_t result = 0u;
  for (int i = 0; i < 4; ++i)
  {
    // The factor is 1 / 255, so a byte of 255 acts as one. The product is cut, not rounded: 128
    // times 128 gives 64.25, stored as 64.
    float value = static_cast<float>(channel(p_B, i)) * 0.003921569f * static_cast<float>(channel(p_A, i));
    result |= (static_cast<uint32_t>(value) & 0xFFu) << (8 * i);
  }
  return result;
}

// Only the top byte changes; the colour bytes of p_B are ignored.
uint32_t multiplyAlpha32(uint32_t p_A, uint32_t p_B)
{
  float alpha = static_cast<float>(channel(p_B, 3)) * 0.003921569f * static_cast<float>(channel(p_A, 3));
  return (p_A & 0x00FFFFFFu) | ((static_cast<uint32_t>(alpha) & 0xFFu) << 24u);
}

uint32_t scaleAlpha32(uint32_t p_A, float p_Factor)
{
  // The product must stay within 0 to 255: alpha 200 times 0.5 gives 100, but times 2 it is 400
  // and the mask leaves 144.
  float alpha = static_cast<float>(channel(p_A, 3)) * p_Factor;
  return (p_A & 0x00FFFFFFu) | ((static_cast<uint32_t>(alpha) & 0xFFu) << 24u);
}

void multiply(glm::vec3& p_A, const glm::vec3& p_B)
{
  p_A.x *= p_B.x;
  p_A.y *= p_B.y;
  p_A.z *= p_B.z;
}

void setZero(glm::vec2& p_Vector)
{
  p_Vector = glm::vec2(0.0f);
}

void setZero(glm::vec3& p_Vector)
{
  p_Vector = glm::vec3(0.0f);
}

glm::vec3 copy(const glm::vec3& p_Vector)
{
  return p_Vector;
}
} // namespace Tessel::Math2
