/*
 * Supplies the watcher for modals that no scripted user is there to answer. The first modal shown
 * is described on standard error and the process ends with a failure. The scripted user uses the
 * same description for its own reports.
 */
#include "support/unanswered_modal.h"

#include <cstdio>
#include <cstdlib>

#include "platform/modal_watch.h"

namespace support {
namespace {

using platform_testing::ModalKind;

const char* KindName(ModalKind kind) {
  switch (kind) {
    case ModalKind::MessageBox: return "message box";
    case ModalKind::InputDialog: return "input dialog";
    case ModalKind::FileDialog: return "file dialog";
    case ModalKind::Dialog: return "dialog";
  }
  return "modal";
}

class NoOneAnswers final : public platform_testing::ModalWatcher {
 public:
  void Shown(const platform_testing::ModalShowing& showing, QDialog&) override {
    std::fprintf(stderr, "A modal was shown where no one can answer it: %s\n", Describe(showing).c_str());
    std::fflush(stderr);
    // Exits before Shown can return, so the modal never gets to wait for input.
    std::_Exit(EXIT_FAILURE);
  }
  void Closed(int) override {}
};

}  // namespace

// Template and text are left out when empty, but an input or file dialog's entry is printed even
// then, as in: input dialog, caption "Add", entry "".
std::string Describe(const platform_testing::ModalShowing& showing) {
  std::string line = KindName(showing.kind);
  if (!showing.templateName.empty()) line += " on template " + showing.templateName;
  line += ", caption \"" + showing.caption + "\"";
  if (!showing.text.empty()) line += ", text \"" + showing.text + "\"";
  if (showing.kind == ModalKind::InputDialog || showing.kind == ModalKind::FileDialog) {
    line += ", entry \"" + showing.initial + "\"";
  }
  return line;
}

void EndProcessOnUnansweredModals() {
  // Static because the watcher is registered by address and must outlive this call.
  static NoOneAnswers noOne;
  platform_testing::SetModalWatcher(&noOne);
}

}  // namespace support
