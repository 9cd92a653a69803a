// The file-call seams: a watcher on the file
// primitives, installed when the process starts, that counts every call and
// fails the ones a test arms.
#include <array>
#include <cerrno>
#include <functional>

#include "platform/file_events.h"
#include "support/file_call_listener.h"
#include "support/file_faults.h"

namespace {

using platform_file_events::Call;
using platform_file_events::Change;
using platform_file_events::Fault;

constexpr std::size_t kCallKinds = static_cast<std::size_t>(Call::WriteOut) + 1;

class CallFaults : public platform_file_events::Watcher {
 public:
  CallFaults() { platform_file_events::SetWatcher(this); }

  Fault Before(Call call) override {
    if (listener) listener();
    std::size_t kind = static_cast<std::size_t>(call);
    long count = ++counts[kind];
    if (failAt[kind] != 0 && count == failAt[kind]) {
      failAt[kind] = 0;
      return {.fail = true, .error = errors[kind] != 0 ? errors[kind] : EIO};
    }
    if (call == partialCall && partialAt != 0 && count == partialAt) {
      partialAt = 0;
      return {.fail = true, .error = ENOSPC, .keep = partialBytes};
    }
    return {};
  }
  void Changed(const Change&) override {}

  std::array<long, kCallKinds> counts{};
  std::array<long, kCallKinds> failAt{};  // count at which a call fails, 0 for none
  std::array<int, kCallKinds> errors{};
  Call partialCall = Call::Write;
  long partialAt = 0;  // write count that stops partway, 0 for none
  std::size_t partialBytes = 0;
  std::function<void()> listener;
};

CallFaults& Faults() {
  static CallFaults faults;
  return faults;
}

// Installed as the process starts, so that counts start there too.
[[maybe_unused]] CallFaults& installed = Faults();

}  // namespace

namespace platform_testing {

long FileCallCount(FileCall call) { return Faults().counts[static_cast<std::size_t>(call)]; }

void ResetFileCallCounts() {
  CallFaults& faults = Faults();
  faults.counts.fill(0);
  faults.failAt.fill(0);
  faults.partialAt = 0;
}

void FailFileCall(FileCall call, long nth, int error) {
  CallFaults& faults = Faults();
  std::size_t kind = static_cast<std::size_t>(call);
  faults.failAt[kind] = nth == 0 ? 0 : faults.counts[kind] + nth;
  faults.errors[kind] = error;
}

void FailWritePartway(long nth, UINT written, FileCall call) {
  CallFaults& faults = Faults();
  faults.partialCall = call;
  faults.partialAt = nth == 0 ? 0 : faults.counts[static_cast<std::size_t>(call)] + nth;
  faults.partialBytes = written;
}

}  // namespace platform_testing

namespace support {

void ListenToFileCalls(std::function<void()> listener) { Faults().listener = std::move(listener); }

}  // namespace support
