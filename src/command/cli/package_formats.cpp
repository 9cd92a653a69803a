// The package module found and loaded with dlopen.
#include "command/cli/package_formats.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "command/cli/say.h"

namespace cardtool {

const cardformats::PackageFormats* PackageFormats() {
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
        Say(candidate.string(), std::string("cannot be loaded: ") + ::dlerror());
        return static_cast<const cardformats::PackageFormats*>(nullptr);
      }
      using Entry = const cardformats::PackageFormats* (*)();
      auto entry = reinterpret_cast<Entry>(::dlsym(module, "LexmoraPackageFormats"));
      if (entry != nullptr) return entry();
      Say(candidate.string(), "is not the package formats' module");
      return static_cast<const cardformats::PackageFormats*>(nullptr);
    }
    Say("",
        "the package formats' module lexmora-cards-packages.so is missing; "
        "Anki packages and Mnemosyne card sets need the whole lexmora package");
    return static_cast<const cardformats::PackageFormats*>(nullptr);
  }();
  return formats;
}

bool LooksLikeZip(std::string_view bytes) {
  // An entry's header, or the end of an archive with no entries.
  const std::string_view start = bytes.substr(0, 4);
  return start == std::string_view("PK\x03\x04", 4) || start == std::string_view("PK\x05\x06", 4);
}

}  // namespace cardtool
