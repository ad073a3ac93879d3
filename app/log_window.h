#pragma once
// "Show Log": a book's log in a read-only window of its own, with its path
// and a Copy button; it stays open beside the main window.
#include "common/seams.h"

#include <QDialog>
#include <QPointer>

class QPlainTextEdit;

namespace qv {

// The log's text as shown: its last maxBytes (a very long log keeps its end,
// where the failure is), bytes that are not UTF-8 shown as replacement
// characters; a log that cannot be read says why.
QString LogTextForDisplay(const QString& path, qint64 maxBytes = 8 * 1024 * 1024);

class LogWindow : public QDialog {
    Q_OBJECT
public:
    LogWindow(const QString& path, QWidget* parent);
    QString text() const;
    void copy() const;  // the whole log onto the clipboard, even what is not shown

private:
    QString m_path;
    QPlainTextEdit* m_text = nullptr;
};

class QtLogViewer : public LogViewer {
public:
    void setOwner(QWidget* owner) { m_owner = owner; }
    void showLog(const QString& path) override;

private:
    QPointer<QWidget> m_owner;
};

}  // namespace qv
