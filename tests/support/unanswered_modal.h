// Modals that nothing in a test process answers.
#pragma once

#include <string>

#include "platform/modal_watch.h"

namespace support {

// A one-line description of a modal, for failure messages.
std::string Describe(const platform_testing::ModalShowing& showing);

// From now on a modal shown while no other watcher is installed (see
// platform/modal_watch.h) ends the process with a failure that names it:
// on Qt's offscreen platform no one could ever answer it.
void EndProcessOnUnansweredModals();

}  // namespace support
