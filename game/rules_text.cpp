/*
 * Builds the rules window's text as a list of UTF-8 lines: twenty-nine fixed lines of German
 * rules, blank separators included, followed by one line per item in its correct order.
 */
#include "game/rules_text.h"

#include "game/items.h"

namespace game {

std::vector<std::string> rulesLines() {
    // Blanks at the ends of lines, and the double blanks after "den" and "das", are part of
    // the text.
    std::vector<std::string> lines{
        "Durch das Programm \"Lernspiel: 12 Kelvore (a.)\" ist das ",
        "spielerische Erlernen der Namen und der richtigen ",
        "Reihenfolge der Zwölf Kelvore (a.) möglich.",
        "",
        "Nachdem Aufruf des Programms stehen die Namen der ",
        "Zwölf Kelvore (a.) bereits in der richtigen Reihenfolge da. ",
        "Durch einen Klick auf \"Spiel Starten\" werden die Namen ",
        "gemischt und zufällig in der Reihenfolge verteilt. ",
        "",
        "Die Aufgabe des Spielers ist es, in möglicht geringer Zeit in ",
        "den  Auswahllisten neben den Namen die richtige Zahl zu ",
        "jedem Kelvor (a.) zuzuordnen (siehe unten).",
        "",
        "Mit dem Klick auf \"Spiel Starten\" wird im Hintergrund eine ",
        "Stoppuhr gestartet. Nach der vollständigen Zuordnung der ",
        "Zahlen zu den Kelvoren (a.) drückt man \"Fertig\". ",
        "Falls in der Zuordnung Fehler sind, wird dies angezeigt, ",
        "die Uhr läuft währenddessen im Hintergrund weiter!",
        "Nach dem man alle Fehler bereinigt hat, drückt man erneut ",
        "auf \"Fertig\". Wenn keine Fehler mehr vorhanden sind, wird ",
        "das  durch \"Richtig!\" angezeigt. ",
        "Gleichzeit wird die Stoppuhr mit der verbrauchten Zeit angezeigt.",
        "",
        "Zum Beenden des Spiels drückt man im Menü Spiel / Beenden.",
        "",
        "Viel Spaß beim Spielen!",
        "",
        "Die Korrekte Reihenfolge der Zwölf Kelvore (a.):",
        "",
    };
    // Each line is the ordinal, a tab and the caption without its first character, so item 1 gives
    // "1." and a tab, then "Kelvor Orun (a.)"; kItems runs from item 1 to 12, which is the correct
    // order.
    for (const Item& it : kItems) {
        // The captions carry a leading blank that the list leaves out.
        lines.push_back(std::string(it.ordinal) + "\t" + std::string(it.caption.substr(1)));
    }
    // Twenty-nine fixed lines plus twelve item lines make the forty-one lines the tests count on,
    // with the first item line at index 29.
    return lines;
}

} // namespace game
