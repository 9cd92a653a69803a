// The floors of lexmora-cards' benchmark: the least a program must do for
// each of its commands, in plain C++ with no checks.
//
//   cards_command_floor import ROWS.tsv DECK.LXM  reads the rows, writes the
//       deck beside its name, makes it durable, renames it into place and
//       makes the rename durable (a power cut may otherwise undo it);
//   cards_command_floor export DECK.LXM OUT.tsv   reads the deck, writes its
//       texts a card a line, and puts them in place as import does: the
//       command's outputs are all made durable before they are renamed;
//   cards_command_floor check DECK.LXM            reads the deck;
//   cards_command_floor write DECK.LXM NEW.LXM    is handed a finished
//       deck's bytes (DECK.LXM) and only writes them as NEW.LXM
//       crash-safely: beside its name, made durable, renamed into place,
//       the rename made durable.  Import can do no less than this.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string ReadAll(const char* path) {
  std::string bytes;
  int fd = ::open(path, O_RDONLY);
  if (fd < 0) return bytes;
  char block[1 << 16];
  for (ssize_t got; (got = ::read(fd, block, sizeof block)) > 0;)
    bytes.append(block, static_cast<std::size_t>(got));
  ::close(fd);
  return bytes;
}

bool WriteAll(int fd, const std::string& bytes) {
  return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

// Writes `bytes` beside `path`, makes them durable, renames them into place
// and makes the rename durable.
int PutInPlace(const char* path, const std::string& bytes) {
  const std::string beside = std::string(path) + ".new";
  int fd = ::open(beside.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || !WriteAll(fd, bytes) || ::fsync(fd) != 0 || ::close(fd) != 0) return 2;
  if (::rename(beside.c_str(), path) != 0) return 2;
  std::string folder = path;
  folder = folder.find('/') == std::string::npos ? "." : folder.substr(0, folder.rfind('/') + 1);
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  return dir >= 0 && ::fsync(dir) == 0 && ::close(dir) == 0 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string command = argv[1];
  const std::string in = ReadAll(argv[2]);
  if (command == "check") return in.size() % 190 == 0 ? 0 : 1;
  if (argc < 4) return 2;
  std::string out;
  if (command == "import") {
    out.reserve(in.size() * 4);
    std::size_t start = 0;
    while (start < in.size()) {
      std::size_t end = in.find('\n', start);
      if (end == std::string::npos) end = in.size();
      const std::size_t tab = in.find('\t', start);
      char record[190] = {};
      std::memcpy(record, in.data() + start, tab - start);
      std::memcpy(record + 95, in.data() + tab + 1, end - tab - 1);
      out.append(record, sizeof record);
      start = end + 1;
    }
    return PutInPlace(argv[3], out);
  }
  if (command == "write") return PutInPlace(argv[3], in);
  for (std::size_t at = 0; at + 190 <= in.size(); at += 190) {
    out += in.c_str() + at;
    out += '\t';
    out += in.c_str() + at + 95;
    out += '\n';
  }
  return PutInPlace(argv[3], out);
}
