#pragma once
// The headless command's arguments, free of I/O: whether the program starts
// the command or the window, and what the parsed values decide once a few
// facts (which folders exist, what the window saved) are known.
#include "common/settings.h"
#include "convert/run/converter_options.h"
#include "convert/run/looks.h"
#include "convert/run/run_rules.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace qv {

// The command rather than the window: one of its own options comes before any "--".
bool WantsCommand(const QStringList& arguments);

// What the parser found, nothing checked yet. Paths are absolute already.
struct CommandValues {
    QString parseError;  // the parser's own complaint (an unknown option, a missing value)
    bool convert = false;
    int paths = 0;  // how many PATH arguments
    std::optional<QString> output;
    bool outputNotUtf8 = false;  // output then shows its bad bytes as "\xE9"
    bool beside = false;
    QString extension = keys::Extension.whenAbsent;
    std::optional<QString> jobs;
    std::optional<QString> paperSize;  // calibre's name or WIDTHxHEIGHTmm
    std::optional<QString> look;       // a look's name, or "list"
    std::optional<QString> fontSize;   // points
    std::optional<QString> margins, marginTop, marginBottom, marginLeft, marginRight;  // millimetres
    // Either of a pair, never both.
    bool pageNumbers = false, noPageNumbers = false;
    bool contents = false, noContents = false;
    bool sans = false, serif = false;
    std::optional<QString> stallLimit;
    std::optional<QString> naming;
    bool skipConverted = false;
    bool json = false;
    bool thumbnail = false;
};

enum class FolderState { Missing, Folder, NotAFolder };

// The window's settings: the output choice as stored (an absent key is a
// null string), the others as the window reads them.
struct StoredChoice {
    QString option1, option2, text1;
    int simultaneous = DefaultOf(keys::Simultaneous);  // 0 is automatic
    QString paperSize;
    int stallLimit = DefaultOf(keys::StallLimit);
    bool keepLogs = DefaultOf(keys::KeepLogs);
    Naming naming = DefaultOf(keys::PdfNames);
    LookChoice look;  // as read, not yet checked against this run's paper
};

struct CommandFacts {
    std::function<FolderState(const QString&)> folderState;
    StoredChoice stored;
    std::optional<PaperMm> localePaper;  // the default paper when PaperSize names none
    bool hyphenation = false;            // calibre can hyphenate
};

struct CommandPlan {
    OutputPlace place;
    QString extension;
    int simultaneous = 0;  // 0 is automatic
    PageLook look;         // the saved look or --look, with the changes of both
    int stallLimit = 0;  // seconds a book may go without progress; 0: no limit
    bool keepLogs = false;  // converted books' logs stay too
    Naming naming = Naming::FileName;
    bool skipConverted = false;  // leave out what the history knows as converted and unchanged
    bool json = false;
};

// A plan, or the one line that says what is wrong with the arguments.
struct CommandDecision {
    std::optional<CommandPlan> plan;
    QString usageError;
};
CommandDecision DecideCommand(const CommandValues& values, const CommandFacts& facts);

// "--look list": the looks are listed instead of converting.
bool WantsLookListing(const CommandValues& values);

// Where the results go when no option says: beside the sources when Option2
// is stored true, else the stored Text1 when Option1 is stored true; nothing
// when the window never saved a choice. Throws the setting's failure for a
// value the window never writes, as the window's own read does.
std::optional<OutputPlace> StoredPlace(const StoredChoice& stored);

// "--thumbnail BOOK PNG SIZE": the book and the picture as given (made
// absolute by the caller) and the side of the box, or what is wrong.
struct ThumbnailArguments {
    QString book, png;
    int size = 0;
    QString usageError;
};
inline constexpr int kLargestThumbnail = 4096;
ThumbnailArguments ThumbnailArgumentsOf(const CommandValues& values, const QStringList& positionals);

// The raw bytes of each positional argument: the parser hands them back
// decoded (bad bytes lost), in the order they came, so each is the next
// argument from the cursor on that decodes to it.
std::vector<QByteArray> RawPositionals(const QStringList& positionals, const std::vector<QByteArray>& arguments);

// The bytes of the last -o/--output value before any "--", as given.
std::optional<QByteArray> RawOutputValue(const std::vector<QByteArray>& arguments);

// A raw path made absolute against the folder the command was started in.
QByteArray AbsoluteRawPath(const QByteArray& path, const QByteArray& startFolder);

}  // namespace qv
