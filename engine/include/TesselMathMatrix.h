#pragma once
// 3x3 and 4x4 matrices of the engine math library. Elements are stored row by row,
// m[row][column], and act on column vectors (v' = M v), so a matrix's columns are the
// images of the X, Y and Z axes; an affine Matrix4 keeps its translation in the last column.

#include "TesselMath2Types.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace Tessel::Math
{
class Matrix3
{
public:
  static const Matrix3 IDENTITY;
  static const Matrix3 ZERO;

  Matrix3() = default;
  Matrix3(float p_00, float p_01, float p_02, float p_10, float p_11, float p_12, float p_20, float p_21, float p_22);

  float* operator[](int p_Row) { return m[p_Row]; }
  const float* operator[](int p_Row) const { return m[p_Row]; }

  glm::vec3 transform(const glm::vec3& p_Vector) const;
  // The row vector times M: Mᵀ v.
  glm::vec3 transformTransposed(const glm::vec3& p_Vector) const;
  Matrix3 operator*(const Matrix3& p_Other) const;
  Matrix3 operator*(float p_Scalar) const;
  Matrix3 operator+(const Matrix3& p_Other) const;
  Matrix3 operator-(const Matrix3& p_Other) const;
  Matrix3 operator-() const;
  // Every element exactly equal.
  bool operator==(const Matrix3& p_Other) const;
  bool operator!=(const Matrix3& p_Other) const { return !(*this == p_Other); }

  Matrix3 transpose() const;
  float determinant() const;
  glm::vec3 getColumn(int p_Column) const;
  void setColumn(int p_Column, const glm::vec3& p_Vector);
  void fromAxes(const glm::vec3& p_XAxis, const glm::vec3& p_YAxis, const glm::vec3& p_ZAxis);
  // m[i][j] = u[i] v[j].
  void tensorProduct(const glm::vec3& p_U, const glm::vec3& p_V);

  // The adjugate divided by the determinant; when |det| <= tolerance the undivided adjugate.
  Matrix3 inverse(float p_Tolerance = 1e-06f) const;
  // As inverse; false (with the undivided adjugate written) when |det| <= tolerance.
  bool tryInverse(Matrix3& p_Inverse, float p_Tolerance = 1e-06f) const;

  void fromAngleAxis(const glm::vec3& p_Axis, Math2::Radian p_Angle);
  void toAngleAxis(glm::vec3& p_Axis, Math2::Radian& p_Angle) const;

  // For order ABC: R_A(first) · R_B(second) · R_C(third).
  void fromEulerAnglesXYZ(Math2::Radian p_First, Math2::Radian p_Second, Math2::Radian p_Third);
  void fromEulerAnglesXZY(Math2::Radian p_First, Math2::Radian p_Second, Math2::Radian p_Third);
  void fromEulerAnglesYXZ(Math2::Radian p_First, Math2::Radian p_Second, Math2::Radian p_Third);
  void fromEulerAnglesYZX(Math2::Radian p_First, Math2::Radian p_Second, Math2::Radian p_Third);
  void fromEulerAnglesZXY(Math2::Radian p_First, Math2::Radian p_Second, Math2::Radian p_Third);
  void fromEulerAnglesZYX(Math2::Radian p_First, Math2::Radian p_Second, Math2::Radian p_Third);
  // True when the solution is unique; false in gimbal lock (the third angle is then 0).
  bool toEulerAnglesXYZ(Math2::Radian& p_First, Math2::Radian& p_Second, Math2::Radian& p_Third) const;
  bool toEulerAnglesXZY(Math2::Radian& p_First, Math2::Radian& p_Second, Math2::Radian& p_Third) const;
  bool toEulerAnglesYXZ(Math2::Radian& p_First, Math2::Radian& p_Second, Math2::Radian& p_Third) const;
  bool toEulerAnglesYZX(Math2::Radian& p_First, Math2::Radian& p_Second, Math2::Radian& p_Third) const;
  bool toEulerAnglesZXY(Math2::Radian& p_First, Math2::Radian& p_Second, Math2::Radian& p_Third) const;
  bool toEulerAnglesZYX(Math2::Radian& p_First, Math2::Radian& p_Second, Math2::Radian& p_Third) const;

  // Gram-Schmidt on the columns.
  void orthonormalize();
  // M = Q D U: Q orthonormal (det +1), D the scales, U the shears (r01/r00, r02/r00, r12/r11).
  void qduDecomposition(Matrix3& p_Q, glm::vec3& p_D, glm::vec3& p_U) const;
  // M = L diag(S) R, the singular values made non-negative; S is left unwritten when the
  // iteration does not converge in 32 steps.
  void singularValueDecomposition(Matrix3& p_L, glm::vec3& p_S, Matrix3& p_R) const;
  void singularValueComposition(const Matrix3& p_L, const glm::vec3& p_S, const Matrix3& p_R);
  // Eigenvalues and eigenvector columns of a symmetric matrix; false when the QL iteration
  // needs more than 32 steps for an eigenvalue. The eigenvectors form a right-handed frame.
  bool eigenSolveSymmetric(float p_Values[3], glm::vec3 p_Vectors[3]) const;
  float spectralNorm() const;

  float m[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
};

Matrix3 operator*(float p_Scalar, const Matrix3& p_Matrix);

class Matrix4
{
public:
  static const Matrix4 IDENTITY;

  Matrix4() = default;
  Matrix4(float p_00, float p_01, float p_02, float p_03, float p_10, float p_11, float p_12, float p_13, float p_20,
          float p_21, float p_22, float p_23, float p_30, float p_31, float p_32, float p_33);
  // Identity with the upper 3x3 replaced.
  explicit Matrix4(const Matrix3& p_Matrix);
  explicit Matrix4(const glm::quat& p_Rotation);

  float* operator[](int p_Row) { return m[p_Row]; }
  const float* operator[](int p_Row) const { return m[p_Row]; }

  void setMatrix3(const Matrix3& p_Matrix);
  Matrix3 extract3x3Matrix() const;
  glm::quat extractQuaternion() const;

  void makeTranslation(const glm::vec3& p_Translation);
  void makeTranslation(float p_X, float p_Y, float p_Z);
  void makeScale(const glm::vec3& p_Scale);
  void makeScale(float p_X, float p_Y, float p_Z);
  void setTranslation(const glm::vec3& p_Translation);
  glm::vec3 getTranslation() const;
  void setScale(const glm::vec3& p_Scale);
  void makeTransform(const glm::vec3& p_Position, const glm::vec3& p_Scale, const glm::quat& p_Orientation);
  // The exact inverse of makeTransform: translation = -S⁻¹ R⁻¹ position.
  void makeInverseTransform(const glm::vec3& p_Position, const glm::vec3& p_Scale, const glm::quat& p_Orientation);
  void makeViewMatrix(const glm::vec3& p_Position, const glm::quat& p_Orientation);

  Matrix4 operator*(const Matrix4& p_Other) const;
  // The product of the upper 3x4 parts with the last row forced to (0, 0, 0, 1).
  Matrix4 concatenateAffine(const Matrix4& p_Other) const;
  glm::vec3 transformAffine(const glm::vec3& p_Vector) const;
  glm::vec4 transformAffine(const glm::vec4& p_Vector) const;
  glm::vec4 operator*(const glm::vec4& p_Vector) const;

  Matrix4 transpose() const;
  Matrix4 adjoint() const;
  float determinant() const;
  // The adjoint divided by the determinant.
  Matrix4 inverse() const;
  bool hasScale() const;
  bool operator==(const Matrix4& p_Other) const;
  bool operator!=(const Matrix4& p_Other) const { return !(*this == p_Other); }
  void swap(Matrix4& p_Other);

  float m[4][4] = {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};
};
} // namespace Tessel::Math
