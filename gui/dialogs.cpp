#include "gui/dialogs.h"

#include "app/project.h"
#include "app/session.h"
#include "app/stl.h"
#include "gui/error_list_dialog.h"
#include "gui/information_dialog.h"
#include "gui/machine_dialog.h"
#include "gui/optimise_dialog.h"
#include "gui/program_dialog.h"
#include "gui/reclamp_dialog.h"
#include "gui/search_dialog.h"
#include "gui/shell.h"
#include "gui/times_dialog.h"
#include "gui/tools_dialog.h"
#include "gui/workpiece_dialog.h"
#include "nc/conditions.h"
#include "resources/commands.h"

namespace kavrion {

void RegisterDialogCommands(Shell& shell) {
    new gui::Dialogs(shell); // a child of the frame
}

namespace gui {

namespace {

constexpr int kOwnCommands[] = {CMD_NEW,        CMD_OPEN,         CMD_SAVE,   CMD_SAVE_AS,
                                CMD_EXPORT,     CMD_MACHINE,      CMD_TOOLS,  CMD_PROGRAM,
                                CMD_PART,       CMD_RECLAMP,      CMD_SEARCH, CMD_FIND_NEXT,
                                CMD_ERROR_LIST, CMD_OPTIMISATION, CMD_TIMES,  CMD_INFORMATION};

constexpr RefreshWhat kShownRefreshes[] = {
    RefreshWhat::ErrorList, RefreshWhat::CommandStates, RefreshWhat::Optimisation,   RefreshWhat::Information,
    RefreshWhat::Times,     RefreshWhat::MainWindow,    RefreshWhat::PositionDisplay};

} // namespace

Dialogs::Dialogs(Shell& shell)
    : QObject(shell.Frame()), shell_(shell), s_(shell.GetSession()), turning_(s_.settings.Turning) {
    for (int command : kOwnCommands)
        shell_.BindCommand(command, [this, command] { Dispatch(command); });
    for (RefreshWhat what : kShownRefreshes)
        shell_.OnRefresh(what, this, [this, what] { OnRefresh(what); });
}

Dialogs::~Dialogs() = default;

template <class D> D* Dialogs::Open(QPointer<D>& slot) {
    slot = shell_.OpenSingleDialog<D>([this] { return new D(s_, shell_.Frame()); });
    return slot;
}

// The open dialog is made again at its place. Never called from a slot of the dialog itself.
template <class D> void Dialogs::Remake(QPointer<D>& slot) {
    if (!slot) return;
    const QPoint at = slot->pos();
    delete slot.data();
    Open(slot)->move(at);
}

bool Dialogs::Dispatch(int command) {
    switch (command) {
    case CMD_NEW:
        replacing_ = true;
        NewProject(s_);
        ProjectReplaced();
        break;
    case CMD_OPEN:
        replacing_ = true;
        OpenProjectCommand(s_);
        ProjectReplaced();
        break;
    case CMD_SAVE:
        SaveProjectCommand(s_);
        shell_.SetProjectPath(s_.projectPath);
        break;
    case CMD_SAVE_AS:
        SaveProjectAsCommand(s_);
        shell_.SetProjectPath(s_.projectPath);
        break;
    case CMD_EXPORT:
        ExportPart(s_);
        break;
    case CMD_MACHINE:
        Open(machine_);
        break;
    case CMD_TOOLS:
        Open(tools_);
        break;
    case CMD_PROGRAM:
        Open(program_);
        break;
    case CMD_PART:
        Open(workpiece_);
        break;
    case CMD_RECLAMP:
        Open(reclamp_);
        break;
    case CMD_SEARCH:
        Open(search_);
        break;
    case CMD_FIND_NEXT:
        if (s_.analysis.search.defined) FindNext(s_.nc);
        break;
    case CMD_ERROR_LIST:
        Open(errorList_);
        break;
    case CMD_OPTIMISATION:
        if (!s_.settings.Turning) Open(optimise_); // a lathe has no feed optimisation
        break;
    case CMD_TIMES:
        Open(times_);
        break;
    case CMD_INFORMATION:
        Open(information_);
        break;
    default:
        return false;
    }
    return true;
}

void Dialogs::OnRefresh(RefreshWhat what) {
    if (replacing_) return; // the dialogs are made again once the whole project is in
    // A dialog's refresh recomputes through the core, which announces the same refresh again.
    const auto kind = static_cast<std::size_t>(what);
    if (kind < refreshing_.size() && refreshing_[kind]) return;
    struct Guard {
        std::vector<bool>& flags;
        std::size_t k;
        ~Guard() {
            if (k < flags.size()) flags[k] = false;
        }
    } guard{refreshing_, kind};
    if (kind < refreshing_.size()) refreshing_[kind] = true;
    if (s_.settings.Turning != turning_) {
        // Only the machine dialog's apply changes the type here; it has one form for both.
        turning_ = s_.settings.Turning;
        RemakeOpenDialogs(false);
        return;
    }
    switch (what) {
    case RefreshWhat::ErrorList:
        if (errorList_) {
            errorList_->Refresh();
            errorList_->RefreshControlStates();
        }
        if (search_) search_->RefreshControlStates();
        break;
    case RefreshWhat::CommandStates:
        if (search_) search_->RefreshControlStates();
        if (errorList_) errorList_->RefreshControlStates();
        break;
    case RefreshWhat::Optimisation:
        if (optimise_) optimise_->Refresh();
        break;
    case RefreshWhat::Information:
        if (information_) information_->Refresh();
        break;
    case RefreshWhat::Times:
        if (times_) times_->Refresh();
        break;
    default:
        break;
    }
}

void Dialogs::ProjectReplaced() {
    replacing_ = false;
    turning_ = s_.settings.Turning;
    shell_.SetProjectPath(s_.projectPath);
    RefreshErrorList(s_.nc);
    shell_.RefreshListing();
    RemakeOpenDialogs(true);
}

void Dialogs::RemakeOpenDialogs(bool machineToo) {
    if (machineToo) Remake(machine_);
    Remake(tools_);
    Remake(program_);
    Remake(workpiece_);
    Remake(reclamp_);
    Remake(errorList_);
    Remake(search_);
    Remake(information_);
    Remake(times_);
    if (optimise_ && turning_)
        optimise_->close();
    else
        Remake(optimise_);
}

} // namespace gui
} // namespace kavrion
