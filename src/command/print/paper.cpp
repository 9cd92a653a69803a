#include "command/print/paper.h"

#include <langinfo.h>

#include <array>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace cardprint {
namespace {

// The territories whose glibc locales give LC_PAPER the size of Letter
// (glibc 2.36's locale sources, read on Debian 12).
constexpr std::array<std::string_view, 14> kLetterTerritories = {"US", "CA", "MX", "BO", "CL", "CO", "CR",
                                                                 "GT", "NI", "PA", "PR", "SV", "VE", "PH"};

// The first of LC_ALL, LC_PAPER and LANG that is set and not empty, as the
// C library chooses a category's locale.
std::string_view LocaleNameFromEnvironment() {
  for (const char* variable : {"LC_ALL", "LC_PAPER", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return value;
  }
  return {};
}

}  // namespace

PaperSize SizeOf(Paper paper) {
  return paper == Paper::Letter ? PaperSize{215.9, 279.4} : PaperSize{210.0, 297.0};
}

std::optional<Paper> PaperNamed(std::string_view name) {
  if (name == "a4") return Paper::A4;
  if (name == "letter") return Paper::Letter;
  return std::nullopt;
}

std::optional<Paper> PaperOfSize(int widthMm, int heightMm) {
  if (widthMm == 210 && heightMm == 297) return Paper::A4;
  if (widthMm == 216 && heightMm == 279) return Paper::Letter;
  return std::nullopt;
}

Paper PaperOfLocaleName(std::string_view name) {
  // language[_territory][.codeset][@modifier]
  const std::size_t underscore = name.find('_');
  if (underscore == std::string_view::npos) return Paper::A4;
  std::string_view territory = name.substr(underscore + 1);
  territory = territory.substr(0, territory.find_first_of(".@"));
  for (std::string_view letter : kLetterTerritories) {
    if (territory == letter) return Paper::Letter;
  }
  return Paper::A4;
}

Paper LocalePaper() {
  if (std::setlocale(LC_PAPER, "")) {
    // glibc gives these two items as numbers cast to a pointer.
    const auto width = static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_WIDTH)));
    const auto height = static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_HEIGHT)));
    if (std::optional<Paper> paper = PaperOfSize(width, height)) return *paper;
  }
  return PaperOfLocaleName(LocaleNameFromEnvironment());
}

}  // namespace cardprint
