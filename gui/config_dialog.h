#pragma once
// Dialog 203 "Konfiguration": whether the external NC editor is used, its command line and working
// directory, kept in the registry store ("ExtEditor", "EditorCmd", "EditorDir").

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kavrion {
struct Session;
}

namespace kavrion::gui {

class ConfigDialog : public QDialog {
    Q_OBJECT
  public:
    ConfigDialog(Session& s, QWidget* parent);
    // "Übernehmen": stores the three values.
    void Store();
    QCheckBox* UseExternal() const { return useExternal_; }
    QLineEdit* Command() const { return command_; }
    QLineEdit* Directory() const { return directory_; }

  private:
    void UpdateEnabled();
    void BrowseCommand();
    void BrowseDirectory();

    Session& s_;
    QCheckBox* useExternal_;
    QLineEdit* command_;
    QLineEdit* directory_;
    QLabel* commandLabel_;
    QLabel* directoryLabel_;
    QPushButton* commandBrowse_;
    QPushButton* directoryBrowse_;
};

} // namespace kavrion::gui
