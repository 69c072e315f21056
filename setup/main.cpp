// kavrion-setup [TARGET]: installs the files of its own folder into TARGET (or a chosen folder).

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "resources/language.h"
#include "setup/setup_dialog.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The desktop's language; in German, Qt's own buttons and the folder browser speak German too.
    const kavrion::Language language = kavrion::LanguageFromEnvironment();
    kavrion::SetLanguage(language);
    QTranslator qtTexts;
    QTranslator ownTexts;
    if (language == kavrion::Language::German) {
        if (qtTexts.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            app.installTranslator(&qtTexts);
    } else if (ownTexts.load(QStringLiteral(":/i18n/kavrion_en.qm"))) {
        app.installTranslator(&ownTexts);
    }

    // The command-line tail as it stands is the preset target, so an unquoted folder with spaces
    // still names one folder.
    QStringList tail = app.arguments();
    tail.removeFirst();
    // The installer's own folder is the source, wherever it is started from.
    kavrion::setup::SetupDialog dialog(QCoreApplication::applicationDirPath(), tail.join(QLatin1Char(' ')));
    dialog.exec();
    return 0;
}
