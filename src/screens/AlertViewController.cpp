/*
 * Keeps one alert view alive and refills it for each request. Show and Confirm fetch the view,
 * store the new callbacks in it and pass it to Present, which activates it and picks the button
 * row. The view is reached through a Ref that is tested at each use, so a destroyed view is
 * replaced at the next request.
 */
#include "screens/AlertViewController.h"

#include "data/Util.h"
#include "platform/core/Scene.h"
#include "platform/core/Trace.h"
#include "platform/ui/Text.h"
#include "screens/AlertView.h"

namespace Kelvaran {

void AlertViewController::Initialize() {
  Singleton::Initialize();
  created_ = true;
  View();
}

// Prefers a template that is already registered and falls back to the alert's own layout.
AlertView& AlertViewController::View() {
  if (AlertView* view = alertView.get()) return *view;
  const engine::Template* t = engine::Templates::Find(AlertView::TEMPLATE_NAME);
  if (!t) t = AlertView::RegisterTemplate();
  engine::GameObject* made = nullptr;
  {
    // Hidden before its components wake: making the alert is not showing it.
    engine::BuildScope scope;
    made = &engine::Instantiate(*t);
    made->SetActive(false);
  }
  // Without this the next scene load would destroy the view along with the scene.
  engine::DontDestroyOnLoad(*made);
  // The object is already inactive here, which the true argument allows for.
  AlertView* view = made->GetComponentInChildren<AlertView>(true);
  alertView = view;
  return *view;
}

// The confirm flag shows one row and hides the other, so nothing of the previous alert's row
// remains.
void AlertViewController::Present(AlertView& view, const std::string& title, bool confirm) {
  view.gameObject().SetActive(true);
  if (view.confirmRootPanel) view.confirmRootPanel->SetActive(confirm);
  if (view.okRootPanel) view.okRootPanel->SetActive(!confirm);
  if (!confirm && view.okRootText) view.okRootText->SetText(Util::LocalizedText("ui_ok"));
  if (view.titleText) view.titleText->SetText(title);
  engine::Trace::Event("alert", {{"title", title}});
}

void AlertViewController::Show(const std::string& title, std::function<void()> okAction) {
  AlertView& view = View();
  view.okAction = std::move(okAction);
  Present(view, title, false);
}

void AlertViewController::Confirm(const std::string& title, std::function<void()> okAction,
                                  std::function<void()> cancelAction) {
  AlertView& view = View();
  view.okAction = std::move(okAction);
  view.cancelAction = std::move(cancelAction);
  Present(view, title, true);
}

// Writes the captions first and leaves the rest to the shorter overload. The captions stay in the
// view, so a later Confirm without titles shows them again.
void AlertViewController::Confirm(const std::string& title, const std::string& okTitle, std::function<void()> okAction,
                                  const std::string& cancelTitle, std::function<void()> cancelAction) {
  AlertView& view = View();
  if (view.okText) view.okText->SetText(okTitle);
  if (view.cancelText) view.cancelText->SetText(cancelTitle);
  Confirm(title, std::move(okAction), std::move(cancelAction));
}

bool AlertViewController::IsActive() const {
  const AlertView* view = alertView.get();
  return view && view->gameObject().activeSelf();
}

// The flag is tested first, so Instance is not reached before Initialize has run.
bool AlertViewController::IsShowing() { return created_ && Instance().IsActive(); }

}  // namespace Kelvaran
