// The PDF being made: Qt's PDF writer writes it into memory, and only the
// whole document is put at its name, by the base's replacement
// (core/files/whole_file.h): written beside the name, flushed, renamed
// into place, the folder flushed.  A failure, a kill, a crash or a full
// disk leaves the name as it was: absent, or the file it held before.
#pragma once

#include <QIODevice>
#include <string>

#include "core/files/failure.h"

namespace cardprint {

class PdfOutput : public QIODevice {
 public:
  PdfOutput() = default;
  ~PdfOutput() override;
  PdfOutput(const PdfOutput&) = delete;
  PdfOutput& operator=(const PdfOutput&) = delete;

  // Starts the document for `path` (a name as the system takes it).  False,
  // with Failure() set, when the name holds no plain file or its folder does
  // not exist: nothing is written then.
  bool Begin(const std::string& path);
  // Puts the whole document at the path given to Begin.  False, with
  // Failure() set, when that failed; the path is then as it was and nothing
  // is left beside it.
  bool PutInPlace();
  // The first failure, none when there was none.
  const files::FileFailure& Failure() const { return failure_; }

  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 length) override;

 private:
  std::string path_;
  std::string document_;
  files::FileFailure failure_;
};

}  // namespace cardprint
