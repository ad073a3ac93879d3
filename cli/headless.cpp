#include "cli/headless.h"

#include "cli/book_titles.h"
#include "cli/command_line.h"
#include "cli/command_options.h"
#include "cli/console.h"
#include "cli/run_report.h"
#include "common/location_tags.h"
#include "common/paths.h"
#include "common/quit_signals.h"
#include "common/settings.h"
#include "convert/run/converter_options.h"
#include "convert/run/engine.h"
#include "convert/run/look_settings.h"
#include "convert/run/look_support.h"
#include "convert/run/run_history.h"
#include "intake/add_commands.h"
#include "intake/left_out.h"
#include "metadata/reader_launch.h"
#include "metadata/thumbnail.h"
#include "translations/translations.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {
namespace {

constexpr int kUsageStatus = 2;

struct ParsedCommand {
    CommandValues values;
    QStringList positionals;         // as the parser gives them
    std::vector<QByteArray> paths;  // raw, absolute
    bool helpOrVersion = false;
};

// The books found: the paths to convert, and the given ones that cannot be named in text.
struct Books {
    QStringList paths;
    std::vector<QByteArray> undecodable;
};

QStringList Decoded(const std::vector<QByteArray>& raw) {
    QStringList decoded;
    for (const QByteArray& a : raw) decoded << QString::fromUtf8(a);
    return decoded;
}

void DescribeOptions(QCommandLineParser& p) {
    p.setApplicationDescription(QCoreApplication::translate(
        "qv::Headless",
        "Converts LIT e-books to PDF with calibre's ebook-convert, without the window.\n"
        "Each PATH is a book, or a folder scanned with its subfolders for books of one\n"
        "extension, as \"Add All LIT File(s) In Folder\" does. \"--\" ends the options."));
    AddCommandOptions(p);
    p.addPositionalArgument(QStringLiteral("PATH"), QCoreApplication::translate("qv::Headless", "A book, or a folder of books."),
                            QStringLiteral("PATH..."));
}

bool IsUtf8(const QByteArray& bytes) { return QString::fromUtf8(bytes).toUtf8() == bytes; }

// The working folder as its bytes: Qt's own decoding of a name that is not
// UTF-8 would name another folder.
QByteArray WorkingFolder() {
    std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
    return cwd ? QByteArray(cwd.get()) : QFile::encodeName(QDir::currentPath());
}

// A path through a folder whose name is not UTF-8 may still lead to one that
// is ("../books" from such a folder): then it is named by where it leads.
QByteArray Decodable(const QByteArray& path) {
    if (IsUtf8(path)) return path;
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.constData(), nullptr), &std::free);
    return real && IsUtf8(QByteArray(real.get())) ? QByteArray(real.get()) : path;
}

// -o as absolute text, or, when its bytes are not UTF-8, shown with them escaped.
void SetOutput(CommandValues& v, const std::vector<QByteArray>& arguments, const QByteArray& start) {
    QByteArray given = RawOutputValue(arguments).value_or(QByteArray());
    if (QString::fromUtf8(given) != *v.output) given = v.output->toUtf8();  // not found as given: the parser's text
    if (IsUtf8(given) && IsUtf8(start)) {
        v.output = QDir::current().absoluteFilePath(*v.output);
        return;
    }
    const QByteArray path = Decodable(AbsoluteRawPath(given, start));
    v.outputNotUtf8 = !IsUtf8(path);
    v.output = v.outputNotUtf8 ? ShowableName(path) : QString::fromUtf8(path);
}

// Relative paths are taken from the folder the command was started in, now,
// before the run changes the working folder.
ParsedCommand Parse(QCommandLineParser& parser, const std::vector<QByteArray>& raw) {
    ParsedCommand r;
    if (!parser.parse(Decoded(raw))) {
        r.values.parseError = parser.errorText();
        return r;
    }
    CommandValues& v = r.values;
    for (const CommandOption& o : CommandOptions()) {
        const QString name = QString::fromLatin1(o.longName);
        if (!parser.isSet(name)) continue;
        if (o.apply) o.apply(v, parser.value(name));
        else r.helpOrVersion = true;  // Qt's own: it prints and exits
    }
    const QStringList positional = parser.positionalArguments();
    r.positionals = positional;
    v.paths = int(positional.size());
    const QByteArray start = WorkingFolder();
    const std::vector<QByteArray> arguments(raw.begin() + 1, raw.end());
    for (const QByteArray& path : RawPositionals(positional, arguments)) r.paths.push_back(Decodable(AbsoluteRawPath(path, start)));
    // An empty DIR stays empty (a usage error), not the current folder.
    if (v.output && !v.output->isEmpty()) SetOutput(v, arguments, start);
    return r;
}

FolderState StateOf(const QString& path) {
    const QFileInfo fi(path);
    if (!fi.exists()) return FolderState::Missing;
    return fi.isDir() ? FolderState::Folder : FolderState::NotAFolder;
}

// Read only: the command never writes the window's settings.
StoredChoice ReadStoredChoice() {
    QtSettingsStore s;
    return {StoredText(s, keys::Option1), StoredText(s, keys::Option2), StoredText(s, keys::Text1),
            ReadSetting(s, keys::Simultaneous), ReadSetting(s, keys::PaperSize), ReadSetting(s, keys::StallLimit),
            ReadSetting(s, keys::KeepLogs), ReadSetting(s, keys::PdfNames), LookFromSettings(s)};
}

int UsageError(Console& console, const QString& problem) {
    console.error(problem);
    console.note(QCoreApplication::translate("qv::Headless", "Try 'quorvane --help'.").toUtf8());
    return kUsageStatus;
}

// One file however it is reached (another spelling, a link, a folder that
// holds a book also named): the same device and inode; for a book that
// cannot be found, the same path once "." and ".." are resolved.
QByteArray FileIdentity(const QByteArray& path) {
    struct stat st {};
    if (::stat(path.constData(), &st) == 0)
        return QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino));
    return IsUtf8(path) ? QDir::cleanPath(QString::fromUtf8(path)).toUtf8() : path;
}

// Each file once, where it was first named or found.
void DropRepeats(Books& books) {
    std::set<QByteArray> seen;
    QStringList paths;
    for (const QString& path : books.paths)
        if (seen.insert(FileIdentity(path.toUtf8())).second) paths << path;
    books.paths = paths;
    std::erase_if(books.undecodable, [&](const QByteArray& raw) { return !seen.insert(FileIdentity(raw)).second; });
}

// Folders are scanned as the add-folder command scans them; anything else is
// one book as given (a missing one fails in the run, saying so).
Books CollectBooks(const std::vector<QByteArray>& rawPaths, const QString& extension, Console& console) {
    ConsoleReporter reporter(console);
    Guard g(reporter, tags::AddFolder);
    LeftOut leftOut;
    Books books;
    for (const QByteArray& raw : rawPaths) {
        const QString path = QString::fromUtf8(raw);
        if (path.toUtf8() != raw) {
            books.undecodable.push_back(raw);
        } else if (IsFolder(path)) {
            books.paths << FilesOfTree(g, kAddFolderTreeSteps, path, QStringLiteral("*.") + extension, reporter,
                                       RealFolderSystem(), leftOut);
        } else {
            books.paths << path;
        }
    }
    // A book whose name is not valid UTF-8 cannot be converted: it counts as a
    // failed book, with its own line, whether named or found in a folder.
    books.undecodable.insert(books.undecodable.end(), leftOut.undecodable.begin(), leftOut.undecodable.end());
    leftOut.undecodable.clear();
    DropRepeats(books);
    if (const QString message = LeftOutMessage(leftOut); !message.isEmpty()) console.error(message);
    return books;
}

QString NothingToConvert(const std::vector<QByteArray>& rawPaths, const QString& extension) {
    QStringList folders;
    for (const QByteArray& raw : rawPaths) folders << OneLine(QString::fromUtf8(raw));
    return QCoreApplication::translate("qv::Headless", "nothing to convert: no files matching *.%1 in %2")
        .arg(OneLine(extension), folders.join(QStringLiteral(", ")));
}

QString NoReaderNote() {
    return QCoreApplication::translate("qv::Headless",
                                       "the books' titles cannot be read (calibre could not be started to read them): "
                                       "the PDFs are named after the books' files");
}

void PrintRow(Console& console, const RowResult& row, bool json) {
    console.out(json ? RowJson(row) : RowLine(row).toUtf8());
}

void PrintSummary(Console& console, const Tally& tally, bool json) {
    console.out(json ? SummaryJson(tally) : SummaryLine(tally).toUtf8());
}

RunPlan PlanFor(const QStringList& books, const CommandPlan& command) {
    RunPlan plan;
    quint64 id = 0;
    for (const QString& b : books) plan.rows.push_back({++id, b});
    plan.place = command.place;
    plan.options = CalibreOptionsFor(command.look);
    plan.simultaneous = command.simultaneous;
    plan.stallLimitSeconds = command.stallLimit;
    plan.keepConvertedLogs = command.keepLogs;
    plan.naming = command.naming;
    plan.programFolder = QCoreApplication::applicationDirPath();
    return plan;
}

// The books the plan's PDFs are named after, read by one reader for them
// all; null when no name needs a book read (the file name choice never waits).
std::unique_ptr<BookTitles> ReadTitles(const RunPlan& plan) {
    const std::vector<quint64> ids = RowsToRead(plan, [](quint64) { return false; });
    const std::set<quint64> toRead(ids.begin(), ids.end());
    QStringList books;
    for (const RunRow& row : plan.rows)
        if (toRead.count(row.id)) books << row.source;
    if (books.isEmpty()) return nullptr;
    auto titles = std::make_unique<BookTitles>(CalibreReaderLaunch());
    titles->read(books);
    return titles;
}

// The run on the event loop, once the books' titles are read where the names
// need them. A quit signal asks the engine to stop (one heard while the titles
// are read stops the run as it starts); the exit waits for its finished(),
// when no converter and no temporary output is left.
int ConvertBooks(const Books& books, const CommandPlan& command, Console& console, const QElapsedTimer& clock) {
    ConsoleReporter reporter(console);
    ConversionHistory history;  // outlives the engine that records into it
    ConversionEngine engine(reporter);
    if (!history.setAsideNotice().isEmpty()) console.error(history.setAsideNotice());
    RunPlan plan = PlanFor(books.paths, command);
    plan.history = &history;
    if (command.skipConverted) MarkConvertedBefore(plan, history);
    std::unique_ptr<QuitSignals> quitSignals;
    std::unique_ptr<BookTitles> titles;
    int signal = 0;
    QObject::connect(&engine, &ConversionEngine::rowEnded, &engine,
                     [&](const RowResult& row) { PrintRow(console, row, command.json); });
    QObject::connect(&engine, &ConversionEngine::progressChanged, &engine,
                     [&](const RunProgress& progress) { console.progress(progress); });
    QObject::connect(&engine, &ConversionEngine::finished, &engine, [&](const RunResult& result) {
        const Tally tally = TallyOf(result, int(books.undecodable.size()), clock.elapsed());
        PrintSummary(console, tally, command.json);
        QCoreApplication::exit(ExitStatus(tally, signal));
    });
    bool begun = false;
    const auto begin = [&] {
        if (std::exchange(begun, true)) return;
        if (titles) {
            plan.facts = titles->lookup();
            if (titles->noReader()) console.error(NoReaderNote());
            titles.release()->deleteLater();  // its reader ends: the conversions need the memory
        }
        engine.start(std::move(plan));
        if (signal != 0) engine.stop();
    };
    // Started from the loop, so that an exit asked for at once is not lost.
    QTimer::singleShot(0, &engine, [&] {
        quitSignals = std::make_unique<QuitSignals>([&](int received) {
            if (signal != 0) return;  // stopping already
            signal = received;
            if (begun) engine.stop();
            else begin();
        });
        titles = ReadTitles(plan);
        if (titles) QObject::connect(titles.get(), &BookTitles::done, &engine, begin);
        else begin();
    });
    const int status = QCoreApplication::exec();
    if (signal != 0) console.abandon();  // a reader that stopped reading must not hold the exit up
    return status;
}

int Convert(const ParsedCommand& parsed, const CommandPlan& command, Console& console, const QElapsedTimer& clock) {
    const Books books = CollectBooks(parsed.paths, command.extension, console);
    if (books.paths.isEmpty() && books.undecodable.empty()) {
        console.error(NothingToConvert(parsed.paths, command.extension));
        return kUsageStatus;
    }
    for (const QByteArray& raw : books.undecodable) {
        const RowResult row = UndecodableRow(raw);
        console.error(row.source + QStringLiteral(": ") + row.reason.inUsersLanguage());
        PrintRow(console, row, command.json);
    }
    if (!books.paths.isEmpty()) return ConvertBooks(books, command, console, clock);
    const Tally tally{0, int(books.undecodable.size()), 0, clock.elapsed()};
    PrintSummary(console, tally, command.json);
    return ExitStatus(tally, 0);
}

// A file manager waits for it: a reader that takes long is given up sooner than a window's.
ReaderLimits ThumbnailLimits() {
    ReaderLimits limits;
    limits.msPerBook = 8000;
    limits.msToStart = 20000;
    limits.memoryBytes = qint64(512) << 20;
    limits.startsBeforeGivingUp = 1;
    return limits;
}

int MakeThumbnail(const ParsedCommand& parsed, Console& console) {
    const ThumbnailArguments a = ThumbnailArgumentsOf(parsed.values, parsed.positionals);
    if (!a.usageError.isEmpty()) return UsageError(console, a.usageError);
    const QDir here = QDir::current();
    const ThumbnailOutcome outcome = WriteThumbnail({here.absoluteFilePath(a.book), here.absoluteFilePath(a.png), a.size},
                                                    CalibreReaderLaunch(), ThumbnailLimits());
    if (outcome.written) return 0;
    console.error(outcome.why);
    return 1;
}

// Results that could not be written (a full disk behind "> file") make a
// run that converted every book fail all the same: its caller has no record.
int WithWriteFailure(Console& console, int status) {
    const WriteFailure failure = console.flush();
    if (failure.error == 0) return status;
    const QString stream = failure.fd == STDOUT_FILENO ? QStringLiteral("stdout") : QStringLiteral("stderr");
    console.error(QCoreApplication::translate("qv::Headless", "could not write to %1: %2")
                      .arg(stream, QString::fromLocal8Bit(std::strerror(failure.error))));
    console.flush();
    return status == 0 ? 1 : status;
}

// A reader that went away (| head) must not kill the run halfway, leaving its
// temporary outputs: writes then fail quietly and the books still convert. A
// handler rather than SIG_IGN, which the converters would inherit.
void SurviveAClosedPipe() {
    struct sigaction sa {};
    sa.sa_handler = [](int) {};
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGPIPE, &sa, nullptr);
}

}  // namespace

bool WantsHeadless(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromUtf8(argv[i]);
    return WantsCommand(arguments);
}

int RunHeadless(int argc, char** argv) {
    QElapsedTimer clock;
    clock.start();
    std::vector<QByteArray> raw(argv, argv + argc);  // the bytes as given, before Qt decodes them
    if (raw.empty()) raw.emplace_back("quorvane");
    // Named as the user types it in the usage line, wherever the executable lies.
    std::vector<char*> qtArgv(argv, argv + argc);
    static char name[] = "quorvane";
    if (qtArgv.empty()) qtArgv.push_back(name);
    else qtArgv[0] = name;
    int qtArgc = int(qtArgv.size());
    qtArgv.push_back(nullptr);
    QCoreApplication app(qtArgc, qtArgv.data());
    InstallTranslations(app);  // messages and --help; the book lines and JSON stay as scripts read them
    QCoreApplication::setApplicationName(QStringLiteral("quorvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORVANE_CLI_VERSION));
    QCommandLineParser parser;
    DescribeOptions(parser);
    const ParsedCommand parsed = Parse(parser, raw);
    if (parsed.helpOrVersion && parsed.values.parseError.isEmpty()) parser.process(Decoded(raw));  // prints, exits
    SurviveAClosedPipe();
    Console console(::isatty(STDERR_FILENO) == 1);
    if (parsed.values.thumbnail) return MakeThumbnail(parsed, console);
    const StoredChoice stored = ReadStoredChoice();
    if (parsed.values.parseError.isEmpty() && WantsLookListing(parsed.values)) {
        for (const QString& line : LookListing(LookContextHere(stored.paperSize))) console.out(line.toUtf8());
        return WithWriteFailure(console, 0);
    }
    const CommandDecision decision = DecideCommand(
        parsed.values, CommandFacts{StateOf, stored, LocalePaper(), CalibreHasHyphenation(EbookConvertProgram())});
    if (!decision.plan) return UsageError(console, decision.usageError);
    for (const QString& note : LookNotes(decision.plan->look, LengthUnit::Millimetre)) console.error(note);
    const int status = Convert(parsed, *decision.plan, console, clock);
    return status >= 128 ? status : WithWriteFailure(console, status);  // a signal's exit waits for no reader
}

}  // namespace qv
