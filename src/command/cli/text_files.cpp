/*
 * Routes "-" to the process's open descriptors and other names to the base's file calls, whose
 * failures are returned unchanged.
 */
#include "command/cli/text_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "core/files/whole_file.h"

namespace cardtool {

std::string ShownName(const std::string& name, bool output) {
  if (name == "-") return output ? "standard output" : "standard input";
  return name;
}

files::FileFailure ReadWhole(const std::string& name, std::string& bytes) {
  if (name == "-") return files::ReadOpenFile(STDIN_FILENO, bytes, MaxInputBytes);
  return files::ReadInput(name, bytes, MaxInputBytes);
}

files::FileFailure WriteWhole(const std::string& name, std::string_view bytes) {
  if (name != "-") return files::ReplaceFile(name, bytes);
  // Text still in stdio's buffer must go first, since WriteAll writes straight to the descriptor
  // and would overtake it.
  if (std::fflush(stdout) != 0) return files::FailureOf(errno, true);
  return files::WriteAll(STDOUT_FILENO, bytes);
}

}  // namespace cardtool
