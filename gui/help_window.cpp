#include "gui/help_window.h"
#include "gui/text.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace kavrion::gui {

QString FindManual(const QString& programDir) {
    QStringList candidates = {programDir + QStringLiteral("/manual/index.html"),
                              programDir + QStringLiteral("/../share/kavrion/manual/index.html")};
#ifdef KAVRION_MANUAL_DIR
    candidates << QStringLiteral(KAVRION_MANUAL_DIR "/index.html");
#endif
    for (const QString& c : candidates)
        if (QFileInfo(c).isFile()) return QFileInfo(c).canonicalFilePath();
    return {};
}

HelpWindow::HelpWindow(const QString& startPage, QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(Ui(Tr("Gui", "Kavrion Handbuch")));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 700);
    browser_ = new QTextBrowser(this);
    browser_->setAccessibleName(Ui(Tr("Gui", "Handbuch")));
    browser_->setOpenExternalLinks(true);
    auto* back = new QPushButton(Ui(Tr("Gui", "Zurück")), this);
    auto* home = new QPushButton(Ui(Tr("Gui", "Inhalt")), this);
    back->setAccessibleName(back->text());
    home->setAccessibleName(home->text());
    back->setEnabled(false);
    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(home, &QPushButton::clicked, browser_, &QTextBrowser::home);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    // Closes like every other window of the program.
    auto* closeKeys = new QAction(this);
    closeKeys->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)});
    closeKeys->setShortcutContext(Qt::WindowShortcut);
    connect(closeKeys, &QAction::triggered, this, &QWidget::close);
    addAction(closeKeys);
    auto* bar = new QHBoxLayout;
    bar->addWidget(back);
    bar->addWidget(home);
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(browser_);
    if (startPage.isEmpty())
        browser_->setHtml(Ui(Tr("Gui", "<h2>Handbuch nicht gefunden</h2><p>Das Handbuch (manual/index.html) "
                                       "liegt nicht neben dem Programm. Bitte installieren Sie Kavrion "
                                       "vollständig.</p>")));
    else
        browser_->setSource(QUrl::fromLocalFile(startPage));
}

} // namespace kavrion::gui
