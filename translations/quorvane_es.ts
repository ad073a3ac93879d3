<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>qv::BatchRun</name>
    <message>
        <source>No files added.</source>
        <translation>No se ha añadido ningún archivo.</translation>
    </message>
    <message>
        <source>Folder does not exist. Please select another folder.</source>
        <translation>La carpeta no existe. Elija otra carpeta.</translation>
    </message>
    <message>
        <source>Processing.. please wait patiently..</source>
        <translation>Procesando… tenga paciencia…</translation>
    </message>
    <message>
        <source>Progress Bar</source>
        <translation>Barra de progreso</translation>
    </message>
    <message>
        <source>Stop converting? Books already converted are kept.</source>
        <translation>¿Detener la conversión? Los libros ya convertidos se conservan.</translation>
    </message>
    <message>
        <source>A conversion is running. Stop it and quit?</source>
        <translation>Hay una conversión en curso. ¿Detenerla y salir?</translation>
    </message>
    <message>
        <source>Please choose where to save the results: "Save results to this folder:" or "Save results in folder of original file".</source>
        <translation>Elija dónde guardar los resultados: «Guardar en esta carpeta:» o «Guardar junto al archivo original».</translation>
    </message>
</context>
<context>
    <name>qv::Form1</name>
    <message>
        <source>&amp;Start Converting</source>
        <translation>&amp;Iniciar la conversión</translation>
    </message>
    <message>
        <source>&amp;Stop Converting</source>
        <translation>&amp;Detener la conversión</translation>
    </message>
    <message>
        <source>&amp;Add LIT File(s)</source>
        <translation>&amp;Añadir archivos LIT</translation>
    </message>
    <message>
        <source>Add All LIT File(s) In &amp;Folder</source>
        <translation>Añadir los LIT de una &amp;carpeta</translation>
    </message>
    <message>
        <source>&amp;Clear List</source>
        <translation>&amp;Vaciar la lista</translation>
    </message>
    <message>
        <source>&amp;Load Sample/Example Files</source>
        <translation>Cargar &amp;ejemplos</translation>
    </message>
    <message>
        <source>Progress Bar</source>
        <translation>Barra de progreso</translation>
    </message>
    <message>
        <source>Books to convert</source>
        <translation>Libros que convertir</translation>
    </message>
    <message>
        <source>Delete removes the selected book; Enter shows a book's log; Ctrl+Return starts converting.</source>
        <translation>Supr quita el libro seleccionado; Intro muestra el registro de un libro; Ctrl+Intro inicia la conversión.</translation>
    </message>
    <message>
        <source>Save results to this folder</source>
        <translation>Guardar en esta carpeta</translation>
    </message>
    <message>
        <source>Choose the folder to save results to</source>
        <translation>Elegir la carpeta de los resultados</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progreso</translation>
    </message>
    <message>
        <source>Drag and drop files here. Double-click item to remove it. Move | line to right and out of window to reveal full names.</source>
        <translation>Arrastre y suelte archivos aquí. Un doble clic en un elemento lo quita. Arrastre la línea | hacia la derecha, fuera de la ventana, para ver los nombres completos.</translation>
    </message>
    <message>
        <source>Save Option</source>
        <translation>Dónde guardar</translation>
    </message>
    <message>
        <source>Save results &amp;to this folder:</source>
        <translation>Guardar en es&amp;ta carpeta:</translation>
    </message>
    <message>
        <source>Save results in folder of &amp;original file</source>
        <translation>Guardar junto al archivo &amp;original</translation>
    </message>
    <message>
        <source>Please select folder:</source>
        <translation>Seleccione una carpeta:</translation>
    </message>
    <message>
        <source>LIT File(s)</source>
        <translation>Archivo(s) LIT</translation>
    </message>
</context>
<context>
    <name>qv::History</name>
    <message>
        <source>The conversion history could not be read; it was moved to %1 and a new one was started.</source>
        <translation>No se pudo leer el historial de conversiones; se ha movido a %1 y se ha creado uno nuevo.</translation>
    </message>
</context>
<context>
    <name>qv::Intake</name>
    <message>
        <source>Add File(s) - Hold Ctrl to select multiple files</source>
        <translation>Añadir archivos: mantenga pulsado Ctrl para elegir varios</translation>
    </message>
    <message>
        <source>Please select folder:</source>
        <translation>Seleccione una carpeta:</translation>
    </message>
    <message>
        <source>You've selected too many files to add.<byte value="xd" /><byte value="xd" />Please try adding via the "Add All" button.</source>
        <translation>Ha seleccionado demasiados archivos.<byte value="xd" /><byte value="xd" />Pruebe a añadirlos con el botón «Añadir los LIT de una carpeta».</translation>
    </message>
    <message>
        <source>Enter file extension to load:<byte value="xd" /><byte value="xd" />(* for all files, txt for all txt files, doc for all doc files, etc.)</source>
        <translation>Extensión de los archivos que cargar:<byte value="xd" /><byte value="xd" />(* para todos los archivos, txt para todos los archivos txt, doc para todos los archivos doc, etc.)</translation>
    </message>
</context>
<context>
    <name>qv::JobList</name>
    <message>
        <source>Waiting</source>
        <translation>En espera</translation>
    </message>
    <message>
        <source>Converting</source>
        <translation>Convirtiendo</translation>
    </message>
    <message>
        <source>Converted</source>
        <translation>Convertido</translation>
    </message>
    <message>
        <source>Failed: %1</source>
        <translation>Error: %1</translation>
    </message>
    <message>
        <source>Not converted: %1</source>
        <translation>No convertido: %1</translation>
    </message>
    <message>
        <source>Converted before: %1</source>
        <translation>Ya convertido: %1</translation>
    </message>
    <message>
        <source>Show Log</source>
        <translation>Mostrar registro</translation>
    </message>
</context>
<context>
    <name>qv::LogWindow</name>
    <message>
        <source>The log cannot be read: %1</source>
        <translation>No se puede leer el registro: %1</translation>
    </message>
    <message>
        <source>[the first %1 bytes are left out]</source>
        <translation>[se omiten los primeros %1 bytes]</translation>
    </message>
    <message>
        <source>Log: %1</source>
        <translation>Registro: %1</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copiar</translation>
    </message>
</context>
<context>
    <name>qv::RunRules</name>
    <message>
        <source>Stopped.</source>
        <translation>Detenido.</translation>
    </message>
    <message>
        <source>%1 of %2 books were converted.</source>
        <translation>Se convirtieron %1 de %2 libros.</translation>
    </message>
    <message>
        <source>Done.</source>
        <translation>Terminado.</translation>
    </message>
    <message>
        <source>%1 of %2 books were converted before and left as they were.</source>
        <translation>%1 de %2 libros ya estaban convertidos y se han dejado como estaban.</translation>
    </message>
    <message>
        <source>%1 of %2 files could not be converted:</source>
        <translation>No se pudieron convertir %1 de %2 archivos:</translation>
    </message>
    <message>
        <source>; every failed row is marked in the list.</source>
        <translation>; cada fila con error está marcada en la lista.</translation>
    </message>
    <message>
        <source>%1 of %2 books were converted before and have not changed. Convert them again?</source>
        <translation>%1 de %2 libros ya se convirtieron y no han cambiado. ¿Convertirlos de nuevo?</translation>
    </message>
    <message>
        <source>Please wait..</source>
        <translation>Espere…</translation>
    </message>
    <message>
        <source>Processing:</source>
        <translation>Procesando:</translation>
    </message>
    <message>
        <source>less than a minute left</source>
        <translation>queda menos de un minuto</translation>
    </message>
    <message>
        <source>about %1 min left</source>
        <translation>quedan unos %1 min</translation>
    </message>
    <message>
        <source>about %1 h left</source>
        <translation>quedan unas %1 h</translation>
    </message>
    <message>
        <source>about %1 h %2 min left</source>
        <translation>quedan unas %1 h %2 min</translation>
    </message>
</context>
</TS>
