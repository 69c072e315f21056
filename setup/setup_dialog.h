#pragma once
// Dialog 102 "Kavrion Setup": the installer's only window. It shows the target and the two options
// and hands "OK" to the installer's logic (installer.h), which calls back for messages and progress.

#include <QDialog>
#include <memory>

#include "setup/installer.h"

namespace Ui {
class SetupDialog;
}

namespace kavrion::setup {

class SetupDialog : public QDialog, public SetupUi {
    Q_OBJECT
  public:
    // sourceDir is the folder with the files to install; a non-empty presetTarget fixes the target;
    // language: the texts of the window, its messages and the files it names.
    SetupDialog(QString sourceDir, const QString& presetTarget, Language language, QWidget* parent = nullptr);
    ~SetupDialog() override;

    void Message(int textId, const std::string& arg) override;
    bool AskOverwrite() override;
    bool AskAgreement(const std::string& text) override;
    void Status(const std::string& text) override;
    void ProgressRange(std::int64_t maximum) override;
    void ProgressPos(std::int64_t pos) override;
    void StartProgram(const std::string& program, const std::string& workDir) override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Browse();
    void Ok();

    std::unique_ptr<Ui::SetupDialog> ui_;
    QString sourceDir_;
    Texts texts_;
};

} // namespace kavrion::setup
