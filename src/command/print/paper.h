// The paper a printout is laid out for: A4 or Letter, named on the command
// line or taken from the locale.  Plain C++.
#pragma once

#include <optional>
#include <string_view>

namespace cardprint {

enum class Paper { A4, Letter };

struct PaperSize {
  double widthMm;
  double heightMm;
};

// The sheet's size, portrait.
PaperSize SizeOf(Paper paper);

// The paper named on the command line, "a4" or "letter"; nullopt for any
// other name.
std::optional<Paper> PaperNamed(std::string_view name);

// The paper whose size the locale data gives (in whole millimetres, as
// glibc's LC_PAPER does); nullopt for any other size.
std::optional<Paper> PaperOfSize(int widthMm, int heightMm);

// The paper of a locale name such as "en_US.UTF-8" or "fr_CA": Letter for
// the territories whose locales use it, A4 for every other name and for
// names with no territory ("C", "POSIX", "").
Paper PaperOfLocaleName(std::string_view name);

// The user's paper: the size the locale's LC_PAPER data gives when the
// system has that locale, otherwise the paper of the locale's name
// (LC_ALL, LC_PAPER, LANG, the first that is set), A4 where neither tells.
// Sets the process's LC_PAPER category from the environment.
Paper LocalePaper();

}  // namespace cardprint
