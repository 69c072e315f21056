#include "resources/strings.h"

#include <algorithm>

namespace kavrion {

namespace {

constexpr StringEntry kMain[] = {
    {157, "Maschine"},
    {158, "Werkstück"},
    {159, "Programm"},
    {160, "Stop"},
    {161, "Werkstück wird geladen..."},
    {162, "Einzelschritt"},
    {163, "Werkzeuge"},
    {164, "Anfang"},
    {165, "Öffnen"},
    {166, "Speichern"},
    {167, "aktuelle Zeile"},
    {168, "Haltepunkt setzen"},
    {169, "Haltepunkt löschen"},
    {170, "Programm wird geladen..."},
    {171, "Werkstück wird gespeichert..."},
    {172, "Programm wird gespeichert..."},
    {173, "Start"},
    {174, "Start (schnell)"},
    {175, "Start (sehr schnell)"},
    {176, "Werkstück wird vorbereitet..."},
    {177, "Werkstück wird bearbeitet..."},
    {178, "Ende"},
    {179, "nächster Haltepunkt"},
    {180, "Suchen"},
    {181, "Bearbeitungszeiten"},
    {182, "Datei speichern"},
    {183, "Die Datei \"%s\" konnte nicht gespeichert werden."},
    {184, "Datei öffnen"},
    {185, "Die Datei \"%s\" konnte nicht geöffnet werden."},
    {186, "Exportieren"},
    {187, "Es ist kein Werkstück vorhanden."},
    {188, "Die Datei \"%s\" konnte nicht gespeichert werden."},
    {189, "Simulation"},
    {190, "Haltepunkt erreicht."},
    {191, "Kollision aufgetreten."},
    {192, "Kavrion (.sim):*.sim"},
    {193, "Datei öffnen"},
    {194, "Kavrion (.sim):*.sim"},
    {195, "Datei speichern"},
    {196, "STL binär (.stl):*.stl:STL Text (.stl):*.stl"},
    {197, "Werkstück speichern"},
    {198, "STL (.stl):*.stl"},
    {199, "Werkstück öffnen"},
    {200,
     "DIN/ISO (.din;.iso;.nc;.ngc;.tap;.cnc):*.din;*.iso;*.nc;*.ngc;*.tap;*.cnc:Heidenhain (.h):*.h:Isel "
     "(.ncp):*.ncp:Alle Dateien:*"},
    {201, "Programm öffnen"},
    {202, "Kollision Werkzeug/Werkstück"},
    {203, "Tischverletzung"},
    {204, "Endschalter überfahren"},
    {205, "Leerfahrt"},
    {206, "Eilgangfahrt im Material"},
    {207, "Werkzeug fehlt"},
    {208, "Spindel ist ausgeschaltet"},
    {209, "Kühlmittel ist ausgeschaltet"},
    {210, "Fehlerliste"},
    {211, "Optimierung"},
    {212, "Editor"},
    {213, "Suchen"},
    {214, "%s nicht gefunden."},
    {215, "Zeile"},
    {216, "Text"},
    {217, "Koordinaten"},
    {218, "Zeitspanvolumen"},
    {219, "Vorgang"},
    {220, "Fehlerbedingung"},
    {221, "Haltepunkt"},
    {222, "Werkstück umspannen"},
    {223, "Editor"},
    {224, "Änderungen verwerfen?"},
    {225,
     "DIN/ISO (.din;.iso;.nc;.ngc;.tap;.cnc):*.din;*.iso;*.nc;*.ngc;*.tap;*.cnc:Heidenhain (.h):*.h:Isel "
     "(.ncp):*.ncp:Alle Dateien:*"},
    {226, "Programm öffnen"},
    {227, "DIN/ISO (.din;.iso;.nc):*.din;*.iso;*.nc"},
    {228, "Programm speichern"},
    {229, "Heidenhain (.h):*.h"},
    {230, "DIN/ISO (.din;.iso;.nc):*.din;*.iso;*.nc"},
    {231, "Heidenhain (.h):*.h"},
    {232, "Spindel ausblenden"},
    {233, "Werkzeug ausblenden"},
    {234, "Werkstück ausblenden"},
    {235, "Werkzeugpfade ausblenden"},
    {236, "Programm speichern"},
    {237, "Werkzeug (.tol):*.tol"},
    {238, "Werkzeug speichern"},
    {239, "Werkzeug (.tol):*.tol"},
    {240, "Werkzeug öffnen"},
    {248, "Achsen anzeigen"},
    {249, "Isometrie"},
    {250, "Ansicht vorne"},
    {251, "Ansicht hinten"},
    {252, "Ansicht links"},
    {253, "Ansicht rechts"},
    {254, "Ansicht oben"},
    {255, "Ansicht unten"},
    {256, "Drehen"},
    {257, "Verschieben"},
    {258, "Zoomen"},
    {259, "Zoom Rechteck"},
    {260, "Zoom Alles"},
    {261, "Isel (.ncp):*.ncp"},
    {262, "Isel (.ncp):*.ncp"},
    {263, "Werkstück"},
    {264, "Ungültige Auflösung: Der eingegebene Wert muß mindestens 0,02 mm betragen."},
    {265, "Informationen"},
    {266, "Programm wird analysiert..."},
    {267, "Schnittgeschwindigkeit"},
    {268, "Schnittflächen anzeigen"},
    {269, "nächste Zeile"},
    {270, "Programmdateien (.exe):*.exe"},
    {271, "NC-Editor auswählen"},
    {272, "NC-Editor"},
    {273, "Es ist kein externer NC-Editor konfiguriert."},
    {274, "Das Programm \"%s\" konnte nicht aufgerufen werden."},
    {275, "Verzeichnis für NC-Editor"},
    {320, "Der NC-Editor \"%s\" wurde mit einem Fehler beendet (%s)."},
    {321, "Ersetzen"},
    {322, "Datei laden"},
    {323, "Die Datei konnte nicht geladen werden."},
    {324, "Die Datei konnte nicht gespeichert werden."},
    {325, "Zeichenfolge \"%s\" nicht gefunden."},
    {326, "Suche nach \"%s\" beendet."},
    {327, "Für das Werkstück reicht der Arbeitsspeicher nicht aus. Bitte eine gröbere Auflösung wählen."},
    {328, "Die Datei \"%s\" ist beschädigt oder keine Kavrion-Projektdatei. Das Projekt bleibt unverändert."},
    {329, "Das Zeitspanvolumen muss größer als 0 sein."},
    {330, "Die Überschreitung darf nicht negativ sein."},
    {331, "Der minimale und der maximale Vorschub müssen größer als 0 sein, der minimale höchstens so groß "
          "wie der maximale und der maximale höchstens so groß wie der maximale Vorschub der Maschine (%s "
          "mm/min)."},
    {332, "Kreismittelpunkte"},
    {333,
     "%s von %s Kreisbögen passen nur, wenn I, J, K %s gelesen werden. Die Einstellung umstellen und das "
     "Programm neu laden?"},
    {340, "Das Werkstück ist %s mm groß und passt auf keine Maschine. Bitte Maße und Skalierung prüfen."},
    {350, "Die STL-Datei \"%s\" ist unvollständig: die Zahl der Dreiecke stimmt nicht mit dem Inhalt der "
          "Datei überein, oder sie endet mitten in einem Dreieck."},
    {351, "Die STL-Datei \"%s\" enthält mehr als %s Dreiecke."},
    {352,
     "Das Modell in der STL-Datei \"%s\" ist nicht geschlossen (eine Hälfte, eine Fläche oder ein Modell "
     "mit großen Löchern) und umschließt keinen Körper, der als Werkstück dienen kann."},
    {353, "Das Modell in der STL-Datei \"%s\" ist flach und umschließt keinen Körper, der als Werkstück "
          "dienen kann."},
    {354, "Für das Programm \"%s\" reicht der Arbeitsspeicher nicht aus."},
    {355, "Das Programm \"%s\" hat mehr als %s Zeilen und wird nicht geladen."},
    {356, "Konturverletzung"},
    {357, "Das Fertigteil \"%s\" kann mit diesen Werten für Lage, Drehung, Skalierung oder Toleranz nicht "
          "platziert werden."},
    {358, "Fertigteil öffnen"},
};

constexpr StringEntry kSetup[] = {
    {2, "Die Datei %s kann nicht erstellt werden."},
    {3, "Die Datei %s kann nicht geöffnet werden."},
    {4, "Kavrion"},
    {5, "Kavrion Handbuch"},
    {6, "Beispiele"},
    {7, "Es sind keine zu installierenden Dateien vorhanden."},
    {8, "Das Installationsverzeichnis kann nicht gefunden werden."},
    {9, "In dem Zielverzeichnis ist bereits eine Installation vorhanden.\nSoll die bisherige Version "
        "überschrieben werden?"},
    {10, "Zielverzeichnis"},
    {11, "Kavrion Setup"},
    {12, "Es ist kein Zielverzeichnis angegeben."},
};

std::string_view Lookup(std::span<const StringEntry> table, int id) {
    auto it = std::lower_bound(table.begin(), table.end(), id,
                               [](const StringEntry& e, int wanted) { return e.id < wanted; });
    return (it != table.end() && it->id == id) ? it->text : std::string_view();
}

} // namespace

std::string_view LoadString(int id) {
    return Lookup(kMain, id);
}
std::string_view LoadSetupString(int id) {
    return Lookup(kSetup, id);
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
    return FormatText(LoadString(id), args);
}

} // namespace kavrion
