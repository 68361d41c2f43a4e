// The floating notice ("Ad not ready yet..."): rises, waits, hides; runs in real time.
#pragma once
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "services/FloatingNotice.h"

namespace engine {
class Sequence;
namespace ui {
class Text;
}
}  // namespace engine

namespace Kelvaran {

class InformText : public engine::Component, public FloatingNotice {
 public:
  void ShowText(const std::string& text) override;
  void EnableText();
  void DisableText();
  void AnimationEndEvent();

  engine::Ref<engine::ui::Text> textObject;
  std::shared_ptr<engine::Sequence> m_sequence;

 protected:
  void Awake() override;
  void Start() override;
  bool WantsUpdate() const override { return false; }
};

}  // namespace Kelvaran
