/*
 * Builds each message as one line for standard error and words file failures for it. Standard
 * output's failure is remembered in a static flag, so later checks return true without a second
 * message.
 */
#include "command/cli/say.h"

#include <cerrno>
#include <cstdio>
#include <string>

namespace cardtool {

void Say(std::string_view where, std::string_view text) {
  std::string line = "lexmora-cards: ";
  if (!where.empty()) line.append(where).append(": ");
  line.append(text).append("\n");
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void Say(std::string_view where, std::size_t line, std::string_view text) {
  Say(std::string(where) + ":" + std::to_string(line), text);
}

std::string ReadFailure(const files::FileFailure& failure) {
  using files::Failure;
  // These kinds' sentences stand alone, without the "cannot be read" prefix.
  if (failure.kind == Failure::Missing || failure.kind == Failure::Busy) return files::Sentence(failure);
  return "cannot be read: " + files::Sentence(failure);
}

std::string WriteFailure(const files::FileFailure& failure) {
  using files::Failure;
  if (failure.kind == Failure::Busy || failure.kind == Failure::Exists) return files::Sentence(failure);
  return "cannot be written: " + files::Sentence(failure);
}

bool StandardOutputFailed() {
  static bool said = false;
  if (said) return true;
  // Flushing brings out an error still hidden in the buffer; ferror catches one from an earlier
  // write.
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return false;
  said = true;
  if (errno != EPIPE) Say("standard output", "cannot be written");
  return true;
}

}  // namespace cardtool
