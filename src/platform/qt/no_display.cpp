#include "qt/no_display.h"

#include <QApplication>
#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A message of Qt's while the application is being made: held back until
// it is known whether the application could be made.
struct HeldMessage {
  QtMsgType type;
  QByteArray category;
  QString text;
};

std::vector<HeldMessage>* held = nullptr;
QtMessageHandler passedOn = nullptr;

// What stands in the brackets of the one line.
std::string WhyNoDisplay(const char* display, const char* waylandDisplay) {
  const bool x11 = display != nullptr && *display != '\0';
  const bool wayland = waylandDisplay != nullptr && *waylandDisplay != '\0';
  if (!x11 && !wayland) return "DISPLAY and WAYLAND_DISPLAY are not set";
  std::string why;
  if (x11) why += std::string("DISPLAY ") + display;
  if (x11 && wayland) why += " and ";
  if (wayland) why += std::string("WAYLAND_DISPLAY ") + waylandDisplay;
  return why + " cannot be reached";
}

// Qt's own fatal message, when it is not about reaching a display: a
// platform plugin missing or broken, which the line then names.
bool AboutADisplay(const std::vector<HeldMessage>& messages) {
  for (const HeldMessage& message : messages) {
    if (message.text.contains(QLatin1String("connect to display"), Qt::CaseInsensitive) ||
        message.text.contains(QLatin1String("wl_display"), Qt::CaseInsensitive)) {
      return true;
    }
  }
  return false;
}

void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type != QtFatalMsg) {
    held->push_back(HeldMessage{type, QByteArray(context.category ? context.category : ""), text});
    return;
  }
  // Qt would abort next: the process ends here instead, with one line.
  const bool noDisplay = AboutADisplay(*held) ||
                         (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr);
  if (noDisplay) {
    std::fprintf(stderr, "lexmora: no display to show the window on (%s)\n",
                 WhyNoDisplay(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY")).c_str());
  } else {
    const QString first = text.section(QLatin1Char('\n'), 0, 0);
    std::fprintf(stderr, "lexmora: no window system could be started (%s)\n", qPrintable(first));
  }
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace

QApplication* MakeApplicationOrSayNoDisplay(int& argc, char** argv) {
  std::vector<HeldMessage> messages;
  held = &messages;
  passedOn = qInstallMessageHandler(Hold);
  auto* application = new QApplication(argc, argv);
  qInstallMessageHandler(passedOn);
  held = nullptr;
  for (const HeldMessage& message : messages) {
    const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
    if (passedOn) {
      passedOn(message.type, context, message.text);
    } else {
      std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(message.type, context, message.text)));
    }
  }
  return application;
}
