// Power cuts replayed: every change the file layer makes to the file
// system recorded, and the states a power cut at any point of them can
// leave, for tests that a command leaves the old or the new file whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_events.h"

namespace support {

// Records every change while it lives, passing the calls on to the watcher
// it takes over from (the test library's fault seam).
class ChangeRecorder : public platform_file_events::Watcher {
 public:
  ChangeRecorder();
  ~ChangeRecorder() override;
  ChangeRecorder(const ChangeRecorder&) = delete;
  ChangeRecorder& operator=(const ChangeRecorder&) = delete;
  platform_file_events::Fault Before(platform_file_events::Call call) override;
  void Changed(const platform_file_events::Change& change) override;

  std::vector<platform_file_events::Change> changes;

 private:
  platform_file_events::Watcher* previous_;
};

// The files of one directory: names to files, files to their bytes and
// permission bits.
struct FileSystemState {
  struct File {
    std::string bytes;
    std::int64_t mode = 0644;
  };
  std::map<std::string, std::uint64_t> names;
  std::map<std::uint64_t, File> files;

  // The plain files of `directory` as they are now.
  static FileSystemState Read(const std::filesystem::path& directory);
  void Apply(const platform_file_events::Change& change);
  // The file `path` names, if any.
  std::optional<File> At(const std::string& path) const;
  // Puts the files in the directory `into`, each by its name, with their
  // second names and their permission bits.
  void Write(const std::filesystem::path& into) const;
};

// The states a power cut before change `cut` can leave: what was flushed
// (a file's changes by its flush, a change of names by its folder's) is
// on disk; of the rest, all, an initial run, all but those of one file, or
// all but the changes of names.
std::vector<FileSystemState> StatesAtCut(const FileSystemState& before,
                                         const std::vector<platform_file_events::Change>& changes,
                                         std::size_t cut);

}  // namespace support
