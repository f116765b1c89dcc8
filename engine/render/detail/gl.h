#pragma once
// Internal to engine/render: thin owners of OpenGL objects. Each needs a current context when
// it is created and when it is destroyed: desktop GL 3.3 core or OpenGL ES 3.0 (WebGL 2). Only
// what both offer is used, so one code path serves both.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>  // the browser's WebGL 2 through emscripten
#else
#include <epoxy/gl.h>
#endif

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/detail/mesh_data.h"

namespace tw::render {

using LogFn = std::function<void(const std::string&)>;

// The first line every GLSL source gets, for the current context: "#version 330 core" on
// desktop GL, "#version 300 es" on OpenGL ES 3.0 (the shaders are written in what both accept).
const char* glslVersionLine();

// A linked vertex + fragment program; uniform locations are looked up once. Each stage is its
// files joined in order (shared functions first), after the context's version line.
class ShaderProgram {
 public:
  using Files = std::vector<std::filesystem::path>;
  // Throws std::runtime_error with the compiler's log.
  ShaderProgram(const Files& vertexFiles, const Files& fragmentFiles);
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  void use() const { glUseProgram(id_); }
  GLint uniform(const char* name);
  void set(const char* name, int v) { glUniform1i(uniform(name), v); }
  void set(const char* name, float v) { glUniform1f(uniform(name), v); }
  void set(const char* name, glm::vec2 v) { glUniform2f(uniform(name), v.x, v.y); }
  void set(const char* name, glm::vec3 v) { glUniform3f(uniform(name), v.x, v.y, v.z); }
  void set(const char* name, glm::vec4 v) { glUniform4f(uniform(name), v.x, v.y, v.z, v.w); }
  void set(const char* name, const glm::mat4& m) { glUniformMatrix4fv(uniform(name), 1, GL_FALSE, &m[0][0]); }

 private:
  GLuint id_ = 0;
  std::unordered_map<std::string, GLint> uniforms_;
};

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  std::vector<SubMesh> subMeshes;
  // A sphere around every vertex, in the mesh's own space: what lies wholly outside the view
  // is not sent to the GPU at all.
  glm::vec3 boundsCentre{0};
  float boundsRadius = 0;
};

// Every mesh the scene names, uploaded once and shared: the built-in shapes at start, asset
// meshes the first time an object asks for them.
class MeshLibrary {
 public:
  MeshLibrary(std::filesystem::path assets, LogFn log);
  ~MeshLibrary();
  MeshLibrary(const MeshLibrary&) = delete;
  MeshLibrary& operator=(const MeshLibrary&) = delete;
  // nullptr (logged once) for an asset that cannot be read.
  const GpuMesh* get(const std::string& name);

 private:
  const GpuMesh* upload(const std::string& name, const MeshData& data);
  std::filesystem::path assets_;
  LogFn log_;
  std::map<std::string, std::unique_ptr<GpuMesh>, std::less<>> meshes_;
};

struct Texture {
  GLuint id = 0;
  int width = 1, height = 1;
  // Where the picture is not empty, in texture coordinates (v = 0 at the bottom): sprites are
  // drawn on that part only, so their see-through margins cost no pixels.
  glm::vec2 opaqueMin{0, 0}, opaqueMax{1, 1};
};

// Textures by asset path, mipmapped and uploaded once; premultiplied by alpha for the scene's
// blending, straight for the widgets'. Rows go up bottom-first, so texture coordinate v = 0 is
// the bottom of the picture.
class TextureCache {
 public:
  TextureCache(std::filesystem::path assets, LogFn log, bool premultiplied = true);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;
  // nullptr (logged once) when the file cannot be read.
  const Texture* get(const std::string& path);
  const Texture& white() const { return white_; }
  // Made the first time a sprite without a picture asks (the widgets' cache never does).
  const Texture& cloud();

 private:
  std::filesystem::path assets_;
  LogFn log_;
  bool premultiplied_;
  std::map<std::string, Texture, std::less<>> textures_;
  std::map<std::string, bool, std::less<>> failed_;
  Texture white_;
  std::optional<Texture> cloud_;
};

Texture uploadTexture(int width, int height, const unsigned char* rgbaBottomRowFirst);

// Per-instance data (matrices, colours) for one frame in a float texture, read by shaders with
// texelFetch (instances.glsl) so that any run of instances can be drawn with one instanced call.
// Texel i sits at (i % kRowTexels, i / kRowTexels): a 2D texture, as ES 3.0 has no buffer textures.
class InstanceBuffer {
 public:
  static constexpr int kRowTexels = 1024;  // instances.glsl reads rows this long
  InstanceBuffer();
  ~InstanceBuffer();
  InstanceBuffer(const InstanceBuffer&) = delete;
  InstanceBuffer& operator=(const InstanceBuffer&) = delete;
  void upload(const std::vector<glm::vec4>& texels);
  void bind(GLenum textureUnit) const;

 private:
  GLuint texture_ = 0;
  int rows_ = 0;
};

}  // namespace tw::render
