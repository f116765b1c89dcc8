#pragma once
// Internal to engine/render: mesh geometry on the CPU, before it goes to the GPU.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace tw::render {

struct Vertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
};

struct SubMesh {
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
};

// Triangles are wound so that (b - a) x (c - a) points out of the surface; seen from outside in
// our left-handed world that is clockwise on screen, which is what the renderer culls against.
struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<SubMesh> subMeshes;
};

MeshData makeBox();                                      // 1x1x1 about the origin
MeshData makeSphere(int segments = 48, int rings = 24);  // diameter 1
MeshData makeCylinder(int segments = 40);                // height 2 along Y, diameter 1
MeshData makeQuad();                                     // 1x1 in the XY plane, facing -Z

// Wavefront OBJ (v, vt, vn, f; usemtl starts a sub-mesh). Files are right-handed, so X is
// mirrored on the way in; faces keep pointing outwards.
std::optional<MeshData> parseObj(std::string_view text, std::string& error);

}  // namespace tw::render
