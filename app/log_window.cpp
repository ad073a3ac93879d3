/*
 * Shows a log file in a dialog of its own. LogTextForDisplay reads at most the last maxBytes of
 * the file and puts a note in front saying how many bytes were skipped. The dialog shows that text
 * read-only and unwrapped, in a fixed-width font. Copy reads the file again with a much larger
 * limit and puts the text on the clipboard. QtLogViewer opens a new dialog, parented to its owner,
 * for each request.
 */
#include "app/log_window.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

QString LogTextForDisplay(const QString& path, qint64 maxBytes) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return LogWindow::tr("The log cannot be read: %1").arg(f.errorString());
    const qint64 size = f.size();
    QString cut;
    if (size > maxBytes) {
        // Seeking to size − maxBytes keeps the tail. For example, a 10485760-byte log with the
        // 8388608-byte default is read from byte 2097152 on, and the note says 2097152 bytes are
        // left out.
        f.seek(size - maxBytes);
        cut = LogWindow::tr("[the first %1 bytes are left out]").arg(size - maxBytes) + QLatin1Char('\n');
    }
    return cut + QString::fromUtf8(f.read(maxBytes));
}

LogWindow::LogWindow(const QString& path, QWidget* parent) : QDialog(parent), m_path(path) {
    setWindowTitle(tr("Log: %1").arg(QFileInfo(path).fileName()));
    // The window frees itself when closed, because showLog keeps no pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* where = new QLabel(path, this);
    where->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    where->setTextFormat(Qt::PlainText);  // a book's name is never markup
    layout->addWidget(where);
    m_text = new QPlainTextEdit(this);
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_text->setPlainText(LogTextForDisplay(path));
    layout->addWidget(m_text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* copyButton = buttons->addButton(tr("&Copy"), QDialogButtonBox::ActionRole);
    connect(copyButton, &QPushButton::clicked, this, &LogWindow::copy);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
    resize(760, 520);
}

QString LogWindow::text() const { return m_text->toPlainText(); }

void LogWindow::copy() const {
    constexpr qint64 kMostCopied = 256LL * 1024 * 1024;
    // Copy reads the file again rather than copying the shown text, so up to 256 MiB of the tail
    // reaches the clipboard even when the view holds only 8 MiB.
    QApplication::clipboard()->setText(LogTextForDisplay(m_path, kMostCopied));
}

void QtLogViewer::showLog(const QString& path) {
    // Each call opens a new window. show() returns at once, so several logs can stay open beside
    // the main window.
    auto* window = new LogWindow(path, m_owner);
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace qv
