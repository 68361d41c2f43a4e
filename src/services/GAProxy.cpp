/*
 * Passes a button's action text to GACenter under the UI category.
 */
#include "services/GAProxy.h"

#include "services/GACenter.h"

namespace Kelvaran {

void GAProxy::ReportUIAction(std::string_view action) {
  GACenter::Instance().LogEvent(GACenter::CATEGORY::UI, action);
}

}  // namespace Kelvaran
