// Inside the layer: a Qt dialog built from a dialog template.
//
// Positions and sizes in dialog units become pixels through the dialog
// font's character size: a horizontal unit is a quarter of the font's
// average character width, a vertical unit an eighth of its height.  The
// controls are made in template order, which is also the tab order, and
// keep their template ids.  An entry field or a list takes the text of the
// static text before it as its name for assistive tools.  A dialog with no
// field is described to those tools by its texts, in reading order.
#pragma once

#include <QDialog>
#include <QRect>
#include <QSize>

#include "platform/resource.h"

// A rectangle in dialog units, in pixels, for a font of `baseUnits`: its
// average character width and its height.
QRect DialogUnitsToPixels(QSize baseUnits, int x, int y, int cx, int cy);

class TemplateDialog : public QDialog {
 public:
  // `instance` is the module whose icons the template's icon controls name.
  TemplateDialog(const DialogTemplate& layout, QWidget* owner, HINSTANCE instance = nullptr);

  // The first control carrying `id` (its "controlId" property), or null.
  QWidget* Control(int id) const;
  QSize BaseUnits() const { return baseUnits_; }

  // A push button was pressed (or, for 1 and 2, OK and cancelling were
  // asked for).  OK (1) ends the dialog with IDOK, Cancel (2) with
  // IDCANCEL; other ids do nothing.
  virtual void Command(int id);

  void reject() override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* MakeControl(const DialogItemTemplate& item);

  HINSTANCE instance_;
  QSize baseUnits_;
  bool drawsFrame_ = false;
  bool textsDescribe_ = false;  // a dialog of texts and buttons only
};
