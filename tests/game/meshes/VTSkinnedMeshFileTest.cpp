// The skinned mesh files the game draws characters from: the shipped one reads, and a file that
// breaks a rule is refused with the rule rather than drawn wrongly.

#include "VantrelSkinnedMesh.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <string>

namespace
{
// One triangle on two bones, the last vertex shared between them.
std::string triangle(const std::string& p_Replace = "", const std::string& p_With = "")
{
  // Every list describes three vertices: nine position numbers, six uv numbers, and twelve blend
  // indices and weights, four to a vertex. The refusal cases match pieces of this text exactly,
  // blanks included, so a change of its spacing breaks them.
  std::string text = R"({"bones": [{"name": "Root", "position": [0, 0, 0]}, {"name": "Arm", "position": [0, 10, 0]}],
    "positions": [0, 0, 0, 10, 0, 0, 0, 10, 0], "normals": [0, 0, 1, 0, 0, 1, 0, 0, 1], "uvs": [0, 0, 1, 0, 0, 1],
    "blendIndices": [0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0], "blendWeights": [1, 0, 0, 0, 1, 0, 0, 0, 0.5, 0.5, 0, 0],
    "indices": [0, 1, 2]})";
  if (!p_Replace.empty())
  {
    // Only the first match is replaced. A piece that is not found fails the test here; otherwise
    // the unchanged, valid file would be parsed and the wrong thing blamed.
    const size_t at = text.find(p_Replace);
    EXPECT_NE(at, std::string::npos) << p_Replace;
    if (at != std::string::npos)
      text.replace(at, p_Replace.size(), p_With);
  }
  return text;
}
} // namespace

TEST(SkinnedMeshFile, ASoundFileReadsWithItsBonesAndWeights)
{
  Vantrel::SkinnedMesh::Geometry geometry;
  std::string reason;
  ASSERT_TRUE(Vantrel::SkinnedMesh::parse(triangle(), geometry, reason)) << reason;
  ASSERT_EQ(geometry.bones.size(), 2u);
  EXPECT_EQ(geometry.bones[1].name, "Arm");
  EXPECT_EQ(geometry.bones[1].bindPosition, glm::vec3(0.0f, 10.0f, 0.0f));
  ASSERT_EQ(geometry.positions.size(), 3u);
  // The third group of four in the flat lists: the vertex hangs half on bone 0 and half on bone 1.
  EXPECT_EQ(geometry.blendIndices[2], glm::u8vec4(0u, 1u, 0u, 0u));
  EXPECT_EQ(geometry.blendWeights[2], glm::vec4(0.5f, 0.5f, 0.0f, 0.0f));
  EXPECT_EQ(geometry.indices, (std::vector<uint32_t>{0u, 1u, 2u}));

  // The shipped file is checked loosely, so that its shape may change without touching this test.
  Vantrel::SkinnedMesh::Geometry shipped;
  ASSERT_TRUE(Vantrel::SkinnedMesh::read(std::string(VANTREL_DATA_DIR) + "/assets/meshes/arena_turret.skinned_mesh.json", shipped,
                                         reason))
      << reason;
  EXPECT_EQ(shipped.bones.size(), 2u);
  EXPECT_GT(shipped.indices.size(), 0u);
}

TEST(SkinnedMeshFile, AFileThatBreaksARuleIsRefusedWithTheRule)
{
  // Each row breaks one rule. Weights 1.5 and -0.5 still add up to one, so only the range rule can
  // refuse them; 0.6 is in range but leaves the sum short. Four uv numbers make two whole pairs,
  // against three vertices. Bone 2 and vertex 3 are each one past the last, and 70000 exceeds
  // 65504, the largest half float.
  const struct
  {
    const char* replace;
    const char* with;
    const char* reason;
  } cases[] = {
      {"{\"bones\"", "[{\"bones\"", "not JSON"},
      {"\"name\": \"Arm\", ", "", "a bone needs a name"},
      {"\"position\": [0, 10, 0]", "\"position\": [0, 10]", "a bone needs a name"},
      {"\"positions\": [0, 0, 0, 10, 0, 0,", "\"positions\": [0, 0, 0, 10, 0,", "3 numbers per entry"},
      {"\"uvs\": [0, 0, 1, 0, 0, 1]", "\"uvs\": [0, 0, 1, 0]", "the same number of vertices"},
      {"\"positions\": [0, 0, 0,", "\"positions\": [0, 0, 70000,", "beyond the reach of a half float"},
      {"\"blendIndices\": [0, 0, 0, 0,", "\"blendIndices\": [2, 0, 0, 0,", "names a bone the mesh lacks"},
      {"\"blendIndices\": [0, 0, 0, 0,", "\"blendIndices\": [0.5, 0, 0, 0,", "names a bone the mesh lacks"},
      {"\"blendWeights\": [1, 0, 0, 0,", "\"blendWeights\": [0.6, 0, 0, 0,", "do not add up to one"},
      {"\"blendWeights\": [1, 0, 0, 0,", "\"blendWeights\": [1.5, -0.5, 0, 0,", "a weight outside 0 to 1"},
      {"\"indices\": [0, 1, 2]", "\"indices\": [0, 1, 3]", "an index names a vertex the mesh lacks"},
      {"\"indices\": [0, 1, 2]", "\"indices\": []", "no triangles"},
      {"\"indices\": [0, 1, 2]", "\"indices\": [0, 1, \"2\"]", "not a finite number"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.with);
    Vantrel::SkinnedMesh::Geometry geometry;
    std::string reason;
    EXPECT_FALSE(Vantrel::SkinnedMesh::parse(triangle(c.replace, c.with), geometry, reason));
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    // Holds for late failures too: a bad index list must not leave the bones and positions read
    // before it in the geometry.
    EXPECT_TRUE(geometry.positions.empty() && geometry.bones.empty());
  }
}

// A vertex bound to a bone follows the bone's move and turn from where it was bound.
TEST(SkinnedMeshFile, ABoneMatrixMovesAVertexFromItsBindPoseToThePose)
{
  const glm::vec3 bind(0.0f, 130.0f, 0.0f);
  const glm::vec4 tip(0.0f, 130.0f, 100.0f, 1.0f);
  // glm::quat takes w first, so this is no rotation. With an unmoved bone the vertex must come
  // back exactly, hence no tolerance.
  EXPECT_EQ(Vantrel::SkinnedMesh::boneMatrix(bind, bind, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) * tip, tip);
  // Traced: the tip less the bind position is (0, 0, 100), a quarter turn about y makes it (100,
  // 0, 0), and adding the posed bone at (0, 190, 0) gives (100, 190, 0).
  const glm::vec4 moved = Vantrel::SkinnedMesh::boneMatrix(bind, bind + glm::vec3(0.0f, 60.0f, 0.0f),
                                                            glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f))) *
                          tip;
  // The sine and cosine of the turn are rounded floats, so these comparisons need a tolerance.
  EXPECT_NEAR(moved.x, 100.0f, 1e-3f);
  EXPECT_NEAR(moved.y, 190.0f, 1e-3f);
  EXPECT_NEAR(moved.z, 0.0f, 1e-3f);
}
