// Scenes, templates and the deferred creation/destruction rules.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"

namespace engine {

class Scene {
 public:
  const std::string& name() const { return name_; }
  // Build index of the scene (0, 1, ...); -1 for the default scene and the persistent one.
  int buildIndex() const { return buildIndex_; }
  // Creates an active object at the root of this scene, or under parent (in the parent's scene).
  GameObject& Create(std::string name, Transform* parent = nullptr);
  std::vector<GameObject*> GetRootGameObjects() const;

  // The scene new objects go to.
  static Scene& Active();

 private:
  friend class World;
  friend class SceneManager;
  Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
  std::string name_;
  int buildIndex_;
};

// A template: a named recipe that builds an object tree, with optional data that the recipe reads.
// Copies are made with Instantiate; the scene wiring registers the templates.
class Template {
 public:
  using Builder = std::function<void(GameObject& root, const Template& self)>;
  Template(std::string name, Builder builder, nlohmann::json data = nlohmann::json::object())
      : name_(std::move(name)), builder_(std::move(builder)), data_(std::move(data)) {}
  const std::string& name() const { return name_; }
  const nlohmann::json& data() const { return data_; }
  void Build(GameObject& root) const { if (builder_) builder_(root, *this); }
  // The same builder with other data (a bundle's copy of a registered template).
  Template WithData(nlohmann::json data) const { return Template(name_, builder_, std::move(data)); }

 private:
  std::string name_;
  Builder builder_;
  nlohmann::json data_;
};

class Templates {
 public:
  // Registers (or replaces) a template; the returned pointer stays valid for the whole process.
  static const Template* Register(Template t);
  static const Template* Find(std::string_view name);
  // Every registered name, sorted.
  static std::vector<std::string> Names();
};

// Defers Awake/OnEnable of everything created inside it to its end, so that a builder can wire fields
// and references before any component sees them. Scopes nest; the outermost one runs the callbacks.
class BuildScope {
 public:
  BuildScope();
  ~BuildScope();
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;
};

// A new copy of a template at the root of the active scene (or under parent). Its components are awake
// when this returns. Instantiating an unregistered name is a wiring error and aborts with its name.
GameObject& Instantiate(const Template& t, Transform* parent = nullptr);
GameObject& Instantiate(std::string_view templateName, Transform* parent = nullptr);
GameObject& Instantiate(const Template& t, Vector3 position, Quaternion rotation, Transform* parent = nullptr);

// Marks an object (with its children) for destruction at the end of this frame, or after delay seconds
// of game time. Until then it stays in place but receives no further callbacks.
void Destroy(GameObject* object, float delay = 0.0f);
void Destroy(Component* component);
// Keeps an object (a root) alive across scene loads.
void DontDestroyOnLoad(GameObject& object);

}  // namespace engine
