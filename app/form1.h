#pragma once
// The main window: fixed layout, start-up sequence, pointer feedback, the job
// list's commands and the output-location group. Controls keep their
// designer names so that every handler reads like the event it answers.
#include "app/caption_progress.h"
#include "app/error_report.h"
#include "app/hover_button.h"
#include "app/job_list.h"
#include "app/look_dialog.h"
#include "app/row_facts.h"
#include "common/seams.h"
#include "common/settings.h"
#include "app/batch_run.h"
#include "intake/add_commands.h"

#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

namespace qv {

struct FormServices {
    Dialogs& dialogs;
    Shell& shell;
    SettingsStore& settings;
    RandomSource& random;
    Clock& clock;
    QString programFolder;  // the executable's folder, no trailing "/"
    QString supportAddress;
    QUrl homePage;
    std::function<void()> endProgram;  // closing the window ends the program at once
    int tickMs = 100;                  // the run's waiting-counter tick (tests shorten it)
    FolderSystem* folderSystem = nullptr;  // the real file system unless a test says otherwise
    LogViewer* logViewer = nullptr;        // "Show Log"; none: rows offer no log
    Desktop* desktop = nullptr;            // notices and the file manager; none: the shell alone
    // The working folder the program started in: a relative output folder is read against it.
    QString startFolder = QDir::currentPath();
    // How the rows' books are read; none: rows show their file names.
    std::optional<ReaderLaunch> bookReader;
    LookDialogs* lookDialogs = nullptr;  // "Customize..."; none: the real dialog
};

inline const QString kProductName = QStringLiteral("Quorvane");

// Cuts the last word at least once, then until the text is at most 40 long.
QString ShortTitleFor(const QString& productName);
// The user's desktop folder with a trailing "/"; throws when it cannot be resolved.
QString DesktopFolderPath();

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(FormServices services, QWidget* parent = nullptr);

    void Form_Load();

    void PushButton1_Click();  // Add LIT File(s)
    void PushButton2_Click();  // Start Converting
    void PushButton4_Click();  // Add All LIT File(s) In Folder
    void PushButton6_Click();  // Clear List
    void PushButton7_Click();  // Load Sample/Example Files
    void PushButton9_Click();  // "..." output folder

    void Option1_Click();
    void Option2_Click();
    void Text1_Change();
    void Combo1_Click();        // a look chosen
    void PushButton10_Click();  // Customize...
    // The look the run takes, and the text that shows it.
    const LookChoice& look() const { return m_look; }

    enum class Pointer { Default, Hover, Busy };
    Pointer pointer() const { return m_pointer; }
    void setBusy(bool busy);     // a command's hourglass
    void setRunBusy(bool busy);  // the run's, held for the whole run
    bool isBusy() const { return m_pointer == Pointer::Busy; }
    bool hasHoverImage() const { return m_hoverCursor.has_value(); }
    void hoverOverButton();
    void pointerOverBackground();

    const QString& shortTitle() const { return m_shortTitle; }
    // SIGTERM, SIGINT or SIGHUP: stop a run as quitting does, then end.
    void quitOnSignal();
    BatchRun& batchRun() { return *m_batch; }
    RowFacts* rowFacts() { return m_rowFacts.get(); }  // null without a book reader

    JobList* ListView1;
    HoverButton* PushButton1;
    HoverButton* PushButton4;
    HoverButton* PushButton6;
    HoverButton* PushButton7;
    QGroupBox* Frame2;
    QRadioButton* Option1;
    QGroupBox* Frame3;
    QLineEdit* Text1;
    HoverButton* PushButton9;
    QRadioButton* Option2;
    QGroupBox* Frame4;  // the look of the PDFs
    QComboBox* Combo1;
    QLabel* Label2;  // the look and its changes at a glance
    HoverButton* PushButton10;
    QLabel* NamesLabel;
    QComboBox* NamesChoice;  // the PDFs' names: the file's, or "Title - Author"
    HoverButton* PushButton2;
    CaptionProgressBar* ProgressBar1;

protected:
    void closeEvent(QCloseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildLayout();
    void buildJobList();
    void buildOutputGroup();
    void buildLookGroup();
    LookContext lookContext() const;
    void showLook();
    void saveLook();
    void connectCommands();
    void buildKeyboard();
    static QString ButtonCaption(const QString& caption);
    HoverButton* newButton(const char* name, const QString& caption, QWidget* parent, QRect geometry);
    void ApplySkin();
    void VisitHomePageAtRandom();
    void BuildSampleList();
    void setPointer(Pointer p);
    void setOptionState(QRadioButton* option, bool selected);
    void OptionChanged();
    void NamesChoiceChanged();
    OutputChoice outputChoice() const;
    // The history's last books are written first: the program ends at once.
    void endProgram();

    FormServices m_s;
    MessageBoxErrorReporter m_reporter;
    Pointer m_pointer = Pointer::Default;
    std::optional<QCursor> m_hoverCursor;
    QString m_shortTitle = kProductName;
    QString m_lastFolderDot;
    bool m_centred = false;
    bool m_commandBusy = false;
    bool m_runBusy = false;
    bool m_quitAfterRun = false;  // the user chose to quit while a run was going
    std::unique_ptr<BatchRun> m_batch;
    std::unique_ptr<IntakeContext> m_intake;
    LookChoice m_look;
    QtLookDialogs m_qtLookDialogs;  // when the services name none
    std::unique_ptr<RowFacts> m_rowFacts;
};

}  // namespace qv
