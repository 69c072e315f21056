// kavrion: the desktop program. Runs Qt on X11 (the library's viewer is an X11 child window of the
// view pane) and speaks German, Qt's own dialogs included.

#include <clocale>
#include <cstdlib>
#include <string>

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "gui/main_window.h"
#include "platform/registry.h"

int main(int argc, char** argv) {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || std::string(platform) != "offscreen") setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C"); // numbers in files never follow the desktop's locale
    QApplication::setApplicationName(QStringLiteral("Kavrion"));
    QApplication::setApplicationVersion(QStringLiteral(KAVRION_VERSION));
    QApplication::setQuitOnLastWindowClosed(false); // the frame's close decides
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    // The command-line tail, as it stands, names an optional setup file.
    std::string tail;
    for (int i = 1; i < argc; ++i)
        tail += (i > 1 ? " " : "") + std::string(argv[i]);

    kavrion::RegistryStore registry(kavrion::RegistryStore::DefaultDirectory());
    kavrion::MainWindow frame(registry, true);
    frame.Start(tail.empty() ? nullptr : &tail);
    frame.ShowSplash();
    const int rc = QApplication::exec();
    frame.Shutdown();
    return rc;
}
