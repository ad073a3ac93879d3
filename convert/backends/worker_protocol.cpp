/*
 * Turns each line a worker writes on stdout into a WorkerMessage, and builds the lines sent to it.
 * A line is one compact JSON object: "ready" is checked first and needs no id, while every other
 * message must carry a whole-number id and one of done, failed, progress or alive. Any line that
 * fails a check yields a default-constructed message. WorkerJobLine and WorkerGrantLine write ids
 * as doubles, the same form ReadId accepts.
 */
#include "convert/backends/worker_protocol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

namespace qv {
namespace {

// The reasons a worker gives in the program's words, by the names it sends.
constexpr std::pair<const char*, ReasonCode> kWorkerReasons[] = {
    {"drm", ReasonCode::Drm},
    {"no-pdf", ReasonCode::NoPdf},
    {"status", ReasonCode::Status},
    {"log-unwritable", ReasonCode::LogNotWritten},
    {"unusable-job", ReasonCode::UnusableJob},
};

// A coded failure: a known name and as many strings as its text takes.
std::optional<Reason> ReadCodedReason(const QJsonObject& o) {
    const QString name = o.value(QLatin1String("code")).toString();
    const auto known = std::find_if(std::begin(kWorkerReasons), std::end(kWorkerReasons),
                                    [&](const auto& r) { return name == QLatin1String(r.first); });
    if (known == std::end(kWorkerReasons)) return std::nullopt;
    const QJsonValue given = o.value(QLatin1String("args"));
    // A missing "args" reads as an empty array, so a reason whose text takes no strings may leave
    // it out.
    if (!given.isUndefined() && !given.isArray()) return std::nullopt;
    QStringList args;
    for (const QJsonValue a : given.toArray()) {
        if (!a.isString()) return std::nullopt;
        args << a.toString();
    }
    // A known name with the wrong number of strings is rejected as a whole, not padded or cut.
    if (args.size() != ArgumentCount(known->second)) return std::nullopt;
    return Reason(known->second, args);
}

// JSON has only doubles; an id is a whole number that a double holds exactly.
bool ReadId(const QJsonObject& o, quint64& id) {
    const QJsonValue v = o.value(QLatin1String("id"));
    if (!v.isDouble()) return false;
    const double d = v.toDouble();
    // The negated test also rejects NaN; 2^53 is the largest value up to which doubles hold every
    // whole number. For example, 3.5 fails the floor test and -1 fails the first.
    if (!(d >= 0) || d > 9007199254740992.0 || std::floor(d) != d) return false;
    id = quint64(d);
    return true;
}

WorkerMessage ParseBookMessage(const QJsonObject& o) {
    WorkerMessage m;
    if (!ReadId(o, m.id)) return {};
    const QJsonValue failed = o.value(QLatin1String("failed"));
    // Checked in this order, so a line holding both "done": true and a progress value is Done.
    if (o.value(QLatin1String("done")) == QJsonValue(true)) {
        m.kind = WorkerMessage::Kind::Done;
    } else if (failed.isString()) {
        m.kind = WorkerMessage::Kind::Failed;
        m.reason = Reason::Words(failed.toString());
    } else if (const std::optional<Reason> coded = failed.isObject() ? ReadCodedReason(failed.toObject()) : std::nullopt) {
        m.kind = WorkerMessage::Kind::Failed;
        m.reason = *coded;
    } else if (const QJsonValue p = o.value(QLatin1String("progress")); p.isDouble()) {
        m.kind = WorkerMessage::Kind::Progress;
        // A worker's 1.7 becomes 1.0 and -0.2 becomes 0.0.
        m.fraction = std::clamp(p.toDouble(), 0.0, 1.0);
    } else if (o.value(QLatin1String("alive")) == QJsonValue(true)) {
        m.kind = WorkerMessage::Kind::Alive;
    } else {
        return {};
    }
    return m;
}

}  // namespace

WorkerMessage ParseWorkerLine(QByteArrayView line) {
    QJsonParseError error;
    // Trimming drops a trailing carriage return or spaces before parsing.
    const QJsonDocument doc = QJsonDocument::fromJson(line.trimmed().toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return {};
    const QJsonObject o = doc.object();
    if (o.value(QLatin1String("ready")) == QJsonValue(true)) {
        WorkerMessage m;
        m.kind = WorkerMessage::Kind::Ready;
        return m;
    }
    return ParseBookMessage(o);
}

QByteArray WorkerJobLine(quint64 id, const QString& input, const QString& output, const QString& log,
                         const QStringList& options) {
    const QJsonObject o{
        {QLatin1String("id"), double(id)},
        {QLatin1String("input"), input},
        {QLatin1String("output"), output},
        {QLatin1String("log"), log},
        {QLatin1String("options"), QJsonArray::fromStringList(options)},
    };
    // Compact JSON escapes every newline inside strings: one object, one line.
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray WorkerGrantLine(quint64 id, int renderers) {
    const QJsonObject o{{QLatin1String("id"), double(id)}, {QLatin1String("renderers"), renderers}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

}  // namespace qv
