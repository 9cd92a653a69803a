// The package module found and loaded with dlopen.
#include "command/cli/package_formats.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace cardtool {

const cardformats::PackageFormats* PackageFormats(std::string& why) {
  static std::string failed;
  static const cardformats::PackageFormats* formats = [] {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    const char kModule[] = "lexmora-cards-packages.so";
    std::string tried;
    for (const fs::path& candidate :
         {self.parent_path() / kModule, self.parent_path().parent_path() / "libexec" / "lexmora" / kModule}) {
      if (error || ::access(candidate.c_str(), R_OK) != 0) continue;
      // Lazily: the module's calls into its libraries are bound as they are
      // first made, which saves the start of an import a few milliseconds.
      void* module = ::dlopen(candidate.c_str(), RTLD_LAZY | RTLD_LOCAL);
      if (module == nullptr) {
        failed = candidate.string() + ": cannot be loaded: " + ::dlerror();
        return static_cast<const cardformats::PackageFormats*>(nullptr);
      }
      using Entry = const cardformats::PackageFormats* (*)();
      auto entry = reinterpret_cast<Entry>(::dlsym(module, "LexmoraPackageFormats"));
      if (entry != nullptr) return entry();
      failed = candidate.string() + ": is not the package formats' module";
      return static_cast<const cardformats::PackageFormats*>(nullptr);
    }
    failed =
        "the package formats' module lexmora-cards-packages.so is missing; "
        "Anki packages and Mnemosyne card sets need the whole lexmora package";
    return static_cast<const cardformats::PackageFormats*>(nullptr);
  }();
  if (formats == nullptr) why = failed;
  return formats;
}

}  // namespace cardtool
