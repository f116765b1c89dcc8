// Which GL the current context speaks: the one place where desktop GL and ES differ at run time.
#include "engine/render/detail/gl.h"
#include "engine/render/render.h"

namespace tw {

std::string graphicsVersion() {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return version ? version : "";
}

namespace render {

const char* glslVersionLine() {
  // "OpenGL ES 3.0 Mesa ..." from an ES context, "OpenGL ES 3.0 (WebGL 2.0 ...)" from a browser.
  return graphicsVersion().rfind("OpenGL ES", 0) == 0 ? "#version 300 es" : "#version 330 core";
}

}  // namespace render
}  // namespace tw
