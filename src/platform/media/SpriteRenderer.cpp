#include "platform/media/SpriteRenderer.h"

#include <algorithm>

#include "platform/media/SortingLayers.h"

namespace engine {
namespace {
// Creation order. Never freed: components may outlive static destruction at process exit.
std::vector<SpriteRenderer*>& Registry() {
  static auto* r = new std::vector<SpriteRenderer*>();
  return *r;
}
}  // namespace

SpriteRenderer::SpriteRenderer() { Registry().push_back(this); }
SpriteRenderer::~SpriteRenderer() { std::erase(Registry(), this); }

std::vector<SpriteRenderer*> SpriteRenderer::DrawOrder() {
  struct Keyed {
    int layer;
    SpriteRenderer* renderer;
  };
  std::vector<Keyed> keyed;
  for (SpriteRenderer* r : Registry())
    if (r->isActiveAndEnabled() && !r->sprite_.empty() && r->color_.a > 0)
      keyed.push_back({SortingLayers::IndexOf(r->sortingLayerName), r});
  // Stable: the registry is in creation order, which breaks the remaining ties.
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    return a.renderer->sortingOrder < b.renderer->sortingOrder;
  });
  std::vector<SpriteRenderer*> out;
  out.reserve(keyed.size());
  for (const Keyed& k : keyed) out.push_back(k.renderer);
  return out;
}

}  // namespace engine
