/*
 * Checks the math library against values worked out by hand, closed forms and round trips: angles,
 * quaternions, 3x3 and 4x4 matrices, half floats, packed colours and easing curves. Matrices are
 * indexed by row and then column, and they act on column vectors, so a rotation's axes are its
 * columns. Where a result is not unique, as with eigenvectors or singular factors, the tests check
 * the properties it must have instead of fixed numbers. A tolerance of zero in the compare helpers
 * asks for exact equality. Several rows pin the behaviour at the edges, such as NaN, gimbal lock,
 * singular matrices and values out of range, on which callers may rely.
 */
#include "TesselMath2.h"
#include "TesselMathMatrix.h"
#include "VTMathUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Math2 = Tessel::Math2;
using Tessel::Math::Matrix3;
using Tessel::Math::Matrix4;

namespace
{
// Compares component by component, so q and -q count as different although they are the same
// rotation. The tests thereby also fix the sign a function returns.
void expectQuatNear(const glm::quat& p_Actual, const glm::quat& p_Expected, float p_Tolerance)
{
  EXPECT_NEAR(p_Actual.x, p_Expected.x, p_Tolerance);
  EXPECT_NEAR(p_Actual.y, p_Expected.y, p_Tolerance);
  EXPECT_NEAR(p_Actual.z, p_Expected.z, p_Tolerance);
  EXPECT_NEAR(p_Actual.w, p_Expected.w, p_Tolerance);
}

void expectMatrixNear(const Matrix3& p_Actual, const Matrix3& p_Expected, float p_Tolerance)
{
  for (int row = 0; row < 3; ++row)
  {
    for (int column = 0; column < 3; ++column)
      EXPECT_NEAR(p_Actual.m[row][column], p_Expected.m[row][column], p_Tolerance) << row << "," << column;
  }
}

// The glm constructor takes w first. This helper lets the expected values be written in x, y, z, w
// order.
glm::quat xyzw(float p_X, float p_Y, float p_Z, float p_W)
{
  return glm::quat(p_W, p_X, p_Y, p_Z);
}
} // namespace

TEST(AngleTest, ClampedInverseTrigonometry)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case
  {
    float x;
    float acos;
    float asin;
  };
  // Input beyond ±1 is treated as the nearer end, so 1.5 gives an arc cosine of 0 instead of NaN.
  // NaN itself ends up at the lower end and gives the same answers as -1.
  const Case cases[] = {
      {1.5f, 0.0f, Math2::kHalfPi}, {-1.5f, Math2::kPi, -Math2::kHalfPi}, {1.0f, 0.0f, Math2::kHalfPi},
      {-1.0f, Math2::kPi, -Math2::kHalfPi}, {nan, Math2::kPi, -Math2::kHalfPi}, {0.5f, std::acos(0.5f), std::asin(0.5f)},
  };
  for (const Case& testCase : cases)
  {
    EXPECT_EQ(Math2::acos(testCase.x).valueRadians(), testCase.acos) << testCase.x;
    EXPECT_EQ(Math2::asin(testCase.x).valueRadians(), testCase.asin) << testCase.x;
  }
}

TEST(AngleTest, PlaneAnglesAndHeadings)
{
  // Angles run counter-clockwise from +x over a full turn, so straight down is 3π/2 and not -π/2.
  // The zero vector has no direction and gives π/2.
  EXPECT_FLOAT_EQ(Math2::angleOf2D(0.0f, -1.0f).valueRadians(), 3.0f * Math2::kPi / 2.0f);
  EXPECT_FLOAT_EQ(Math2::angleOf2D(0.0f, 0.0f).valueRadians(), Math2::kHalfPi);
  EXPECT_FLOAT_EQ(Math2::angleOf2D(1.0f, 0.0f).valueRadians(), 0.0f);
  // The direction is taken from the second point to the first: (3, 2) seen from (2, 2) lies along
  // +x, which is 0. The other way round it would be π.
  EXPECT_FLOAT_EQ(Math2::angleBetweenPoints2D(3.0f, 2.0f, 2.0f, 2.0f).valueRadians(), 0.0f);
  glm::vec3 origin(0.0f);
  // Headings turn in the xz plane: +x is a quarter turn and -z a half turn. Two equal points give
  // π, not 0, so a caller that may already stand on its target has to expect that value.
  EXPECT_FLOAT_EQ(Math2::headingTo(origin, glm::vec3(1.0f, 0.0f, 0.0f)).valueRadians(), Math2::kHalfPi);
  EXPECT_FLOAT_EQ(Math2::headingTo(origin, glm::vec3(0.0f, 0.0f, -1.0f)).valueRadians(), Math2::kPi);
  EXPECT_FLOAT_EQ(Math2::headingTo(origin, origin).valueRadians(), Math2::kPi);
  // NaN is reported as negative, and the return type follows the argument, so -7 gives the integer
  // -1. Zero keeps the sign value 0.
  EXPECT_EQ(Math2::sign(std::numeric_limits<float>::quiet_NaN()), -1.0f);
  EXPECT_EQ(Math2::sign(-7), -1);
  EXPECT_EQ(Math2::sign(0.0f), 0.0f);
}

TEST(EulerTest, AnglesToQuaternionFollowYThenZThenX)
{
  // Expected values: the products qY · qZ · qX worked out in double precision apart from
  // the code under test.
  struct Case
  {
    glm::vec3 angles;
    glm::quat expected;
  };
  // The first row can be checked by eye: a quarter turn about Y has the sine and cosine of half
  // its angle, 0.7071, in y and w. The other rows mix three angles, so a changed order of the
  // products would show.
  const Case cases[] = {
      {glm::vec3(0.0f, Math2::kHalfPi, 0.0f), xyzw(0.0f, 0.7071067690849304f, 0.0f, 0.7071067690849304f)},
      {glm::vec3(0.3f, 0.5f, 0.7f),
       xyzw(0.21989576518535614f, 0.2794438898563385f, 0.2937771677970886f, 0.8872721791267395f)},
      {glm::vec3(-1.2f, 2.0f, 0.4f),
       xyzw(-0.16102135181427002f, 0.6200426816940308f, 0.5542520880699158f, 0.5314356088638306f)},
  };
  for (const Case& testCase : cases)
  {
    glm::quat q = Vantrel::eulerAnglesToQuaternion(testCase.angles);
    expectQuatNear(q, testCase.expected, 1e-7f);
    // Z is the middle angle of the order and comes back unchanged only within a quarter turn
    // either way; 0.7 and 0.4 are. Y is an outer angle, so 2.0 survives although it is larger than
    // that.
    glm::vec3 back = Vantrel::quaternionToEulerAngles(q);
    EXPECT_NEAR(back.x, testCase.angles.x, 1e-5f);
    EXPECT_NEAR(back.y, testCase.angles.y, 1e-5f);
    EXPECT_NEAR(back.z, testCase.angles.z, 1e-5f);
  }
}

TEST(EulerTest, PoleBranch)
{
  // A quarter turn about Z: x y + z w = 0.5.
  glm::quat q = xyzw(0.0f, 0.0f, 0.70710677f, 0.70710677f);
  // The sine of the Z angle is twice that sum, here 1. At this pole the X and Y turns share one
  // axis and cannot be told apart, so X is set to exactly zero.
  glm::vec3 angles = Vantrel::quaternionToEulerAngles(q);
  EXPECT_EQ(angles.x, 0.0f);
  EXPECT_FLOAT_EQ(angles.z, Math2::kHalfPi);
}

TEST(QuaternionTest, MatrixRoundTripAndAxes)
{
  glm::quat q = Vantrel::eulerAnglesToQuaternion(glm::vec3(0.3f, 0.5f, 0.7f));
  Matrix3 m = Math2::toRotationMatrix(q);
  // With a positive w the round trip returns q itself and not its negative, which the component
  // compare would reject.
  expectQuatNear(Math2::fromRotationMatrix(m.m), q, 1e-6f);
  EXPECT_NEAR(m.determinant(), 1.0f, 1e-6f);
  // The rotated x axis equals the first column of the matrix, which ties the quaternion functions
  // and the matrix layout together.
  glm::vec3 x = Math2::xAxis(q);
  EXPECT_NEAR(x.x, m.m[0][0], 1e-7f);
  EXPECT_NEAR(x.y, m.m[1][0], 1e-7f);
  // A half turn takes the trace <= 0 branch.
  glm::quat half = xyzw(0.0f, 1.0f, 0.0f, 0.0f);
  // The matrix is diag(-1, 1, -1) with trace -1, and w is 0, so the components cannot be found by
  // dividing by w. The largest diagonal entry is used to start from instead.
  expectQuatNear(Math2::fromRotationMatrix(Math2::toRotationMatrix(half).m), half, 1e-7f);
  Matrix4 m4 = Math2::toRotationMatrix4(q);
  expectQuatNear(m4.extractQuaternion(), q, 1e-6f);
  // The 4x4 form adds no translation: the last column is zero except for the 1 in its corner.
  EXPECT_EQ(m4.m[3][3], 1.0f);
  EXPECT_EQ(m4.m[0][3], 0.0f);
}

TEST(QuaternionTest, ArcsLookRotationAndYaw)
{
  // Opposite directions have a zero cross product and so name no axis. The result is exactly the
  // identity, so a caller that needs a half turn has to treat this case itself.
  glm::quat opposite = Math2::getRotationTo(glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(-1.0f, 0.0f, 0.0f));
  expectQuatNear(opposite, xyzw(0.0f, 0.0f, 0.0f, 1.0f), 0.0f);
  glm::quat quarter = Math2::getRotationTo(glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  expectQuatNear(quarter, xyzw(0.0f, 0.0f, 0.70710677f, 0.70710677f), 1e-6f);

  // The first argument is where local +z ends up and the second is the up direction.
  glm::quat look = Math2::lookRotation(glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  glm::vec3 z = Math2::zAxis(look);
  EXPECT_NEAR(z.x, 1.0f, 1e-6f);
  EXPECT_NEAR(z.y, 0.0f, 1e-6f);

  // For a turn about one axis alone both settings of the flag must agree. Nothing here says how
  // they differ for mixed rotations.
  glm::quat yaw = Vantrel::eulerAnglesToQuaternion(glm::vec3(0.0f, 0.8f, 0.0f));
  EXPECT_NEAR(Math2::getYaw(yaw, true).valueRadians(), 0.8f, 1e-6f);
  EXPECT_NEAR(Math2::getYaw(yaw, false).valueRadians(), 0.8f, 1e-6f);
  glm::quat pitch = Vantrel::eulerAnglesToQuaternion(glm::vec3(0.4f, 0.0f, 0.0f));
  EXPECT_NEAR(Math2::getPitch(pitch, true).valueRadians(), 0.4f, 1e-6f);
  EXPECT_NEAR(Math2::getPitch(pitch, false).valueRadians(), 0.4f, 1e-6f);
}

TEST(QuaternionTest, InterpolationAndComparison)
{
  glm::quat q = Vantrel::eulerAnglesToQuaternion(glm::vec3(0.2f, 0.4f, 0.1f));
  glm::quat negated = xyzw(-q.x, -q.y, -q.z, -q.w);
  // Both inputs are the same rotation with opposite signs. Blended as they stand, the halfway sum
  // is zero and cannot be normalised, and the identity comes back. With the shortest path asked
  // for, one sign is flipped first and the result is q.
  expectQuatNear(Math2::nlerp(q, negated, 0.5f, false), xyzw(0.0f, 0.0f, 0.0f, 1.0f), 0.0f);
  expectQuatNear(Math2::nlerp(q, negated, 0.5f, true), q, 1e-6f);

  // Dot product 0.9995: the normalised linear blend.
  glm::quat a = xyzw(0.0f, 0.0f, 0.0f, 1.0f);
  // The z part is derived from w so that b has unit length: sqrt(1 - 0.9995²) is about 0.0316.
  // Since a is the identity, the dot product is simply b's w.
  glm::quat b = xyzw(0.0f, 0.0f, std::sqrt(1.0f - 0.9995f * 0.9995f), 0.9995f);
  glm::quat blend = Math2::slerp(a, b, 0.5f, true);
  // The halfway blend before normalising: z is 0 in a, so it halves, and w is the mean of 1 and
  // 0.9995. Dividing by the length below makes it a unit quaternion again.
  glm::quat expected = xyzw(0.0f, 0.0f, b.z * 0.5f, (1.0f + b.w) * 0.5f);
  float length = std::sqrt(expected.z * expected.z + expected.w * expected.w);
  expectQuatNear(blend, xyzw(0.0f, 0.0f, expected.z / length, expected.w / length), 1e-7f);

  glm::quat quarter = xyzw(0.0f, 0.0f, 0.70710677f, 0.70710677f);
  // Farther apart, the true arc is followed: half of a quarter turn is π/4, and a quaternion holds
  // half of that angle, hence π/8.
  glm::quat eighth = Math2::slerp(a, quarter, 0.5f, true);
  expectQuatNear(eighth, xyzw(0.0f, 0.0f, std::sin(Math2::kPi / 8.0f), std::cos(Math2::kPi / 8.0f)), 1e-6f);

  // This comparison works on the rotation, so q and its negative are equal, unlike in the helper
  // at the top.
  EXPECT_TRUE(Math2::equals(q, negated, Math2::Radian(0.001f)));
  EXPECT_FALSE(Math2::equals(a, quarter, Math2::Radian(0.001f)));
  // The default limit lies between the two probes: a difference of 0.000005 passes and 0.00002
  // does not.
  EXPECT_TRUE(Math2::nearlyEqual(glm::vec3(1.0f), glm::vec3(1.0f + 0.5e-5f)));
  EXPECT_FALSE(Math2::nearlyEqual(1.0f, 1.00002f));
  EXPECT_TRUE(Math2::positionEquals(glm::vec2(1.0f, 2.0f), glm::vec2(1.05f, 2.0f), 0.1f));
}

TEST(Matrix3Test, InverseWithTolerance)
{
  Matrix3 m(2.0f, 0.0f, 1.0f, 1.0f, 3.0f, 0.0f, 0.0f, 1.0f, 4.0f);
  Matrix3 inverse;
  ASSERT_TRUE(m.tryInverse(inverse, 1e-6f));
  expectMatrixNear(m * inverse, Matrix3::IDENTITY, 1e-6f);
  // det = 25; adjugate element (0, 0) = 3·4 - 0·1 = 12.
  EXPECT_FLOAT_EQ(inverse.m[0][0], 12.0f / 25.0f);

  // The determinant is 0.1 · 0.01 · 0.01 = 0.00001, below the tolerance of 0.0001, so the
  // inversion is refused.
  Matrix3 nearlySingular(0.1f, 0.0f, 0.0f, 0.0f, 0.01f, 0.0f, 0.0f, 0.0f, 0.01f);
  Matrix3 adjugate;
  EXPECT_FALSE(nearlySingular.tryInverse(adjugate, 0.0001f));
  // The output is written even on failure and holds the adjugate without the division: 0.01 · 0.01
  // = 0.0001, where the true inverse would have 10. A caller that ignores the result gets these
  // values.
  EXPECT_FLOAT_EQ(adjugate.m[0][0], 0.0001f);
  EXPECT_FLOAT_EQ(adjugate.m[1][1], 0.001f);
  // The form that returns a matrix gives the same undivided adjugate and has no way to report the
  // failure.
  expectMatrixNear(nearlySingular.inverse(0.0001f), adjugate, 0.0f);
}

TEST(Matrix3Test, EulerAnglesBothWays)
{
  Matrix3 m;
  // The arguments follow the order in the name: Y, then X, then Z. The middle one has to stay
  // within a quarter turn to come back unchanged.
  m.fromEulerAnglesYXZ(Math2::Radian(0.3f), Math2::Radian(-0.2f), Math2::Radian(0.9f));
  Math2::Radian first;
  Math2::Radian second;
  Math2::Radian third;
  EXPECT_TRUE(m.toEulerAnglesYXZ(first, second, third));
  EXPECT_NEAR(first.valueRadians(), 0.3f, 1e-6f);
  EXPECT_NEAR(second.valueRadians(), -0.2f, 1e-6f);
  EXPECT_NEAR(third.valueRadians(), 0.9f, 1e-6f);

  Matrix3 locked;
  locked.fromEulerAnglesXYZ(Math2::Radian(0.3f), Math2::Radian(Math2::kHalfPi), Math2::Radian(0.2f));
  // A middle angle of π/2 is gimbal lock. False means the angles are not unique, not that they are
  // unusable: the third is set to 0 and the first takes 0.3 + 0.2.
  EXPECT_FALSE(locked.toEulerAnglesXYZ(first, second, third));
  EXPECT_EQ(third.valueRadians(), 0.0f);
  EXPECT_FLOAT_EQ(second.valueRadians(), Math2::kHalfPi);
  // Only the sum of the outer angles survives gimbal lock.
  EXPECT_NEAR(first.valueRadians(), 0.5f, 1e-6f);
}

TEST(Matrix3Test, AngleAxisRoundTrip)
{
  Matrix3 m;
  // The axis must have unit length: 0.36 + 0.64 = 1. The same rotation is also -1.1 about the
  // opposite axis, and the checks below expect the form with the positive angle.
  glm::vec3 axis(0.0f, 0.6f, 0.8f);
  m.fromAngleAxis(axis, Math2::Radian(1.1f));
  glm::vec3 back;
  Math2::Radian angle;
  m.toAngleAxis(back, angle);
  EXPECT_NEAR(angle.valueRadians(), 1.1f, 1e-5f);
  EXPECT_NEAR(back.y, 0.6f, 1e-5f);
  EXPECT_NEAR(back.z, 0.8f, 1e-5f);
}

TEST(Matrix3Test, EigenSolveOfASymmetricMatrix)
{
  // Eigenvalues 1, 3 and 5.
  Matrix3 m(2.0f, 1.0f, 0.0f, 1.0f, 2.0f, 0.0f, 0.0f, 0.0f, 5.0f);
  float values[3];
  glm::vec3 vectors[3];
  ASSERT_TRUE(m.eigenSolveSymmetric(values, vectors));
  // The order in which the values come out is not relied on. A copy is sorted, because values[i]
  // must stay paired with vectors[i] for the loop below.
  float sorted[3] = {values[0], values[1], values[2]};
  std::sort(sorted, sorted + 3);
  EXPECT_NEAR(sorted[0], 1.0f, 1e-5f);
  EXPECT_NEAR(sorted[1], 3.0f, 1e-5f);
  EXPECT_NEAR(sorted[2], 5.0f, 1e-5f);
  for (int i = 0; i < 3; ++i)
  {
    // The defining property: the matrix only stretches an eigenvector by its value.
    glm::vec3 product = m.transform(vectors[i]);
    EXPECT_NEAR(product.x, values[i] * vectors[i].x, 1e-5f);
    EXPECT_NEAR(product.y, values[i] * vectors[i].y, 1e-5f);
    EXPECT_NEAR(product.z, values[i] * vectors[i].z, 1e-5f);
  }
  Matrix3 frame;
  frame.fromAxes(vectors[0], vectors[1], vectors[2]);
  // A determinant of +1 rules out a mirrored set of axes, so the vectors can be used directly as a
  // rotation.
  EXPECT_NEAR(frame.determinant(), 1.0f, 1e-5f);
}

TEST(Matrix3Test, DecompositionsRebuildTheMatrix)
{
  Matrix3 m(1.0f, 2.0f, 0.5f, -0.3f, 1.5f, 2.0f, 0.7f, -1.0f, 3.0f);
  Matrix3 l;
  Matrix3 r;
  // Starting from -1 makes a component that was never written fail the checks below, as singular
  // values are not negative.
  glm::vec3 s(-1.0f);
  m.singularValueDecomposition(l, s, r);
  EXPECT_GE(s.x, 0.0f);
  EXPECT_GE(s.y, 0.0f);
  EXPECT_GE(s.z, 0.0f);
  expectMatrixNear(l * l.transpose(), Matrix3::IDENTITY, 1e-5f);
  expectMatrixNear(r * r.transpose(), Matrix3::IDENTITY, 1e-5f);
  Matrix3 rebuilt;
  rebuilt.singularValueComposition(l, s, r);
  // The iteration stops once the off-diagonal terms fall below 0.0001 of their diagonal
  // neighbours, which bounds the rebuild error by about 0.0001 of the largest value.
  expectMatrixNear(rebuilt, m, 1e-3f);
  EXPECT_NEAR(m.spectralNorm(), std::max({s.x, s.y, s.z}), 1e-3f);
  EXPECT_EQ(Matrix3::ZERO.spectralNorm(), 0.0f);
  // All three singular values are equal here, so the characteristic cubic has a triple root. The
  // zero matrix above must give exactly 0.
  EXPECT_NEAR(Matrix3(2.0f, 0.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f, 0.0f, 2.0f).spectralNorm(), 2.0f, 1e-5f);

  Matrix3 q;
  glm::vec3 d;
  glm::vec3 u;
  m.qduDecomposition(q, d, u);
  EXPECT_NEAR(q.determinant(), 1.0f, 1e-5f);
  // d holds the diagonal and u the entries above it, of a triangular factor whose diagonal ones
  // are not stored. Row i of that factor is scaled by d's entry i, which gives this product; q in
  // front must rebuild m.
  Matrix3 upper(d.x, d.x * u.x, d.x * u.y, 0.0f, d.y, d.y * u.z, 0.0f, 0.0f, d.z);
  expectMatrixNear(q * upper, m, 1e-5f);
}

// Every path of the decomposition: a diagonal with a negative entry (nothing to iterate, a sign
// to move into R), bidiagonal matrices whose upper or lower pair is already split off (the 2x2
// closed forms), a rotated scale and a full matrix (Golub-Kahan steps), and a singular one.
TEST(Matrix3Test, SingularValuesOfEveryKindOfMatrix)
{
  // The axes are normalised because the angle-axis form expects unit length. Multiplying by
  // rotations on either side leaves singular values alone, so the rotated scale must still yield
  // 0.5, 2 and 5.
  Matrix3 turn;
  turn.fromAngleAxis(glm::normalize(glm::vec3(1.0f, 2.0f, -0.5f)), Math2::Radian(0.9f));
  Matrix3 otherTurn;
  otherTurn.fromAngleAxis(glm::normalize(glm::vec3(-0.3f, 0.2f, 1.0f)), Math2::Radian(-1.7f));
  const struct
  {
    const char* name;
    Matrix3 m;
    // Sorted singular values, when known in closed form (negative: not checked).
    glm::vec3 known;
  } cases[] = {
      {"diagonal with a negative entry", Matrix3(3.0f, 0.0f, 0.0f, 0.0f, -2.0f, 0.0f, 0.0f, 0.0f, 1.0f), {1.0f, 2.0f, 3.0f}},
      {"upper pair coupled", Matrix3(1.0f, 2.0f, 0.0f, 0.0f, 3.0f, 0.0f, 0.0f, 0.0f, 4.0f), {-1.0f, -1.0f, -1.0f}},
      {"lower pair coupled", Matrix3(2.0f, 0.0f, 0.0f, 0.0f, 1.0f, 2.0f, 0.0f, 0.0f, 3.0f), {-1.0f, -1.0f, -1.0f}},
      {"rotated scale", turn * Matrix3(5.0f, 0.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0.5f) * otherTurn, {0.5f, 2.0f, 5.0f}},
      {"full", Matrix3(4.0f, -1.0f, 2.5f, 0.3f, 2.0f, -3.0f, -1.2f, 0.8f, 1.0f), {-1.0f, -1.0f, -1.0f}},
      {"singular", Matrix3(1.0f, 2.0f, 3.0f, 2.0f, 4.0f, 6.0f, 1.0f, 0.0f, 1.0f), {-1.0f, -1.0f, -1.0f}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    Matrix3 l;
    Matrix3 r;
    glm::vec3 s(-1.0f);
    c.m.singularValueDecomposition(l, s, r);
    EXPECT_GE(std::min({s.x, s.y, s.z}), 0.0f);
    expectMatrixNear(l * l.transpose(), Matrix3::IDENTITY, 1e-5f);
    expectMatrixNear(r * r.transpose(), Matrix3::IDENTITY, 1e-5f);
    Matrix3 rebuilt;
    rebuilt.singularValueComposition(l, s, r);
    expectMatrixNear(rebuilt, c.m, 2e-3f);
    // The decomposition's order is not assumed. For the first row the entries 3, -2 and 1 must
    // come out as 1, 2 and 3, the sign having gone into a rotation factor.
    float sorted[3] = {s.x, s.y, s.z};
    std::sort(sorted, sorted + 3);
    // The first component stands for the whole row, as unknown rows have -1 in all three. They are
    // still covered by the rebuild above and the norm below, whose tolerance grows with the
    // largest value.
    if (c.known.x >= 0.0f)
    {
      EXPECT_NEAR(sorted[0], c.known.x, 1e-3f);
      EXPECT_NEAR(sorted[1], c.known.y, 1e-3f);
      EXPECT_NEAR(sorted[2], c.known.z, 1e-3f);
    }
    // The spectral norm is the largest singular value, through the characteristic cubic.
    EXPECT_NEAR(c.m.spectralNorm(), sorted[2], 2e-3f * sorted[2]);
  }
}

// The eigen solution of symmetric matrices, with and without the tridiagonalising rotation
// (it is applied only when the corner entry is not negligible), and with a repeated value.
TEST(Matrix3Test, EigenSolveOfEveryKindOfSymmetricMatrix)
{
  const struct
  {
    const char* name;
    Matrix3 m;
  } cases[] = {
      {"full", Matrix3(4.0f, 1.0f, 2.0f, 1.0f, 3.0f, 0.5f, 2.0f, 0.5f, 1.0f)},
      {"corner below the rotation's limit", Matrix3(2.0f, -1.0f, 0.0000005f, -1.0f, 2.0f, -1.0f, 0.0000005f, -1.0f, 2.0f)},
      {"repeated value", Matrix3(2.0f, 0.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f, 0.0f, 7.0f)},
      {"negative values", Matrix3(-3.0f, 2.0f, -1.0f, 2.0f, 0.5f, 4.0f, -1.0f, 4.0f, -2.0f)},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    float values[3];
    glm::vec3 vectors[3];
    ASSERT_TRUE(c.m.eigenSolveSymmetric(values, vectors));
    for (int i = 0; i < 3; ++i)
    {
      const glm::vec3 product = c.m.transform(vectors[i]);
      // A zero vector would satisfy the product checks for any value, so the length is checked as
      // well.
      EXPECT_NEAR(glm::length(vectors[i]), 1.0f, 1e-5f);
      EXPECT_NEAR(product.x, values[i] * vectors[i].x, 1e-4f);
      EXPECT_NEAR(product.y, values[i] * vectors[i].y, 1e-4f);
      EXPECT_NEAR(product.z, values[i] * vectors[i].z, 1e-4f);
    }
    // The sum of the eigenvalues is the trace, for the first row 4 + 3 + 1 = 8. This catches one
    // pair being reported twice, which the checks in the loop would accept.
    EXPECT_NEAR(values[0] + values[1] + values[2], c.m.m[0][0] + c.m.m[1][1] + c.m.m[2][2], 1e-4f);
    Matrix3 frame;
    frame.fromAxes(vectors[0], vectors[1], vectors[2]);
    // With a repeated value any vector in its plane is an eigenvector, so this also demands that
    // perpendicular ones were chosen.
    EXPECT_NEAR(frame.determinant(), 1.0f, 1e-5f) << "right-handed";
  }
}

TEST(Matrix4Test, TransformsAndScaleTest)
{
  glm::quat q = Vantrel::eulerAnglesToQuaternion(glm::vec3(0.1f, 0.7f, -0.3f));
  glm::vec3 position(1.0f, -2.0f, 3.0f);
  glm::vec3 scale(2.0f, 0.5f, 4.0f);
  Matrix4 forward;
  forward.makeTransform(position, scale, q);
  Matrix4 inverse;
  // Takes the same position, scale and rotation as the forward transform; the inverting happens
  // inside, so callers must not invert them first.
  inverse.makeInverseTransform(position, scale, q);
  glm::vec3 point(0.3f, 0.4f, -0.5f);
  glm::vec3 back = inverse.transformAffine(forward.transformAffine(point));
  EXPECT_NEAR(back.x, point.x, 1e-5f);
  EXPECT_NEAR(back.y, point.y, 1e-5f);
  EXPECT_NEAR(back.z, point.z, 1e-5f);
  Matrix4 product = forward * forward.inverse();
  // Walks the 16 entries by one index: i / 4 is the row and i % 4 the column, so 7 is row 1,
  // column 3.
  for (int i = 0; i < 16; ++i)
    EXPECT_NEAR(product.m[i / 4][i % 4], Matrix4::IDENTITY.m[i / 4][i % 4], 1e-5f);

  // Rounding in a pure rotation must not be taken for scale, while one per cent on a single axis
  // must be noticed.
  EXPECT_FALSE(Matrix4(q).hasScale());
  Matrix4 scaled;
  scaled.makeScale(1.01f, 1.0f, 1.0f);
  EXPECT_TRUE(scaled.hasScale());

  Matrix4 view;
  view.makeViewMatrix(position, q);
  // A view matrix moves the camera to the origin, so its own position has to map there whatever
  // the rotation.
  glm::vec3 atCamera = view.transformAffine(position);
  EXPECT_NEAR(glm::length(atCamera), 0.0f, 1e-6f);
  // Rotation and translation do not change the determinant, which leaves the product of the
  // scales: 2 · 0.5 · 4 = 4.
  EXPECT_NEAR(forward.determinant(), 4.0f, 1e-4f);
}

TEST(HalfFloatTest, EdgeValuesBothWays)
{
  struct Case
  {
    float value;
    uint16_t half;
  };
  // Magnitudes too large for a half stop at the largest finite one, 65504, and do not become
  // infinity; NaN becomes its negative. At the small end 1e-14 turns into zero, while 2^-24 is
  // still the smallest step, 0x0001.
  const Case toHalf[] = {
      {1.0f, 0x3C00u},       {100000.0f, 0x7BFFu},  {-0.0f, 0x8000u},       {1e-14f, 0x0000u},
      {0.5f, 0x3800u},       {-2.0f, 0xC000u},      {65504.0f, 0x7BFFu},    {5.9604645e-08f, 0x0001u},
      {std::numeric_limits<float>::quiet_NaN(), 0xFBFFu}, {-100000.0f, 0xFBFFu},
  };
  for (const Case& testCase : toHalf)
    EXPECT_EQ(Math2::floatToHalf(testCase.value), testCase.half) << testCase.value;

  // The highest exponent is read as an ordinary one and not as infinity or NaN: 0x7C00 is 2^16 =
  // 65536 and 0x7FFF is 65536 · (1 + 1023/1024) = 131008.
  const Case toFloat[] = {
      {1.0f, 0x3C00u}, {65536.0f, 0x7C00u}, {131008.0f, 0x7FFFu}, {5.9604645e-08f, 0x0001u},
      {6.097555e-05f, 0x03FFu}, {-2.0f, 0xC000u},
  };
  for (const Case& testCase : toFloat)
    EXPECT_EQ(Math2::halfToFloat(testCase.half), testCase.value) << std::hex << testCase.half;
  // Compared with ==, negative and positive zero are equal, so the sign bit is tested by itself.
  EXPECT_TRUE(std::signbit(Math2::halfToFloat(0x8000u)));
}

TEST(Snorm16Test, EdgeValues)
{
  // The divisor is 32767 for both signs, so the lowest integer falls slightly below -1 and is not
  // clamped.
  EXPECT_EQ(Math2::snorm16ToFloat(-32768), -1.000030517578125f);
  EXPECT_EQ(Math2::snorm16ToFloat(32767), 1.0f);
  EXPECT_EQ(Math2::floatToSnorm16(1.0f), 32767);
  // The product 32766.67 is cut off, not rounded. Values outside ±1 give results beyond 16 bits,
  // as the last check shows, so callers must clamp before narrowing.
  EXPECT_EQ(Math2::floatToSnorm16(0.99999f), 32766);
  EXPECT_EQ(Math2::floatToSnorm16(-1.0f), -32767);
  // Not clamped.
  EXPECT_EQ(Math2::floatToSnorm16(2.0f), 65534);
}

TEST(ColorTest, PackingAndRounding)
{
  struct Case
  {
    uint32_t actual;
    uint32_t expected;
  };
  // Blending and multiplying round to the nearest: halfway to 0xFF is 127.5 and gives 0x80, and
  // 128 · 64 / 255 = 32.1 gives 0x20. Scaling alpha cuts off instead, so the same 127.5 gives 0x7F
  // there. The two alpha functions leave the colour bytes of the first argument as they are.
  const Case cases[] = {
      {Math2::lerpColor32(0x00000000u, 0xFFFFFFFFu, 0.5f), 0x80808080u},
      {Math2::lerpColor32(0xFF000000u, 0x00FF0000u, 0.25f), 0xBF400000u},
      {Math2::lerpColor32(0x12345678u, 0x12345678u, 0.3f), 0x12345678u},
      {Math2::multiplyColor32(0xFF808080u, 0x80FF4000u), 0x80802000u},
      {Math2::multiplyColor32(0xFFFFFFFFu, 0xFFFFFFFFu), 0xFFFFFFFFu},
      {Math2::multiplyAlpha32(0x80123456u, 0x80FFFFFFu), 0x40123456u},
      {Math2::scaleAlpha32(0xFF123456u, 0.5f), 0x7F123456u},
      {Math2::scaleAlpha32(0x7F123456u, 0.5f), 0x3F123456u},
  };
  for (const Case& testCase : cases)
    EXPECT_EQ(testCase.actual, testCase.expected) << std::hex << testCase.expected;

  Math2::Color linear = Math2::gammaToLinear(Math2::Color{0.5f, 0.5f, 0.5f, 0.5f});
  EXPECT_FLOAT_EQ(linear.r, std::pow(0.5f, 2.2f));
  // The colour type keeps its alpha linear, while the four-component vector has its w converted
  // like the rest. The two overloads are not interchangeable for colours with transparency.
  EXPECT_EQ(linear.a, 0.5f);
  EXPECT_FLOAT_EQ(Math2::gammaToLinear(glm::vec4(0.5f)).w, std::pow(0.5f, 2.2f));
  EXPECT_NEAR(Math2::linearToGamma(Math2::gammaToLinear(0.3f)), 0.3f, 1e-6f);
}

TEST(EasingTest, CurveValues)
{
  struct Case
  {
    uint32_t kind;
    float t;
    float value;
  };
  // Results may leave the range 0 to 1: kind 3 overshoots to 1.21 and kind 4 mirrors it below
  // zero. Kind 14 stays at 0 until t reaches 1. Kinds 6 and 8 match t³ and t⁵ at one half, and 12
  // matches 1 - (1 - t)⁵. An unknown kind such as 99 leaves t unchanged.
  const Case cases[] = {
      {0u, 0.3f, 0.3f},     {1u, 0.5f, 0.5f},         {3u, 0.9f, 1.210140f}, {14u, 0.99f, 0.0f},
      {14u, 1.0f, 1.0f},    {6u, 0.5f, 0.125f},       {8u, 0.5f, 0.03125f},  {9u, 0.5f, 0.75f},
      {12u, 0.5f, 0.96875f}, {2u, 0.5f, 0.5f},         {13u, 0.3f, 0.3f},     {99u, 0.3f, 0.3f},
      {4u, 0.1f, -0.210140f},
  };
  for (const Case& testCase : cases)
  {
    // The easing overwrites its argument, so it works on a copy and the table keeps the input for
    // the message.
    float t = testCase.t;
    Math2::applyEasing(testCase.kind, t);
    EXPECT_NEAR(t, testCase.value, 1e-5f) << testCase.kind << " at " << testCase.t;
  }
}
