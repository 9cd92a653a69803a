// The PDF file being written: made beside its final name, nameless while
// the system allows (Linux's O_TMPFILE), otherwise hidden under a name of
// its own that is removed on failure and on an interrupt, a hang-up or a
// termination signal.  Only a whole, flushed file is put at the final
// name, in one step, so a failure, a kill, a crash or a full disk leaves
// the name as it was: absent, or the file it held before.
#pragma once

#include <QIODevice>
#include <string>

namespace cardprint {

class PdfOutput : public QIODevice {
 public:
  PdfOutput() = default;
  ~PdfOutput() override;
  PdfOutput(const PdfOutput&) = delete;
  PdfOutput& operator=(const PdfOutput&) = delete;

  // Starts the file for `path` (a name as the system takes it) in the
  // folder that holds it.  False, with Error() set, when that cannot be.
  bool Begin(const std::string& path);
  // Writes what is buffered, makes the file durable, puts it at the path
  // given to Begin and makes the folder's entry durable.  False, with
  // Error() set, when any of that failed; the path is then as it was and
  // the file being written is gone.
  bool PutInPlace();
  // The errno of the first failure, 0 when none.
  int Error() const { return error_; }

  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 length) override;

 private:
  bool Flush();
  bool Fail(int error);
  void Discard();

  std::string path_;
  std::string folder_;
  std::string hiddenName_;  // the file's name while written; empty while nameless
  int fd_ = -1;
  int error_ = 0;
  std::string buffer_;
};

}  // namespace cardprint
