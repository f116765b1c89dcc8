// The built-in shapes, generated once when the renderer starts and shared by every object.
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/render/detail/mesh_data.h"

namespace tw::render {
namespace {

// Whatever order a generator emits, each triangle ends up facing along its vertex normals.
// Triangles without area (sphere poles) are dropped.
void orientOutward(MeshData& mesh) {
  std::vector<std::uint32_t> kept;
  kept.reserve(mesh.indices.size());
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    std::uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    const Vertex &va = mesh.vertices[a], &vb = mesh.vertices[b], &vc = mesh.vertices[c];
    // The cross product is twice the triangle's area long and points to the side that the order a,
    // b, c faces.
    glm::vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
    // Compares the squared length, so the cut-off is a cross product shorter than 1e-6.
    if (glm::dot(face, face) < 1e-12f) continue;
    // Swapping two corners reverses the facing. Summing the three normals gives one direction to
    // test against even where they differ, as on a sphere.
    if (glm::dot(face, va.normal + vb.normal + vc.normal) < 0) std::swap(b, c);
    kept.insert(kept.end(), {a, b, c});
  }
  mesh.indices = std::move(kept);
  // Set after the filtering, so the single sub-mesh counts only the triangles that were kept.
  mesh.subMeshes = {SubMesh{0, static_cast<std::uint32_t>(mesh.indices.size())}};
}

// `u` and `v` are half edges: lengths of 0.5 make a 1x1 quad. Each call adds four vertices of its
// own, so neighbouring faces keep separate normals. The winding is not settled here; callers run
// orientOutward() afterwards.
void addQuad(MeshData& mesh, glm::vec3 center, glm::vec3 u, glm::vec3 v, glm::vec3 normal) {
  auto base = static_cast<std::uint32_t>(mesh.vertices.size());
  mesh.vertices.push_back({center - u - v, normal, {0, 0}});
  mesh.vertices.push_back({center + u - v, normal, {1, 0}});
  mesh.vertices.push_back({center + u + v, normal, {1, 1}});
  mesh.vertices.push_back({center - u + v, normal, {0, 1}});
  mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

// Six faces of four vertices each: 24 vertices and 36 indices.
MeshData makeBox() {
  MeshData mesh;
  const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {1.f, -1.f}) {
      glm::vec3 n = axes[axis] * sign;
      // Texture "up" runs along +Y on the sides and along +Z on top and bottom.
      glm::vec3 v = axis == 1 ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
      // Perpendicular to both, and it turns round with the normal: the +Z face gets u = +X, the -Z
      // face u = -X.
      glm::vec3 u = glm::cross(v, n);
      addQuad(mesh, n * 0.5f, u * 0.5f, v * 0.5f, n);
    }
  }
  orientOutward(mesh);
  return mesh;
}

// Both counts are divisors and must be above 0. Each row has segments + 1 vertices, because the
// seam needs the same position twice, with texture coordinate 0 and 1.
MeshData makeSphere(int segments, int rings) {
  MeshData mesh;
  const float pi = glm::pi<float>();
  for (int r = 0; r <= rings; ++r) {
    // Runs from 0 at the top (+Y) to pi at the bottom, while the texture's v falls from 1 to 0.
    float theta = pi * static_cast<float>(r) / static_cast<float>(rings);
    for (int s = 0; s <= segments; ++s) {
      float phi = 2 * pi * static_cast<float>(s) / static_cast<float>(segments);
      glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
      mesh.vertices.push_back({n * 0.5f,
                               n,
                               {static_cast<float>(s) / static_cast<float>(segments),
                                1 - static_cast<float>(r) / static_cast<float>(rings)}});
    }
  }
  // Rows lie one after another: with 4 segments a row holds 5 vertices, so at(1, 2) is 7.
  auto at = [&](int r, int s) { return static_cast<std::uint32_t>(r * (segments + 1) + s); };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s)
      mesh.indices.insert(mesh.indices.end(),
                          {at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r, s), at(r + 1, s + 1), at(r + 1, s)});
  orientOutward(mesh);
  return mesh;
}

MeshData makeCylinder(int segments) {
  MeshData mesh;
  const float pi = glm::pi<float>();
  // Appends segments + 1 vertices at height `y` and returns the index of the first. Walls and caps
  // need separate rings, since the same rim position has a radial normal on the wall and a
  // vertical one on the cap. With `side` set, `capNormal` is ignored.
  auto ring = [&](float y, glm::vec3 capNormal, bool side) {
    auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (int s = 0; s <= segments; ++s) {
      float phi = 2 * pi * static_cast<float>(s) / static_cast<float>(segments);
      glm::vec3 radial(std::cos(phi), 0, std::sin(phi));
      glm::vec2 uv = side ? glm::vec2(static_cast<float>(s) / static_cast<float>(segments), (y + 1) * 0.5f)
                          : glm::vec2(radial.x, radial.z) * 0.5f + 0.5f;
      mesh.vertices.push_back({radial * 0.5f + glm::vec3(0, y, 0), side ? radial : capNormal, uv});
    }
    return base;
  };
  std::uint32_t bottom = ring(-1, {0, -1, 0}, true);
  std::uint32_t top = ring(1, {0, 1, 0}, true);
  for (int s = 0; s < segments; ++s) {
    auto i = static_cast<std::uint32_t>(s);
    mesh.indices.insert(mesh.indices.end(),
                        {bottom + i, bottom + i + 1, top + i + 1, bottom + i, top + i + 1, top + i});
  }
  for (float y : {1.f, -1.f}) {
    glm::vec3 n(0, y, 0);
    std::uint32_t rim = ring(y, n, false);
    // Taken after ring() has appended the rim, so it is the index the next push_back fills.
    auto center = static_cast<std::uint32_t>(mesh.vertices.size());
    mesh.vertices.push_back({glm::vec3(0, y, 0), n, {0.5f, 0.5f}});
    for (int s = 0; s < segments; ++s) {
      auto i = static_cast<std::uint32_t>(s);
      // Both caps use the same order, which can suit only one of them; orientOutward() turns the
      // other.
      mesh.indices.insert(mesh.indices.end(), {center, rim + i, rim + i + 1});
    }
  }
  orientOutward(mesh);
  return mesh;
}

MeshData makeQuad() {
  MeshData mesh;
  // Faces -Z, towards a camera that looks along +Z.
  addQuad(mesh, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
  orientOutward(mesh);
  return mesh;
}

}  // namespace tw::render
