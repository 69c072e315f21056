#pragma once
// The settings and analysis dialogs of the main window: each opened once (a second command brings
// it to the front), told when the core changed what it shows, and rebuilt in the other variant
// when the machine type changes (machine dialog, project load, New).

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "platform/host.h"

namespace kavrion {
struct Session;
}

namespace kavrion::gui {

class MachineDialog;
class ProgramDialog;
class ErrorListDialog;
class SearchDialog;
class InformationDialog;
class TimesDialog;
class OptimiseDialog;

class Dialogs : public QObject {
    Q_OBJECT
  public:
    Dialogs(Session& s, QWidget* parent);
    ~Dialogs() override;

    // Runs a menu, toolbar or accelerator command this class owns; false for any other command.
    bool Dispatch(int command);
    // A refresh notification of the core (Host::Refresh).
    void OnRefresh(RefreshWhat what);
    // Closes every dialog (new project, shut-down).
    void CloseAll();

    MachineDialog* Machine() const { return machine_; }
    ProgramDialog* Program() const { return program_; }
    ErrorListDialog* ErrorList() const { return errorList_; }
    SearchDialog* Search() const { return search_; }
    InformationDialog* Information() const { return information_; }
    TimesDialog* Times() const { return times_; }
    OptimiseDialog* Optimise() const { return optimise_; }

  signals:
    // A dialog was made (for the main window's DialogList) or is about to go.
    void DialogOpened(QWidget* dialog);
    void DialogClosed(QWidget* dialog);

  private:
    template <class D> D* Open(QPointer<D>& slot);
    void SwitchVariants();

    Session& s_;
    QWidget* parent_;
    int turning_;
    QPointer<MachineDialog> machine_;
    QPointer<ProgramDialog> program_;
    QPointer<ErrorListDialog> errorList_;
    QPointer<SearchDialog> search_;
    QPointer<InformationDialog> information_;
    QPointer<TimesDialog> times_;
    QPointer<OptimiseDialog> optimise_;
};

} // namespace kavrion::gui
