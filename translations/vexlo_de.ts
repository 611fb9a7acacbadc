<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>ClipboardCommands</name>
    <message>
        <source>The clipboard holds %1 characters. Type them all on the keypad?
Any key stops the typing.</source>
        <translation>Die Zwischenablage enthält %1 Zeichen. Alle auf dem Tastenfeld eingeben?
Jede Taste beendet die Eingabe.</translation>
    </message>
</context>
<context>
    <name>CoreMessage</name>
    <message>
        <source>%1 was not found.</source>
        <translation>%1 wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>Access to %1 was denied.</source>
        <translation>Der Zugriff auf %1 wurde verweigert.</translation>
    </message>
    <message>
        <source>A sharing violation occurred while accessing %1.</source>
        <translation>Beim Zugriff auf %1 ist eine Freigabeverletzung aufgetreten.</translation>
    </message>
    <message>
        <source>The disk is full while accessing %1.</source>
        <translation>Beim Zugriff auf %1 ist der Datenträger voll.</translation>
    </message>
    <message>
        <source>An error occurred while accessing %1: %2.</source>
        <extracomment>%1 is a file, %2 the system&apos;s reason</extracomment>
        <translation>Beim Zugriff auf %1 ist ein Fehler aufgetreten: %2.</translation>
    </message>
    <message>
        <source>%1 is not a file.</source>
        <translation>%1 ist keine Datei.</translation>
    </message>
    <message>
        <source>%1 is too large.</source>
        <translation>%1 ist zu groß.</translation>
    </message>
    <message>
        <source>No file name was given.</source>
        <translation>Es wurde kein Dateiname angegeben.</translation>
    </message>
    <message>
        <source>Import Vexlo State File Failed: %1</source>
        <translation>Import der Vexlo-Zustandsdatei fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Export Vexlo State File Failed: %1</source>
        <translation>Export der Vexlo-Zustandsdatei fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Not an Vexlo program file: %1</source>
        <translation>Keine Vexlo-Programmdatei: %1</translation>
    </message>
    <message>
        <source>Invalid Program Code encountered. Line: %1</source>
        <translation>Ungültiger Programmcode gefunden. Zeile: %1</translation>
    </message>
    <message>
        <source>Incomplete command - missing operator. Line: %1</source>
        <translation>Unvollständiger Befehl – Operator fehlt. Zeile: %1</translation>
    </message>
    <message>
        <source>the settings file could not be read (%1)</source>
        <extracomment>%1 says where in the file and what is wrong (left in English)</extracomment>
        <translation>Die Einstellungsdatei konnte nicht gelesen werden (%1)</translation>
    </message>
    <message>
        <source>the settings file is too large</source>
        <translation>Die Einstellungsdatei ist zu groß</translation>
    </message>
    <message>
        <source>%1; it was kept as %2</source>
        <extracomment>%1 is what is wrong with the settings file, %2 where it was moved</extracomment>
        <translation>%1; sie wurde als %2 aufbewahrt</translation>
    </message>
    <message>
        <source>%1; it could not be moved aside and is left unchanged</source>
        <extracomment>%1 is what is wrong with the settings file</extracomment>
        <translation>%1; sie konnte nicht beiseitegelegt werden und bleibt unverändert</translation>
    </message>
    <message>
        <source>The settings were not saved to %1: they would be larger than the 4 MiB that can be read back.</source>
        <translation>Die Einstellungen wurden nicht in %1 gespeichert: Sie wären größer als die 4 MiB, die wieder eingelesen werden können.</translation>
    </message>
</context>
<context>
    <name>FileCommands</name>
    <message>
        <source>Vexlo Program (*.vxl)</source>
        <translation>Vexlo-Programm (*.vxl)</translation>
    </message>
    <message>
        <source>Vexlo Program Text (*.txt)</source>
        <translation>Vexlo-Programmtext (*.txt)</translation>
    </message>
    <message>
        <source>Vexlo State (*.state)</source>
        <translation>Vexlo-Zustand (*.state)</translation>
    </message>
    <message>
        <source>Save Program</source>
        <translation>Programm speichern</translation>
    </message>
    <message>
        <source>Load Program</source>
        <translation>Programm laden</translation>
    </message>
    <message>
        <source>Import Vexlo State</source>
        <translation>Vexlo-Zustand importieren</translation>
    </message>
    <message>
        <source>Export Vexlo State</source>
        <translation>Vexlo-Zustand exportieren</translation>
    </message>
</context>
<context>
    <name>KeyNames</name>
    <message>
        <source>Ctrl</source>
        <translation>Strg</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Umschalt</translation>
    </message>
    <message>
        <source>Alt</source>
        <translation>Alt</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>PgUp</source>
        <translation>Bild auf</translation>
    </message>
    <message>
        <source>PgDn</source>
        <translation>Bild ab</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Ende</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Pos1</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Hoch</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Rechts</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Runter</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>Einfg</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Entf</translation>
    </message>
    <message>
        <source>Num Enter</source>
        <translation>Num Enter</translation>
    </message>
    <message>
        <source>Num .</source>
        <translation>Num .</translation>
    </message>
    <message>
        <source>Num /</source>
        <translation>Num /</translation>
    </message>
    <message>
        <source>Num Lock</source>
        <translation>Num</translation>
    </message>
    <message>
        <source>Num *</source>
        <translation>Num *</translation>
    </message>
    <message>
        <source>Num +</source>
        <translation>Num +</translation>
    </message>
    <message>
        <source>Num -</source>
        <translation>Num -</translation>
    </message>
    <message>
        <source>Esc</source>
        <translation>Esc</translation>
    </message>
    <message>
        <source>Num %1</source>
        <extracomment>a digit key of the numeric pad</extracomment>
        <translation>Num %1</translation>
    </message>
    <message>
        <source>Key %1</source>
        <extracomment>a key without a name, by its code</extracomment>
        <translation>Taste %1</translation>
    </message>
</context>
<context>
    <name>KeySpeech</name>
    <message>
        <source>f: %1, g: %2</source>
        <extracomment>a key&apos;s f and g functions as a screen reader says them</extracomment>
        <translation>f: %1, g: %2</translation>
    </message>
    <message>
        <source>x not equal y</source>
        <translation>x ungleich y</translation>
    </message>
    <message>
        <source>set 1&apos;s complement</source>
        <translation>Einerkomplement einstellen</translation>
    </message>
    <message>
        <source>x less than or equal y</source>
        <translation>x kleiner oder gleich y</translation>
    </message>
    <message>
        <source>set 2&apos;s complement</source>
        <translation>Zweierkomplement einstellen</translation>
    </message>
    <message>
        <source>x less than 0</source>
        <translation>x kleiner 0</translation>
    </message>
    <message>
        <source>set unsigned</source>
        <translation>vorzeichenlos einstellen</translation>
    </message>
    <message>
        <source>x greater than y</source>
        <translation>x größer y</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Dividieren</translation>
    </message>
    <message>
        <source>DBL divide</source>
        <translation>DBL dividieren</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Multiplizieren</translation>
    </message>
    <message>
        <source>DBL multiply</source>
        <translation>DBL multiplizieren</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Subtrahieren</translation>
    </message>
    <message>
        <source>x greater than 0</source>
        <translation>x größer 0</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Addieren</translation>
    </message>
    <message>
        <source>x equal 0</source>
        <translation>x gleich 0</translation>
    </message>
    <message>
        <source>Change sign</source>
        <translation>Vorzeichenwechsel</translation>
    </message>
    <message>
        <source>x equal y</source>
        <translation>x gleich y</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>Punkt</translation>
    </message>
    <message>
        <source>x not equal 0</source>
        <translation>x ungleich 0</translation>
    </message>
    <message>
        <source>Go to subroutine</source>
        <translation>Unterprogramm aufrufen</translation>
    </message>
    <message>
        <source>x exchange (i)</source>
        <translation>x tauschen mit (i)</translation>
    </message>
    <message>
        <source>Go to</source>
        <translation>Gehe zu</translation>
    </message>
    <message>
        <source>x exchange I</source>
        <translation>x tauschen mit I</translation>
    </message>
    <message>
        <source>Hexadecimal</source>
        <translation>Hexadezimal</translation>
    </message>
    <message>
        <source>show HEX</source>
        <translation>HEX anzeigen</translation>
    </message>
    <message>
        <source>Decimal</source>
        <translation>Dezimal</translation>
    </message>
    <message>
        <source>show DEC</source>
        <translation>DEC anzeigen</translation>
    </message>
    <message>
        <source>Octal</source>
        <translation>Oktal</translation>
    </message>
    <message>
        <source>show OCT</source>
        <translation>OCT anzeigen</translation>
    </message>
    <message>
        <source>square root of x</source>
        <translation>Quadratwurzel von x</translation>
    </message>
    <message>
        <source>Binary</source>
        <translation>Binär</translation>
    </message>
    <message>
        <source>show BIN</source>
        <translation>BIN anzeigen</translation>
    </message>
    <message>
        <source>1 over x</source>
        <translation>1 durch x</translation>
    </message>
    <message>
        <source>Run/Stop</source>
        <translation>Start/Stopp</translation>
    </message>
    <message>
        <source>Single step</source>
        <translation>Einzelschritt</translation>
    </message>
    <message>
        <source>Roll down</source>
        <translation>Abwärts rollen</translation>
    </message>
    <message>
        <source>clear PRGM</source>
        <translation>PRGM löschen</translation>
    </message>
    <message>
        <source>roll up</source>
        <translation>aufwärts rollen</translation>
    </message>
    <message>
        <source>Exchange x and y</source>
        <translation>x und y tauschen</translation>
    </message>
    <message>
        <source>clear REG</source>
        <translation>REG löschen</translation>
    </message>
    <message>
        <source>Backspace</source>
        <translation>Rücktaste</translation>
    </message>
    <message>
        <source>clear PREFIX</source>
        <translation>PREFIX löschen</translation>
    </message>
    <message>
        <source>Enter</source>
        <translation>Enter</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>switches the calculator on and off</source>
        <translation>schaltet den Rechner ein und aus</translation>
    </message>
    <message>
        <source>prefix of the gold functions printed above the keys</source>
        <translation>Präfix der goldenen Funktionen über den Tasten</translation>
    </message>
    <message>
        <source>prefix of the blue functions on the keys&apos; lower fronts</source>
        <translation>Präfix der blauen Funktionen auf der Vorderkante der Tasten</translation>
    </message>
    <message>
        <source>Store</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>scroll left</source>
        <translation>nach links scrollen</translation>
    </message>
    <message>
        <source>Recall</source>
        <translation>Abrufen</translation>
    </message>
    <message>
        <source>scroll right</source>
        <translation>nach rechts scrollen</translation>
    </message>
</context>
<context>
    <name>KeyTooltip</name>
    <message>
        <source>no PC key</source>
        <translation>keine PC-Taste</translation>
    </message>
    <message>
        <source>key %1</source>
        <extracomment>%1 is the one PC key that presses this calculator key</extracomment>
        <translation>Taste %1</translation>
    </message>
    <message>
        <source>keys %1</source>
        <extracomment>%1 lists the PC keys that press this calculator key</extracomment>
        <translation>Tasten %1</translation>
    </message>
</context>
<context>
    <name>MemoryCommands</name>
    <message>
        <source>Clear all registers, programs and stack</source>
        <translation>Alle Register, Programme und den Stack löschen</translation>
    </message>
    <message>
        <source>Clear all memory registers</source>
        <translation>Alle Speicherregister löschen</translation>
    </message>
    <message>
        <source>Erase program</source>
        <translation>Programm löschen</translation>
    </message>
    <message>
        <source>Reset to factory settings and clear everything</source>
        <translation>Auf Werkseinstellungen zurücksetzen und alles löschen</translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>&amp;Load Program...</source>
        <translation>Programm &amp;laden...</translation>
    </message>
    <message>
        <source>&amp;Save Program...</source>
        <translation>Programm &amp;speichern...</translation>
    </message>
    <message>
        <source>&amp;Import Vexlo State...</source>
        <translation>Vexlo-Zustand &amp;importieren...</translation>
    </message>
    <message>
        <source>&amp;Export Vexlo State...</source>
        <translation>Vexlo-Zustand &amp;exportieren...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Einfügen</translation>
    </message>
    <message>
        <source>Paste &amp;Special...</source>
        <translation>&amp;Inhalte einfügen...</translation>
    </message>
    <message>
        <source>View &amp;Stack...</source>
        <translation>&amp;Stack anzeigen...</translation>
    </message>
    <message>
        <source>View &amp;Registers...</source>
        <translation>&amp;Register anzeigen...</translation>
    </message>
    <message>
        <source>View &amp;Program...</source>
        <translation>&amp;Programm anzeigen...</translation>
    </message>
    <message>
        <source>Zoom &amp;In</source>
        <translation>Ver&amp;größern</translation>
    </message>
    <message>
        <source>Zoom &amp;Out</source>
        <translation>Ver&amp;kleinern</translation>
    </message>
    <message>
        <source>&amp;Actual Size</source>
        <translation>&amp;Originalgröße</translation>
    </message>
    <message>
        <source>&amp;General Options...</source>
        <translation>&amp;Allgemeine Optionen...</translation>
    </message>
    <message>
        <source>&amp;Keyboard Map...</source>
        <translation>&amp;Tastaturbelegung...</translation>
    </message>
    <message>
        <source>Execute Programs at &amp;Maximum Speed</source>
        <translation>Programme mit &amp;maximaler Geschwindigkeit ausführen</translation>
    </message>
    <message>
        <source>&amp;Toggle Separators</source>
        <translation>Trenn&amp;zeichen umschalten</translation>
    </message>
    <message>
        <source>Clear &amp;All Memory...</source>
        <translation>&amp;Gesamten Speicher löschen...</translation>
    </message>
    <message>
        <source>Clear &amp;Registers...</source>
        <translation>&amp;Register löschen...</translation>
    </message>
    <message>
        <source>Clear &amp;Programs...</source>
        <translation>&amp;Programme löschen...</translation>
    </message>
    <message>
        <source>&amp;Factory Settings...</source>
        <translation>&amp;Werkseinstellungen...</translation>
    </message>
    <message>
        <source>&amp;Keep On Top</source>
        <translation>Immer im &amp;Vordergrund</translation>
    </message>
    <message>
        <source>&amp;Hide Main Menu</source>
        <translation>&amp;Hauptmenü ausblenden</translation>
    </message>
    <message>
        <source>&amp;Tile Views</source>
        <translation>Ansichten &amp;anordnen</translation>
    </message>
    <message>
        <source>Focus on &amp;Stack</source>
        <translation>Zum &amp;Stack wechseln</translation>
    </message>
    <message>
        <source>Focus on &amp;Registers</source>
        <translation>Zu den &amp;Registern wechseln</translation>
    </message>
    <message>
        <source>Focus on &amp;Program</source>
        <translation>Zum &amp;Programm wechseln</translation>
    </message>
    <message>
        <source>&amp;Help Contents...</source>
        <translation>&amp;Inhalt...</translation>
    </message>
    <message>
        <source>Vexlo &amp;Manual...</source>
        <translation>Vexlo-&amp;Handbuch...</translation>
    </message>
    <message>
        <source>Vexlo &amp;Web Site...</source>
        <translation>Vexlo-&amp;Website...</translation>
    </message>
    <message>
        <source>&amp;About Vexlo...</source>
        <translation>&amp;Über Vexlo...</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Optionen</translation>
    </message>
    <message>
        <source>&amp;Window</source>
        <translation>&amp;Fenster</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
</context>
<context>
    <name>SpokenDisplay</name>
    <message>
        <source>running</source>
        <translation>läuft</translation>
    </message>
    <message>
        <source>off</source>
        <extracomment>the calculator is switched off</extracomment>
        <translation>aus</translation>
    </message>
    <message>
        <source>blank</source>
        <extracomment>the display shows nothing</extracomment>
        <translation>leer</translation>
    </message>
    <message>
        <source>minus %1</source>
        <translation>minus %1</translation>
    </message>
    <message>
        <source>line %1</source>
        <extracomment>%1 is a program line number</extracomment>
        <translation>Zeile %1</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <extracomment>%1 is a program line number, %2 its key codes</extracomment>
        <translation>Zeile %1: %2</translation>
    </message>
    <message>
        <source>memory: %1 program bytes free, %2 registers</source>
        <translation>Speicher: %1 Programmbytes frei, %2 Register</translation>
    </message>
    <message>
        <source>unsigned</source>
        <translation>vorzeichenlos</translation>
    </message>
    <message>
        <source>1&apos;s complement</source>
        <translation>Einerkomplement</translation>
    </message>
    <message>
        <source>2&apos;s complement</source>
        <translation>Zweierkomplement</translation>
    </message>
    <message>
        <source>status: %1, word size %2, %3</source>
        <extracomment>%1 is the complement mode, %2 the word size, %3 the flags that are set</extracomment>
        <translation>Status: %1, Wortgröße %2, %3</translation>
    </message>
    <message>
        <source>no flags set</source>
        <translation>keine Flags gesetzt</translation>
    </message>
    <message>
        <source>flag %1 set</source>
        <translation>Flag %1 gesetzt</translation>
    </message>
    <message>
        <source>flags %1 set</source>
        <extracomment>%1 lists the flag numbers (&quot;3, 2 and 1&quot;)</extracomment>
        <translation>Flags %1 gesetzt</translation>
    </message>
    <message>
        <source> and </source>
        <extracomment>between the last two items of a list</extracomment>
        <translation> und </translation>
    </message>
    <message>
        <source>hex</source>
        <translation>hexadezimal</translation>
    </message>
    <message>
        <source>decimal</source>
        <translation>dezimal</translation>
    </message>
    <message>
        <source>octal</source>
        <translation>oktal</translation>
    </message>
    <message>
        <source>binary</source>
        <translation>binär</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <extracomment>%1 is the number, %2 its base (&quot;123 decimal&quot;)</extracomment>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>%1, more digits to the left</source>
        <translation>%1, weitere Ziffern links</translation>
    </message>
    <message>
        <source>%1, more digits to the right</source>
        <translation>%1, weitere Ziffern rechts</translation>
    </message>
    <message>
        <source>%1 exponent %2</source>
        <extracomment>%1 is the mantissa, %2 the power of ten</extracomment>
        <translation>%1 Exponent %2</translation>
    </message>
    <message>
        <source>.</source>
        <extracomment>the decimal point of a number read aloud: &quot;.&quot; or &quot;,&quot;</extracomment>
        <translation>,</translation>
    </message>
    <message>
        <source>user</source>
        <translation>User</translation>
    </message>
    <message>
        <source>f shift</source>
        <translation>f-Umschaltung</translation>
    </message>
    <message>
        <source>g shift</source>
        <translation>g-Umschaltung</translation>
    </message>
    <message>
        <source>begin</source>
        <translation>Begin</translation>
    </message>
    <message>
        <source>out of range</source>
        <translation>Bereichsüberschreitung</translation>
    </message>
    <message>
        <source>carry</source>
        <translation>Übertrag</translation>
    </message>
    <message>
        <source>radians</source>
        <translation>Bogenmaß</translation>
    </message>
    <message>
        <source>day month year</source>
        <translation>Tag Monat Jahr</translation>
    </message>
    <message>
        <source>program mode</source>
        <translation>Programmmodus</translation>
    </message>
</context>
<context>
    <name>Vexlo</name>
    <message>
        <source>Vexlo will not save its settings and memory there.</source>
        <translation>Vexlo speichert seine Einstellungen und seinen Speicher dort nicht.</translation>
    </message>
    <message>
        <source>The calculator&apos;s memory could not be saved.</source>
        <translation>Der Speicher des Rechners konnte nicht gesichert werden.</translation>
    </message>
    <message>
        <source>Try again (after making room), save the calculator&apos;s state in a file elsewhere, or quit without saving?</source>
        <translation>Erneut versuchen (nachdem Platz geschaffen wurde), den Zustand des Rechners in einer Datei an anderer Stelle sichern oder ohne Sichern beenden?</translation>
    </message>
    <message>
        <source>&amp;Retry</source>
        <translation>&amp;Wiederholen</translation>
    </message>
    <message>
        <source>&amp;Save the State Elsewhere...</source>
        <translation>Zustand &amp;anderswo sichern...</translation>
    </message>
    <message>
        <source>&amp;Quit Without Saving</source>
        <translation>&amp;Beenden ohne Sichern</translation>
    </message>
    <message>
        <source>%1 was not opened.</source>
        <translation>%1 wurde nicht geöffnet.</translation>
    </message>
    <message>
        <source>The calculator&apos;s memory is in use by another Vexlo program (vexlo-cli --memory). Start Vexlo again when it has finished.</source>
        <translation>Der Speicher des Rechners wird von einem anderen Vexlo-Programm benutzt (vexlo-cli --memory). Starten Sie Vexlo erneut, wenn es fertig ist.</translation>
    </message>
    <message>
        <source>Vexlo is running already, but its window does not answer (it may be stopped or hung).%1 Start Vexlo again when that window answers, or close it.</source>
        <translation>Vexlo läuft bereits, aber sein Fenster antwortet nicht (es ist vielleicht angehalten oder hängt).%1 Starten Sie Vexlo erneut, wenn dieses Fenster antwortet, oder schließen Sie es.</translation>
    </message>
    <message>
        <source>Vexlo is running already, but it did not take this request:
%1
%2</source>
        <translation>Vexlo läuft bereits, hat diese Anfrage aber nicht angenommen:
%1
%2</translation>
    </message>
    <message>
        <source>Vexlo is running already and took this request, but then stopped answering. Its window may or may not show the file.</source>
        <translation>Vexlo läuft bereits und hat diese Anfrage angenommen, antwortet dann aber nicht mehr. Sein Fenster zeigt die Datei vielleicht, vielleicht auch nicht.</translation>
    </message>
</context>
<context>
    <name>vexlo::CAboutDlg</name>
    <message>
        <source>Vexlo Version %1</source>
        <translation>Vexlo Version %1</translation>
    </message>
    <message>
        <source>About Vexlo</source>
        <translation>Über Vexlo</translation>
    </message>
    <message>
        <source>A programmable RPN calculator for programmers:
integers of 1 to 64 bits in four bases, floating point,
keystroke programs and continuous memory.</source>
        <translation>Ein programmierbarer RPN-Rechner für Programmierer:
Ganzzahlen von 1 bis 64 Bit in vier Zahlensystemen, Gleitkomma,
Tastenprogramme und Permanentspeicher.</translation>
    </message>
</context>
<context>
    <name>vexlo::CEditKeyDlg</name>
    <message>
        <source>Assign Key</source>
        <translation>Taste zuweisen</translation>
    </message>
    <message>
        <source>Press any Modifiers and then the Key to assign.</source>
        <translation>Erst die gewünschten Zusatztasten, dann die zuzuweisende Taste drücken.</translation>
    </message>
    <message>
        <source>Current Assignment:</source>
        <translation>Aktuelle Belegung:</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
</context>
<context>
    <name>vexlo::CKeyboardMapDlg</name>
    <message>
        <source>Divide</source>
        <translation>Dividieren</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Multiplizieren</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Subtrahieren</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Addieren</translation>
    </message>
    <message>
        <source>Dot</source>
        <extracomment>the decimal point key</extracomment>
        <translation>Punkt</translation>
    </message>
    <message>
        <source>Enter</source>
        <extracomment>the ENTER key of the calculator</extracomment>
        <translation>Enter</translation>
    </message>
    <message>
        <source>F Function</source>
        <extracomment>the f prefix key (gold functions)</extracomment>
        <translation>f-Funktion</translation>
    </message>
    <message>
        <source>G Function</source>
        <extracomment>the g prefix key (blue functions)</extracomment>
        <translation>g-Funktion</translation>
    </message>
    <message>
        <source>Keyboard Map</source>
        <translation>Tastaturbelegung</translation>
    </message>
    <message>
        <source>Function</source>
        <translation>Funktion</translation>
    </message>
    <message>
        <source>Keystroke</source>
        <translation>Tastenkombination</translation>
    </message>
    <message>
        <source>Select an item and Press F2 or double-click to Edit.</source>
        <translation>Einen Eintrag wählen und F2 drücken oder doppelklicken, um ihn zu ändern.</translation>
    </message>
    <message>
        <source>&amp;Defaults</source>
        <translation>&amp;Standard</translation>
    </message>
    <message>
        <source>&amp;Import</source>
        <translation>&amp;Importieren</translation>
    </message>
    <message>
        <source>&amp;Export</source>
        <translation>&amp;Exportieren</translation>
    </message>
    <message>
        <source>Restore all factory key assignments?</source>
        <translation>Alle Tasten auf die Werksbelegung zurücksetzen?</translation>
    </message>
    <message>
        <source>Export Key Map</source>
        <translation>Tastaturbelegung exportieren</translation>
    </message>
    <message>
        <source>Import Key Map</source>
        <translation>Tastaturbelegung importieren</translation>
    </message>
    <message>
        <source>Vexlo KeyCmd (*.kbc)</source>
        <translation>Vexlo-Tastaturbelegung (*.kbc)</translation>
    </message>
    <message>
        <source>The key map could not be written to %1.</source>
        <translation>Die Tastaturbelegung konnte nicht in %1 geschrieben werden.</translation>
    </message>
    <message>
        <source>The key map could not be read from %1.</source>
        <translation>Die Tastaturbelegung konnte nicht aus %1 gelesen werden.</translation>
    </message>
</context>
<context>
    <name>vexlo::COptionsDlg</name>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>No sound device is available.</source>
        <translation>Es ist kein Audiogerät verfügbar.</translation>
    </message>
    <message>
        <source>Emulator Memory Model</source>
        <translation>Speichermodell des Emulators</translation>
    </message>
    <message>
        <source>The &amp;emulator is always on </source>
        <translation>Der &amp;Emulator ist immer eingeschaltet</translation>
    </message>
    <message>
        <source>&amp;Keep the emulator on top of other windows</source>
        <translation>Emulator immer im &amp;Vordergrund halten</translation>
    </message>
    <message>
        <source>&amp;Hide the main menu</source>
        <translation>&amp;Hauptmenü ausblenden</translation>
    </message>
    <message>
        <source>Hide the &amp;title bar and main menu</source>
        <translation>&amp;Titelleiste und Hauptmenü ausblenden</translation>
    </message>
    <message>
        <source>&amp;Restore auxiliary views at launch time</source>
        <translation>Zusatzansichten beim Start &amp;wiederherstellen</translation>
    </message>
    <message>
        <source>&amp;Move auxiliary views with main window</source>
        <translation>Zusatzansichten mit dem Hauptfenster &amp;mitbewegen</translation>
    </message>
    <message>
        <source>Key &amp;presses make a click sound</source>
        <translation>&amp;Klickgeräusch bei Tastendruck</translation>
    </message>
    <message>
        <source>E&amp;xecute programs at maximum speed</source>
        <translation>Programme mit maximaler &amp;Geschwindigkeit ausführen</translation>
    </message>
    <message>
        <source>&amp;Display floating point in Vexlo format (Auxiliary views)</source>
        <translation>Gleitkommazahlen im Vexlo-&amp;Format anzeigen (Zusatzansichten)</translation>
    </message>
    <message>
        <source>&amp;Strictly follow original Vexlo specifications</source>
        <translation>Original-Vexlo-Spezifikation &amp;strikt einhalten</translation>
    </message>
    <message>
        <source>[203 Bytes of shared storage for registers and programs]</source>
        <translation>[203 Byte gemeinsamer Speicher für Register und Programme]</translation>
    </message>
    <message>
        <source>&amp;Use separate storage for registers and for programs</source>
        <translation>Getrennten Speicher für Register und Programme &amp;nutzen</translation>
    </message>
    <message>
        <source>[203 Programs lines, 406 Registers]</source>
        <translation>[203 Programmzeilen, 406 Register]</translation>
    </message>
</context>
<context>
    <name>vexlo::CPasteSpecial</name>
    <message>
        <source>&amp;Hex</source>
        <translation>&amp;Hexadezimal</translation>
    </message>
    <message>
        <source>&amp;Decimal</source>
        <translation>&amp;Dezimal</translation>
    </message>
    <message>
        <source>&amp;Octal</source>
        <translation>&amp;Oktal</translation>
    </message>
    <message>
        <source>&amp;Binary</source>
        <translation>&amp;Binär</translation>
    </message>
    <message>
        <source>&amp;Float</source>
        <translation>&amp;Gleitkomma</translation>
    </message>
    <message>
        <source>Binary</source>
        <translation>Binär</translation>
    </message>
    <message>
        <source>Octal</source>
        <translation>Oktal</translation>
    </message>
    <message>
        <source>Decimal</source>
        <translation>Dezimal</translation>
    </message>
    <message>
        <source>Hex</source>
        <translation>Hexadezimal</translation>
    </message>
    <message>
        <source>Float</source>
        <translation>Gleitkomma</translation>
    </message>
    <message>
        <source>Paste Special</source>
        <translation>Inhalte einfügen</translation>
    </message>
    <message>
        <source>Text in Clipboard: </source>
        <translation>Text in der Zwischenablage: </translation>
    </message>
    <message>
        <source>Treat Clipboard text as:</source>
        <translation>Text der Zwischenablage lesen als:</translation>
    </message>
    <message>
        <source>Emulator Mode: </source>
        <translation>Emulatormodus: </translation>
    </message>
</context>
<context>
    <name>vexlo::CProgramView</name>
    <message>
        <source>Program View</source>
        <translation>Programmansicht</translation>
    </message>
    <message>
        <source>Program</source>
        <translation>Programm</translation>
    </message>
    <message>
        <source>Program Code</source>
        <translation>Programmcode</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>Befehl</translation>
    </message>
    <message>
        <source>&amp;Move IP to Cursor</source>
        <extracomment>IP: the instruction pointer, the program line the calculator is at</extracomment>
        <translation>IP zum &amp;Cursor setzen</translation>
    </message>
    <message>
        <source>&amp;Show IP</source>
        <translation>IP &amp;anzeigen</translation>
    </message>
    <message>
        <source>&amp;Copy Program</source>
        <translation>Programm &amp;kopieren</translation>
    </message>
</context>
<context>
    <name>vexlo::CRegisterView</name>
    <message>
        <source>Register View</source>
        <translation>Registeransicht</translation>
    </message>
    <message>
        <source>Registers</source>
        <translation>Register</translation>
    </message>
    <message>
        <source>ID</source>
        <extracomment>the column of register names (R 0, R .1, R032, ...)</extracomment>
        <translation>ID</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Wert</translation>
    </message>
</context>
<context>
    <name>vexlo::CViewport</name>
    <message>
        <source>Off — press ON (F2) to switch on</source>
        <extracomment>the display&apos;s tooltip while the calculator is off; ON is the key&apos;s legend</extracomment>
        <translation>Aus – zum Einschalten ON (F2) drücken</translation>
    </message>
</context>
<context>
    <name>vexlo::CVisibleStack</name>
    <message>
        <source>Last X:</source>
        <translation>Letztes X:</translation>
    </message>
    <message>
        <source>Vexlo Stack</source>
        <translation>Vexlo-Stack</translation>
    </message>
</context>
</TS>
