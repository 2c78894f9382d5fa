/*
 * Builds, combines and inverts 4x4 float matrices stored as m[row][column] that act on column
 * vectors, so translation sits in column 3 and the right-hand factor of a product is applied
 * first. The make functions overwrite the whole matrix, starting from IDENTITY, while the set
 * functions change only their own elements. The affine variants skip row 3 and hold only when that
 * row is 0, 0, 0, 1. Inversion and determinant share the same cofactors of 3x3 minors.
 */
#include "TesselMath2.h"
#include "TesselMathMatrix.h"

#include <cmath>
#include <utility>

namespace Tessel::Math
{
namespace
{
// The determinant of the 3x3 minor of rows r0..r2 and columns c0..c2.
float minor3(const float p_M[4][4], int p_R0, int p_R1, int p_R2, int p_C0, int p_C1, int p_C2)
{
  return p_M[p_R0][p_C0] * (p_M[p_R1][p_C1] * p_M[p_R2][p_C2] - p_M[p_R2][p_C1] * p_M[p_R1][p_C2]) -
         p_M[p_R0][p_C1] * (p_M[p_R1][p_C0] * p_M[p_R2][p_C2] - p_M[p_R2][p_C0] * p_M[p_R1][p_C2]) +
         p_M[p_R0][p_C2] * (p_M[p_R1][p_C0] * p_M[p_R2][p_C1] - p_M[p_R2][p_C0] * p_M[p_R1][p_C1]);
}

// The cofactor of element (row, column).
float cofactor(const float p_M[4][4], int p_Row, int p_Column)
{
  // Collects the three indices left once the element's own row and column are taken out, in rising
  // order: row 1 gives rows 0, 2, 3.
  int rows[3];
  int columns[3];
  for (int i = 0, r = 0, c = 0; i < 4; ++i)
  {
    if (i != p_Row)
      rows[r++] = i;
    if (i != p_Column)
      columns[c++] = i;
  }
  float value = minor3(p_M, rows[0], rows[1], rows[2], columns[0], columns[1], columns[2]);
  // The sign alternates like a chessboard: element (1, 2) sums to 3, which is odd, so its minor is
  // negated.
  return ((p_Row + p_Column) & 1) != 0 ? -value : value;
}
} // namespace

const Matrix4 Matrix4::IDENTITY;

Matrix4::Matrix4(float p_00, float p_01, float p_02, float p_03, float p_10, float p_11, float p_12, float p_13,
                 float p_20, float p_21, float p_22, float p_23, float p_30, float p_31, float p_32, float p_33)
    : m{{p_00, p_01, p_02, p_03}, {p_10, p_11, p_12, p_13}, {p_20, p_21, p_22, p_23}, {p_30, p_31, p_32, p_33}}
{
}

Matrix4::Matrix4(const Matrix3& p_Matrix)
{
  setMatrix3(p_Matrix);
}

Matrix4::Matrix4(const glm::quat& p_Rotation)
{
  setMatrix3(Math2::toRotationMatrix(p_Rotation));
}

void Matrix4::setMatrix3(const Matrix3& p_Matrix)
{
  for (int row = 0; row < 3; ++row)
  {
    for (int column = 0; column < 3; ++column)
      m[row][column] = p_Matrix.m[row][column];
  }
}

Matrix3 Matrix4::extract3x3Matrix() const
{
  return Matrix3(m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2]);
}

// Scale is not divided out of the 3x3 block first, so the matrix should be free of it (see
// hasScale).
glm::quat Matrix4::extractQuaternion() const
{
  return Math2::fromRotationMatrix(extract3x3Matrix().m);
}

void Matrix4::makeTranslation(const glm::vec3& p_Translation)
{
  *this = IDENTITY;
  setTranslation(p_Translation);
}

void Matrix4::makeTranslation(float p_X, float p_Y, float p_Z)
{
  makeTranslation(glm::vec3(p_X, p_Y, p_Z));
}

void Matrix4::makeScale(const glm::vec3& p_Scale)
{
  *this = IDENTITY;
  setScale(p_Scale);
}

void Matrix4::makeScale(float p_X, float p_Y, float p_Z)
{
  makeScale(glm::vec3(p_X, p_Y, p_Z));
}

void Matrix4::setTranslation(const glm::vec3& p_Translation)
{
  m[0][3] = p_Translation.x;
  m[1][3] = p_Translation.y;
  m[2][3] = p_Translation.z;
}

glm::vec3 Matrix4::getTranslation() const
{
  return glm::vec3(m[0][3], m[1][3], m[2][3]);
}

// Overwrites the diagonal instead of multiplying it, so on a rotated matrix the result is not
// rotation times scale.
void Matrix4::setScale(const glm::vec3& p_Scale)
{
  m[0][0] = p_Scale.x;
  m[1][1] = p_Scale.y;
  m[2][2] = p_Scale.z;
}

// Composes translation * rotation * scale: the scale multiplies columns, so it acts before the
// rotation. With scale (2, 1, 1), no rotation and position (5, 0, 0), the point (1, 0, 0) goes to
// 2 + 5 = 7 on x.
void Matrix4::makeTransform(const glm::vec3& p_Position, const glm::vec3& p_Scale, const glm::quat& p_Orientation)
{
  Matrix3 rotation = Math2::toRotationMatrix(p_Orientation);
  *this = IDENTITY;
  for (int row = 0; row < 3; ++row)
  {
    for (int column = 0; column < 3; ++column)
      m[row][column] = rotation.m[row][column] * p_Scale[column];
  }
  setTranslation(p_Position);
}

void Matrix4::makeInverseTransform(const glm::vec3& p_Position, const glm::vec3& p_Scale,
                                   const glm::quat& p_Orientation)
{
  float lengthSquared = p_Orientation.x * p_Orientation.x + p_Orientation.y * p_Orientation.y +
                        p_Orientation.z * p_Orientation.z + p_Orientation.w * p_Orientation.w;
  // Dividing the conjugate by the squared length also inverts a quaternion that is not of unit
  // length; an all-zero one yields zeros here, not a division by zero.
  float inverseLength = lengthSquared > 0.0f ? 1.0f / lengthSquared : 0.0f;
  glm::quat inverse(p_Orientation.w * inverseLength, -p_Orientation.x * inverseLength,
                    -p_Orientation.y * inverseLength, -p_Orientation.z * inverseLength);
  Matrix3 rotation = Math2::toRotationMatrix(inverse);
  *this = IDENTITY;
  // Rows, not columns, are divided, because the inverse undoes the rotation first and the scale
  // last. Every scale component must be nonzero.
  for (int row = 0; row < 3; ++row)
  {
    for (int column = 0; column < 3; ++column)
      m[row][column] = rotation.m[row][column] / p_Scale[row];
  }
  // Exact for non-uniform scales too: -S⁻¹ R⁻¹ position.
  glm::vec3 translation = extract3x3Matrix().transform(-p_Position);
  // The 3x3 block had to be filled before this translation could be derived from it. Without
  // rotation, position 10 and scale 2 give -10 / 2 = -5, and 10 then maps to 5 - 5 = 0.
  setTranslation(translation);
}

void Matrix4::makeViewMatrix(const glm::vec3& p_Position, const glm::quat& p_Orientation)
{
  // The transpose equals the inverse only for a pure rotation, so the orientation has to be of
  // unit length. The translation set below sends p_Position to the origin.
  Matrix3 transposed = Math2::toRotationMatrix(p_Orientation).transpose();
  *this = IDENTITY;
  setMatrix3(transposed);
  setTranslation(-transposed.transform(p_Position));
}

Matrix4 Matrix4::operator*(const Matrix4& p_Other) const
{
  Matrix4 result;
  for (int row = 0; row < 4; ++row)
  {
    for (int column = 0; column < 4; ++column)
    {
      result.m[row][column] = m[row][0] * p_Other.m[0][column] + m[row][1] * p_Other.m[1][column] +
                              m[row][2] * p_Other.m[2][column] + m[row][3] * p_Other.m[3][column];
    }
  }
  return result;
}

Matrix4 Matrix4::concatenateAffine(const Matrix4& p_Other) const
{
  // Taking both bottom rows as 0, 0, 0, 1 needs 36 multiplications where operator* needs 64.
  Matrix4 result;
  for (int row = 0; row < 3; ++row)
  {
    for (int column = 0; column < 4; ++column)
    {
      result.m[row][column] =
          m[row][0] * p_Other.m[0][column] + m[row][1] * p_Other.m[1][column] + m[row][2] * p_Other.m[2][column];
    }
    // The 1 in the other matrix's bottom row would multiply this translation, so it is added to
    // column 3 alone.
    result.m[row][3] += m[row][3];
  }
  result.m[3][0] = 0.0f;
  result.m[3][1] = 0.0f;
  result.m[3][2] = 0.0f;
  result.m[3][3] = 1.0f;
  return result;
}

glm::vec3 Matrix4::transformAffine(const glm::vec3& p_V) const
{
  return glm::vec3(m[0][0] * p_V.x + m[0][1] * p_V.y + m[0][2] * p_V.z + m[0][3],
                   m[1][0] * p_V.x + m[1][1] * p_V.y + m[1][2] * p_V.z + m[1][3],
                   m[2][0] * p_V.x + m[2][1] * p_V.y + m[2][2] * p_V.z + m[2][3]);
}

// w scales the translation and is passed through: 1 moves a point, 0 leaves a direction unmoved.
glm::vec4 Matrix4::transformAffine(const glm::vec4& p_V) const
{
  return glm::vec4(m[0][0] * p_V.x + m[0][1] * p_V.y + m[0][2] * p_V.z + m[0][3] * p_V.w,
                   m[1][0] * p_V.x + m[1][1] * p_V.y + m[1][2] * p_V.z + m[1][3] * p_V.w,
                   m[2][0] * p_V.x + m[2][1] * p_V.y + m[2][2] * p_V.z + m[2][3] * p_V.w, p_V.w);
}

glm::vec4 Matrix4::operator*(const glm::vec4& p_V) const
{
  glm::vec4 result;
  for (int row = 0; row < 4; ++row)
    result[row] = m[row][0] * p_V.x + m[row][1] * p_V.y + m[row][2] * p_V.z + m[row][3] * p_V.w;
  return result;
}

Matrix4 Matrix4::transpose() const
{
  Matrix4 result;
  for (int row = 0; row < 4; ++row)
  {
    for (int column = 0; column < 4; ++column)
      result.m[row][column] = m[column][row];
  }
  return result;
}

Matrix4 Matrix4::adjoint() const
{
  Matrix4 result;
  for (int row = 0; row < 4; ++row)
  {
    // The indices are swapped on storing, since the adjoint is the transpose of the cofactor
    // matrix; inverse relies on this.
    for (int column = 0; column < 4; ++column)
      result.m[column][row] = cofactor(m, row, column);
  }
  return result;
}

float Matrix4::determinant() const
{
  return m[0][0] * cofactor(m, 0, 0) + m[0][1] * cofactor(m, 0, 1) + m[0][2] * cofactor(m, 0, 2) +
         m[0][3] * cofactor(m, 0, 3);
}

Matrix4 Matrix4::inverse() const
{
  Matrix4 result = adjoint();
  // The matrix must be invertible: a determinant of 0 gives no finite factor.
  float inverseDet = 1.0f / determinant();
  for (int i = 0; i < 16; ++i)
    result.m[i / 4][i % 4] *= inverseDet;
  return result;
}

bool Matrix4::hasScale() const
{
  // Columns are measured because makeTransform puts the scale there. A factor of 1.01 gives 1.0201
  // and counts as scale; a mirroring factor of -1 gives 1 and does not.
  for (int column = 0; column < 3; ++column)
  {
    float lengthSquared = m[0][column] * m[0][column] + m[1][column] * m[1][column] + m[2][column] * m[2][column];
    if (std::fabs(lengthSquared - 1.0f) > 0.0001f)
      return true;
  }
  return false;
}

// Compares exactly, so matrices that differ by rounding are unequal, and one that holds a NaN is
// unequal even to itself.
bool Matrix4::operator==(const Matrix4& p_Other) const
{
  for (int i = 0; i < 16; ++i)
  {
    if (m[i / 4][i % 4] != p_Other.m[i / 4][i % 4])
      return false;
  }
  return true;
}

void Matrix4::swap(Matrix4& p_Other)
{
  for (int i = 0; i < 16; ++i)
    std::swap(m[i / 4][i % 4], p_Other.m[i / 4][i % 4]);
}
} // namespace Tessel::Math
