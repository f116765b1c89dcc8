#pragma once
// Field declarations. Each component declares its fields and public operations once, by the
// names designers and scripts use; the scene loader, delayed calls by name, template
// instancing and the automation driver all read this one declaration.

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fwd.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace tw {

enum class FieldKind {
  Bool,
  Int,
  Float,
  Text,
  Vec3,
  Color,
  IntList,
  FloatList,
  TextList,
  ColorList,
  Object,
  ObjectList,  // Handle<GameObject> (scene objects or templates)
  Component,
  ComponentList,  // Handle<SomeComponent>
  Material,
  MaterialList,  // Material*
};

// How a component reference field reaches its handles: one table of plain functions per
// component type and kind (no allocation, no code per field).
struct ComponentReference {
  bool (*fits)(const Component&);                  // of the field's component type
  Component* (*get)(void* member, std::size_t i);  // index ignored for single references
  void (*set)(void* member, std::size_t i, Component* c);
  std::size_t (*size)(void* member);            // 1 for single references
  void (*resize)(void* member, std::size_t n);  // no-op for single references
};

struct FieldInfo {
  std::string_view name;
  FieldKind kind;
  void* ptr;                                      // points at the member, of the type that `kind` names
  const ComponentReference* reference = nullptr;  // Component and ComponentList only

  // Component references: the first component of the field's type on `o` (nullptr if none),
  // and reading and writing the handles.
  Component* findOn(const GameObject& o) const;
  Component* getAt(std::size_t i) const { return reference->get(ptr, i); }
  void setAt(std::size_t i, Component* c) const { reference->set(ptr, i, c); }
  std::size_t size() const { return reference->size(ptr); }
  void resize(std::size_t n) const { reference->resize(ptr, n); }
};

struct OperationInfo {
  std::string_view name;
  std::function<void(OperationArgs)> run;
};

template <class T>
struct ComponentReferenceOf {
  static bool fits(const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }
  static T* cast(Component* c) { return dynamic_cast<T*>(c); }
  static constexpr ComponentReference single{
      &fits, [](void* m, std::size_t) -> Component* { return static_cast<Handle<T>*>(m)->get(); },
      [](void* m, std::size_t, Component* c) { *static_cast<Handle<T>*>(m) = Handle<T>(cast(c)); },
      [](void*) -> std::size_t { return 1; }, [](void*, std::size_t) {}};
  static constexpr ComponentReference list{
      &fits,
      [](void* m, std::size_t i) -> Component* {
        auto& v = *static_cast<std::vector<Handle<T>>*>(m);
        return i < v.size() ? v[i].get() : nullptr;
      },
      [](void* m, std::size_t i, Component* c) {
        auto& v = *static_cast<std::vector<Handle<T>>*>(m);
        if (i >= v.size()) v.resize(i + 1);
        v[i] = Handle<T>(cast(c));
      },
      [](void* m) { return static_cast<std::vector<Handle<T>>*>(m)->size(); },
      [](void* m, std::size_t n) { static_cast<std::vector<Handle<T>>*>(m)->resize(n); }};
};

class Fields {
 public:
  Fields() = default;
  // Collects nothing but the operations named `onlyOperation`: what running one by name needs
  // (a button's target, a delayed call), without building the whole declaration.
  explicit Fields(std::string_view onlyOperation) : onlyOperation_(onlyOperation), onlyOne_(true) {}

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
  void field(std::string_view name, Handle<T>& v) {
    if (!onlyOne_) fields_.push_back({name, FieldKind::Component, &v, &ComponentReferenceOf<T>::single});
  }
  template <class T>
  requires std::is_base_of_v<Component, T>
  void field(std::string_view name, std::vector<Handle<T>>& v) {
    if (!onlyOne_) fields_.push_back({name, FieldKind::ComponentList, &v, &ComponentReferenceOf<T>::list});
  }

  // A public operation, callable by name (buttons in the scene file, delayed calls, scripts).
  void operation(std::string_view name, std::function<void()> fn) {
    if (wanted(name)) ops_.push_back({name, [fn = std::move(fn)](OperationArgs) { fn(); }});
  }
  void operation(std::string_view name, std::function<void(OperationArgs)> fn) {
    if (wanted(name)) ops_.push_back({name, std::move(fn)});
  }

  const std::vector<FieldInfo>& fields() const { return fields_; }
  const std::vector<OperationInfo>& operations() const { return ops_; }
  const FieldInfo* findField(std::string_view name) const;
  const OperationInfo* findOperation(std::string_view name) const;

 private:
  void add(std::string_view name, FieldKind k, void* p) {
    if (!onlyOne_) fields_.push_back({name, k, p});
  }
  bool wanted(std::string_view op) const { return !onlyOne_ || op == onlyOperation_; }
  std::vector<FieldInfo> fields_;
  std::vector<OperationInfo> ops_;
  std::string_view onlyOperation_;
  bool onlyOne_ = false;
};

// Field values as text (scripts and the automation driver): floats with 3 decimals, vectors
// "(x, y, z)", lists "[a, b]", references by object name.
std::string formatFloat(float v);
std::string formatVec3(Vec3 v);
std::string fieldToText(const FieldInfo& f);
// Sets a field from text (scripts). References are resolved by object name through `scene`.
// Returns false with `error` filled when the text does not fit the field.
bool fieldFromText(const FieldInfo& f, std::string_view text, Scene& scene, std::string& error);

}  // namespace tw
