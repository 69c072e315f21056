#include "gui/design_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialog_apply.h"
#include "app/session.h"
#include "app/workpiece.h"
#include "gui/number_field.h"
#include "gui/text.h"
#include "resources/strings.h"

namespace kavrion::gui {

namespace {

QLineEdit* Field(QGridLayout* grid, int row, int column, const QString& caption, const QString& name,
                 QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    auto* edit = new QLineEdit(parent);
    edit->setAccessibleName(name);
    label->setBuddy(edit);
    grid->addWidget(label, row, column);
    grid->addWidget(edit, row, column + 1);
    return edit;
}

} // namespace

DesignDialog::DesignDialog(Session& s, QWidget* parent) : QDialog(parent), s_(s) {
    setWindowTitle(Ui(Tr("Gui", "Fertigteil")));
    setAccessibleName(windowTitle());
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QGridLayout;
    auto* nameLabel = new QLabel(Ui(Tr("Gui", "&Datei")), this);
    name_ = new QLineEdit(this);
    name_->setAccessibleName(Ui(Tr("Gui", "Datei")));
    name_->setMinimumWidth(320);
    nameLabel->setBuddy(name_);
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setAccessibleName(Ui(Tr("Gui", "Fertigteil öffnen")));
    browse->setAutoDefault(false);
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(name_, 0, 1, 1, 4);
    grid->addWidget(browse, 0, 5);
    const char* axes[3] = {"X", "Y", "Z"};
    for (int k = 0; k < 3; ++k) {
        const QString axis = QString::fromLatin1(axes[k]);
        pos_[k] = Field(grid, 1, 2 * k, Ui(Tr("Gui", "Pos. %1")).arg(axis),
                        Ui(Tr("Gui", "Position %1")).arg(axis), this);
        rot_[k] = Field(grid, 2, 2 * k, Ui(Tr("Gui", "Drehung %1")).arg(axis),
                        Ui(Tr("Gui", "Drehung %1")).arg(axis), this);
    }
    scale_ = Field(grid, 3, 0, Ui(Tr("Gui", "Skalierung")), Ui(Tr("Gui", "Skalierung")), this);
    tolerance_ = Field(grid, 3, 2, Ui(Tr("Gui", "Toleranz (mm)")), Ui(Tr("Gui", "Toleranz")), this);

    auto* remove = new QPushButton(Ui(Tr("Gui", "&Entfernen")), this);
    remove->setAccessibleName(Ui(Tr("Gui", "Entfernen")));
    auto* ok = new QPushButton(Ui(Tr("Gui", "OK")), this);
    ok->setAccessibleName(Ui(Tr("Gui", "OK")));
    auto* cancel = new QPushButton(Ui(Tr("Gui", "Abbrechen")), this);
    cancel->setAccessibleName(Ui(Tr("Gui", "Abbrechen")));
    for (QPushButton* b : {remove, ok, cancel})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(browse, &QPushButton::clicked, this, &DesignDialog::Browse);
    connect(remove, &QPushButton::clicked, this, [this] {
        Remove();
        close();
    });
    connect(ok, &QPushButton::clicked, this, [this] {
        if (Apply()) close();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    Fill();
}

void DesignDialog::Fill() {
    DesignSettings d = s_.design.settings;
    // A new design sits on the stock's minimum corner, as the checker places one.
    if (!s_.design.loaded) d.pos = WorkpieceOrigin(s_);
    name_->setText(ShowText(d.name));
    for (int k = 0; k < 3; ++k) {
        WriteNumberField(pos_[k], d.pos[static_cast<std::size_t>(k)]);
        WriteNumberField(rot_[k], d.rot[static_cast<std::size_t>(k)]);
    }
    WriteNumberField(scale_, d.scale);
    WriteNumberField(tolerance_, d.tolerance);
}

bool DesignDialog::Apply() {
    DesignSettings d;
    d.name = name_->text().toStdString();
    for (int k = 0; k < 3; ++k) {
        d.pos[static_cast<std::size_t>(k)] = ReadNumberField(pos_[k]);
        d.rot[static_cast<std::size_t>(k)] = ReadNumberField(rot_[k]);
    }
    d.scale = ReadNumberField(scale_);
    d.tolerance = ReadNumberField(tolerance_);
    return ApplyDesignDialog(s_, &d) == DesignStatus::Loaded;
}

void DesignDialog::Remove() {
    ApplyDesignDialog(s_, nullptr);
}

void DesignDialog::Browse() {
    std::string path = name_->text().toStdString();
    if (s_.host.AskFileName(IDS_STL_OPEN_FILTER, IDS_DESIGN_OPEN_TITLE, false, "stl", "StlDir", path,
                            nullptr))
        name_->setText(QString::fromStdString(path));
}

} // namespace kavrion::gui
