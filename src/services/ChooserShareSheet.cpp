/*
 * Turns a share request into a single result for its callback, either at once or after the player
 * chooses in the panel. Share stores an untargeted request in pending_ and shows the panel; the
 * button methods do nothing unless a request is stored. Their outcomes go through Finish, which
 * clears the request and hides the panel, except that a failed copy leaves both in place.
 */
#include "services/ChooserShareSheet.hpp"

#include <utility>

#include "platform/engine/Node.hpp"
#include "services/ShareLinks.hpp"

namespace zelvuna {

ChooserShareSheet::ChooserShareSheet(Device& device, Clipboard* clipboard, Log& log)
    : device_(device), clipboard_(clipboard), log_(log) {}

void ChooserShareSheet::Attach(Node* panel) {
  panel_ = panel;
  if (panel_) panel_->SetActive(false);
}

void ChooserShareSheet::Share(const ShareRequest& request, ResultCallback done) {
  // A named target never touches pending_, so a chooser already open keeps its own request and
  // callback.
  if (!request.target.empty()) {
    if (request.target != kMessagingApp) {
      log_.Error("share: no way to reach the app " + request.target + " on this desktop");
      if (done) done(kResultNotShared, "");
      return;
    }
    bool opened = device_.OpenUrl(MessagingLink(request.text));
    if (!opened) log_.Error("share: the messaging app could not be opened on this desktop");
    if (done) done(opened ? kResultShared : kResultFailed, opened ? request.target : "");
    return;
  }
  // A new request replaces one the player has not answered yet.
  if (pending_) Finish(kResultNotShared, "");
  if (!panel_) {
    log_.Error("share: the chooser is missing from the scene");
    if (done) done(kResultNotShared, "");
    return;
  }
  pending_ = Pending{request, std::move(done)};
  panel_->SetActive(true);
}

void ChooserShareSheet::ShareCopy() {
  if (!pending_) return;
  std::string why;
  // Set here because SetText, which otherwise fills in the reason, is not called without a
  // clipboard.
  if (!clipboard_) why = "this desktop has no clipboard";
  if (clipboard_ && clipboard_->SetText(pending_->request.text, why)) {
    Finish(kResultShared, kAppClipboard);
    return;
  }
  // The chooser stays open: the player can still pick another way.
  log_.Error("share: the text could not be copied (" + why + ")");
}

void ChooserShareSheet::ShareEmail() {
  if (!pending_) return;
  OpenAndFinish(MailLink(pending_->request.subject, pending_->request.text), kAppMail);
}

void ChooserShareSheet::ShareMessaging() {
  if (!pending_) return;
  OpenAndFinish(MessagingLink(pending_->request.text), kMessagingApp);
}

void ChooserShareSheet::OpenAndFinish(const std::string& link, const std::string& app) {
  if (device_.OpenUrl(link)) {
    Finish(kResultShared, app);
    return;
  }
  log_.Error("share: " + app + " could not be opened on this desktop");
  Finish(kResultFailed, "");
}

void ChooserShareSheet::CloseShare() {
  if (!pending_) return;
  Finish(kResultNotShared, "");
}

void ChooserShareSheet::Finish(const std::string& result, const std::string& app) {
  // The callback is moved out before reset destroys it, and runs last: by then IsOpen is false, so
  // it may call Share again without its new request being cleared or its panel hidden.
  ResultCallback done = std::move(pending_->done);
  pending_.reset();
  if (panel_) panel_->SetActive(false);
  if (done) done(result, app);
}

}  // namespace zelvuna
