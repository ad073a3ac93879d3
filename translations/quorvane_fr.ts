<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>qv::BatchRun</name>
    <message>
        <source>No files added.</source>
        <translation>Aucun fichier n’a été ajouté.</translation>
    </message>
    <message>
        <source>Folder does not exist. Please select another folder.</source>
        <translation>Le dossier n’existe pas. Veuillez choisir un autre dossier.</translation>
    </message>
    <message>
        <source>Processing.. please wait patiently..</source>
        <translation>Traitement en cours… merci de patienter…</translation>
    </message>
    <message>
        <source>Progress Bar</source>
        <translation>Barre de progression</translation>
    </message>
    <message>
        <source>Stop converting? Books already converted are kept.</source>
        <translation>Arrêter la conversion ? Les livres déjà convertis sont conservés.</translation>
    </message>
    <message>
        <source>A conversion is running. Stop it and quit?</source>
        <translation>Une conversion est en cours. L’arrêter et quitter ?</translation>
    </message>
    <message>
        <source>Please choose where to save the results: &quot;Save results to this folder:&quot; or &quot;Save results in folder of original file&quot;.</source>
        <translation>Veuillez choisir où enregistrer les résultats : « Enregistrer dans ce dossier : » ou « Enregistrer dans le dossier d’origine ».</translation>
    </message>
    <message>
        <source>Reading the books&apos; titles: %1 of %2</source>
        <translation>Lecture des titres des livres : %1 sur %2</translation>
    </message>
</context>
<context>
    <name>qv::BookMeta</name>
    <message>
        <source>the book has no title</source>
        <translation>le livre n’a pas de titre</translation>
    </message>
    <message>
        <source>it cannot be read as a LIT book (%1)</source>
        <translation>il ne peut pas être lu comme un livre LIT (%1)</translation>
    </message>
    <message>
        <source>it cannot be read (%1)</source>
        <translation>il ne peut pas être lu (%1)</translation>
    </message>
    <message>
        <source>reading it took longer than %1 seconds</source>
        <translation>sa lecture a pris plus de %1 secondes</translation>
    </message>
    <message>
        <source>the reader stopped while reading it</source>
        <translation>le lecteur s’est arrêté pendant sa lecture</translation>
    </message>
    <message>
        <source>calibre could not be started to read it</source>
        <translation>calibre n’a pas pu être lancé pour le lire</translation>
    </message>
    <message>
        <source>Shown by its file name: %1</source>
        <translation>Affiché sous son nom de fichier : %1</translation>
    </message>
</context>
<context>
    <name>qv::Desktop</name>
    <message>
        <source>Quorvane: conversion finished</source>
        <translation>Quorvane : conversion terminée</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message numerus="yes">
        <source>%n converted</source>
        <translation>
            <numerusform>%n converti</numerusform>
            <numerusform>%n convertis</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n failed</source>
        <translation>
            <numerusform>%n en échec</numerusform>
            <numerusform>%n en échec</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>qv::Dialogs</name>
    <message>
        <source>Open Folder</source>
        <translation>Ouvrir le dossier</translation>
    </message>
</context>
<context>
    <name>qv::ErrorReport</name>
    <message>
        <source>at line </source>
        <translation>à la ligne </translation>
    </message>
    <message>
        <source>Please email screenshot of this message to </source>
        <translation>Veuillez envoyer une capture d’écran de ce message à </translation>
    </message>
    <message>
        <source>Application Error</source>
        <translation>Erreur de l’application</translation>
    </message>
</context>
<context>
    <name>qv::Form1</name>
    <message>
        <source>&amp;Start Converting</source>
        <translation>Démarrer la &amp;conversion</translation>
    </message>
    <message>
        <source>&amp;Stop Converting</source>
        <translation>A&amp;rrêter la conversion</translation>
    </message>
    <message>
        <source>&amp;Add LIT File(s)</source>
        <translation>&amp;Ajouter des fichiers LIT</translation>
    </message>
    <message>
        <source>Add All LIT File(s) In &amp;Folder</source>
        <translation>Ajouter les LIT d’un &amp;dossier</translation>
    </message>
    <message>
        <source>&amp;Clear List</source>
        <translation>&amp;Vider la liste</translation>
    </message>
    <message>
        <source>&amp;Load Sample/Example Files</source>
        <translation>Charger les &amp;exemples</translation>
    </message>
    <message>
        <source>Progress Bar</source>
        <translation>Barre de progression</translation>
    </message>
    <message>
        <source>Books to convert</source>
        <translation>Livres à convertir</translation>
    </message>
    <message>
        <source>Delete removes the selected book; Enter shows a book&apos;s log; Ctrl+Return starts converting.</source>
        <translation>Suppr retire le livre sélectionné ; Entrée affiche le journal d’un livre ; Ctrl+Entrée lance la conversion.</translation>
    </message>
    <message>
        <source>Save results to this folder</source>
        <translation>Enregistrer dans ce dossier</translation>
    </message>
    <message>
        <source>Choose the folder to save results to</source>
        <translation>Choisir le dossier des résultats</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progression</translation>
    </message>
    <message>
        <source>Drag and drop files here. Double-click an item to show its log, or to remove it when it has none. Move | line to right and out of window to reveal full names.</source>
        <translation>Glissez-déposez des fichiers ici. Un double-clic sur un élément affiche son journal ou, s&apos;il n&apos;en a pas, le retire. Tirez la ligne | vers la droite, hors de la fenêtre, pour voir les noms complets.</translation>
    </message>
    <message>
        <source>Save Option</source>
        <translation>Enregistrement</translation>
    </message>
    <message>
        <source>Save results &amp;to this folder:</source>
        <translation>Enregis&amp;trer dans ce dossier :</translation>
    </message>
    <message>
        <source>Save results in folder of &amp;original file</source>
        <translation>Enregistrer dans le dossier d’&amp;origine</translation>
    </message>
    <message>
        <source>Please select folder:</source>
        <translation>Veuillez choisir un dossier :</translation>
    </message>
    <message>
        <source>LIT File(s)</source>
        <translation>Fichier(s) LIT</translation>
    </message>
    <message>
        <source>PDF &amp;names:</source>
        <translation>&amp;Noms des PDF :</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Nom du fichier</translation>
    </message>
    <message>
        <source>Title - Author</source>
        <translation>Titre - Auteur</translation>
    </message>
    <message>
        <source>&quot;Title - Author&quot; names each PDF after its book, in a form any drive takes.</source>
        <translation>« Titre - Auteur » nomme chaque PDF d’après son livre, sous une forme que tout support accepte.</translation>
    </message>
    <message>
        <source>Look of the PDFs</source>
        <translation>Apparence des PDF</translation>
    </message>
    <message>
        <source>Customize the look</source>
        <translation>Personnaliser l’apparence</translation>
    </message>
    <message>
        <source>Paper, margins, text size and face, page numbers, printed contents</source>
        <translation>Papier, marges, taille et police du texte, numéros de page, table des matières imprimée</translation>
    </message>
    <message>
        <source>Loo&amp;k of the PDFs</source>
        <translation>A&amp;pparence des PDF</translation>
    </message>
    <message>
        <source>C&amp;ustomize...</source>
        <translation>Personnali&amp;ser...</translation>
    </message>
</context>
<context>
    <name>qv::Headless</name>
    <message>
        <source>nothing to do: --convert names the books to convert</source>
        <translation>rien à faire : --convert désigne les livres à convertir</translation>
    </message>
    <message>
        <source>no PATH given: name the books or folders to convert</source>
        <translation>aucun PATH donné : indiquez les livres ou dossiers à convertir</translation>
    </message>
    <message>
        <source>--output and --beside cannot be used together</source>
        <translation>--output et --beside ne peuvent pas être utilisés ensemble</translation>
    </message>
    <message>
        <source>--output needs a folder</source>
        <translation>--output demande un dossier</translation>
    </message>
    <message>
        <source>--extension needs an extension, such as lit</source>
        <translation>--extension demande une extension, par exemple lit</translation>
    </message>
    <message>
        <source>--jobs needs a number of books at once (0 for automatic), not &apos;%1&apos;</source>
        <translation>--jobs demande un nombre de livres simultanés (0 pour automatique), pas « %1 »</translation>
    </message>
    <message>
        <source>--stall-limit needs a number of seconds (0 for no limit), not &apos;%1&apos;</source>
        <translation>--stall-limit demande un nombre de secondes (0 pour aucune limite), pas « %1 »</translation>
    </message>
    <message>
        <source>the output folder does not exist: %1</source>
        <translation>le dossier de sortie n’existe pas : %1</translation>
    </message>
    <message>
        <source>the output folder is not a folder: %1</source>
        <translation>le dossier de sortie n’est pas un dossier : %1</translation>
    </message>
    <message>
        <source>no output folder: give --output DIR or --beside (the window saved no choice)</source>
        <translation>aucun dossier de sortie : indiquez --output DIR ou --beside (aucun choix enregistré dans la fenêtre)</translation>
    </message>
    <message>
        <source>the saved output folder does not exist: %1 (give --output DIR or --beside)</source>
        <translation>le dossier de sortie enregistré n’existe pas : %1 (indiquez --output DIR ou --beside)</translation>
    </message>
    <message>
        <source>the output folder&apos;s name is not valid UTF-8: %1; rename it, for example with convmv</source>
        <translation>le nom du dossier de sortie n’est pas en UTF-8 valide : %1 ; renommez-le, par exemple avec convmv</translation>
    </message>
    <message>
        <source>could not write to %1: %2</source>
        <translation>impossible d’écrire sur %1 : %2</translation>
    </message>
    <message>
        <source>step %1 failed: %2</source>
        <translation>l’étape %1 a échoué : %2</translation>
    </message>
    <message>
        <source>Convert the books and folders named by PATH.</source>
        <translation>Convertir les livres et dossiers désignés par PATH.</translation>
    </message>
    <message>
        <source>Write the PDFs into &lt;DIR&gt;, which must exist.</source>
        <translation>Écrire les PDF dans &lt;DIR&gt;, qui doit exister.</translation>
    </message>
    <message>
        <source>Write each PDF beside its source.</source>
        <translation>Écrire chaque PDF à côté de son fichier source.</translation>
    </message>
    <message>
        <source>Leave out books converted before with the same options, into the same folder, when neither the book nor its PDF has changed since.</source>
        <translation>Laisser de côté les livres déjà convertis avec les mêmes options, dans le même dossier, si ni le livre ni son PDF n’ont changé depuis.</translation>
    </message>
    <message>
        <source>One JSON object per book on stdout, then a summary object.</source>
        <translation>Un objet JSON par livre sur stdout, puis un objet de synthèse.</translation>
    </message>
    <message>
        <source>A book, or a folder of books.</source>
        <translation>Un livre, ou un dossier de livres.</translation>
    </message>
    <message>
        <source>nothing to convert: no files matching *.%1 in %2</source>
        <translation>rien à convertir : aucun fichier correspondant à *.%1 dans %2</translation>
    </message>
    <message>
        <source>Try &apos;quorvane --help&apos;.</source>
        <translation>Essayez « quorvane --help ».</translation>
    </message>
    <message>
        <source>Converts LIT e-books to PDF with calibre&apos;s ebook-convert, without the window.
Each PATH is a book, or a folder scanned with its subfolders for books of one
extension, as &quot;Add All LIT File(s) In Folder&quot; does. &quot;--&quot; ends the options.</source>
        <translation>Convertit des livres LIT en PDF avec ebook-convert de calibre, sans la fenêtre.
Chaque PATH est un livre, ou un dossier parcouru avec ses sous-dossiers à la
recherche de livres d’une extension, comme le fait « Ajouter les LIT d’un dossier ». « -- » termine les options.</translation>
    </message>
    <message numerus="yes">
        <source>%n of %1 done</source>
        <translation>
            <numerusform>%n sur %1 terminé</numerusform>
            <numerusform>%n sur %1 terminés</numerusform>
        </translation>
    </message>
    <message>
        <source>; converting %1</source>
        <translation> ; conversion de %1</translation>
    </message>
    <message>
        <source>the saved output choice cannot be read: %1 is &apos;%2&apos; (give --output DIR or --beside)</source>
        <translation>le choix de sortie enregistré est illisible : %1 vaut « %2 » (indiquez --output DIR ou --beside)</translation>
    </message>
    <message>
        <source>The extension folders are scanned for.</source>
        <translation>L’extension recherchée dans les dossiers.</translation>
    </message>
    <message>
        <source>Books at once (0: automatic, as in the window).</source>
        <translation>Livres simultanés (0 : automatique, comme dans la fenêtre).</translation>
    </message>
    <message>
        <source>Stop a book whose converter reports no progress for &lt;SECONDS&gt; and fail it (0: never).</source>
        <translation>Arrêter et compter en échec un livre dont le convertisseur ne signale aucun progrès pendant &lt;SECONDS&gt; (0 : jamais).</translation>
    </message>
    <message>
        <source>Default: %1.</source>
        <translation>Par défaut : %1.</translation>
    </message>
    <message>
        <source>Default: the saved %1 setting, else %2.</source>
        <translation>Par défaut : le réglage %1 enregistré, sinon %2.</translation>
    </message>
    <message>
        <source>--thumbnail and --convert cannot be used together</source>
        <translation>--thumbnail et --convert ne peuvent pas être utilisés ensemble</translation>
    </message>
    <message>
        <source>--thumbnail needs BOOK PNG SIZE</source>
        <translation>--thumbnail attend BOOK PNG SIZE</translation>
    </message>
    <message>
        <source>--thumbnail needs a SIZE from 1 to %1 pixels, not &apos;%2&apos;</source>
        <translation>--thumbnail attend une SIZE de 1 à %1 pixels, pas &apos;%2&apos;</translation>
    </message>
    <message>
        <source>With the arguments BOOK PNG SIZE instead of PATH: write the cover of BOOK to PNG, scaled to fit SIZE x SIZE pixels, as file managers ask for; nothing, and status 1, for a book without one.</source>
        <translation>Avec les arguments BOOK PNG SIZE au lieu de PATH : écrire la couverture de BOOK dans PNG, réduite à SIZE x SIZE pixels, comme le demandent les gestionnaires de fichiers ; rien, et le statut 1, pour un livre sans couverture.</translation>
    </message>
    <message>
        <source>--name needs file or title-author, not &apos;%1&apos;</source>
        <translation>--name demande file ou title-author, pas « %1 »</translation>
    </message>
    <message>
        <source>Name each PDF after the book&apos;s file (file) or its title and authors (title-author), made fit for any drive.</source>
        <translation>Nommer chaque PDF d’après le fichier du livre (file) ou son titre et ses auteurs (title-author), sous une forme que tout support accepte.</translation>
    </message>
    <message>
        <source>%1 and %2 cannot be used together</source>
        <translation>%1 et %2 ne peuvent pas être utilisés ensemble</translation>
    </message>
    <message>
        <source>the look&apos;s own</source>
        <translation>celle de l’apparence</translation>
    </message>
    <message>
        <source>The PDFs&apos; look as it ships, without the changes saved in the window: standard, screen, printing, large-print or e-reader; &quot;list&quot; shows each with calibre&apos;s options. The options below change it for this run.</source>
        <translation>L’apparence des PDF telle qu’elle est livrée, sans les modifications enregistrées dans la fenêtre : standard, screen, printing, large-print ou e-reader ; « list » affiche chacune avec ses options pour calibre. Les options ci-dessous la modifient pour cette exécution.</translation>
    </message>
    <message>
        <source>The PDFs&apos; page size: a0-a6, b0-b6, legal, letter or WIDTHxHEIGHTmm (such as 90x120mm).
Default: the look&apos;s; the standard, printing and large-print looks take the saved PaperSize setting, else the paper of the locale.</source>
        <translation>Taille des pages des PDF : a0-a6, b0-b6, legal, letter ou LARGEURxHAUTEURmm (par exemple 90x120mm).
Par défaut : celle de l’apparence ; les apparences standard, printing et large-print prennent le réglage PaperSize enregistré, sinon le papier des paramètres régionaux.</translation>
    </message>
    <message>
        <source>The body text&apos;s size in points.</source>
        <translation>La taille du corps du texte en points.</translation>
    </message>
    <message>
        <source>All four margins in millimetres (0 is none).</source>
        <translation>Les quatre marges en millimètres (0 : aucune).</translation>
    </message>
    <message>
        <source>The top margin in millimetres, over --margins.</source>
        <translation>La marge du haut en millimètres, prioritaire sur --margins.</translation>
    </message>
    <message>
        <source>The bottom margin in millimetres, over --margins.</source>
        <translation>La marge du bas en millimètres, prioritaire sur --margins.</translation>
    </message>
    <message>
        <source>The left margin in millimetres, over --margins.</source>
        <translation>La marge de gauche en millimètres, prioritaire sur --margins.</translation>
    </message>
    <message>
        <source>The right margin in millimetres, over --margins.</source>
        <translation>La marge de droite en millimètres, prioritaire sur --margins.</translation>
    </message>
    <message>
        <source>Page numbers at the foot of the pages.</source>
        <translation>Des numéros de page en pied de page.</translation>
    </message>
    <message>
        <source>No page numbers.</source>
        <translation>Pas de numéros de page.</translation>
    </message>
    <message>
        <source>A printed table of contents at the end.</source>
        <translation>Une table des matières imprimée à la fin.</translation>
    </message>
    <message>
        <source>No printed table of contents.</source>
        <translation>Pas de table des matières imprimée.</translation>
    </message>
    <message>
        <source>Body text in a sans-serif face.</source>
        <translation>Le corps du texte dans une police sans empattement.</translation>
    </message>
    <message>
        <source>Body text in a serif face.</source>
        <translation>Le corps du texte dans une police avec empattement.</translation>
    </message>
    <message>
        <source>the books&apos; titles cannot be read (calibre could not be started to read them): the PDFs are named after the books&apos; files</source>
        <translation>impossible de lire les titres des livres (calibre n’a pas pu être lancé pour les lire) : les PDF portent le nom des fichiers des livres</translation>
    </message>
</context>
<context>
    <name>qv::History</name>
    <message>
        <source>The conversion history could not be read; it was moved to %1 and a new one was started.</source>
        <translation>L’historique des conversions n’a pas pu être lu ; il a été déplacé vers %1 et un nouvel historique a été créé.</translation>
    </message>
</context>
<context>
    <name>qv::Intake</name>
    <message>
        <source>Add File(s) - Hold Ctrl to select multiple files</source>
        <translation>Ajouter des fichiers – maintenez Ctrl pour en choisir plusieurs</translation>
    </message>
    <message>
        <source>Please select folder:</source>
        <translation>Veuillez choisir un dossier :</translation>
    </message>
    <message>
        <source>You&apos;ve selected too many files to add.<byte value="xd"/><byte value="xd"/>Please try adding via the &quot;Add All&quot; button.</source>
        <translation>Vous avez choisi trop de fichiers à ajouter.<byte value="xd"/><byte value="xd"/>Essayez plutôt le bouton « Ajouter les LIT d’un dossier ».</translation>
    </message>
    <message>
        <source>Enter file extension to load:<byte value="xd"/><byte value="xd"/>(* for all files, txt for all txt files, doc for all doc files, etc.)</source>
        <translation>Extension des fichiers à charger :<byte value="xd"/><byte value="xd"/>(* pour tous les fichiers, txt pour tous les fichiers txt, doc pour tous les fichiers doc, etc.)</translation>
    </message>
    <message>
        <source>Would you like this software to open the folder where these sample files are stored (so that you can view them before working with them)?</source>
        <translation>Voulez-vous ouvrir le dossier où sont enregistrés ces fichiers d’exemple (pour les consulter avant de les utiliser) ?</translation>
    </message>
</context>
<context>
    <name>qv::JobList</name>
    <message>
        <source>Waiting</source>
        <translation>En attente</translation>
    </message>
    <message>
        <source>Converting</source>
        <translation>Conversion en cours</translation>
    </message>
    <message>
        <source>Converted</source>
        <translation>Converti</translation>
    </message>
    <message>
        <source>Failed: %1</source>
        <translation>Échec : %1</translation>
    </message>
    <message>
        <source>Not converted: %1</source>
        <translation>Non converti : %1</translation>
    </message>
    <message>
        <source>Converted before: %1</source>
        <translation>Déjà converti : %1</translation>
    </message>
    <message>
        <source>Show Log</source>
        <translation>Afficher le journal</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1 : %2</translation>
    </message>
    <message>
        <source>%1 by %2</source>
        <translation>%1 de %2</translation>
    </message>
    <message>
        <source>Converted: %1</source>
        <translation>Converti : %1</translation>
    </message>
</context>
<context>
    <name>qv::LeftOut</name>
    <message>
        <source>1 file was left out because its name is not valid UTF-8:</source>
        <translation>1 fichier a été ignoré, car son nom n’est pas en UTF-8 valide :</translation>
    </message>
    <message>
        <source>1 folder was left out because its name is not valid UTF-8:</source>
        <translation>1 dossier a été ignoré, car son nom n’est pas en UTF-8 valide :</translation>
    </message>
    <message>
        <source>%1 files were left out because their names are not valid UTF-8:</source>
        <translation>%1 fichiers ont été ignorés, car leurs noms ne sont pas en UTF-8 valide :</translation>
    </message>
    <message>
        <source>%1 files or folders were left out because their names are not valid UTF-8:</source>
        <translation>%1 fichiers ou dossiers ont été ignorés, car leurs noms ne sont pas en UTF-8 valide :</translation>
    </message>
    <message>
        <source>Rename them to UTF-8 names (for example with convmv) and add them again.</source>
        <translation>Renommez-les avec des noms en UTF-8 (par exemple avec convmv), puis ajoutez-les de nouveau.</translation>
    </message>
    <message>
        <source>1 folder was left out because it cannot be read:</source>
        <translation>1 dossier a été ignoré, car il ne peut pas être lu :</translation>
    </message>
    <message>
        <source>%1 folders were left out because they cannot be read:</source>
        <translation>%1 dossiers ont été ignorés, car ils ne peuvent pas être lus :</translation>
    </message>
    <message>
        <source>Make them readable (for example with chmod) and add them again.</source>
        <translation>Rendez-les lisibles (par exemple avec chmod), puis ajoutez-les de nouveau.</translation>
    </message>
</context>
<context>
    <name>qv::Listing</name>
    <message numerus="yes">
        <source>...and %n more</source>
        <translation>
            <numerusform>...et %n autre</numerusform>
            <numerusform>...et %n autres</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>qv::LogWindow</name>
    <message>
        <source>The log cannot be read: %1</source>
        <translation>Impossible de lire le journal : %1</translation>
    </message>
    <message>
        <source>[the first %1 bytes are left out]</source>
        <translation>[les %1 premiers octets sont omis]</translation>
    </message>
    <message>
        <source>Log: %1</source>
        <translation>Journal : %1</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>Co&amp;pier</translation>
    </message>
</context>
<context>
    <name>qv::LookDialog</name>
    <message>
        <source>Customize the look: %1</source>
        <translation>Personnaliser l’apparence : %1</translation>
    </message>
    <message>
        <source>in</source>
        <translation>po</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>&amp;Top margin:</source>
        <translation>Marge du &amp;haut :</translation>
    </message>
    <message>
        <source>&amp;Bottom margin:</source>
        <translation>Marge du &amp;bas :</translation>
    </message>
    <message>
        <source>&amp;Left margin:</source>
        <translation>Marge de &amp;gauche :</translation>
    </message>
    <message>
        <source>&amp;Right margin:</source>
        <translation>Marge de &amp;droite :</translation>
    </message>
    <message>
        <source>Why the values cannot be used</source>
        <translation>Pourquoi les valeurs ne peuvent pas être utilisées</translation>
    </message>
    <message>
        <source>As the look has it (%1)</source>
        <translation>Selon l’apparence (%1)</translation>
    </message>
    <message>
        <source>Of my own size</source>
        <translation>Taille personnelle</translation>
    </message>
    <message>
        <source>&amp;Paper:</source>
        <translation>&amp;Papier :</translation>
    </message>
    <message>
        <source>Paper width</source>
        <translation>Largeur du papier</translation>
    </message>
    <message>
        <source>Paper height</source>
        <translation>Hauteur du papier</translation>
    </message>
    <message>
        <source>Si&amp;ze of my own:</source>
        <translation>&amp;Taille personnelle :</translation>
    </message>
    <message>
        <source>pt</source>
        <translation>pt</translation>
    </message>
    <message>
        <source>Te&amp;xt size:</source>
        <translation>Ta&amp;ille du texte :</translation>
    </message>
    <message>
        <source>Serif</source>
        <translation>Avec empattement</translation>
    </message>
    <message>
        <source>Sans-serif</source>
        <translation>Sans empattement</translation>
    </message>
    <message>
        <source>Type&amp;face:</source>
        <translation>Police de caractè&amp;res :</translation>
    </message>
    <message>
        <source>As in the book</source>
        <translation>Comme dans le livre</translation>
    </message>
    <message>
        <source>Justified</source>
        <translation>Justifié</translation>
    </message>
    <message>
        <source>Left-aligned</source>
        <translation>Aligné à gauche</translation>
    </message>
    <message>
        <source>&amp;Alignment:</source>
        <translation>Alig&amp;nement :</translation>
    </message>
    <message>
        <source>Page &amp;numbers</source>
        <translation>Numéros de pag&amp;e</translation>
    </message>
    <message>
        <source>Printed table of contents at the &amp;end</source>
        <translation>Table des matières i&amp;mprimée à la fin</translation>
    </message>
    <message>
        <source>&amp;Hyphenation</source>
        <translation>&amp;Césure</translation>
    </message>
</context>
<context>
    <name>qv::Looks</name>
    <message>
        <source>converted without page numbers</source>
        <translation>converti sans numéros de page</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Reading on screen</source>
        <translation>Lecture à l’écran</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>Impression</translation>
    </message>
    <message>
        <source>Large print</source>
        <translation>Gros caractères</translation>
    </message>
    <message>
        <source>E-reader (6 inch)</source>
        <translation>Liseuse (6 pouces)</translation>
    </message>
    <message>
        <source>%1 in</source>
        <translation>%1 po</translation>
    </message>
    <message>
        <source>%1 mm</source>
        <translation>%1 mm</translation>
    </message>
    <message>
        <source>default paper</source>
        <translation>papier par défaut</translation>
    </message>
    <message>
        <source>margins %1</source>
        <translation>marges %1</translation>
    </message>
    <message>
        <source>top margin %1</source>
        <translation>marge du haut %1</translation>
    </message>
    <message>
        <source>bottom margin %1</source>
        <translation>marge du bas %1</translation>
    </message>
    <message>
        <source>left margin %1</source>
        <translation>marge de gauche %1</translation>
    </message>
    <message>
        <source>right margin %1</source>
        <translation>marge de droite %1</translation>
    </message>
    <message>
        <source>justified</source>
        <translation>justifié</translation>
    </message>
    <message>
        <source>left-aligned</source>
        <translation>aligné à gauche</translation>
    </message>
    <message>
        <source>aligned as in the book</source>
        <translation>aligné comme dans le livre</translation>
    </message>
    <message>
        <source>the top margin must be a number, 0 or more</source>
        <translation>la marge du haut doit être un nombre, 0 ou plus</translation>
    </message>
    <message>
        <source>the bottom margin must be a number, 0 or more</source>
        <translation>la marge du bas doit être un nombre, 0 ou plus</translation>
    </message>
    <message>
        <source>the left margin must be a number, 0 or more</source>
        <translation>la marge de gauche doit être un nombre, 0 ou plus</translation>
    </message>
    <message>
        <source>the right margin must be a number, 0 or more</source>
        <translation>la marge de droite doit être un nombre, 0 ou plus</translation>
    </message>
    <message>
        <source>the margins must be a number, 0 or more</source>
        <translation>les marges doivent être un nombre, 0 ou plus</translation>
    </message>
    <message>
        <source>%1 pt</source>
        <translation>%1 pt</translation>
    </message>
    <message>
        <source>sans-serif</source>
        <translation>sans empattement</translation>
    </message>
    <message>
        <source>serif</source>
        <translation>avec empattement</translation>
    </message>
    <message>
        <source>page numbers</source>
        <translation>numéros de page</translation>
    </message>
    <message>
        <source>no page numbers</source>
        <translation>sans numéros de page</translation>
    </message>
    <message>
        <source>printed contents</source>
        <translation>table des matières imprimée</translation>
    </message>
    <message>
        <source>no printed contents</source>
        <translation>sans table des matières imprimée</translation>
    </message>
    <message>
        <source>hyphenated</source>
        <translation>avec césure</translation>
    </message>
    <message>
        <source>not hyphenated</source>
        <translation>sans césure</translation>
    </message>
    <message>
        <source>unknown look &quot;%1&quot;: the looks are standard, screen, printing, large-print and e-reader</source>
        <translation>apparence inconnue « %1 » : les apparences sont standard, screen, printing, large-print et e-reader</translation>
    </message>
    <message>
        <source>unknown paper &quot;%1&quot;: give one of calibre&apos;s sizes (a0 to a6, b0 to b6, legal, letter) or WIDTHxHEIGHTmm</source>
        <translation>papier inconnu « %1 » : indiquez une des tailles de calibre (a0 à a6, b0 à b6, legal, letter) ou LARGEURxHAUTEURmm</translation>
    </message>
    <message>
        <source>the paper&apos;s width and height must be positive numbers</source>
        <translation>la largeur et la hauteur du papier doivent être des nombres positifs</translation>
    </message>
    <message>
        <source>the text size must be a number of points from %1 to %2</source>
        <translation>la taille du texte doit être un nombre de points de %1 à %2</translation>
    </message>
    <message>
        <source>the margins leave no room for text: at least %1 of the page&apos;s width and height must remain</source>
        <translation>les marges ne laissent pas de place au texte : au moins %1 de la largeur et de la hauteur de la page doivent rester libres</translation>
    </message>
    <message>
        <source>the bottom margin cannot hold the page numbers: it must be at least %1</source>
        <translation>la marge du bas ne peut pas contenir les numéros de page : elle doit faire au moins %1</translation>
    </message>
    <message>
        <source>calibre&apos;s hyphenation dictionaries are not installed</source>
        <translation>les dictionnaires de césure de calibre ne sont pas installés</translation>
    </message>
    <message>
        <source>bottom margin enlarged to %1 to hold the page numbers</source>
        <translation>marge du bas agrandie à %1 pour contenir les numéros de page</translation>
    </message>
</context>
<context>
    <name>qv::Reasons</name>
    <message>
        <source>No space left on device</source>
        <translation>Aucun espace disponible sur le périphérique</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Permission refusée</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>Système de fichiers accessible en lecture seulement</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>Quota de disque dépassé</translation>
    </message>
    <message>
        <source>The file was replaced while it was put in place</source>
        <translation>Le fichier a été remplacé pendant sa mise en place</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>Aucun fichier ou dossier de ce nom</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>ce n’est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>a calibre recipe is a program, not a book; it is not run</source>
        <translation>une recette calibre est un programme, pas un livre ; elle n’est pas exécutée</translation>
    </message>
    <message>
        <source>the PDF&apos;s name would be longer than the file system allows; rename the book</source>
        <translation>le nom du PDF serait plus long que le système de fichiers ne le permet ; renommez le livre</translation>
    </message>
    <message>
        <source>the PDF&apos;s path would be longer than the system allows (%1 bytes)</source>
        <translation>le chemin du PDF serait plus long que le système ne le permet (%1 octets)</translation>
    </message>
    <message>
        <source>the converter could not be started</source>
        <translation>le convertisseur n’a pas pu être lancé</translation>
    </message>
    <message>
        <source>the file was not found</source>
        <translation>le fichier est introuvable</translation>
    </message>
    <message>
        <source>no PDF was written</source>
        <translation>aucun PDF n’a été écrit</translation>
    </message>
    <message>
        <source>the converter stopped unexpectedly</source>
        <translation>le convertisseur s’est arrêté de façon inattendue</translation>
    </message>
    <message>
        <source>the file is damaged or cut short</source>
        <translation>le fichier est endommagé ou tronqué</translation>
    </message>
    <message>
        <source>the converter stopped with status %1</source>
        <translation>le convertisseur s’est arrêté avec le code %1</translation>
    </message>
    <message>
        <source>cannot write %1 in %2: %3</source>
        <translation>impossible d’écrire %1 dans %2 : %3</translation>
    </message>
    <message>
        <source>no progress for 1 minute; the conversion was stopped</source>
        <translation>aucune progression depuis 1 minute ; la conversion a été arrêtée</translation>
    </message>
    <message>
        <source>no progress for %1 minutes; the conversion was stopped</source>
        <translation>aucune progression depuis %1 minutes ; la conversion a été arrêtée</translation>
    </message>
    <message>
        <source>no progress for 1 second; the conversion was stopped</source>
        <translation>aucune progression depuis 1 seconde ; la conversion a été arrêtée</translation>
    </message>
    <message>
        <source>no progress for %1 seconds; the conversion was stopped</source>
        <translation>aucune progression depuis %1 secondes ; la conversion a été arrêtée</translation>
    </message>
    <message>
        <source>not started: the run was stopped</source>
        <translation>non commencé : la conversion a été arrêtée</translation>
    </message>
    <message>
        <source>stopped before it was converted</source>
        <translation>arrêté avant d’être converti</translation>
    </message>
    <message>
        <source>the name is not valid UTF-8; rename it, for example with convmv</source>
        <translation>le nom n’est pas en UTF-8 valide ; renommez le fichier, par exemple avec convmv</translation>
    </message>
    <message>
        <source>the book is protected by DRM; it cannot be converted</source>
        <translation>le livre est protégé par DRM ; il ne peut pas être converti</translation>
    </message>
    <message>
        <source>the log file could not be written: %1</source>
        <translation>impossible d’écrire le journal : %1</translation>
    </message>
    <message>
        <source>the worker received an unusable job (%1)</source>
        <translation>le convertisseur a reçu une tâche inutilisable (%1)</translation>
    </message>
    <message>
        <source>cannot write %1 in %2: the folder&apos;s file system does not allow %3 in a name</source>
        <translation>impossible d’écrire %1 dans %2 : le système de fichiers du dossier n’accepte pas %3 dans un nom</translation>
    </message>
    <message>
        <source>cannot write %1 in %2: the name (%3 bytes) is too long for the folder&apos;s file system</source>
        <translation>impossible d’écrire %1 dans %2 : le nom (%3 octets) est trop long pour le système de fichiers du dossier</translation>
    </message>
</context>
<context>
    <name>qv::RunRules</name>
    <message>
        <source>Stopped.</source>
        <translation>Arrêté.</translation>
    </message>
    <message>
        <source>Done.</source>
        <translation>Terminé.</translation>
    </message>
    <message>
        <source>; every failed row is marked in the list.</source>
        <translation> ; chaque ligne en échec est marquée dans la liste.</translation>
    </message>
    <message>
        <source>Please wait..</source>
        <translation>Veuillez patienter…</translation>
    </message>
    <message>
        <source>Processing:</source>
        <translation>Traitement :</translation>
    </message>
    <message>
        <source>less than a minute left</source>
        <translation>moins d’une minute restante</translation>
    </message>
    <message>
        <source>about %1 h left</source>
        <translation>environ %1 h restantes</translation>
    </message>
    <message>
        <source>about %1 h %2 min left</source>
        <translation>environ %1 h %2 min restantes</translation>
    </message>
    <message numerus="yes">
        <source>%n of %1 books were converted.</source>
        <translation>
            <numerusform>%n livre sur %1 a été converti.</numerusform>
            <numerusform>%n livres sur %1 ont été convertis.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n of %1 books were converted before and left as they were.</source>
        <translation>
            <numerusform>%n livre sur %1 avait déjà été converti et a été laissé tel quel.</numerusform>
            <numerusform>%n livres sur %1 avaient déjà été convertis et ont été laissés tels quels.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1 : %2</translation>
    </message>
    <message numerus="yes">
        <source>%n of %1 files could not be converted:</source>
        <translation>
            <numerusform>%n fichier sur %1 n’a pas pu être converti :</numerusform>
            <numerusform>%n fichiers sur %1 n’ont pas pu être convertis :</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n of %1 books were converted before and have not changed. Convert them again?</source>
        <translation>
            <numerusform>%n livre sur %1 a déjà été converti et n’a pas changé. Le convertir à nouveau ?</numerusform>
            <numerusform>%n livres sur %1 ont déjà été convertis et n’ont pas changé. Les convertir à nouveau ?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>about %n min left</source>
        <translation>
            <numerusform>environ %n min restante</numerusform>
            <numerusform>environ %n min restantes</numerusform>
        </translation>
    </message>
    <message>
        <source>saved as %1: %2 is not a name every drive takes</source>
        <translation>enregistré sous %1 : %2 n’est pas un nom que tout support accepte</translation>
    </message>
</context>
<context>
    <name>qv::Thumbnail</name>
    <message>
        <source>no cover: %1</source>
        <translation>pas de couverture : %1</translation>
    </message>
    <message>
        <source>the book has no cover</source>
        <translation>le livre n’a pas de couverture</translation>
    </message>
    <message>
        <source>the book&apos;s cover is no picture that can be shown</source>
        <translation>la couverture du livre n’est pas une image affichable</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>impossible d’écrire %1 : %2</translation>
    </message>
</context>
</TS>
