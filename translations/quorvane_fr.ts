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
        <source>Please choose where to save the results: "Save results to this folder:" or "Save results in folder of original file".</source>
        <translation>Veuillez choisir où enregistrer les résultats : « Enregistrer dans ce dossier : » ou « Enregistrer dans le dossier d’origine ».</translation>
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
        <source>Delete removes the selected book; Enter shows a book's log; Ctrl+Return starts converting.</source>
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
        <source>Drag and drop files here. Double-click item to remove it. Move | line to right and out of window to reveal full names.</source>
        <translation>Glissez-déposez des fichiers ici. Un double-clic sur un élément le retire. Tirez la ligne | vers la droite, hors de la fenêtre, pour voir les noms complets.</translation>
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
        <source>You've selected too many files to add.<byte value="xd" /><byte value="xd" />Please try adding via the "Add All" button.</source>
        <translation>Vous avez choisi trop de fichiers à ajouter.<byte value="xd" /><byte value="xd" />Essayez plutôt le bouton « Ajouter les LIT d’un dossier ».</translation>
    </message>
    <message>
        <source>Enter file extension to load:<byte value="xd" /><byte value="xd" />(* for all files, txt for all txt files, doc for all doc files, etc.)</source>
        <translation>Extension des fichiers à charger :<byte value="xd" /><byte value="xd" />(* pour tous les fichiers, txt pour tous les fichiers txt, doc pour tous les fichiers doc, etc.)</translation>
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
    <name>qv::RunRules</name>
    <message>
        <source>Stopped.</source>
        <translation>Arrêté.</translation>
    </message>
    <message>
        <source>%1 of %2 books were converted.</source>
        <translation>%1 livres sur %2 ont été convertis.</translation>
    </message>
    <message>
        <source>Done.</source>
        <translation>Terminé.</translation>
    </message>
    <message>
        <source>%1 of %2 books were converted before and left as they were.</source>
        <translation>%1 livres sur %2 avaient déjà été convertis et ont été laissés tels quels.</translation>
    </message>
    <message>
        <source>%1 of %2 files could not be converted:</source>
        <translation>%1 fichiers sur %2 n’ont pas pu être convertis :</translation>
    </message>
    <message>
        <source>; every failed row is marked in the list.</source>
        <translation> ; chaque ligne en échec est marquée dans la liste.</translation>
    </message>
    <message>
        <source>%1 of %2 books were converted before and have not changed. Convert them again?</source>
        <translation>%1 livres sur %2 ont déjà été convertis et n’ont pas changé. Les convertir à nouveau ?</translation>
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
        <source>about %1 min left</source>
        <translation>environ %1 min restantes</translation>
    </message>
    <message>
        <source>about %1 h left</source>
        <translation>environ %1 h restantes</translation>
    </message>
    <message>
        <source>about %1 h %2 min left</source>
        <translation>environ %1 h %2 min restantes</translation>
    </message>
</context>
</TS>
