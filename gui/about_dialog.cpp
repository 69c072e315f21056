#include "gui/about_dialog.h"
#include "gui/text.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QVBoxLayout>

#ifndef KAVRION_VERSION
#define KAVRION_VERSION "0.1"
#endif

namespace kavrion::gui {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(Ui(Tr("Gui", "Info")));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* icon = new QLabel(this);
    const QIcon appIcon = QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon)
                                                              : QApplication::windowIcon();
    icon->setPixmap(appIcon.pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);
    auto* product = new QLabel(Ui(Tr("Gui", "<b>Kavrion %1</b><br>Prüfung und Simulation von NC-Programmen"))
                                   .arg(QStringLiteral(KAVRION_VERSION)),
                               this);
    auto* notice = new QLabel(Ui(Tr("Gui", "Die Simulation ersetzt nicht die Sorgfalt an der Maschine: "
                                           "Prüfen Sie das erste Werkstück im Einzelsatz und mit "
                                           "verringertem Vorschub.")),
                              this);
    notice->setWordWrap(true);
    auto* contact = new QLabel(Ui(Tr("Gui", "Kavrion-Projekt<br>Fragen und Fehlermeldungen: über den "
                                            "Fehler-Tracker des Projekts")),
                               this);
    for (QLabel* l : {product, notice, contact})
        l->setAccessibleName(l->text().remove(QRegularExpression("<[^>]*>")));
    auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    ok->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    ok->button(QDialogButtonBox::Ok)->setAccessibleName(QStringLiteral("OK"));
    connect(ok, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    texts->addWidget(product);
    texts->addWidget(notice);
    texts->addWidget(contact);
    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addLayout(texts, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(ok);
    setMinimumWidth(380);
}

} // namespace kavrion::gui
