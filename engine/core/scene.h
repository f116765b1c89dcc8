#pragma once
// Scene: the live object tree, templates and instancing, find by name, deferred destroy.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/fwd.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace tw {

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
  void attachTree(GameObject& obj);  // onAttach + registration, depth first
  void wakeTree(GameObject& obj);    // awake/onEnable where active
  void behaviourAdded(Behaviour& b);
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

}  // namespace tw
