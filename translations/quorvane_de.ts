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
    <name>qv::History</name>
    <message>
        <source>The conversion history could not be read; it was moved to %1 and a new one was started.</source>
        <translation>Der Konvertierungsverlauf konnte nicht gelesen werden; er wurde nach %1 verschoben und ein neuer wurde angelegt.</translation>
    </message>
</context>
<context>
    <name>qv::Intake</name>
    <message>
        <source>Add File(s) - Hold Ctrl to select multiple files</source>
        <translation>Dateien hinzufügen – mit gedrückter Strg-Taste mehrere auswählen</translation>
    </message>
    <message>
        <source>Please select folder:</source>
        <translation>Bitte wählen Sie einen Ordner:</translation>
    </message>
    <message>
        <source>You've selected too many files to add.<byte value="xd" /><byte value="xd" />Please try adding via the "Add All" button.</source>
        <translation>Sie haben zu viele Dateien ausgewählt.<byte value="xd" /><byte value="xd" />Bitte fügen Sie sie über die Schaltfläche „Alle LIT-Dateien eines Ordners“ hinzu.</translation>
    </message>
    <message>
        <source>Enter file extension to load:<byte value="xd" /><byte value="xd" />(* for all files, txt for all txt files, doc for all doc files, etc.)</source>
        <translation>Dateiendung der zu ladenden Dateien:<byte value="xd" /><byte value="xd" />(* für alle Dateien, txt für alle txt-Dateien, doc für alle doc-Dateien usw.)</translation>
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
<context>
    <name>qv::RunRules</name>
    <message>
        <source>Stopped.</source>
        <translation>Angehalten.</translation>
    </message>
    <message>
        <source>%1 of %2 books were converted.</source>
        <translation>%1 von %2 Büchern wurden konvertiert.</translation>
    </message>
    <message>
        <source>Done.</source>
        <translation>Fertig.</translation>
    </message>
    <message>
        <source>%1 of %2 books were converted before and left as they were.</source>
        <translation>%1 von %2 Büchern waren bereits konvertiert und wurden belassen.</translation>
    </message>
    <message>
        <source>%1 of %2 files could not be converted:</source>
        <translation>%1 von %2 Dateien konnten nicht konvertiert werden:</translation>
    </message>
    <message>
        <source>; every failed row is marked in the list.</source>
        <translation>; jede fehlgeschlagene Zeile ist in der Liste markiert.</translation>
    </message>
    <message>
        <source>%1 of %2 books were converted before and have not changed. Convert them again?</source>
        <translation>%1 von %2 Büchern wurden bereits konvertiert und haben sich seitdem nicht geändert. Erneut konvertieren?</translation>
    </message>
    <message>
        <source>Please wait..</source>
        <translation>Bitte warten …</translation>
    </message>
    <message>
        <source>Processing:</source>
        <translation>Wird verarbeitet:</translation>
    </message>
    <message>
        <source>less than a minute left</source>
        <translation>weniger als eine Minute übrig</translation>
    </message>
    <message>
        <source>about %1 min left</source>
        <translation>noch etwa %1 Min.</translation>
    </message>
    <message>
        <source>about %1 h left</source>
        <translation>noch etwa %1 Std.</translation>
    </message>
    <message>
        <source>about %1 h %2 min left</source>
        <translation>noch etwa %1 Std. %2 Min.</translation>
    </message>
</context>
</TS>
