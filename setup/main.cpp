// kavrion-setup [TARGET]: installs the files of its own folder into TARGET (or a chosen folder).

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "setup/setup_dialog.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Qt's own buttons and the folder browser speak German like the rest of the installer.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTexts);

    // The command-line tail as it stands is the preset target, so an unquoted folder with spaces
    // still names one folder.
    QStringList tail = app.arguments();
    tail.removeFirst();
    // The installer's own folder is the source, wherever it is started from.
    kavrion::setup::SetupDialog dialog(QCoreApplication::applicationDirPath(), tail.join(QLatin1Char(' ')));
    dialog.exec();
    return 0;
}
