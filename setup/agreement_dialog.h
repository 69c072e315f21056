#pragma once
// Dialog 101 "Lizenzvertrag": the agreement text, accepted with "Annehmen", declined with
// "Abbrechen" or Escape.

#include <QDialog>
#include <memory>
#include <string>

#include "resources/language.h"

namespace Ui {
class AgreementDialog;
}

namespace kavrion::setup {

class AgreementDialog : public QDialog {
    Q_OBJECT
  public:
    // text is UTF-8, or else code page 1252 as older agreement files are written.
    AgreementDialog(const std::string& text, const Texts& texts, QWidget* parent = nullptr);
    ~AgreementDialog() override;

  private:
    std::unique_ptr<Ui::AgreementDialog> ui_;
};

} // namespace kavrion::setup
