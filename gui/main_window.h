#pragma once
// The frame "Kavrion": menu, two toolbars, status bar with progress, the three panes, the
// command table's dispatch and the shell services the dialogs use (shell.h).

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include "app/session.h"
#include "gui/gui_host.h"
#include "gui/shell.h"

class QAction;
class QLabel;
class QProgressBar;
class QToolBar;

namespace kavrion {

namespace gui {
class DeviationLegend;
}
using gui::DeviationLegend;
class ListingPane;
class PaneArea;
class PositionPane;
class Splash;
class ViewPane;

class MainWindow : public QMainWindow, public Shell, public HostSink {
    Q_OBJECT
  public:
    // withLibrary false: no library instance (unit tests on the offscreen platform). language: the one
    // "Sprache" chose at start-up.
    MainWindow(RegistryStore& registry, bool withLibrary, Language language = Language::German);
    ~MainWindow() override;

    // Start-up with an optional setup file; shows the frame as it was left, and the splash with it
    // when asked: together, before anything is drawn, so that nobody who can ask the program finds
    // the frame without the splash that belongs to it.
    void Start(const std::string* setupFile, bool splash = false);
    void ShowSplash();
    // Shut-down after the event loop: library closed, settings stored. Safe to call twice.
    void Shutdown();

    // One command of the command table, as menu, toolbar and keys give it.
    void Dispatch(int command);
    QAction* Action(int command) const;
    ListingPane* Listing() const { return listing_; }
    PositionPane* Position() const { return position_; }
    PaneArea* Panes() const { return area_; }
    QToolBar* TopToolbar() const { return top_; }
    QToolBar* SideToolbar() const { return side_; }
    QString StatusText(int part) const; // 1 the operation, 2 the project, 3 the stock
    bool ProgressVisible() const;
    int DialogCount() const;
    // Stores the window placement and the dividers.
    void StorePlacement();

    // Shell
    Session& GetSession() override { return session_; }
    Language TextLanguage() const override { return language_; }
    QWidget* Frame() override { return this; }
    void AddDialog(QWidget* dialog) override;
    void RemoveDialog(QWidget* dialog) override;
    void BindCommand(int command, std::function<void()> handler) override;
    void EnableCommand(int command, bool enabled) override;
    void CheckCommand(int command, bool checked) override;
    void RefreshCommandStates() override;
    void RefreshListing() override;
    void RefreshPositionDisplay() override;
    void UpdateView(bool running) override;
    void SetProjectPath(const std::string& path) override;
    void ApplySettings() override;
    void OnRefresh(RefreshWhat what, QObject* owner, std::function<void()> handler) override;
    void ShowModeless(QWidget* dialog) override;

    // HostSink
    QWidget* Parent() override { return this; }
    void SinkEnableCommand(int command, bool enabled) override { EnableCommand(command, enabled); }
    void SinkRefresh(RefreshWhat what) override;
    void SinkProgressBegin(int textId, long long range) override;
    void SinkProgressPos(long long pos) override;
    void SinkProgressEnd() override;

  protected:
    QWidget* FindSingle(const char* kind) override;
    void RememberSingle(const char* kind, QWidget* dialog) override;
    void closeEvent(QCloseEvent*) override;
    bool eventFilter(QObject*, QEvent*) override;

  private:
    void BuildActions();
    void BuildMenus();
    QToolBar* BuildToolbar(const int* ids, int count, Qt::ToolBarArea area, const QString& name);
    void BuildStatusBar();
    void BindFrameCommands();
    void ApplyEnabled(int command);
    void Toggle(int32_t& flag);
    void ToggleView(int32_t& flag);
    // The deviation view ("Abweichung vom Fertigteil"): on while asked for and a design is loaded;
    // the legend's scale follows the part after a run.
    void ApplyDeviationView();
    void SetViewerMode(int mode);
    void ListingKey(int command, long count, bool toEnd, bool timer);
    void Timer1();
    void Exit();
    void CloseSplash();

    RegistryStore& registry_;
    GuiHost host_;
    Session session_;
    bool withLibrary_;
    Language language_;
    bool shutDown_ = false;

    ViewPane* view_ = nullptr;
    PositionPane* position_ = nullptr;
    ListingPane* listing_ = nullptr;
    PaneArea* area_ = nullptr;
    QToolBar* top_ = nullptr;
    QToolBar* side_ = nullptr;
    QProgressBar* progress_ = nullptr;
    std::array<QLabel*, 3> status_{};
    QLabel* stock_ = nullptr; // which stock a run starts from
    DeviationLegend* legend_ = nullptr;
    bool deviationWanted_ = false;
    bool deviationShown_ = false;
    double deviationScale_ = 0;
    long long progressLast_ = -1;

    std::map<int, QAction*> actions_;
    std::map<int, std::function<void()>> handlers_;
    std::map<int, bool> wanted_; // enabled state asked for, kept for commands bound later
    std::array<QPointer<QWidget>, 32> dialogList_{};
    std::map<std::string, QPointer<QWidget>> singles_;
    std::vector<QMetaObject::Connection> dialogLinks_;
    struct Refresher {
        RefreshWhat what;
        QPointer<QObject> owner;
        std::function<void()> handler;
    };
    std::vector<Refresher> refreshers_;

    QTimer timer1_;
    std::set<int> heldKeys_;
    int depth_ = 0; // command handlers under way (re-entered through the message pump)
    bool quitPending_ = false;
    bool resizePending_ = false;
    QPointer<Splash> splash_;
};

} // namespace kavrion
