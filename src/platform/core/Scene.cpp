/*
 * Creates and destroys scene objects by passing the work to World, and keeps the process-wide
 * table of templates. Instantiate creates an empty object in the active scene, or in its parent's
 * scene, and lets the template's builder fill it inside a BuildScope. Destroy only marks or
 * schedules an object, and World carries out the removal.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/core/World.h"

namespace engine {

GameObject& Scene::Create(std::string name, Transform* parent) {
  return World::Get().CreateObject(std::move(name), parent ? parent->gameObject().scene() : *this, parent);
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  for (const auto& o : World::Get().objects())
    if (&o->scene() == this && !o->transform().parent() && !o->isPendingDestroy()) out.push_back(o.get());
  // Sorting by serial gives creation order, whatever order World stores its objects in.
  std::sort(out.begin(), out.end(), [](GameObject* a, GameObject* b) { return a->serial() < b->serial(); });
  return out;
}

Scene& Scene::Active() { return World::Get().active(); }

namespace {
// The transparent comparator lets Find search with a string_view without building a string.
std::map<std::string, std::unique_ptr<Template>, std::less<>>& Registry() {
  static std::map<std::string, std::unique_ptr<Template>, std::less<>> r;
  return r;
}
}  // namespace

const Template* Templates::Register(Template t) {
  auto& r = Registry();
  auto it = r.find(t.name());
  // Replacing assigns into the existing Template, so pointers handed out earlier stay valid and
  // see the new recipe.
  if (it != r.end()) {
    *it->second = std::move(t);
    return it->second.get();
  }
  // Copied first, because t is moved from in the same call that needs the key.
  std::string name = t.name();
  return r.emplace(std::move(name), std::make_unique<Template>(std::move(t))).first->second.get();
}

const Template* Templates::Find(std::string_view name) {
  auto& r = Registry();
  auto it = r.find(name);
  return it == r.end() ? nullptr : it->second.get();
}

std::vector<std::string> Templates::Names() {
  std::vector<std::string> names;
  for (const auto& [name, t] : Registry()) names.push_back(name);  // the map keeps them sorted
  return names;
}

BuildScope::BuildScope() { World::Get().EnterBuild(); }
BuildScope::~BuildScope() { World::Get().LeaveBuild(); }

GameObject& Instantiate(const Template& t, Transform* parent) {
  BuildScope scope;
  GameObject& obj = Scene::Active().Create(t.name(), parent);
  t.Build(obj);
  return obj;
}

GameObject& Instantiate(std::string_view templateName, Transform* parent) {
  const Template* t = Templates::Find(templateName);
  if (!t) {
    std::fprintf(stderr, "zorblast: no template named '%.*s' is registered; add it to the scene wiring\n",
                 static_cast<int>(templateName.size()), templateName.data());
    std::abort();
  }
  return Instantiate(*t, parent);
}

GameObject& Instantiate(const Template& t, Vector3 position, Quaternion rotation, Transform* parent) {
  BuildScope scope;
  GameObject& obj = Scene::Active().Create(t.name(), parent);
  t.Build(obj);
  // Placed while the scope is still open, so Awake and OnEnable see the final position and
  // rotation rather than the builder's.
  obj.transform().SetPosition(position);
  obj.transform().SetRotation(rotation);
  return obj;
}

void Destroy(GameObject* object, float delay) {
  if (!object) return;
  if (delay > 0) {
    World::Get().DestroyLater(*object, delay);
  } else {
    World::Get().MarkDestroy(*object);
  }
}

void Destroy(Component* component) {
  if (component) World::Get().MarkDestroy(*component);
}

void DontDestroyOnLoad(GameObject& object) {
  // The whole tree moves, starting from its root, even when a child is passed in.
  Transform& root = object.transform().root();
  World::Get().MoveToScene(root.gameObject(), World::Get().persistent());
}

}  // namespace engine
