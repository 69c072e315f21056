// kavrion: the desktop program. Runs Qt on X11 (the library's viewer is an X11 child window of the
// view pane) and speaks German, Qt's own dialogs included, or English.

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <string>

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "app/project.h"
#include "app/session.h"
#include "gui/main_window.h"
#include "platform/registry.h"
#include "resources/language.h"

namespace {

// Qt ends the process with exit() when its X server goes away, and the viewer's connection breaks at
// the same moment. exit() would destroy static objects under the frame, the library and the viewer
// thread, which are all still running: the process ends at once instead.
std::atomic<bool> gInEventLoop{false};

void EndWithoutTeardown() {
    if (gInEventLoop.load()) std::_Exit(1);
}

// A project handed over by the desktop (a double click on a ".sim" file) rather than a setup file.
bool IsProjectPath(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    for (char& c : ext)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return ext == ".sim";
}

} // namespace

int main(int argc, char** argv) {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || std::string(platform) != "offscreen") setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C"); // numbers in files never follow the desktop's locale
    QApplication::setApplicationName(QStringLiteral("Kavrion"));
    QApplication::setApplicationVersion(QStringLiteral(KAVRION_VERSION));
    QApplication::setQuitOnLastWindowClosed(false); // the frame's close decides
    kavrion::RegistryStore registry(kavrion::RegistryStore::DefaultDirectory());
    // "Sprache": German as always, or English from the catalogue (forms through Qt's translator, the
    // core's texts through its own table of the same catalogue).
    const kavrion::Language language = kavrion::LanguageFromSetting(registry.RegReadInt("Language", 0));
    kavrion::SetLanguage(language);
    QTranslator qtTexts;
    QTranslator ownTexts;
    if (language == kavrion::Language::German) {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        if (qtTexts.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QApplication::installTranslator(&qtTexts);
    } else {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        if (ownTexts.load(QStringLiteral(":/i18n/kavrion_en.qm"))) QApplication::installTranslator(&ownTexts);
    }

    // The command-line tail, as it stands, names an optional setup file.
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) tail += ' ';
        tail += argv[i];
    }

    kavrion::MainWindow frame(registry, true);
    const bool project = IsProjectPath(tail);
    frame.Start(tail.empty() || project ? nullptr : &tail, true);
    if (project) { // opened as "Öffnen" opens it, after a start with the stored settings
        kavrion::Session& s = frame.GetSession();
        if (kavrion::LoadProject(s, tail)) s.projectPath = tail;
        frame.SetProjectPath(s.projectPath);
        frame.RefreshCommandStates();
        frame.RefreshListing();
        frame.UpdateView(false);
    }
    // Registered after the library and Qt are up, so that it runs before their exit handlers.
    std::atexit(EndWithoutTeardown);
    gInEventLoop = true;
    const int rc = QApplication::exec();
    gInEventLoop = false;
    frame.Shutdown();
    return rc;
}
