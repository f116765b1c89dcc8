// Shader programs from the GLSL files under assets/render/shaders.
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/render/detail/gl.h"

namespace tw::render {
namespace {

// ES fragment shaders have no default float precision; desktop GLSL accepts the same lines and
// ignores them. After them the file's own lines count from 1 again, for the compiler's messages.
constexpr const char* kPrecision =
    "\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n#line 1\n";

// Binary mode keeps the bytes as they are on disk. An unreadable file throws, which stops the
// whole program from being built.
std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read shader " + file.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string namesOf(const ShaderProgram::Files& files) {
  std::string names;
  for (const auto& f : files) names += (names.empty() ? "" : " + ") + f.string();
  return names;
}

GLuint compile(GLenum kind, const ShaderProgram::Files& files) {
  std::string source = std::string(glslVersionLine()) + kPrecision;
  // The added newline keeps a file without a final one from running into the next. Line numbers in
  // the compiler's messages run on across the files: after a first file of 10 lines ending in a
  // newline, the second starts at 12. Reading comes before glCreateShader, so a missing file
  // leaves no shader object behind.
  for (const auto& f : files) source += readFile(f) + "\n";
  GLuint shader = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[4096] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    glDeleteShader(shader);
    throw std::runtime_error(namesOf(files) + ": " + log);
  }
  return shader;
}

}  // namespace

ShaderProgram::ShaderProgram(const Files& vertexFiles, const Files& fragmentFiles) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertexFiles);
  GLuint fs = 0;
  try {
    fs = compile(GL_FRAGMENT_SHADER, fragmentFiles);
  } catch (...) {
    // The vertex shader is already compiled when the fragment stage throws, and no destructor will
    // run for it.
    glDeleteShader(vs);
    throw;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  // Attribute locations take effect only at link time, so these come before glLinkProgram. They
  // match the layout set up in MeshLibrary::upload.
  glBindAttribLocation(id_, 0, "aPosition");
  glBindAttribLocation(id_, 1, "aNormal");
  glBindAttribLocation(id_, 2, "aUv");
  glLinkProgram(id_);
  // Attached shaders are only marked for deletion here and go away together with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[4096] = {};
    glGetProgramInfoLog(id_, sizeof log, nullptr, log);
    // A constructor that throws gets no destructor call, so the program is deleted by hand.
    glDeleteProgram(id_);
    throw std::runtime_error("linking " + namesOf(vertexFiles) + " + " + namesOf(fragmentFiles) + ": " + log);
  }
}

ShaderProgram::~ShaderProgram() { glDeleteProgram(id_); }

// A name the linked program does not use gives -1, which is cached too; glUniform calls ignore
// that location silently. The set overloads write to the program in use, so use() must come first.
GLint ShaderProgram::uniform(const char* name) {
  auto it = uniforms_.find(name);
  if (it == uniforms_.end()) it = uniforms_.emplace(name, glGetUniformLocation(id_, name)).first;
  return it->second;
}

}  // namespace tw::render
