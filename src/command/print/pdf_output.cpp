/*
 * Gathers what is written to the device in a string, and replaces the file named to Begin only in
 * PutInPlace. The first failure sticks: later writes and PutInPlace refuse at once.
 */
#include "command/print/pdf_output.h"

#include <new>

#include "core/files/whole_file.h"

namespace cardprint {

PdfOutput::~PdfOutput() {
  if (isOpen()) QIODevice::close();
}

bool PdfOutput::Begin(const std::string& path) {
  path_ = path;
  failure_ = files::CheckOutput(path);
  if (failure_) return false;
  return QIODevice::open(QIODevice::WriteOnly);
}

qint64 PdfOutput::writeData(const char* data, qint64 length) {
  if (failure_) return -1;
  try {
    document_.append(data, static_cast<std::size_t>(length));
  } catch (const std::bad_alloc&) {
    // Caught here so that the caller gets a failed write, not an exception.
    failure_.kind = files::Failure::OutOfMemory;
    return -1;
  }
  return length;
}

bool PdfOutput::PutInPlace() {
  if (failure_) return false;
  if (isOpen()) QIODevice::close();
  failure_ = files::ReplaceFile(path_, document_);
  return !failure_;
}

}  // namespace cardprint
