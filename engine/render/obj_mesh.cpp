// Reads the small Wavefront OBJ meshes that designers export (positions, texture coordinates,
// normals, polygon faces, one sub-mesh per material).
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>

#include "engine/render/detail/mesh_data.h"

namespace tw::render {
namespace {

// Parses OBJ text line by line into one indexed vertex list with its sub-meshes. nextToken() takes
// words off a line, the number helpers check them, and the first bad one ends parseObj() with a
// message that names the line. Positions, texture coordinates and normals collect in lists as they
// are read, and faces pick from those lists, so a face can use only data that stands above it.
// Once the text is used up, a second pass over the triangles fills in missing normals.
std::string_view nextToken(std::string_view& line) {
  std::size_t start = line.find_first_not_of(" \t\r");
  if (start == std::string_view::npos) {
    line = {};
    return {};
  }
  std::size_t end = line.find_first_of(" \t\r", start);
  std::string_view token = line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
  line = end == std::string_view::npos ? std::string_view{} : line.substr(end);
  return token;
}

// strtof, not from_chars: the web build's standard library reads no floats with from_chars.
// The game never changes the C locale, so the decimal point is always '.'.
bool toFloat(std::string_view s, float& out) {
  if (s.empty() || std::isspace(static_cast<unsigned char>(s.front()))) return false;
  // strtof needs a terminated string, which a view into the file's text is not.
  const std::string text(s);
  char* end = nullptr;
  // strtof sets errno on a range error but does not clear it on success, so an old value would
  // look like a failure.
  errno = 0;
  out = std::strtof(text.c_str(), &end);
  return errno == 0 && end == text.c_str() + text.size();
}

bool toInt(std::string_view s, int& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The whole token must be used up: "12x" fails although 12 was read.
  return ec == std::errc() && p == s.data() + s.size();
}

// OBJ indices count from 1, or back from the end when negative.
bool resolveIndex(std::string_view s, std::size_t count, int& out) {
  int i = 0;
  if (!toInt(s, i) || i == 0) return false;
  // With 8 entries, 1 gives 0, 8 gives 7 and -1 gives 7; 9 and -9 give 8 and -1, which the range
  // test refuses.
  out = i > 0 ? i - 1 : static_cast<int>(count) + i;
  return out >= 0 && static_cast<std::size_t>(out) < count;
}

}  // namespace

std::optional<MeshData> parseObj(std::string_view text, std::string& error) {
  std::vector<glm::vec3> positions, normals;
  std::vector<glm::vec2> uvs;
  MeshData mesh;
  // Keyed by position, texture coordinate and normal together: a cube's corner with three face
  // normals becomes three vertices, while equal corners share one.
  std::map<std::tuple<int, int, int>, std::uint32_t> corners;  // one vertex per distinct corner
  std::size_t lineNumber = 0;
  auto fail = [&](std::string what) {
    error = "line " + std::to_string(lineNumber) + ": " + what;
    return std::nullopt;
  };
  // An empty sub-mesh at the end is reused, so a `usemtl` before the first face, or two in a row,
  // leaves no gap. The material's name is not read: sub-meshes simply follow the order of the
  // statements.
  auto startSubMesh = [&] {
    auto first = static_cast<std::uint32_t>(mesh.indices.size());
    if (!mesh.subMeshes.empty() && mesh.subMeshes.back().indexCount == 0) return;
    mesh.subMeshes.push_back({first, 0});
  };
  // Faces may come before any `usemtl`, and they need a sub-mesh to count into.
  startSubMesh();

  while (!text.empty()) {
    ++lineNumber;
    std::size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
    std::string_view kind = nextToken(line);
    if (kind == "v" || kind == "vn" || kind == "vt") {
      float v[3] = {0, 0, 0};
      int wanted = kind == "vt" ? 2 : 3;
      for (int i = 0; i < wanted; ++i)
        if (!toFloat(nextToken(line), v[i])) return fail("bad number in '" + std::string(kind) + "'");
      // Mirror X: right-handed files into our left-handed world.
      if (kind == "v")
        positions.push_back({-v[0], v[1], v[2]});
      else if (kind == "vn")
        normals.push_back({-v[0], v[1], v[2]});
      else
        uvs.push_back({v[0], v[1]});
    } else if (kind == "f") {
      std::vector<std::uint32_t> polygon;
      for (std::string_view corner = nextToken(line); !corner.empty(); corner = nextToken(line)) {
        // -1 marks a part that is not given: "7//3" becomes {6, -1, 2}.
        int idx[3] = {-1, -1, -1};
        for (std::size_t k = 0; k < 3 && !corner.empty(); ++k) {
          std::size_t slash = corner.find('/');
          std::string_view piece = corner.substr(0, slash);
          // The sizes are those reached at this line, so a negative index counts back from the
          // latest entry above the face.
          std::size_t count = k == 0 ? positions.size() : k == 1 ? uvs.size() : normals.size();
          if (!piece.empty() && !resolveIndex(piece, count, idx[k])) return fail("face index out of range");
          corner = slash == std::string_view::npos ? std::string_view{} : corner.substr(slash + 1);
        }
        if (idx[0] < 0) return fail("face corner without a position");
        auto key = std::make_tuple(idx[0], idx[1], idx[2]);
        // The index stored for a new corner is the current vertex count, which is where the
        // push_back below puts it.
        auto [it, fresh] = corners.try_emplace(key, static_cast<std::uint32_t>(mesh.vertices.size()));
        if (fresh)
          mesh.vertices.push_back({positions[static_cast<std::size_t>(idx[0])],
                                   idx[2] >= 0 ? normals[static_cast<std::size_t>(idx[2])] : glm::vec3(0),
                                   idx[1] >= 0 ? uvs[static_cast<std::size_t>(idx[1])] : glm::vec2(0)});
        polygon.push_back(it->second);
      }
      // Below, a polygon becomes a fan around its first corner: corners 0, 1, 2, 3 give the
      // triangles (0, 2, 1) and (0, 3, 2). This suits convex faces.
      if (polygon.size() < 3) return fail("face with fewer than 3 corners");
      // The mirror turned counter-clockwise faces clockwise in our convention's terms: reverse.
      for (std::size_t i = 1; i + 1 < polygon.size(); ++i)
        mesh.indices.insert(mesh.indices.end(), {polygon[0], polygon[i + 1], polygon[i]});
      mesh.subMeshes.back().indexCount =
          static_cast<std::uint32_t>(mesh.indices.size()) - mesh.subMeshes.back().firstIndex;
    } else if (kind == "usemtl") {
      startSubMesh();
    }
    // Other statements (o, g, s, mtllib, comments) do not change the geometry.
  }
  if (mesh.indices.empty()) {
    ++lineNumber;
    return fail("no faces");
  }
  // Drops what a closing `usemtl` without faces leaves behind. startSubMesh() lets only the last
  // sub-mesh be empty, so one check is enough.
  if (mesh.subMeshes.back().indexCount == 0) mesh.subMeshes.pop_back();

  // Faces without normals get flat ones.
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    Vertex* v[3] = {&mesh.vertices[mesh.indices[i]], &mesh.vertices[mesh.indices[i + 1]],
                    &mesh.vertices[mesh.indices[i + 2]]};
    // Mirroring X flips the cross product and the reversed corner order flips it back, so it
    // points out of a face that was counter-clockwise in the file.
    glm::vec3 face = glm::cross(v[1]->position - v[0]->position, v[2]->position - v[0]->position);
    // A vertex shared by several faces takes the normal of the first one with any area, since it
    // is no longer zero afterwards. The area test keeps normalize() from dividing by zero.
    for (Vertex* x : v)
      if (x->normal == glm::vec3(0) && glm::dot(face, face) > 0) x->normal = glm::normalize(face);
  }
  return mesh;
}

}  // namespace tw::render
