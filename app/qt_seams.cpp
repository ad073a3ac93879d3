/*
 * Implements the dialog and shell seams with Qt: message boxes, folder and file pickers, a text
 * prompt and opening URLs, each parented to the owner window. Message and prompt texts pass
 * through ForDisplay, which turns CRLF and lone CR line endings into LF so the lines break as
 * written.
 */
#include "app/qt_seams.h"

#include "common/paths.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace qv {

QString ForDisplay(const QString& text) {
    QString t = text;
    // CRLF is replaced first. Replacing lone CR first would turn "a\r\nb" into "a\n\nb", a blank
    // line, instead of "a\nb".
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

MsgAnswer QtDialogs::messageBox(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons) {
    // Ok and OkOpenFolder show an Ok button; every other choice shows Yes and No.
    const bool ok = buttons == MsgButtons::Ok || buttons == MsgButtons::OkOpenFolder;
    QMessageBox box(icon == MsgIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon, caption,
                    ForDisplay(text), ok ? QMessageBox::Ok : (QMessageBox::Yes | QMessageBox::No), m_owner);
    box.setTextFormat(Qt::PlainText);  // names and converters' words in it are never markup
    if (buttons == MsgButtons::YesNoDefaultNo) box.setDefaultButton(QMessageBox::No);
    QPushButton* open = buttons == MsgButtons::OkOpenFolder
                            ? box.addButton(QCoreApplication::translate("qv::Dialogs", "Open Folder"), QMessageBox::ActionRole)
                            : nullptr;
    // Ok stays the default, so Enter confirms rather than opening the folder.
    if (open) box.setDefaultButton(QMessageBox::Ok);
    const int r = box.exec();
    // The extra button has an action role, so the click is read from clickedButton rather than
    // from exec's result.
    if (open && box.clickedButton() == open) return MsgAnswer::OpenFolder;
    if (ok) return MsgAnswer::Ok;
    return r == QMessageBox::Yes ? MsgAnswer::Yes : MsgAnswer::No;
}

QString QtDialogs::browseForFolder(const QString& prompt, const QString& initialFolder) {
    // An initial folder that IsFolder rejects is dropped, so the dialog picks its own starting
    // folder.
    return QFileDialog::getExistingDirectory(m_owner, prompt, IsFolder(initialFolder) ? initialFolder : QString(),
                                             QFileDialog::ShowDirsOnly);
}

QString QtDialogs::inputBox(const QString& prompt, const QString& caption, const QString& preset) {
    bool ok = false;
    const QString answer = QInputDialog::getText(m_owner, caption, ForDisplay(prompt), QLineEdit::Normal, preset, &ok);
    // A cancelled prompt gives an empty string, so callers see cancel and an empty answer alike.
    return ok ? answer : QString();
}

QStringList QtDialogs::openFiles(const QString& title, const QString& nameFilter) {
    return QFileDialog::getOpenFileNames(m_owner, title, QString(), nameFilter);
}

bool QtShell::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

}  // namespace qv
