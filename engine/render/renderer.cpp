// Draws the scene every frame: for each camera the sky, then all solid meshes grouped by mesh
// and material (one instanced call per group), then sprites and see-through meshes farthest
// first. Nothing is generated per frame beyond the instance data.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <tuple>

#include <unordered_map>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/detail/gl.h"
#include "engine/render/detail/look.h"
#include "engine/render/detail/picture_hash.h"
#include "engine/render/render.h"

namespace tw {

using namespace render;

namespace {

// Four columns of the model matrix, three of the normal matrix and one colour; packInstances()
// must push exactly this many per item.
constexpr int kTexelsPerInstance = 8;
constexpr float kVisible = -2;  // a material without the reveal property is simply there

glm::vec3 rgb(Color c) { return {c.r, c.g, c.b}; }

struct DrawItem {
  const GpuMesh* mesh = nullptr;
  std::uint32_t subMesh = 0;
  const Material* material = nullptr;
  GLuint texture = 0;  // 0: a plain surface
  bool mirrored = false;
  bool unlit = false;
  float distance = 0;
  Mat4 model{1};
  Mat4 previous{1};    // the model at the step before, where it moved since
  bool moved = false;  // drawn between `previous` and `model` by the step blend
  Color color;
  Vec2 uvMin{0, 0}, uvMax{1, 1};  // the part of a sprite's picture on its quad

  // The order comes from pointers and means nothing in itself; sorting by it just brings equal
  // keys together.
  auto key() const { return std::make_tuple(mesh, subMesh, material, texture, mirrored, unlit); }
};

// `direction` is the way the light travels, and `color` already includes the intensity.
struct Sun {
  Vec3 direction;
  Vec3 color;
};

struct CameraView {
  const Camera* camera;
  Vec3 position, right, up, forward;
  Mat4 viewProjection;
  std::array<glm::vec4, 6> planes;  // of the view's volume, pointing in, from viewProjection
  float fogEnd = 0;                 // past this distance the fog leaves nothing to see
  Sky sky;
  Vec3 fogColor;
  // For the step blend: the projection alone, the camera's turn, its place and turn at the
  // step before.
  Mat4 projection{1};
  Quat rotation{1, 0, 0, 0};
  Vec3 previousPosition{0};
  Quat previousRotation{1, 0, 0, 0};
  bool moved = false;
};

// The six planes of a projection's clip volume (left, right, bottom, top, near, far), each
// normalised so that a point's distance to it is plane . (point, 1).
std::array<glm::vec4, 6> clipPlanes(const Mat4& m) {
  const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
  std::array<glm::vec4, 6> planes{row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
  for (glm::vec4& p : planes) p /= std::max(glm::length(glm::vec3(p)), 1e-12f);
  return planes;
}

bool outsideView(const CameraView& view, const GpuMesh& mesh, const Mat4& model) {
  const glm::vec3 centre = glm::vec3(model * glm::vec4(mesh.boundsCentre, 1));
  const float scale =
      std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])), glm::length(glm::vec3(model[2]))});
  const float radius = mesh.boundsRadius * scale;
  if (glm::length(centre - view.position) - radius > view.fogEnd) return true;
  for (const glm::vec4& p : view.planes)
    if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return true;
  return false;
}

// Farther than this in one step is a jump (a restart, a checkpoint), not a motion to show.
constexpr float kJump = 3;

// The view `t` of the way from the camera's place and turn at the step before to its last.
CameraView blendView(const CameraView& v, float t) {
  if (!v.moved || t >= 1 || glm::length(v.position - v.previousPosition) > kJump) return v;
  CameraView b = v;
  b.position = glm::mix(v.previousPosition, v.position, t);
  const Quat q = glm::normalize(glm::slerp(v.previousRotation, v.rotation, t));
  b.right = q * Vec3(1, 0, 0);
  b.up = q * Vec3(0, 1, 0);
  b.forward = q * Vec3(0, 0, 1);
  b.viewProjection = v.projection * glm::mat4_cast(glm::conjugate(q)) * glm::translate(Mat4(1), -b.position);
  return b;
}

// One camera's share of a frame, worked out before anything is drawn.
struct PreparedView {
  CameraView view;
  std::vector<DrawItem> solid, blended;
};

}  // namespace

struct Renderer::Impl {
  Engine& engine;
  Look look;
  MeshLibrary meshes;
  TextureCache textures;
  ShaderProgram meshShader, skyShader, spriteShader;
  InstanceBuffer instances;
  GLuint skyVao = 0;
  int width = 1, height = 1;
  RenderStats stats;
  std::vector<PreparedView> views;  // the frame prepare() worked out; reused to keep capacity
  std::size_t viewCount = 0;
  Sun sun{};
  std::vector<glm::vec4> texels;
  bool drawOnRender = true;
  std::uint64_t pictureHash = 0, drawnHash = 0;
  bool drawnOnce = false;
  // Each renderer's and camera's pose at the last step and at the one before, for the blend.
  std::unordered_map<const void*, Mat4> models, previousModels;
  std::unordered_map<const Camera*, std::pair<Vec3, Quat>> cameraPoses, previousCameraPoses;
  float blend = 1, drawnBlend = 1;
  bool anyMoved = false;  // something moved between the last two steps

  Impl(Engine& e, const RenderOptions& o)
      : engine(e),
        look(loadLook(o.assets / "render/look.json")),
        meshes(o.assets, [&e](const std::string& s) { e.log().line(s); }),
        textures(o.assets, [&e](const std::string& s) { e.log().line(s); }),
        meshShader({shaders(o) / "instances.glsl", shaders(o) / "mesh.vert"}, {shaders(o) / "mesh.frag"}),
        skyShader({shaders(o) / "sky.vert"}, {shaders(o) / "sky.frag"}),
        spriteShader({shaders(o) / "instances.glsl", shaders(o) / "sprite.vert"}, {shaders(o) / "sprite.frag"}) {
    // The sky is drawn without vertex buffers, but a core profile still demands a bound vertex
    // array.
    glGenVertexArrays(1, &skyVao);
  }
  ~Impl() { glDeleteVertexArrays(1, &skyVao); }

  static std::filesystem::path shaders(const RenderOptions& o) { return o.assets / "render/shaders"; }

  // Starts from the look file's sun and lets the first enabled Light in hierarchy order replace
  // it. The walk cannot be stopped early, so later objects just return.
  Sun findSun() const {
    Sun sun{quatFromEuler(look.scene.sunEuler) * Vec3(0, 0, 1), rgb(look.scene.sunColor) * look.scene.sunIntensity};
    const Light* light = nullptr;
    forEachActive([&](GameObject& o) {
      if (light) return;
      if (auto* l = o.getComponent<Light>(); l && l->enabled) light = l;
    });
    if (light) sun = {glm::normalize(light->transform().forward()), rgb(light->color) * light->intensity};
    return sun;
  }

  template <class Fn>
  void forEachActive(Fn&& fn) const {
    // Visits parents before their children. An inactive object ends the walk for its whole
    // subtree, so callers need not check the parents. A struct is used because a lambda cannot
    // call itself by name.
    struct Walk {
      Fn& fn;
      void operator()(GameObject& o) const {
        if (!o.activeSelf()) return;
        fn(o);
        for (std::size_t i = 0; i < o.childCount(); ++i) (*this)(o.child(i));
      }
    };
    Walk walk{fn};
    for (auto& root : engine.scene().roots()) walk(*root);
  }

  // Returns 0 without a material, a texture name or a usable picture; drawList() then binds the
  // white texture and turns texturing off.
  GLuint materialTexture(const Material* m) {
    if (m && !m->texture.empty())
      if (const Texture* t = textures.get(m->texture)) return t->id;
    return 0;
  }

  void collect(PreparedView& pv) {
    pv.solid.clear();
    pv.blended.clear();
    forEachActive([&](GameObject& o) {
      for (auto& c : o.components()) {
        if (auto* mr = componentAs<MeshRenderer>(c.get()); mr && mr->enabled)
          addMesh(*mr, pv);
        else if (auto* sr = componentAs<SpriteRenderer>(c.get()); sr && sr->enabled)
          addSprite(*sr, pv);
      }
    });
    std::sort(pv.solid.begin(), pv.solid.end(), [](const DrawItem& a, const DrawItem& b) { return a.key() < b.key(); });
    std::stable_sort(pv.blended.begin(), pv.blended.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
  }

  void rememberCamera(const Camera& cam, CameraView& v) {
    v.projection = cam.projectionMatrix(static_cast<float>(width) / static_cast<float>(height));
    v.rotation = glm::normalize(cam.transform().rotation());
    cameraPoses[&cam] = {v.position, v.rotation};
    auto it = previousCameraPoses.find(&cam);
    if (it == previousCameraPoses.end()) return;
    v.previousPosition = it->second.first;
    v.previousRotation = it->second.second;
    v.moved = v.previousPosition != v.position || v.previousRotation != v.rotation;
    anyMoved = anyMoved || v.moved;
  }

  // Keeps a renderer's model of this step; gives the one of the step before (or this one).
  Mat4 remember(const void* renderer, const Mat4& model) {
    models[renderer] = model;
    auto it = previousModels.find(renderer);
    if (it == previousModels.end()) return model;
    if (it->second != model) anyMoved = true;
    return it->second;
  }

  void addMesh(const MeshRenderer& mr, PreparedView& pv) {
    const CameraView& view = pv.view;
    const GpuMesh* mesh = meshes.get(mr.mesh);
    if (!mesh) return;
    Mat4 model = mr.transform().localToWorld();
    const Mat4 previous = remember(&mr, model);
    float det = glm::determinant(glm::mat3(model));
    if (std::abs(det) < 1e-12f) return;           // scaled to nothing
    if (outsideView(view, *mesh, model)) return;  // a long track's pieces behind or far away
    for (std::uint32_t i = 0; i < mesh->subMeshes.size(); ++i) {
      const Material* m =
          mr.materials.empty() ? nullptr : mr.materials[std::min<std::size_t>(i, mr.materials.size() - 1)];
      DrawItem item;
      item.mesh = mesh;
      item.subMesh = i;
      item.material = m;
      item.texture = materialTexture(m);
      item.mirrored = det < 0;
      item.model = model;
      item.previous = previous;
      item.moved = previous != model;
      item.color = mr.overrideColor ? mr.color : (m ? m->color : Color{});
      item.distance = glm::length(Vec3(model[3]) - view.position);
      bool seeThrough = (m && m->transparent) || item.color.a < 0.999f;
      (seeThrough ? pv.blended : pv.solid).push_back(item);
    }
  }

  void addSprite(const SpriteRenderer& sr, PreparedView& pv) {
    const CameraView& view = pv.view;
    const Texture* picture = sr.sprite.empty() ? nullptr : textures.get(sr.sprite);
    const Texture& tex = picture ? *picture : textures.cloud();
    float ppu = sr.pixelsPerUnit > 0 ? sr.pixelsPerUnit : 100;
    // The built-in cloud is drawn finer than it is sized: it counts as a 256x128 picture.
    Vec2 pixels = picture ? Vec2(static_cast<float>(tex.width), static_cast<float>(tex.height)) : Vec2(256, 128);
    Vec2 size = pixels / ppu;
    const Transform& t = sr.transform();
    Mat4 model;
    if (sr.billboard) {
      Vec3 scale = t.lossyScale();
      Vec3 pos = t.position();
      model = Mat4(glm::vec4(view.right * size.x * scale.x, 0), glm::vec4(view.up * size.y * scale.y, 0),
                   glm::vec4(view.forward, 0), glm::vec4(pos, 1));
    } else {
      model = t.localToWorld() * glm::scale(Mat4(1), Vec3(size, 1));
    }
    // Only the part of the quad where the picture shows.
    Vec2 part = tex.opaqueMax - tex.opaqueMin;
    Vec2 centre = (tex.opaqueMin + tex.opaqueMax) * 0.5f - Vec2(0.5f);
    model = model * glm::translate(Mat4(1), Vec3(centre, 0)) * glm::scale(Mat4(1), Vec3(part, 1));
    const Mat4 previous = remember(&sr, model);
    if (std::abs(glm::determinant(glm::mat3(model))) < 1e-12f) return;
    DrawItem item;
    item.mesh = meshes.get("quad");
    item.uvMin = tex.opaqueMin;
    item.uvMax = tex.opaqueMax;
    item.texture = tex.id;
    item.unlit = true;
    item.model = model;
    item.previous = previous;
    item.moved = previous != model;
    item.color = sr.color;
    item.distance = glm::length(Vec3(model[3]) - view.position);
    pv.blended.push_back(item);
  }

  void packInstances(const PreparedView& pv) {
    texels.clear();
    texels.reserve((pv.solid.size() + pv.blended.size()) * kTexelsPerInstance);
    for (auto* list : {&pv.solid, &pv.blended}) {
      for (const DrawItem& d : *list) {
        const Mat4 model = d.moved ? blendPoses(d.previous, d.model, blend, kJump) : d.model;
        for (int c = 0; c < 4; ++c) texels.push_back(model[c]);
        glm::mat3 normal = glm::inverseTranspose(glm::mat3(model));
        for (int c = 0; c < 3; ++c) texels.emplace_back(normal[c], 0);
        texels.emplace_back(d.color.r, d.color.g, d.color.b, d.color.a);
      }
    }
    instances.upload(texels);
  }

  void drawSky(const CameraView& view, const Sun& sun) {
    glEnable(GL_DEPTH_TEST);
    // The cleared depth equals that of the far plane, so a strict less-than test would reject the
    // sky.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    // Half the view's height and width at distance 1: 60 degrees on a 16:9 screen gives about
    // 0.577 and 1.026. The aspect must match the one in viewOf(), or the sky would slide against
    // the scene.
    float tanY = std::tan(glm::radians(view.camera->fieldOfView) * 0.5f);
    float tanX = tanY * static_cast<float>(width) / static_cast<float>(height);
    skyShader.use();
    skyShader.set("uRayRight", view.right * tanX);
    skyShader.set("uRayUp", view.up * tanY);
    skyShader.set("uRayForward", view.forward);
    skyShader.set("uTop", rgb(view.sky.top));
    skyShader.set("uHorizon", rgb(view.sky.horizon));
    skyShader.set("uBottom", rgb(view.sky.bottom));
    skyShader.set("uSunDirection", sun.direction);
    skyShader.set("uSunColor", sun.color);
    glBindVertexArray(skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
  }

  // Where the fading-in front of a material stands; the property is named by the look file.
  float reveal(const Material* m) const {
    // Without a material or a configured property name the surface counts as fully there.
    const std::string& p = look.scene.revealProperty;
    return m && !p.empty() ? m->getFloat(p, kVisible) : kVisible;
  }

  void setFrameUniforms(const CameraView& view, const Sun& sun) {
    const SceneLook& s = look.scene;
    // What meshes and sprites both read: their instance table, texture, camera and fog.
    auto shared = [&](ShaderProgram& shader) {
      // Uniforms are stored per program and set on the one in use, so each program must be made
      // current and given its own copy.
      shader.use();
      shader.set("uInstances", 1);
      shader.set("uTexture", 0);
      shader.set("uViewProjection", view.viewProjection);
      shader.set("uCameraPosition", view.position);
      shader.set("uFogColor", view.fogColor);
      shader.set("uFogDensity", s.fogDensity);
    };
    shared(meshShader);
    meshShader.set("uSunDirection", sun.direction);
    meshShader.set("uSunColor", sun.color);
    meshShader.set("uAmbientSky", rgb(s.ambientSky));
    meshShader.set("uAmbientGround", rgb(s.ambientGround));
    meshShader.set("uRimStrength", s.rimStrength);
    meshShader.set("uSpecularStrength", s.specularStrength);
    meshShader.set("uRevealGlow", rgb(s.revealGlow));
    meshShader.set("uRevealLength", s.revealLength);
    shared(spriteShader);
    // Unit 1 matches `uInstances` above; unit 0 is left to the pictures drawList() binds.
    instances.bind(GL_TEXTURE1);
  }

  // Consecutive items with the same key become one instanced draw.
  // Solid items arrive sorted by key; see-through ones by depth, so only neighbours merge there.
  void drawList(const std::vector<DrawItem>& items, int firstInstance) {
    const ShaderProgram* current = nullptr;
    std::size_t i = 0;
    while (i < items.size()) {
      std::size_t end = i + 1;
      while (end < items.size() && items[end].key() == items[i].key()) ++end;
      const DrawItem& d = items[i];
      const Material* m = d.material;
      // Sprites take their own light-free program; see-through meshes between them the lit one.
      ShaderProgram& program = d.unlit ? spriteShader : meshShader;
      if (current != &program) {
        program.use();
        current = &program;
      }
      program.set("uInstanceBase", firstInstance + static_cast<int>(i));
      // Items merge only with the same picture, so one rectangle serves the whole draw.
      if (d.unlit) spriteShader.set("uUvRect", glm::vec4(d.uvMin, d.uvMax - d.uvMin));
      if (!d.unlit) {
        meshShader.set("uReveal", reveal(m));
        meshShader.set("uGloss", m ? m->getFloat("Glossiness", 0.3f) : 0.3f);
        meshShader.set("uEmission", m ? m->getFloat("Emission", 0) : 0.f);
        meshShader.set("uTextured", d.texture ? 1 : 0);
      }
      glFrontFace(d.mirrored ? GL_CCW : GL_CW);
      if (d.unlit)
        glDisable(GL_CULL_FACE);
      else
        glEnable(GL_CULL_FACE);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, d.texture ? d.texture : textures.white().id);
      const SubMesh& sub = d.mesh->subMeshes[d.subMesh];
      glBindVertexArray(d.mesh->vao);
      glDrawElementsInstanced(
          GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT,
          reinterpret_cast<void*>(static_cast<std::uintptr_t>(sub.firstIndex) * sizeof(std::uint32_t)),
          static_cast<GLsizei>(end - i));
      ++stats.drawCalls;
      stats.instances += static_cast<int>(end - i);
      i = end;
    }
  }

  CameraView viewOf(const Camera& cam) const {
    const Transform& t = cam.transform();
    CameraView v{&cam,
                 t.position(),
                 t.right(),
                 t.up(),
                 t.forward(),
                 cam.projectionMatrix(static_cast<float>(width) / static_cast<float>(height)) * cam.viewMatrix(),
                 {},
                 0,
                 look.scene.sky("day"),
                 {}};
    v.planes = clipPlanes(v.viewProjection);
    // The fog is 1 - 2^(-(d * density)^2 / ln 2): from here on it is within 1/1000 of its colour.
    const float density = look.scene.fogDensity;
    v.fogEnd = density > 0 ? 2.63f / density : std::numeric_limits<float>::infinity();
    if (cam.skyColors.size() >= 3) v.sky = Sky{cam.skyColors[0], cam.skyColors[1], cam.skyColors[2]};
    v.fogColor = rgb(cam.clearFlags == "color" ? cam.backgroundColor : v.sky.horizon);
    return v;
  }

  // Works out the frame: every camera's view and draw lists, and a digest of all that reaches
  // the screen, so an unchanged frame can be skipped.
  void prepare() {
    std::swap(models, previousModels);
    models.clear();
    std::swap(cameraPoses, previousCameraPoses);
    cameraPoses.clear();
    anyMoved = false;
    std::vector<const Camera*> cameras;
    forEachActive([&](GameObject& o) {
      if (auto* c = o.getComponent<Camera>(); c && c->enabled) cameras.push_back(c);
    });
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    PictureHash h;
    h.add(width);
    h.add(height);
    h.add(cameras.size());
    if (!cameras.empty()) {
      sun = findSun();
      h.add(sun);
    }
    if (views.size() < cameras.size()) views.resize(cameras.size());
    viewCount = cameras.size();
    for (std::size_t i = 0; i < cameras.size(); ++i) {
      PreparedView& pv = views[i];
      pv.view = viewOf(*cameras[i]);
      rememberCamera(*cameras[i], pv.view);
      collect(pv);
      hashView(h, pv);
    }
    pictureHash = h.value();
  }

  // Whatever draw() takes from a camera, item or material has to be added here, or a change to it
  // would leave pictureChanged() false and the old picture on screen.
  void hashView(PictureHash& h, const PreparedView& pv) const {
    const Camera& cam = *pv.view.camera;
    h.add(pv.view.viewProjection);
    h.add(pv.view.position);
    h.add(pv.view.sky);
    h.add(pv.view.fogColor);
    h.add(cam.backgroundColor);
    h.bytes(cam.clearFlags.data(), cam.clearFlags.size());
    for (auto* list : {&pv.solid, &pv.blended}) {
      // The length marks where one list ends, so an item moving from solid to blended changes the
      // digest.
      h.add(list->size());
      for (const DrawItem& d : *list) {
        // Field by field: the key's tuple has padding bytes of no fixed value.
        h.add(d.mesh);
        h.add(d.subMesh);
        h.add(d.material);
        h.add(d.texture);
        // Packs both flags into one value from 0 to 3.
        h.add(static_cast<unsigned char>(d.mirrored * 2 + d.unlit));
        h.add(d.model);
        h.add(d.color);
        // These values can change while the material's address stays the same, so the pointer
        // alone is not enough.
        if (const Material* m = d.material) {
          h.add(reveal(m));
          h.add(m->getFloat("Glossiness", 0.3f));
          h.add(m->getFloat("Emission", 0));
        }
      }
    }
  }

  void draw() {
    stats = {};
    glViewport(0, 0, width, height);
    if (viewCount == 0) {
      Color h = look.scene.sky("day").horizon;
      glClearColor(h.r, h.g, h.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (std::size_t i = 0; i < viewCount; ++i) {
      const PreparedView& pv = views[i];
      const CameraView view = blendView(pv.view, blend);
      const Camera* cam = view.camera;
      glDepthMask(GL_TRUE);
      if (cam->clearFlags == "color") {
        glClearColor(cam->backgroundColor.r, cam->backgroundColor.g, cam->backgroundColor.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      } else {
        glClear(GL_DEPTH_BUFFER_BIT);
      }
      packInstances(pv);
      setFrameUniforms(view, sun);

      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
      glDepthMask(GL_TRUE);
      glDisable(GL_BLEND);
      drawList(pv.solid, 0);
      // The sky after the solid geometry, at the far plane: only the pixels nothing covers are
      // shaded (the see-through things that follow blend over it).
      if (cam->clearFlags != "color" && cam->clearFlags != "depth") drawSky(view, sun);

      glEnable(GL_BLEND);
      glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // premultiplied alpha
      glDepthMask(GL_FALSE);
      drawList(pv.blended, static_cast<int>(pv.solid.size()));
      glDepthMask(GL_TRUE);
      glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    glFrontFace(GL_CCW);
    drawnHash = pictureHash;
    drawnBlend = blend;
    drawnOnce = true;
  }
};

Renderer::Renderer(Engine& engine, RenderOptions options) : impl_(std::make_unique<Impl>(engine, options)) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
Renderer::~Renderer() = default;

void Renderer::setFramebufferSize(int widthPx, int heightPx) {
  // At least 1, since the aspect ratio divides by the height. The viewport follows at the next
  // draw(), the projection not until prepare() has run again.
  impl_->width = std::max(1, widthPx);
  impl_->height = std::max(1, heightPx);
}

void Renderer::onRender(Engine&) {
  impl_->prepare();
  if (impl_->drawOnRender) impl_->draw();
}

void Renderer::setDrawOnRender(bool draw) { impl_->drawOnRender = draw; }
void Renderer::setStepBlend(float blend) { impl_->blend = std::clamp(blend, 0.f, 1.f); }
float Renderer::stepBlend() const { return impl_->blend; }
bool Renderer::pictureChanged() const {
  return !impl_->drawnOnce || impl_->pictureHash != impl_->drawnHash ||
         (impl_->anyMoved && impl_->blend != impl_->drawnBlend);
}
void Renderer::draw() { impl_->draw(); }

// Counts of the latest draw(), which resets them at its start; preparing a frame leaves them as
// they were.
const RenderStats& Renderer::stats() const { return impl_->stats; }

}  // namespace tw
