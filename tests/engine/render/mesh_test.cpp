// The built-in shapes and OBJ reading: faces point outwards (the renderer culls by winding),
// sizes match what scene files assume.
#include <gtest/gtest.h>

#include <ostream>

#include <functional>

#include "engine/render/detail/mesh_data.h"

namespace tw::render {
namespace {

// Puts meshes built in code and meshes read from OBJ text through geometric checks. A ShapeCase
// pairs a maker with the bounds its vertices must reach, and each Shapes test calls make() for
// itself, so no mesh is shared between tests. The OBJ tests call parseObj, which gives back a
// mesh, or nothing and a reason in `error`; the good cases stop and print that reason, and the
// BadObjs cases search it.
struct ShapeCase {
  const char* name;
  std::function<MeshData()> make;
  glm::vec3 min, max;
  friend std::ostream& operator<<(std::ostream& o, const ShapeCase& c) { return o << c.name; }
};

class Shapes : public ::testing::TestWithParam<ShapeCase> {};

// The cross product of two edges gives the side a triangle's winding faces, and its dot with the
// summed corner normals must be above 0. A triangle with no area gives exactly 0 and fails too, so
// a shape may not contain collapsed ones.
TEST_P(Shapes, EveryTriangleFacesAlongItsNormals) {
  MeshData m = GetParam().make();
  ASSERT_FALSE(m.indices.empty());
  ASSERT_EQ(m.indices.size() % 3, 0u);
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    const Vertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &c = m.vertices[m.indices[i + 2]];
    glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    EXPECT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0) << GetParam().name << " triangle " << i / 3;
  }
}

TEST_P(Shapes, NormalsAreUnitAndFaceAwayFromTheCentre) {
  MeshData m = GetParam().make();
  for (const Vertex& v : m.vertices) {
    EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-4f);
    // A vertex at the centre has no outward direction to compare with. The quad lies in the plane
    // z = 0 with normals along Z, so its dot products are 0, which is why the bound sits just
    // under 0.
    if (glm::length(v.position) > 1e-3f) {
      EXPECT_GE(glm::dot(v.normal, v.position), -1e-4f) << GetParam().name;
    }
  }
}

TEST_P(Shapes, FillsItsUnitBounds) {
  MeshData m = GetParam().make();
  // Starts inside out, so the first vertex replaces both ends.
  glm::vec3 lo(1e9f), hi(-1e9f);
  for (const Vertex& v : m.vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(lo[k], GetParam().min[k], 1e-3f) << GetParam().name << " axis " << k;
    EXPECT_NEAR(hi[k], GetParam().max[k], 1e-3f) << GetParam().name << " axis " << k;
  }
}

TEST_P(Shapes, OneSubMeshCoversAllIndices) {
  MeshData m = GetParam().make();
  ASSERT_EQ(m.subMeshes.size(), 1u);
  EXPECT_EQ(m.subMeshes[0].firstIndex, 0u);
  EXPECT_EQ(m.subMeshes[0].indexCount, m.indices.size());
}

INSTANTIATE_TEST_SUITE_P(
    Builtin, Shapes,
    ::testing::Values(ShapeCase{"box", [] { return makeBox(); }, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                      ShapeCase{"sphere", [] { return makeSphere(); }, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                      ShapeCase{"cylinder", [] { return makeCylinder(); }, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                      ShapeCase{"quad", [] { return makeQuad(); }, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Quad, FacesMinusZ) {
  for (const Vertex& v : makeQuad().vertices) EXPECT_EQ(v.normal, glm::vec3(0, 0, -1));
}

// A right-handed unit square in the XY plane facing +Z, counter-clockwise seen from +Z.
constexpr const char* kSquare =
    "# square\n"
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
    "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
    "vn 0 0 1\n"
    "f 1/1/1 2/2/1 3/3/1 4/4/1\n";

// Mirroring X alone turns faces round: corners (0,0,0), (-1,0,0), (-1,1,0) in file order give a
// cross product of (0,0,-1) against the normal (0,0,1), so the winding has to be reversed as well.
// The four-cornered face becomes two triangles that share corners: 4 vertices, 6 indices.
TEST(Obj, MirrorsXAndKeepsFacesOutward) {
  std::string error;
  auto m = parseObj(kSquare, error);
  ASSERT_TRUE(m) << error;
  ASSERT_EQ(m->vertices.size(), 4u);
  EXPECT_EQ(m->indices.size(), 6u);
  EXPECT_EQ(m->vertices[1].position, glm::vec3(-1, 0, 0));
  for (std::size_t i = 0; i < m->indices.size(); i += 3) {
    const Vertex &a = m->vertices[m->indices[i]], &b = m->vertices[m->indices[i + 1]],
                 &c = m->vertices[m->indices[i + 2]];
    EXPECT_GT(glm::dot(glm::cross(b.position - a.position, c.position - a.position), a.normal), 0);
  }
}

// Negative indices count back from the latest vertex: with four read, -4 -2 -1 means 1 3 4.
// Material a gets one triangle, indices 0 to 2, and b gets two, starting at index 3.
TEST(Obj, MaterialsSplitSubMeshesAndMissingNormalsAreMadeFlat) {
  std::string error;
  auto m = parseObj("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nusemtl a\nf 1 2 3\nusemtl b\nf 1 3 4\nf -4 -2 -1\n", error);
  ASSERT_TRUE(m) << error;
  ASSERT_EQ(m->subMeshes.size(), 2u);
  EXPECT_EQ(m->subMeshes[0].indexCount, 3u);
  EXPECT_EQ(m->subMeshes[1].firstIndex, 3u);
  EXPECT_EQ(m->subMeshes[1].indexCount, 6u);
  for (const Vertex& v : m->vertices) EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-4f);
}

struct BadObj {
  const char* text;
  const char* why;
  friend std::ostream& operator<<(std::ostream& o, const BadObj& c) { return o << c.why; }
};

class BadObjs : public ::testing::TestWithParam<BadObj> {};

TEST_P(BadObjs, AreRefusedWithTheLine) {
  std::string error;
  EXPECT_FALSE(parseObj(GetParam().text, error));
  EXPECT_NE(error.find(GetParam().why), std::string::npos) << error;
  EXPECT_NE(error.find("line "), std::string::npos) << error;
}

// OBJ counts vertices from 1, so index 0 is refused just like an index past the last vertex.
INSTANTIATE_TEST_SUITE_P(Obj, BadObjs,
                         ::testing::Values(BadObj{"", "no faces"}, BadObj{"v 0 0 0\nv 1 0 0\nf 1 2\n", "fewer than 3"},
                                           BadObj{"v 0 0 0\nf 1 2 3\n", "out of range"},
                                           BadObj{"v 0 zero 0\n", "bad number"},
                                           BadObj{"v 0 0 0\nf 0 1 1\n", "out of range"}));

}  // namespace
}  // namespace tw::render
