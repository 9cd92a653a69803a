// Inside the layer: what assistive tools are told, kept in one place.  A
// widget of the layer that describes itself to the tools says so by being
// `SelfDescribing`, which the layer's one accessibility factory asks for
// its interface (see platform_accessible::InstallInterfaces).  An object
// whose reading changes while it has the tools' focus is replaced by a new
// one (`FocusObject`), and a window's client area keeps its parts, its
// focus part and the timer that tells of it in one `ClientAccessibility`.
#pragma once

#include <QAccessible>
#include <QRect>
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

class QWidget;

namespace platform_accessible {

// A widget that makes its own interface for the tools.  Qt asks once for
// each widget, the first time it tells the tools of it.
class SelfDescribing {
 public:
  virtual QAccessibleInterface* MakeInterface() = 0;

 protected:
  ~SelfDescribing() = default;
};

// Tells the tools that `focused` has the focus.
void TellFocus(QAccessibleInterface* focused);

// Registers `fresh` in place of the object registered as `old` (0: none),
// which is destroyed (the tools are told), and returns the new object's id:
// see FocusObject.
QAccessible::Id Renew(QAccessible::Id old, QAccessibleInterface* fresh);

// Workaround (Qt 6.4.2, Orca 43; docs/desktops.md, "Workarounds").
// An object the tools take for a move of the focus each time it is set.  A
// screen reader speaks an object when the focus moves to it, and Qt's word
// of a changed name carries the object instead of its new name, which
// screen readers cannot read (Qt 6.4.2's AT-SPI bridge, Orca 43): so what
// the reader is to speak afresh is a new object, and the old one is gone.
class FocusObject {
 public:
  FocusObject() = default;
  FocusObject(const FocusObject&) = delete;
  FocusObject& operator=(const FocusObject&) = delete;
  ~FocusObject() { Forget(); }

  // Registers `fresh` in place of the object held, which is destroyed.
  QAccessibleInterface* Set(QAccessibleInterface* fresh);
  // The object held, or null.
  QAccessibleInterface* Get() const { return id_ != 0 ? QAccessible::accessibleInterface(id_) : nullptr; }
  // Destroys the object held, if any.
  void Forget();

 private:
  QAccessible::Id id_ = 0;
};

}  // namespace platform_accessible

// A part of the client area that assistive tools are told of (see
// platform/accessible.h).
struct ExposedPart {
  int id;
  QRect area;                   // client coordinates
  QString text;                 // its name
  std::function<void()> press;  // what a tool's press runs
  unsigned accessibleId = 0;    // its interface among Qt's accessible ones
};

// The parts of one client area, the one among them that has the focus while
// the client area has the keyboard, and the wait before the tools are told
// of it.  The window handle owns it; the parts' interfaces go with it.
class ClientAccessibility {
 public:
  explicit ClientAccessibility(QWidget& client);
  ClientAccessibility(const ClientAccessibility&) = delete;
  ClientAccessibility& operator=(const ClientAccessibility&) = delete;
  ~ClientAccessibility();

  // Sorted by id.
  const std::vector<ExposedPart>& Parts() const { return parts_; }
  const ExposedPart* FindPart(int id) const;
  // Adds or replaces part `id`; tells the tools of a new part and of a
  // changed name.  The focus part renamed is a new object, made by
  // `makeInterface`, as a new part is; the tools are told of the focus later.
  void Expose(int id, const QRect& area, const QString& text, std::function<void()> press,
              const std::function<QAccessibleInterface*()>& makeInterface);

  // The id of the part that has the focus while the client area has the
  // keyboard (-1: none); setting it tells the tools later.
  int FocusPartId() const { return focusPart_; }
  void SetFocusPart(int id);
  // The part that has the focus now: the focus part while the client area
  // has the keyboard, unless it is about to be told of; otherwise null.
  const ExposedPart* FocusedPart() const;
  // Tells the tools of the focus part once the wait is over, if there is
  // one; each call starts the wait again, so that only the last is spoken.
  void TellFocusLater();

 private:
  QWidget& client_;
  std::vector<ExposedPart> parts_;
  int focusPart_ = -1;
  QTimer focusTimer_;
};
