#pragma once
// The core's Host on the desktop: message boxes with the string table's captions and icons, the
// status bar's progress, file dialogs that remember their directories in the registry store, the
// message pump, and the refresh notifications routed to the frame.

#include <QAbstractProxyModel>
#include <QPointer>
#include <QWidget>

#include "platform/host.h"

namespace kavrion {

class RegistryStore;

// What the host hands on to the frame.
class HostSink {
  public:
    virtual ~HostSink() = default;
    virtual QWidget* Parent() = 0;
    virtual void SinkEnableCommand(int command, bool enabled) = 0;
    virtual void SinkRefresh(RefreshWhat what) = 0;
    virtual void SinkProgressBegin(int textId, long long range) = 0;
    virtual void SinkProgressPos(long long pos) = 0;
    virtual void SinkProgressEnd() = 0;
};

class GuiHost : public Host {
  public:
    explicit GuiHost(RegistryStore& registry) : registry_(registry) {}
    void SetSink(HostSink* sink) { sink_ = sink; }

    MsgAnswer MessageBox(int captionId, const std::string& text, MsgIcon icon, MsgButtons buttons) override;
    void ProgressBegin(int textId, long long range) override;
    void ProgressPos(long long pos) override;
    void ProgressEnd() override;
    bool AskFileName(int filterId, int titleId, bool save, const std::string& defaultExt,
                     const std::string& dirValueName, std::string& path, int* filterIndex) override;
    void PumpMessages() override;
    void EnableCommand(int command, bool enabled) override;
    void Refresh(RefreshWhat what) override;

  private:
    RegistryStore& registry_;
    HostSink* sink_ = nullptr;
};

// "desc:pattern;pattern:desc:pattern" as the file dialog's filter list "desc (pattern pattern)";
// a description's own "(.ext;.ext)" is dropped, since the dialog shows the patterns anyway.
QStringList FileDialogFilters(std::string_view tableText);

// The file dialog's list with its dates in the application's language (the file system model
// writes them in the system's, English on most machines). Takes a QFileSystemModel as source.
QAbstractProxyModel* MakeFileDateModel(QObject* parent);

} // namespace kavrion
