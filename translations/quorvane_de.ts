<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
    <context>
        <name>qv::BatchRun</name>
        <message>
            <source>No files added.</source>
            <translation>Keine Dateien hinzugefügt.</translation>
        </message>
        <message>
            <source>Folder does not exist. Please select another folder.</source>
            <translation>Der Ordner existiert nicht. Bitte wählen Sie einen anderen Ordner.</translation>
        </message>
        <message>
            <source>Processing.. please wait patiently..</source>
            <translation>Verarbeitung läuft … bitte haben Sie etwas Geduld …</translation>
        </message>
        <message>
            <source>Progress Bar</source>
            <translation>Fortschrittsanzeige</translation>
        </message>
        <message>
            <source>Stop converting? Books already converted are kept.</source>
            <translation>Konvertierung beenden? Bereits konvertierte Bücher bleiben erhalten.</translation>
        </message>
        <message>
            <source>A conversion is running. Stop it and quit?</source>
            <translation>Eine Konvertierung läuft. Beenden und das Programm schließen?</translation>
        </message>
        <message>
            <source>Please choose where to save the results: "Save results to this folder:" or "Save results in folder of original file".</source>
            <translation>Bitte wählen Sie, wo die Ergebnisse gespeichert werden: „In diesem Ordner speichern:“ oder „Im Ordner der Originaldatei speichern“.</translation>
        </message>
    </context>
    <context>
        <name>qv::Form1</name>
        <message>
            <source>&amp;Start Converting</source>
            <translation>Konvertierung &amp;starten</translation>
        </message>
        <message>
            <source>&amp;Stop Converting</source>
            <translation>Konvertierung &amp;beenden</translation>
        </message>
        <message>
            <source>&amp;Add LIT File(s)</source>
            <translation>LIT-Dateien &amp;hinzufügen</translation>
        </message>
        <message>
            <source>Add All LIT File(s) In &amp;Folder</source>
            <translation>&amp;Alle LIT-Dateien eines Ordners</translation>
        </message>
        <message>
            <source>&amp;Clear List</source>
            <translation>&amp;Liste leeren</translation>
        </message>
        <message>
            <source>&amp;Load Sample/Example Files</source>
            <translation>B&amp;eispieldateien laden</translation>
        </message>
        <message>
            <source>Progress Bar</source>
            <translation>Fortschrittsanzeige</translation>
        </message>
        <message>
            <source>Books to convert</source>
            <translation>Zu konvertierende Bücher</translation>
        </message>
        <message>
            <source>Delete removes the selected book; Enter shows a book's log; Ctrl+Return starts converting.</source>
            <translation>Entf entfernt das ausgewählte Buch; Eingabe zeigt das Protokoll eines Buchs; Strg+Eingabe startet die Konvertierung.</translation>
        </message>
        <message>
            <source>Save results to this folder</source>
            <translation>In diesem Ordner speichern</translation>
        </message>
        <message>
            <source>Choose the folder to save results to</source>
            <translation>Ordner für die Ergebnisse wählen</translation>
        </message>
        <message>
            <source>Progress</source>
            <translation>Fortschritt</translation>
        </message>
        <message>
            <source>Drag and drop files here. Double-click item to remove it. Move | line to right and out of window to reveal full names.</source>
            <translation>Dateien hierher ziehen und ablegen. Ein Doppelklick auf einen Eintrag entfernt ihn. Ziehen Sie die Linie | nach rechts aus dem Fenster, um die vollständigen Namen zu sehen.</translation>
        </message>
        <message>
            <source>Save Option</source>
            <translation>Speicherort</translation>
        </message>
        <message>
            <source>Save results &amp;to this folder:</source>
            <translation>In &amp;diesem Ordner speichern:</translation>
        </message>
        <message>
            <source>Save results in folder of &amp;original file</source>
            <translation>Im Ordner der &amp;Originaldatei speichern</translation>
        </message>
        <message>
            <source>Please select folder:</source>
            <translation>Bitte wählen Sie einen Ordner:</translation>
        </message>
        <message>
            <source>LIT File(s)</source>
            <translation>LIT-Datei(en)</translation>
        </message>
    </context>
    <context>
        <name>qv::JobList</name>
        <message>
            <source>Waiting</source>
            <translation>Wartet</translation>
        </message>
        <message>
            <source>Converting</source>
            <translation>Wird konvertiert</translation>
        </message>
        <message>
            <source>Converted</source>
            <translation>Konvertiert</translation>
        </message>
        <message>
            <source>Failed: %1</source>
            <translation>Fehlgeschlagen: %1</translation>
        </message>
        <message>
            <source>Not converted: %1</source>
            <translation>Nicht konvertiert: %1</translation>
        </message>
        <message>
            <source>Converted before: %1</source>
            <translation>Bereits konvertiert: %1</translation>
        </message>
        <message>
            <source>Show Log</source>
            <translation>Protokoll anzeigen</translation>
        </message>
    </context>
    <context>
        <name>qv::LogWindow</name>
        <message>
            <source>The log cannot be read: %1</source>
            <translation>Das Protokoll kann nicht gelesen werden: %1</translation>
        </message>
        <message>
            <source>[the first %1 bytes are left out]</source>
            <translation>[die ersten %1 Bytes sind ausgelassen]</translation>
        </message>
        <message>
            <source>Log: %1</source>
            <translation>Protokoll: %1</translation>
        </message>
        <message>
            <source>&amp;Copy</source>
            <translation>&amp;Kopieren</translation>
        </message>
    </context>
</TS>
