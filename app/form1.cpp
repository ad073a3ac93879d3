/*
 * Builds the main window at fixed designer positions and wires up its controls. The list commands
 * go to the intake functions, the start button goes to BatchRun, and the output, naming and look
 * controls write the settings as they change. The window owns BatchRun, RowFacts and the
 * IntakeContext and hands them lambdas that capture this. Pointer feedback combines the run's busy
 * state with a command's. A quit during a run, whether from closeEvent or quitOnSignal, stops the
 * run quietly and ends the program once the run is over.
 */
#include "app/form1.h"

#include "common/failure.h"
#include "common/guard.h"
#include "common/location_tags.h"
#include "common/paths.h"
#include "convert/run/look_settings.h"
#include "intake/samples.h"
#include "intake/folder_picker.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <algorithm>

namespace qv {

namespace {
// Designer positions are in twips; 15 twips are one pixel.
int px(int twips) { return qRound(twips / 15.0); }
// tw(120, 2750, 3840, 405) gives QRect(8, 183, 256, 27), since 2750/15 = 183.3 rounds to 183.
QRect tw(int left, int top, int width, int height) { return QRect(px(left), px(top), px(width), px(height)); }
}  // namespace

// The flags give a title bar with minimize and close but no maximize, on a window of fixed size.
Form1::Form1(FormServices services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_s(std::move(services)),
      m_reporter(m_s.dialogs, m_s.supportAddress) {
    // The layout is built first, because the BatchRun context binds references to ListView1 and
    // ProgressBar1.
    buildLayout();
    // Without a book reader no RowFacts exist, and the run gets a null books pointer.
    if (m_s.bookReader) m_rowFacts = std::make_unique<RowFacts>(*ListView1, *m_s.bookReader);
    m_batch = std::make_unique<BatchRun>(BatchContext{
        .rows = *ListView1,
        .bar = *ProgressBar1,
        .dialogs = m_s.dialogs,
        .reporter = m_reporter,
        .settings = m_s.settings,
        .outputChoice = [this] { return outputChoice(); },
        .setBusy = [this](bool busy) { setRunBusy(busy); },
        .shortTitle = [this] { return m_shortTitle; },
        .programFolder = m_s.programFolder,
        .startFolder = m_s.startFolder,
        .tickMs = m_s.tickMs,
        .setButtonCaption = [this](const QString& caption) { PushButton2->setText(ButtonCaption(caption)); },
        .shell = &m_s.shell,
        .desktop = m_s.desktop,
        .windowActive = [this] { return isActiveWindow(); },
        .books = m_rowFacts.get()});
    // Logs open from the list only when a viewer is given; the path comes from the last run
    // through logOf.
    if (m_s.logViewer)
        ListView1->setLogs([this](quint64 id) { return m_batch->logOf(id); },
                           [this](const QString& path) { m_s.logViewer->showLog(path); });
    // A quit asked for mid-run is completed here, once the run's closing steps are done.
    connect(m_batch.get(), &BatchRun::finished, this, [this] {
        if (m_quitAfterRun) endProgram();
    });
    // An injected folder system is used when one is given, else the real one.
    m_intake = std::make_unique<IntakeContext>(IntakeContext{
        m_s.dialogs, m_reporter, m_s.settings, *ListView1, [this](bool busy) { setBusy(busy); },
        [this] { return m_shortTitle; }, m_s.folderSystem ? *m_s.folderSystem : RealFolderSystem()});
    // Dropped paths go to the same intake as the add commands, together with the entries that
    // could not be decoded.
    ListView1->setDropHandler([this](const QStringList& paths, const std::vector<QByteArray>& undecodable) {
        DropItems(*m_intake, paths, undecodable);
    });
}

// The run button's caption with its mnemonic, in the user's language.
QString Form1::ButtonCaption(const QString& caption) {
    // Only BatchRun's two fixed captions are mapped; any other text passes through unchanged.
    if (caption == kStartCaption) return tr("&Start Converting");
    if (caption == kStopCaption) return tr("&Stop Converting");
    return caption;
}

void Form1::buildLayout() {
    setObjectName(QStringLiteral("Form1"));
    // 8040 × 7585 twips is 536 × 506 pixels (7585/15 = 505.7).
    setFixedSize(px(8040), px(7585));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    QFont formFont(QStringLiteral("Arial"));
    formFont.setPointSizeF(9);
    formFont.setBold(true);
    setFont(formFont);
    // Tracking delivers moves with no button held, which reset the pointer over the background.
    setMouseTracking(true);
    buildJobList();
    PushButton1 = newButton("PushButton1", tr("&Add LIT File(s)"), this, tw(120, 2750, 3840, 405));
    PushButton4 = newButton("PushButton4", tr("Add All LIT File(s) In &Folder"), this, tw(4080, 2750, 3840, 405));
    PushButton6 = newButton("PushButton6", tr("&Clear List"), this, tw(120, 3260, 3840, 405));
    PushButton7 = newButton("PushButton7", tr("&Load Sample/Example Files"), this, tw(4080, 3260, 3840, 405));
    buildOutputGroup();
    buildLookGroup();
    PushButton2 = newButton("PushButton2", ButtonCaption(kStartCaption), this, tw(120, 6545, 7800, 405));
    ProgressBar1 = new CaptionProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(tw(120, 7065, 7800, 405));
    ProgressBar1->setCaption(tr("Progress Bar"));
    // Commands and keys are wired last, once every widget exists.
    connectCommands();
    buildKeyboard();
}

// Every command from the keyboard: shortcuts for the window's commands (the
// buttons' own mnemonics aside), Tab in reading order, and names for screen readers.
void Form1::buildKeyboard() {
    // Each shortcut clicks its button, so the key takes the same path as the mouse.
    const std::pair<QAbstractButton*, QList<QKeySequence>> shortcuts[] = {
        {PushButton1, {QKeySequence(Qt::CTRL | Qt::Key_O)}},
        {PushButton4, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)}},
        {PushButton6, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete)}},
        {PushButton2, {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}},
    };
    for (const auto& [button, keys] : shortcuts) {
        auto* action = new QAction(this);
        action->setShortcuts(keys);
        connect(action, &QAction::triggered, button, &QAbstractButton::click);
        addAction(action);
    }
    auto* quit = new QAction(this);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Ctrl+Q goes through close, so closeEvent's mid-run question still applies.
    connect(quit, &QAction::triggered, this, &QWidget::close);
    addAction(quit);
    QWidget* order[] = {ListView1, PushButton1, PushButton4, PushButton6, PushButton7, Option1,      Text1,
                        PushButton9, Option2,   NamesChoice, Combo1,      PushButton10, PushButton2};
    // Each widget is chained to the one before it, from the list to the start button.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    ListView1->setAccessibleName(tr("Books to convert"));
    ListView1->setAccessibleDescription(
        tr("Delete removes the selected book; Enter shows a book's log; Ctrl+Return starts converting."));
    Text1->setAccessibleName(tr("Save results to this folder"));
    PushButton9->setAccessibleName(tr("Choose the folder to save results to"));
    PushButton9->setToolTip(PushButton9->accessibleName());
    ProgressBar1->setAccessibleName(tr("Progress"));
    Combo1->setAccessibleName(tr("Look of the PDFs"));
    PushButton10->setAccessibleName(tr("Customize the look"));
    PushButton10->setToolTip(tr("Paper, margins, text size and face, page numbers, printed contents"));
}

void Form1::buildJobList() {
    ListView1 = new JobList(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(tw(120, 120, 7800, 2535));
    ListView1->setFont(font());
    ListView1->setToolTip(
        tr("Drag and drop files here. Double-click an item to show its log, or to remove it when it has none. Move | "
           "line to right and out of window to reveal full names."));
    // The list asks isBusy through this callback and hands its pointer moves back to the window.
    ListView1->setBusyTest([this] { return isBusy(); });
    ListView1->setPointerMoveHandler([this] { pointerOverBackground(); });
    // The drag image is read from drag.ico in the program folder.
    ListView1->setDragImageFile(m_s.programFolder + QStringLiteral("/drag.ico"));
}

// Buttons take the form's bold font at 11.25 pt, and moving the pointer over them switches it to
// the hover pointer.
HoverButton* Form1::newButton(const char* name, const QString& caption, QWidget* parent, QRect geometry) {
    auto* b = new HoverButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(geometry);
    QFont buttonFont = font();
    buttonFont.setPointSizeF(11.25);
    b->setFont(buttonFont);
    connect(b, &HoverButton::pointerMoved, this, &Form1::hoverOverButton);
    return b;
}

void Form1::buildOutputGroup() {
    Frame2 = new QGroupBox(tr("Save Option"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(tw(120, 3720, 7800, 1815));
    Option1 = new QRadioButton(tr("Save results &to this folder:"), Frame2);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option1->setGeometry(tw(240, 300, 3615, 255));
    Option1->setChecked(true);  // design state
    Frame3 = new QGroupBox(Frame2);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    Frame3->setGeometry(tw(480, 510, 6840, 810));
    Text1 = new QLineEdit(Frame3);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(tw(240, 300, 5670, 345));
    PushButton9 = newButton("PushButton9", QStringLiteral("..."), Frame3, tw(6000, 300, 600, 345));
    Option2 = new QRadioButton(tr("Save results in folder of &original file"), Frame2);
    Option2->setObjectName(QStringLiteral("Option2"));
    Option2->setGeometry(tw(240, 1410, 3615, 255));
    NamesLabel = new QLabel(tr("PDF &names:"), Frame2);
    NamesLabel->setObjectName(QStringLiteral("NamesLabel"));
    NamesLabel->setGeometry(tw(3930, 1410, 1590, 255));
    NamesChoice = new QComboBox(Frame2);
    NamesChoice->setObjectName(QStringLiteral("NamesChoice"));
    NamesChoice->setGeometry(tw(5520, 1365, 2160, 345));
    NamesChoice->addItem(tr("File name"), int(Naming::FileName));  // in the order of Naming
    NamesChoice->addItem(tr("Title - Author"), int(Naming::TitleAuthor));
    NamesChoice->setToolTip(tr("\"Title - Author\" names each PDF after its book, in a form any drive takes."));
    // The label's mnemonic moves the focus to NamesChoice.
    NamesLabel->setBuddy(NamesChoice);
    // Moves over the group boxes are filtered here, so the pointer resets over them just as over
    // the window.
    for (QWidget* w : {static_cast<QWidget*>(Frame2), static_cast<QWidget*>(Frame3)}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
}

// The look beside the output choice: the drop-down, the look and its changes
// at a glance, and the button for the changes.
void Form1::buildLookGroup() {
    // The title's letter takes the focus to the drop-down, its first control.
    Frame4 = new QGroupBox(tr("Loo&k of the PDFs"), this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    Frame4->setGeometry(tw(120, 5650, 7800, 780));
    Combo1 = new QComboBox(Frame4);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setGeometry(tw(180, 300, 2550, 345));
    // Look titles are translated in the qv::Looks context and listed in the order of Looks(),
    // which Combo1_Click relies on.
    for (const Look& look : Looks()) Combo1->addItem(QCoreApplication::translate("qv::Looks", look.title));
    Label2 = new QLabel(Frame4);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(tw(2820, 300, 2760, 345));
    // Plain text keeps the summary from being read as rich text.
    Label2->setTextFormat(Qt::PlainText);
    QFont plain = font();
    plain.setBold(false);
    Label2->setFont(plain);
    PushButton10 = newButton("PushButton10", tr("C&ustomize..."), Frame4, tw(5670, 300, 2010, 345));
    // Customize keeps the form's font, not the larger button font that newButton set.
    PushButton10->setFont(font());
    Frame4->setMouseTracking(true);
    Frame4->installEventFilter(this);
    m_qtLookDialogs.setOwner(this);
    // The saved look is passed through UsableChoice for the current paper setting before it shows.
    m_look = UsableChoice(LookFromSettings(m_s.settings), lookContext());
    showLook();
}

void Form1::connectCommands() {
    connect(PushButton1, &QPushButton::clicked, this, &Form1::PushButton1_Click);
    connect(PushButton2, &QPushButton::clicked, this, &Form1::PushButton2_Click);
    connect(PushButton4, &QPushButton::clicked, this, &Form1::PushButton4_Click);
    connect(PushButton6, &QPushButton::clicked, this, &Form1::PushButton6_Click);
    connect(PushButton7, &QPushButton::clicked, this, &Form1::PushButton7_Click);
    connect(PushButton9, &QPushButton::clicked, this, &Form1::PushButton9_Click);
    // toggled fires for the button turned off too; only the one turned on writes the settings.
    connect(Option1, &QRadioButton::toggled, this, [this](bool on) { if (on) Option1_Click(); });
    connect(Option2, &QRadioButton::toggled, this, [this](bool on) { if (on) Option2_Click(); });
    connect(Text1, &QLineEdit::textChanged, this, &Form1::Text1_Change);
    connect(Combo1, &QComboBox::activated, this, &Form1::Combo1_Click);
    connect(PushButton10, &QPushButton::clicked, this, &Form1::PushButton10_Click);
    // Only the user's own choice is stored: loading the saved one writes nothing.
    connect(NamesChoice, &QComboBox::activated, this, &Form1::NamesChoiceChanged);
}

// ---- pointer feedback ----

void Form1::setPointer(Pointer p) {
    m_pointer = p;
    switch (p) {
    case Pointer::Default: unsetCursor(); break;
    // Hover uses m_hoverCursor when it is set, else the arrow.
    case Pointer::Hover: setCursor(m_hoverCursor ? *m_hoverCursor : QCursor(Qt::ArrowCursor)); break;
    case Pointer::Busy: setCursor(Qt::WaitCursor); break;
    }
}

// The run and a command (the folder walk) each hold the hourglass; it goes
// only when neither does, so one's end never clears the other's.
void Form1::setBusy(bool busy) {
    m_commandBusy = busy;
    setPointer(m_commandBusy || m_runBusy ? Pointer::Busy : Pointer::Default);
}

void Form1::setRunBusy(bool busy) {
    m_runBusy = busy;
    setPointer(m_commandBusy || m_runBusy ? Pointer::Busy : Pointer::Default);
}

void Form1::hoverOverButton() {
    // The move is ignored while busy, so the wait pointer stays.
    if (!isBusy()) setPointer(Pointer::Hover);
}

void Form1::pointerOverBackground() {
    if (!isBusy()) setPointer(Pointer::Default);
}

void Form1::mouseMoveEvent(QMouseEvent* e) {
    pointerOverBackground();
    QWidget::mouseMoveEvent(e);
}

bool Form1::eventFilter(QObject* watched, QEvent* e) {
    // Only the three watched group boxes count; the event always goes on to QWidget.
    if (e->type() == QEvent::MouseMove && (watched == Frame2 || watched == Frame3 || watched == Frame4))
        pointerOverBackground();
    return QWidget::eventFilter(watched, e);
}

void Form1::showEvent(QShowEvent* e) {
    // The window is centred on the first show only; later shows keep the user's position.
    if (!m_centred) {
        m_centred = true;
        if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    }
    QWidget::showEvent(e);
}

void Form1::closeEvent(QCloseEvent* e) {
    // Ignoring the event keeps the window open whatever the answer.
    if (m_batch->IsConverting()) {
        // No converter may outlive the program: quitting mid-run stops the run first.
        e->ignore();
        // The question is translated in the same qv::BatchRun context that Say uses.
        const QString question = QCoreApplication::translate("qv::BatchRun", kQuitQuestion.toUtf8().constData());
        if (m_s.dialogs.messageBox(question, m_shortTitle, MsgIcon::None, MsgButtons::YesNoDefaultNo) ==
            MsgAnswer::Yes) {
            m_quitAfterRun = true;
            // Quiet: the run's closing message is left out, since the program is ending.
            m_batch->RequestStop(true);
            // The run may have ended while the question was open: then nothing is left to stop.
            if (!m_batch->IsConverting()) endProgram();
        }
        return;
    }
    e->accept();
    // The event is accepted first, then endProgram runs the shutdown steps.
    endProgram();
}

void Form1::endProgram() {
    // closeHistory does nothing unless the run is idle.
    m_batch->closeHistory();
    m_rowFacts.reset();  // the book reader and its folder go first: the program ends at once
    if (m_s.endProgram) m_s.endProgram();
}

// ---- job list commands ----

void Form1::PushButton6_Click() {
    // The guard is tagged ClearList for this command.
    Guard g(m_reporter, tags::ClearList);
    g.run(100, [&] { ListView1->ClearRows(); });
}

// ---- output location ----

void Form1::OptionChanged() {
    // A failed write is only logged; the frame's state still follows Option1.
    try {
        // Both options are written each time, as booleans.
        m_s.settings.write(keys::Option1, FromBoolean(Option1->isChecked()));
        m_s.settings.write(keys::Option2, FromBoolean(Option2->isChecked()));
    } catch (...) {
        qWarning("%s", qPrintable(describeCurrentException()));
    }
    // Text1 and its browse button can be used only while Option1 is chosen.
    Frame3->setEnabled(Option1->isChecked());
}

void Form1::NamesChoiceChanged() {
    try {
        // The choice is stored by name, taken from the item's data in the order of Naming.
        m_s.settings.write(keys::PdfNames, NamingName(Naming(NamesChoice->currentData().toInt())));
    } catch (...) {
        qWarning("%s", qPrintable(describeCurrentException()));
    }
}

void Form1::Option1_Click() { OptionChanged(); }
void Form1::Option2_Click() { OptionChanged(); }

void Form1::Text1_Change() {
    try {
        // Every keystroke in the folder field writes the setting.
        m_s.settings.write(keys::Text1, Text1->text());
    } catch (...) {
        qWarning("%s", qPrintable(describeCurrentException()));
    }
}

// ---- the look of the PDFs ----

LookContext Form1::lookContext() const { return LookContextHere(ReadSetting(m_s.settings, keys::PaperSize)); }

void Form1::showLook() {
    // Combo1's signals are blocked while its index is set from the look.
    const QSignalBlocker quiet(Combo1);
    // Combo1's index is the position of the look whose id matches m_look's.
    Combo1->setCurrentIndex(int(std::find_if(Looks().begin(), Looks().end(),
                                             [&](const Look& l) { return l.id == m_look.id; }) - Looks().begin()));
    // The summary's units follow the default paper of the current context.
    const QString summary = LookSummary(m_look.id, m_look.changes, UnitForPaper(lookContext().defaultPaper));
    // The label shows the summary cut to its width; the tooltip and accessible names carry it
    // whole.
    Label2->setText(Label2->fontMetrics().elidedText(summary, Qt::ElideRight, Label2->width()));
    Label2->setToolTip(summary);
    Label2->setAccessibleName(summary);
    Combo1->setAccessibleDescription(summary);
}

void Form1::saveLook() {
    try {
        SaveLook(m_s.settings, m_look);
    } catch (...) {
        qWarning("%s", qPrintable(describeCurrentException()));
    }
}

// Another look keeps the changes it can take.
void Form1::Combo1_Click() {
    const int index = Combo1->currentIndex();
    // An index out of range, such as -1 with no item, leaves the look as it is.
    if (index < 0 || index >= int(Looks().size())) return;
    // The new look keeps the old changes, as far as UsableChoice allows in this context.
    m_look = UsableChoice({Looks()[size_t(index)].id, m_look.changes}, lookContext());
    saveLook();
    showLook();
}

void Form1::PushButton10_Click() {
    // Injected look dialogs win over the window's own Qt ones.
    LookDialogs& dialogs = m_s.lookDialogs ? *m_s.lookDialogs : m_qtLookDialogs;
    const std::optional<LookChanges> changes = dialogs.customize({m_look, lookContext()});
    // With no changes back, the look and the settings stay as they are.
    if (!changes) return;
    m_look.changes = *changes;
    saveLook();
    showLook();
}

void Form1::PushButton9_Click() {
    Guard g(m_reporter, tags::BrowseOutput);
    QString result;
    g.run(100, [&] {
        // The last folder chosen starts the browse, and it is saved again after each choice.
        m_lastFolderDot = ReadSetting(m_s.settings, keys::LastFolderDot);
        result = BrowseForFolder(m_s.dialogs, tr("Please select folder:"), m_lastFolderDot);
    });
    // An empty result changes nothing.
    if (g.jumpIf(102, [&] { return result.isEmpty(); })) return;
    g.run(104, [&] { m_lastFolderDot = result; });
    g.run(104, [&] { m_s.settings.write(keys::LastFolderDot, result); });
    // When the choice lacks a trailing kSep, one is added before it goes into Text1.
    if (!g.jumpIf(104, [&] { return result.endsWith(kSep); })) {
        g.run(106, [&] { Text1->setText(result + kSep); });
        return;
    }
    g.run(108, [&] { Text1->setText(result); });
}

void Form1::BuildSampleList() { qv::BuildSampleList(m_s.programFolder, m_s.settings); }
void Form1::PushButton1_Click() { AddFilesCommand(*m_intake); }
// The window's button defers wholly to BatchRun, which decides between start and stop.
void Form1::PushButton2_Click() { m_batch->PushButton2_Click(); }

OutputChoice Form1::outputChoice() const {
    // With neither option checked, the run is refused with kNoOptionMessage.
    if (Option1->isChecked()) return OutputPlace{false, Text1->text()};
    if (Option2->isChecked()) return OutputPlace{true, {}};
    return std::nullopt;
}

// Unlike closeEvent, no question is asked here.
void Form1::quitOnSignal() {
    if (!m_batch->IsConverting()) {
        endProgram();
        return;
    }
    // As the quit question's Yes: the run ends its converters, then the program ends.
    m_quitAfterRun = true;
    m_batch->RequestStop(true);
}
void Form1::PushButton4_Click() { AddFolderCommand(*m_intake); }
void Form1::PushButton7_Click() {
    // Samples get their own context, built from the window's parts at each click.
    SampleContext c{*ListView1, m_s.settings, m_s.dialogs, m_s.shell, m_reporter, m_s.programFolder, m_shortTitle};
    LoadSamplesCommand(c);
}

}  // namespace qv
