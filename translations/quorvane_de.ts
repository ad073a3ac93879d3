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
        <source>Please choose where to save the results: &quot;Save results to this folder:&quot; or &quot;Save results in folder of original file&quot;.</source>
        <translation>Bitte wählen Sie, wo die Ergebnisse gespeichert werden: „In diesem Ordner speichern:“ oder „Im Ordner der Originaldatei speichern“.</translation>
    </message>
    <message>
        <source>Reading the books&apos; titles: %1 of %2</source>
        <translation>Die Titel der Bücher werden gelesen: %1 von %2</translation>
    </message>
</context>
<context>
    <name>qv::BookMeta</name>
    <message>
        <source>the book has no title</source>
        <translation>das Buch hat keinen Titel</translation>
    </message>
    <message>
        <source>it cannot be read as a LIT book (%1)</source>
        <translation>es kann nicht als LIT-Buch gelesen werden (%1)</translation>
    </message>
    <message>
        <source>it cannot be read (%1)</source>
        <translation>es kann nicht gelesen werden (%1)</translation>
    </message>
    <message>
        <source>reading it took longer than %1 seconds</source>
        <translation>das Lesen dauerte länger als %1 Sekunden</translation>
    </message>
    <message>
        <source>the reader stopped while reading it</source>
        <translation>das Leseprogramm wurde beim Lesen beendet</translation>
    </message>
    <message>
        <source>calibre could not be started to read it</source>
        <translation>calibre konnte zum Lesen nicht gestartet werden</translation>
    </message>
    <message>
        <source>Shown by its file name: %1</source>
        <translation>Mit seinem Dateinamen angezeigt: %1</translation>
    </message>
</context>
<context>
    <name>qv::Desktop</name>
    <message>
        <source>Quorvane: conversion finished</source>
        <translation>Quorvane: Konvertierung abgeschlossen</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message numerus="yes">
        <source>%n converted</source>
        <translation>
            <numerusform>%n konvertiert</numerusform>
            <numerusform>%n konvertiert</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n failed</source>
        <translation>
            <numerusform>%n fehlgeschlagen</numerusform>
            <numerusform>%n fehlgeschlagen</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>qv::Dialogs</name>
    <message>
        <source>Open Folder</source>
        <translation>Ordner öffnen</translation>
    </message>
</context>
<context>
    <name>qv::ErrorReport</name>
    <message>
        <source>at line </source>
        <translation>in Zeile </translation>
    </message>
    <message>
        <source>Please email screenshot of this message to </source>
        <translation>Bitte senden Sie ein Bildschirmfoto dieser Meldung per E-Mail an </translation>
    </message>
    <message>
        <source>Application Error</source>
        <translation>Anwendungsfehler</translation>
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
        <source>Delete removes the selected book; Enter shows a book&apos;s log; Ctrl+Return starts converting.</source>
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
        <source>Drag and drop files here. Double-click an item to show its log, or to remove it when it has none. Move | line to right and out of window to reveal full names.</source>
        <translation>Dateien hierher ziehen und ablegen. Ein Doppelklick auf einen Eintrag zeigt sein Protokoll oder entfernt ihn, wenn er keines hat. Ziehen Sie die Linie | nach rechts aus dem Fenster, um die vollständigen Namen zu sehen.</translation>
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
    <message>
        <source>PDF &amp;names:</source>
        <translation>PDF-&amp;Namen:</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>Title - Author</source>
        <translation>Titel - Autor</translation>
    </message>
    <message>
        <source>&quot;Title - Author&quot; names each PDF after its book, in a form any drive takes.</source>
        <translation>„Titel - Autor“ benennt jede PDF-Datei nach ihrem Buch, in einer Form, die jedes Laufwerk annimmt.</translation>
    </message>
    <message>
        <source>Look of the PDFs</source>
        <translation>Gestaltung der PDFs</translation>
    </message>
    <message>
        <source>Customize the look</source>
        <translation>Gestaltung anpassen</translation>
    </message>
    <message>
        <source>Paper, margins, text size and face, page numbers, printed contents</source>
        <translation>Papier, Ränder, Textgröße und Schrift, Seitenzahlen, gedrucktes Inhaltsverzeichnis</translation>
    </message>
    <message>
        <source>Loo&amp;k of the PDFs</source>
        <translation>&amp;Gestaltung der PDFs</translation>
    </message>
    <message>
        <source>C&amp;ustomize...</source>
        <translation>An&amp;passen...</translation>
    </message>
</context>
<context>
    <name>qv::Headless</name>
    <message>
        <source>nothing to do: --convert names the books to convert</source>
        <translation>nichts zu tun: --convert nennt die zu konvertierenden Bücher</translation>
    </message>
    <message>
        <source>no PATH given: name the books or folders to convert</source>
        <translation>kein PATH angegeben: nennen Sie die Bücher oder Ordner, die konvertiert werden sollen</translation>
    </message>
    <message>
        <source>--output and --beside cannot be used together</source>
        <translation>--output und --beside schließen einander aus</translation>
    </message>
    <message>
        <source>--output needs a folder</source>
        <translation>--output braucht einen Ordner</translation>
    </message>
    <message>
        <source>--extension needs an extension, such as lit</source>
        <translation>--extension braucht eine Dateiendung, etwa lit</translation>
    </message>
    <message>
        <source>--jobs needs a number of books at once (0 for automatic), not &apos;%1&apos;</source>
        <translation>--jobs braucht eine Anzahl gleichzeitiger Bücher (0 für automatisch), nicht „%1“</translation>
    </message>
    <message>
        <source>--stall-limit needs a number of seconds (0 for no limit), not &apos;%1&apos;</source>
        <translation>--stall-limit braucht eine Anzahl Sekunden (0 für keine Grenze), nicht „%1“</translation>
    </message>
    <message>
        <source>the output folder does not exist: %1</source>
        <translation>der Ausgabeordner existiert nicht: %1</translation>
    </message>
    <message>
        <source>the output folder is not a folder: %1</source>
        <translation>der Ausgabeordner ist kein Ordner: %1</translation>
    </message>
    <message>
        <source>no output folder: give --output DIR or --beside (the window saved no choice)</source>
        <translation>kein Ausgabeordner: geben Sie --output DIR oder --beside an (im Fenster wurde nichts gewählt)</translation>
    </message>
    <message>
        <source>the saved output folder does not exist: %1 (give --output DIR or --beside)</source>
        <translation>der gespeicherte Ausgabeordner existiert nicht: %1 (geben Sie --output DIR oder --beside an)</translation>
    </message>
    <message>
        <source>the output folder&apos;s name is not valid UTF-8: %1; rename it, for example with convmv</source>
        <translation>der Name des Ausgabeordners ist kein gültiges UTF-8: %1; benennen Sie ihn um, etwa mit convmv</translation>
    </message>
    <message>
        <source>could not write to %1: %2</source>
        <translation>konnte nicht nach %1 schreiben: %2</translation>
    </message>
    <message>
        <source>step %1 failed: %2</source>
        <translation>Schritt %1 fehlgeschlagen: %2</translation>
    </message>
    <message>
        <source>Convert the books and folders named by PATH.</source>
        <translation>Die mit PATH genannten Bücher und Ordner konvertieren.</translation>
    </message>
    <message>
        <source>Write the PDFs into &lt;DIR&gt;, which must exist.</source>
        <translation>Die PDFs in &lt;DIR&gt; schreiben; der Ordner muss existieren.</translation>
    </message>
    <message>
        <source>Write each PDF beside its source.</source>
        <translation>Jedes PDF neben seine Quelldatei schreiben.</translation>
    </message>
    <message>
        <source>Leave out books converted before with the same options, into the same folder, when neither the book nor its PDF has changed since.</source>
        <translation>Bücher auslassen, die mit denselben Optionen in denselben Ordner konvertiert wurden, wenn sich weder Buch noch PDF seitdem geändert haben.</translation>
    </message>
    <message>
        <source>One JSON object per book on stdout, then a summary object.</source>
        <translation>Ein JSON-Objekt je Buch auf stdout, danach ein Objekt mit der Zusammenfassung.</translation>
    </message>
    <message>
        <source>A book, or a folder of books.</source>
        <translation>Ein Buch oder ein Ordner mit Büchern.</translation>
    </message>
    <message>
        <source>nothing to convert: no files matching *.%1 in %2</source>
        <translation>nichts zu konvertieren: keine Dateien passend zu *.%1 in %2</translation>
    </message>
    <message>
        <source>Try &apos;quorvane --help&apos;.</source>
        <translation>„quorvane --help“ gibt weitere Hinweise.</translation>
    </message>
    <message>
        <source>Converts LIT e-books to PDF with calibre&apos;s ebook-convert, without the window.
Each PATH is a book, or a folder scanned with its subfolders for books of one
extension, as &quot;Add All LIT File(s) In Folder&quot; does. &quot;--&quot; ends the options.</source>
        <translation>Konvertiert LIT-E-Books mit calibres ebook-convert in PDF, ohne das Fenster.
Jeder PATH ist ein Buch oder ein Ordner, der samt Unterordnern nach Büchern
einer Dateiendung durchsucht wird, wie es „Alle LIT-Dateien eines Ordners“ tut. „--“ beendet die Optionen.</translation>
    </message>
    <message numerus="yes">
        <source>%n of %1 done</source>
        <translation>
            <numerusform>%n von %1 fertig</numerusform>
            <numerusform>%n von %1 fertig</numerusform>
        </translation>
    </message>
    <message>
        <source>; converting %1</source>
        <translation>; in Arbeit: %1</translation>
    </message>
    <message>
        <source>the saved output choice cannot be read: %1 is &apos;%2&apos; (give --output DIR or --beside)</source>
        <translation>die gespeicherte Ausgabewahl ist nicht lesbar: %1 ist „%2“ (geben Sie --output DIR oder --beside an)</translation>
    </message>
    <message>
        <source>The extension folders are scanned for.</source>
        <translation>Die Dateiendung, nach der Ordner durchsucht werden.</translation>
    </message>
    <message>
        <source>Books at once (0: automatic, as in the window).</source>
        <translation>Gleichzeitige Bücher (0: automatisch, wie im Fenster).</translation>
    </message>
    <message>
        <source>Stop a book whose converter reports no progress for &lt;SECONDS&gt; and fail it (0: never).</source>
        <translation>Ein Buch, dessen Konverter &lt;SECONDS&gt; lang keinen Fortschritt meldet, abbrechen und als fehlgeschlagen werten (0: nie).</translation>
    </message>
    <message>
        <source>Default: %1.</source>
        <translation>Vorgabe: %1.</translation>
    </message>
    <message>
        <source>Default: the saved %1 setting, else %2.</source>
        <translation>Vorgabe: die gespeicherte Einstellung %1, sonst %2.</translation>
    </message>
    <message>
        <source>--thumbnail and --convert cannot be used together</source>
        <translation>--thumbnail und --convert können nicht zusammen verwendet werden</translation>
    </message>
    <message>
        <source>--thumbnail needs BOOK PNG SIZE</source>
        <translation>--thumbnail braucht BOOK PNG SIZE</translation>
    </message>
    <message>
        <source>--thumbnail needs a SIZE from 1 to %1 pixels, not &apos;%2&apos;</source>
        <translation>--thumbnail braucht eine SIZE von 1 bis %1 Pixeln, nicht &apos;%2&apos;</translation>
    </message>
    <message>
        <source>With the arguments BOOK PNG SIZE instead of PATH: write the cover of BOOK to PNG, scaled to fit SIZE x SIZE pixels, as file managers ask for; nothing, and status 1, for a book without one.</source>
        <translation>Mit den Argumenten BOOK PNG SIZE statt PATH: das Titelbild von BOOK als PNG schreiben, auf SIZE x SIZE Pixel verkleinert, wie Dateimanager es erfragen; nichts, und Status 1, für ein Buch ohne Titelbild.</translation>
    </message>
    <message>
        <source>--name needs file or title-author, not &apos;%1&apos;</source>
        <translation>--name braucht file oder title-author, nicht „%1“</translation>
    </message>
    <message>
        <source>Name each PDF after the book&apos;s file (file) or its title and authors (title-author), made fit for any drive.</source>
        <translation>Jede PDF-Datei nach der Datei des Buchs (file) oder nach Titel und Autoren (title-author) benennen, für jedes Laufwerk passend gemacht.</translation>
    </message>
    <message>
        <source>%1 and %2 cannot be used together</source>
        <translation>%1 und %2 schließen einander aus</translation>
    </message>
    <message>
        <source>the look&apos;s own</source>
        <translation>die der Gestaltung</translation>
    </message>
    <message>
        <source>The PDFs&apos; look as it ships, without the changes saved in the window: standard, screen, printing, large-print or e-reader; &quot;list&quot; shows each with calibre&apos;s options. The options below change it for this run.</source>
        <translation>Die Gestaltung der PDFs, wie sie ausgeliefert wird, ohne die im Fenster gespeicherten Änderungen: standard, screen, printing, large-print oder e-reader; „list“ zeigt jede mit ihren Optionen für calibre. Die folgenden Optionen ändern sie für diesen Lauf.</translation>
    </message>
    <message>
        <source>The PDFs&apos; page size: a0-a6, b0-b6, legal, letter or WIDTHxHEIGHTmm (such as 90x120mm).
Default: the look&apos;s; the standard, printing and large-print looks take the saved PaperSize setting, else the paper of the locale.</source>
        <translation>Seitengröße der PDFs: a0–a6, b0–b6, legal, letter oder BREITExHÖHEmm (etwa 90x120mm).
Vorgabe: die der Gestaltung; die Gestaltungen standard, printing und large-print nehmen die gespeicherte Einstellung PaperSize, sonst das Papier des Gebietsschemas.</translation>
    </message>
    <message>
        <source>The body text&apos;s size in points.</source>
        <translation>Die Größe des Fließtexts in Punkt.</translation>
    </message>
    <message>
        <source>All four margins in millimetres (0 is none).</source>
        <translation>Alle vier Ränder in Millimetern (0 ist keiner).</translation>
    </message>
    <message>
        <source>The top margin in millimetres, over --margins.</source>
        <translation>Der obere Rand in Millimetern; hat Vorrang vor --margins.</translation>
    </message>
    <message>
        <source>The bottom margin in millimetres, over --margins.</source>
        <translation>Der untere Rand in Millimetern; hat Vorrang vor --margins.</translation>
    </message>
    <message>
        <source>The left margin in millimetres, over --margins.</source>
        <translation>Der linke Rand in Millimetern; hat Vorrang vor --margins.</translation>
    </message>
    <message>
        <source>The right margin in millimetres, over --margins.</source>
        <translation>Der rechte Rand in Millimetern; hat Vorrang vor --margins.</translation>
    </message>
    <message>
        <source>Page numbers at the foot of the pages.</source>
        <translation>Seitenzahlen am Fuß der Seiten.</translation>
    </message>
    <message>
        <source>No page numbers.</source>
        <translation>Keine Seitenzahlen.</translation>
    </message>
    <message>
        <source>A printed table of contents at the end.</source>
        <translation>Ein gedrucktes Inhaltsverzeichnis am Ende.</translation>
    </message>
    <message>
        <source>No printed table of contents.</source>
        <translation>Kein gedrucktes Inhaltsverzeichnis.</translation>
    </message>
    <message>
        <source>Body text in a sans-serif face.</source>
        <translation>Fließtext in einer serifenlosen Schrift.</translation>
    </message>
    <message>
        <source>Body text in a serif face.</source>
        <translation>Fließtext in einer Schrift mit Serifen.</translation>
    </message>
    <message>
        <source>the books&apos; titles cannot be read (calibre could not be started to read them): the PDFs are named after the books&apos; files</source>
        <translation>die Titel der Bücher können nicht gelesen werden (calibre konnte dafür nicht gestartet werden): die PDF-Dateien werden nach den Dateien der Bücher benannt</translation>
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
        <source>You&apos;ve selected too many files to add.<byte value="xd"/><byte value="xd"/>Please try adding via the &quot;Add All&quot; button.</source>
        <translation>Sie haben zu viele Dateien ausgewählt.<byte value="xd"/><byte value="xd"/>Bitte fügen Sie sie über die Schaltfläche „Alle LIT-Dateien eines Ordners“ hinzu.</translation>
    </message>
    <message>
        <source>Enter file extension to load:<byte value="xd"/><byte value="xd"/>(* for all files, txt for all txt files, doc for all doc files, etc.)</source>
        <translation>Dateiendung der zu ladenden Dateien:<byte value="xd"/><byte value="xd"/>(* für alle Dateien, txt für alle txt-Dateien, doc für alle doc-Dateien usw.)</translation>
    </message>
    <message>
        <source>Would you like this software to open the folder where these sample files are stored (so that you can view them before working with them)?</source>
        <translation>Möchten Sie den Ordner öffnen, in dem diese Beispieldateien liegen (um sie anzusehen, bevor Sie damit arbeiten)?</translation>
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
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1 by %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>Converted: %1</source>
        <translation>Konvertiert: %1</translation>
    </message>
</context>
<context>
    <name>qv::LeftOut</name>
    <message>
        <source>1 file was left out because its name is not valid UTF-8:</source>
        <translation>1 Datei wurde ausgelassen, weil ihr Name kein gültiges UTF-8 ist:</translation>
    </message>
    <message>
        <source>1 folder was left out because its name is not valid UTF-8:</source>
        <translation>1 Ordner wurde ausgelassen, weil sein Name kein gültiges UTF-8 ist:</translation>
    </message>
    <message>
        <source>%1 files were left out because their names are not valid UTF-8:</source>
        <translation>%1 Dateien wurden ausgelassen, weil ihre Namen kein gültiges UTF-8 sind:</translation>
    </message>
    <message>
        <source>%1 files or folders were left out because their names are not valid UTF-8:</source>
        <translation>%1 Dateien oder Ordner wurden ausgelassen, weil ihre Namen kein gültiges UTF-8 sind:</translation>
    </message>
    <message>
        <source>Rename them to UTF-8 names (for example with convmv) and add them again.</source>
        <translation>Benennen Sie sie in UTF-8-Namen um (etwa mit convmv) und fügen Sie sie erneut hinzu.</translation>
    </message>
    <message>
        <source>1 folder was left out because it cannot be read:</source>
        <translation>1 Ordner wurde ausgelassen, weil er nicht gelesen werden kann:</translation>
    </message>
    <message>
        <source>%1 folders were left out because they cannot be read:</source>
        <translation>%1 Ordner wurden ausgelassen, weil sie nicht gelesen werden können:</translation>
    </message>
    <message>
        <source>Make them readable (for example with chmod) and add them again.</source>
        <translation>Machen Sie sie lesbar (etwa mit chmod) und fügen Sie sie erneut hinzu.</translation>
    </message>
</context>
<context>
    <name>qv::Listing</name>
    <message numerus="yes">
        <source>...and %n more</source>
        <translation>
            <numerusform>...und %n weitere</numerusform>
            <numerusform>...und %n weitere</numerusform>
        </translation>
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
    <name>qv::LookDialog</name>
    <message>
        <source>Customize the look: %1</source>
        <translation>Gestaltung anpassen: %1</translation>
    </message>
    <message>
        <source>in</source>
        <translation>Zoll</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>&amp;Top margin:</source>
        <translation>Rand o&amp;ben:</translation>
    </message>
    <message>
        <source>&amp;Bottom margin:</source>
        <translation>Rand &amp;unten:</translation>
    </message>
    <message>
        <source>&amp;Left margin:</source>
        <translation>Rand &amp;links:</translation>
    </message>
    <message>
        <source>&amp;Right margin:</source>
        <translation>Rand &amp;rechts:</translation>
    </message>
    <message>
        <source>Why the values cannot be used</source>
        <translation>Warum die Werte nicht verwendet werden können</translation>
    </message>
    <message>
        <source>As the look has it (%1)</source>
        <translation>Wie die Gestaltung es vorsieht (%1)</translation>
    </message>
    <message>
        <source>Of my own size</source>
        <translation>Eigenes Format</translation>
    </message>
    <message>
        <source>&amp;Paper:</source>
        <translation>&amp;Papier:</translation>
    </message>
    <message>
        <source>Paper width</source>
        <translation>Papierbreite</translation>
    </message>
    <message>
        <source>Paper height</source>
        <translation>Papierhöhe</translation>
    </message>
    <message>
        <source>Si&amp;ze of my own:</source>
        <translation>&amp;Eigenes Format:</translation>
    </message>
    <message>
        <source>pt</source>
        <translation>pt</translation>
    </message>
    <message>
        <source>Te&amp;xt size:</source>
        <translation>&amp;Textgröße:</translation>
    </message>
    <message>
        <source>Serif</source>
        <translation>Mit Serifen</translation>
    </message>
    <message>
        <source>Sans-serif</source>
        <translation>Serifenlos</translation>
    </message>
    <message>
        <source>Type&amp;face:</source>
        <translation>&amp;Schriftart:</translation>
    </message>
    <message>
        <source>As in the book</source>
        <translation>Wie im Buch</translation>
    </message>
    <message>
        <source>Justified</source>
        <translation>Blocksatz</translation>
    </message>
    <message>
        <source>Left-aligned</source>
        <translation>Linksbündig</translation>
    </message>
    <message>
        <source>&amp;Alignment:</source>
        <translation>Ausrichtun&amp;g:</translation>
    </message>
    <message>
        <source>Page &amp;numbers</source>
        <translation>Seiten&amp;zahlen</translation>
    </message>
    <message>
        <source>Printed table of contents at the &amp;end</source>
        <translation>&amp;Inhaltsverzeichnis am Ende</translation>
    </message>
    <message>
        <source>&amp;Hyphenation</source>
        <translation>&amp;Worttrennung</translation>
    </message>
</context>
<context>
    <name>qv::Looks</name>
    <message>
        <source>converted without page numbers</source>
        <translation>ohne Seitenzahlen konvertiert</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Reading on screen</source>
        <translation>Lesen am Bildschirm</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Large print</source>
        <translation>Großdruck</translation>
    </message>
    <message>
        <source>E-reader (6 inch)</source>
        <translation>E-Reader (6 Zoll)</translation>
    </message>
    <message>
        <source>%1 in</source>
        <translation>%1 Zoll</translation>
    </message>
    <message>
        <source>%1 mm</source>
        <translation>%1 mm</translation>
    </message>
    <message>
        <source>default paper</source>
        <translation>Standardpapier</translation>
    </message>
    <message>
        <source>margins %1</source>
        <translation>Ränder %1</translation>
    </message>
    <message>
        <source>top margin %1</source>
        <translation>oberer Rand %1</translation>
    </message>
    <message>
        <source>bottom margin %1</source>
        <translation>unterer Rand %1</translation>
    </message>
    <message>
        <source>left margin %1</source>
        <translation>linker Rand %1</translation>
    </message>
    <message>
        <source>right margin %1</source>
        <translation>rechter Rand %1</translation>
    </message>
    <message>
        <source>justified</source>
        <translation>Blocksatz</translation>
    </message>
    <message>
        <source>left-aligned</source>
        <translation>linksbündig</translation>
    </message>
    <message>
        <source>aligned as in the book</source>
        <translation>ausgerichtet wie im Buch</translation>
    </message>
    <message>
        <source>the top margin must be a number, 0 or more</source>
        <translation>der obere Rand muss eine Zahl ab 0 sein</translation>
    </message>
    <message>
        <source>the bottom margin must be a number, 0 or more</source>
        <translation>der untere Rand muss eine Zahl ab 0 sein</translation>
    </message>
    <message>
        <source>the left margin must be a number, 0 or more</source>
        <translation>der linke Rand muss eine Zahl ab 0 sein</translation>
    </message>
    <message>
        <source>the right margin must be a number, 0 or more</source>
        <translation>der rechte Rand muss eine Zahl ab 0 sein</translation>
    </message>
    <message>
        <source>the margins must be a number, 0 or more</source>
        <translation>die Ränder müssen eine Zahl ab 0 sein</translation>
    </message>
    <message>
        <source>%1 pt</source>
        <translation>%1 pt</translation>
    </message>
    <message>
        <source>sans-serif</source>
        <translation>serifenlos</translation>
    </message>
    <message>
        <source>serif</source>
        <translation>mit Serifen</translation>
    </message>
    <message>
        <source>page numbers</source>
        <translation>Seitenzahlen</translation>
    </message>
    <message>
        <source>no page numbers</source>
        <translation>ohne Seitenzahlen</translation>
    </message>
    <message>
        <source>printed contents</source>
        <translation>gedrucktes Inhaltsverzeichnis</translation>
    </message>
    <message>
        <source>no printed contents</source>
        <translation>ohne gedrucktes Inhaltsverzeichnis</translation>
    </message>
    <message>
        <source>hyphenated</source>
        <translation>mit Worttrennung</translation>
    </message>
    <message>
        <source>not hyphenated</source>
        <translation>ohne Worttrennung</translation>
    </message>
    <message>
        <source>unknown look &quot;%1&quot;: the looks are standard, screen, printing, large-print and e-reader</source>
        <translation>unbekannte Gestaltung „%1“: die Gestaltungen sind standard, screen, printing, large-print und e-reader</translation>
    </message>
    <message>
        <source>unknown paper &quot;%1&quot;: give one of calibre&apos;s sizes (a0 to a6, b0 to b6, legal, letter) or WIDTHxHEIGHTmm</source>
        <translation>unbekanntes Papier „%1“: geben Sie eine der Größen von calibre an (a0 bis a6, b0 bis b6, legal, letter) oder BREITExHÖHEmm</translation>
    </message>
    <message>
        <source>the paper&apos;s width and height must be positive numbers</source>
        <translation>Breite und Höhe des Papiers müssen positive Zahlen sein</translation>
    </message>
    <message>
        <source>the text size must be a number of points from %1 to %2</source>
        <translation>die Textgröße muss eine Zahl von %1 bis %2 Punkt sein</translation>
    </message>
    <message>
        <source>the margins leave no room for text: at least %1 of the page&apos;s width and height must remain</source>
        <translation>die Ränder lassen keinen Platz für Text: mindestens %1 der Breite und der Höhe der Seite müssen frei bleiben</translation>
    </message>
    <message>
        <source>the bottom margin cannot hold the page numbers: it must be at least %1</source>
        <translation>der untere Rand kann die Seitenzahlen nicht aufnehmen: er muss mindestens %1 betragen</translation>
    </message>
    <message>
        <source>calibre&apos;s hyphenation dictionaries are not installed</source>
        <translation>die Wörterbücher für die Worttrennung von calibre sind nicht installiert</translation>
    </message>
    <message>
        <source>bottom margin enlarged to %1 to hold the page numbers</source>
        <translation>unterer Rand auf %1 vergrößert, damit die Seitenzahlen hineinpassen</translation>
    </message>
</context>
<context>
    <name>qv::Reasons</name>
    <message>
        <source>No space left on device</source>
        <translation>Kein Speicherplatz mehr auf dem Gerät</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Keine Berechtigung</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>Das Dateisystem ist nur lesbar</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>Der zugewiesene Plattenplatz ist überschritten</translation>
    </message>
    <message>
        <source>The file was replaced while it was put in place</source>
        <translation>Die Datei wurde ersetzt, während sie an ihren Platz kam</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>Datei oder Verzeichnis nicht gefunden</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>a calibre recipe is a program, not a book; it is not run</source>
        <translation>ein calibre-Rezept ist ein Programm, kein Buch; es wird nicht ausgeführt</translation>
    </message>
    <message>
        <source>the PDF&apos;s name would be longer than the file system allows; rename the book</source>
        <translation>der Name der PDF-Datei wäre länger, als das Dateisystem erlaubt; benennen Sie das Buch um</translation>
    </message>
    <message>
        <source>the PDF&apos;s path would be longer than the system allows (%1 bytes)</source>
        <translation>der Pfad der PDF-Datei wäre länger, als das System erlaubt (%1 Bytes)</translation>
    </message>
    <message>
        <source>the converter could not be started</source>
        <translation>der Konverter konnte nicht gestartet werden</translation>
    </message>
    <message>
        <source>the file was not found</source>
        <translation>die Datei wurde nicht gefunden</translation>
    </message>
    <message>
        <source>no PDF was written</source>
        <translation>es wurde keine PDF-Datei geschrieben</translation>
    </message>
    <message>
        <source>the converter stopped unexpectedly</source>
        <translation>der Konverter wurde unerwartet beendet</translation>
    </message>
    <message>
        <source>the file is damaged or cut short</source>
        <translation>die Datei ist beschädigt oder abgeschnitten</translation>
    </message>
    <message>
        <source>the converter stopped with status %1</source>
        <translation>der Konverter wurde mit Status %1 beendet</translation>
    </message>
    <message>
        <source>cannot write %1 in %2: %3</source>
        <translation>%1 kann nicht in %2 geschrieben werden: %3</translation>
    </message>
    <message>
        <source>no progress for 1 minute; the conversion was stopped</source>
        <translation>seit 1 Minute kein Fortschritt; die Konvertierung wurde abgebrochen</translation>
    </message>
    <message>
        <source>no progress for %1 minutes; the conversion was stopped</source>
        <translation>seit %1 Minuten kein Fortschritt; die Konvertierung wurde abgebrochen</translation>
    </message>
    <message>
        <source>no progress for 1 second; the conversion was stopped</source>
        <translation>seit 1 Sekunde kein Fortschritt; die Konvertierung wurde abgebrochen</translation>
    </message>
    <message>
        <source>no progress for %1 seconds; the conversion was stopped</source>
        <translation>seit %1 Sekunden kein Fortschritt; die Konvertierung wurde abgebrochen</translation>
    </message>
    <message>
        <source>not started: the run was stopped</source>
        <translation>nicht begonnen: die Konvertierung wurde angehalten</translation>
    </message>
    <message>
        <source>stopped before it was converted</source>
        <translation>angehalten, bevor es konvertiert war</translation>
    </message>
    <message>
        <source>the name is not valid UTF-8; rename it, for example with convmv</source>
        <translation>der Name ist kein gültiges UTF-8; benennen Sie die Datei um, etwa mit convmv</translation>
    </message>
    <message>
        <source>the book is protected by DRM; it cannot be converted</source>
        <translation>das Buch ist durch DRM geschützt; es kann nicht konvertiert werden</translation>
    </message>
    <message>
        <source>the log file could not be written: %1</source>
        <translation>das Protokoll konnte nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>the worker received an unusable job (%1)</source>
        <translation>der Konverter erhielt einen unbrauchbaren Auftrag (%1)</translation>
    </message>
    <message>
        <source>cannot write %1 in %2: the folder&apos;s file system does not allow %3 in a name</source>
        <translation>%1 kann nicht in %2 geschrieben werden: das Dateisystem des Ordners erlaubt %3 nicht in Namen</translation>
    </message>
    <message>
        <source>cannot write %1 in %2: the name (%3 bytes) is too long for the folder&apos;s file system</source>
        <translation>%1 kann nicht in %2 geschrieben werden: der Name (%3 Bytes) ist zu lang für das Dateisystem des Ordners</translation>
    </message>
</context>
<context>
    <name>qv::RunRules</name>
    <message>
        <source>Stopped.</source>
        <translation>Angehalten.</translation>
    </message>
    <message>
        <source>Done.</source>
        <translation>Fertig.</translation>
    </message>
    <message>
        <source>; every failed row is marked in the list.</source>
        <translation>; jede fehlgeschlagene Zeile ist in der Liste markiert.</translation>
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
        <source>about %1 h left</source>
        <translation>noch etwa %1 Std.</translation>
    </message>
    <message>
        <source>about %1 h %2 min left</source>
        <translation>noch etwa %1 Std. %2 Min.</translation>
    </message>
    <message numerus="yes">
        <source>%n of %1 books were converted.</source>
        <translation>
            <numerusform>%n von %1 Büchern wurde konvertiert.</numerusform>
            <numerusform>%n von %1 Büchern wurden konvertiert.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n of %1 books were converted before and left as they were.</source>
        <translation>
            <numerusform>%n von %1 Büchern war bereits konvertiert und wurde belassen.</numerusform>
            <numerusform>%n von %1 Büchern waren bereits konvertiert und wurden belassen.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message numerus="yes">
        <source>%n of %1 files could not be converted:</source>
        <translation>
            <numerusform>%n von %1 Dateien konnte nicht konvertiert werden:</numerusform>
            <numerusform>%n von %1 Dateien konnten nicht konvertiert werden:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n of %1 books were converted before and have not changed. Convert them again?</source>
        <translation>
            <numerusform>%n von %1 Büchern wurde bereits konvertiert und hat sich seitdem nicht geändert. Erneut konvertieren?</numerusform>
            <numerusform>%n von %1 Büchern wurden bereits konvertiert und haben sich seitdem nicht geändert. Erneut konvertieren?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>about %n min left</source>
        <translation>
            <numerusform>noch etwa %n Min.</numerusform>
            <numerusform>noch etwa %n Min.</numerusform>
        </translation>
    </message>
    <message>
        <source>saved as %1: %2 is not a name every drive takes</source>
        <translation>gespeichert als %1: %2 ist kein Name, den jedes Laufwerk annimmt</translation>
    </message>
</context>
<context>
    <name>qv::Thumbnail</name>
    <message>
        <source>no cover: %1</source>
        <translation>kein Titelbild: %1</translation>
    </message>
    <message>
        <source>the book has no cover</source>
        <translation>das Buch hat kein Titelbild</translation>
    </message>
    <message>
        <source>the book&apos;s cover is no picture that can be shown</source>
        <translation>das Titelbild des Buchs ist kein darstellbares Bild</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
</context>
</TS>
