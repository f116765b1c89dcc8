#pragma once
// The engine core: scene objects, transforms, components and behaviours, time, routines,
// delayed calls by name, field declarations, logging and random numbers. Everything a
// feature needs reaches it through the one Engine context.

#include <coroutine>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tw {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

class Engine;
class GameObject;
class Component;
class Behaviour;
class Transform;

// ---------------------------------------------------------------------------------------------
// Lifetime: every object and component owns a token; handles watch it, so a handle to a
// destroyed thing reads as empty instead of dangling.

class Object {
 public:
  Object() = default;
  Object(const Object&) : life_(std::make_shared<const bool>(true)) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() = default;
  const std::shared_ptr<const bool>& lifeToken() const { return life_; }

 private:
  std::shared_ptr<const bool> life_ = std::make_shared<const bool>(true);
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* p) : ptr_(p) {
    if (p) life_ = p->lifeToken();
  }
  template <class U>
  Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.get())) {}
  T* get() const { return life_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Handle& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { *this = Handle(); }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<const bool> life_;
};

// ---------------------------------------------------------------------------------------------
// Materials are shared scene data: track pieces of one kind share one material, so colouring
// the material colours them all. The renderer reads them; the game writes colour and floats.

struct Material {
  std::string name;
  Color color;
  std::string texture;                         // asset path, empty for none
  std::map<std::string, float, std::less<>> floats;  // named shader properties ("Transparentar")
  bool transparent = false;
  float getFloat(std::string_view key, float def = 0) const;
  void setFloat(std::string_view key, float v) { floats[std::string(key)] = v; }
};

// ---------------------------------------------------------------------------------------------
// Field declarations. Each component declares its fields and public operations once, by the
// names designers and scripts use; the scene loader, delayed calls by name, template
// instancing and the automation driver all read this one declaration.

enum class FieldKind {
  Bool, Int, Float, Text, Vec3, Color,
  IntList, FloatList, TextList, ColorList,
  Object, ObjectList,      // Handle<GameObject> (scene objects or templates)
  Component, ComponentList,  // Handle<SomeComponent>
  Material, MaterialList,  // Material*
};

struct FieldInfo {
  std::string_view name;
  FieldKind kind;
  void* ptr;  // points at the member, of the type that `kind` names
  // Component references: find the right component on an object, and read/write the handle.
  std::function<Component*(GameObject&)> findOn;
  std::function<Component*(std::size_t)> getAt;  // index ignored for single references
  std::function<void(std::size_t, Component*)> setAt;
  std::function<std::size_t()> size;           // lists of components
  std::function<void(std::size_t)> resize;
};

using OperationArgs = std::span<const std::string>;

struct OperationInfo {
  std::string_view name;
  std::function<void(OperationArgs)> run;
};

class Fields {
 public:
  void field(std::string_view name, bool& v) { add(name, FieldKind::Bool, &v); }
  void field(std::string_view name, int& v) { add(name, FieldKind::Int, &v); }
  void field(std::string_view name, float& v) { add(name, FieldKind::Float, &v); }
  void field(std::string_view name, std::string& v) { add(name, FieldKind::Text, &v); }
  void field(std::string_view name, Vec3& v) { add(name, FieldKind::Vec3, &v); }
  void field(std::string_view name, Color& v) { add(name, FieldKind::Color, &v); }
  void field(std::string_view name, std::vector<int>& v) { add(name, FieldKind::IntList, &v); }
  void field(std::string_view name, std::vector<float>& v) { add(name, FieldKind::FloatList, &v); }
  void field(std::string_view name, std::vector<std::string>& v) { add(name, FieldKind::TextList, &v); }
  void field(std::string_view name, std::vector<Color>& v) { add(name, FieldKind::ColorList, &v); }
  void field(std::string_view name, Handle<GameObject>& v) { add(name, FieldKind::Object, &v); }
  void field(std::string_view name, std::vector<Handle<GameObject>>& v) { add(name, FieldKind::ObjectList, &v); }
  void field(std::string_view name, Material*& v) { add(name, FieldKind::Material, &v); }
  void field(std::string_view name, std::vector<Material*>& v) { add(name, FieldKind::MaterialList, &v); }

  template <class T>
    requires std::is_base_of_v<Component, T>
  void field(std::string_view name, Handle<T>& v);
  template <class T>
    requires std::is_base_of_v<Component, T>
  void field(std::string_view name, std::vector<Handle<T>>& v);

  // A public operation, callable by name (buttons in the scene file, delayed calls, scripts).
  void operation(std::string_view name, std::function<void()> fn) {
    ops_.push_back({name, [fn = std::move(fn)](OperationArgs) { fn(); }});
  }
  void operation(std::string_view name, std::function<void(OperationArgs)> fn) {
    ops_.push_back({name, std::move(fn)});
  }

  const std::vector<FieldInfo>& fields() const { return fields_; }
  const std::vector<OperationInfo>& operations() const { return ops_; }
  const FieldInfo* findField(std::string_view name) const;
  const OperationInfo* findOperation(std::string_view name) const;

 private:
  void add(std::string_view name, FieldKind k, void* p) { fields_.push_back({name, k, p, {}, {}, {}, {}, {}}); }
  std::vector<FieldInfo> fields_;
  std::vector<OperationInfo> ops_;
};

// ---------------------------------------------------------------------------------------------
// Transform: position, rotation and scale relative to the parent. World values are cached and
// recomputed only after a change up the chain.

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  Vec3 localPosition() const { return localPos_; }
  Quat localRotation() const { return localRot_; }
  Vec3 localScale() const { return localScale_; }
  void setLocalPosition(Vec3 p);
  void setLocalRotation(Quat q);
  void setLocalScale(Vec3 s);
  Vec3 localEulerAngles() const;        // degrees
  void setLocalEulerAngles(Vec3 deg);

  Vec3 position() const;                 // world
  Quat rotation() const;                 // world
  Vec3 eulerAngles() const;              // world, degrees, each in [0, 360)
  Vec3 lossyScale() const;
  void setPosition(Vec3 p);
  void setRotation(Quat q);
  void setEulerAngles(Vec3 deg);
  void setPositionAndRotation(Vec3 p, Quat q);

  // Turns about an axis through a world point: moves both position and orientation.
  void rotateAround(Vec3 point, Vec3 axis, float degrees);
  // Turns in place by Euler angles (degrees), about local axes by default.
  void rotate(Vec3 eulerDeg, bool worldSpace = false);

  Vec3 forward() const;  // +Z of this object, in world
  Vec3 right() const;    // +X
  Vec3 up() const;       // +Y
  Mat4 localToWorld() const;
  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;

  Transform* parent() const { return parent_; }
  std::size_t childCount() const;
  Transform* child(std::size_t i) const;
  // Follows first children: childPath({0,0}) is child 0 of child 0; nullptr where it ends early.
  Transform* childPath(std::initializer_list<std::size_t> path) const;
  bool isChildOf(const Transform& ancestor) const;
  void setParent(Transform* newParent, bool keepWorldPose = true);

 private:
  friend class GameObject;
  friend class Scene;
  void markDirty();
  void refreshWorld() const;

  GameObject* owner_;
  Transform* parent_ = nullptr;
  Vec3 localPos_{0};
  Quat localRot_{1, 0, 0, 0};
  Vec3 localScale_{1};
  mutable bool dirty_ = true;
  mutable Vec3 worldPos_{0};
  mutable Quat worldRot_{1, 0, 0, 0};
  mutable Vec3 worldScale_{1};
};

// Euler angles in degrees, applied Z first, then X, then Y (about fixed world axes: yaw last).
Quat quatFromEuler(Vec3 deg);
Vec3 eulerFromQuat(Quat q);
Quat angleAxis(float degrees, Vec3 axis);

// ---------------------------------------------------------------------------------------------
// Components

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& o) : Object(o) {}
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Engine& engine() const;
  bool hasOwner() const { return owner_ != nullptr; }

  virtual std::string_view typeName() const = 0;
  virtual std::unique_ptr<Component> clone() const = 0;
  // Declares fields and operations by name; see Fields.
  virtual void describe(Fields&) {}
  Fields fields() { Fields f; describe(f); return f; }

  // Engine-level hooks for non-behaviour components (physics bodies, renderers, widgets).
  virtual void onAttach() {}                        // the object joined the live scene
  virtual void onDetach() {}                        // the object is being destroyed
  virtual void onActiveChanged(bool /*activeInHierarchy*/) {}

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* owner_ = nullptr;
};

// Gives a component class its type name and copying for template instancing:
//   class Coin : public ComponentOf<Coin, Behaviour> { static constexpr std::string_view kTypeName = "Coin"; };
template <class Derived, class Base>
class ComponentOf : public Base {
 public:
  std::string_view typeName() const override { return Derived::kTypeName; }
  std::unique_ptr<Component> clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

class Routine;

// Behaviours are the game's features. Hook order: awake (once, when first active) -> onEnable
// -> start (once, before the first update) -> update (every frame while enabled and active)
// -> onDisable (when disabled or deactivated) -> onDestroy.
class Behaviour : public Component {
 public:
  Behaviour() = default;
  Behaviour(const Behaviour& o) : Component(o), enabled_(o.enabled_) {}

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool isActiveAndEnabled() const;

  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  // The physics layer calls these after its step, never from inside the solver.
  virtual void onTriggerEnter(GameObject& /*other*/) {}
  virtual void onTriggerExit(GameObject& /*other*/) {}

  // Step-wise routines owned by this behaviour; they end when it is destroyed.
  void startRoutine(Routine r);
  void stopAllRoutines();
  // Calls the operation declared under `operation` after `seconds` of game time.
  void invoke(std::string_view operation, float seconds);
  void cancelInvoke(std::string_view operation);  // empty: all of this behaviour
  bool isInvoking(std::string_view operation) const;

 private:
  friend class Scene;
  friend class GameObject;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledHookDone_ = false;  // onEnable ran and onDisable has not yet
};

// ---------------------------------------------------------------------------------------------
// Game objects

class GameObject : public Object {
 public:
  explicit GameObject(Engine& engine, std::string name = {});
  GameObject(const GameObject&) = delete;
  ~GameObject() override;

  Engine& engine() const { return *engine_; }
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool compareTag(std::string_view t) const { return tag_ == t; }

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool on);
  bool inScene() const { return inScene_; }   // false for templates
  bool destroyed() const { return destroyPending_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  GameObject* parent() const;
  std::size_t childCount() const { return children_.size(); }
  GameObject& child(std::size_t i) const { return *children_[i]; }
  // Finds a descendant by name or by a path "a/b/c" of names below this object.
  GameObject* findChild(std::string_view nameOrPath) const;

  // Components. A component added to a live object joins the scene at once.
  Component& addComponent(std::unique_ptr<Component> c);
  template <class T, class... A>
  T& addComponent(A&&... a) {
    return static_cast<T&>(addComponent(std::make_unique<T>(std::forward<A>(a)...)));
  }
  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* getComponentInChildren() const;
  template <class T>
  void getComponentsInChildren(std::vector<T*>& out) const;
  Component* getComponentByType(std::string_view typeName) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Text of this object's path from its root, "a/b/c".
  std::string path() const;

 private:
  friend class Scene;
  friend class Transform;
  void refreshActivation(bool runHooks);

  Engine* engine_;
  std::string name_;
  std::string tag_;
  bool active_ = true;
  bool activeInHierarchy_ = true;
  bool inScene_ = false;
  bool destroyPending_ = false;
  Transform transform_{*this};
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* GameObject::getComponentInChildren() const {
  if (auto* t = getComponent<T>()) return t;
  for (auto& ch : children_)
    if (auto* t = ch->getComponentInChildren<T>()) return t;
  return nullptr;
}

template <class T>
void GameObject::getComponentsInChildren(std::vector<T*>& out) const {
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  for (auto& ch : children_) ch->getComponentsInChildren(out);
}

template <class T>
  requires std::is_base_of_v<Component, T>
void Fields::field(std::string_view name, Handle<T>& v) {
  FieldInfo f{name, FieldKind::Component, &v, {}, {}, {}, {}, {}};
  f.findOn = [](GameObject& o) -> Component* { return o.getComponent<T>(); };
  f.getAt = [&v](std::size_t) -> Component* { return v.get(); };
  f.setAt = [&v](std::size_t, Component* c) { v = Handle<T>(dynamic_cast<T*>(c)); };
  fields_.push_back(std::move(f));
}

template <class T>
  requires std::is_base_of_v<Component, T>
void Fields::field(std::string_view name, std::vector<Handle<T>>& v) {
  FieldInfo f{name, FieldKind::ComponentList, &v, {}, {}, {}, {}, {}};
  f.findOn = [](GameObject& o) -> Component* { return o.getComponent<T>(); };
  f.getAt = [&v](std::size_t i) -> Component* { return i < v.size() ? v[i].get() : nullptr; };
  f.setAt = [&v](std::size_t i, Component* c) {
    if (i >= v.size()) v.resize(i + 1);
    v[i] = Handle<T>(dynamic_cast<T*>(c));
  };
  f.size = [&v] { return v.size(); };
  f.resize = [&v](std::size_t n) { v.resize(n); };
  fields_.push_back(std::move(f));
}

// ---------------------------------------------------------------------------------------------
// Scene: the live object tree, templates and instancing, find by name, deferred destroy.

class Scene {
  friend class Transform;
 public:
  explicit Scene(Engine& engine) : engine_(engine) {}
  ~Scene();
  Engine& engine() const { return engine_; }

  // A new empty live object, optionally under a parent.
  GameObject& create(std::string name, Transform* parent = nullptr);
  // Deep copy of an object tree (a template or a live object) with all components; references
  // inside the copied tree point to the copies. Joins the live scene (awake/onEnable run).
  GameObject& instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent = nullptr);
  GameObject& instantiate(const GameObject& original, Transform* parent = nullptr);
  // Removes the object and its children at the end of the frame (hooks run then).
  void destroy(GameObject& obj);
  void destroy(Component& c);  // a component alone, also at the end of the frame
  void flushDestroyed();       // the frame loop calls this last
  // Destroys every live object now, hooks included (shutting down while services still stand).
  void clear();

  // Live objects, by unique name or by a path "a/b/c" from a root; nullptr if none.
  GameObject* find(std::string_view nameOrPath) const;
  std::vector<GameObject*> findAll(std::string_view name) const;
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

  // Templates: object trees kept outside the live scene, found by name.
  GameObject& addTemplate(std::unique_ptr<GameObject> tmpl);
  GameObject* findTemplate(std::string_view name) const;
  const std::vector<std::unique_ptr<GameObject>>& templates() const { return templates_; }
  // Builds a detached object tree (for templates and the scene loader).
  std::unique_ptr<GameObject> makeDetached(std::string name);
  // Puts a detached tree into the live scene, then runs awake/onEnable across it.
  GameObject& adopt(std::unique_ptr<GameObject> obj, Transform* parent = nullptr);
  // A detached deep copy (references inside the tree remapped), not yet in the scene.
  std::unique_ptr<GameObject> cloneDetached(const GameObject& original);
  // Hangs a detached object under a detached parent (building trees before they go live).
  void linkDetached(GameObject& parent, std::unique_ptr<GameObject> child);

  // Every behaviour in the live scene, in creation order (the frame loop walks this).
  void updateBehaviours();
  std::size_t objectCount() const;

 private:
  friend class GameObject;
  friend class Behaviour;
  void attachTree(GameObject& obj);              // onAttach + registration, depth first
  void wakeTree(GameObject& obj);                 // awake/onEnable where active
  void behaviourAdded(Behaviour& b);
  void runEnableHooks(Behaviour& b, bool on);
  void destroyNow(GameObject& obj);
  static void runDestroyHooks(GameObject& obj);
  std::unique_ptr<GameObject> cloneTree(const GameObject& src, std::unordered_map<const Object*, Object*>& map);
  void remapReferences(GameObject& copy, const std::unordered_map<const Object*, Object*>& map);
  bool typeHasReferences(const Component& c);
  std::unique_ptr<GameObject> detach(GameObject& obj);

  Engine& engine_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<std::unique_ptr<GameObject>> templates_;
  std::vector<Handle<Behaviour>> behaviours_;
  std::vector<Handle<GameObject>> pendingDestroy_;
  std::vector<Handle<Component>> pendingComponentDestroy_;
  std::map<std::string, bool, std::less<>> typesWithReferences_;
};

// ---------------------------------------------------------------------------------------------
// Time. Game time runs at `timeScale` (0 freezes it); real time always runs.

struct Time {
  float timeScale = 1;
  float deltaTime = 0;          // game seconds of this frame
  float unscaledDeltaTime = 0;  // real seconds of this frame
  double time = 0;              // game seconds since start
  double realTime = 0;          // real seconds since start
  std::uint64_t frameCount = 0;
  float fixedDeltaTime = 0.02f;  // one physics step, in game seconds
};

// ---------------------------------------------------------------------------------------------
// Routines: step-wise functions written as C++20 coroutines.
//   Routine blink() { co_await WaitSeconds{2}; ...; co_await NextFrame{}; }
//   startRoutine(blink());

struct WaitSeconds { float seconds; };      // game time
struct WaitRealSeconds { float seconds; };  // real time, runs on while game time is frozen
struct NextFrame {};
struct EndOfFrame {};
struct WaitUntil { std::function<bool()> done; };  // checked every frame (HTTP requests, ...)

class RoutineScheduler;

class Routine {
 public:
  enum class WaitKind { None, GameTime, RealTime, NextFrame, EndOfFrame, Until, Child };
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double until = 0;
    std::uint64_t frame = 0;
    std::function<bool()> done;
    RoutineScheduler* scheduler = nullptr;
    std::coroutine_handle<promise_type> child;   // a nested routine being awaited
    std::coroutine_handle<promise_type> parent;  // who waits for this one

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    struct Awaiter {
      promise_type* p;
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<promise_type>) const noexcept {}
      void await_resume() const noexcept {}
    };
    Awaiter await_transform(WaitSeconds w);
    Awaiter await_transform(WaitRealSeconds w);
    Awaiter await_transform(NextFrame);
    Awaiter await_transform(EndOfFrame);
    Awaiter await_transform(WaitUntil w);
    Awaiter await_transform(Routine&& nested);  // runs a nested routine to its end
  };

  Routine() = default;
  explicit Routine(std::coroutine_handle<promise_type> h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();
  std::coroutine_handle<promise_type> release() { return std::exchange(h_, {}); }

 private:
  std::coroutine_handle<promise_type> h_;
};

class RoutineScheduler {
 public:
  explicit RoutineScheduler(Engine& engine) : engine_(engine) {}
  ~RoutineScheduler();
  // Starts at once: the routine runs up to its first wait before this returns.
  void start(Behaviour& owner, Routine r);
  void stopAll(const Behaviour& owner);
  void invoke(Behaviour& owner, std::string_view operation, float seconds);
  void cancelInvoke(const Behaviour& owner, std::string_view operation);
  bool isInvoking(const Behaviour& owner, std::string_view operation) const;

  void runDue();        // routines and delayed calls whose wait is over (after update)
  void runEndOfFrame();
  std::size_t runningCount() const;

 private:
  friend struct Routine::promise_type;
  struct Running {
    Handle<Behaviour> owner;
    const Behaviour* ownerKey;
    std::coroutine_handle<Routine::promise_type> handle;
  };
  struct Delayed {
    Handle<Behaviour> owner;
    const Behaviour* ownerKey;
    std::string operation;
    double due;
  };
  bool ready(const Routine::promise_type& p, bool endOfFrame) const;
  void resume(Running& r);
  void resumeReady(bool endOfFrame);
  void collect();

  Engine& engine_;
  std::vector<Running> running_;
  std::vector<Delayed> delayed_;
};

// ---------------------------------------------------------------------------------------------
// Log: plain developer lines. Tests and the automation driver read them back.

class Log {
 public:
  void line(std::string text);
  // Also print to stderr: the lines so far, then every new one.
  void setEcho(bool on);
  // Also append to a file, flushed line by line so a crash keeps them (the lines so far first).
  // The file of the run before is kept beside it as "<name>.previous". False when it cannot be
  // opened (the log goes on without it).
  bool writeTo(const std::filesystem::path& file);
  const std::vector<std::string>& lines() const { return lines_; }
  std::size_t mark() const { return lines_.size(); }
  std::vector<std::string> since(std::size_t mark) const;
  void clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
  bool echo_ = false;
  std::shared_ptr<std::FILE> file_;
};

// Random numbers, seedable so tests and replays repeat.
class Random {
 public:
  explicit Random(std::uint64_t seed = 0x5eed) : gen_(seed) {}
  void seed(std::uint64_t s) { gen_.seed(s); }
  int range(int minInclusive, int maxInclusive);
  float range(float minInclusive, float maxInclusive);
  float value() { return range(0.f, 1.f); }

 private:
  std::mt19937_64 gen_;
};

// ---------------------------------------------------------------------------------------------
// Systems are the engine modules that take part in the frame (input, physics, tweens,
// rendering). The frame runs: input -> fixed physics steps -> after-physics (trigger events)
// -> behaviour updates -> due routines and delayed calls -> animate (tweens) -> render ->
// end-of-frame routines -> deferred destroys.

class System {
 public:
  virtual ~System() = default;
  virtual void onInput(Engine&) {}
  virtual void onFixedStep(Engine&, float /*dt*/) {}
  virtual void onAfterPhysics(Engine&) {}
  virtual void onAnimate(Engine&) {}
  virtual void onRender(Engine&) {}
};

// Makes components by type name (the scene file names them).
class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;
  template <class T>
  void add() { add(T::kTypeName, [] { return std::make_unique<T>(); }); }
  void add(std::string_view typeName, Factory f) { factories_[std::string(typeName)] = std::move(f); }
  std::unique_ptr<Component> make(std::string_view typeName) const;
  bool has(std::string_view typeName) const { return factories_.count(std::string(typeName)) > 0; }

 private:
  std::map<std::string, Factory, std::less<>> factories_;
};

// ---------------------------------------------------------------------------------------------
// Settings of the build: outside addresses and codes (the store page, the leaderboard, the time
// server, ad units). Read from a JSON object of names and texts; an environment variable
// TILTWAY_<NAME> (upper case, other characters as '_') wins over the file. Values are never
// logged, so a secret can live here.
class BuildConfig {
 public:
  bool load(const std::filesystem::path& file, std::string& error);
  void set(std::string key, std::string value) { values_[std::move(key)] = std::move(value); }
  std::string get(std::string_view key, std::string_view def = {}) const;
  static std::string environmentName(std::string_view key);

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

// ---------------------------------------------------------------------------------------------
// The engine context: one per running game, passed wherever it is needed.

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;

  Scene& scene() { return *scene_; }
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Log& log() { return log_; }
  Random& random() { return random_; }
  RoutineScheduler& routines() { return *routines_; }
  ComponentRegistry& components() { return registry_; }
  BuildConfig& config() { return config_; }

  // Shared materials by name; created on first request.
  Material& material(std::string_view name);
  Material* findMaterial(std::string_view name);
  const std::map<std::string, std::unique_ptr<Material>, std::less<>>& materials() const { return materials_; }

  // Services: engine modules and platform facilities the game asks for by type
  // (settings store, input, physics world, ad service...). Owned elsewhere.
  template <class T>
  void provide(T* service) { services_[std::type_index(typeid(T))] = service; }
  template <class T>
  T* service() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }

  void addSystem(System& s) { systems_.push_back(&s); }
  void removeSystem(System& s);

  // Runs one whole frame that took `realSeconds` of real time.
  void frame(float realSeconds);
  // Asks the app shell to quit at the end of this frame.
  void requestQuit() { quit_ = true; }
  bool quitRequested() const { return quit_; }

 private:
  Time time_;
  Log log_;
  Random random_;
  ComponentRegistry registry_;
  BuildConfig config_;
  std::map<std::string, std::unique_ptr<Material>, std::less<>> materials_;
  std::unordered_map<std::type_index, void*> services_;
  std::vector<System*> systems_;
  double fixedAccumulator_ = 0;
  bool quit_ = false;
  std::unique_ptr<RoutineScheduler> routines_;
  std::unique_ptr<Scene> scene_;  // last: destroyed first, while the rest still stands
};

// Loads a scene file (JSON, see docs/scene-files.md) into the engine in small steps, so a
// loading screen can show real progress: materials, templates, then the objects, whose
// references by name are resolved before any of them goes live. Nothing joins the live scene
// before activate().
class SceneLoader {
 public:
  SceneLoader(Engine& engine, std::filesystem::path assetsRoot, std::string sceneFile);
  ~SceneLoader();
  bool step();                 // one unit of work; false once everything is built, or failed
  float progress() const;      // 0..1 of the building
  bool ready() const;          // built and linked, waiting for activate()
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  void activate();             // the loaded objects join the live scene and wake
  bool done() const { return activated_; }
  // Loads in one go; returns false with `error` set on a bad file (nothing goes live then).
  static bool loadAll(Engine& engine, const std::filesystem::path& assetsRoot, const std::string& sceneFile, std::string& error);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string error_;
  bool activated_ = false;
};

// Scene loading as the platform offers it: the next scene loads in the background, a little
// every frame, while the current one goes on (a loading screen). Its progress holds at 0.9
// until activation is allowed; then the current scene's objects are destroyed and the new ones
// take over.
class SceneLoading : public System {
 public:
  SceneLoading(Engine& engine, std::filesystem::path assetsRoot) : engine_(engine), root_(std::move(assetsRoot)) {}
  void begin(const std::string& sceneFile);
  float progress() const;  // 0 .. 0.9 while loading and waiting; 1 once the new scene is live
  bool isDone() const { return done_; }
  bool loading() const { return loader_ != nullptr; }
  void allowActivation() { allowed_ = true; }
  const std::string& error() const { return error_; }
  void setStepBudget(float seconds) { budget_ = seconds; }  // work per frame
  void onAnimate(Engine& engine) override;

 private:
  Engine& engine_;
  std::filesystem::path root_;
  std::unique_ptr<SceneLoader> loader_;
  bool allowed_ = false, done_ = false;
  float budget_ = 0.008f;
  std::string error_;
};

std::string formatFloat(float v);
std::string formatVec3(Vec3 v);
std::string fieldToText(const FieldInfo& f);
// Sets a field from text (scripts). References are resolved by object name through `scene`.
// Returns false with `error` filled when the text does not fit the field.
bool fieldFromText(const FieldInfo& f, std::string_view text, Scene& scene, std::string& error);

}  // namespace tw
