/*
 * Implements the 3x3 matrix: arithmetic, inversion, conversion to and from angle-axis and six
 * Euler orders, and the QDU, singular value and symmetric eigenvalue factorisations. Elements are
 * m[row][column] and vectors are columns, so in a product the right-hand factor acts first.
 * singularValueDecomposition calls bidiagonalize once and then repeats golubKahanStep until what
 * remains is diagonal or a 2x2 block it can solve directly. eigenSolveSymmetric runs tridiagonal
 * first, because qlAlgorithm works on the diagonals and the basis it leaves behind.
 */
#include "TesselMath2.h"
#include "TesselMathMatrix.h"
#include "VTMathUtil.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Tessel::Math
{
namespace
{
// Relative tolerance: a superdiagonal entry no larger than this fraction of its two diagonal
// neighbours' magnitudes is treated as 0.
constexpr float kSvdEpsilon = 0.0001f;
constexpr unsigned int kMaxIterations = 32u;

// Axis 0 is x, 1 is y and other values mean z. A positive angle about z turns +x towards +y.
Matrix3 elementaryRotation(int p_Axis, float p_Angle)
{
  float c = std::cos(p_Angle);
  float s = std::sin(p_Angle);
  switch (p_Axis)
  {
  case 0:
    return Matrix3(1.0f, 0.0f, 0.0f, 0.0f, c, -s, 0.0f, s, c);
  case 1:
    return Matrix3(c, 0.0f, s, 0.0f, 1.0f, 0.0f, -s, 0.0f, c);
  default:
    return Matrix3(c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f);
  }
}

Matrix3 eulerProduct(int p_A, int p_B, int p_C, Math2::Radian p_First, Math2::Radian p_Second, Math2::Radian p_Third)
{
  return elementaryRotation(p_A, p_First.valueRadians()) *
         (elementaryRotation(p_B, p_Second.valueRadians()) * elementaryRotation(p_C, p_Third.valueRadians()));
}

// One row of the Euler extraction table: middle = asin(sm * m[mr][mc]); first = atan2 of
// (f0s * m[f0r][f0c], m[f1r][f1c]); third likewise; degenerate pair (d0s * m[d0r][d0c], d1s * m[d1r][d1c]).
struct EulerRule
{
  // The element at [first axis][third axis] is plus or minus the sine of the middle angle, because
  // neither outer rotation touches it; this factor restores the sign.
  float middleSign;
  int mr, mc;
  float f0s;
  int f0r, f0c, f1r, f1c;
  float t0s;
  int t0r, t0c, t1r, t1c;
  float d0s;
  int d0r, d0c;
  float d1s;
  int d1r, d1c;
};

bool extractEuler(const Matrix3& p_M, const EulerRule& p_Rule, Math2::Radian& p_First, Math2::Radian& p_Second,
                  Math2::Radian& p_Third)
{
  const auto& m = p_M.m;
  float middle = Math2::asin(p_Rule.middleSign * m[p_Rule.mr][p_Rule.mc]).valueRadians();
  p_Second = Math2::Radian(middle);
  if (middle < Math2::kHalfPi && middle > -Math2::kHalfPi)
  {
    // Both atan2 arguments carry the cosine of the middle angle as a factor. It is positive inside
    // this range, so it cancels out.
    p_First = Math2::Radian(std::atan2(p_Rule.f0s * m[p_Rule.f0r][p_Rule.f0c], m[p_Rule.f1r][p_Rule.f1c]));
    p_Third = Math2::Radian(std::atan2(p_Rule.t0s * m[p_Rule.t0r][p_Rule.t0c], m[p_Rule.t1r][p_Rule.t1c]));
    return true;
  }
  // At plus or minus 90 degrees the first and third axes line up and only one combined angle can
  // be read, so the third is fixed at 0 and false says the answer is not unique.
  float pair = std::atan2(p_Rule.d0s * m[p_Rule.d0r][p_Rule.d0c], p_Rule.d1s * m[p_Rule.d1r][p_Rule.d1c]);
  p_Third = Math2::Radian(0.0f);
  p_First = Math2::Radian(middle > 0.0f ? pair : -pair);
  return false;
}

// Householder reflections reducing a to bidiagonal form, accumulated in l and r.
void bidiagonalize(Matrix3& p_A, Matrix3& p_L, Matrix3& p_R)
{
  auto& a = p_A.m;
  auto& l = p_L.m;
  auto& r = p_R.m;
  float v[3];
  float w[3];
  bool identity;

  // First column to (*, 0, 0).
  float length = std::sqrt(a[0][0] * a[0][0] + a[1][0] * a[1][0] + a[2][0] * a[2][0]);
  if (length > 0.0f)
  {
    // Giving the length the sign of a[0][0] makes the sum grow instead of cancel, so t1 is at
    // least length in size. For column (3, 4, 0): length 5, t1 8, v[1] 0.5, t2 -1.6, w[0] -8, and
    // a[0][0] ends as -5.
    float sign = a[0][0] > 0.0f ? 1.0f : -1.0f;
    float t1 = a[0][0] + sign * length;
    float invT1 = 1.0f / t1;
    v[1] = a[1][0] * invT1;
    v[2] = a[2][0] * invT1;
    float t2 = -2.0f / (1.0f + v[1] * v[1] + v[2] * v[2]);
    w[0] = t2 * (a[0][0] + a[1][0] * v[1] + a[2][0] * v[2]);
    w[1] = t2 * (a[0][1] + a[1][1] * v[1] + a[2][1] * v[2]);
    w[2] = t2 * (a[0][2] + a[1][2] * v[1] + a[2][2] * v[2]);
    // Entries that the reduction turns to 0 are not written back, so on return a[1][0], a[2][0],
    // a[0][2] and a[2][1] hold leftovers. The later steps read only the diagonal and
    // superdiagonal, or overwrite the others first.
    a[0][0] += w[0];
    a[0][1] += w[1];
    a[0][2] += w[2];
    a[1][1] += v[1] * w[1];
    a[1][2] += v[1] * w[2];
    a[2][1] += v[2] * w[1];
    a[2][2] += v[2] * w[2];
    l[0][0] = 1.0f + t2;
    l[0][1] = l[1][0] = t2 * v[1];
    l[0][2] = l[2][0] = t2 * v[2];
    l[1][1] = 1.0f + t2 * v[1] * v[1];
    l[1][2] = l[2][1] = t2 * v[1] * v[2];
    l[2][2] = 1.0f + t2 * v[2] * v[2];
    identity = false;
  }
  else
  {
    p_L = Matrix3::IDENTITY;
    identity = true;
  }

  // First row to (*, *, 0).
  length = std::sqrt(a[0][1] * a[0][1] + a[0][2] * a[0][2]);
  if (length > 0.0f)
  {
    float sign = a[0][1] > 0.0f ? 1.0f : -1.0f;
    float t1 = a[0][1] + sign * length;
    // Mixes only columns 1 and 2, so the zeros just made in column 0 survive.
    v[2] = a[0][2] / t1;
    float t2 = -2.0f / (1.0f + v[2] * v[2]);
    w[0] = t2 * (a[0][1] + a[0][2] * v[2]);
    w[1] = t2 * (a[1][1] + a[1][2] * v[2]);
    w[2] = t2 * (a[2][1] + a[2][2] * v[2]);
    a[0][1] += w[0];
    a[1][1] += w[1];
    a[1][2] += w[1] * v[2];
    a[2][1] += w[2];
    a[2][2] += w[2] * v[2];
    r[0][0] = 1.0f;
    r[0][1] = r[1][0] = 0.0f;
    r[0][2] = r[2][0] = 0.0f;
    r[1][1] = 1.0f + t2;
    r[1][2] = r[2][1] = t2 * v[2];
    r[2][2] = 1.0f + t2 * v[2] * v[2];
  }
  else
  {
    p_R = Matrix3::IDENTITY;
  }

  // Second column to (*, *, 0).
  length = std::sqrt(a[1][1] * a[1][1] + a[2][1] * a[2][1]);
  if (length > 0.0f)
  {
    float sign = a[1][1] > 0.0f ? 1.0f : -1.0f;
    float t1 = a[1][1] + sign * length;
    v[2] = a[2][1] / t1;
    float t2 = -2.0f / (1.0f + v[2] * v[2]);
    w[1] = t2 * (a[1][1] + a[2][1] * v[2]);
    w[2] = t2 * (a[1][2] + a[2][2] * v[2]);
    a[1][1] += w[1];
    a[1][2] += w[2];
    a[2][2] += v[2] * w[2];
    float fa = 1.0f + t2;
    float fb = t2 * v[2];
    float fc = 1.0f + fb * v[2];
    // If the first reflection was skipped, p_L is still the identity and this reflection can be
    // written directly. Otherwise it multiplies p_L from the right, which keeps p_L * a * p_R
    // equal to the input.
    if (identity)
    {
      l[0][0] = 1.0f;
      l[0][1] = l[1][0] = 0.0f;
      l[0][2] = l[2][0] = 0.0f;
      l[1][1] = fa;
      l[1][2] = l[2][1] = fb;
      l[2][2] = fc;
    }
    else
    {
      for (int row = 0; row < 3; ++row)
      {
        float tmp0 = l[row][1];
        float tmp1 = l[row][2];
        l[row][1] = fa * tmp0 + fb * tmp1;
        l[row][2] = fb * tmp0 + fc * tmp1;
      }
    }
  }
}

// Each new row needs both old ones, hence the temporaries. Applied to p_R to match a column
// rotation of the bidiagonal matrix, it leaves the product of the three factors unchanged;
// rotateColumns does the same for p_L.
void rotateRows(Matrix3& p_M, int p_First, int p_Second, float p_Cos, float p_Sin)
{
  for (int column = 0; column < 3; ++column)
  {
    float tmp0 = p_M.m[p_First][column];
    float tmp1 = p_M.m[p_Second][column];
    p_M.m[p_First][column] = p_Cos * tmp0 - p_Sin * tmp1;
    p_M.m[p_Second][column] = p_Sin * tmp0 + p_Cos * tmp1;
  }
}

void rotateColumns(Matrix3& p_M, int p_First, int p_Second, float p_Cos, float p_Sin)
{
  for (int row = 0; row < 3; ++row)
  {
    float tmp0 = p_M.m[row][p_First];
    float tmp1 = p_M.m[row][p_Second];
    p_M.m[row][p_First] = p_Cos * tmp0 - p_Sin * tmp1;
    p_M.m[row][p_Second] = p_Sin * tmp0 + p_Cos * tmp1;
  }
}

// One implicit-shift QR step on the bidiagonal matrix with Givens rotations.
void golubKahanStep(Matrix3& p_A, Matrix3& p_L, Matrix3& p_R)
{
  auto& a = p_A.m;
  // t11, t12 and t22 form the lower right 2x2 block of the transpose of a times a. Of its two
  // eigenvalues, the one nearer to t22 serves as the shift.
  float t11 = a[0][1] * a[0][1] + a[1][1] * a[1][1];
  float t22 = a[1][2] * a[1][2] + a[2][2] * a[2][2];
  float t12 = a[1][1] * a[1][2];
  float trace = t11 + t22;
  float diff = t11 - t22;
  float discr = std::sqrt(diff * diff + 4.0f * t12 * t12);
  float root1 = 0.5f * (trace + discr);
  float root2 = 0.5f * (trace - discr);

  // Adjust right.
  float y = a[0][0] - (std::fabs(root1 - t22) <= std::fabs(root2 - t22) ? root1 : root2);
  float z = a[0][1];
  float invLength = 1.0f / std::sqrt(y * y + z * z);
  float sin = z * invLength;
  float cos = -y * invLength;
  float tmp0 = a[0][0];
  float tmp1 = a[0][1];
  a[0][0] = cos * tmp0 - sin * tmp1;
  a[0][1] = sin * tmp0 + cos * tmp1;
  // This rotation puts a value below the diagonal. The next clears it but fills a[0][2], the third
  // clears that but fills a[2][1], and the last clears that, so the matrix is bidiagonal again.
  // The four must run in this order.
  a[1][0] = -sin * a[1][1];
  a[1][1] *= cos;
  rotateRows(p_R, 0, 1, cos, sin);

  // Adjust left.
  y = a[0][0];
  z = a[1][0];
  invLength = 1.0f / std::sqrt(y * y + z * z);
  sin = z * invLength;
  cos = -y * invLength;
  a[0][0] = cos * a[0][0] - sin * a[1][0];
  tmp0 = a[0][1];
  tmp1 = a[1][1];
  a[0][1] = cos * tmp0 - sin * tmp1;
  a[1][1] = sin * tmp0 + cos * tmp1;
  a[0][2] = -sin * a[1][2];
  a[1][2] *= cos;
  rotateColumns(p_L, 0, 1, cos, sin);

  // Adjust right.
  y = a[0][1];
  z = a[0][2];
  invLength = 1.0f / std::sqrt(y * y + z * z);
  sin = z * invLength;
  cos = -y * invLength;
  a[0][1] = cos * a[0][1] - sin * a[0][2];
  tmp0 = a[1][1];
  tmp1 = a[1][2];
  a[1][1] = cos * tmp0 - sin * tmp1;
  a[1][2] = sin * tmp0 + cos * tmp1;
  a[2][1] = -sin * a[2][2];
  a[2][2] *= cos;
  rotateRows(p_R, 1, 2, cos, sin);

  // Adjust left.
  y = a[1][1];
  z = a[2][1];
  invLength = 1.0f / std::sqrt(y * y + z * z);
  sin = z * invLength;
  cos = -y * invLength;
  a[1][1] = cos * a[1][1] - sin * a[2][1];
  tmp0 = a[1][2];
  tmp1 = a[2][2];
  a[1][2] = cos * tmp0 - sin * tmp1;
  a[2][2] = sin * tmp0 + cos * tmp1;
  rotateColumns(p_L, 1, 2, cos, sin);
}

// Householder tridiagonalisation of a symmetric matrix; p_M receives the orthogonal Q.
void tridiagonal(Matrix3& p_M, float p_Diag[3], float p_SubDiag[3])
{
  // Only the upper triangle is read, so an asymmetric input is treated as if mirrored from it.
  float a = p_M.m[0][0];
  float b = p_M.m[0][1];
  float c = p_M.m[0][2];
  float d = p_M.m[1][1];
  float e = p_M.m[1][2];
  float f = p_M.m[2][2];
  p_Diag[0] = a;
  // A spare slot with no matching matrix element; qlAlgorithm writes to it when a sweep starts at
  // the last row.
  p_SubDiag[2] = 0.0f;
  // c is the one element outside the three middle diagonals. If it is negligible the matrix is
  // already tridiagonal; otherwise one reflection of the last two axes removes it.
  if (std::fabs(c) >= 0.000001f)
  {
    float length = std::sqrt(b * b + c * c);
    float invLength = 1.0f / length;
    b *= invLength;
    c *= invLength;
    float q = 2.0f * b * e + c * (f - d);
    p_Diag[1] = d + c * q;
    p_Diag[2] = f - c * q;
    p_SubDiag[0] = length;
    p_SubDiag[1] = e - b * q;
    p_M = Matrix3(1.0f, 0.0f, 0.0f, 0.0f, b, c, 0.0f, c, -b);
  }
  else
  {
    p_Diag[1] = d;
    p_Diag[2] = f;
    p_SubDiag[0] = b;
    p_SubDiag[1] = e;
    p_M = Matrix3::IDENTITY;
  }
}

// QL with implicit shifts; false when an eigenvalue needs more than 32 iterations.
bool qlAlgorithm(Matrix3& p_M, float p_Diag[3], float p_SubDiag[3])
{
  for (int i0 = 0; i0 < 3; ++i0)
  {
    unsigned int iteration = 0u;
    for (; iteration < kMaxIterations; ++iteration)
    {
      int i1 = i0;
      for (; i1 <= 1; ++i1)
      {
        float sum = std::fabs(p_Diag[i1]) + std::fabs(p_Diag[i1 + 1]);
        // The entry counts as 0 once adding it to its neighbours' magnitudes no longer changes the
        // float sum. If that happens at i0, p_Diag[i0] is final. For i0 = 2 the search does not
        // run and the loop ends at once.
        if (std::fabs(p_SubDiag[i1]) + sum == sum)
          break;
      }
      if (i1 == i0)
        break;

      float tmp0 = (p_Diag[i0 + 1] - p_Diag[i0]) / (2.0f * p_SubDiag[i0]);
      float tmp1 = std::sqrt(tmp0 * tmp0 + 1.0f);
      // The square root is added with the sign of tmp0, so the divisor is at least 1 in size and
      // cannot cancel.
      if (tmp0 < 0.0f)
        tmp0 = p_Diag[i1] - p_Diag[i0] + p_SubDiag[i0] / (tmp0 - tmp1);
      else
        tmp0 = p_Diag[i1] - p_Diag[i0] + p_SubDiag[i0] / (tmp0 + tmp1);
      float sin = 1.0f;
      float cos = 1.0f;
      float tmp2 = 0.0f;
      for (int i2 = i1 - 1; i2 >= i0; --i2)
      {
        float tmp3 = sin * p_SubDiag[i2];
        float tmp4 = cos * p_SubDiag[i2];
        // Dividing by the larger of the two keeps the ratio within 1, so squaring it cannot
        // overflow.
        if (std::fabs(tmp3) >= std::fabs(tmp0))
        {
          cos = tmp0 / tmp3;
          tmp1 = std::sqrt(cos * cos + 1.0f);
          p_SubDiag[i2 + 1] = tmp3 * tmp1;
          sin = 1.0f / tmp1;
          cos *= sin;
        }
        else
        {
          sin = tmp3 / tmp0;
          tmp1 = std::sqrt(sin * sin + 1.0f);
          p_SubDiag[i2 + 1] = tmp0 * tmp1;
          cos = 1.0f / tmp1;
          sin *= cos;
        }
        tmp0 = p_Diag[i2 + 1] - tmp2;
        tmp1 = (p_Diag[i2] - tmp0) * sin + 2.0f * tmp4 * cos;
        tmp2 = sin * tmp1;
        p_Diag[i2 + 1] = tmp0 + tmp2;
        tmp0 = cos * tmp1 - tmp4;
        for (int row = 0; row < 3; ++row)
        {
          // The basis columns take the same rotation as the diagonals, which is how column i ends
          // up as the eigenvector for p_Diag[i].
          tmp3 = p_M.m[row][i2 + 1];
          p_M.m[row][i2 + 1] = sin * p_M.m[row][i2] + cos * tmp3;
          p_M.m[row][i2] = cos * p_M.m[row][i2] - sin * tmp3;
        }
      }
      p_Diag[i0] -= tmp2;
      p_SubDiag[i0] = tmp0;
      p_SubDiag[i1] = 0.0f;
    }
    if (iteration == kMaxIterations)
      return false;
  }
  return true;
}

// The largest root of x³ + a x² + b x + c (the characteristic cubic of a scaled MᵀM).
float maxCubicRoot(float p_A, float p_B, float p_C)
{
  constexpr float kEpsilon = 0.000001f;
  // With real roots, p_A² - 3 p_B is 0 only when all three coincide at -p_A / 3. The identity
  // gives coefficients -3, 3 and -1, hence 1. A Newton step there would divide by a vanishing
  // derivative.
  if (p_A * p_A - 3.0f * p_B <= kEpsilon)
    return -p_A / 3.0f;
  float x = 1.0f;
  float poly = p_C + x * (p_B + x * (p_A + x));
  // The scaled matrix has its largest element, 1, on the diagonal, so its largest root is at least
  // 1. A negative value at 1 means that root lies further right, and the start moves to a bound no
  // root exceeds.
  if (poly < 0.0f)
    x = std::max({std::fabs(p_A) + 1.0f, std::fabs(p_B) + 1.0f, std::fabs(p_C)});
  for (int i = 0; i < 16; ++i)
  {
    poly = p_C + x * (p_B + x * (p_A + x));
    if (std::fabs(poly) <= kEpsilon)
      return x;
    float derivative = p_B + x * (2.0f * p_A + 3.0f * x);
    x -= poly / derivative;
  }
  return x;
}

glm::vec3 normalised(const glm::vec3& p_Vector)
{
  glm::vec3 result = p_Vector;
  Vantrel::vec3Normalize(result);
  return result;
}

float dotVec3(const glm::vec3& p_A, const glm::vec3& p_B)
{
  return p_A.x * p_B.x + p_A.y * p_B.y + p_A.z * p_B.z;
}
} // namespace

const Matrix3 Matrix3::IDENTITY(1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f);
const Matrix3 Matrix3::ZERO(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);

Matrix3::Matrix3(float p_00, float p_01, float p_02, float p_10, float p_11, float p_12, float p_20, float p_21,
                 float p_22)
    : m{{p_00, p_01, p_02}, {p_10, p_11, p_12}, {p_20, p_21, p_22}}
{
}

glm::vec3 Matrix3::transform(const glm::vec3& p_V) const
{
  return glm::vec3(m[0][0] * p_V.x + m[0][1] * p_V.y + m[0][2] * p_V.z,
                   m[1][0] * p_V.x + m[1][1] * p_V.y + m[1][2] * p_V.z,
                   m[2][0] * p_V.x + m[2][1] * p_V.y + m[2][2] * p_V.z);
}

// Multiplies by the transpose without building it; for a rotation this undoes transform.
glm::vec3 Matrix3::transformTransposed(const glm::vec3& p_V) const
{
  return glm::vec3(p_V.x * m[0][0] + p_V.y * m[1][0] + p_V.z * m[2][0],
                   p_V.x * m[0][1] + p_V.y * m[1][1] + p_V.z * m[2][1],
                   p_V.x * m[0][2] + p_V.y * m[1][2] + p_V.z * m[2][2]);
}

Matrix3 Matrix3::operator*(const Matrix3& p_Other) const
{
  Matrix3 result = ZERO;
  for (int row = 0; row < 3; ++row)
  {
    for (int column = 0; column < 3; ++column)
      result.m[row][column] =
          m[row][0] * p_Other.m[0][column] + m[row][1] * p_Other.m[1][column] + m[row][2] * p_Other.m[2][column];
  }
  return result;
}

Matrix3 Matrix3::operator*(float p_Scalar) const
{
  Matrix3 result;
  for (int i = 0; i < 9; ++i)
    result.m[i / 3][i % 3] = m[i / 3][i % 3] * p_Scalar;
  return result;
}

Matrix3 operator*(float p_Scalar, const Matrix3& p_Matrix)
{
  return p_Matrix * p_Scalar;
}

Matrix3 Matrix3::operator+(const Matrix3& p_Other) const
{
  Matrix3 result;
  for (int i = 0; i < 9; ++i)
    result.m[i / 3][i % 3] = m[i / 3][i % 3] + p_Other.m[i / 3][i % 3];
  return result;
}

Matrix3 Matrix3::operator-(const Matrix3& p_Other) const
{
  Matrix3 result;
  for (int i = 0; i < 9; ++i)
    result.m[i / 3][i % 3] = m[i / 3][i % 3] - p_Other.m[i / 3][i % 3];
  return result;
}

Matrix3 Matrix3::operator-() const
{
  return *this * -1.0f;
}

// Compares exactly, with no tolerance: matrices that differ by rounding are unequal, and a NaN
// element makes a matrix unequal even to itself.
bool Matrix3::operator==(const Matrix3& p_Other) const
{
  for (int i = 0; i < 9; ++i)
  {
    if (m[i / 3][i % 3] != p_Other.m[i / 3][i % 3])
      return false;
  }
  return true;
}

Matrix3 Matrix3::transpose() const
{
  return Matrix3(m[0][0], m[1][0], m[2][0], m[0][1], m[1][1], m[2][1], m[0][2], m[1][2], m[2][2]);
}

float Matrix3::determinant() const
{
  float a00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
  float a10 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
  float a20 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
  return m[0][0] * a00 + m[0][1] * a10 + m[0][2] * a20;
}

glm::vec3 Matrix3::getColumn(int p_Column) const
{
  return glm::vec3(m[0][p_Column], m[1][p_Column], m[2][p_Column]);
}

void Matrix3::setColumn(int p_Column, const glm::vec3& p_Vector)
{
  m[0][p_Column] = p_Vector.x;
  m[1][p_Column] = p_Vector.y;
  m[2][p_Column] = p_Vector.z;
}

void Matrix3::fromAxes(const glm::vec3& p_XAxis, const glm::vec3& p_YAxis, const glm::vec3& p_ZAxis)
{
  setColumn(0, p_XAxis);
  setColumn(1, p_YAxis);
  setColumn(2, p_ZAxis);
}

void Matrix3::tensorProduct(const glm::vec3& p_U, const glm::vec3& p_V)
{
  for (int row = 0; row < 3; ++row)
  {
    for (int column = 0; column < 3; ++column)
      m[row][column] = p_U[row] * p_V[column];
  }
}

bool Matrix3::tryInverse(Matrix3& p_Inverse, float p_Tolerance) const
{
  Matrix3 adjugate(m[1][1] * m[2][2] - m[1][2] * m[2][1], m[0][2] * m[2][1] - m[0][1] * m[2][2],
                   m[0][1] * m[1][2] - m[0][2] * m[1][1], m[1][2] * m[2][0] - m[1][0] * m[2][2],
                   m[0][0] * m[2][2] - m[0][2] * m[2][0], m[0][2] * m[1][0] - m[0][0] * m[1][2],
                   m[1][0] * m[2][1] - m[1][1] * m[2][0], m[0][1] * m[2][0] - m[0][0] * m[2][1],
                   m[0][0] * m[1][1] - m[0][1] * m[1][0]);
  float det = m[0][0] * adjugate.m[0][0] + m[0][1] * adjugate.m[1][0] + m[0][2] * adjugate.m[2][0];
  // The tolerance applies to the raw determinant, which depends on scale: a uniform scale of 0.01
  // has determinant 1e-06. On failure p_Inverse receives the undivided adjugate.
  if (std::fabs(det) <= p_Tolerance)
  {
    p_Inverse = adjugate;
    return false;
  }
  p_Inverse = adjugate * (1.0f / det);
  return true;
}

Matrix3 Matrix3::inverse(float p_Tolerance) const
{
  Matrix3 result;
  // The success flag is dropped here, so a caller who must notice a singular matrix needs
  // tryInverse.
  tryInverse(result, p_Tolerance);
  return result;
}

// p_Axis must have unit length for the result to be a rotation. With axis z and 90 degrees,
// m[1][0] is 1 and m[0][1] is -1, which takes +x to +y.
void Matrix3::fromAngleAxis(const glm::vec3& p_Axis, Math2::Radian p_Angle)
{
  float c = std::cos(p_Angle.valueRadians());
  float s = std::sin(p_Angle.valueRadians());
  float oneMinusCos = 1.0f - c;
  float x = p_Axis.x;
  float y = p_Axis.y;
  float z = p_Axis.z;
  m[0][0] = x * x * oneMinusCos + c;
  m[0][1] = x * y * oneMinusCos - z * s;
  m[0][2] = x * z * oneMinusCos + y * s;
  m[1][0] = x * y * oneMinusCos + z * s;
  m[1][1] = y * y * oneMinusCos + c;
  m[1][2] = y * z * oneMinusCos - x * s;
  m[2][0] = x * z * oneMinusCos - y * s;
  m[2][1] = y * z * oneMinusCos + x * s;
  m[2][2] = z * z * oneMinusCos + c;
}

void Matrix3::toAngleAxis(glm::vec3& p_Axis, Math2::Radian& p_Angle) const
{
  float angle = Math2::acos(0.5f * (m[0][0] + m[1][1] + m[2][2] - 1.0f)).valueRadians();
  p_Angle = Math2::Radian(angle);
  if (angle <= 0.0f)
  {
    p_Axis = glm::vec3(1.0f, 0.0f, 0.0f);
    return;
  }
  if (angle >= Math2::kPi)
  {
    // At 180 degrees the differences used further down vanish, so the axis comes from the
    // diagonal. The sum under the root is four times the square of the chosen component, and
    // choosing the largest diagonal element keeps the later division away from 0. A half turn
    // about z, diag(-1, -1, 1), reaches the last branch and gives z = 1.
    if (m[0][0] >= m[1][1] && m[0][0] >= m[2][2])
    {
      p_Axis.x = 0.5f * std::sqrt(m[0][0] - m[1][1] - m[2][2] + 1.0f);
      float half = 0.5f / p_Axis.x;
      p_Axis.y = half * m[0][1];
      p_Axis.z = half * m[0][2];
    }
    else if (m[1][1] >= m[2][2])
    {
      p_Axis.y = 0.5f * std::sqrt(m[1][1] - m[0][0] - m[2][2] + 1.0f);
      float half = 0.5f / p_Axis.y;
      p_Axis.x = half * m[0][1];
      p_Axis.z = half * m[1][2];
    }
    else
    {
      p_Axis.z = 0.5f * std::sqrt(m[2][2] - m[0][0] - m[1][1] + 1.0f);
      float half = 0.5f / p_Axis.z;
      p_Axis.x = half * m[0][2];
      p_Axis.y = half * m[1][2];
    }
    return;
  }
  // For a rotation these differences are 2 sin(angle) times the axis, so normalising leaves the
  // axis alone.
  p_Axis = normalised(glm::vec3(m[2][1] - m[1][2], m[0][2] - m[2][0], m[1][0] - m[0][1]));
}

// The matrix is Rx * Ry * Rz, so p_Third turns a vector about z first and p_First about x last.
// The other five orders follow their names in the same way.
void Matrix3::fromEulerAnglesXYZ(Math2::Radian p_First, Math2::Radian p_Second, Math2::Radian p_Third)
{
  *this = eulerProduct(0, 1, 2, p_First, p_Second, p_Third);
}

void Matrix3::fromEulerAnglesXZY(Math2::Radian p_First, Math2::Radian p_Second, Math2::Radian p_Third)
{
  *this = eulerProduct(0, 2, 1, p_First, p_Second, p_Third);
}

void Matrix3::fromEulerAnglesYXZ(Math2::Radian p_First, Math2::Radian p_Second, Math2::Radian p_Third)
{
  *this = eulerProduct(1, 0, 2, p_First, p_Second, p_Third);
}

void Matrix3::fromEulerAnglesYZX(Math2::Radian p_First, Math2::Radian p_Second, Math2::Radian p_Third)
{
  *this = eulerProduct(1, 2, 0, p_First, p_Second, p_Third);
}

void Matrix3::fromEulerAnglesZXY(Math2::Radian p_First, Math2::Radian p_Second, Math2::Radian p_Third)
{
  *this = eulerProduct(2, 0, 1, p_First, p_Second, p_Third);
}

void Matrix3::fromEulerAnglesZYX(Math2::Radian p_First, Math2::Radian p_Second, Math2::Radian p_Third)
{
  *this = eulerProduct(2, 1, 0, p_First, p_Second, p_Third);
}

bool Matrix3::toEulerAnglesXYZ(Math2::Radian& p_First, Math2::Radian& p_Second, Math2::Radian& p_Third) const
{
  // Read off Rx * Ry * Rz: m[0][2] is sin(y), m[1][2] is -sin(x)cos(y) and m[2][2] is
  // cos(x)cos(y). Each order has its own product and so its own table; indices and signs do not
  // carry over.
  static const EulerRule kRule{1.0f, 0, 2, -1.0f, 1, 2, 2, 2, -1.0f, 0, 1, 0, 0, 1.0f, 1, 0, 1.0f, 1, 1};
  return extractEuler(*this, kRule, p_First, p_Second, p_Third);
}

bool Matrix3::toEulerAnglesXZY(Math2::Radian& p_First, Math2::Radian& p_Second, Math2::Radian& p_Third) const
{
  static const EulerRule kRule{-1.0f, 0, 1, 1.0f, 2, 1, 1, 1, 1.0f, 0, 2, 0, 0, -1.0f, 2, 0, 1.0f, 2, 2};
  return extractEuler(*this, kRule, p_First, p_Second, p_Third);
}

bool Matrix3::toEulerAnglesYXZ(Math2::Radian& p_First, Math2::Radian& p_Second, Math2::Radian& p_Third) const
{
  static const EulerRule kRule{-1.0f, 1, 2, 1.0f, 0, 2, 2, 2, 1.0f, 1, 0, 1, 1, -1.0f, 0, 1, 1.0f, 0, 0};
  return extractEuler(*this, kRule, p_First, p_Second, p_Third);
}

bool Matrix3::toEulerAnglesYZX(Math2::Radian& p_First, Math2::Radian& p_Second, Math2::Radian& p_Third) const
{
  static const EulerRule kRule{1.0f, 1, 0, -1.0f, 2, 0, 0, 0, -1.0f, 1, 2, 1, 1, 1.0f, 2, 1, 1.0f, 2, 2};
  return extractEuler(*this, kRule, p_First, p_Second, p_Third);
}

bool Matrix3::toEulerAnglesZXY(Math2::Radian& p_First, Math2::Radian& p_Second, Math2::Radian& p_Third) const
{
  static const EulerRule kRule{1.0f, 2, 1, -1.0f, 0, 1, 1, 1, -1.0f, 2, 0, 2, 2, 1.0f, 0, 2, 1.0f, 0, 0};
  return extractEuler(*this, kRule, p_First, p_Second, p_Third);
}

bool Matrix3::toEulerAnglesZYX(Math2::Radian& p_First, Math2::Radian& p_Second, Math2::Radian& p_Third) const
{
  static const EulerRule kRule{-1.0f, 2, 0, 1.0f, 1, 0, 0, 0, 1.0f, 2, 1, 2, 2, -1.0f, 0, 1, 1.0f, 0, 2};
  return extractEuler(*this, kRule, p_First, p_Second, p_Third);
}

// Gram-Schmidt on the columns, in a fixed order: column 0 keeps its direction, column 1 loses its
// part along q0, and column 2 loses its parts along both. The columns must be independent.
void Matrix3::orthonormalize()
{
  glm::vec3 q0 = normalised(getColumn(0));
  glm::vec3 c1 = getColumn(1);
  glm::vec3 q1 = normalised(c1 - dotVec3(q0, c1) * q0);
  glm::vec3 c2 = getColumn(2);
  glm::vec3 q2 = normalised(c2 - dotVec3(q0, c2) * q0 - dotVec3(q1, c2) * q1);
  fromAxes(q0, q1, q2);
}

void Matrix3::qduDecomposition(Matrix3& p_Q, glm::vec3& p_D, glm::vec3& p_U) const
{
  p_Q = *this;
  p_Q.orthonormalize();
  // Negating a 3x3 matrix flips the sign of its determinant, so p_Q becomes a proper rotation and
  // the sign moves into p_D.
  if (p_Q.determinant() < 0.0f)
    p_Q = -p_Q;
  // r is upper triangular because p_Q was built from the columns in order. Dividing each row by
  // its diagonal element leaves a unit diagonal, and p_U holds the elements 01, 02 and 12 above
  // it. This reads the matrix again after p_Q was written, so p_Q must be a different object.
  Matrix3 r = p_Q.transpose() * *this;
  p_D = glm::vec3(r.m[0][0], r.m[1][1], r.m[2][2]);
  p_U = glm::vec3(r.m[0][1] / p_D.x, r.m[0][2] / p_D.x, r.m[1][2] / p_D.y);
}

// Finds factors with p_L * diag(p_S) * p_R equal to this matrix; p_R is already in the transposed
// form that singularValueComposition expects. The values in p_S are not sorted.
void Matrix3::singularValueDecomposition(Matrix3& p_L, glm::vec3& p_S, Matrix3& p_R) const
{
  Matrix3 a = *this;
  bidiagonalize(a, p_L, p_R);
  auto& am = a.m;
  for (unsigned int i = 0u; i < kMaxIterations; ++i)
  {
    bool test1 = std::fabs(am[0][1]) <= kSvdEpsilon * (std::fabs(am[0][0]) + std::fabs(am[1][1]));
    bool test2 = std::fabs(am[1][2]) <= kSvdEpsilon * (std::fabs(am[1][1]) + std::fabs(am[2][2]));
    if (test1 && test2)
    {
      p_S = glm::vec3(am[0][0], am[1][1], am[2][2]);
      break;
    }
    if (test1)
    {
      // The lower 2x2 block in closed form.
      float tmp = (am[1][1] * am[1][1] - am[2][2] * am[2][2] + am[1][2] * am[1][2]) / (am[1][2] * am[2][2]);
      // tan0 is a root of t² - tmp t - 1 = 0, which makes the two rotated rows perpendicular. tan1
      // then clears what is left off the diagonal, and p_L and p_R take the matching rotations.
      float tan0 = 0.5f * (tmp + std::sqrt(tmp * tmp + 4.0f));
      float cos0 = 1.0f / std::sqrt(1.0f + tan0 * tan0);
      float sin0 = tan0 * cos0;
      rotateColumns(p_L, 1, 2, cos0, sin0);
      float tan1 = (am[1][2] - am[2][2] * tan0) / am[1][1];
      float cos1 = 1.0f / std::sqrt(1.0f + tan1 * tan1);
      float sin1 = -tan1 * cos1;
      rotateRows(p_R, 1, 2, cos1, sin1);
      p_S.x = am[0][0];
      p_S.y = cos0 * cos1 * am[1][1] - sin1 * (cos0 * am[1][2] - sin0 * am[2][2]);
      p_S.z = sin0 * sin1 * am[1][1] + cos1 * (sin0 * am[1][2] + cos0 * am[2][2]);
      break;
    }
    if (test2)
    {
      // The upper 2x2 block in closed form: the same block shape as the lower one, so the same
      // left rotation (the one that diagonalises the block times its transpose).
      float tmp = (am[0][0] * am[0][0] - am[1][1] * am[1][1] + am[0][1] * am[0][1]) / (am[0][1] * am[1][1]);
      float tan0 = 0.5f * (tmp + std::sqrt(tmp * tmp + 4.0f));
      float cos0 = 1.0f / std::sqrt(1.0f + tan0 * tan0);
      float sin0 = tan0 * cos0;
      rotateColumns(p_L, 0, 1, cos0, sin0);
      float tan1 = (am[0][1] - am[1][1] * tan0) / am[0][0];
      float cos1 = 1.0f / std::sqrt(1.0f + tan1 * tan1);
      float sin1 = -tan1 * cos1;
      rotateRows(p_R, 0, 1, cos1, sin1);
      p_S.x = cos0 * cos1 * am[0][0] - sin1 * (cos0 * am[0][1] - sin0 * am[1][1]);
      p_S.y = sin0 * sin1 * am[0][0] + cos1 * (sin0 * am[0][1] + cos0 * am[1][1]);
      p_S.z = am[2][2];
      break;
    }
    golubKahanStep(a, p_L, p_R);
  }

  for (int row = 0; row < 3; ++row)
  {
    // Flipping a row of p_R along with its singular value leaves the product unchanged. Even
    // diag(1, 2, 3) needs this, since it leaves bidiagonalize as (-1, -2, 3).
    if (p_S[row] < 0.0f)
    {
      p_S[row] = -p_S[row];
      for (int column = 0; column < 3; ++column)
        p_R.m[row][column] = -p_R.m[row][column];
    }
  }
}

void Matrix3::singularValueComposition(const Matrix3& p_L, const glm::vec3& p_S, const Matrix3& p_R)
{
  // Scaling the rows of p_R equals multiplying by diag(p_S) from the left, without a second full
  // product.
  Matrix3 scaled;
  for (int row = 0; row < 3; ++row)
  {
    for (int column = 0; column < 3; ++column)
      scaled.m[row][column] = p_S[row] * p_R.m[row][column];
  }
  *this = p_L * scaled;
}

bool Matrix3::eigenSolveSymmetric(float p_Values[3], glm::vec3 p_Vectors[3]) const
{
  Matrix3 q = *this;
  float subDiag[3];
  tridiagonal(q, p_Values, subDiag);
  bool converged = qlAlgorithm(q, p_Values, subDiag);
  for (int i = 0; i < 3; ++i)
    p_Vectors[i] = q.getColumn(i);
  glm::vec3 cross(p_Vectors[1].y * p_Vectors[2].z - p_Vectors[1].z * p_Vectors[2].y,
                  p_Vectors[1].z * p_Vectors[2].x - p_Vectors[1].x * p_Vectors[2].z,
                  p_Vectors[1].x * p_Vectors[2].y - p_Vectors[1].y * p_Vectors[2].x);
  // An eigenvector's sign is free, so the last one is flipped where needed to make the three a
  // right-handed basis. p_Values[i] belongs to p_Vectors[i], in no sorted order.
  if (dotVec3(p_Vectors[0], cross) < 0.0f)
    p_Vectors[2] = -p_Vectors[2];
  return converged;
}

float Matrix3::spectralNorm() const
{
  // p becomes the transpose of this matrix times itself, whose largest eigenvalue is the square of
  // the norm.
  Matrix3 p = ZERO;
  float largest = 0.0f;
  for (int row = 0; row < 3; ++row)
  {
    for (int column = 0; column < 3; ++column)
    {
      for (int k = 0; k < 3; ++k)
        p.m[row][column] += m[k][row] * m[k][column];
      largest = std::max(largest, p.m[row][column]);
    }
  }
  // The zero matrix has norm 0 (scaling by its largest element would divide by zero).
  if (largest <= 0.0f)
    return 0.0f;
  // Brings the largest element to 1 to suit the fixed tolerances in maxCubicRoot; the factor
  // returns in the last line. For diag(3, 1, 1), p is diag(9, 1, 1), largest is 9, the root 1 and
  // the norm 3.
  p = p * (1.0f / largest);
  // Coefficients of the characteristic cubic: minus the determinant, then the sum of the principal
  // 2x2 minors, then minus the trace.
  float c = -(p.m[0][0] * (p.m[1][1] * p.m[2][2] - p.m[1][2] * p.m[2][1]) +
              p.m[0][1] * (p.m[2][0] * p.m[1][2] - p.m[1][0] * p.m[2][2]) +
              p.m[0][2] * (p.m[1][0] * p.m[2][1] - p.m[2][0] * p.m[1][1]));
  float b = p.m[0][0] * p.m[1][1] - p.m[0][1] * p.m[1][0] + p.m[0][0] * p.m[2][2] - p.m[0][2] * p.m[2][0] +
            p.m[1][1] * p.m[2][2] - p.m[1][2] * p.m[2][1];
  float a = -(p.m[0][0] + p.m[1][1] + p.m[2][2]);
  return std::sqrt(largest * maxCubicRoot(a, b, c));
}
} // namespace Tessel::Math
