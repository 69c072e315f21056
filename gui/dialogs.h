#pragma once
// The settings and analysis dialogs of the main window and the project file commands: each dialog
// opened once through the shell (a second command brings it to the front), told when the core
// changed what it shows, and made again from the new state when the project or the machine type
// changes (the lathe and milling forms differ).

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "platform/host.h"

namespace kavrion {
struct Session;
class Shell;
} // namespace kavrion

namespace kavrion::gui {

class MachineDialog;
class ProgramDialog;
class ToolsDialog;
class WorkpieceDialog;
class ReclampDialog;
class ErrorListDialog;
class SearchDialog;
class InformationDialog;
class TimesDialog;
class OptimiseDialog;

class Dialogs : public QObject {
    Q_OBJECT
  public:
    // Binds the commands it owns and listens to the core's refreshes; lives as long as the frame.
    explicit Dialogs(Shell& shell);
    ~Dialogs() override;

    // Runs a command this class owns; false for any other command.
    bool Dispatch(int command);

    MachineDialog* Machine() const { return machine_; }
    ProgramDialog* Program() const { return program_; }
    ToolsDialog* Tools() const { return tools_; }
    WorkpieceDialog* Workpiece() const { return workpiece_; }
    ReclampDialog* Reclamp() const { return reclamp_; }
    ErrorListDialog* ErrorList() const { return errorList_; }
    SearchDialog* Search() const { return search_; }
    InformationDialog* Information() const { return information_; }
    TimesDialog* Times() const { return times_; }
    OptimiseDialog* Optimise() const { return optimise_; }

  private:
    template <class D> D* Open(QPointer<D>& slot);
    template <class D> void Remake(QPointer<D>& slot);
    void OnRefresh(RefreshWhat what);
    // After New or Open: the status bar, the listing and every open dialog follow the new state.
    void ProjectReplaced();
    void RemakeOpenDialogs(bool machineToo);

    Shell& shell_;
    Session& s_;
    int turning_;
    bool replacing_ = false;
    std::vector<bool> refreshing_ = std::vector<bool>(16, false); // by RefreshWhat
    QPointer<MachineDialog> machine_;
    QPointer<ProgramDialog> program_;
    QPointer<ToolsDialog> tools_;
    QPointer<WorkpieceDialog> workpiece_;
    QPointer<ReclampDialog> reclamp_;
    QPointer<ErrorListDialog> errorList_;
    QPointer<SearchDialog> search_;
    QPointer<InformationDialog> information_;
    QPointer<TimesDialog> times_;
    QPointer<OptimiseDialog> optimise_;
};

} // namespace kavrion::gui
