/*
 * Opens the libnotify session for the lifetime of the object and sends one notification per Post,
 * reporting failure as text.
 */
#include "platform/desktop/DesktopNotifier.hpp"

#include <libnotify/notify.h>

namespace zelvuna {

DesktopNotifier::DesktopNotifier() : ready_(notify_init("Zelvuna")) {}

DesktopNotifier::~DesktopNotifier() {
  if (ready_) notify_uninit();
}

bool DesktopNotifier::Post(const std::string& title, const std::string& text, std::string& why) {
  if (!ready_) {
    why = "the notification service could not be reached";
    return false;
  }
  NotifyNotification* n = notify_notification_new(title.c_str(), text.c_str(), nullptr);
  if (!n) {
    why = "the notification could not be made";
    return false;
  }
  GError* error = nullptr;
  const bool shown = notify_notification_show(n, &error);
  // The service can fail without giving an error object, hence the fallback text. The message is
  // copied before the error is freed.
  if (!shown) why = error && error->message ? error->message : "the notification service refused it";
  if (error) g_error_free(error);
  g_object_unref(G_OBJECT(n));
  return shown;
}

}  // namespace zelvuna
