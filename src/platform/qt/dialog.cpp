// Dialogs on named templates, and the running of every dialog object.
#include <string>

#include "platform/dialogs.h"
#include "qt/modal.h"
#include "qt/window_handle.h"
#include "qt/qt_text.h"
#include "qt/template_dialog.h"
#include "qt/templates.h"

int TModule::ExecDialog(TWindowsObject* ADialog) {
  if (ADialog == nullptr) return IDCANCEL;
  // A dialog of no module of its own runs as this module's.
  if (ADialog->Module == nullptr) ADialog->Module = this;
  auto* dialog = dynamic_cast<TDialog*>(ADialog);
  int result = dialog ? dialog->Execute() : IDCANCEL;
  delete ADialog;
  return result;
}

TDialog::TDialog(TWindowsObject* AParent, const char* AName, TModule* AModule)
    : TWindowsObject(AParent, AModule), TemplateName(AName) {}

TDialog::~TDialog() = default;

HINSTANCE TDialog::ModuleInstance() const {
  const TModule* module = GetModule();
  return module ? module->hInstance : nullptr;
}

int TDialog::Execute() {
  QWidget* owner = TopLevelWidgetOf(Parent ? Parent->HWindow : nullptr);
  const DialogTemplate* layout = FindDialogTemplate(ModuleInstance(), TemplateName);
  if (layout == nullptr) {
    std::string message = "The dialog \"" + TemplateNameText(TemplateName) +
                          "\" cannot be shown: the program carries no such dialog.";
    const TApplication* application = GetApplication();
    ShowMessageBox(owner, message.c_str(), application && application->Name ? application->Name : "", true);
    return IDCANCEL;
  }
  TemplateDialog dialog(*layout, owner, ModuleInstance());
  platform_testing::ModalShowing showing{platform_testing::ModalKind::Dialog,
                                         layout->Caption ? layout->Caption : "",
                                         "",
                                         "",
                                         false,
                                         owner != nullptr,
                                         TemplateNameText(TemplateName)};
  return RunModal(dialog, showing);
}
