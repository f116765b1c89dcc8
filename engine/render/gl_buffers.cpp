// Vertex and instance buffers: the shared meshes and the per-frame instance data.
#include <fstream>
#include <sstream>

#include "engine/render/detail/gl.h"

namespace tw::render {

MeshLibrary::MeshLibrary(std::filesystem::path assets, LogFn log) : assets_(std::move(assets)), log_(std::move(log)) {
  upload("box", makeBox());
  upload("sphere", makeSphere());
  upload("cylinder", makeCylinder());
  upload("quad", makeQuad());
}

MeshLibrary::~MeshLibrary() {
  for (auto& [name, m] : meshes_) {
    if (!m) continue;
    glDeleteVertexArrays(1, &m->vao);
    glDeleteBuffers(1, &m->vbo);
    glDeleteBuffers(1, &m->ebo);
  }
}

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
  glGenVertexArrays(1, &mesh->vao);
  glGenBuffers(1, &mesh->vbo);
  glGenBuffers(1, &mesh->ebo);
  glBindVertexArray(mesh->vao);
  glBindBuffer(GL_ARRAY_BUFFER, mesh->vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)), data.vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(), GL_STATIC_DRAW);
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
  glGenBuffers(1, &buffer_);
  glGenTextures(1, &texture_);
}

InstanceBuffer::~InstanceBuffer() {
  glDeleteTextures(1, &texture_);
  glDeleteBuffers(1, &buffer_);
}

void InstanceBuffer::upload(const std::vector<glm::vec4>& texels) {
  glBindBuffer(GL_TEXTURE_BUFFER, buffer_);
  std::size_t bytes = texels.size() * sizeof(glm::vec4);
  if (bytes > capacity_) {
    capacity_ = std::max<std::size_t>(bytes * 2, 64 * 1024);
    glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    glBindTexture(GL_TEXTURE_BUFFER, texture_);
    glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, buffer_);
  } else {
    // Orphan last frame's storage so the driver need not wait for it.
    glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
  }
  if (bytes) glBufferSubData(GL_TEXTURE_BUFFER, 0, static_cast<GLsizeiptr>(bytes), texels.data());
  glBindBuffer(GL_TEXTURE_BUFFER, 0);
}

void InstanceBuffer::bind(GLenum textureUnit) const {
  glActiveTexture(textureUnit);
  glBindTexture(GL_TEXTURE_BUFFER, texture_);
}

}  // namespace tw::render
