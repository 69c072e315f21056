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

QString FindManual(const QString& programDir, Language language) {
    QStringList folders = {programDir + QStringLiteral("/manual"),
                           programDir + QStringLiteral("/../share/kavrion/manual")};
#ifdef KAVRION_MANUAL_DIR
    folders << QStringLiteral(KAVRION_MANUAL_DIR);
#endif
    // The English pages live in "en" beside the German ones; a manual without them still helps.
    QStringList pages = {QStringLiteral("/index.html")};
    if (language == Language::English) pages.prepend(QStringLiteral("/en/index.html"));
    for (const QString& folder : folders)
        for (const QString& page : pages)
            if (QFileInfo(folder + page).isFile()) return QFileInfo(folder + page).canonicalFilePath();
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
