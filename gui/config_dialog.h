#pragma once
// Dialog 203 "Konfiguration": whether the external NC editor is used, its command line and working
// directory, kept in the registry store ("ExtEditor", "EditorCmd", "EditorDir"); and "Sprache", the
// language from the next start on ("Language": 0 the desktop's, 1 German, 2 English).

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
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
    // "Übernehmen": stores the values.
    void Store();
    QCheckBox* UseExternal() const { return useExternal_; }
    QLineEdit* Command() const { return command_; }
    QLineEdit* Directory() const { return directory_; }
    QComboBox* LanguageChoice() const { return language_; }
    // The chooser behind the command's "..." (a file dialog unless set); returns "" when cancelled.
    void SetProgramChooser(std::function<QString()> choose) { chooseProgram_ = std::move(choose); }

  private:
    void UpdateEnabled();
    void BrowseCommand();
    void BrowseDirectory();
    QString AskProgram();

    Session& s_;
    QCheckBox* useExternal_;
    QLineEdit* command_;
    QLineEdit* directory_;
    QLabel* commandLabel_;
    QLabel* directoryLabel_;
    QPushButton* commandBrowse_;
    QPushButton* directoryBrowse_;
    QComboBox* language_;
    std::function<QString()> chooseProgram_;
};

} // namespace kavrion::gui
