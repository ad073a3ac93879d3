// The start-up sequence of the main window.
#include "app/form1.h"
#include "common/failure.h"
#include "common/guard.h"
#include "common/location_tags.h"
#include "common/paths.h"
#include "resources/icon.h"

#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QDir>
#include <QStandardPaths>
#include <cmath>

namespace qv {

// Drops trailing words until the title is at most 40 characters. Because the loop is do-while, one
// word is always dropped when there is a space: "Alpha Beta Gamma" becomes "Alpha Beta" even
// though it already fit. A single word comes back whole, however long.
QString ShortTitleFor(const QString& productName) {
    QString title = productName;
    do {
        const qsizetype space = title.lastIndexOf(QLatin1Char(' '));
        if (space < 0) break;  // one word: left as it is
        title = title.left(space);
    } while (title.size() > 40);
    return title;
}

// An empty standard location fails the check. The result always ends in kSep.
QString DesktopFolderPath() {
    QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    check(!desktop.isEmpty(), QStringLiteral("Invalid procedure call or argument"));
    // Minimal installs have no desktop folder: the first run would refuse to convert.
    if (!IsFolder(desktop)) desktop = QDir::homePath();
    return desktop.endsWith(kSep) ? desktop : desktop + kSep;
}

// Runs only when the skin file exists. The form, its frames and its options first get the button
// colour as an auto-filled background, and then the file's text becomes the window's style sheet.
// An unreadable file fails with err::PermissionDenied.
void Form1::ApplySkin() {
    const QString skin = m_s.programFolder + QStringLiteral("/x/o.cjs");
    if (!QFileInfo(skin).isFile()) return;
    const QColor face = palette().color(QPalette::Button);
    for (QWidget* w : std::initializer_list<QWidget*>{this, Frame2, Frame3, Option1, Option2}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, face);
        w->setPalette(p);
        w->setAutoFillBackground(true);
    }
    QFile f(skin);
    check(f.open(QIODevice::ReadOnly), QStringLiteral("Cannot read the skin %1: %2").arg(skin, f.errorString()),
          err::PermissionDenied);
    setStyleSheet(QString::fromUtf8(f.readAll()));
}

void Form1::VisitHomePageAtRandom() {
    // Seeded from the milliseconds since midnight, so the draw depends on the time the form loads.
    m_s.random.seed(static_cast<quint64>(m_s.clock.timeOfDay().msecsSinceStartOfDay()));
    // uniform() in [0, 1) times 100, floored, plus one gives 1 to 100. For example, 0.0612 gives 6
    // + 1 = 7, the only value that opens the home page.
    const int r = static_cast<int>(std::floor(m_s.random.uniform() * 100.0)) + 1;
    if (r != 7) return;
    // A failed open is reported with err::FileNotFound.
    check(m_s.shell.openUrl(m_s.homePage),
          QStringLiteral("Cannot open %1").arg(m_s.homePage.toString()), err::FileNotFound);
}

void Form1::setOptionState(QRadioButton* option, bool selected) {
    // Returns early when the option already matches, so no click handler is raised.
    if (option->isChecked() == selected) return;
    if (selected) {
        option->setChecked(true);  // raises the option's click handler
        return;
    }
    // An exclusive radio button cannot be unchecked directly; the restored
    // "False" pair may leave both unselected.
    option->setAutoExclusive(false);
    option->setChecked(false);
    // Exclusivity is restored so the pair behaves as a group again for later clicks.
    option->setAutoExclusive(true);
}

void Form1::Form_Load() {
    Guard g(m_reporter, tags::FormLoad);
    g.run(100, [&] { ApplySkin(); });
    const QString hand = m_s.programFolder + QStringLiteral("/HAND-M.CUR");
    // The cursor step is skipped when HAND-M.CUR is absent. A file that does not load as a picture
    // fails with 481.
    if (!g.jumpIf(102, [&] { return !PathExists(hand); })) {
        g.run(104, [&] {
            const QPixmap pm(hand);
            check(!pm.isNull(), QStringLiteral("Invalid picture"), 481);
            m_hoverCursor = QCursor(pm);
        });
    }
    g.run(106, [&] { VisitHomePageAtRandom(); });
    for (int line : {108, 128}) {
        if (g.when(line, [&] { return ReadSetting(m_s.settings, keys::Snapshot).isEmpty(); }))
            g.run(line, [&] { BuildSampleList(); });
    }
    g.run(130, [&] { setWindowTitle(kProductName); });
    g.run(130, [&] { setWindowIcon(ProgramIcon()); });
    g.run(130, [&] { m_shortTitle = ShortTitleFor(kProductName); });
    g.run(132, [&] {
        ListView1->setColumnCount(1);
        ListView1->setHeaderLabels({tr("LIT File(s)")});
    });
    // 7300 / 15 is about 486.67, which rounds to 487.
    g.run(134, [&] { ListView1->setColumnWidth(0, qRound(7300 / 15.0)); });
    // The desktop path is the default when no folder has been saved.
    g.run(136, [&] { Text1->setText(m_s.settings.read(keys::Text1, DesktopFolderPath())); });
    g.run(138, [&] { setOptionState(Option1, ReadSetting(m_s.settings, keys::Option1)); });
    g.run(140, [&] { setOptionState(Option2, ReadSetting(m_s.settings, keys::Option2)); });
    NamesChoice->setCurrentIndex(int(ReadSetting(m_s.settings, keys::PdfNames)));  // a bad value reads as the file's
    // Frame3 is enabled only while Option1 is checked; the return skips the step that disables it.
    if (g.when(142, [&] { return Option1->isChecked(); })) {
        g.run(144, [&] { Frame3->setEnabled(true); });
        return;
    }
    g.run(146, [&] { Frame3->setEnabled(false); });
}

}  // namespace qv
