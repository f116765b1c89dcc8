// Vertex and instance buffers: the shared meshes and the per-frame instance data.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/render/detail/gl.h"

namespace tw::render {

// Keeps meshes on the GPU by name and carries per-instance data in a float texture. The
// constructor uploads the built-in shapes, so get() finds them in the map without touching the
// disk; another name is read as an OBJ file under the assets folder when first asked for, then
// goes through the same upload(). InstanceBuffer stands apart: upload() refills its texture and
// bind() puts it on a texture unit for drawing. Both classes create and delete GL objects, so a
// context must be current when they are built and destroyed.
MeshLibrary::MeshLibrary(std::filesystem::path assets, LogFn log) : assets_(std::move(assets)), log_(std::move(log)) {
  upload("box", makeBox());
  upload("sphere", makeSphere());
  upload("cylinder", makeCylinder());
  upload("quad", makeQuad());
}

MeshLibrary::~MeshLibrary() {
  for (auto& [name, m] : meshes_) {
    // A null entry records a load that failed and has no GL objects to delete.
    if (!m) continue;
    glDeleteVertexArrays(1, &m->vao);
    glDeleteBuffers(1, &m->vbo);
    glDeleteBuffers(1, &m->ebo);
  }
}

// The library keeps ownership of the mesh it returns. Null means that the load failed, now or on
// an earlier call.
const GpuMesh* MeshLibrary::get(const std::string& name) {
  auto it = meshes_.find(name);
  if (it != meshes_.end()) return it->second.get();
  std::ifstream in(assets_ / name, std::ios::binary);
  std::string error = "cannot read the file";
  std::optional<MeshData> data;
  if (in) {
    std::ostringstream text;
    text << in.rdbuf();
    data = parseObj(text.str(), error);
  }
  if (!data) {
    log_("mesh " + name + ": " + error);
    meshes_[name] = nullptr;  // asked and failed: do not read it again every frame
    return nullptr;
  }
  return upload(name, *data);
}

const GpuMesh* MeshLibrary::upload(const std::string& name, const MeshData& data) {
  auto mesh = std::make_unique<GpuMesh>();
  mesh->subMeshes = data.subMeshes;
  if (!data.vertices.empty()) {
    // The bounding sphere sits at the middle of the bounding box and reaches the farthest vertex:
    // a 1x1x1 box around the origin gets centre 0 and radius about 0.87.
    glm::vec3 lo = data.vertices.front().position, hi = lo;
    for (const Vertex& v : data.vertices) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
    }
    mesh->boundsCentre = (lo + hi) * 0.5f;
    for (const Vertex& v : data.vertices)
      mesh->boundsRadius = std::max(mesh->boundsRadius, glm::length(v.position - mesh->boundsCentre));
  }
  glGenVertexArrays(1, &mesh->vao);
  glGenBuffers(1, &mesh->vbo);
  glGenBuffers(1, &mesh->ebo);
  glBindVertexArray(mesh->vao);
  glBindBuffer(GL_ARRAY_BUFFER, mesh->vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)), data.vertices.data(),
               GL_STATIC_DRAW);
  // The vertex array records this binding, so it must be bound here and still be bound when the
  // index buffer is attached.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glBindVertexArray(0);
  return (meshes_[name] = std::move(mesh)).get();
}

InstanceBuffer::InstanceBuffer() {
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Float texels are read whole with texelFetch: no filtering, no mipmaps (ES cannot filter them).
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

InstanceBuffer::~InstanceBuffer() { glDeleteTextures(1, &texture_); }

void InstanceBuffer::upload(const std::vector<glm::vec4>& texels) {
  const int count = static_cast<int>(texels.size());
  // Rounds up: kRowTexels + 1 texels need 2 rows, and none need 0.
  const int rows = (count + kRowTexels - 1) / kRowTexels;
  glBindTexture(GL_TEXTURE_2D, texture_);
  if (rows > rows_) {
    // Grows to twice the need so that slowly rising counts seldom reallocate: 3 rows allocate 8, 5
    // allocate 10. The old texels are lost, which does no harm because the whole list is written
    // again below.
    rows_ = std::max(rows * 2, 8);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kRowTexels, rows_, 0, GL_RGBA, GL_FLOAT, nullptr);
  }
  // The full rows in one go, then what is left of the last one.
  const int full = count / kRowTexels, rest = count % kRowTexels;
  if (full) glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kRowTexels, full, GL_RGBA, GL_FLOAT, texels.data());
  // The remainder goes to row `full`, the first one after the full rows. Texels beyond `count`
  // keep whatever they held before.
  if (rest) glTexSubImage2D(GL_TEXTURE_2D, 0, 0, full, rest, 1, GL_RGBA, GL_FLOAT, texels.data() + full * kRowTexels);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void InstanceBuffer::bind(GLenum textureUnit) const {
  glActiveTexture(textureUnit);
  glBindTexture(GL_TEXTURE_2D, texture_);
}

}  // namespace tw::render
