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
        <source>Please choose where to save the results: &quot;Save results to this folder:&quot; or &quot;Save results in folder of original file&quot;.</source>
        <translation>Elija dónde guardar los resultados: «Guardar en esta carpeta:» o «Guardar junto al archivo original».</translation>
    </message>
    <message>
        <source>Reading the books&apos; titles: %1 of %2</source>
        <translation>Leyendo los títulos de los libros: %1 de %2</translation>
    </message>
</context>
<context>
    <name>qv::BookMeta</name>
    <message>
        <source>the book has no title</source>
        <translation>el libro no tiene título</translation>
    </message>
    <message>
        <source>it cannot be read as a LIT book (%1)</source>
        <translation>no se puede leer como libro LIT (%1)</translation>
    </message>
    <message>
        <source>it cannot be read (%1)</source>
        <translation>no se puede leer (%1)</translation>
    </message>
    <message>
        <source>reading it took longer than %1 seconds</source>
        <translation>leerlo tardó más de %1 segundos</translation>
    </message>
    <message>
        <source>the reader stopped while reading it</source>
        <translation>el lector se detuvo mientras lo leía</translation>
    </message>
    <message>
        <source>calibre could not be started to read it</source>
        <translation>no se pudo iniciar calibre para leerlo</translation>
    </message>
    <message>
        <source>Shown by its file name: %1</source>
        <translation>Se muestra con su nombre de archivo: %1</translation>
    </message>
</context>
<context>
    <name>qv::Desktop</name>
    <message>
        <source>Quorvane: conversion finished</source>
        <translation>Quorvane: conversión terminada</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message numerus="yes">
        <source>%n converted</source>
        <translation>
            <numerusform>%n convertido</numerusform>
            <numerusform>%n convertidos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n failed</source>
        <translation>
            <numerusform>%n con error</numerusform>
            <numerusform>%n con error</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>qv::Dialogs</name>
    <message>
        <source>Open Folder</source>
        <translation>Abrir carpeta</translation>
    </message>
</context>
<context>
    <name>qv::ErrorReport</name>
    <message>
        <source>at line </source>
        <translation>en la línea </translation>
    </message>
    <message>
        <source>Please email screenshot of this message to </source>
        <translation>Envíe una captura de pantalla de este mensaje a </translation>
    </message>
    <message>
        <source>Application Error</source>
        <translation>Error de la aplicación</translation>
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
        <source>Delete removes the selected book; Enter shows a book&apos;s log; Ctrl+Return starts converting.</source>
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
        <source>Drag and drop files here. Double-click an item to show its log, or to remove it when it has none. Move | line to right and out of window to reveal full names.</source>
        <translation>Arrastre y suelte archivos aquí. Un doble clic en un elemento muestra su registro o, si no tiene, lo quita. Arrastre la línea | hacia la derecha, fuera de la ventana, para ver los nombres completos.</translation>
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
    <message>
        <source>PDF &amp;names:</source>
        <translation>&amp;Nombres de PDF:</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Nombre del archivo</translation>
    </message>
    <message>
        <source>Title - Author</source>
        <translation>Título - Autor</translation>
    </message>
    <message>
        <source>&quot;Title - Author&quot; names each PDF after its book, in a form any drive takes.</source>
        <translation>«Título - Autor» nombra cada PDF según su libro, de una forma que cualquier unidad acepta.</translation>
    </message>
    <message>
        <source>Look of the PDFs</source>
        <translation>Aspecto de los PDF</translation>
    </message>
    <message>
        <source>Customize the look</source>
        <translation>Personalizar el aspecto</translation>
    </message>
    <message>
        <source>Paper, margins, text size and face, page numbers, printed contents</source>
        <translation>Papel, márgenes, tamaño y tipo de letra, números de página, índice impreso</translation>
    </message>
    <message>
        <source>Loo&amp;k of the PDFs</source>
        <translation>As&amp;pecto de los PDF</translation>
    </message>
    <message>
        <source>C&amp;ustomize...</source>
        <translation>Per&amp;sonalizar...</translation>
    </message>
</context>
<context>
    <name>qv::Headless</name>
    <message>
        <source>nothing to do: --convert names the books to convert</source>
        <translation>nada que hacer: --convert indica los libros que convertir</translation>
    </message>
    <message>
        <source>no PATH given: name the books or folders to convert</source>
        <translation>no se indicó PATH: indique los libros o carpetas que convertir</translation>
    </message>
    <message>
        <source>--output and --beside cannot be used together</source>
        <translation>--output y --beside no se pueden usar juntos</translation>
    </message>
    <message>
        <source>--output needs a folder</source>
        <translation>--output necesita una carpeta</translation>
    </message>
    <message>
        <source>--extension needs an extension, such as lit</source>
        <translation>--extension necesita una extensión, por ejemplo lit</translation>
    </message>
    <message>
        <source>--jobs needs a number of books at once (0 for automatic), not &apos;%1&apos;</source>
        <translation>--jobs necesita un número de libros a la vez (0 para automático), no «%1»</translation>
    </message>
    <message>
        <source>--stall-limit needs a number of seconds (0 for no limit), not &apos;%1&apos;</source>
        <translation>--stall-limit necesita un número de segundos (0 para sin límite), no «%1»</translation>
    </message>
    <message>
        <source>the output folder does not exist: %1</source>
        <translation>la carpeta de salida no existe: %1</translation>
    </message>
    <message>
        <source>the output folder is not a folder: %1</source>
        <translation>la carpeta de salida no es una carpeta: %1</translation>
    </message>
    <message>
        <source>no output folder: give --output DIR or --beside (the window saved no choice)</source>
        <translation>no hay carpeta de salida: indique --output DIR o --beside (la ventana no guardó ninguna elección)</translation>
    </message>
    <message>
        <source>the saved output folder does not exist: %1 (give --output DIR or --beside)</source>
        <translation>la carpeta de salida guardada no existe: %1 (indique --output DIR o --beside)</translation>
    </message>
    <message>
        <source>the output folder&apos;s name is not valid UTF-8: %1; rename it, for example with convmv</source>
        <translation>el nombre de la carpeta de salida no es UTF-8 válido: %1; cámbielo, por ejemplo con convmv</translation>
    </message>
    <message>
        <source>could not write to %1: %2</source>
        <translation>no se pudo escribir en %1: %2</translation>
    </message>
    <message>
        <source>step %1 failed: %2</source>
        <translation>el paso %1 falló: %2</translation>
    </message>
    <message>
        <source>Convert the books and folders named by PATH.</source>
        <translation>Convertir los libros y carpetas indicados en PATH.</translation>
    </message>
    <message>
        <source>Write the PDFs into &lt;DIR&gt;, which must exist.</source>
        <translation>Escribir los PDF en &lt;DIR&gt;, que debe existir.</translation>
    </message>
    <message>
        <source>Write each PDF beside its source.</source>
        <translation>Escribir cada PDF junto a su archivo de origen.</translation>
    </message>
    <message>
        <source>Leave out books converted before with the same options, into the same folder, when neither the book nor its PDF has changed since.</source>
        <translation>Omitir los libros ya convertidos con las mismas opciones en la misma carpeta si ni el libro ni su PDF han cambiado desde entonces.</translation>
    </message>
    <message>
        <source>One JSON object per book on stdout, then a summary object.</source>
        <translation>Un objeto JSON por libro en stdout y después un objeto de resumen.</translation>
    </message>
    <message>
        <source>A book, or a folder of books.</source>
        <translation>Un libro o una carpeta de libros.</translation>
    </message>
    <message>
        <source>nothing to convert: no files matching *.%1 in %2</source>
        <translation>nada que convertir: no hay archivos que coincidan con *.%1 en %2</translation>
    </message>
    <message>
        <source>Try &apos;quorvane --help&apos;.</source>
        <translation>Pruebe «quorvane --help».</translation>
    </message>
    <message>
        <source>Converts LIT e-books to PDF with calibre&apos;s ebook-convert, without the window.
Each PATH is a book, or a folder scanned with its subfolders for books of one
extension, as &quot;Add All LIT File(s) In Folder&quot; does. &quot;--&quot; ends the options.</source>
        <translation>Convierte libros LIT a PDF con ebook-convert de calibre, sin la ventana.
Cada PATH es un libro o una carpeta en la que se buscan, con sus subcarpetas,
libros de una extensión, como hace «Añadir los LIT de una carpeta». «--» termina las opciones.</translation>
    </message>
    <message numerus="yes">
        <source>%n of %1 done</source>
        <translation>
            <numerusform>%n de %1 hecho</numerusform>
            <numerusform>%n de %1 hechos</numerusform>
        </translation>
    </message>
    <message>
        <source>; converting %1</source>
        <translation>; convirtiendo %1</translation>
    </message>
    <message>
        <source>the saved output choice cannot be read: %1 is &apos;%2&apos; (give --output DIR or --beside)</source>
        <translation>no se puede leer la opción de salida guardada: %1 vale «%2» (indique --output DIR o --beside)</translation>
    </message>
    <message>
        <source>The extension folders are scanned for.</source>
        <translation>La extensión que se busca en las carpetas.</translation>
    </message>
    <message>
        <source>Books at once (0: automatic, as in the window).</source>
        <translation>Libros a la vez (0: automático, como en la ventana).</translation>
    </message>
    <message>
        <source>Stop a book whose converter reports no progress for &lt;SECONDS&gt; and fail it (0: never).</source>
        <translation>Detener un libro cuyo conversor no informa de ningún progreso durante &lt;SECONDS&gt; y darlo por fallido (0: nunca).</translation>
    </message>
    <message>
        <source>Default: %1.</source>
        <translation>Predeterminado: %1.</translation>
    </message>
    <message>
        <source>Default: the saved %1 setting, else %2.</source>
        <translation>Predeterminado: el ajuste %1 guardado; si no, %2.</translation>
    </message>
    <message>
        <source>--thumbnail and --convert cannot be used together</source>
        <translation>--thumbnail y --convert no se pueden usar juntos</translation>
    </message>
    <message>
        <source>--thumbnail needs BOOK PNG SIZE</source>
        <translation>--thumbnail necesita BOOK PNG SIZE</translation>
    </message>
    <message>
        <source>--thumbnail needs a SIZE from 1 to %1 pixels, not &apos;%2&apos;</source>
        <translation>--thumbnail necesita un SIZE de 1 a %1 píxeles, no &apos;%2&apos;</translation>
    </message>
    <message>
        <source>With the arguments BOOK PNG SIZE instead of PATH: write the cover of BOOK to PNG, scaled to fit SIZE x SIZE pixels, as file managers ask for; nothing, and status 1, for a book without one.</source>
        <translation>Con los argumentos BOOK PNG SIZE en lugar de PATH: escribir la portada de BOOK en PNG, reducida a SIZE x SIZE píxeles, como la piden los gestores de archivos; nada, y estado 1, para un libro sin portada.</translation>
    </message>
    <message>
        <source>--name needs file or title-author, not &apos;%1&apos;</source>
        <translation>--name necesita file o title-author, no «%1»</translation>
    </message>
    <message>
        <source>Name each PDF after the book&apos;s file (file) or its title and authors (title-author), made fit for any drive.</source>
        <translation>Nombrar cada PDF según el archivo del libro (file) o su título y autores (title-author), de una forma que cualquier unidad acepta.</translation>
    </message>
    <message>
        <source>%1 and %2 cannot be used together</source>
        <translation>%1 y %2 no se pueden usar juntos</translation>
    </message>
    <message>
        <source>the look&apos;s own</source>
        <translation>el del aspecto</translation>
    </message>
    <message>
        <source>The PDFs&apos; look as it ships, without the changes saved in the window: standard, screen, printing, large-print or e-reader; &quot;list&quot; shows each with calibre&apos;s options. The options below change it for this run.</source>
        <translation>El aspecto de los PDF tal como viene, sin los cambios guardados en la ventana: standard, screen, printing, large-print o e-reader; «list» muestra cada uno con sus opciones para calibre. Las opciones siguientes lo cambian para esta ejecución.</translation>
    </message>
    <message>
        <source>The PDFs&apos; page size: a0-a6, b0-b6, legal, letter or WIDTHxHEIGHTmm (such as 90x120mm).
Default: the look&apos;s; the standard, printing and large-print looks take the saved PaperSize setting, else the paper of the locale.</source>
        <translation>Tamaño de página de los PDF: a0-a6, b0-b6, legal, letter o ANCHOxALTOmm (por ejemplo 90x120mm).
Predeterminado: el del aspecto; los aspectos standard, printing y large-print toman el ajuste PaperSize guardado; si no, el papel de la configuración regional.</translation>
    </message>
    <message>
        <source>The body text&apos;s size in points.</source>
        <translation>El tamaño del texto en puntos.</translation>
    </message>
    <message>
        <source>All four margins in millimetres (0 is none).</source>
        <translation>Los cuatro márgenes en milímetros (0 es ninguno).</translation>
    </message>
    <message>
        <source>The top margin in millimetres, over --margins.</source>
        <translation>El margen superior en milímetros; prevalece sobre --margins.</translation>
    </message>
    <message>
        <source>The bottom margin in millimetres, over --margins.</source>
        <translation>El margen inferior en milímetros; prevalece sobre --margins.</translation>
    </message>
    <message>
        <source>The left margin in millimetres, over --margins.</source>
        <translation>El margen izquierdo en milímetros; prevalece sobre --margins.</translation>
    </message>
    <message>
        <source>The right margin in millimetres, over --margins.</source>
        <translation>El margen derecho en milímetros; prevalece sobre --margins.</translation>
    </message>
    <message>
        <source>Page numbers at the foot of the pages.</source>
        <translation>Números de página al pie de las páginas.</translation>
    </message>
    <message>
        <source>No page numbers.</source>
        <translation>Sin números de página.</translation>
    </message>
    <message>
        <source>A printed table of contents at the end.</source>
        <translation>Un índice impreso al final.</translation>
    </message>
    <message>
        <source>No printed table of contents.</source>
        <translation>Sin índice impreso.</translation>
    </message>
    <message>
        <source>Body text in a sans-serif face.</source>
        <translation>El texto en una letra sin serifa.</translation>
    </message>
    <message>
        <source>Body text in a serif face.</source>
        <translation>El texto en una letra con serifa.</translation>
    </message>
    <message>
        <source>the books&apos; titles cannot be read (calibre could not be started to read them): the PDFs are named after the books&apos; files</source>
        <translation>no se pueden leer los títulos de los libros (no se pudo iniciar calibre para leerlos): los PDF llevan el nombre de los archivos de los libros</translation>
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
        <source>You&apos;ve selected too many files to add.<byte value="xd"/><byte value="xd"/>Please try adding via the &quot;Add All&quot; button.</source>
        <translation>Ha seleccionado demasiados archivos.<byte value="xd"/><byte value="xd"/>Pruebe a añadirlos con el botón «Añadir los LIT de una carpeta».</translation>
    </message>
    <message>
        <source>Enter file extension to load:<byte value="xd"/><byte value="xd"/>(* for all files, txt for all txt files, doc for all doc files, etc.)</source>
        <translation>Extensión de los archivos que cargar:<byte value="xd"/><byte value="xd"/>(* para todos los archivos, txt para todos los archivos txt, doc para todos los archivos doc, etc.)</translation>
    </message>
    <message>
        <source>Would you like this software to open the folder where these sample files are stored (so that you can view them before working with them)?</source>
        <translation>¿Quiere abrir la carpeta donde están guardados estos archivos de ejemplo (para verlos antes de trabajar con ellos)?</translation>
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
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1 by %2</source>
        <translation>%1 de %2</translation>
    </message>
    <message>
        <source>Converted: %1</source>
        <translation>Convertido: %1</translation>
    </message>
</context>
<context>
    <name>qv::LeftOut</name>
    <message>
        <source>1 file was left out because its name is not valid UTF-8:</source>
        <translation>Se omitió 1 archivo porque su nombre no es UTF-8 válido:</translation>
    </message>
    <message>
        <source>1 folder was left out because its name is not valid UTF-8:</source>
        <translation>Se omitió 1 carpeta porque su nombre no es UTF-8 válido:</translation>
    </message>
    <message>
        <source>%1 files were left out because their names are not valid UTF-8:</source>
        <translation>Se omitieron %1 archivos porque sus nombres no son UTF-8 válido:</translation>
    </message>
    <message>
        <source>%1 files or folders were left out because their names are not valid UTF-8:</source>
        <translation>Se omitieron %1 archivos o carpetas porque sus nombres no son UTF-8 válido:</translation>
    </message>
    <message>
        <source>Rename them to UTF-8 names (for example with convmv) and add them again.</source>
        <translation>Cámbieles el nombre a uno en UTF-8 (por ejemplo, con convmv) y vuelva a añadirlos.</translation>
    </message>
    <message>
        <source>1 folder was left out because it cannot be read:</source>
        <translation>Se omitió 1 carpeta porque no se puede leer:</translation>
    </message>
    <message>
        <source>%1 folders were left out because they cannot be read:</source>
        <translation>Se omitieron %1 carpetas porque no se pueden leer:</translation>
    </message>
    <message>
        <source>Make them readable (for example with chmod) and add them again.</source>
        <translation>Haga que se puedan leer (por ejemplo, con chmod) y vuelva a añadirlas.</translation>
    </message>
</context>
<context>
    <name>qv::Listing</name>
    <message numerus="yes">
        <source>...and %n more</source>
        <translation>
            <numerusform>...y %n más</numerusform>
            <numerusform>...y %n más</numerusform>
        </translation>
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
    <name>qv::LookDialog</name>
    <message>
        <source>Customize the look: %1</source>
        <translation>Personalizar el aspecto: %1</translation>
    </message>
    <message>
        <source>in</source>
        <translation>pulg.</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>&amp;Top margin:</source>
        <translation>Margen &amp;superior:</translation>
    </message>
    <message>
        <source>&amp;Bottom margin:</source>
        <translation>Margen &amp;inferior:</translation>
    </message>
    <message>
        <source>&amp;Left margin:</source>
        <translation>Margen i&amp;zquierdo:</translation>
    </message>
    <message>
        <source>&amp;Right margin:</source>
        <translation>Margen &amp;derecho:</translation>
    </message>
    <message>
        <source>Why the values cannot be used</source>
        <translation>Por qué no se pueden usar los valores</translation>
    </message>
    <message>
        <source>As the look has it (%1)</source>
        <translation>Según el aspecto (%1)</translation>
    </message>
    <message>
        <source>Of my own size</source>
        <translation>Tamaño propio</translation>
    </message>
    <message>
        <source>&amp;Paper:</source>
        <translation>&amp;Papel:</translation>
    </message>
    <message>
        <source>Paper width</source>
        <translation>Ancho del papel</translation>
    </message>
    <message>
        <source>Paper height</source>
        <translation>Alto del papel</translation>
    </message>
    <message>
        <source>Si&amp;ze of my own:</source>
        <translation>&amp;Tamaño propio:</translation>
    </message>
    <message>
        <source>pt</source>
        <translation>pt</translation>
    </message>
    <message>
        <source>Te&amp;xt size:</source>
        <translation>Tamaño del te&amp;xto:</translation>
    </message>
    <message>
        <source>Serif</source>
        <translation>Con serifa</translation>
    </message>
    <message>
        <source>Sans-serif</source>
        <translation>Sin serifa</translation>
    </message>
    <message>
        <source>Type&amp;face:</source>
        <translation>Tipo de &amp;letra:</translation>
    </message>
    <message>
        <source>As in the book</source>
        <translation>Como en el libro</translation>
    </message>
    <message>
        <source>Justified</source>
        <translation>Justificado</translation>
    </message>
    <message>
        <source>Left-aligned</source>
        <translation>Alineado a la izquierda</translation>
    </message>
    <message>
        <source>&amp;Alignment:</source>
        <translation>Ali&amp;neación:</translation>
    </message>
    <message>
        <source>Page &amp;numbers</source>
        <translation>Números de pá&amp;gina</translation>
    </message>
    <message>
        <source>Printed table of contents at the &amp;end</source>
        <translation>Índice i&amp;mpreso al final</translation>
    </message>
    <message>
        <source>&amp;Hyphenation</source>
        <translation>Separación silá&amp;bica</translation>
    </message>
</context>
<context>
    <name>qv::Looks</name>
    <message>
        <source>converted without page numbers</source>
        <translation>convertido sin números de página</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Estándar</translation>
    </message>
    <message>
        <source>Reading on screen</source>
        <translation>Lectura en pantalla</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>Impresión</translation>
    </message>
    <message>
        <source>Large print</source>
        <translation>Letra grande</translation>
    </message>
    <message>
        <source>E-reader (6 inch)</source>
        <translation>Lector de 6 pulgadas</translation>
    </message>
    <message>
        <source>%1 in</source>
        <translation>%1 pulg.</translation>
    </message>
    <message>
        <source>%1 mm</source>
        <translation>%1 mm</translation>
    </message>
    <message>
        <source>default paper</source>
        <translation>papel predeterminado</translation>
    </message>
    <message>
        <source>margins %1</source>
        <translation>márgenes %1</translation>
    </message>
    <message>
        <source>top margin %1</source>
        <translation>margen superior %1</translation>
    </message>
    <message>
        <source>bottom margin %1</source>
        <translation>margen inferior %1</translation>
    </message>
    <message>
        <source>left margin %1</source>
        <translation>margen izquierdo %1</translation>
    </message>
    <message>
        <source>right margin %1</source>
        <translation>margen derecho %1</translation>
    </message>
    <message>
        <source>justified</source>
        <translation>justificado</translation>
    </message>
    <message>
        <source>left-aligned</source>
        <translation>alineado a la izquierda</translation>
    </message>
    <message>
        <source>aligned as in the book</source>
        <translation>alineado como en el libro</translation>
    </message>
    <message>
        <source>the top margin must be a number, 0 or more</source>
        <translation>el margen superior debe ser un número, 0 o más</translation>
    </message>
    <message>
        <source>the bottom margin must be a number, 0 or more</source>
        <translation>el margen inferior debe ser un número, 0 o más</translation>
    </message>
    <message>
        <source>the left margin must be a number, 0 or more</source>
        <translation>el margen izquierdo debe ser un número, 0 o más</translation>
    </message>
    <message>
        <source>the right margin must be a number, 0 or more</source>
        <translation>el margen derecho debe ser un número, 0 o más</translation>
    </message>
    <message>
        <source>the margins must be a number, 0 or more</source>
        <translation>los márgenes deben ser un número, 0 o más</translation>
    </message>
    <message>
        <source>%1 pt</source>
        <translation>%1 pt</translation>
    </message>
    <message>
        <source>sans-serif</source>
        <translation>sin serifa</translation>
    </message>
    <message>
        <source>serif</source>
        <translation>con serifa</translation>
    </message>
    <message>
        <source>page numbers</source>
        <translation>números de página</translation>
    </message>
    <message>
        <source>no page numbers</source>
        <translation>sin números de página</translation>
    </message>
    <message>
        <source>printed contents</source>
        <translation>índice impreso</translation>
    </message>
    <message>
        <source>no printed contents</source>
        <translation>sin índice impreso</translation>
    </message>
    <message>
        <source>hyphenated</source>
        <translation>con separación silábica</translation>
    </message>
    <message>
        <source>not hyphenated</source>
        <translation>sin separación silábica</translation>
    </message>
    <message>
        <source>unknown look &quot;%1&quot;: the looks are standard, screen, printing, large-print and e-reader</source>
        <translation>aspecto desconocido «%1»: los aspectos son standard, screen, printing, large-print y e-reader</translation>
    </message>
    <message>
        <source>unknown paper &quot;%1&quot;: give one of calibre&apos;s sizes (a0 to a6, b0 to b6, legal, letter) or WIDTHxHEIGHTmm</source>
        <translation>papel desconocido «%1»: indique uno de los tamaños de calibre (a0 a a6, b0 a b6, legal, letter) o ANCHOxALTOmm</translation>
    </message>
    <message>
        <source>the paper&apos;s width and height must be positive numbers</source>
        <translation>el ancho y el alto del papel deben ser números positivos</translation>
    </message>
    <message>
        <source>the text size must be a number of points from %1 to %2</source>
        <translation>el tamaño del texto debe ser un número de puntos de %1 a %2</translation>
    </message>
    <message>
        <source>the margins leave no room for text: at least %1 of the page&apos;s width and height must remain</source>
        <translation>los márgenes no dejan espacio para el texto: debe quedar libre al menos %1 del ancho y del alto de la página</translation>
    </message>
    <message>
        <source>the bottom margin cannot hold the page numbers: it must be at least %1</source>
        <translation>el margen inferior no puede contener los números de página: debe medir al menos %1</translation>
    </message>
    <message>
        <source>calibre&apos;s hyphenation dictionaries are not installed</source>
        <translation>los diccionarios de separación silábica de calibre no están instalados</translation>
    </message>
    <message>
        <source>bottom margin enlarged to %1 to hold the page numbers</source>
        <translation>margen inferior ampliado a %1 para que quepan los números de página</translation>
    </message>
</context>
<context>
    <name>qv::Reasons</name>
    <message>
        <source>No space left on device</source>
        <translation>No queda espacio en el dispositivo</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Permiso denegado</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>Sistema de archivos de solo lectura</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>Se ha excedido la cuota de disco</translation>
    </message>
    <message>
        <source>The file was replaced while it was put in place</source>
        <translation>El archivo fue sustituido mientras se colocaba en su sitio</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>No existe el archivo o el directorio</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>no es un archivo normal</translation>
    </message>
    <message>
        <source>a calibre recipe is a program, not a book; it is not run</source>
        <translation>una receta de calibre es un programa, no un libro; no se ejecuta</translation>
    </message>
    <message>
        <source>the PDF&apos;s name would be longer than the file system allows; rename the book</source>
        <translation>el nombre del PDF sería más largo de lo que permite el sistema de archivos; cambie el nombre del libro</translation>
    </message>
    <message>
        <source>the PDF&apos;s path would be longer than the system allows (%1 bytes)</source>
        <translation>la ruta del PDF sería más larga de lo que permite el sistema (%1 bytes)</translation>
    </message>
    <message>
        <source>the converter could not be started</source>
        <translation>no se pudo iniciar el conversor</translation>
    </message>
    <message>
        <source>the file was not found</source>
        <translation>no se encontró el archivo</translation>
    </message>
    <message>
        <source>no PDF was written</source>
        <translation>no se escribió ningún PDF</translation>
    </message>
    <message>
        <source>the converter stopped unexpectedly</source>
        <translation>el conversor se detuvo de forma inesperada</translation>
    </message>
    <message>
        <source>the file is damaged or cut short</source>
        <translation>el archivo está dañado o cortado</translation>
    </message>
    <message>
        <source>the converter stopped with status %1</source>
        <translation>el conversor se detuvo con el estado %1</translation>
    </message>
    <message>
        <source>cannot write %1 in %2: %3</source>
        <translation>no se puede escribir %1 en %2: %3</translation>
    </message>
    <message>
        <source>no progress for 1 minute; the conversion was stopped</source>
        <translation>sin avances durante 1 minuto; se detuvo la conversión</translation>
    </message>
    <message>
        <source>no progress for %1 minutes; the conversion was stopped</source>
        <translation>sin avances durante %1 minutos; se detuvo la conversión</translation>
    </message>
    <message>
        <source>no progress for 1 second; the conversion was stopped</source>
        <translation>sin avances durante 1 segundo; se detuvo la conversión</translation>
    </message>
    <message>
        <source>no progress for %1 seconds; the conversion was stopped</source>
        <translation>sin avances durante %1 segundos; se detuvo la conversión</translation>
    </message>
    <message>
        <source>not started: the run was stopped</source>
        <translation>no se empezó: se detuvo la conversión</translation>
    </message>
    <message>
        <source>stopped before it was converted</source>
        <translation>detenido antes de convertirse</translation>
    </message>
    <message>
        <source>the name is not valid UTF-8; rename it, for example with convmv</source>
        <translation>el nombre no es UTF-8 válido; cámbielo, por ejemplo con convmv</translation>
    </message>
    <message>
        <source>the book is protected by DRM; it cannot be converted</source>
        <translation>el libro está protegido con DRM; no se puede convertir</translation>
    </message>
    <message>
        <source>the log file could not be written: %1</source>
        <translation>no se pudo escribir el registro: %1</translation>
    </message>
    <message>
        <source>the worker received an unusable job (%1)</source>
        <translation>el conversor recibió un trabajo inutilizable (%1)</translation>
    </message>
    <message>
        <source>cannot write %1 in %2: the folder&apos;s file system does not allow %3 in a name</source>
        <translation>no se puede escribir %1 en %2: el sistema de archivos de la carpeta no admite %3 en un nombre</translation>
    </message>
    <message>
        <source>cannot write %1 in %2: the name (%3 bytes) is too long for the folder&apos;s file system</source>
        <translation>no se puede escribir %1 en %2: el nombre (%3 bytes) es demasiado largo para el sistema de archivos de la carpeta</translation>
    </message>
</context>
<context>
    <name>qv::RunRules</name>
    <message>
        <source>Stopped.</source>
        <translation>Detenido.</translation>
    </message>
    <message>
        <source>Done.</source>
        <translation>Terminado.</translation>
    </message>
    <message>
        <source>; every failed row is marked in the list.</source>
        <translation>; cada fila con error está marcada en la lista.</translation>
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
        <source>about %1 h left</source>
        <translation>quedan unas %1 h</translation>
    </message>
    <message>
        <source>about %1 h %2 min left</source>
        <translation>quedan unas %1 h %2 min</translation>
    </message>
    <message numerus="yes">
        <source>%n of %1 books were converted.</source>
        <translation>
            <numerusform>Se convirtió %n de %1 libros.</numerusform>
            <numerusform>Se convirtieron %n de %1 libros.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n of %1 books were converted before and left as they were.</source>
        <translation>
            <numerusform>%n de %1 libros ya se había convertido y se dejó como estaba.</numerusform>
            <numerusform>%n de %1 libros ya se habían convertido y se dejaron como estaban.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message numerus="yes">
        <source>%n of %1 files could not be converted:</source>
        <translation>
            <numerusform>No se pudo convertir %n de %1 archivos:</numerusform>
            <numerusform>No se pudieron convertir %n de %1 archivos:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n of %1 books were converted before and have not changed. Convert them again?</source>
        <translation>
            <numerusform>%n de %1 libros ya se convirtió y no ha cambiado. ¿Convertirlo de nuevo?</numerusform>
            <numerusform>%n de %1 libros ya se convirtieron y no han cambiado. ¿Convertirlos de nuevo?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>about %n min left</source>
        <translation>
            <numerusform>queda aproximadamente %n min</numerusform>
            <numerusform>quedan unos %n min</numerusform>
        </translation>
    </message>
    <message>
        <source>saved as %1: %2 is not a name every drive takes</source>
        <translation>guardado como %1: %2 no es un nombre que cualquier unidad acepte</translation>
    </message>
</context>
<context>
    <name>qv::Thumbnail</name>
    <message>
        <source>no cover: %1</source>
        <translation>sin portada: %1</translation>
    </message>
    <message>
        <source>the book has no cover</source>
        <translation>el libro no tiene portada</translation>
    </message>
    <message>
        <source>the book&apos;s cover is no picture that can be shown</source>
        <translation>la portada del libro no es una imagen que se pueda mostrar</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>no se puede escribir %1: %2</translation>
    </message>
</context>
</TS>
