// The single modal alert of the process. Its view is made from the template "AlertView" at first use
// and kept across scene loads; each Show or Confirm replaces whatever it showed before.
//
// Trace event "alert" {title} whenever an alert shows.
#pragma once
#include <functional>
#include <string>

#include "data/Singleton.h"
#include "platform/core/Ref.h"

namespace Kelvaran {

class AlertView;

class AlertViewController : public Singleton<AlertViewController> {
 public:
  void Initialize() override;

  // One OK button. The cancel callback stays as it was.
  void Show(const std::string& title, std::function<void()> okAction);
  // OK and Cancel, the captions as they are.
  void Confirm(const std::string& title, std::function<void()> okAction, std::function<void()> cancelAction);
  // OK and Cancel with new captions.
  void Confirm(const std::string& title, const std::string& okTitle, std::function<void()> okAction,
               const std::string& cancelTitle, std::function<void()> cancelAction);
  // Whether the view's scene object is active.
  bool IsActive() const;
  // IsActive without making the alert when nothing has asked for it yet (state dumps).
  static bool IsShowing();

  engine::Ref<AlertView> alertView;

 private:
  friend class Singleton<AlertViewController>;
  AlertViewController() = default;
  // The view, made again when it is gone (an engine reset destroys even the kept objects).
  AlertView& View();
  void Present(AlertView& view, const std::string& title, bool confirm);
  static inline bool created_ = false;
};

}  // namespace Kelvaran
