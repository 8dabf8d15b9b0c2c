#pragma once
// The desktop's share sheet: a chooser drawn in the game (the panel `panelPaylas`) that copies the
// text to the clipboard, opens an e-mail draft or opens the messaging app's web link. A request
// that names the messaging app opens its link at once, without the chooser. The only links it opens
// are the ones it builds itself (ShareLinks), and they go to the device like every other link.

#include <optional>

#include "platform/engine/Clipboard.hpp"
#include "platform/engine/Device.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/ShareSheet.hpp"

namespace zelvuna {

class Node;

class ChooserShareSheet : public ShareSheet {
 public:
  static constexpr const char* kResultShared = "Shared";
  static constexpr const char* kResultNotShared = "NotShared";
  static constexpr const char* kAppClipboard = "clipboard";
  static constexpr const char* kAppMail = "mailto";

  // `clipboard` may be null (a desktop without one): copying then fails and says so.
  ChooserShareSheet(Device& device, Clipboard* clipboard, Log& log);

  void Share(const ShareRequest& request, ResultCallback done) override;

  // The chooser's panel, hidden until a share opens it. Without one the sheet cannot open.
  void Attach(Node* panel);
  bool IsOpen() const { return pending_.has_value(); }

  // The chooser's buttons.
  void ShareCopy();
  void ShareEmail();
  void ShareMessaging();
  void CloseShare();

 private:
  struct Pending {
    ShareRequest request;
    ResultCallback done;
  };
  void OpenAndFinish(const std::string& link, const std::string& app);
  void Finish(const std::string& result, const std::string& app);

  Device& device_;
  Clipboard* clipboard_;
  Log& log_;
  Node* panel_ = nullptr;
  std::optional<Pending> pending_;
};

}  // namespace zelvuna
