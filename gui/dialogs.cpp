#include "gui/dialogs.h"

#include "app/project.h"
#include "app/session.h"
#include "app/stl.h"
#include "gui/error_list_dialog.h"
#include "gui/information_dialog.h"
#include "gui/machine_dialog.h"
#include "gui/optimise_dialog.h"
#include "gui/program_dialog.h"
#include "gui/search_dialog.h"
#include "gui/times_dialog.h"
#include "nc/conditions.h"

namespace kavrion::gui {

namespace {

enum DialogCommand : int {
    CmdNew = 40006,
    CmdOpen = 40007,
    CmdSave = 40009,
    CmdSaveAs = 40008,
    CmdExport = 40011,
    CmdMachine = 40001,
    CmdProgram = 40003,
    CmdSearch = 40023,
    CmdFindNext = 40024,
    CmdErrorList = 40029,
    CmdOptimise = 40030,
    CmdTimes = 40055,
    CmdInformation = 40082,
};

} // namespace

Dialogs::Dialogs(Session& s, QWidget* parent)
    : QObject(parent), s_(s), parent_(parent), turning_(s.settings.Turning) {}

Dialogs::~Dialogs() {
    CloseAll();
}

template <class D> D* Dialogs::Open(QPointer<D>& slot) {
    if (slot) {
        slot->show();
        slot->raise();
        slot->activateWindow();
        return slot;
    }
    slot = new D(s_, parent_);
    // A dialog of its own window: modeless, above the main window, not inside it.
    slot->setWindowFlag(Qt::Dialog, true);
    emit DialogOpened(slot);
    QWidget* w = slot;
    connect(slot, &QObject::destroyed, this, [this, w] { emit DialogClosed(w); });
    slot->show();
    return slot;
}

bool Dialogs::Dispatch(int command) {
    switch (command) {
    case CmdNew:
        CloseAll();
        NewProject(s_);
        break;
    case CmdOpen:
        CloseAll();
        OpenProjectCommand(s_);
        break;
    case CmdSave:
        SaveProjectCommand(s_);
        break;
    case CmdSaveAs:
        SaveProjectAsCommand(s_);
        break;
    case CmdExport:
        ExportPart(s_);
        break;
    case CmdMachine:
        Open(machine_);
        break;
    case CmdProgram:
        Open(program_);
        break;
    case CmdSearch:
        Open(search_);
        break;
    case CmdFindNext:
        if (s_.analysis.search.defined) FindNext(s_);
        break;
    case CmdErrorList:
        Open(errorList_);
        break;
    case CmdOptimise:
        if (!s_.settings.Turning) Open(optimise_); // a lathe has no feed optimisation
        break;
    case CmdTimes:
        Open(times_);
        break;
    case CmdInformation:
        Open(information_);
        break;
    default:
        return false;
    }
    return true;
}

void Dialogs::OnRefresh(RefreshWhat what) {
    if (s_.settings.Turning != turning_) SwitchVariants();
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
    case RefreshWhat::MainWindow:
        if (program_ && !program_->isActiveWindow()) program_->Fill();
        break;
    default:
        break;
    }
}

// The open dialogs are made again in the form of the new machine type, at their places.
void Dialogs::SwitchVariants() {
    turning_ = s_.settings.Turning;
    auto reopen = [this](auto& slot) {
        if (!slot) return;
        const QPoint at = slot->pos();
        // The old form may be the sender of what got us here: it goes once control returns.
        QWidget* old = slot;
        slot = nullptr;
        old->hide();
        old->deleteLater();
        Open(slot)->move(at);
    };
    reopen(program_);
    reopen(errorList_);
    reopen(search_);
    reopen(information_);
    reopen(times_);
    if (optimise_ && turning_) optimise_->close();
}

void Dialogs::CloseAll() {
    for (QWidget* w : std::initializer_list<QWidget*>{machine_, program_, errorList_, search_, information_,
                                                      times_, optimise_})
        delete w;
}

} // namespace kavrion::gui
