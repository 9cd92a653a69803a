// Dialogs on named templates, and the running of every dialog object.
#include "qt/dialog.h"

#include "qt/modal.h"
#include "qt/template_dialog.h"
#include "qt/window_handle.h"

namespace {

// A template's name as text: "ABOUT" for a named one, "32514" for a
// numbered one.
std::string TemplateNameText(const char* name) {
  if (name == nullptr) return "";
  // A numbered name carries its number in the pointer itself, so this test must come before the
  // name is read as characters.
  if (IsIntResource(name)) return std::to_string(IntResourceId(name));
  return name;
}

}  // namespace

// Takes ownership of `ADialog`: it is deleted here whether it ran or not, so callers must not
// touch it afterwards. An object that is no TDialog is not run and gives IDCANCEL.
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

int TDialog::Execute() {
  const DialogRun run(*this);
  // The DialogRun constructor has already told the user of the absent template, so this only
  // reports a cancel.
  if (run.layout == nullptr) return IDCANCEL;
  const ModalDialog<TemplateDialog> dialog(new TemplateDialog(*run.layout, run.owner, run.instance));
  return run.Run(*dialog, platform_testing::ModalKind::Dialog, run.layout->Caption ? run.layout->Caption : "");
}

// The members are initialised in the order the struct declares them; `instance` must stay declared
// before `layout`, whose lookup reads it.
DialogRun::DialogRun(const TDialog& object)
    : instance(object.GetModule() ? object.GetModule()->hInstance : nullptr),
      layout(FindDialogTemplate(instance, object.TemplateName)),
      owner(TopLevelWidgetOf(object.Parent ? object.Parent->HWindow : nullptr)),
      templateName(TemplateNameText(object.TemplateName)) {
  if (layout != nullptr) return;
  const std::string message =
      "The dialog \"" + templateName + "\" cannot be shown: the program carries no such dialog.";
  ShowMessageBox(owner, message.c_str(), ApplicationName(), true);
}

int DialogRun::Run(QDialog& dialog, platform_testing::ModalKind kind, const std::string& caption,
                   const std::string& text, const std::string& initial) const {
  return RunModal(dialog, {kind, caption, text, initial, false, owner != nullptr, templateName});
}

// Gives an empty string, not null, when there is no application object or it has no name.
const char* ApplicationName() {
  const TApplication* application = GetApplicationObject();
  return application && application->Name ? application->Name : "";
}
