/*
 * Builds dialogs from templates and checks the Qt widgets that come out: their places, ids, tab
 * order, frames, accessible names and fonts. Most tests share one made-up template, varied only in
 * its style and font, and reach its controls by id or, where they have none, by their position in
 * it. Others take the program's own templates and look for cut texts at several desktop font
 * sizes. The last two tests cover looking templates up by name or number, and running a dialog
 * whose template does not exist. No dialog here is shown on the screen by the test itself: sizes
 * and pictures are read from the widget directly.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <array>
#include <cmath>
#include <map>

#include "platform/dialog_ids.h"
#include "platform/dialogs.h"
#include "platform/entry.h"
#include "platform/resource.h"
#include "qt/template_dialog.h"
#include "support/scripted_user.h"

namespace {

// The order of these items matters. The statics all have the id -1, so tests find them by index (0
// the text, 3 the frame, 6 and 7 the icons), and the expected tab order and the name of the edit
// field follow from it too. Add new items at the end, and mind that a new tab stop or text changes
// the expected lists below.
constexpr std::array kProbeItems = {
    DialogItemTemplate{ControlClass::Static, SS_LEFT | WS_GROUP, -1, "Name:", 4, 6, 30, 8},
    DialogItemTemplate{ControlClass::Edit, ES_LEFT | WS_BORDER | WS_TABSTOP, 10, "start", 36, 4, 60, 12},
    DialogItemTemplate{ControlClass::ListBox, LBS_STANDARD | WS_TABSTOP, 11, nullptr, 4, 20, 50, 40},
    DialogItemTemplate{ControlClass::Static, SS_BLACKFRAME, -1, nullptr, 2, 2, 100, 70},
    DialogItemTemplate{ControlClass::Button, BS_PUSHBUTTON | WS_TABSTOP, 1, "OK", 60, 50, 30, 14},
    DialogItemTemplate{ControlClass::Button, BS_DEFPUSHBUTTON | WS_TABSTOP, 2, "Cancel", 60, 66, 30, 14},
    DialogItemTemplate{ControlClass::Static, SS_ICON, -1, "PROBE", 100, 4, 16, 23},
    DialogItemTemplate{ControlClass::Static, SS_ICON, -1, "NoSuchIcon", 100, 40, 16, 23},
};

// The dialog's controls, in the order it made them: the template's.
QList<QWidget*> Controls(const QDialog& dialog) {
  // Direct children only: a list widget has inner widgets of its own, such as its viewport, and
  // counting them would shift every later index away from the template's.
  return dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
}

DialogTemplate Probe(DWORD style, const char* fontName = "Helv", int pointSize = 8) {
  return DialogTemplate{"PROBE", 0, style, 10, 10, 120, 90, "Probe", fontName, pointSize, kProbeItems};
}

TEST(TemplateDialog, PlacesEachControlInDialogUnitsOfItsFont) {
  DialogTemplate layout = Probe(WS_POPUP | WS_CAPTION);
  TemplateDialog dialog(layout, nullptr);

  // A horizontal unit is a quarter of the average character width (whole
  // pixels), a vertical one an eighth of the character height.
  QFontMetrics metrics(dialog.font());
  EXPECT_EQ(dialog.font().pointSize(), 8);
  // The average is over the 52 letters and rounded before it is used, as the error would otherwise
  // grow with the distance. At 7 pixels a character and a height of 15, the dialog's 120 by 90
  // units are 210 by 168.75 pixels.
  double cx =
      std::lround(metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52.0);
  double cy = metrics.height();
  // One pixel either way leaves open how a fraction becomes a whole pixel: for 168.75 both 168 and
  // 169 pass, 170 does not.
  auto near = [](int pixels, double expected) { return std::abs(pixels - expected) <= 1.0; };

  EXPECT_TRUE(near(dialog.width(), 120 * cx / 4)) << dialog.width();
  EXPECT_TRUE(near(dialog.height(), 90 * cy / 8)) << dialog.height();
  const QList<QWidget*> controls = Controls(dialog);
  // Ends the test on a mismatch, since the loop indexes both lists with the same i.
  ASSERT_EQ(controls.size(), kProbeItems.size());
  for (std::size_t i = 0; i < kProbeItems.size(); ++i) {
    const DialogItemTemplate& item = kProbeItems[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(controls[i]->property("controlId").toInt(), item.Id);
    QRect place = controls[i]->geometry();
    EXPECT_TRUE(near(place.x(), item.X * cx / 4)) << place.x();
    EXPECT_TRUE(near(place.y(), item.Y * cy / 8)) << place.y();
    // The low four bits of a static's style hold its kind; the mask drops flags such as WS_GROUP.
    // The place of an icon was checked above like any other, but its 16 by 23 units say nothing
    // about its size.
    if (item.Class == ControlClass::Static && (item.Style & 0x0F) == SS_ICON) {
      EXPECT_EQ(place.size(), QSize(32, 32)) << "an icon keeps its own size";
      continue;
    }
    EXPECT_TRUE(near(place.width(), item.CX * cx / 4)) << place.width();
    EXPECT_TRUE(near(place.height(), item.CY * cy / 8)) << place.height();
  }
}

TEST(TemplateDialog, MakesTheControlsOfEachClassUnderTheirIds) {
  DialogTemplate layout = Probe(WS_POPUP | WS_CAPTION);
  TemplateDialog dialog(layout, nullptr);
  auto* label = qobject_cast<QLabel*>(Controls(dialog)[0]);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "Name:");
  auto* entry = qobject_cast<QLineEdit*>(dialog.Control(10));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->text(), "start");
  auto* list = qobject_cast<QListWidget*>(dialog.Control(11));
  ASSERT_NE(list, nullptr);
  // LBS_STANDARD includes the sorting style, which has to reach the widget.
  EXPECT_TRUE(list->isSortingEnabled());
  auto* ok = qobject_cast<QPushButton*>(dialog.Control(1));
  auto* cancel = qobject_cast<QPushButton*>(dialog.Control(2));
  ASSERT_TRUE(ok && cancel);
  // The default button is the one with BS_DEFPUSHBUTTON. Here that is Cancel, the second button,
  // so a dialog that simply took the first button or the id 1 would fail.
  EXPECT_FALSE(ok->isDefault());
  EXPECT_TRUE(cancel->isDefault());
  // An icon control shows the icon it names, and nothing when there is none.
  auto* icon = qobject_cast<QLabel*>(Controls(dialog)[6]);
  // An icon that is not found still gets its label, so that the controls keep the template's count
  // and order.
  auto* missing = qobject_cast<QLabel*>(Controls(dialog)[7]);
  ASSERT_TRUE(icon && missing);
  EXPECT_FALSE(icon->pixmap().isNull());
  EXPECT_TRUE(missing->pixmap().isNull());
}

TEST(TemplateDialog, TabsThroughTheTabStopsInTemplateOrderFromTheFirst) {
  DialogTemplate layout = Probe(WS_POPUP | WS_CAPTION);
  TemplateDialog dialog(layout, nullptr);
  // The edit field is the third thing a reader might expect: neither the first item, which is a
  // text without WS_TABSTOP, nor the default button, but the first tab stop.
  EXPECT_EQ(dialog.focusWidget(), dialog.Control(10));

  std::vector<int> order;
  QWidget* widget = dialog.Control(10);
  // The focus chain is a ring through all widgets, including those Tab skips, so the walk filters
  // by focus policy and ends when it is back at its start. An inner widget that took Tab would
  // show up as 0, having no controlId.
  do {
    if (widget->focusPolicy() & Qt::TabFocus) order.push_back(widget->property("controlId").toInt());
    widget = widget->nextInFocusChain();
  } while (widget != dialog.Control(10));
  EXPECT_EQ(order, (std::vector<int>{10, 11, 1, 2}));
}

TEST(TemplateDialog, HonoursTheTemplatesFrame) {
  struct Case {
    DWORD style;
    bool title;
    bool closeBox;
  };
  // The title follows WS_CAPTION and the close box WS_SYSMENU, each on its own. WS_CAPTION
  // contains the bit of WS_DLGFRAME, so the third case fails if any shared bit is taken for a
  // caption.
  const Case cases[] = {
      {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, true, true},
      {WS_POPUP | WS_CAPTION, true, false},
      {WS_POPUP | WS_DLGFRAME | DS_MODALFRAME, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    DialogTemplate layout = Probe(c.style);
    TemplateDialog dialog(layout, nullptr);
    Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_EQ(flags.testFlag(Qt::WindowTitleHint), c.title);
    EXPECT_EQ(flags.testFlag(Qt::FramelessWindowHint), !c.title);
    EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), c.closeBox);
    EXPECT_EQ(flags.testFlag(Qt::WindowSystemMenuHint), c.closeBox);
  }
}

TEST(TemplateDialog, AFieldIsNamedAfterTheTextBeforeItAndNoTextNamesTwo) {
  DialogTemplate layout = Probe(WS_POPUP | WS_CAPTION);
  TemplateDialog dialog(layout, nullptr);
  EXPECT_EQ(dialog.Control(10)->accessibleName(), "Name:");
  // "Name:" comes before the list as well, but the edit field between them has already taken it.
  EXPECT_EQ(dialog.Control(11)->accessibleName(), "");
}

// What assistive tools read of a dialog: its description, and for each of
// its texts the text and whether it says it labels the dialog (a text that
// labels nothing is read on its own, as well as the description).
struct DialogAsRead {
  QString description;
  std::vector<std::pair<std::string, bool>> texts;  // in template order
};
DialogAsRead AsRead(const QDialog& dialog) {
  QAccessibleInterface* self = QAccessible::queryAccessibleInterface(const_cast<QDialog*>(&dialog));
  DialogAsRead read{self->text(QAccessible::Description), {}};
  for (QWidget* control : Controls(dialog)) {
    QAccessibleInterface* text = QAccessible::queryAccessibleInterface(control);
    // Leaves out fields, buttons and icons by their role, and statics without text, such as
    // frames, by their empty name.
    if (text->role() != QAccessible::StaticText || text->text(QAccessible::Name).isEmpty()) continue;
    bool labels = false;
    // Qt keeps one accessible interface for each object, so comparing pointers is enough to tell
    // whether the related object is this dialog.
    for (const auto& [other, relation] : text->relations(QAccessible::Labelled)) labels |= other == self;
    read.texts.emplace_back(text->text(QAccessible::Name).toStdString(), labels);
  }
  return read;
}

TEST(TemplateDialog, ADialogWithNoFieldIsDescribedByItsTextsInReadingOrder) {
  const DialogTemplate& about = *FindDialogTemplate(ProgramInstance(), "ABOUT");
  TemplateDialog dialog(about, nullptr, ProgramInstance());
  const DialogAsRead read = AsRead(dialog);
  // Version stands before "Free to share." here but after it in the template's order below, so the
  // description cannot simply join the texts as the template lists them.
  EXPECT_EQ(
      read.description.toStdString(),
      "Lexmora\nCards to study, two sides each.\nWritten by the Lexmora team.\nVersion 1.00\nFree to share.");
  const std::vector<std::pair<std::string, bool>> texts = {{"Lexmora", true},
                                                           {"Cards to study, two sides each.", true},
                                                           {"Written by the Lexmora team.", true},
                                                           {"Free to share.", true},
                                                           {"Version 1.00", true}};
  EXPECT_EQ(read.texts, texts);
  // The icon and the frames are no texts.
  EXPECT_EQ(QAccessible::queryAccessibleInterface(Controls(dialog)[4])->role(), QAccessible::Graphic);
}

TEST(TemplateDialog, TheTextsOfADialogWithFieldsLabelNoDialog) {
  DialogTemplate layout = Probe(WS_POPUP | WS_CAPTION);
  TemplateDialog dialog(layout, nullptr);
  const DialogAsRead read = AsRead(dialog);
  // The edit field and the list make this a dialog with fields, so it gets no description, and its
  // one text must not claim to label it.
  EXPECT_EQ(read.description, "");
  const std::vector<std::pair<std::string, bool>> texts = {{"Name:", false}};
  EXPECT_EQ(read.texts, texts);
}

TEST(TemplateDialog, FramesAreDrawnInThePalettesTextColour) {
  for (QColor text : {QColor(Qt::black), QColor(Qt::white), QColor(200, 30, 30)}) {
    SCOPED_TRACE(text.name().toStdString());
    // Without a caption the window is frameless and the dialog draws its outline itself, which is
    // what the pixel at (0, 0) shows.
    DialogTemplate layout = Probe(WS_POPUP | WS_DLGFRAME | DS_MODALFRAME);
    TemplateDialog dialog(layout, nullptr);
    QPalette palette = dialog.palette();
    palette.setColor(QPalette::WindowText, text);
    // The background must differ from the text colour, or the pixels would match even with no
    // frame drawn; hence dark grey behind white.
    palette.setColor(QPalette::Window, text == Qt::white ? QColor(40, 40, 40) : QColor(Qt::white));
    // Set after the dialog is built, so a frame colour fixed during construction would fail.
    dialog.setPalette(palette);
    const QImage shown = dialog.grab().toImage();
    // The dialog's own outline, and the static frame's top-left corner.
    EXPECT_EQ(shown.pixelColor(0, 0), text);
    const QPoint corner = Controls(dialog)[3]->geometry().topLeft();
    EXPECT_EQ(shown.pixelColor(corner + QPoint(5, 0)), text);
  }
}

TEST(TemplateDialog, UsesTheSystemFontWhenTheTemplateNamesNone) {
  DialogTemplate system = Probe(WS_POPUP | WS_CAPTION, nullptr, 0);
  DialogTemplate large = Probe(WS_POPUP | WS_CAPTION, "Helv", 16);
  TemplateDialog small(system, nullptr);
  TemplateDialog big(large, nullptr);
  EXPECT_GT(small.font().pointSize(), 0);
  // Both templates are 120 units wide, and a unit grows with the font, so only the font can make
  // the difference.
  EXPECT_GT(big.width(), small.width()) << "the template's font did not size the dialog";
}

// Where a control does not show all it holds: outside the dialog, or its
// text wider or taller than its place.  "" when it shows it all.
std::string Clipped(const QDialog& dialog) {
  for (QWidget* control : Controls(dialog)) {
    const QRect place = control->geometry();
    QString text;
    if (auto* label = qobject_cast<QLabel*>(control)) text = label->text();
    if (auto* button = qobject_cast<QPushButton*>(control)) text = button->text();
    // A control without text is reported by its widget class.
    const std::string name = text.isEmpty() ? control->metaObject()->className() : text.toStdString();
    if (!dialog.rect().contains(place)) return name + " reaches outside the dialog";
    // Measured as a single line in the control's own font, which may differ from the dialog's.
    const QFontMetrics metrics(control->font());
    if (!text.isEmpty() && (metrics.horizontalAdvance(text) > place.width() || metrics.height() > place.height()))
      return name + " is cut";
  }
  return "";
}

// How many rows lie between the lowest pixel of any text of the dialog as
// shown and the dialog's bottom edge.
int RowsBelowTheTexts(QDialog& dialog) {
  int lowest = -1;
  for (QWidget* control : Controls(dialog)) {
    auto* label = qobject_cast<QLabel*>(control);
    if (label == nullptr || label->text().isEmpty()) continue;
    const QImage shown = label->grab().toImage();
    const QRgb background = label->palette().color(QPalette::Window).rgb();
    // Goes up from the label's bottom row, and only over rows below the lowest found so far. A hit
    // in row 11 of a label at y 50 sets lowest to 61, which makes the bound 11 and ends this loop
    // too, though the break leaves only the inner one.
    for (int y = shown.height() - 1; y > lowest - label->y(); --y) {
      for (int x = 0; x < shown.width(); ++x) {
        if (shown.pixel(x, y) != background) {
          lowest = label->y() + y;
          break;
        }
      }
    }
  }
  // In a dialog 90 high with its lowest text pixel in row 61, this gives 28. With no text at all,
  // lowest is still -1 and the result is the full height.
  return dialog.height() - 1 - lowest;
}

// The dialogs whose templates name no font are in the system font, which is
// as large as the desktop's where that is larger than the font the
// templates were laid out for (DejaVu Sans 10): they grow with it, and
// nothing in them is cut.  The prompt keeps the font its template names.
TEST(TemplateDialog, TheSystemFontsDialogsGrowWithTheDesktopsFontAndCutNothing) {
  // The application font is shared by all tests in the process, so it is put back at the end. The
  // checks in between are EXPECTs, which do not leave the test early.
  const QFont desktop = QApplication::font();
  // Three of these are numbers carried in a pointer, not strings to be read. That is why the trace
  // message prints the template's own name and number, and why the map below can use the pointers
  // as keys.
  const char* const names[] = {"ABOUT", MakeIntResource(LoadCardFileTemplate),
                               MakeIntResource(SpecifyCardFileTemplate), MakeIntResource(InputTemplate)};
  struct Case {
    qreal desktopPoints;
    qreal systemPoints;  // the font of the dialogs that name none
  };
  // The two cases at 10 points must come first: they record the sizes that the larger ones are
  // compared with.
  const Case cases[] = {{7, 10}, {10, 10}, {14, 14}, {20, 20}};
  std::map<const char*, QSize> laidOut;  // at the font the templates were laid out for
  for (const Case& c : cases) {
    QFont font = desktop;
    font.setPointSizeF(c.desktopPoints);
    QApplication::setFont(font);
    for (const char* name : names) {
      const DialogTemplate& layout = *FindDialogTemplate(ProgramInstance(), name);
      SCOPED_TRACE(::testing::Message() << "template " << (layout.Name ? layout.Name : "") << layout.Number
                                        << " at a desktop font of " << c.desktopPoints << " points");
      TemplateDialog dialog(layout, nullptr, ProgramInstance());
      const qreal points = layout.FontName ? layout.PointSize : c.systemPoints;
      EXPECT_EQ(dialog.font().pointSizeF(), points);
      EXPECT_EQ(Clipped(dialog), "");
      // Half a line between the last text and the bottom edge at the least.
      EXPECT_GE(RowsBelowTheTexts(dialog), QFontMetrics(dialog.font()).height() / 2);
      if (c.systemPoints == 10) {
        // The first pass, at 7 points, only records; the second, at 10, must give the same size.
        if (laidOut.count(name) != 0) {
          EXPECT_EQ(dialog.size(), laidOut[name]) << "a smaller desktop font";
        }
        laidOut[name] = dialog.size();
      } else if (layout.FontName == nullptr) {
        // At 14 points the dialog must be more than 1.4 * 0.8 = 1.12 times as wide, at 20 points
        // 1.6 times. Exact proportion cannot be asked for, because the horizontal unit is rounded
        // to whole pixels.
        EXPECT_GT(dialog.width(), laidOut[name].width() * c.systemPoints / 10 * 0.8);
        EXPECT_GT(dialog.height(), laidOut[name].height() * c.systemPoints / 10 * 0.8);
      } else {
        EXPECT_EQ(dialog.size(), laidOut[name]);
      }
    }
  }
  QApplication::setFont(desktop);
}

TEST(TemplateLookup, FindsByNameWithoutRegardToCaseOrByNumber) {
  // The second dialog has a number and no name, so looking for a name must cope with a null one.
  // The tables are static and the results are compared by address: a lookup has to return the
  // table's own entry.
  static const DialogTemplate dialogs[] = {
      Probe(WS_POPUP), DialogTemplate{nullptr, 32514, WS_POPUP, 0, 0, 1, 1, "", nullptr, 0, {}}};
  static const MenuTemplate menus[] = {MenuTemplate{"MAIN", {}}};
  HINSTANCE__ module{ResourceScript{menus, dialogs}};
  EXPECT_EQ(FindDialogTemplate(&module, "probe"), &dialogs[0]);
  EXPECT_EQ(FindDialogTemplate(&module, "PrObE"), &dialogs[0]);
  EXPECT_EQ(FindDialogTemplate(&module, MakeIntResource(32514)), &dialogs[1]);
  EXPECT_EQ(FindDialogTemplate(&module, MakeIntResource(32512)), nullptr);
  // The whole name has to match, not just its beginning.
  EXPECT_EQ(FindDialogTemplate(&module, "PROBES"), nullptr);
  EXPECT_EQ(FindMenuTemplate(&module, "Main"), &menus[0]);
  EXPECT_EQ(FindMenuTemplate(&module, "About"), nullptr);
}

// About with OK and by cancelling: tests/window/app/start_up_test.cpp.
TEST(Dialog, AMissingTemplateIsReportedAndCancels) {
  TModule module("test", ProgramInstance(), "");
  support::ScriptedUser user;
  // Queued before ExecDialog, which does not return until its message box has been answered.
  user.PressOk();
  // The OK answers the message box, not the dialog, so the result is still IDCANCEL.
  EXPECT_EQ(module.ExecDialog(new TDialog(nullptr, "NOSUCH")), IDCANCEL);
  ASSERT_EQ(user.Log().size(), 1u);
  EXPECT_EQ(user.Log()[0].kind, support::ModalKind::MessageBox);
  EXPECT_NE(user.Log()[0].text.find("NOSUCH"), std::string::npos);
}

}  // namespace
