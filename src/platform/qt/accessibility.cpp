#include "qt/accessibility.h"

#include <QWidget>
#include <algorithm>
#include <utility>

namespace platform_accessible {

void TellFocus(QAccessibleInterface* focused) {
  if (focused == nullptr) return;
  QAccessibleEvent event(focused, QAccessible::Focus);
  QAccessible::updateAccessibility(&event);
}

QAccessible::Id Renew(QAccessible::Id old, QAccessibleInterface* fresh) {
  if (old != 0) {
    QAccessibleEvent gone(QAccessible::accessibleInterface(old), QAccessible::ObjectDestroyed);
    QAccessible::updateAccessibility(&gone);
    QAccessible::deleteAccessibleInterface(old);
  }
  return QAccessible::registerAccessibleInterface(fresh);
}

QAccessibleInterface* FocusObject::Set(QAccessibleInterface* fresh) {
  id_ = Renew(std::exchange(id_, 0), fresh);
  return fresh;
}

void FocusObject::Forget() {
  if (id_ != 0) QAccessible::deleteAccessibleInterface(std::exchange(id_, 0));
}

}  // namespace platform_accessible

namespace {

// How long the focus part waits to be told of after it changed or the
// window got the keyboard back.  A screen reader that sees a pointer press
// takes the focused object under the pointer for its own, silently, when it
// gets round to the press; were that the card the press has just turned, it
// would never speak the new side.  Until the focus is told, no part has it,
// so the reader adopts nothing and speaks the focus part when told.
// Workaround (Orca 43, Qt 6.4.2; docs/desktops.md, "Workarounds").
constexpr int FocusTellingDelay = 200;  // ms

}  // namespace

ClientAccessibility::ClientAccessibility(QWidget& client) : client_(client) {
  focusTimer_.setSingleShot(true);
  QObject::connect(&focusTimer_, &QTimer::timeout, [this] {
    if (const ExposedPart* focused = FocusedPart()) {
      platform_accessible::TellFocus(QAccessible::accessibleInterface(focused->accessibleId));
    }
  });
}

ClientAccessibility::~ClientAccessibility() {
  for (const ExposedPart& part : parts_) QAccessible::deleteAccessibleInterface(part.accessibleId);
}

const ExposedPart* ClientAccessibility::FindPart(int id) const {
  auto found =
      std::find_if(parts_.begin(), parts_.end(), [id](const ExposedPart& part) { return part.id == id; });
  return found == parts_.end() ? nullptr : &*found;
}

void ClientAccessibility::Expose(int id, const QRect& area, const QString& text, std::function<void()> press,
                                 const std::function<QAccessibleInterface*()>& makeInterface) {
  auto place = std::lower_bound(parts_.begin(), parts_.end(), id,
                                [](const ExposedPart& existing, int wanted) { return existing.id < wanted; });
  const bool exists = place != parts_.end() && place->id == id;
  const bool renamed = exists && place->text != text;
  if (exists && !(renamed && id == focusPart_)) {
    place->area = area;
    place->text = text;
    place->press = std::move(press);
    if (renamed) {
      QAccessibleEvent event(QAccessible::accessibleInterface(place->accessibleId), QAccessible::NameChanged);
      QAccessible::updateAccessibility(&event);
    }
    return;
  }
  // A new part, or the focus part renamed: a new object, which the tools
  // find in the parts before they hear of it.
  const QAccessible::Id old = exists ? place->accessibleId : 0;
  ExposedPart part{id, area, text, std::move(press), 0};
  if (exists) {
    *place = std::move(part);
  } else {
    place = parts_.insert(place, std::move(part));
  }
  const std::ptrdiff_t index = place - parts_.begin();
  QAccessibleInterface* fresh = makeInterface();
  parts_[static_cast<std::size_t>(index)].accessibleId = platform_accessible::Renew(old, fresh);
  QAccessibleEvent made(fresh, QAccessible::ObjectCreated);
  QAccessible::updateAccessibility(&made);
  if (id == focusPart_) TellFocusLater();
}

void ClientAccessibility::SetFocusPart(int id) {
  focusPart_ = id;
  if (FindPart(id)) TellFocusLater();
}

const ExposedPart* ClientAccessibility::FocusedPart() const {
  if (!client_.hasFocus() || focusTimer_.isActive()) return nullptr;
  return FindPart(focusPart_);
}

void ClientAccessibility::TellFocusLater() {
  if (FindPart(focusPart_)) focusTimer_.start(FocusTellingDelay);
}
