#include "resources/strings.h"

#include <algorithm>

#include "resources/language.h"

namespace kavrion {

namespace {

constexpr StringEntry kMain[] = {
    {157, TextMark("Strings", "Maschine")},
    {158, TextMark("Strings", "Werkstück")},
    {159, TextMark("Strings", "Programm")},
    {160, TextMark("Strings", "Stop")},
    {161, TextMark("Strings", "Werkstück wird geladen...")},
    {162, TextMark("Strings", "Einzelschritt")},
    {163, TextMark("Strings", "Werkzeuge")},
    {164, TextMark("Strings", "Anfang")},
    {165, TextMark("Strings", "Öffnen")},
    {166, TextMark("Strings", "Speichern")},
    {167, TextMark("Strings", "aktuelle Zeile")},
    {168, TextMark("Strings", "Haltepunkt setzen")},
    {169, TextMark("Strings", "Haltepunkt löschen")},
    {170, TextMark("Strings", "Programm wird geladen...")},
    {171, TextMark("Strings", "Werkstück wird gespeichert...")},
    {172, TextMark("Strings", "Programm wird gespeichert...")},
    {173, TextMark("Strings", "Start")},
    {174, TextMark("Strings", "Start (schnell)")},
    {175, TextMark("Strings", "Start (sehr schnell)")},
    {176, TextMark("Strings", "Werkstück wird vorbereitet...")},
    {177, TextMark("Strings", "Werkstück wird bearbeitet...")},
    {178, TextMark("Strings", "Ende")},
    {179, TextMark("Strings", "nächster Haltepunkt")},
    {180, TextMark("Strings", "Suchen")},
    {181, TextMark("Strings", "Bearbeitungszeiten")},
    {182, TextMark("Strings", "Datei speichern")},
    {183, TextMark("Strings", "Die Datei \"%s\" konnte nicht gespeichert werden.")},
    {184, TextMark("Strings", "Datei öffnen")},
    {185, TextMark("Strings", "Die Datei \"%s\" konnte nicht geöffnet werden.")},
    {186, TextMark("Strings", "Exportieren")},
    {187, TextMark("Strings", "Es ist kein Werkstück vorhanden.")},
    {188, TextMark("Strings", "Die Datei \"%s\" konnte nicht gespeichert werden.")},
    {189, TextMark("Strings", "Simulation")},
    {190, TextMark("Strings", "Haltepunkt erreicht.")},
    {191, TextMark("Strings", "Kollision aufgetreten.")},
    {192, TextMark("Strings", "Kavrion (.sim):*.sim")},
    {193, TextMark("Strings", "Datei öffnen")},
    {194, TextMark("Strings", "Kavrion (.sim):*.sim")},
    {195, TextMark("Strings", "Datei speichern")},
    {196, TextMark("Strings", "STL binär (.stl):*.stl:STL Text (.stl):*.stl")},
    {197, TextMark("Strings", "Werkstück speichern")},
    {198, TextMark("Strings", "STL (.stl):*.stl")},
    {199, TextMark("Strings", "Werkstück öffnen")},
    {200,
     TextMark(
         "Strings",
         "DIN/ISO (.din;.iso;.nc;.ngc;.tap;.cnc):*.din;*.iso;*.nc;*.ngc;*.tap;*.cnc:Heidenhain (.h):*.h:Isel "
         "(.ncp):*.ncp:Alle Dateien:*")},
    {201, TextMark("Strings", "Programm öffnen")},
    {202, TextMark("Strings", "Kollision Werkzeug/Werkstück")},
    {203, TextMark("Strings", "Tischverletzung")},
    {204, TextMark("Strings", "Endschalter überfahren")},
    {205, TextMark("Strings", "Leerfahrt")},
    {206, TextMark("Strings", "Eilgangfahrt im Material")},
    {207, TextMark("Strings", "Werkzeug fehlt")},
    {208, TextMark("Strings", "Spindel ist ausgeschaltet")},
    {209, TextMark("Strings", "Kühlmittel ist ausgeschaltet")},
    {210, TextMark("Strings", "Fehlerliste")},
    {211, TextMark("Strings", "Optimierung")},
    {212, TextMark("Strings", "Editor")},
    {213, TextMark("Strings", "Suchen")},
    {214, TextMark("Strings", "%s nicht gefunden.")},
    {215, TextMark("Strings", "Zeile")},
    {216, TextMark("Strings", "Text")},
    {217, TextMark("Strings", "Koordinaten")},
    {218, TextMark("Strings", "Zeitspanvolumen")},
    {219, TextMark("Strings", "Vorgang")},
    {220, TextMark("Strings", "Fehlerbedingung")},
    {221, TextMark("Strings", "Haltepunkt")},
    {222, TextMark("Strings", "Werkstück umspannen")},
    {223, TextMark("Strings", "Editor")},
    {224, TextMark("Strings", "Änderungen verwerfen?")},
    {225,
     TextMark(
         "Strings",
         "DIN/ISO (.din;.iso;.nc;.ngc;.tap;.cnc):*.din;*.iso;*.nc;*.ngc;*.tap;*.cnc:Heidenhain (.h):*.h:Isel "
         "(.ncp):*.ncp:Alle Dateien:*")},
    {226, TextMark("Strings", "Programm öffnen")},
    {227, TextMark("Strings", "DIN/ISO (.din;.iso;.nc):*.din;*.iso;*.nc")},
    {228, TextMark("Strings", "Programm speichern")},
    {229, TextMark("Strings", "Heidenhain (.h):*.h")},
    {230, TextMark("Strings", "DIN/ISO (.din;.iso;.nc):*.din;*.iso;*.nc")},
    {231, TextMark("Strings", "Heidenhain (.h):*.h")},
    {232, TextMark("Strings", "Spindel ausblenden")},
    {233, TextMark("Strings", "Werkzeug ausblenden")},
    {234, TextMark("Strings", "Werkstück ausblenden")},
    {235, TextMark("Strings", "Werkzeugpfade ausblenden")},
    {236, TextMark("Strings", "Programm speichern")},
    {237, TextMark("Strings", "Werkzeug (.tol):*.tol")},
    {238, TextMark("Strings", "Werkzeug speichern")},
    {239, TextMark("Strings", "Werkzeug (.tol):*.tol")},
    {240, TextMark("Strings", "Werkzeug öffnen")},
    {248, TextMark("Strings", "Achsen anzeigen")},
    {249, TextMark("Strings", "Isometrie")},
    {250, TextMark("Strings", "Ansicht vorne")},
    {251, TextMark("Strings", "Ansicht hinten")},
    {252, TextMark("Strings", "Ansicht links")},
    {253, TextMark("Strings", "Ansicht rechts")},
    {254, TextMark("Strings", "Ansicht oben")},
    {255, TextMark("Strings", "Ansicht unten")},
    {256, TextMark("Strings", "Drehen")},
    {257, TextMark("Strings", "Verschieben")},
    {258, TextMark("Strings", "Zoomen")},
    {259, TextMark("Strings", "Zoom Rechteck")},
    {260, TextMark("Strings", "Zoom Alles")},
    {261, TextMark("Strings", "Isel (.ncp):*.ncp")},
    {262, TextMark("Strings", "Isel (.ncp):*.ncp")},
    {263, TextMark("Strings", "Werkstück")},
    {264, TextMark("Strings", "Ungültige Auflösung: Der eingegebene Wert muß mindestens 0,02 mm betragen.")},
    {265, TextMark("Strings", "Informationen")},
    {266, TextMark("Strings", "Programm wird analysiert...")},
    {267, TextMark("Strings", "Schnittgeschwindigkeit")},
    {268, TextMark("Strings", "Schnittflächen anzeigen")},
    {269, TextMark("Strings", "nächste Zeile")},
    {270, TextMark("Strings", "Programmdateien (.exe):*.exe")},
    {271, TextMark("Strings", "NC-Editor auswählen")},
    {272, TextMark("Strings", "NC-Editor")},
    {273, TextMark("Strings", "Es ist kein externer NC-Editor konfiguriert.")},
    {274, TextMark("Strings", "Das Programm \"%s\" konnte nicht aufgerufen werden.")},
    {275, TextMark("Strings", "Verzeichnis für NC-Editor")},
    {320, TextMark("Strings", "Der NC-Editor \"%s\" wurde mit einem Fehler beendet (%s).")},
    {321, TextMark("Strings", "Ersetzen")},
    {322, TextMark("Strings", "Datei laden")},
    {323, TextMark("Strings", "Die Datei konnte nicht geladen werden.")},
    {324, TextMark("Strings", "Die Datei konnte nicht gespeichert werden.")},
    {325, TextMark("Strings", "Zeichenfolge \"%s\" nicht gefunden.")},
    {326, TextMark("Strings", "Suche nach \"%s\" beendet.")},
    {327,
     TextMark(
         "Strings",
         "Für das Werkstück reicht der Arbeitsspeicher nicht aus. Bitte eine gröbere Auflösung wählen.")},
    {328,
     TextMark(
         "Strings",
         "Die Datei \"%s\" ist beschädigt oder keine Kavrion-Projektdatei. Das Projekt bleibt unverändert.")},
    {329, TextMark("Strings", "Das Zeitspanvolumen muss größer als 0 sein.")},
    {330, TextMark("Strings", "Die Überschreitung darf nicht negativ sein.")},
    {331,
     TextMark(
         "Strings",
         "Der minimale und der maximale Vorschub müssen größer als 0 sein, der minimale höchstens so groß "
         "wie der maximale und der maximale höchstens so groß wie der maximale Vorschub der Maschine (%s "
         "mm/min).")},
    {332, TextMark("Strings", "Kreismittelpunkte")},
    {333,
     TextMark(
         "Strings",
         "%s von %s Kreisbögen passen nur, wenn I, J, K %s gelesen werden. Die Einstellung umstellen und das "
         "Programm neu laden?")},
    {340,
     TextMark(
         "Strings",
         "Das Werkstück ist %s mm groß und passt auf keine Maschine. Bitte Maße und Skalierung prüfen.")},
    {350,
     TextMark("Strings",
              "Die STL-Datei \"%s\" ist unvollständig: die Zahl der Dreiecke stimmt nicht mit dem Inhalt der "
              "Datei überein, oder sie endet mitten in einem Dreieck.")},
    {351, TextMark("Strings", "Die STL-Datei \"%s\" enthält mehr als %s Dreiecke.")},
    {352,
     TextMark(
         "Strings",
         "Das Modell in der STL-Datei \"%s\" ist nicht geschlossen (eine Hälfte, eine Fläche oder ein Modell "
         "mit großen Löchern) und umschließt keinen Körper, der als Werkstück dienen kann.")},
    {353,
     TextMark("Strings",
              "Das Modell in der STL-Datei \"%s\" ist flach und umschließt keinen Körper, der als Werkstück "
              "dienen kann.")},
    {354, TextMark("Strings", "Für das Programm \"%s\" reicht der Arbeitsspeicher nicht aus.")},
    {355, TextMark("Strings", "Das Programm \"%s\" hat mehr als %s Zeilen und wird nicht geladen.")},
    {356,
     TextMark("Strings", "Mit der Skalierung %s werden die Koordinaten des Modells in der STL-Datei \"%s\" "
                         "unendlich groß. Bitte die Skalierung prüfen.")},
    {357, TextMark("Strings", "Konturverletzung")},
    {358,
     TextMark("Strings", "Das Fertigteil \"%s\" kann mit diesen Werten für Lage, Drehung, Skalierung oder "
                         "Toleranz nicht platziert werden.")},
    {359, TextMark("Strings", "Fertigteil öffnen")},
};

constexpr StringEntry kSetup[] = {
    {2, TextMark("SetupStrings", "Die Datei %s kann nicht erstellt werden.")},
    {3, TextMark("SetupStrings", "Die Datei %s kann nicht geöffnet werden.")},
    {4, TextMark("SetupStrings", "Kavrion")},
    {5, TextMark("SetupStrings", "Kavrion Handbuch")},
    {6, TextMark("SetupStrings", "Beispiele")},
    {7, TextMark("SetupStrings", "Es sind keine zu installierenden Dateien vorhanden.")},
    {8, TextMark("SetupStrings", "Das Installationsverzeichnis kann nicht gefunden werden.")},
    {9,
     TextMark("SetupStrings",
              "In dem Zielverzeichnis ist bereits eine Installation vorhanden.\nSoll die bisherige Version "
              "überschrieben werden?")},
    {10, TextMark("SetupStrings", "Zielverzeichnis")},
    {11, TextMark("SetupStrings", "Kavrion Setup")},
    {12, TextMark("SetupStrings", "Es ist kein Zielverzeichnis angegeben.")},
};

std::string_view Lookup(std::span<const StringEntry> table, int id) {
    auto it = std::lower_bound(table.begin(), table.end(), id,
                               [](const StringEntry& e, int wanted) { return e.id < wanted; });
    return (it != table.end() && it->id == id) ? it->text : std::string_view();
}

} // namespace

std::string_view Texts::String(int id) const {
    const std::string_view german = Lookup(kMain, id);
    return german.empty() ? german : Tr("Strings", german);
}
std::string_view Texts::SetupString(int id) const {
    const std::string_view german = Lookup(kSetup, id);
    return german.empty() ? german : Tr("SetupStrings", german);
}
std::string Texts::Message(int id, std::initializer_list<std::string_view> args) const {
    return FormatText(String(id), args);
}

std::string_view LoadString(int id) {
    return Texts(CurrentLanguage()).String(id);
}
std::string_view LoadSetupString(int id) {
    return Texts(CurrentLanguage()).SetupString(id);
}
std::span<const StringEntry> MainStringTable() {
    return kMain;
}
std::span<const StringEntry> SetupStringTable() {
    return kSetup;
}

std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string out;
    auto next = args.begin();
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        char k = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (c == '%' && k == '%') {
            out += '%';
            ++i;
        } else if (c == '%' && (k == 's' || k == 'i' || k == 'd')) {
            if (next != args.end()) out += *next++;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::string FormatMessage(int id, std::initializer_list<std::string_view> args) {
    return Texts(CurrentLanguage()).Message(id, args);
}

} // namespace kavrion
