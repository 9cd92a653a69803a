// Dialogs on named templates, and the running of every dialog object.
#include <string>

#include "platform/dialogs.h"
#include "qt/modal.h"
#include "qt/qt_text.h"
#include "qt/template_dialog.h"
#include "qt/templates.h"

int TModule::ExecDialog(TWindowsObject* ADialog) {
  if (ADialog == nullptr) return IDCANCEL;
  auto* dialog = dynamic_cast<TDialog*>(ADialog);
  int result = dialog ? dialog->Execute() : IDCANCEL;
  delete ADialog;
  return result;
}

TDialog::TDialog(TWindowsObject* AParent, const char* AName, TModule* AModule)
    : TWindowsObject(AParent, AModule), TemplateName(AName) {}

TDialog::~TDialog() = default;

int TDialog::Execute() {
  QWidget* owner = OwnerWidget(Parent ? Parent->HWindow : nullptr);
  const DialogTemplate* layout = FindDialogTemplate(TemplateName);
  if (layout == nullptr) {
    std::string message = "The dialog \"" + TemplateNameText(TemplateName) +
                          "\" cannot be shown: the program carries no such dialog.";
    const TApplication* application = GetApplication();
    ShowMessageBox(owner, message.c_str(), application && application->Name ? application->Name : "", true);
    return IDCANCEL;
  }
  const TModule* module = GetModule();
  TemplateDialog dialog(*layout, owner, module ? module->hInstance : nullptr);
  platform_testing::ModalShowing showing{platform_testing::ModalKind::Dialog,
                                         layout->Caption ? layout->Caption : "",
                                         "",
                                         "",
                                         false,
                                         owner != nullptr,
                                         TemplateNameText(TemplateName)};
  return RunModal(dialog, showing);
}
