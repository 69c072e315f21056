// The editor area's commands in the main window: 40025 Editor, 40089 Konfiguration, 40134 Inhalt,
// 40028 Info.

#include <QCoreApplication>
#include <QPointer>

#include "app/external_editor.h"
#include "app/session.h"
#include "gui/about_dialog.h"
#include "gui/config_dialog.h"
#include "gui/editor_dialog.h"
#include "gui/help_window.h"
#include "gui/shell.h"
#include "resources/commands.h"

namespace kavrion {

void RegisterEditorCommands(Shell& shell) {
    InitEditor(shell.GetSession());
    shell.BindCommand(CMD_EDITOR, [&shell] {
        Session& s = shell.GetSession();
        if (s.registry.RegReadInt("ExtEditor", 0) != 0) {
            RunExternalEditor(s);
            return;
        }
        shell.OpenSingleDialog<gui::EditorDialog>([&shell] {
            auto* d = new gui::EditorDialog(shell.GetSession(), shell.Frame());
            // A program change shows the program again; New and a change of machine close the window.
            QPointer<gui::EditorDialog> p(d);
            shell.OnRefresh(RefreshWhat::Editor, d, [p] {
                if (p) p->Refresh();
            });
            return d;
        });
    });
    shell.BindCommand(CMD_CONFIGURATION, [&shell] {
        shell.ShowModeless(new gui::ConfigDialog(shell.GetSession(), shell.Frame()));
    });
    shell.BindCommand(CMD_ABOUT, [&shell] { shell.ShowModeless(new gui::AboutDialog(shell.Frame())); });
    shell.BindCommand(CMD_HELP, [&shell] {
        shell.OpenSingleDialog<gui::HelpWindow>([&shell] {
            return new gui::HelpWindow(
                gui::FindManual(QCoreApplication::applicationDirPath(), shell.TextLanguage()), shell.Frame());
        });
    });
}

} // namespace kavrion
