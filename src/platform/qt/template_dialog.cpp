#include "qt/template_dialog.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <vector>

#include "platform/user.h"
#include "qt/accessibility.h"
#include "qt/accessible_parts.h"
#include "qt/gdi_objects.h"
#include "qt/qt_text.h"

namespace {

// The font of templates that name none, the window system's own: its
// character cell (8 x 15 pixels at 96 dots per inch) is close to the one
// the templates were laid out for, so that their texts fit.  It is as large
// as the desktop's font where that is larger: the dialog's units grow with
// it, and the whole dialog in proportion.
constexpr const char* kSystemFontFamily = "DejaVu Sans";
constexpr int kSystemFontPointSize = 10;
// Icons are drawn at the window system's icon size.
constexpr int kIconSize = 32;
// How far a dialog reaches below its lowest text at the least, in vertical
// dialog units: half a line.  About's last line ends a unit above its
// template's bottom edge, where the text's last pixels touched the frame.
constexpr int kTextMarginUnits = 4;

// The size of the desktop's font (the application's), in points.
qreal DesktopPointSize() {
  const QFont desktop = QGuiApplication::font();
  if (desktop.pointSizeF() > 0) return desktop.pointSizeF();
  const QScreen* screen = QGuiApplication::primaryScreen();
  const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96;
  return desktop.pixelSize() > 0 ? desktop.pixelSize() * 72 / dpi : 0;
}

// The font of a template (the system font when it names none).
QFont DialogFont(const DialogTemplate& layout) {
  QFont font;
  if (layout.FontName != nullptr) {
    font = QFont(platform_text::ToQString(layout.FontName), layout.PointSize > 0 ? layout.PointSize : 8);
  } else {
    font = QFont(kSystemFontFamily);
    font.setPointSizeF(std::max<qreal>(kSystemFontPointSize, DesktopPointSize()));
  }
  font.setStyleHint(QFont::SansSerif);
  return font;
}

// The average character width and the height of `font`, in pixels.
QSize DialogBaseUnits(const QFont& font) {
  QFontMetrics metrics(font);
  const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  int width = (metrics.horizontalAdvance(letters) + 26) / 52;
  return QSize(width, metrics.height());
}

// Whether `item` is a static text with something to read.
bool IsText(const DialogItemTemplate& item) {
  const DWORD kind = item.Style & 0x0F;
  return item.Class == ControlClass::Static && kind != SS_ICON && kind != SS_BLACKFRAME &&
         item.Text != nullptr && *item.Text != '\0';
}

// The template's height, or more where its lowest text would come closer
// to the bottom edge than the margin, in dialog units.
int HeightClearOfTexts(const DialogTemplate& layout) {
  int height = layout.CY;
  for (const DialogItemTemplate& item : layout.Items) {
    if (IsText(item)) height = std::max(height, item.Y + item.CY + kTextMarginUnits);
  }
  return height;
}

// Names `control` after `label`, the last static text's, when it is a
// field; a static text becomes the label for the next field.
void NameAfterLabel(const DialogItemTemplate& item, QWidget* control, QString& label) {
  if (item.Class == ControlClass::Static) {
    if (IsText(item)) label = platform_text::ToQString(item.Text).remove(QLatin1Char('&'));
    return;
  }
  if (item.Class == ControlClass::Button || label.isEmpty()) return;
  control->setAccessibleName(label);
  label.clear();
}

// Whether the template holds nothing to type in or choose from, so that its
// texts label no field and say what the dialog is.
bool TextsDescribeDialog(const DialogTemplate& layout) {
  return std::none_of(layout.Items.begin(), layout.Items.end(), [](const DialogItemTemplate& item) {
    return item.Class == ControlClass::Edit || item.Class == ControlClass::ListBox;
  });
}

// The texts of the template in reading order: line by line from the top,
// and along a line from the left.
QString TextsInReadingOrder(const DialogTemplate& layout) {
  std::vector<const DialogItemTemplate*> texts;
  for (const DialogItemTemplate& item : layout.Items) {
    if (IsText(item)) texts.push_back(&item);
  }
  std::stable_sort(texts.begin(), texts.end(), [](const DialogItemTemplate* a, const DialogItemTemplate* b) {
    return a->Y != b->Y ? a->Y < b->Y : a->X < b->X;
  });
  QStringList lines;
  for (const DialogItemTemplate* item : texts) lines << platform_text::ToQString(item->Text);
  return lines.join(QLatin1Char('\n'));
}

// Workaround (Orca 43; docs/desktops.md, "Workarounds").
// A static text of a dialog that its texts describe.  The dialog's
// description carries it; the text says it labels its dialog, so that a
// tool that reads the loose texts of a dialog, or else its description,
// reads each text once and all of them in reading order.
class DescribingText final : public QAccessibleWidget {
 public:
  explicit DescribingText(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
      return static_cast<const QLabel*>(widget())->text();
    }
    return QAccessibleWidget::text(kind);
  }

  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override {
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> found = QAccessibleWidget::relations(match);
    if (match & QAccessible::Labelled) {
      if (QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(widget()->window())) {
        found.append({dialog, QAccessible::Labelled});
      }
    }
    return found;
  }
};

// A static text of a dialog that its texts describe, as a widget.
class DescribingLabel final : public QLabel, public platform_accessible::SelfDescribing {
 public:
  QAccessibleInterface* MakeInterface() override { return new DescribingText(this); }
};

}  // namespace

QRect DialogUnitsToPixels(QSize baseUnits, int x, int y, int cx, int cy) {
  auto horizontal = [&](int units) { return (units * baseUnits.width() + 2) / 4; };
  auto vertical = [&](int units) { return (units * baseUnits.height() + 4) / 8; };
  return QRect(horizontal(x), vertical(y), horizontal(cx), vertical(cy));
}

TemplateDialog::TemplateDialog(const DialogTemplate& layout, QWidget* owner, HINSTANCE instance)
    : QDialog(owner), instance_(instance) {
  QFont font = DialogFont(layout);
  setFont(font);
  baseUnits_ = DialogBaseUnits(font);

  // The frame: a caption bar (with a system-menu box or not), or a plain
  // dialog frame that offers nothing to drag by.
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
  if ((layout.Style & WS_CAPTION) == WS_CAPTION) {
    flags |= Qt::WindowTitleHint;
    if (layout.Style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  } else {
    flags |= Qt::FramelessWindowHint;
    drawsFrame_ = true;
  }
  setWindowFlags(flags);
  if (layout.Caption != nullptr) setWindowTitle(platform_text::ToQString(layout.Caption));

  QRect frame = DialogUnitsToPixels(baseUnits_, layout.X, layout.Y, layout.CX, HeightClearOfTexts(layout));
  setFixedSize(frame.size());
  QPoint origin = owner ? owner->geometry().topLeft() : QPoint(0, 0);
  move(origin + frame.topLeft());

  // A dialog of texts and buttons is described by its texts.
  platform_accessible::InstallInterfaces();
  textsDescribe_ = TextsDescribeDialog(layout);
  if (textsDescribe_) setAccessibleDescription(TextsInReadingOrder(layout));

  QWidget* firstStop = nullptr;
  QWidget* previousStop = nullptr;
  QString label;  // the text of the last static text made
  for (const DialogItemTemplate& item : layout.Items) {
    QWidget* control = MakeControl(item);
    QRect place = DialogUnitsToPixels(baseUnits_, item.X, item.Y, item.CX, item.CY);
    if (item.Class == ControlClass::Static && (item.Style & 0x0F) == SS_ICON) {
      // An icon keeps its own size, whatever the template says.
      place.setSize(QSize(kIconSize, kIconSize));
    }
    control->setGeometry(place);
    if (auto* label = qobject_cast<QLabel*>(control)) {
      // A text wraps only where its control has room for a second line.
      label->setWordWrap(place.height() >= 2 * QFontMetrics(font).height());
    }
    control->setProperty("controlId", item.Id);
    if (item.Style & WS_TABSTOP) {
      control->setFocusPolicy(Qt::StrongFocus);
      if (previousStop) QWidget::setTabOrder(previousStop, control);
      if (!firstStop) firstStop = control;
      previousStop = control;
    } else if (item.Class == ControlClass::Static) {
      control->setFocusPolicy(Qt::NoFocus);
    } else {
      control->setFocusPolicy(Qt::ClickFocus);
    }
    NameAfterLabel(item, control, label);
  }
  // The first tab stop has the focus when the dialog comes up.
  if (firstStop) firstStop->setFocus();
}

QWidget* TemplateDialog::MakeControl(const DialogItemTemplate& item) {
  QString text = item.Text ? platform_text::ToQString(item.Text) : QString();
  switch (item.Class) {
    case ControlClass::Button: {
      auto* button = new QPushButton(text, this);
      button->setDefault((item.Style & 0x0F) == BS_DEFPUSHBUTTON);
      int id = item.Id;
      connect(button, &QPushButton::clicked, this, [this, id] { Command(id); });
      return button;
    }
    case ControlClass::Edit: {
      auto* edit = new QLineEdit(text, this);
      edit->setFrame((item.Style & WS_BORDER) != 0);
      return edit;
    }
    case ControlClass::ListBox: {
      auto* list = new QListWidget(this);
      list->setSortingEnabled((item.Style & LBS_SORT) != 0);
      list->setVerticalScrollBarPolicy((item.Style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                                 : Qt::ScrollBarAlwaysOff);
      list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      if (!(item.Style & WS_BORDER)) list->setFrameShape(QFrame::NoFrame);
      return list;
    }
    case ControlClass::Static: break;
  }
  switch (item.Style & 0x0F) {
    case SS_BLACKFRAME: {
      // A rectangle outline in the text colour: black on a light theme, and
      // as plain as the text on a dark one.
      auto* frame = new QFrame(this);
      frame->setFrameStyle(QFrame::Box | QFrame::Plain);
      frame->setAttribute(Qt::WA_TransparentForMouseEvents);
      return frame;
    }
    case SS_ICON: {
      auto* label = new QLabel(this);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      if (HICON icon = item.Text ? LoadIcon(instance_, item.Text) : nullptr) {
        label->setPixmap(icon->icon.pixmap(kIconSize, kIconSize));
      }
      return label;
    }
    default: {
      auto* label = textsDescribe_ && IsText(item) ? new DescribingLabel : new QLabel;
      label->setParent(this);
      label->setText(text);
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(((item.Style & 0x0F) == SS_CENTER ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
      return label;
    }
  }
}

QWidget* TemplateDialog::Control(int id) const {
  for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (control->property("controlId") == id) return control;
  }
  return nullptr;
}

void TemplateDialog::Command(int id) {
  if (id == IDOK || id == IDCANCEL) done(id);
}

void TemplateDialog::reject() { Command(IDCANCEL); }

void TemplateDialog::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  if (!drawsFrame_) return;
  // A dialog frame: an outline in the text colour with a lighter one inside.
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawRect(rect().adjusted(1, 1, -2, -2));
}
