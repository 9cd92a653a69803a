// libzip over a buffer in memory, for reading.
#include "command/formats/zip_archive.h"

#include <zip.h>

namespace cardformats {

struct ZipReader::Archive {
  zip_t* zip = nullptr;
  ~Archive() {
    if (zip != nullptr) zip_discard(zip);
  }
};

ZipReader::ZipReader(std::string_view bytes) : archive_(std::make_unique<Archive>()) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (source != nullptr) {
    // ZIP_CHECKCONS: the local headers must agree with the central directory.
    archive_->zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (archive_->zip == nullptr) zip_source_free(source);
  }
  if (archive_->zip == nullptr) error_ = zip_error_strerror(&error);
  zip_error_fini(&error);
}

ZipReader::~ZipReader() = default;

bool ZipReader::Ok() const { return archive_->zip != nullptr; }

const std::string& ZipReader::Error() const { return error_; }

std::vector<std::string> ZipReader::Names() const {
  std::vector<std::string> names;
  if (!Ok()) return names;
  const zip_int64_t count = zip_get_num_entries(archive_->zip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive_->zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    names.emplace_back(name != nullptr ? name : "");
  }
  return names;
}

bool ZipReader::Has(std::string_view name) const {
  return Ok() && zip_name_locate(archive_->zip, std::string(name).c_str(), ZIP_FL_ENC_RAW) >= 0;
}

bool ZipReader::Unpack(std::string_view name, std::size_t& budget, std::string& out, std::string& why) const {
  out.clear();
  const zip_int64_t index =
      Ok() ? zip_name_locate(archive_->zip, std::string(name).c_str(), ZIP_FL_ENC_RAW) : -1;
  if (index < 0) {
    why = "it holds no " + std::string(name);
    return false;
  }
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive_->zip, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
      (stat.valid & ZIP_STAT_SIZE) == 0) {
    why = std::string(name) + " cannot be read: " + zip_strerror(archive_->zip);
    return false;
  }
  const auto tooBig = [&] {
    why = std::string(name) + " would unpack to " + std::to_string((stat.size >> 20) + 1) +
          " MiB, past what the 32767 cards of a card file could need; not unpacked";
    return false;
  };
  if (stat.size > budget) return tooBig();
  zip_file_t* file = zip_fopen_index(archive_->zip, static_cast<zip_uint64_t>(index), 0);
  if (file == nullptr) {
    why = std::string(name) + " cannot be unpacked: " + zip_strerror(archive_->zip);
    return false;
  }
  // The declared size is only a claim: read at most one byte past it, so
  // that an entry that unpacks to more is caught without unpacking it all.
  out.resize(static_cast<std::size_t>(stat.size) + 1);
  std::size_t got = 0;
  bool ok = true;
  while (got < out.size()) {
    const zip_int64_t n = zip_fread(file, out.data() + got, out.size() - got);
    if (n < 0) {
      why = std::string(name) + " is damaged: " + zip_file_strerror(file);
      ok = false;
      break;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  zip_fclose(file);
  if (!ok) return false;
  if (got != stat.size) {
    why = std::string(name) + " is damaged: it unpacks to another size than it declares";
    return false;
  }
  out.resize(got);
  budget -= got;
  return true;
}

}  // namespace cardformats
