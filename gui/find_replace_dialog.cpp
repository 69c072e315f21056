#include "gui/find_replace_dialog.h"
#include "gui/text.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "resources/strings.h"

namespace kavrion::gui {

namespace {
QString Str(int id) {
    return QString::fromUtf8(LoadString(id).data(), qsizetype(LoadString(id).size()));
}
} // namespace

FindReplaceDialog::FindReplaceDialog(bool replaceMode, QWidget* parent)
    : QDialog(parent), replaceMode_(replaceMode) {
    setWindowTitle(replaceMode ? Str(IDS_REPLACE) : Str(IDS_SEARCH));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* form = new QFormLayout;
    find_ = new QLineEdit(this);
    find_->setMaxLength(255);
    find_->setAccessibleName(Ui(Tr("Gui", "Suchen nach")));
    form->addRow(Ui(Tr("Gui", "Suchen &nach:")), find_);
    if (replaceMode) {
        replace_ = new QLineEdit(this);
        replace_->setMaxLength(255);
        replace_->setAccessibleName(Ui(Tr("Gui", "Ersetzen durch")));
        form->addRow(Ui(Tr("Gui", "Ersetzen &durch:")), replace_);
    }
    matchCase_ = new QCheckBox(Ui(Tr("Gui", "&Groß-/Kleinschreibung beachten")), this);
    wholeWord_ = new QCheckBox(Ui(Tr("Gui", "Nur ganzes &Wort")), this);
    matchCase_->setAccessibleName(Ui(Tr("Gui", "Groß-/Kleinschreibung beachten")));
    wholeWord_->setAccessibleName(Ui(Tr("Gui", "Nur ganzes Wort")));

    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    auto* next = buttons->addButton(Ui(Tr("Gui", "&Weitersuchen")), QDialogButtonBox::ActionRole);
    next->setDefault(true);
    connect(next, &QPushButton::clicked, this, &FindReplaceDialog::FindNext);
    if (replaceMode) {
        auto* one = buttons->addButton(Ui(Tr("Gui", "&Ersetzen")), QDialogButtonBox::ActionRole);
        auto* all = buttons->addButton(Ui(Tr("Gui", "&Alle ersetzen")), QDialogButtonBox::ActionRole);
        connect(one, &QPushButton::clicked, this, &FindReplaceDialog::ReplaceOne);
        connect(all, &QPushButton::clicked, this, &FindReplaceDialog::ReplaceAll);
    }
    auto* cancel = buttons->addButton(Ui(Tr("Gui", "Abbrechen")), QDialogButtonBox::RejectRole);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    for (QAbstractButton* b : buttons->buttons())
        b->setAccessibleName(b->text().remove(u'&'));

    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(matchCase_);
    left->addWidget(wholeWord_);
    left->addStretch();
    auto* top = new QHBoxLayout(this);
    top->addLayout(left);
    top->addWidget(buttons);
}

QString FindReplaceDialog::FindText() const {
    return find_->text();
}
QString FindReplaceDialog::ReplaceText() const {
    return replace_ ? replace_->text() : QString();
}
bool FindReplaceDialog::MatchCase() const {
    return matchCase_->isChecked();
}
bool FindReplaceDialog::WholeWord() const {
    return wholeWord_->isChecked();
}
void FindReplaceDialog::SetFindText(const QString& t) {
    find_->setText(t);
    find_->selectAll();
}

} // namespace kavrion::gui
