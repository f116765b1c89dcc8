// Force-included into Dear ImGui's OpenGL 3 backend: its GL functions come from libepoxy, like
// the renderer's (the backend's bundled loader writes one entry past its function table), and it
// keeps to what GL 3.3 core and OpenGL ES 3.0 share (IMGUI_IMPL_OPENGL_ES3), so one build serves
// either context. epoxy names every GL enum; without this the backend would set the polygon mode,
// which ES has not.
#include <epoxy/gl.h>
#undef GL_POLYGON_MODE
