<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>qv::BatchRun</name>
    <message>
        <source>No files added.</source>
        <translation>Nenhum arquivo foi adicionado.</translation>
    </message>
    <message>
        <source>Folder does not exist. Please select another folder.</source>
        <translation>A pasta não existe. Selecione outra pasta.</translation>
    </message>
    <message>
        <source>Processing.. please wait patiently..</source>
        <translation>Processando… aguarde com paciência…</translation>
    </message>
    <message>
        <source>Progress Bar</source>
        <translation>Barra de progresso</translation>
    </message>
    <message>
        <source>Stop converting? Books already converted are kept.</source>
        <translation>Interromper a conversão? Os livros já convertidos são mantidos.</translation>
    </message>
    <message>
        <source>A conversion is running. Stop it and quit?</source>
        <translation>Há uma conversão em andamento. Interrompê-la e sair?</translation>
    </message>
    <message>
        <source>Please choose where to save the results: &quot;Save results to this folder:&quot; or &quot;Save results in folder of original file&quot;.</source>
        <translation>Escolha onde salvar os resultados: “Salvar nesta pasta:” ou “Salvar junto ao arquivo original”.</translation>
    </message>
    <message>
        <source>Reading the books&apos; titles: %1 of %2</source>
        <translation>Lendo os títulos dos livros: %1 de %2</translation>
    </message>
</context>
<context>
    <name>qv::BookMeta</name>
    <message>
        <source>the book has no title</source>
        <translation>o livro não tem título</translation>
    </message>
    <message>
        <source>it cannot be read as a LIT book (%1)</source>
        <translation>não pode ser lido como livro LIT (%1)</translation>
    </message>
    <message>
        <source>it cannot be read (%1)</source>
        <translation>não pode ser lido (%1)</translation>
    </message>
    <message>
        <source>reading it took longer than %1 seconds</source>
        <translation>a leitura levou mais de %1 segundos</translation>
    </message>
    <message>
        <source>the reader stopped while reading it</source>
        <translation>o leitor parou durante a leitura</translation>
    </message>
    <message>
        <source>calibre could not be started to read it</source>
        <translation>não foi possível iniciar o calibre para lê-lo</translation>
    </message>
    <message>
        <source>Shown by its file name: %1</source>
        <translation>Mostrado pelo nome do arquivo: %1</translation>
    </message>
</context>
<context>
    <name>qv::Desktop</name>
    <message>
        <source>Quorvane: conversion finished</source>
        <translation>Quorvane: conversão concluída</translation>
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
            <numerusform>%n com falha</numerusform>
            <numerusform>%n com falha</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>qv::Dialogs</name>
    <message>
        <source>Open Folder</source>
        <translation>Abrir pasta</translation>
    </message>
</context>
<context>
    <name>qv::ErrorReport</name>
    <message>
        <source>at line </source>
        <translation>na linha </translation>
    </message>
    <message>
        <source>Please email screenshot of this message to </source>
        <translation>Envie uma captura de tela desta mensagem para </translation>
    </message>
    <message>
        <source>Application Error</source>
        <translation>Erro do aplicativo</translation>
    </message>
</context>
<context>
    <name>qv::Form1</name>
    <message>
        <source>&amp;Start Converting</source>
        <translation>&amp;Iniciar conversão</translation>
    </message>
    <message>
        <source>&amp;Stop Converting</source>
        <translation>I&amp;nterromper conversão</translation>
    </message>
    <message>
        <source>&amp;Add LIT File(s)</source>
        <translation>&amp;Adicionar arquivos LIT</translation>
    </message>
    <message>
        <source>Add All LIT File(s) In &amp;Folder</source>
        <translation>Adicionar os LIT de uma &amp;pasta</translation>
    </message>
    <message>
        <source>&amp;Clear List</source>
        <translation>&amp;Limpar lista</translation>
    </message>
    <message>
        <source>&amp;Load Sample/Example Files</source>
        <translation>Carregar &amp;exemplos</translation>
    </message>
    <message>
        <source>Progress Bar</source>
        <translation>Barra de progresso</translation>
    </message>
    <message>
        <source>Books to convert</source>
        <translation>Livros a converter</translation>
    </message>
    <message>
        <source>Delete removes the selected book; Enter shows a book&apos;s log; Ctrl+Return starts converting.</source>
        <translation>Delete remove o livro selecionado; Enter mostra o log de um livro; Ctrl+Enter inicia a conversão.</translation>
    </message>
    <message>
        <source>Save results to this folder</source>
        <translation>Salvar nesta pasta</translation>
    </message>
    <message>
        <source>Choose the folder to save results to</source>
        <translation>Escolher a pasta dos resultados</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progresso</translation>
    </message>
    <message>
        <source>Drag and drop files here. Double-click an item to show its log, or to remove it when it has none. Move | line to right and out of window to reveal full names.</source>
        <translation>Arraste e solte arquivos aqui. Um clique duplo em um item mostra seu log ou, se ele não tiver, o remove. Arraste a linha | para a direita, para fora da janela, para ver os nomes completos.</translation>
    </message>
    <message>
        <source>Save Option</source>
        <translation>Onde salvar</translation>
    </message>
    <message>
        <source>Save results &amp;to this folder:</source>
        <translation>Salvar ne&amp;sta pasta:</translation>
    </message>
    <message>
        <source>Save results in folder of &amp;original file</source>
        <translation>Salvar junto ao arquivo &amp;original</translation>
    </message>
    <message>
        <source>Please select folder:</source>
        <translation>Selecione uma pasta:</translation>
    </message>
    <message>
        <source>LIT File(s)</source>
        <translation>Arquivo(s) LIT</translation>
    </message>
    <message>
        <source>PDF &amp;names:</source>
        <translation>No&amp;mes dos PDF:</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Nome do arquivo</translation>
    </message>
    <message>
        <source>Title - Author</source>
        <translation>Título - Autor</translation>
    </message>
    <message>
        <source>&quot;Title - Author&quot; names each PDF after its book, in a form any drive takes.</source>
        <translation>“Título - Autor” nomeia cada PDF pelo seu livro, de uma forma que qualquer unidade aceita.</translation>
    </message>
    <message>
        <source>Look of the PDFs</source>
        <translation>Aparência dos PDFs</translation>
    </message>
    <message>
        <source>Customize the look</source>
        <translation>Personalizar a aparência</translation>
    </message>
    <message>
        <source>Paper, margins, text size and face, page numbers, printed contents</source>
        <translation>Papel, margens, tamanho e fonte do texto, números de página, sumário impresso</translation>
    </message>
    <message>
        <source>Loo&amp;k of the PDFs</source>
        <translation>Aparên&amp;cia dos PDFs</translation>
    </message>
    <message>
        <source>C&amp;ustomize...</source>
        <translation>Personali&amp;zar...</translation>
    </message>
</context>
<context>
    <name>qv::Headless</name>
    <message>
        <source>nothing to do: --convert names the books to convert</source>
        <translation>nada a fazer: --convert indica os livros a converter</translation>
    </message>
    <message>
        <source>no PATH given: name the books or folders to convert</source>
        <translation>nenhum PATH informado: indique os livros ou pastas a converter</translation>
    </message>
    <message>
        <source>--output and --beside cannot be used together</source>
        <translation>--output e --beside não podem ser usados juntos</translation>
    </message>
    <message>
        <source>--output needs a folder</source>
        <translation>--output precisa de uma pasta</translation>
    </message>
    <message>
        <source>--extension needs an extension, such as lit</source>
        <translation>--extension precisa de uma extensão, como lit</translation>
    </message>
    <message>
        <source>--jobs needs a number of books at once (0 for automatic), not &apos;%1&apos;</source>
        <translation>--jobs precisa de um número de livros ao mesmo tempo (0 para automático), não “%1”</translation>
    </message>
    <message>
        <source>--stall-limit needs a number of seconds (0 for no limit), not &apos;%1&apos;</source>
        <translation>--stall-limit precisa de um número de segundos (0 para sem limite), não “%1”</translation>
    </message>
    <message>
        <source>the output folder does not exist: %1</source>
        <translation>a pasta de saída não existe: %1</translation>
    </message>
    <message>
        <source>the output folder is not a folder: %1</source>
        <translation>a pasta de saída não é uma pasta: %1</translation>
    </message>
    <message>
        <source>no output folder: give --output DIR or --beside (the window saved no choice)</source>
        <translation>nenhuma pasta de saída: informe --output DIR ou --beside (a janela não salvou nenhuma escolha)</translation>
    </message>
    <message>
        <source>the saved output folder does not exist: %1 (give --output DIR or --beside)</source>
        <translation>a pasta de saída salva não existe: %1 (informe --output DIR ou --beside)</translation>
    </message>
    <message>
        <source>the output folder&apos;s name is not valid UTF-8: %1; rename it, for example with convmv</source>
        <translation>o nome da pasta de saída não é UTF-8 válido: %1; renomeie-a, por exemplo com convmv</translation>
    </message>
    <message>
        <source>could not write to %1: %2</source>
        <translation>não foi possível gravar em %1: %2</translation>
    </message>
    <message>
        <source>step %1 failed: %2</source>
        <translation>a etapa %1 falhou: %2</translation>
    </message>
    <message>
        <source>Convert the books and folders named by PATH.</source>
        <translation>Converter os livros e pastas indicados por PATH.</translation>
    </message>
    <message>
        <source>Write the PDFs into &lt;DIR&gt;, which must exist.</source>
        <translation>Gravar os PDFs em &lt;DIR&gt;, que precisa existir.</translation>
    </message>
    <message>
        <source>Write each PDF beside its source.</source>
        <translation>Gravar cada PDF ao lado do arquivo de origem.</translation>
    </message>
    <message>
        <source>Leave out books converted before with the same options, into the same folder, when neither the book nor its PDF has changed since.</source>
        <translation>Pular livros já convertidos com as mesmas opções, na mesma pasta, quando nem o livro nem o PDF mudaram desde então.</translation>
    </message>
    <message>
        <source>One JSON object per book on stdout, then a summary object.</source>
        <translation>Um objeto JSON por livro na saída padrão, depois um objeto de resumo.</translation>
    </message>
    <message>
        <source>A book, or a folder of books.</source>
        <translation>Um livro ou uma pasta de livros.</translation>
    </message>
    <message>
        <source>nothing to convert: no files matching *.%1 in %2</source>
        <translation>nada a converter: nenhum arquivo correspondente a *.%1 em %2</translation>
    </message>
    <message>
        <source>Try &apos;quorvane --help&apos;.</source>
        <translation>Experimente “quorvane --help”.</translation>
    </message>
    <message>
        <source>Converts LIT e-books to PDF with calibre&apos;s ebook-convert, without the window.
Each PATH is a book, or a folder scanned with its subfolders for books of one
extension, as &quot;Add All LIT File(s) In Folder&quot; does. &quot;--&quot; ends the options.</source>
        <translation>Converte livros LIT em PDF com o ebook-convert do calibre, sem a janela.
Cada PATH é um livro ou uma pasta percorrida, com suas subpastas, em busca de
livros de uma extensão, como faz “Adicionar os LIT de uma pasta”. “--” encerra as opções.</translation>
    </message>
    <message numerus="yes">
        <source>%n of %1 done</source>
        <translation>
            <numerusform>%n de %1 concluído</numerusform>
            <numerusform>%n de %1 concluídos</numerusform>
        </translation>
    </message>
    <message>
        <source>; converting %1</source>
        <translation>; convertendo %1</translation>
    </message>
    <message>
        <source>the saved output choice cannot be read: %1 is &apos;%2&apos; (give --output DIR or --beside)</source>
        <translation>não é possível ler a escolha de saída salva: %1 vale “%2” (informe --output DIR ou --beside)</translation>
    </message>
    <message>
        <source>The extension folders are scanned for.</source>
        <translation>A extensão procurada nas pastas.</translation>
    </message>
    <message>
        <source>Books at once (0: automatic, as in the window).</source>
        <translation>Livros ao mesmo tempo (0: automático, como na janela).</translation>
    </message>
    <message>
        <source>Stop a book whose converter reports no progress for &lt;SECONDS&gt; and fail it (0: never).</source>
        <translation>Interromper um livro cujo conversor não informa nenhum progresso por &lt;SECONDS&gt; e considerá-lo com falha (0: nunca).</translation>
    </message>
    <message>
        <source>Default: %1.</source>
        <translation>Padrão: %1.</translation>
    </message>
    <message>
        <source>Default: the saved %1 setting, else %2.</source>
        <translation>Padrão: a configuração %1 salva; senão, %2.</translation>
    </message>
    <message>
        <source>--thumbnail and --convert cannot be used together</source>
        <translation>--thumbnail e --convert não podem ser usados juntos</translation>
    </message>
    <message>
        <source>--thumbnail needs BOOK PNG SIZE</source>
        <translation>--thumbnail precisa de BOOK PNG SIZE</translation>
    </message>
    <message>
        <source>--thumbnail needs a SIZE from 1 to %1 pixels, not &apos;%2&apos;</source>
        <translation>--thumbnail precisa de um SIZE de 1 a %1 pixels, não &apos;%2&apos;</translation>
    </message>
    <message>
        <source>With the arguments BOOK PNG SIZE instead of PATH: write the cover of BOOK to PNG, scaled to fit SIZE x SIZE pixels, as file managers ask for; nothing, and status 1, for a book without one.</source>
        <translation>Com os argumentos BOOK PNG SIZE em vez de PATH: gravar a capa de BOOK em PNG, reduzida a SIZE x SIZE pixels, como os gerenciadores de arquivos pedem; nada, e status 1, para um livro sem capa.</translation>
    </message>
    <message>
        <source>--name needs file or title-author, not &apos;%1&apos;</source>
        <translation>--name precisa de file ou title-author, não “%1”</translation>
    </message>
    <message>
        <source>Name each PDF after the book&apos;s file (file) or its title and authors (title-author), made fit for any drive.</source>
        <translation>Nomear cada PDF pelo arquivo do livro (file) ou pelo título e autores (title-author), de uma forma que qualquer unidade aceita.</translation>
    </message>
    <message>
        <source>%1 and %2 cannot be used together</source>
        <translation>%1 e %2 não podem ser usados juntos</translation>
    </message>
    <message>
        <source>the look&apos;s own</source>
        <translation>o da aparência</translation>
    </message>
    <message>
        <source>The PDFs&apos; look as it ships, without the changes saved in the window: standard, screen, printing, large-print or e-reader; &quot;list&quot; shows each with calibre&apos;s options. The options below change it for this run.</source>
        <translation>A aparência dos PDFs como vem, sem as alterações salvas na janela: standard, screen, printing, large-print ou e-reader; “list” mostra cada uma com suas opções para o calibre. As opções abaixo a alteram nesta execução.</translation>
    </message>
    <message>
        <source>The PDFs&apos; page size: a0-a6, b0-b6, legal, letter or WIDTHxHEIGHTmm (such as 90x120mm).
Default: the look&apos;s; the standard, printing and large-print looks take the saved PaperSize setting, else the paper of the locale.</source>
        <translation>Tamanho de página dos PDFs: a0-a6, b0-b6, legal, letter ou LARGURAxALTURAmm (por exemplo 90x120mm).
Padrão: o da aparência; as aparências standard, printing e large-print usam a configuração PaperSize salva; senão, o papel da localidade.</translation>
    </message>
    <message>
        <source>The body text&apos;s size in points.</source>
        <translation>O tamanho do texto em pontos.</translation>
    </message>
    <message>
        <source>All four margins in millimetres (0 is none).</source>
        <translation>As quatro margens em milímetros (0 é nenhuma).</translation>
    </message>
    <message>
        <source>The top margin in millimetres, over --margins.</source>
        <translation>A margem superior em milímetros; prevalece sobre --margins.</translation>
    </message>
    <message>
        <source>The bottom margin in millimetres, over --margins.</source>
        <translation>A margem inferior em milímetros; prevalece sobre --margins.</translation>
    </message>
    <message>
        <source>The left margin in millimetres, over --margins.</source>
        <translation>A margem esquerda em milímetros; prevalece sobre --margins.</translation>
    </message>
    <message>
        <source>The right margin in millimetres, over --margins.</source>
        <translation>A margem direita em milímetros; prevalece sobre --margins.</translation>
    </message>
    <message>
        <source>Page numbers at the foot of the pages.</source>
        <translation>Números de página no rodapé das páginas.</translation>
    </message>
    <message>
        <source>No page numbers.</source>
        <translation>Sem números de página.</translation>
    </message>
    <message>
        <source>A printed table of contents at the end.</source>
        <translation>Um sumário impresso no final.</translation>
    </message>
    <message>
        <source>No printed table of contents.</source>
        <translation>Sem sumário impresso.</translation>
    </message>
    <message>
        <source>Body text in a sans-serif face.</source>
        <translation>O texto em uma fonte sem serifa.</translation>
    </message>
    <message>
        <source>Body text in a serif face.</source>
        <translation>O texto em uma fonte com serifa.</translation>
    </message>
    <message>
        <source>the books&apos; titles cannot be read (calibre could not be started to read them): the PDFs are named after the books&apos; files</source>
        <translation>não é possível ler os títulos dos livros (não foi possível iniciar o calibre para lê-los): os PDFs recebem o nome dos arquivos dos livros</translation>
    </message>
</context>
<context>
    <name>qv::History</name>
    <message>
        <source>The conversion history could not be read; it was moved to %1 and a new one was started.</source>
        <translation>Não foi possível ler o histórico de conversões; ele foi movido para %1 e um novo foi criado.</translation>
    </message>
</context>
<context>
    <name>qv::Intake</name>
    <message>
        <source>Add File(s) - Hold Ctrl to select multiple files</source>
        <translation>Adicionar arquivos – segure Ctrl para selecionar vários</translation>
    </message>
    <message>
        <source>Please select folder:</source>
        <translation>Selecione uma pasta:</translation>
    </message>
    <message>
        <source>You&apos;ve selected too many files to add.<byte value="xd"/><byte value="xd"/>Please try adding via the &quot;Add All&quot; button.</source>
        <translation>Você selecionou arquivos demais.<byte value="xd"/><byte value="xd"/>Tente adicioná-los pelo botão “Adicionar os LIT de uma pasta”.</translation>
    </message>
    <message>
        <source>Enter file extension to load:<byte value="xd"/><byte value="xd"/>(* for all files, txt for all txt files, doc for all doc files, etc.)</source>
        <translation>Extensão dos arquivos a carregar:<byte value="xd"/><byte value="xd"/>(* para todos os arquivos, txt para todos os arquivos txt, doc para todos os arquivos doc etc.)</translation>
    </message>
    <message>
        <source>Would you like this software to open the folder where these sample files are stored (so that you can view them before working with them)?</source>
        <translation>Deseja abrir a pasta onde estes arquivos de exemplo estão guardados (para vê-los antes de trabalhar com eles)?</translation>
    </message>
</context>
<context>
    <name>qv::JobList</name>
    <message>
        <source>Waiting</source>
        <translation>Aguardando</translation>
    </message>
    <message>
        <source>Converting</source>
        <translation>Convertendo</translation>
    </message>
    <message>
        <source>Converted</source>
        <translation>Convertido</translation>
    </message>
    <message>
        <source>Failed: %1</source>
        <translation>Falhou: %1</translation>
    </message>
    <message>
        <source>Not converted: %1</source>
        <translation>Não convertido: %1</translation>
    </message>
    <message>
        <source>Converted before: %1</source>
        <translation>Já convertido: %1</translation>
    </message>
    <message>
        <source>Show Log</source>
        <translation>Mostrar log</translation>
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
        <translation>1 arquivo foi deixado de fora porque o nome não é UTF-8 válido:</translation>
    </message>
    <message>
        <source>1 folder was left out because its name is not valid UTF-8:</source>
        <translation>1 pasta foi deixada de fora porque o nome não é UTF-8 válido:</translation>
    </message>
    <message>
        <source>%1 files were left out because their names are not valid UTF-8:</source>
        <translation>%1 arquivos foram deixados de fora porque os nomes não são UTF-8 válido:</translation>
    </message>
    <message>
        <source>%1 files or folders were left out because their names are not valid UTF-8:</source>
        <translation>%1 arquivos ou pastas foram deixados de fora porque os nomes não são UTF-8 válido:</translation>
    </message>
    <message>
        <source>Rename them to UTF-8 names (for example with convmv) and add them again.</source>
        <translation>Renomeie-os com nomes em UTF-8 (por exemplo, com convmv) e adicione-os de novo.</translation>
    </message>
    <message>
        <source>1 folder was left out because it cannot be read:</source>
        <translation>1 pasta foi deixada de fora porque não pode ser lida:</translation>
    </message>
    <message>
        <source>%1 folders were left out because they cannot be read:</source>
        <translation>%1 pastas foram deixadas de fora porque não podem ser lidas:</translation>
    </message>
    <message>
        <source>Make them readable (for example with chmod) and add them again.</source>
        <translation>Torne-as legíveis (por exemplo, com chmod) e adicione-as de novo.</translation>
    </message>
</context>
<context>
    <name>qv::Listing</name>
    <message numerus="yes">
        <source>...and %n more</source>
        <translation>
            <numerusform>...e mais %n</numerusform>
            <numerusform>...e mais %n</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>qv::LogWindow</name>
    <message>
        <source>The log cannot be read: %1</source>
        <translation>Não é possível ler o log: %1</translation>
    </message>
    <message>
        <source>[the first %1 bytes are left out]</source>
        <translation>[os primeiros %1 bytes foram omitidos]</translation>
    </message>
    <message>
        <source>Log: %1</source>
        <translation>Log: %1</translation>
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
        <translation>Personalizar a aparência: %1</translation>
    </message>
    <message>
        <source>in</source>
        <translation>pol.</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>&amp;Top margin:</source>
        <translation>Margem &amp;superior:</translation>
    </message>
    <message>
        <source>&amp;Bottom margin:</source>
        <translation>Margem &amp;inferior:</translation>
    </message>
    <message>
        <source>&amp;Left margin:</source>
        <translation>Margem &amp;esquerda:</translation>
    </message>
    <message>
        <source>&amp;Right margin:</source>
        <translation>Margem &amp;direita:</translation>
    </message>
    <message>
        <source>Why the values cannot be used</source>
        <translation>Por que os valores não podem ser usados</translation>
    </message>
    <message>
        <source>As the look has it (%1)</source>
        <translation>Como na aparência (%1)</translation>
    </message>
    <message>
        <source>Of my own size</source>
        <translation>Tamanho próprio</translation>
    </message>
    <message>
        <source>&amp;Paper:</source>
        <translation>&amp;Papel:</translation>
    </message>
    <message>
        <source>Paper width</source>
        <translation>Largura do papel</translation>
    </message>
    <message>
        <source>Paper height</source>
        <translation>Altura do papel</translation>
    </message>
    <message>
        <source>Si&amp;ze of my own:</source>
        <translation>&amp;Tamanho próprio:</translation>
    </message>
    <message>
        <source>pt</source>
        <translation>pt</translation>
    </message>
    <message>
        <source>Te&amp;xt size:</source>
        <translation>Tamanho do te&amp;xto:</translation>
    </message>
    <message>
        <source>Serif</source>
        <translation>Com serifa</translation>
    </message>
    <message>
        <source>Sans-serif</source>
        <translation>Sem serifa</translation>
    </message>
    <message>
        <source>Type&amp;face:</source>
        <translation>&amp;Fonte:</translation>
    </message>
    <message>
        <source>As in the book</source>
        <translation>Como no livro</translation>
    </message>
    <message>
        <source>Justified</source>
        <translation>Justificado</translation>
    </message>
    <message>
        <source>Left-aligned</source>
        <translation>Alinhado à esquerda</translation>
    </message>
    <message>
        <source>&amp;Alignment:</source>
        <translation>&amp;Alinhamento:</translation>
    </message>
    <message>
        <source>Page &amp;numbers</source>
        <translation>&amp;Números de página</translation>
    </message>
    <message>
        <source>Printed table of contents at the &amp;end</source>
        <translation>Sumário i&amp;mpresso no final</translation>
    </message>
    <message>
        <source>&amp;Hyphenation</source>
        <translation>&amp;Hifenização</translation>
    </message>
</context>
<context>
    <name>qv::Looks</name>
    <message>
        <source>converted without page numbers</source>
        <translation>convertido sem números de página</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Padrão</translation>
    </message>
    <message>
        <source>Reading on screen</source>
        <translation>Leitura na tela</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>Impressão</translation>
    </message>
    <message>
        <source>Large print</source>
        <translation>Letra grande</translation>
    </message>
    <message>
        <source>E-reader (6 inch)</source>
        <translation>Leitor de 6 polegadas</translation>
    </message>
    <message>
        <source>%1 in</source>
        <translation>%1 pol.</translation>
    </message>
    <message>
        <source>%1 mm</source>
        <translation>%1 mm</translation>
    </message>
    <message>
        <source>default paper</source>
        <translation>papel padrão</translation>
    </message>
    <message>
        <source>margins %1</source>
        <translation>margens %1</translation>
    </message>
    <message>
        <source>top margin %1</source>
        <translation>margem superior %1</translation>
    </message>
    <message>
        <source>bottom margin %1</source>
        <translation>margem inferior %1</translation>
    </message>
    <message>
        <source>left margin %1</source>
        <translation>margem esquerda %1</translation>
    </message>
    <message>
        <source>right margin %1</source>
        <translation>margem direita %1</translation>
    </message>
    <message>
        <source>justified</source>
        <translation>justificado</translation>
    </message>
    <message>
        <source>left-aligned</source>
        <translation>alinhado à esquerda</translation>
    </message>
    <message>
        <source>aligned as in the book</source>
        <translation>alinhado como no livro</translation>
    </message>
    <message>
        <source>the top margin must be a number, 0 or more</source>
        <translation>a margem superior deve ser um número, 0 ou mais</translation>
    </message>
    <message>
        <source>the bottom margin must be a number, 0 or more</source>
        <translation>a margem inferior deve ser um número, 0 ou mais</translation>
    </message>
    <message>
        <source>the left margin must be a number, 0 or more</source>
        <translation>a margem esquerda deve ser um número, 0 ou mais</translation>
    </message>
    <message>
        <source>the right margin must be a number, 0 or more</source>
        <translation>a margem direita deve ser um número, 0 ou mais</translation>
    </message>
    <message>
        <source>the margins must be a number, 0 or more</source>
        <translation>as margens devem ser um número, 0 ou mais</translation>
    </message>
    <message>
        <source>%1 pt</source>
        <translation>%1 pt</translation>
    </message>
    <message>
        <source>sans-serif</source>
        <translation>sem serifa</translation>
    </message>
    <message>
        <source>serif</source>
        <translation>com serifa</translation>
    </message>
    <message>
        <source>page numbers</source>
        <translation>números de página</translation>
    </message>
    <message>
        <source>no page numbers</source>
        <translation>sem números de página</translation>
    </message>
    <message>
        <source>printed contents</source>
        <translation>sumário impresso</translation>
    </message>
    <message>
        <source>no printed contents</source>
        <translation>sem sumário impresso</translation>
    </message>
    <message>
        <source>hyphenated</source>
        <translation>com hifenização</translation>
    </message>
    <message>
        <source>not hyphenated</source>
        <translation>sem hifenização</translation>
    </message>
    <message>
        <source>unknown look &quot;%1&quot;: the looks are standard, screen, printing, large-print and e-reader</source>
        <translation>aparência desconhecida “%1”: as aparências são standard, screen, printing, large-print e e-reader</translation>
    </message>
    <message>
        <source>unknown paper &quot;%1&quot;: give one of calibre&apos;s sizes (a0 to a6, b0 to b6, legal, letter) or WIDTHxHEIGHTmm</source>
        <translation>papel desconhecido “%1”: informe um dos tamanhos do calibre (a0 a a6, b0 a b6, legal, letter) ou LARGURAxALTURAmm</translation>
    </message>
    <message>
        <source>the paper&apos;s width and height must be positive numbers</source>
        <translation>a largura e a altura do papel devem ser números positivos</translation>
    </message>
    <message>
        <source>the text size must be a number of points from %1 to %2</source>
        <translation>o tamanho do texto deve ser um número de pontos de %1 a %2</translation>
    </message>
    <message>
        <source>the margins leave no room for text: at least %1 of the page&apos;s width and height must remain</source>
        <translation>as margens não deixam espaço para o texto: pelo menos %1 da largura e da altura da página deve ficar livre</translation>
    </message>
    <message>
        <source>the bottom margin cannot hold the page numbers: it must be at least %1</source>
        <translation>a margem inferior não comporta os números de página: deve ter pelo menos %1</translation>
    </message>
    <message>
        <source>calibre&apos;s hyphenation dictionaries are not installed</source>
        <translation>os dicionários de hifenização do calibre não estão instalados</translation>
    </message>
    <message>
        <source>bottom margin enlarged to %1 to hold the page numbers</source>
        <translation>margem inferior ampliada para %1 para comportar os números de página</translation>
    </message>
</context>
<context>
    <name>qv::Reasons</name>
    <message>
        <source>No space left on device</source>
        <translation>Não há espaço disponível no dispositivo</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Permissão negada</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>Sistema de arquivos somente para leitura</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>Cota de disco excedida</translation>
    </message>
    <message>
        <source>The file was replaced while it was put in place</source>
        <translation>O arquivo foi substituído enquanto era colocado no lugar</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>Arquivo ou diretório inexistente</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>não é um arquivo comum</translation>
    </message>
    <message>
        <source>a calibre recipe is a program, not a book; it is not run</source>
        <translation>uma receita do calibre é um programa, não um livro; ela não é executada</translation>
    </message>
    <message>
        <source>the PDF&apos;s name would be longer than the file system allows; rename the book</source>
        <translation>o nome do PDF seria mais longo do que o sistema de arquivos permite; renomeie o livro</translation>
    </message>
    <message>
        <source>the PDF&apos;s path would be longer than the system allows (%1 bytes)</source>
        <translation>o caminho do PDF seria mais longo do que o sistema permite (%1 bytes)</translation>
    </message>
    <message>
        <source>the converter could not be started</source>
        <translation>não foi possível iniciar o conversor</translation>
    </message>
    <message>
        <source>the file was not found</source>
        <translation>o arquivo não foi encontrado</translation>
    </message>
    <message>
        <source>no PDF was written</source>
        <translation>nenhum PDF foi gravado</translation>
    </message>
    <message>
        <source>the converter stopped unexpectedly</source>
        <translation>o conversor parou inesperadamente</translation>
    </message>
    <message>
        <source>the file is damaged or cut short</source>
        <translation>o arquivo está danificado ou cortado</translation>
    </message>
    <message>
        <source>the converter stopped with status %1</source>
        <translation>o conversor parou com o status %1</translation>
    </message>
    <message>
        <source>cannot write %1 in %2: %3</source>
        <translation>não é possível gravar %1 em %2: %3</translation>
    </message>
    <message>
        <source>no progress for 1 minute; the conversion was stopped</source>
        <translation>nenhum progresso por 1 minuto; a conversão foi interrompida</translation>
    </message>
    <message>
        <source>no progress for %1 minutes; the conversion was stopped</source>
        <translation>nenhum progresso por %1 minutos; a conversão foi interrompida</translation>
    </message>
    <message>
        <source>no progress for 1 second; the conversion was stopped</source>
        <translation>nenhum progresso por 1 segundo; a conversão foi interrompida</translation>
    </message>
    <message>
        <source>no progress for %1 seconds; the conversion was stopped</source>
        <translation>nenhum progresso por %1 segundos; a conversão foi interrompida</translation>
    </message>
    <message>
        <source>not started: the run was stopped</source>
        <translation>não iniciado: a conversão foi interrompida</translation>
    </message>
    <message>
        <source>stopped before it was converted</source>
        <translation>interrompido antes de ser convertido</translation>
    </message>
    <message>
        <source>the name is not valid UTF-8; rename it, for example with convmv</source>
        <translation>o nome não é UTF-8 válido; renomeie o arquivo, por exemplo com convmv</translation>
    </message>
    <message>
        <source>the book is protected by DRM; it cannot be converted</source>
        <translation>o livro está protegido por DRM; não pode ser convertido</translation>
    </message>
    <message>
        <source>the log file could not be written: %1</source>
        <translation>não foi possível gravar o log: %1</translation>
    </message>
    <message>
        <source>the worker received an unusable job (%1)</source>
        <translation>o conversor recebeu uma tarefa inutilizável (%1)</translation>
    </message>
    <message>
        <source>cannot write %1 in %2: the folder&apos;s file system does not allow %3 in a name</source>
        <translation>não é possível gravar %1 em %2: o sistema de arquivos da pasta não aceita %3 em um nome</translation>
    </message>
    <message>
        <source>cannot write %1 in %2: the name (%3 bytes) is too long for the folder&apos;s file system</source>
        <translation>não é possível gravar %1 em %2: o nome (%3 bytes) é longo demais para o sistema de arquivos da pasta</translation>
    </message>
</context>
<context>
    <name>qv::RunRules</name>
    <message>
        <source>Stopped.</source>
        <translation>Interrompido.</translation>
    </message>
    <message>
        <source>Done.</source>
        <translation>Concluído.</translation>
    </message>
    <message>
        <source>; every failed row is marked in the list.</source>
        <translation>; cada linha com falha está marcada na lista.</translation>
    </message>
    <message>
        <source>Please wait..</source>
        <translation>Aguarde…</translation>
    </message>
    <message>
        <source>Processing:</source>
        <translation>Processando:</translation>
    </message>
    <message>
        <source>less than a minute left</source>
        <translation>falta menos de um minuto</translation>
    </message>
    <message>
        <source>about %1 h left</source>
        <translation>faltam cerca de %1 h</translation>
    </message>
    <message>
        <source>about %1 h %2 min left</source>
        <translation>faltam cerca de %1 h %2 min</translation>
    </message>
    <message numerus="yes">
        <source>%n of %1 books were converted.</source>
        <translation>
            <numerusform>%n de %1 livros foi convertido.</numerusform>
            <numerusform>%n de %1 livros foram convertidos.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n of %1 books were converted before and left as they were.</source>
        <translation>
            <numerusform>%n de %1 livros já tinha sido convertido e foi mantido como estava.</numerusform>
            <numerusform>%n de %1 livros já tinham sido convertidos e foram mantidos como estavam.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message numerus="yes">
        <source>%n of %1 files could not be converted:</source>
        <translation>
            <numerusform>Não foi possível converter %n de %1 arquivos:</numerusform>
            <numerusform>Não foi possível converter %n de %1 arquivos:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n of %1 books were converted before and have not changed. Convert them again?</source>
        <translation>
            <numerusform>%n de %1 livros já foi convertido e não mudou. Convertê-lo novamente?</numerusform>
            <numerusform>%n de %1 livros já foram convertidos e não mudaram. Convertê-los novamente?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>about %n min left</source>
        <translation>
            <numerusform>falta cerca de %n min</numerusform>
            <numerusform>faltam cerca de %n min</numerusform>
        </translation>
    </message>
    <message>
        <source>saved as %1: %2 is not a name every drive takes</source>
        <translation>salvo como %1: %2 não é um nome que qualquer unidade aceite</translation>
    </message>
</context>
<context>
    <name>qv::Thumbnail</name>
    <message>
        <source>no cover: %1</source>
        <translation>sem capa: %1</translation>
    </message>
    <message>
        <source>the book has no cover</source>
        <translation>o livro não tem capa</translation>
    </message>
    <message>
        <source>the book&apos;s cover is no picture that can be shown</source>
        <translation>a capa do livro não é uma imagem que possa ser mostrada</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>não é possível gravar %1: %2</translation>
    </message>
</context>
</TS>
