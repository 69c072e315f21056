#pragma once
// What the core asks of whoever shows it: the Qt shell, kavrion-check or a test.
// The core decides; the host only shows, asks and reports back.

#include <string>

namespace kavrion {

enum class MsgIcon { Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

// Parts of the main window that a core change invalidates.
enum class RefreshWhat {
    MainWindow,
    Listing,
    PositionDisplay,
    ErrorList,
    Optimisation,
    Times,
    Information,
    Editor,
    CommandStates
};

class Host {
  public:
    virtual ~Host() = default;
    // captionId is a string-table number; text is already formatted.
    virtual MsgAnswer MessageBox(int captionId, const std::string& text, MsgIcon icon,
                                 MsgButtons buttons) = 0;
    // Status-bar progress: a text from the string table and a range; positions are sent only on change.
    virtual void ProgressBegin(int textId, long long range) = 0;
    virtual void ProgressPos(long long pos) = 0;
    virtual void ProgressEnd() = 0;
    // Open or save dialog; path is in: initial name, out: chosen path. Returns false when cancelled.
    virtual bool AskFileName(int filterId, int titleId, bool save, const std::string& defaultExt,
                             const std::string& dirValueName, std::string& path, int* filterIndex) = 0;
    virtual void PumpMessages() {}
    // A menu or toolbar command becomes available or unavailable.
    virtual void EnableCommand(int /*command*/, bool /*enabled*/) {}
    virtual void Refresh(RefreshWhat) {}
};

// A host with no window: message boxes answer with their default button, nothing is shown.
class SilentHost : public Host {
  public:
    MsgAnswer MessageBox(int, const std::string&, MsgIcon, MsgButtons buttons) override {
        switch (buttons) {
        case MsgButtons::YesNo:
        case MsgButtons::YesNoCancel:
            return MsgAnswer::Yes;
        default:
            return MsgAnswer::Ok;
        }
    }
    void ProgressBegin(int, long long) override {}
    void ProgressPos(long long) override {}
    void ProgressEnd() override {}
    bool AskFileName(int, int, bool, const std::string&, const std::string&, std::string&, int*) override {
        return false;
    }
};

} // namespace kavrion
