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
        <source>Please choose where to save the results: "Save results to this folder:" or "Save results in folder of original file".</source>
        <translation>Escolha onde salvar os resultados: “Salvar nesta pasta:” ou “Salvar junto ao arquivo original”.</translation>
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
        <source>Delete removes the selected book; Enter shows a book's log; Ctrl+Return starts converting.</source>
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
        <source>Drag and drop files here. Double-click item to remove it. Move | line to right and out of window to reveal full names.</source>
        <translation>Arraste e solte arquivos aqui. Um clique duplo em um item o remove. Arraste a linha | para a direita, para fora da janela, para ver os nomes completos.</translation>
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
        <source>You've selected too many files to add.<byte value="xd" /><byte value="xd" />Please try adding via the "Add All" button.</source>
        <translation>Você selecionou arquivos demais.<byte value="xd" /><byte value="xd" />Tente adicioná-los pelo botão “Adicionar os LIT de uma pasta”.</translation>
    </message>
    <message>
        <source>Enter file extension to load:<byte value="xd" /><byte value="xd" />(* for all files, txt for all txt files, doc for all doc files, etc.)</source>
        <translation>Extensão dos arquivos a carregar:<byte value="xd" /><byte value="xd" />(* para todos os arquivos, txt para todos os arquivos txt, doc para todos os arquivos doc etc.)</translation>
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
    <name>qv::RunRules</name>
    <message>
        <source>Stopped.</source>
        <translation>Interrompido.</translation>
    </message>
    <message>
        <source>%1 of %2 books were converted.</source>
        <translation>%1 de %2 livros foram convertidos.</translation>
    </message>
    <message>
        <source>Done.</source>
        <translation>Concluído.</translation>
    </message>
    <message>
        <source>%1 of %2 books were converted before and left as they were.</source>
        <translation>%1 de %2 livros já tinham sido convertidos e foram deixados como estavam.</translation>
    </message>
    <message>
        <source>%1 of %2 files could not be converted:</source>
        <translation>Não foi possível converter %1 de %2 arquivos:</translation>
    </message>
    <message>
        <source>; every failed row is marked in the list.</source>
        <translation>; cada linha com falha está marcada na lista.</translation>
    </message>
    <message>
        <source>%1 of %2 books were converted before and have not changed. Convert them again?</source>
        <translation>%1 de %2 livros já foram convertidos e não mudaram. Convertê-los novamente?</translation>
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
        <source>about %1 min left</source>
        <translation>faltam cerca de %1 min</translation>
    </message>
    <message>
        <source>about %1 h left</source>
        <translation>faltam cerca de %1 h</translation>
    </message>
    <message>
        <source>about %1 h %2 min left</source>
        <translation>faltam cerca de %1 h %2 min</translation>
    </message>
</context>
</TS>
