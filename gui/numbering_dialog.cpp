#include "gui/numbering_dialog.h"
#include "gui/text.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace kavrion::gui {

namespace {

std::uint32_t ReadUnsigned(const QLineEdit* e) {
    bool ok = false;
    const qulonglong v = e->text().trimmed().toULongLong(&ok);
    if (!ok) return 0;
    return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(v);
}

} // namespace

NumberingDialog::NumberingDialog(const Numbering& values, QWidget* parent) : QDialog(parent) {
    setWindowTitle(Ui(Tr("Gui", "Numerieren")));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* digitsOnly =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), this);
    auto make = [&](std::uint32_t v, const QString& name) {
        auto* e = new QLineEdit(QString::number(v), this);
        e->setValidator(digitsOnly);
        e->setAccessibleName(name);
        return e;
    };
    start_ = make(values.start, Ui(Tr("Gui", "Startnummer")));
    step_ = make(values.step, Ui(Tr("Gui", "Schrittweite")));
    digits_ = make(values.digits, Ui(Tr("Gui", "Stellenanzahl")));
    auto* form = new QFormLayout(this);
    form->addRow(Ui(Tr("Gui", "&Startnummer:")), start_);
    form->addRow(Ui(Tr("Gui", "Sc&hrittweite:")), step_);
    form->addRow(Ui(Tr("Gui", "Stellen&anzahl:")), digits_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(Ui(Tr("Gui", "Abbrechen")));
    for (QAbstractButton* b : buttons->buttons())
        b->setAccessibleName(b->text());
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        emit Number(Values());
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

Numbering NumberingDialog::Values() const {
    Numbering n;
    n.start = ReadUnsigned(start_);
    n.step = ReadUnsigned(step_);
    n.digits = std::min<std::uint32_t>(ReadUnsigned(digits_), 10);
    return n;
}

} // namespace kavrion::gui
