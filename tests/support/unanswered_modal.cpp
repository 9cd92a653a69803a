#include "support/unanswered_modal.h"

#include <cstdio>
#include <cstdlib>

#include "platform/modal_watch.h"

namespace support {
namespace {

class NoOneAnswers final : public platform_testing::ModalWatcher {
 public:
  void Shown(const platform_testing::ModalShowing& showing, QDialog&) override {
    std::fprintf(stderr, "A modal was shown where no one can answer it: %s\n",
                 platform_testing::Describe(showing).c_str());
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
  }
  void Closed(int) override {}
};

}  // namespace

void EndProcessOnUnansweredModals() {
  static NoOneAnswers noOne;
  platform_testing::SetModalWatcher(&noOne);
}

}  // namespace support
