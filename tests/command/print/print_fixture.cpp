/*
 * Builds decks on disk, runs the printer on them as a child process and turns the resulting PDF
 * into values a test can compare. The PDF readers each run a poppler tool through the shell and
 * parse what it prints. The tools' own error messages are thrown away, so a tool that fails or a
 * PDF that is absent shows up as no words, zero pages or a picture of no size, and not as an
 * exception.
 */
#include "command/print/print_fixture.h"

#include <stdlib.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace printtest {
namespace {

// The standard output of a shell command line.
std::string Output(const std::string& command) {
  std::string text;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return text;
  // Each block is appended by its length, so NUL bytes survive; a picture's pixels come through
  // here too. The command's exit status is not looked at, and one that fails gives whatever it had
  // written.
  char buffer[65536];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
  ::pclose(pipe);
  return text;
}

// Makes one shell word of the path. A quote inside it closes the quoting, adds an escaped quote
// and opens it again, so it's becomes 'it'\''s'.
std::string Quoted(const fs::path& path) {
  std::string quoted = "'";
  for (char c : path.string()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string Unescaped(std::string text) {
  // The ampersand's entity is undone last. Undone first, &amp;lt; would become &lt; and then a
  // bare <, where the page really says &lt;.
  for (auto [entity, plain] :
       {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}}) {
    for (std::size_t at; (at = text.find(entity)) != std::string::npos;)
      text.replace(at, std::strlen(entity), plain);
  }
  return text;
}

}  // namespace

std::string DeckBytes(const std::vector<Card>& cards) {
  std::string bytes;
  for (const auto& [side1, side2] : cards) {
    for (const std::string& side : {side1, side2}) {
      std::string field = side;
      // Short text is filled up with zeros and long text is cut, so the next field starts at a
      // multiple of 95. Text of 95 bytes or more leaves no NUL.
      field.resize(95, '\0');
      bytes += field;
    }
  }
  return bytes;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  // The stream is a temporary, closed at the end of the statement, so the bytes are out of its
  // buffer before a program is started on the file. Earlier content is replaced.
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

ScratchFolder::ScratchFolder() {
  // An array, since mkdtemp writes the chosen name over the X's in place.
  char name[] = "/tmp/lexmora-print-test.XXXXXX";
  if (!::mkdtemp(name)) throw std::runtime_error("no scratch folder");
  path_ = name;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::vector<std::string> ScratchFolder::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path_)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

Printed Print(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& set) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const auto& [name, value] : set) {
    if (value.empty()) {
      environment.remove(QString::fromStdString(name));
    } else {
      environment.insert(QString::fromStdString(name), QString::fromStdString(value));
    }
  }
  QStringList list;
  for (const std::string& argument : arguments) list << QString::fromStdString(argument);
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(LEXMORA_CARDS_PRINT), list);
  process.closeWriteChannel();
  Printed run;
  // The wait fails after two minutes and also when the program could not be started; a crash ends
  // the wait but is no normal exit. In each case the status stays at -1.
  if (process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit) {
    run.status = process.exitCode();
  } else {
    process.kill();
    process.waitForFinished(5000);
  }
  run.out = process.readAllStandardOutput().toStdString();
  run.err = process.readAllStandardError().toStdString();
  return run;
}

std::vector<Word> Words(const fs::path& pdf, int page) {
  const std::string html = Output("pdftotext -bbox -f " + std::to_string(page) + " -l " +
                                  std::to_string(page) + " " + Quoted(pdf) + " - 2>/dev/null");
  static const std::regex word(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
  std::vector<Word> words;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    words.push_back(Word{Unescaped(m[5]), std::stod(m[1]) * kMmPerPoint, std::stod(m[2]) * kMmPerPoint,
                         std::stod(m[3]) * kMmPerPoint, std::stod(m[4]) * kMmPerPoint});
  }
  return words;
}

std::vector<Word> WordsStarting(const std::vector<Word>& words, const std::string& prefix) {
  std::vector<Word> found;
  for (const Word& w : words) {
    if (w.text.rfind(prefix, 0) == 0) found.push_back(w);
  }
  // Rows are told apart by more than a millimetre; within a row, by x.
  std::sort(found.begin(), found.end(), [](const Word& a, const Word& b) {
    if (std::abs(a.yMin - b.yMin) > 1.0) return a.yMin < b.yMin;
    return a.xMin < b.xMin;
  });
  return found;
}

PdfInfo Info(const fs::path& pdf) {
  std::istringstream lines(Output("pdfinfo " + Quoted(pdf) + " 2>/dev/null"));
  PdfInfo info;
  for (std::string line; std::getline(lines, line);) {
    auto value = [&](const char* key) {
      std::string rest = line.substr(std::strlen(key));
      // With nothing but spaces after the key the search gives npos, which min turns into the
      // length, so the value is empty where substr would throw.
      return rest.substr(std::min(rest.find_first_not_of(' '), rest.size()));
    };
    if (line.rfind("Pages:", 0) == 0) info.pages = std::stoi(value("Pages:"));
    if (line.rfind("Title:", 0) == 0) info.title = value("Title:");
    if (line.rfind("Creator:", 0) == 0) info.creator = value("Creator:");
    if (line.rfind("Page size:", 0) == 0)
      std::sscanf(value("Page size:").c_str(), "%lf x %lf", &info.widthPt, &info.heightPt);
  }
  return info;
}

Picture::Picture(const fs::path& pdf, int page, int dpi) : dpi_(dpi) {
  const std::string pgm = Output("pdftoppm -gray -r " + std::to_string(dpi) + " -f " + std::to_string(page) +
                                 " -l " + std::to_string(page) + " " + Quoted(pdf) + " 2>/dev/null");
  // P5, width, height, 255, one byte a pixel.
  std::istringstream header(pgm);
  std::string magic;
  int maximum = 0;
  header >> magic >> width_ >> height_ >> maximum;
  if (magic != "P5" || maximum != 255) {
    width_ = height_ = 0;
    return;
  }
  // One whitespace byte parts the maximum from the pixels. With "P5", "827 1170" and "255" each on
  // a line, reading stops at offset 15 and the pixels start at 16.
  const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;
  pixels_ = pgm.substr(start);
  // Too few pixels also make the picture empty, so that At, which checks only against width and
  // height, cannot index past the end.
  if (pixels_.size() < static_cast<std::size_t>(width_) * height_) width_ = height_ = 0;
}

int Picture::At(double xMm, double yMm) const {
  // At 100 dpi, 25.4 mm is pixel 100. floor takes -0.1 mm to pixel -1, off the page, where a plain
  // cast would give 0.
  const int x = static_cast<int>(std::floor(xMm / 25.4 * dpi_));
  const int y = static_cast<int>(std::floor(yMm / 25.4 * dpi_));
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 255;
  return static_cast<unsigned char>(pixels_[static_cast<std::size_t>(y) * width_ + x]);
}

int Picture::DarkestNear(double xMm, double yMm, double radiusMm) const {
  int darkest = 255;
  // Half a pixel, 0.127 mm at 100 dpi, so that pixels are not stepped over. The area searched is a
  // square reaching radiusMm each way.
  const double step = 25.4 / dpi_ / 2;
  for (double dx = -radiusMm; dx <= radiusMm; dx += step) {
    for (double dy = -radiusMm; dy <= radiusMm; dy += step)
      darkest = std::min(darkest, At(xMm + dx, yMm + dy));
  }
  return darkest;
}

}  // namespace printtest
