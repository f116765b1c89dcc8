#pragma once
// Names of the engine core's types, for headers that only point at them: a header that holds a
// `GameObject&` or a `Handle<Behaviour>` member needs this, not the whole core.

namespace tw {

class Engine;
class Scene;
class GameObject;
class Component;
class Behaviour;
class Transform;
class Fields;
class Routine;
class RoutineScheduler;
class Log;
class Random;
class BuildConfig;
class ComponentRegistry;
class System;
class SceneLoader;
class SceneLoading;
struct Material;
struct FieldInfo;
struct Time;
template <class T>
class Handle;

}  // namespace tw
