// Print: handed to the printing program, which alone loads the toolkit, so
// that the other commands start as a plain program does.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "command/cli/commands.h"

namespace cardtool {
namespace {

// The printing program, found beside this one (in a build) or in the
// package's private folder, never through the search path.
std::string PrintingProgram() {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  for (const fs::path& candidate :
       {self.parent_path() / "lexmora-cards-print",
        self.parent_path().parent_path() / "libexec" / "lexmora" / "lexmora-cards-print"}) {
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

}  // namespace

Status Print(const std::vector<std::string>& arguments) {
  const std::string program = PrintingProgram();
  if (program.empty()) {
    Say("", "the printing program lexmora-cards-print is missing; printing needs the whole lexmora package");
    return kTrouble;
  }
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  ::execv(program.c_str(), argv.data());
  Say(program, std::string("cannot be started: ") + std::strerror(errno));
  return kTrouble;
}

}  // namespace cardtool
