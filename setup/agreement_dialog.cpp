/*
 * Shows the agreement text in a dialog built from the generated form, with its OK and Cancel
 * buttons relabelled through Tr; Decode turns the raw bytes into text before they are displayed.
 */
#include "setup/agreement_dialog.h"

#include <QPushButton>
#include <QStringDecoder>

#include "resources/language.h"
#include "ui_agreement_dialog.h"

namespace kavrion::setup {

namespace {

// UTF-8 first; on a decoding error windows-1252, when Qt knows that codec and it decodes without
// error; Latin-1 last, which maps every byte and cannot fail.
QString Decode(const std::string& bytes) {
    const QByteArray data = QByteArray::fromStdString(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(data);
    if (!utf8.hasError()) return text;
    QStringDecoder cp1252("windows-1252");
    if (cp1252.isValid()) {
        text = cp1252.decode(data);
        if (!cp1252.hasError()) return text;
    }
    return QString::fromLatin1(data);
}

} // namespace

AgreementDialog::AgreementDialog(const std::string& text, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::AgreementDialog>()) {
    ui_->setupUi(this);
    ui_->buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8(Tr("Setup", "Annehmen").data()));
    ui_->buttons->button(QDialogButtonBox::Cancel)
        ->setText(QString::fromUtf8(Tr("Setup", "Abbrechen").data()));
    ui_->agreement->setPlainText(Decode(text));
}

// Defined here, where Ui::AgreementDialog is a complete type, so the unique_ptr member can delete
// it.
AgreementDialog::~AgreementDialog() = default;

} // namespace kavrion::setup
